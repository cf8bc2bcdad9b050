#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the program plays, as a private PulseAudio server's null sink hears
it: a print that finds no spooler gives five tones of the asked pitches and
lengths, one after the other; a save that cannot be written raises the error
alarm, which is the sound theme's "dialog-error" event sound."""

import array
import os
import shutil
import signal
import subprocess
import time

from parvane_desktop import (Session, expect, expect_equal, extents, fail, has_state, run, step, text_of,
                             wait_for_text, wait_until)
from private_sound import RATE, THRESHOLD, SoundServer

TEXT = "nothing to print on"
TONES = [(300, 50), (1000, 70), (1500, 90), (2200, 130), (3600, 100)]
TOLERANCE = 0.03
THEME_ERROR_SOUND = "/usr/share/sounds/freedesktop/stereo/dialog-error.oga"
# A name inside a regular file: no file can be made there. Relative to the
# dialog's folder, so its completer lists only that folder while typing.
BLOCKER = "a-file-not-a-folder"
IMPOSSIBLE = f"{BLOCKER}/saved.txt"


def sounding_span(samples):
    """Milliseconds from the first to the last sample above silence."""
    loud = [i for i, s in enumerate(samples) if abs(s) > THRESHOLD]
    return (loud[-1] - loud[0]) * 1000 / RATE if loud else 0


def theme_sound_span():
    if shutil.which("sox") is None:
        fail("sox is missing (tools/test installs it): it decodes the sound theme's file")
    raw = subprocess.run(["sox", THEME_ERROR_SOUND, "-t", "raw", "-r", str(RATE), "-c", "1", "-b", "16",
                          "-e", "signed-integer", "-L", "-"], capture_output=True, timeout=10, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    return sounding_span(samples)


def event_streams(sound):
    """The event ids of the streams playing on the server now."""
    answer = subprocess.run(["pactl", "list", "sink-inputs"], env=sound.env, capture_output=True, text=True,
                            timeout=5)
    return [line.split("=", 1)[1].strip().strip('"') for line in answer.stdout.splitlines()
            if line.strip().startswith("event.id =")]


def test():
    if not os.path.exists(THEME_ERROR_SOUND):
        fail(f"{THEME_ERROR_SOUND} is missing (tools/test installs sound-theme-freedesktop)")
    with Session("test_sound", window_manager=True) as session:
        sound = SoundServer(session)
        sound.start()
        # No spooler answers on this socket, so every print fails at once.
        env = dict(sound.env, CUPS_SERVER=os.path.join(session.root_dir, "no-spooler.sock"))
        work = session.new_folder("work")
        with open(os.path.join(work, BLOCKER), "w") as f:
            f.write("in the way\n")
        parvane = session.start_parvane(cwd=work, env=env)
        main = session.main_window(parvane)
        atspi = session.accessibility()
        app = atspi.application(parvane.pid)
        text = atspi.text_control(app)
        session.set_clipboard_text(TEXT)
        wait_for_text(text, TEXT, "the text control after the capture")

        with step("a print that finds no spooler: five tones of the asked pitches and lengths"):
            # Every playback stream the server opens meanwhile, one line each.
            streams = subprocess.Popen(["pactl", "subscribe"], env=sound.env, stdout=subprocess.PIPE, text=True)
            with sound.record("failed-print") as recording:
                session.click_accessible(atspi.menu_bar_item(app, "Options"), main)
                item = atspi.menu_item(app, "Print")
                wait_until(lambda: has_state(item, "STATE_SHOWING"), 5, "the Print item shown")
                x, y, width, height = extents(item)
                session.click(x + width // 2, y + height // 2)
                wait_until(lambda: session.find_window("Is Your Printer Ready?", pid=parvane.pid), 10,
                           "the question after Print")
                session.key("alt+y")
                # The tones have been played when the window answers again.
                wait_until(lambda: session.find_window("Is Your Printer Ready?", pid=parvane.pid) is None
                           and text_of(text) == TEXT, 10, "the window answering after the print")
                time.sleep(0.1)  # the recording's own latency
            streams.terminate()
            opened = [line for line in streams.communicate(timeout=5)[0].splitlines()
                      if line.startswith("Event 'new' on sink-input")]
            # One stream for the series: opening one per tone put the server's
            # round trips between the tones and after the last.
            expect(len(opened) <= 2, "playback streams for the five tones", "one, or two if the fifth came late",
                   len(opened))
            heard = recording.bursts()
            print("tone      heard", flush=True)
            for (hertz, ms), burst in zip(TONES, heard):
                print(f"{hertz:4d} Hz {ms:3d} ms  {burst.hertz:7.1f} Hz {burst.duration_ms:6.1f} ms", flush=True)
            expect_equal("the number of tones", len(TONES), len(heard))
            for (hertz, ms), burst in zip(TONES, heard):
                expect(abs(burst.hertz - hertz) <= hertz * TOLERANCE and abs(burst.duration_ms - ms) <= ms * TOLERANCE,
                       "a tone", f"{hertz} Hz for {ms} ms within {TOLERANCE:.0%}", burst)
            for earlier, later in zip(heard, heard[1:]):
                expect(later.start_ms >= earlier.start_ms + earlier.duration_ms, "the tones' order",
                       "each after the previous one has ended", f"{earlier} then {later}")

        with step("a save that cannot be written: the theme's error sound"):
            expected_span = theme_sound_span()
            with sound.record("error-alarm") as recording:
                session.focus(main)
                session.key("alt+o", "s")
                dialog = wait_until(lambda: session.find_window("File Save", pid=parvane.pid), 10,
                                    "the file dialog after Alt+O, S")
                session.focus(dialog)
                session.xdotool("type", "--delay", "20", IMPOSSIBLE)
                session.screenshot("impossible-name")
                session.key("Return")
                wait_until(lambda: "dialog-error" in event_streams(sound), 10,
                           "a stream of the event dialog-error on the sound server",
                           show=lambda: (event_streams(sound), session.screenshot("no-error-sound")))
                wait_until(lambda: "dialog-error" not in event_streams(sound), 10, "the error sound ending")
                time.sleep(0.1)  # the recording's own latency
            heard_span = sounding_span(recording.read())
            print(f"error sound: {heard_span:.0f} ms heard, {expected_span:.0f} ms in the theme's file", flush=True)
            expect(abs(heard_span - expected_span) <= 0.1 * expected_span, "the length of the sound heard",
                   f"the theme's {expected_span:.0f} ms within 10 %", f"{heard_span:.0f} ms")
            expect_equal("new files after the failed save", [], sorted(set(os.listdir(work)) - {BLOCKER, "PRVN.INI"}))

        with step("a frozen sound server holds no tone longer than its length and a short margin"):
            os.kill(sound.program.pid, signal.SIGSTOP)
            try:
                session.focus(main)
                session.key("alt+o", "p")
                wait_until(lambda: session.find_window("Is Your Printer Ready?", pid=parvane.pid), 10,
                           "the question after Alt+O, P")
                started = time.monotonic()
                session.key("alt+y")
                # Five tones of 440 ms in all; a client waiting on the frozen
                # server would hold the window for libpulse's 30 s per tone.
                wait_until(lambda: session.find_window("Is Your Printer Ready?", pid=parvane.pid) is None
                           and text_of(text) == TEXT, 6, "the window answering after the print")
                print(f"window answered {time.monotonic() - started:.1f} s after Yes", flush=True)
            finally:
                os.kill(sound.program.pid, signal.SIGCONT)

        with step("the window still closes cleanly"):
            session.send_close_request(main)
            expect_equal("exit status after closing the main window", 0, parvane.wait_exit(15))


if __name__ == "__main__":
    run(test)
