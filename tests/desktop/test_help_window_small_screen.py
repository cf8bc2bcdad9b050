#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help window on a small screen at twice the scale (800x600 at
QT_SCALE_FACTOR=2, a screen of 400x300 for the toolkit): with its frame it
fits on the screen, so its title bar, its close button and its scroll bar
can be seen and used."""

from parvane_desktop import TITLE, Session, expect_equal, run, step, wait_until

SCREEN = (800, 600)


def inside(box, screen):
    x, y, width, height = box
    return x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1]


def test():
    with Session("test_help_window_small_screen", window_manager=True, screen=SCREEN) as session:
        parvane = session.start_parvane(env=dict(session.env, QT_SCALE_FACTOR="2"))
        main = session.main_window(parvane)

        with step("the help window with its frame lies on the screen"):
            session.focus(main)
            session.key("F1")

            def help_windows():
                return [w for w in session.windows_of(parvane.pid)
                        if w.id != main.id and session.window_title(w) == TITLE]

            found = wait_until(help_windows, 10, "the help window after F1")
            expect_equal("help windows mapped", 1, len(found))
            help_window = found[0]

            def framed():
                x, y, width, height = session.geometry(help_window)
                left, right, top, bottom = session.frame_extents(help_window) or (0, 0, 0, 0)
                return (x - left, y - top, width + left + right, height + top + bottom)

            wait_until(lambda: inside(framed(), SCREEN), 5, "the help window's frame inside the screen",
                       f"inside {SCREEN}", show=framed)
            session.screenshot("help-small-screen")


if __name__ == "__main__":
    run(test)
