#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Save's file dialog is the desktop's own. On a GTK desktop (XFCE) it is the
GTK dialog, through Qt's GTK platform theme; where the desktop's portal runs,
the portal's file chooser, in the portal's own process. Either way it is
titled "File Save", opens in the folder of the last save, a typed full name
saves the text there, and saving over that file asks the program's own
question."""

import os

from parvane_desktop import Failure, Program, Session, expect, expect_equal, fail, run, step, wait_for_text, wait_until

DIALOG_TITLE = "File Save"
BOX_TITLE = "ATTENTION!"
GTK_ROLE = "GtkFileChooserDialog"
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PROGRAMS = ["/usr/libexec/xdg-desktop-portal-gtk", "/usr/libexec/xdg-desktop-portal"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def window_role(session, window):
    prop = window.get_full_property(session.atom("WM_WINDOW_ROLE"), 0)
    return prop.value.decode(errors="replace") if prop is not None else None


def dialog_of_any_process(session):
    return wait_until(lambda: session.find_window(DIALOG_TITLE), 15, f"a window titled {DIALOG_TITLE!r} after Alt+O, S")


def save_through(session, main, target):
    """Opens Save and types the full name and Enter; (the dialog's window role, its process)."""
    session.focus(main)
    session.key("alt+o", "s")
    dialog = dialog_of_any_process(session)
    seen = (window_role(session, dialog), session.window_pid(dialog))
    session.screenshot("file-dialog")
    session.focus(dialog)
    # GTK's name field takes a full path; Ctrl+A first replaces any name it offers.
    session.key("ctrl+a")
    session.xdotool("type", "--delay", "20", target)
    # GTK's name field completes what was typed for a moment and takes an
    # Enter meanwhile as accepting the completion.
    for _ in range(4):
        session.key("Return")
        try:
            wait_until(lambda: session.find_window(DIALOG_TITLE) is None, 1.5, "the dialog closing")
            return seen
        except Failure:
            continue
    fail("the file dialog did not close on Enter")


def check_dialog(session, parvane, main, folder, expected_role, expected_process, label):
    first = os.path.join(folder, "first.txt")
    with step(f"{label}: Save opens the desktop's dialog and a typed full name is written"):
        role, pid = save_through(session, main, first)
        if expected_role:
            expect_equal("the dialog's window role", expected_role, role)
        if expected_process == "parvane":
            expect_equal("the dialog's process", parvane.pid, pid)
        else:
            expect(pid != parvane.pid, "the dialog's process", "the portal's, not Parvane's", pid)
        wait_until(lambda: os.path.exists(first) and read(first) == b"native dialog", 10, "the saved file",
                   show=lambda: read(first) if os.path.exists(first) else "no file")
    with step(f"{label}: the next Save opens in that folder, and the same name there asks the program's own"
              " question; No keeps the file"):
        save_through(session, main, "first.txt")
        box = wait_until(lambda: session.find_window(BOX_TITLE, pid=parvane.pid), 10, f"the box {BOX_TITLE!r}")
        session.focus(box)
        session.key("Return")
        wait_until(lambda: session.find_window(BOX_TITLE, pid=parvane.pid) is None, 10, "the box closing")
        expect_equal("the file after No", b"native dialog", read(first))


def test():
    with Session("test_file_dialog_native", window_manager=True) as session:
        session.set_clipboard_text("native dialog")

        gtk_env = dict(session.env, XDG_CURRENT_DESKTOP="XFCE")
        parvane = session.start_parvane(env=gtk_env, name="parvane-gtk")
        main = session.main_window(parvane)
        text = session.accessibility().text_control(session.accessibility().application(parvane.pid))
        wait_for_text(text, "native dialog", "the text control after start-up")
        check_dialog(session, parvane, main, session.new_folder("gtk"), GTK_ROLE, "parvane", "gtk-desktop")
        session.send_close_request(main)
        expect_equal("exit status", 0, parvane.wait_exit(15))

        for program in PORTAL_PROGRAMS:
            if not os.access(program, os.X_OK):
                fail(f"{program} is missing (tools/test installs xdg-desktop-portal-gtk)")
        portal_env = dict(session.env, XDG_CURRENT_DESKTOP="GNOME")
        for program in PORTAL_PROGRAMS:
            started = Program(session, os.path.basename(program), [program], env=portal_env)
            session.programs.append(started)
        session.wait_for_bus_name(PORTAL)
        parvane = session.start_parvane(env=portal_env, name="parvane-portal")
        main = session.main_window(parvane)
        check_dialog(session, parvane, main, session.new_folder("portal"), None, "portal", "portal")
        session.send_close_request(main)
        expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
