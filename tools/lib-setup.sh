# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by tools/run and tools/test: Debian packages and build settings.
# Sourced, not run.

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What configuring and building needs (GoogleTest too: the test tree is part
# of every configuration; wayland-scanner and the Wayland client library for
# the Wayland clipboard; CUPS, PulseAudio's simple API and the sound theme
# library for printing, tones and alarms; the session bus library for the
# portal question made before the toolkit starts; the keyboard library the toolkit's
# CMake package looks for).
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libxkbcommon-dev libxcb1-dev libxcb-xfixes0-dev libfontconfig-dev libgtest-dev
                libwayland-dev libwayland-bin libcups2-dev libpulse-dev libcanberra-dev libdbus-1-dev)

# What the program uses at run time besides its libraries: the sound server's
# backend for the desktop's event sounds, and the sound theme itself.
RUN_PACKAGES=(libcanberra-pulse sound-theme-freedesktop)

# What making the Debian package needs besides (dpkg-shlibdeps).
PACKAGE_PACKAGES=(dpkg-dev)

# The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the tests need besides: a private X server per desktop test, X clients
# that drive it, the accessibility stack, a window manager, programs to drop
# on (a GTK 2 and a GTK 3 file manager, GTK 3, GTK 4 and Qt targets), the GTK
# platform theme (a dark desktop theme, GTK's file dialog), the desktop portal
# with its GTK file chooser and Qt's portal theme; the desktop's validators for
# the installed files and the art's renderer; Wayland compositors (sway, KWin,
# weston, mutter) with XWayland, a native Wayland window and native clipboard
# tools; a private print spooler with the stock text filters (the text-only
# line printer) and a sound server with the sound theme.
TEST_PACKAGES=(xvfb xauth x11-utils xclip xsel xdotool imagemagick dbus dbus-x11 libglib2.0-bin at-spi2-core
               python3 python3-pyatspi python3-xlib openbox pcmanfm qt6-gtk-platformtheme appstream
               qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk
               desktop-file-utils librsvg2-bin sway xwayland foot wl-clipboard kwin-wayland weston mutter
               cups cups-filters pulseaudio pulseaudio-utils sox
               thunar python3-gi gir1.2-gtk-3.0 gir1.2-gtk-4.0 python3-pyqt6
               "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}")

say() { printf '\n== %s\n' "$*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "error: installing packages needs root, and sudo is not available: $*" >&2
        return 1
    fi
}

missing_packages() {
    local package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
            printf '%s\n' "$package"
        fi
    done
}

ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "error: this script sets up Debian 12; install these packages yourself: $*" >&2
        return 1
    fi
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        echo "all ${#@} packages present"
        return 0
    fi
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Parallel build jobs: one per core, at least two; PARVANE_JOBS overrides.
build_jobs() {
    local cores
    cores="$(nproc 2>/dev/null || echo 2)"
    echo "${PARVANE_JOBS:-$(( cores < 2 ? 2 : cores ))}"
}
