"""Unsaved work kept through a kill: keys typed into a titled and an untitled document, the editor
killed (SIGKILL, SIGTERM, SIGHUP, SIGINT) at a random moment while they are typed, then a new start and
its question answered Yes, No or Cancel; a normal Exit leaves nothing behind.
"""

import glob
import os
import random
import re
import signal
import threading
import time

import pyatspi

from ludwen_driver import E2EFailure, check_equal, find_one, search_windows, wait_for

# What may be lost to a kill: the keys of the last second.
JOURNAL_LAG = 1.0
QUESTION = re.compile(r"The editor did not end normally last time.*", re.S)
# The titled file: every byte value and every kind of break, as the editor must keep them.
BASE = (b"first\r\nlone cr\rlone lf\nhigh \x80\x9f\xa0\xff tab\t nul\x00 end" +
        bytes(range(1, 256)).replace(b"\r", b"").replace(b"\n", b""))


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def _journals(editor):
    return sorted(glob.glob(os.path.join(editor.env["XDG_STATE_HOME"], "ludwen", "*", "*")))


def _start_with_question(editor):
    """Starts the editor and gives the recovery question once it shows."""
    editor.start(ready=False)
    editor.wait_window()
    editor.wait_accessible()
    box = editor.wait_dialog("Ludwen")
    wait_for(lambda: find_one(box, name=QUESTION), what="the recovery question")
    return box


def _answer(editor, box, key):
    """Answers the question; the keyboard back to the frame, whose X window is the one left with
    the title (the box bore it too)."""
    editor.key(key)
    wait_for(lambda: not box.getState().contains(pyatspi.STATE_SHOWING), what="the question gone")
    wait_for(lambda: len(search_windows("^Ludwen$", pid=editor.process.pid)) == 1,
             what="the frame's window alone")
    editor.wait_window()
    editor.focus()


def _bring_to_front(editor, caption):
    """Ctrl+Tab until the document has the keyboard, as a user goes from window to window."""
    for _ in range(len(editor.captions()) + 1):
        if editor.focused_caption() == caption:
            return
        before = editor.focused_caption()
        editor.key("ctrl+Tab")
        wait_for(lambda: editor.focused_caption() != before, what="the next window")
    if editor.focused_caption() != caption:
        raise E2EFailure(f"{caption!r} never came to the front: {editor.captions()}")


def _question_text(box):
    label = find_one(box, name=QUESTION)
    return label.name


def _type_until_killed(editor, chunks, kill_at, signum):
    """Types the chunks one by one; a timer sends the signal kill_at seconds in. Gives, for each
    chunk whose keys were all sent, the time they were, and the time of the kill."""
    sent = []
    killed = {}

    def kill():
        killed["at"] = time.monotonic()
        os.kill(editor.process.pid, signum)
    timer = threading.Timer(kill_at, kill)
    start = time.monotonic()
    timer.start()
    try:
        for chunk in chunks:
            if "at" in killed:
                break
            chunk()
            if "at" not in killed:
                sent.append(time.monotonic())
    finally:
        timer.join()
    editor.process.wait(timeout=10)
    del start
    return sent, killed["at"]


def _session(editor, titled_caption, typed_titled, typed_untitled):
    """The keys of a session as chunks: into the titled document, then Ctrl+Tab and into the
    Untitled. Each chunk adds its bytes to the list given for its document."""
    chunks, owners = [], []
    words = ["alpha ", "beta", "\r\n", "gamma delta ", "\r\n", "e", "psilon ", "zeta\r\n"]
    for i in range(24):
        word = words[i % len(words)]
        chunks.append(word)
        owners.append("titled")
    chunks.append("switch")
    owners.append(None)
    for i in range(24):
        word = words[(i + 3) % len(words)]
        chunks.append(word)
        owners.append("untitled")
    calls = []
    for word, owner in zip(chunks, owners):
        if owner is None:
            calls.append(lambda: editor.key("ctrl+Tab"))
        elif word == "\r\n":
            calls.append(lambda: editor.key("Return"))
        else:
            calls.append(lambda w=word: editor.type(w))
    return calls, chunks, owners


def _check_recovered(what, recovered, base, pieces, needed):
    """recovered must be the text as it stood at some moment of the typing (a kill may come in the
    middle of a piece), no earlier than when the first needed pieces had all been typed."""
    full = base + b"".join(pieces)
    least = len(base + b"".join(pieces[:needed]))
    if not full.startswith(recovered):
        raise E2EFailure(f"{what}: {recovered!r} is not the text as it was typed ({full!r} in full)")
    if len(recovered) < least:
        raise E2EFailure(f"{what}: {len(recovered)} bytes came back, but {least} had been typed a "
                         f"second before the kill")


def _kill_and_recover(run, signum, seed):
    rng = random.Random(seed)
    editor = run.editor()
    folder = os.path.join(editor.home, "work")
    os.makedirs(folder)
    path = os.path.join(folder, "notes.txt")
    with open(path, "wb") as f:
        f.write(BASE)
    editor.start(path)
    caption = path.upper()
    area = editor.text_area(caption)
    wait_for(lambda: editor.focused_caption() == caption, what="the file's window in front")
    # At the end of the file, where the keys go.
    editor.key("ctrl+End")

    calls, chunks, owners = _session(editor, caption, [], [])
    # Somewhere in the session: the keys take about 2 s in all.
    kill_at = rng.uniform(0.4, 2.0)
    sent, killed_at = _type_until_killed(editor, calls, kill_at, signum)
    if signum == signal.SIGKILL:
        check_equal(editor.process.returncode, -signal.SIGKILL, "how the editor ended")
    else:
        check_equal(editor.process.returncode, -signum, "how the editor ended: by the signal")
    del area

    # What must come back: every piece whose keys were sent a second before the kill.
    needed = sum(1 for t in sent if t <= killed_at - JOURNAL_LAG)
    titled = [c.encode("cp1252") for c, o in zip(chunks, owners) if o == "titled"]
    untitled = [c.encode("cp1252") for c, o in zip(chunks, owners) if o == "untitled"]
    order = [o for o in owners]
    needed_titled = sum(1 for o in order[:needed] if o == "titled")
    needed_untitled = sum(1 for o in order[:needed] if o == "untitled")
    any_untitled = any(o == "untitled" for o in order[:len(sent) + 1])

    if not _journals(editor):
        if needed_titled:
            raise E2EFailure("no journal was left, though keys were typed well before the kill")
        return
    box = _start_with_question(editor)
    text = _question_text(box)
    if path not in text:
        raise E2EFailure(f"the question does not name {path!r}: {text!r}")
    _answer(editor, box, "alt+y")

    # Each recovered document is saved with the keyboard, and its bytes read from the disk.
    wait_for(lambda: caption in editor.captions(), what="the file's window recovered")
    _bring_to_front(editor, caption)
    editor.key("ctrl+s")
    wait_for(lambda: _read(path) != BASE or needed_titled == 0, what="the file saved")
    got = _read(path)
    check_equal(got[-2:], b"\r\n", "the line break a save ends with")
    _check_recovered("the titled document", got[:-2], BASE, titled, needed_titled)

    untitled_windows = [c for c in editor.captions() if c.startswith("Untitled:")]
    if needed_untitled and not untitled_windows:
        raise E2EFailure(f"the Untitled was not recovered; windows: {editor.captions()}")
    if untitled_windows:
        saved = os.path.join(folder, "untitled.txt")
        _bring_to_front(editor, untitled_windows[0])
        editor.key("ctrl+s")
        editor.answer_file_dialog("Save As", saved)
        wait_for(lambda: os.path.exists(saved), what="the untitled document saved")
        got = _read(saved)
        _check_recovered("the untitled document", got[:-2], b"", untitled, needed_untitled)
    elif any_untitled and needed_untitled:
        raise E2EFailure("the untitled document was lost")

    # Everything saved: Ctrl+Q asks nothing and leaves no journal.
    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")
    check_equal(_journals(editor), [], "what the state folder holds after a normal end")


def scenario_sigkill_while_typing_then_yes(run):
    for seed in range(4):
        _kill_and_recover(run, signal.SIGKILL, seed)


scenario_sigkill_while_typing_then_yes.timeout = 150


def scenario_sigterm_sighup_and_sigint_while_typing_then_yes(run):
    _kill_and_recover(run, signal.SIGTERM, 10)
    _kill_and_recover(run, signal.SIGHUP, 11)
    _kill_and_recover(run, signal.SIGINT, 12)


scenario_sigterm_sighup_and_sigint_while_typing_then_yes.timeout = 150


def _untitled_killed_with(editor, text):
    """Types text into the Untitled, waits past the journal's second, and kills the editor."""
    editor.start()
    editor.type(text)
    editor.wait_text(text, caption="Untitled")
    wait_for(lambda: _journals(editor), what="the journal on the disk", timeout=5)
    # The last key's change is written a second after it at the latest.
    time.sleep(JOURNAL_LAG + 0.3)
    editor.process.kill()
    editor.process.wait()


def scenario_cancel_keeps_the_journal_and_no_discards_it(run):
    editor = run.editor()
    _untitled_killed_with(editor, "kept for later")
    left = _journals(editor)

    box = _start_with_question(editor)
    if 'Untitled, beginning "kept for later"' not in _question_text(box):
        raise E2EFailure(f"the question does not name the document: {_question_text(box)!r}")
    _answer(editor, box, "Escape")  # Cancel
    check_equal(editor.captions(), ["Untitled"], "the windows after Cancel")
    check_equal(_journals(editor), left, "the journal after Cancel")
    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")
    check_equal(_journals(editor), left, "the left journal after this editor's normal end")

    # Asked again, once more, at the next start: No lets it go.
    box = _start_with_question(editor)
    _answer(editor, box, "alt+n")
    check_equal(editor.captions(), ["Untitled"], "the windows after No")
    check_equal(_journals(editor), [], "the journals after No")
    editor.key("ctrl+q")
    check_equal(editor.wait_exit(), 0, "the exit status after Ctrl+Q")

    # Nothing left: a start asks nothing, and the keys go to the Untitled.
    editor.start()
    editor.type("fresh")
    editor.wait_text("fresh", caption="Untitled")


def scenario_normal_exit_leaves_no_journal(run):
    editor = run.start_editor()
    path = os.path.join(editor.home, "kept.txt")
    with open(path, "wb") as f:
        f.write(b"on disk\r\n")
    editor.type("typed and let go")
    editor.key("ctrl+o")
    editor.answer_file_dialog("Open", path)
    caption = path.upper()
    editor.text_area(caption)
    editor.type("saved ")
    wait_for(lambda: len(_journals(editor)) == 2, what="a journal for each changed document",
             timeout=5)
    if not all(os.stat(p).st_mode & 0o777 == 0o600 for p in _journals(editor)):
        raise E2EFailure("a journal is not the user's alone (0600)")
    folder = os.path.dirname(_journals(editor)[0])
    check_equal(os.stat(folder).st_mode & 0o777, 0o700, "the journals' folder's permissions")

    # Ctrl+Q asks about each, oldest first: No lets the Untitled's text go, Yes saves the file.
    editor.key("ctrl+q")
    for answer in ("alt+n", "alt+y"):
        box = editor.wait_dialog("Ludwen")
        editor.key(answer)
        wait_for(lambda: not box.getState().contains(pyatspi.STATE_SHOWING) or not editor.running(),
                 what="the prompt answered")
    check_equal(editor.wait_exit(), 0, "the exit status")
    check_equal(_read(path), b"saved on disk\r\n\r\n", "the file saved by the prompt's Yes")
    check_equal(_journals(editor), [], "what the state folder holds after a normal end")
    check_equal(os.listdir(os.path.join(editor.env["XDG_STATE_HOME"], "ludwen")), [],
                "the journals' folder after a normal end")
