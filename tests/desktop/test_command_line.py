#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line: --help and --version print and exit 0 without a display;
unknown options and arguments are said to be ignored and change nothing (the
toolkit's own options included); --own-folder, which the desktop entry uses,
runs Parvane in its own folder under the XDG config home, made when missing,
while a plain start keeps to the current folder."""

import os
import shlex

from parvane_desktop import TITLE, Session, expect, expect_equal, run, step, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_ENTRY = os.path.join(HERE, "..", "..", "packaging", "org.parvane.Parvane.desktop")


def desktop_entry_arguments():
    """The arguments of the desktop entry's Exec line, after the program's name."""
    with open(DESKTOP_ENTRY) as f:
        for line in f:
            if line.startswith("Exec="):
                argv = shlex.split(line[len("Exec="):].strip())
                expect_equal("the program the desktop entry starts", "parvane", argv[0])
                return argv[1:]
    raise AssertionError(f"{DESKTOP_ENTRY} has no Exec line")


def close(session, parvane, window, what):
    session.send_close_request(window)
    expect_equal(f"exit status of {what} after closing", 0, parvane.wait_exit(15))


def test():
    with Session("test_command_line") as session:
        no_display = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}

        with step("--help and --version print on stdout and exit 0, display or not"):
            cases = [
                (["--help"], "Usage: parvane"),
                (["-h"], "Usage: parvane"),
                (["--version"], "Parvane 1.01\n"),
                (["-v"], "Parvane 1.01\n"),
                (["--bogus", "--help"], "Usage: parvane"),
            ]
            for args, start in cases:
                for env in (session.env, no_display):
                    status, out, err = session.run_parvane(*args, env=env)
                    label = " ".join(args) + ("" if env is session.env else " without DISPLAY")
                    expect_equal(f"exit status of parvane {label} (stderr {err!r})", 0, status)
                    expect(out.startswith(start), f"stdout of parvane {label}", repr(start), repr(out[:80]))
            status, out, err = session.run_parvane("--help")
            for option in ("--help", "--version", "--own-folder", "--send NAME"):
                expect(option in out, "the options in --help", option, out)
            expect_equal("windows after the printing runs", [], session.client_windows())

        with step("unknown options and arguments: one line each on stderr, the window as always"):
            folder = session.new_folder("plain")
            parvane = session.start_parvane(cwd=folder, args=["--bogus", "-qwindowtitle", "Other", "--bogus=2", "extra"])
            window = session.main_window(parvane)  # the title is the program's, not the toolkit option's
            wait_until(lambda: os.path.exists(os.path.join(folder, "PRVN.INI")), 10,
                       "PRVN.INI in the current folder of a plain start")
            close(session, parvane, window, "parvane with unknown options")
            lines = [line for line in parvane.log().splitlines() if line.startswith("parvane:")]
            expect_equal("what parvane said about its arguments",
                         ["parvane: ignoring the unknown option '--bogus'",
                          "parvane: ignoring the unknown option '-qwindowtitle'",
                          "parvane: ignoring the unknown option '--bogus'",
                          "parvane: ignoring the argument 'Other'",
                          "parvane: ignoring the argument 'extra'"], lines)

        with step("the desktop entry's start: the own folder under XDG_CONFIG_HOME, made when missing"):
            config = os.path.join(session.root_dir, "config-home")
            env = dict(session.env, XDG_CONFIG_HOME=config)
            parvane = session.start_parvane(cwd=session.home, env=env, args=desktop_entry_arguments(),
                                            name="parvane-from-menu")
            window = session.main_window(parvane)
            own = os.path.join(config, "parvane")
            wait_until(lambda: os.path.exists(os.path.join(own, "PRVN.INI")), 10, f"PRVN.INI in {own}")
            expect_equal("files in the home folder it was started from", [], sorted(os.listdir(session.home)))
            close(session, parvane, window, "parvane --own-folder")

        with step("--own-folder without XDG_CONFIG_HOME: ~/.config/parvane"):
            env = {k: v for k, v in session.env.items() if k != "XDG_CONFIG_HOME"}
            parvane = session.start_parvane(cwd=session.root_dir, env=env, args=["--own-folder"],
                                            name="parvane-default-config")
            window = session.main_window(parvane)
            own = os.path.join(session.home, ".config", "parvane")
            wait_until(lambda: os.path.exists(os.path.join(own, "PRVN.INI")), 10, f"PRVN.INI in {own}")
            close(session, parvane, window, "parvane --own-folder")

        with step("an own folder that cannot be made: said once, the current folder used"):
            blocker = os.path.join(session.root_dir, "a-file")
            with open(blocker, "w") as f:
                f.write("not a folder\n")
            folder = session.new_folder("fallback")
            env = dict(session.env, XDG_CONFIG_HOME=blocker)
            parvane = session.start_parvane(cwd=folder, env=env, args=["--own-folder"], name="parvane-no-own-folder")
            window = session.main_window(parvane)
            wait_until(lambda: os.path.exists(os.path.join(folder, "PRVN.INI")), 10, "PRVN.INI in the current folder")
            close(session, parvane, window, "parvane whose own folder cannot be made")
            lines = [line for line in parvane.log().splitlines() if line.startswith("parvane:")]
            expect(len(lines) == 1 and os.path.join(blocker, "parvane") in lines[0], "what parvane said",
                   "one line naming the folder", lines)
        expect_equal("titles of the windows left", [], [session.window_title(w) for w in session.client_windows()
                                                         if session.window_title(w) == TITLE])


if __name__ == "__main__":
    run(test)
