// SPDX-License-Identifier: GPL-3.0-or-later
// The printer device against spoolers that cannot take a job: none on the
// socket, and one that accepts the connection and never answers.
#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/qt/services/cups_printer.h"

namespace {

namespace fs = std::filesystem;

class CupsPrinter : public ::testing::Test {
protected:
    CupsPrinter() {
        folder = fs::temp_directory_path() / ("parvane-cups-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        socketPath = (folder / "cups.sock").string();
        cupsSetServer(socketPath.c_str());
    }
    ~CupsPrinter() override {
        if (listener >= 0) ::close(listener);
        cupsSetServer(nullptr);
        fs::remove_all(folder);
    }

    // A spooler frozen in its tracks: the kernel queues the connection, nobody reads it.
    void ListenWithoutAnswering() {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 8), 0);
    }

    fs::path folder;
    std::string socketPath;
    int listener = -1;
};

TEST_F(CupsPrinter, NoSpoolerOnTheSocketOpensNothing) {
    EXPECT_EQ(OpenCupsPrinter(), nullptr);
}

// libcups on its own waits about a minute for such a spooler; the window
// may be held 2 s at most.
TEST_F(CupsPrinter, ASpoolerThatNeverAnswersIsGivenUpOnWithinTwoSeconds) {
    ListenWithoutAnswering();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenCupsPrinter(), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

}  // namespace

namespace {

struct DriverCase {
    const char* what;
    const char* driver;
    bool passesBytes;
    std::optional<std::string> printerEncoding;
};

// What a queue does with text, read from the filter lines of its driver.
TEST(TextHandlingOfDriver, FollowsTheDriversTextFilter) {
    const DriverCase cases[] = {
        {"a pass-through filter", "*cupsFilter: \"text/plain 0 gziptoany\"\n", true, std::nullopt},
        {"the null filter", "*cupsFilter2: \"text/plain text/plain 0 -\"\r\n", true, std::nullopt},
        {"the line printer's filter, its default set",
         "*cupsFilter: \"application/vnd.cups-raw 0 -\"\n*cupsFilter2: \"text/plain text/plain 0 texttotext\"\n", false,
         "ASCII"},
        {"the line printer's filter, a set chosen",
         "*DefaultPrinterEncoding: ISO-8859-15\n*cupsFilter: \"text/plain 0 /usr/lib/cups/filter/texttotext\"\n", false,
         "ISO-8859-15"},
        {"a PostScript driver: the spooler's own text filter", "*cupsFilter: \"application/vnd.cups-postscript 0 -\"\n",
         false, std::nullopt},
        {"no filter at all", "*PPD-Adobe: \"4.3\"\n", false, std::nullopt},
    };
    for (const DriverCase& c : cases) {
        const TextHandling handling = TextHandlingOfDriver(c.driver);
        EXPECT_EQ(handling.passesBytes, c.passesBytes) << c.what;
        EXPECT_EQ(handling.printerEncoding, c.printerEncoding) << c.what;
    }
}

}  // namespace
