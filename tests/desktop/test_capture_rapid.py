#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture under pressure: 200 different texts set one after another at 50 per
second all arrive, in order, in append mode; a clipboard owner that never
answers leaves the window responsive, and capture goes on once it is gone."""

import re
import time

from parvane_desktop import (Session, expect, expect_equal, fail, has_state, run, step, text_of, wait_for_text,
                             wait_until)

COUNT = 200
RATE = 50.0


def token(n):
    return f"<{n:03d}>"


def order_problems(seen):
    """What is wrong with the captured sequence of numbers, in words."""
    expected = list(range(COUNT))
    if seen == expected:
        return None
    missing = sorted(set(expected) - set(seen))
    duplicated = sorted({n for n in seen if seen.count(n) > 1})
    first_out_of_order = next((i for i in range(1, len(seen)) if seen[i] < seen[i - 1]), None)
    parts = [f"{len(seen)} captured"]
    if missing:
        parts.append(f"missing {len(missing)}: {missing[:20]}{' ...' if len(missing) > 20 else ''}")
    if duplicated:
        parts.append(f"repeated: {duplicated[:20]}")
    if first_out_of_order is not None:
        parts.append(f"out of order at position {first_out_of_order}: "
                     f"{seen[max(0, first_out_of_order - 3):first_out_of_order + 3]}")
    return "; ".join(parts)


def timed(call):
    started = time.monotonic()
    value = call()
    return value, time.monotonic() - started


def test():
    with Session("test_capture_rapid") as session:
        parvane = session.start_parvane()
        window = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        wait_for_text(text, "", "the text control on an empty clipboard")

        with step("append mode switched on through the menu"):
            session.focus(window)
            session.key("alt+s", "a")
            wait_until(lambda: has_state(atspi.menu_item(app, "Append Mode"), "STATE_CHECKED"), 5,
                       "menu item 'Append Mode' checked after Alt+S, A")

        with step(f"{COUNT} texts at {RATE:g} per second all arrive in order"):
            started = time.monotonic()
            for n in range(COUNT):
                delay = started + n / RATE - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                session.set_clipboard_text(token(n))
            rate = COUNT / (time.monotonic() - started)
            print(f"set {COUNT} texts at {rate:.1f} per second")
            if rate < RATE * 0.8:
                fail(f"this machine set the texts at only {rate:.1f} per second, too slow for a test at {RATE:g}")
            wait_until(lambda: token(COUNT - 1) in text_of(text), 15, "the last text arriving", token(COUNT - 1),
                       show=lambda: text_of(text)[-200:])
            time.sleep(0.5)
            content = text_of(text)
            problem = order_problems([int(m) for m in re.findall(r"<(\d{3})>", content)])
            if problem:
                session.screenshot("rapid-failed")
                fail(f"captured texts: expected all {COUNT} in order, saw {problem}")
            expect_equal("the text control's whole text", "".join(token(n) for n in range(COUNT)), content)

        with step("a silent clipboard owner leaves the window responsive"):
            before = text_of(text)
            silent = session.start_helper("silent-owner", "silent")
            menus_before = len(session.windows_of(parvane.pid))
            slowest = 0.0
            opened_menu = False
            deadline = time.monotonic() + 7
            while time.monotonic() < deadline:
                try:
                    content, took = timed(lambda: text_of(text))
                except Exception as error:
                    fail(f"AT-SPI reading the text while the owner is silent: expected an answer, saw {error}")
                slowest = max(slowest, took)
                expect(took < 1.0, "time for AT-SPI to read the text while the owner is silent",
                       "under 1 s", f"{took:.2f} s")
                expect_equal("the text while the owner is silent (append mode, no new text)", before, content)
                if not opened_menu:
                    session.click_accessible(atspi.menu_bar_item(app, "Options"), window)
                    wait_until(lambda: len(session.windows_of(parvane.pid)) > menus_before, 1,
                               "the Options pull-down opening while the owner is silent", "a new popup window")
                    session.screenshot("menu-open-silent-owner")
                    session.key("Escape")
                    wait_until(lambda: len(session.windows_of(parvane.pid)) == menus_before, 2,
                               "the pull-down closing on Escape")
                    opened_menu = True
                time.sleep(0.2)
            print(f"slowest AT-SPI answer while the owner was silent: {slowest:.3f} s")
            silent.stop()

        with step("capture goes on after the silent owner is gone"):
            session.set_clipboard_text("<after>")
            wait_for_text(text, before + "<after>", "the text after a new change")

        with step("still closes cleanly"):
            session.send_close_request(window)
            expect_equal("exit status", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
