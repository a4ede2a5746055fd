"""Editing with real input and the real X clipboard (read and filled with xclip), and the find
dialog answered from the keyboard.
"""

import os
import re

from ludwen_driver import (ClipboardOwner, E2EFailure, check_equal, clipboard_text, find_one,
                           focused_field, selection_of, text_of, wait_for)


def scenario_copy_reaches_x_clipboard(run):
    editor = run.start_editor()
    editor.type("first line")
    editor.key("Return")
    editor.type("second, & last")
    editor.wait_text("first line\nsecond, & last", caption="Untitled")
    editor.key("ctrl+a", "ctrl+c")
    # What other programs are given: the text with the line break the document holds.
    wait_for(lambda: clipboard_text() == b"first line\r\nsecond, & last",
             what="the copied text on the X clipboard")


def scenario_paste_from_x_clipboard_keeps_line_breaks(run):
    editor = run.start_editor()
    path = os.path.join(editor.home, "pasted.txt")
    owner = ClipboardOwner(b"one\r\ntwo\nthree")
    try:
        editor.key("ctrl+v")
        editor.wait_text("one\ntwo\nthree", caption="Untitled")
    finally:
        owner.stop()
    # On disk each break comes back as it was pasted, and the save adds its own CR LF.
    editor.key("ctrl+s")
    editor.answer_file_dialog("Save As", path)
    editor.text_area(path.upper())
    with open(path, "rb") as f:
        check_equal(f.read(), b"one\r\ntwo\nthree\r\n", "the pasted text on disk")


def scenario_find_selects_match_and_reports_absent_pattern(run):
    editor = run.start_editor()
    editor.type("abcabc")
    area = editor.text_area("Untitled")
    editor.wait_text("abcabc", caption="Untitled")
    editor.key("ctrl+Home")
    wait_for(lambda: selection_of(area) == (0, 0), what="the caret at the start")

    editor.key("ctrl+f")
    find = editor.wait_dialog("Find")
    field = focused_field(find, "the focused Find What field")
    editor.type("bc")
    wait_for(lambda: text_of(field) == "bc", what="the pattern in the field")
    editor.key("Return")
    try:
        wait_for(lambda: selection_of(area) == (1, 3), what="the match selected")
    except E2EFailure:
        raise E2EFailure(f"after Find the selection is {selection_of(area)}, not (1, 3)") from None

    # The dialog stays open: a new pattern and Enter again.
    editor.key("ctrl+a")
    editor.type("zz")
    wait_for(lambda: text_of(field) == "zz", what="the new pattern in the field")
    editor.key("Return")
    box = editor.wait_dialog("Ludwen")
    wait_for(lambda: find_one(box, name=re.compile(r'Cannot find "zz"')),
             what='the message \'Cannot find "zz"\'')
    editor.key("Return")
    editor.wait_closed(box)
    check_equal(selection_of(area), (1, 3), "the selection after a failed search")
