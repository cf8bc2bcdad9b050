// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/alarm_sound.h"

#include <canberra.h>

#include "host/qt/services/loaded_library.h"

namespace {

const char* EventId(ULONG type) {
    switch (type) {
    case WA_ERROR: return "dialog-error";
    case WA_WARNING: return "dialog-warning";
    case WA_NOTE: return "dialog-information";
    default: return nullptr;
    }
}

// libcanberra, opened at the first alarm (see LoadedLibrary).
LoadedLibrary& Canberra() {
    static LoadedLibrary library("libcanberra.so.0");
    return library;
}

// One context for the run: it keeps its connection to the sound server
// between alarms, and tries again at the next alarm when there was none.
ca_context* Context() {
    static ca_context* context = [] {
        const auto create = Canberra().find<decltype(::ca_context_create)>("ca_context_create");
        const auto changeProps = Canberra().find<decltype(::ca_context_change_props)>("ca_context_change_props");
        ca_context* created = nullptr;
        if (!create || !changeProps || create(&created) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        changeProps(created, CA_PROP_APPLICATION_NAME, "Parvane", CA_PROP_APPLICATION_ID, "parvane",
                    CA_PROP_APPLICATION_ICON_NAME, "parvane", nullptr);
        return created;
    }();
    return context;
}

}  // namespace

bool PlayAlarmSound(ULONG type) {
    const char* eventId = EventId(type);
    ca_context* context = eventId ? Context() : nullptr;
    const auto play = Canberra().find<decltype(::ca_context_play)>("ca_context_play");
    if (!context || !play) return false;
    return play(context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION, "Parvane alarm", nullptr) ==
           CA_SUCCESS;
}
