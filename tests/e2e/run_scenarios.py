"""Runs every scenario_* function of every scenarios_*.py beside this file, in file order.

    run_scenarios.py path/to/ludwen [--file AREA ...] [name-part ...]

With --file AREA, only the scenarios of scenarios_AREA.py run (CTest runs one file per test).

Each scenario gets a Run, whose editor() gives a fresh editor with its own empty home; the runner
stops every editor afterwards. On a failure the screenshot, accessibility tree and editor output
go to $E2E_ARTIFACTS/<scenario>/; with E2E_SCREENSHOTS=1, the last screen of every scenario
does too. The counts go to $E2E_RESULT as "passed failed".
"""

import glob
import importlib
import inspect
import os
import shutil
import signal
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ludwen_driver import E2EFailure, Editor, desktop, screenshot, wait_for  # noqa: E402

SCENARIO_TIMEOUT = 60  # seconds; a scenario may set its own as an attribute `timeout`


class Run:
    """What a scenario is given."""

    def __init__(self, binary, name, folder=None):
        self.binary = binary
        self.name = name
        self.folder = folder
        self.editors = []

    def editor(self):
        """A fresh editor, not started yet: adjust editor.env or its home first if need be."""
        editor = Editor(self.binary, self.name)
        self.editors.append(editor)
        return editor

    def start_editor(self, *args):
        """A fresh editor, started, its window mapped, reachable and given the keyboard."""
        return self.editor().start(*args)

    def discard(self, editor):
        """Ends an editor before the scenario does, so that a long table does not pile them up."""
        editor.discard()
        if editor in self.editors:
            self.editors.remove(editor)

    def keep_details(self, label, error_text, editors):
        """What a failed step of a scenario leaves: the screen, the editors' output and trees,
        in a folder of its own under the scenario's; gives the folder."""
        folder = os.path.join(self.folder or ".", label)
        keep_artifacts(editors, folder, error_text)
        return folder


def collect(filters, areas=()):
    scenarios = []
    paths = sorted(glob.glob(os.path.join(HERE, "scenarios_*.py")))
    if areas:
        paths = [os.path.join(HERE, f"scenarios_{area}.py") for area in areas]
    for path in paths:
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        functions = [f for name, f in vars(module).items()
                     if name.startswith("scenario_") and inspect.isfunction(f)]
        for function in sorted(functions, key=lambda f: f.__code__.co_firstlineno):
            name = f"{module.__name__.removeprefix('scenarios_')}.{function.__name__}"
            if not filters or any(part in name for part in filters):
                scenarios.append((name, function))
    return scenarios


def on_alarm(signum, frame):
    raise E2EFailure("the scenario ran out of time")


def on_terminate(signum, frame):
    raise SystemExit(128 + signum)


def suite_alive():
    pid = os.environ.get("E2E_SUITE_PID")
    if not pid:
        return True
    try:
        os.kill(int(pid), 0)
    except ProcessLookupError:
        return False
    return True


def keep_artifacts(editors, folder, error_text):
    os.makedirs(folder, exist_ok=True)
    screenshot(os.path.join(folder, "screen.png"))
    with open(os.path.join(folder, "failure.txt"), "w") as out:
        out.write(error_text)
        for index, editor in enumerate(editors, 1):
            out.write(f"\n--- editor {index} output ---\n{editor.output()}")
            try:
                tree = editor.describe()
            except Exception as error:  # noqa: BLE001
                tree = f"(unreadable: {error!r})"
            out.write(f"\n--- editor {index} accessibility tree ---\n{tree}\n")


def main():
    # The report goes to the descriptor run_e2e.sh keeps for it; the session's daemons chatter on
    # the usual ones, which go to a log.
    report_fd = os.environ.get("E2E_REPORT_FD")
    if report_fd:
        sys.stdout = os.fdopen(int(report_fd), "w", buffering=1)
    sys.stderr = sys.stdout
    binary, filters, areas = sys.argv[1], [], []
    arguments = iter(sys.argv[2:])
    for argument in arguments:
        if argument == "--file":
            areas.append(next(arguments, ""))
        else:
            filters.append(argument)
    artifacts = os.environ.get("E2E_ARTIFACTS", os.path.join(os.getcwd(), "e2e-artifacts"))
    try:
        scenarios = collect(filters, areas)
    except ModuleNotFoundError as error:
        print(f"e2e: no scenario file for {areas}: {error}")
        scenarios = []
    if not scenarios:
        print(f"no scenario matches {filters} in {areas or 'any file'}")
    passed = failed = 0
    try:
        wait_for(lambda: desktop().childCount >= 0, 15, "the accessibility bus")
    except E2EFailure as failure:
        print(f"e2e: {failure}")
    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_terminate)
    for name, function in scenarios:
        if not suite_alive():
            print("e2e: run_e2e.sh has gone; stopping")
            failed += 1
            break
        run = Run(binary, name.replace(".", "-"))
        folder = run.folder = os.path.join(artifacts, run.name)
        shutil.rmtree(folder, ignore_errors=True)  # no stale details from an earlier run
        began = time.monotonic()
        signal.alarm(getattr(function, "timeout", SCENARIO_TIMEOUT))
        try:
            function(run)
            error_text = None
        except Exception as error:  # noqa: BLE001 - every failure is reported, the suite goes on
            error_text = "".join(traceback.format_exception(error))
            summary = str(error) or type(error).__name__
        except BaseException:
            for editor in run.editors:
                editor.discard()
            raise
        finally:
            signal.alarm(0)
        took = time.monotonic() - began
        if error_text is None:
            passed += 1
            print(f"PASS {name} ({took:.1f} s)", flush=True)
            if os.environ.get("E2E_SCREENSHOTS"):
                os.makedirs(folder, exist_ok=True)
                screenshot(os.path.join(folder, "screen.png"))
        else:
            failed += 1
            signal.alarm(30)  # a hung editor must not hold up the report
            try:
                keep_artifacts(run.editors, folder, error_text)
                where = f"; details in {folder}"
            except Exception as error:  # noqa: BLE001
                where = f"; keeping the details failed: {error!r}"
            finally:
                signal.alarm(0)
            print(f"FAIL {name} ({took:.1f} s): {summary}{where}", flush=True)
            print(error_text, flush=True)
        for editor in run.editors:
            editor.discard()
    with open(os.environ.get("E2E_RESULT", os.devnull), "w") as result:
        result.write(f"{passed} {failed}\n")
    return 0 if failed == 0 and scenarios else 1


if __name__ == "__main__":
    sys.exit(main())
