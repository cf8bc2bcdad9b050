#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Save to file on a small screen at twice the scale (800x600 at
QT_SCALE_FACTOR=2, a screen of 400x300 for the toolkit): the file dialog fits
on the screen with its frame, so its name field and its Save and Cancel
buttons can be seen and used; a name typed there and Enter save the text."""

import os

from parvane_desktop import Session, expect, extents, fail, run, step, wait_for_text, wait_until

SCREEN = (800, 600)
DIALOG_TITLE = "File Save"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def inside(box, screen):
    x, y, width, height = box
    return x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1]


def test():
    with Session("test_file_dialog_small_screen", window_manager=True, screen=SCREEN) as session:
        target = os.path.join(session.new_folder("saved"), "small.txt")
        session.set_clipboard_text("saved on a small screen")
        parvane = session.start_parvane(env=dict(session.env, QT_SCALE_FACTOR="2"))
        main = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        wait_for_text(atspi.text_control(app), "saved on a small screen", "the text control after start-up")

        with step("the file dialog with its frame lies on the screen"):
            session.focus(main)
            session.key("alt+o", "s")
            dialog = wait_until(lambda: session.find_window(DIALOG_TITLE, pid=parvane.pid), 10,
                                f"a window titled {DIALOG_TITLE!r} after Alt+O, S")

            def framed():
                x, y, width, height = session.geometry(dialog)
                left, right, top, bottom = session.frame_extents(dialog) or (0, 0, 0, 0)
                return (x - left, y - top, width + left + right, height + top + bottom)

            wait_until(lambda: inside(framed(), SCREEN), 5, "the dialog's frame inside the screen",
                       f"inside {SCREEN}", show=framed)
            session.screenshot("file-dialog")

        with step("its name field and buttons are on the screen"):
            for role, name in (("ROLE_PUSH_BUTTON", "Save"), ("ROLE_PUSH_BUTTON", "Cancel")):
                control = atspi.find(app, role, name=name, showing=True)
                expect(inside(extents(control), SCREEN), f"the {name} button", f"inside {SCREEN}",
                       extents(control))
            names = atspi.find_all(app, lambda n: n.getRoleName() == "text" and n.name == "File name:")
            if not names:
                fail("no text field named 'File name:' in the file dialog")
            expect(inside(extents(names[0]), SCREEN), "the name field", f"inside {SCREEN}", extents(names[0]))

        with step("a typed name and Enter save the text"):
            session.focus(dialog)
            session.xdotool("type", "--delay", "10", target)
            session.key("Return")
            wait_until(lambda: os.path.exists(target) and read(target) == b"saved on a small screen", 10,
                       "the saved file", show=lambda: read(target) if os.path.exists(target) else "no file")

        with step("closes cleanly"):
            session.send_close_request(main)
            expect(parvane.wait_exit(15) == 0, "exit status", 0, parvane.popen.returncode)


if __name__ == "__main__":
    run(test)
