#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Without a desktop to talk to, parvane ends at once with status 1, having
shown and written nothing but one line on stderr saying why."""

import os
import time

from parvane_desktop import Session, expect, expect_equal, run, step


def unused_display_number():
    for number in range(4200, 4300):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no unused display number between 4200 and 4299")


def test():
    with Session("test_startup_failure") as session:
        no_display = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        dead_display = dict(no_display, DISPLAY=f":{unused_display_number()}")
        cases = [
            ("DISPLAY unset", no_display),
            ("DISPLAY naming a display no server answers", dead_display),
        ]
        for index, (label, env) in enumerate(cases):
            with step(label):
                folder = session.new_folder(f"case{index}")
                started = time.monotonic()
                parvane = session.start_parvane(cwd=folder, name=f"parvane-case{index}", env=env)
                status = parvane.wait_exit(10)
                took = time.monotonic() - started
                expect(status is not None, "parvane without a desktop", "it to exit within 10 s", "it still running")
                expect_equal(f"exit status (after {took:.1f} s; output: {parvane.log().strip()!r})", 1, status)
                said = parvane.log().strip().splitlines()
                expect(len(said) == 1 and said[0].startswith("parvane: ") and "display" in said[0].lower(),
                       "what parvane said", "one line about the display", said)
                expect_equal("files written in the working folder", [], sorted(os.listdir(folder)))
        expect_equal("windows on the test's own display", [],
                     [session.window_title(w) for w in session.client_windows()])


if __name__ == "__main__":
    run(test)
