#include "shell/FrameMenuBar.h"

#include "shell/frmMDI.h"

namespace {

using Row = MenuRow<FrameMenus, frmMDI>;
using Kind = MenuRowKind;
template <auto Field> constexpr auto at = &placeAt<FrameMenus, Field>;
template <auto Field, int Index> constexpr auto atIndex = &placeAt<FrameMenus, Field, Index>;

const Row kRows[] = {
    {Kind::Menu, nullptr, "mnuFile", "&File", "", at<&FrameMenus::mnuFile>, nullptr},
    {Kind::Item, "mnuFile", "mnuFNew", "&New", "Ctrl+N", at<&FrameMenus::mnuFNew>,
     &runOn<&frmMDI::mnuFNew_Click>},
    {Kind::Item, "mnuFile", "mnuFOpen", "&Open", "Ctrl+O", at<&FrameMenus::mnuFOpen>,
     &runOn<&frmMDI::mnuFOpen_Click>},
    {Kind::Separator, "mnuFile", "mnuFileSpace", "", "", at<&FrameMenus::mnuFileSpace>, nullptr},
    {Kind::Item, "mnuFile", "mnuFExit", "E&xit", "Ctrl+Q", at<&FrameMenus::mnuFExit>,
     &runOn<&frmMDI::mnuFExit_Click>},
    {Kind::Separator, "mnuFile", "mnuSeparator", "", "", at<&FrameMenus::mnuSeparator>, nullptr},
    // The recent-file separator shows even while the list is empty.
    {Kind::Separator, "mnuFile", "mnuRecentFile", "", "", atIndex<&FrameMenus::mnuRecentFile, 0>,
     nullptr},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile1", "",
     atIndex<&FrameMenus::mnuRecentFile, 1>, &runOn<&frmMDI::mnuRecentFile_Click, 1>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile2", "",
     atIndex<&FrameMenus::mnuRecentFile, 2>, &runOn<&frmMDI::mnuRecentFile_Click, 2>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile3", "",
     atIndex<&FrameMenus::mnuRecentFile, 3>, &runOn<&frmMDI::mnuRecentFile_Click, 3>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile4", "",
     atIndex<&FrameMenus::mnuRecentFile, 4>, &runOn<&frmMDI::mnuRecentFile_Click, 4>, kRowHidden},

    {Kind::Menu, nullptr, "mnuOptions", "&Options", "", at<&FrameMenus::mnuOptions>,
     &runOn<&frmMDI::mnuOptions_Click>},
    {Kind::Check, "mnuOptions", "mnuOToolbar", "&Toolbar", "", at<&FrameMenus::mnuOToolbar>,
     &runOn<&frmMDI::mnuOToolbar_Click>},

    {Kind::Menu, nullptr, "mnuWindow", "&Window", "", at<&FrameMenus::mnuWindow>, nullptr},
    {Kind::Item, "mnuWindow", "mnuAbout", "About &Ludwen...", "", at<&FrameMenus::mnuAbout>,
     &runOn<&frmMDI::mnuAbout_Click>},
};

} // namespace

FrameMenus buildFrameMenus(frmMDI* frame) {
    FrameMenus menus;
    buildMenus<FrameMenus, frmMDI>(kRows, frame, frame, menus, [frame] { return frame; });
    // With no recent files the menu ends in two separator lines, both drawn.
    menus.mnuFile->setSeparatorsCollapsible(false);
    return menus;
}
