# SPDX-License-Identifier: GPL-3.0-or-later
"""Drag-out as a user makes it, and drop targets of each toolkit beside
Parvane's window, for the drag-out tests."""

import json
import os
import time

from parvane_desktop import HERE, Program, fail, wait_until

# Parvane's window on the left, each target on the right, clear of each other.
PARVANE_PLACE = (20, 80, 440, 400)
TARGET_PLACE = (560, 80, 440, 400)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def latest_drag_file(session):
    """Parvane's TEMP.TXT of its latest drag: each drag has a numbered folder of its own."""
    folder = os.path.join(session.runtime_dir, "parvane-drag")
    drags = [name for name in os.listdir(folder) if name.isdigit()]
    return os.path.join(folder, max(drags, key=int), "TEMP.TXT") if drags else None


def drag(session, start, end, pause=0.5):
    """A right-button drag: press, move past the drag distance, travel, pause, release."""
    sx, sy = start
    ex, ey = end
    session.xdotool("mousemove", str(sx), str(sy))
    session.xdotool("mousedown", "3")
    for i in range(1, 6):
        session.xdotool("mousemove", str(sx + 4 * i), str(sy + 2 * i))
        time.sleep(0.05)
    steps = 20
    for i in range(1, steps + 1):
        session.xdotool("mousemove", str(sx + (ex - sx) * i // steps), str(sy + (ey - sy) * i // steps))
        time.sleep(0.03)
    time.sleep(pause)
    session.xdotool("mouseup", "3")


def place(session, window, where):
    x, y, width, height = where
    session.xdotool("windowmove", str(window.id), str(x), str(y))
    session.xdotool("windowsize", str(window.id), str(width), str(height))


def centre(session, window):
    x, y, width, height = session.geometry(window)
    return (x + width // 2, y + height // 2)


def start_program_window(session, name, argv, timeout=20):
    """Starts a program and places its first window where the targets go."""
    program = Program(session, name, argv, env=session.env)
    session.programs.append(program)

    def window():
        if not program.running():
            fail(f"{name} ended with status {program.popen.returncode}: {program.log()}")
        return next(iter(session.windows_of(program.pid)), None)

    found = wait_until(window, timeout, f"{name}'s window")
    place(session, found, TARGET_PLACE)
    time.sleep(0.5)
    return program, found


class DropTarget:
    """drop_target.py of one toolkit, in its window beside Parvane's."""

    def __init__(self, session, toolkit, delay_ms=0):
        self.session = session
        title = f"{toolkit} drop target"
        argv = ["/usr/bin/python3", os.path.join(HERE, "drop_target.py"), toolkit, title, str(delay_ms)]
        self.program, self.window = start_program_window(session, f"drop-target-{toolkit}", argv)
        wait_until(lambda: "ready" in self.program.log(), 10, f"the {toolkit} target saying it is ready")

    def drops(self):
        return [json.loads(line[5:]) for line in self.program.log().splitlines() if line.startswith("drop ")]

    def wait_drop(self, count=1, timeout=10):
        return wait_until(lambda: len(self.drops()) >= count and self.drops()[count - 1], timeout,
                          f"drop {count} reported by the target", show=lambda: self.program.log())

    def stop(self):
        self.program.stop()
        self.session.programs.remove(self.program)
