#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies on the desktop wake only the clipboard's own watcher: the toolkit's
event thread, which the X server told of every clipboard change as well, is
left asleep once it has heard of the first. The window is minimised, so that
no drawing brings that thread events of its own."""

import os

from parvane_desktop import Session, expect, run, step, text_of, wait_until

COPIES = 60


def thread_switches(pid, name):
    """Context switches so far of the thread of that name in the process."""
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                if comm.read().strip() != name:
                    continue
            with open(f"/proc/{pid}/task/{tid}/status") as status:
                fields = dict(line.split(":", 1) for line in status if ":" in line)
        except FileNotFoundError:
            continue
        return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
    return None


def test():
    with Session("test_capture_wakeups", window_manager=True) as session:
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        text = atspi.text_control(atspi.application(parvane.pid))

        with step(f"{COPIES} copies leave the toolkit's event thread asleep"):
            session.set_clipboard_text("first")
            wait_until(lambda: text_of(text) == "first", 10, "the first copy shown", "first")
            session.xdotool("windowminimize", "--sync", str(window.id))
            before = thread_switches(parvane.pid, "QXcbEventQueue")
            expect(before is not None, "the toolkit's X event thread", "found", "no such thread")
            for n in range(COPIES):
                session.set_clipboard_text(f"copy {n}")
            last = f"copy {COPIES - 1}"
            wait_until(lambda: text_of(text) == last, 10, "the last copy shown", last)
            woken = thread_switches(parvane.pid, "QXcbEventQueue") - before
            print(f"the toolkit's event thread woke {woken} times for {COPIES} copies")
            expect(woken < COPIES // 3, f"wake-ups of the toolkit's event thread for {COPIES} copies",
                   f"fewer than {COPIES // 3}", woken)


if __name__ == "__main__":
    run(test)
