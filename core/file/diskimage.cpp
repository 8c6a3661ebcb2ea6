// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/diskimage.h"

#include <QFile>

#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace DiskImage {

namespace {

constexpr qint64 kSector = 512;

// Little-endian field reads. At must leave room for the whole field inside b.
quint16 le16(const QByteArray &b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 le32(const QByteArray &b, int at)
{
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

// Big-endian, the byte order the VHD footer fields are read in.
quint32 be32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16
        | quint32(quint8(b[at + 2])) << 8 | quint32(quint8(b[at + 3]));
}

QByteArray readAt(QFile &file, qint64 offset, qint64 length)
{
    // A negative offset or a failed seek gives an empty array, which the callers' size checks then
    // refuse.
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(length);
}

bool isPowerOfTwo(unsigned v)
{
    // Zero is not a power of two, so a zero sectors-per-cluster field fails the boot sector test.
    return v != 0 && (v & (v - 1)) == 0;
}

// A FAT boot sector: a jump, then a BIOS parameter block whose fields make sense.
bool isFatBootSector(const QByteArray &s)
{
    if (s.size() < kSector)
        return false;
    const quint8 jump = quint8(s[0]);
    if (jump != 0xEB && jump != 0xE9)
        return false;
    const quint16 bytesPerSector = le16(s, 11);
    const quint8 sectorsPerCluster = quint8(s[13]);
    const quint16 reserved = le16(s, 14);
    const quint8 fats = quint8(s[16]);
    const quint8 media = quint8(s[21]);
    // The 16-bit total sector count is used when set, else the 32-bit one at 32. For example, a
    // volume of 65536 sectors no longer fits 16 bits and uses the latter.
    const quint32 sectors = le16(s, 19) != 0 ? le16(s, 19) : le32(s, 32);
    // All must hold at once. For example, 512 bytes per sector with 8 per cluster pass, while 0 or
    // 3 sectors per cluster fail.
    return bytesPerSector >= 512 && bytesPerSector <= 4096 && isPowerOfTwo(bytesPerSector)
        && isPowerOfTwo(sectorsPerCluster) && reserved >= 1 && fats >= 1 && fats <= 2
        && (media == 0xF0 || media >= 0xF8) && sectors != 0;
}

bool hasMbrSignature(const QByteArray &s)
{
    return s.size() >= kSector && quint8(s[510]) == 0x55 && quint8(s[511]) == 0xAA;
}

bool isFatType(quint8 type)
{
    // The partition types taken as FAT; any other type is skipped when choosing drive C:.
    static constexpr std::array<quint8, 6> kFat = {0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E};
    for (quint8 t : kFat) {
        if (t == type)
            return true;
    }
    return false;
}

QString partitionTypeName(quint8 type)
{
    // Names a few non-FAT types for the refusal message; any other comes out as two hex digits, so
    // 0x0a gives "type 0x0a".
    switch (type) {
    case 0x07:
        return QStringLiteral("NTFS/exFAT");
    case 0x05:
    case 0x0F:
    case 0x85:
        return QStringLiteral("extended");
    case 0x82:
        return QStringLiteral("Linux swap");
    case 0x83:
        return QStringLiteral("Linux");
    case 0xEE:
        return QStringLiteral("GPT");
    default:
        return QStringLiteral("type 0x%1").arg(type, 2, 16, QLatin1Char('0'));
    }
}

Volume refused(const QString &format, const QString &reason)
{
    // A refused volume: offset and cluster size stay 0 and the FAT32 flag stays false.
    return Volume{false, 0, format, reason, 0, false};
}

// Opens the image for reading. Only a regular file is taken: opening a FIFO blocks until
// something writes to it, and a socket or a device is no image either; reason then names
// what the file is.
bool openImage(QFile &file, const QString &hostPath, QString &reason)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(hostPath);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. errno is saved at once
    // because the stat calls below may change it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openErrno = errno;
    struct stat st { };
    // A socket cannot be opened at all; it is looked at by its name then.
    if (fd >= 0 ? ::fstat(fd, &st) != 0
                : ::stat(path.constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        // When the open failed on a regular file, or the stat itself failed, the system's error
        // text is the reason. A non-regular path that could not be opened falls through to be
        // named by its kind.
        reason = QString::fromLocal8Bit(std::strerror(fd >= 0 ? errno : openErrno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const char *kind = S_ISFIFO(st.st_mode) ? "именованный канал (FIFO)"
            : S_ISSOCK(st.st_mode)              ? "сокет"
            : S_ISCHR(st.st_mode)               ? "символьное устройство"
            : S_ISBLK(st.st_mode)               ? "блочное устройство"
                                                : "не обычный файл";
        // The reason names the path and what it is instead of an image.
        reason = QString::fromUtf8("%1 — %2, а не файл образа диска.")
                     .arg(hostPath, QString::fromUtf8(kind));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // QFile takes over the descriptor and closes it along with itself.
    return file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
#else
    file.setFileName(hostPath);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return true;
    reason = file.errorString();
    return false;
#endif
}

// The FAT volume whose boot sector s is, at offset.
Volume usable(const QByteArray &s, qint64 offset, const QString &format)
{
    // Cluster size is bytes per sector times sectors per cluster, so 512 × 8 gives 4096. A zero
    // 16-bit FAT size field marks FAT32.
    return Volume{
        true, offset, format, QString(), qint64(le16(s, 11)) * quint8(s[13]), le16(s, 22) == 0};
}

QString convertHint(const QString &format)
{
    return QString::fromUtf8("Образ диска в формате %1 нельзя править на месте. "
                             "Преобразуйте его в простой образ:\n"
                             "qemu-img convert -O raw ОБРАЗ drive-c.img")
        .arg(format);
}

// A container format that mtools cannot read directly, by its magic.
QString containerFormat(const QByteArray &head, const QByteArray &tail)
{
    // Each container is told by a signature at the start, and a VHD by its footer text found in
    // the last sector or the first.
    if (head.startsWith("QFI\xfb"))
        return QStringLiteral("qcow2");
    if (head.size() >= 0x44 && le32(head, 0x40) == 0xBEDA107F)
        return QStringLiteral("VDI");
    if (head.startsWith("KDMV") || head.startsWith("COWD")
        || head.startsWith("# Disk DescriptorFile"))
        return QStringLiteral("VMDK");
    if (head.startsWith("vhdxfile"))
        return QStringLiteral("VHDX");
    if (tail.startsWith("conectix") || head.startsWith("conectix")) {
        const QByteArray &footer = tail.startsWith("conectix") ? tail : head;
        // The footer's disk type decides. Type 2 gives no container, so the image is read as raw
        // bytes and probe names it fixed VHD; 4 and every other type are refused.
        switch (be32(footer, 60)) {
        case 2:
            return QString();
        case 4:
            return QStringLiteral("differencing VHD");
        default:
            return QStringLiteral("dynamic VHD");
        }
    }
    return QString();
}

// The partition that is drive C:: the active FAT partition, else the first FAT one.
Volume fromPartitionTable(QFile &file, const QByteArray &mbr, const QString &format)
{
    int chosen = -1;
    quint8 firstType = 0;
    // Walks the four primary entries, 16 bytes each, starting at offset 446; type 0 marks an empty
    // slot.
    for (int i = 0; i < 4; ++i) {
        const int at = 446 + 16 * i;
        const quint8 type = quint8(mbr[at + 4]);
        if (type == 0)
            continue;
        // The first used slot's type is kept only for the refusal message.
        if (firstType == 0)
            firstType = type;
        // A FAT entry whose start sector is 0 is skipped like a non-FAT one.
        if (!isFatType(type) || le32(mbr, at + 8) == 0)
            continue;
        const bool active = quint8(mbr[at]) == 0x80;
        // An active (0x80) entry replaces an earlier inactive choice, but never an earlier active
        // one. With slot 0 FAT inactive and slot 1 FAT active, slot 1 becomes drive C:.
        if (chosen < 0 || (active && quint8(mbr[446 + 16 * chosen]) != 0x80))
            chosen = i;
    }
    if (chosen < 0) {
        const QString what = firstType == 0 ? QString::fromUtf8("пустая таблица разделов")
                                            : partitionTypeName(firstType);
        return refused(format,
            QString::fromUtf8("На диске нет раздела FAT (первый раздел: %1); "
                              "диском C: может быть только раздел FAT.")
                .arg(what));
    }
    // The start is counted in 512-byte sectors, so a start of 2048 puts the boot sector at byte
    // 1048576.
    const qint64 offset = qint64(le32(mbr, 446 + 16 * chosen + 8)) * kSector;
    const QByteArray boot = readAt(file, offset, kSector);
    // The chosen partition must itself begin with a FAT boot sector that passes every field test.
    if (!isFatBootSector(boot)) {
        return refused(format,
            QString::fromUtf8("Раздел FAT образа повреждён: его загрузочный сектор не "
                              "читается как FAT."));
    }
    return usable(boot, offset, format);
}

} // namespace

Volume probe(const QString &hostPath)
{
    QFile file;
    if (QString reason; !openImage(file, hostPath, reason))
        return refused(QString(), reason);
    const qint64 size = file.size();
    const QByteArray head = readAt(file, 0, kSector);
    // The last sector is read only when the file holds a whole one; a shorter file is refused just
    // below by its head size.
    const QByteArray tail = size >= kSector ? readAt(file, size - kSector, kSector) : QByteArray();
    if (head.size() < kSector)
        return refused(QString(), QString::fromUtf8("Файл слишком мал для образа диска."));
    const QString container = containerFormat(head, tail);
    // Containers are refused before any FAT or partition test is tried on their first sector.
    if (!container.isEmpty())
        return refused(container, convertHint(container));
    // A footer in the last sector with no container type means the bytes before it are used like a
    // raw image; only the format name differs.
    const bool fixedVhd = tail.startsWith("conectix");
    // The boot sector test comes before the partition table test, so an image whose first sector
    // passes it is used as a volume at offset 0.
    if (isFatBootSector(head))
        return usable(head, 0, fixedVhd ? QStringLiteral("fixed VHD") : QStringLiteral("FAT"));
    if (hasMbrSignature(head))
        return fromPartitionTable(
            file, head, fixedVhd ? QStringLiteral("fixed VHD") : QStringLiteral("MBR disk"));
    return refused(QString(),
        QString::fromUtf8("Файл не похож на образ диска: в нём нет ни загрузочного "
                          "сектора FAT, ни таблицы разделов."));
}

} // namespace DiskImage
