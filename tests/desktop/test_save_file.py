#!/usr/bin/python3
"""Save to file through the real menu (Alt+O, S): the desktop's file dialog
titled "File Save" takes a full path typed into its name field, and the file
holds the text with CR LF line breaks and nothing added. Saving to the same
name again asks "ATTENTION!" over the main window; Enter (the default No)
keeps the file, Yes replaces it."""

import os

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


if __name__ == "__main__":
    run(test)
