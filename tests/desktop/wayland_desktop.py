"""A private Wayland desktop for one test: sway, headless, with XWayland.

Parvane's windows are X11 windows on sway's XWayland, read through AT-SPI as
in the other desktop tests; native Wayland programs (foot, wl-clipboard) run
beside it. sway refuses to run as root, so a test started as root first
becomes an unprivileged test user (created when missing): run_as_test_user().
"""

import contextlib
import glob
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from parvane_desktop import Program, Session, _alive, artifacts_dir, fail, wait_until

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


def run_as_test_user(test_name, binaries):
    """Makes this process an unprivileged user when it runs as root.

    binaries: names of environment variables holding paths of programs the
    test runs. A build tree the user cannot reach (say under /root) is copied
    to a folder the user owns, and the variable changed to the copy. Returns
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
        for item in (copy_dir, copy):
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
        self.sway = Program(self, "sway", ["sway", "--config", config], env=env)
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
        self.env["WAYLAND_DISPLAY"] = wayland_display
        self.env["DISPLAY"] = self.display = display
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   15, f"XWayland on {display} answering xdpyinfo")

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
