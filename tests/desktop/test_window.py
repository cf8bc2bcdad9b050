#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window on a real desktop: title, text control filling the client
area below the menu bar (also after the window manager resizes it), what a
screen reader reads, no wait on a global-menu service while it starts, and a
clean exit when the window manager closes it."""

from parvane_desktop import (TITLE, Program, Session, expect, expect_equal, fail, run, step, wait_for_text,
                             wait_until, window_extents)

CLIPBOARD_TEXT = "First line on the clipboard\nsecond line"


def covers_client_area(session, app, window):
    """None when the text control fills the window below its menu bar, else what is wrong."""
    atspi = session.accessibility()
    _, _, ww, wh = session.geometry(window)
    mx, my, mw, mh = window_extents(atspi.find(app, "ROLE_MENU_BAR"))
    tx, ty, tw, th = window_extents(atspi.text_control(app))
    # The template makes the control one dialog unit taller than the client,
    # so its top may reach a little under the menu bar, never more.
    overshoot = wh // 100 + 4
    problems = []
    if (mx, my, mw) != (0, 0, ww):
        problems.append(f"menu bar at {mx},{my} width {mw}, expected across the window's top, width {ww}")
    if not (0 < mh < wh // 2):
        problems.append(f"menu bar height {mh} is not within the top half of the window")
    if (tx, tw) != (0, ww):
        problems.append(f"text control x {tx} width {tw}, expected x 0 width {ww}")
    if ty + th != wh:
        problems.append(f"text control bottom {ty + th}, expected the window's bottom {wh}")
    if not (mh - overshoot <= ty <= mh):
        problems.append(f"text control top {ty}, expected at the menu bar's bottom {mh} (up to {overshoot} px under it)")
    if problems:
        return (f"inside a {ww}x{wh} window: menu bar {mw}x{mh}+{mx}+{my}, text control {tw}x{th}+{tx}+{ty}: "
                + "; ".join(problems))
    return None


def test():
    with Session("test_window", window_manager=True) as session:
        session.set_clipboard_text(CLIPBOARD_TEXT)
        # Everything said on the session bus while Parvane starts.
        monitor = Program(session, "dbus-monitor", ["dbus-monitor", "--session"])
        session.programs.append(monitor)
        wait_until(lambda: "NameAcquired" in monitor.log(), 10, "dbus-monitor listening")
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)

        with step("title and accessible text control"):
            expect_equal("window title", TITLE, session.window_title(window))
            text = atspi.text_control(app)
            wait_for_text(text, CLIPBOARD_TEXT, "the text control's content read through AT-SPI")
            session.screenshot("main-window")

        with step("the first menu bar asks the session bus nothing"):
            # Menus stay in the window, so a global-menu service is never
            # looked for: each look is a round trip on the way to the window.
            asked = [line.strip() for line in monitor.log().splitlines() if "AppMenu" in line]
            expect_equal("session-bus messages naming a global-menu service", [], asked)

        with step("text control fills the client area"):
            problem = covers_client_area(session, app, window)
            if problem:
                fail(problem)

        with step("follows a resize made by the window manager"):
            before = session.geometry(window)
            session.xdotool("windowsize", window.id, 640, 420)
            wait_until(lambda: session.geometry(window)[2:] == (640, 420), 10,
                       "the window's size after xdotool windowsize", f"640x420 (was {before[2]}x{before[3]})",
                       show=lambda: session.geometry(window))
            wait_until(lambda: covers_client_area(session, app, window) is None, 5,
                       "the text control following the new size", "no mismatch",
                       show=lambda: covers_client_area(session, app, window))
            session.screenshot("resized")

        with step("closes with status 0 on WM_DELETE_WINDOW"):
            session.send_close_request(window)
            status = parvane.wait_exit(15)
            expect(status is not None, "parvane after the close request", "it to exit within 15 s",
                   "it still running")
            expect_equal("exit status after closing the window", 0, status)
            expect(session.find_window(TITLE) is None, "windows after the exit", "no window titled " + repr(TITLE),
                   "one still mapped")


if __name__ == "__main__":
    run(test)
