// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/services/session_end.h"

#include <QDrag>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>

#include "pm/host.h"

namespace {

int g_signalPipe[2] = {-1, -1};
QtMessageHandler g_previousHandler = nullptr;
bool g_displayLostReported = false;

// Only what is safe in a signal handler: the event loop reads the byte.
void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind ends the process at once, should the
    // program not get round to ending.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void TakeSignals(int fd) {
    char bytes[16];
    while (read(fd, bytes, sizeof bytes) > 0) {}
    // A drag runs its own loop until the button is let go; the end cannot wait for that.
    QDrag::cancel();
    pm::input::EndRequested();
}

bool DisplayBroken() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection);
}

// Qt reports a broken X connection here and then ends the process; this is
// the last moment the layer can still save.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!g_displayLostReported && qGuiApp && QThread::currentThread() == qGuiApp->thread() && DisplayBroken()) {
        g_displayLostReported = true;
        pm::input::DisplayLost();
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

void WatchSessionEnd(QObject* owner) {
    // The handlers stay for the process; each application object reads the pipe.
    static bool installed = false;
    if (!installed) {
        if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        InstallSignalHandlers();
        g_previousHandler = qInstallMessageHandler(WatchMessages);
        installed = true;
    }
    g_displayLostReported = false;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { TakeSignals(g_signalPipe[0]); });
}
