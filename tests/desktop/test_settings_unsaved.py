#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Settings that cannot be kept are said once on stderr: a PRVN.INI that cannot
be created at start-up (the current folder is gone), and one that cannot be
written at the end (its folder went away while Parvane ran). Parvane runs and
closes normally either way."""

import os

from parvane_desktop import Session, expect, expect_equal, run, step, wait_until

SAID = "settings cannot be saved there"


def said_lines(parvane):
    return [line for line in parvane.log().splitlines() if SAID in line]


def test():
    with Session("test_settings_unsaved") as session:
        with step("the current folder is gone at start-up: PRVN.INI cannot be created"):
            folder = session.new_folder("gone-before")
            # The shell removes its own current folder, then becomes Parvane there.
            parvane = session.start_parvane(binary="/bin/sh", name="parvane-no-folder",
                                            args=["-c", 'cd "$1" && rmdir "$PWD" && exec "$2"', "sh", folder,
                                                  os.environ["PARVANE_BIN"]])
            window = session.main_window(parvane)
            wait_until(lambda: said_lines(parvane), 10, "a line on stderr about PRVN.INI")
            session.send_close_request(window)
            expect_equal("exit status after closing", 0, parvane.wait_exit(15))
            lines = said_lines(parvane)
            expect(len(lines) == 1 and "PRVN.INI cannot be created (No such file or directory)" in lines[0],
                   "what parvane said", "one line that PRVN.INI cannot be created", lines)

        with step("the folder goes while Parvane runs: PRVN.INI cannot be written at the close"):
            folder = session.new_folder("gone-during")
            parvane = session.start_parvane(cwd=folder, name="parvane-folder-removed")
            window = session.main_window(parvane)
            profile = os.path.join(folder, "PRVN.INI")
            wait_until(lambda: os.path.exists(profile), 10, "PRVN.INI created at start-up")
            os.remove(profile)
            os.rmdir(folder)
            session.send_close_request(window)
            expect_equal("exit status after closing", 0, parvane.wait_exit(15))
            lines = said_lines(parvane)
            expect(len(lines) == 1 and f"{profile} cannot be written (No such file or directory)" in lines[0],
                   "what parvane said", f"one line that {profile} cannot be written", lines)


if __name__ == "__main__":
    run(test)
