#!/usr/bin/python3
"""From a key to its action: in the Auto-Prompt dialog, Return and Alt+F both
append the captured text to PRVN.TXT; the time from the key press reaching the
X server to the file growing, for each key, the keys taking turns.

    /usr/bin/python3 bench/keys/key_bench.py [--rounds N] [--parvane BIN] [--also NAME=BIN]

Each build runs in turn on one private Xvfb with openbox (tests/desktop's
Session): Auto Prompt Mode switched on through the menu, then per round a new
text set by xclip, the dialog waited for, and the key sent with XTest. Prints
the median and the range per key and build, and Alt+F's median over Return's.
"""

import argparse
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))

from Xlib import X, XK  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from parvane_desktop import Session, has_state, wait_until  # noqa: E402

PROMPT_TITLE = "Auto-Prompt"
KEYS = {"Return": ["Return"], "Alt+F": ["Alt_L", "f"]}


def press(x, keysyms):
    """The keys down in order, then up in reverse; returns when the server has them."""
    codes = [x.keysym_to_keycode(XK.string_to_keysym(name)) for name in keysyms]
    for code in codes:
        xtest.fake_input(x, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(x, X.KeyRelease, code)
    x.sync()


def size_of(path):
    try:
        return os.stat(path).st_size
    except FileNotFoundError:
        return -1


def measure(session, binary, rounds):
    desktop = os.path.join(session.home, "Desktop")
    os.makedirs(desktop, exist_ok=True)
    target = os.path.join(desktop, "PRVN.TXT")
    if os.path.exists(target):
        os.remove(target)
    parvane = session.start_parvane(binary=binary, cwd=session.new_folder(f"run-{time.monotonic_ns()}"))
    main = session.main_window(parvane)
    atspi = session.accessibility()
    app = atspi.application(parvane.pid)
    session.focus(main)
    session.key("alt+s", "p")
    item = atspi.menu_item(app, "Auto Prompt Mode")
    wait_until(lambda: has_state(item, "STATE_CHECKED"), 5, "Auto Prompt Mode checked")
    times = {name: [] for name in KEYS}
    for i in range(rounds * len(KEYS)):
        name = list(KEYS)[i % len(KEYS)]
        session.set_clipboard_text(f"text {i}")
        dialog = wait_until(lambda: session.find_window(PROMPT_TITLE, pid=parvane.pid), 10, "the Auto-Prompt dialog")
        wait_until(lambda: session.has_focus(dialog), 10, "the Auto-Prompt dialog with the keyboard")
        time.sleep(0.3)  # the dialog settled: its entry has the keyboard
        before = size_of(target)
        started = time.monotonic()
        press(session.x, KEYS[name])
        while size_of(target) == before:
            if time.monotonic() - started > 5:
                raise RuntimeError(f"{name}: the file did not grow")
            time.sleep(0.0002)
        times[name].append((time.monotonic() - started) * 1000)
        wait_until(lambda: session.find_window(PROMPT_TITLE, pid=parvane.pid) is None, 10, "the dialog gone")
    parvane.stop()
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--parvane", default=os.path.join(ROOT, "build", "bench", "parvane"))
    parser.add_argument("--also", action="append", default=[], metavar="NAME=BIN")
    parser.add_argument("--rounds", type=int, default=10, help="presses of each key per build (default 10)")
    args = parser.parse_args()
    builds = [("parvane", args.parvane)] + [tuple(spec.split("=", 1)) for spec in args.also]
    results = {}
    with Session("key_bench", window_manager=True) as session:
        for name, binary in builds:
            results[name] = measure(session, binary, args.rounds)
    print("| build | key | median ms | lowest–highest | Alt+F / Return |")
    print("|---|---|---|---|---|")
    for name, times in results.items():
        ratio = statistics.median(times["Alt+F"]) / statistics.median(times["Return"])
        for key, values in times.items():
            shown = f"{ratio:.2f}" if key == "Alt+F" else ""
            print(f"| {name} | {key} | {statistics.median(values):.1f} | {min(values):.1f}–{max(values):.1f} | {shown} |")

if __name__ == "__main__":
    main()
