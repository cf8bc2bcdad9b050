#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""PRVN.INI files no profile would ever be, and signals at any moment of start
and exit: a 100 MB file is left untouched and unread (said once on stderr), the
window comes as fast as without it and the settings are not saved over it; a
file of 100,000 sections is read and written back as fast as a small one; and
SIGTERM ends Parvane at once, whenever it comes."""

import os
import signal
import time

from parvane_desktop import Session, expect, expect_equal, read_profile, record_entry, run, step

RECORD = record_entry(x=120, y=90, cx=500, cy=300)
SECTIONS = 100000
KEYED = 60000  # as many as fit under the 1 MiB a profile may have
# Generous: a regression of orders of magnitude took 30 s to start and 120 s
# to answer a signal; a slow machine takes a second more.
SLACK = 10.0


def many_sections_profile(path):
    """100,000 sections, most with a key, the program's record after them all: just under 1 MiB."""
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"
    lines = []
    for i in range(SECTIONS):
        name = alphabet[i // 4096] + alphabet[i // 64 % 64] + alphabet[i % 64]
        lines.append(f"[{name}]\nK=hex:\n" if i < KEYED else f"[{name}]\n")
    lines.append(RECORD)
    with open(path, "w") as f:
        f.write("".join(lines))
    size = os.path.getsize(path)
    assert size < 1 << 20, size


def file_state(path):
    st = os.stat(path)
    return (st.st_size, st.st_mtime_ns, st.st_ino)


def start_and_end(session, folder, name):
    """Seconds to the main window and from SIGTERM to the exit, and the exit status."""
    started = time.monotonic()
    parvane = session.start_parvane(cwd=folder, name=name)
    session.main_window(parvane, timeout=60)
    shown = time.monotonic() - started
    time.sleep(0.3)  # the loop is running
    parvane.popen.send_signal(signal.SIGTERM)
    asked = time.monotonic()
    status = parvane.wait_exit(60)
    ended = time.monotonic() - asked
    expect(status is not None, f"{name} after SIGTERM", "ended within 60 s", "still running")
    return shown, ended, status, parvane


def test():
    with Session("test_hostile_profile") as session:
        with step("a normal start and end, to compare with"):
            normal = session.new_folder("normal")
            with open(os.path.join(normal, "PRVN.INI"), "w") as f:
                f.write(RECORD)
            normal_shown, normal_ended, status, _ = start_and_end(session, normal, "parvane-normal")
            print(f"normal: window after {normal_shown:.2f} s, ended {normal_ended:.2f} s after SIGTERM")
            expect_equal("exit status", 0, status)

        with step("a 100 MB sparse PRVN.INI: not read, said once, never written; defaults used"):
            folder = session.new_folder("huge")
            path = os.path.join(folder, "PRVN.INI")
            with open(path, "w") as f:
                f.write("[PRVN]\n")
                f.truncate(100 << 20)
            before = file_state(path)
            shown, ended, status, parvane = start_and_end(session, folder, "parvane-huge")
            print(f"100 MB: window after {shown:.2f} s, ended {ended:.2f} s after SIGTERM")
            expect(shown < normal_shown + SLACK and ended < normal_ended + SLACK, "start and end",
                   f"within {SLACK} s of a normal one", f"window after {shown:.1f} s, end {ended:.1f} s after SIGTERM")
            expect_equal("exit status", 0, status)
            expect_equal("the file (size, modification time, inode)", before, file_state(path))
            said = [line for line in parvane.log().splitlines() if "PRVN.INI" in line]
            expect(len(said) == 1 and "too large for a profile" in said[0], "what parvane said about PRVN.INI",
                   "one line saying it is too large", said)
            expect_equal("files in the folder", ["PRVN.INI"], sorted(os.listdir(folder)))

        with step("100,000 sections: read and written back as fast as a small profile, every key kept"):
            folder = session.new_folder("sections")
            path = os.path.join(folder, "PRVN.INI")
            many_sections_profile(path)
            shown, ended, status, parvane = start_and_end(session, folder, "parvane-sections")
            print(f"{SECTIONS} sections: window after {shown:.2f} s, ended {ended:.2f} s after SIGTERM")
            expect(shown < normal_shown + SLACK and ended < normal_ended + SLACK, "start and end",
                   f"within {SLACK} s of a normal one", f"window after {shown:.1f} s, end {ended:.1f} s after SIGTERM")
            expect_equal("exit status", 0, status)
            apps = read_profile(path)
            expect_equal("sections with a key after the save", KEYED + 1, len(apps))
            expect_equal("the record's size after the save", 48, len(apps.get("PRVN", {}).get("WINPOS", b"")))
            expect_equal("what parvane said", "", parvane.log().strip())

        with step("SIGTERM at any moment of the start, with 100,000 sections to read and a clipboard owner that "
                  "never answers, ends Parvane at once"):
            silent = session.start_helper("silent-owner", "silent")
            for delay in (0.0, 0.05, 0.1, 0.2, 0.4, 0.8, 1.5):
                many_sections_profile(path)
                parvane = session.start_parvane(cwd=folder, name=f"parvane-signal-{delay}")
                time.sleep(delay)
                parvane.popen.send_signal(signal.SIGTERM)
                asked = time.monotonic()
                status = parvane.wait_exit(60)
                ended = time.monotonic() - asked
                print(f"SIGTERM {delay:.2f} s after the start: ended {ended:.2f} s later, status {status}")
                expect(status is not None and ended < normal_ended + SLACK, f"SIGTERM {delay} s after the start",
                       f"an end within {SLACK} s", f"{ended:.1f} s, status {status}")
            silent.stop()


if __name__ == "__main__":
    run(test)
