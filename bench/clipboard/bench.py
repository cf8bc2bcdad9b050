#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Clipboard capture benchmark: how many of N rapid clipboard changes a
watcher catches, in order, and how soon.

Another program (xclip) sets N different texts one after another at a given
rate on a private Xvfb display; a capture command watches the clipboard and
reports what it saw. For each rate this prints how many distinct texts were
captured, whether they came in order, and the median and worst latency from
the set (xclip has returned, so it owns the clipboard) to the capture.

    bench.py                          # 200 texts at 10, 50, 200/s and flat out
    bench.py --count 500 --rate 100 --rate max
    bench.py --setter xlib --rate 1000 --rate max
    bench.py --capture-command 'my-adapter --flag'

The capture command (by default the probe built from this folder, which runs
the host's X11 clipboard alone) is started once per rate with DISPLAY set and
must print on stdout:

    ready                       once it watches the clipboard
    capture <ns> <text>         per change: CLOCK_MONOTONIC nanoseconds at the
                                capture, the text with \\ and line breaks
                                escaped as \\\\ and \\n ("-" for no text)

Measuring the full program later: write an adapter that starts the parvane
binary in append mode with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on $DISPLAY,
listens to AT-SPI object:text-changed:insert on its text control, prints
"ready" once the control is found and one capture line per inserted text
(the inserted text, minus the separator), and pass it as --capture-command.
"""
import argparse
import os
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


class Desktop:
    """A private Xvfb with its own HOME and XDG_RUNTIME_DIR."""

    def __init__(self, xvfb_args=()):
        self.root = tempfile.mkdtemp(prefix='clipboard-bench-')
        home = os.path.join(self.root, 'home')
        runtime = os.path.join(self.root, 'runtime')
        os.mkdir(home, 0o700)
        os.mkdir(runtime, 0o700)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '640x480x24', '-nolisten', 'tcp', '-noreset', *xvfb_args],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + 15
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            if select.select([read_end], [], [], 0.1)[0]:
                chunk = os.read(read_end, 32)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.endswith(b'\n'):
            self.close()
            raise SystemExit('Xvfb did not start')
        self.display = ':' + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=home, XDG_RUNTIME_DIR=runtime)

    def processes(self, command):
        """PIDs of running `command` processes on our display."""
        wanted = ('DISPLAY=' + self.display).encode()
        found = []
        for name in os.listdir('/proc'):
            if not name.isdigit():
                continue
            try:
                with open(f'/proc/{name}/comm') as comm:
                    if comm.read().strip() != command:
                        continue
                with open(f'/proc/{name}/environ', 'rb') as environ:
                    if wanted in environ.read().split(b'\0'):
                        found.append(int(name))
            except OSError:
                pass
        return found

    def close(self):
        if getattr(self, 'display', None):
            for pid in self.processes('xclip'):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class XclipSetter:
    """xclip, one process per text, run to its return: the order in which
    xclip owns the clipboard is then the order set. Its serving child exits
    once another owner takes over."""

    name = 'xclip'

    def __init__(self, desktop):
        self.env = desktop.env

    def set(self, text):
        subprocess.run(['xclip', '-selection', 'clipboard', '-i'], input=text.encode(), env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def wait_until(self, ns):
        while time.monotonic_ns() < ns:
            time.sleep(max(0, (ns - time.monotonic_ns()) / 1e9))

    def close(self):
        pass


class XlibSetter:
    """One python3-xlib client that takes the clipboard with a new window per
    text and serves it until that window loses the selection, then destroys
    the window, as xclip's child exits: xclip without the process start, so
    rates far beyond xclip's own."""

    name = 'xlib'

    def __init__(self, desktop):
        from Xlib import X, Xatom, display
        from Xlib.protocol import event
        self.X, self.Xatom, self.event = X, Xatom, event
        self.d = display.Display(desktop.display)
        self.root = self.d.screen().root
        self.clipboard = self.d.intern_atom('CLIPBOARD')
        self.targets = self.d.intern_atom('TARGETS')
        self.utf8 = self.d.intern_atom('UTF8_STRING')
        self.owned = {}

    def set(self, text):
        window = self.root.create_window(0, 0, 1, 1, 0, self.X.CopyFromParent)
        self.owned[window.id] = text.encode()
        window.set_selection_owner(self.clipboard, self.X.CurrentTime)
        self.d.sync()
        self.serve()

    def serve(self):
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == self.X.SelectionClear:
                self.owned.pop(e.window.id, None)
                e.window.destroy()
            elif e.type == self.X.SelectionRequest:
                self.answer(e)
        self.d.flush()

    def answer(self, request):
        data = self.owned.get(request.owner.id)
        prop = request.property or request.target
        if data is not None and request.target == self.utf8:
            request.requestor.change_property(prop, self.utf8, 8, data)
        elif data is not None and request.target == self.targets:
            request.requestor.change_property(prop, self.Xatom.ATOM, 32, [self.targets, self.utf8])
        else:
            prop = self.X.NONE
        request.requestor.send_event(self.event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop))

    def wait_until(self, ns):
        while True:
            self.serve()
            left = (ns - time.monotonic_ns()) / 1e9
            if left <= 0:
                return
            select.select([self.d.fileno()], [], [], left)

    def close(self):
        self.d.close()


class Capture:
    """The capture command, its lines collected by a thread."""

    def __init__(self, argv, env):
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.ready = threading.Event()
        self.captures = []  # (ns, text or None)
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        if not self.ready.wait(15):
            self.stop()
            raise SystemExit('the capture command never said "ready"')

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode('utf-8', 'replace').rstrip('\n')
            if line == 'ready':
                self.ready.set()
                continue
            parts = line.split(' ', 2)
            if len(parts) < 2 or parts[0] != 'capture':
                continue
            text = parts[2] if len(parts) == 3 else ''
            text = None if text == '-' else unescape(text)
            with self.lock:
                self.captures.append((int(parts[1]), text))

    def snapshot(self):
        with self.lock:
            return list(self.captures)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.thread.join(2)


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            out.append('\n' if text[i + 1] == 'n' else text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def build_probe(build_dir):
    probe = os.path.join(build_dir, 'clipboard_probe')
    subprocess.run(['cmake', '-S', HERE, '-B', build_dir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo'],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', build_dir], check=True, stdout=subprocess.DEVNULL)
    return probe


def run_rate(desktop, setter_class, capture_argv, count, rate, settle):
    """Sets `count` texts at `rate` per second (None: flat out); one result row."""
    capture = Capture(capture_argv, desktop.env)
    setter = setter_class(desktop)
    tag = f'{int(time.time() * 1000) % 100000}'
    texts = [f'bench {tag} {rate or "max"} #{i}' for i in range(count)]
    set_ns = {}
    started_ns = {}
    interval = 1e9 / rate if rate else 0
    begin = time.monotonic_ns()
    for i, text in enumerate(texts):
        setter.wait_until(begin + int(i * interval))
        started_ns[text] = time.monotonic_ns()
        setter.set(text)
        set_ns[text] = time.monotonic_ns()
    end = time.monotonic_ns()
    deadline = time.monotonic_ns() + int(settle * 1e9)
    while time.monotonic_ns() < deadline:
        seen = {text for _, text in capture.snapshot()}
        if seen.issuperset(texts):
            setter.wait_until(time.monotonic_ns() + 200_000_000)
            break
        setter.wait_until(time.monotonic_ns() + 50_000_000)
    capture.stop()
    setter.close()

    first_seen = {}
    order = []
    for ns, text in capture.snapshot():
        if text in set_ns and text not in first_seen:
            first_seen[text] = ns
            order.append(texts.index(text))
    latencies = sorted((first_seen[t] - set_ns[t]) / 1e6 for t in first_seen)
    from_start = sorted((first_seen[t] - started_ns[t]) / 1e6 for t in first_seen)
    return {
        'setter': setter.name,
        'rate': f'{rate:g}/s' if rate else 'max',
        'achieved': count / ((end - begin) / 1e9),
        'captured': len(first_seen),
        'count': count,
        'in_order': order == sorted(order),
        'median': statistics.median(latencies) if latencies else float('nan'),
        'worst': latencies[-1] if latencies else float('nan'),
        'median_from_start': statistics.median(from_start) if from_start else float('nan'),
        'other': sum(1 for _, text in capture.snapshot() if text not in set_ns),
        'repeated': sum(1 for _, text in capture.snapshot() if text in set_ns) - len(first_seen),
        'missed': [i for i, text in enumerate(texts) if text not in first_seen],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--count', type=int, default=200, help='texts per rate (200)')
    parser.add_argument('--rate', action='append',
                        help='changes per second, or "max"; repeatable (10, 50, 200, max)')
    parser.add_argument('--setter', choices=['xclip', 'xlib'], default='xclip',
                        help='who sets the texts: xclip processes, or one python3-xlib client (xclip)')
    parser.add_argument('--probe', help='the probe binary (built into --build-dir when not given)')
    parser.add_argument('--build-dir', default=os.path.join(ROOT, 'build', 'bench-clipboard'))
    parser.add_argument('--capture-command', help='another capture command speaking the same protocol')
    parser.add_argument('--settle', type=float, default=5.0,
                        help='seconds to wait for late captures after the last set (5)')
    args = parser.parse_args()
    rates = [None if r == 'max' else float(r) for r in (args.rate or ['10', '50', '200', 'max'])]
    if args.capture_command:
        capture_argv = shlex.split(args.capture_command)
    else:
        capture_argv = [args.probe or build_probe(args.build_dir)]

    desktop = Desktop()
    try:
        setter_class = XlibSetter if args.setter == 'xlib' else XclipSetter
        rows = [run_rate(desktop, setter_class, capture_argv, args.count, rate, args.settle) for rate in rates]
    finally:
        desktop.close()

    print(f'{"setter":>6} {"rate":>8} {"achieved":>9} {"captured":>10} {"order":>6} {"median ms":>10} {"worst ms":>9} '
          f'{"median from spawn":>18} {"other":>6} {"again":>6}')
    for row in rows:
        print(f'{row["setter"]:>6} {row["rate"]:>8} {row["achieved"]:>8.0f}/s {row["captured"]:>5}/{row["count"]:<4} '
              f'{"yes" if row["in_order"] else "NO":>6} {row["median"]:>10.2f} {row["worst"]:>9.2f} '
              f'{row["median_from_start"]:>18.2f} {row["other"]:>6} {row["repeated"]:>6}')
    for row in rows:
        if row['missed']:
            print(f'{row["setter"]} {row["rate"]}: missed #' + ', #'.join(map(str, row['missed'][:20])))
    print('latency: capture time minus the moment the setter owned the clipboard (xclip returned, or the '
          'xlib client\'s SetSelectionOwner completed); "from spawn": from starting to set it; '
          '"other": captures that were no text set here (no text, or foreign); "again": captures of a text '
          'already captured')
    return 0


if __name__ == '__main__':
    sys.exit(main())
