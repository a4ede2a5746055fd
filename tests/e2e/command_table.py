"""Every command of both menu bars, each with the key that runs it, the menu path that runs it,
how to set the editor up for it and how to see that it did what the menu promises.

scenarios_keys.py presses each row's key in the text area; scenarios_menus.py opens each row's
menu with the mouse and clicks the item. Both check the same effect, seen from outside: windows
on screen, dialogs, the X clipboard, the text and its selection, files on disk, the process.
"""

import os
import re
import subprocess
import time
import traceback

import pyatspi

from ludwen_driver import (ClipboardOwner, DIALOG_ROLES, E2EFailure, check_equal, clipboard_text,
                           extents, find_all, find_one, focused_field, has_state, overlap,
                           search_windows, selection_of, text_attributes, text_of, wait_for)

FRAME_BAR = ["File", "Options", "Window"]
DOCUMENT_BAR = ["File", "Edit", "Search", "Options", "Window"]


# ---- The editor brought to where a row starts ----

class Desk:
    """One editor in a known layout: "one" document, "three" documents, "maximized" (three, the
    active one maximized) or "frame" (the last document closed, the frame's own bar on screen).
    The active document is self.active; act() runs the row's command the way under test."""

    def __init__(self, run, layout, act):
        self.run = run
        self.layout = layout
        self._act = act
        self.editor = run.editor()
        self.owners = []
        self.active = None

    def set_up(self, config=None):
        editor = self.editor
        if config:
            config(editor)
        editor.start()
        editor.text_area("Untitled")
        self.active = "Untitled"
        if self.layout in ("three", "maximized"):
            for number in (2, 3):
                editor.choose("File", "New")
                editor.text_area(f"Untitled:{number}")
            self.active = "Untitled:3"
            wait_for(lambda: self.editor.captions() == ["Untitled", "Untitled:2", "Untitled:3"],
                     what="three document windows")
        if self.layout == "maximized":
            box = extents(editor.document(self.active))
            editor.double_click(box.x + box.width // 2, box.y + 8)  # on the title bar
            wait_for(lambda: extents(editor.document(self.active)) == extents(editor.workspace()),
                     what=f"{self.active!r} maximized over the whole workspace")
        if self.layout == "frame":
            editor.choose("File", "Close")
            wait_for(lambda: editor.captions() == [] and editor.menu_titles() == FRAME_BAR,
                     what="the frame's own menu bar once the last document has closed")
            self.active = None
            editor.focus()
        else:
            editor.click_into(self.active)
        return self

    def act(self):
        self._act(self)

    def area(self):
        return self.editor.text_area(self.active)

    def type(self, text):
        """Types into the active document; a line feed is the Enter key."""
        for index, line in enumerate(text.split("\n")):
            if index:
                self.editor.key("Return")
            if line:
                self.editor.type(line)
        self.editor.wait_text(text, caption=self.active)

    def select(self, start, end):
        """Puts the caret at start and extends the selection to end with shift and arrow keys."""
        area = self.area()
        self.editor.key("ctrl+Home")
        if start:
            self.editor.key(*["Right"] * start)
        if end > start:
            self.editor.key(*["shift+Right"] * (end - start))
        wait_for(lambda: selection_of(area) == (start, end), what=f"the selection {start, end}")

    def offer_clipboard(self, data):
        self.owners.append(ClipboardOwner(data))

    def path(self, name):
        folder = os.path.join(self.editor.home, "work")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    def clean_up(self):
        for owner in self.owners:
            owner.stop()
        self.run.discard(self.editor)


class Row:
    def __init__(self, name, check, key=None, menu=None, prepare=None, layouts=None,
                 menu_layout="one", config=None):
        self.name = name
        self.key = key
        self.menu = menu
        self.check = check
        self.prepare = prepare or (lambda desk: None)
        self.layouts = layouts or ("one", "three", "maximized")
        self.menu_layout = menu_layout
        self.config = config


# ---- Effects seen from outside ----

def _wait_captions(desk, expected, what):
    try:
        wait_for(lambda: desk.editor.captions() == expected, what=what)
    except E2EFailure:
        raise E2EFailure(f"{what}: expected the windows {expected}, "
                         f"there are {desk.editor.captions()}") from None


def _wait_focus_in(desk, caption):
    try:
        wait_for(lambda: desk.editor.focused_caption() == caption,
                 what=f"the keyboard in {caption!r}")
    except E2EFailure:
        raise E2EFailure(f"the keyboard is not in {caption!r} but in "
                         f"{desk.editor.focused_caption()!r}") from None


def _wait_clipboard(expected):
    try:
        wait_for(lambda: clipboard_text() == expected, what=f"{expected!r} on the X clipboard")
    except E2EFailure:
        raise E2EFailure(f"the X clipboard holds {clipboard_text()!r}, "
                         f"not {expected!r}") from None


def _wait_selection(desk, expected):
    area = desk.area()
    try:
        wait_for(lambda: selection_of(area) == expected, what=f"the selection {expected}")
    except E2EFailure:
        raise E2EFailure(f"the selection is {selection_of(area)}, not {expected}") from None


def _dialog_then_escape(desk, title):
    """The dialog comes up over the editor and Escape takes it away again, changing nothing."""
    before = desk.editor.captions()
    dialog = desk.editor.wait_dialog(title)
    desk.editor.key("Escape")
    desk.editor.wait_closed(dialog)
    _wait_captions(desk, before, f"the windows after {title!r} was cancelled")
    return dialog


def _close_prompt(desk, caption):
    try:
        box = desk.editor.wait_dialog("Ludwen")
    except E2EFailure as failure:
        shown = [o.name for o in find_all(desk.editor.app, where=lambda o: o.getRole() in
                                          DIALOG_ROLES and has_state(o, pyatspi.STATE_SHOWING))]
        raise E2EFailure(f"{failure}; the dialogs on screen: {shown}") from None
    prompt = re.compile(r"The text in \[" + re.escape(caption) +
                        r"\] has changed\.\s*Do you want to save the changes\?", re.S)
    wait_for(lambda: find_one(box, name=prompt), what=f"the close prompt for {caption!r}")
    return box


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _toolbar_shown(desk):
    button = find_one(desk.editor.frame(), pyatspi.ROLE_PUSH_BUTTON, "New")
    return button is not None and has_state(button, pyatspi.STATE_SHOWING)


# ---- The rows ----

def _new_window(desk):
    before = desk.editor.captions()
    desk.act()
    # A new window takes the lowest free slot; here the windows hold slots 1 to n.
    caption = f"Untitled:{len(before) + 1}"
    _wait_captions(desk, before + [caption], "a window more")
    _wait_focus_in(desk, caption)
    check_equal(desk.editor.menu_titles(), DOCUMENT_BAR, "the menu bar after New")


def _open_dialog(desk):
    desk.act()
    _dialog_then_escape(desk, "Open")


def _close_window(desk):
    before = desk.editor.captions()
    desk.act()
    rest = [caption for caption in before if caption != desk.active]
    _wait_captions(desk, rest, f"the windows once {desk.active!r} has closed")
    if not rest:
        wait_for(lambda: desk.editor.menu_titles() == FRAME_BAR,
                 what="the frame's own menu bar after the last document closed")
    else:
        wait_for(lambda: desk.editor.focused_caption() in rest,
                 what=f"the keyboard in one of the windows left, {rest}")


def _close_asks_when_changed(desk):
    desk.type("keep me")
    before = desk.editor.captions()
    desk.act()
    box = _close_prompt(desk, desk.active)
    desk.editor.key("Escape")  # Cancel: nothing is lost
    desk.editor.wait_closed(box)
    _wait_captions(desk, before, "the windows after Cancel")
    desk.editor.wait_text("keep me", caption=desk.active)
    desk.editor.click_into(desk.active)
    desk.act()
    box = _close_prompt(desk, desk.active)
    desk.editor.key("alt+n")  # No: the edit goes with the window
    desk.editor.wait_closed(box)
    _wait_captions(desk, [c for c in before if c != desk.active], "the windows after No")


def _save_untitled_asks_for_name(desk):
    desk.type("to save")
    desk.act()
    _dialog_then_escape(desk, "Save As")
    check_equal(os.listdir(desk.path("")), [], "the files after the cancelled Save As")
    desk.editor.wait_text("to save", caption=desk.active)


def _saved_once(desk):
    path = desk.path("named.txt")
    desk.type("one")
    desk.editor.choose("File", "Save As...")
    desk.editor.replace_in_file_dialog("Save As", "Untitled.txt", path)
    desk.active = path.upper()
    desk.editor.click_into(desk.active)
    desk.editor.key("ctrl+End", "Return")
    desk.editor.type("two")
    desk.editor.wait_text("one\ntwo", caption=desk.active)
    return path


def _save_writes_named_document(desk):
    path = _saved_once(desk)
    desk.act()
    wait_for(lambda: _read(path) == b"one\r\ntwo\r\n", what="the second line saved to the file")
    check_equal(desk.editor.captions()[-1], path.upper(), "the caption after Save")


def _save_as_writes_chosen_file(desk):
    path = desk.path("chosen.txt")
    desk.type("chosen\nfile")
    desk.act()
    # An untitled document suggests its own name.
    desk.editor.replace_in_file_dialog("Save As", "Untitled.txt", path)
    desk.editor.text_area(path.upper())
    check_equal(_read(path), b"chosen\r\nfile\r\n", "the bytes of the file chosen in Save As")


def _exits(desk):
    desk.act()
    check_equal(desk.editor.wait_exit(), 0, "the exit status")


def _exit_asks_when_changed(desk):
    desk.type("unsaved")
    desk.act()
    box = _close_prompt(desk, desk.active)
    desk.editor.key("Escape")  # Cancel: the editor stays with the text
    desk.editor.wait_closed(box)
    if not desk.editor.running():
        raise E2EFailure("the editor ended although the close prompt was cancelled")
    desk.editor.wait_text("unsaved", caption=desk.active)
    desk.editor.click_into(desk.active)
    desk.act()
    box = _close_prompt(desk, desk.active)
    desk.editor.key("alt+n")
    check_equal(desk.editor.wait_exit(), 0, "the exit status after No")


def _cut_or_copy(desk, left):
    """Cut or Copy of "cd" in "abcdef": the clipboard takes it, the text keeps what is left."""
    desk.offer_clipboard(b"old")
    desk.type("abcdef")
    desk.select(2, 4)
    desk.act()
    _wait_clipboard(b"cd")
    desk.editor.wait_text(left, caption=desk.active)


def _cut(desk):
    _cut_or_copy(desk, "abef")


def _copy(desk):
    _cut_or_copy(desk, "abcdef")


def _paste(desk):
    desk.offer_clipboard(b"XY")
    desk.type("abcd")
    desk.select(2, 2)
    desk.act()
    desk.editor.wait_text("abXYcd", caption=desk.active)


def _delete_joins_lines(desk):
    desk.type("ab\ncd")
    desk.select(2, 2)
    desk.act()
    desk.editor.wait_text("abcd", caption=desk.active)


def _select_all(desk):
    desk.type("abc\ndef")
    desk.act()
    _wait_selection(desk, (0, 7))  # the tree counts the line break as one character


def _time_date(desk):
    desk.type("ab")
    desk.select(1, 1)
    desk.act()
    area = desk.area()
    wait_for(lambda: len(text_of(area)) > 2, what="the date and time in the text")
    text = text_of(area)
    stamp = text[1:-1]
    if text[0] != "a" or text[-1] != "b" or not re.search(r"\d+\D+\d+.*\d+:\d\d", stamp):
        raise E2EFailure(f"Time/Date gave {text!r}: not a date and a time between a and b")
    _wait_selection(desk, (1 + len(stamp), 1 + len(stamp)))


def _find_field(desk):
    dialog = desk.editor.wait_dialog("Find")
    field = focused_field(dialog, "the focused Find What field")
    return dialog, field


def _find_takes_selection(desk):
    desk.type("abcabc")
    desk.select(1, 3)
    desk.act()
    dialog, field = _find_field(desk)
    check_equal(text_of(field), "bc", "the Find What field filled from the selection")
    desk.editor.key("Escape")
    desk.editor.wait_closed(dialog)


def _find_next_without_pattern_opens_find(desk):
    desk.act()
    dialog, field = _find_field(desk)
    check_equal(text_of(field), "", "the Find What field with nothing searched yet")
    desk.editor.key("Escape")
    desk.editor.wait_closed(dialog)


def _find_next_repeats_search(desk):
    desk.type("abcabc")
    desk.select(0, 0)
    desk.editor.choose("Search", "Find")
    dialog, field = _find_field(desk)
    desk.editor.type("bc")
    wait_for(lambda: text_of(field) == "bc", what="the pattern in the field")
    desk.editor.key("Return")
    _wait_selection(desk, (1, 3))
    desk.editor.key("Escape")
    desk.editor.wait_closed(dialog)
    _wait_focus_in(desk, desk.active)
    desk.act()
    _wait_selection(desk, (4, 6))


def _toolbar_toggles(desk):
    workspace = desk.editor.workspace()
    before = extents(workspace)
    if not _toolbar_shown(desk):
        raise E2EFailure("the toolbar is not shown at the start")
    check_equal([i.checked for i in desk.editor.menu_items("Options") if i.name == "Toolbar"],
                [True], "the Toolbar mark while the toolbar shows")
    desk.act()
    wait_for(lambda: not _toolbar_shown(desk), what="the toolbar to hide")
    after = wait_for(lambda: extents(workspace) if extents(workspace).y < before.y else None,
                     what="the document area to take the toolbar's place")
    check_equal((after.y + after.height, after.height - before.height),
                (before.y + before.height, before.y - after.y),
                "the document area's bottom and growth once the toolbar is hidden")
    check_equal([i.checked for i in desk.editor.menu_items("Options") if i.name == "Toolbar"],
                [False], "the Toolbar mark once the toolbar is hidden")


def option_ticks(editor, submenu):
    """The ticked items of a submenu of Options, read while it is open."""
    menu = editor.open_menu("Options")
    try:
        sub = wait_for(lambda: find_one(menu, pyatspi.ROLE_MENU_ITEM, submenu),
                       what=f"item {submenu!r}")
        editor.click_object(sub)
        popup = wait_for(lambda: find_one(sub, pyatspi.ROLE_POPUP_MENU,
                                          where=lambda m: has_state(m, pyatspi.STATE_SHOWING)),
                         what=f"submenu {submenu!r} to open")
        return [i.name for i in popup if i is not None and has_state(i, pyatspi.STATE_VISIBLE)
                and has_state(i, pyatspi.STATE_CHECKED)]
    finally:
        editor.key("Escape", "Escape")
        wait_for(lambda: not has_state(menu, pyatspi.STATE_SHOWING), what="the menu to close")


def _glyph(area, offset):
    """Width and height of the character at the offset as drawn."""
    _, _, width, height = area.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return width, height


def _system_face(name):
    """The face the system draws for a font name, by fontconfig."""
    done = subprocess.run(["fc-match", "--format", "%{family[0]}", name], capture_output=True,
                          text=True, timeout=10)
    return done.stdout if done.returncode == 0 else None


def _font_style_row(item, first=None):
    def check(desk):
        # The ticks follow the face the text area reports back: the one the system has.
        tick = "Arial"
        for name in (first, item):
            if name is not None and _system_face(name) == name:
                tick = name
        if first is not None:  # from another font, so that the choice shows
            desk.editor.choose("Options", "Font Style", first)
        desk.type("imim")
        desk.act()
        area = desk.area()
        try:
            wait_for(lambda: text_attributes(area).get("family-name") == item,
                     what=f"the text in {item!r}")
        except E2EFailure:
            raise E2EFailure(f"after {item!r} the text reads {text_attributes(area)}") from None
        monospace = item == "Courier"
        try:
            wait_for(lambda: (_glyph(area, 0)[0] == _glyph(area, 1)[0]) == monospace,
                     what="i and m as wide as each other" if monospace else "i narrower than m")
        except E2EFailure:
            raise E2EFailure(f"in {item!r}, i and m are drawn {_glyph(area, 0)} and "
                             f"{_glyph(area, 1)}") from None
        check_equal(option_ticks(desk.editor, "Font Style"), [tick], "the ticks of Font Style")
    return Row(f"Font Style {item}", check, menu=("Options", "Font Style", item))


def _font_size_row(item, first=None):
    def check(desk):
        if first is not None:
            desk.editor.choose("Options", "Font Size", first)
        desk.type("m")
        area = desk.area()
        if first is not None:
            wait_for(lambda: text_attributes(area).get("size") == first, what=f"size {first}")
        before = _glyph(area, 0)
        desk.act()
        try:
            wait_for(lambda: text_attributes(area).get("size") == item, what=f"size {item}")
        except E2EFailure:
            raise E2EFailure(f"after {item!r} the text reads {text_attributes(area)}") from None
        bigger = float(item) > float(first or 9.75)  # a new window's text is at 9.75 points
        after = _glyph(area, 0)
        if (after[0] > before[0] and after[1] > before[1]) != bigger:
            raise E2EFailure(f"from size {first or 9.75} to {item}, m went from {before} to "
                             f"{after}")
        check_equal(option_ticks(desk.editor, "Font Size"), [item], "the ticks of Font Size")
    return Row(f"Font Size {item}", check, menu=("Options", "Font Size", item))


def _document_boxes(desk):
    return [extents(window) for window in desk.editor.documents()]


def _tile(desk):
    desk.act()
    area = extents(desk.editor.workspace())

    def tiled():
        boxes = _document_boxes(desk)
        if len(boxes) != 3:
            return None
        boxes.sort(key=lambda b: b.y)
        stacked = all(b.x == area.x and b.width == area.width for b in boxes) and \
            boxes[0].y == area.y and boxes[-1].y + boxes[-1].height == area.y + area.height and \
            all(a.y + a.height == b.y for a, b in zip(boxes, boxes[1:]))
        return boxes if stacked else None
    try:
        wait_for(tiled, what="three windows one above another over the whole area")
    except E2EFailure:
        raise E2EFailure(f"after Tile the windows are at {_document_boxes(desk)} in the area "
                         f"{area}") from None


def _cascade(desk):
    desk.editor.choose("Window", "Tile")  # from a layout where no window overlaps another
    wait_for(lambda: not any(overlap(a, b) for a in _document_boxes(desk)
                             for b in _document_boxes(desk) if a != b), what="the tiled windows")
    desk.editor.click_into(desk.active)
    desk.act()

    def cascaded():
        boxes = _document_boxes(desk)
        if len(boxes) != 3:
            return None
        boxes.sort(key=lambda b: (b.y, b.x))
        # Each one down and to the right of the one before, over it but for its title bar.
        steps = all(b.x > a.x and b.y >= a.y + 8 and overlap(a, b) for a, b in zip(boxes,
                                                                                 boxes[1:]))
        return boxes if steps else None
    try:
        wait_for(cascaded, what="three windows cascaded")
    except E2EFailure:
        raise E2EFailure(f"after Cascade the windows are at {_document_boxes(desk)}") from None


def _arrange_icons(desk):
    editor = desk.editor
    for caption in ("Untitled:3", "Untitled:2"):
        editor.window_command(caption, "n")  # Minimize
        wait_for(lambda: extents(editor.document(caption)).height < 40,
                 what=f"{caption!r} minimized")
    normal = extents(editor.document("Untitled"))
    editor.click_into("Untitled")
    desk.act()
    area = extents(editor.workspace())

    def lined_up():
        icons = sorted((extents(editor.document(c)) for c in ("Untitled:2", "Untitled:3")),
                       key=lambda b: b.x)
        # Side by side from the left, along the bottom.
        return all(b.y + b.height == area.y + area.height for b in icons) and \
            icons[0].x == area.x and icons[1].x == icons[0].x + icons[0].width
    try:
        wait_for(lined_up, what="the minimized windows lined up at the bottom")
    except E2EFailure:
        raise E2EFailure("after Arrange Icons the minimized windows are at " +
                         str([extents(editor.document(c)) for c in ("Untitled:2", "Untitled:3")])
                         + f" in the area {area}") from None
    check_equal(extents(editor.document("Untitled")), normal, "the window that is not minimized")


def _about(desk):
    desk.act()
    desk.editor.wait_window_shown("About Ludwen...")
    wait_for(lambda: search_windows(r"^About Ludwen\.\.\.$", pid=desk.editor.process.pid),
             what="the About window mapped on the X server")


def _window_list_entry(desk):
    desk.act()
    _wait_focus_in(desk, "Untitled")
    entries = [(i.name, i.checked) for i in desk.editor.menu_items("File")][-3:]
    check_equal(entries, [("1 Untitled", True), ("2 Untitled:2", False), ("3 Untitled:3", False)],
                "the window list after choosing its first entry")


RECENT_TEXT = b"from the recent list\r\n"


def _store_recent_file(editor):
    path = _recent_path(editor)
    with open(path, "wb") as f:
        f.write(RECENT_TEXT)
    with open(os.path.join(editor.config_home, "Brantel.ini"), "w") as f:
        f.write(f"[Recent%20Files]\nRecentFile1={path}\n")


def _recent_file_opens(desk):
    path = _recent_path(desk.editor)
    desk.act()
    desk.editor.wait_text("from the recent list\n", caption=path.upper())
    _wait_focus_in(desk, path.upper())


def _recent_path(editor):
    return os.path.join(editor.home, "recent.txt")


ROWS = [
    Row("New", _new_window, key="ctrl+n", menu=("File", "New")),
    Row("Open", _open_dialog, key="ctrl+o", menu=("File", "Open...")),
    Row("Close", _close_window, key="ctrl+w", menu=("File", "Close")),
    Row("Close asks when changed", _close_asks_when_changed, key="ctrl+w", menu=("File", "Close")),
    Row("Save untitled", _save_untitled_asks_for_name, key="ctrl+s", menu=("File", "Save")),
    Row("Save named", _save_writes_named_document, key="ctrl+s", menu=("File", "Save")),
    Row("Save As", _save_as_writes_chosen_file, menu=("File", "Save As...")),
    Row("Exit", _exits, key="ctrl+q", menu=("File", "Exit")),
    Row("Exit asks when changed", _exit_asks_when_changed, key="ctrl+q", menu=("File", "Exit")),
    Row("Recent file", _recent_file_opens, menu=lambda editor: ("File", _recent_path(editor)),
        config=_store_recent_file),
    Row("Window list entry", _window_list_entry, menu=("File", "1 Untitled"),
        menu_layout="three"),
    Row("Cut", _cut, key="ctrl+x", menu=("Edit", "Cut")),
    Row("Copy", _copy, key="ctrl+c", menu=("Edit", "Copy")),
    Row("Paste", _paste, key="ctrl+v", menu=("Edit", "Paste")),
    Row("Delete", _delete_joins_lines, key="Delete", menu=("Edit", "Delete")),
    Row("Select All", _select_all, key="ctrl+a", menu=("Edit", "Select All")),
    Row("Time/Date", _time_date, menu=("Edit", "Time/Date")),
    Row("Find", _find_takes_selection, key="ctrl+f", menu=("Search", "Find")),
    Row("Find Next, nothing searched", _find_next_without_pattern_opens_find, key="F3",
        menu=("Search", "Find Next")),
    Row("Find Next", _find_next_repeats_search, key="F3", menu=("Search", "Find Next")),
    Row("Toolbar", _toolbar_toggles, menu=("Options", "Toolbar")),
    _font_style_row("Courier"),
    _font_style_row("MS Sans Serif"),
    _font_style_row("Arial", first="Courier"),
    _font_size_row("8"),
    _font_size_row("10", first="16"),
    _font_size_row("12"),
    _font_size_row("14"),
    _font_size_row("16"),
    Row("Cascade", _cascade, menu=("Window", "Cascade"), menu_layout="three"),
    Row("Tile", _tile, menu=("Window", "Tile"), menu_layout="three"),
    Row("Arrange Icons", _arrange_icons, menu=("Window", "Arrange Icons"), menu_layout="three"),
    Row("About", _about, menu=("Window", "About Ludwen...")),
    # The frame's own bar, once the last document has closed.
    Row("frame New", _new_window, key="ctrl+n", menu=("File", "New"), layouts=("frame",),
        menu_layout="frame"),
    Row("frame Open", _open_dialog, key="ctrl+o", menu=("File", "Open"), layouts=("frame",),
        menu_layout="frame"),
    Row("frame Exit", _exits, key="ctrl+q", menu=("File", "Exit"), layouts=("frame",),
        menu_layout="frame"),
    Row("frame Toolbar", _toolbar_toggles, menu=("Options", "Toolbar"), layouts=("frame",),
        menu_layout="frame"),
    Row("frame About", _about, menu=("Window", "About Ludwen..."), layouts=("frame",),
        menu_layout="frame"),
]


# ---- Running the table ----

def _press(key):
    def act(desk):
        desk.editor.key(key)
    return act


def _click(path):
    def act(desk):
        desk.editor.choose(*(path(desk.editor) if callable(path) else path))
    return act


def _label(text):
    return re.sub(r"[^A-Za-z0-9]+", "_", text).strip("_")


def run_rows(run, cases):
    """Runs each (label, row, layout, act) in an editor of its own and goes on after a failure;
    fails at the end with every row that failed, each with its details kept."""
    failures = []
    for label, row, layout, act in cases:
        desk = Desk(run, layout, act)
        began = time.monotonic()
        try:
            desk.set_up(row.config)
            ready = time.monotonic()
            row.check(desk)
            if os.environ.get("E2E_ROW_TIMES"):
                print(f"  row {label}: {ready - began:.1f} s + {time.monotonic() - ready:.1f} s",
                      flush=True)
        except Exception as error:  # noqa: BLE001 - every row is tried and reported
            text = "".join(traceback.format_exception(error))
            try:
                folder = run.keep_details(_label(label), text, [desk.editor])
            except Exception as keeping:  # noqa: BLE001
                folder = f"(keeping the details failed: {keeping!r})"
            failures.append(f"{label}: {str(error) or type(error).__name__} [{folder}]")
            print(f"  row FAIL {label}: {error}", flush=True)
        finally:
            desk.clean_up()
    if failures:
        raise E2EFailure(f"{len(failures)} of {len(cases)} rows failed:\n  " +
                         "\n  ".join(failures))


def key_cases(layouts):
    return [(f"{row.key} {row.name} [{layout}]", row, layout, _press(row.key))
            for layout in layouts for row in ROWS if row.key and layout in row.layouts]


def menu_cases(layouts, titles=None):
    """The rows that have a menu item, in the layouts, of the menus with the titles (all)."""
    cases = []
    for row in ROWS:
        if row.menu is None or row.menu_layout not in layouts:
            continue
        title = row.menu[0] if isinstance(row.menu, tuple) else "File"
        if titles is None or title in titles:
            cases.append((f"{title} > {row.name} [{row.menu_layout}]", row, row.menu_layout,
                          _click(row.menu)))
    return cases
