#pragma once
// The Wayland clipboard, for the window thread, where the compositor offers
// a clipboard-manager protocol (ext_data_control_v1 or
// zwlr_data_control_unstable_v1): every change is seen, whichever window has
// the focus, which a compositor's mirroring into XWayland does not promise.
// Watched and served on a compositor connection and a thread of our own (see
// WaylandSelectionWatcher); the program's windows may stay on XWayland.
// Behaves as X11Clipboard does: changes in order, our own never reported, a
// silent source never stalling the window.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class WaylandClipboard : public QObject {
public:
    // Another program changed the clipboard: its UTF-8 text, or nullopt when
    // it holds no text. Called from the Qt event loop only, never from inside
    // start() or publish(), once per change in the order the changes happened.
    using ChangeHandler = std::function<void(const std::optional<std::string>& utf8Text)>;

    explicit WaylandClipboard(ChangeHandler onForeignChange, QObject* parent = nullptr);
    ~WaylandClipboard() override;

    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // Connects to $WAYLAND_DISPLAY (waiting at most kStartWait for the
    // compositor to answer) and starts watching on the watcher's thread,
    // which asks for what is on the clipboard already while the caller goes
    // on. False when WAYLAND_DISPLAY is not set, or the compositor offers no
    // data-control manager or no seat; the object then does nothing.
    bool begin();
    // begin() if not yet done, then waits at most kStartWait for the text on
    // the clipboard; current() then holds it (seed the layer with it, it is
    // not reported as a change). A text that takes longer is reported
    // through the handler. False as for begin().
    bool start();
    static constexpr std::chrono::milliseconds kStartWait{1000};

    // The program set the clipboard (a text) or emptied it (nullopt): we own
    // it and serve the text to other programs. Never reported back.
    void publish(const std::optional<std::string>& utf8Text);

    // The clipboard's text as last reported or published.
    std::optional<std::string> current() const;

    // How long a source may stay silent before its change counts as holding
    // no text; a source replaced by a later change gets at most 1 s. Set
    // before begin(). Default 10 s: a busy program still gets its text captured.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds requestTimeout() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
