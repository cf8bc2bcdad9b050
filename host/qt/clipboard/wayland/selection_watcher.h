// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wayland clipboard watched and served on a compositor connection of our
// own, through the clipboard-manager protocol (ext_data_control_v1 or
// zwlr_data_control_unstable_v1): every change is seen, whichever window has
// the focus, which a compositor's mirroring into XWayland does not promise.
// Selection events become the ownership policy's inputs. No Qt: it runs on a
// thread of its own (ClipboardBridge), so a busy window neither misses a
// change, which must be asked for before the next one replaces it, nor keeps
// a pasting program waiting.

#include "host/qt/clipboard/core/ownership_policy.h"
#include "host/qt/clipboard/core/watcher.h"
#include "host/qt/clipboard/wayland/data_control.h"
#include "host/qt/clipboard/wayland/offer_read.h"
#include "host/qt/clipboard/wayland/source_write.h"

#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class WaylandSelectionWatcher final : public clipboard::Watcher, private DataControlEvents {
public:
    using Clock = std::chrono::steady_clock;

    // mirroredFromX11 is asked at each publish: whether XWayland's clipboard
    // is watched and published to too, so the compositor may bring our text
    // here itself (see kMirrorPublishWait).
    explicit WaylandSelectionWatcher(std::function<bool()> mirroredFromX11 = {});
    ~WaylandSelectionWatcher() override;

    WaylandSelectionWatcher(const WaylandSelectionWatcher&) = delete;
    WaylandSelectionWatcher& operator=(const WaylandSelectionWatcher&) = delete;

    clipboard::Side side() const override { return clipboard::Side::Wayland; }
    // Connects to $WAYLAND_DISPLAY and watches the first seat's clipboard;
    // it cannot be had when the compositor does not answer within
    // kStartWait, or offers no data-control manager or no seat.
    void run(Sink& sink, std::chrono::milliseconds requestTimeout) override;
    // The program set the clipboard (a text) or emptied it (nullopt): we own
    // it and serve the text. Changes not yet reported are replaced by it; our
    // own change is never reported.
    void publish(const std::optional<std::string>& utf8Text) override;
    void setRequestTimeout(std::chrono::milliseconds timeout) override;
    void stop() override;

private:
    // The reads of another program's offer: its text, and whether a password
    // manager marks it as a secret, for an offer that has the hint.
    struct Reads {
        std::unique_ptr<OfferRead> text;
        std::unique_ptr<OfferRead> secretHint;

        bool finished() const { return (!text || text->finished()) && (!secretHint || secretHint->finished()); }
        clipboard::Content content() const;
    };

    // DataControlEvents
    void offerIntroduced(DataControlOffer* offer) override;
    void offerMimeType(DataControlOffer* offer, const char* mimeType) override;
    void selection(DataControlOffer* offer) override;
    void primarySelection(DataControlOffer* offer) override;
    void finished() override;
    void sourceSend(DataControlSource* source, const char* mimeType, int fd) override;
    void sourceCancelled(DataControlSource* source) override;

    static void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version);
    static void registryGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void syncDone(void* data, wl_callback* callback, std::uint32_t);
    static void publishSynced(void* data, wl_callback* callback, std::uint32_t);
    bool roundtrip(std::chrono::milliseconds timeout);
    bool open();
    void watch(Sink& sink);

    std::unique_ptr<OfferRead> startRead(DataControlOffer* offer, const std::string& mimeType,
                                         cliptext::Encoding encoding);
    // The reads of every change whose content is not known yet.
    std::vector<OfferRead*> reads() const;
    void takeCommands(Sink& sink);
    void ownSelection(std::shared_ptr<const std::string> content);
    void contentsKnown();
    void actOnReports(Sink& sink);
    void pumpPipes(const std::vector<pollfd>& polled, Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;

    std::chrono::milliseconds timeout_;
    std::string instance_;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    std::uint32_t managerName_ = 0;
    std::string managerInterface_;
    std::unique_ptr<DataControl> control_;
    int wakeFd_ = -1;
    // The connection to the compositor broke.
    bool lost_ = false;

    // From other threads.
    std::mutex commandsMutex_;
    std::deque<std::optional<std::string>> commands_;
    std::optional<std::chrono::milliseconds> newTimeout_;
    bool stopping_ = false;

    std::map<DataControlOffer*, std::vector<std::string>> offers_;
    bool initialSeen_ = false;
    clipboard::OwnershipPolicy policy_;
    std::map<clipboard::OwnershipPolicy::ChangeId, Reads> reads_;

    // Our sources not yet replaced, with the text each serves (null: none).
    std::map<DataControlSource*, std::shared_ptr<const std::string>> sources_;
    std::vector<std::unique_ptr<SourceWrite>> writes_;
    // Each selection we set carries a serial; until the compositor shows us
    // the one we set last, every change it shows came before it and is void.
    std::uint64_t lastSerial_ = 0;
    std::optional<std::uint64_t> awaitedSerial_;
    std::map<wl_callback*, std::uint64_t> syncs_;

    std::function<bool()> mirroredFromX11_;
    // A publish left to the compositor's mirror: what to set, and when,
    // should no selection have come by then. Until publishSync_ is done, the
    // selections shown came before the publish.
    std::shared_ptr<const std::string> deferredContent_;
    std::optional<Clock::time_point> ownAt_;
    wl_callback* publishSync_ = nullptr;
};
