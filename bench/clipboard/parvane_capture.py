#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Capture command for bench.py that measures the whole program: parvane in
append mode on $DISPLAY, watched through AT-SPI.

    bench.py --capture-command '/usr/bin/python3 bench/clipboard/parvane_capture.py [PARVANE]'

Starts its own session bus and accessibility bus, writes PRVN.INI with append
mode and the blank-line separator on into a fresh working folder, starts the
parvane binary there with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, finds its text
control, listens to object:text-changed:insert on it and prints, in bench.py's
protocol,

    ready                       once the control is found and listened to
    capture <ns> <text>         per captured text: CLOCK_MONOTONIC nanoseconds
                                when its insertion event reached this process

Each capture is its text followed by the separator "\\n\\n"; captures that
come faster than the window draws reach the control together, as one
insertion. Every stretch of an insertion between separators is taken as one
capture (a capture holding a blank line would count as two; the bench's
never do). With --no-separator a batch counts as one capture. A clipboard
change without text inserts nothing, so it is not seen here; the probe
reports it as "-".

Why the separator: without it every capture lands on one single line, which
the control shapes and lays out again, whole, after each insertion; the
program then slows down as the line grows (at 1000 changes/s it keeps about
40% of the first hundred texts and 15% of the tenth, against about 50%
throughout with the separator). With it each capture is a short line of its
own, as real clipboard texts mostly are. --no-separator measures that single
line instead; each insertion is then one capture.

The control holds at most 64000 characters: keep count x (text length + 2)
below that (1000 bench texts of about 25 characters are far from it).

SIGTERM (bench.py's stop), the end of the calling process, or parvane's own
exit stop parvane and everything started here.

The binary: the argument, else $PARVANE_BIN, else build/default/parvane or
build/ci/parvane under the repository.

Measuring the accessibility path itself:

  --report FILE         appends the CPU time of parvane, the buses and this
                        process to FILE at the end, or why it could not
                        start (bench.py drops stderr)
  --trace-delivery      with --report: traces parvane's sendmsg calls with
                        strace and reports, per captured text, the time from
                        parvane sending its insertion signal to this process
                        receiving it (the tracing slows parvane a little)
  --perf FILE           records parvane with perf record (call graphs) into
                        FILE while it captures; read it with perf report
  --round-trip N        instead of capturing: inserts N short texts into the
                        control through AT-SPI's EditableText, each once the
                        previous one's event came back, and prints the median
                        and worst time from the call to the event (on a
                        private Xvfb unless $DISPLAY is set)

Run with Debian's /usr/bin/python3, which has pyatspi.
"""
import argparse
import contextlib
import ctypes
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from cpu_of import thread_cpu  # noqa: E402
MARKER_VARIABLE = 'PARVANE_BENCH_CAPTURE'
# bench.py gives a capture command 15 s to say "ready" and 5 s to stop.
STARTUP_TIMEOUT = 10
SEPARATOR = '\n\n'
# The toolkit's insertion events spell each line break as U+2029, where the
# control's own text has "\n".
PARAGRAPH_SEPARATOR = '\u2029'
# The settings record read from PRVN.INI: twelve little-endian 32-bit integers.
RECORD_FIELDS = ('x', 'y', 'cx', 'cy', 'fReadOnly', 'fWordWrap', 'fAppend', 'fAutoPrompt',
                 'fMinimizeOnStartup', 'fAddSpacesAtEnd', 'fAddSpacesToAppend', 'fCheckFileExists')
_PR_SET_PDEATHSIG = 1


def fail(message):
    raise SystemExit(f'parvane_capture: {message}')


def parvane_binary(given):
    if given:
        candidates = [given]
    elif os.environ.get('PARVANE_BIN'):
        candidates = [os.environ['PARVANE_BIN']]
    else:
        candidates = [os.path.join(ROOT, 'build', 'default', 'parvane'), os.path.join(ROOT, 'build', 'ci', 'parvane')]
    for path in candidates:
        if os.access(path, os.X_OK):
            return os.path.abspath(path)
    fail('no parvane binary at ' + ' or '.join(candidates) +
         ' (build the parvane target, or name it as the argument or in $PARVANE_BIN)')


def escaped(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n')


def settings_record(**switches):
    values = dict.fromkeys(RECORD_FIELDS, 0)
    values.update(x=120, y=90, cx=400, cy=300, fAddSpacesAtEnd=1)
    values.update(switches)
    return struct.pack('<12i', *(values[name] for name in RECORD_FIELDS))


def write_profile(folder, record):
    """PRVN.INI in the profile text form of pm/profile.cpp."""
    with open(os.path.join(folder, 'PRVN.INI'), 'w', encoding='utf-8') as f:
        f.write(f'[PRVN]\nWINPOS=hex:{record.hex().upper()}\n')


def die_with_parent(signal_number=signal.SIGKILL):
    ctypes.CDLL('libc.so.6', use_errno=True).prctl(_PR_SET_PDEATHSIG, signal_number)


def read_line(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b''
    while b'\n' not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            fail(f'{what}: no answer within {timeout} s')
        chunk = os.read(fd, 4096)
        if not chunk:
            fail(f'{what}: ended without an answer')
        data += chunk
    return data.split(b'\n', 1)[0].decode().strip()


def wait_until(probe, timeout, what, pause=lambda: time.sleep(0.05), show=None):
    """probe()'s first true value; fails after timeout, with show() if given."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception:  # a half-started program may not answer yet
            pass
        if time.monotonic() >= deadline:
            fail(f'{what}: not within {timeout} s' + (f'; {show()}' if show else ''))
        pause()


def process_stat(pid):
    """(command name, fields after it) of /proc/PID/stat."""
    with open(f'/proc/{pid}/stat') as f:
        stat = f.read()
    return stat[stat.index('(') + 1:stat.rindex(')')], stat[stat.rindex(')') + 2:].split()


def hold_display(name):
    """A connection to the X server held for the whole run.

    An X server started without -noreset (bench.py's is) resets whenever its
    last client leaves, and refuses connections meanwhile: the accessibility
    library's short look at the display, or the bus launcher's, could then
    make parvane fail to connect. While this connection is open no reset can
    happen; it is retried in case one is going on right now."""
    from Xlib import display, error
    deadline = time.monotonic() + 5
    while True:
        try:
            return display.Display(name)
        except (error.DisplayError, ConnectionError, OSError) as failure:
            if time.monotonic() >= deadline:
                fail(f'cannot connect to the X server {name}: {failure}')
            time.sleep(0.05)


class Session:
    """The buses and the program, in a private folder. close() stops all of
    it, also what the buses started on their own (found by a marker in the
    environment)."""

    def __init__(self, binary, record, accessible=True):
        self.marker = f'{os.getpid()}-{uuid.uuid4().hex}'
        self.root = tempfile.mkdtemp(prefix='parvane-capture-')
        self.processes = []
        home = os.path.join(self.root, 'home')
        runtime = os.path.join(self.root, 'runtime')
        self.work = os.path.join(self.root, 'work')
        for folder in (home, runtime, self.work):
            os.mkdir(folder, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(('XDG_', 'DBUS_', 'AT_SPI', 'QT_', 'WAYLAND', 'GTK_', 'SESSION_MANAGER'))}
        if 'DISPLAY' not in self.env:
            fail('no $DISPLAY')
        self.env.update({
            'HOME': home,
            'XDG_RUNTIME_DIR': runtime,
            'XDG_CONFIG_HOME': os.path.join(home, '.config'),
            'XDG_CACHE_HOME': os.path.join(home, '.cache'),
            'XDG_DATA_HOME': os.path.join(home, '.local', 'share'),
            'LANG': 'C.UTF-8',
            'LC_ALL': 'C.UTF-8',
            'NO_AT_BRIDGE': '0',
            'QT_LINUX_ACCESSIBILITY_ALWAYS_ON': '1',
            'QT_QPA_PLATFORM': 'xcb',
            MARKER_VARIABLE: self.marker,
        })
        if not accessible:
            del self.env['QT_LINUX_ACCESSIBILITY_ALWAYS_ON']
            self.env.update({'NO_AT_BRIDGE': '1', 'QT_ACCESSIBILITY': '0'})
        try:
            self.display = hold_display(self.env['DISPLAY'])
            self._start_buses(accessible)
            write_profile(self.work, record)
            self.parvane_log = os.path.join(self.root, 'parvane.log')
            self.parvane = self.start([binary], cwd=self.work, output=self.parvane_log)
        except BaseException:
            self.close()
            raise
        # pyatspi finds the accessibility bus through this process's environment.
        for key in ('DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR', 'HOME'):
            os.environ[key] = self.env[key]

    def start(self, argv, cwd=None, pass_fds=(), output=None):
        sink = open(output, 'wb') if output else subprocess.DEVNULL
        try:
            process = subprocess.Popen(argv, cwd=cwd, env=self.env, stdin=subprocess.DEVNULL, stdout=sink,
                                       stderr=subprocess.STDOUT, pass_fds=pass_fds, preexec_fn=die_with_parent)
        finally:
            if output:
                sink.close()
        self.processes.append(process)
        return process

    def parvane_state(self):
        """How parvane is doing, with the end of its output, for a failure message."""
        status = self.parvane.poll()
        with open(self.parvane_log, 'rb') as f:
            output = f.read()[-2000:].decode(errors='replace').strip()
        return (f'parvane {"running" if status is None else f"exited with status {status}"}, '
                f'its output: {output!r}')

    def _start_buses(self, accessible):
        read_fd, write_fd = os.pipe()
        try:
            self.start(['dbus-daemon', '--session', '--nofork', '--nopidfile', f'--print-address={write_fd}'],
                       pass_fds=(write_fd,))
        finally:
            os.close(write_fd)
        try:
            self.env['DBUS_SESSION_BUS_ADDRESS'] = read_line(read_fd, 10, 'the session bus printing its address')
        finally:
            os.close(read_fd)
        if not accessible:
            return  # no accessibility bus for the toolkit to find
        self.start(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'])

        def a11y_bus_up():
            answer = subprocess.run(['dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus',
                                     '/org/a11y/bus', 'org.a11y.Bus.GetAddress'],
                                    env=self.env, capture_output=True, text=True, timeout=5)
            return answer.returncode == 0 and 'unix:' in answer.stdout

        wait_until(a11y_bus_up, 10, 'the accessibility bus answering')

    def marked_pids(self):
        wanted = f'{MARKER_VARIABLE}={self.marker}'.encode()
        found = []
        for entry in os.listdir('/proc'):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            with contextlib.suppress(OSError):
                with open(f'/proc/{entry}/environ', 'rb') as f:
                    if wanted in f.read().split(b'\0'):
                        found.append(int(entry))
        return found

    def cpu_seconds(self):
        """{command: user + system CPU seconds} of this process and what it started."""
        ticks = os.sysconf('SC_CLK_TCK')
        used = {}
        for pid in [os.getpid()] + self.marked_pids():
            with contextlib.suppress(OSError):
                name, fields = process_stat(pid)
                used[name] = used.get(name, 0) + (int(fields[11]) + int(fields[12])) / ticks
        return used

    def close(self):
        running = [process for process in reversed(self.processes) if process.poll() is None]
        for process in running:
            process.terminate()
        deadline = time.monotonic() + 2
        for process in running:
            try:
                process.wait(max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        stragglers = self.marked_pids()
        for pid in stragglers:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 2
        while stragglers and time.monotonic() < deadline:
            time.sleep(0.05)
            stragglers = [pid for pid in stragglers if pid in self.marked_pids()]
        for pid in stragglers:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        if getattr(self, 'display', None) is not None:
            with contextlib.suppress(Exception):
                self.display.close()
        shutil.rmtree(self.root, ignore_errors=True)


class DeliveryTrace:
    """strace on parvane's sendmsg calls: when each insertion signal left it.

    strace stamps with the wall clock; receipts are taken on the monotonic
    clock and moved over by the offset between the two, read at the end."""

    def __init__(self, session, pid):
        self.output = os.path.join(session.root, 'sendmsg.trace')
        self.strace = session.start(['strace', '-f', '-ttt', '-s', '400', '--seccomp-bpf', '-e', 'trace=sendmsg',
                                     '-e', 'signal=none', '-o', self.output, '-p', str(pid)])

        def all_threads_traced():
            tasks = os.listdir(f'/proc/{pid}/task')
            for task in tasks:
                with open(f'/proc/{pid}/task/{task}/status') as f:
                    if '\nTracerPid:\t0\n' in f.read():
                        return False
            return bool(tasks)

        wait_until(all_threads_traced, 10, 'strace attaching to every thread of parvane')

    def summary(self, receipts):
        """One line on the send-to-receipt times of the (text, monotonic ns) receipts."""
        self.strace.terminate()
        self.strace.wait()
        offset_ns = time.time_ns() - time.monotonic_ns()
        with open(self.output, errors='replace') as f:
            sends = [line for line in f if 'TextChanged' in line and '"\\6\\0\\0\\0insert' in line]
        delays = []
        position = 0
        for text, received_ns in receipts:
            # Only texts that strace prints as they are (bench.py's are).
            if not text.isascii() or not text.isprintable() or '"' in text or '\\' in text:
                continue
            needle = f'{text}\\0'
            found = next((i for i in range(position, len(sends)) if needle in sends[i]), None)
            if found is None:
                continue
            position = found + 1
            sent_ns = int(round(float(sends[found].split()[1]) * 1e9))
            delays.append((received_ns + offset_ns - sent_ns) / 1e6)
        if not delays:
            return 'delivery: no insertion signal matched a receipt'
        delays.sort()
        return (f'delivery (parvane sendmsg to receipt here), {len(delays)} of {len(receipts)} captures: '
                f'median {statistics.median(delays):.3f} ms, 90% {delays[int(len(delays) * 0.9)]:.3f} ms, '
                f'worst {delays[-1]:.3f} ms')


def find_text_control(pyatspi, GLib, session):
    pid = session.parvane.pid
    seen = []

    def application():
        if session.parvane.poll() is not None:
            fail(session.parvane_state())
        desktop = pyatspi.Registry.getDesktop(0)
        # Not the cached list of applications, which only the main loop
        # keeps up to date.
        desktop.clear_cache()
        seen[:] = []
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None:
                seen.append((app.name, app.get_process_id()))
                if seen[-1][1] == pid:
                    return app
        return None

    def pause():
        # Lets the accessibility library take in what the buses told it.
        deadline = time.monotonic() + 0.05
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            if not context.iteration(False):
                time.sleep(0.005)

    def text_control(app):
        pending = [app]
        while pending:
            node = pending.pop(0)
            if node.getRole() == pyatspi.ROLE_TEXT:
                return node
            pending.extend(child for child in node if child is not None)
        return None

    app = wait_until(application, STARTUP_TIMEOUT, f'parvane (PID {pid}) on the accessibility bus', pause,
                     lambda: f'applications there: {seen}; {session.parvane_state()}')
    return wait_until(lambda: text_control(app), STARTUP_TIMEOUT, 'the text control of parvane', pause,
                      session.parvane_state)


def capture(pyatspi, text, separated, receipts=None):
    """Prints the captures until the main loop is stopped; appends
    (text, monotonic ns) to receipts when given."""

    def on_insert(event):
        now = time.monotonic_ns()
        if event.source != text or not event.any_data:
            return
        inserted = event.any_data.replace(PARAGRAPH_SEPARATOR, '\n')
        # Captures that come faster than the window draws reach it as one
        # insertion, each still ended by the separator.
        pieces = inserted.split(SEPARATOR) if separated else [inserted]
        for piece in pieces:
            if not piece:
                continue
            sys.stdout.write(f'capture {now} {escaped(piece)}\n')
            if receipts is not None:
                receipts.append((piece, now))
        sys.stdout.flush()

    pyatspi.Registry.registerEventListener(on_insert, 'object:text-changed:insert')
    print('ready', flush=True)
    # gil=False: by default an idle callback sleeps 10 ms each time the loop
    # runs dry, and holds back every event that arrives meanwhile.
    pyatspi.Registry.start(gil=False)


def round_trip(pyatspi, GLib, text, count):
    """Call-to-event times of AT-SPI insertions at the end of the control."""
    editable = text.queryEditableText()
    arrived = {}

    def on_insert(event):
        if event.source == text:
            arrived[event.any_data] = time.monotonic_ns()
            if pyatspi.Registry.started:
                pyatspi.Registry.stop()

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_insert, 'object:text-changed:insert')
    times = []
    for n in range(count):
        token = f'<{n}>'
        end = text.queryText().characterCount
        started = time.monotonic_ns()
        editable.insertText(end, token, len(token))
        # The event may come in while the call waits for its answer.
        if token not in arrived:
            timeout = GLib.timeout_add(2000, give_up)
            pyatspi.Registry.start(gil=False)
            with contextlib.suppress(Exception):
                GLib.source_remove(timeout)
        if token not in arrived:
            fail(f'no insertion event for {token!r} within 2 s')
        times.append((arrived[token] - started) / 1e6)
    times.sort()
    print(f'AT-SPI insertText to its text-changed:insert event, {count} round trips: '
          f'median {statistics.median(times):.3f} ms, 90% {times[int(len(times) * 0.9)]:.3f} ms, '
          f'worst {times[-1]:.3f} ms', flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('parvane', nargs='?', help='the parvane binary')
    parser.add_argument('--no-separator', action='store_true',
                        help='captures without the blank-line separator, all on one line')
    parser.add_argument('--report', metavar='FILE', help='append CPU times (and delivery times), or why the start failed, to FILE')
    parser.add_argument('--trace-delivery', action='store_true',
                        help='with --report: time each insertion signal from parvane to here (strace)')
    parser.add_argument('--perf', metavar='FILE',
                        help='record parvane with perf (call graphs) into FILE while it captures')
    parser.add_argument('--round-trip', type=int, metavar='N',
                        help='measure N AT-SPI insertion round trips instead of capturing')
    parser.add_argument('--no-accessibility', action='store_true',
                        help='parvane with the accessibility bridge off: nothing is captured here, only the CPU '
                             'time reported (says "ready" once its window is mapped)')
    args = parser.parse_args()
    if args.trace_delivery and not args.report:
        parser.error('--trace-delivery needs --report FILE')
    if args.no_accessibility and (args.trace_delivery or args.round_trip or args.perf):
        parser.error('--no-accessibility takes only --report')
    # Until the main loop takes the signals over, a stop still tears down
    # (SystemExit runs the teardown); the caller's end, however abrupt, is a
    # stop too.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: sys.exit(1))
    die_with_parent(signal.SIGTERM)

    try:
        run(args)
    except SystemExit as failure:
        if args.report and failure.code not in (None, 0, 1):
            with open(args.report, 'a') as f:
                f.write(f'{failure.code}\n')
        raise
    return 0


def run(args):
    desktop = None
    if args.round_trip and not os.environ.get('DISPLAY'):
        sys.path.insert(0, HERE)
        from bench import Desktop
        desktop = Desktop()
        os.environ['DISPLAY'] = desktop.display
    try:
        measure(args)
    finally:
        if desktop:
            desktop.close()


def report_cpu(session, path, at_ready, extra=()):
    """Appends the CPU seconds of everything, and parvane's since 'ready',
    in all and by thread (threads of one name together)."""
    used = session.cpu_seconds()
    by_thread = {}
    for tid, (name, seconds) in parvane_cpu(session).items():
        by_thread[name] = by_thread.get(name, 0.0) + seconds - at_ready.get(tid, (name, 0.0))[1]
    lines = ['CPU seconds: ' + ', '.join(f'{name} {seconds:.2f}' for name, seconds in sorted(used.items())),
             f'parvane since ready: {sum(by_thread.values()):.4f} s',
             'parvane by thread: ' + ', '.join(f'{name} {seconds:.4f}' for name, seconds in
                                               sorted(by_thread.items(), key=lambda item: -item[1]))]
    with open(path, 'a') as f:
        f.write(''.join(f'{line}\n' for line in [*lines, *extra]))


def parvane_cpu(session):
    """{thread id: (name, CPU seconds so far)} of parvane."""
    return thread_cpu(session.parvane.pid)


def window_mapped(display, pid):
    """Whether a mapped top-level window says it is PID's."""
    from Xlib import X
    atom = display.intern_atom('_NET_WM_PID')
    for window in display.screen().root.query_tree().children:
        if window.get_attributes().map_state != X.IsViewable:
            continue
        prop = window.get_full_property(atom, X.AnyPropertyType)
        if prop and prop.value and prop.value[0] == pid:
            return True
    return False


def watch_unseen(args, session):
    """The bridge off: 'ready' once the window is there, then only the CPU time."""
    wait_until(lambda: window_mapped(session.display, session.parvane.pid), STARTUP_TIMEOUT,
               'the window of parvane mapped', show=session.parvane_state)
    at_ready = parvane_cpu(session)
    stopped = []
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: stopped.append(True))
    print('ready', flush=True)
    while not stopped and session.parvane.poll() is None:
        time.sleep(0.05)
    if args.report:
        report_cpu(session, args.report, at_ready)


def measure(args):
    session = Session(parvane_binary(args.parvane),
                      settings_record(fAppend=1, fAddSpacesToAppend=0 if args.no_separator else 1),
                      accessible=not args.no_accessibility)
    try:
        if args.no_accessibility:
            watch_unseen(args, session)
            return
        import pyatspi
        from gi.repository import Atspi, GLib
        # A call to a program that does not answer fails after a second, also
        # while it starts (by default it may block for 25 s, which no stop
        # can interrupt).
        Atspi.set_timeout(1000, 0)
        text = find_text_control(pyatspi, GLib, session)
        # From here on the main loop takes the stops.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            GLib.unix_signal_add(GLib.PRIORITY_HIGH, number, lambda: pyatspi.Registry.stop() or False)
        GLib.child_watch_add(GLib.PRIORITY_HIGH, session.parvane.pid, lambda *_: pyatspi.Registry.stop())
        if args.round_trip:
            round_trip(pyatspi, GLib, text, args.round_trip)
            return
        if args.perf:
            # Written when perf is stopped, with the rest of the session.
            session.start(['perf', 'record', '-F', '4000', '--call-graph', 'dwarf,32768', '-o', args.perf,
                           '-p', str(session.parvane.pid)])
        trace = DeliveryTrace(session, session.parvane.pid) if args.trace_delivery else None
        receipts = [] if trace else None
        at_ready = parvane_cpu(session)
        capture(pyatspi, text, not args.no_separator, receipts)
        if args.report:
            report_cpu(session, args.report, at_ready, [trace.summary(receipts)] if trace else [])
    finally:
        session.close()

if __name__ == '__main__':
    sys.exit(main())
