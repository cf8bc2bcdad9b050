#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drag-out onto drop targets that ask for the data only after the drop (GTK 3),
while the pointer moves from a window of their own (GTK 4, as Nautilus) or at
the drop (Qt): each receives the URI of a TEMP.TXT in a folder of the drag's
own in Parvane's drag folder, holding exactly the text, as a copy, and that
TEMP.TXT stays. The drag keeps serving a drop whose target asks late, also
while a new drag of another text runs, which leaves the late target's file
as it was, and after Parvane was told to end."""

import os
import time
from urllib.parse import unquote, urlparse

from drag_gestures import PARVANE_PLACE, DropTarget, centre, drag, place, read
from parvane_desktop import Session, expect, expect_equal, extents, run, step, text_of, wait_for_text

TEXT = "dragged out of Parvane\nsecond line, ünïcödé"
NEXT_TEXT = "TEXT-B, copied while a late target had not asked yet"


def test():
    with Session("test_drag_out_toolkits", window_manager=True) as session:
        session.set_clipboard_text(TEXT)
        parvane = session.start_parvane()
        main = session.main_window(parvane)
        atspi = session.accessibility()
        text = atspi.text_control(atspi.application(parvane.pid))
        wait_for_text(text, TEXT, "the text control after start-up")
        place(session, main, PARVANE_PLACE)
        time.sleep(0.5)
        drag_folder = os.path.join(session.runtime_dir, "parvane-drag")
        tx, ty, tw, th = extents(text)
        source = (tx + tw // 3, ty + th // 3)

        def check_drop(drop, what, dragged=TEXT):
            expect_equal(f"{what}: the files dropped", 1, len(drop["uris"]))
            own = unquote(urlparse(drop["uris"][0]).path)
            expect_equal(f"{what}: the file's name", "TEMP.TXT", os.path.basename(own))
            expect_equal(f"{what}: the file's drag folder", drag_folder, os.path.dirname(os.path.dirname(own)))
            expect_equal(f"{what}: its bytes", dragged, drop["contents"][0])
            expect_equal(f"{what}: the action", "copy", drop["action"])
            expect(os.path.exists(own), f"Parvane's TEMP.TXT after the drop on {what}", "still there", "gone")
            expect_equal("Parvane's TEMP.TXT", dragged.encode(), read(own))
            for folder in (drag_folder, os.path.dirname(own)):
                expect_equal(f"the mode of {folder}", 0o700, os.stat(folder).st_mode & 0o777)

        with step("a GTK 3 target, which asks for the data only after the drop, receives the file"):
            target = DropTarget(session, "gtk3")
            drag(session, source, centre(session, target.window))
            check_drop(target.wait_drop(), "the GTK 3 target")
            session.screenshot("gtk3-drop")
            target.stop()

        with step("a GTK 4 target, which reads the data while the pointer moves over it, receives the file"):
            target = DropTarget(session, "gtk4")
            drag(session, source, centre(session, target.window))
            check_drop(target.wait_drop(), "the GTK 4 target")
            target.stop()

        with step("a Qt target receives the file"):
            target = DropTarget(session, "qt")
            drag(session, source, centre(session, target.window))
            check_drop(target.wait_drop(), "the Qt target")
            target.stop()

        with step("a target that asks late still receives its own text while a new drag of another text runs"):
            target = DropTarget(session, "gtk3", delay_ms=4000)
            drag(session, source, centre(session, target.window), pause=0.3)
            session.set_clipboard_text(NEXT_TEXT)
            wait_for_text(text, NEXT_TEXT, "the text control after the next copy")
            # The next drag ends on the text itself, which is no drop.
            drag(session, source, (tx + tw // 2, ty + th // 2), pause=0.1)
            expect_equal("drops the late target took before the next drag was done", 0, len(target.drops()))
            check_drop(target.wait_drop(), "the late GTK 3 target")
            expect_equal("the text after the drop on itself", NEXT_TEXT, text_of(text))
            target.stop()

        with step("a target that asks late still receives the file when Parvane was told to end at the drop"):
            target = DropTarget(session, "gtk3", delay_ms=800)
            drag(session, source, centre(session, target.window), pause=0.3)
            session.send_close_request(main)
            check_drop(target.wait_drop(), "the GTK 3 target after the close request", NEXT_TEXT)
            expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
