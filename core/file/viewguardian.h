// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

// Takes down a container disk's raw view when Bootpad ends without closing it (kill -9):
// a child process in a session of its own, so that what ends Bootpad's process group
// leaves it running, which waits for the end of a pipe that only Bootpad holds open.
// When that ends it waits until no program has the view open (an mtools run this process
// left writing finishes its work), bounded, then stops the daemon with SIGTERM so that it
// flushes the disk, kills it if it hangs, unmounts the view and removes the view and its
// folder. A watcher, a child of the daemon, ends the daemon if the guardian is gone too.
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

    // Makes the pipes that tie the guardian and the daemon's watcher to this process;
    // called before the daemon starts. False when they could not be made.
    bool prepare();
    // What the daemon's process runs before it runs the daemon: it starts the watcher,
    // a child of the daemon that stops it as the guardian would once both this process
    // and the guardian are gone. Without prepared pipes, the daemon is told to end with this
    // process instead. The arguments are those of start() but the daemon's.
    std::function<void()> daemonSetUp(const QString &view, const QString &folder, int waitSeconds,
        int idleMs, const QString &fusermount) const;
    // view: the mount point; folder: the private folder that holds it; daemon: the
    // process id of the daemon that serves it; waitSeconds: the longest the daemon may
    // take to end; idleMs: the longest a program that still has the view open (an mtools
    // run of this process) is waited for. False when the guardian could not be started.
    bool start(const QString &view, const QString &folder, qint64 daemon, int waitSeconds,
        int idleMs, const QString &fusermount);
    bool isRunning() const { return m_pid > 0; }
    // Ends the guardian: with work left (the view still mounted) it is let do it and
    // waited for, up to timeoutMs; without, it is ended by its process id. False when it
    // had to be ended because it did not finish in time.
    bool stop(bool workLeft, int timeoutMs);

private:
    void reap();
    void take(ViewGuardian &other);
    void closeSetUpEnds();

    pid_t m_pid = -1;
    // Written by nobody: its end tells the guardian and the watcher that this process
    // has ended.
    int m_pipe = -1;
    // The ends the guardian and the watcher take over, held only until both started.
    int m_bootpadEnd = -1;
    int m_watcherIn = -1;
    int m_watcherOut = -1;
};
