#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every copy seen on weston 10 nested in an Xvfb, which offers no data-control: native copies (weston's X11 bridge serves one read at a time) and X11 programs' copies,
captured through XWayland's clipboard, each once and in order at 50 per
second, with the compositor still up at the end
(wayland_desktop.copies_through_xwayland)."""

from parvane_desktop import run
from wayland_desktop import WestonSession, copies_through_xwayland, on_compositor

NAME = "test_capture_weston"


def test():
    on_compositor(NAME, WestonSession, lambda session: copies_through_xwayland(session, native_copies=True))


if __name__ == "__main__":
    run(test)
