#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drag-out: a right-button drag from the text window onto a file manager's
folder view (pcmanfm, GTK 2, which asks for the data while the pointer moves;
Thunar, GTK 3, which asks after the drop) copies Parvane's TEMP.TXT, holding
exactly the text, into that folder; the drag offers Copy only, so Parvane's
own TEMP.TXT stays, and a TEMP.TXT of the user's in Parvane's current folder
is never touched. A drag let go over the text itself changes nothing there,
and a flick whose button is up before the drag could begin leaves no drag
behind."""

import os
import shutil

from drag_gestures import PARVANE_PLACE, drag, latest_drag_file, place, read, start_program_window
from parvane_desktop import (Session, expect, expect_equal, extents, fail, run, step, text_of, wait_for_text,
                             wait_until)

TEXT = "dragged out of Parvane\nsecond line, ünïcödé"
USERS_OWN = b"the user's own TEMP.TXT"


def test():
    for manager in ("pcmanfm", "thunar"):
        if not shutil.which(manager):
            fail(f"{manager} (a drop target) is not installed")
    with Session("test_drag_out", window_manager=True) as session:
        session.set_clipboard_text(TEXT)
        source_folder = session.new_folder("parvane-folder")
        with open(os.path.join(source_folder, "TEMP.TXT"), "wb") as f:
            f.write(USERS_OWN)
        parvane = session.start_parvane(cwd=source_folder)
        main = session.main_window(parvane)
        atspi = session.accessibility()
        text = atspi.text_control(atspi.application(parvane.pid))
        wait_for_text(text, TEXT, "the text control after start-up")
        place(session, main, PARVANE_PLACE)

        managers = {
            "pcmanfm": lambda folder: ["pcmanfm", "--no-desktop", folder],
            "thunar": lambda folder: ["thunar", folder],
        }
        for name, argv in managers.items():
            target_folder = session.new_folder(f"drop-target-{name}")
            with step(f"{name} shows the target folder beside Parvane"):
                manager, window = start_program_window(session, name, argv(target_folder))
                session.screenshot(f"before-drag-{name}")

            with step(f"a right-button drag from the text onto {name}'s folder view copies TEMP.TXT there"):
                tx, ty, tw, th = extents(text)
                gx, gy, gw, gh = session.geometry(window)
                drag(session, (tx + tw // 3, ty + th // 3), (gx + gw // 2, gy + gh * 2 // 3))
                dropped = os.path.join(target_folder, "TEMP.TXT")
                wait_until(lambda: os.path.exists(dropped) and read(dropped) == TEXT.encode(), 15,
                           "TEMP.TXT in the target folder holding the text", show=lambda: os.listdir(target_folder))
                session.screenshot(f"after-drop-{name}")

            with step(f"Parvane's own TEMP.TXT is still there after the drop on {name}: the drop copied it"):
                own = latest_drag_file(session)
                expect(own and os.path.exists(own), "Parvane's TEMP.TXT after the drop", "still there", "gone (moved)")
                expect_equal("Parvane's TEMP.TXT", TEXT.encode(), read(own))
                expect_equal("the user's TEMP.TXT in Parvane's current folder", USERS_OWN,
                             read(os.path.join(source_folder, "TEMP.TXT")))
            manager.stop()
            session.programs.remove(manager)

        with step("a drag let go over the text itself leaves the text as it was"):
            drag(session, (tx + tw // 3, ty + th // 3), (tx + tw // 2, ty + th // 2))
            # Once the keyboard opens the menu, the drag and its drop are over.
            session.focus(main)
            session.key("alt+o")
            atspi.find(atspi.application(parvane.pid), "ROLE_MENU_ITEM", name="Print", showing=True, timeout=5)
            session.key("Escape")
            expect_equal("the text after the drop on itself", TEXT, text_of(text))

        with step("a right click without a move still opens the context menu"):
            windows_before = len(session.windows_of(parvane.pid))
            session.xdotool("mousemove", str(tx + 20), str(ty + 20))
            session.xdotool("click", "3")
            wait_until(lambda: len(session.windows_of(parvane.pid)) > windows_before, 10,
                       "the text control's context menu as a new window of Parvane")
            session.screenshot("context-menu")
            session.key("Escape")

        with step("a flick whose button is up before the drag begins leaves no drag on the pointer"):
            # Press, move past the drag distance and release in one burst: the
            # release is in before the gesture is. The keyboard then still
            # works, which a drag hanging on the pointer would hold.
            session.xdotool("mousemove", str(tx + 30), str(ty + 30))
            session.xdotool("mousedown", "3", "mousemove", str(tx + 60), str(ty + 45),
                            "mousemove", str(tx + 90), str(ty + 60), "mouseup", "3")
            session.focus(main)
            session.key("alt+o")
            atspi.find(atspi.application(parvane.pid), "ROLE_MENU_ITEM", name="Print", showing=True, timeout=5)
            session.key("Escape")

        with step("the window answers and closes cleanly"):
            session.send_close_request(main)
            expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
