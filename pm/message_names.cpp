// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/message_names.h"

namespace {

struct MessageName {
    ULONG msg;
    PCSZ name;
};

// The # operator turns each identifier of messages.def into its own name string, so the table
// needs no second list.
constexpr MessageName kNames[] = {
#define PM_MESSAGE(name, number) {number, #name},
#include "pm/messages.def"
#undef PM_MESSAGE
};

}  // namespace

PCSZ MessageNameOf(ULONG msg) {
    // Where two names share a number, the one listed first wins.
    for (const MessageName& entry : kNames)
        if (entry.msg == msg) return entry.name;
    return nullptr;
}
