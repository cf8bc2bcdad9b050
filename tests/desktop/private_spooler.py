# SPDX-License-Identifier: GPL-3.0-or-later
"""A test's own CUPS spooler: cupsd on a socket in a temp folder, with one queue
that writes exactly the bytes it receives into a file. It takes requests of at
most LIMIT bytes once limit_requests() was called, so a larger document is one
it refuses (queues with a full driver are added before: the driver is a larger
request). Beside it, queues as
users have them: the stock text-only line printer, and one whose filter fails.

cupsd must run as root (it changes to the lp user for its filters); a test
that is not root skips. The spooler's programs run inside the test's Session,
so its teardown stops them whatever happens."""

import os
import shutil
import signal
import subprocess

from parvane_desktop import Program, fail, skip, wait_until

QUEUE = "q"
LIMIT = 4096

# The gziptoany filter passes an uncompressed file through unchanged; the
# stock text filter would turn the text into a PDF.
PASS_THROUGH_PPD = """*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through"
*ShortNickName: "Pass-through"
*NickName: "Pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
"""

# A driver whose text filter fails on every job, as a broken driver does.
FAILING_PPD = PASS_THROUGH_PPD.replace("text/plain 0 gziptoany", "text/plain 0 /bin/false")
TEXT_ONLY_DRIVER = "drv:///cupsfilters.drv/textonly.ppd"

REQUIRED = ["/usr/sbin/cupsd", "lpadmin", "lpstat", "cupsreject", "/usr/lib/cups/filter/gziptoany"]


class Spooler:
    """cupsd for one session. env: what a CUPS client needs to talk only to it."""

    def __init__(self, session):
        if os.geteuid() != 0:
            skip("a private cupsd needs root (it runs its filters as the lp user); run this test as root")
        missing = [p for p in REQUIRED if shutil.which(p) is None and not os.access(p, os.X_OK)]
        if missing:
            fail("missing CUPS programs: " + ", ".join(missing) + " (tools/test installs the Debian package cups)")
        self.session = session
        # The filters run as the lp user: they read the spool and write the
        # queue's output here, so lp may pass through the session's folder.
        os.chmod(session.root_dir, 0o711)
        self.root = session.new_folder("cups")
        os.chmod(self.root, 0o755)
        self.socket = os.path.join(self.root, "cups.sock")
        self.output = os.path.join(self.root, "out.prn")
        self.etc = os.path.join(self.root, "etc")
        # Kept with the test's artefacts, since the temp folder goes at the end.
        self.error_log = os.path.join(session.artifacts, "cupsd-error_log")
        with open(self.error_log, "w"):
            pass
        for folder in ("etc", "spool", "cache", "state", "tmp", "log"):
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)
        self.limited = False
        self._write_configuration()
        self.env = dict(session.env, CUPS_SERVER=self.socket)
        self.program = None

    def _write_configuration(self):
        r = self.root
        with open(os.path.join(self.etc, "cups-files.conf"), "w") as f:
            f.write(f"ServerRoot {r}/etc\nRequestRoot {r}/spool\nCacheDir {r}/cache\nStateDir {r}/state\n"
                    f"TempDir {r}/tmp\nAccessLog {r}/log/access_log\nErrorLog {self.error_log}\n"
                    f"PageLog {r}/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                    "FileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n")
        with open(os.path.join(self.etc, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\nDirtyCleanInterval 0\n"
                    + (f"LimitRequestBody {LIMIT}\n" if self.limited else "") +
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
        with open(os.path.join(self.root, "passthru.ppd"), "w") as f:
            f.write(PASS_THROUGH_PPD)
        with open(os.path.join(self.root, "failing.ppd"), "w") as f:
            f.write(FAILING_PPD)

    def cli(self, *argv):
        answer = subprocess.run(list(argv), env=self.env, capture_output=True, text=True, timeout=10)
        return answer.returncode, (answer.stdout + answer.stderr).strip()

    def start(self):
        self.program = Program(self.session, "cupsd", [
            "/usr/sbin/cupsd", "-f", "-c", os.path.join(self.etc, "cupsd.conf"),
            "-s", os.path.join(self.etc, "cups-files.conf")], env=self.env)
        self.session.programs.append(self.program)

        def answers():
            if not self.program.running():
                fail(f"cupsd ended with status {self.program.popen.returncode}: {self.program.log()}")
            # lpstat -r exits with 0 either way; only its words tell.
            return self.cli("lpstat", "-r")[1] == "scheduler is running"

        wait_until(answers, 10, "the private cupsd answering lpstat -r", show=lambda: self.cli("lpstat", "-r")[1])

    def limit_requests(self):
        """From now on refuses requests larger than LIMIT bytes (cupsd reloads its configuration on SIGHUP)."""
        self.limited = True
        self._write_configuration()
        os.kill(self.program.pid, signal.SIGHUP)
        probe = os.path.join(self.root, "probe.ppd")
        with open(probe, "w") as f:
            f.write(PASS_THROUGH_PPD + "*% padding\n" * LIMIT)

        def refuses():
            status, output = self.cli("lpadmin", "-p", "probe", "-v", "file:///dev/null", "-P", probe)
            if status == 0:
                self.cli("lpadmin", "-x", "probe")
            return "Too Large" in output

        wait_until(refuses, 10, f"the spooler refusing requests over {LIMIT} bytes")

    def admin(self, *argv):
        """Runs a CUPS administration command, which must succeed."""
        status, output = self.cli(*argv)
        if status != 0:
            fail(f"{' '.join(argv)} failed with status {status}: {output}")

    def add_queue(self, name, output):
        """A queue accepting jobs and writing exactly what it receives into output."""
        self.admin("lpadmin", "-p", name, "-E", "-v", f"file://{output}", "-P", os.path.join(self.root, "passthru.ppd"))

    def add_text_only_queue(self, name, output):
        """The generic text-only line printer: it lays the text out on pages and ends each with a form feed."""
        self.admin("lpadmin", "-p", name, "-E", "-v", f"file://{output}", "-m", TEXT_ONLY_DRIVER)

    def add_failing_queue(self, name, output):
        """A queue whose filter fails on every job."""
        self.admin("lpadmin", "-p", name, "-E", "-v", f"file://{output}", "-P", os.path.join(self.root, "failing.ppd"))

    def add_default_queue(self):
        """The queue q writing into out.prn, as the spooler's default destination."""
        self.add_queue(QUEUE, self.output)
        self.admin("lpadmin", "-d", QUEUE)

    def remove_queue(self):
        self.admin("lpadmin", "-x", QUEUE)

    def printed(self, output=None):
        """The bytes the queue q (or the one writing output) wrote so far (none: b"")."""
        try:
            with open(output or self.output, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def unfinished_jobs(self):
        """Jobs still waiting or printing: lpstat -o lines."""
        return [line for line in self.cli("lpstat", "-o")[1].splitlines() if line.strip()]

    def stop(self):
        self.program.stop()

    def freeze(self):
        os.kill(self.program.pid, signal.SIGSTOP)

    def thaw(self):
        os.kill(self.program.pid, signal.SIGCONT)
