#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window's messages from other programs, on the session bus: each
method posts its message and the text, the clipboard and the dialogs change as
the main window's handlers say, also while a modal dialog runs; `parvane
--send NAME` calls them; a second Parvane gets a name of its own; a bad call
gets a D-Bus error and changes nothing."""

import ast
import os

from parvane_desktop import (Session, expect, expect_equal, fail, has_state, run, step, text_of, wait_for_text,
                             wait_until, write_record)

BUS_NAME = "org.parvane.Parvane"
PATH = "/org/parvane/Parvane"
INTERFACE = "org.parvane.Parvane"
METHODS = ["FocusPaste", "SaveToFile", "ClearSelection", "MakeWritable", "SelectCopy", "ClearAll", "AutoPrompt"]
FILE_DIALOG = "File Save"
AUTO_PROMPT = "Auto-Prompt"
SEND_NAMES = ["focus-paste", "save-to-file", "clear-selection", "make-writable", "select-copy", "clear-all",
              "auto-prompt"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wait_for_window(session, parvane, title):
    return wait_until(lambda: session.find_window(title, pid=parvane.pid), 10, f"a window titled {title!r}")


def wait_gone(session, parvane, title):
    wait_until(lambda: session.find_window(title, pid=parvane.pid) is None, 10, f"the window titled {title!r}",
               "it gone", show=lambda: "still mapped")


def bus_text(session, name=BUS_NAME):
    status, output = session.gdbus_call(name, PATH, "org.freedesktop.DBus.Properties.Get", INTERFACE, "Text")
    if status != 0 or not (output.startswith("(<") and output.endswith(">,)")):
        fail(f"reading the Text property of {name}: status {status}, {output!r}")
    return ast.literal_eval(output[2:-3])


def call(session, method, *args):
    return session.gdbus_call(BUS_NAME, PATH, f"{INTERFACE}.{method}", *args)


def expect_call(session, method):
    status, output = call(session, method)
    expect_equal(f"the reply to {method} (output {output!r})", 0, status)


def send(session, name):
    status, out, err = session.run_parvane("--send", name)
    expect_equal(f"exit status of parvane --send {name} (stderr {err!r})", 0, status)


def editable(text):
    return has_state(text, "STATE_EDITABLE")


def test():
    with Session("test_message_bus") as session:
        with step("--send with no Parvane running: status 1 and one line on stderr"):
            status, out, err = session.run_parvane("--send", "clear-all")
            expect_equal("exit status", 1, status)
            expect(len(err.strip().splitlines()) == 1 and "no Parvane" in err, "stderr",
                   "one line saying no Parvane runs", repr(err))

        folder = session.new_folder("first")
        write_record(folder, x=200, y=150, cx=640, cy=400, fReadOnly=1)
        session.set_clipboard_text("alpha")
        parvane = session.start_parvane(cwd=folder)
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        wait_for_text(text, "alpha", "the text after start-up")
        session.wait_for_bus_name(BUS_NAME)

        with step("the object offers the seven methods and a read-only Text"):
            answer = session.run_tool(["gdbus", "introspect", "--session", "--dest", BUS_NAME, "--object-path", PATH])
            listing = answer.stdout
            for method in METHODS:
                expect(f"{method}();" in listing, "the introspection data", f"method {method}()", listing)
            expect("readonly s Text" in listing, "the introspection data", "a read-only string property Text", listing)
            expect_equal("the Text property", "alpha", bus_text(session))

        with step("make-writable: the text becomes editable, the Read Only switch stays checked"):
            expect(not editable(text), "the text control started read-only", "not editable", "editable")
            send(session, "make-writable")
            wait_until(lambda: editable(text), 5, "the text control after make-writable", "editable")
            expect(has_state(atspi.menu_item(app, "Read Only"), "STATE_CHECKED"), "the Read Only item",
                   "still checked", "unchecked")

        with step("typed text, then select-copy: the whole text on the clipboard"):
            session.focus(window)
            session.key("ctrl+End")
            session.xdotool("type", "--delay", "20", " beta")
            wait_for_text(text, "alpha beta", "the text after typing")
            expect_call(session, "SelectCopy")
            wait_until(lambda: session.read_clipboard() == (0, "alpha beta"), 5, "xclip -o after SelectCopy",
                       "'alpha beta'", show=session.read_clipboard)
            expect_equal("the text after its own copy", "alpha beta", text_of(text))

        with step("clear-selection deletes only what is selected"):
            session.key("ctrl+End", "shift+Left", "shift+Left", "shift+Left", "shift+Left", "shift+Left")
            expect_call(session, "ClearSelection")
            wait_for_text(text, "alpha", "the text after ClearSelection")

        with step("bad calls get D-Bus errors and change nothing"):
            cases = [
                ("an unknown method", call(session, "Explode"), "UnknownMethod"),
                ("ClearAll with an argument", call(session, "ClearAll", "now"), "UnknownMethod"),
                ("writing Text", session.gdbus_call(BUS_NAME, PATH, "org.freedesktop.DBus.Properties.Set",
                                                    INTERFACE, "Text", "<'x'>"), "PropertyReadOnly"),
                ("an unknown interface", session.gdbus_call(BUS_NAME, PATH, "org.example.Other.ClearAll"),
                 "UnknownInterface"),
            ]
            for label, (status, output), error in cases:
                expect(status != 0 and error in output, label, f"a D-Bus error {error}", f"status {status}, {output!r}")
            # A good call after them is handled after anything they could have posted.
            expect_call(session, "AutoPrompt")
            expect_equal("the Text property after the bad calls", "alpha", bus_text(session))
            expect_equal("the clipboard after the bad calls", (0, "alpha beta"), session.read_clipboard())

        with step("a second Parvane takes the name with its process id; --send reaches the first"):
            second = session.start_parvane(cwd=session.new_folder("second"), name="parvane-second")
            session.main_window(second)
            own = f"{BUS_NAME}_{second.pid}"
            session.wait_for_bus_name(own)
            expect_equal("the second one's text", "alpha beta", bus_text(session, own))
            send(session, "clear-all")
            wait_for_text(text, "", "the first one's text after clear-all")
            expect_equal("the clipboard after clear-all", (0, "alpha beta"), session.read_clipboard())
            expect_equal("the second one's text after clear-all to the first", "alpha beta", bus_text(session, own))
            second.stop()

        with step("focus-paste pastes the clipboard into the text"):
            expect_call(session, "FocusPaste")
            wait_for_text(text, "alpha beta", "the text after FocusPaste")

        with step("save-to-file opens the file dialog, whose save writes the text"):
            target = os.path.join(session.new_folder("saved"), "collected.txt")
            expect_call(session, "SaveToFile")
            dialog = wait_for_window(session, parvane, FILE_DIALOG)
            session.focus(dialog)
            session.xdotool("type", "--delay", "20", target)
            session.key("Return")
            wait_gone(session, parvane, FILE_DIALOG)
            wait_until(lambda: os.path.exists(target) and read(target) == b"alpha beta", 10, "the saved file",
                       "b'alpha beta'", show=lambda: read(target) if os.path.exists(target) else "no file")

        with step("a call while the file dialog is open is handled inside its loop"):
            expect_call(session, "SaveToFile")
            dialog = wait_for_window(session, parvane, FILE_DIALOG)
            expect_call(session, "ClearAll")
            wait_for_text(text, "", "the text after ClearAll with the file dialog open")
            expect(session.find_window(FILE_DIALOG, pid=parvane.pid) is not None, "the file dialog", "still open",
                   "gone")
            session.screenshot("file-dialog-open-text-cleared")
            session.focus(dialog)
            session.key("Escape")
            wait_gone(session, parvane, FILE_DIALOG)
            expect_call(session, "FocusPaste")
            wait_for_text(text, "alpha beta", "the text after FocusPaste")

        with step("a call while the About dialog is open is handled inside its loop"):
            session.focus(window)
            session.key("alt+a")
            wait_for_window(session, parvane, "About Parvane")
            expect_call(session, "ClearAll")
            wait_for_text(text, "", "the text after ClearAll with About open")
            expect(session.find_window("About Parvane", pid=parvane.pid) is not None, "the About dialog",
                   "still open", "gone")
            session.screenshot("about-open-text-cleared")
            session.click_accessible(atspi.find(app, "ROLE_PUSH_BUTTON", name="OK", showing=True),
                                     session.find_window("About Parvane", pid=parvane.pid))
            wait_gone(session, parvane, "About Parvane")

        with step("auto-prompt opens the Auto-Prompt dialog while Auto Prompt Mode is on"):
            expect_call(session, "AutoPrompt")  # mode off: nothing to prompt for
            session.focus(window)
            session.key("alt+s", "p")
            wait_until(lambda: has_state(atspi.menu_item(app, "Auto Prompt Mode"), "STATE_CHECKED"), 5,
                       "Auto Prompt Mode after Alt+S, P", "checked")
            expect_equal("windows titled Auto-Prompt before the call", None,
                         session.find_window(AUTO_PROMPT, pid=parvane.pid))
            expect_call(session, "AutoPrompt")
            wait_for_window(session, parvane, AUTO_PROMPT)
            session.screenshot("auto-prompt")

        with step("every name --help lists is one --send takes"):
            status, out, err = session.run_parvane("--help")
            listed = [name for name in SEND_NAMES if f"  {name} " in out]
            expect_equal("names in --help", SEND_NAMES, listed)
            status, out, err = session.run_parvane("--send", "explode")
            expect(status == 1 and all(name in err for name in SEND_NAMES), "parvane --send explode",
                   "status 1 and the names on stderr", f"status {status}, {err!r}")
        expect(parvane.running(), "parvane after all the calls", "still running", "ended")


if __name__ == "__main__":
    run(test)
