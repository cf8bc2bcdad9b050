/*
 * Joins the window thread's clipboard to a WaylandSelectionWatcher running on a thread of its own.
 * Reports from the watcher go through received() into a locked queue, and a queued call brings
 * deliver() to the window thread, which updates the current text and calls the handler. In the
 * other direction publish() raises a generation number and hands the text to the watcher, so that
 * reports older than the publish can be told apart and dropped. begin() opens the connection and
 * starts the thread; start() calls it if need be and then waits briefly for the clipboard's first
 * state.
 */
#include "host/qt/wayland/clipboard.h"

#include "host/qt/wayland/selection_watcher.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// The watcher's thread queues its reports here; the window thread takes them
// in order. A publish voids the reports of changes it replaced: those the
// watcher made before it learnt of the publish (an older generation).
struct WaylandClipboard::State {
    using Report = WaylandSelectionWatcher::Report;

    State(WaylandClipboard& owner, ChangeHandler handler) : self(owner), onForeignChange(std::move(handler)) {}
    ~State();

    bool begin();
    bool start();
    void publish(const std::optional<std::string>& utf8Text);
    void received(Report report);
    void deliver();

    WaylandClipboard& self;
    ChangeHandler onForeignChange;
    // Read once, when begin() opens the watcher, so it has to be set before that.
    std::chrono::milliseconds timeout{10000};
    // Touched on the window thread alone, so it needs no lock.
    std::optional<std::string> current;
    bool begun = false;
    bool started = false;
    std::unique_ptr<WaylandSelectionWatcher> watcher;
    std::thread thread;

    // Guards the queue, the generation and the posted flag, which both threads use.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Report> reports;
    std::uint64_t generation = 0;
    bool deliveryPosted = false;
};

// The thread uses the watcher, the mutex and the queue, so it must have ended before any member is
// destroyed.
WaylandClipboard::State::~State() {
    if (thread.joinable()) {
        watcher->stop();
        thread.join();
    }
}

bool WaylandClipboard::State::begin() {
    // One attempt only: after a failure the watcher stays null and later calls answer false
    // without trying again.
    if (begun) return watcher != nullptr;
    begun = true;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return false;
    auto opened = std::make_unique<WaylandSelectionWatcher>([this](Report report) { received(std::move(report)); });
    if (!opened->open(timeout, kStartWait)) return false;
    // Assigned before the thread starts, because the thread's function reaches the watcher through
    // this member.
    watcher = std::move(opened);
    thread = std::thread([this] { watcher->run(); });
    return true;
}

bool WaylandClipboard::State::start() {
    if (!begin()) return false;
    if (started) return true;
    started = true;
    // No window is shown yet: a short wait for the source costs nothing visible.
    std::unique_lock<std::mutex> lock(mutex);
    const bool initialArrived = arrived.wait_for(lock, kStartWait, [this] {
        return std::any_of(reports.begin(), reports.end(), [](const Report& r) { return r.initial; });
    });
    // Taken straight into current, without calling the handler. If the wait ran out, start() still
    // succeeds and the late first report comes through deliver().
    if (initialArrived && reports.front().initial) {
        current = reports.front().text;
        reports.pop_front();
    }
    return true;
}

void WaylandClipboard::State::publish(const std::optional<std::string>& utf8Text) {
    current = utf8Text;
    if (!watcher) return;
    std::uint64_t now = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Raising the number and clearing the queue under one lock leaves no gap: going from 3 to
        // 4, a report marked 3 is either cleared here or refused by received().
        now = ++generation;
        reports.clear();
    }
    watcher->publish(utf8Text, now);
}

// On the watcher's thread.
void WaylandClipboard::State::received(Report report) {
    bool post = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (report.generation < generation) return;
        reports.push_back(std::move(report));
        // One posted call drains the whole queue, so a burst of five reports posts just one.
        post = !deliveryPosted;
        deliveryPosted = true;
    }
    arrived.notify_all();
    if (post) QMetaObject::invokeMethod(&self, [this] { deliver(); }, Qt::QueuedConnection);
}

void WaylandClipboard::State::deliver() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Reset before draining: a report that arrives meanwhile posts a call of its own, which at
        // worst finds the queue empty.
        deliveryPosted = false;
    }
    // The handler may re-enter (a nested event loop, a publish): nothing here
    // is held across it.
    for (;;) {
        Report report;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (reports.empty()) return;
            report = std::move(reports.front());
            reports.pop_front();
            if (report.generation < generation) continue;
        }
        // The layer starts out with no text: an empty start needs no report.
        if (report.initial && !report.text) continue;
        // Set before the handler runs, so that a handler asking current() gets the new text.
        current = report.text;
        if (onForeignChange) onForeignChange(report.text);
    }
}

WaylandClipboard::WaylandClipboard(ChangeHandler onForeignChange, QObject* parent)
    : SystemClipboard(parent), state_(std::make_unique<State>(*this, std::move(onForeignChange))) {}

WaylandClipboard::~WaylandClipboard() = default;

bool WaylandClipboard::begin() { return state_->begin(); }

bool WaylandClipboard::start() { return state_->start(); }

void WaylandClipboard::publish(const std::optional<std::string>& utf8Text) { state_->publish(utf8Text); }

std::optional<std::string> WaylandClipboard::current() const { return state_->current; }

void WaylandClipboard::setRequestTimeout(std::chrono::milliseconds timeout) { state_->timeout = timeout; }

std::chrono::milliseconds WaylandClipboard::requestTimeout() const { return state_->timeout; }
