#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package: built by CPack from the build tree, it installs under
/usr with its dependencies from the libraries the binary links; unpacked into
a scratch root (dpkg -x), its binary runs from there on a private desktop and
finds its help library in the package's share folder. Its licence is the GPL,
version 3 or later: the repository's LICENSE is the GPL's text, the package
holds Debian's machine-readable copyright file naming it, and the AppStream
metadata says so; its maintainer is the Parvane developers, and it recommends
what makes its dialogs and sounds the desktop's own. Its Wayland clipboard is
a module of its own, opened only in a Wayland session: the installed binary
finds it there, and an X11 session maps no Wayland library at all. Before
main() the loader opens no library that the toolkit's own do not open, and
the binary runs no code of its own."""

import glob
import gzip
import os
import re
import struct
import subprocess
import tempfile

from parvane_desktop import Session, TITLE, expect, expect_equal, fail, run, step, wait_until

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
EXPECTED_FILES = (
    ["usr/bin/parvane", "usr/share/parvane/PRVN.HLP", "usr/share/doc/parvane/copyright", "usr/share/applications/org.parvane.Parvane.desktop",
     "usr/share/metainfo/org.parvane.Parvane.metainfo.xml", "usr/share/man/man1/parvane.1.gz",
     "usr/share/icons/hicolor/scalable/apps/parvane.svg"] +
    [f"usr/share/icons/hicolor/{s}x{s}/apps/parvane.png" for s in ICON_SIZES])
# Libraries the binary links, whose packages dpkg-shlibdeps must name.
# With those of the libraries opened at their first use: printing and sound.
LINKED_PACKAGES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libxcb1",
                   "libwayland-client0", "qt6-qpa-plugins", "libcups2", "libpulse0", "libcanberra0"]


LICENCE = "GPL-3.0-or-later"
SYSTEM_GPL = "/usr/share/common-licenses/GPL-3"
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
RECOMMENDED = ["qt6-gtk-platformtheme", "qt6-xdgdesktopportal-platformtheme", "xdg-desktop-portal",
               "xdg-desktop-portal-gtk", "sound-theme-freedesktop", "libcanberra-pulse"]


def copyright_paragraphs(text):
    """The paragraphs of a machine-readable copyright file, each a dict of its fields."""
    paragraphs = []
    for block in re.split(r"\n\s*\n(?=\S)", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def build_package(folder):
    build_dir = os.environ.get("PARVANE_BUILD_DIR", "")
    config = os.path.join(build_dir, "CPackConfig.cmake")
    if not os.path.exists(config):
        fail(f"no CPack configuration at {config!r}: run through ctest, which names the configured build tree")
    answer = subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", folder], capture_output=True, text=True,
                            timeout=120)
    if answer.returncode != 0:
        fail(f"cpack -G DEB failed with status {answer.returncode}: {answer.stdout}{answer.stderr}")
    packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
    expect_equal("packages cpack made", 1, len(packages))
    return os.path.join(folder, packages[0])


def dpkg_deb(*args):
    answer = subprocess.run(["dpkg-deb", *args], capture_output=True, text=True, timeout=30)
    if answer.returncode != 0:
        fail(f"dpkg-deb {' '.join(args)} failed: {answer.stderr.strip()}")
    return answer.stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def depended_on(depends):
    """The package names of a Depends field, versions and alternatives aside."""
    names = set()
    for clause in depends.split(","):
        for alternative in clause.split("|"):
            names.add(alternative.strip().split(" ")[0])
    return names


def help_text_shown(atspi, app):
    def shows_help(node):
        try:
            return "mirrors the text on the clipboard" in node.queryText().getText(0, -1)
        except Exception:
            return False
    return atspi.find_all(app, shows_help)


# Under usr/lib/parvane, or usr/lib/<multiarch>/parvane when built for the prefix /usr.
WAYLAND_MODULE = "usr/lib/**/parvane/parvane-wayland-clipboard.so"


def mapped_files(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return {fields[5] for fields in (line.split() for line in maps) if len(fields) > 5}


def wayland_files(pid):
    return sorted(path for path in mapped_files(pid) if "wayland" in os.path.basename(path))


def loaded_before_main(path):
    """The libraries the dynamic loader opens for path (ldd): their names, each with its path."""
    listing = subprocess.run(["ldd", path], capture_output=True, text=True, timeout=30, check=True).stdout
    loaded = {}
    for fields in (line.split() for line in listing.splitlines()):
        if fields and not fields[0].startswith("linux-vdso"):
            loaded[os.path.basename(fields[0])] = fields[2] if fields[1:2] == ["=>"] else fields[0]
    return loaded


def init_array_entries(path):
    sections = subprocess.run(["readelf", "-W", "-S", path], capture_output=True, text=True, timeout=30,
                              check=True).stdout
    for fields in (line.split() for line in sections.splitlines()):
        if ".init_array" in fields:
            name = fields.index(".init_array")  # then its type, address, offset and size
            return int(fields[name + 4], 16) // 8
    return 0


def test():
    with tempfile.TemporaryDirectory(prefix="parvane-package-") as scratch:
        with step("cpack -G DEB builds one package"):
            deb = build_package(os.path.join(scratch, "out"))
            print(f"package: {deb}")

        with step("its control fields: name, version, dependencies from the linked libraries"):
            expect_equal("Package", "parvane", dpkg_deb("-f", deb, "Package").strip())
            expect_equal("Version", "1.01", dpkg_deb("-f", deb, "Version").strip())
            depends = dpkg_deb("-f", deb, "Depends").strip()
            missing = [p for p in LINKED_PACKAGES if p not in depended_on(depends)]
            expect(not missing, "Depends", f"the packages of the linked libraries {LINKED_PACKAGES}",
                   f"{depends!r}, lacking {missing}")

        with step("its maintainer and what it recommends"):
            maintainer = dpkg_deb("-f", deb, "Maintainer").strip()
            expect(maintainer.startswith("Parvane developers <"), "Maintainer", "Parvane developers <address>",
                   maintainer)
            recommends = dpkg_deb("-f", deb, "Recommends").strip()
            lacking = [p for p in RECOMMENDED if p not in depended_on(recommends)]
            expect(not lacking, "Recommends", RECOMMENDED, f"{recommends!r}, lacking {lacking}")

        with step("every file lies under /usr, the icons at their sizes"):
            paths = [line.split()[-1] for line in dpkg_deb("-c", deb).splitlines()]
            outside = [p for p in paths if not (p.startswith("./usr/") or p == "./")]
            expect_equal("paths outside /usr", [], outside)
            root = os.path.join(scratch, "root")
            subprocess.run(["dpkg", "-x", deb, root], check=True, timeout=30)
            absent = [f for f in EXPECTED_FILES if not os.path.isfile(os.path.join(root, f))]
            expect_equal("files missing from the unpacked package", [], absent)
            modules = glob.glob(os.path.join(root, WAYLAND_MODULE), recursive=True)
            expect_equal(f"files matching {WAYLAND_MODULE}", 1, len(modules))
            for size in ICON_SIZES:
                path = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/parvane.png")
                expect_equal(f"pixels of the {size}x{size} icon", (size, size), png_size(path))
            with gzip.open(os.path.join(root, "usr/share/man/man1/parvane.1.gz"), "rt") as man:
                page = man.read()
            expect("\\-\\-send" in page and "\\-\\-own\\-folder" in page, "the manual page", "the options", page[:200])

        with step(f"the licence: {LICENCE}, in LICENSE, the copyright file and the AppStream metadata"):
            with open(os.path.join(REPO, "LICENSE"), "rb") as f, open(SYSTEM_GPL, "rb") as gpl:
                expect(f.read() == gpl.read(), "LICENSE", f"the text of {SYSTEM_GPL}", "another text")
            with open(os.path.join(root, "usr/share/doc/parvane/copyright")) as f:
                paragraphs = copyright_paragraphs(f.read())
            header, files = paragraphs[0], [p for p in paragraphs if "Files" in p]
            expect(header.get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"),
                   "the copyright file's Format", "the machine-readable format 1.0", header)
            expect_equal("its Upstream-Name", "Parvane", header.get("Upstream-Name"))
            expect_equal("the licences of its Files paragraphs", [LICENCE], [p.get("License") for p in files])
            standalone = [p for p in paragraphs if "Files" not in p and p.get("License", "").startswith(LICENCE)]
            expect(standalone and SYSTEM_GPL in standalone[0]["License"], "the copyright file's licence paragraph",
                   f"the GPL's notice pointing at {SYSTEM_GPL}", paragraphs)
            with open(os.path.join(root, "usr/share/metainfo/org.parvane.Parvane.metainfo.xml")) as f:
                metainfo = f.read()
            expect(f"<project_license>{LICENCE}</project_license>" in metainfo, "the metainfo's project_license",
                   LICENCE, re.findall(r"<project_license>.*?</project_license>", metainfo))
            expect("<metadata_license>CC0-1.0</metadata_license>" in metainfo, "the metainfo's metadata_license",
                   "CC0-1.0", re.findall(r"<metadata_license>.*?</metadata_license>", metainfo))

        binary = os.path.join(root, "usr", "bin", "parvane")
        with step("before main() it loads only what the toolkit's libraries load themselves"):
            # Every library more is the loader's work before the window can start.
            loaded = loaded_before_main(binary)
            widgets = next(path for name, path in loaded.items() if name.startswith("libQt6Widgets.so"))
            toolkit = set(loaded_before_main(widgets)) | {os.path.basename(widgets)}
            expect_equal("libraries loaded before main() that the toolkit's do not load", [],
                         sorted(set(loaded) - toolkit))
            # Nor does it run code of its own there: the C runtime's one entry is all .init_array holds.
            expect_equal("functions the binary runs before main()", 1, init_array_entries(binary))
        with Session("test_package") as session:
            with step("the installed binary answers --version"):
                answer = session.run_tool([binary, "--version"])
                expect_equal("parvane --version from the package", (0, "Parvane 1.01\n"),
                             (answer.returncode, answer.stdout))

            with step("started from the scratch root, it opens its window and its help"):
                parvane = session.start_parvane(binary=binary, name="parvane-installed")
                window = session.main_window(parvane)
                atspi = session.accessibility()
                app = atspi.application(parvane.pid)
                session.focus(window)
                session.key("alt+h")
                wait_until(lambda: len([w for w in session.windows_of(parvane.pid)
                                        if session.window_title(w) == TITLE]) == 2, 10,
                           "a help window beside the main window after Alt+H",
                           show=lambda: [session.window_title(w) for w in session.windows_of(parvane.pid)])
                wait_until(lambda: help_text_shown(atspi, app), 10, "the help library's text in the help window")
                session.screenshot("installed-help")
                expect_equal("Wayland libraries mapped in an X11 session", [], wayland_files(parvane.pid))
                session.send_close_request(window)
                expect_equal("exit status after closing", 0, parvane.wait_exit(15))

            with step("with WAYLAND_DISPLAY set, it opens its Wayland module from the package"):
                # No compositor answers there: the module is opened, its watcher
                # finds no clipboard, and X11's is watched alone.
                env = dict(session.env, WAYLAND_DISPLAY="wayland-nobody-listens")
                parvane = session.start_parvane(binary=binary, name="parvane-installed-wayland", env=env)
                window = session.main_window(parvane)
                module = modules[0]
                wait_until(lambda: module in mapped_files(parvane.pid), 10, f"{module} mapped",
                           show=lambda: wayland_files(parvane.pid))
                session.send_close_request(window)
                expect_equal("exit status after closing", 0, parvane.wait_exit(15))
                expect("Wayland clipboard's module" not in parvane.log(), "its output", "no word of the module",
                       parvane.log())


if __name__ == "__main__":
    run(test)
