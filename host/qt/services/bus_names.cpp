// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/bus_names.h"

const pm::InterfaceMessage* FindInterfaceMessage(const pm::MessageInterface& interface, std::string_view name) {
    for (const pm::InterfaceMessage& m : interface.messages)
        if (m.name == name) return &m;
    return nullptr;
}

const pm::InterfaceMessage* FindInterfaceMethod(const pm::MessageInterface& interface, std::string_view method) {
    for (const pm::InterfaceMessage& m : interface.messages)
        if (m.method == method) return &m;
    return nullptr;
}

std::vector<ULONG> DialogOpeningMessages(const pm::MessageInterface& interface) {
    std::vector<ULONG> opening;
    for (const pm::InterfaceMessage& m : interface.messages)
        if (m.opensDialog) opening.push_back(m.msg);
    return opening;
}
