#pragma once
// The Wayland clipboard watched and served on a compositor connection of our
// own, through the clipboard-manager protocol (data control). No Qt: it runs
// on a thread of its own (see WaylandClipboard), so a busy window neither
// misses a change, which must be asked for before the next one replaces it,
// nor keeps a pasting program waiting.

#include "host/qt/wayland/data_control.h"
#include "host/qt/wayland/offer_read.h"
#include "host/qt/wayland/source_write.h"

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

class WaylandSelectionWatcher final : private DataControlEvents {
public:
    using Clock = std::chrono::steady_clock;

    struct Report {
        // The clipboard's UTF-8 text, or nullopt when it holds none.
        std::optional<std::string> text;
        // What was on the clipboard when we started (reported once, text or not).
        bool initial = false;
        // The program's last publish before this change.
        std::uint64_t generation = 0;
    };
    // A change by another program, in the order they happened. Called on the
    // watcher's thread.
    using Reported = std::function<void(Report report)>;

    explicit WaylandSelectionWatcher(Reported reported);
    ~WaylandSelectionWatcher() override;

    WaylandSelectionWatcher(const WaylandSelectionWatcher&) = delete;
    WaylandSelectionWatcher& operator=(const WaylandSelectionWatcher&) = delete;

    // Connects to $WAYLAND_DISPLAY and watches the first seat's clipboard.
    // False when the compositor does not answer within connectTimeout, or
    // offers no data-control manager or no seat.
    bool open(std::chrono::milliseconds requestTimeout, std::chrono::milliseconds connectTimeout);

    // The watcher's thread: handles the compositor, the pipes and the
    // commands below until stop().
    void run();

    // From any thread. The program set the clipboard (a text) or emptied it
    // (nullopt): we own it and serve the text. Changes not yet reported are
    // replaced by it; our own change is never reported.
    void publish(std::optional<std::string> utf8Text, std::uint64_t generation);
    void stop();

private:
    enum class ChangeKind {
        Foreign,  // another program's offer
        Ours,     // our own source (the program's publish, or keeping a departed owner's text)
        Empty,    // no selection: its owner went away, or someone cleared it
    };
    struct Change {
        ChangeKind kind = ChangeKind::Foreign;
        std::unique_ptr<OfferRead> text;  // null for an offer without text
        // Whether a password manager marks the text as a secret, for an
        // offer that has the hint.
        std::unique_ptr<OfferRead> secretHint;
        bool initial = false;

        bool known() const { return (!text || text->finished()) && (!secretHint || secretHint->finished()); }
        bool secret() const;
    };
    enum class Owner { None, Ours, Foreign };
    struct Command {
        std::optional<std::string> text;
        std::uint64_t generation = 0;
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
    bool roundtrip(std::chrono::milliseconds timeout);

    std::unique_ptr<OfferRead> startRead(DataControlOffer* offer, const std::string& mimeType,
                                         x11text::Encoding encoding);
    // The reads of every change not yet reported.
    std::vector<OfferRead*> reads() const;
    void takeCommands();
    void ownSelection(std::shared_ptr<const std::string> content);
    void deliver();
    void apply(const Change& change, bool superseded);
    void pumpPipes(const std::vector<pollfd>& polled, Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;

    Reported reported_;
    std::chrono::milliseconds timeout_{10000};
    std::string instance_;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    std::uint32_t managerName_ = 0;
    std::string managerInterface_;
    std::unique_ptr<DataControl> control_;
    int wakeFd_ = -1;
    bool failed_ = false;

    // From other threads.
    std::mutex commandsMutex_;
    std::deque<Command> commands_;
    bool stopping_ = false;

    std::map<DataControlOffer*, std::vector<std::string>> offers_;
    std::deque<Change> pending_;
    bool initialSeen_ = false;
    std::uint64_t generation_ = 0;

    // Our sources not yet replaced, with the text each serves (null: none).
    std::map<DataControlSource*, std::shared_ptr<const std::string>> sources_;
    std::vector<std::unique_ptr<SourceWrite>> writes_;
    // Each selection we set carries a serial; until the compositor shows us
    // the one we set last, every change it shows came before it and is void.
    std::uint64_t lastSerial_ = 0;
    std::optional<std::uint64_t> awaitedSerial_;
    std::map<wl_callback*, std::uint64_t> syncs_;

    // Who held the clipboard as of the last change applied, and what another
    // program held: its whole text, or unknown (it never answered in time).
    Owner lastOwner_ = Owner::None;
    std::optional<std::string> lastForeignText_;
    bool lastForeignUnknown_ = false;
};
