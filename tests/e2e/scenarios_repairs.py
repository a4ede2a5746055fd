"""Repairs seen from outside: the real editor, real keys and clicks, and what the user sees or
would lose afterwards: the toolbar's click, Find past a CR LF, the close prompt's Yes, Ctrl+W,
the recent-file store, plain message texts, names without a dot, a file-size limit, a file
that never ends, Undo across joined lines, a lone CR meeting a lone LF, and saves of long names
and of files with other links.
"""

import os
import re

import pyatspi

from ludwen_driver import (ClipboardOwner, E2EFailure, check_equal, find_one, focused_field,
                           has_state, selection_of, text_of, wait_for)
from repair_helpers import (MemoryWatch, character_count, click_at, click_centre,
                            dismiss, documents, extents, frame_title, message_texts,
                            press_and_release, refocus, showing_alert,
                            showing_dialogs, text_area_of, transient_for, type_into_file_dialog,
                            wait_area_text, wait_box_while_running, wait_document_or_message,
                            wait_documents, wait_message, x_window_of)


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _open(editor, path):
    """Ctrl+O and the path typed into the dialog; the file's window, or what was said instead."""
    editor.key("ctrl+o")
    type_into_file_dialog(editor, "Open", path)
    found = wait_document_or_message(editor, path.upper())
    if found.getRole() == pyatspi.ROLE_ALERT:
        raise E2EFailure(f"opening {path!r} showed {message_texts(found)!r}")


def scenario_toolbar_click_runs_only_when_let_go_on_the_button(run):
    editor = run.start_editor()
    wait_documents(editor, ["Untitled"], "the first document")
    new = editor.wait_find(pyatspi.ROLE_PUSH_BUTTON, "New")
    x, y, width, height = extents(new)
    check_equal((width, height), (24, 22), "the New button's size")
    check_equal(extents(editor.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Open"))[:2], (x + width, y),
                "where the Open button starts")

    # The button's leftmost pixel column is the button's own.
    press_and_release((x, y + height // 2), (x, y + height // 2))
    wait_documents(editor, ["Untitled", "Untitled:2"], "a second document after the click on New")

    # Let go on the Open button's first column, or on the row under the button: nothing runs.
    middle = (x + width // 2, y + height // 2)
    press_and_release(middle, (x + width, y + height // 2))
    press_and_release(middle, (x + width // 2, y + height))
    # A key typed afterwards is handled after both, in whichever document is active by then.
    editor.type("z")
    holder = wait_for(lambda: next((c for c in documents(editor)
                                    if text_of(text_area_of(editor, c)) == "z"), None),
                      what="the typed key in a document")
    check_equal((documents(editor), holder), (["Untitled", "Untitled:2"], "Untitled:2"),
                "the windows after two presses given up, and the one the key reached")
    check_equal([d.name for d in showing_dialogs(editor)], [], "dialogs after the presses")



def _caret(obj):
    return obj.queryText().caretOffset


def scenario_find_moves_on_past_the_line_feed_of_a_cr_lf(run):
    editor = run.start_editor()
    path = os.path.join(editor.home, "work", "breaks.txt")
    _write(path, b"x\ny\r\nz")
    _open(editor, path)
    area = text_area_of(editor, path.upper())
    wait_area_text(area, "x\ny\nz", "the file's text")  # each break shows as one line feed

    editor.key("ctrl+Home", "Right", "shift+Right")
    wait_for(lambda: selection_of(area) == (1, 2), what="the lone line feed selected")
    editor.key("ctrl+f")
    find = editor.wait_dialog("Find")
    field = focused_field(find)
    check_equal(field.queryText().characterCount, 1, "the length of the pattern taken from the "
                "selection")
    # Home and End in the field after each Enter are handled after that Find, so the caret they
    # move tells the Find is done even when it selected what was selected already.
    selections = []
    for press in range(1, 5):
        editor.key("Return", "Home" if press % 2 else "End")
        wanted = 0 if press % 2 else 1
        outcome = wait_for(lambda: ("message" if showing_alert(editor) else None)
                           or (_caret(field) == wanted and "found"),
                           what=f"Find number {press} to be done")
        if outcome == "message":
            break
        selections.append(selection_of(area))
    else:
        raise E2EFailure(f"four Finds and the search has not ended; they selected {selections}")
    box = wait_message(editor, 'Cannot find "\n"')
    # The lone line feed first; the CR LF after it counts once, as its whole break, if at all.
    if not selections or selections[0] != (1, 2) or len(selections) > 2 or \
            len(set(selections)) != len(selections):
        raise E2EFailure(f"the Finds selected {selections} before the end of the search")
    dismiss(editor, box)
    check_equal(selection_of(area), selections[-1], "the selection after the message")


def scenario_close_prompt_yes_then_cancelled_save_keeps_the_text(run):
    editor = run.start_editor()
    editor.type("keep me")
    editor.wait_text("keep me", caption="Untitled")
    prompt = re.compile(r"The text in \[Untitled\] has changed\.\s*"
                        r"Do you want to save the changes\?", re.S)
    for key, yes in (("ctrl+w", "alt+y"), ("ctrl+q", "Return")):
        editor.key(key)
        box = editor.wait_dialog("Ludwen")
        wait_for(lambda: find_one(box, name=prompt), what=f"the close prompt after {key}")
        editor.key(yes)
        save = editor.wait_dialog("Save As")
        editor.key("Escape")
        editor.wait_closed(save)
        if not editor.running():
            raise E2EFailure(f"{key}, Yes and a cancelled save dialog ended the editor (status "
                             f"{editor.process.returncode})")
        wait_documents(editor, ["Untitled"], f"the window after {key}, Yes and Escape")
        editor.wait_text("keep me", caption="Untitled")


def scenario_close_prompt_of_a_maximized_document_is_titled_ludwen(run):
    editor = run.start_editor()
    editor.type("edited")
    editor.wait_text("edited", caption="Untitled")
    area = text_area_of(editor, "Untitled")
    left, top, _, _ = extents(editor.document("Untitled"))
    title_height = extents(area)[1] - top
    # The icon at the left of the window's title bar opens its system menu; x is Maximize's key.
    click_at(left + title_height // 2, top + title_height // 2)
    editor.key("x")
    wait_for(lambda: frame_title(editor) == "Ludwen - [Untitled]",
             what="the frame's caption to name the maximized document")
    refocus(editor)
    wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what="the text area focused")

    editor.key("ctrl+w")
    try:
        box = editor.wait_dialog("Ludwen")  # the program's title, not the frame's caption
    except E2EFailure as failure:
        raise E2EFailure(f"{failure}; the boxes up are titled "
                         f"{[d.name for d in showing_dialogs(editor)]!r}") from None
    dismiss(editor, box, "Escape")
    wait_documents(editor, ["Untitled"], "the window after Cancel")
    check_equal(text_of(area), "edited", "the text after Cancel")


def scenario_ctrl_w_in_the_text_area_closes_the_document(run):
    editor = run.start_editor()
    area = text_area_of(editor, "Untitled")
    wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what="the text area focused")
    editor.key("ctrl+w")
    wait_documents(editor, [], "no window after Ctrl+W")
    wait_for(lambda: editor.menu_titles() == ["File", "Options", "Window"],
             what="the frame's own menu bar")

    editor.key("ctrl+n", "ctrl+n", "ctrl+n")
    three = wait_for(lambda: len(documents(editor)) == 3 and documents(editor),
                     what="three windows")
    area = text_area_of(editor, three[-1])
    wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what="the newest text area focused")
    editor.key("ctrl+w")
    wait_documents(editor, three[:-1], "the windows after Ctrl+W in the newest")


def _recent_in_file_menu(editor, paths):
    return [item.name for item in editor.menu_items("File") if item.name in paths]


def scenario_recent_store_with_a_byte_order_mark_is_read_and_kept(run):
    editor = run.editor()
    first = os.path.join(editor.home, "work", "first.txt")
    second = os.path.join(editor.home, "work", "second.txt")
    _write(first, b"first\r\n")
    _write(second, b"second\r\n")
    store = os.path.join(editor.config_home, "Brantel.ini")
    _write(store, b"\xef\xbb\xbf[Recent Files]\nRecentFile1=" + first.encode() + b"\n")
    editor.start()
    check_equal(_recent_in_file_menu(editor, (first, second)), [first],
                "the recent files the File menu lists")

    _open(editor, second)
    editor.text_area(second.upper())
    check_equal(_recent_in_file_menu(editor, (first, second)), [second, first],
                "the recent files after opening another")
    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")
    lines = _read(store).decode("utf-8", "replace").splitlines()
    entries = [line for line in lines if line.startswith("RecentFile")]
    check_equal(entries, [f"RecentFile1={second}", f"RecentFile2={first}"],
                f"the entries of the store, which reads {lines!r}")


def scenario_message_box_shows_its_text_plain_and_belongs_to_its_window(run):
    editor = run.start_editor()
    editor.type("abc")
    editor.wait_text("abc", caption="Untitled")
    editor.key("ctrl+f")
    field = focused_field(editor.wait_dialog("Find"))
    finder = x_window_of(editor, "^Find$")[0]
    pattern = "<b>zz</b>"
    editor.type(pattern)
    wait_for(lambda: text_of(field) == pattern, what="the pattern in the field")
    wanted = f'Cannot find "{pattern}"'
    problems = []

    def check_box(owner, owner_name):
        box = editor.wait_dialog("Ludwen")
        try:
            wait_for(lambda: wanted in message_texts(box), what=f"the message {wanted!r}")
        except E2EFailure:
            problems.append(f"the box reads {message_texts(box)!r}, not {[wanted]!r}")
        boxes = [w for w in x_window_of(editor, "^Ludwen$") if w != editor.wid]
        found = transient_for(boxes[0]) if len(boxes) == 1 else None
        if found != owner:
            problems.append(f"the box (X windows {boxes}) is transient for {found}, not for "
                            f"{owner_name} {owner}")
        dismiss(editor, box)

    # Raised by the find dialog's Find button, the box belongs to the find dialog; raised by
    # Find Next in the document, to the frame.
    editor.key("Return")
    check_box(finder, "the find dialog")
    editor.key("F3")
    check_box(editor.wid, "the frame")
    if problems:
        raise E2EFailure("; ".join(problems))


def _listed(dialog):
    files = find_one(dialog, pyatspi.ROLE_TREE, "Files")
    return [c.name for c in files if c is not None and c.getRole() == pyatspi.ROLE_TABLE_CELL]


def scenario_open_takes_a_name_without_a_dot(run):
    editor = run.start_editor()
    folder = os.path.join(editor.home, "work", "docs")
    readme = os.path.join(folder, "README")
    _write(readme, b"read me\r\n")
    _write(os.path.join(folder, "notes.txt"), b"notes\r\n")
    editor.key("ctrl+o")
    type_into_file_dialog(editor, "Open", readme)
    caption = readme.upper()
    problems = []
    found = wait_document_or_message(editor, caption)
    if found.getRole() == pyatspi.ROLE_ALERT:
        problems.append(f"opening {readme!r} showed {message_texts(found)!r}, not the file")
        dismiss(editor, found)
    else:
        wait_area_text(text_area_of(editor, caption), "read me\n", "the text of README")

    # The next dialog starts in the folder of the file picked; with "All Files" it lists README.
    editor.key("ctrl+o")
    dialog = editor.wait_dialog("Open")
    wait_for(lambda: "notes.txt" in _listed(dialog), what=f"notes.txt listed in {folder!r}")
    types = find_one(dialog, pyatspi.ROLE_COMBO_BOX, re.compile(r"Text Files.*"))
    click_centre(types)
    click_centre(editor.wait_find(pyatspi.ROLE_LIST_ITEM, "All Files (*.*)",
                                  where=lambda o: has_state(o, pyatspi.STATE_SHOWING)
                                  and extents(o)[1] > 0))
    wait_for(lambda: types.name == "All Files (*.*)", what="All Files chosen")
    try:
        wait_for(lambda: "README" in _listed(dialog), what="README listed with All Files")
    except E2EFailure:
        problems.append(f"with All Files the dialog lists {_listed(dialog)!r}, without README")
    editor.key("Escape")
    editor.wait_closed(dialog)
    if problems:
        raise E2EFailure("; ".join(problems))


def _large_text(size):
    """Numbered lines of plain letters, LF-broken as another program would offer them."""
    lines, total, number = [], 0, 0
    while total < size:
        line = f"{number:07d} the quick brown fox jumps over the lazy dog\n"
        lines.append(line)
        total += len(line)
        number += 1
    return "".join(lines)


def scenario_save_past_a_file_size_limit_fails_and_keeps_everything(run):
    editor = run.editor()
    limit = 200_000
    # prlimit sets the limit and becomes the editor, so the process is the editor's own.
    binary = editor.binary
    editor.binary = "prlimit"
    folder = os.path.join(editor.home, "work")
    path = os.path.join(folder, "limited.txt")
    old = b"the old content\r\nwhole\r\n"
    _write(path, old)
    editor.start(f"--fsize={limit}", "--", binary)
    _open(editor, path)
    caption = path.upper()
    area = text_area_of(editor, caption)
    wait_area_text(area, "the old content\nwhole\n", "the old file's text")

    text = _large_text(limit + 50_000)
    owner = ClipboardOwner(text.encode("ascii"))
    try:
        editor.key("ctrl+a", "ctrl+v")
        wait_for(lambda: character_count(area) == len(text), timeout=30,
                 what=f"the {len(text)} pasted characters in the document")
    finally:
        owner.stop()
    # The limit holds for the journal of the unsaved text as well: it says once that it cannot
    # keep it, and the editor goes on.
    box = wait_box_while_running(editor, timeout=30)
    texts = message_texts(box)
    if not any("Unsaved changes cannot be kept" in t for t in texts):
        raise E2EFailure(f"the journal under the limit says {texts!r}")
    dismiss(editor, box)
    windows = documents(editor)
    editor.key("ctrl+s")
    try:
        box = wait_box_while_running(editor, timeout=30)
    except E2EFailure as failure:
        size = os.path.getsize(path) if os.path.exists(path) else None
        raise E2EFailure(f"{failure}; the file's size is now {size}") from None
    texts = message_texts(box)
    if not any("There is not enough room on the disk." in t for t in texts):
        raise E2EFailure(f"the failed save says {texts!r}")
    dismiss(editor, box)
    check_equal(_read(path), old, "the old file after the failed save")
    check_equal(sorted(os.listdir(folder)), ["limited.txt"], "the files in the folder")
    check_equal(character_count(area), len(text), "the document's length after the failed save")
    check_equal(text_of(area)[-60:], text[-60:], "the end of the document")
    check_equal(documents(editor), windows, "the windows after the failed save")
    # Still marked changed: closing asks rather than drop the text.
    editor.key("ctrl+w")
    dismiss(editor, editor.wait_dialog("Ludwen"), "Escape")
    check_equal(documents(editor), windows, "the windows after Cancel at the close prompt")


scenario_save_past_a_file_size_limit_fails_and_keeps_everything.timeout = 120


def scenario_open_of_a_file_that_never_ends_stops_at_the_limit(run):
    editor = run.start_editor()
    path = os.path.join(editor.home, "work", "endless.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # A file that says it is empty and reads on for far longer than memory holds.
    os.symlink("/proc/self/pagemap", path)
    watch = MemoryWatch(editor, ceiling_kib=300 * 1024)
    try:
        editor.key("ctrl+o")
        type_into_file_dialog(editor, "Open", path)
        try:
            box = wait_box_while_running(editor, timeout=30)
        except E2EFailure:
            watch.check()
            raise
        check_equal(message_texts(box), ["The file is too large to open."], "the message")
        dismiss(editor, box)
        # Still answering: typed keys reach the document, and nothing else opened.
        editor.type("alive")
        editor.wait_text("alive", caption="Untitled")
        check_equal(documents(editor), ["Untitled"], "the windows after the refused open")
    finally:
        watch.stop()
    watch.check()


scenario_open_of_a_file_that_never_ends_stops_at_the_limit.timeout = 90


def _wait_bytes(path, expected, what):
    try:
        wait_for(lambda: os.path.exists(path) and _read(path) == expected, what=what)
    except E2EFailure as failure:
        held = _read(path) if os.path.exists(path) else None
        raise E2EFailure(f"{failure}; the file holds {held!r}") from None


def _opened(editor, name, data, shown):
    """A file of the bytes opened with Ctrl+O: its path and its text area, once it shows."""
    path = os.path.join(editor.home, "work", name)
    _write(path, data)
    _open(editor, path)
    area = text_area_of(editor, path.upper())
    wait_area_text(area, shown, "the file's text")
    return path, area


def scenario_undo_after_joining_an_empty_line_brings_every_break_back(run):
    editor = run.start_editor()
    path, area = _opened(editor, "f.txt", b"x\r\n\n", "x\n\n")
    editor.key("ctrl+Home")
    editor.type("hello")
    editor.key("ctrl+End", "BackSpace")
    wait_area_text(area, "hellox\n", "the text after Backspace joined the empty line")
    # More presses than there are steps: the text comes back as it was loaded.
    editor.key(*["ctrl+z"] * 10)
    wait_area_text(area, "x\n\n", "the text once Undo has run out")
    editor.key("ctrl+s")
    _wait_bytes(path, b"x\r\n\n\r\n", "the saved file to hold the loaded text and a CR LF")


def scenario_a_lone_cr_meeting_a_lone_lf_shows_as_the_cr_lf_it_saves_as(run):
    editor = run.start_editor()
    path, area = _opened(editor, "g.txt", b"a\rb\n", "a\nb\n")
    # Del takes the b: the CR and the LF now stand together, one line break on screen as on disk.
    editor.key("ctrl+Home", "Right", "Right", "Delete")
    wait_area_text(area, "a\n", "one line break where a CR now meets an LF")
    editor.key("ctrl+s")
    _wait_bytes(path, b"a\r\n\r\n", "the saved file")
    editor.key("ctrl+z")
    wait_area_text(area, "a\nb\n", "the text after Undo")
    editor.key("ctrl+s")
    _wait_bytes(path, b"a\rb\n\r\n", "the file saved after Undo")


def scenario_save_keeps_long_names_and_other_links(run):
    editor = run.start_editor()
    folder = os.path.join(editor.home, "work")
    # A name of 250 bytes: the longest that a temporary name seven bytes longer could not take.
    long_name = os.path.join(folder, "n" * 246 + ".txt")
    _write(long_name, b"old\r\n")
    linked = os.path.join(folder, "linked.txt")
    other_name = os.path.join(folder, "other name.txt")
    _write(linked, b"old\r\n")
    os.link(linked, other_name)
    for path in (long_name, linked):
        _open(editor, path)
        editor.type("new ")
        editor.wait_text("new old\n", caption=path.upper())
        editor.key("ctrl+s")
        found = wait_for(lambda: showing_alert(editor) or _read(path) == b"new old\r\n\r\n",
                         what=f"the save of {os.path.basename(path)[:20]}...")
        if found is not True:
            raise E2EFailure(f"saving {path!r} said {message_texts(found)!r}")
    check_equal(_read(other_name), b"new old\r\n\r\n", "the file's other name after the save")
    check_equal(os.stat(linked).st_ino, os.stat(other_name).st_ino,
                "the two names of the saved file still name one file")
