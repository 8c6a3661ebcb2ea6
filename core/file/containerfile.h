// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/drivefile.h"
#include "core/file/qemudisk.h"

#include <memory>

class ImageFile;

// A file inside the FAT volume of a container disk (qcow2, VDI, VHD, VHDX, VMDK). QEMU
// shows the disk's raw bytes for as long as this object needs them (one load or one
// save), and the file inside is read and written there as in a raw disk image. Reading
// shares the disk with a running emulator; writing takes QEMU's write lock, so a disk an
// emulator holds is refused with the emulator named.
class ContainerFile : public DriveFile {
public:
    // format: the container's format as DiskImage names it; path: the file inside the
    // volume, "/WINDOWS/win.ini".
    ContainerFile(const QString &containerPath, const QString &format, const QString &path);
    ~ContainerFile() override;

    FileError read(qint64 maxBytes, LineText &lines) override;
    bool canOpenForReading() override;
    FileError createNew() override;
    FileError write(FileIO::Source &source) override;
    Leftovers leftovers() override;
    FileStamp stamp() override;
    QString hostPath() const override { return m_container; }

private:
    // The file on the disk's raw view, opened for access; null (and m_error set) when
    // the disk could not be opened.
    ImageFile *open(QemuDisk::Access access);
    // A running emulator that holds the disk, as the error to refuse a write with.
    FileError inUse();
    // Ends this file's read-only view of the disk, and waits for those still ending.
    void endReading();
    // Ends the write's session: closing flushes the disk, so a failure there is the
    // write's failure.
    FileError finish(const FileError &written);
    // The image code names the raw view, a name the user never sees: its errors name the
    // container instead.
    FileError named(FileError error) const;

    QString m_container;
    QString m_format;
    QString m_path;
    QemuDisk m_disk;
    std::unique_ptr<ImageFile> m_file;
    // Why the disk could not be opened.
    FileError m_error;
};
