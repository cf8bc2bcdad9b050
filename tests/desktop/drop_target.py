#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A drop target of one toolkit, for the drag-out tests: a window titled TITLE
that takes files dropped as text/uri-list. For each drop it prints one line
"drop {json}" with the URIs, the action and the bytes of each file as read
at once (as a file manager copies it), then says it has finished.

usage: drop_target.py gtk3|gtk4|qt TITLE [DELAY_MS]

DELAY_MS (GTK 3 only): how long after the drop the target asks for the
data; GTK 3 itself asks right after the drop, never while the pointer moves.
The GTK 4 target reads the data while the pointer moves over it, as
Nautilus does, and keeps what it read for the drop."""

import json
import sys
from urllib.parse import unquote, urlparse


def report(uris, action):
    contents = []
    for uri in uris:
        try:
            with open(unquote(urlparse(uri).path), "rb") as f:
                contents.append(f.read().decode("utf-8", errors="replace"))
        except OSError as error:
            contents.append(f"<unreadable: {error}>")
    print("drop " + json.dumps({"uris": uris, "action": action, "contents": contents}), flush=True)


def gtk3(title, delay):
    import gi
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk

    window = Gtk.Window(title=title)
    window.set_default_size(300, 300)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="GTK 3: drop here"))
    window.add(area)
    # No DestDefaults.DROP: the drop handler below asks for the data itself.
    area.drag_dest_set(Gtk.DestDefaults.MOTION | Gtk.DestDefaults.HIGHLIGHT,
                       [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

    def ask(widget, context, time):
        widget.drag_get_data(context, Gdk.Atom.intern("text/uri-list", False), time)
        return False

    def on_drop(widget, context, x, y, time):
        print(f"dropped, asking in {delay} ms", flush=True)
        GLib.timeout_add(delay, ask, widget, context, time)
        return True

    def on_received(widget, context, x, y, data, info, time):
        action = context.get_selected_action()
        names = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}
        report(list(data.get_uris() or []), names.get(action, str(action)))
        Gtk.drag_finish(context, True, False, time)

    area.connect("drag-drop", on_drop)
    area.connect("drag-data-received", on_received)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    Gtk.main()


def gtk4(title):
    import gi
    gi.require_version("Gtk", "4.0")
    gi.require_version("Gdk", "4.0")
    from gi.repository import Gdk, GLib, Gtk

    app = Gtk.Application(application_id="org.parvane.DropTargetGtk4")

    def on_drop(target, value, x, y):
        drop = target.get_current_drop()
        action = drop.get_actions() if drop else 0
        names = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}
        report([f.get_uri() for f in value.get_files()], names.get(action, str(action)))
        return True

    def on_activate(app):
        window = Gtk.ApplicationWindow(application=app, title=title)
        window.set_default_size(300, 300)
        label = Gtk.Label(label="GTK 4: drop here")
        target = Gtk.DropTarget.new(Gdk.FileList, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
        target.set_preload(True)
        target.connect("drop", on_drop)
        label.add_controller(target)
        window.set_child(label)
        window.present()
        GLib.idle_add(lambda: print("ready", flush=True) and False)

    app.connect("activate", on_activate)
    app.run([])


def qt(title):
    from PyQt6.QtCore import Qt, QTimer
    from PyQt6.QtWidgets import QApplication, QLabel

    class Target(QLabel):
        def dragEnterEvent(self, event):
            if event.mimeData().hasUrls():
                event.acceptProposedAction()

        def dragMoveEvent(self, event):
            event.acceptProposedAction()

        def dropEvent(self, event):
            names = {Qt.DropAction.CopyAction: "copy", Qt.DropAction.MoveAction: "move",
                     Qt.DropAction.LinkAction: "link"}
            event.acceptProposedAction()
            report([url.toString() for url in event.mimeData().urls()],
                   names.get(event.dropAction(), str(event.dropAction())))

    app = QApplication(sys.argv[:1])
    target = Target("Qt: drop here")
    target.setAlignment(Qt.AlignmentFlag.AlignCenter)
    target.setAcceptDrops(True)
    target.setWindowTitle(title)
    target.resize(300, 300)
    target.show()
    QTimer.singleShot(0, lambda: print("ready", flush=True))
    app.exec()


if __name__ == "__main__":
    toolkit, title = sys.argv[1], sys.argv[2]
    if toolkit == "gtk3":
        gtk3(title, int(sys.argv[3]) if len(sys.argv) > 3 else 0)
    elif toolkit == "gtk4":
        gtk4(title)
    elif toolkit == "qt":
        qt(title)
    else:
        sys.exit(f"unknown toolkit {toolkit!r}")
