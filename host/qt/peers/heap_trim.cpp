// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/heap_trim.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

void TrimHeapSoon() {
    static bool pending = false;
    if (pending || !QCoreApplication::instance()) return;
    pending = true;
    // A zero timer fires after the deferred deletions already posted.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        malloc_trim(0);
    });
}
