// SPDX-License-Identifier: GPL-3.0-or-later
// The message recorder the unit and program tests share: its comparisons fail
// on a message too many or too few, or on the order, and name what differs.
#include "tests/support/message_log.h"
#include "tests/unit/layer_fixture.h"

#include <map>

namespace {

constexpr ULONG kFirst = WM_USER + 1;
constexpr ULONG kSecond = WM_USER + 2;

class MessageLogTest : public LayerTest {
protected:
    void SetUp() override {
        a = CreateChild(HWND_DESKTOP, 1);
        log.watch(a, "a");
        WinSendMsg(a, kFirst, MPVOID, MPVOID);
        WinSendMsg(a, WM_SHOW, MPFROMLONG(TRUE), MPVOID);
        WinSendMsg(a, kSecond, MPVOID, MPVOID);
    }
    MessageLog log;
    HWND a = NULLHANDLE;
};

TEST_F(MessageLogTest, TheWholeRecordMustMatchInOrder) {
    EXPECT_TRUE(log.matches({{"a", kFirst}, {"a", WM_SHOW, TRUE}, {"a", kSecond}}));
    EXPECT_FALSE(log.matches({{"a", kFirst}, {"a", kSecond}})) << "an extra message";
    EXPECT_FALSE(log.matches({{"a", kFirst}, {"a", WM_SHOW}, {"a", kSecond}, {"a", kSecond}})) << "a missing one";
    EXPECT_FALSE(log.matches({{"a", WM_SHOW}, {"a", kFirst}, {"a", kSecond}})) << "another order";
    EXPECT_FALSE(log.matches({{"a", kFirst}, {"a", WM_SHOW, FALSE}, {"a", kSecond}})) << "another mp1";
}

TEST_F(MessageLogTest, TheShownKindsMustMatchExactlyAndFailuresNameTheDifference) {
    EXPECT_TRUE(log.matchesLines({kFirst, kSecond}, {"a:0x1001", "a:0x1002"}));
    EXPECT_TRUE(log.matchesLines({WM_SHOW}, {"a:WM_SHOW"}));

    const ::testing::AssertionResult extra = log.matchesLines({kFirst, kSecond, WM_SHOW}, {"a:0x1001", "a:0x1002"});
    EXPECT_FALSE(extra);
    EXPECT_NE(std::string(extra.message()).find("line 2: expected a:0x1002, received a:WM_SHOW"), std::string::npos)
        << extra.message();
    EXPECT_FALSE(log.matchesLines({kFirst, kSecond}, {"a:0x1002", "a:0x1001"}));
    EXPECT_FALSE(log.matchesLines({kFirst}, {}));
}

TEST_F(MessageLogTest, IgnoredMessagesAndUnwatchedWindowsAreLeftOut) {
    const HWND b = CreateChild(HWND_DESKTOP, 2);
    log.clear();
    log.ignore(kFirst);
    WinSendMsg(a, kFirst, MPVOID, MPVOID);
    WinSendMsg(b, kSecond, MPVOID, MPVOID);
    WinSendMsg(a, kSecond, MPVOID, MPVOID);
    EXPECT_TRUE(log.matches({{"a", kSecond}}));
    EXPECT_EQ(log.count("a", kSecond), 1);
}

// Two messages with one number would be told apart by no window procedure.
TEST(MessageNames, EveryMessageHasANumberOfItsOwnAndIsRecordedByItsName) {
    struct Listed {
        ULONG msg;
        const char* name;
    };
    constexpr Listed kListed[] = {
#define PM_MESSAGE(name, number) {number, #name},
#include "pm/messages.def"
#undef PM_MESSAGE
    };
    std::map<ULONG, std::string> byNumber;
    for (const Listed& listed : kListed) {
        const auto [where, isNew] = byNumber.emplace(listed.msg, listed.name);
        EXPECT_TRUE(isNew) << listed.name << " has the number of " << where->second;
        EXPECT_EQ(MessageName(listed.msg), listed.name);
    }
    EXPECT_EQ(MessageName(WM_USER + 7), "0x1007");
}

}  // namespace
