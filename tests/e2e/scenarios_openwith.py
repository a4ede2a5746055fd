"""The editor on the desktop's command line and in Open With: file names given to `ludwen`, the
desktop entry named the default for plain text and `gio open` of a file, a second start handing
its file to the running editor, a running editor that does not answer, no session bus at all,
and the folder the dialogs start in for an installed copy.

run_e2e.sh gives the suite a session bus of its own; the D-Bus service file that lets the bus
start the editor goes in the bus's own data folder for the one scenario that needs it.
"""

import os
import re
import shutil
import signal
import stat
import subprocess
import tempfile

import pyatspi

from ludwen_driver import check_equal, find_one, has_state, wait_for

APP_ID = "io.github.ludwen.Ludwen"


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def _wait_captions(editor, expected, what):
    wait_for(lambda: editor.captions() == expected, what=f"{what}: the windows {expected}")


def _second_start(editor, *args, cwd=None):
    """`ludwen ARGS` run as a user would in a terminal, in the same session as the editor."""
    done = subprocess.run([editor.binary, *args], env=editor.env, cwd=cwd or editor.home,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


class AdoptedProcess:
    """An editor the session bus started: known by its process id only."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            self.returncode = -1
        return self.returncode

    def terminate(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)

    def wait(self, timeout=None):
        wait_for(lambda: self.poll() is not None, timeout or 10, f"process {self.pid} to end")
        return self.returncode


def scenario_files_named_on_the_command_line_open_after_untitled(run):
    editor = run.editor()
    first = _write(os.path.join(editor.home, "notes", "first.txt"), b"first\r\n")
    second = _write(os.path.join(editor.home, "second.txt"), b"second")
    missing = os.path.join(editor.home, "notes", "missing.txt")
    # Relative names are taken from the folder the command ran in: the home.
    editor.start("notes/first.txt", "second.txt", "notes/missing.txt", "-style", "fusion",
                 ready=False)
    editor.wait_window()
    editor.wait_accessible()
    box = editor.wait_dialog("Ludwen")
    wait_for(lambda: find_one(box, name=f"Can't open file: {missing}"),
             what="the one message for the missing name")
    editor.key("Return")
    editor.wait_closed(box)
    _wait_captions(editor, ["Untitled", first.upper(), second.upper()], "after the start")
    editor.wait_text("second", caption=second.upper())
    editor.check_file_menu_lists(second)
    check_equal(editor.output(), "", "what the editor printed")


def scenario_gio_open_and_a_second_start_open_in_the_running_editor(run):
    """The desktop entry made the default for text/plain; gio open starts the editor through the
    session bus, then hands the running one a second file; `ludwen FILE` a third."""
    editor = run.editor()
    data_home = editor.env["XDG_DATA_HOME"]
    # The bus reads services from its own data folder (run_e2e.sh's home), not the editor's.
    bus_services = os.path.join(os.environ["XDG_DATA_HOME"], "dbus-1", "services")
    service = os.path.join(bus_services, f"{APP_ID}.service")
    pid_file = os.path.join(editor.root, "activated.pid")
    # The bus starts the program with its own environment: a wrapper gives it the editor's.
    wrapper = os.path.join(editor.root, "activated-ludwen")
    exports = "".join(f"export {name}='{value}'\n" for name, value in editor.env.items()
                      if re.fullmatch(r"[A-Z_][A-Z0-9_]*", name) and "'" not in value)
    _write(wrapper, (f"#!/bin/sh\n{exports}cd '{editor.home}'\necho $$ > '{pid_file}'\n"
                     f"exec '{editor.binary}' \"$@\" >> '{editor.log_path}' 2>&1\n").encode())
    os.chmod(wrapper, 0o755)
    entry = open(os.path.join(os.path.dirname(__file__), "..", "..", "data",
                              f"{APP_ID}.desktop")).read()
    _write(os.path.join(data_home, "applications", f"{APP_ID}.desktop"),
           entry.replace("Exec=ludwen", f"Exec={wrapper}").encode())
    _write(service, f"[D-BUS Service]\nName={APP_ID}\nExec={wrapper}\n".encode())
    subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.freedesktop.DBus",
                    "/org/freedesktop/DBus", "org.freedesktop.DBus.ReloadConfig"], check=True)
    try:
        env = dict(editor.env)
        done = subprocess.run(["xdg-mime", "default", f"{APP_ID}.desktop", "text/plain"],
                              env=env, capture_output=True, text=True, timeout=20)
        check_equal(done.returncode, 0, f"xdg-mime default ({done.stderr.strip()})")
        done = subprocess.run(["xdg-mime", "query", "default", "text/plain"], env=env,
                              capture_output=True, text=True, timeout=20)
        check_equal(done.stdout.strip(), f"{APP_ID}.desktop", "the default for text/plain")

        first = _write(os.path.join(editor.home, "first.txt"), b"opened by gio\r\n")
        done = subprocess.run(["gio", "open", first], env=env, capture_output=True, text=True,
                              timeout=20)
        check_equal(done.returncode, 0, f"gio open's status ({done.stderr.strip()})")
        pid = wait_for(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(),
                       what="the bus to start the editor")
        editor.process = AdoptedProcess(int(pid))
        editor.wait_window()
        editor.wait_accessible()
        editor.focus()
        _wait_captions(editor, ["Untitled", first.upper()], "after gio open")
        editor.wait_text("opened by gio\n", caption=first.upper())

        # Into the running editor: gio open once more, then a second start with a relative name
        # from another folder.
        second = _write(os.path.join(editor.home, "second.txt"), b"second")
        done = subprocess.run(["gio", "open", second], env=env, capture_output=True, text=True,
                              timeout=20)
        check_equal(done.returncode, 0, f"the second gio open's status ({done.stderr.strip()})")
        _wait_captions(editor, ["Untitled", first.upper(), second.upper()], "after gio open")

        third = _write(os.path.join(editor.home, "elsewhere", "third.txt"), b"third")
        status, said = _second_start(editor, "third.txt", cwd=os.path.dirname(third))
        check_equal((status, said), (0, ""), "the second start's status and output")
        _wait_captions(editor, ["Untitled", first.upper(), second.upper(), third.upper()],
                       "after `ludwen third.txt`")
        editor.wait_text("third", caption=third.upper())
        # One editor did all of it.
        check_equal(open(pid_file).read().strip(), pid, "the editor the bus started")
    finally:
        os.remove(service)


def _stacking():
    """The X windows on the screen, from the bottom up, as decimal ids."""
    done = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                          timeout=10, check=True)
    top_down = re.findall(r"^\s+(0x[0-9a-f]+) ", done.stdout, re.M)
    return [int(match, 16) for match in reversed(top_down)]


def _above(upper, lower):
    order = _stacking()
    return int(upper) in order and int(lower) in order and \
        order.index(int(upper)) > order.index(int(lower))


def scenario_second_start_without_files_brings_the_running_editor_forward(run):
    editor = run.start_editor()
    editor.key("ctrl+n")
    _wait_captions(editor, ["Untitled", "Untitled:2"], "after Ctrl+N")
    # An editor of its own over it; the second start brings the first one back on top.
    other = run.editor().start("--standalone")
    wait_for(lambda: _above(other.wid, editor.wid), what="the other editor on top")
    wait_for(lambda: has_state(other.frame(), pyatspi.STATE_ACTIVE), what="the other editor active")
    status, said = _second_start(editor)
    check_equal((status, said), (0, ""), "the second start's status and output")
    wait_for(lambda: _above(editor.wid, other.wid), what="the running editor to come to the top")
    # It has the keyboard too: a key typed goes into its active document.
    wait_for(lambda: has_state(editor.frame(), pyatspi.STATE_ACTIVE), what="the editor active")
    editor.type("back")
    editor.wait_text("back", caption="Untitled:2")
    check_equal(editor.captions(), ["Untitled", "Untitled:2"], "the windows, untouched")
    check_equal(other.captions(), ["Untitled"], "the other editor's windows")


# Holds the editor's name on the session bus, then stops: calls to the name are never answered.
_STUCK_OWNER = """
import os, signal, sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              "RequestName", GLib.Variant("(su)", (sys.argv[1], 4)), None, 0, -1, None)
print("owned", flush=True)
os.kill(os.getpid(), signal.SIGSTOP)
"""


def scenario_a_running_editor_that_does_not_answer_is_not_waited_for(run):
    """A holder of the editor's name that never answers: the next start gives up on it and works
    on its own; so does one with no session bus, and one with --standalone."""
    stuck = subprocess.Popen(["/usr/bin/python3", "-c", _STUCK_OWNER, APP_ID],
                             stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    try:
        check_equal(stuck.stdout.readline().strip(), b"owned", "the stuck owner")
        for label, args, changes in [
                ("behind an owner that does not answer", [], {}),
                ("with --standalone", ["--standalone"], {}),
                # With no session bus there is no accessibility either: the file's place on the
                # recent list tells that it opened.
                ("with no session bus", [],
                 {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"})]:
            editor = run.editor()
            path = _write(os.path.join(editor.home, "mine.txt"), b"mine")
            editor.env.update(changes)
            if "DBUS_SESSION_BUS_ADDRESS" in changes:
                editor.start(*args, path, ready=False)
                editor.wait_window()
                store = os.path.join(editor.config_home, "Brantel.ini")
                wait_for(lambda: os.path.exists(store) and
                         f"RecentFile1={path}" in open(store).read(),
                         what=f"{label}: the file on the recent list")
            else:
                editor.start(*args, path)
                _wait_captions(editor, ["Untitled", path.upper()], label)
            run.discard(editor)
    finally:
        stuck.kill()
        stuck.wait()


def _dialog_folder(editor, probe):
    """Where the Open dialog starts, as a user finds out: a bare name typed into it opens the
    file of that name in the dialog's folder."""
    editor.key("ctrl+o")
    editor.answer_file_dialog("Open", os.path.basename(probe))
    wait_for(lambda: probe.upper() in editor.captions(), what=f"{probe!r} opened by its name")


def scenario_an_installed_copy_starts_its_dialogs_in_the_home_folder(run):
    """Installed with cmake --install under /opt (or, for an ordinary user, into a folder they
    cannot write): the first Open starts in the home folder. The build tree's program starts in
    its own folder."""
    build = os.path.dirname(run.binary)
    if os.geteuid() == 0:
        prefix = tempfile.mkdtemp(prefix="ludwen-e2e-", dir="/opt")
    else:
        prefix = tempfile.mkdtemp(prefix="installed-", dir=os.environ.get("E2E_WORKDIR"))
    try:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                              capture_output=True, text=True, timeout=120)
        check_equal(done.returncode, 0, f"cmake --install ({done.stderr.strip()})")
        installed = os.path.join(prefix, "bin", "ludwen")
        if os.geteuid() != 0:
            os.chmod(os.path.dirname(installed), stat.S_IRUSR | stat.S_IXUSR)
        editor = run.editor()
        editor.binary = installed
        probe = _write(os.path.join(editor.home, "in the home.txt"), b"home")
        editor.start()
        _dialog_folder(editor, probe)
        run.discard(editor)

        editor = run.editor()
        probe = _write(os.path.join(build, f"probe-{os.getpid()}.txt"), b"build")
        try:
            editor.start()
            _dialog_folder(editor, probe)
        finally:
            os.remove(probe)
    finally:
        if os.path.isdir(os.path.join(prefix, "bin")):
            os.chmod(os.path.join(prefix, "bin"), stat.S_IRWXU)
        shutil.rmtree(prefix, ignore_errors=True)


scenario_an_installed_copy_starts_its_dialogs_in_the_home_folder.timeout = 120
