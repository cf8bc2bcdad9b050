// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/toolkit_warm_up.h"

#include <QFile>
#include <QLibraryInfo>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool Named(const char* variable, const char* value) {
    const char* set = std::getenv(variable);
    return set && std::strcmp(set, value) == 0;
}

// "xcb", or xcb with options of the user's.
bool XcbChosen() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    return !chosen || !*chosen || std::strncmp(chosen, "xcb", 3) == 0;
}

bool Unset(const char* variable) {
    const char* set = std::getenv(variable);
    return !set || !*set;
}

// The image plugins: the toolkit opens every one to ask which can read an
// image, so all of them, whatever their names.
std::vector<std::string> LibrariesIn(const std::string& folder) {
    std::vector<std::string> libraries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".so") libraries.push_back(entry.path().string());
    }
    return libraries;
}

}  // namespace

void BeginToolkitWarmUp() {
    const std::string plugins = QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)).toStdString();
    // Only what this start will use: another platform, or another input
    // method, brings plugins of its own.
    const bool xcb = XcbChosen();
    const bool compose = Unset("QT_IM_MODULE") || Named("QT_IM_MODULE", "compose");
    std::thread([plugins, xcb, compose] {
        if (xcb) {
            dlopen((plugins + "/platforms/libqxcb.so").c_str(), RTLD_LAZY);
            dlopen("libXcursor.so.1", RTLD_LAZY);
        }
        if (compose)
            dlopen((plugins + "/platforminputcontexts/libcomposeplatforminputcontextplugin.so").c_str(), RTLD_LAZY);
        FcInit();
        for (const std::string& library : LibrariesIn(plugins + "/imageformats")) dlopen(library.c_str(), RTLD_LAZY);
    }).detach();
}
