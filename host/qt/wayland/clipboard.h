#pragma once
// The Wayland clipboard, for the window thread, where the compositor offers
// a clipboard-manager protocol (ext_data_control_v1 or
// zwlr_data_control_unstable_v1): every change is seen, whichever window has
// the focus, which a compositor's mirroring into XWayland does not promise.
// Watched and served on a compositor connection and a thread of our own (see
// WaylandSelectionWatcher); the program's windows may stay on XWayland.
// Behaves as X11Clipboard does: changes in order, our own never reported, a
// silent source never stalling the window.

#include <memory>

#include "host/qt/system_clipboard.h"

class WaylandClipboard final : public SystemClipboard {
public:
    explicit WaylandClipboard(ChangeHandler onForeignChange, QObject* parent = nullptr);
    ~WaylandClipboard() override;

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
