// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library opened when it is first needed instead of when the program
// starts. Printing and sound bring in some forty libraries (TLS, Kerberos,
// audio codecs) that would cost every start time and memory, though most
// runs never print or sound.
#pragma once

#include <mutex>

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* soname) : soname_(soname) {}

    // The function of that name, or nullptr when the library or the function
    // cannot be had. Safe from any thread.
    template <typename Function>
    Function* find(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }

private:
    void* symbol(const char* name);

    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};
