"""Every shortcut of the menu bar on screen, pressed as a key in the text area of one document
window, and on the frame once the last document has closed, each checked by what it does. The
rows are those of command_table.py; the same keys with three windows are in scenarios_keys_*.py.
"""

from command_table import key_cases, run_rows


def scenario_shortcuts_with_one_window(run):
    run_rows(run, key_cases(["one"]))


scenario_shortcuts_with_one_window.timeout = 150


def scenario_shortcuts_of_the_frame_bar(run):
    run_rows(run, key_cases(["frame"]))
