# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X desktop for one test of the built parvane binary.

Each test script opens one Session: its own Xvfb (a free display number picked
by the server itself), HOME and XDG_RUNTIME_DIR, session bus and accessibility
bus, and optionally openbox. Everything the session starts carries a marker in
its environment, so the teardown finds and stops every process of the session
by its PID, including the ones started on its behalf (xclip's forked owner,
services the buses activate), also when the test fails.

Run with Debian's /usr/bin/python3: pyatspi and python3-xlib live there.
"""

import contextlib
import ctypes
import importlib
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import uuid

TITLE = "Parvane ver. 1.01"
SCREEN = (1024, 768)
HERE = os.path.dirname(os.path.abspath(__file__))

REQUIRED_PROGRAMS = ["Xvfb", "xdpyinfo", "xdotool", "xclip", "import", "dbus-daemon", "dbus-send", "gdbus",
                     "/usr/libexec/at-spi-bus-launcher"]


class Failure(AssertionError):
    """A check of the test failed; the message says what was expected and seen."""


def fail(message):
    raise Failure(message)


class Skipped(Exception):
    """The test cannot run on this machine; the message says why."""


SKIP_STATUS = 77  # CTest reports a test ending with it as skipped


def skip(message):
    raise Skipped(message)


def expect_equal(what, expected, seen):
    if expected != seen:
        fail(f"{what}: expected {expected!r}, saw {seen!r}")


def expect(condition, what, expected, seen):
    if not condition:
        fail(f"{what}: expected {expected}, saw {seen}")


def wait_until(probe, timeout, what, expected="", interval=0.05, show=None):
    """Polls probe() until it returns something true; returns that value.

    probe may raise. When time runs out the failure shows show() if given
    (what there is to see), else the probe's last value or error."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
            if last:
                return last
        except Failure:
            raise
        except Exception as error:  # a probe of a half-started program may fail
            last = f"{type(error).__name__}: {error}"
        if time.monotonic() >= deadline:
            if show is not None:
                try:
                    last = show()
                except Exception as error:
                    last = f"{type(error).__name__}: {error}"
            fail(f"{what}: expected {expected or 'it'} within {timeout:g} s, last saw {last!r}")
        time.sleep(interval)


def wait_for_text(text, expected, what, timeout=10):
    """Waits until an accessible text control holds exactly expected."""
    wait_until(lambda: text_of(text) == expected, timeout, what, repr(expected), show=lambda: text_of(text))


@contextlib.contextmanager
def step(name):
    """Names a part of a test in the log and in its failure message."""
    print(f"-- {name}", flush=True)
    try:
        yield
    except Failure as failure:
        raise Failure(f"[{name}] {failure}") from None


def run(test, time_limit=150):
    """Runs one test script's body and turns its outcome into the exit status.

    The watchdog fires before CTest's own timeout so that teardown still runs."""
    def on_alarm(signum, frame):
        raise Failure(f"the test took longer than its limit of {time_limit} s")

    def on_term(signum, frame):
        raise Failure(f"the test was stopped by signal {signum}")

    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_term)
    signal.alarm(time_limit)
    started = time.monotonic()
    try:
        test()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr, flush=True)
        sys.exit(1)
    except Skipped as reason:
        print(f"SKIPPED: {reason}", flush=True)
        sys.exit(SKIP_STATUS)
    except Exception:
        print("FAILED with an error in the test itself:", file=sys.stderr)
        traceback.print_exc()
        sys.exit(2)
    finally:
        signal.alarm(0)
    print(f"passed in {time.monotonic() - started:.1f} s", flush=True)


def parvane_binary():
    path = os.environ.get("PARVANE_BIN", "")
    if not path:
        fail("PARVANE_BIN is not set: run the desktop tests through ctest, which names the built binary")
    if not os.access(path, os.X_OK):
        fail(f"the parvane binary {path!r} does not exist or is not executable: build the 'parvane' target first")
    return path


def require_prerequisites(window_manager=False):
    missing = [p for p in REQUIRED_PROGRAMS + (["openbox"] if window_manager else [])
               if shutil.which(p) is None]
    if missing:
        fail("missing programs: " + ", ".join(missing) +
             " (tools/test installs them: xvfb x11-utils xdotool xclip imagemagick dbus libglib2.0-bin at-spi2-core"
             " openbox)")
    try:
        for module in ("Xlib.display", "pyatspi"):
            importlib.import_module(module)
    except ImportError as error:
        fail(f"python module missing ({error}); run with /usr/bin/python3 and install python3-xlib python3-pyatspi")


def artifacts_dir(test_name):
    base = os.environ.get("PARVANE_ARTIFACTS") or os.path.join(tempfile.gettempdir(), "parvane-artifacts")
    path = os.path.join(base, test_name)
    os.makedirs(path, exist_ok=True)
    return path


_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A child started here is stopped by the kernel if the test itself is
    # killed (CTest's timeout uses SIGKILL, which no teardown survives).
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _read_line(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            fail(f"{what}: no answer within {timeout:g} s (read so far: {data!r})")
        chunk = os.read(fd, 4096)
        if not chunk:
            fail(f"{what}: ended without an answer (read so far: {data!r})")
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


RECORD_FIELDS = ["x", "y", "cx", "cy", "fReadOnly", "fWordWrap", "fAppend", "fAutoPrompt",
                 "fMinimizeOnStartup", "fAddSpacesAtEnd", "fAddSpacesToAppend", "fCheckFileExists"]
# A record as the program writes one: a window in the screen's upper left, the
# switches as a first start sets them.
DEFAULT_RECORD = {"x": 200, "y": 150, "cx": 768, "cy": 512, "fReadOnly": 0, "fWordWrap": 0, "fAppend": 0,
                  "fAutoPrompt": 0, "fMinimizeOnStartup": 0, "fAddSpacesAtEnd": 1, "fAddSpacesToAppend": 0,
                  "fCheckFileExists": 0}


def record_entry(**fields):
    """The [PRVN] section holding the settings record, DEFAULT_RECORD with fields changed (see pm/profile.cpp)."""
    unknown = set(fields) - set(RECORD_FIELDS)
    if unknown:
        fail(f"no such fields in the settings record: {sorted(unknown)}")
    values = {**DEFAULT_RECORD, **fields}
    record = struct.pack("<12i", *(values[f] for f in RECORD_FIELDS))
    return f"[PRVN]\nWINPOS=hex:{record.hex().upper()}\n"


def write_record(folder, **fields):
    """A PRVN.INI in folder holding only the settings record (record_entry)."""
    with open(os.path.join(folder, "PRVN.INI"), "w") as f:
        f.write(record_entry(**fields))


def read_profile(path):
    """{application: {key: bytes}} from the profile's text form (see pm/profile.cpp)."""
    apps, current = {}, None
    with open(path, "rb") as f:
        for raw in f.read().decode("utf-8", errors="replace").split("\n"):
            line = raw.strip()
            if not line or line[0] in "#;":
                continue
            if line.startswith("[") and line.endswith("]"):
                current = apps.setdefault(line[1:-1].strip(), {})
            elif "=" in line and current is not None:
                key, value = (part.strip() for part in line.split("=", 1))
                if not value.startswith("hex:"):
                    fail(f"{path}: value of {key} is not in hex: form: {line!r}")
                current[key] = bytes.fromhex(value[4:])
    return apps


def stored_record(folder):
    """The settings record of folder/PRVN.INI as {field: value}, or None when it holds none."""
    path = os.path.join(folder, "PRVN.INI")
    if not os.path.exists(path):
        return None
    value = read_profile(path).get("PRVN", {}).get("WINPOS")
    if value is None or len(value) != 48:
        return None
    return dict(zip(RECORD_FIELDS, struct.unpack("<12i", value)))


class Program:
    """A process started in the session; its output goes to the artefacts folder."""

    def __init__(self, session, name, argv, cwd=None, env=None, pass_fds=()):
        self.name = name
        self.argv = argv
        self.log_path = os.path.join(session.artifacts, f"{name}.log")
        self._log = open(self.log_path, "ab")
        self._log_start = self._log.tell()  # a log kept from an earlier run is not this run's
        self.popen = subprocess.Popen(argv, cwd=cwd, env=env or session.env, stdin=subprocess.DEVNULL,
                                      stdout=self._log, stderr=subprocess.STDOUT,
                                      pass_fds=pass_fds, preexec_fn=_die_with_parent)
        self.pid = self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def log(self):
        self._log.flush()
        with open(self.log_path, "rb") as f:
            f.seek(self._log_start)
            return f.read().decode(errors="replace")

    def stop(self):
        if self.running():
            self.popen.terminate()
            if self.wait_exit(3) is None:
                self.popen.kill()
                self.popen.wait()
        self._log.close()


class Session:
    """One private desktop. Use as a context manager: the teardown always runs."""

    def __init__(self, test_name, window_manager=False, screen=SCREEN):
        self.test_name = test_name
        self.window_manager = window_manager
        self.screen_size = screen
        # The test's own PID in the marker lets a later session recognise what a
        # killed test left behind.
        self.marker = f"{os.getpid()}-{uuid.uuid4().hex}"
        self.artifacts = artifacts_dir(test_name)
        self.programs = []
        self.display = None
        self.x = None
        self._atspi = None
        self._shot = 0

    # -- set-up and teardown ------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        require_prerequisites(self.window_manager)
        self._stop_stragglers(_orphans())
        self.root_dir = tempfile.mkdtemp(prefix=f"parvane-{self.test_name}-")
        self.home = os.path.join(self.root_dir, "home")
        self.runtime_dir = os.path.join(self.root_dir, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime_dir, mode=0o700)
        os.chmod(self.runtime_dir, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "AT_SPI", "QT_", "WAYLAND", "GTK_", "SESSION_MANAGER"))
               and k not in ("DISPLAY", "XAUTHORITY")}
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "NO_AT_BRIDGE": "0",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
            "PARVANE_TEST_SESSION": self.marker,
        })
        self.env = env
        self._start_x_server()
        self._start_buses()
        if self.window_manager:
            self._start_window_manager()
        # This process reads the desktop too: the X connection and AT-SPI.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[key] = self.env[key]
        import Xlib.display
        self.x = Xlib.display.Display(self.display)

    def _start_x_server(self):
        read_fd, write_fd = os.pipe()
        try:
            self.programs.append(Program(self, "Xvfb", [
                "Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.screen_size[0]}x{self.screen_size[1]}x24",
                "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,)))
        except Exception:
            os.close(read_fd)
            os.close(write_fd)
            raise
        os.close(write_fd)
        try:
            number = _read_line(read_fd, 15, "Xvfb choosing a display number")
        finally:
            os.close(read_fd)
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   10, f"the X server on {self.display} answering xdpyinfo")

    def _start_buses(self):
        read_fd, write_fd = os.pipe()
        try:
            self.programs.append(Program(self, "dbus-session", [
                "dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_fd}"], pass_fds=(write_fd,)))
        finally:
            os.close(write_fd)
        try:
            address = _read_line(read_fd, 10, "the session bus printing its address")
        finally:
            os.close(read_fd)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.programs.append(Program(self, "at-spi-bus-launcher",
                                     ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))

        def a11y_bus_up():
            answer = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True, timeout=5)
            return answer.returncode == 0 and "unix:" in answer.stdout

        wait_until(a11y_bus_up, 10, "the accessibility bus answering org.a11y.Bus.GetAddress")

    def _start_window_manager(self):
        self.programs.append(Program(self, "openbox", ["openbox", "--sm-disable"]))

        def wm_running():
            answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                    capture_output=True, text=True)
            return "window id" in answer.stdout

        wait_until(wm_running, 10, "openbox setting _NET_SUPPORTING_WM_CHECK on the root window")

    def close(self):
        """Stops every process of the session, newest first, then any stragglers."""
        if self.x is not None:
            with contextlib.suppress(Exception):
                self.x.close()
            self.x = None
        for program in reversed(self.programs):
            with contextlib.suppress(Exception):
                program.stop()
        self._stop_stragglers()
        if getattr(self, "root_dir", None):
            shutil.rmtree(self.root_dir, ignore_errors=True)

    def stop_x_server(self):
        """The X server goes away, as at the end of a desktop session; the
        session's X tools are of no use afterwards."""
        if self.x is not None:
            with contextlib.suppress(Exception):
                self.x.close()
            self.x = None
        for program in self.programs:
            if program.name == "Xvfb" and program.running():
                program.popen.kill()
                program.popen.wait()

    def session_pids(self):
        """PIDs of every live process carrying this session's marker (not this one)."""
        return [pid for pid, marker in _marked_processes() if marker == self.marker]

    def _stop_stragglers(self, pids=None):
        pids = self.session_pids() if pids is None else pids
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 3
        while pids and time.monotonic() < deadline:
            time.sleep(0.05)
            pids = [p for p in pids if _alive(p)]
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)

    # -- the program ---------------------------------------------------------

    def new_folder(self, name):
        path = os.path.join(self.root_dir, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start_parvane(self, cwd=None, name="parvane", env=None, args=(), binary=None):
        """Starts the binary (the built one by default) in cwd (a fresh empty folder by default)."""
        binary = binary or parvane_binary()
        cwd = cwd or self.new_folder("work")
        program = Program(self, name, [binary, *args], cwd=cwd, env=env)
        self.programs.append(program)
        return program

    def run_parvane(self, *args, cwd=None, env=None, timeout=15):
        """Runs the binary to its end (--help, --send ...); (status, stdout, stderr)."""
        answer = subprocess.run([parvane_binary(), *args], cwd=cwd or self.root_dir, env=env or self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout,
                                preexec_fn=_die_with_parent)
        return (answer.returncode, answer.stdout, answer.stderr)

    def main_window(self, program, timeout=20):
        """The program's top-level window titled TITLE, once it is mapped."""
        def find():
            if not program.running():
                fail(f"parvane exited with status {program.popen.returncode} before its window appeared;"
                     f" its output:\n{program.log()}")
            return self.find_window(TITLE, pid=program.pid)

        return wait_until(find, timeout, f"a mapped window titled {TITLE!r} of PID {program.pid}")

    # -- X windows -----------------------------------------------------------

    def atom(self, name):
        return self.x.intern_atom(name)

    def window_title(self, window):
        with contextlib.suppress(Exception):
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if prop is not None:
                value = prop.value
                return value.decode(errors="replace") if isinstance(value, bytes) else str(value)
        with contextlib.suppress(Exception):
            name = window.get_wm_name()
            if name is not None:
                return name.decode(errors="replace") if isinstance(name, bytes) else str(name)
        return None

    def window_pid(self, window):
        with contextlib.suppress(Exception):
            prop = window.get_full_property(self.atom("_NET_WM_PID"), 0)
            if prop is not None and len(prop.value):
                return int(prop.value[0])
        return None

    def client_windows(self):
        """Every mapped window with a WM_CLASS, at any depth (under a WM, clients sit in frames)."""
        import Xlib.X
        found = []
        pending = [self.x.screen().root]
        while pending:
            window = pending.pop()
            try:
                children = window.query_tree().children
            except Exception:
                continue
            for child in children:
                try:
                    attributes = child.get_attributes()
                    if attributes.map_state == Xlib.X.IsViewable and child.get_wm_class() is not None:
                        found.append(child)
                except Exception:
                    pass
                pending.append(child)
        return found

    def find_window(self, title, pid=None):
        self.x.sync()
        for window in self.client_windows():
            if self.window_title(window) == title and (pid is None or self.window_pid(window) in (pid, None)):
                return window
        return None

    def windows_of(self, pid):
        self.x.sync()
        return [w for w in self.client_windows() if self.window_pid(w) == pid]

    def geometry(self, window):
        """(x, y, width, height) of a window's inside, y downward from the screen's top."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def frame_extents(self, window):
        """(left, right, top, bottom) the window manager adds, or None without one."""
        prop = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), 0)
        return tuple(int(v) for v in prop.value) if prop is not None and len(prop.value) == 4 else None

    def motif_decorations(self, window):
        """The decorations field of _MOTIF_WM_HINTS, or None when the hint is absent or says nothing."""
        prop = window.get_full_property(self.atom("_MOTIF_WM_HINTS"), 0)
        if prop is None or len(prop.value) < 3 or not (int(prop.value[0]) & 2):
            return None
        return int(prop.value[2])

    def send_close_request(self, window):
        """What a window manager's close button does: WM_PROTOCOLS / WM_DELETE_WINDOW."""
        import Xlib.X
        import Xlib.protocol.event
        event = Xlib.protocol.event.ClientMessage(
            window=window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), Xlib.X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=Xlib.X.NoEventMask)
        self.x.flush()

    def focused_window(self):
        focus = self.x.get_input_focus().focus
        return focus if hasattr(focus, "id") else None

    def pixels(self, x, y, width, height):
        """The screen's pixels in a rectangle as a list of 0xRRGGBB values."""
        import Xlib.X
        image = self.x.screen().root.get_image(x, y, width, height, Xlib.X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        step_bytes = len(data) // (width * height)
        return [int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), step_bytes)]

    # -- tools ---------------------------------------------------------------

    def run_tool(self, argv, timeout=10, input_text=None):
        return subprocess.run(argv, env=self.env, input=input_text, capture_output=True,
                              text=True, timeout=timeout, preexec_fn=_die_with_parent)

    def xdotool(self, *args):
        answer = self.run_tool(["xdotool", *[str(a) for a in args]])
        if answer.returncode != 0:
            fail(f"xdotool {' '.join(map(str, args))} failed with status {answer.returncode}: {answer.stderr.strip()}")
        return answer.stdout

    def click(self, x, y, button=1):
        x, y = int(x), int(y)
        # Not "mousemove --sync": it never returns when the pointer is there already.
        self.xdotool("mousemove", x, y)
        wait_until(lambda: self._pointer() == (x, y), 5, "the pointer at the click position", f"{x},{y}")
        self.xdotool("click", button)

    def click_accessible(self, accessible, window):
        """Clicks the middle of a control of window.

        The control is placed from AT-SPI's window-relative extents and the
        window's position from the X server: a toolkit may not know yet, or
        ever, where the window manager put a new window."""
        wx, wy, ww, wh = self.geometry(window)
        x, y, width, height = window_extents(accessible)
        if width <= 0 or height <= 0 or x < 0 or y < 0 or x + width > ww or y + height > wh:
            fail(f"{describe(accessible)} is not inside its {ww}x{wh} window: window-relative extents"
                 f" {x, y, width, height}")
        self.click(wx + x + width // 2, wy + y + height // 2)

    def _pointer(self):
        pointer = self.x.screen().root.query_pointer()
        return (pointer.root_x, pointer.root_y)

    def key(self, *keys):
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.15)

    def focus(self, window):
        if self.window_manager:
            self.xdotool("windowactivate", "--sync", window.id)
        else:
            self.xdotool("windowfocus", "--sync", window.id)
        wait_until(lambda: self.has_focus(window), 5, "the window taking the input focus")

    def has_focus(self, window):
        focus = self.focused_window()
        while focus is not None and focus.id != self.x.screen().root.id:
            if focus.id == window.id:
                return True
            try:
                focus = focus.query_tree().parent
            except Exception:
                return False
        return False

    def screenshot(self, label):
        self._shot += 1
        path = os.path.join(self.artifacts, f"{self._shot:02d}-{label}.png")
        answer = self.run_tool(["import", "-window", "root", path], timeout=30)
        if answer.returncode != 0:
            print(f"screenshot {path} failed: {answer.stderr.strip()}", file=sys.stderr)
        else:
            print(f"screenshot: {path}", flush=True)
        return path

    # -- the clipboard, as another program sees it ----------------------------

    def set_clipboard_text(self, text):
        """Another program (xclip) takes the clipboard and serves text until replaced."""
        self._xclip_in(["-selection", "clipboard", "-i"], text.encode())

    def set_clipboard_file(self, path, mime):
        self._xclip_in(["-selection", "clipboard", "-t", mime, "-i", path], None)

    def _xclip_in(self, args, data):
        # xclip returns once its forked child owns the selection; the child
        # writes nothing, but its output must not hold a pipe open.
        answer = subprocess.run(["xclip", *args], env=self.env, input=data,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        if answer.returncode != 0:
            fail(f"xclip {' '.join(args)} failed with status {answer.returncode}")

    def read_clipboard(self, target="UTF8_STRING"):
        """(status, text) of `xclip -o`: what another program pasting now gets."""
        try:
            answer = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target],
                                    env=self.env, capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            return (None, "xclip -o did not finish within 5 s")
        return (answer.returncode, answer.stdout.decode(errors="replace"))

    def xclip_owner_pids(self):
        """The forked xclip processes serving this session's selections."""
        pids = []
        for pid in self.session_pids():
            with contextlib.suppress(OSError):
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    argv = f.read().split(b"\0")
                if os.path.basename(argv[0]) == b"xclip":
                    pids.append(pid)
        return pids

    def clipboard_owner(self):
        owner = self.x.get_selection_owner(self.atom("CLIPBOARD"))
        return owner.id if hasattr(owner, "id") else 0

    def release_clipboard(self):
        """Empties the clipboard the way a program's "clear clipboard" does: owner None."""
        import Xlib.X
        import Xlib.protocol.request
        Xlib.protocol.request.SetSelectionOwner(display=self.x.display, window=Xlib.X.NONE,
                                                selection=self.atom("CLIPBOARD"), time=Xlib.X.CurrentTime)
        self.x.sync()

    def start_helper(self, name, *args):
        """Starts one of the python X clients beside this file (x_client.py)."""
        program = Program(self, name, ["/usr/bin/python3", os.path.join(HERE, "x_client.py"), *args])
        self.programs.append(program)

        def ready():
            if not program.running():
                fail(f"{name} ended with status {program.popen.returncode}: {program.log()}")
            return "ready" in program.log()

        try:
            wait_until(ready, 10, f"the helper client {name} saying it is ready")
        except Failure as failure:
            raise Failure(f"{failure}; its output: {program.log()!r}") from None
        return program

    # -- the session bus -----------------------------------------------------

    def bus_names(self):
        answer = self.run_tool(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"])
        if answer.returncode != 0:
            fail(f"ListNames on the session bus failed: {answer.stderr.strip()}")
        return answer.stdout.split()

    def wait_for_bus_name(self, name, timeout=20):
        """Waits until a name is owned on the session bus: the program there is ready for calls."""
        wait_until(lambda: name in self.bus_names(), timeout, f"the name {name} on the session bus",
                   show=lambda: [n for n in self.bus_names() if not n.startswith(":")])

    def gdbus_call(self, destination, path, method, *args):
        """`gdbus call` on the session bus: (status, output with stderr after stdout)."""
        answer = self.run_tool(["gdbus", "call", "--session", "--dest", destination, "--object-path", path,
                                "--method", method, *args])
        return (answer.returncode, (answer.stdout + answer.stderr).strip())

    # -- reading the program through AT-SPI ----------------------------------

    def accessibility(self):
        if self._atspi is None:
            self._atspi = Accessibility()
        return self._atspi


def _marked_processes():
    """(pid, marker) of every process carrying a session marker, this one aside."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue
        for variable in variables:
            if variable.startswith(b"PARVANE_TEST_SESSION="):
                found.append((int(entry), variable.split(b"=", 1)[1].decode()))
    return found


def _orphans():
    """Processes of sessions whose test process is gone (killed before its teardown)."""
    return [pid for pid, marker in _marked_processes()
            if marker.split("-")[0].isdigit() and not _alive(int(marker.split("-")[0]))]


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


# -- AT-SPI ------------------------------------------------------------------

def describe(accessible):
    try:
        return f"{accessible.getRoleName()} {accessible.name!r}"
    except Exception as error:
        return f"<accessible object not answering: {error}>"


def extents(accessible):
    import pyatspi
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def top_level(accessible):
    """The top-level window (a child of the application) an accessible belongs to."""
    import pyatspi
    node = accessible
    while node.parent is not None and node.parent.getRole() != pyatspi.ROLE_APPLICATION:
        node = node.parent
    return node


def window_extents(accessible):
    """(x, y, width, height) relative to the inside of the control's top-level window.

    Taken as a difference of screen extents, which stays right while the
    toolkit's idea of where its window sits is stale or wrong."""
    x, y, width, height = extents(accessible)
    wx, wy, _, _ = extents(top_level(accessible))
    return (x - wx, y - wy, width, height)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, -1)


def has_state(accessible, state_name):
    import pyatspi
    return accessible.getState().contains(getattr(pyatspi, state_name))


class Accessibility:
    """What a screen reader sees of the session's programs."""

    def __init__(self):
        import pyatspi
        self.pyatspi = pyatspi

    def application(self, pid, timeout=20):
        def find():
            desktop = self.pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                # Under a GTK platform theme, GTK's own bridge registers the
                # process a second time, with no windows.
                if app is not None and app.get_process_id() == pid and app.get_toolkit_name() != "gtk":
                    return app
            return None

        return wait_until(find, timeout, f"an application of PID {pid} on the accessibility bus",
                          "it to register (is QT_LINUX_ACCESSIBILITY_ALWAYS_ON honoured?)")

    def find_all(self, root, predicate, limit=5000):
        found, pending, seen = [], [root], 0
        while pending and seen < limit:
            node = pending.pop(0)
            seen += 1
            try:
                if predicate(node):
                    found.append(node)
                pending.extend(c for c in node if c is not None)
            except Exception:
                continue
        return found

    def find(self, root, role, name=None, timeout=10, showing=False):
        """The first accessible with that role (and name), waiting for it to appear."""
        wanted = getattr(self.pyatspi, role)

        def matches(node):
            return (node.getRole() == wanted and (name is None or node.name == name)
                    and (not showing or has_state(node, "STATE_SHOWING")))

        def probe():
            hits = self.find_all(root, matches)
            return hits[0] if hits else None

        label = f"{role.replace('ROLE_', '').lower().replace('_', ' ')}" + (f" named {name!r}" if name else "")
        return wait_until(probe, timeout, f"an accessible {label} in {describe(root)}")

    def text_control(self, app, timeout=10):
        return self.find(app, "ROLE_TEXT", timeout=timeout)

    def menu_item(self, app, name, timeout=10):
        """A pull-down item by its text (mnemonic markers removed), checkable or not."""
        # A switch is read out as a check box.
        roles = {self.pyatspi.ROLE_MENU_ITEM, self.pyatspi.ROLE_CHECK_MENU_ITEM,
                 self.pyatspi.ROLE_RADIO_MENU_ITEM, self.pyatspi.ROLE_CHECK_BOX}

        def probe():
            hits = self.find_all(app, lambda n: n.getRole() in roles and n.name.replace("&", "") == name)
            return hits[0] if hits else None

        return wait_until(probe, timeout, f"a menu item named {name!r}")

    def menu_bar_item(self, app, name, timeout=10):
        """An action-bar item: a child of the menu bar, whatever role the toolkit gives it."""
        bar = self.find(app, "ROLE_MENU_BAR", timeout=timeout)

        def probe():
            for child in bar:
                if child is not None and child.name.replace("&", "") == name:
                    return child
            return None

        return wait_until(probe, timeout, f"an item named {name!r} in the menu bar",
                          "it (items: " + ", ".join(repr(c.name) for c in bar if c is not None) + ")")
