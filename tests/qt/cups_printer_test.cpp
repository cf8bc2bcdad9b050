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
#include <string>

#include "host/qt/cups_printer.h"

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
