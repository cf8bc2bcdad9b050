#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the floors by what each source file includes.

  - The program (app/ res/ main_window/ capture/ output/) includes its own
    headers, the layer's public headers and the C++ standard library only.
  - The layer (pm/) includes neither a host nor the program, and no Qt.
  - The clipboard (host/qt/clipboard/) runs on threads of its own, away
    from every window: it includes no Qt GUI or Widgets header, and of the
    rest of host/qt/ only the shared text helpers (host/qt/text/utf8.h).
  - Nothing outside host/qt/ (and its tests, tests/qt/) includes a Qt GUI or
    Widgets header; Qt Core alone may serve tests and benchmarks of the X11
    clipboard. The exceptions are the plain Qt watcher the clipboard
    benchmark compares Parvane with and the replace-mode memory benchmark,
    which drives the Qt host's document store.

Usage: check-floors.py SOURCE_DIR [--gui-headers DIR]...
  DIR is a Qt module's header folder (QtGui, QtWidgets); its file names are
  what "<QName>" includes of that module look like.
  check-floors.py --self-test
Prints one line per violation, "file:line: what", and exits 1 when any.
"""

import os
import re
import sys
import tempfile

PROGRAM_FOLDERS = ("app", "res", "main_window", "capture", "output")
# The process's main() picks the host; it is built beside the program, not in it.
PROGRAM_EXCEPTIONS = {"app/main.cpp"}
# What the layer offers the program: its API and the form of the program's resources.
LAYER_PUBLIC = {"pm/pm.h", "pm/resource.h"}
QT_FOLDERS = ("host/qt/", "tests/qt/")
CLIPBOARD_FOLDER = "host/qt/clipboard"
CLIPBOARD_MAY_SHARE = {"host/qt/text/utf8.h"}
# A plain Qt clipboard watcher the benchmarks compare Parvane with, and the
# benchmark that drives the Qt host's document store in-process; no part of Parvane.
QT_EXCEPTIONS = {"bench/clipboard/qt_watcher.cpp", "bench/text_store/text_store_memory.cpp"}
SKIPPED_FOLDERS = {".git", "build"}
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".inl")
GUI_MODULES = ("QtGui", "QtWidgets", "QtOpenGL", "QtOpenGLWidgets", "QtPrintSupport", "QtSvgWidgets")

STANDARD_LIBRARY = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare
complex concepts condition_variable coroutine deque exception execution expected
filesystem flat_map flat_set format forward_list fstream functional future
generator initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map mdspan memory memory_resource mutex new numbers numeric
optional ostream print queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span spanstream sstream stack
stacktrace stdexcept stop_token streambuf string string_view strstream
syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h
setjmp.h signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h
uchar.h wchar.h wctype.h
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def in_folders(relative, folders):
    return any(relative.startswith(folder.rstrip("/") + "/") for folder in folders)


def is_qt(header):
    return re.match(r"(Qt[A-Za-z]*/|Q[A-Z]\w*$)", header) is not None


def is_qt_gui(header, gui_names):
    module = header.split("/", 1)[0]
    if "/" in header:
        return module in GUI_MODULES
    return header in gui_names


def program_fault(header):
    if header in LAYER_PUBLIC or header in STANDARD_LIBRARY:
        return None
    if in_folders(header, PROGRAM_FOLDERS):
        return None
    if header.startswith("pm/"):
        return f"the program includes {header}, which is not one of the layer's public headers ({', '.join(sorted(LAYER_PUBLIC))})"
    if header.startswith("host/"):
        return f"the program includes the host header {header}"
    return f"the program includes {header}, which is neither the layer's public headers nor the C++ standard library"


def layer_fault(header):
    if header.startswith("host/"):
        return f"the layer includes the host header {header}"
    if in_folders(header, PROGRAM_FOLDERS):
        return f"the layer includes the program's header {header}"
    if is_qt(header):
        return f"the layer includes the Qt header {header}"
    return None


def clipboard_fault(header, gui_names):
    if is_qt_gui(header, gui_names):
        return f"the clipboard includes the Qt GUI header {header}; it runs away from every window"
    if header.startswith("host/qt/") and not in_folders(header, (CLIPBOARD_FOLDER,)) and header not in CLIPBOARD_MAY_SHARE:
        return f"the clipboard includes {header}, a part of the host outside it"
    return None


def faults(root, gui_names):
    for relative, path in sources(root):
        program = in_folders(relative, PROGRAM_FOLDERS) and relative not in PROGRAM_EXCEPTIONS
        layer = in_folders(relative, ("pm",))
        clipboard = in_folders(relative, (CLIPBOARD_FOLDER,))
        qt_allowed = in_folders(relative, QT_FOLDERS) or relative in QT_EXCEPTIONS
        for number, _, header in includes(path):
            fault = None
            if program:
                fault = program_fault(header)
            elif layer:
                fault = layer_fault(header)
            elif clipboard:
                fault = clipboard_fault(header, gui_names)
            if fault is None and not qt_allowed and is_qt_gui(header, gui_names):
                fault = f"{header} is a Qt GUI header, which only host/qt/ may include"
            if fault:
                yield f"{relative}:{number}: {fault}"


def gui_header_names(folders):
    names = set()
    for folder in folders:
        if os.path.isdir(folder):
            names.update(os.listdir(folder))
    return names


def check(root, gui_folders):
    found = list(faults(root, gui_header_names(gui_folders)))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) cross a floor; see the rules at the top of {os.path.relpath(__file__, root)}")
        return 1
    return 0


def self_test():
    """Each floor, broken once in a small tree, is reported with its file and line."""
    tree = {
        "app/entry.cpp": '#include "app/prvn.h"\n#include "pm/pm.h"\n#include <vector>\n#include "pm/window.h"\n',
        "app/main.cpp": '#include "host/qt/qt_host.h"\n',
        "res/ids.h": '#include "pm/resource.h"\n#include <unistd.h>\n',
        "output/print.cpp": '#include <QPrinter>\n',
        "capture/capture.cpp": '#  include "host/sim/sim_host.h"\n',
        "pm/window.cpp": '#include "pm/window.h"\n#include <fcntl.h>\n#include "host/qt/peers/peer.h"\n',
        "pm/queue.cpp": '#include "app/prvn.h"\n#include <QString>\n',
        "host/qt/peers/peer.cpp": '#include <QWidget>\n',
        "host/qt/clipboard/core/bridge.cpp": '#include <QObject>\n#include "host/qt/text/utf8.h"\n#include <QWidget>\n',
        "host/qt/clipboard/x11/watcher.cpp": '#include "host/qt/clipboard/core/bridge.h"\n#include "host/qt/peers/peer.h"\n',
        "host/sim/sim_host.cpp": '#include "pm/window.h"\n#include <QtWidgets/QWidget>\n',
        "bench/probe.cpp": '#include <QCoreApplication>\n#include <QGuiApplication>\n',
        "tests/qt/main.cpp": '#include <QApplication>\n',
    }
    expected = {
        "app/entry.cpp:4", "res/ids.h:2", "output/print.cpp:1", "capture/capture.cpp:1",
        "pm/window.cpp:3", "pm/queue.cpp:1", "pm/queue.cpp:2", "host/sim/sim_host.cpp:2", "bench/probe.cpp:2",
        "host/qt/clipboard/core/bridge.cpp:3", "host/qt/clipboard/x11/watcher.cpp:2",
    }
    with tempfile.TemporaryDirectory() as root:
        for relative, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w") as out:
                out.write(text)
        gui = os.path.join(root, "qt-headers")
        os.makedirs(gui)
        for name in ("QWidget", "QGuiApplication", "QPrinter", "QApplication"):
            open(os.path.join(gui, name), "w").close()
        reported = {":".join(line.split(":")[:2]) for line in faults(root, gui_header_names([gui]))}
    if reported != expected:
        print(f"self-test: missed {sorted(expected - reported)}, wrongly reported {sorted(reported - expected)}")
        return 1
    print("self-test: every broken floor was reported")
    return 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if not argv:
        print(__doc__)
        return 2
    root, gui_folders, rest = argv[0], [], argv[1:]
    while rest:
        if rest[0] != "--gui-headers" or len(rest) < 2:
            print(__doc__)
            return 2
        gui_folders.append(rest[1])
        rest = rest[2:]
    return check(root, gui_folders)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
