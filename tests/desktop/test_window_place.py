#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the main window opens on a real 1024 x 768 screen. At QT_SCALE_FACTOR=2
the first start puts it where it is at scale 1, fully on the screen (the
program counts the screen's own pixels), the About dialog too, and the place
it saves is found again at scale 1. A stored size of 0 or less still shows a
window big enough to reach, and a place far off the screen comes back with the
title bar on the screen."""

import os

from parvane_desktop import (SCREEN, TITLE, Session, expect, expect_equal, run, step, stored_record, wait_until,
                             write_record)

WIDTH, HEIGHT = SCREEN
# x, y from the screen's top-left corner, width, height of the window's inside.
DEFAULT_PLACE = (200, HEIGHT - 150 - (HEIGHT - HEIGHT // 3), WIDTH - WIDTH // 4, HEIGHT - HEIGHT // 3)


def settled_geometry(session, window):
    """The window's geometry once it has stopped changing."""
    seen = []

    def settled():
        seen.append(session.geometry(window))
        return len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3] and seen[-1]

    return wait_until(settled, 5, "the window's geometry settling", show=lambda: seen[-3:], interval=0.1)


def outer(session, window):
    """(left, top, right, bottom) of the window with the window manager's decorations."""
    left, right, top, bottom = session.frame_extents(window) or (0, 0, 0, 0)
    x, y, w, h = session.geometry(window)
    return (x - left, y - top, x + w + right, y + h + bottom)


def expect_on_screen(session, window, what):
    left, top, right, bottom = outer(session, window)
    expect(left >= 0 and top >= 0 and right <= WIDTH and bottom <= HEIGHT, f"{what} with its decorations",
           f"inside the {WIDTH}x{HEIGHT} screen", f"from {left},{top} to {right},{bottom}")


def expect_title_bar_on_screen(session, window, what):
    left, top, right, _ = outer(session, window)
    visible = min(right, WIDTH) - max(left, 0)
    expect(0 <= top < HEIGHT and visible >= 100, f"{what}'s title bar", "on the screen, at least 100 px of it",
           f"its top at {top}, {visible} px across on the screen")


def start(session, name, folder, **env):
    parvane = session.start_parvane(cwd=folder, name=name, env=dict(session.env, **env))
    return parvane, session.main_window(parvane)


def close(session, parvane, window):
    session.send_close_request(window)
    expect_equal("exit status", 0, parvane.wait_exit(15))


def test():
    with Session("test_window_place", window_manager=True) as session:
        folder = session.new_folder("scaled")

        with step("first start at scale 2: the default place, fully on the screen"):
            parvane, window = start(session, "parvane-scale-2", folder, QT_SCALE_FACTOR="2")
            expect_equal("the window's place and size at scale 2", DEFAULT_PLACE, settled_geometry(session, window))
            expect_on_screen(session, window, "the main window")
            session.screenshot("scale-2")

        with step("the About dialog at scale 2 is on the screen too"):
            # By the keyboard: the accessibility bus reports extents unscaled.
            session.focus(window)
            session.key("alt+a")
            about = wait_until(lambda: session.find_window("About Parvane", pid=parvane.pid), 10, "the About dialog")
            settled_geometry(session, about)
            expect_on_screen(session, about, "the About dialog")
            session.screenshot("scale-2-about")
            session.key("alt+o")
            wait_until(lambda: session.find_window("About Parvane", pid=parvane.pid) is None, 10,
                       "the About dialog after Alt+O (its OK button)", "it gone")

        with step("the place saved at scale 2 is the same at scale 1"):
            close(session, parvane, window)
            record = stored_record(folder)
            expect_equal("x, y, cx, cy saved at scale 2", (200, 150) + DEFAULT_PLACE[2:],
                         (record["x"], record["y"], record["cx"], record["cy"]))
            parvane, window = start(session, "parvane-scale-1", folder)
            expect_equal("the window's place and size at scale 1", DEFAULT_PLACE, settled_geometry(session, window))
            close(session, parvane, window)

        cases = [("no size", (200, 150, 0, 0)), ("a negative size", (200, 150, -40, -1)),
                 ("far off to the left and above", (-5000, 9000, 400, 300)),
                 ("far off to the right and below", (9000, -9000, 400, 300))]
        for what, stored in cases:
            with step(f"a stored record with {what}: the window shows, within reach"):
                folder = session.new_folder(what.replace(" ", "-"))
                write_record(folder, **dict(zip(("x", "y", "cx", "cy"), stored)))
                parvane, window = start(session, "parvane-" + what.replace(" ", "-"), folder)
                _, _, width, height = settled_geometry(session, window)
                expect(width >= 100 and height >= 50, "the window's size", "big enough to see and reach",
                       f"{width}x{height}")
                expect_title_bar_on_screen(session, window, "the window")
                expect(session.find_window(TITLE, pid=parvane.pid) is not None, "the window", "mapped", "not mapped")
                close(session, parvane, window)
                record = stored_record(folder)
                expect(record["cx"] > 0 and record["cy"] > 0, "the size saved next", "a real size",
                       f"{record['cx']}x{record['cy']}")
        session.screenshot("last")


if __name__ == "__main__":
    run(test)
