#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every copy seen on KWin 5.27 (a plain copy of kwin_wayland, on a virtual output), which offers data-control: native copies
and X11 programs' copies, with a native window or Parvane (on XWayland)
focused, each captured once and in order at 50 per second; Parvane's own
copy and clearing reach both clipboards; the compositor ending ends Parvane
cleanly with its settings saved (wayland_desktop.every_copy_once)."""

from parvane_desktop import run
from wayland_desktop import KWinSession, every_copy_once, on_compositor

NAME = "test_capture_kwin"


def test():
    on_compositor(NAME, KWinSession, lambda session: every_copy_once(session, NAME))


if __name__ == "__main__":
    run(test)
