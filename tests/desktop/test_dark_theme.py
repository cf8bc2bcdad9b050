#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Under a dark desktop theme (the GTK platform theme with Adwaita:dark) the
text stays readable where a ground colour is fixed: the white text control
and the About dialog's cyan ground, measured as the contrast between the
darkest text pixel and the ground in the screen's pixels; the marks of the
Settings pull-down's switches, on and off, stand out from the pull-down's
ground as a control's edge must (3:1). Under the dark and the light theme
alike, the Auto-Prompt dialog's check boxes on its light grey read as what
they are (an unchecked box empty, not a filled square; a checked one with its
mark) and the About picture's button shows the dialog's cyan beside the
picture."""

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


def commonest(pixels):
    return collections.Counter(pixels).most_common(1)[0][0]


def box_in(drawn):
    """(left, top, right, bottom) of the largest squarish patch of drawn
    (x, y) points at least 8 pixels across: a check box, not the menu's
    border beside it nor a letter of its text."""
    best, seen = None, set()
    for start in drawn:
        if start in seen:
            continue
        seen.add(start)
        patch, pending = [], [start]
        while pending:
            x, y = pending.pop()
            patch.append((x, y))
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in drawn and near not in seen:
                    seen.add(near)
                    pending.append(near)
        xs, ys = [x for x, _ in patch], [y for _, y in patch]
        width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        if min(width, height) >= 8 and 0.7 <= width / height <= 1.4 and (best is None or len(patch) > best[0]):
            best = (len(patch), (min(xs), min(ys), max(xs), max(ys)))
    return best[1] if best else None


def mark_reading(session, item, checked):
    """How the check mark of a switch or check box reads, and what is wrong
    with it: its edge (the contrast against the item's ground, its commonest
    pixel, that at least 20 pixels in the mark's place, left of the item's
    text, reach: a box's edge or a check's stroke) must show; inside its box,
    an unchecked one must look empty (its inside close to the ground, not a
    filled square) and a checked one must show a mark on that inside."""
    x, y, width, height = extents(item)
    ground = commonest(session.pixels(x, y, width, height))
    size = min(width, height + height // 8)
    place = session.pixels(x, y, size, height)
    drawn = [(i % size, i // size) for i, p in enumerate(place) if p != ground]
    if len(drawn) < 20:
        return "no mark drawn", ["nothing drawn in the mark's place"]
    edge = sorted((contrast(place[j * size + i], ground) for i, j in drawn), reverse=True)[19]
    box = box_in(set(drawn))
    if box is None:
        return f"edge {edge:.2f}:1, no box", ["no box in the mark's place"]
    # Its inside: the box with its edge and bevel left out.
    left, top, right, bottom = box[0] + 3, box[1] + 3, box[2] - 3, box[3] - 3
    inside = [place[j * size + i] for j in range(top, bottom + 1) for i in range(left, right + 1)]
    if not inside:
        return "no box", ["no box in the mark's place"]
    fill = commonest(inside)
    marked = sum(1 for p in inside if contrast(p, fill) >= MARK_ENOUGH)
    faults = []
    if edge < MARK_ENOUGH:
        faults.append(f"edge {edge:.2f}:1 on the ground")
    if not checked and contrast(fill, ground) >= MARK_ENOUGH:
        faults.append(f"unchecked but filled: inside #{fill:06x} on ground #{ground:06x},"
                      f" {contrast(fill, ground):.2f}:1")
    if not checked and marked >= 10:
        faults.append(f"unchecked but {marked} pixels of a mark inside")
    if checked and marked < 10:
        faults.append(f"checked but only {marked} pixels of a mark on its inside #{fill:06x}")
    return f"edge {edge:.2f}:1, inside #{fill:06x} on #{ground:06x}, {marked} mark pixels", faults


def check_marks(session, items, label):
    """Every (name, accessible) in items reads as checked or not as it is,
    measured again for a moment in case it is still being painted."""
    weak = {}
    for name, item in items:
        checked = has_state(item, "STATE_CHECKED")
        deadline = time.monotonic() + 1
        seen, faults = mark_reading(session, item, checked)
        while faults and time.monotonic() < deadline:
            time.sleep(0.1)
            seen, faults = mark_reading(session, item, checked)
        print(f"{name} ({'on' if checked else 'off'}): {seen}", flush=True)
        if faults:
            weak[f"{name} ({'on' if checked else 'off'})"] = "; ".join(faults)
    session.screenshot(label)
    expect(not weak, f"the check marks ({label})", "each reading as what it is", weak)


def ground_beside_picture(session, picture):
    """The pixels of the About picture's button left and right of the picture
    (a sixteenth of its width at either side, inside the bevel) that are far
    from the dialog's cyan, and how many were looked at."""
    x, y, width, height = extents(picture)
    side = max(2, width // 16)
    strips = session.pixels(x + 3, y + 3, side, height - 6) + session.pixels(x + width - 3 - side, y + 3, side,
                                                                              height - 6)
    return sum(1 for p in strips if contrast(p, CYAN) >= 1.5), len(strips)


def check_dialogs(session, parvane, window, theme):
    """The Auto-Prompt dialog's check boxes read as what they are, unchecked
    and checked, and the About dialog's picture and version sit on its cyan."""
    atspi = session.accessibility()
    app = atspi.application(parvane.pid)

    with step(f"{theme}: the Auto-Prompt dialog's check boxes read as unchecked, then checked"):
        session.click_accessible(atspi.menu_bar_item(app, "Settings"), window)
        item = atspi.menu_item(app, "Auto Prompt Mode")
        wait_until(lambda: has_state(item, "STATE_SHOWING"), 5, "the Settings pull-down shown")
        session.click_accessible(item, window)
        wait_until(lambda: has_state(atspi.menu_item(app, "Auto Prompt Mode"), "STATE_CHECKED"), 5,
                   "Auto Prompt Mode on")
        session.set_clipboard_text(f"a copy under the {theme} theme")
        dialog = wait_until(lambda: session.find_window("Auto-Prompt", pid=parvane.pid), 10,
                            "a window titled 'Auto-Prompt'")
        names = ["Add spaces at end of text", "Check to see if file exists"]
        boxes = [(name, atspi.find(app, "ROLE_CHECK_BOX", name=name, showing=True)) for name in names]
        time.sleep(0.3)  # its first paint
        check_marks(session, boxes, f"{theme}-auto-prompt")
        session.click_accessible(boxes[1][1], dialog)
        wait_until(lambda: has_state(boxes[1][1], "STATE_CHECKED"), 5, "the existence box checked")
        check_marks(session, boxes, f"{theme}-auto-prompt-checked")
        session.send_close_request(dialog)
        wait_until(lambda: session.find_window("Auto-Prompt", pid=parvane.pid) is None, 10,
                   "the Auto-Prompt dialog gone")

    with step(f"{theme}: the About dialog's picture and version sit on its cyan ground"):
        session.click_accessible(atspi.menu_bar_item(app, "About"), window)
        version = atspi.find(app, "ROLE_LABEL", name="ver. 1.01", showing=True)
        best, pixels = text_contrast(session, extents(version), CYAN, "the About dialog's version")
        picture = atspi.find(app, "ROLE_PUSH_BUTTON", name="Parvane butterfly", showing=True)
        off_ground, looked_at = ground_beside_picture(session, picture)
        session.screenshot(f"{theme}-about")
        expect(best >= ENOUGH, "contrast of the About dialog's version on cyan", f"at least {ENOUGH}:1",
               f"{best:.2f}:1 over {pixels} text pixels")
        expect(off_ground * 10 < looked_at, "the ground beside the About picture", "the dialog's cyan",
               f"{off_ground} of {looked_at} pixels far from cyan")
        about = wait_until(lambda: session.find_window("About Parvane", pid=parvane.pid), 10,
                           "a window titled 'About Parvane'")
        session.click_accessible(atspi.find(app, "ROLE_PUSH_BUTTON", name="OK", showing=True), about)
        wait_until(lambda: session.find_window("About Parvane", pid=parvane.pid) is None, 10, "the About dialog gone")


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

        def switches():
            return [(name, atspi.menu_item(app, name)) for name in SWITCHES]

        with step("the Settings pull-down's switches show their marks, off and on"):
            item = open_settings()
            check_marks(session, switches(), "settings-menu")
            session.click_accessible(item, window)
            wait_until(lambda: not has_state(atspi.menu_item(app, "Read Only"), "STATE_SHOWING"), 5,
                       "the pull-down closing after Read Only")
            open_settings()
            expect(has_state(atspi.menu_item(app, "Read Only"), "STATE_CHECKED"), "Read Only", "on", "off")
            check_marks(session, switches(), "settings-menu-read-only")
            session.key("Escape")

        check_dialogs(session, parvane, window, "dark")
        session.send_close_request(window)
        parvane.wait_exit(15)

        light = session.start_parvane(cwd=session.new_folder("light"))
        check_dialogs(session, light, session.main_window(light), "light")


if __name__ == "__main__":
    run(test)
