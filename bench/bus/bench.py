#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What hostile callers and files cost Parvane, each against its own plain
case measured in the same run (bench/bus/README.md):

- a read of the whole 64000-byte Text property against a call that only
  posts a message (MakeWritable), both round trips on the session bus;
- such a call's latency while READERS clients read Text in a loop;
- the start (to the main window) and the end (SIGTERM to exit) with a
  PRVN.INI of 100,000 sections and with a 100 MB sparse one, against a
  PRVN.INI of one record.

Parvane runs pinned to one CPU (taskset), this script to another.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))

from gi.repository import Gio, GLib  # noqa: E402

from parvane_desktop import Session, wait_for_text  # noqa: E402
import test_hostile_profile as profiles  # noqa: E402

BUS_NAME = "org.parvane.Parvane"
PATH = "/org/parvane/Parvane"
INTERFACE = "org.parvane.Parvane"
READER = r'''
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
while True:
    bus.call_sync("org.parvane.Parvane", "/org/parvane/Parvane", "org.freedesktop.DBus.Properties", "Get",
                  GLib.Variant("(ss)", ("org.parvane.Parvane", "Text")), None, 0, -1, None)
'''


def pinned(binary, cpu, folder):
    wrapper = os.path.join(folder, "parvane-pinned")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec taskset -c {cpu} {binary} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    return wrapper


def millis(samples):
    samples = sorted(samples)
    return (f"median {statistics.median(samples) * 1000:7.3f} ms  p99 {samples[int(len(samples) * 0.99)] * 1000:7.3f} ms"
            f"  worst {samples[-1] * 1000:7.3f} ms")


def thread_seconds(pid, tid):
    fields = open(f"/proc/{pid}/task/{tid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def window_thread_ms(pid, action, count):
    """CPU time of the window's thread (the process's first) per call, in ms."""
    before = thread_seconds(pid, pid)
    for _ in range(count):
        action()
    return (thread_seconds(pid, pid) - before) / count * 1000


def timed(action, count):
    samples = []
    for _ in range(count):
        start = time.perf_counter()
        action()
        samples.append(time.perf_counter() - start)
    return samples


def bus_figures(session, binary, count, readers):
    folder = session.new_folder("bus")
    text = "x" * 63990 + "\nlast line"
    session.set_clipboard_text(text)
    parvane = session.start_parvane(cwd=folder, binary=binary)
    session.main_window(parvane)
    atspi = session.accessibility()
    wait_for_text(atspi.text_control(atspi.application(parvane.pid)), text[:64000], "the text")
    session.wait_for_bus_name(BUS_NAME)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def read_text():
        bus.call_sync(BUS_NAME, PATH, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", (INTERFACE, "Text")), None, 0, -1, None)

    def post():
        bus.call_sync(BUS_NAME, PATH, INTERFACE, "MakeWritable", None, None, 0, -1, None)

    timed(read_text, 20)
    texts = timed(read_text, count)
    posts = timed(post, count)
    print(f"Text (64000 bytes)      {millis(texts)}")
    print(f"MakeWritable            {millis(posts)}")
    print(f"  Text / MakeWritable, medians: {statistics.median(texts) / statistics.median(posts):.2f}")
    calls = max(count, 2000)  # the clock ticks in 10 ms
    text_cpu = window_thread_ms(parvane.pid, read_text, calls)
    post_cpu = window_thread_ms(parvane.pid, post, calls)
    print(f"window thread per call: Text {text_cpu:.3f} ms, MakeWritable {post_cpu:.3f} ms "
          f"({text_cpu / post_cpu:.2f}x)")
    clients = [subprocess.Popen(["/usr/bin/python3", "-c", READER], env=session.env) for _ in range(readers)]
    try:
        time.sleep(1)
        loaded = timed(post, count)
    finally:
        for c in clients:
            c.kill()
            c.wait()
    print(f"MakeWritable, {readers} readers {millis(loaded)}")
    parvane.stop()


def start_and_end(session, folder, binary, runs):
    shown, ended = [], []
    for run in range(runs):
        started = time.monotonic()
        parvane = session.start_parvane(cwd=folder, name=f"parvane-{os.path.basename(folder)}-{run}", binary=binary)
        session.main_window(parvane, timeout=300)
        shown.append(time.monotonic() - started)
        time.sleep(0.3)
        parvane.popen.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        parvane.wait_exit(300)
        ended.append(time.monotonic() - asked)
    return statistics.median(shown), statistics.median(ended)


def profile_figures(session, binary, runs):
    record = "[PRVN]\nWINPOS=hex:" + profiles.RECORD.hex().upper() + "\n"
    cases = {}
    for name in ("one record", "100,000 sections", "100 MB sparse"):
        folder = session.new_folder(name.replace(" ", "-").replace(",", ""))
        path = os.path.join(folder, "PRVN.INI")
        if name == "one record":
            with open(path, "w") as f:
                f.write(record)
        elif name == "100 MB sparse":
            with open(path, "w") as f:
                f.write(record)
                f.truncate(100 << 20)
        cases[name] = (folder, path)
    plain = None
    for name, (folder, path) in cases.items():
        if name == "100,000 sections":
            profiles.many_sections_profile(path)  # written back by each run's save
        shown, ended = start_and_end(session, folder, binary, runs)
        plain = plain or (shown, ended)
        print(f"{name:18} window after {shown:6.3f} s ({shown / plain[0]:5.2f}x)   "
              f"exit {ended:6.3f} s after SIGTERM ({ended / plain[1]:5.2f}x)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary", nargs="?", default=os.environ.get("PARVANE_BIN", "build/ci/parvane"))
    parser.add_argument("--count", type=int, default=500, help="calls of each kind")
    parser.add_argument("--readers", type=int, default=4)
    parser.add_argument("--runs", type=int, default=3, help="starts of each profile")
    parser.add_argument("--cpu", type=int, default=2, help="the CPU Parvane is pinned to")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    os.environ["PARVANE_BIN"] = binary
    os.sched_setaffinity(0, {(args.cpu + 1) % os.cpu_count()})
    with tempfile.TemporaryDirectory(prefix="parvane-bench-bus-") as scratch:
        os.environ.setdefault("PARVANE_ARTIFACTS", scratch)
        wrapper = pinned(binary, args.cpu, scratch)
        with Session("bench_bus") as session:
            bus_figures(session, wrapper, args.count, args.readers)
            profile_figures(session, wrapper, args.runs)


if __name__ == "__main__":
    main()
