#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Settings survive a restart: Append Mode and WordWrap switched on through the
menu bar's keyboard interface, the window moved and resized by the window
manager, closed, started again in the same folder: same place, same size, both
switches checked and in force, and PRVN.INI holding the 48-byte record."""

import os

from parvane_desktop import (RECORD_FIELDS, SCREEN, Session, expect, expect_equal, has_state, read_profile, run,
                             step, stored_record, text_of, wait_for_text, wait_until)

MOVED_TO = (130, 90)
RESIZED_TO = (700, 430)
LONG_LINE = " ".join(f"word{n:03d}" for n in range(120))


def frame_readings(session, window):
    """The window's x, y, cx, cy as the record counts them: from the screen's
    bottom-left corner, either without or with the window manager's
    decorations (whether a host counts them is its own affair)."""
    left, right, top, bottom = session.frame_extents(window) or (0, 0, 0, 0)
    x, y, w, h = session.geometry(window)
    inside = (x, SCREEN[1] - (y + h), w, h)
    outside = (x - left, SCREEN[1] - (y + h + bottom), w + left + right, h + top + bottom)
    return inside, outside


def checked(atspi, app, name):
    return has_state(atspi.menu_item(app, name), "STATE_CHECKED")


def switch_on_through_menu(session, atspi, app, window, letter, name):
    session.focus(window)
    session.key("alt+s", letter)
    wait_until(lambda: checked(atspi, app, name), 5, f"menu item {name!r} after Alt+S, {letter}", "checked",
               show=lambda: "unchecked")


def test():
    with Session("test_settings_persist", window_manager=True) as session:
        folder = session.new_folder("empty")
        parvane = session.start_parvane(cwd=folder)
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)

        with step("first run in an empty folder: default place and size, switches off"):
            width, height = SCREEN
            default = (200, 150, width - width // 4, height - height // 3)
            wait_until(lambda: default in frame_readings(session, window), 5,
                       "x, y, cx, cy of the window on the first run",
                       default, show=lambda: f"without and with decorations {frame_readings(session, window)}")
            for name in ("Append Mode", "WordWrap"):
                expect(not checked(atspi, app, name), f"menu item {name!r} on the first run", "unchecked", "checked")

        with step("Append Mode and WordWrap switched on with Alt+S and their mnemonics"):
            switch_on_through_menu(session, atspi, app, window, "a", "Append Mode")
            switch_on_through_menu(session, atspi, app, window, "w", "WordWrap")

        with step("moved and resized by the window manager"):
            session.xdotool("windowmove", window.id, *MOVED_TO)
            session.xdotool("windowsize", window.id, *RESIZED_TO)
            wait_until(lambda: session.geometry(window)[2:] == RESIZED_TO, 10, "the window's size after windowsize",
                       RESIZED_TO, show=lambda: session.geometry(window))
            placed = session.geometry(window)
            readings = frame_readings(session, window)
            session.screenshot("before-close")

        with step("closing writes PRVN.INI"):
            session.send_close_request(window)
            expect_equal("exit status after closing", 0, parvane.wait_exit(15))
            path = os.path.join(folder, "PRVN.INI")
            expect(os.path.exists(path), "files in the working folder", "PRVN.INI", sorted(os.listdir(folder)))
            record = stored_record(folder)
            expect(record is not None, "PRVN/WINPOS in PRVN.INI", "a 48-byte value",
                   f"applications and keys {read_profile(path)}")
            print(f"record: {record}")
            switches = {k: record[k] for k in RECORD_FIELDS[4:]}
            expect_equal("switches in the record", {
                "fReadOnly": 0, "fWordWrap": 1, "fAppend": 1, "fAutoPrompt": 0, "fMinimizeOnStartup": 0,
                "fAddSpacesAtEnd": 1, "fAddSpacesToAppend": 0, "fCheckFileExists": 0}, switches)
            stored = (record["x"], record["y"], record["cx"], record["cy"])
            expect(stored in readings, "x, y, cx, cy in the record",
                   f"the window's {readings[0]} or, with decorations, {readings[1]}", stored)

        with step("started again: same place and size, switches checked"):
            parvane = session.start_parvane(cwd=folder, name="parvane-second-run")
            window = session.main_window(parvane)
            app = atspi.application(parvane.pid)
            wait_until(lambda: session.geometry(window) == placed, 10, "the window's geometry on the second run",
                       f"{placed} as it was left", show=lambda: session.geometry(window))
            for name in ("Append Mode", "WordWrap"):
                expect(checked(atspi, app, name), f"menu item {name!r} on the second run", "checked", "unchecked")
            session.screenshot("second-run")

        with step("append mode in force: two clipboard changes both appear"):
            text = atspi.text_control(app)
            session.set_clipboard_text("first change;")
            wait_for_text(text, "first change;", "the text after one change")
            session.set_clipboard_text("second change;")
            wait_for_text(text, "first change;second change;", "the text after two changes")

        with step("word wrap in force: a long line breaks at the window's edge"):
            session.set_clipboard_text("\n" + LONG_LINE)
            wait_for_text(text, "first change;second change;\n" + LONG_LINE, "the text after a long line")
            import pyatspi
            start = len(text_of(text)) - len(LONG_LINE)
            line = text.queryText().getTextAtOffset(start + 1, pyatspi.TEXT_BOUNDARY_LINE_START)
            expect(0 < len(line[0].rstrip("\n")) < len(LONG_LINE), "the first screen line of a long line",
                   f"shorter than the {len(LONG_LINE)}-character line (wrapped)", f"{len(line[0])} characters")
            session.screenshot("wrapped")

        with step("second close"):
            session.send_close_request(window)
            expect_equal("exit status after closing again", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
