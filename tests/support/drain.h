// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

// Handles every event the window system has sent and the program has posted, and what
// handling them posted in turn, so that a test can check that something did not happen
// without waiting a while: what a click or a key set going has started by then.
inline void drainEvents()
{
    for (int round = 0; round < 3; ++round) {
        QGuiApplication::sync();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
