/*
 * Holds the document bar's menus as one constant table, which DocumentBar's constructor passes to
 * buildMenus with the DocumentMenus to fill and a function that finds the active window. A row
 * ties a caption and key to two things fixed at compile time: the DocumentMenus field for the item
 * and the frmNotePad handler it runs, if any. Rows name their parent menu by string, and a menu's
 * row stands before the rows that name it. No window is stored here, so one table serves them all.
 */
#include "shell/DocumentCommands.h"

#include "shell/frmNotePad.h"

namespace {

using Kind = MenuRowKind;
using M = DocumentMenus;
using W = frmNotePad;
// The field is a template argument, so each has its own placeAt instantiation and a row needs only
// its address. A field that DocumentMenus lacks fails to compile; the name strings in the row have
// no such check here and are kept in step by hand.
template <auto Field> constexpr auto at = &placeAt<M, Field>;
// For array fields, whose rows share one name string and differ by Index. Other code relies on
// these positions: showRecent pairs item 1 with paths[1], so an Index cannot change alone.
template <auto Field, int Index> constexpr auto atIndex = &placeAt<M, Field, Index>;
template <auto Handler> constexpr auto run = &runOn<Handler>;
// Index must equal the one in the row's atIndex. The size 12 row has 2 in both: its place is
// mnuFontSize[2] and its handler is bound to 2. If they differed, choosing one item would act for
// another.
template <auto Handler, int Index> constexpr auto runAt = &runOn<Handler, Index>;

// clang-format off
const DocumentCommand kCommands[] = {
    {Kind::Menu, nullptr, "mnuFile", "&File", "", at<&M::mnuFile>, nullptr},
    {Kind::Item, "mnuFile", "mnuFNew", "&New", "Ctrl+N", at<&M::mnuFNew>, run<&W::mnuFNew_Click>},
    {Kind::Item, "mnuFile", "mnuFOpen", "&Open...", "Ctrl+O", at<&M::mnuFOpen>, run<&W::mnuFOpen_Click>},
    {Kind::Item, "mnuFile", "mnuFClose", "&Close", "Ctrl+W", at<&M::mnuFClose>, run<&W::mnuFClose_Click>},
    {Kind::Item, "mnuFile", "mnuFSave", "&Save", "Ctrl+S", at<&M::mnuFSave>, run<&W::mnuFSave_Click>},
    {Kind::Item, "mnuFile", "mnuFSaveAs", "Save &As...", "", at<&M::mnuFSaveAs>, run<&W::mnuFSaveAs_Click>},
    {Kind::Separator, "mnuFile", "mnuFSep", "", "", at<&M::mnuFSep>, nullptr},
    {Kind::Item, "mnuFile", "mnuFExit", "E&xit", "Ctrl+Q", at<&M::mnuFExit>, run<&W::mnuFExit_Click>},
    // The recent-file separator shows once the list has an entry.
    {Kind::Separator, "mnuFile", "mnuRecentFile", "", "", atIndex<&M::mnuRecentFile, 0>, nullptr, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile1", "", atIndex<&M::mnuRecentFile, 1>, runAt<&W::mnuRecentFile_Click, 1>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile2", "", atIndex<&M::mnuRecentFile, 2>, runAt<&W::mnuRecentFile_Click, 2>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile3", "", atIndex<&M::mnuRecentFile, 3>, runAt<&W::mnuRecentFile_Click, 3>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile4", "", atIndex<&M::mnuRecentFile, 4>, runAt<&W::mnuRecentFile_Click, 4>, kRowHidden},

    {Kind::Menu, nullptr, "mnuEdit", "&Edit", "", at<&M::mnuEdit>, nullptr},
    {Kind::Item, "mnuEdit", "mnuECut", "Cu&t", "Ctrl+X", at<&M::mnuECut>, run<&W::mnuECut_Click>},
    {Kind::Item, "mnuEdit", "mnuECopy", "&Copy", "Ctrl+C", at<&M::mnuECopy>, run<&W::mnuECopy_Click>},
    {Kind::Item, "mnuEdit", "mnuEPaste", "&Paste", "Ctrl+V", at<&M::mnuEPaste>, run<&W::mnuEPaste_Click>},
    {Kind::Item, "mnuEdit", "mnuEDelete", "De&lete", "Del", at<&M::mnuEDelete>, run<&W::mnuEDelete_Click>},
    {Kind::Separator, "mnuEdit", "mnuESep1", "", "", at<&M::mnuESep1>, nullptr},
    {Kind::Item, "mnuEdit", "mnuESelectAll", "Select &All", "Ctrl+A", at<&M::mnuESelectAll>, run<&W::mnuESelectAll_Click>},
    {Kind::Item, "mnuEdit", "mnuETime", "Time/&Date", "", at<&M::mnuETime>, run<&W::mnuETime_Click>},

    {Kind::Menu, nullptr, "mnuSearch", "&Search", "", at<&M::mnuSearch>, nullptr},
    {Kind::Item, "mnuSearch", "mnuSFind", "&Find", "Ctrl+F", at<&M::mnuSFind>, run<&W::mnuSFind_Click>},
    {Kind::Item, "mnuSearch", "mnuSFindNext", "Find &Next", "F3", at<&M::mnuSFindNext>, run<&W::mnuSFindNext_Click>},

    // The Toolbar mark is refreshed from the toolbar itself as the menu opens.
    {Kind::Menu, nullptr, "mnuOptions", "&Options", "", at<&M::mnuOptions>, run<&W::mnuOptions_Click>},
    {Kind::Check, "mnuOptions", "mnuOToolbar", "&Toolbar", "", at<&M::mnuOToolbar>, run<&W::mnuOToolbar_Click>},
    {Kind::Menu, "mnuOptions", "mnuFont", "&Font Style", "", at<&M::mnuFont>, nullptr},
    // Item 0 only holds the array's place.
    {Kind::Check, "mnuFont", "mnuFontName", "FontName", "", atIndex<&M::mnuFontName, 0>, nullptr, kRowHidden | kRowDisabled},
    {Kind::Check, "mnuFont", "mnuFontName", "Arial", "", atIndex<&M::mnuFontName, 1>, runAt<&W::mnuFontName_Click, 1>},
    {Kind::Check, "mnuFont", "mnuFontName", "Courier", "", atIndex<&M::mnuFontName, 2>, runAt<&W::mnuFontName_Click, 2>},
    {Kind::Check, "mnuFont", "mnuFontName", "MS Sans Serif", "", atIndex<&M::mnuFontName, 3>, runAt<&W::mnuFontName_Click, 3>},
    {Kind::Menu, "mnuOptions", "mnuFontSizeMenu", "Font &Size", "", at<&M::mnuFontSizeMenu>, nullptr},
    {Kind::Check, "mnuFontSizeMenu", "mnuFontSize", "8", "", atIndex<&M::mnuFontSize, 0>, runAt<&W::mnuFontSize_Click, 0>},
    {Kind::Check, "mnuFontSizeMenu", "mnuFontSize", "10", "", atIndex<&M::mnuFontSize, 1>, runAt<&W::mnuFontSize_Click, 1>},
    {Kind::Check, "mnuFontSizeMenu", "mnuFontSize", "12", "", atIndex<&M::mnuFontSize, 2>, runAt<&W::mnuFontSize_Click, 2>},
    {Kind::Check, "mnuFontSizeMenu", "mnuFontSize", "14", "", atIndex<&M::mnuFontSize, 3>, runAt<&W::mnuFontSize_Click, 3>},
    {Kind::Check, "mnuFontSizeMenu", "mnuFontSize", "16", "", atIndex<&M::mnuFontSize, 4>, runAt<&W::mnuFontSize_Click, 4>},

    {Kind::Menu, nullptr, "mnuWindow", "&Window", "", at<&M::mnuWindow>, nullptr},
    {Kind::Item, "mnuWindow", "mnuWCascade", "&Cascade", "", at<&M::mnuWCascade>, run<&W::mnuWCascade_Click>},
    {Kind::Item, "mnuWindow", "mnuWTile", "&Tile", "", at<&M::mnuWTile>, run<&W::mnuWTile_Click>},
    {Kind::Item, "mnuWindow", "mnuWArrange", "&Arrange Icons", "", at<&M::mnuWArrange>, run<&W::mnuWArrange_Click>},
    {Kind::Separator, "mnuWindow", "mnuLine", "", "", at<&M::mnuLine>, nullptr},
    {Kind::Item, "mnuWindow", "mnuAbout", "About &Ludwen...", "", at<&M::mnuAbout>, run<&W::mnuAbout_Click>},
};
// clang-format on

} // namespace

// The span takes its length from the array, so adding or removing a row leaves no count to update.
std::span<const DocumentCommand> documentCommands() {
    // The rows are not copied: the span points into kCommands, which has static storage and so
    // outlives every menu built from it.
    return kCommands;
}
