#!/usr/bin/python3
"""Under a dark desktop theme (the GTK platform theme with Adwaita:dark) the
text stays readable where a ground colour is fixed: the white text control
and the About dialog's cyan ground, measured as the contrast between the
darkest text pixel and the ground in the screen's pixels."""

from parvane_desktop import Session, expect, extents, fail, run, step, wait_for_text, wait_until

TEXT = "Readable on white\nWWWW MMMM 0123"
WHITE = 0xFFFFFF
CYAN = 0x00FFFF
ENOUGH = 4.5  # the usual floor for body text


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
