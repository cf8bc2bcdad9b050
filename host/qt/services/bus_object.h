// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's message interface on the session bus: one object with a
// method per message, each posting its message to the main window and
// returning at once, and a read-only Text property. A call that may open a
// dialog gets the error kBusyError instead while a dialog is open or one is on
// its way, so that callers cannot stack dialogs. The first Parvane on the bus
// takes the plain name, any other the name with its process id appended.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

#include "pm/resource.h"

class MessageBus final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.parvane.Parvane")  // kInterfaceName
    Q_PROPERTY(QString Text READ text)

public:
    // Null when there is no session bus or no name could be had.
    static std::unique_ptr<MessageBus> Start(const pm::MessageInterface& interface);
    ~MessageBus() override;

public slots:
    void FocusPaste();
    void SaveToFile();
    void ClearSelection();
    void MakeWritable();
    void SelectCopy();
    void ClearAll();
    void AutoPrompt();

private:
    explicit MessageBus(const pm::MessageInterface& interface);
    void post(std::string_view method);
    QString text() const;

    const pm::MessageInterface& interface_;
    const std::vector<ULONG> opening_;
    QString name_;
};
