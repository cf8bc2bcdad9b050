// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/frame_peer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

#include "host/qt/peers/accessible_role.h"
#include "host/qt/peers/heap_trim.h"
#include "host/qt/peers/pixel_scale.h"
#include "host/qt/peers/presentation.h"
#include "host/qt/peers/shared_look.h"

namespace {

// Carries a frame window on a plain QWidget and keeps the layer and the window manager in step.
// The program's requests come in through FramePeer's methods, while the widget's events call back
// into the peer, which reports a top-level window's changes to the input sink. known_ and
// knownState_ hold what the layer already knows and are updated before the widget or the sink is
// called, so the echo of a request is not taken for the user's doing. Geometry, state and close
// reports go out at once; keys are deferred.
bool HasDialogBorder(const pm::PeerSpec& peerSpec) {
    return peerSpec.border == pm::FrameBorder::Dialog;
}

// Without a title bar the window manager draws nothing, so a dialog border is ours to draw.
bool PaintsOwnBorder(const pm::PeerSpec& peerSpec) {
    return peerSpec.topLevel && HasDialogBorder(peerSpec) && !(peerSpec.frameFlags & FCF_TITLEBAR);
}

Qt::WindowFlags WindowFlagsOf(const pm::PeerSpec& peerSpec) {
    Qt::WindowFlags flags = HasDialogBorder(peerSpec) ? Qt::Dialog : Qt::Window;
    const ULONG fcf = peerSpec.frameFlags;
    // Without a title bar there is no place for the buttons, so their flags are not looked at.
    if (!(fcf & FCF_TITLEBAR)) return flags | Qt::FramelessWindowHint;
    // CustomizeWindowHint turns off Qt's default decorations; only those the frame flags ask for
    // are added back.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (fcf & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (fcf & FCF_MINBUTTON) flags |= Qt::WindowMinimizeButtonHint;
    if (fcf & FCF_MAXBUTTON) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

ULONG LayerStateOf(Qt::WindowStates states) {
    // Qt can set both flags at once, for a maximized window that was then minimized; it counts as
    // minimized.
    if (states & Qt::WindowMinimized) return SWP_MINIMIZE;
    if (states & Qt::WindowMaximized) return SWP_MAXIMIZE;
    return 0;
}

Qt::WindowStates QtStateOf(ULONG state) {
    if (state & SWP_MINIMIZE) return Qt::WindowMinimized;
    if (state & SWP_MAXIMIZE) return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

class FrameWidget final : public QWidget {
public:
    FrameWidget(FramePeer& peer, QWidget* parent, bool paintsBorder)
        : QWidget(parent), peer_(peer), paintsBorder_(paintsBorder) {}

protected:
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        peer_.nativeGeometryChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        peer_.nativeGeometryChanged();
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) peer_.nativeStateChanged();
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();  // the layer decides; the window goes when the program destroys it
        peer_.closeRequested();
    }

    // Keys no control took: F1 asks for help, Esc and Enter are the dialog's keys.
    void keyPressEvent(QKeyEvent* key) override {
        // Enter on the keypad carries KeypadModifier and would otherwise fail the test for no
        // modifiers.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            // The handle is taken now and copied into the report, since the focus may have moved
            // by the time that runs. If the focus widget has no handle, the frame stands in for
            // it.
            HWND focus = HwndOf(QApplication::focusWidget());
            if (focus == NULLHANDLE) focus = peer_.hwnd();
            switch (key->key()) {
            case Qt::Key_F1: peer_.later([focus](InputSink& sink) { sink.helpKey(focus, 0); }); return;
            case Qt::Key_Escape: peer_.later([focus](InputSink& sink) { sink.dialogKey(focus, DID_CANCEL); }); return;
            case Qt::Key_Return:
            case Qt::Key_Enter: peer_.later([focus](InputSink& sink) { sink.dialogKey(focus, DID_OK); }); return;
            default: break;
            }
        }
        QWidget::keyPressEvent(key);
    }

    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!paintsBorder_) return;
        QPainter painter(this);
        qDrawWinPanel(&painter, rect(), palette(), false);
    }

private:
    FramePeer& peer_;
    bool paintsBorder_;
};

}  // namespace

FramePeer::FramePeer(const pm::PeerSpec& peerSpec, QWidget* parent, QWidget* owner, InputSink& input)
    : QtPeer(peerSpec.hwnd, new FrameWidget(*this, parent, PaintsOwnBorder(peerSpec)), input),
      topLevel_(peerSpec.topLevel),
      resizable_((peerSpec.frameFlags & FCF_SIZEBORDER) != 0),
      owner_(owner),
      parentHeight_(QGuiApplication::primaryScreen() ? ToLayerSize(QGuiApplication::primaryScreen()->size()).cy : 0) {
    QWidget* w = widget();
    if (topLevel_) {
        // Setting the flags hides a widget, so it is done here, before the window is first shown.
        w->setWindowFlags(WindowFlagsOf(peerSpec));
        // Screen readers tell a main window from a dialog by its role.
        AnnounceWithRole(*w, HasDialogBorder(peerSpec) ? QAccessible::Dialog : QAccessible::Window);
    }
    // The frame's colours are those of the labels and check boxes drawn on it.
    ApplyPresentationColors(
        *w, peerSpec, {.foreground = QPalette::WindowText, .background = QPalette::Window, .fillsBackground = true});
    setText(peerSpec.text);
}

FramePeer::~FramePeer() {
    if (topLevel_) TrimHeapSoon();
}

void FramePeer::place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) {
    QWidget* w = widget();
    if (!w) return;
    if (!topLevel_) {
        // A child frame keeps no known_ geometry, and nativeGeometryChanged ignores it.
        QtPeer::place(x, y, cx, cy, parentHeight);
        return;
    }
    parentHeight_ = parentHeight;
    // Set before the widget moves, so a geometry event that arrives after placing_ is cleared
    // still compares equal and is not reported.
    known_ = ToQtRect(x, y, cx, cy, parentHeight);
    placing_ = true;  // the steps on the way (a new fixed size before the move) are no user's doing
    // A fixed size is both minimum and maximum, so the user cannot resize the window. It must
    // change before setGeometry, which would otherwise be held to the old size.
    if (!resizable_) w->setFixedSize(known_.size());
    w->setGeometry(known_);
    placing_ = false;
}

void FramePeer::setVisible(bool visible) {
    QWidget* w = widget();
    if (!w) return;
    if (visible && topLevel_ && owner_ && !w->isVisible()) {
        // A dialog stays above the window that owns it (and out of the task list).
        w->winId();
        // A widget not shown yet may have no window handle; winId() forces the native window into
        // being. The owner is set before the window appears, so the window manager knows it from
        // the start.
        if (QWindow* window = w->windowHandle()) window->setTransientParent(owner_->window()->windowHandle());
    }
    w->setVisible(visible);
}

void FramePeer::setText(const std::string& text) {
    if (widget()) widget()->setWindowTitle(FromUtf8(text));
}

void FramePeer::setWindowState(ULONG state) {
    if (!widget() || !topLevel_) return;
    // Bits other than minimize and maximize are dropped, and minimize wins if both are set.
    // knownState_ takes the reduced value, the same form nativeStateChanged compares with.
    const Qt::WindowStates states = QtStateOf(state);
    knownState_ = LayerStateOf(states);
    widget()->setWindowState(states);
}

void FramePeer::activate() {
    QWidget* w = widget();
    // A hidden window is left alone; activating does not show it.
    if (!w || !topLevel_ || !w->isVisible()) return;
    w->raise();
    w->activateWindow();
}

void FramePeer::setIcon(const pm::Image& icon) {
    const QIcon image = SharedIcon(icon.png);
    // An icon that gives no image leaves the present one in place.
    if (widget() && !image.isNull()) widget()->setWindowIcon(image);
}

void FramePeer::nativeGeometryChanged() {
    const QWidget* w = widget();
    // While place() is at work, intermediate sizes and positions are skipped.
    if (!w || !topLevel_ || placing_) return;
    const QRect now = w->geometry();
    if (now == known_) return;
    // Stored before the report, because the sink is called directly and may lead back into
    // place().
    known_ = now;
    const LayerRect placed = ToLayerRect(now, parentHeight_);
    input().framePlaced(hwnd(), placed.x, placed.y, placed.cx, placed.cy);
}

void FramePeer::nativeStateChanged() {
    const QWidget* w = widget();
    if (!w || !topLevel_) return;
    const ULONG now = LayerStateOf(w->windowState());
    if (now == knownState_) return;
    knownState_ = now;
    // Within the peer 0 means the normal state, but the layer is told SWP_RESTORE: going from
    // maximized to normal makes now 0 and reports SWP_RESTORE.
    input().frameStateChanged(hwnd(), now == 0 ? SWP_RESTORE : now);
}

void FramePeer::closeRequested() {
    // The close event was already ignored, so the window stays open unless the program acts on
    // this report.
    if (topLevel_) input().closeRequested(hwnd());
}
