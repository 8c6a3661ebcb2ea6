// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/containerfile.h"

#include "core/file/diskimage.h"
#include "core/file/imagefile.h"
#include "core/file/imageusers.h"

// The disk is only named here; QEMU opens it later, in open(), with the access that call asks for.
ContainerFile::ContainerFile(
    const QString &containerPath, const QString &format, const QString &path)
    : m_container(containerPath)
    , m_format(format)
    , m_path(path)
    , m_disk(containerPath, format)
{
}

ContainerFile::~ContainerFile()
{
    // The image file works on the disk's raw view, so it is dropped before the disk is closed.
    m_file.reset();
    m_disk.close();
}

ImageFile *ContainerFile::open(QemuDisk::Access access)
{
    // An open view is reused when it already has the access asked for. A write-opened disk also
    // serves a read, but a read-only one is reopened for a write.
    if (m_file && m_disk.isOpen()
        && (m_disk.access() == access || access == QemuDisk::Access::Read))
        return m_file.get();
    // Reopening replaces the session, so the image file on the old view goes first.
    m_file.reset();
    m_error = m_disk.open(access);
    if (m_error.isError())
        return nullptr;
    const QString view = m_disk.rawView();
    // The view is probed like any raw image file to find the FAT volume inside it. setKnownAs
    // gives the container's path as the name the file goes by.
    m_file = std::make_unique<ImageFile>(view, DiskImage::probe(view), m_path);
    m_file->setKnownAs(m_container);
    m_file->setReadsInProcess(true);
    return m_file.get();
}

void ContainerFile::endReading()
{
    // Only a read-only session is ended here; a write-opened disk stays as it is.
    if (m_disk.isOpen() && m_disk.access() == QemuDisk::Access::Read) {
        m_file.reset();
        m_disk.close();
    }
    // This runs even when this object had no view open, so views ended earlier have also finished.
    QemuDisk::finishEndings();
}

// A running emulator is named before QEMU is asked for its write lock, which would only
// say that some process holds it. Our own read-only views are ended first: their
// daemons hold QEMU's read lock, which would name them.
FileError ContainerFile::inUse()
{
    endReading();
    const QString holder = ImageUsers::writer(m_container);
    if (holder.isEmpty())
        return FileError();
    FileError error = FileError::of(FileError::Kind::ImageInUse, m_container);
    error.image = m_container;
    error.holder = holder;
    return error;
}

FileError ContainerFile::finish(const FileError &written)
{
    m_file.reset();
    const FileError closed = m_disk.close();
    // When both the write and the close fail, the write's error is the one returned, named after
    // the container.
    return written.isError() ? named(written) : closed;
}

FileError ContainerFile::named(FileError error) const
{
    // Only an error that names an image is renamed; others pass through unchanged.
    if (!error.image.isEmpty())
        error.image = m_container;
    return error;
}

FileError ContainerFile::read(qint64 maxBytes, LineText &lines)
{
    ImageFile *file = open(QemuDisk::Access::Read);
    return file ? named(file->read(maxBytes, lines)) : m_error;
}

bool ContainerFile::canOpenForReading()
{
    ImageFile *file = open(QemuDisk::Access::Read);
    return file && file->canOpenForReading();
}

FileError ContainerFile::createNew()
{
    // The emulator check comes first, so a held disk is refused before any write session opens.
    if (const FileError held = inUse(); held.isError())
        return held;
    ImageFile *file = open(QemuDisk::Access::Write);
    return finish(file ? file->createNew() : m_error);
}

FileError ContainerFile::write(FileIO::Source &source)
{
    if (const FileError held = inUse(); held.isError())
        return held;
    ImageFile *file = open(QemuDisk::Access::Write);
    return finish(file ? file->write(source) : m_error);
}

DriveFile::Leftovers ContainerFile::leftovers()
{
    ImageFile *file = open(QemuDisk::Access::Read);
    return file ? file->leftovers() : Leftovers();
}

FileStamp ContainerFile::stamp()
{
    // The file's directory entry, read through the disk's raw view.
    ImageFile *file = open(QemuDisk::Access::Read);
    return file ? file->stamp() : FileStamp();
}
