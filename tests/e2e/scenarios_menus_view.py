"""Every item of the Options and Window menus, clicked with the mouse from its menu title, and
every item of the frame's own bar once the last document has closed, each checked by what it
does. The rows are those of command_table.py.
"""

from command_table import menu_cases, run_rows


def scenario_options_window_items_with_one_window(run):
    run_rows(run, menu_cases(["one"], ["Options", "Window"]))


scenario_options_window_items_with_one_window.timeout = 120


def scenario_window_arrangement_with_three_windows(run):
    run_rows(run, menu_cases(["three"], ["Window"]))


scenario_window_arrangement_with_three_windows.timeout = 90


def scenario_frame_bar_items(run):
    run_rows(run, menu_cases(["frame"]))
