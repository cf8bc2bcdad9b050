#!/usr/bin/python3
"""Under a dark desktop theme (the GTK platform theme with Adwaita:dark) the
text stays readable where a ground colour is fixed: the white text control
and the About dialog's cyan ground, measured as the contrast between the
darkest text pixel and the ground in the screen's pixels; and the marks of the
Settings pull-down's switches, on and off, stand out from the pull-down's
ground as a control's edge must (3:1)."""

import collections
import time

from parvane_desktop import Session, expect, extents, fail, has_state, run, step, wait_for_text, wait_until

TEXT = "Readable on white\nWWWW MMMM 0123"
WHITE = 0xFFFFFF
CYAN = 0x00FFFF
ENOUGH = 4.5  # the usual floor for body text
MARK_ENOUGH = 3.0  # the usual floor for a control's edges and marks
SWITCHES = ["Read Only", "WordWrap", "Append Mode", "Add Spaces to Append Mode", "Auto Prompt Mode",
            "Minimize on Startup"]


def luminance(rgb):
    def channel(c):
        v = c / 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb & 0xFF)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_contrast(session, box, ground, what):
    """The contrast against ground that the strongest quarter of the pixels
    in box that are not ground (the text's, anti-aliased edges aside, and not
    just a caret) reach, once at least a few are drawn there."""
    x, y, width, height = box

    def drawn():
        ink = [p for p in session.pixels(x, y, width, height) if p != ground]
        return ink if len(ink) >= 100 else None

    ink = wait_until(drawn, 5, f"{what} drawn")
    ranked = sorted((contrast(p, ground) for p in ink), reverse=True)
    return ranked[len(ranked) // 4], len(ink)


def mark_contrast(session, item):
    """The contrast against the item's ground (its commonest pixel) that at
    least 20 pixels (a line's worth: a box's edge or a check's stroke) in the
    mark's place, left of the item's text, reach."""
    x, y, width, height = extents(item)
    row = session.pixels(x, y, width, height)
    ground = collections.Counter(row).most_common(1)[0][0]
    mark = [p for p in session.pixels(x, y, min(width, height + height // 8), height) if p != ground]
    if len(mark) < 20:
        return 1.0
    ranked = sorted((contrast(p, ground) for p in mark), reverse=True)
    return ranked[19]


def test():
    with Session("test_dark_theme", window_manager=True) as session:
        session.set_clipboard_text(TEXT)
        env = dict(session.env, QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark")
        parvane = session.start_parvane(env=env)
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        wait_for_text(text, TEXT, "the text control after start-up")

        with step("the theme is dark (else this test shows nothing)"):
            mx, my, mw, mh = extents(atspi.find(app, "ROLE_MENU_BAR"))
            bar = session.pixels(mx, my, mw, mh)
            dark_share = sum(1 for p in bar if luminance(p) < 0.1) / len(bar)
            if dark_share < 0.5:
                fail(f"the menu bar is not dark under QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark"
                     f" ({dark_share:.0%} of its pixels dark): is qt6-gtk-platformtheme installed?")

        with step("the text control's text reads on its white ground"):
            # Inside its edges: the control's top lies a little under the menu bar.
            tx, ty, tw, th = extents(text)
            box = (tx + 2, ty + 6, min(tw, 300), min(th, 60))
            best, pixels = text_contrast(session, box, WHITE, "the text control's text")
            session.screenshot("text-control")
            expect(best >= ENOUGH, "contrast of the text control's text on white", f"at least {ENOUGH}:1",
                   f"{best:.2f}:1 over {pixels} text pixels")

        def open_settings():
            session.click_accessible(atspi.menu_bar_item(app, "Settings"), window)
            item = atspi.menu_item(app, "Read Only")
            wait_until(lambda: has_state(item, "STATE_SHOWING"), 5, "the Settings pull-down shown")
            return item

        def check_marks(label):
            weak = {}
            for name in SWITCHES:
                item = atspi.menu_item(app, name)
                state = "on" if has_state(item, "STATE_CHECKED") else "off"
                # Measured again for a moment, in case the pull-down is still being painted.
                deadline = time.monotonic() + 1
                seen = mark_contrast(session, item)
                while seen < MARK_ENOUGH and time.monotonic() < deadline:
                    time.sleep(0.1)
                    seen = mark_contrast(session, item)
                print(f"{name} ({state}): {seen:.2f}:1", flush=True)
                if seen < MARK_ENOUGH:
                    weak[f"{name} ({state})"] = f"{seen:.2f}:1"
            session.screenshot(label)
            expect(not weak, "contrast of the switches' marks on the pull-down", f"at least {MARK_ENOUGH}:1 each",
                   weak)

        with step("the Settings pull-down's switches show their marks, off and on"):
            item = open_settings()
            check_marks("settings-menu")
            session.click_accessible(item, window)
            wait_until(lambda: not has_state(atspi.menu_item(app, "Read Only"), "STATE_SHOWING"), 5,
                       "the pull-down closing after Read Only")
            open_settings()
            expect(has_state(atspi.menu_item(app, "Read Only"), "STATE_CHECKED"), "Read Only", "on", "off")
            check_marks("settings-menu-read-only")
            session.key("Escape")

        with step("the About dialog's version reads on its cyan ground"):
            session.click_accessible(atspi.menu_bar_item(app, "About"), window)
            version = atspi.find(app, "ROLE_LABEL", name="ver. 1.01", showing=True)
            box = extents(version)
            best, pixels = text_contrast(session, box, CYAN, "the About dialog's version")
            session.screenshot("about")
            expect(best >= ENOUGH, "contrast of the About dialog's version on cyan", f"at least {ENOUGH}:1",
                   f"{best:.2f}:1 over {pixels} text pixels")


if __name__ == "__main__":
    run(test)
