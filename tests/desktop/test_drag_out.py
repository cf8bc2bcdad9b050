#!/usr/bin/python3
"""Drag-out: a right-button drag from the text window onto a file manager's
folder view copies TEMP.TXT, holding exactly the text, into that folder; the
drag offers Copy only, so Parvane's own TEMP.TXT stays where it was written. A
drag let go over the text itself changes nothing there, and a flick whose
button is up before the drag could begin leaves no drag behind."""

import os
import shutil
import time

from parvane_desktop import (Program, Session, expect, expect_equal, extents, fail, run, step, text_of,
                             wait_for_text, wait_until)

TEXT = "dragged out of Parvane\nsecond line, ünïcödé"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def drag(session, start, end):
    """A right-button drag as a user makes it: press, move past the drag distance, travel, release."""
    sx, sy = start
    ex, ey = end
    session.xdotool("mousemove", str(sx), str(sy))
    session.xdotool("mousedown", "3")
    for i in range(1, 6):
        session.xdotool("mousemove", str(sx + 4 * i), str(sy + 2 * i))
        time.sleep(0.05)
    steps = 20
    for i in range(1, steps + 1):
        x = sx + (ex - sx) * i // steps
        y = sy + (ey - sy) * i // steps
        session.xdotool("mousemove", str(x), str(y))
        time.sleep(0.03)
    time.sleep(0.5)
    session.xdotool("mouseup", "3")


def test():
    if not shutil.which("pcmanfm"):
        fail("pcmanfm (the drop target) is not installed")
    with Session("test_drag_out", window_manager=True) as session:
        session.set_clipboard_text(TEXT)
        source_folder = session.new_folder("parvane-folder")
        target_folder = session.new_folder("drop-target")
        parvane = session.start_parvane(cwd=source_folder)
        main = session.main_window(parvane)
        atspi = session.accessibility()
        text = atspi.text_control(atspi.application(parvane.pid))
        wait_for_text(text, TEXT, "the text control after start-up")

        with step("a file manager shows the target folder beside Parvane"):
            manager = Program(session, "pcmanfm", ["pcmanfm", "--no-desktop", target_folder], env=session.env)
            session.programs.append(manager)
            target = wait_until(lambda: next((w for w in session.windows_of(manager.pid)), None), 20,
                                "pcmanfm's window")
            session.xdotool("windowmove", str(target.id), "560", "80")
            session.xdotool("windowsize", str(target.id), "440", "400")
            session.xdotool("windowmove", str(main.id), "20", "80")
            session.xdotool("windowsize", str(main.id), "440", "400")
            time.sleep(1.0)
            session.screenshot("before-drag")

        with step("a right-button drag from the text onto the folder view copies TEMP.TXT there"):
            tx, ty, tw, th = extents(text)
            gx, gy, gw, gh = session.geometry(target)
            drag(session, (tx + tw // 3, ty + th // 3), (gx + gw // 2, gy + gh * 2 // 3))
            dropped = os.path.join(target_folder, "TEMP.TXT")
            wait_until(lambda: os.path.exists(dropped) and read(dropped) == TEXT.encode(), 15,
                       "TEMP.TXT in the target folder holding the text", show=lambda: os.listdir(target_folder))
            session.screenshot("after-drop")

        with step("Parvane's own TEMP.TXT is still in its folder: the drop copied it"):
            own = os.path.join(source_folder, "TEMP.TXT")
            expect(os.path.exists(own), "Parvane's TEMP.TXT after the drop", "still there", "gone (moved)")
            expect_equal("Parvane's TEMP.TXT", TEXT.encode(), read(own))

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
