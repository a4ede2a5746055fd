"""What the repair scenarios need beyond the driver: the pointer held down across a drag, the
document windows counted, message texts and window properties read, the X clipboard filled, and
a watch on the editor's memory.
"""

import os
import re
import signal
import subprocess
import threading
import time

import pyatspi

from ludwen_driver import (DEFAULT_TIMEOUT, DIALOG_ROLES, E2EFailure, children, find_all, find_one,
                           focused_field, has_state, text_of, wait_for, xdotool)


def read_again(read, what):
    """What read() gives, read again should an object vanish during the read (a closed window's
    objects may still be listed for a moment); an empty result is a result too."""
    return wait_for(lambda: (read(),), what=what)[0]


# ---- Geometry and the pointer ----

def extents(obj):
    """(x, y, width, height) on the screen."""
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def pointer_at():
    done = xdotool("getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in done.stdout.split())
    return int(values["X"]), int(values["Y"])


def move_pointer(x, y):
    # --sync waits for the pointer to move, so it would wait for ever on the pixel it is on.
    if pointer_at() != (x, y):
        done = xdotool("mousemove", "--sync", x, y)
        if done.returncode != 0:
            raise E2EFailure(f"xdotool mousemove {x} {y} failed: {done.stderr.strip()}")


def press_and_release(start, end):
    """The left button pressed at one pixel and let go at another, the pointer moved between."""
    move_pointer(*start)
    xdotool("mousedown", 1)
    move_pointer(*end)
    xdotool("mouseup", 1)


def click_at(x, y):
    move_pointer(x, y)
    xdotool("click", 1)


def click_centre(obj):
    x, y, width, height = extents(obj)
    click_at(x + width // 2, y + height // 2)


# ---- The frame and its documents ----

def top_frame(editor):
    """The frame, whatever its caption: it grows the document's name while one is maximized."""
    for window in children(editor.app):
        try:
            if window.getRole() == pyatspi.ROLE_FRAME and (window.name or "").startswith("Ludwen"):
                return window
        except Exception:  # noqa: BLE001 - a window that has just gone is not the frame
            continue
    return None


def documents(editor):
    """The document windows in the frame's workspace, as their captions. Read again should an
    object vanish during the read, as a closed window's may."""
    # The walk gives the frame itself first.
    return read_again(lambda: [o.name for o in find_all(top_frame(editor), pyatspi.ROLE_FRAME)[1:]],
                      "the list of document windows")


def wait_documents(editor, expected, what):
    try:
        return wait_for(lambda: documents(editor) == expected, what=what)
    except E2EFailure as failure:
        raise E2EFailure(f"{failure}; the windows are {documents(editor)!r}") from None


def frame_title(editor):
    return xdotool("getwindowname", editor.wid).stdout.strip()


def refocus(editor):
    """The keyboard back to the frame after a dialog has gone, even while its caption is not
    plain "Ludwen" (the driver's own focus looks for that caption)."""
    xdotool("mousemove", "--window", editor.wid, 40, 40)
    xdotool("windowfocus", "--sync", editor.wid)
    wait_for(lambda: has_state(top_frame(editor), pyatspi.STATE_ACTIVE), what="an active frame")


def showing_alert(editor):
    return find_one(editor.app, pyatspi.ROLE_ALERT,
                    where=lambda o: has_state(o, pyatspi.STATE_SHOWING))


def showing_dialogs(editor):
    return read_again(lambda: find_all(editor.app, where=lambda o: o.getRole() in DIALOG_ROLES
                                       and has_state(o, pyatspi.STATE_SHOWING)),
                      "the dialogs that show")


def type_into_file_dialog(editor, title, path):
    """Types the path into the file dialog's empty name field and presses Enter. The keyboard
    stays where the editor put it: a message box may have come up in the dialog's place."""
    dialog = editor.wait_dialog(title)
    field = focused_field(dialog, f"the focused name field of {title!r}")
    if text_of(field) != "":
        raise E2EFailure(f"the name field of {title!r} opens holding {text_of(field)!r}")
    editor.type(path)
    wait_for(lambda: text_of(field) == path, what=f"the name field to hold {path!r}")
    editor.key("Return")
    wait_for(lambda: not has_state(dialog, pyatspi.STATE_SHOWING), what=f"{title!r} to close")


def wait_document_or_message(editor, caption):
    """The document window with the caption, or the message box that came instead."""
    found = wait_for(lambda: find_one(top_frame(editor), pyatspi.ROLE_FRAME, caption)
                     or showing_alert(editor),
                     what=f"the document {caption!r} or a message")
    if found.getRole() != pyatspi.ROLE_ALERT:
        refocus(editor)
    return found


# ---- Message boxes ----

def message_texts(box):
    """The texts a message box shows: its labels, as the accessibility tree gives them."""
    return read_again(lambda: [o.name for o in find_all(box, pyatspi.ROLE_LABEL) if o.name],
                      "the texts of the box")


def wait_box_while_running(editor, title="Ludwen", timeout=DEFAULT_TIMEOUT):
    """The box with the title once it is up and active; fails at once should the editor end."""
    def shown():
        if not editor.running():
            raise E2EFailure(f"the editor ended (status {editor.process.returncode})")
        return find_one(editor.app, name=title,
                        where=lambda o: o.getRole() in DIALOG_ROLES
                        and has_state(o, pyatspi.STATE_SHOWING)
                        and has_state(o, pyatspi.STATE_ACTIVE))
    return wait_for(shown, timeout, f"the box {title!r}")


def wait_message(editor, text, title="Ludwen", timeout=DEFAULT_TIMEOUT):
    """The message box with the title once it shows the text exactly, in one of its labels."""
    box = editor.wait_dialog(title, timeout)
    try:
        wait_for(lambda: text in message_texts(box), timeout, f"the message {text!r}")
    except E2EFailure as failure:
        raise E2EFailure(f"{failure}; the box {title!r} shows {message_texts(box)!r}") from None
    return box


def dismiss(editor, box, key="Return"):
    """Answers a box with a key, then gives the keyboard back to the frame."""
    editor.key(key)
    wait_for(lambda: not has_state(box, pyatspi.STATE_SHOWING), what=f"the box {box.name!r} to go")
    if editor.running():
        refocus(editor)


# ---- Text and selection ----

def character_count(area):
    return area.queryText().characterCount


def text_area_of(editor, caption):
    window = wait_for(lambda: find_one(top_frame(editor), pyatspi.ROLE_FRAME, caption),
                      what=f"document {caption!r}")
    return wait_for(lambda: find_one(window, pyatspi.ROLE_TEXT),
                    what=f"the text area of {caption!r}")


def wait_area_text(area, expected, what):
    try:
        return wait_for(lambda: text_of(area) == expected, what=what)
    except E2EFailure as failure:
        raise E2EFailure(f"{failure}; it holds {text_of(area)[:200]!r}") from None


# ---- X window properties ----

def xprop(wid, name):
    done = subprocess.run(["xprop", "-id", str(wid), name], capture_output=True, text=True,
                          timeout=DEFAULT_TIMEOUT)
    return done.stdout.strip()


def transient_for(wid):
    """The window WM_TRANSIENT_FOR names, or None."""
    match = re.search(r"window id # (0x[0-9a-f]+)", xprop(wid, "WM_TRANSIENT_FOR"))
    return int(match.group(1), 16) if match else None


def x_window_of(editor, title_regex):
    """The newest mapped window of the editor's process with the title."""
    found = wait_for(lambda: xdotool("search", "--onlyvisible", "--all", "--pid",
                                     editor.process.pid, "--name", title_regex).stdout.split(),
                     what=f"an X window titled /{title_regex}/")
    return [int(w) for w in found]


# ---- Memory ----

def resident_kib(pid):
    """The process's resident memory in KiB, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        return None
    return None


class MemoryWatch:
    """Samples the editor's resident memory on its own thread, so a busy editor (which answers
    no accessibility call) is still watched; past the ceiling it kills the editor at once rather
    than let it take the machine's memory."""

    def __init__(self, editor, ceiling_kib, interval=0.005):
        self.pid = editor.process.pid
        self.ceiling = ceiling_kib
        self.interval = interval
        self.peak = 0
        self.killed = False
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        while not self._stop.is_set():
            rss = resident_kib(self.pid)
            if rss is None:
                return
            self.peak = max(self.peak, rss)
            if rss > self.ceiling:
                self.killed = True
                try:
                    os.kill(self.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                return
            time.sleep(self.interval)

    def stop(self):
        self._stop.set()
        self._thread.join()

    def check(self):
        if self.killed or self.peak > self.ceiling:
            raise E2EFailure(f"the editor's resident memory passed {self.ceiling // 1024} MB "
                             f"(it reached {self.peak // 1024} MB) and it was stopped")
