#!/usr/bin/env python3
"""The layer check itself, over small trees of its own: each row puts one file with one include
into a tree of stub headers and says whether the check must name that line.

    check_layers_cases.py CHECK_LAYERS"""
import pathlib
import subprocess
import sys
import tempfile

STUBS = ["platform/Twips.h", "text/TextModel.h", "edit/Search.h", "files/Document.h",
         "files/FileHost.h", "view/Toolbar.h", "shell/frmMDI.h", "main.h"]

# (row, file under src/, its text, the fault the check must print for line 2, or None)
CASES = [
    ("beside, quoted", "files/Probe.cpp", '#include "view/Toolbar.h"\n', "view/Toolbar.h"),
    ("beside, in angle brackets", "files/Probe.cpp", "#include <view/Toolbar.h>\n",
     "view/Toolbar.h"),
    ("above, in angle brackets, spaced", "files/Probe.cpp", "  #  include  <shell/frmMDI.h>\n",
     "shell/frmMDI.h"),
    ("beside, up one folder", "files/Probe.cpp", '#include "../view/Toolbar.h"\n',
     "view/Toolbar.h"),
    ("beside, up to the root and down", "files/Probe.cpp",
     '#include "../../src/view/Toolbar.h"\n', "view/Toolbar.h"),
    ("beside, from the top of the tree", "files/Probe.cpp", '#include "src/view/Toolbar.h"\n',
     "view/Toolbar.h"),
    ("beside, through its own folder", "files/Probe.cpp", '#include "./../view/Toolbar.h"\n',
     "view/Toolbar.h"),
    ("beside, a header not there yet", "files/Probe.cpp", '#include "view/Later.h"\n',
     "view/Later.h"),
    ("beside, the other way", "view/Probe.cpp", '#include "files/FileHost.h"\n',
     "files/FileHost.h"),
    ("above, from the bottom", "platform/Probe.h", '#include "text/TextModel.h"\n',
     "text/TextModel.h"),
    ("above, from a folder within a layer", "files/inner/Probe.cpp",
     '#include "../../shell/frmMDI.h"\n', "shell/frmMDI.h"),
    ("above every layer", "files/Probe.cpp", '#include "../main.h"\n', "main.h"),
    ("asked by __has_include", "files/Probe.cpp", '#if __has_include(<view/Toolbar.h>)\n',
     "view/Toolbar.h"),
    ("continued onto the next line", "files/Probe.cpp", '#include \\\n"view/Toolbar.h"\n',
     "view/Toolbar.h"),
    ("through a link in its own folder", "files/Probe.cpp", '#include "Linked.h"\n',
     "view/Toolbar.h"),
    ("through a macro", "files/Probe.cpp", "#include PROBE_HEADER\n", "macro"),
    ("in a folder that is no layer", "extra/Probe.cpp", '#include "platform/Twips.h"\n',
     "no layer"),
    ("below, quoted", "files/Probe.cpp", '#include "platform/Twips.h"\n', None),
    ("below, in angle brackets", "files/Probe.cpp", "#include <text/TextModel.h>\n", None),
    ("below, up one folder", "edit/Probe.cpp", '#include "../platform/Twips.h"\n', None),
    ("its own folder, by name alone", "files/Probe.cpp", '#include "Document.h"\n', None),
    ("its own folder, up and back", "files/Probe.cpp", '#include "../files/Document.h"\n', None),
    ("from the top layer", "shell/Probe.cpp", "#include <view/Toolbar.h>\n", None),
    ("from main", "Probe.cpp", '#include "shell/frmMDI.h"\n', None),
    ("Qt's own", "files/Probe.cpp", "#include <QString>\n", None),
    ("in a comment", "files/Probe.cpp", '// #include "view/Toolbar.h"\n', None),
]


def run(check, row):
    name, where, text, fault = row
    with tempfile.TemporaryDirectory() as folder:
        src = pathlib.Path(folder) / "src"
        for stub in STUBS:
            (src / stub).parent.mkdir(parents=True, exist_ok=True)
            (src / stub).write_text("#pragma once\n")
        (src / "files/Linked.h").symlink_to("../view/Toolbar.h")
        probe = src / where
        probe.parent.mkdir(parents=True, exist_ok=True)
        probe.write_text("#pragma once\n" + text)
        done = subprocess.run([sys.executable, check, folder], capture_output=True, text=True)
    said = done.stdout.strip()
    if fault is None:
        if done.returncode != 0:
            return f"{name}: passes no fault, yet the check said:\n  {said}"
        return None
    line = f"src/{where}:" if fault == "no layer" else f"src/{where}:2:"
    if done.returncode == 0 or line not in said or fault not in said:
        return f"{name}: the check must name {line} ({fault}), and said:\n  {said}"
    return None


def main():
    failures = [f for f in (run(sys.argv[1], row) for row in CASES) if f]
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"The layer check answered all {len(CASES)} rows.")


if __name__ == "__main__":
    main()
