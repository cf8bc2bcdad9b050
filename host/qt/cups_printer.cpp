#include "host/qt/cups_printer.h"

#include <cups/cups.h>

#include "host/qt/loaded_library.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// libcups, opened at the first print (see LoadedLibrary).
struct CupsCalls {
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsCreateJob) cupsCreateJob;
};

// Null when libcups or one of its functions cannot be had.
const CupsCalls* LoadCups() {
    static const std::optional<CupsCalls> calls = []() -> std::optional<CupsCalls> {
        static LoadedLibrary library("libcups.so.2");
        const CupsCalls found{
            library.find<decltype(::httpConnect2)>("httpConnect2"),
            library.find<decltype(::cupsServer)>("cupsServer"),
            library.find<decltype(::ippPort)>("ippPort"),
            library.find<decltype(::cupsEncryption)>("cupsEncryption"),
            library.find<decltype(::httpSetTimeout)>("httpSetTimeout"),
            library.find<decltype(::httpClose)>("httpClose"),
            library.find<decltype(::cupsFreeDests)>("cupsFreeDests"),
            library.find<decltype(::cupsLastErrorString)>("cupsLastErrorString"),
            library.find<decltype(::cupsGetOption)>("cupsGetOption"),
            library.find<decltype(::cupsWriteRequestData)>("cupsWriteRequestData"),
            library.find<decltype(::cupsFinishDocument)>("cupsFinishDocument"),
            library.find<decltype(::cupsStartDocument)>("cupsStartDocument"),
            library.find<decltype(::cupsCancelJob2)>("cupsCancelJob2"),
            library.find<decltype(::cupsGetNamedDest)>("cupsGetNamedDest"),
            library.find<decltype(::cupsCreateJob)>("cupsCreateJob"),
        };
        const void* const all[] = {reinterpret_cast<const void*>(found.httpConnect2), reinterpret_cast<const void*>(found.cupsServer), reinterpret_cast<const void*>(found.ippPort), reinterpret_cast<const void*>(found.cupsEncryption), reinterpret_cast<const void*>(found.httpSetTimeout), reinterpret_cast<const void*>(found.httpClose), reinterpret_cast<const void*>(found.cupsFreeDests), reinterpret_cast<const void*>(found.cupsLastErrorString), reinterpret_cast<const void*>(found.cupsGetOption), reinterpret_cast<const void*>(found.cupsWriteRequestData), reinterpret_cast<const void*>(found.cupsFinishDocument), reinterpret_cast<const void*>(found.cupsStartDocument), reinterpret_cast<const void*>(found.cupsCancelJob2), reinterpret_cast<const void*>(found.cupsGetNamedDest), reinterpret_cast<const void*>(found.cupsCreateJob)};
        for (const void* call : all)
            if (!call) return std::nullopt;
        return found;
    }();
    return calls ? &*calls : nullptr;
}

// Only ever called once OpenCupsPrinter found libcups.
const CupsCalls& Cups() {
    return *LoadCups();
}


constexpr char kJobTitle[] = "Parvane: clipboard text";
// How long one step (finding the destination and opening the job, or ending
// the document) may wait for the spooler: a frozen spooler must not hang the
// window for long.
constexpr auto kAnswerTime = std::chrono::seconds(2);
constexpr int kConnectMs = 2000;
// Cancelling is a courtesy to the queue; the spooler ends an abandoned job itself.
constexpr auto kCancelTime = std::chrono::seconds(1);
// How often a wait wakes up to look at the clock.
constexpr double kWaitSlice = 0.1;

// Tells libcups to go on waiting until the step's deadline, then to give up.
struct Deadline {
    Clock::time_point end;
    static int stillWaiting(http_t*, void* self) { return Clock::now() < static_cast<Deadline*>(self)->end ? 1 : 0; }
};

struct CloseHttp {
    void operator()(http_t* http) const { Cups().httpClose(http); }
};
using Http = std::unique_ptr<http_t, CloseHttp>;

struct FreeDest {
    void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, FreeDest>;

void Report(const char* what) {
    std::fprintf(stderr, "parvane: cannot print: %s: %s\n", what, Cups().cupsLastErrorString());
}

// A connection to the spooler the user's settings name (CUPS_SERVER,
// client.conf, the local scheduler), whose waits end at the deadline.
Http Connect(Deadline& deadline) {
    const CupsCalls& cups = Cups();
    Http http(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                kConnectMs, nullptr));
    if (http) cups.httpSetTimeout(http.get(), kWaitSlice, &Deadline::stillWaiting, &deadline);
    return http;
}

bool IsAcceptingJobs(const cups_dest_t& dest) {
    const char* accepting = Cups().cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    return !accepting || std::strcmp(accepting, "false") != 0;
}

class CupsJob final : public pm::PrintJob {
public:
    CupsJob(Http http, std::unique_ptr<Deadline> deadline, std::string destination, int jobId)
        : http_(std::move(http)), deadline_(std::move(deadline)), destination_(std::move(destination)), jobId_(jobId) {}

    ~CupsJob() override {
        if (!ended_) cancel();
    }

    bool write(std::string_view bytes) override {
        if (ended_ || failed_) return false;
        deadline_->end = Clock::now() + kAnswerTime;
        if (Cups().cupsWriteRequestData(http_.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
            Report("the spooler did not take the text");
            failed_ = true;
        }
        return !failed_;
    }

    // A document that did not arrive whole is cancelled, never printed in part.
    bool finish() override {
        if (ended_) return false;
        if (!failed_) {
            deadline_->end = Clock::now() + kAnswerTime;
            if (Cups().cupsFinishDocument(http_.get(), destination_.c_str()) < IPP_STATUS_REDIRECTION_OTHER_SITE) {
                ended_ = true;
                return true;
            }
            Report("the spooler refused the job");
        }
        cancel();
        return false;
    }

    // Opened with the job, so a spooler that will not take the document is
    // known before anything is written.
    bool startDocument() {
        if (Cups().cupsStartDocument(http_.get(), destination_.c_str(), jobId_, kJobTitle, CUPS_FORMAT_TEXT, 1) ==
            HTTP_STATUS_CONTINUE)
            return true;
        Report("the spooler did not open the document");
        return false;
    }

private:
    // On a new connection: the old one may be in the middle of the document.
    void cancel() {
        ended_ = true;
        http_.reset();
        Deadline deadline{Clock::now() + kCancelTime};
        Http http = Connect(deadline);
        if (http) Cups().cupsCancelJob2(http.get(), destination_.c_str(), jobId_, 0);
    }

    Http http_;
    std::unique_ptr<Deadline> deadline_;  // the connection's timeout callback points here
    std::string destination_;
    int jobId_;
    bool failed_ = false;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<pm::PrintJob> OpenCupsPrinter() {
    if (!LoadCups()) {
        std::fprintf(stderr, "parvane: cannot print: libcups.so.2 cannot be loaded\n");
        return nullptr;
    }
    auto deadline = std::make_unique<Deadline>(Deadline{Clock::now() + kAnswerTime});
    Http http = Connect(*deadline);
    if (!http) {
        std::fprintf(stderr, "parvane: cannot print: no print spooler answers at %s\n", Cups().cupsServer());
        return nullptr;
    }
    // The default as every CUPS program finds it: PRINTER or LPDEST, the
    // user's lpoptions, then the spooler's default.
    const Dest dest(Cups().cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest) {
        if (Clock::now() >= deadline->end)
            std::fprintf(stderr, "parvane: cannot print: the print spooler did not answer in time\n");
        else
            Report("no default printer");
        return nullptr;
    }
    if (!IsAcceptingJobs(*dest)) {
        std::fprintf(stderr, "parvane: cannot print: printer %s is not accepting jobs\n", dest->name);
        return nullptr;
    }
    // The destination's own options (the user's lpoptions among them) go with
    // the job, as they do for lp.
    const int jobId = Cups().cupsCreateJob(http.get(), dest->name, kJobTitle, dest->num_options, dest->options);
    if (jobId == 0) {
        Report("the job was not created");
        return nullptr;
    }
    auto job = std::make_unique<CupsJob>(std::move(http), std::move(deadline), dest->name, jobId);
    if (!job->startDocument()) return nullptr;  // the job goes with it
    return job;
}
