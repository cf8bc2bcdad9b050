// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X display for one test: Xvfb on a free display number, its own
// HOME and XDG_RUNTIME_DIR, and the other programs that use its clipboard.
// Everything started here is stopped by the destructor.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class XSession {
public:
    XSession();
    ~XSession();

    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return xvfb_ > 0; }
    const std::string& display() const { return display_; }

    // xclip takes the clipboard with this text offered as `target`; returns
    // once it owns it (its serving child keeps running).
    bool xclipSet(const std::string& bytes, const std::string& target = "UTF8_STRING");
    // xclip reads the clipboard as `target`; nullopt when it fails. Runs the
    // Qt event loop meanwhile, so our own clipboard can answer.
    std::optional<std::string> xclipGet(const std::string& target = "UTF8_STRING");
    // Ends the xclip child serving the clipboard, as if it exited.
    bool killXclipOwner();

    // python3-xlib clients (selection_owner.py): one that takes the selection
    // and never answers; one that offers `text` as `target` only, each answer
    // `delay` late, and, given a password manager's hint, that hint too; one
    // that sets the owner to None and exits.
    bool startSilentOwner();
    bool startServingOwner(const std::string& target, const std::string& text,
                           std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                           const std::string& passwordManagerHint = "");
    bool clearSelection();
    // selection_owner.py's bridge: true once it owns the selection.
    bool startBridgeOwner(std::chrono::milliseconds delay, const std::vector<std::string>& texts);
    // Whether the owner started last still runs.
    bool lastOwnerRunning();
    // Ends the python client started last, as if it exited.
    bool stopLastOwner();

private:
    struct Result {
        int exitCode = -1;
        std::string output;
    };
    // Runs a program to its end (or the limit) while the Qt event loop runs.
    std::optional<Result> run(const std::vector<std::string>& argv, const std::string& input, bool captureOutput,
                              std::chrono::milliseconds limit);
    // Starts selection_owner.py with these arguments; true once it owns the selection.
    bool startOwner(const std::vector<std::string>& arguments);
    std::vector<pid_t> processesOnOurDisplay(const std::string& command) const;

    pid_t xvfb_ = -1;
    std::vector<pid_t> owners_;
    std::string display_;
    std::string root_;
};

// Runs the Qt event loop until done() or the limit passes; done()'s last value.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
void spinFor(std::chrono::milliseconds duration);
// Where the helper scripts are.
std::string helperPath(const std::string& name);
