// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/peer.h"

#include "host/qt/peers/pixel_scale.h"

#include <QApplication>
#include <QColor>
#include <QMetaObject>

namespace {

// Marks a peer's widget with its window handle.
constexpr const char* kHwndProperty = "pmHwnd";

}  // namespace

QtPeer::QtPeer(HWND hwnd, QWidget* widget, InputSink& input) : hwnd_(hwnd), widget_(widget), input_(input) {
    widget->setProperty(kHwndProperty, QVariant::fromValue<qulonglong>(hwnd));
}

QtPeer::~QtPeer() {
    // Null if a Qt parent has already deleted the widget, and then this does nothing.
    delete widget_.data();
}

void QtPeer::place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) {
    if (widget_) widget_->setGeometry(ToQtRect(x, y, cx, cy, parentHeight));
}

void QtPeer::setVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}

void QtPeer::setEnabled(bool enabled) {
    if (widget_) widget_->setEnabled(enabled);
}

void QtPeer::setFocus() {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void QtPeer::update() {
    if (widget_) widget_->update();
}

void QtPeer::later(std::function<void(InputSink&)> report) const {
    if (!widget_) return;
    InputSink* sink = &input_;
    // The widget is the call's context, so Qt discards a queued report when the widget is
    // destroyed. The lambda holds the sink, not the peer; the sink must outlive the event.
    QMetaObject::invokeMethod(
        widget_.data(), [sink, report = std::move(report)] { report(*sink); }, Qt::QueuedConnection);
}

// Climbs from inner widgets, such as an edit's viewport, to the nearest marked ancestor.
HWND HwndOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        const QVariant hwnd = widget->property(kHwndProperty);
        if (hwnd.isValid()) return static_cast<HWND>(hwnd.toULongLong());
    }
    return NULLHANDLE;
}

QWidget* WidgetOf(HWND hwnd) {
    if (hwnd == NULLHANDLE) return nullptr;
    // Searches every widget of the application, so the cost grows with their number; an unknown
    // handle gives null.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const QVariant mark = widget->property(kHwndProperty);
        if (mark.isValid() && static_cast<HWND>(mark.toULongLong()) == hwnd) return widget;
    }
    return nullptr;
}

QString FromUtf8(const std::string& text) {
    // The explicit size keeps text after an embedded NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ColorFromRgb(LONG rgb) {
    // A default QColor is invalid. Otherwise 0x102030 gives red 16, green 32, blue 48.
    if (rgb < 0) return {};
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}
