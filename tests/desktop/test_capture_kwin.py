#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every copy seen on KWin 5.27 (a plain copy of kwin_wayland, on a virtual output), which offers data-control: native copies
and X11 programs' copies, with a native window or Parvane (on XWayland)
focused, each captured once and in order at 50 per second; Parvane's own
copy and clearing reach both clipboards; the compositor ending ends Parvane
cleanly with its settings saved (wayland_desktop.every_copy_once)."""

import shutil

from parvane_desktop import run
from wayland_desktop import KWinSession, every_copy_once, run_as_test_user

NAME = "test_capture_kwin"


def test():
    copies = run_as_test_user(NAME, ["PARVANE_BIN"])
    try:
        with KWinSession(NAME) as session:
            every_copy_once(session, NAME)
    finally:
        for folder in copies:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run(test)
