#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Save to file through the real menu (Alt+O, S): the desktop's file dialog
titled "File Save" takes a full path typed into its name field, and the file
holds the text with CR LF line breaks and nothing added. Saving to the same
name again asks "ATTENTION!" over the main window; Enter (the default No)
keeps the file, Yes replaces it. Where the dialog opens: a start from the
desktop's menu (--own-folder) first offers the user's documents folder, not
Parvane's own; the next Save the folder of the last one; a start from a
terminal its current folder."""

import os
import shutil

from parvane_desktop import Session, expect, expect_equal, fail, run, step, wait_for_text, wait_until

DIALOG_TITLE = "File Save"
BOX_TITLE = "ATTENTION!"
QUESTION = "File already exists! Do you want to overwrite it?"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def centre(geometry):
    x, y, width, height = geometry
    return (x + width // 2, y + height // 2)


def test():
    with Session("test_save_file", window_manager=True) as session:
        target = os.path.join(session.new_folder("saved"), "notes.txt")
        session.set_clipboard_text("abc\nde")
        parvane = session.start_parvane()
        main = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        wait_for_text(text, "abc\nde", "the text control after start-up")

        def open_file_dialog():
            session.focus(main)
            session.key("alt+o", "s")
            return wait_until(lambda: session.find_window(DIALOG_TITLE, pid=parvane.pid), 10,
                              f"a window titled {DIALOG_TITLE!r} after Alt+O, S")

        def type_name_and_enter(dialog):
            # The name field has the focus when the dialog opens.
            session.focus(dialog)
            session.xdotool("type", "--delay", "20", target)
            session.key("Return")

        def wait_for_box():
            return wait_until(lambda: session.find_window(BOX_TITLE, pid=parvane.pid), 10,
                              f"a window titled {BOX_TITLE!r}")

        def wait_gone(title):
            wait_until(lambda: session.find_window(title, pid=parvane.pid) is None, 10,
                       f"the window titled {title!r} closing", "it gone", show=lambda: "still mapped")

        with step("Save to file opens the file dialog, and a typed full name is written"):
            dialog = open_file_dialog()
            session.screenshot("file-dialog")
            type_name_and_enter(dialog)
            wait_gone(DIALOG_TITLE)
            wait_until(lambda: os.path.exists(target) and read(target) == b"abc\r\nde", 10,
                       "the saved file's bytes", repr(b"abc\r\nde"),
                       show=lambda: read(target) if os.path.exists(target) else "no file")
            expect_equal("files in the folder", ["notes.txt"], sorted(os.listdir(os.path.dirname(target))))

        with step("a second save to the same name asks first, centred over the main window"):
            session.set_clipboard_text("replaced")
            wait_for_text(text, "replaced", "the text after a clipboard change")
            type_name_and_enter(open_file_dialog())
            box = wait_for_box()
            atspi.find(app, "ROLE_LABEL", name=QUESTION, showing=True)
            atspi.find(app, "ROLE_PUSH_BUTTON", name="Yes", showing=True)
            atspi.find(app, "ROLE_PUSH_BUTTON", name="No", showing=True)
            session.screenshot("overwrite-question")
            box_centre, main_centre = centre(session.geometry(box)), centre(session.geometry(main))
            expect(abs(box_centre[0] - main_centre[0]) <= 40 and abs(box_centre[1] - main_centre[1]) <= 40,
                   "the question's centre", f"near the main window's {main_centre}", box_centre)

        with step("Enter answers No and leaves the file as it was"):
            session.key("Return")
            wait_gone(BOX_TITLE)
            expect_equal("the file after No", b"abc\r\nde", read(target))

        with step("Yes replaces it"):
            type_name_and_enter(open_file_dialog())
            wait_for_box()
            session.key("alt+y")
            wait_gone(BOX_TITLE)
            wait_until(lambda: read(target) == b"replaced", 10, "the file after Yes", repr(b"replaced"),
                       show=lambda: read(target))
            expect_equal("files in the folder", ["notes.txt"], sorted(os.listdir(os.path.dirname(target))))

        with step("closes cleanly"):
            if not parvane.running():
                fail(f"parvane exited with status {parvane.popen.returncode}")
            session.send_close_request(main)
            expect_equal("exit status", 0, parvane.wait_exit(15))

        def save_bare_name(parvane, main, name):
            """Saves under a name without a folder: it lands where the dialog opened."""
            session.focus(main)
            session.key("alt+o", "s")
            dialog = wait_until(lambda: session.find_window(DIALOG_TITLE, pid=parvane.pid), 10,
                                f"a window titled {DIALOG_TITLE!r}")
            session.focus(dialog)
            session.xdotool("type", "--delay", "20", name)
            session.key("Return")
            wait_until(lambda: session.find_window(DIALOG_TITLE, pid=parvane.pid) is None, 10,
                       "the file dialog closing")

        def landed(folder, name):
            wait_until(lambda: os.path.exists(os.path.join(folder, name)), 10, f"{name} in {folder}",
                       show=lambda: sorted(os.listdir(folder)))

        config = os.path.join(session.home, ".config")
        documents = os.path.join(session.home, "My Documents")
        os.makedirs(documents)
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/My Documents"\n')

        with step("a menu start: the first Save opens in the documents folder, the next in the last save's"):
            menu = session.start_parvane(cwd=session.home, args=["--own-folder"], name="parvane-menu")
            menu_window = session.main_window(menu)
            save_bare_name(menu, menu_window, "first.txt")
            landed(documents, "first.txt")
            expect(not os.path.exists(os.path.join(config, "parvane", "first.txt")), "Parvane's own folder",
                   "without the saved file", sorted(os.listdir(os.path.join(config, "parvane"))))
            elsewhere = session.new_folder("elsewhere")
            type_name = os.path.join(elsewhere, "second.txt")
            session.focus(menu_window)
            session.key("alt+o", "s")
            dialog = wait_until(lambda: session.find_window(DIALOG_TITLE, pid=menu.pid), 10, "the file dialog")
            session.focus(dialog)
            session.xdotool("type", "--delay", "20", type_name)
            session.key("Return")
            landed(elsewhere, "second.txt")
            save_bare_name(menu, menu_window, "third.txt")
            landed(elsewhere, "third.txt")
            session.send_close_request(menu_window)
            expect_equal("exit status", 0, menu.wait_exit(15))

        with step("without user-dirs: the home folder"):
            os.remove(os.path.join(config, "user-dirs.dirs"))
            shutil.rmtree(documents)
            menu = session.start_parvane(cwd=session.home, args=["--own-folder"], name="parvane-menu-no-documents")
            menu_window = session.main_window(menu)
            save_bare_name(menu, menu_window, "home.txt")
            landed(session.home, "home.txt")
            session.send_close_request(menu_window)
            expect_equal("exit status", 0, menu.wait_exit(15))

        with step("a terminal start: the first Save opens in the current folder"):
            current = session.new_folder("current")
            terminal = session.start_parvane(cwd=current, name="parvane-terminal")
            terminal_window = session.main_window(terminal)
            save_bare_name(terminal, terminal_window, "here.txt")
            landed(current, "here.txt")
            session.send_close_request(terminal_window)
            expect_equal("exit status", 0, terminal.wait_exit(15))


if __name__ == "__main__":
    run(test)
