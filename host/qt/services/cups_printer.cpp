// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/cups_printer.h"

#include <cups/cups.h>

#include "host/qt/services/loaded_library.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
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
    decltype(&::cupsAddOption) cupsAddOption;
    decltype(&::cupsGetFd) cupsGetFd;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddInteger) ippAddInteger;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippDelete) ippDelete;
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
            library.find<decltype(::cupsAddOption)>("cupsAddOption"),
            library.find<decltype(::cupsGetFd)>("cupsGetFd"),
            library.find<decltype(::ippNewRequest)>("ippNewRequest"),
            library.find<decltype(::ippAddString)>("ippAddString"),
            library.find<decltype(::ippAddInteger)>("ippAddInteger"),
            library.find<decltype(::cupsDoRequest)>("cupsDoRequest"),
            library.find<decltype(::ippFindAttribute)>("ippFindAttribute"),
            library.find<decltype(::ippGetInteger)>("ippGetInteger"),
            library.find<decltype(::ippDelete)>("ippDelete"),
        };
        const void* const all[] = {reinterpret_cast<const void*>(found.httpConnect2),
                                   reinterpret_cast<const void*>(found.cupsServer),
                                   reinterpret_cast<const void*>(found.ippPort),
                                   reinterpret_cast<const void*>(found.cupsEncryption),
                                   reinterpret_cast<const void*>(found.httpSetTimeout),
                                   reinterpret_cast<const void*>(found.httpClose),
                                   reinterpret_cast<const void*>(found.cupsFreeDests),
                                   reinterpret_cast<const void*>(found.cupsLastErrorString),
                                   reinterpret_cast<const void*>(found.cupsGetOption),
                                   reinterpret_cast<const void*>(found.cupsWriteRequestData),
                                   reinterpret_cast<const void*>(found.cupsFinishDocument),
                                   reinterpret_cast<const void*>(found.cupsStartDocument),
                                   reinterpret_cast<const void*>(found.cupsCancelJob2),
                                   reinterpret_cast<const void*>(found.cupsGetNamedDest),
                                   reinterpret_cast<const void*>(found.cupsCreateJob),
                                   reinterpret_cast<const void*>(found.cupsAddOption),
                                   reinterpret_cast<const void*>(found.cupsGetFd),
                                   reinterpret_cast<const void*>(found.ippNewRequest),
                                   reinterpret_cast<const void*>(found.ippAddString),
                                   reinterpret_cast<const void*>(found.ippAddInteger),
                                   reinterpret_cast<const void*>(found.cupsDoRequest),
                                   reinterpret_cast<const void*>(found.ippFindAttribute),
                                   reinterpret_cast<const void*>(found.ippGetInteger),
                                   reinterpret_cast<const void*>(found.ippDelete)};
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
// All the waiting for the spooler one print may cost the window, from the
// first connect to the job's first verdict: a frozen spooler must not hang it.
constexpr auto kAnswerTime = std::chrono::milliseconds(1500);
// How long a sent job is watched for a filter that fails at once; a printer
// that takes longer is trusted, since the window cannot wait for paper.
constexpr auto kWatchTime = std::chrono::milliseconds(700);
constexpr auto kWatchStep = std::chrono::milliseconds(40);
// Cancelling is a courtesy to the queue, done beside the window; the spooler
// ends an abandoned job itself.
constexpr auto kCancelTime = std::chrono::seconds(2);
// How often a wait wakes up to look at the clock.
constexpr double kWaitSlice = 0.1;

// Tells libcups to go on waiting until the deadline, then to give up.
struct Deadline {
    Clock::time_point end;
    static int stillWaiting(http_t*, void* self) { return Clock::now() < static_cast<Deadline*>(self)->end ? 1 : 0; }
    int millisecondsLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }
};

struct CloseHttp {
    void operator()(http_t* http) const { Cups().httpClose(http); }
};
using Http = std::unique_ptr<http_t, CloseHttp>;

struct FreeDest {
    void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, FreeDest>;

struct DeleteIpp {
    void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, DeleteIpp>;

void Report(const char* what) {
    std::fprintf(stderr, "parvane: cannot print: %s: %s\n", what, Cups().cupsLastErrorString());
}

// The spooler the user's settings name (CUPS_SERVER, client.conf, the local
// scheduler). libcups keeps it per thread, so a thread of our own is told it.
struct Server {
    std::string name;
    int port;
    http_encryption_t encryption;
    static Server OfThisThread() { return {Cups().cupsServer(), Cups().ippPort(), Cups().cupsEncryption()}; }
};

// A connection whose waits end at the deadline.
Http Connect(const Server& server, Deadline& deadline) {
    const CupsCalls& cups = Cups();
    Http http(cups.httpConnect2(server.name.c_str(), server.port, nullptr, AF_UNSPEC, server.encryption, 1,
                                std::max(deadline.millisecondsLeft(), 1), nullptr));
    if (http) cups.httpSetTimeout(http.get(), kWaitSlice, &Deadline::stillWaiting, &deadline);
    return http;
}

bool IsAcceptingJobs(const cups_dest_t& dest) {
    const char* accepting = Cups().cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
    return !accepting || std::strcmp(accepting, "false") != 0;
}

// The filter of a "*cupsFilter:" or "*cupsFilter2:" line for text/plain.
std::optional<std::string> TextFilterOf(const std::string& line) {
    if (line.rfind("*cupsFilter:", 0) != 0 && line.rfind("*cupsFilter2:", 0) != 0) return std::nullopt;
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (open == std::string::npos || close <= open) return std::nullopt;
    std::istringstream words(line.substr(open + 1, close - open - 1));
    std::string source, word, last;
    words >> source;
    if (source != "text/plain") return std::nullopt;
    while (words >> word) last = word;
    return last;
}

std::optional<std::string> PpdDefault(const std::string& line, std::string_view keyword) {
    const std::string prefix = "*Default" + std::string(keyword) + ":";
    if (line.rfind(prefix, 0) != 0) return std::nullopt;
    std::istringstream words(line.substr(prefix.size()));
    std::string value;
    words >> value;
    return value;
}

}  // namespace

TextHandling TextHandlingOfDriver(std::string_view driver) {
    TextHandling handling;
    std::optional<std::string> filter;
    std::string encoding = "ASCII";  // the driver's own default
    std::istringstream ppd{std::string(driver)};
    for (std::string line; std::getline(ppd, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto found = TextFilterOf(line); found && !filter) filter = found;
        if (auto found = PpdDefault(line, "PrinterEncoding")) encoding = *found;
    }
    if (filter) {
        const std::string program = filter->substr(filter->rfind('/') + 1);
        handling.passesBytes = program == "-" || program == "gziptoany";
        if (program == "texttotext") handling.printerEncoding = encoding;
    }
    return handling;
}

namespace {

// Null when the spooler did not say within the deadline.
std::optional<TextHandling> AskTextHandling(http_t* http, const char* destination) {
    const int fd = ::memfd_create("parvane-ppd", MFD_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const std::string resource = std::string("/printers/") + destination + ".ppd";
    const http_status_t status = Cups().cupsGetFd(http, resource.c_str(), fd);
    std::string ppd;
    if (status == HTTP_STATUS_OK && ::lseek(fd, 0, SEEK_SET) == 0) {
        char chunk[8192];
        for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
            ppd.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (status == HTTP_STATUS_NOT_FOUND) return TextHandling{true, std::nullopt};  // a raw queue has no driver
    if (status != HTTP_STATUS_OK) return std::nullopt;
    return TextHandlingOfDriver(ppd);
}

// The line printer filter turns the text into the printer's character set
// and prints nothing at all of a text holding one character the set lacks;
// told to transliterate, it prints the nearest it has instead.
void AskToTransliterate(cups_dest_t& dest, const std::string& queueEncoding) {
    const char* chosen = Cups().cupsGetOption("PrinterEncoding", dest.num_options, dest.options);
    std::string encoding = chosen ? chosen : queueEncoding;
    if (encoding.rfind("Custom.", 0) == 0) encoding.erase(0, 7);
    if (encoding.find("//") != std::string::npos) return;
    dest.num_options =
        Cups().cupsAddOption("PrinterEncoding", (encoding + "//TRANSLIT").c_str(), dest.num_options, &dest.options);
}

// The job's state, or 0 when the spooler did not say.
int JobState(http_t* http, int jobId) {
    const CupsCalls& cups = Cups();
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    const Ipp response(cups.cupsDoRequest(http, request, "/"));
    ipp_attribute_t* state = response ? cups.ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    return state ? cups.ippGetInteger(state, 0) : 0;
}

bool HasFailed(int state) {
    return state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED;
}

// Beside the window, on a new connection: the old one may be in the middle of
// the document, and a frozen spooler must not hold the window longer.
void CancelLater(Server server, std::string destination, int jobId) {
    std::thread([server = std::move(server), destination = std::move(destination), jobId] {
        Deadline deadline{Clock::now() + kCancelTime};
        const Http http = Connect(server, deadline);
        if (http) Cups().cupsCancelJob2(http.get(), destination.c_str(), jobId, 0);
    }).detach();
}

class CupsJob final : public pm::PrintJob {
public:
    CupsJob(Http http, std::unique_ptr<Deadline> deadline, Server server, std::string destination, int jobId,
            bool passesBytes)
        : http_(std::move(http)),
          deadline_(std::move(deadline)),
          server_(std::move(server)),
          destination_(std::move(destination)),
          jobId_(jobId),
          passesBytes_(passesBytes) {}

    ~CupsJob() override {
        if (!ended_) cancel();
    }

    // A queue that lays out pages is sent the text without the closing form
    // feed and zero byte: its filter ends the page itself, and printed them
    // as one more sheet. They are held back until the document's end shows
    // whether they close it.
    bool write(std::string_view bytes) override {
        if (ended_ || failed_) return false;
        if (passesBytes_) return send(bytes);
        held_ += bytes;
        if (held_.size() <= kPageEnd.size()) return true;
        const std::string_view now = std::string_view(held_).substr(0, held_.size() - kPageEnd.size());
        const bool sent = send(now);
        held_.erase(0, now.size());
        return sent;
    }

    // A document that did not arrive whole is cancelled, never printed in part.
    bool finish() override {
        if (ended_) return false;
        if (!failed_ && held_ != kPageEnd) send(held_);
        if (!failed_) {
            if (Cups().cupsFinishDocument(http_.get(), destination_.c_str()) < IPP_STATUS_REDIRECTION_OTHER_SITE) {
                ended_ = true;
                if (!failedAtOnce()) return true;
                std::fprintf(stderr, "parvane: cannot print: printer %s failed the job\n", destination_.c_str());
                http_.reset();
                CancelLater(server_, destination_, jobId_);
                return false;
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
    static constexpr std::string_view kPageEnd{"\f\0", 2};

    bool send(std::string_view bytes) {
        if (bytes.empty()) return true;
        if (Cups().cupsWriteRequestData(http_.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
            Report("the spooler did not take the text");
            failed_ = true;
        }
        return !failed_;
    }

    // A queue whose filter fails on the text ends the job within moments;
    // one still printing when the watch ends is taken as printing.
    bool failedAtOnce() {
        const auto watchEnd = std::min(Clock::now() + kWatchTime, deadline_->end);
        for (;;) {
            const int state = JobState(http_.get(), jobId_);
            if (state == 0 || state == IPP_JSTATE_COMPLETED) return false;
            if (HasFailed(state)) return true;
            if (Clock::now() + kWatchStep >= watchEnd) return false;
            std::this_thread::sleep_for(kWatchStep);
        }
    }

    void cancel() {
        ended_ = true;
        http_.reset();
        CancelLater(server_, destination_, jobId_);
    }

    Http http_;
    std::unique_ptr<Deadline> deadline_;  // the connection's timeout callback points here
    Server server_;
    std::string destination_;
    int jobId_;
    bool passesBytes_;
    std::string held_;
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
    Server server = Server::OfThisThread();
    Http http = Connect(server, *deadline);
    if (!http) {
        std::fprintf(stderr, "parvane: cannot print: no print spooler answers at %s\n", server.name.c_str());
        return nullptr;
    }
    const auto tooLate = [&] {
        if (Clock::now() < deadline->end) return false;
        std::fprintf(stderr, "parvane: cannot print: the print spooler did not answer in time\n");
        return true;
    };
    // The default as every CUPS program finds it: PRINTER or LPDEST, the
    // user's lpoptions, then the spooler's default.
    const Dest dest(Cups().cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest) {
        if (!tooLate()) Report("no default printer");
        return nullptr;
    }
    if (!IsAcceptingJobs(*dest)) {
        std::fprintf(stderr, "parvane: cannot print: printer %s is not accepting jobs\n", dest->name);
        return nullptr;
    }
    const std::optional<TextHandling> handling = AskTextHandling(http.get(), dest->name);
    if (!handling) {
        if (!tooLate()) Report("the printer's driver cannot be read");
        return nullptr;
    }
    if (handling->printerEncoding) AskToTransliterate(*dest, *handling->printerEncoding);
    // The destination's own options (the user's lpoptions among them) go with
    // the job, as they do for lp.
    const int jobId = Cups().cupsCreateJob(http.get(), dest->name, kJobTitle, dest->num_options, dest->options);
    if (jobId == 0) {
        Report("the job was not created");
        return nullptr;
    }
    auto job = std::make_unique<CupsJob>(std::move(http), std::move(deadline), std::move(server), dest->name, jobId,
                                         handling->passesBytes);
    if (!job->startDocument()) return nullptr;  // the job goes with it
    return job;
}
