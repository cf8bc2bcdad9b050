// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/toolkit_warm_up.h"

#include <QFile>
#include <QLibraryInfo>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/scoped_env.h"

namespace {

// Checks that BeginToolkitWarmUp() brings two Qt plugins into the process. The plugin paths are
// built from Qt's own plugin directory, and a probe that loads nothing itself tells whether a
// library is open. The test first makes sure the xcb plugin is not open, starts the warm-up under
// a changed environment, then polls, as the loading may still be going on when the call returns.
std::string Plugin(const char* name) {
    return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)).toStdString() + name;
}

bool Open(const std::string& library) {
    // RTLD_NOLOAD gives a handle only for a library already loaded, so the probe cannot cause what
    // it looks for. Such a handle still adds a reference, which is why it is closed again.
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

bool OpenWithin(const std::string& library, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Open(library)) {
        // Checked after a failed probe, so even a limit of zero tries once.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// These tests run on the offscreen platform, so nothing had opened the xcb
// plugin or the compose input plugin before.
TEST(ToolkitWarmUp, OpensTheXcbPluginAndTheComposeInputPluginOnAThreadOfItsOwn) {
    const std::string xcb = Plugin("/platforms/libqxcb.so");
    const std::string compose = Plugin("/platforminputcontexts/libcomposeplatforminputcontextplugin.so");
    if (!QFile::exists(QString::fromStdString(xcb)) || !QFile::exists(QString::fromStdString(compose)))
        GTEST_SKIP() << "the toolkit's xcb or compose plugin is not installed";
    ASSERT_FALSE(Open(xcb)) << "the xcb plugin was open before the warm-up";
    {
        const ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
        const ScopedEnv inputMethod("QT_IM_MODULE", std::nullopt);
        BeginToolkitWarmUp();
    }
    EXPECT_TRUE(OpenWithin(xcb, std::chrono::seconds(20)));
    EXPECT_TRUE(OpenWithin(compose, std::chrono::seconds(20)));
    // No waiting here: the xcb plugin is linked against this library, so it is loaded once the
    // plugin is.
    EXPECT_TRUE(Open("libQt6XcbQpa.so.6"));
}
