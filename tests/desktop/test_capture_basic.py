#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture of another program's clipboard: the text already there at start-up
(once, also in append mode with the separator on), changes made while another
program has the focus, clipboards without text emptying the control in replace
mode, and an owner that exits taking nothing with it."""

import os
import time

from parvane_desktop import (HERE, Session, expect, expect_equal, run, step, text_of, wait_for_text, wait_until,
                             write_record)

AT_START = "already on the clipboard\nwhen Parvane starts"
PICTURE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "res", "images", "icon.png")


def stays(text, expected, what, seconds=1.5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        expect_equal(what, expected, text_of(text))
        time.sleep(0.1)


def test():
    with Session("test_capture_basic") as session:
        atspi = session.accessibility()
        session.set_clipboard_text(AT_START)

        with step("start-up text appears once, also in append mode with the separator on"):
            folder = session.new_folder("append-with-separator")
            write_record(folder, fAppend=1, fAddSpacesToAppend=1)
            parvane = session.start_parvane(cwd=folder, name="parvane-append")
            window = session.main_window(parvane)
            text = atspi.text_control(atspi.application(parvane.pid))
            wait_for_text(text, AT_START, "the text control after start-up in append mode")
            stays(text, AT_START, "the text control a moment later")
            session.screenshot("start-up-append")
            session.send_close_request(window)
            expect_equal("exit status", 0, parvane.wait_exit(15))

        parvane = session.start_parvane(cwd=session.new_folder("replace"))
        session.main_window(parvane)
        text = atspi.text_control(atspi.application(parvane.pid))

        with step("start-up text appears in replace mode"):
            wait_for_text(text, AT_START, "the text control after start-up")

        with step("a change while another program has the focus"):
            other = session.start_helper("another-program", "window")
            other_window = wait_until(lambda: session.find_window("Another program"), 10, "the other program's window")
            session.focus(other_window)
            session.set_clipboard_text("copied in another program")
            wait_for_text(text, "copied in another program", "the text control after an unfocused change")
            expect(session.has_focus(other_window), "the input focus after the capture",
                   "still on the other program", f"window {session.focused_window()}")
            other.stop()

        cases = [
            ("a picture (image/png only)", lambda: session.set_clipboard_file(PICTURE, "image/png")),
            ("an empty text", lambda: session.set_clipboard_text("")),
            ("the clipboard cleared (owner set to None)", session.release_clipboard),
        ]
        for label, make_clipboard in cases:
            with step(f"{label} empties the control in replace mode"):
                session.set_clipboard_text(f"text before {label}")
                wait_for_text(text, f"text before {label}", "the text control before the change")
                make_clipboard()
                wait_for_text(text, "", f"the text control after {label}")

        with step("an owner that exits loses nothing"):
            kept = "kept after its owner exits"
            session.set_clipboard_text(kept)
            wait_for_text(text, kept, "the text control before the owner exits")
            owners = session.xclip_owner_pids()
            expect(len(owners) >= 1, "xclip processes serving the clipboard", "one", owners)
            before = session.clipboard_owner()
            for pid in owners:
                os.kill(pid, 9)
            wait_until(lambda: session.clipboard_owner() != before, 5, "the clipboard's owner window after xclip exits",
                       f"another than {before:#x}")
            stays(text, kept, "the text control after its owner exited")
            expect_equal("what `xclip -o` reads after the owner exited", (0, kept), session.read_clipboard())
            session.screenshot("owner-exited")

        with step("still closes cleanly"):
            session.send_close_request(session.main_window(parvane))
            expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
