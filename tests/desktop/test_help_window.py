#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help window, opened with F1 on the main window: titled as the help of
the program, with the program's icon, the panel's title heading its text;
a screen reader meets the panel as a document named by that title, holding
the read-only text; Esc closes it."""

from parvane_desktop import TITLE, Session, expect, expect_equal, has_state, run, step, text_of, top_level, wait_until

PANEL_TITLE = "Using Parvane"


def test():
    with Session("test_help_window", window_manager=True) as session:
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)

        with step("F1 shows the help: the panel as a read-only document named by its title"):
            session.focus(window)
            session.key("F1")
            document = atspi.find(app, "ROLE_DOCUMENT_FRAME", name=PANEL_TITLE, showing=True)
            help_frame = top_level(document)
            expect_equal("the help window's role", "frame", help_frame.getRoleName())
            expect_equal("the help window's name: the help's title", TITLE, help_frame.name)
            # Qt reads a read-only text out as a label with a text of its own.
            texts = atspi.find_all(document, lambda n: n.getRoleName() in ("label", "text") and n != document)
            expect(len(texts) == 1, "the help text in the document", "one text", [t.getRoleName() for t in texts])
            text = texts[0]
            expect(has_state(text, "STATE_READ_ONLY") and not has_state(text, "STATE_EDITABLE"),
                   "the help text", "read-only", "editable")
            expect(text_of(text).startswith(PANEL_TITLE + "\n"), "the help text's first line",
                   f"the panel's title {PANEL_TITLE!r}", repr(text_of(text)[:60]))

        with step("the help window carries the program's icon and closes on Esc"):
            windows = [w for w in session.windows_of(parvane.pid) if w.id != window.id
                       and session.window_title(w) == TITLE]
            expect_equal("help windows mapped", 1, len(windows))
            help_window = windows[0]
            icon = help_window.get_full_property(session.atom("_NET_WM_ICON"), 0)
            expect(icon is not None and len(icon.value) > 2, "the help window's _NET_WM_ICON", "an icon", icon)
            session.screenshot("help")
            session.focus(help_window)
            session.key("Escape")
            wait_until(lambda: help_window.id not in [w.id for w in session.windows_of(parvane.pid)], 10,
                       "the help window after Esc", "it gone")
            expect(parvane.running(), "parvane after closing the help", "still running", "ended")


if __name__ == "__main__":
    run(test)
