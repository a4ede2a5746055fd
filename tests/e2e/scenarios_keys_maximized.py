"""The shortcut rows of command_table.py with three document windows, the active one maximized:
its window buttons then sit in the frame's menu bar and the frame's title names it.
"""

from command_table import key_cases, run_rows


def scenario_shortcuts_with_active_window_maximized(run):
    run_rows(run, key_cases(["maximized"]))


scenario_shortcuts_with_active_window_maximized.timeout = 180
