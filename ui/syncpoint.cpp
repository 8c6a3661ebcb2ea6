// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncpoint.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

void SyncPoint::installIfAsked(QObject *parent)
{
    if (qEnvironmentVariableIsSet("BOOTPAD_SYNC_POINT"))
        new SyncPoint(parent);
}

SyncPoint::SyncPoint(QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &SyncPoint::readRequests);
}

void SyncPoint::readRequests()
{
    char chunk[256];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        // The driver has gone: nothing more will come.
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(chunk, qsizetype(n));
    for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
        const bool isSync = m_pending.first(end).trimmed() == "sync";
        m_pending.remove(0, end + 1);
        if (isSync)
            answer();
    }
}

void SyncPoint::answer()
{
    // A round trip to the window system brings in every event it sent before the
    // request; they are handled, and the answer waits behind whatever they posted. A
    // second round trip before it has the window system draw what they painted.
    QGuiApplication::sync();
    QTimer::singleShot(0, this, [] {
        QGuiApplication::sync();
        std::fputs("synced\n", stdout);
        std::fflush(stdout);
    });
}
