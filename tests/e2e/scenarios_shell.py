"""The shell: the window on screen, typing, the window list, ending, and starting without a display.

Each scenario_* function gets a Run (see run_scenarios.py) and starts its own editor.
"""

import os

from ludwen_driver import E2EFailure, check_equal, xdotool


def scenario_window_maps(run):
    editor = run.start_editor()  # waits for the mapped window titled exactly "Ludwen"
    check_equal(xdotool("getwindowname", editor.wid).stdout.strip(), "Ludwen", "the window title")
    editor.text_area("Untitled")
    check_equal(editor.menu_titles(), ["File", "Edit", "Search", "Options", "Window"],
                "the menu bar of the first document, on the frame")


def scenario_typed_keys_reach_text_area(run):
    editor = run.start_editor()
    typed = "Hello, Ludwen! 0123 ~{x}"
    editor.type(typed)
    editor.wait_text(typed, caption="Untitled")


def scenario_new_document_joins_window_list(run):
    editor = run.start_editor()
    editor.key("ctrl+n")
    editor.text_area("Untitled:2")
    items = editor.menu_items("File")
    entries = [(item.name, item.checked) for item in items[-2:]]
    check_equal(entries, [("1 Untitled", False), ("2 Untitled:2", True)],
                "the window list at the end of the File menu (entry, marked)")


def scenario_ctrl_q_ends_untouched_editor(run):
    editor = run.start_editor()
    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")


def _unused_display():
    for number in range(900, 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise E2EFailure("no unused display number in 900..999")


def scenario_no_display_says_so_in_one_line(run):
    cases = [
        ("DISPLAY unset", {"DISPLAY": None, "QT_QPA_PLATFORM": None}),
        ("DISPLAY unset, platform xcb", {"DISPLAY": None}),
        ("DISPLAY without a server", {"DISPLAY": _unused_display()}),
    ]
    problems = []
    for label, changes in cases:
        editor = run.editor()
        for name, value in changes.items():
            if value is None:
                editor.env.pop(name, None)
            else:
                editor.env[name] = value
        editor.start(ready=False)
        status = editor.wait_exit()
        lines = editor.output().splitlines()
        # A negative status is a signal: Qt's abort.
        if status <= 0 or len(lines) != 1:
            problems.append(f"{label}: status {status}, output {lines!r}")
    if problems:
        raise E2EFailure("starting without a display: " + "; ".join(problems))
