// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"
#include "core/file/viewguardian.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A container disk (qcow2, VDI, VHD, VHDX, VMDK) opened through QEMU's own block layer:
// qemu-storage-daemon exports the disk's raw view through FUSE onto a file in a private
// folder, which the raw-image path then reads and writes like any disk image. QEMU keeps
// the container's format, its snapshots and its backing chain (written to the top image
// only), and its image locks tell whether a running emulator holds the disk.
//
// The export lives only as long as this object is open; a read-only one is told to end
// when it closes and is finished in the background (its daemon has nothing to flush), at
// the latest before the next export starts and when the application ends. When this
// process ends without closing it (kill -9), a guardian (ViewGuardian), in a session of
// its own, lets an mtools run still writing through the view finish, then stops the
// daemon and unmounts the view; a view left by an earlier crash is unmounted by the next
// open. Every helper run is bounded: one
// that hangs is ended by its process id and reported.
class QemuDisk {
public:
    enum class Access { Read, Write };

    // format: the container's format as DiskImage names it ("qcow2", "dynamic VHD", ...).
    QemuDisk(const QString &containerPath, const QString &format);
    ~QemuDisk();
    QemuDisk(const QemuDisk &) = delete;
    QemuDisk &operator=(const QemuDisk &) = delete;

    // Exports the disk; Read shares it with a running emulator (what is on the disk now),
    // Write takes QEMU's write lock, which fails while another program holds the disk.
    FileError open(Access access);
    // Ends the export: the daemon is stopped, the view unmounted, the folder removed. A
    // read-only export is only told to end here, and finished in the background.
    FileError close();
    // Finishes the read-only exports that were told to end, waiting for each.
    static void finishEndings();
    bool isOpen() const { return m_daemon != nullptr; }
    Access access() const { return m_access; }
    // The file that shows the disk's raw bytes while open.
    QString rawView() const;

    // QEMU's driver for a format name of DiskImage; empty for a format QEMU is not asked
    // to open.
    static QString driverFor(const QString &format);
    // What is missing for FUSE exports: "/dev/fuse" or "fusermount3"; empty when none.
    static QString fuseMissing();
    // Unmounts views whose daemon is gone (left by a Bootpad that was killed) and
    // removes their folders. Views of running sessions are left alone.
    static void cleanUpDeadViews();
    // The folder that holds the private folders of the views.
    static QString viewsFolder();

    // The FUSE device looked for ("/dev/fuse"; tests name a missing one).
    static QString fuseDevice;
    // The longest the daemon may take to show the disk, or to end.
    static int startTimeoutMs;
    static int stopTimeoutMs;

private:
    FileError startDaemon(Access access);
    FileError waitUntilMounted();
    void startGuardian();
    FileError stopDaemon();
    FileError stopGuardian(bool viewGone);
    bool isMounted() const;
    FileError failure(FileError::Kind kind, const QString &detail) const;
    void endInBackground();
    static void finishEnding(quint64 id);

    QString m_container;
    QString m_format;
    Access m_access = Access::Read;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_daemon;
    ViewGuardian m_guardian;
    // Told to end and finishing in the background: its close() waits for the daemon.
    quint64 m_endingId = 0;
};
