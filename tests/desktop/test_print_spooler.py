#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Print through the real menu onto a real spooler: after Yes in the box "Is
Your Printer Ready?" the default queue receives exactly the text, a line feed,
a form feed and a zero byte, as a job named after the program, to the four
rising tones; on the user's own default destination when lpoptions names one.
A document the spooler refuses gives the high tone after the rising ones and
leaves no job waiting. On the stock text-only line printer a short text is one
page ending in the one form feed the filter writes, and a text with characters
the printer lacks still arrives (the nearest the printer has in their place); a
queue whose filter fails the job gives the high tone. Then the spooler's faults (a queue that rejects jobs,
no queue, the spooler frozen, the spooler stopped): each gives the high tone,
prints nothing, and the window answers again within 2.5 s: at most 2 s for the
spooler beside the tones' 0.44 s."""

import os
import re
import time

from parvane_desktop import (Session, expect, expect_equal, extents, fail, has_state, run, step, text_of, wait_for_text,
                             wait_until)
from private_sound import SoundServer
from private_spooler import LIMIT, QUEUE, Spooler

TEXT = "Printed by Parvane\nsecond line, ünïcode"
QUESTION = "Is Your Printer Ready?"
JOB_TITLE = b"Parvane: clipboard text"
ANSWER_WITHIN = 2.5
RISING = [300, 1000, 1500, 2200]


def frequencies(bursts):
    return [round(b.hertz, -2) for b in bursts]


class User:
    """Chooses Print in the real menu and answers the question with Yes."""

    def __init__(self, session, parvane, main, atspi, app, text):
        self.session, self.parvane, self.main = session, parvane, main
        self.atspi, self.app, self.text = atspi, app, text
        self.shown = TEXT  # what the text control holds
        self.asked = 0

    def print_and_answer_yes(self):
        """Returns the moment Yes was pressed."""
        session = self.session
        session.click_accessible(self.atspi.menu_bar_item(self.app, "Options"), self.main)
        item = self.atspi.menu_item(self.app, "Print")
        wait_until(lambda: has_state(item, "STATE_SHOWING"), 5, "the Print item shown in the Options pull-down")
        x, y, width, height = extents(item)
        session.click(x + width // 2, y + height // 2)
        box = wait_until(lambda: session.find_window(QUESTION, pid=self.parvane.pid), 10,
                         f"the box {QUESTION!r} after Print")
        self.asked += 1
        if self.asked == 1:
            session.screenshot("printer-ready-question")
        session.focus(box)
        answered = time.monotonic()
        session.key("alt+y")
        return answered

    def wait_for_answer(self, since, what):
        """Seconds from since until the box is gone and the window answers a reader."""
        def answers():
            if not self.parvane.running():
                fail(f"parvane exited with status {self.parvane.popen.returncode}")
            return (self.session.find_window(QUESTION, pid=self.parvane.pid) is None
                    and text_of(self.text) == self.shown)

        wait_until(answers, 15, f"the window answering after {what}")
        return time.monotonic() - since


def control_files(spooler):
    """The spooler's job records (c00001 ...), not the new ones being written beside them."""
    spool = os.path.join(spooler.root, "spool")
    return sorted(name for name in os.listdir(spool) if re.fullmatch(r"c\d+", name))


def test():
    with Session("test_print_spooler", window_manager=True) as session:
        spooler = Spooler(session)
        spooler.start()
        spooler.add_default_queue()
        sound = SoundServer(session)
        sound.start()
        env = dict(spooler.env, PULSE_SERVER=sound.env["PULSE_SERVER"])
        for variable in ("PRINTER", "LPDEST"):
            env.pop(variable, None)

        parvane = session.start_parvane(env=env)
        main = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        session.set_clipboard_text(TEXT)
        wait_for_text(text, TEXT, "the text control after the capture")
        user = User(session, parvane, main, atspi, app, text)
        expected = TEXT.encode() + b"\n\f\0"

        with step("Print, Yes: the queue's output holds exactly the text, LF, FF and a zero byte"):
            with sound.record("printed") as recording:
                answered = user.print_and_answer_yes()
                user.wait_for_answer(answered, "a print")
            wait_until(lambda: spooler.printed() == expected, 10, "the queue's output", repr(expected),
                       show=spooler.printed)
            expect_equal("the tones of a print", RISING, frequencies(recording.bursts()))

        with step("the job carries the program's title and the text/plain format"):
            files = control_files(spooler)
            expect_equal("jobs the spooler kept", 1, len(files))
            with open(os.path.join(spooler.root, "spool", files[0]), "rb") as f:
                attributes = f.read()
            expect(JOB_TITLE in attributes, "the job's name", JOB_TITLE, attributes)
            expect(b"text/plain" in attributes, "the document's format", "text/plain", attributes)

        with step("the user's own default printer (lpoptions) is the one printed on"):
            other = os.path.join(spooler.root, "other.prn")
            spooler.add_queue("other", other)
            user_options = os.path.join(session.home, ".cups", "lpoptions")
            os.makedirs(os.path.dirname(user_options))
            with open(user_options, "w") as f:
                f.write("Default other\n")
            user.wait_for_answer(user.print_and_answer_yes(), "a print on the user's default")
            wait_until(lambda: spooler.printed(other) == expected, 10, "the output of the user's default queue",
                       repr(expected), show=lambda: spooler.printed(other))
            expect_equal("the spooler default's output", expected, spooler.printed())
            os.remove(user_options)
            spooler.admin("lpadmin", "-x", "other")

        with step("a text-only line printer: one page, one form feed, no zero byte; non-ASCII text still arrives"):
            line_printer = os.path.join(spooler.root, "text-only.prn")
            spooler.add_text_only_queue("lineprinter", line_printer)
            spooler.admin("lpadmin", "-d", "lineprinter")
            with sound.record("text-only") as recording:
                user.wait_for_answer(user.print_and_answer_yes(), "a print on a text-only printer")
            wait_until(lambda: spooler.printed(line_printer).endswith(b"\f"), 10, "the text-only printer's page",
                       show=lambda: spooler.printed(line_printer))
            page = spooler.printed(line_printer)
            expect_equal("the tones", RISING, frequencies(recording.bursts()))
            expect_equal("form feeds on the page (sheets)", 1, page.count(b"\f"))
            expect(b"\0" not in page, "the page", "no zero byte", repr(page))
            for line in (b"Printed by Parvane", b"second line, ", b"code"):
                expect(line in page, "the page", f"holding {line!r}", repr(page))
            spooler.admin("lpadmin", "-d", QUEUE)
            spooler.admin("lpadmin", "-x", "lineprinter")

        with step("a queue whose filter fails the job: the high tone, no job left waiting"):
            spooler.add_failing_queue("broken", os.path.join(spooler.root, "broken.prn"))
            spooler.admin("lpadmin", "-d", "broken")
            with sound.record("filter-fails") as recording:
                user.wait_for_answer(user.print_and_answer_yes(), "a print on a failing queue")
            expect_equal("the tones", RISING + [3600], frequencies(recording.bursts()))
            wait_until(lambda: spooler.unfinished_jobs() == [], 5, "no job left waiting or printing",
                       show=spooler.unfinished_jobs)
            spooler.admin("lpadmin", "-d", QUEUE)
            spooler.admin("lpadmin", "-x", "broken")

        with step("a document larger than the spooler takes: refused, the high tone, no job left waiting"):
            spooler.limit_requests()
            large = "refused " * (LIMIT // 4)
            session.set_clipboard_text(large)
            wait_for_text(text, large, "the text control after a large capture")
            user.shown = large
            with sound.record("refused") as recording:
                user.wait_for_answer(user.print_and_answer_yes(), "a refused document")
            expect_equal("the tones", RISING + [3600], frequencies(recording.bursts()))
            expect_equal("the queue's output", expected, spooler.printed())
            expect_equal("jobs left waiting or printing", [], spooler.unfinished_jobs())
            session.set_clipboard_text(TEXT)
            wait_for_text(text, TEXT, "the text control after the capture")
            user.shown = TEXT

        faults = [
            ("the queue rejects jobs", lambda: spooler.admin("cupsreject", QUEUE),
             lambda: spooler.admin("cupsaccept", QUEUE)),
            ("the spooler is frozen (SIGSTOP)", spooler.freeze, spooler.thaw),
            ("there is no queue", spooler.remove_queue, None),
            ("the spooler is stopped", spooler.stop, None),
        ]
        for name, make, undo in faults:
            with step(f"{name}: the high tone, nothing printed, the window answers within {ANSWER_WITHIN:g} s"):
                jobs_before = control_files(spooler)
                make()
                with sound.record(name.split(" (")[0].replace(" ", "-")) as recording:
                    answered = user.print_and_answer_yes()
                    seconds = user.wait_for_answer(answered, f"a print when {name}")
                session.screenshot(name.split(" (")[0].replace(" ", "-"))
                if undo:
                    undo()
                expect(seconds <= ANSWER_WITHIN, "the time until the window answered after Yes",
                       f"at most {ANSWER_WITHIN:g} s", f"{seconds:.2f} s")
                expect_equal("the tones", RISING + [3600], frequencies(recording.bursts()))
                expect_equal("the queue's output", expected, spooler.printed())
                if undo:
                    expect_equal("jobs the spooler kept", jobs_before, control_files(spooler))
                print(f"answered after {seconds:.2f} s", flush=True)

        with step("the window still closes cleanly"):
            session.send_close_request(main)
            expect_equal("exit status after closing the main window", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
