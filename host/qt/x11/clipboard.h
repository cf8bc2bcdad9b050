#pragma once
// The CLIPBOARD selection of the X11 display, for the window thread. The
// selection itself is watched and served on a thread of its own (see
// X11SelectionWatcher), so a busy window neither misses a change nor keeps
// another program waiting for our text. QClipboard is not used: it blocks on
// a silent owner, reports an exiting owner as an empty text and reports our
// own changes back.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class X11Clipboard : public QObject {
public:
    // Another program changed the clipboard: its UTF-8 text, or nullopt when
    // it holds no text (only non-text formats, no owner, an owner that never
    // answered). Called from the Qt event loop only, never from inside
    // start() or publish(), once per change in the order the changes
    // happened; changes that came together are handed over in one go.
    using ChangeHandler = std::function<void(const std::optional<std::string>& utf8Text)>;

    explicit X11Clipboard(ChangeHandler onForeignChange, QObject* parent = nullptr);
    ~X11Clipboard() override;

    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Connects to $DISPLAY on the watcher's thread and asks the owner for
    // what is already on the clipboard, without waiting: the answer comes
    // while the caller goes on (with building its Qt application, say).
    void begin();
    // begin() if not yet done, then waits for the owner's answer at most
    // kStartWait; current() then holds that text (seed the layer with it,
    // it is not reported as a change). A text that takes longer to arrive is
    // reported through the handler. False when there is no X display or no
    // XFixes; the object then does nothing.
    bool start();
    static constexpr std::chrono::milliseconds kStartWait{1000};

    // The program set the clipboard (a text) or emptied it (nullopt). We own
    // the selection and serve the text; an emptied clipboard is owned too but
    // offers no text. Never reported back through the handler.
    void publish(const std::optional<std::string>& utf8Text);

    // The clipboard's text as last reported or published.
    std::optional<std::string> current() const;

    // How long an owner that has not been replaced may stay silent (no
    // answer, or no next INCR chunk) before its change counts as holding no
    // text. Default 10 s: a busy program still gets its text captured.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds requestTimeout() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
