#pragma once
// The CLIPBOARD selection of the X11 display, for the window thread. The
// selection itself is watched and served on a thread of its own (see
// X11SelectionWatcher), so a busy window neither misses a change nor keeps
// another program waiting for our text. QClipboard is not used: it blocks on
// a silent owner, reports an exiting owner as an empty text and reports our
// own changes back.

#include <memory>

#include "host/qt/system_clipboard.h"

class X11Clipboard final : public SystemClipboard {
public:
    explicit X11Clipboard(ChangeHandler onForeignChange, QObject* parent = nullptr);
    ~X11Clipboard() override;

    bool begin() override;
    bool start() override;
    void publish(const std::optional<std::string>& utf8Text) override;
    std::optional<std::string> current() const override;
    void setRequestTimeout(std::chrono::milliseconds timeout) override;
    std::chrono::milliseconds requestTimeout() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
