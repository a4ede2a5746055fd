"""The file dialog typed into at full speed, one use after another."""

import os

import pyatspi

from ludwen_driver import find_one, focused_field, has_state, text_of, wait_for


def _open_typed(editor, path):
    """Ctrl+O, the full path typed into the name field, Open ready for it, and Enter."""
    editor.key("ctrl+o")
    dialog = editor.wait_dialog("Open")
    field = focused_field(dialog, "the focused name field")
    editor.type(path)
    wait_for(lambda: text_of(field) == path, what=f"the name field to hold {path!r}")
    # Greyed out, the button would leave a mouse user no way to confirm the name.
    wait_for(lambda: has_state(find_one(dialog, pyatspi.ROLE_PUSH_BUTTON, "Open"),
                               pyatspi.STATE_ENABLED),
             what=f"Open to be enabled for {path!r}")
    editor.key("Return")
    editor.wait_closed(dialog)


def scenario_open_again_and_again_typed_at_full_speed(run):
    editor = run.start_editor()
    folder = os.path.join(editor.home, "work")
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, name) for name in ("first.txt", "second.txt", "third.txt")]
    for path in paths:
        with open(path, "wb") as f:
            f.write(b"text\r\n")
    # Each path is typed whole while the dialog lists the folder and offers its completions.
    for path in paths:
        _open_typed(editor, path)
        editor.text_area(path.upper())
