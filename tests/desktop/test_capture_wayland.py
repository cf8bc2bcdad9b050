#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture on a Wayland compositor with a clipboard-manager protocol (sway):
while a native Wayland window has the focus, texts copied by a native program
reach Parvane, which runs on XWayland, in order, also 200 at 50 per second;
Parvane's own copy is pasted exactly by native programs, and its clearing
empties the clipboard for them; a source that never writes leaves the window
responsive; an owner that exits takes nothing with it, unless its text was a
secret. Without any clipboard to watch, Parvane says so once."""

import os
import re
import shutil
import signal
import time

from parvane_desktop import expect, expect_equal, fail, run, step, text_of, wait_for_text, wait_until
from wayland_desktop import WaylandSession, run_as_test_user, write_append_profile

AT_START = "on the clipboard before Parvane starts\n"
UNICODE = "ünïcödé ✓ 𝄞\tend"
COUNT = 200
RATE = 50.0


def token(n):
    return f"<{n:03d}>"


def order_problems(seen):
    expected = list(range(COUNT))
    if seen == expected:
        return None
    missing = sorted(set(expected) - set(seen))
    first_out_of_order = next((i for i in range(1, len(seen)) if seen[i] <= seen[i - 1]), None)
    parts = [f"{len(seen)} captured"]
    if missing:
        parts.append(f"missing {len(missing)}: {missing[:20]}")
    if first_out_of_order is not None:
        parts.append(f"out of order or repeated at {first_out_of_order}: "
                     f"{seen[max(0, first_out_of_order - 3):first_out_of_order + 3]}")
    return "; ".join(parts)


def test():
    copies = run_as_test_user("test_capture_wayland", ["PARVANE_BIN", "PARVANE_WAYLAND_TEST_SOURCE"])
    try:
        with WaylandSession("test_capture_wayland") as session:
            body(session)
    finally:
        for folder in copies:
            shutil.rmtree(folder, ignore_errors=True)


def body(session):
    atspi = session.accessibility()
    session.wl_copy(AT_START)

    folder = session.new_folder("append")
    write_append_profile(folder)
    parvane = session.start_parvane(cwd=folder)
    session.main_window(parvane)
    text = atspi.text_control(atspi.application(parvane.pid))
    expected = AT_START

    with step("the text on the Wayland clipboard at start-up"):
        wait_for_text(text, expected, "the text control after start-up")

    foot = session.start_native_window("native-window")
    session.focus_wayland_window(foot.pid)

    with step("texts copied while a native Wayland window has the focus arrive in order"):
        for label in ("first", UNICODE, "third\n"):
            session.wl_copy(label)
            expected += label
            wait_for_text(text, expected, f"the text control after wl-copy {label!r}")
        expect_equal("the focused window", foot.pid, (session.focused() or {}).get("pid"))

    with step(f"{COUNT} texts at {RATE:g} per second all arrive in order"):
        before = text_of(text)
        started = time.monotonic()
        for n in range(COUNT):
            delay = started + n / RATE - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            session.wl_copy(token(n))
        rate = COUNT / (time.monotonic() - started)
        print(f"set {COUNT} texts at {rate:.1f} per second")
        if rate < RATE * 0.8:
            fail(f"this machine set the texts at only {rate:.1f} per second, too slow for a test at {RATE:g}")
        wait_until(lambda: token(COUNT - 1) in text_of(text), 15, "the last text arriving", token(COUNT - 1),
                   show=lambda: text_of(text)[-200:])
        time.sleep(0.3)
        content = text_of(text)
        expect(content.startswith(before), "the text before the burst", "kept", repr(content[:200]))
        problem = order_problems([int(m) for m in re.findall(r"<(\d{3})>", content[len(before):])])
        if problem:
            session.screenshot("rapid-failed")
            fail(f"captured texts: expected all {COUNT} in order, saw {problem}")
        expected = before + "".join(token(n) for n in range(COUNT))
        expect_equal("the text control's whole text", expected, content)

    with step("Copy PRVN to Clipboard is pasted exactly by a native program"):
        session.focus_wayland_window(parvane.pid)
        session.key("alt+o", "c")
        wait_until(lambda: session.wl_paste() == (0, expected.encode()), 5,
                   "wl-paste reading Parvane's whole text", show=lambda: session.wl_paste()[1][-120:])
        expect_equal("the text control after its own copy (never reported back)", expected, text_of(text))
        session.focus_wayland_window(foot.pid)
        # Pasted again, now that another window has the focus.
        expect_equal("wl-paste with the native window focused", (0, expected.encode()), session.wl_paste())

    with step("a source that never writes leaves the window responsive"):
        silent = start_test_source(session, "silent")
        slowest = 0.0
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            started = time.monotonic()
            seen = text_of(text)
            slowest = max(slowest, time.monotonic() - started)
            expect_equal("the text while the source is silent (append mode, no new text)", expected, seen)
            time.sleep(0.2)
        expect(slowest < 1.0, "time for AT-SPI to read the text while the source is silent", "under 1 s",
               f"{slowest:.2f} s")
        session.wl_copy("<after the silent one>")
        expected += "<after the silent one>"
        wait_for_text(text, expected, "the text control after the next copy")
        silent.stop()

    with step("an owner that exits takes nothing with it"):
        session.wl_copy("<kept>")
        expected += "<kept>"
        wait_for_text(text, expected, "the text control before the owner exits")
        owners = [pid for pid in session.session_pids() if session.program_name(pid) == "wl-copy"]
        expect(len(owners) == 1, "wl-copy processes serving the clipboard", "one", owners)
        os.kill(owners[0], signal.SIGKILL)
        wait_until(lambda: session.program_name(owners[0]) is None, 5, "the wl-copy owner gone")
        wait_until(lambda: session.wl_paste() == (0, b"<kept>"), 5, "wl-paste after the owner exited",
                   show=session.wl_paste)
        time.sleep(0.3)
        expect_equal("the text control after the owner exited (nothing new)", expected, text_of(text))

    with step("a text marked secret is a clipboard without text, and goes with its owner"):
        secret = start_test_source(session, "secret", "<password>")
        time.sleep(0.5)
        expect_equal("the text control after a password manager's copy (append mode: nothing added)", expected,
                     text_of(text))
        secret.stop()
        wait_until(lambda: session.wl_paste()[0] not in (0, None), 5, "wl-paste finding no text once the owner left",
                   show=session.wl_paste)
        time.sleep(0.3)
        expect_equal("wl-paste a moment later (the secret not kept)", 1, session.wl_paste()[0])
        expect_equal("the text control (append mode: an empty clipboard adds nothing)", expected, text_of(text))

    with step("Clear Clipboard & PRVN empties the clipboard for native programs"):
        session.wl_copy("<to be cleared>")
        expected += "<to be cleared>"
        wait_for_text(text, expected, "the text control before clearing")
        session.focus_wayland_window(parvane.pid)
        session.key("alt+o", "e")
        wait_for_text(text, "", "the text control after Clear Clipboard & PRVN")
        wait_until(lambda: session.wl_paste("text")[0] == 1, 5, "wl-paste finding no text after the clearing",
                   show=lambda: (session.wl_paste("text"), session.wl_paste_types()))
        expect_equal("text types offered after the clearing", [],
                     [t for t in session.wl_paste_types() if t.startswith("text/") or t.endswith("STRING")])
        session.focus_wayland_window(foot.pid)
        session.wl_copy("<after clearing>")
        wait_for_text(text, "<after clearing>", "the text control after the next copy")

    with step("still closes cleanly"):
        session.focus_wayland_window(parvane.pid)
        session.send_close_request(session.main_window(parvane))
        expect_equal("exit status", 0, parvane.wait_exit(15))
        expect("clipboard" not in parvane.log(), "parvane's output", "no word about the clipboard",
               repr(parvane.log()))

    # Parvane's windows stay on X11; Qt's offscreen plugin stands for a
    # session without X11, whose compositor cannot mirror its clipboard there.
    with step("without data-control, the X11 clipboard through XWayland, nothing said"):
        env = dict(session.env, WAYLAND_DISPLAY="no-such-compositor")
        other = session.start_parvane(cwd=session.new_folder("x11"), name="parvane-x11", env=env)
        other_text = atspi.text_control(atspi.application(other.pid))
        session.set_clipboard_text("<through X11>")
        wait_for_text(other_text, "<through X11>", "the text control after an X11 program's copy")
        output = other.log()
        other.stop()
        expect("clipboard" not in output, "parvane's output", "no word about the clipboard", repr(output))

    with step("without data-control and without X11, the lack of a clipboard said once"):
        env = dict(session.env, WAYLAND_DISPLAY="no-such-compositor", QT_QPA_PLATFORM="offscreen")
        other = session.start_parvane(cwd=session.new_folder("offscreen"), name="parvane-offscreen", env=env)
        wait_until(lambda: "no clipboard to watch" in other.log(), 10, "parvane saying it has no clipboard",
                   show=other.log)
        time.sleep(0.5)
        output = other.log()
        other.stop()
        expect_equal(f"mentions of the missing clipboard in the output {output!r}", 1,
                     output.count("no clipboard to watch"))


def start_test_source(session, *args):
    source = session.start_program(f"{args[0]}-source", [os.environ["PARVANE_WAYLAND_TEST_SOURCE"], *args])
    wait_until(lambda: "ready" in source.log(), 10, f"the {args[0]} source owning the clipboard", show=source.log)
    return source


if __name__ == "__main__":
    run(test)
