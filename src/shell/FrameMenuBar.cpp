/*
 * Builds the frame's own menus from one table. buildFrameMenus hands the rows to buildMenus, which
 * makes each menu or item, stores it in FrameMenus through the row's place pointer and connects it
 * to the row's handler, if it has one. Rows are read from top to bottom, so a menu's row has to
 * come before the rows that name it: the lookup by name throws for a menu not yet met.
 */
#include "shell/FrameMenuBar.h"

#include "shell/frmMDI.h"

namespace {

using Kind = MenuRowKind;
using M = FrameMenus;
using F = frmMDI;
template <auto Field> constexpr auto at = &placeAt<M, Field>;
template <auto Field, int Index> constexpr auto atIndex = &placeAt<M, Field, Index>;
template <auto Handler> constexpr auto run = &runOn<Handler>;
// The index is a template argument, so a handler that takes a number still fits the table's plain
// function pointer: with 3 it calls mnuRecentFile_Click(3).
template <auto Handler, int Index> constexpr auto runAt = &runOn<Handler, Index>;

// clang-format off
const MenuRow<M, F> kRows[] = {
    {Kind::Menu, nullptr, "mnuFile", "&File", "", at<&M::mnuFile>, nullptr},
    {Kind::Item, "mnuFile", "mnuFNew", "&New", "Ctrl+N", at<&M::mnuFNew>, run<&F::mnuFNew_Click>},
    {Kind::Item, "mnuFile", "mnuFOpen", "&Open", "Ctrl+O", at<&M::mnuFOpen>, run<&F::mnuFOpen_Click>},
    {Kind::Separator, "mnuFile", "mnuFileSpace", "", "", at<&M::mnuFileSpace>, nullptr},
    {Kind::Item, "mnuFile", "mnuFExit", "E&xit", "Ctrl+Q", at<&M::mnuFExit>, run<&F::mnuFExit_Click>},
    {Kind::Separator, "mnuFile", "mnuSeparator", "", "", at<&M::mnuSeparator>, nullptr},
    // The recent-file separator shows even while the list is empty.
    {Kind::Separator, "mnuFile", "mnuRecentFile", "", "", atIndex<&M::mnuRecentFile, 0>, nullptr},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile1", "", atIndex<&M::mnuRecentFile, 1>, runAt<&F::mnuRecentFile_Click, 1>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile2", "", atIndex<&M::mnuRecentFile, 2>, runAt<&F::mnuRecentFile_Click, 2>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile3", "", atIndex<&M::mnuRecentFile, 3>, runAt<&F::mnuRecentFile_Click, 3>, kRowHidden},
    {Kind::Recent, "mnuFile", "mnuRecentFile", "RecentFile4", "", atIndex<&M::mnuRecentFile, 4>, runAt<&F::mnuRecentFile_Click, 4>, kRowHidden},

    {Kind::Menu, nullptr, "mnuOptions", "&Options", "", at<&M::mnuOptions>, run<&F::mnuOptions_Click>},
    {Kind::Check, "mnuOptions", "mnuOToolbar", "&Toolbar", "", at<&M::mnuOToolbar>, run<&F::mnuOToolbar_Click>},

    {Kind::Menu, nullptr, "mnuWindow", "&Window", "", at<&M::mnuWindow>, nullptr},
    {Kind::Item, "mnuWindow", "mnuAbout", "About &Ludwen...", "", at<&M::mnuAbout>, run<&F::mnuAbout_Click>},
};
// clang-format on

} // namespace

FrameMenus buildFrameMenus(frmMDI* frame) {
    FrameMenus menus;
    // The frame is owner, connection context and target at once, so the connections end with it.
    buildMenus<M, F>(kRows, frame, frame, menus, [frame] { return frame; });
    // With no recent files the menu ends in two separator lines, both drawn.
    menus.mnuFile->setSeparatorsCollapsible(false);
    // The struct holds plain pointers; the menus stay owned by the frame, their Qt parent.
    return menus;
}
