#!/usr/bin/python3
"""Another program on the CLIPBOARD selection, as tests need it.

silent: take the selection, say so on stdout, and never answer a request
        (it reads and ignores them, and so ends with its display).
clear:  make the selection unowned (owner None) and exit.
"""
import sys

from Xlib import X, display
from Xlib.protocol import request

d = display.Display()
clipboard = d.intern_atom('CLIPBOARD')
if sys.argv[1] == 'silent':
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.sync()
    print('owned', flush=True)
    while True:
        d.next_event()
elif sys.argv[1] == 'clear':
    request.SetSelectionOwner(display=d.display, window=X.NONE, selection=clipboard, time=X.CurrentTime)
    d.sync()
