/*
 * Looks up a path in the FAT volume of a raw image, reading only from the image. read opens the
 * volume at its offset and derives the layout from the boot sector. Then, for each path part, it
 * loads a folder's bytes and scans its 32-byte entries for the name. Folders are loaded whole,
 * either from the fixed root area of FAT12 and FAT16 or by following a cluster chain through the
 * FAT. The matched entry's size, first cluster and timestamps land in Entry. A missing name still
 * gives true with found unset, while a read or layout failure gives false.
 */
#include "core/file/fatentry.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

namespace FatEntry {

namespace {

constexpr int kEntryBytes = 32;
constexpr quint8 kLongNamePart = 0x0f;
constexpr quint8 kVolumeLabel = 0x08;
constexpr quint8 kDirectory = 0x10;
// No FAT folder holds more entries than this.
constexpr qint64 kLargestFolder = qint64(65536) * kEntryBytes;

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char *p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}

// The characters of one long-name entry, up to its terminating NUL.
QString longNamePart(const char *e)
{
    // An entry holds thirteen two-byte characters at these offsets; a 0 ends the part early.
    static const int offsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    QString part;
    for (const int at : offsets) {
        const quint16 c = le16(e + at);
        if (c == 0)
            break;
        part += QChar(c);
    }
    return part;
}

QString shortName(const char *e)
{
    QByteArray base(e, 8);
    QByteArray extension(e + 8, 3);
    // A first byte of 0x05 stands for a name starting with 0xe5, the byte that would otherwise
    // mark a deleted entry.
    if (quint8(base[0]) == 0x05)
        base[0] = char(0xe5);
    base = base.trimmed();
    extension = extension.trimmed();
    // Padding spaces are trimmed and the dot is added only when there is an extension, so "README
    // " with "TXT" gives README.TXT.
    return QString::fromLatin1(extension.isEmpty() ? base : base + '.' + extension);
}

// The volume's layout, from its boot sector, and the reads that follow it.
class Volume {
public:
    bool open(const QString &imagePath, qint64 offset);
    // The bytes of the root folder (cluster 0) or of the folder starting at cluster.
    bool folder(quint32 cluster, QByteArray &bytes);
    bool isFat32() const { return m_fatBits == 32; }

private:
    bool readAt(qint64 at, qint64 length, QByteArray &out);
    // The cluster after cluster in its chain, 0 at its end; false for a damaged link.
    bool next(quint32 cluster, quint32 &following);

    QFile m_file;
    qint64 m_offset = 0;
    int m_fatBits = 0;
    qint64 m_fatStart = 0;
    qint64 m_rootStart = 0;
    qint64 m_rootBytes = 0;
    qint64 m_dataStart = 0;
    qint64 m_clusterBytes = 0;
    quint32 m_rootCluster = 0;
    quint32 m_clusters = 0;
};

bool Volume::readAt(qint64 at, qint64 length, QByteArray &out)
{
    if (!m_file.seek(at))
        return false;
    out = m_file.read(length);
    // A short read counts as failure, so callers never work on a partial sector or cluster.
    return out.size() == length;
}

bool Volume::open(const QString &imagePath, qint64 offset)
{
    m_file.setFileName(imagePath);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_offset = offset;
    QByteArray boot;
    if (!readAt(offset, 512, boot))
        return false;
    const char *b = boot.constData();
    const qint64 sectorBytes = le16(b + 11);
    const qint64 perCluster = quint8(b[13]);
    const qint64 reserved = le16(b + 14);
    const qint64 fats = quint8(b[16]);
    const qint64 rootEntries = le16(b + 17);
    const qint64 sectors = le16(b + 19) != 0 ? le16(b + 19) : le32(b + 32);
    const qint64 fatSectors = le16(b + 22) != 0 ? le16(b + 22) : le32(b + 36);
    // With any of these zero there would be no cluster size or no FAT to follow, so the layout is
    // refused.
    if (sectorBytes < 512 || perCluster == 0 || fats == 0 || fatSectors == 0)
        return false;
    // The root area's sectors round up: 512 entries × 32 bytes / 512 gives 32 sectors. A zero
    // entry count gives no fixed root area.
    const qint64 rootSectors = (rootEntries * kEntryBytes + sectorBytes - 1) / sectorBytes;
    const qint64 dataSector = reserved + fats * fatSectors + rootSectors;
    // The sector count must reach past the data area's start, or no cluster would exist.
    if (sectors <= dataSector)
        return false;
    const qint64 clusters = (sectors - dataSector) / perCluster;
    // The FAT width follows from the cluster count alone: 4084 clusters give FAT12, 4085 give
    // FAT16 and 65525 give FAT32.
    m_fatBits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
    m_clusters = quint32(clusters);
    m_fatStart = offset + reserved * sectorBytes;
    m_rootStart = offset + (reserved + fats * fatSectors) * sectorBytes;
    m_rootBytes = rootSectors * sectorBytes;
    m_dataStart = offset + dataSector * sectorBytes;
    m_clusterBytes = perCluster * sectorBytes;
    // Only FAT32 keeps a root cluster; the 0 elsewhere makes folder() read the fixed root area.
    m_rootCluster = isFat32() ? le32(b + 44) : 0;
    return true;
}

bool Volume::next(quint32 cluster, quint32 &following)
{
    QByteArray raw;
    quint32 value = 0;
    if (m_fatBits == 12) {
        // FAT12 packs two entries in three bytes, so cluster 3 is read at byte 4. An odd cluster
        // takes the top twelve bits, an even one the bottom twelve.
        if (!readAt(m_fatStart + cluster + cluster / 2, 2, raw))
            return false;
        value = le16(raw.constData());
        value = (cluster & 1) ? value >> 4 : value & 0xfff;
        // End marks become 0, so callers see one end value whatever the FAT width.
        if (value >= 0xff8)
            value = 0;
    } else if (m_fatBits == 16) {
        if (!readAt(m_fatStart + qint64(cluster) * 2, 2, raw))
            return false;
        value = le16(raw.constData());
        if (value >= 0xfff8)
            value = 0;
    } else {
        if (!readAt(m_fatStart + qint64(cluster) * 4, 4, raw))
            return false;
        // The top four bits of a FAT32 entry are not part of the link.
        value = le32(raw.constData()) & 0x0fffffff;
        if (value >= 0x0ffffff8)
            value = 0;
    }
    following = value;
    // A link is accepted only as 0 or a data cluster number from 2 through m_clusters + 1.
    return value == 0 || (value >= 2 && value < m_clusters + 2);
}

bool Volume::folder(quint32 cluster, QByteArray &bytes)
{
    // The FAT12 or FAT16 root is read in one piece from its fixed area.
    if (cluster == 0 && !isFat32())
        return readAt(m_rootStart, m_rootBytes, bytes);
    if (cluster == 0)
        cluster = m_rootCluster;
    bytes.clear();
    // A chain that loops, or runs past any folder's size, is a damaged one.
    while (cluster != 0) {
        // The cluster number is checked before each read, so a bad number fails instead of reading
        // outside the data area.
        if (cluster < 2 || cluster >= m_clusters + 2 || bytes.size() >= kLargestFolder)
            return false;
        QByteArray piece;
        // next() overwrites cluster with the following link, so an end mark, read as 0, ends the
        // loop.
        if (!readAt(m_dataStart + qint64(cluster - 2) * m_clusterBytes, m_clusterBytes, piece)
            || !next(cluster, cluster))
            return false;
        bytes += piece;
    }
    return true;
}

// Finds name among a folder's entries.
void findIn(const QByteArray &folder, const QString &name, bool fat32, Entry &entry)
{
    entry = Entry();
    QString longName;
    for (qsizetype at = 0; at + kEntryBytes <= folder.size(); at += kEntryBytes) {
        const char *e = folder.constData() + at;
        const quint8 first = quint8(e[0]);
        const quint8 attributes = quint8(e[11]);
        // A first byte of 0 marks the end of the used entries; nothing after it is scanned.
        if (first == 0)
            return;
        // A deleted entry drops any long name gathered, so that name cannot attach to the next
        // short entry.
        if (first == 0xe5) {
            longName.clear();
            continue;
        }
        if ((attributes & 0x3f) == kLongNamePart) {
            // The parts come last first; the one marked 0x40 starts a name.
            longName = (first & 0x40) ? longNamePart(e) : longNamePart(e) + longName;
            continue;
        }
        // The gathered long name belongs to this short entry only, so it is cleared before any
        // skip.
        const QString known = longName;
        longName.clear();
        if (attributes & kVolumeLabel)
            continue;
        // Either the 8.3 name or the long name may match, with case ignored.
        if (shortName(e).compare(name, Qt::CaseInsensitive) != 0
            && (known.isEmpty() || known.compare(name, Qt::CaseInsensitive) != 0))
            continue;
        entry.found = true;
        entry.directory = attributes & kDirectory;
        entry.size = le32(e + 28);
        // The high half of the first cluster is used only on FAT32.
        entry.firstCluster = (fat32 ? quint32(le16(e + 20)) << 16 : 0) | le16(e + 26);
        entry.createHundredths = quint8(e[13]);
        entry.createTime = le16(e + 14);
        entry.createDate = le16(e + 16);
        entry.writeTime = le16(e + 22);
        entry.writeDate = le16(e + 24);
        return;
    }
}

} // namespace

bool read(const QString &imagePath, qint64 offset, const QString &path, Entry &entry)
{
    entry = Entry();
    Volume volume;
    if (!volume.open(imagePath, offset))
        return false;
    // Empty parts are dropped, so "/WINDOWS//win.ini" and "WINDOWS/win.ini" walk the same folders.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    quint32 cluster = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray folder;
        if (!volume.folder(cluster, folder))
            return false;
        findIn(folder, parts[i], volume.isFat32(), entry);
        // A missing part returns true with found unset; the last part's entry is returned whether
        // it is a file or a folder.
        if (!entry.found || i + 1 == parts.size())
            return true;
        if (!entry.directory) {
            // A file where a folder should be: nothing of that name.
            entry = Entry();
            return true;
        }
        // The next part is looked up in the folder starting at this entry's first cluster.
        cluster = entry.firstCluster;
    }
    return true;
}

} // namespace FatEntry
