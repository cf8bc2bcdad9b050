// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the Wayland clipboard that need no compositor: which offered
// type is read and how, how we know our own offers, and the pipes through
// which texts come and go (real pipes, time given by the test).

#include "host/qt/clipboard/wayland/mime_types.h"
#include "host/qt/clipboard/wayland/offer_read.h"
#include "host/qt/clipboard/wayland/source_write.h"
#include "host/qt/clipboard/core/limits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Tests the choice of a text type, the reading of an offered text and the writing of our own. Each
// pipe test keeps one end in a Pipe and gives the other to an OfferRead or a SourceWrite, which is
// then stepped by hand: move some bytes, call readAvailable() or writeAvailable(), look at the
// state. The times are passed in, so timeouts are tested without waiting for them. Pipe closes the
// ends it still holds; an end given away becomes -1 here, so it is not closed twice.
struct Pipe {
    Pipe() {
        int ends[2];
        EXPECT_EQ(0, pipe2(ends, O_CLOEXEC));
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (readEnd >= 0) close(readEnd);
        readEnd = -1;
    }
    // Closing this end is how a test says the text is complete: a reader sees end of file only
    // when no write end is left open.
    void closeWrite() {
        if (writeEnd >= 0) close(writeEnd);
        writeEnd = -1;
    }
    // Hands the read end to its new owner.
    int takeRead() { return std::exchange(readEnd, -1); }
    int takeWrite() { return std::exchange(writeEnd, -1); }
    int readEnd = -1;
    int writeEnd = -1;
};

// A pipe may take fewer bytes than asked, so the loop goes on from what was taken. A failed
// ASSERT_GT leaves only this function; the calling test runs on with the failure recorded.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(put, 0);
        done += static_cast<std::size_t>(put);
    }
}

// Reads until end of file or an error. On a blocking descriptor that means until the writer
// closes; on a non-blocking one it also stops when the pipe is empty for the moment. The tests
// below use both.
std::string ReadAll(int fd) {
    std::string out;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return out;
        out.append(chunk, static_cast<std::size_t>(got));
    }
}

TEST(WaylandMimeTypes, TheTextTypeReadIsTheBestOffered) {
    struct Case {
        std::vector<std::string> offered;
        std::optional<std::string> chosen;
    };
    // The rows spell out the preference: plain text marked as UTF-8, then UTF8_STRING, text/plain,
    // STRING and TEXT. The place in the offer does not count, as the first row lists the best type
    // last. A charset other than UTF-8 is not taken for plain text, and the chosen type comes back
    // exactly as it was offered, quotes and space included.
    const Case cases[] = {
        {{"TEXT", "STRING", "text/plain", "UTF8_STRING", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
        {{"text/html", "text/plain; charset=\"UTF-8\""}, "text/plain; charset=\"UTF-8\""},
        {{"STRING", "text/plain", "UTF8_STRING"}, "UTF8_STRING"},
        {{"TEXT", "text/plain"}, "text/plain"},
        {{"TEXT", "STRING"}, "STRING"},
        {{"image/png", "TEXT"}, "TEXT"},
        {{"image/png", "text/html", "text/uri-list"}, std::nullopt},
        {{"text/plain;charset=iso-8859-2"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chosen, waylandmime::chosenTextType(c.offered)) << ::testing::PrintToString(c.offered);
    }
}

TEST(WaylandMimeTypes, WeServeEveryTypeWeOfferAndNoOther) {
    const std::string text = "na\xc3\xafve \xe2\x9c\x93";  // "naïve ✓"
    for (const std::string& type : waylandmime::textTypesWeOffer()) {
        const std::optional<std::string> served = waylandmime::servedAs(type, text);
        ASSERT_TRUE(served) << type;
        // What we serve reads back as our text where the type can carry it.
        const std::optional<std::string> back = cliptext::decode(waylandmime::encodingOf(type), *served);
        // STRING carries Latin-1, which has the i with two dots but no check mark, so the mark
        // comes back as a question mark.
        EXPECT_EQ(type == "STRING" ? std::string("na\xc3\xafve ?") : text, back) << type;
    }
    EXPECT_EQ(std::nullopt, waylandmime::servedAs("image/png", text));
    EXPECT_EQ(std::nullopt, waylandmime::servedAs(std::string(clipboard::kSecretHintTarget), text));
}

TEST(WaylandMimeTypes, OurOwnOffersAreKnownByTheirMarker) {
    const std::string marker = waylandmime::ownerMarker("123-ab", 42);
    EXPECT_EQ(42u, waylandmime::ownerSerial("123-ab", {"text/plain", marker}));
    // Another instance of the program, or one whose name ours begins with.
    EXPECT_EQ(std::nullopt, waylandmime::ownerSerial("123-ac", {marker}));
    EXPECT_EQ(std::nullopt, waylandmime::ownerSerial("123", {marker}));
    // Characters after the serial make the marker a foreign one; they are not skipped as a lenient
    // number parser would do.
    EXPECT_EQ(std::nullopt, waylandmime::ownerSerial("123-ab", {marker + "x"}));
    EXPECT_EQ(std::nullopt, waylandmime::ownerSerial("123-ab", {"text/plain"}));
    // The marker travels among the offered types, so it must not be picked as a text to read.
    EXPECT_EQ(std::nullopt, waylandmime::chosenTextType({marker}));
}

TEST(WaylandOfferRead, ATextComesInPiecesAndEndsWithThePipe) {
    struct Case {
        const char* type;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"text/plain;charset=utf-8", "line one\nline \xe2\x9c\x93 two", "line one\nline \xe2\x9c\x93 two"},
        {"text/plain;charset=utf-8", "bad \xff byte", "bad \xef\xbf\xbd byte"},
        {"STRING", "caf\xe9", "caf\xc3\xa9"},
        {"UTF8_STRING", "", ""},
    };
    for (const Case& c : cases) {
        Pipe pipe;
        const Clock::time_point start = Clock::now();
        OfferRead read(pipe.takeRead(), waylandmime::encodingOf(c.type), milliseconds(1000), start);
        // Pieces of three bytes cut through a character: in the first row the check mark fills
        // bytes 14 to 16, counted from 0, and the piece 12 to 14 ends after its first byte. The
        // text is right only if bytes are joined across reads.
        for (std::size_t at = 0; at < c.bytes.size(); at += 3) {
            WriteAll(pipe.writeEnd, c.bytes.substr(at, 3));
            read.readAvailable(start);
            EXPECT_FALSE(read.finished());
        }
        // An empty pipe is not the end, only a closed one is. For the empty row the loop does not
        // run at all, and the outcome must still be Text, with an empty string.
        pipe.closeWrite();
        read.readAvailable(start);
        ASSERT_EQ(OfferRead::Outcome::Text, read.outcome()) << c.type;
        EXPECT_EQ(c.text, read.text()) << c.type;
        EXPECT_FALSE(read.cut());
        EXPECT_EQ(-1, read.fd());
    }
}

TEST(WaylandOfferRead, AHugeTextKeepsItsStartUpToTheLimitAndNoHalfCharacter) {
    // Three-byte characters after two bytes: the limit falls inside a character.
    const std::string check = "\xe2\x9c\x93";
    std::string huge = "xx";
    while (huge.size() <= clipboard::kWholeTextBytes) huge += check;
    Pipe pipe;
    // Writer and reader share this thread, so a blocking write to a full pipe would hang with
    // nobody left to drain it. Now such a write fails instead, and readAvailable() makes room for
    // the next try.
    fcntl(pipe.writeEnd, F_SETFL, O_NONBLOCK);
    const Clock::time_point start = Clock::now();
    OfferRead read(pipe.takeRead(), cliptext::Encoding::Utf8, milliseconds(1000), start);
    std::size_t sent = 0;
    while (sent < huge.size()) {
        const ssize_t put = write(pipe.writeEnd, huge.data() + sent, huge.size() - sent);
        if (put > 0) sent += static_cast<std::size_t>(put);
        read.readAvailable(start);
    }
    pipe.closeWrite();
    read.readAvailable(start);
    ASSERT_EQ(OfferRead::Outcome::Text, read.outcome());
    EXPECT_TRUE(read.cut());
    // The bytes beyond the limit are counted too, so the read must drain the pipe to its end and
    // not stop once it has enough.
    EXPECT_EQ(huge.size(), read.bytesSeen());
    // The two leading bytes plus the whole characters that fit. With a limit of 12 this is 2 + 10
    // / 3 * 3 = 11. With 14 the characters would fit exactly, and the assertion below would tell
    // that the limit no longer falls inside one.
    const std::size_t kept = 2 + (clipboard::kWholeTextBytes - 2) / 3 * 3;
    ASSERT_LT(kept, clipboard::kWholeTextBytes);
    // Compared inside EXPECT_TRUE so that a failure prints a size and not two huge texts.
    EXPECT_TRUE(huge.substr(0, kept) == read.text()) << read.text().size() << " bytes kept";
}

TEST(WaylandOfferRead, ASilentSourceEndsWithoutTextAfterTheTimeout) {
    Pipe pipe;
    const Clock::time_point start = Clock::now();
    OfferRead read(pipe.takeRead(), cliptext::Encoding::Utf8, milliseconds(500), start);
    WriteAll(pipe.writeEnd, "part");
    // Data at 300 ms moves the end of the 500 ms wait to 800 ms: 700 is still in time, and 800
    // itself already counts as too late.
    read.readAvailable(start + milliseconds(300));
    // Silence is counted from the last data.
    read.expire(start + milliseconds(700));
    EXPECT_FALSE(read.finished());
    read.expire(start + milliseconds(800));
    EXPECT_EQ(OfferRead::Outcome::TimedOut, read.outcome());
    EXPECT_EQ(-1, read.fd());
}

TEST(WaylandOfferRead, AReplacedSourceGetsLittleMoreTimeEvenWhileItWrites) {
    Pipe pipe;
    const Clock::time_point start = Clock::now();
    OfferRead read(pipe.takeRead(), cliptext::Encoding::Utf8, milliseconds(10000), start);
    // From here a fixed end applies that new data does not move. The loop writes every 100 ms, far
    // inside the idle limit of 10 seconds, so the expiry at the end can only come from the
    // replacement.
    read.replaced(start);
    const Clock::time_point end = start + clipboard::kReplacedOwnerWait;
    for (Clock::time_point now = start; now < end; now += milliseconds(100)) {
        WriteAll(pipe.writeEnd, "more");
        read.readAvailable(now);
        read.expire(now);
        ASSERT_FALSE(read.finished());
    }
    read.expire(end);
    EXPECT_EQ(OfferRead::Outcome::TimedOut, read.outcome());
}

// As on the watcher's thread: a reader that went away is an error, not a signal.
class WaylandSourceWrite : public ::testing::Test {
protected:
    // With SIGPIPE blocked, a write to a pipe without a reader returns an error; unblocked, the
    // signal would by default end the whole test program.
    void SetUp() override {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved_);
    }
    void TearDown() override { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    sigset_t saved_{};
};

TEST_F(WaylandSourceWrite, GivesTheWholeTextAsTheReaderTakesIt) {
    const std::string text(1 << 20, 'a');
    Pipe pipe;
    const Clock::time_point start = Clock::now();
    SourceWrite write(pipe.takeWrite(), std::make_shared<const std::string>(text), start);
    // Lets ReadAll() return when the pipe is empty for now. A blocking read would wait for a
    // writer that runs on this same thread.
    fcntl(pipe.readEnd, F_SETFL, O_NONBLOCK);
    std::string received;
    while (!write.finished()) {
        write.writeAvailable(start);
        received += ReadAll(pipe.readEnd);
    }
    // Blocking again: this last read returns only at end of file, so it also shows that the
    // finished write has closed its end.
    fcntl(pipe.readEnd, F_SETFL, 0);
    received += ReadAll(pipe.readEnd);
    EXPECT_EQ(text.size(), received.size());
    EXPECT_EQ(text, received);
}

TEST_F(WaylandSourceWrite, EndsWhenTheReaderLeavesOrStopsTaking) {
    const auto text = std::make_shared<const std::string>(1 << 20, 'b');
    {
        Pipe pipe;
        SourceWrite write(pipe.takeWrite(), text, Clock::now());
        pipe.closeRead();
        write.writeAvailable(Clock::now());
        EXPECT_TRUE(write.finished());
        // A blocked SIGPIPE stays pending and would strike when TearDown() restores the mask, so
        // the write has to clear it away itself.
        sigset_t pending;
        sigpending(&pending);
        EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "a SIGPIPE left pending";
    }
    {
        Pipe pipe;
        const Clock::time_point start = Clock::now();
        SourceWrite write(pipe.takeWrite(), text, start);
        // Nobody reads, so the pipe fills up long before the 1 MiB is through and the write stays
        // unfinished until its idle limit is reached.
        write.writeAvailable(start);
        ASSERT_FALSE(write.finished());
        write.expire(start + clipboard::kServeIdleTimeout - milliseconds(1));
        EXPECT_FALSE(write.finished());
        write.expire(start + clipboard::kServeIdleTimeout);
        EXPECT_TRUE(write.finished());
    }
}

}  // namespace
