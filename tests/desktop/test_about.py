#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The About dialog, opened through the real menu bar (a click, then Alt+A):
a window without a title bar on a cyan ground, showing the picture, closed by
its OK button (a close request to the main window meanwhile only brings it
to the front), and opened again every time the item is chosen, always in the
same place."""

from parvane_desktop import (TITLE, Session, expect, expect_equal, extents, fail, has_state, run, step, wait_until)

ABOUT_TITLE = "About Parvane"
CYAN = 0x00FFFF


def has_title_bar(session, window):
    """Whether the window manager gave the window a title bar, and the evidence."""
    frame = session.frame_extents(window)
    decorations = session.motif_decorations(window)
    evidence = f"_NET_FRAME_EXTENTS (left, right, top, bottom) {frame}, _MOTIF_WM_HINTS decorations {decorations}"
    if frame is None:
        fail(f"openbox set no _NET_FRAME_EXTENTS on the window; {evidence}")
    left, right, top, bottom = frame
    return top > bottom, evidence


def wait_for_about(session, parvane):
    return wait_until(lambda: session.find_window(ABOUT_TITLE, pid=parvane.pid), 10,
                      f"a mapped window titled {ABOUT_TITLE!r}")


def wait_for_place(session, window):
    """Where the window settles: the same geometry seen twice in a row."""
    seen = []

    def settled():
        seen.append(session.geometry(window))
        return len(seen) >= 2 and seen[-1] == seen[-2] and seen[-1]

    return wait_until(settled, 5, "the About dialog's geometry settling", show=lambda: seen[-3:])


def close_with_ok(session, atspi, app, about_window):
    ok = atspi.find(app, "ROLE_PUSH_BUTTON", name="OK", showing=True)
    session.click_accessible(ok, about_window)
    wait_until(lambda: session.find_window(ABOUT_TITLE, pid=None) is None, 10,
               "the About dialog after pressing OK", "it gone", show=lambda: "still mapped")


def test():
    with Session("test_about", window_manager=True) as session:
        parvane = session.start_parvane()
        main = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        session.screenshot("main-window")

        with step("the main window has a title bar (the check below can tell)"):
            titled, evidence = has_title_bar(session, main)
            expect(titled, "the main window's decorations", "a title bar", evidence)

        with step("a click on About in the menu bar opens the About dialog"):
            session.click_accessible(atspi.menu_bar_item(app, "About"), main)
            about = wait_for_about(session, parvane)
            first_place = wait_for_place(session, about)
            session.screenshot("about-dialog")

        with step("the About dialog has no title bar"):
            titled, evidence = has_title_bar(session, about)
            expect(not titled, "the About dialog's decorations", "no title bar", evidence)

        with step("the About dialog shows its picture on a cyan ground"):
            ax, ay, aw, ah = session.geometry(about)
            ground = session.pixels(ax, ay, aw, ah)
            cyan_share = ground.count(CYAN) / len(ground)
            expect(cyan_share >= 0.2, "the About dialog's background", "mostly cyan (RGB 0, 255, 255)",
                   f"{cyan_share:.0%} of its {aw}x{ah} pixels cyan")
            buttons = atspi.find_all(app, lambda n: n.getRoleName() == "push button" and n.name != "OK"
                                     and has_state(n, "STATE_SHOWING"))
            expect(len(buttons) >= 1, "the picture button", "a push button other than OK", "none")
            px, py, pw, ph = extents(buttons[0])
            colours = len(set(session.pixels(px, py, pw, ph)))
            expect(colours >= 32, f"distinct colours in the picture button ({pw}x{ph}+{px}+{py})",
                   "at least 32 (a 256-colour picture)", colours)

        with step("a close request to the waiting main window brings About to the front instead"):
            session.focus(main)
            session.send_close_request(main)

            def about_in_front():
                if not parvane.running():
                    fail(f"parvane exited with status {parvane.popen.returncode} on the close request")
                return session.has_focus(about)

            wait_until(about_in_front, 10, "the About dialog taking the focus after the request",
                       show=lambda: f"focus on {session.focused_window()}")
            expect(session.find_window(TITLE, pid=parvane.pid) is not None, "the main window", "still mapped", "gone")
            expect(session.find_window(ABOUT_TITLE, pid=parvane.pid) is not None, "the About dialog", "still mapped",
                   "gone")
            session.screenshot("after-close-request")

        with step("OK closes it and the main window goes on"):
            close_with_ok(session, atspi, app, about)
            expect(parvane.running(), "parvane after closing About", "still running",
                   f"exited with {parvane.popen.returncode}")

        with step("Alt+A opens it again"):
            session.focus(main)
            session.key("alt+a")
            about = wait_for_about(session, parvane)
            session.screenshot("about-again")
            expect_equal("the About dialog's place on the second opening", first_place,
                         wait_for_place(session, about))
            close_with_ok(session, atspi, app, about)

        with step("the main window still closes cleanly"):
            session.send_close_request(main)
            expect_equal("exit status after closing the main window", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
