#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Another program on the CLIPBOARD selection, as tests need it.

silent:                     take the selection, say so on stdout, and never
                            answer a request (it reads and ignores them, and
                            so ends with its display).
serve TARGET SECONDS TEXT [HINT]:
                            take the selection and offer TEXT as TARGET only
                            (Latin-1 for STRING, UTF-8 otherwise), refusing
                            every other target; each answer SECONDS late. With
                            HINT, a password manager's x-kde-passwordManagerHint
                            target is offered too, with HINT as its value.
clear:                      make the selection unowned (owner None) and exit.
bridge SECONDS TEXT...:     as a compositor's bridge to its own clipboard does:
                            one window takes the selection twice for each TEXT
                            in turn, half a second apart, serving the current
                            one as UTF8_STRING, each answer SECONDS late; it
                            ends (status 3) when asked again before it answered.
"""
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event, request

d = display.Display()
clipboard = d.intern_atom('CLIPBOARD')
mode = sys.argv[1]

if mode == 'clear':
    request.SetSelectionOwner(display=d.display, window=X.NONE, selection=clipboard, time=X.CurrentTime)
    d.sync()
    sys.exit(0)

window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
window.set_selection_owner(clipboard, X.CurrentTime)
d.sync()
print('owned', flush=True)
if mode == 'bridge':
    delay, texts = float(sys.argv[2]), sys.argv[3:]
    utf8, targets = d.intern_atom('UTF8_STRING'), d.intern_atom('TARGETS')
    index, next_at = 0, time.monotonic() + 0.5
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.sync()
    while True:
        if not d.pending_events():
            wait = max(0.0, next_at - time.monotonic()) if index + 1 < len(texts) else None
            select.select([d.fileno()], [], [], wait)
            if index + 1 < len(texts) and time.monotonic() >= next_at:
                index, next_at = index + 1, time.monotonic() + 0.5
                window.set_selection_owner(clipboard, X.CurrentTime)
                window.set_selection_owner(clipboard, X.CurrentTime)
                d.sync()
            continue
        e = d.next_event()
        if e.type != X.SelectionRequest:
            continue
        time.sleep(delay)
        d.pending_events()
        if any(q.type == X.SelectionRequest for q in d.display.event_queue):
            sys.exit(3)
        prop = e.property or e.target
        if e.target == utf8:
            e.requestor.change_property(prop, utf8, 8, texts[index].encode())
        elif e.target == targets:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [targets, utf8])
        else:
            prop = X.NONE
        e.requestor.send_event(event.SelectionNotify(
            time=e.time, requestor=e.requestor, selection=e.selection, target=e.target, property=prop))
        d.flush()
if mode == 'serve':
    target_name, delay, text = sys.argv[2], float(sys.argv[3]), sys.argv[4]
    target = d.intern_atom(target_name)
    data = text.encode('latin-1' if target_name == 'STRING' else 'utf-8')
    targets = d.intern_atom('TARGETS')
    hint_target = d.intern_atom('x-kde-passwordManagerHint')
    hint = sys.argv[5].encode() if len(sys.argv) > 5 else None
while True:
    e = d.next_event()
    if mode != 'serve' or e.type != X.SelectionRequest:
        continue
    time.sleep(delay)
    prop = e.property or e.target
    if e.target == target:
        e.requestor.change_property(prop, target, 8, data)
    elif e.target == hint_target and hint is not None:
        e.requestor.change_property(prop, hint_target, 8, hint)
    elif e.target == targets:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets, target] + ([hint_target] if hint else []))
    else:
        prop = X.NONE
    e.requestor.send_event(event.SelectionNotify(
        time=e.time, requestor=e.requestor, selection=e.selection, target=e.target, property=prop))
    d.flush()
