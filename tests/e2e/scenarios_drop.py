"""Dropping on the editor with a real XDND drag: a file dropped on a document or on the empty
workspace opens in a window of its own and joins the recent list; a web link goes into the text.

xdotool cannot start a drag, so a small drag source of our own (dragsource.cpp, built with the
tests) offers the URLs as a file manager does; xdotool presses it and carries the pointer over.
"""

import os
import subprocess

import pyatspi

from ludwen_driver import (DIALOG_ROLES, E2EFailure, _die_with_parent, check_equal, extents,
                           find_one, has_state, search_windows, text_of, wait_for, walk, xdotool)


def _source_binary(run):
    path = os.environ.get("LUDWEN_DRAG_SOURCE") or os.path.join(
        os.path.dirname(run.binary), "tests", "ludwen_dragsource")
    if not os.access(path, os.X_OK):
        raise E2EFailure(f"no drag source program at {path!r} (build ludwen_dragsource)")
    return path


class DragSource:
    """The drag source's window at the screen's lower right, offering the URLs."""

    def __init__(self, run, editor, *urls):
        self.log_path = os.path.join(editor.root, "dragsource.log")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [_source_binary(run), "1000", "800", "--urls", *urls], env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.DEVNULL,
                preexec_fn=_die_with_parent)
        self.wait_said("ready")
        self.wid = wait_for(lambda: search_windows("^Drag source$", pid=self.process.pid),
                            what="the drag source's window")[-1]

    def said(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode("utf-8", "replace").splitlines()

    def wait_said(self, line):
        wait_for(lambda: line in self.said(), what=f"the drag source to say {line!r}")

    def drag_to(self, x, y):
        """Presses the source, carries the pointer to x, y in steps as a hand would, waits for
        the target to take a copy, and lets go."""
        geometry = xdotool("getwindowgeometry", "--shell", self.wid).stdout.split()
        values = dict(item.split("=", 1) for item in geometry)
        start_x = int(values["X"]) + int(values["WIDTH"]) // 2
        start_y = int(values["Y"]) + int(values["HEIGHT"]) // 2
        xdotool("mousemove", "--sync", start_x, start_y)
        xdotool("mousedown", 1)
        released = False
        try:
            self.wait_said("dragging")
            steps = 6
            for step in range(1, steps + 1):
                xdotool("mousemove", "--sync", start_x + (x - start_x) * step // steps,
                        start_y + (y - start_y) * step // steps)
            # One more motion over the target, which answers it once the drag has entered.
            xdotool("mousemove", "--sync", x + 1, y + 1)
            self.wait_said("accepted copy")
            xdotool("mouseup", 1)
            released = True
            self.wait_said("dropped copy")
        finally:
            # A button left down would hold the next scenario's press back.
            if not released:
                xdotool("mouseup", 1)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def _dropped_file(editor, name, content):
    folder = os.path.join(editor.home, "dropped")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(content)
    return path


def _center(box):
    return box.x + box.width // 2, box.y + box.height // 2


def scenario_file_dropped_on_document_opens_in_its_own_window(run):
    editor = run.start_editor()
    path = _dropped_file(editor, "dropped.txt", b"dropped text\r\n")
    source = DragSource(run, editor, "file://" + path)
    try:
        source.drag_to(*_center(extents(editor.text_area("Untitled"))))
        editor.wait_text("dropped text\n", caption=path.upper())
    finally:
        source.stop()
    check_equal(sorted(editor.captions()), sorted(["Untitled", path.upper()]),
                "the windows after the drop")
    check_equal(text_of(editor.text_area("Untitled")), "", "the document dropped on")
    editor.check_file_menu_lists(path)


def scenario_file_dropped_on_empty_workspace_opens(run):
    editor = run.start_editor()
    path = _dropped_file(editor, "on the workspace.txt", b"opened")
    workspace = extents(editor.workspace())
    document = extents(editor.document("Untitled"))
    # The workspace's lower right corner, where no document lies.
    x, y = workspace.x + workspace.width - 12, workspace.y + workspace.height - 12
    if document.x + document.width > x and document.y + document.height > y:
        raise E2EFailure(f"the document {document} covers the workspace {workspace}")
    source = DragSource(run, editor, "file://" + path.replace(" ", "%20"))
    try:
        source.drag_to(x, y)
        editor.wait_text("opened", caption=path.upper())
    finally:
        source.stop()
    editor.check_file_menu_lists(path)


def scenario_file_dropped_as_localhost_url_opens(run):
    """A file manager may name the machine as localhost: file://localhost/path is the file."""
    editor = run.start_editor()
    path = _dropped_file(editor, "hosted.txt", b"on this machine")
    source = DragSource(run, editor, "file://localhost" + path)
    try:
        source.drag_to(*_center(extents(editor.text_area("Untitled"))))
        editor.wait_text("on this machine", caption=path.upper())
    finally:
        source.stop()
    check_equal(editor.captions(), ["Untitled", path.upper()], "the windows after the drop")


def scenario_web_link_dropped_goes_into_the_text(run):
    editor = run.start_editor()
    link = "https://example.com/notes.txt"
    source = DragSource(run, editor, link)
    try:
        source.drag_to(*_center(extents(editor.text_area("Untitled"))))
        editor.wait_text(link, caption="Untitled")
    finally:
        source.stop()
    check_equal(editor.captions(), ["Untitled"], "the windows after the drop")


def _drop_and_answer(run, editor, urls, key):
    """Drops the URLs on the Untitled document, waits for the one box the drop asks or tells
    with, and answers it with the key; gives the box's text."""
    source = DragSource(run, editor, *urls)
    try:
        source.drag_to(*_center(extents(editor.text_area("Untitled"))))
        # The source stays until the box shows: the editor reads the drop's data from it.
        box = editor.wait_dialog("Ludwen")
    finally:
        source.stop()
    said = " ".join(o.name for o in walk(box) if o.getRole() == pyatspi.ROLE_LABEL)
    editor.key(key)
    editor.wait_closed(box)
    return said


def scenario_drop_of_many_files_asks_once_and_tells_failures_once(run):
    editor = run.start_editor()
    paths = [_dropped_file(editor, f"many {n:02}.txt", b"x") for n in range(1, 26)]
    urls = ["file://" + path.replace(" ", "%20") for path in paths]

    said = _drop_and_answer(run, editor, urls, "alt+n")
    if "Do you want to open all 25 files?" not in said:
        raise E2EFailure(f"the question for 25 files reads {said!r}")
    check_equal(editor.captions(), ["Untitled"], "the windows after No")

    said = _drop_and_answer(run, editor, urls, "Return")  # Yes is the default
    expected = ["Untitled"] + [path.upper() for path in paths]
    wait_for(lambda: editor.captions() == expected, what="the 25 files opened after Yes")

    # Names that cannot be opened: one box for all of them, after the rest opened.
    missing = [os.path.join(editor.home, "dropped", f"gone {n}.txt") for n in range(3)]
    opens = _dropped_file(editor, "opens.txt", b"opens")
    urls = ["file://" + p.replace(" ", "%20") for p in (missing[0], opens, *missing[1:])]
    said = _drop_and_answer(run, editor, urls, "Return")
    for path in ["Can't open 3 of the files:", *missing]:
        if path not in said:
            raise E2EFailure(f"the one message does not name {path!r}: {said!r}")
    editor.wait_text("opens", caption=opens.upper())
    if find_one(editor.app, name="Ludwen", where=lambda o: (
            o.getRole() in DIALOG_ROLES and has_state(o, pyatspi.STATE_SHOWING))):
        raise E2EFailure("a second box showed after the message")


scenario_drop_of_many_files_asks_once_and_tells_failures_once.timeout = 120
