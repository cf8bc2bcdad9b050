#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every copy seen on mutter 43, headless, which offers no data-control: X11 programs' copies,
captured through XWayland's clipboard, each once and in order at 50 per
second, with the compositor still up at the end
(wayland_desktop.copies_through_xwayland)."""

from parvane_desktop import run
from wayland_desktop import MutterSession, copies_through_xwayland, on_compositor

NAME = "test_capture_mutter"


def test():
    on_compositor(NAME, MutterSession, lambda session: copies_through_xwayland(session, native_copies=False))


if __name__ == "__main__":
    run(test)
