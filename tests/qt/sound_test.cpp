// SPDX-License-Identifier: GPL-3.0-or-later
// Tones and alarms where no sound server runs: the tones keep their timing in
// silence, and an alarm reports that it could not play, so the host rings the
// X bell instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/qt/services/alarm_sound.h"
#include "host/qt/services/tone.h"

namespace {

class NoSoundServer : public ::testing::Test {
protected:
    NoSoundServer() {
        setenv("PULSE_SERVER", "unix:/nonexistent/parvane/pulse/native", 1);
        setenv("CANBERRA_DRIVER", "pulse", 1);
    }
    ~NoSoundServer() override {
        unsetenv("PULSE_SERVER");
        unsetenv("CANBERRA_DRIVER");
    }
};

TEST_F(NoSoundServer, ATonePassesInSilenceForItsWholeLength) {
    for (ULONG milliseconds : {50u, 130u}) {
        const auto started = std::chrono::steady_clock::now();
        PlayTone(1000, milliseconds);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(milliseconds));
    }
}

TEST_F(NoSoundServer, AlarmsReportThatTheyCannotPlay) {
    for (ULONG type : {WA_ERROR, WA_WARNING, WA_NOTE}) EXPECT_FALSE(PlayAlarmSound(type)) << "alarm type " << type;
}

}  // namespace
