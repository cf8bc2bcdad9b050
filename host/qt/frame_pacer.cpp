// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

std::chrono::milliseconds FrameOfScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hertz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::chrono::milliseconds(std::clamp(static_cast<int>(std::lround(1000.0 / hertz)), 4, 33));
}

}  // namespace

FramePacer::FramePacer(QObject* parent) : QObject(parent), frame_(FrameOfScreen()) {}

// The toolkit paints a window when an UpdateRequest reaches it and asks for
// no other until that one arrived, so holding one back holds back nothing else.
bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    const Clock::time_point now = Clock::now();
    const auto last = lastPaint_.find(window);
    if (last == lastPaint_.end() || now - last->second >= frame_) {
        // A paint a frame ago or longer counts as none: forgetting those keeps
        // no entry for the windows that have gone (every dialog closed).
        std::erase_if(lastPaint_, [&](const auto& painted) { return now - painted.second >= frame_; });
        lastPaint_[window] = now;
        deferred_.erase(window);
        return false;
    }
    if (deferred_.insert(window).second) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(frame_ - (now - last->second));
        QTimer::singleShot(wait, this, [this, window, target = QPointer<QWidget>(window)] {
            deferred_.erase(window);
            if (target) QCoreApplication::postEvent(target, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
    }
    return true;
}
