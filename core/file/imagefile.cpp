// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/imagefile.h"

#include "core/file/fatcheck.h"
#include "core/file/imagefileplatform.h"
#include "core/file/imageusers.h"
#include "core/file/linereader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

const QString kCopySuffix = QStringLiteral(".bootpad-image-old");
const QString kPartSuffix = QStringLiteral(".part");

// A name DOS itself could have made: eight characters, a dot and three, none of them
// outside what a short name may hold.
bool isShortName(const QString &name)
{
    static const QRegularExpression shortName(
        QStringLiteral("^[A-Za-z0-9_$~!#%&'(){}^@`-]{1,8}(\\.[A-Za-z0-9_$~!#%&'(){}^@`-]{1,3})?$"));
    return shortName.match(name).hasMatch();
}

// The directory slots a new entry of that name takes: its long name's, and its own.
int slotsFor(const QString &name)
{
    return isShortName(name) ? 1 : 1 + int((name.size() + 12) / 13);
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
bool writeSynced(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(bytes) == bytes.size() && file.flush()
        && ImageFilePlatform::syncHandle(file.handle());
}

// The name mtools is given for an entry: its short name, unless that holds characters
// whose code page mtools might read differently.
QString mtoolsName(const FatVolume::Entry &entry)
{
    for (const QChar c : entry.shortName) {
        if (c.unicode() >= 0x80)
            return entry.name();
    }
    return entry.shortName;
}

} // namespace

ImageFile::ImageFile(const QString &imagePath, const DiskImage::Volume &volume, const QString &path)
    : m_imagePath(imagePath)
    , m_volume(volume)
    , m_path(path)
{
}

bool ImageFile::isTemporaryName(const QString &name)
{
    static const QRegularExpression temporary(
        QStringLiteral("^BP[0-9A-F]{6}\\.TMP$"), QRegularExpression::CaseInsensitiveOption);
    return temporary.match(name).hasMatch();
}

QString ImageFile::fileKey() const
{
    // The entry's folder and short name, once looked up: the same file reached by its
    // long name or its alias, in any case, has one temporary entry and one kept copy.
    return m_key.isEmpty() ? m_path.toUpper() : m_key;
}

QString ImageFile::temporaryName() const
{
    const QByteArray key
        = QCryptographicHash::hash(fileKey().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("BP") + QString::fromLatin1(key.left(6)).toUpper()
        + QStringLiteral(".TMP");
}

FileError ImageFile::failure(FileError::Kind kind) const
{
    FileError e
        = FileError::of(kind, dosPath(m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1)));
    e.image = m_imagePath;
    return e;
}

FileError ImageFile::usable() const
{
    if (!m_volume.usable) {
        FileError e = failure(FileError::Kind::ImageFormat);
        e.format = m_volume.format;
        e.detail = m_volume.reason;
        return e;
    }
    FileError missing = failure(FileError::Kind::System);
    missing.sysErrno = ENOENT;
    if (m_path.isEmpty() || m_path == QLatin1String("/")) {
        missing.sysErrno = EISDIR;
        return missing;
    }
    // No FAT name holds these, and mtools would take them as wildcards naming other files.
    if (m_path.contains(QLatin1Char('*')) || m_path.contains(QLatin1Char('?')))
        return missing;
    return FileError();
}

QStringList ImageFile::components() const
{
    return m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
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

FileError ImageFile::lookUp(Lookup &lookup)
{
    if (const FileError e = usable(); e.isError())
        return e;
    lookup.volume = std::make_shared<FatVolume>(m_imagePath, m_volume.offset);
    FatVolume &volume = *lookup.volume;
    if (!volume.isOpen()) {
        FileError e = failure(FileError::Kind::ImageDamaged);
        e.detail = QStringLiteral("boot sector");
        return e;
    }
    QStringList parts = components();
    const QString name = parts.takeLast();
    quint32 folder = 0;
    if (!volume.findFolder(parts, folder) || !volume.readDirectory(folder, lookup.folder)) {
        FileError e = failure(FileError::Kind::System);
        e.sysErrno = ENOENT;
        return e;
    }
    for (const FatVolume::Entry &entry : std::as_const(lookup.folder.entries)) {
        if (entry.matches(name)) {
            lookup.found = true;
            lookup.entry = entry;
            break;
        }
    }
    m_key = QString::number(folder) + QLatin1Char(':')
        + (lookup.found ? lookup.entry.shortName : newEntryName().toUpper());
    const QString temporary = temporaryName();
    for (const FatVolume::Entry &entry : std::as_const(lookup.folder.entries)) {
        if (entry.shortName == temporary && !entry.isDirectory()) {
            lookup.temporaryFound = true;
            lookup.temporary = entry;
        }
    }
    return FileError();
}

FileError ImageFile::read(qint64 maxBytes, LineText &lines)
{
    Lookup lookup;
    if (const FileError e = lookUp(lookup); e.isError())
        return e;
    if (!lookup.found || lookup.entry.isDirectory()) {
        FileError e = failure(FileError::Kind::System);
        e.sysErrno = lookup.found ? EISDIR : ENOENT;
        return e;
    }
    const FileError tooLarge = FileError::of(FileError::Kind::TooLarge);
    if (maxBytes >= 0 && lookup.entry.size > maxBytes)
        return tooLarge;
    QByteArray bytes;
    if (const FileError e = readContent(lookup, bytes); e.isError())
        return e;
    if (maxBytes >= 0 && bytes.size() > maxBytes)
        return tooLarge;
    LineReader reader;
    reader.begin(bytes.size());
    reader.append(bytes);
    bytes = QByteArray();
    lines = reader.take();
    return FileError();
}

MtoolsVolume &ImageFile::mtools()
{
    // Made at its first use: a load that reads in this process never needs it.
    if (!m_mtools)
        m_mtools.emplace(m_imagePath, m_volume.offset);
    return *m_mtools;
}

FileError ImageFile::readContent(const Lookup &lookup, QByteArray &bytes)
{
    const FatVolume::Entry &entry = lookup.entry;
    if (!m_readsInProcess)
        return mtools().read(entryPath(mtoolsName(entry)), entry.size, bytes);
    if (lookup.volume && lookup.volume->readContent(entry, bytes))
        return FileError();
    FileError e = failure(FileError::Kind::ImageDamaged);
    e.detail = QStringLiteral("chain length");
    return e;
}

bool ImageFile::canOpenForReading()
{
    Lookup lookup;
    return !lookUp(lookup).isError() && lookup.found && !lookup.entry.isDirectory();
}

FileError ImageFile::createNew()
{
    Lookup lookup;
    if (const FileError e = lookUp(lookup); e.isError())
        return e;
    if (lookup.found) {
        FileError e = failure(FileError::Kind::System);
        e.sysErrno = EEXIST;
        return e;
    }
    if (const FileError e = checkBeforeWriting(lookup, 0); e.isError())
        return e;
    const QString empty = mtools().privateFolder() + QLatin1String("/empty");
    QFile::remove(empty);
    if (!writeSynced(empty, QByteArray())) {
        FileError e = failure(FileError::Kind::System);
        e.path = empty;
        e.sysErrno = EIO;
        return e;
    }
    const FileError created = mtools().copyIn(empty, 0, entryPath(newEntryName()));
    QFile::remove(empty);
    ImageFilePlatform::syncFile(m_imagePath);
    return created;
}

FileError ImageFile::checkBeforeWriting(const Lookup &lookup, qint64 size)
{
    if (lookup.found && lookup.entry.isDirectory()) {
        FileError e = failure(FileError::Kind::System);
        e.sysErrno = EISDIR;
        return e;
    }
    if (const QString writer = ImageUsers::writer(m_imagePath); !writer.isEmpty()) {
        FileError e = failure(FileError::Kind::ImageInUse);
        e.holder = writer;
        return e;
    }
    if (!ImageFilePlatform::canWrite(m_imagePath))
        return failure(FileError::Kind::ImageNotWritable);
    FatVolume volume(m_imagePath, m_volume.offset);
    if (const FatCheck::Finding finding = FatCheck::check(volume); !finding.sound()) {
        FileError e = failure(FileError::Kind::ImageDamaged);
        e.detail = finding.check;
        return e;
    }
    if (lookup.found && lookup.entry.isReadOnly())
        return failure(FileError::Kind::DosReadOnly);
    // The old file keeps its clusters until the new one is in place, so the new content
    // needs room of its own, and a folder that can grow may need another cluster for
    // the entry. A temporary entry a killed save left gives its room back first.
    const qint64 unit = volume.clusterBytes();
    const qint64 needed = roundUp(size, unit) + (lookup.folder.growable ? unit : 0);
    const qint64 free
        = volume.freeBytes() + (lookup.temporaryFound ? roundUp(lookup.temporary.size, unit) : 0);
    if (needed > free)
        return failure(FileError::Kind::ImageFull);
    // The fixed root of FAT12 and FAT16 cannot grow: the temporary entry, and a new
    // file's own entries, need free slots in it.
    const int slotsNeeded
        = (lookup.temporaryFound ? 0 : 1) + (lookup.found ? 0 : slotsFor(newEntryName()));
    if (!lookup.folder.growable && lookup.folder.freeSlots < slotsNeeded)
        return failure(FileError::Kind::RootFolderFull);
    return FileError();
}

QString ImageFile::copyStem() const
{
    const QString image
        = QFileInfo(m_knownAs.isEmpty() ? m_imagePath : m_knownAs).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (image + QLatin1Char('\n') + fileKey()).toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString name
        = fileKey().section(QLatin1Char(':'), -1).section(QLatin1Char('/'), -1).left(100);
    return QString::fromLatin1(key) + QLatin1Char('-') + name;
}

QStringList ImageFile::keptCopies() const
{
    const QString folder = FileIO::cacheFolder();
    if (folder.isEmpty())
        return {};
    // Newest first; earlier versions of the program kept numbered copies too.
    const QFileInfoList copies = QDir(folder).entryInfoList(
        {copyStem() + QLatin1String("*") + kCopySuffix}, QDir::Files | QDir::Hidden, QDir::Time);
    QStringList found;
    for (const QFileInfo &copy : copies) {
        if (FileIO::isOurKeptCopy(copy.filePath()))
            found.append(copy.filePath());
    }
    return found;
}

FileError ImageFile::keepOldContent(const Lookup &lookup, QString &copy)
{
    QByteArray old;
    if (const FileError e = readContent(lookup, old); e.isError())
        return e;
    const QString folder = FileIO::cacheFolder();
    FileError cannot = failure(FileError::Kind::System);
    cannot.path = folder;
    cannot.sysErrno = EACCES;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return cannot;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One copy a file: a copy a killed save left is replaced whole, never half.
    copy = folder + QLatin1Char('/') + copyStem() + kCopySuffix;
    const QString part = copy + kPartSuffix;
    QFile::remove(part);
    if (!writeSynced(part, old))
        return cannot;
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(copy).constData())
        != 0) {
        QFile::remove(part);
        return cannot;
    }
    return FileError();
}

FileError ImageFile::putTemporary(const QByteArray &bytes, const Lookup &lookup)
{
    const QString temporary = entryPath(temporaryName());
    if (lookup.temporaryFound) {
        if (const FileError e = mtools().remove(temporary); e.isError())
            return e;
    }
    const QString staged = mtools().privateFolder() + QLatin1String("/new");
    QFile::remove(staged);
    if (!writeSynced(staged, bytes)) {
        FileError e = failure(FileError::Kind::System);
        e.path = staged;
        e.sysErrno = EIO;
        return e;
    }
    const FileError copied = mtools().copyIn(staged, bytes.size(), temporary);
    QFile::remove(staged);
    ImageFilePlatform::syncFile(m_imagePath);
    // mtools takes away what it wrote of an entry it could not finish.
    if (copied.isError())
        return copied;
    ImageFilePlatform::step("image-temporary-written");
    QByteArray back;
    const FileError readBack = mtools().read(temporary, bytes.size(), back);
    if (readBack.isError() || back != bytes) {
        mtools().remove(temporary);
        ImageFilePlatform::syncFile(m_imagePath);
        return readBack.isError() ? readBack : failure(FileError::Kind::ReadBackMismatch);
    }
    ImageFilePlatform::step("image-temporary-checked");
    return FileError();
}

FileError ImageFile::replaceOld(const Lookup &lookup)
{
    const QString temporary = entryPath(temporaryName());
    if (!lookup.found) {
        const FileError e = mtools().rename(temporary, newEntryName());
        ImageFilePlatform::syncFile(m_imagePath);
        return e;
    }
    // The folder as mtools left it, read afresh: the temporary entry's slot and chain.
    FatVolume volume(m_imagePath, m_volume.offset);
    QStringList parts = components();
    parts.removeLast();
    quint32 folder = 0;
    FatVolume::Directory directory;
    FileError lost = failure(FileError::Kind::ReadBackMismatch);
    if (!volume.findFolder(parts, folder) || !volume.readDirectory(folder, directory))
        return lost;
    const auto at = [&directory](const auto &match) {
        return std::find_if(directory.entries.cbegin(), directory.entries.cend(), match);
    };
    const auto file = at([&lookup](const FatVolume::Entry &e) {
        return e.slotOffset == lookup.entry.slotOffset && e.shortName == lookup.entry.shortName;
    });
    const QString name = temporaryName();
    const auto fresh = at([&name](const FatVolume::Entry &e) { return e.shortName == name; });
    if (file == directory.entries.cend() || fresh == directory.entries.cend())
        return lost;
    // The file's entry takes the new chain and the temporary one the old: the file keeps
    // its names, case and marks, and removing the temporary entry frees the old content.
    if (!volume.exchangeContent(*file, *fresh))
        return lost;
    ImageFilePlatform::syncFile(m_imagePath);
    const FileError removed = mtools().remove(temporary);
    ImageFilePlatform::syncFile(m_imagePath);
    ImageFilePlatform::step("image-replaced");
    Q_UNUSED(removed); // what is left is this file's temporary entry, which the next save removes
    return FileError();
}

FileError ImageFile::save(const QByteArray &bytes)
{
    Lookup lookup;
    if (const FileError e = lookUp(lookup); e.isError())
        return e;
    if (const FileError e = checkBeforeWriting(lookup, bytes.size()); e.isError())
        return e;
    QString copy;
    if (lookup.found) {
        if (const FileError e = keepOldContent(lookup, copy); e.isError())
            return e;
        ImageFilePlatform::step("image-copy-made");
    }
    if (const FileError e = putTemporary(bytes, lookup); e.isError()) {
        // The file itself was not touched: its copy is not needed.
        if (!copy.isEmpty())
            QFile::remove(copy);
        return e;
    }
    if (FileError e = replaceOld(lookup); e.isError()) {
        if (!copy.isEmpty())
            e.keptOldContent.append(copy);
        e.keptNewContent.append(dosPath(temporaryName()));
        return e;
    }
    removeLeftovers();
    return FileError();
}

FileError ImageFile::write(FileIO::Source &source)
{
    return save(allOf(source));
}

void ImageFile::removeLeftovers()
{
    const QStringList copies = keptCopies();
    for (const QString &copy : copies)
        QFile::remove(copy);
    const QString folder = FileIO::cacheFolder();
    if (!folder.isEmpty())
        QFile::remove(folder + QLatin1Char('/') + copyStem() + kCopySuffix + kPartSuffix);
}

DriveFile::Leftovers ImageFile::leftovers()
{
    Leftovers found;
    Lookup lookup;
    // A temporary entry holds the new content of a save killed before it took the
    // file's name.
    if (!lookUp(lookup).isError() && lookup.temporaryFound)
        found.newContent.append(dosPath(lookup.temporary.shortName));
    found.oldContent = keptCopies();
    return found;
}

FileStamp ImageFile::stamp()
{
    // Read from the directory entry itself: no mtools run, and the times to the second.
    if (usable().isError())
        return FileStamp();
    FatVolume volume(m_imagePath, m_volume.offset);
    FatVolume::Entry entry;
    bool found = false;
    if (!volume.isOpen()
        || !volume.findEntry(m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts), entry, found))
        return FileStamp();
    if (!found)
        return FileStamp::missing();
    if (entry.isDirectory())
        return FileStamp();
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
