// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/bus_object.h"

#include <QDBusConnection>
#include <QDBusError>

#include <unistd.h>

#include "host/qt/services/bus_names.h"
#include "pm/host.h"

namespace {

QString QtString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

MessageBus::MessageBus(const pm::MessageInterface& interface)
    : interface_(interface), opening_(DialogOpeningMessages(interface)) {}

std::unique_ptr<MessageBus> MessageBus::Start(const pm::MessageInterface& interface) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    std::unique_ptr<MessageBus> service(new MessageBus(interface));
    if (!bus.registerObject(QtString(kObjectPath), service.get(),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
        return nullptr;
    // The name comes last: whoever sees it can call at once.
    const QString plain = QtString(kBusName);
    const QString own = plain + QtString(kBusNamePidSeparator) + QString::number(::getpid());
    for (const QString& name : {plain, own}) {
        if (bus.registerService(name)) {
            service->name_ = name;
            return service;
        }
    }
    bus.unregisterObject(QtString(kObjectPath));
    return nullptr;
}

MessageBus::~MessageBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(name_);
    bus.unregisterObject(QtString(kObjectPath));
}

void MessageBus::post(std::string_view method) {
    const pm::InterfaceMessage* m = FindInterfaceMethod(interface_, method);
    if (!m) return;
    pm::input::PostOutcome outcome = pm::input::PostOutcome::NoMainWindow;
    if (m->opensDialog)
        outcome = pm::input::PostedToMainWindowUnlessBusy(m->msg, MPVOID, MPVOID, opening_);
    else if (pm::input::PostedToMainWindow(m->msg, MPVOID, MPVOID))
        outcome = pm::input::PostOutcome::Posted;
    switch (outcome) {
    case pm::input::PostOutcome::Posted: break;
    case pm::input::PostOutcome::NoMainWindow:
        sendErrorReply(QDBusError::Failed, QStringLiteral("Parvane has no main window at the moment"));
        break;
    case pm::input::PostOutcome::Busy:
        sendErrorReply(
            QtString(kBusyError),
            QStringLiteral("Parvane is busy: a dialog is open or about to open; call again once it is closed"));
        break;
    }
}

QString MessageBus::text() const {
    return QtString(pm::MainWindowItemText(interface_.idTextControl).value_or(std::string()));
}

void MessageBus::FocusPaste() {
    post("FocusPaste");
}
void MessageBus::SaveToFile() {
    post("SaveToFile");
}
void MessageBus::ClearSelection() {
    post("ClearSelection");
}
void MessageBus::MakeWritable() {
    post("MakeWritable");
}
void MessageBus::SelectCopy() {
    post("SelectCopy");
}
void MessageBus::ClearAll() {
    post("ClearAll");
}
void MessageBus::AutoPrompt() {
    post("AutoPrompt");
}
