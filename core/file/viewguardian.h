// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Takes down a container disk's raw view when Bootpad ends without closing it (kill -9):
// a child process in a session of its own, so that what ends Bootpad's process group
// leaves it running, which waits for the end of a pipe that only Bootpad holds open.
// When that ends it gives the daemon the time it needs to flush and end on the signal it
// got, ends it if it hangs, unmounts the view and removes the view and its folder.
//
// It is a fork of this process that runs no other program but fusermount3, so that
// starting it costs no program start; after the fork it calls only what is safe there.
// It is named "bootpad-guard" and works in the view's folder.
class ViewGuardian {
public:
    ViewGuardian() = default;
    ~ViewGuardian();
    ViewGuardian(const ViewGuardian &) = delete;
    ViewGuardian &operator=(const ViewGuardian &) = delete;
    // The guardian of another view is taken over (a view that ends in the background).
    ViewGuardian(ViewGuardian &&other) noexcept;
    ViewGuardian &operator=(ViewGuardian &&other) noexcept;

    // view: the mount point; folder: the private folder that holds it; daemon: the
    // process id of the daemon that serves it; waitSeconds: the longest the daemon may
    // take to end. False when the guardian could not be started.
    bool start(const QString &view, const QString &folder, qint64 daemon, int waitSeconds,
        const QString &fusermount);
    bool isRunning() const { return m_pid > 0; }
    // Ends the guardian: with work left (the view still mounted) it is let do it and
    // waited for, up to timeoutMs; without, it is ended by its process id. False when it
    // had to be ended because it did not finish in time.
    bool stop(bool workLeft, int timeoutMs);

private:
    void reap();

    pid_t m_pid = -1;
    int m_pipe = -1;
};
