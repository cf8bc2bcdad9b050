#include "host/qt/x11/clipboard.h"

#include "host/qt/x11/selection_watcher.h"

#include <malloc.h>
#include <sys/eventfd.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// The window thread and the watcher's thread meet only here, under one mutex:
// the program's publishes go one way, reports of changes the other. A report
// carries the number of publishes the watcher had applied when it was made;
// one made before the latest publish is dropped, since that publish replaced
// the change it reports.
struct X11Clipboard::State {
    struct Report {
        std::optional<std::string> text;
        std::uint64_t publishesBefore = 0;
    };

    State(X11Clipboard& owner, ChangeHandler handler) : self(owner), onForeignChange(std::move(handler)) {}
    ~State();

    void begin();
    bool start();
    void publish(const std::optional<std::string>& utf8Text);
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void handOver();

    // The watcher's thread.
    void run(std::chrono::milliseconds requestTimeout);
    void queueReport(std::optional<std::string> text);
    void initialKnown(const std::optional<std::string>& text);
    void wakeWatcher();

    X11Clipboard& self;
    ChangeHandler onForeignChange;

    // The window thread's own.
    std::chrono::milliseconds timeout{10000};
    std::optional<std::string> current;
    bool begun = false;
    bool started = false;
    bool available = false;
    std::thread watcher;
    int wakeFd = -1;

    std::mutex mutex;
    std::condition_variable settled;
    bool openKnown = false;
    bool opened = false;
    bool waitingForInitial = true;
    std::optional<std::optional<std::string>> initial;
    std::deque<Report> reports;
    bool handOverPosted = false;
    std::deque<std::optional<std::string>> toPublish;
    std::uint64_t publishesAsked = 0;
    std::uint64_t publishesApplied = 0;
    std::optional<std::chrono::milliseconds> newTimeout;
    bool stopping = false;
};

X11Clipboard::State::~State() {
    if (!watcher.joinable()) return;
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wakeWatcher();
    watcher.join();
    close(wakeFd);
}

void X11Clipboard::State::begin() {
    if (begun) return;
    begun = true;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        const std::lock_guard lock(mutex);
        openKnown = true;
        return;
    }
    watcher = std::thread([this, requestTimeout = timeout] { run(requestTimeout); });
}

bool X11Clipboard::State::start() {
    if (started) return available;
    started = true;
    begin();
    std::unique_lock lock(mutex);
    settled.wait(lock, [this] { return openKnown; });
    if (!opened) {
        lock.unlock();
        if (watcher.joinable()) watcher.join();
        return false;
    }
    // No window is shown yet: a short wait for the owner costs nothing visible.
    settled.wait_for(lock, kStartWait, [this] { return initial.has_value(); });
    waitingForInitial = false;
    if (initial) current = *initial;
    available = true;
    return true;
}

void X11Clipboard::State::publish(const std::optional<std::string>& utf8Text) {
    current = utf8Text;
    if (!available) return;
    {
        const std::lock_guard lock(mutex);
        ++publishesAsked;
        toPublish.push_back(utf8Text);
        reports.clear();
    }
    wakeWatcher();
}

void X11Clipboard::State::setRequestTimeout(std::chrono::milliseconds requestTimeout) {
    timeout = requestTimeout;
    if (!begun) return;
    {
        const std::lock_guard lock(mutex);
        newTimeout = requestTimeout;
    }
    wakeWatcher();
}

// Every report waiting is handed over in this one pass, one call each; the
// window then draws once for all of them. The handler may re-enter (a nested
// event loop, a publish): nothing here is held across it.
void X11Clipboard::State::handOver() {
    {
        const std::lock_guard lock(mutex);
        handOverPosted = false;
    }
    for (;;) {
        Report report;
        {
            const std::lock_guard lock(mutex);
            if (reports.empty()) return;
            report = std::move(reports.front());
            reports.pop_front();
            if (report.publishesBefore != publishesAsked) continue;
        }
        current = report.text;
        if (onForeignChange) onForeignChange(report.text);
        // What the window made of a large text (copies, the old text) is freed by now.
        if (report.text && report.text->size() > X11SelectionWatcher::kLargeTransferBytes) malloc_trim(0);
    }
}

void X11Clipboard::State::run(std::chrono::milliseconds requestTimeout) {
    X11SelectionWatcher selection([this](const std::optional<std::string>& text) { queueReport(text); },
                                  [this](const std::optional<std::string>& text) { initialKnown(text); });
    const bool ok = selection.open(requestTimeout);
    {
        const std::lock_guard lock(mutex);
        openKnown = true;
        opened = ok;
    }
    settled.notify_all();
    if (!ok) return;

    for (;;) {
        std::deque<std::optional<std::string>> publishes;
        std::optional<std::chrono::milliseconds> timeoutChange;
        {
            const std::lock_guard lock(mutex);
            if (stopping) return;
            publishes.swap(toPublish);
            timeoutChange = std::exchange(newTimeout, std::nullopt);
        }
        if (timeoutChange) selection.setRequestTimeout(*timeoutChange);
        for (const std::optional<std::string>& text : publishes) {
            selection.publish(text);
            const std::lock_guard lock(mutex);
            ++publishesApplied;
        }
        selection.pump();
        if (!selection.alive()) return;

        int wait = -1;
        if (const auto next = selection.nextDeadline()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - X11SelectionWatcher::Clock::now());
            wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
        }
        pollfd descriptors[] = {{selection.fileDescriptor(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(descriptors, 2, wait);
        if (descriptors[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
        }
    }
}

void X11Clipboard::State::queueReport(std::optional<std::string> text) {
    const std::lock_guard lock(mutex);
    reports.push_back({std::move(text), publishesApplied});
    if (handOverPosted) return;
    handOverPosted = true;
    QMetaObject::invokeMethod(&self, [this] { handOver(); }, Qt::QueuedConnection);
}

void X11Clipboard::State::initialKnown(const std::optional<std::string>& text) {
    {
        const std::lock_guard lock(mutex);
        if (waitingForInitial) {
            initial = text;
            settled.notify_all();
            return;
        }
    }
    // Too late for start(): the layer started without it, so it is a change.
    if (text) queueReport(text);
}

void X11Clipboard::State::wakeWatcher() {
    if (wakeFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
}

X11Clipboard::X11Clipboard(ChangeHandler onForeignChange, QObject* parent)
    : SystemClipboard(parent), state_(std::make_unique<State>(*this, std::move(onForeignChange))) {}

X11Clipboard::~X11Clipboard() = default;

bool X11Clipboard::begin() {
    state_->begin();
    return true;
}

bool X11Clipboard::start() { return state_->start(); }

void X11Clipboard::publish(const std::optional<std::string>& utf8Text) { state_->publish(utf8Text); }

std::optional<std::string> X11Clipboard::current() const { return state_->current; }

void X11Clipboard::setRequestTimeout(std::chrono::milliseconds timeout) { state_->setRequestTimeout(timeout); }

std::chrono::milliseconds X11Clipboard::requestTimeout() const { return state_->timeout; }
