#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture command for bench.py that runs another one and reports its CPU time.

    bench.py --capture-command '/usr/bin/python3 bench/clipboard/cpu_of.py --report FILE -- WATCHER ARGS...'

Passes WATCHER's lines through; when stopped (SIGTERM, bench.py's stop) it
stops WATCHER, waits for it, and appends to FILE its user + system CPU
seconds in all and since it said "ready", so that the start-up can be told
from the captures. For the probe and the Qt watcher, which speak bench.py's
protocol themselves.
"""
import argparse
import os
import signal
import subprocess
import sys
import threading


def thread_cpu(pid):
    """{thread id: (name, CPU seconds so far)} of the process, to the
    nanosecond: the scheduler's own count (/proc/PID/stat rounds to clock
    ticks, 10 ms). A thread that ended before the count is not in it."""
    times = {}
    for task in os.listdir(f'/proc/{pid}/task'):
        try:
            with open(f'/proc/{pid}/task/{task}/comm') as f:
                name = f.read().strip()
            with open(f'/proc/{pid}/task/{task}/schedstat') as f:
                times[task] = (name, int(f.read().split()[0]) / 1e9)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return times


def cpu_seconds(pid):
    return sum(seconds for _, seconds in thread_cpu(pid).values())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--report', required=True, metavar='FILE')
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if not command:
        parser.error('no watcher to run')
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    stop = threading.Event()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: stop.set())
    at_ready = []

    def relay():
        for line in child.stdout:
            if not at_ready and line.strip() == b'ready':
                at_ready.append(cpu_seconds(child.pid))
            sys.stdout.buffer.write(line)
            sys.stdout.flush()

    reader = threading.Thread(target=relay, daemon=True)
    reader.start()
    # Not reaped here: wait4 below takes its end and its CPU time together.
    while not stop.wait(0.05) and os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None:
        pass
    at_end = cpu_seconds(child.pid)
    child.terminate()
    _, _, usage = os.wait4(child.pid, 0)
    total = usage.ru_utime + usage.ru_stime
    since = at_end - at_ready[0] if at_ready else float('nan')
    with open(args.report, 'a') as f:
        f.write(f'{os.path.basename(command[0])}: CPU {total:.3f} s, since ready {since:.4f} s\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
