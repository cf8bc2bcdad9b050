#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The user's own paste in replace mode: Ctrl+V, Shift+Insert and the context
menu's Paste put the clipboard's text in at the cursor like in any editor,
keeping the rest of the text; only a clipboard change replaces it."""

from parvane_desktop import Session, expect_equal, run, step, wait_for_text, wait_until

CLIPBOARD = "[clip]"


def test():
    with Session("test_user_paste", window_manager=True) as session:
        session.set_clipboard_text(CLIPBOARD)
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        text = atspi.text_control(atspi.application(parvane.pid))
        wait_for_text(text, CLIPBOARD, "the text control after start-up")
        session.focus(window)

        def paste_at(offset, keys, expected, what):
            with step(f"{what} at offset {offset}"):
                text.queryText().setCaretOffset(offset)
                wait_until(lambda: text.queryText().caretOffset == offset, 5, "the cursor at the offset", offset,
                           show=lambda: text.queryText().caretOffset)
                session.key(*keys)
                wait_for_text(text, expected, f"the text after {what}")

        paste_at(1, ["ctrl+v"], "[[clip]clip]", "Ctrl+V")
        paste_at(0, ["shift+Insert"], "[clip][[clip]clip]", "Shift+Insert")
        # The menu key opens the context menu at the cursor; P is its Paste.
        paste_at(6, ["Menu", "p"], "[clip][clip][[clip]clip]", "the context menu's Paste")
        session.screenshot("after-pastes")

        with step("a clipboard change still replaces the whole text"):
            session.set_clipboard_text("new text")
            wait_for_text(text, "new text", "the text after a clipboard change")

        with step("closes cleanly"):
            session.send_close_request(window)
            expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
