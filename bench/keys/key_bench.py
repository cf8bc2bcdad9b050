#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""From a key to its action.

keys: the file written after Return in the file dialog of Save to file (its
default button, which the toolkit clicks at once), and after Alt+F in the
Auto-Prompt dialog (Append to File, by its mnemonic); the time from the key
press reaching the X server to the file written, the keys taking turns.

print: from Alt+Y at "Is Your Printer Ready?" to the job in a private CUPS
spooler (tests/desktop/private_spooler.py; needs root), with a private
PulseAudio server playing the rising tones, whose 340 ms come first.

    /usr/bin/python3 bench/keys/key_bench.py [keys] [print] [--rounds N] [--parvane BIN] [--also NAME=BIN]

Each build runs in turn on one private Xvfb with openbox (tests/desktop's
Session): Auto Prompt Mode switched on through the menu; a Save round opens
the file dialog with Alt+O, S and types a new name, an Alt+F round sets a new
text with xclip and waits for the Auto-Prompt dialog; then the key goes with
XTest. Prints the median and the range per key and build, and Alt+F's median
over Save's.
"""

import argparse
import os
import re
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))

from Xlib import X, XK  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from parvane_desktop import Session, has_state, wait_until  # noqa: E402
from private_sound import SoundServer  # noqa: E402
from private_spooler import Spooler  # noqa: E402

QUESTION = "Is Your Printer Ready?"
TONES_MS = 50 + 70 + 90 + 130  # the rising tones played before the job goes
PROMPT_TITLE = "Auto-Prompt"
SAVE_TITLE = "File Save"
KEYS = {"Save (Return)": ["Return"], "Alt+F": ["Alt_L", "f"]}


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
    session.set_clipboard_text("a text to save")  # Save to file wants one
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
        if name == "Alt+F":
            target = os.path.join(desktop, "PRVN.TXT")
            title = PROMPT_TITLE
            session.set_clipboard_text(f"text {i}")
        else:
            target = os.path.join(session.root_dir, f"saved-{time.monotonic_ns()}.txt")
            title = SAVE_TITLE
            session.focus(main)
            session.key("alt+o", "s")
        dialog = wait_until(lambda: session.find_window(title, pid=parvane.pid), 10, f"the dialog {title!r}")
        wait_until(lambda: session.has_focus(dialog), 10, f"the dialog {title!r} with the keyboard")
        if title == SAVE_TITLE:
            session.xdotool("type", "--delay", "20", target)
        time.sleep(0.3)  # the dialog settled: its entry has the keyboard and the name
        before = size_of(target)
        started = time.monotonic()
        press(session.x, KEYS[name])
        while size_of(target) == before:
            if time.monotonic() - started > 5:
                raise RuntimeError(f"{name}: the file did not grow")
            time.sleep(0.0002)
        times[name].append((time.monotonic() - started) * 1000)
        wait_until(lambda: session.find_window(title, pid=parvane.pid) is None, 10, f"the dialog {title!r} gone")
    parvane.stop()
    return times


def queued_jobs(spooler):
    """The spooler's job records (c00001 ...): one per job it has taken."""
    return [name for name in os.listdir(os.path.join(spooler.root, "spool")) if re.fullmatch(r"c\d+", name)]


def measure_print(session, binary, rounds, env):
    """Milliseconds from Alt+Y at "Is Your Printer Ready?" to the spooler holding the job."""
    session.set_clipboard_text("a text to print")
    parvane = session.start_parvane(binary=binary, env=env, cwd=session.new_folder(f"run-{time.monotonic_ns()}"))
    main = session.main_window(parvane)
    times = []
    for _ in range(rounds):
        session.focus(main)
        session.key("alt+o", "p")
        box = wait_until(lambda: session.find_window(QUESTION, pid=parvane.pid), 10, f"the box {QUESTION!r}")
        wait_until(lambda: session.has_focus(box), 10, "the question with the keyboard")
        time.sleep(0.3)
        before = len(queued_jobs(session.spooler))
        started = time.monotonic()
        press(session.x, ["Alt_L", "y"])
        while len(queued_jobs(session.spooler)) == before:
            if time.monotonic() - started > 10:
                raise RuntimeError("the job never reached the spooler")
            time.sleep(0.0002)
        times.append((time.monotonic() - started) * 1000)
        wait_until(lambda: session.find_window(QUESTION, pid=parvane.pid) is None, 10, "the question gone")
        time.sleep(0.5)  # the last tone's stream closed
    parvane.stop()
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--parvane", default=os.path.join(ROOT, "build", "bench", "parvane"))
    parser.add_argument("--also", action="append", default=[], metavar="NAME=BIN")
    parser.add_argument("--rounds", type=int, default=10, help="presses of each key per build (default 10)")
    parser.add_argument("measures", nargs="*", choices=["keys", "print"], default=["keys", "print"])
    args = parser.parse_args()
    builds = [("parvane", args.parvane)] + [tuple(named.split("=", 1)) for named in args.also]
    with Session("key_bench", window_manager=True) as session:
        if "keys" in args.measures:
            results = {name: measure(session, binary, args.rounds) for name, binary in builds}
            print("| build | key | median ms | lowest–highest | Alt+F / Save |")
            print("|---|---|---|---|---|")
            for name, times in results.items():
                ratio = statistics.median(times["Alt+F"]) / statistics.median(times["Save (Return)"])
                for key, values in times.items():
                    shown = f"{ratio:.2f}" if key == "Alt+F" else ""
                    print(f"| {name} | {key} | {statistics.median(values):.1f} | "
                          f"{min(values):.1f}–{max(values):.1f} | {shown} |", flush=True)
        if "print" in args.measures:
            session.spooler = Spooler(session)
            session.spooler.start()
            session.spooler.add_default_queue()
            sound = SoundServer(session)
            sound.start()
            env = dict(session.spooler.env, PULSE_SERVER=sound.env["PULSE_SERVER"])
            for variable in ("PRINTER", "LPDEST"):
                env.pop(variable, None)
            print(f"| build | Yes to the job queued, median ms | lowest–highest | beyond the tones' {TONES_MS} ms |")
            print("|---|---|---|---|")
            for name, binary in builds:
                values = measure_print(session, binary, args.rounds, env)
                median = statistics.median(values)
                print(f"| {name} | {median:.1f} | {min(values):.1f}–{max(values):.1f} | {median - TONES_MS:.1f} |",
                      flush=True)


if __name__ == "__main__":
    main()
