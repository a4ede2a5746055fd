"""What a screen reader hears of the editor over AT-SPI, keys typed fast into the find dialog,
and an emoji typed into the text area.
"""

import os
import re

import pyatspi
from gi.repository import GLib

from ludwen_driver import (E2EFailure, check_equal, children, find_all, find_one, has_state,
                           selection_of, text_of, wait_for, walk)

PLACEHOLDERS = re.compile(r"RecentFile[1-4]|FontName")


def _tool_bar(editor):
    return wait_for(lambda: find_one(editor.frame(), pyatspi.ROLE_TOOL_BAR), what="a tool bar")


def _heard_buttons(bar):
    """The tool bar's children as (role, name), every one of them."""
    return [(child.getRoleName(), child.name) for child in children(bar)]


def scenario_tool_bar_holds_its_shown_buttons_alone(run):
    editor = run.start_editor()
    bar = _tool_bar(editor)
    check_equal(bar.name, "Toolbar", "the tool bar's name")
    buttons = [("push button", name) for name in ("New", "Open", "Save", "Cut", "Copy", "Paste")]
    check_equal(_heard_buttons(bar), buttons, "what the tool bar holds")
    # Nothing else of the strip is anywhere in the frame: no unnamed filler beside the buttons.
    check_equal(find_all(editor.frame(), pyatspi.ROLE_TOOL_BAR), [bar], "tool bars in the frame")
    editor.key("ctrl+w")
    wait_for(lambda: not editor.documents(), what="the last document to close")
    wait_for(lambda: _heard_buttons(bar) == buttons[:2],
             what=f"only New and Open in the tool bar, not {_heard_buttons(bar)!r}")
    editor.key("ctrl+n")
    editor.text_area("Untitled:1")
    wait_for(lambda: _heard_buttons(bar) == buttons,
             what=f"the six buttons again, not {_heard_buttons(bar)!r}")


def scenario_about_and_notice_are_dialogs_that_escape_closes(run):
    editor = run.start_editor()
    editor.type("kept")
    editor.wait_text("kept", caption="Untitled")
    editor.choose("Window", "About Ludwen...")
    about = editor.wait_dialog("About Ludwen...")
    check_equal(about.getRole(), pyatspi.ROLE_DIALOG, "the About window's role")
    editor.key("Escape")
    editor.wait_closed(about)

    save = find_one(_tool_bar(editor), pyatspi.ROLE_PUSH_BUTTON, "Save")
    editor.click_object(save)
    notice = editor.wait_dialog("Under Construction!")
    check_equal(notice.getRole(), pyatspi.ROLE_DIALOG, "the notice's role")
    editor.key("Escape")
    editor.wait_closed(notice)
    # Escape closed the dialog alone: the document is there as it was.
    check_equal(editor.captions(), ["Untitled"], "the documents")
    editor.wait_text("kept", caption="Untitled")


def scenario_text_area_is_named_by_its_caption(run):
    editor = run.start_editor()
    check_equal(editor.text_area("Untitled").name, "Untitled", "the first text area's name")
    path = os.path.join(editor.home, "named.txt")
    editor.key("ctrl+n")
    editor.key("ctrl+s")
    editor.answer_file_dialog("Save As", path)
    area = editor.text_area(path.upper())
    wait_for(lambda: area.name == path.upper(), what=f"the text area named {path.upper()!r}")
    check_equal(editor.text_area("Untitled").name, "Untitled", "the other text area's name")


def _placeholders(editor):
    return [obj.name for obj in walk(editor.app, max_depth=40)
            if PLACEHOLDERS.fullmatch(obj.name or "")]


def _file_menu_tree(editor):
    """Every child of the File menu in the tree, shown or not, as its name ("-" a separator)."""
    title = find_one(editor.menu_bar(), pyatspi.ROLE_MENU_ITEM, "File")
    menu = find_one(title, where=lambda m: m.getRole() in (pyatspi.ROLE_POPUP_MENU,
                                                            pyatspi.ROLE_MENU))
    return ["-" if item.getRole() == pyatspi.ROLE_SEPARATOR else item.name
            for item in children(menu)]


def scenario_hidden_menu_items_are_not_in_the_tree(run):
    editor = run.start_editor()
    check_equal(_placeholders(editor), [], "placeholders in the document's menus")
    # Neither the recent files' placeholders nor their hidden separator.
    check_equal(_file_menu_tree(editor),
                ["New", "Open...", "Close", "Save", "Save As...", "-", "Exit"],
                "the document's File menu")
    check_equal([item.name for item in editor.menu_items("File")][-1], "1 Untitled",
                "the window list after the shown items")
    editor.key("ctrl+w")
    wait_for(lambda: not editor.documents(), what="the last document to close")
    check_equal(_placeholders(editor), [], "placeholders in the frame's menus")
    check_equal(_file_menu_tree(editor), ["New", "Open", "-", "Exit", "-", "-"],
                "the frame's File menu")


def _open_find(editor, typed):
    editor.key("ctrl+f")
    dialog = editor.wait_dialog("Find")
    field = find_one(dialog, pyatspi.ROLE_TEXT)
    editor.type(typed)
    wait_for(lambda: text_of(field) == typed, what=f"the find text {typed!r}")
    return dialog


def scenario_tab_enters_the_direction_on_the_chosen_one(run):
    editor = run.start_editor()
    dialog = _open_find(editor, "ab")
    down = find_one(dialog, pyatspi.ROLE_RADIO_BUTTON, "Down")
    if not has_state(down, pyatspi.STATE_CHECKED):
        raise E2EFailure("Down is not the chosen direction as the dialog opens")
    editor.key("Tab", "Tab")
    wait_for(lambda: has_state(down, pyatspi.STATE_FOCUSED), what="the keyboard on Down")
    editor.key("Tab")
    find = find_one(dialog, pyatspi.ROLE_PUSH_BUTTON, "Find")
    wait_for(lambda: has_state(find, pyatspi.STATE_FOCUSED), what="the keyboard on Find")
    editor.key("shift+Tab")
    wait_for(lambda: has_state(down, pyatspi.STATE_FOCUSED), what="the keyboard back on Down")


def scenario_find_access_keys_act_in_the_order_typed(run):
    editor = run.start_editor()
    editor.type("ab ab")
    area = editor.text_area("Untitled")
    editor.wait_text("ab ab", caption="Untitled")
    dialog = _open_find(editor, "ab")
    # Alt+U and Enter 20 ms apart: the search goes up from the caret at the end.
    editor.key("alt+u", "Return")
    wait_for(lambda: selection_of(area) == (3, 5), what="the last \"ab\" found upwards")
    if find_one(editor.app, pyatspi.ROLE_ALERT, "Ludwen") is not None:
        raise E2EFailure("a message box came up: the search did not go up")
    up = find_one(dialog, pyatspi.ROLE_RADIO_BUTTON, "Up")
    check_equal(has_state(up, pyatspi.STATE_CHECKED), True, "Up chosen")


def scenario_typed_emoji_comes_in_as_one_question_mark(run):
    editor = run.start_editor()
    path = os.path.join(editor.home, "emoji.txt")
    editor.type("a\U0001F600b")
    editor.wait_text("a?b", caption="Untitled")
    editor.key("ctrl+s")
    editor.answer_file_dialog("Save As", path)
    editor.text_area(path.upper())
    with open(path, "rb") as f:
        check_equal(f.read(), b"a?b\r\n", "the saved bytes")


class _FocusEvents:
    """The names of the objects the editor says took the focus, as a screen reader hears them."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self._heard, "object:state-changed:focused")

    def _heard(self, event):
        if event.detail1 == 1:
            try:
                self.names.append(event.source.name)
            except Exception:  # noqa: BLE001 - an object gone already is no name
                self.names.append(None)

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self.names

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._heard, "object:state-changed:focused")


def scenario_highlighted_menu_item_is_heard_by_its_name(run):
    editor = run.start_editor()
    events = _FocusEvents()
    try:
        editor.open_menu("Options")
        # Down to Font Style, Right into it (its first shown item, Arial), Down to Courier.
        editor.key("Down", "Down", "Right", "Down")
        try:
            wait_for(lambda: events.pump()[-2:] == ["Arial", "Courier"],
                     what="Arial, then Courier heard")
        except E2EFailure as failure:
            raise E2EFailure(f"{failure}; heard {events.names!r}") from None
        editor.key("Escape", "Escape", "Escape")
    finally:
        events.stop()
