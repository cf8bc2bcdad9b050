#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a clipboard watcher's window does around the capture: how soon it
shows the clipboard's text after its start, how long its window stops
answering while a large text comes in or an owner is slow, what it does when
idle, and how much memory a huge copy costs it.

    window_bench.py [--parvane BIN] [--qt-watcher BIN] [--probe BIN] [MEASURE...]

MEASURE is any of main, startup, large, slow, idle, memory (all of them when
none is given). Each runs every watcher given in turn on one private Xvfb
(640x480x24) and prints one table:

  main      from the exec to the first line of main(), with a library
            preloaded that ends the process there (stop_at_main.c, built
            with the probe): the dynamic loader's work and the libraries'
            constructors. 100 starts each unless --starts says otherwise,
            the order of the watchers reversed every other round (median,
            first quartile, and the median over the Qt watcher's).
  startup   from starting the watcher to the clipboard's text drawn on the
            screen, 5 starts each unless --starts says otherwise, the
            watchers taking turns (median, lowest, highest). The text is
            rows of full blocks, so its drawing is told from the window's
            own by the dark pixels the damage brings (XDamage on the root).
  large     the longest time the window thread was away from its event
            loop (the gaps between its poll calls, traced with strace) while
            a 10 MB and a 100 MB text came over INCR from xclip, and when
            the text was drawn.
  slow      an owner that answers after 1 s and after 3 s
            (tests/desktop/clipboard/selection_owner.py): when its text was
            drawn, and the longest time the window thread was busy.
  idle      wake-ups (context switches of all threads) in 30 s of nothing,
            from 35 s after the start on (Qt itself wakes once about 30 s
            after the start), and the resident memory then.
  memory    a 300 MB text over INCR: peak resident memory (VmHWM), and the
            resident memory 2 s after the next change to a short text.

The watchers: parvane (the whole program, default build/bench/parvane,
started in a fresh folder, so with its default settings: replace mode; the
tree's help library is put in that folder when none is beside the binary), the
plain Qt watcher and the probe (built from this folder into
build/bench-clipboard unless given). The probe has no window: it takes part
in idle and memory only. Each watcher gets its own session bus, HOME and
XDG_RUNTIME_DIR.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import damage

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from bench import Desktop, build_probe  # noqa: E402

BLOCKS = '\n'.join('\u2588' * 40 for _ in range(12)) + '\n'
# Dark pixels that only the blocks bring (the window's menu and frame have far fewer).
SHOWN_PIXELS = 8000
DARK = bytes(1 if value < 80 else 0 for value in range(256))
OWNER = os.path.join(ROOT, 'tests', 'desktop', 'clipboard', 'selection_owner.py')
HELP_LIBRARY = 'PRVN.HLP'


def xclip_set(desktop, path_or_bytes):
    """xclip takes the clipboard with the text; returns once its child owns it."""
    before = clipboard_owner(desktop)
    stdin = open(path_or_bytes, 'rb') if isinstance(path_or_bytes, str) else subprocess.PIPE
    process = subprocess.Popen(['xclip', '-selection', 'clipboard', '-i'], stdin=stdin, env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if stdin is subprocess.PIPE:
        process.communicate(path_or_bytes)
    else:
        process.wait()
        stdin.close()
    deadline = time.monotonic() + 10
    while clipboard_owner(desktop) == before and time.monotonic() < deadline:
        time.sleep(0.002)


def clipboard_owner(desktop):
    d = display.Display(desktop.display)
    try:
        return d.get_selection_owner(d.intern_atom('CLIPBOARD'))
    finally:
        d.close()


def clear_clipboard(desktop):
    subprocess.run(['/usr/bin/python3', OWNER, 'clear'], env=desktop.env, check=True)


class Watcher:
    """One watcher process with its own session bus and folders."""

    def __init__(self, desktop, name, argv):
        self.name = name
        self.root = tempfile.mkdtemp(prefix='window-bench-')
        home, runtime, work = (os.path.join(self.root, d) for d in ('home', 'runtime', 'work'))
        for folder in (home, runtime, work):
            os.mkdir(folder, 0o700)
        env = {k: v for k, v in desktop.env.items() if not k.startswith(('DBUS_', 'QT_', 'XDG_', 'WAYLAND'))}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG='C.UTF-8', LC_ALL='C.UTF-8', QT_QPA_PLATFORM='xcb',
                   NO_AT_BRIDGE='1')
        self.bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address=1'],
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        env['DBUS_SESSION_BUS_ADDRESS'] = self.bus.stdout.readline().decode().strip()
        # Parvane looks for its help library beside itself and in its working
        # folder; a copy started without one sounds the error alarm at every
        # start, which opens the sound library on the way to the window.
        if name not in ('qt', 'probe') and not os.path.exists(os.path.join(os.path.dirname(argv[0]), HELP_LIBRARY)):
            shutil.copy(os.path.join(ROOT, 'help', HELP_LIBRARY), work)
        self.env, self.work, self.argv = env, work, argv
        self.process = None

    def start(self):
        self.process = subprocess.Popen(self.argv, cwd=self.work, env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.process

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def close(self):
        self.stop()
        self.bus.terminate()
        self.bus.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def status(self, field):
        with open(f'/proc/{self.process.pid}/status') as f:
            for line in f:
                if line.startswith(field + ':'):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        with open(f'/proc/{self.process.pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')

    def wakeups(self):
        total = 0
        for task in os.listdir(f'/proc/{self.process.pid}/task'):
            with open(f'/proc/{self.process.pid}/task/{task}/status') as f:
                for line in f:
                    if line.startswith(('voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches')):
                        total += int(line.split()[1])
        return total


class Screen:
    """Damage on the root window: tells when the blocks are drawn."""

    def __init__(self, desktop):
        self.d = display.Display(desktop.display)
        self.root = self.d.screen().root
        self.first_event = self.d.query_extension('DAMAGE').first_event
        self.d.damage_query_version()
        self.damage = self.root.damage_create(damage.DamageReportRawRectangles)
        self.d.sync()

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def blocks_shown(self, timeout):
        """Monotonic seconds when the blocks were drawn, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.d.pending_events():
                time.sleep(0.0005)
                continue
            noticed = time.monotonic()
            boxes = []
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == self.first_event:
                    boxes.append(e.area)
            if not boxes:
                continue
            x0 = max(0, min(b.x for b in boxes))
            y0 = max(0, min(b.y for b in boxes))
            x1 = min(640, max(b.x + b.width for b in boxes))
            y1 = min(480, max(b.y + b.height for b in boxes))
            if x1 <= x0 or y1 <= y0:
                continue
            image = self.root.get_image(x0, y0, x1 - x0, y1 - y0, X.ZPixmap, 0xFFFFFFFF)
            if image.data[1::4].translate(DARK).count(1) >= SHOWN_PIXELS:
                return noticed
        return None

    def close(self):
        self.d.close()


class BusyMeter:
    """The longest stretch in which the watcher's window thread (its main
    thread) did not get back to waiting in its event loop: the gaps between
    its poll calls, traced with strace (which makes each of its system calls
    a little slower)."""

    def __init__(self, pid, folder):
        self.output = os.path.join(folder, f'poll-{pid}.trace')
        self.strace = subprocess.Popen(['strace', '-p', str(pid), '-ttt', '-T', '-e', 'trace=poll,ppoll',
                                        '-e', 'signal=none', '-o', self.output],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            with open(f'/proc/{pid}/status') as f:
                if '\nTracerPid:\t0\n' not in f.read():
                    break
            time.sleep(0.01)

    def stop(self):
        """Milliseconds of the longest stretch."""
        self.strace.terminate()
        self.strace.wait()
        longest = 0.0
        previous_end = None
        with open(self.output, errors='replace') as f:
            for line in f:
                if '<' not in line or not line[:1].isdigit():
                    continue
                try:
                    started = float(line.split(' ', 1)[0])
                    duration = float(line.rsplit('<', 1)[1].rstrip().rstrip('>'))
                except ValueError:
                    continue
                if previous_end is not None:
                    longest = max(longest, started - previous_end)
                previous_end = started + duration
        return longest * 1000


def windowed(watchers):
    """The watchers that show a window: all but the probe."""
    return [w for w in watchers if w.name != 'probe']


def measure_startup(desktop, watchers, runs=5):
    """The watchers take turns, start by start, so that a change in the
    machine's load falls on all of them alike."""
    xclip_set(desktop, BLOCKS.encode())
    starting = windowed(watchers)
    times = {w.name: [] for w in starting}
    for _ in range(runs):
        for w in starting:
            screen = Screen(desktop)
            started = time.monotonic()
            w.start()
            shown = screen.blocks_shown(10)
            screen.close()
            w.stop()
            times[w.name].append((shown - started) * 1000 if shown else float('nan'))
            time.sleep(0.2)
    rows = [(name, f'{statistics.median(t):.1f}', f'{min(t):.1f}', f'{max(t):.1f}') for name, t in times.items()]
    table(f'start to the clipboard text drawn, ms ({runs} starts)', ('watcher', 'median', 'lowest', 'highest'), rows)


def measure_main(watchers, runs, preload):
    """Each start is timed from just before its exec; the order alternates,
    since a start right after another program's is slower."""
    starting = windowed(watchers)
    times = {w.name: [] for w in starting}
    for run in range(runs):
        for w in (starting if run % 2 == 0 else starting[::-1]):
            env = dict(w.env, LD_PRELOAD=preload)
            env['START_NS'] = str(time.monotonic_ns())
            answer = subprocess.run(w.argv, cwd=w.work, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=10)
            lines = [line for line in answer.stderr.decode(errors='replace').splitlines() if line.startswith('MAIN ')]
            times[w.name].append(int(lines[-1].split()[1]) / 1e6 if lines else float('nan'))
    qt = statistics.median(times['qt']) if 'qt' in times else None
    rows = [(name, f'{statistics.median(t):.2f}', f'{statistics.quantiles(t, n=4)[0]:.2f}',
             f'{statistics.median(t) / qt:.3f}' if qt else '-') for name, t in times.items()]
    table(f'exec to main(), ms ({runs} starts)', ('watcher', 'median', 'first quartile', '/ qt'), rows)


def started_and_watched(desktop, w):
    clear_clipboard(desktop)
    w.start()
    time.sleep(1)
    return BusyMeter(w.process.pid, w.root)


def measure_large(desktop, watchers):
    folder = tempfile.mkdtemp(prefix='window-bench-text-')
    rows = []
    try:
        for megabytes, seconds in ((10, 4), (100, 15)):
            path = os.path.join(folder, f'{megabytes}.txt')
            with open(path, 'w') as f:
                f.write(BLOCKS)
                line = 'large text of the window benchmark, line after line, ' * 2 + '\n'
                f.write(line * (megabytes * 1_000_000 // len(line)))
            for w in windowed(watchers):
                busy = started_and_watched(desktop, w)
                screen = Screen(desktop)
                time.sleep(0.2)
                set_at = time.monotonic()
                xclip_set(desktop, path)
                shown = screen.blocks_shown(seconds)
                time.sleep(1)
                worst = busy.stop()
                screen.close()
                w.stop()
                rows.append((f'{megabytes} MB', w.name, f'{worst:.1f}',
                             f'{(shown - set_at) * 1000:.0f}' if shown else 'not drawn'))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    table('a large text over INCR', ('text', 'watcher', 'longest busy ms', 'drawn after ms'), rows)


def measure_slow(desktop, watchers):
    rows = []
    for delay in (1, 3):
        for w in windowed(watchers):
            busy = started_and_watched(desktop, w)
            screen = Screen(desktop)
            time.sleep(0.2)
            set_at = time.monotonic()
            owner = subprocess.Popen(['/usr/bin/python3', OWNER, 'serve', 'UTF8_STRING', str(delay), BLOCKS],
                                     env=desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            owner.stdout.readline()
            shown = screen.blocks_shown(delay + 12)
            worst = busy.stop()
            screen.close()
            owner.terminate()
            owner.wait()
            w.stop()
            rows.append((f'{delay} s', w.name, f'{(shown - set_at) * 1000:.0f}' if shown else 'never',
                         f'{worst:.1f}'))
    table('an owner that answers late', ('answers after', 'watcher', 'text drawn after ms', 'longest busy ms'), rows)


def measure_idle(desktop, watchers, seconds=30, settle=35):
    xclip_set(desktop, b'idle text')
    rows = []
    for w in watchers:
        w.start()
        # Past the toolkit's one-off timer about 30 s after the start.
        time.sleep(settle)
        before = w.wakeups()
        time.sleep(seconds)
        rows.append((w.name, str(w.wakeups() - before), f'{w.status("VmRSS") / 1024:.1f}'))
        w.stop()
    table(f'idle for {seconds} s', ('watcher', 'wake-ups', 'resident MB'), rows)


def measure_memory(desktop, watchers, megabytes=300):
    folder = tempfile.mkdtemp(prefix='window-bench-text-')
    path = os.path.join(folder, 'huge.txt')
    with open(path, 'w') as f:
        f.write(BLOCKS)
        line = 'a huge copy ' * 8 + '\n'
        f.write(line * (megabytes * 1_000_000 // len(line)))
    rows = []
    try:
        for w in watchers:
            clear_clipboard(desktop)
            w.start()
            time.sleep(1.5)
            before = w.status('VmRSS')
            xclip_set(desktop, path)
            # Done when the watcher has used no CPU for a second.
            deadline = time.monotonic() + 120
            last = -1.0
            while time.monotonic() < deadline and w.process.poll() is None:
                time.sleep(1)
                now = w.cpu_seconds()
                if now == last:
                    break
                last = now
            finished = time.monotonic() < deadline and w.process.poll() is None
            peak = w.status('VmHWM') if w.process.poll() is None else 0
            xclip_set(desktop, b'short')
            time.sleep(2)
            after = w.status('VmRSS') if w.process.poll() is None else 0
            rows.append((w.name, f'{before / 1024:.1f}', f'{peak / 1024:.1f}', f'{after / 1024:.1f}',
                         'yes' if finished else 'no (120 s)'))
            w.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    table(f'a {megabytes} MB copy', ('watcher', 'resident before MB', 'peak MB', 'after a short text MB',
                                     'done'), rows)


def table(title, header, rows):
    print(f'\n{title}')
    widths = [max(len(str(cell)) for cell in column) for column in zip(header, *rows)]
    for row in (header, *rows):
        print('  '.join(str(cell).rjust(width) for cell, width in zip(row, widths)))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('measures', nargs='*', choices=['main', 'startup', 'large', 'slow', 'idle', 'memory'],
                        default=[])
    parser.add_argument('--parvane', default=os.path.join(ROOT, 'build', 'bench', 'parvane'))
    parser.add_argument('--qt-watcher', help='the plain Qt watcher (built with the probe when not given)')
    parser.add_argument('--probe', help='the probe (built into --build-dir when not given)')
    parser.add_argument('--build-dir', default=os.path.join(ROOT, 'build', 'bench-clipboard'))
    parser.add_argument('--also', action='append', default=[], metavar='NAME=BIN',
                        help='another build of parvane to run beside the others, named NAME (repeatable)')
    parser.add_argument('--only', action='append',
                        help='run only these watchers (repeatable)')
    parser.add_argument('--starts', type=int,
                        help='starts of each watcher in main (default 100) and startup (default 5)')
    args = parser.parse_args()
    measures = args.measures or ['main', 'startup', 'large', 'slow', 'idle', 'memory']
    preload = os.path.join(args.build_dir, 'stop_at_main.so')
    if not (args.qt_watcher and args.probe and ('main' not in measures or os.path.exists(preload))):
        probe = build_probe(args.build_dir)
        args.probe = args.probe or probe
        args.qt_watcher = args.qt_watcher or os.path.join(args.build_dir, 'qt_watcher')
    named = [('parvane', args.parvane)] + [tuple(also.split('=', 1)) for also in args.also] + \
        [('qt', args.qt_watcher), ('probe', args.probe)]
    candidates = [(name, [os.path.abspath(path)]) for name, path in named]
    # A white root: only what the watchers draw is dark.
    desktop = Desktop(['-wr'])
    watchers = [Watcher(desktop, name, argv) for name, argv in candidates if not args.only or name in args.only]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        for measure in measures:
            if measure == 'main':
                measure_main(watchers, args.starts or 100, preload)
            elif measure == 'startup':
                measure_startup(desktop, watchers, args.starts or 5)
            else:
                globals()['measure_' + measure](desktop, watchers)
    finally:
        for w in watchers:
            w.close()
        desktop.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
