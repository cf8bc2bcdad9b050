#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The drag image of a drag-out, under a dark theme with no compositing
manager, at scale 1 and 2: only the drawing itself is seen on the desktop
(no square of the theme's ground round it), at the desktop's drag-icon size
(32 pixels, scaled with the screen)."""

import os
import time

from drag_gestures import PARVANE_PLACE, place
from parvane_desktop import HERE, Session, expect, run, step, wait_until

ROOT = 0x000000  # Xvfb's root window, with no desktop drawn on it
DRAG_IMAGE = os.path.join(HERE, "..", "..", "res", "images", "drag.png")
AT = (700, 560)  # over the bare root, clear of Parvane's window


def opaque_box(session):
    """The drag image's opaque part at scale 1: its width and height, and how many pixels."""
    def measure(*operations):
        return session.run_tool(["convert", DRAG_IMAGE, "-alpha", "extract", *operations, "info:"]).stdout.split()

    width, height = measure("-trim", "-format", "%w %h")
    count, = measure("-format", "%[fx:mean*w*h]")
    return int(width), int(height), round(float(count))


def test():
    with Session("test_drag_image", window_manager=True) as session:
        width, height, count = opaque_box(session)
        for scale in (1, 2):
            with step(f"at scale {scale}, a drag over the bare desktop shows only the drawing, {scale} times as big"):
                env = dict(session.env, QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark",
                           QT_SCALE_FACTOR=str(scale))
                session.set_clipboard_text("drag image")
                parvane = session.start_parvane(env=env, name=f"parvane-scale-{scale}")
                main = session.main_window(parvane)
                place(session, main, PARVANE_PLACE)
                time.sleep(0.5)
                # In the screen's pixels: the text control is the window's lower part.
                x, y, w, h = session.geometry(main)
                sx, sy = x + w // 3, y + h * 2 // 3
                session.xdotool("mousemove", str(sx), str(sy))
                session.xdotool("mousedown", "3")
                for i in range(1, 21):
                    session.xdotool("mousemove", str(sx + (AT[0] - sx) * i // 20), str(sy + (AT[1] - sy) * i // 20))
                    time.sleep(0.03)
                time.sleep(0.5)
                session.screenshot(f"drag-image-scale-{scale}")
                side = 200
                left, top = AT[0] - side // 2, AT[1] - side // 2
                pixels = session.pixels(left, top, side, side)
                drawn = [(i % side, i // side) for i, p in enumerate(pixels) if p != ROOT]
                session.key("Escape")
                session.xdotool("mouseup", "3")

                expect(drawn, "the drag image near the pointer", "drawn", "nothing")
                seen_w = max(px for px, _ in drawn) - min(px for px, _ in drawn) + 1
                seen_h = max(py for _, py in drawn) - min(py for _, py in drawn) + 1
                expect(abs(seen_w - width * scale) <= scale and abs(seen_h - height * scale) <= scale,
                       "the drawing's size on the screen", f"about {width * scale}x{height * scale}",
                       f"{seen_w}x{seen_h}")
                # A ground round the drawing would fill the whole 32-pixel square.
                expect(len(drawn) <= count * scale * scale * 1.1, "the pixels drawn",
                       f"about {count * scale * scale} (the drawing's own)", f"{len(drawn)}")
                session.send_close_request(main)
                wait_until(lambda: not parvane.running(), 15, "Parvane ending")


if __name__ == "__main__":
    run(test)
