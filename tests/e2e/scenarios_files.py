"""Files with real input: the save and open dialogs typed into, the recent list across a restart,
and the close prompt on Ctrl+Q. The dialogs are Qt's own, answered from the keyboard.
"""

import os
import re

import pyatspi

from ludwen_driver import (E2EFailure, check_equal, extents, find_all, find_one, focused_field,
                           has_state, selection_of, wait_for, xdotool)


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _work_folder(editor):
    folder = os.path.join(editor.home, "work")
    os.makedirs(folder, exist_ok=True)
    return folder


def _windows_on(editor, caption):
    return find_all(editor.frame(), pyatspi.ROLE_FRAME, caption)


def _find_from_the_keyboard(editor, area, pattern):
    """Ctrl+F, the pattern typed, Enter, then Escape: the match selected and the keyboard back in
    the text."""
    editor.key("ctrl+f")
    find = editor.wait_dialog("Find")
    field = focused_field(find, "the focused Find What field")
    editor.type(pattern)
    wait_for(lambda: field.queryText().getText(0, -1) == pattern, what="the pattern in the field")
    editor.key("Return")
    wait_for(lambda: selection_of(area)[1] > selection_of(area)[0], what=f"{pattern!r} selected")
    editor.key("Escape")
    editor.wait_closed(find)
    wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what="the keyboard back in the text")


def _wait_bytes_on_disk(path, wanted, what):
    """The file comes to hold exactly the bytes wanted; else the first byte that differs is told."""
    try:
        wait_for(lambda: _read(path) == wanted, what=f"{what} on disk")
    except E2EFailure:
        got = _read(path)
        at = next((i for i, (a, b) in enumerate(zip(got, wanted)) if a != b), len(got))
        low = max(at - 8, 0)
        raise E2EFailure(f"the file on disk differs at byte {at}: {got[low:at + 8]!r}, "
                         f"not {wanted[low:at + 8]!r}") from None


def _open_from_the_recent_list(editor, path, content):
    """The file written, listed as the recent file before the editor starts (no size limit there),
    and opened from the File menu; its text area once the whole text is shown (each break one
    character there)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    with open(os.path.join(editor.config_home, "Brantel.ini"), "w") as f:
        f.write(f"[Recent%20Files]\nRecentFile1={path}\n")
    editor.start()
    editor.choose("File", path)
    area = editor.text_area(path.upper())
    shown = len(content) - content.count(b"\r\n")
    wait_for(lambda: area.queryText().characterCount >= shown, what="the whole file shown")
    return area


def scenario_save_typed_then_open_then_restart(run):
    editor = run.start_editor()
    path = os.path.join(_work_folder(editor), "typed.txt")
    lines = ["Typed in Ludwen", "second & last"]
    editor.type(lines[0])
    editor.key("Return")  # Enter makes a CR LF
    editor.type(lines[1])
    # The accessibility text shows each line break as one line feed.
    editor.wait_text("\n".join(lines), caption="Untitled")

    editor.key("ctrl+s")
    editor.answer_file_dialog("Save As", path)
    caption = path.upper()
    editor.text_area(caption)  # the window now bears the file's name, in capitals
    check_equal(_read(path), "\r\n".join(lines).encode("cp1252") + b"\r\n",
                "the bytes on disk")

    editor.key("ctrl+o")
    editor.answer_file_dialog("Open", path)
    wait_for(lambda: len(_windows_on(editor, caption)) == 2, what="a second window on the file")
    editor.check_file_menu_lists(path)

    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")
    store = _read(os.path.join(editor.config_home, "Brantel.ini")).decode("utf-8", "replace")
    if not re.search(r"^RecentFile1=" + re.escape(path) + r"$", store, re.M):
        raise E2EFailure(f"the settings store does not hold the file as RecentFile1:\n{store}")

    # The same home and settings again: the list comes back from the store.
    editor.start()
    editor.check_file_menu_lists(path)


def scenario_ctrl_q_with_unsaved_edits_asks_and_no_leaves_file(run):
    editor = run.start_editor()
    path = os.path.join(_work_folder(editor), "kept.txt")
    with open(path, "wb") as f:
        f.write(b"kept\r\n")
    editor.key("ctrl+o")
    editor.answer_file_dialog("Open", path)
    caption = path.upper()
    area = editor.text_area(caption)
    editor.wait_text("kept\n", caption=caption)
    editor.type("unsaved ")
    wait_for(lambda: "unsaved" in area.queryText().getText(0, -1), what="the edit")

    editor.key("ctrl+q")
    box = editor.wait_dialog("Ludwen")
    prompt = re.compile(r"The text in \[" + re.escape(caption) +
                        r"\] has changed\.\s*Do you want to save the changes\?", re.S)
    wait_for(lambda: find_one(box, name=prompt), what=f"the prompt for {caption!r}")
    editor.key("alt+n")
    check_equal(editor.wait_exit(), 0, "the exit status after No")
    check_equal(_read(path), b"kept\r\n", "the file after No")


def scenario_long_line_without_a_space_is_edited_and_saved_as_one_line(run):
    """A line of 28,000 letters and digits with no break point is kept in pieces; the keys at the
    seam between two pieces act on characters, as anywhere in a line, and the save writes one
    line."""
    editor = run.start_editor()
    path = os.path.join(_work_folder(editor), "blob.txt")
    head = ("ab12" * 1024)[:4095]  # with "X", the first piece's 4,096 characters
    tail = "cd34" * 6000
    with open(path, "wb") as f:
        f.write((head + "XY" + tail).encode("ascii") + b"\r\nnext\r\n")
    editor.key("ctrl+o")
    editor.answer_file_dialog("Open", path)
    caption = path.upper()
    area = editor.text_area(caption)
    wait_for(lambda: area.queryText().characterCount > len(tail), what="the long line shown")

    # Found across the seam, then the caret onto it from the keyboard.
    _find_from_the_keyboard(editor, area, "XY")
    editor.key("Left", "Right")  # before X, then between X and Y: the seam
    editor.type("!")
    editor.key("Right")  # one step over Y, not onto the seam again
    editor.type("?")
    editor.key("ctrl+s")
    # A save ends the text with a CR LF of its own, as every save does.
    wanted = (head + "X!Y?" + tail).encode("ascii") + b"\r\nnext\r\n\r\n"
    _wait_bytes_on_disk(path, wanted, "the edited line")


def scenario_many_short_lines_opened_from_the_recent_list_are_edited_as_lines(run):
    """A file of 120,000 short lines, its breaks of three kinds, is held several lines to a block;
    the keys, Find, Undo and the save act on its lines and bytes as on any others."""
    editor = run.editor()
    path = os.path.join(editor.home, "work", "lines.txt")
    breaks = ["\r\n", "\n", "\r"]
    lines = [str(n) for n in range(120000)]
    original = "".join(line + breaks[n % 3] for n, line in enumerate(lines))
    area = _open_from_the_recent_list(editor, path, original.encode("ascii"))
    wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what="the keyboard in the text")

    # A triple click on line "5" selects it and its CR alone, though its block holds more lines;
    # a letter typed takes their place. The accessible text shows each break as one character.
    # Qt reports each character's place as if its block stood at the top, so the line is found
    # by its number from the first one.
    x, y, width, height = area.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    editor.point(x + width // 2, y + 5 * height + height // 2)
    xdotool("click", "--repeat", 3, "--delay", 60, 1)
    wait_for(lambda: selection_of(area) == (10, 12), what="line 5 and its break selected")
    editor.type("five")

    # At the end of the second line, which shares its block with the lines behind it.
    editor.key("ctrl+Home", "Down", "End")
    editor.type("!")
    editor.key("Return")
    editor.type("new")
    editor.key("Down")  # onto "2", shorter than "new": its end
    editor.type("?")
    editor.key("Home", "BackSpace")  # "2?" joins "new", its LF gone
    # Deep in the file, a found line typed over.
    _find_from_the_keyboard(editor, area, "99990")
    editor.type("X")
    editor.key("Return")  # the line's LF behind the new CR LF
    editor.key("ctrl+End")
    editor.type("Z")
    editor.key("ctrl+z", "ctrl+z")  # the Z, then the CR LF after X

    expected = list(lines)
    expected[1] = "1!"
    edited = "".join(line + breaks[n % 3] for n, line in enumerate(expected))
    edited = edited.replace("\n5\r6\r\n", "\nfive6\r\n", 1)
    edited = edited.replace("1!\n2\r", "1!\r\nnew2?\r", 1)
    edited = edited.replace("\r99990\r\n", "\rX\r\n", 1)
    editor.key("ctrl+s")
    wanted = edited.encode("ascii") + b"\r\n"
    _wait_bytes_on_disk(path, wanted, "the edited lines")


def _vertical_bar(editor, caption):
    return wait_for(lambda: find_one(editor.document(caption), pyatspi.ROLE_SCROLL_BAR,
                                     where=lambda b: has_state(b, pyatspi.STATE_SHOWING)
                                     and extents(b).height > extents(b).width),
                    what=f"the scroll bar of {caption!r}")


def _drag_thumb_to_middle(editor, bar):
    """The thumb, at the top of the bar, pressed and carried to the bar's middle in steps."""
    box = extents(bar)
    x = box.x + box.width // 2
    start = box.y + box.width + 4  # below the arrow button, on the thumb
    editor.point(x, start)
    xdotool("mousedown", 1)
    middle = box.y + box.height // 2
    for step in range(1, 7):
        xdotool("mousemove", "--sync", x, start + (middle - start) * step // 6)
    xdotool("mouseup", 1)


def _line_at_the_top(editor, area):
    """The number the line at the top of the view starts with, read where a click there puts the
    caret."""
    box = extents(area)
    editor.click(box.x + 4, box.y + 4)
    text = area.queryText()
    caret = text.caretOffset
    digits = re.match(r"\d+", text.getText(caret, caret + 12))
    if not digits:
        raise E2EFailure(f"no line number at the caret: {text.getText(caret, caret + 12)!r}")
    return int(digits.group(0))


def scenario_scroll_bar_of_many_lines_lands_on_the_line_it_points_at(run):
    """120,000 short lines, held several to a block, then 2,000 long ones a block each: the thumb
    dragged to the bar's middle shows the line of the bar's value at the top, and still does once
    the window is maximized and the text laid out anew at the new width."""
    editor = run.editor()
    path = os.path.join(_work_folder(editor), "short then long.txt")
    lines = [str(n) for n in range(120000)]
    lines += [f"{n} " + "word " * 399 for n in range(120000, 122000)]
    area = _open_from_the_recent_list(
        editor, path, "".join(line + "\r\n" for line in lines).encode("ascii"))
    caption = path.upper()

    def check(when):
        bar = _vertical_bar(editor, caption)
        if bar.queryValue().maximumValue < len(lines) - 100:
            raise E2EFailure(f"{when}: the bar reaches {bar.queryValue().maximumValue:g}, "
                             f"not the file's {len(lines)} lines")
        _drag_thumb_to_middle(editor, bar)
        value = int(bar.queryValue().currentValue)
        if not 0.3 * len(lines) < value < 0.7 * len(lines):
            raise E2EFailure(f"{when}: the thumb dragged to the middle gave {value}")
        # Every line in front of the middle is short, one row each: the line at the top is the
        # bar's value.
        top = _line_at_the_top(editor, area)
        if abs(top - value) > 1:
            raise E2EFailure(f"{when}: the bar at {value} shows line {top} at the top")
        editor.key("ctrl+Home")

    check("after the open")
    box = extents(editor.document(caption))
    editor.double_click(box.x + box.width // 2, box.y + 8)  # on the title bar
    wait_for(lambda: extents(editor.document(caption)) == extents(editor.workspace()),
             what=f"{caption!r} maximized over the whole workspace")
    check("maximized")
