"""Every item of the File, Edit and Search menus of the document menu bar, clicked with the mouse
from its menu title, checked by what it does. The rows are those of command_table.py; the
Options and Window menus, and the frame's own bar, are in scenarios_menus_view.py.
"""

from command_table import menu_cases, run_rows


def scenario_file_edit_search_items_with_one_window(run):
    run_rows(run, menu_cases(["one"], ["File", "Edit", "Search"]))


scenario_file_edit_search_items_with_one_window.timeout = 150


def scenario_window_list_entry_with_three_windows(run):
    run_rows(run, menu_cases(["three"], ["File"]))
