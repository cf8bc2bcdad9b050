#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The session ending Parvane from outside: SIGTERM (logout, kill), SIGHUP
(the terminal went away) and SIGINT (Ctrl+C) end it the normal way, with the
window's place and the switches of the run in PRVN.INI and exit status 0,
also while the user holds a drag out of the window; the X server going away
neither hangs nor crashes it, and the settings are saved still."""

import os
import signal
import time

from parvane_desktop import (Session, expect, expect_equal, extents, fail, has_state, run, step, stored_record,
                             top_level, wait_until)

MOVED_TO = (140, 100)


def start_and_change(session, atspi, name):
    """Parvane in a folder of its own, WordWrap switched on through the menu and the window moved."""
    folder = session.new_folder(name)
    parvane = session.start_parvane(cwd=folder, name=name)
    window = session.main_window(parvane)
    app = atspi.application(parvane.pid)
    session.focus(window)
    session.key("alt+s", "w")
    wait_until(lambda: has_state(atspi.menu_item(app, "WordWrap"), "STATE_CHECKED"), 5,
               "WordWrap after Alt+S, W", "checked")
    session.xdotool("windowmove", window.id, *MOVED_TO)
    wait_until(lambda: session.geometry(window)[:2] == MOVED_TO, 5, "the window after windowmove", MOVED_TO,
               show=lambda: session.geometry(window))
    # The X server has moved it; Parvane learns of it a moment later. A signal
    # sent before that would rightly save the place it knew.
    frame = top_level(atspi.text_control(app))
    wait_until(lambda: extents(frame)[:2] == MOVED_TO, 5, "Parvane knowing of the move", MOVED_TO,
               show=lambda: extents(frame))
    return folder, parvane, window


def expect_saved(folder, window_geometry, what):
    record = stored_record(folder)
    if record is None:
        fail(f"{what}: PRVN.INI holds no 48-byte PRVN/WINPOS record; files: {sorted(os.listdir(folder))}")
    expect_equal(f"{what}: WordWrap in the record", 1, record["fWordWrap"])
    x, _, width, height = window_geometry
    expect_equal(f"{what}: x, cx, cy in the record", (x, width, height), (record["x"], record["cx"], record["cy"]))


def test():
    with Session("test_session_end", window_manager=True) as session:
        atspi = session.accessibility()

        for name in ("SIGTERM", "SIGHUP", "SIGINT"):
            with step(f"{name} ends it normally"):
                folder, parvane, window = start_and_change(session, atspi, name.lower())
                placed = session.geometry(window)
                os.kill(parvane.pid, getattr(signal, name))
                expect_equal(f"exit status after {name}", 0, parvane.wait_exit(10))
                expect_saved(folder, placed, f"after {name}")

        with step("SIGTERM while a drag out of the text is held ends it normally"):
            folder, parvane, window = start_and_change(session, atspi, "sigterm-dragging")
            placed = session.geometry(window)
            x, y, width, height = extents(atspi.text_control(atspi.application(parvane.pid)))
            session.xdotool("mousemove", str(x + width // 3), str(y + height // 3))
            session.xdotool("mousedown", "3")
            try:
                for i in range(1, 8):
                    session.xdotool("mousemove", str(x + width // 3 + 6 * i), str(y + height // 3 + 3 * i))
                    time.sleep(0.05)
                dnd = session.atom("XdndSelection")
                wait_until(lambda: session.x.get_selection_owner(dnd) != 0, 5, "the drag under way",
                           "an owner of XdndSelection")
                os.kill(parvane.pid, signal.SIGTERM)
                expect_equal("exit status after SIGTERM with the button still held", 0, parvane.wait_exit(10))
            finally:
                session.xdotool("mouseup", "3")
            expect_saved(folder, placed, "after SIGTERM during a drag")

        with step("the X server going away"):
            folder, parvane, window = start_and_change(session, atspi, "x-server-gone")
            placed = session.geometry(window)
            session.screenshot("before-the-server-goes")
            session.stop_x_server()
            status = parvane.wait_exit(10)
            expect(status is not None, "parvane after the X server went away", "it to end within 10 s",
                   "it still running")
            expect(status >= 0, "how parvane ended", "an exit status, not a signal", f"signal {-status}")
            expect_saved(folder, placed, "after the X server went away")


if __name__ == "__main__":
    run(test)
