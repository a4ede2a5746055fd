"""Files with real input: the save and open dialogs typed into, the recent list across a restart,
and the close prompt on Ctrl+Q. The dialogs are Qt's own, answered from the keyboard.
"""

import os
import re

import pyatspi

from ludwen_driver import E2EFailure, check_equal, find_all, find_one, wait_for


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _work_folder(editor):
    folder = os.path.join(editor.home, "work")
    os.makedirs(folder, exist_ok=True)
    return folder


def _windows_on(editor, caption):
    return find_all(editor.frame(), pyatspi.ROLE_FRAME, caption)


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
