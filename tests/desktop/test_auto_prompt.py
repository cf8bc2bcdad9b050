#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Auto Prompt Mode as a user meets it under a window manager: switched on
through the menu, then every clipboard change made while another program is in
use pops up "Auto-Prompt" in front with the keyboard, offering PRVN.TXT on the
desktop; typing a name and Alt+F appends the text there, and the other program
is active again afterwards. With its box checked, an existing file is warned
about first."""

import os

from parvane_desktop import (Session, describe, expect, expect_equal, fail, has_state, run, step, stored_record,
                             text_of, wait_for_text, wait_until)

PROMPT_TITLE = "Auto-Prompt"
WARNING_TITLE = "File already exists!"


def active_window(session):
    prop = session.x.screen().root.get_full_property(session.atom("_NET_ACTIVE_WINDOW"), 0)
    return int(prop.value[0]) if prop is not None and len(prop.value) else 0


def wait_active(session, window, what):
    wait_until(lambda: active_window(session) == window.id and session.has_focus(window), 10,
               f"{what} active with the input focus", f"window {window.id:#x}",
               show=lambda: f"active {active_window(session):#x}, focus {session.focused_window()}")


def file_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class Prompting:
    """The program in auto-prompt mode beside another program the user works in."""

    def __init__(self, session, parvane, other_window):
        self.session = session
        self.parvane = parvane
        self.other_window = other_window
        self.atspi = session.accessibility()
        self.app = self.atspi.application(parvane.pid)

    def copy_elsewhere(self, text):
        """The user clicks into the other program, which then puts text on the clipboard.

        A real click: the window manager counts it as the user's latest action,
        which its focus-stealing prevention weighs against the dialog."""
        x, y, width, height = self.session.geometry(self.other_window)
        self.session.click(x + width // 2, y + height // 2)
        wait_active(self.session, self.other_window, "the other program's window after the click")
        self.session.set_clipboard_text(text)
        window = wait_until(lambda: self.session.find_window(PROMPT_TITLE, pid=self.parvane.pid), 10,
                            f"a window titled {PROMPT_TITLE!r}")
        wait_active(self.session, window, "the Auto-Prompt dialog")
        return window

    def entry(self):
        """The file name entry: the one-line text of the showing Auto-Prompt dialog."""
        def probe():
            for frame in self.atspi.find_all(self.app, lambda n: n.name == PROMPT_TITLE
                                             and has_state(n, "STATE_SHOWING")):
                hits = self.atspi.find_all(frame, lambda n: n.getRoleName() in ("text", "entry")
                                           and has_state(n, "STATE_SHOWING"))
                if hits:
                    return hits[0]
            return None
        return wait_until(probe, 10, "the file name entry of the Auto-Prompt dialog")

    def offered(self):
        """(text, selection) of the entry once it has the keyboard."""
        entry = self.entry()
        wait_until(lambda: has_state(entry, "STATE_FOCUSED"), 5, "the file name entry taking the keyboard",
                   show=lambda: describe(entry))
        text = entry.queryText()
        selection = text.getSelection(0) if text.getNSelections() > 0 else None
        return text_of(entry), selection

    def prompts(self):
        """Every Auto-Prompt dialog of the program on the screen."""
        return [w for w in self.session.windows_of(self.parvane.pid) if self.session.window_title(w) == PROMPT_TITLE]

    def wait_gone(self, title):
        wait_until(lambda: self.session.find_window(title, pid=self.parvane.pid) is None, 10,
                   f"the window titled {title!r} gone", "it closed", show=lambda: "still mapped")


def test():
    with Session("test_auto_prompt", window_manager=True) as session:
        desktop = os.path.join(session.home, "Desktop")
        os.makedirs(desktop)
        folder = session.new_folder("files")
        target = os.path.join(folder, "collected.txt")

        home = session.new_folder("work")
        parvane = session.start_parvane(cwd=home)
        main = session.main_window(parvane)
        other = session.start_helper("another-program", "window")
        other_window = wait_until(lambda: session.find_window("Another program"), 10, "the other program's window")
        user = Prompting(session, parvane, other_window)

        with step("Auto Prompt Mode is switched on through the menu"):
            session.focus(main)
            session.key("alt+s", "p")
            item = user.atspi.menu_item(user.app, "Auto Prompt Mode")
            wait_until(lambda: has_state(item, "STATE_CHECKED"), 5, "Auto Prompt Mode checked",
                       show=lambda: describe(item))

        with step("a change in another program pops up the dialog in front, the default file selected"):
            dialog = user.copy_elsewhere("first line\nsecond")
            text, selection = user.offered()
            default = os.path.join(desktop, "PRVN.TXT")
            expect_equal("the name offered first", default, text)
            expect_equal("the selection in the entry", (0, len(default)), selection)
            expect_equal("the entry's name for a screen reader", "Enter file name ...", user.entry().name)
            session.screenshot("prompt-over-another-program")

        with step("typing a name and Alt+F appends the exported text and LF LF"):
            session.xdotool("type", "--delay", "20", target)
            wait_until(lambda: text_of(user.entry()) == target, 5, "the typed name replacing the offered one",
                       show=lambda: text_of(user.entry()))
            session.key("alt+f")
            user.wait_gone(PROMPT_TITLE)
            wait_until(lambda: file_bytes(target) == b"first line\r\nsecond\n\n", 5, "the appended file",
                       show=lambda: file_bytes(target))
            expect(file_bytes(default) is None, "the default file", "not written", "written")

        with step("the other program is active again"):
            wait_active(session, other_window, "the other program's window")
            session.screenshot("back-to-the-other-program")

        with step("a second change offers the name again and appends after the first text"):
            user.copy_elsewhere("more")
            expect_equal("the name offered next", (target, (0, len(target))), user.offered())
            session.key("alt+f")
            user.wait_gone(PROMPT_TITLE)
            wait_until(lambda: file_bytes(target) == b"first line\r\nsecond\n\nmore\n\n", 5,
                       "the file after the second append", show=lambda: file_bytes(target))
            wait_active(session, other_window, "the other program's window")

        with step("with its box checked an existing file is warned about; Cancel keeps the dialog"):
            dialog = user.copy_elsewhere("third")
            box = user.atspi.find(user.app, "ROLE_CHECK_BOX", name="Check to see if file exists", showing=True)
            session.click_accessible(box, dialog)
            wait_until(lambda: has_state(box, "STATE_CHECKED"), 5, "the existence box checked")
            session.key("alt+f")
            warning = wait_until(lambda: session.find_window(WARNING_TITLE, pid=parvane.pid), 10,
                                 f"a window titled {WARNING_TITLE!r}")
            wait_active(session, warning, "the warning")
            session.screenshot("file-exists-warning")
            session.key("Escape")
            user.wait_gone(WARNING_TITLE)
            expect(session.find_window(PROMPT_TITLE, pid=parvane.pid) is not None, "the Auto-Prompt dialog after Cancel",
                   "still open", "gone")
            expect_equal("the file after Cancel", b"first line\r\nsecond\n\nmore\n\n", file_bytes(target))

        with step("OK at the warning appends"):
            wait_active(session, dialog, "the Auto-Prompt dialog")
            session.key("alt+f")
            warning = wait_until(lambda: session.find_window(WARNING_TITLE, pid=parvane.pid), 10,
                                 f"a window titled {WARNING_TITLE!r} again")
            wait_active(session, warning, "the warning")
            session.key("Return")
            user.wait_gone(PROMPT_TITLE)
            wait_until(lambda: file_bytes(target) == b"first line\r\nsecond\n\nmore\n\nthird\n\n", 5,
                       "the file after OK", show=lambda: file_bytes(target))
            wait_active(session, other_window, "the other program's window")

        with step("a capture while the warning is open: once it is answered, the newer dialog has the keyboard"):
            first = user.copy_elsewhere("fourth")
            session.key("alt+f")
            warning = wait_until(lambda: session.find_window(WARNING_TITLE, pid=parvane.pid), 10,
                                 f"a window titled {WARNING_TITLE!r}")
            wait_active(session, warning, "the warning")
            session.set_clipboard_text("fifth")
            second = wait_until(lambda: next((w for w in user.prompts() if w.id != first.id), None), 10,
                                "a second Auto-Prompt dialog for the capture made meanwhile")
            session.key("Return")
            wait_active(session, second, "the second Auto-Prompt dialog")
            session.screenshot("second-prompt-after-the-warning")

        with step("both dialogs then append the text of that moment, and the other program is active again"):
            session.key("alt+f")
            warning = wait_until(lambda: session.find_window(WARNING_TITLE, pid=parvane.pid), 10,
                                 f"a window titled {WARNING_TITLE!r} for the second dialog")
            wait_active(session, warning, "the second dialog's warning")
            session.key("Return")
            wait_until(lambda: not user.prompts(), 10, "both Auto-Prompt dialogs gone",
                       show=lambda: [hex(w.id) for w in user.prompts()])
            wait_until(lambda: file_bytes(target) == b"first line\r\nsecond\n\nmore\n\nthird\n\nfifth\n\nfifth\n\n", 5,
                       "the file after both appends", show=lambda: file_bytes(target))
            wait_active(session, other_window, "the other program's window")

        with step("the main window still closes cleanly, keeping Auto Prompt Mode"):
            session.send_close_request(main)
            expect_equal("exit status after closing the main window", 0, parvane.wait_exit(15))
            if parvane.log().strip():
                print(f"parvane's output:\n{parvane.log()}")
            expect_equal("Auto Prompt Mode in the stored record", 1, stored_record(home)["fAutoPrompt"])

        with step("started again with text on the clipboard, the user's first copy opens the dialog"):
            session.set_clipboard_text("there before the start")
            parvane = session.start_parvane(cwd=home, name="parvane-again")
            main = session.main_window(parvane)
            user = Prompting(session, parvane, other_window)
            wait_for_text(user.atspi.text_control(user.app), "there before the start", "the text at start-up")
            expect(not user.prompts(), "Auto-Prompt dialogs for the text there at start-up", "none",
                   [hex(w.id) for w in user.prompts()])
            dialog = user.copy_elsewhere("the first copy after the start")
            session.screenshot("prompt-at-the-first-copy-after-a-start")
            session.send_close_request(dialog)
            wait_until(lambda: not user.prompts(), 10, "the Auto-Prompt dialog gone")
            other.stop()
            session.send_close_request(main)
            expect_equal("exit status after closing the main window", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
