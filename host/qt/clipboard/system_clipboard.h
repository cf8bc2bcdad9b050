// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's clipboard as the window thread sees it: the X11 selection,
// a Wayland compositor's clipboard-manager protocol, or both in a Wayland
// session, each watched and served on a thread of its own so that a busy
// window never misses a change, a silent owner never stalls it, and our own
// changes are never reported back.

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class SystemClipboard : public QObject {
public:
    // Another program changed the clipboard: its UTF-8 text, or nullopt when
    // it holds no text (only non-text formats, no owner, an owner that never
    // answered, a secret). Called from the Qt event loop only, never from
    // inside start() or publish(), once per change in the order the changes
    // happened.
    using ChangeHandler = std::function<void(const std::optional<std::string>& utf8Text)>;

    using QObject::QObject;
    ~SystemClipboard() override = default;
    SystemClipboard(const SystemClipboard&) = delete;
    SystemClipboard& operator=(const SystemClipboard&) = delete;

    // Connects and asks for what is on the clipboard already, without
    // waiting: the answer comes while the caller goes on (building its Qt
    // application, say).
    virtual void begin() = 0;
    // begin() if not yet done, then waits for that answer at most
    // kStartWait; current() then holds it (seed the layer with it, it is not
    // reported as a change). A text that takes longer is reported through the
    // handler. False when no clipboard can be had; the object then does nothing.
    virtual bool start() = 0;

    // The program set the clipboard (a text) or emptied it (nullopt): we own
    // it and serve the text to other programs. Never reported back.
    virtual void publish(const std::optional<std::string>& utf8Text) = 0;

    // The clipboard's text as last reported or published.
    virtual std::optional<std::string> current() const = 0;

    // How long an owner that has not been replaced may stay silent before its
    // change counts as holding no text (default kRequestTimeout); one replaced
    // by a later change gets at most kReplacedOwnerWait. Set before begin().
    virtual void setRequestTimeout(std::chrono::milliseconds timeout) = 0;
    virtual std::chrono::milliseconds requestTimeout() const = 0;
};
