// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop that forwards to a SimHost and records, in order, the messages the
// program's windows receive. Each window is watched as soon as it can be:
// a plain control when its peer is built, a frame (which may be a dialog whose
// procedure is installed right after creation) when its first child's peer is
// built. Windows are named by role and id: "frame256", "dialog256", "mle1000".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/sim/sim_host.h"
#include "tests/support/message_log.h"

class RecordingHost final : public pm::Host, public MessageLog {
public:
    explicit RecordingHost(sim::SimHost& sim);

    int peersCreated = 0;
    // A top-level window with this id gets no peer, as if the desktop could not
    // make its native window.
    std::optional<USHORT> refuseTopLevelId;

    bool start() override
    {
        return sim_.start();
    }
    void stop() override;
    std::unique_ptr<pm::WindowPeer> createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent) override;
    void waitForInput() override
    {
        sim_.waitForInput();
    }
    void wake() override
    {
        sim_.wake();
    }
    SIZEL screenSize() override
    {
        return sim_.screenSize();
    }
    LONG systemValue(LONG index) override
    {
        return sim_.systemValue(index);
    }
    SIZEL dialogCharSize() override
    {
        return sim_.dialogCharSize();
    }
    void alarm(ULONG type) override;
    void beep(ULONG hertz, ULONG milliseconds) override
    {
        sim_.beep(hertz, milliseconds);
    }
    void publishClipboard(const std::optional<std::string>& text) override
    {
        sim_.publishClipboard(text);
    }
    bool notifiesViewerOnRegistration() override
    {
        return sim_.notifiesViewerOnRegistration();
    }
    void showHelp(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon) override
    {
        sim_.showHelp(windowTitle, panel, icon);
    }
    std::vector<std::string> helpSearchPath() override
    {
        return sim_.helpSearchPath();
    }
    std::unique_ptr<pm::ModalPart> showMessageBox(const pm::MessageBoxSpec& box,
                                                  std::function<void(ULONG)> answered) override
    {
        return sim_.showMessageBox(box, std::move(answered));
    }
    std::unique_ptr<pm::ModalPart> showFileDialog(const pm::FileDialogSpec& dialog,
                                                  std::function<void(std::optional<std::string>)> chosen) override
    {
        return sim_.showFileDialog(dialog, std::move(chosen));
    }
    std::unique_ptr<pm::PrintJob> openPrinter() override
    {
        return sim_.openPrinter();
    }
    std::unique_ptr<pm::ModalPart> startDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended) override
    {
        return sim_.startDrag(drag, std::move(ended));
    }

private:
    sim::SimHost& sim_;
};

// Pseudo-messages the recorder writes for host events.
inline constexpr ULONG kHostAlarm = 0xFFFF0001;
inline constexpr ULONG kHostStop = 0xFFFF0002;
