// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every native peer: one widget per window, placed in the layer's
// coordinates (origin at the parent's lower-left corner) with y flipped.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

#include "host/qt/input_sink.h"
#include "pm/host.h"

class QtPeer : public pm::WindowPeer {
public:
    // Takes the widget; it goes with the peer (or earlier, with its parent).
    QtPeer(HWND hwnd, QWidget* widget, InputSink& input);
    ~QtPeer() override;
    QtPeer(const QtPeer&) = delete;
    QtPeer& operator=(const QtPeer&) = delete;

    HWND hwnd() const { return hwnd_; }
    QWidget* widget() const { return widget_.data(); }

    void place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void setFocus() override;
    void update() override;

    // Runs report from the event loop once the Qt handler asking for it has
    // returned, so the layer's reaction (a modal dialog, a destroyed window)
    // never runs inside the toolkit's own event handling. Dropped with the widget.
    void later(std::function<void(InputSink&)> report) const;

protected:
    InputSink& input() const { return input_; }

private:
    HWND hwnd_;
    QPointer<QWidget> widget_;
    InputSink& input_;
};

// The window whose peer widget is widget or holds it; NULLHANDLE for widgets
// that are not ours (the help window, a host dialog).
HWND HwndOf(const QWidget* widget);
// The peer widget of hwnd, or null.
QWidget* WidgetOf(HWND hwnd);

QString FromUtf8(const std::string& text);
// 0xRRGGBB as a colour; -1 (no colour) is invalid.
QColor ColorFromRgb(LONG rgb);
