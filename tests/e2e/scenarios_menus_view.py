"""Every item of the Options and Window menus, clicked with the mouse from its menu title, and
every item of the frame's own bar once the last document has closed, each checked by what it
does. The rows are those of command_table.py.
"""

from command_table import menu_cases, option_ticks, run_rows
from ludwen_driver import check_equal, extents, text_attributes, wait_for


def scenario_options_window_items_with_one_window(run):
    run_rows(run, menu_cases(["one"], ["Options", "Window"]))


scenario_options_window_items_with_one_window.timeout = 120


def scenario_window_arrangement_with_three_windows(run):
    run_rows(run, menu_cases(["three"], ["Window"]))


scenario_window_arrangement_with_three_windows.timeout = 90


def scenario_frame_bar_items(run):
    run_rows(run, menu_cases(["frame"]))


def scenario_each_window_shows_its_own_font_ticks(run):
    """One bar serves every window: the size chosen in one window goes to its text alone, and the
    ticks on the bar are those of whichever window is active, reached from the window list or by
    a click on a window."""
    editor = run.start_editor()
    editor.text_area("Untitled")
    editor.key("ctrl+n")
    wait_for(lambda: editor.captions() == ["Untitled", "Untitled:2"], what="a second window")
    editor.type("m")
    editor.choose("Options", "Font Size", "16")
    wait_for(lambda: text_attributes(editor.text_area("Untitled:2")).get("size") == "16",
             what="the second window's text at 16")

    editor.choose("File", "1 Untitled")
    check_equal(option_ticks(editor, "Font Size"), ["10"], "the first window's size tick")
    check_equal(option_ticks(editor, "Font Style"), ["Arial"], "the first window's face tick")
    # A menu closed with Escape leaves the keyboard on the bar: a click puts it in the text.
    editor.click_object(editor.text_area("Untitled"))
    editor.type("m")
    editor.choose("Options", "Font Size", "8")
    wait_for(lambda: text_attributes(editor.text_area("Untitled")).get("size") == "8",
             what="the first window's text at 8")
    check_equal(text_attributes(editor.text_area("Untitled:2")).get("size"), "16",
                "the second window's size, untouched")

    # A click on the part of the second window that the first, on top now, leaves showing.
    first = extents(editor.document("Untitled"))
    second = extents(editor.document("Untitled:2"))
    left = first.x + first.width
    editor.click((left + second.x + second.width) // 2, second.y + second.height // 2)
    check_equal(option_ticks(editor, "Font Size"), ["16"], "the second window's size tick")
    editor.choose("File", "1 Untitled")
    check_equal(option_ticks(editor, "Font Size"), ["8"], "the first window's size tick again")
