# SPDX-License-Identifier: GPL-3.0-or-later
"""A test's own PulseAudio server with a null sink, and what it heard.

The server runs inside the test's Session (its HOME and XDG_RUNTIME_DIR), so
the program started there plays into the sink and nothing else on the machine
hears it. A recording of the sink's monitor is split into bursts of sound."""

import array
import os
import shutil
import signal
import subprocess
import wave

from parvane_desktop import Program, fail, wait_until

RATE = 48000
SINK = "cap"
REQUIRED = ["pulseaudio", "pactl", "parecord"]
# Quieter than this is silence: the program's tones peak near 10000.
THRESHOLD = 300


class Burst:
    """One stretch of sound: where it starts, how long it lasts, its pitch."""

    def __init__(self, samples, start, end):
        self.start_ms = start * 1000 / RATE
        self.duration_ms = (end - start) * 1000 / RATE
        # Half a period between neighbouring zero crossings: counted between
        # the first and the last one, the ends' partial periods do not count.
        crossings = [i for i in range(start + 1, end) if (samples[i - 1] < 0) != (samples[i] < 0)]
        self.hertz = (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / RATE) if len(crossings) > 1 else 0
        self.peak = max(abs(s) for s in samples[start:end])

    def __repr__(self):
        return f"{self.hertz:.0f} Hz for {self.duration_ms:.1f} ms at {self.start_ms:.0f} ms"


def bursts(samples, gap_ms=5):
    """Splits samples at every stretch of at least gap_ms of silence."""
    gap = RATE * gap_ms // 1000
    found, start, quiet = [], None, 0
    for i, sample in enumerate(samples):
        if abs(sample) > THRESHOLD:
            if start is None:
                start = i
            last_loud = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= gap:
                found.append(Burst(samples, start, last_loud + 1))
                start = None
    if start is not None:
        found.append(Burst(samples, start, last_loud + 1))
    return found


class SoundServer:
    """PulseAudio for one session; env: a client of it (PULSE_SERVER set)."""

    def __init__(self, session):
        missing = [p for p in REQUIRED if shutil.which(p) is None]
        if missing:
            fail("missing sound programs: " + ", ".join(missing) +
                 " (tools/test installs pulseaudio pulseaudio-utils)")
        self.session = session
        self.socket = os.path.join(session.runtime_dir, "pulse", "native")
        self.env = dict(session.env, PULSE_SERVER=f"unix:{self.socket}")
        self.program = None

    def start(self):
        self.program = Program(self.session, "pulseaudio", [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-F", "/dev/null",
            "--log-target=stderr", "--load=module-native-protocol-unix",
            f"--load=module-null-sink sink_name={SINK} norewinds=1", "--load=module-always-sink"], env=self.env)
        self.session.programs.append(self.program)

        def answers():
            if not self.program.running():
                fail(f"pulseaudio ended with status {self.program.popen.returncode}: {self.program.log()}")
            return self._pactl("info")[0] == 0

        wait_until(answers, 10, "the private PulseAudio answering pactl info")
        status, output = self._pactl("set-default-sink", SINK)
        if status != 0:
            fail(f"pactl set-default-sink {SINK} failed: {output}")

    def _pactl(self, *args):
        answer = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, timeout=5)
        return answer.returncode, (answer.stdout + answer.stderr).strip()

    def record(self, name):
        return Recording(self, name)


class Recording:
    """parecord of the sink's monitor while the with-block runs."""

    def __init__(self, server, name):
        self.server = server
        self.path = os.path.join(server.session.artifacts, f"{name}.wav")
        self.program = None
        self.samples = None

    def __enter__(self):
        self.program = Program(self.server.session, f"parecord-{os.path.basename(self.path)}", [
            "parecord", f"--device={SINK}.monitor", f"--rate={RATE}", "--channels=1", "--format=s16le",
            "--latency-msec=10", "--file-format=wav", self.path], env=self.server.env)
        self.server.session.programs.append(self.program)
        wait_until(lambda: self._recording(), 5, "parecord connected to the sink's monitor")
        return self

    def _recording(self):
        if not self.program.running():
            fail(f"parecord ended with status {self.program.popen.returncode}: {self.program.log()}")
        status, output = self.server._pactl("list", "short", "source-outputs")
        return status == 0 and output != ""

    def __exit__(self, *exc):
        if self.program.running():
            os.kill(self.program.pid, signal.SIGINT)
        if self.program.wait_exit(5) is None:
            self.program.stop()
        return False

    def read(self):
        with wave.open(self.path, "rb") as f:
            if (f.getframerate(), f.getnchannels(), f.getsampwidth()) != (RATE, 1, 2):
                fail(f"{self.path}: not the 48 kHz mono 16-bit recording asked for")
            samples = array.array("h")
            samples.frombytes(f.readframes(f.getnframes()))
        return samples

    def bursts(self, gap_ms=5):
        return bursts(self.read(), gap_ms)
