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

    FileIO::ReadStatus read(qint64 maxBytes, LineText &lines, QString *reason) override;
    bool canOpenForReading() override;
    bool createNew() override;
    bool write(FileIO::Source &source, QString *reason) override;
    Leftovers leftovers() override;
    QString hostPath() const override { return m_container; }

    // The last error met, for the user to be told.
    const FileError &error() const { return m_error; }

private:
    // The file on the disk's raw view, opened for access; null (and m_error set) when
    // the disk could not be opened.
    ImageFile *open(QemuDisk::Access access);
    bool refuseInUse();
    bool finish(bool ok, QString *reason);

    QString m_container;
    QString m_format;
    QString m_path;
    QemuDisk m_disk;
    std::unique_ptr<ImageFile> m_file;
    FileError m_error;
};
