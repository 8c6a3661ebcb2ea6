// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Lets a program that drives this one through the window system (the end-to-end tests)
// know when everything it sent has been handled: each line "sync" on standard input is
// answered with "synced" on standard output once the window system's events sent before
// it, and what they queued, are done. Listens only when BOOTPAD_SYNC_POINT is set.
class SyncPoint : public QObject {
    Q_OBJECT

public:
    static void installIfAsked(QObject *parent);

private:
    explicit SyncPoint(QObject *parent);
    void readRequests();
    void answer();

    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};
