#include "core/file/containerfile.h"

#include "core/file/diskimage.h"
#include "core/file/imagefile.h"
#include "core/file/imageusers.h"

#include <cstring>

namespace {

QString convertHint()
{
    return QString::fromUtf8("Можно и преобразовать его в простой образ:\n"
                             "qemu-img convert -O raw ОБРАЗ drive-c.img");
}

// The words for what went wrong with the container itself; the file inside words its own.
QString describe(const FileError &error)
{
    switch (error.kind) {
    case FileError::Kind::FuseMissing:
        return QString::fromUtf8("Образ диска в формате %1 читается через FUSE, а его здесь нет "
                                 "(нет %2). Установите fuse3.\n")
                   .arg(error.format, error.detail)
            + convertHint();
    case FileError::Kind::ImageFormat:
        return QString::fromUtf8("Образ диска в формате %1 нельзя править на месте. ")
                   .arg(error.format)
            + convertHint();
    case FileError::Kind::ContainerRefused:
        if (error.format == QLatin1String("differencing VHD"))
            return QString::fromUtf8("Разностный VHD QEMU читает без родительского диска, "
                                     "поэтому Bootpad его не открывает. Объедините его с "
                                     "родительским диском в эмуляторе.");
        return QString::fromUtf8("QEMU не открыл образ диска в формате %1: %2")
            .arg(error.format, error.detail);
    case FileError::Kind::ImageInUse:
        return QString::fromUtf8("Образ диска открыт для записи другой программой: %1. "
                                 "Закройте её (остановите эмулятор) и сохраните снова.")
            .arg(error.holder);
    case FileError::Kind::HelperMissing:
        return QString::fromUtf8("Не установлена программа %1 (пакет qemu-system-common). ")
                   .arg(error.detail)
            + convertHint();
    case FileError::Kind::HelperTimedOut:
        return QString::fromUtf8("Программа %1 не ответила вовремя и остановлена.")
            .arg(error.detail);
    case FileError::Kind::HelperFailed:
        return QString::fromUtf8("Программа %1 завершилась с ошибкой.").arg(error.detail);
    case FileError::Kind::System:
        return QString::fromLocal8Bit(std::strerror(error.sysErrno));
    default:
        return QString();
    }
}

} // namespace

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
    m_file.reset();
    m_disk.close();
}

ImageFile *ContainerFile::open(QemuDisk::Access access)
{
    if (m_file && m_disk.isOpen()
        && (m_disk.access() == access || access == QemuDisk::Access::Read))
        return m_file.get();
    m_file.reset();
    m_error = m_disk.open(access);
    if (m_error.isError())
        return nullptr;
    const QString view = m_disk.rawView();
    m_file = std::make_unique<ImageFile>(view, DiskImage::probe(view), m_path);
    m_file->setKnownAs(m_container);
    return m_file.get();
}

// A running emulator is named before QEMU is asked for its write lock, which it would
// refuse with less to say.
bool ContainerFile::refuseInUse()
{
    const QString holder = ImageUsers::writer(m_container);
    if (holder.isEmpty())
        return false;
    m_error = FileError::of(FileError::Kind::ImageInUse, m_container);
    m_error.image = m_container;
    m_error.holder = holder;
    return true;
}

bool ContainerFile::finish(bool ok, QString *reason)
{
    // Closing flushes the disk: a failure there is the save's failure.
    m_file.reset();
    const FileError closed = m_disk.close();
    if (ok && closed.isError()) {
        m_error = closed;
        ok = false;
    }
    if (!ok && reason && m_error.isError())
        *reason = describe(m_error);
    return ok;
}

FileIO::ReadStatus ContainerFile::read(qint64 maxBytes, LineText &lines, QString *reason)
{
    ImageFile *file = open(QemuDisk::Access::Read);
    if (!file) {
        if (reason)
            *reason = describe(m_error);
        return FileIO::ReadStatus::CannotOpen;
    }
    return file->read(maxBytes, lines, reason);
}

bool ContainerFile::canOpenForReading()
{
    ImageFile *file = open(QemuDisk::Access::Read);
    return file && file->canOpenForReading();
}

bool ContainerFile::createNew()
{
    if (refuseInUse())
        return false;
    ImageFile *file = open(QemuDisk::Access::Write);
    return finish(file && file->createNew(), nullptr);
}

bool ContainerFile::write(FileIO::Source &source, QString *reason)
{
    if (refuseInUse())
        return finish(false, reason);
    ImageFile *file = open(QemuDisk::Access::Write);
    if (!file)
        return finish(false, reason);
    QString inner;
    const bool written = file->write(source, &inner);
    const bool ok = finish(written, reason);
    if (!written && reason)
        *reason = inner;
    return ok;
}

DriveFile::Leftovers ContainerFile::leftovers()
{
    ImageFile *file = open(QemuDisk::Access::Read);
    return file ? file->leftovers() : Leftovers();
}
