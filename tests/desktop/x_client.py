# SPDX-License-Identifier: GPL-3.0-or-later
"""Small X clients the desktop tests start as separate programs.

  x_client.py silent   takes the CLIPBOARD selection and never answers a request for it
  x_client.py window   maps an ordinary top-level window titled "Another program"

Each prints "ready" once it is in place, then sleeps until it is stopped.
"""

import sys
import time

import Xlib.X
import Xlib.Xatom
import Xlib.display


def new_window(display, title):
    screen = display.screen()
    # Bottom left, clear of where the main window opens by default.
    window = screen.root.create_window(10, 640, 300, 120, 0, screen.root_depth,
                                       background_pixel=screen.white_pixel,
                                       event_mask=Xlib.X.StructureNotifyMask)
    window.set_wm_name(title)
    window.set_wm_class("another", "Another")
    return window


def silent_owner(display):
    window = new_window(display, "Silent clipboard owner")
    clipboard = display.intern_atom("CLIPBOARD")
    # A real timestamp: a property change on our own window reports the server time.
    window.change_attributes(event_mask=Xlib.X.PropertyChangeMask)
    window.change_property(display.intern_atom("WM_COMMAND"), Xlib.Xatom.STRING, 8, b"silent")
    while True:
        event = display.next_event()
        if event.type == Xlib.X.PropertyNotify:
            break
    window.set_selection_owner(clipboard, event.time)
    display.sync()
    owner = display.get_selection_owner(clipboard)
    if getattr(owner, "id", 0) != window.id:
        sys.exit("could not take the CLIPBOARD selection")
    # Never read another event: every SelectionRequest stays unanswered.


def plain_window(display):
    window = new_window(display, "Another program")
    window.map()
    display.sync()
    while True:
        event = display.next_event()
        if event.type == Xlib.X.MapNotify:
            break


def main():
    display = Xlib.display.Display()
    modes = {"silent": silent_owner, "window": plain_window}
    if len(sys.argv) != 2 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    modes[sys.argv[1]](display)
    print("ready", flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
