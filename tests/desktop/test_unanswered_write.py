#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Nothing is written or printed that the user did not choose, on the real
binary: a logout (SIGTERM, SIGHUP) while "ATTENTION!" or "Is Your Printer
Ready?" is open, never answered, ends Parvane the normal way with the file
as it was, nothing printed and the settings saved; a save beyond the
process's file-size limit fails like a full disk instead of ending it; and an
Auto-Prompt append made while another program appends to the same file in a
tight loop loses none of that program's records."""

import os
import re
import signal
import subprocess
import sys
import time

from parvane_desktop import (Session, describe, expect, expect_equal, has_state, parvane_binary, run, step,
                             stored_record, wait_for_text, wait_until)
from private_spooler import Spooler

SAVE_BOX = "ATTENTION!"
PRINT_BOX = "Is Your Printer Ready?"
FILE_DIALOG = "File Save"
PROMPT = "Auto-Prompt"

# Appends numbered records to a file, each in one write in append mode, until
# a stop file appears; prints how many it wrote.
APPENDER = r"""
import os, sys
target, stop = sys.argv[1], sys.argv[2]
fd = os.open(target, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
n = 0
print("ready", flush=True)
while not os.path.exists(stop) or n < 20000:
    os.write(fd, b"record %07d\n" % n)
    n += 1
    if n >= 400000:
        break
print(n, flush=True)
"""


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def expect_saved(folder, what):
    expect(stored_record(folder) is not None, f"{what}: the settings in PRVN.INI", "a stored record",
           f"none; files: {sorted(os.listdir(folder))}")


class Parvane:
    """One run of the binary in a folder of its own, with the text control found."""

    def __init__(self, session, name, env=None, binary=None, args=()):
        self.session = session
        self.folder = session.new_folder(name)
        self.program = session.start_parvane(cwd=self.folder, name=name, env=env, binary=binary, args=args)
        self.main = session.main_window(self.program)
        self.atspi = session.accessibility()
        self.app = self.atspi.application(self.program.pid)
        self.text = self.atspi.text_control(self.app)

    def capture(self, text):
        self.session.set_clipboard_text(text)
        wait_for_text(self.text, text, "the text control after the capture")

    def window(self, title, what=None):
        return wait_until(lambda: self.session.find_window(title, pid=self.program.pid), 10,
                          what or f"a window titled {title!r}")

    def save_as(self, path):
        """Save to file through the menu, the full name typed into the dialog."""
        self.session.focus(self.main)
        self.session.key("alt+o", "s")
        dialog = self.window(FILE_DIALOG)
        self.session.focus(dialog)
        self.session.xdotool("type", "--delay", "10", path)
        self.session.key("Return")

    def ends_normally_on(self, signal_number, what):
        os.kill(self.program.pid, signal_number)
        expect_equal(f"exit status after {what}", 0, self.program.wait_exit(10))
        expect_saved(self.folder, what)


def test():
    with Session("test_unanswered_write", window_manager=True) as session:
        spooler = Spooler(session)
        spooler.start()
        spooler.add_default_queue()
        env = dict(spooler.env)
        for variable in ("PRINTER", "LPDEST"):
            env.pop(variable, None)
        files = session.new_folder("files")

        with step("SIGTERM while the overwrite question is open: the file is kept"):
            target = os.path.join(files, "kept.txt")
            with open(target, "wb") as f:
                f.write(b"old bytes")
            parvane = Parvane(session, "at-overwrite", env=env)
            parvane.capture("new text")
            parvane.save_as(target)
            parvane.window(SAVE_BOX)
            session.screenshot("overwrite-question-before-sigterm")
            parvane.ends_normally_on(signal.SIGTERM, "SIGTERM at the question")
            expect_equal("the file after SIGTERM at the question", b"old bytes", read(target))
            expect_equal("files beside it", ["kept.txt"], sorted(os.listdir(files)))

        with step("SIGHUP while the printer question is open: nothing is printed"):
            parvane = Parvane(session, "at-print", env=env)
            parvane.capture("not to be printed")
            session.focus(parvane.main)
            session.key("alt+o", "p")
            parvane.window(PRINT_BOX)
            session.screenshot("printer-question-before-sighup")
            parvane.ends_normally_on(signal.SIGHUP, "SIGHUP at the question")
            time.sleep(0.5)  # a job would have reached the spooler by now
            expect_equal("the queue's output", b"", spooler.printed())
            expect_equal("jobs waiting", [], spooler.unfinished_jobs())

        with step("a save beyond the file-size limit fails like a full disk"):
            limited = os.path.join(files, "limited.txt")
            # The settings file is far smaller than the limit; the text is not.
            parvane = Parvane(session, "size-limit", env=env, binary="/usr/bin/prlimit",
                              args=("--fsize=4096", "--", parvane_binary()))
            parvane.capture("x" * 20000)
            parvane.save_as(limited)
            wait_until(lambda: session.find_window(FILE_DIALOG, pid=parvane.program.pid) is None, 10,
                       "the file dialog closing", show=lambda: "still mapped")
            time.sleep(0.5)
            expect(parvane.program.running(), "parvane after the failed save", "still running",
                   f"ended with {parvane.program.popen.returncode}")
            expect_equal("files in the folder: no new or temporary file", ["kept.txt"], sorted(os.listdir(files)))
            session.send_close_request(parvane.main)
            expect_equal("exit status", 0, parvane.program.wait_exit(15))
            expect_saved(parvane.folder, "after the failed save")

        with step("an append while another program appends to the same file loses none of its records"):
            shared = os.path.join(files, "shared.log")
            stop = os.path.join(files, "stop")
            parvane = Parvane(session, "appending", env=env)
            session.focus(parvane.main)
            session.key("alt+s", "p")
            item = parvane.atspi.menu_item(parvane.app, "Auto Prompt Mode")
            wait_until(lambda: has_state(item, "STATE_CHECKED"), 5, "Auto Prompt Mode checked",
                       show=lambda: describe(item))
            text = "\n".join(f"parvane line {i:05d}" for i in range(2500))  # about 50 kB
            session.set_clipboard_text(text)
            dialog = parvane.window(PROMPT)
            session.focus(dialog)
            session.xdotool("type", "--delay", "10", shared)
            appender = subprocess.Popen([sys.executable, "-c", APPENDER, shared, stop], stdout=subprocess.PIPE,
                                        text=True)
            try:
                expect_equal("the other program", "ready", appender.stdout.readline().strip())
                session.key("alt+f")
                wait_until(lambda: session.find_window(PROMPT, pid=parvane.program.pid) is None, 10,
                           "the Auto-Prompt dialog closing", show=lambda: "still mapped")
                mine = text.replace("\n", "\r\n").encode() + b"\n\n"
                wait_until(lambda: mine in (read(shared) or b""), 10, "the text appended whole, LF LF after it")
            finally:
                open(stop, "w").close()
                written = int(appender.communicate(timeout=60)[0].strip())
            content = read(shared)
            expect_equal("copies of the text in the file", 1, content.count(mine))
            theirs = content.replace(mine, b"", 1)
            records = re.findall(rb"record (\d{7})\n", theirs)
            expect_equal("the other program's records, each whole", written, len(records))
            expect_equal("bytes besides its records and the text", len(theirs), len(records) * 15)
            expect(records == sorted(records), "the other program's records", "in their order", "out of order")

        with step("a lower Auto-Prompt dialog closed from its title bar after a choice in the upper one does nothing"):
            nested = os.path.join(files, "nested.txt")
            session.set_clipboard_text("lower")
            lower = parvane.window(PROMPT, "the lower Auto-Prompt dialog")
            session.set_clipboard_text("upper")
            upper = wait_until(lambda: next((w for w in session.windows_of(parvane.program.pid)
                                             if session.window_title(w) == PROMPT and w.id != lower.id), None), 10,
                               "the upper Auto-Prompt dialog over the lower one")
            session.focus(upper)
            session.xdotool("type", "--delay", "10", nested)
            session.key("alt+f")
            wait_until(lambda: read(nested) == b"upper\n\n", 10, "the upper dialog's append", show=lambda: read(nested))
            session.screenshot("lower-prompt-left-open")
            session.send_close_request(lower)
            wait_until(lambda: session.find_window(PROMPT, pid=parvane.program.pid) is None, 10,
                       "the lower dialog closing", show=lambda: "still mapped")
            time.sleep(0.5)
            expect_equal("the file after the lower dialog was closed", b"upper\n\n", read(nested))
            expect_equal("the shared log after it", content, read(shared))
            parvane.ends_normally_on(signal.SIGTERM, "SIGTERM after the appends")


if __name__ == "__main__":
    run(test)
