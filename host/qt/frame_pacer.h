// SPDX-License-Identifier: GPL-3.0-or-later
// Paints each top-level window at most once per frame of the screen. Changes
// that come faster than that (a burst of captures) are drawn together at the
// next frame instead of one paint each; the first change after a quiet spell
// is drawn at once.
#pragma once

#include <QObject>

#include <chrono>
#include <map>
#include <set>

class QWidget;

class FramePacer final : public QObject {
public:
    explicit FramePacer(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds frame_;
    std::map<QWidget*, Clock::time_point> lastPaint_;
    std::set<QWidget*> deferred_;
};
