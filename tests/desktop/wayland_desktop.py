# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Wayland desktop for one test: sway or KWin, headless, with XWayland.

Parvane's windows are X11 windows on the compositor's XWayland, read through
AT-SPI as in the other desktop tests; native Wayland programs (foot,
wl-clipboard) run beside it. Compositors refuse to run as root, so a test
started as root first becomes an unprivileged test user (created when
missing): run_as_test_user(). every_copy_once() is the capture table that
each compositor with data-control is held to.
"""

import contextlib
import glob
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from parvane_desktop import (Program, Session, _alive, artifacts_dir, expect, expect_equal, fail, step,
                             stored_record, text_of, wait_for_text, wait_until, write_record)

TEST_USER = "parvane-desktop"
WAYLAND_PROGRAMS = ["sway", "swaymsg", "Xwayland", "foot", "wl-copy", "wl-paste"]
# The exit status by which a test tells CTest that this machine cannot run it.
SKIPPED = 77


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIPPED)


def require_wayland_programs():
    missing = [p for p in WAYLAND_PROGRAMS if shutil.which(p) is None]
    if missing:
        fail("missing programs: " + ", ".join(missing) + " (tools/test installs them: sway xwayland foot wl-clipboard)")


def _ensure_user():
    with contextlib.suppress(KeyError):
        return pwd.getpwnam(TEST_USER)
    answer = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", TEST_USER],
                            capture_output=True, text=True)
    try:
        return pwd.getpwnam(TEST_USER)  # another test may have made it meanwhile
    except KeyError:
        skip(f"sway does not run as root, and creating the test user {TEST_USER!r} failed"
             f" (useradd status {answer.returncode}: {answer.stderr.strip()})")


def _usable_by(user, path):
    def become():
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)

    return subprocess.run(["/usr/bin/test", "-r", path, "-a", "-x", path], preexec_fn=become).returncode == 0


# What a program opens from beside itself, copied with it.
COMPANIONS = {"PARVANE_BIN": ("parvane-wayland-clipboard.so", "PRVN.HLP")}


def run_as_test_user(test_name, binaries):
    """Makes this process an unprivileged user when it runs as root.

    binaries: names of environment variables holding paths of programs the
    test runs. A build tree the user cannot reach (say under /root) is copied
    to a folder the user owns, each program with what it opens from beside
    itself (COMPANIONS), and the variable changed to the copy. Returns
    the folders to remove when the test ends."""
    if os.geteuid() != 0:
        return []
    user = _ensure_user()
    # The artefacts folder is made as root, inside the build tree.
    folder = artifacts_dir(test_name)
    os.chown(folder, user.pw_uid, user.pw_gid)
    copies = []
    for variable in binaries:
        path = os.environ.get(variable, "")
        if not path or _usable_by(user, path):
            continue
        copy_dir = tempfile.mkdtemp(prefix=f"parvane-{test_name}-bin-")
        copy = os.path.join(copy_dir, os.path.basename(path))
        shutil.copy2(path, copy)
        items = [copy_dir, copy]
        for companion in COMPANIONS.get(variable, ()):
            beside = os.path.join(os.path.dirname(path), companion)
            if os.path.exists(beside):
                items.append(os.path.join(copy_dir, companion))
                shutil.copy2(beside, items[-1])
        for item in items:
            os.chown(item, user.pw_uid, user.pw_gid)
        os.chmod(copy_dir, 0o755)
        print(f"{path} is out of reach of {TEST_USER}: running a copy, {copy}", flush=True)
        os.environ[variable] = copy
        copies.append(copy_dir)
    os.setgroups([])
    os.setgid(user.pw_gid)
    os.setuid(user.pw_uid)
    os.environ["USER"] = os.environ["LOGNAME"] = TEST_USER
    return copies


class WaylandSession(Session):
    """A Session whose display is sway's XWayland instead of Xvfb.

    The session's env names both: DISPLAY for Parvane's windows and xdotool,
    WAYLAND_DISPLAY for the native programs and Parvane's clipboard."""

    def _start_x_server(self):
        require_wayland_programs()
        config = os.path.join(self.root_dir, "sway.config")
        with open(config, "w") as f:
            f.write("xwayland enable\n"
                    "output HEADLESS-1 resolution 1024x768\n"
                    "focus_follows_mouse no\n"
                    "focus_on_window_activation focus\n")
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.sway = self.compositor = Program(self, "sway", ["sway", "--config", config], env=env)
        self.programs.append(self.sway)

        def ipc_socket():
            if not self.sway.running():
                fail(f"sway ended with status {self.sway.popen.returncode}: {self.sway.log()[-2000:]}")
            found = glob.glob(os.path.join(self.runtime_dir, "sway-ipc.*.sock"))
            return found[0] if found else None

        self.env["SWAYSOCK"] = wait_until(ipc_socket, 15, "sway creating its IPC socket")
        # What sway gives the programs it starts: its Wayland socket and
        # XWayland's display (started when the first X client connects).
        names = os.path.join(self.root_dir, "displays")
        self.swaymsg("exec", f'printf "%s %s\\n" "$WAYLAND_DISPLAY" "$DISPLAY" > {names}.tmp && mv {names}.tmp {names}')
        wait_until(lambda: os.path.exists(names), 10, "sway's exec telling its WAYLAND_DISPLAY and DISPLAY")
        with open(names) as f:
            wayland_display, display = f.read().split()
        self._use_displays(wayland_display, display)

    def _use_displays(self, wayland_display, display):
        """Points the session at the compositor's socket and its XWayland,
        once that answers (it starts at the first X client)."""
        self.env["WAYLAND_DISPLAY"] = wayland_display
        self.env["DISPLAY"] = self.display = display
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   15, f"XWayland on {display} answering xdpyinfo")

    def _start_buses(self):
        # Compositors that want the session bus from their start begin it
        # early; the session's own start then finds it running.
        if getattr(self, "_buses_started", False):
            return
        self._buses_started = True
        super()._start_buses()

    # -- sway ------------------------------------------------------------------

    def swaymsg(self, *args):
        answer = self.run_tool(["swaymsg", *args])
        if answer.returncode != 0:
            fail(f"swaymsg {' '.join(args)} failed with status {answer.returncode}: {answer.stdout} {answer.stderr}")
        return answer.stdout

    def windows(self):
        """Every window sway manages: dicts with app_id, pid, shell, focused, name."""
        found, pending = [], [json.loads(self.swaymsg("-t", "get_tree"))]
        while pending:
            node = pending.pop()
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            pending.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return found

    def focused(self):
        return next((w for w in self.windows() if w.get("focused")), None)

    def focus_native(self, native, x11_window):
        self.focus_wayland_window(native.pid)

    def focus_x11(self, program, x11_window):
        self.focus_wayland_window(program.pid)

    def focus_wayland_window(self, pid):
        self.swaymsg(f"[pid={pid}]", "focus")
        wait_until(lambda: (self.focused() or {}).get("pid") == pid, 5, f"the window of PID {pid} focused in sway",
                   show=self.focused)

    def start_native_window(self, app_id):
        """foot, a native Wayland terminal, showing nothing and waiting."""
        foot = Program(self, app_id, ["foot", f"--app-id={app_id}", "--", "cat"])
        self.programs.append(foot)

        def mapped():
            if not foot.running():
                fail(f"foot ended with status {foot.popen.returncode}: {foot.log()[-2000:]}")
            return any(w.get("app_id") == app_id for w in self.windows())

        wait_until(mapped, 10, f"foot's window {app_id!r} mapped")
        return foot

    def start_program(self, name, argv):
        program = Program(self, name, argv)
        self.programs.append(program)
        return program

    def program_name(self, pid):
        """The file name a live process of the session runs, or None once it is gone."""
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0")[0]
        except OSError:
            return None
        return os.path.basename(argv0).decode(errors="replace") if _alive(pid) else None

    # -- the Wayland clipboard, as a native program sees it --------------------

    def wl_copy(self, text):
        """wl-copy takes the clipboard and serves text until replaced."""
        # Its forked server keeps whatever output it is given open: a file, never a pipe.
        with open(os.path.join(self.artifacts, "wl-copy.log"), "ab") as log:
            answer = subprocess.run(["wl-copy"], env=self.env, input=text.encode(), stdout=subprocess.DEVNULL,
                                    stderr=log, timeout=10)
        if answer.returncode != 0:
            fail(f"wl-copy failed with status {answer.returncode}: see wl-copy.log")

    def wl_paste(self, mime_type=None):
        """(status, bytes) of `wl-paste --no-newline`: what a native program pasting now gets.

        mime_type "text" asks for any text type; status 1 when there is none."""
        argv = ["wl-paste", "--no-newline"] + (["--type", mime_type] if mime_type else [])
        try:
            answer = subprocess.run(argv, env=self.env, capture_output=True, timeout=5)
        except subprocess.TimeoutExpired:
            return (None, b"wl-paste did not finish within 5 s")
        return (answer.returncode, answer.stdout)

    def wl_paste_types(self):
        answer = self.run_tool(["wl-paste", "--list-types"])
        return answer.stdout.split()


class KWinSession(WaylandSession):
    """KWin on a virtual output with XWayland. The packaged kwin_wayland
    carries a file capability that containers refuse to an ordinary user, so
    a plain copy of it runs. A new window takes the focus; a native window
    gets it back when the X11 window that has it is minimised."""

    KWIN = "/usr/bin/kwin_wayland"

    def _start_x_server(self):
        if not os.path.exists(self.KWIN):
            skip(f"{self.KWIN} is missing (tools/test installs it: kwin-wayland)")
        for program in ("Xwayland", "foot", "wl-copy", "wl-paste"):
            if shutil.which(program) is None:
                fail(f"missing program {program} (tools/test installs it)")
        # KWin wants the session bus from its start.
        self._start_buses()
        kwin = os.path.join(self.root_dir, "kwin_wayland")
        shutil.copyfile(self.KWIN, kwin)
        os.chmod(kwin, 0o755)
        names = os.path.join(self.root_dir, "displays")
        tell = os.path.join(self.root_dir, "tell-displays.sh")
        with open(tell, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s %s\\n" "$WAYLAND_DISPLAY" "$DISPLAY" > {names}.tmp && mv {names}.tmp {names}\n'
                    'exec sleep 100000\n')
        os.chmod(tell, 0o755)
        env = dict(self.env, KWIN_COMPOSE="Q", QT_QPA_PLATFORM="wayland")
        self.compositor = Program(self, "kwin", [
            kwin, "--virtual", "--xwayland", "--socket", f"wayland-{self.marker[:12]}", "--width", "1024",
            "--height", "768", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities", "--", tell], env=env)
        self.programs.append(self.compositor)

        def told():
            if not self.compositor.running():
                fail(f"kwin ended with status {self.compositor.popen.returncode}: {self.compositor.log()[-2000:]}")
            return os.path.exists(names)

        wait_until(told, 20, "kwin starting the program that tells its WAYLAND_DISPLAY and DISPLAY")
        with open(names) as f:
            wayland_display, display = f.read().split()
        self._use_displays(wayland_display, display)

    def active_x11_window(self):
        answer = self.run_tool(["xprop", "-root", "_NET_ACTIVE_WINDOW"])
        found = re.search(r"window id # (0x[0-9a-f]+)", answer.stdout)
        return int(found.group(1), 16) if found else 0

    def start_native_window(self, app_id):
        """weston-flower, a native Wayland window: foot ends with SIGFPE on kwin's virtual output."""
        if shutil.which("weston-flower") is None:
            skip("weston-flower is missing (tools/test installs it: weston)")
        flower = Program(self, app_id, ["weston-flower"])
        self.programs.append(flower)
        time.sleep(0.5)
        if not flower.running():
            fail(f"weston-flower ended with status {flower.popen.returncode}: {flower.log()[-2000:]}")
        return flower

    def focus_native(self, native, x11_window):
        if self.active_x11_window() == x11_window.id:
            self.xdotool("windowminimize", str(x11_window.id))
        wait_until(lambda: self.active_x11_window() == 0, 5, "no X11 window active in kwin (a native one is)")

    def focus_x11(self, program, x11_window):
        self.xdotool("windowactivate", str(x11_window.id))
        wait_until(lambda: self.active_x11_window() == x11_window.id, 5, "Parvane's window active in kwin")


def on_compositor(test_name, session_class, check):
    """Runs check(session) in a session of session_class, as the unprivileged
    test user (run_as_test_user), and removes the copies made for that user."""
    copies = run_as_test_user(test_name, ["PARVANE_BIN"])
    try:
        with session_class(test_name) as session:
            check(session)
    finally:
        for folder in copies:
            shutil.rmtree(folder, ignore_errors=True)


def write_append_profile(folder):
    """A PRVN.INI with append mode on and the separator off."""
    write_record(folder, fAppend=1)


def order_problems(expected, seen):
    """None when seen is expected; else what is missing, repeated or out of order."""
    if seen == expected:
        return None
    missing = [n for n in expected if n not in seen]
    again = sorted({n for n in seen if seen.count(n) > 1})
    first_out_of_order = next((i for i in range(1, len(seen)) if seen[i] <= seen[i - 1]), None)
    parts = [f"{len(seen)} of {len(expected)} captured"]
    if missing:
        parts.append(f"missing {len(missing)}: {missing[:20]}")
    if again:
        parts.append(f"repeated: {again[:20]}")
    if first_out_of_order is not None:
        parts.append(f"out of order at {first_out_of_order}: {seen[max(0, first_out_of_order - 3):first_out_of_order + 3]}")
    return "; ".join(parts)


COPIES = 50
RATE = 50.0


def copies_arrive_once(session, text, number, name, copy, rate=RATE, all_of_them=True):
    """COPIES texts set by copy(label) at rate per second reach the text
    control (append mode, no separator) each once and in order; with
    all_of_them false some may be missing, but none twice or out of order.
    Returns how many arrived."""
    with step(f"{name}: {COPIES} at {rate:g} per second, {'each once' if all_of_them else 'none twice'} and in order"):
        before = text_of(text)
        labels = [f"<{number}-{n:03d}>" for n in range(COPIES)]
        started = time.monotonic()
        for n, label in enumerate(labels):
            delay = started + n / rate - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            copy(label)
        print(f"set {COPIES} texts at {COPIES / (time.monotonic() - started):.1f} per second")
        wait_until(lambda: labels[-1] in text_of(text), 10, "the last copy arriving", labels[-1],
                   show=lambda: text_of(text)[-200:])
        time.sleep(0.5)
        content = text_of(text)
        expect(content.startswith(before), "the text before these copies", "kept", repr(content[-300:]))
        seen = [int(m) for m in re.findall(rf"<{number}-(\d{{3}})>", content[len(before):])]
        problem = order_problems(list(range(COPIES)) if all_of_them else sorted(set(seen)), seen)
        if problem:
            session.screenshot(f"case-{number}-failed")
            fail(f"{name}: {problem}")
        expect_equal("the text control's new text (nothing else added)", "".join(labels[n] for n in seen),
                     content[len(before):])
        print(f"captured {len(seen)} of {COPIES}")
        return len(seen)


def every_copy_once(session, test_name):
    """The capture table on a compositor with data-control: each copy, native
    or by an X11 program, with a native or an XWayland window focused,
    captured once and in order, 50 at 50 per second; Parvane's own copy and
    its clearing reach both clipboards; a compositor that ends takes Parvane
    down cleanly, its settings saved."""
    atspi = session.accessibility()
    native = session.start_native_window("native-window")
    folder = session.new_folder("append")
    write_append_profile(folder)
    parvane = session.start_parvane(cwd=folder)
    window = session.main_window(parvane)
    text = atspi.text_control(atspi.application(parvane.pid))

    def copy_native(label):
        session.wl_copy(label)

    def copy_x11(label):
        session.set_clipboard_text(label)

    cases = [
        ("native copies, a native window focused", "native", copy_native),
        ("an X11 program's copies, a native window focused", "native", copy_x11),
        ("native copies, Parvane (an XWayland window) focused", "x11", copy_native),
        ("an X11 program's copies, Parvane focused", "x11", copy_x11),
    ]
    for number, (name, focus, copy) in enumerate(cases):
        if focus == "native":
            session.focus_native(native, window)
        else:
            session.focus_x11(parvane, window)
        copies_arrive_once(session, text, number, name, copy)

    whole = text_of(text)
    with step("Copy PRVN to Clipboard reaches native and X11 programs alike"):
        session.focus_x11(parvane, window)
        session.key("alt+o", "c")
        wait_until(lambda: session.wl_paste() == (0, whole.encode()), 5, "wl-paste reading Parvane's whole text",
                   show=lambda: session.wl_paste()[1][-120:])
        wait_until(lambda: session.read_clipboard() == (0, whole), 5, "xclip -o reading Parvane's whole text",
                   show=lambda: session.read_clipboard()[1][-120:])
        session.focus_native(native, window)
        expect_equal("wl-paste with a native window focused", (0, whole.encode()), session.wl_paste())
        expect_equal("xclip -o with a native window focused", (0, whole), session.read_clipboard())
        time.sleep(0.3)
        expect_equal("the text control (its own copy never reported back)", whole, text_of(text))

    with step("Clear Clipboard & PRVN empties both clipboards"):
        session.focus_x11(parvane, window)
        session.key("alt+o", "e")
        wait_for_text(text, "", "the text control after Clear Clipboard & PRVN")
        wait_until(lambda: session.wl_paste("text")[0] == 1, 5, "wl-paste finding no text after the clearing",
                   show=lambda: (session.wl_paste("text"), session.wl_paste_types()))
        wait_until(lambda: session.read_clipboard()[0] not in (0, None), 5,
                   "xclip -o finding no text after the clearing", show=session.read_clipboard)
        session.focus_native(native, window)
        copy_native("<after clearing>")
        wait_for_text(text, "<after clearing>", "the text control after the next copy")

    with step("the compositor ends: Parvane ends too, cleanly, its settings saved"):
        os.remove(os.path.join(folder, "PRVN.INI"))
        session.compositor.popen.send_signal(signal.SIGTERM)
        status = parvane.wait_exit(15)
        expect(status is not None, "Parvane after its compositor ended", "ended within 15 s", "still running")
        # As when the X display goes: the toolkit may end it with status 1 once it has saved.
        expect(status >= 0, "how Parvane ended", "an exit status, not a signal",
               f"signal {-status}; its output: {parvane.log()[-600:]!r}")
        record = stored_record(folder)
        expect(record is not None, "PRVN.INI after the end", "written anew", "missing")
        expect_equal("append mode in the saved settings", 1, record["fAppend"])


class WestonSession(WaylandSession):
    """weston nested in an Xvfb (headless it has no seat), with XWayland. It
    offers no data-control: Parvane watches its XWayland clipboard, into which
    weston mirrors every native copy."""

    def _start_x_server(self):
        for program in ("weston", "Xwayland", "wl-copy", "wl-paste"):
            if shutil.which(program) is None:
                skip(f"{program} is missing (tools/test installs it: weston xwayland wl-clipboard)")
        Session._start_x_server(self)
        self.compositor = Program(self, "weston", [
            "weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", f"--socket=wayland-{self.marker[:12]}",
            "--width=1024", "--height=768", "--idle-time=0"])
        self.programs.append(self.compositor)

        def xwayland_display():
            if not self.compositor.running():
                fail(f"weston ended with status {self.compositor.popen.returncode}: {self.compositor.log()[-2000:]}")
            found = re.search(r"xserver listening on display (:\d+)", self.compositor.log())
            return found.group(1) if found else None

        display = wait_until(xwayland_display, 15, "weston telling its XWayland display")
        self._use_displays(f"wayland-{self.marker[:12]}", display)


class MutterSession(WaylandSession):
    """mutter, headless, with XWayland. No data-control: Parvane falls back to
    XWayland's clipboard. Its headless seat has no keyboard, so native
    programs cannot copy here (a remote-desktop session would give one)."""

    def _start_x_server(self):
        for program in ("mutter", "Xwayland"):
            if shutil.which(program) is None:
                skip(f"{program} is missing (tools/test installs it: mutter xwayland)")
        self._start_buses()
        self.compositor = Program(self, "mutter", [
            "mutter", "--headless", "--wayland", "--virtual-monitor", "1024x768",
            "--wayland-display", f"wayland-{self.marker[:12]}"])
        self.programs.append(self.compositor)

        def xwayland_display():
            if not self.compositor.running():
                fail(f"mutter ended with status {self.compositor.popen.returncode}: {self.compositor.log()[-2000:]}")
            found = re.search(r"Using public X11 display (:\d+)", self.compositor.log())
            auth = glob.glob(os.path.join(self.runtime_dir, ".mutter-Xwaylandauth.*"))
            return (found.group(1), auth[0]) if found and auth else None

        display, auth = wait_until(xwayland_display, 20, "mutter telling its XWayland display")
        self.env["XAUTHORITY"] = auth
        os.environ["XAUTHORITY"] = auth
        self._use_displays(f"wayland-{self.marker[:12]}", display)


def copies_through_xwayland(session, native_copies):
    """On a compositor without data-control: Parvane on XWayland captures
    each copy there once and in order (native ones where the compositor has
    a seat for them) and says nothing about the clipboard."""
    atspi = session.accessibility()
    folder = session.new_folder("append")
    write_append_profile(folder)
    parvane = session.start_parvane(cwd=folder)
    session.main_window(parvane)
    text = atspi.text_control(atspi.application(parvane.pid))
    number = 0
    if native_copies:
        # weston mirrors a native copy into XWayland's clipboard late, at
        # times only with the next, and serves its current one whichever is
        # asked for: what it mirrors arrives, once and in order.
        for rate in (10, RATE):
            copies_arrive_once(session, text, number, "native copies", session.wl_copy, rate=rate, all_of_them=False)
            expect(session.compositor.running(), "weston after the native copies", "still running",
                   f"ended with status {session.compositor.popen.returncode}")
            number += 1
    copies_arrive_once(session, text, number, "an X11 program's copies", session.set_clipboard_text)
    with step("nothing said about the clipboard; still closes cleanly"):
        session.send_close_request(session.main_window(parvane))
        expect_equal("exit status", 0, parvane.wait_exit(15))
        expect("clipboard" not in parvane.log(), "parvane's output", "no word about the clipboard",
               repr(parvane.log()))
        expect(session.compositor.running(), "the compositor at the end", "still running",
               f"ended with status {session.compositor.popen.returncode}")
