// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt host: the application object, the wait for input, the services and
// the clipboard. The layer owns the message queue; Qt only wakes it.
#include "host/qt/qt_host.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/qt/services/alarm_sound.h"
#include "host/qt/peers/button_keys.h"
#include "host/qt/clipboard/desktop_clipboard.h"
#include "host/qt/services/cups_printer.h"
#include "host/qt/drag/drag_source.h"
#include "host/qt/clipboard/x11/toolkit_clipboard_notices.h"
#include "host/qt/frame_pacer.h"
#include "host/qt/dialogs/help_window.h"
#include "host/qt/dialogs/modal_scope.h"
#include "host/qt/input_sink.h"
#include "host/qt/services/bus_object.h"
#include "host/qt/dialogs/native_dialogs.h"
#include "host/qt/peers/peer.h"
#include "host/qt/peers/peer_factory.h"
#include "host/qt/platform_theme.h"
#include "host/qt/peers/readable_marks_style.h"
#include "host/qt/peers/pixel_scale.h"
#include "host/qt/services/session_end.h"
#include "host/qt/services/tone.h"
#include "host/qt/toolkit_warm_up.h"
#include "host/qt/services/window_manager.h"

namespace {

// Registered at the first wake-up rather than before main().
QEvent::Type WakeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Copies that come faster than a frame of the screen are handed to the
// window in batches a frame apart: it draws no more often than that, and
// each wake-up for a single capture costs more than the capture.
constexpr std::chrono::milliseconds kClipboardBatch{16};

bool XDisplayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The platform plugin to use, decided before the application exists and
// before any thread starts (it is set in the environment): watching the
// clipboard in the background needs X11 (also under Wayland, through
// XWayland). A plugin the user chose is kept. True when it is xcb.
bool ChoosePlatform() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return std::strncmp(chosen, "xcb", 3) == 0;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// Qt aborts when its plugin finds no display; this says why instead.
bool XDisplayReady() {
    if (XDisplayAnswers()) return true;
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        std::fprintf(stderr, "parvane: cannot open the X display %s, so there is no desktop to show the window on\n",
                     display);
    else
        std::fprintf(stderr, "parvane: DISPLAY is not set, so there is no X desktop to show the window on\n");
    return false;
}

// A menu bar's height with this style and font.
int MenuBarHeight() {
    QMenuBar bar;
    bar.addMenu(QStringLiteral("&Options"));
    return bar.sizeHint().height();
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(QDir::cleanPath(path)).toStdString();
}

class QtHost;

// Receives the wake-ups posted after the layer queued a message.
class WakeTarget final : public QObject {
public:
    explicit WakeTarget(QtHost& host) : host_(host) {}
    bool event(QEvent* event) override;

private:
    QtHost& host_;
};

// What the style keeps of drawn controls; the toolkit's default is 10 MB.
constexpr int kPixmapCacheKb = 1024;

class QtHost final : public pm::Host {
public:
    QtHost(int& argc, char** argv, const pm::ProgramFacts& facts) : argc_(argc), argv_(argv), facts_(facts) {}
    ~QtHost() override { stop(); }

    bool start() override {
        if (app_) return true;
        // In this order: the environment is set before any thread reads it;
        // the clipboard's question and the warm-up's opening of the platform
        // plugin then overlap the checks of the X display and of the portal.
        const bool xcb = ChoosePlatform();
        beginClipboard();
        BeginToolkitWarmUp();
        if (xcb && !XDisplayReady()) return false;
        const char* theme = ChoosePlatformTheme();
        QCoreApplication::setApplicationName(QStringLiteral("Parvane"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.parvane.Parvane"));
        // Menus stay in their windows (MenuPeer); saying so before the first
        // menu bar spares the toolkit asking the session bus for a global menu.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        toolkitArgs_.clear();
        toolkitArgv_.clear();
        for (int i = 0; i < argc_; ++i) toolkitArgs_.emplace_back(argv_[i]);
        if (theme) toolkitArgs_.insert(toolkitArgs_.end(), {"-platformtheme", theme});
        for (std::string& arg : toolkitArgs_) toolkitArgv_.push_back(arg.data());
        toolkitArgc_ = static_cast<int>(toolkitArgs_.size());
        toolkitArgv_.push_back(nullptr);
        app_ = std::make_unique<QApplication>(toolkitArgc_, toolkitArgv_.data());
        // The accessibility bridge asks the session bus at the first window,
        // and the program's bus object uses it once the window is made:
        // connected on a thread of its own, the window thread finds it ready.
        busConnect_ = std::thread([] { QDBusConnection::sessionBus(); });
        QApplication::setStyle(new ReadableMarksStyle);  // the application owns it
        QApplication::setQuitOnLastWindowClosed(false);
        // Windows that come and go fill the style's pixmap cache with drawings
        // no window shows any more (the file dialog makes its icons anew at
        // every opening), up to the toolkit's 10 MB; the few controls on the
        // screen at once need far less.
        QPixmapCache::setCacheLimit(kPixmapCacheKb);
        wakeTarget_ = std::make_unique<WakeTarget>(*this);
        framePacer_ = std::make_unique<FramePacer>();
        app_->installEventFilter(framePacer_.get());
        buttonKeys_ = std::make_unique<ButtonKeys>();
        app_->installEventFilter(buttonKeys_.get());
        QObject::connect(app_.get(), &QApplication::focusChanged, app_.get(),
                         [](QWidget*, QWidget* now) { ReportFocus(now); });
        QObject::connect(app_.get(), &QGuiApplication::saveStateRequest, app_.get(),
                         [](QSessionManager&) { pm::input::SaveRequested(); });
        // Until the clipboard has answered (at most a second, for an owner
        // that never does) a terminating signal ends the process at once:
        // nothing is shown or loaded yet that an orderly end would save.
        startClipboard();
        if (clipboard_) {
            if (const auto* x11 = app_->nativeInterface<QNativeInterface::QX11Application>())
                StopToolkitClipboardNotices(x11->connection());
        }
        WatchSessionEnd(app_.get());
        return true;
    }

    void stop() override {
        if (!app_) return;
        if (busConnect_.joinable()) busConnect_.join();
        bus_.reset();
        busOffered_ = false;
        clipboard_.reset();
        help_.reset();
        wakeTarget_.reset();
        DeleteRemainingWindows();
        FinishFileDrags();
        framePacer_.reset();
        buttonKeys_.reset();
        app_.reset();
        wakePending_ = false;
        menuBarHeight_.reset();
    }

    std::unique_ptr<pm::WindowPeer> createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent) override {
        return app_ ? CreateWidgetPeer(peerSpec, parent, input_) : nullptr;
    }

    void waitForInput() override {
        if (!app_) return;
        // Offered once the program waits for input: its main window is made
        // and its loop takes what other programs post.
        if (!busOffered_) {
            busOffered_ = true;
            bus_ = MessageBus::Start(facts_.interface);
        }
        ++waiting_;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Objects the toolkit handed to deleteLater() outside any event
        // handler go here, since no exec() loop ever runs.
        if (waiting_ == 1) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        --waiting_;
    }

    void wake() override {
        if (!app_ || wakePending_) return;
        wakePending_ = true;
        QCoreApplication::postEvent(wakeTarget_.get(), new QEvent(WakeEvent()));
    }

    void wakeArrived() {
        wakePending_ = false;
        if (HostModalRunning()) pm::DispatchPending();
    }

    SIZEL screenSize() override {
        const QScreen* screen = app_ ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen) return SIZEL{0, 0};
        return ToLayerSize(screen->size());
    }

    LONG systemValue(LONG index) override {
        if (!app_) return 0;
        switch (index) {
        case SV_CXSCREEN: return screenSize().cx;
        case SV_CYSCREEN: return screenSize().cy;
        case SV_CYMENU:
            if (!menuBarHeight_) menuBarHeight_ = ToLayerPixels(MenuBarHeight());
            return *menuBarHeight_;
        case SV_CXICON:
        case SV_CYICON: return ToLayerPixels(QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize));
        default: return 0;  // borders and title bars are the window manager's
        }
    }

    SIZEL dialogCharSize() override {
        const QFontMetrics metrics(QApplication::font());
        return ToLayerSize(QSize(metrics.averageCharWidth(), metrics.height()));
    }

    // The X bell where the theme's sound cannot play.
    void alarm(ULONG type) override {
        if (!PlayAlarmSound(type) && app_) QApplication::beep();
    }

    void beep(ULONG hertz, ULONG milliseconds) override { PlayTone(hertz, milliseconds); }

    void publishClipboard(const std::optional<std::string>& text) override {
        if (clipboard_) clipboard_->publish(text);
    }
    // A new viewer is told of what the clipboard holds at once, so the prompt
    // request start-up skips in Auto Prompt Mode is that of the text already
    // there, not the user's first copy.
    bool notifiesViewerOnRegistration() override { return true; }

    std::unique_ptr<pm::ModalPart> showMessageBox(const pm::MessageBoxSpec& box,
                                                  std::function<void(ULONG)> answered) override {
        return app_ ? ShowMessageBox(box, std::move(answered)) : nullptr;
    }

    std::unique_ptr<pm::ModalPart> showFileDialog(const pm::FileDialogSpec& dialog,
                                                  std::function<void(std::optional<std::string>)> chosen) override {
        return app_ ? ShowFileDialog(dialog, std::move(chosen)) : nullptr;
    }

    std::unique_ptr<pm::ModalPart> startDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended) override {
        return app_ ? RunFileDrag(drag, std::move(ended)) : nullptr;
    }

    std::unique_ptr<pm::PrintJob> openPrinter() override { return OpenCupsPrinter(); }

    std::optional<std::uint64_t> foreignFocusWindow() override {
        const std::uint32_t window = app_ ? ForeignActiveWindow() : 0;
        return window ? std::optional<std::uint64_t>(window) : std::nullopt;
    }

    bool activateForeignWindow(std::uint64_t window) override {
        return app_ && window <= UINT32_MAX && RequestActivation(static_cast<std::uint32_t>(window));
    }

    void showHelp(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon) override {
        if (!app_) return;
        if (!help_) help_ = std::make_unique<HelpWindow>();
        help_->showPanel(windowTitle, panel, icon);
    }

    std::vector<std::string> helpSearchPath() override {
        const QString programDir = QCoreApplication::applicationDirPath();
        return {LocalPath(programDir), LocalPath(programDir + QStringLiteral("/../share/parvane")),
                LocalPath(QDir::currentPath())};
    }

private:
    static void ReportFocus(QWidget* now) {
        if (!now) {
            // Focus left with the activation: another program has it.
            if (!QApplication::activeWindow()) pm::input::FocusChanged(NULLHANDLE);
            return;
        }
        // The menu bar's keyboard mode leaves the input focus where it was.
        if (qobject_cast<QMenuBar*>(now)) return;
        if (const HWND hwnd = HwndOf(now)) pm::input::FocusChanged(hwnd);
    }

    // Windows the layer left behind go before the application object does.
    static void DeleteRemainingWindows() {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) windows.emplace_back(w);
        for (const QPointer<QWidget>& w : windows)
            if (w && !w->parentWidget()) delete w.data();
        for (const QPointer<QWidget>& w : windows) delete w.data();
    }

    // The watchers connect and ask for what is on the clipboard while the
    // application is being built. In a Wayland session that is the
    // compositor's clipboard-manager protocol where it offers one, and
    // XWayland's X11 clipboard beside it: an X11 program's copy stays there
    // while a native window has the focus. Elsewhere the X11 clipboard.
    void beginClipboard() {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const ClipboardSides sides{WaylandSession(), platform && std::strncmp(platform, "xcb", 3) == 0};
        if (!sides.wayland && !sides.x11) return;
        clipboard_ = MakeDesktopClipboard(sides, facts_.cbClipboardText, ReportClipboardChange, kClipboardBatch);
        clipboard_->begin();
    }

    void startClipboard() {
        if (clipboard_ && !clipboard_->start()) clipboard_.reset();
        // What is on the clipboard already is the layer's starting point, not a change.
        if (clipboard_) {
            pm::input::ClipboardChanged(clipboard_->current());
        } else if (WaylandSession()) {
            std::fprintf(stderr,
                         "parvane: this Wayland session offers no clipboard to watch (the compositor has no "
                         "data-control protocol and there is no X11 clipboard): clipboard changes are not "
                         "captured\n");
        }
    }

    static void ReportClipboardChange(const std::optional<std::string>& text) { pm::input::ClipboardChanged(text); }

    static bool WaylandSession() {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        return display && *display;
    }

    int& argc_;
    char** argv_;
    // What the toolkit is given (it keeps them for the application's life):
    // the host's arguments and the platform theme where one was chosen.
    std::vector<std::string> toolkitArgs_;
    std::vector<char*> toolkitArgv_;
    int toolkitArgc_ = 0;
    const pm::ProgramFacts& facts_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<WakeTarget> wakeTarget_;
    std::unique_ptr<FramePacer> framePacer_;
    std::unique_ptr<ButtonKeys> buttonKeys_;
    std::unique_ptr<SystemClipboard> clipboard_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<MessageBus> bus_;
    std::thread busConnect_;
    bool busOffered_ = false;
    LayerInput input_;
    std::optional<LONG> menuBarHeight_;
    bool wakePending_ = false;
    int waiting_ = 0;
};

bool WakeTarget::event(QEvent* event) {
    if (event->type() != WakeEvent()) return QObject::event(event);
    host_.wakeArrived();
    return true;
}

}  // namespace

std::unique_ptr<pm::Host> CreateQtHost(int& argc, char** argv, const pm::ProgramFacts& facts) {
    return std::make_unique<QtHost>(argc, argv, facts);
}
