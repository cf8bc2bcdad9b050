#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader meets: the main window as a frame and the About dialog
as a dialog, each named by its title; the About picture by what it shows; and
the six switches of the Settings menu as check boxes, also while they are off."""

from parvane_desktop import TITLE, Session, expect, expect_equal, has_state, run, step, top_level, wait_until

SWITCHES = ["Read Only", "WordWrap", "Append Mode", "Add Spaces to Append Mode", "Auto Prompt Mode",
            "Minimize on Startup"]


def test():
    with Session("test_accessibility", window_manager=True) as session:
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)

        with step("the main window is a frame named by its title"):
            frame = top_level(atspi.text_control(app))
            expect_equal("the main window's role", "frame", frame.getRoleName())
            expect_equal("the main window's name", TITLE, frame.name)

        with step("the six switches are check boxes, unchecked on the first run"):
            for name in SWITCHES:
                item = atspi.find(app, "ROLE_CHECK_BOX", name=name)
                expect(not has_state(item, "STATE_CHECKED"), f"the switch {name!r}", "unchecked", "checked")
            plain = atspi.menu_item(app, "Print")
            expect_equal("the role of a command of the Options menu", "menu item", plain.getRoleName())

        with step("the About dialog is a dialog, its picture named by what it shows"):
            session.focus(window)
            session.key("alt+a")
            about = atspi.find(app, "ROLE_DIALOG", name="About Parvane", showing=True)
            picture = atspi.find(about, "ROLE_PUSH_BUTTON", name="Parvane butterfly")
            expect(top_level(picture) == about, "the picture", "inside the About dialog", "elsewhere")
            session.screenshot("about")
            session.key("alt+o")
            wait_until(lambda: session.find_window("About Parvane", pid=parvane.pid) is None, 10,
                       "the About dialog after Alt+O", "it gone")


if __name__ == "__main__":
    run(test)
