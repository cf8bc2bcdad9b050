#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A flood of calls on the session bus in Auto Prompt Mode: a call that may
open a dialog (SaveToFile, AutoPrompt, and SelectCopy, whose copy is captured
and prompts) gets the error org.parvane.Parvane.Error.Busy while a dialog
is open or on its way, so there is never more than one dialog and memory does
not grow; calls that only change the text still run inside the dialog's loop;
the window answers throughout, a read of the whole 64000-byte Text at the
speed of a call that does nothing."""

import os
import time

from gi.repository import Gio, GLib

from parvane_desktop import Session, expect, expect_equal, run, step, wait_for_text, wait_until, write_record

BUS_NAME = "org.parvane.Parvane"
PATH = "/org/parvane/Parvane"
INTERFACE = "org.parvane.Parvane"
BUSY = "org.parvane.Parvane.Error.Busy"
DIALOGS = ("File Save", "Auto-Prompt")
# Half of them open a dialog; the others leave the text whole, so that each read
# of Text meanwhile is of all 64000 bytes.
MIXED = ["SaveToFile", "MakeWritable", "AutoPrompt", "ClearSelection", "SelectCopy", "MakeWritable", "AutoPrompt",
         "ClearSelection"]
OPENING = ("SaveToFile", "AutoPrompt", "SelectCopy")
CALLS = 10000
BATCH = 500
# Generous: each bound catches a fault of orders of magnitude, not a slow machine.
MEMORY_SLACK = 5 << 20
SLOWEST_READ = 2.0


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


class Bus:
    def __init__(self):
        self.connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.replies = {"ok": 0, "busy": 0, "other": []}
        self.pending = 0

    def _done(self, connection, result, method):
        self.pending -= 1
        try:
            connection.call_finish(result)
            self.replies["ok"] += 1
        except GLib.Error as error:
            if BUSY in error.message:
                self.replies["busy"] += 1
            else:
                self.replies["other"].append(f"{method}: {error.message}")

    def post(self, method):
        """An asynchronous call: the flood does not wait for each reply."""
        self.pending += 1
        self.connection.call(BUS_NAME, PATH, INTERFACE, method, None, None, Gio.DBusCallFlags.NONE, 60000, None,
                             self._done, method)

    def drain(self, timeout):
        context = GLib.MainContext.default()
        end = time.monotonic() + timeout
        while self.pending and time.monotonic() < end:
            context.iteration(False) or time.sleep(0.001)
        return self.pending == 0

    def call(self, method):
        return self.connection.call_sync(BUS_NAME, PATH, INTERFACE, method, None, None, Gio.DBusCallFlags.NONE,
                                         10000, None)

    def text(self):
        reply = self.connection.call_sync(BUS_NAME, PATH, "org.freedesktop.DBus.Properties", "Get",
                                          GLib.Variant("(ss)", (INTERFACE, "Text")), None, Gio.DBusCallFlags.NONE,
                                          10000, None)
        return reply.unpack()[0]


def timed(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def dialogs_of(session, pid):
    return [w for w in session.windows_of(pid) if session.window_title(w) in DIALOGS]


def test():
    with Session("test_bus_flood") as session:
        folder = session.new_folder("flood")
        write_record(folder, x=200, y=150, cx=640, cy=400, fAutoPrompt=1)
        full = "x" * 63990 + "\nlast line"
        session.set_clipboard_text(full)
        parvane = session.start_parvane(cwd=folder)
        window = session.main_window(parvane)
        text = session.accessibility().text_control(session.accessibility().application(parvane.pid))
        wait_for_text(text, full[:64000], "the text after start-up")
        session.wait_for_bus_name(BUS_NAME)
        bus = Bus()

        with step("the file dialog once, so that what the toolkit keeps after it is there before"):
            bus.call("SaveToFile")
            wait_until(lambda: dialogs_of(session, parvane.pid), 10, "the file dialog")
            session.key("Escape")
            wait_until(lambda: not dialogs_of(session, parvane.pid), 10, "the file dialog gone")
            time.sleep(0.5)
            before = resident_bytes(parvane.pid)

        with step(f"{CALLS} mixed calls: at most one dialog, the busy ones refused, Text read meanwhile"):
            most_dialogs = 0
            slowest_read = slowest_call = 0.0
            for sent in range(0, CALLS, BATCH):
                for i in range(sent, sent + BATCH):
                    bus.post(MIXED[i % len(MIXED)])
                if sent == 0:
                    bus.post("FocusPaste")  # a paste of the 64000 bytes the clipboard holds: the same text
                slowest_read = max(slowest_read, timed(bus.text))
                slowest_call = max(slowest_call, timed(lambda: bus.call("MakeWritable")))
                most_dialogs = max(most_dialogs, len(dialogs_of(session, parvane.pid)))
            expect(bus.drain(60), "replies to the flood", "all within 60 s", f"{bus.pending} missing")
            most_dialogs = max(most_dialogs, len(dialogs_of(session, parvane.pid)))
            session.screenshot("after-the-flood")
            print(f"replies {bus.replies['ok']} taken, {bus.replies['busy']} busy; slowest Text read "
                  f"{slowest_read * 1000:.1f} ms, slowest other call {slowest_call * 1000:.1f} ms")
            expect_equal("replies other than success or busy", [], bus.replies["other"][:5])
            expect_equal("dialogs open at the most", 1, most_dialogs)
            opening = sum(1 for i in range(CALLS) if MIXED[i % len(MIXED)] in OPENING)
            expect_equal("busy replies: every call that opens a dialog but the first", opening - 1,
                         bus.replies["busy"])
            expect_equal("the text after the flood", full[:64000], bus.text())
            expect(slowest_read < SLOWEST_READ and slowest_call < SLOWEST_READ, "the window's answers",
                   f"each within {SLOWEST_READ} s", f"Text {slowest_read:.3f} s, MakeWritable {slowest_call:.3f} s")

        with step("the text-only calls ran inside the dialog's loop; closing the one dialog leaves none"):
            bus.call("ClearAll")
            wait_for_text(text, "", "the text after ClearAll with a dialog open")
            expect_equal("Text after ClearAll", "", bus.text())
            status, out, err = session.run_parvane("--send", "save-to-file")
            expect(status == 1 and "busy" in err and len(err.strip().splitlines()) == 1,
                   "parvane --send save-to-file with a dialog open", "status 1 and one line saying it is busy",
                   f"status {status}, {err!r}")
            session.key("Escape")
            wait_until(lambda: not dialogs_of(session, parvane.pid), 10, "no dialog after one Escape",
                       show=lambda: [session.window_title(w) for w in dialogs_of(session, parvane.pid)])
            time.sleep(0.5)
            expect_equal("dialogs after a second", [], dialogs_of(session, parvane.pid))
            grown = resident_bytes(parvane.pid) - before
            print(f"resident memory grew by {grown / 1024:.0f} kB")
            expect(grown < MEMORY_SLACK, "resident memory after the flood", "within 5 MB of before",
                   f"{grown / 1048576:.1f} MB more")

        with step("with no dialog open, a call that opens one is taken again"):
            bus.call("AutoPrompt")
            wait_until(lambda: dialogs_of(session, parvane.pid), 10, "the Auto-Prompt dialog",
                       show=lambda: [session.window_title(w) for w in session.windows_of(parvane.pid)])
            expect(parvane.running(), "parvane after the flood", "still running", "ended")
            session.focus(window)


if __name__ == "__main__":
    run(test)
