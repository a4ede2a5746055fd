"""The shortcut rows of command_table.py with three document windows, pressed in the active one."""

from command_table import key_cases, run_rows


def scenario_shortcuts_with_three_windows(run):
    run_rows(run, key_cases(["three"]))


scenario_shortcuts_with_three_windows.timeout = 180
