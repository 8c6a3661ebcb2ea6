#include "core/file/imagefile.h"

#include "core/file/fatentry.h"
#include "core/file/imageusers.h"
#include "core/file/linereader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include "core/file/fileiounix.h"

#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kCopySuffix = QStringLiteral(".bootpad-image-old");

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

bool failErrno(QString *reason, int err)
{
    return fail(reason, QString::fromLocal8Bit(std::strerror(err)));
}

void step(const char *name)
{
#ifdef Q_OS_UNIX
    FileIO::Unix::step(name);
#else
    Q_UNUSED(name);
#endif
}

// A name DOS itself could have made: eight characters, a dot and three, none of them
// lower case or outside what a short name may hold.
bool isShortName(const QString &name)
{
    static const QRegularExpression shortName(
        QStringLiteral("^[A-Za-z0-9_$~!#%&'(){}^@`-]{1,8}(\\.[A-Za-z0-9_$~!#%&'(){}^@`-]{1,3})?$"));
    return shortName.match(name).hasMatch();
}

qint64 roundUp(qint64 bytes, qint64 unit)
{
    return unit <= 0 ? bytes : (bytes + unit - 1) / unit * unit;
}

QByteArray allOf(FileIO::Source &source)
{
    source.rewind();
    QByteArray bytes;
    char buffer[1 << 16];
    for (qsizetype n; (n = source.read(buffer, qsizetype(sizeof buffer))) > 0;)
        bytes.append(buffer, n);
    return bytes;
}

// Writes bytes to a new file at path and syncs it; the file is only ours to read.
bool writeSynced(const QString &path, const QByteArray &bytes, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(reason, file.errorString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(reason, file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return failErrno(reason, errno);
#endif
    return true;
}

} // namespace

ImageFile::ImageFile(const QString &imagePath, const DiskImage::Volume &volume, const QString &path)
    : m_imagePath(imagePath)
    , m_volume(volume)
    , m_path(path)
    , m_mtools(imagePath, volume.offset)
{
}

bool ImageFile::isTemporaryName(const QString &name)
{
    static const QRegularExpression temporary(
        QStringLiteral("^BP[0-9A-F]{6}\\.TMP$"), QRegularExpression::CaseInsensitiveOption);
    return temporary.match(name).hasMatch();
}

bool ImageFile::usable(QString *reason) const
{
    if (!m_volume.usable)
        return fail(reason, m_volume.reason);
    if (m_path.isEmpty() || m_path == QLatin1String("/"))
        return failErrno(reason, EISDIR);
    // No FAT name holds these, and mtools would take them as wildcards naming other files.
    if (m_path.contains(QLatin1Char('*')) || m_path.contains(QLatin1Char('?')))
        return failErrno(reason, ENOENT);
    return true;
}

QString ImageFile::directory() const
{
    return m_path.left(m_path.lastIndexOf(QLatin1Char('/')));
}

QString ImageFile::entryPath(const QString &name) const
{
    return directory() + QLatin1Char('/') + name;
}

QString ImageFile::dosPath(const QString &name) const
{
    return QLatin1String("C:")
        + QString(entryPath(name)).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString ImageFile::newEntryName() const
{
    // A new file gets the upper-case short name DOS would give it when it can have one.
    const QString name = m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
    return isShortName(name) ? name.toUpper() : name;
}

bool ImageFile::lookUp(Lookup &lookup, QString *reason)
{
    if (!usable(reason))
        return false;
    if (!m_mtools.list(directory(), lookup.siblings, &lookup.freeBytes, reason))
        return false;
    const QString name = m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const MtoolsVolume::Entry &entry : std::as_const(lookup.siblings)) {
        if (entry.matches(name)) {
            lookup.found = true;
            lookup.entry = entry;
            break;
        }
    }
    return true;
}

FileError ImageFile::read(qint64 maxBytes, LineText &lines)
{
    QString reason;
    switch (readLines(maxBytes, lines, &reason)) {
    case FileIO::ReadStatus::Ok:
        return {};
    case FileIO::ReadStatus::TooLarge:
        return FileError::of(FileError::Kind::TooLarge);
    case FileIO::ReadStatus::CannotOpen:
        break;
    }
    return FileError::worded(reason);
}

FileIO::ReadStatus ImageFile::readLines(qint64 maxBytes, LineText &lines, QString *reason)
{
    Lookup lookup;
    if (!lookUp(lookup, reason))
        return FileIO::ReadStatus::CannotOpen;
    if (!lookup.found || lookup.entry.directory) {
        failErrno(reason, lookup.found ? EISDIR : ENOENT);
        return FileIO::ReadStatus::CannotOpen;
    }
    if (lookup.entry.size > maxBytes)
        return FileIO::ReadStatus::TooLarge;
    QByteArray bytes;
    if (!m_mtools.read(entryPath(lookup.entry.name()), bytes, reason))
        return FileIO::ReadStatus::CannotOpen;
    if (bytes.size() > maxBytes)
        return FileIO::ReadStatus::TooLarge;
    LineReader reader;
    reader.begin(bytes.size());
    reader.append(bytes);
    bytes = QByteArray();
    lines = reader.take();
    return FileIO::ReadStatus::Ok;
}

bool ImageFile::canOpenForReading()
{
    Lookup lookup;
    return lookUp(lookup, nullptr) && lookup.found && !lookup.entry.directory;
}

FileError ImageFile::createNew()
{
    return createEmpty() ? FileError() : FileError::of(FileError::Kind::Failed);
}

bool ImageFile::createEmpty()
{
    Lookup lookup;
    if (!lookUp(lookup, nullptr) || lookup.found)
        return false;
    QString reason;
    if (!ImageUsers::writer(m_imagePath).isEmpty()
        || !DiskImage::fatIsSound(m_imagePath, m_volume, &reason))
        return false;
    const QString empty = m_mtools.privateFolder() + QLatin1String("/empty");
    if (!writeSynced(empty, QByteArray(), nullptr))
        return false;
    const bool created = m_mtools.copyIn(empty, entryPath(newEntryName()), nullptr);
    syncImage();
    return created;
}

bool ImageFile::checkBeforeWriting(Lookup &lookup, qint64 size, QString *reason)
{
    if (lookup.found && lookup.entry.directory)
        return failErrno(reason, EISDIR);
    const QString writer = ImageUsers::writer(m_imagePath);
    if (!writer.isEmpty()) {
        return fail(reason,
            QString::fromUtf8("Образ диска открыт для записи другой программой: %1. "
                              "Закройте её (остановите эмулятор) и сохраните снова.")
                .arg(writer));
    }
    if (!DiskImage::fatIsSound(m_imagePath, m_volume, reason))
        return false;
    if (lookup.found) {
        if (!m_mtools.attributes(entryPath(lookup.entry.name()), lookup.attributes, reason))
            return false;
        if (lookup.attributes.contains(QLatin1Char('R')))
            return failErrno(reason, EACCES);
    }
    // The old file keeps its clusters until the new one is in place, so the new content
    // needs room of its own, and its directory may need another cluster for the entry
    // (all but the fixed root directory of FAT12 and FAT16).
    const bool fixedRoot = directory().isEmpty() && !m_volume.fat32;
    const qint64 needed
        = roundUp(size, m_volume.clusterBytes) + (fixedRoot ? 0 : m_volume.clusterBytes);
    if (needed > lookup.freeBytes)
        return failErrno(reason, ENOSPC);
    return true;
}

QString ImageFile::copyStem() const
{
    const QString image = QFileInfo(m_imagePath).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (image + QLatin1Char('\n') + m_path.toUpper()).toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString name = m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1).left(100);
    return QString::fromLatin1(key) + QLatin1Char('-') + name;
}

bool ImageFile::keepOldContent(const Lookup &lookup, QString &copy, QString *reason)
{
    QByteArray old;
    if (!m_mtools.read(entryPath(lookup.entry.name()), old, reason))
        return false;
    const QString folder = FileIO::cacheFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(reason, QStringLiteral("Cannot make the cache folder %1").arg(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A copy a killed save left under this name stays for the user; this one is another.
    const QString stem = folder + QLatin1Char('/') + copyStem();
    copy = stem + kCopySuffix;
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n) + kCopySuffix;
    return writeSynced(copy, old, reason);
}

bool ImageFile::putTemporary(
    const QByteArray &bytes, const Lookup &lookup, QString &temporary, QString *reason)
{
    const QString staged = m_mtools.privateFolder() + QLatin1String("/new");
    QFile::remove(staged);
    if (!writeSynced(staged, bytes, reason))
        return false;
    const auto taken = [&lookup](const QString &name) {
        for (const MtoolsVolume::Entry &entry : lookup.siblings) {
            if (entry.matches(name))
                return true;
        }
        return false;
    };
    do {
        temporary
            = QStringLiteral("BP%1.TMP")
                  .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'))
                  .toUpper();
    } while (taken(temporary));
    const bool copied = m_mtools.copyIn(staged, entryPath(temporary), reason);
    QFile::remove(staged);
    syncImage();
    if (!copied) {
        // mtools takes away what it wrote of an entry it could not finish.
        return false;
    }
    step("image-temporary-written");
    QByteArray back;
    if (!m_mtools.read(entryPath(temporary), back, reason) || back != bytes) {
        m_mtools.remove(entryPath(temporary), nullptr);
        syncImage();
        if (back != bytes)
            fail(reason,
                QStringLiteral("The new content did not read back the same from the "
                               "disk image; the old file is unchanged."));
        return false;
    }
    step("image-temporary-checked");
    return true;
}

bool ImageFile::replaceOld(const Lookup &lookup, const QString &temporary, QString *reason)
{
    const QString name = lookup.found ? lookup.entry.name() : newEntryName();
    // One mtools run drops the old entry and renames the new one into its place.
    const MtoolsVolume::Clash clash
        = lookup.found ? MtoolsVolume::Clash::Replace : MtoolsVolume::Clash::Fail;
    const bool renamed = m_mtools.rename(entryPath(temporary), name, clash, reason);
    syncImage();
    if (!renamed) {
        if (reason)
            *reason += QStringLiteral("\nThe new content is in ") + dosPath(temporary);
        return false;
    }
    step("image-replaced");
    // The system and hidden marks of a DOS start-up file stay as they were.
    QString keep;
    for (const QChar flag : std::as_const(lookup.attributes)) {
        if (flag == QLatin1Char('S') || flag == QLatin1Char('H'))
            keep += flag;
    }
    if (!keep.isEmpty()) {
        m_mtools.setAttributes(entryPath(name), keep, nullptr);
        syncImage();
    }
    return true;
}

FileError ImageFile::write(FileIO::Source &source)
{
    QString reason;
    return writeContent(source, &reason) ? FileError() : FileError::worded(reason);
}

bool ImageFile::writeContent(FileIO::Source &source, QString *reason)
{
    Lookup lookup;
    if (!lookUp(lookup, reason))
        return false;
    const QByteArray bytes = allOf(source);
    if (!checkBeforeWriting(lookup, bytes.size(), reason))
        return false;
    QString copy;
    if (lookup.found) {
        if (!keepOldContent(lookup, copy, reason))
            return false;
        step("image-copy-made");
    }
    QString temporary;
    if (!putTemporary(bytes, lookup, temporary, reason) || !replaceOld(lookup, temporary, reason)) {
        if (!copy.isEmpty() && reason)
            *reason += QStringLiteral("\nThe old content is kept in ") + copy;
        return false;
    }
    if (!copy.isEmpty())
        QFile::remove(copy);
    return true;
}

DriveFile::Leftovers ImageFile::leftovers()
{
    Leftovers found;
    Lookup lookup;
    if (lookUp(lookup, nullptr)) {
        // A temporary entry was written with the new content and killed before it took
        // the file's name.
        for (const MtoolsVolume::Entry &entry : std::as_const(lookup.siblings)) {
            if (!entry.directory && isTemporaryName(entry.shortName))
                found.newContent.append(dosPath(entry.shortName));
        }
    }
    const QString folder = FileIO::cacheFolder();
    if (!folder.isEmpty()) {
        const QStringList copies
            = QDir(folder).entryList({copyStem() + QLatin1String("*") + kCopySuffix},
                QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : copies) {
            const QString copy = folder + QLatin1Char('/') + name;
            if (FileIO::isOurKeptCopy(copy))
                found.oldContent.append(copy);
        }
    }
    return found;
}

FileStamp ImageFile::stamp()
{
    // Read from the directory entry itself: no mtools run, and the times to the second.
    FatEntry::Entry entry;
    if (!usable(nullptr) || !FatEntry::read(m_imagePath, m_volume.offset, m_path, entry)
        || entry.directory)
        return FileStamp();
    if (!entry.found)
        return FileStamp::missing();
    FileStamp stamp;
    stamp.state = FileStamp::State::Present;
    stamp.size = entry.size;
    stamp.firstCluster = entry.firstCluster;
    stamp.entryTime = QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(entry.writeDate)
                          .arg(entry.writeTime)
                          .arg(entry.createDate)
                          .arg(entry.createTime)
                          .arg(entry.createHundredths);
    return stamp;
}

void ImageFile::syncImage() const
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(m_imagePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}
