"""Drives the real editor from outside: starts it, types with xdotool, reads the accessibility tree.

Every wait polls a condition until a deadline; nothing sleeps for a fixed time.
"""

import collections
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

DEFAULT_TIMEOUT = 10.0

MENU_ROLES = (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)
# How long a click on a menu title has to open its menu before it is tried once more.
MENU_CLICK_WAIT = 3
DIALOG_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER)
FRAME_TITLE = re.compile(r"Ludwen( - \[.*\])?", re.S)
MenuItem = collections.namedtuple("MenuItem", "name checked enabled")
Box = collections.namedtuple("Box", "x y width height")


class E2EFailure(AssertionError):
    pass


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, what="the condition", interval=0.02):
    """Calls predicate until it gives a true value and returns that value. An exception from the
    predicate counts as 'not yet' (accessible objects come and go while the editor works), except
    E2EFailure, which ends the wait at once."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except E2EFailure:
            raise
        except Exception as error:  # noqa: BLE001 - reported if the wait runs out
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise E2EFailure(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def check_equal(actual, expected, what):
    if actual != expected:
        raise E2EFailure(f"{what}: expected {expected!r}, got {actual!r}")


# ---- xdotool ----

def xdotool(*args, timeout=DEFAULT_TIMEOUT):
    done = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=timeout)
    return done


def search_windows(title_regex, pid=None):
    """Mapped top-level windows whose title matches, newest last."""
    args = ["search", "--onlyvisible"]
    if pid is not None:
        args += ["--all", "--pid", pid]
    done = xdotool(*args, "--name", title_regex)
    return [int(w) for w in done.stdout.split()]


def screenshot(path):
    """The whole screen as a picture, when ImageMagick's import is at hand."""
    if shutil.which("import"):
        subprocess.run(["import", "-window", "root", str(path)], capture_output=True, timeout=30)


# ---- Accessibility tree ----

def desktop():
    return pyatspi.Registry.getDesktop(0)


def children(obj):
    return [c for c in obj if c is not None]


def walk(obj, depth=0, max_depth=30):
    """Every object under obj (obj included), depth first."""
    yield obj
    if depth < max_depth:
        for child in children(obj):
            yield from walk(child, depth + 1, max_depth)


def _matches(root, role=None, name=None, where=None):
    for obj in walk(root):
        if role is not None and obj.getRole() != role:
            continue
        if name is not None:
            if isinstance(name, re.Pattern):
                if not name.fullmatch(obj.name or ""):
                    continue
            elif obj.name != name:
                continue
        if where is not None and not where(obj):
            continue
        yield obj


def find_all(root, role=None, name=None, where=None):
    """Objects under root with the role, the exact name (or a compiled regex) and the predicate."""
    return list(_matches(root, role, name, where))


def find_one(root, role=None, name=None, where=None):
    # Stops at the first: every object looked at is a round trip to the editor.
    return next(_matches(root, role, name, where), None)


def has_state(obj, state):
    return obj.getState().contains(state)


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, -1)


def focused_field(dialog, what=None, timeout=DEFAULT_TIMEOUT):
    """The dialog's text field that has the keyboard, once it has it."""
    return wait_for(lambda: find_one(dialog, pyatspi.ROLE_TEXT,
                                     where=lambda o: has_state(o, pyatspi.STATE_FOCUSED)),
                    timeout, what or f"the focused field of {dialog.name!r}")


def center_of(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def extents(obj):
    """Where the object is on the screen, in pixels."""
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return Box(box.x, box.y, box.width, box.height)


def overlap(a, b):
    return a.x < b.x + b.width and b.x < a.x + a.width and \
        a.y < b.y + b.height and b.y < a.y + a.height


def selection_of(area):
    """(start, end) of the text area's selection; both the caret when nothing is selected."""
    text = area.queryText()
    if text.getNSelections() == 0:
        caret = text.caretOffset
        return caret, caret
    return tuple(text.getSelection(0))


def text_attributes(area, offset=0):
    """The text's attributes at the offset as a dict: "family-name", "size" and so on."""
    raw = area.queryText().getAttributes(offset)[0]
    pairs = (item.split(":", 1) for item in raw.split(";") if ":" in item)
    return {name.strip(): value.strip().strip('"') for name, value in pairs}


# ---- The X clipboard, through xclip ----

def clipboard_text():
    """The clipboard's text as bytes, or None while nobody offers text."""
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=DEFAULT_TIMEOUT)
    return done.stdout if done.returncode == 0 else None


class ClipboardOwner:
    """xclip holding the clipboard with the given bytes until stopped or until another program
    takes the clipboard over, as another program would."""

    def __init__(self, data):
        self.process = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-quiet"],
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.process.stdin.write(data)
        self.process.stdin.close()
        wait_for(lambda: clipboard_text() == data, what=f"xclip to offer {data!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def describe(obj, depth=0, max_depth=12):
    """The tree under obj as indented lines: role, name, a few states, text."""
    try:
        states = obj.getState()
        marks = [label for state, label in ((pyatspi.STATE_ACTIVE, "active"),
                                            (pyatspi.STATE_FOCUSED, "focused"),
                                            (pyatspi.STATE_CHECKED, "checked"),
                                            (pyatspi.STATE_SHOWING, "showing"),
                                            (pyatspi.STATE_ENABLED, "enabled"))
                 if states.contains(state)]
        line = f"{'  ' * depth}{obj.getRoleName()} {obj.name!r} [{' '.join(marks)}]"
        if obj.getRole() == pyatspi.ROLE_TEXT:
            line += f" text={text_of(obj)!r}"
    except Exception as error:  # noqa: BLE001 - a dump for diagnosis must not fail
        return [f"{'  ' * depth}<unreadable: {error!r}>"]
    lines = [line]
    if depth < max_depth:
        try:
            kids = list(obj)
        except Exception as error:  # noqa: BLE001
            return lines + [f"{'  ' * (depth + 1)}<children unreadable: {error!r}>"]
        for child in kids:
            if child is None:
                lines.append(f"{'  ' * (depth + 1)}<a child that could not be read>")
            else:
                lines += describe(child, depth + 1, max_depth)
    return lines


# ---- The editor process ----

def _die_with_parent():
    # The editor must not outlive the runner, however the runner ends.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Editor:
    """One editor process with its own empty home, settings and run-time folders."""

    def __init__(self, binary, label="editor"):
        self.binary = binary
        # Inside the suite's own folder, which run_e2e.sh removes however the run ends.
        self.root = tempfile.mkdtemp(prefix=f"{label}-", dir=os.environ.get("E2E_WORKDIR"))
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.home, ".config")
        runtime = os.path.join(self.root, "runtime")
        for folder in (self.config_home, runtime):
            os.makedirs(folder)
        os.chmod(runtime, 0o700)
        self.log_path = os.path.join(self.root, "editor.log")
        self.env = dict(os.environ)
        self.env.update(
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
            HOME=self.home,
            XDG_CONFIG_HOME=self.config_home,
            XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
            XDG_STATE_HOME=os.path.join(self.home, ".local", "state"),
            XDG_RUNTIME_DIR=runtime,
        )
        self.process = None
        self.wid = None
        self.app = None

    # -- Life --

    def start(self, *args, ready=True):
        """Starts the editor; with ready, waits for its window and its accessibility tree and
        gives it the keyboard."""
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([self.binary, *args], env=self.env, cwd=self.home,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=_die_with_parent)
        if ready:
            self.wait_window()
            self.wait_accessible()
            self.focus()
        return self

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The exit status once the process has ended."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EFailure(f"the editor was still running after {timeout:g} s") from None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def discard(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def output(self):
        try:
            with open(self.log_path, "rb") as log:
                return log.read().decode("utf-8", "replace")
        except OSError:
            return ""

    # -- Window and keyboard --

    def wait_window(self, title_regex="^Ludwen$", timeout=DEFAULT_TIMEOUT):
        """The X window of this process whose title matches, once it is mapped."""
        def mapped():
            if not self.running():
                raise E2EFailure(f"the editor ended (status {self.process.returncode}) before "
                                 f"its window showed:\n{self.output()}")
            found = search_windows(title_regex, pid=self.process.pid)
            return found[-1] if found else None
        self.wid = wait_for(mapped, timeout, f"a mapped window titled /{title_regex}/")
        return self.wid

    def focus(self):
        """Pointer onto the window and the keyboard to it: there is no window manager, so focus
        follows the pointer unless set."""
        xdotool("mousemove", "--window", self.wid, 40, 40)
        done = xdotool("windowfocus", "--sync", self.wid)
        if done.returncode != 0:
            raise E2EFailure(f"could not focus window {self.wid}: {done.stderr.strip()}")
        if self.app is not None:  # the editor has taken the focus in, not just X
            wait_for(lambda: has_state(self.frame(), pyatspi.STATE_ACTIVE), what="an active frame")

    def type(self, text):
        # xdotool's own speed, 12 ms a key: the editor must keep up with a fast typist.
        done = xdotool("type", "--", text, timeout=DEFAULT_TIMEOUT + len(text) / 10)
        if done.returncode != 0:
            raise E2EFailure(f"xdotool type failed: {done.stderr.strip()}")

    def key(self, *keys):
        """Key chords in xdotool's words: 'ctrl+n', 'Escape', 'alt+f'."""
        done = xdotool("key", "--delay", 20, *keys)
        if done.returncode != 0:
            raise E2EFailure(f"xdotool key {' '.join(keys)} failed: {done.stderr.strip()}")

    @staticmethod
    def point(x, y):
        """The pointer to x, y. mousemove --sync waits for the pointer to move, which it never
        does when it is there already: a second click on the same spot would hang."""
        where = xdotool("getmouselocation", "--shell").stdout.split()
        if where[:2] != [f"X={x}", f"Y={y}"]:
            xdotool("mousemove", "--sync", x, y)

    def click(self, x, y):
        self.point(x, y)
        xdotool("click", 1)

    def double_click(self, x, y):
        self.point(x, y)
        xdotool("click", "--repeat", 2, "--delay", 60, 1)

    # -- Accessibility tree --

    def wait_accessible(self, timeout=DEFAULT_TIMEOUT):
        """This process's application object on the accessibility bus."""
        pid = self.process.pid

        def registered():
            for app in children(desktop()):
                if app.get_process_id() == pid and find_one(app, pyatspi.ROLE_FRAME, "Ludwen"):
                    return app
            return None
        self.app = wait_for(registered, timeout, "the editor on the accessibility bus")
        return self.app

    def wait_find(self, role=None, name=None, where=None, timeout=DEFAULT_TIMEOUT):
        """The first object of the application (dialogs included) that fits, once there is one."""
        kind = pyatspi.Atspi.Role.get_name(role) if role is not None else "object"
        return wait_for(lambda: find_one(self.app, role, name, where), timeout,
                        f"a {kind} named {name!r}" if name is not None else f"a {kind}")

    def wait_dialog(self, title, timeout=DEFAULT_TIMEOUT):
        """The editor's dialog or message box with the title, once it shows and is active."""
        def shown():
            return find_one(self.app, name=title,
                            where=lambda o: o.getRole() in DIALOG_ROLES
                            and has_state(o, pyatspi.STATE_SHOWING))
        dialog = wait_for(shown, timeout, f"the dialog {title!r}")
        wait_for(lambda: has_state(dialog, pyatspi.STATE_ACTIVE), timeout,
                 f"the dialog {title!r} to be active")
        return dialog

    def wait_closed(self, dialog, timeout=DEFAULT_TIMEOUT):
        """Waits for the dialog to go, then hands the keyboard back to the frame: with no window
        manager, X does not return the focus to the owner of a window that has gone."""
        wait_for(lambda: not has_state(dialog, pyatspi.STATE_SHOWING), timeout,
                 f"the dialog {dialog.name!r} to close")
        if self.running():
            self.focus()

    def answer_file_dialog(self, title, path, timeout=DEFAULT_TIMEOUT):
        """Types the path into the file dialog's name field, which must open empty, and Enter."""
        dialog = self.wait_dialog(title, timeout)
        field = focused_field(dialog, f"the focused name field of {title!r}", timeout)
        check_equal(text_of(field), "", f"the name field of {title!r} as it opens")
        self.type(path)
        wait_for(lambda: text_of(field) == path, timeout, f"the name field to hold {path!r}")
        self.key("Return")
        self.wait_closed(dialog, timeout)

    def replace_in_file_dialog(self, title, suggested, path, timeout=DEFAULT_TIMEOUT):
        """Like answer_file_dialog, for a dialog whose name field opens with a suggestion: checks
        it, types the path over it and presses Enter."""
        dialog = self.wait_dialog(title, timeout)
        field = focused_field(dialog, f"the focused name field of {title!r}", timeout)
        check_equal(text_of(field), suggested, f"the name field of {title!r} as it opens")
        self.key("ctrl+a")
        self.type(path)
        wait_for(lambda: text_of(field) == path, timeout, f"the name field to hold {path!r}")
        self.key("Return")
        self.wait_closed(dialog, timeout)

    def click_object(self, obj):
        self.click(*center_of(obj))

    def frame(self):
        """The frame window. While a document window is maximized its title reads
        "Ludwen - [caption]"."""
        return find_one(self.app, pyatspi.ROLE_FRAME, FRAME_TITLE)

    def document(self, caption):
        """The document window (an inner frame) with the caption."""
        return find_one(self.frame(), pyatspi.ROLE_FRAME, caption)

    def workspace(self):
        """The frame's area that holds the document windows."""
        return find_one(self.frame(), pyatspi.ROLE_LAYERED_PANE)

    def documents(self):
        """The document windows on screen (minimized ones too), as the tree lists them."""
        return [window for window in children(self.workspace())
                if window.getRole() == pyatspi.ROLE_FRAME
                and has_state(window, pyatspi.STATE_SHOWING)]

    def captions(self):
        return [window.name for window in self.documents()]

    def focused_caption(self):
        """The caption of the document whose text area has the keyboard, or None."""
        for window in self.documents():
            area = find_one(window, pyatspi.ROLE_TEXT)
            if area is not None and has_state(area, pyatspi.STATE_FOCUSED):
                return window.name
        return None

    def click_into(self, caption):
        """Clicks into the document's text area, as a user does to type there."""
        area = self.text_area(caption)
        box = extents(area)
        self.click(box.x + box.width // 2, box.y + box.height // 2)
        wait_for(lambda: has_state(area, pyatspi.STATE_FOCUSED), what=f"the keyboard in {caption!r}")
        return area

    def window_command(self, caption, access_key):
        """Opens the document window's own menu from the icon at the left of its title bar and
        presses the item's access key: "n" minimizes, "x" maximizes."""
        box = extents(wait_for(lambda: self.document(caption), what=f"document {caption!r}"))
        self.click(box.x + 10, box.y + 10)
        self.key(access_key)

    def wait_window_shown(self, title, timeout=DEFAULT_TIMEOUT):
        """A top-level window of the editor with the exact title, whatever its role (a plain
        window reads as a filler), once it is on screen."""
        return wait_for(lambda: next((o for o in children(self.app) if o.name == title
                                      and has_state(o, pyatspi.STATE_SHOWING)), None),
                        timeout, f"the window {title!r}")

    def text_area(self, caption=None):
        """The text area of the document with the caption; without one, the focused text area."""
        if caption is not None:
            window = wait_for(lambda: self.document(caption), what=f"document {caption!r}")
            return wait_for(lambda: find_one(window, pyatspi.ROLE_TEXT),
                            what=f"the text area of {caption!r}")
        return wait_for(lambda: find_one(self.frame(), pyatspi.ROLE_TEXT,
                                         where=lambda o: has_state(o, pyatspi.STATE_FOCUSED)),
                        what="a focused text area")

    def wait_text(self, expected, caption=None, timeout=DEFAULT_TIMEOUT):
        area = self.text_area(caption)
        try:
            return wait_for(lambda: text_of(area) == expected, timeout,
                            f"the text area to hold {expected!r}")
        except E2EFailure as failure:
            raise E2EFailure(f"{failure}; it holds {text_of(area)!r}") from None

    def menu_bar(self):
        return find_one(self.frame(), pyatspi.ROLE_MENU_BAR)

    def menu_titles(self):
        return [m.name for m in children(self.menu_bar())
                if has_state(m, pyatspi.STATE_VISIBLE)]

    def open_menu(self, title, timeout=DEFAULT_TIMEOUT):
        """Clicks the menu bar's title and gives its menu once it shows."""
        def title_item():
            return find_one(self.menu_bar(), pyatspi.ROLE_MENU_ITEM, title)
        # Asked afresh each time: the frame's bar may have swapped to another document's menus.
        def shown():
            return find_one(title_item(), where=lambda m: m.getRole() in MENU_ROLES
                            and has_state(m, pyatspi.STATE_SHOWING))
        self.click_object(wait_for(title_item, timeout, f"menu {title!r} in the menu bar"))
        try:
            return wait_for(shown, MENU_CLICK_WAIT, f"menu {title!r} to open")
        except E2EFailure:
            # Rarely, on a loaded machine, the first click opens nothing; what lay under the
            # pointer is kept for the report should the second click fail as well.
            first = self.under_pointer()
            print(f"e2e: a click on menu {title!r} opened nothing ({first}); clicking again",
                  file=sys.stderr)
        self.click_object(wait_for(title_item, timeout, f"menu {title!r} in the menu bar"))
        try:
            return wait_for(shown, timeout, f"menu {title!r} to open")
        except E2EFailure as failure:
            raise E2EFailure(f"{failure}; after the first click: {first}; after the second: "
                             f"{self.under_pointer()}") from None

    def under_pointer(self):
        """The window under the pointer and the editor's windows on screen, for a report."""
        where = dict(item.split("=", 1) for item in
                     xdotool("getmouselocation", "--shell").stdout.split() if "=" in item)
        window = where.get("WINDOW", "")
        name = xdotool("getwindowname", window).stdout.strip() if window else ""
        pid = xdotool("getwindowpid", window).stdout.strip() if window else ""
        shown = search_windows(".*", pid=self.process.pid)
        return (f"pointer at {where.get('X')},{where.get('Y')} over window {window} {name!r} of "
                f"pid {pid or '?'} (the editor is {self.process.pid}, with {len(shown)} windows "
                f"on screen)")

    def choose(self, title, *path, timeout=DEFAULT_TIMEOUT):
        """Clicks through the menus: choose("File", "Save As...") or
        choose("Options", "Font Size", "12")."""
        menu = self.open_menu(title, timeout)
        for index, name in enumerate(path):
            item = wait_for(lambda: find_one(menu, pyatspi.ROLE_MENU_ITEM, name,
                                             where=lambda i: has_state(i, pyatspi.STATE_VISIBLE)),
                            timeout, f"item {name!r} in menu {title!r}")
            self.click_object(item)
            if index + 1 < len(path):
                menu = wait_for(lambda: find_one(item, where=lambda m: m.getRole() in MENU_ROLES
                                                 and has_state(m, pyatspi.STATE_SHOWING)),
                                timeout, f"submenu {name!r} to open")

    def close_menu(self, menu, timeout=DEFAULT_TIMEOUT):
        self.key("Escape")
        wait_for(lambda: not has_state(menu, pyatspi.STATE_SHOWING), timeout,
                 "the menu to close")

    def menu_items(self, title):
        """The visible items of a menu of the bar, read while the menu is open."""
        menu = self.open_menu(title)
        try:
            return [MenuItem(item.name, has_state(item, pyatspi.STATE_CHECKED),
                             has_state(item, pyatspi.STATE_ENABLED))
                    for item in children(menu)
                    if item.getRole() != pyatspi.ROLE_SEPARATOR
                    and has_state(item, pyatspi.STATE_VISIBLE)]
        finally:
            self.close_menu(menu)

    def check_file_menu_lists(self, path):
        """The File menu lists path among its recent items, which read as the path itself."""
        names = [item.name for item in self.menu_items("File")]
        if path not in names:
            raise E2EFailure(
                f"the File menu does not list {path!r} among its recent items: {names!r}")

    def describe(self):
        if self.app is None:
            return "(the editor never reached the accessibility bus)"
        return "\n".join(describe(self.app))
