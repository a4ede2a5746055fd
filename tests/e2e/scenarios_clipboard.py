"""Paste from a clipboard owner that never answers: the editor waits as long as Qt waits for it,
with the busy pointer up the whole time, and pastes nothing.

The owner and the pointer are reached through Xlib and XFixes directly (ctypes): xclip always
answers, and only XFixes tells what pointer the X server shows.
"""

import ctypes
import time

from ludwen_driver import E2EFailure, center_of, check_equal, wait_for, xdotool

_xlib = ctypes.CDLL("libX11.so.6")
_xfixes = ctypes.CDLL("libXfixes.so.3")

_Display = ctypes.c_void_p
_XID = ctypes.c_ulong

_xlib.XOpenDisplay.restype = _Display
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [_Display]
_xlib.XDefaultRootWindow.restype = _XID
_xlib.XDefaultRootWindow.argtypes = [_Display]
_xlib.XCreateSimpleWindow.restype = _XID
_xlib.XCreateSimpleWindow.argtypes = [_Display, _XID, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                      ctypes.c_ulong]
_xlib.XInternAtom.restype = _XID
_xlib.XInternAtom.argtypes = [_Display, ctypes.c_char_p, ctypes.c_int]
_xlib.XSetSelectionOwner.argtypes = [_Display, _XID, _XID, ctypes.c_ulong]
_xlib.XGetSelectionOwner.restype = _XID
_xlib.XGetSelectionOwner.argtypes = [_Display, _XID]
_xlib.XSync.argtypes = [_Display, ctypes.c_int]
_xlib.XFree.argtypes = [ctypes.c_void_p]


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", _XID), ("name", ctypes.c_char_p)]


_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [_Display]


class SilentClipboardOwner:
    """An X client that takes the clipboard and then never answers a request for it, as a hung
    program does."""

    def __init__(self, selection=b"CLIPBOARD"):
        self.display = _xlib.XOpenDisplay(None)
        if not self.display:
            raise E2EFailure("cannot open the X display")
        window = _xlib.XCreateSimpleWindow(self.display, _xlib.XDefaultRootWindow(self.display),
                                           0, 0, 1, 1, 0, 0, 0)
        clipboard = _xlib.XInternAtom(self.display, selection, 0)
        _xlib.XSetSelectionOwner(self.display, clipboard, window, 0)
        _xlib.XSync(self.display, 0)
        if _xlib.XGetSelectionOwner(self.display, clipboard) != window:
            raise E2EFailure("the silent owner could not take the clipboard")

    def stop(self):
        if self.display:
            _xlib.XCloseDisplay(self.display)
            self.display = None


class PointerShapes:
    """The pointer's picture as the X server shows it, as a name and a fingerprint of its
    pixels."""

    def __init__(self):
        self.display = _xlib.XOpenDisplay(None)

    def now(self):
        image = _xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise E2EFailure("XFixes gives no pointer image")
        try:
            c = image.contents
            pixels = tuple(c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height))
            return (c.name or b"").decode(), hash((c.width, c.height, c.xhot, c.yhot, pixels))
        finally:
            _xlib.XFree(image)

    def stop(self):
        _xlib.XCloseDisplay(self.display)


def _paste_from_silent_owner(run, paste, selection=b"CLIPBOARD"):
    """paste(editor, x, y) asks for the text the way a user does, with the pointer on the text."""
    editor = run.start_editor()
    editor.type("kept")
    area = editor.text_area("Untitled")
    editor.wait_text("kept", caption="Untitled")
    shapes = PointerShapes()
    owner = SilentClipboardOwner(selection)
    try:
        # The pointer over the frame's bar, then over the text, once the text pointer shows.
        frame_pointer = shapes.now()
        x, y = center_of(area)
        editor.point(x, y)
        text_pointer = wait_for(lambda: shapes.now() != frame_pointer and shapes.now(),
                                what="the text pointer over the text")
        paste(editor, x, y)
        # Qt waits 5 s for each request to the owner; the pointer shows it from the first.
        started = time.monotonic()
        wait_for(lambda: shapes.now() != text_pointer, timeout=4,
                 what="the pointer to change once Paste waits")
        pictures = set()
        while (shape := shapes.now()) != text_pointer:
            pictures.add(shape)
            if time.monotonic() - started > 40:
                raise E2EFailure("the pointer stayed busy for more than 40 s")
            time.sleep(0.05)
        waited = time.monotonic() - started
        names = {name for name, _ in pictures if name}
        if names - {"wait", "watch", "progress"}:
            raise E2EFailure(f"the pointers while Paste waited are {names}, not busy ones")
        # Less would mean the pointer came back while Qt still waited for the owner.
        if waited < 4:
            raise E2EFailure(f"the pointer was back after {waited:.1f} s, before Qt's bound")
        print(f"  Paste waited {waited:.1f} s, the busy pointer up all along "
              f"({len(pictures)} pictures of it)")
    finally:
        owner.stop()
        shapes.stop()
    # Nothing pasted, nothing lost; the editor answers keys again.
    editor.wait_text("kept", caption="Untitled")
    editor.type("!")
    editor.wait_text("kept!", caption="Untitled")


def scenario_paste_from_silent_owner_shows_busy_pointer(run):
    _paste_from_silent_owner(run, lambda editor, x, y: editor.key("ctrl+v"))


scenario_paste_from_silent_owner_shows_busy_pointer.timeout = 90


def scenario_shift_insert_from_silent_owner_shows_busy_pointer(run):
    _paste_from_silent_owner(run, lambda editor, x, y: editor.key("shift+Insert"))


scenario_shift_insert_from_silent_owner_shows_busy_pointer.timeout = 90


def scenario_middle_button_from_silent_owner_shows_busy_pointer(run):
    # The middle button pastes the selection another program holds, not the clipboard.
    _paste_from_silent_owner(run, lambda editor, x, y: xdotool("click", 2), selection=b"PRIMARY")


scenario_middle_button_from_silent_owner_shows_busy_pointer.timeout = 90
