// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// Gives a test its own X display and drives the clipboard programs on it. The constructor puts
// HOME, XDG_RUNTIME_DIR and DISPLAY into this process's environment, and every program launched
// later inherits them, so it must succeed before anything else here is useful. Short-lived
// programs go through run(), which feeds and drains pipes while the Qt event loop turns;
// long-lived python owners go through startOwner(), which waits for a line of output and records
// the pid in owners_. Serving xclip processes are not direct children, so they are found through
// /proc instead.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The window owning CLIPBOARD now, or XCB_WINDOW_NONE.
xcb_window_t ClipboardOwner() {
    // A null name makes xcb read DISPLAY, which the constructor has set. xcb_connect returns an
    // object even on failure, so it is disconnected on both paths.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t owner = XCB_WINDOW_NONE;
    if (!xcb_connection_has_error(c)) {
        // The 9 is the length of "CLIPBOARD". Replies are allocated by xcb and have to be released
        // with free().
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
        if (atom) {
            if (auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr)) {
                owner = reply->owner;
                std::free(reply);
            }
            std::free(atom);
        }
    }
    xcb_disconnect(c);
    return owner;
}

// Launches argv[0], looked up in PATH, with the environment as it is at this moment; returns -1 on
// failure. The argument pointers borrow from argv, which outlives the call, and the list must end
// in a null pointer.
pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

// Sends SIGTERM, allows five seconds, then uses SIGKILL, reaping the child either way. It sleeps
// without running the Qt event loop.
void stopChild(pid_t pid) {
    // kill() treats 0 and negative ids as groups of processes, so the -1 of a failed spawn must
    // not reach it.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    // Zero means the child is still running. Its pid (just reaped) or -1 (nothing to wait for)
    // ends the loop.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        usleep(10000);
    }
}

// For processes that are not our children, where waitpid() can't be used. A zombie counts as gone:
// it has stopped running, and only its parent can remove the entry.
bool processGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    // The program name sits in parentheses and may itself contain one, so the search runs from the
    // end. In "123 (xclip) Z 1" the last ')' is at index 10 and the state letter at 12.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        // A last check at the deadline catches a condition that came true during the final wait.
        // Even a limit of zero evaluates done().
        if (Clock::now() >= end) return done();
        QEventLoop loop;
        // Wakes the nested loop after 2 ms so done() is polled again even when no other event
        // arrives.
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void spinFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the full duration passes with events being handled.
    spinUntil([] { return false; }, duration);
}

std::string helperPath(const std::string& name) {
    return std::string(X11CLIP_HELPER_DIR) + "/" + name;
}

// Any early return leaves xvfb_ at -1, which ok() reports as failure. root_ is set first, so the
// destructor still removes the directory.
XSession::XSession() {
    char pattern[] = "/tmp/x11clip-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    root_ = pattern;
    const std::string home = root_ + "/home";
    const std::string runtime = root_ + "/runtime";
    mkdir(home.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // Xvfb picks a free display number itself and writes it to the pipe once
    // it accepts connections, so parallel tests never collide.
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The write end of the pipe stays open in Xvfb under the same number, which is what -displayfd
    // receives. Without -noreset the server would reset whenever its last client disconnects, and
    // ClipboardOwner() connects and disconnects on each call.
    const pid_t xvfb = spawn(
        {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"},
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy closed, read() returns 0 if Xvfb dies early, which ends the loop below before
    // its 15 seconds are up.
    close(ready[1]);
    std::string number;
    pollfd descriptor{ready[0], POLLIN, 0};
    const auto limit = Clock::now() + std::chrono::seconds(15);
    while (xvfb > 0 && Clock::now() < limit && number.find('\n') == std::string::npos) {
        // Waiting in 100 ms slices lets the loop condition check the deadline again.
        if (poll(&descriptor, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        stopChild(xvfb);
        return;
    }
    // The output "42\n" becomes "42" here and the display ":42" below.
    number.erase(number.find('\n'));
    xvfb_ = xvfb;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

XSession::~XSession() {
    for (const pid_t pid : owners_) stopChild(pid);
    // These xclip processes were forked by an xclip that has already exited, so they can be
    // signalled but not reaped. The search needs display_, and is empty when the constructor
    // failed.
    for (const pid_t pid : processesOnOurDisplay("xclip")) kill(pid, SIGTERM);
    stopChild(xvfb_);
    if (!root_.empty()) {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

// Returns nullopt when a pipe or the spawn fails or the limit passes. A program that ran but
// failed still gives a Result, so callers check exitCode too.
std::optional<XSession::Result> XSession::run(const std::vector<std::string>& argv, const std::string& input,
                                              bool captureOutput, std::chrono::milliseconds limit) {
    int in[2];
    int out[2] = {-1, -1};
    if (pipe(in) != 0) return std::nullopt;
    if (captureOutput && pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // If the child kept the write end of its own stdin, it would never see end of input.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
    } else {
        // A serving child that kept our pipe would hold us up.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (captureOutput) close(out[1]);
    if (pid < 0) {
        close(in[1]);
        if (captureOutput) close(out[0]);
        return std::nullopt;
    }
    // A blocking write of more than the pipe holds, or a read with nothing to fetch, would stop
    // the Qt event loop, and xclip may be waiting for this very process to answer.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    if (captureOutput) fcntl(out[0], F_SETFL, O_NONBLOCK);

    Result result;
    std::size_t written = 0;
    int inFd = in[1];
    int outFd = captureOutput ? out[0] : -1;
    bool exited = false;
    // One polling step, called repeatedly by spinUntil(): write what fits, read what is there,
    // check for exit. Progress is kept in written, inFd, outFd and exited between calls, with -1
    // marking a closed descriptor.
    const auto done = [&] {
        if (inFd >= 0) {
            while (written < input.size()) {
                const ssize_t n = write(inFd, input.data() + written, input.size() - written);
                if (n <= 0) break;
                written += static_cast<std::size_t>(n);
            }
            // Closing the pipe tells the program its input is complete. Empty input is closed on
            // the first call, while a full pipe (EAGAIN) is left open for the next one.
            if (written == input.size() || (errno != EAGAIN && errno != EINTR)) {
                close(inFd);
                inFd = -1;
            }
        }
        if (outFd >= 0) {
            char buffer[65536];
            for (;;) {
                const ssize_t n = read(outFd, buffer, sizeof buffer);
                if (n > 0) {
                    result.output.append(buffer, static_cast<std::size_t>(n));
                    continue;
                }
                if (n == 0) {
                    close(outFd);
                    outFd = -1;
                }
                break;
            }
        }
        if (!exited) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                // Death by a signal is reported as -1, so it can't pass for a successful 0.
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        // Exit alone isn't enough when output is captured: the last bytes may still be in the
        // pipe, so end of file is required as well.
        return exited && outFd < 0;
    };
    const bool finished = spinUntil(done, limit);
    if (inFd >= 0) close(inFd);
    if (outFd >= 0) close(outFd);
    if (!exited) stopChild(pid);
    if (!finished) return std::nullopt;
    return result;
}

bool XSession::xclipSet(const std::string& bytes, const std::string& target) {
    // Read before xclip starts, because the change of owner window is what shows that the new
    // selection took hold.
    const xcb_window_t before = ClipboardOwner();
    const auto result =
        run({"xclip", "-selection", "clipboard", "-t", target, "-i"}, bytes, false, std::chrono::seconds(10));
    if (!result || result->exitCode != 0) return false;
    // xclip's child may take the selection only after its parent returned.
    return spinUntil([&] { return ClipboardOwner() != before; }, std::chrono::seconds(5));
}

std::optional<std::string> XSession::xclipGet(const std::string& target) {
    const auto result =
        run({"xclip", "-selection", "clipboard", "-t", target, "-o"}, "", true, std::chrono::seconds(10));
    if (!result || result->exitCode != 0) return std::nullopt;
    return result->output;
}

bool XSession::killXclipOwner() {
    const std::vector<pid_t> owners = processesOnOurDisplay("xclip");
    // With no match or several it is unclear which process serves the clipboard, so nothing is
    // signalled.
    if (owners.size() != 1) return false;
    kill(owners.front(), SIGTERM);
    return spinUntil([&] { return processGone(owners.front()); }, std::chrono::seconds(5));
}

bool XSession::startSilentOwner() {
    return startOwner({"silent"});
}

bool XSession::startServingOwner(const std::string& target, const std::string& text, std::chrono::milliseconds delay,
                                 const std::string& passwordManagerHint) {
    // The script receives the delay in seconds: 250 ms is passed as "0.250000".
    std::vector<std::string> arguments = {"serve", target, std::to_string(static_cast<double>(delay.count()) / 1000.0),
                                          text};
    if (!passwordManagerHint.empty()) arguments.push_back(passwordManagerHint);
    return startOwner(arguments);
}

bool XSession::startBridgeOwner(std::chrono::milliseconds delay, const std::vector<std::string>& texts) {
    std::vector<std::string> arguments = {"bridge", std::to_string(static_cast<double>(delay.count()) / 1000.0)};
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    return startOwner(arguments);
}

bool XSession::lastOwnerRunning() {
    if (owners_.empty()) return false;
    int status = 0;
    // Zero comes back only while the child runs. An exited child is reaped by this call, and later
    // calls get -1, which also reads as not running.
    return waitpid(owners_.back(), &status, WNOHANG) == 0;
}

bool XSession::stopLastOwner() {
    if (owners_.empty()) return false;
    stopChild(owners_.back());
    owners_.pop_back();
    return true;
}

bool XSession::startOwner(const std::vector<std::string>& arguments) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv = {"/usr/bin/python3", helperPath("selection_owner.py")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t owner = spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Recorded before it reports readiness, so an owner that never prints its line is still
    // stopped by the destructor.
    if (owner > 0) owners_.push_back(owner);
    // Leaves the script holding the only write end, so its early exit shows up as end of file
    // instead of a ten-second wait.
    close(ready[1]);
    // It prints one line once the server has made it the owner.
    std::string line;
    pollfd descriptor{ready[0], POLLIN, 0};
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (owner > 0 && Clock::now() < limit && line.find('\n') == std::string::npos) {
        if (poll(&descriptor, 1, 100) <= 0) continue;
        char buffer[64];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    return line.find('\n') != std::string::npos;
}

bool XSession::clearSelection() {
    const auto result =
        run({"/usr/bin/python3", helperPath("selection_owner.py"), "clear"}, "", false, std::chrono::seconds(10));
    return result && result->exitCode == 0;
}

std::vector<pid_t> XSession::processesOnOurDisplay(const std::string& command) const {
    std::vector<pid_t> found;
    if (display_.empty()) return found;
    // Compared as a whole entry, so with display ":4" neither ":42" nor an xclip on the user's own
    // display matches.
    const std::string wanted = "DISPLAY=" + display_;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the all-digit names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string program;
        if (!std::getline(comm, program) || program != command) continue;
        std::ifstream environFile(entry.path() / "environ", std::ios::binary);
        // Entries in environ are separated by NUL bytes, hence the binary read and the '\0'
        // delimiter below. A process that has vanished or can't be read yields an empty string and
        // no match.
        const std::string variables((std::istreambuf_iterator<char>(environFile)), std::istreambuf_iterator<char>());
        std::istringstream stream(variables);
        std::string variable;
        while (std::getline(stream, variable, '\0')) {
            if (variable == wanted) {
                const pid_t pid = static_cast<pid_t>(std::stoi(name));
                if (!processGone(pid)) found.push_back(pid);
                break;
            }
        }
    }
    return found;
}
