#include "host/qt/alarm_sound.h"

#include <canberra.h>

namespace {

const char* EventId(ULONG type) {
    switch (type) {
    case WA_ERROR: return "dialog-error";
    case WA_WARNING: return "dialog-warning";
    case WA_NOTE: return "dialog-information";
    default: return nullptr;
    }
}

// One context for the run: it keeps its connection to the sound server
// between alarms, and tries again at the next alarm when there was none.
ca_context* Context() {
    static ca_context* context = [] {
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Parvane", CA_PROP_APPLICATION_ID,
                                "parvane", CA_PROP_APPLICATION_ICON_NAME, "parvane", nullptr);
        return created;
    }();
    return context;
}

}  // namespace

bool PlayAlarmSound(ULONG type) {
    const char* eventId = EventId(type);
    ca_context* context = eventId ? Context() : nullptr;
    if (!context) return false;
    return ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION, "Parvane alarm",
                           nullptr) == CA_SUCCESS;
}
