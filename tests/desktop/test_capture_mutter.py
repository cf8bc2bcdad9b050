#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every copy seen on mutter 43, headless, which offers no data-control: X11 programs' copies,
captured through XWayland's clipboard, each once and in order at 50 per
second, with the compositor still up at the end
(wayland_desktop.copies_through_xwayland)."""

import shutil

from parvane_desktop import run
from wayland_desktop import MutterSession, copies_through_xwayland, run_as_test_user

NAME = "test_capture_mutter"


def test():
    copies = run_as_test_user(NAME, ["PARVANE_BIN"])
    try:
        with MutterSession(NAME) as session:
            copies_through_xwayland(session, native_copies=False)
    finally:
        for folder in copies:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run(test)
