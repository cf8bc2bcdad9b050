#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Resident memory of parvane across many openings of each dialog: About,
the file dialog of Save to file, the three message boxes ("Is Your Printer
Ready?" of Print, "File already exists!" of the Auto-Prompt dialog, the
overwrite question of Save to file) and the Auto-Prompt dialog, each opened
and closed as a user does with the keyboard.

    /usr/bin/python3 bench/dialogs/dialog_memory.py [DIALOG ...] [--cycles N] [--parvane BIN] [--also NAME=BIN]

One private Xvfb with openbox (tests/desktop's Session); for each build and
dialog a fresh parvane, the dialog opened and closed N times (default 1000),
keys sent with XTest. Prints the resident memory (VmRSS) after the first 10
cycles, after N, and the difference, 0.5 s after the last closing each time,
and the trend at 10, 100, 300 and every 1000.
"""

import argparse
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
sys.path.insert(0, os.path.join(ROOT, "bench", "keys"))

from key_bench import press  # noqa: E402
from parvane_desktop import Session, has_state, wait_until  # noqa: E402

ABOUT = "About Parvane"
FILE_DIALOG = "File Save"
QUESTION = "Is Your Printer Ready?"
EXISTS = "File already exists!"
OVERWRITE = "ATTENTION!"
PROMPT = "Auto-Prompt"


def poll(probe, what, timeout=10):
    deadline = time.monotonic() + timeout
    while True:
        seen = probe()
        if seen:
            return seen
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what}: not within {timeout} s")
        time.sleep(0.005)


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


class Driver:
    def __init__(self, session, parvane, main):
        self.session, self.parvane, self.main = session, parvane, main

    def window(self, title):
        return poll(lambda: self.session.find_window(title, pid=self.parvane.pid), f"the window {title!r}")

    def gone(self, title):
        poll(lambda: self.session.find_window(title, pid=self.parvane.pid) is None, f"the window {title!r} gone")

    def keys(self, *keysyms):
        press(self.session.x, list(keysyms))

    def focused(self, window):
        poll(lambda: self.session.has_focus(window), "the keyboard in the dialog")

    def from_main(self, *menu_keys):
        self.session.focus(self.main)
        for keysyms in menu_keys:
            self.keys(*keysyms)

    # One opening and closing of each dialog.
    def about(self):
        self.from_main(["Alt_L", "a"])
        self.focused(self.window(ABOUT))
        self.keys("Alt_L", "o")  # its OK button
        self.gone(ABOUT)

    def file_dialog(self):
        self.from_main(["Alt_L", "o"], ["s"])
        self.focused(self.window(FILE_DIALOG))
        self.keys("Escape")
        self.gone(FILE_DIALOG)

    def printer_question(self):
        self.from_main(["Alt_L", "o"], ["p"])
        self.focused(self.window(QUESTION))
        self.keys("Alt_L", "n")
        self.gone(QUESTION)

    def overwrite_question(self):
        self.from_main(["Alt_L", "o"], ["s"])
        dialog = self.window(FILE_DIALOG)
        self.focused(dialog)
        # The first time its whole name; then the dialog opens in its folder.
        name = os.path.basename(self.existing) if getattr(self, "typed", False) else self.existing
        self.session.xdotool("type", "--delay", "5", name)
        time.sleep(0.05)
        self.keys("Return")
        self.focused(self.window(OVERWRITE))
        self.keys("Escape")
        self.gone(OVERWRITE)
        self.gone(FILE_DIALOG)
        self.typed = True

    def auto_prompt(self):
        self.count = getattr(self, "count", 0) + 1
        self.session.set_clipboard_text(f"text {self.count}")
        dialog = self.window(PROMPT)
        self.focused(dialog)
        self.session.send_close_request(dialog)
        self.gone(PROMPT)

    def exists_warning(self):
        self.count = getattr(self, "count", 0) + 1
        self.session.set_clipboard_text(f"text {self.count}")
        dialog = self.window(PROMPT)
        self.focused(dialog)
        if not getattr(self, "checked", False):
            self.keys("Alt_L", "f")  # the first append makes the file
            self.gone(PROMPT)
            self.checked = True
            return
        self.keys("Alt_L", "f")
        box = self.window(EXISTS)
        self.focused(box)
        self.keys("Escape")
        self.gone(EXISTS)
        self.session.send_close_request(dialog)
        self.gone(PROMPT)


DIALOGS = {
    "about": (Driver.about, False),
    "file-dialog": (Driver.file_dialog, False),
    "printer-question": (Driver.printer_question, False),
    "overwrite-question": (Driver.overwrite_question, False),
    "auto-prompt": (Driver.auto_prompt, True),
    "exists-warning": (Driver.exists_warning, True),
}


def run(session, binary, dialog, cycles):
    session.set_clipboard_text("a text for the dialogs")
    work = session.new_folder(f"run-{time.monotonic_ns()}")
    os.makedirs(os.path.join(session.home, "Desktop"), exist_ok=True)  # where Auto-Prompt appends
    env = dict(session.env, CUPS_SERVER=os.path.join(session.root_dir, "no-spooler.sock"))
    parvane = session.start_parvane(binary=binary, cwd=work, env=env)
    main = session.main_window(parvane)
    driver = Driver(session, parvane, main)
    driver.existing = os.path.join(work, "existing.txt")
    with open(driver.existing, "w") as f:
        f.write("already here\n")
    cycle, auto = DIALOGS[dialog]
    if auto:
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        session.focus(main)
        session.key("alt+s", "p")
        item = atspi.menu_item(app, "Auto Prompt Mode")
        wait_until(lambda: has_state(item, "STATE_CHECKED"), 5, "Auto Prompt Mode checked")
        if dialog == "exists-warning":
            cycle(driver)  # makes the file
            session.set_clipboard_text("check the box")
            box_dialog = driver.window(PROMPT)
            driver.focused(box_dialog)
            box = atspi.find(app, "ROLE_CHECK_BOX", name="Check to see if file exists", showing=True)
            session.click_accessible(box, box_dialog)
            wait_until(lambda: has_state(box, "STATE_CHECKED"), 5, "the existence box checked")
            # The box is kept with an append: one, past the warning.
            driver.keys("Alt_L", "f")
            driver.focused(driver.window(EXISTS))
            driver.keys("Return")
            driver.gone(EXISTS)
            driver.gone(PROMPT)
    samples = {}
    for i in range(1, cycles + 1):
        cycle(driver)
        if i in (10, 100, 300, cycles) or i % 1000 == 0:
            time.sleep(0.5)
            samples[i] = resident_kb(parvane.pid)
    parvane.stop()
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dialogs", nargs="*", metavar="DIALOG", help=f"any of {', '.join(DIALOGS)} (default all)")
    parser.add_argument("--cycles", type=int, default=1000)
    parser.add_argument("--parvane", default=os.path.join(ROOT, "build", "bench", "parvane"))
    parser.add_argument("--also", action="append", default=[], metavar="NAME=BIN")
    args = parser.parse_args()
    for dialog in args.dialogs:
        if dialog not in DIALOGS:
            parser.error(f"no dialog {dialog!r}: choose from {', '.join(DIALOGS)}")
    args.dialogs = args.dialogs or list(DIALOGS)
    builds = [("parvane", args.parvane)] + [tuple(named.split("=", 1)) for named in args.also]
    print(f"| dialog | build | resident after 10 (MB) | after {args.cycles} | growth (MB) | kB per opening | "
          "MB after 10, 100, 300, ... |")
    print("|---|---|---|---|---|---|---|")
    with Session("dialog_memory", window_manager=True) as session:
        for dialog in args.dialogs:
            for name, binary in builds:
                started = time.monotonic()
                samples = run(session, binary, dialog, args.cycles)
                first, last = samples[10], samples[args.cycles]
                print(f"| {dialog} | {name} | {first / 1024:.1f} | {last / 1024:.1f} | {(last - first) / 1024:.2f} | "
                      f"{(last - first) / max(1, args.cycles - 10):.1f} | "
                      f"{', '.join(f'{kb / 1024:.1f}' for _, kb in sorted(samples.items()))} | "
                      f"({time.monotonic() - started:.0f} s)",
                      flush=True)


if __name__ == "__main__":
    main()
