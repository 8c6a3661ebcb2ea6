// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/fatvolume.h"

#include <algorithm>

namespace {

// Every directory slot is 32 bytes; directories are walked in steps of this size, and slotOffset
// points at the start of one.
constexpr qint64 kEntryBytes = 32;
// The FAT is read and cached in blocks of 64 KiB, one read per block not yet in m_fatCache, so
// walking a chain does not seek for every cluster.
constexpr qint64 kFatBlock = 1 << 16;
// Attribute value of a long-name part; parseStretch compares it after masking with 0x3F.
constexpr quint8 kLongNameAttributes = 0x0F;
// A slot whose first byte is this is deleted, and is counted as a free slot.
constexpr quint8 kDeleted = 0xE5;

quint16 word16(const QByteArray &b, qint64 at)
{
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 word32(const QByteArray &b, qint64 at)
{
    // Low word first: bytes 78 56 34 12 give 0x12345678.
    return quint32(word16(b, at)) | quint32(word16(b, at + 2)) << 16;
}

bool powerOfTwo(unsigned v)
{
    // 8 & 7 is 0, so 8 passes; 6 & 5 is 4, so 6 fails; 0 is excluded explicitly.
    return v != 0 && (v & (v - 1)) == 0;
}

// The checksum of an 8.3 name that each of its long-name entries carries.
quint8 shortNameSum(const QByteArray &entry, qint64 at)
{
    quint8 sum = 0;
    // Rotates the sum right by one bit, then adds each of the 11 name bytes; parseStretch compares
    // the result with byte 13 of the long-name parts.
    for (int i = 0; i < 11; ++i)
        sum = quint8(((sum & 1) << 7) + (sum >> 1) + quint8(entry[at + i]));
    return sum;
}

// The 13 UTF-16 characters of one long-name entry, up to its terminator.
QString longNamePart(const QByteArray &b, qint64 at)
{
    // The 13 characters lie in three runs of 5, 6 and 2, at these offsets.
    static constexpr int kOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    QString part;
    for (int offset : kOffsets) {
        const quint16 c = word16(b, at + offset);
        // 0x0000 ends the name and 0xFFFF pads after it, so either one stops the part.
        if (c == 0x0000 || c == 0xFFFF)
            break;
        part.append(QChar(c));
    }
    return part;
}

QString shortNameOf(const QByteArray &b, qint64 at)
{
    QByteArray base = b.mid(at, 8);
    // A stored 0x05 stands for a real 0xE5 first character, because 0xE5 in that place marks the
    // slot as deleted.
    if (quint8(base[0]) == 0x05)
        base[0] = char(kDeleted);
    const QString name = QString::fromLatin1(base).trimmed();
    const QString extension = QString::fromLatin1(b.mid(at + 8, 3)).trimmed();
    // A blank extension gives no dot: "README" stays "README".
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

} // namespace

QString FatVolume::Entry::name() const
{
    if (!longName.isEmpty())
        return longName;
    const qsizetype dot = shortName.indexOf(QLatin1Char('.'));
    QString base = dot < 0 ? shortName : shortName.left(dot);
    QString extension = dot < 0 ? QString() : shortName.mid(dot + 1);
    // With shortName "CONFIG.SYS" and caseBits 0x08 the result is "config.SYS".
    if (caseBits & 0x08)
        base = base.toLower();
    if (caseBits & 0x10)
        extension = extension.toLower();
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

bool FatVolume::Entry::matches(const QString &name) const
{
    // shortName carries its dot, so "config.sys" matches "CONFIG.SYS"; either name matches as a
    // whole.
    return shortName.compare(name, Qt::CaseInsensitive) == 0
        || (!longName.isEmpty() && longName.compare(name, Qt::CaseInsensitive) == 0);
}

FatVolume::FatVolume(const QString &imagePath, qint64 offset)
    : m_file(imagePath)
{
    // Every early return leaves m_open false, so isOpen() reports the failure.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    QByteArray boot;
    if (!readAt(offset, 512, boot))
        return;
    m_sectorBytes = word16(boot, 11);
    const quint8 sectorsPerCluster = quint8(boot[13]);
    const qint64 reserved = word16(boot, 14);
    m_fats = quint8(boot[16]);
    const qint64 rootEntries = word16(boot, 17);
    // The 16-bit sector count is used when it is nonzero, else the 32-bit one.
    const qint64 sectors = word16(boot, 19) != 0 ? word16(boot, 19) : word32(boot, 32);
    m_media = quint8(boot[21]);
    const qint64 fatSectors = word16(boot, 22) != 0 ? word16(boot, 22) : word32(boot, 36);
    // These checks run before any value is used as a multiplier or divisor below.
    if (m_sectorBytes < 512 || m_sectorBytes > 4096 || !powerOfTwo(unsigned(m_sectorBytes))
        || !powerOfTwo(sectorsPerCluster) || reserved < 1 || m_fats < 1 || fatSectors < 1)
        return;
    m_clusterBytes = m_sectorBytes * sectorsPerCluster;
    m_fatStart = offset + reserved * m_sectorBytes;
    m_fatBytes = fatSectors * m_sectorBytes;
    m_rootStart = m_fatStart + m_fats * m_fatBytes;
    // Rounded up to whole sectors: 10 root entries take 320 bytes and so reserve 512.
    m_rootBytes = (rootEntries * kEntryBytes + m_sectorBytes - 1) / m_sectorBytes * m_sectorBytes;
    m_dataStart = m_rootStart + m_rootBytes;
    const qint64 dataSectors
        = sectors - (reserved + m_fats * fatSectors + m_rootBytes / m_sectorBytes);
    if (dataSectors <= 0)
        return;
    // The integer division drops any partial cluster at the end of the volume.
    m_clusters = quint32(dataSectors / sectorsPerCluster);
    // The cluster count alone picks the FAT width: 2847 clusters gives FAT12, 30000 gives FAT16,
    // 70000 gives FAT32, whose root cluster is read from the boot sector.
    if (m_clusters < 4085) {
        m_bits = 12;
        m_endOfChain = 0xFF8;
    } else if (m_clusters < 65525) {
        m_bits = 16;
        m_endOfChain = 0xFFF8;
    } else {
        m_bits = 32;
        m_endOfChain = 0x0FFFFFF8;
        m_rootCluster = word32(boot, 44);
    }
    // A FAT too small for its clusters cannot be read as a FAT.
    if ((qint64(m_clusters) + 2) * m_bits / 8 > m_fatBytes)
        return;
    // Reached only once every check above has passed; readContent refuses to run without it.
    m_open = true;
}

bool FatVolume::readAt(qint64 offset, qint64 length, QByteArray &out)
{
    if (offset < 0 || !m_file.seek(offset))
        return false;
    out = m_file.read(length);
    // A short read, past the end of the image, counts as a failure.
    return out.size() == length;
}

qint64 FatVolume::clusterOffset(quint32 cluster) const
{
    // Data clusters are numbered from 2: cluster 2 starts at m_dataStart, and cluster 5 starts
    // three clusters later.
    return m_dataStart + qint64(cluster - 2) * m_clusterBytes;
}

QByteArray FatVolume::fatBytes(int copy, qint64 byteOffset, qint64 length)
{
    // The length is clipped to the end of the copy: byteOffset 65536 in a 70000-byte FAT leaves
    // 4464 bytes. A zero or negative result gives an empty array.
    length = std::min(length, m_fatBytes - byteOffset);
    QByteArray bytes;
    if (length > 0 && !readAt(m_fatStart + copy * m_fatBytes + byteOffset, length, bytes))
        bytes.clear();
    return bytes;
}

quint32 FatVolume::next(quint32 n, int copy)
{
    // FAT12 packs entries into 1.5 bytes, so cluster 5 starts at byte 7; FAT16 entries take 2
    // bytes and FAT32 entries take 4.
    const qint64 at = m_bits == 12 ? qint64(n) + n / 2 : qint64(n) * (m_bits / 8);
    const qint64 block = at / kFatBlock;
    // The copy number sits above the block number, so blocks of different copies get different
    // keys.
    const qint64 key = qint64(copy) << 40 | block;
    auto cached = m_fatCache.find(key);
    if (cached == m_fatCache.end()) {
        // One byte more than a block, so that a FAT12 entry never straddles two.
        cached = m_fatCache.insert(key, fatBytes(copy, block * kFatBlock, kFatBlock + 4));
    }
    const QByteArray &bytes = *cached;
    const qint64 inBlock = at - block * kFatBlock;
    const int width = m_bits == 32 ? 4 : 2;
    // An entry past the bytes that could be read gives 0. isDataCluster rejects 0, so any chain
    // walk ends there.
    if (inBlock + width > bytes.size())
        return 0;
    if (m_bits == 32)
        return word32(bytes, inBlock) & 0x0FFFFFFF;
    const quint16 value = word16(bytes, inBlock);
    if (m_bits == 16)
        return value;
    // FAT12: bytes 3F 12 give the word 0x123F. An odd cluster takes 0x123 from it, an even cluster
    // takes 0x23F.
    return n & 1 ? value >> 4 : value & 0xFFF;
}

qint64 FatVolume::freeBytes()
{
    qint64 free = 0;
    // Clusters 2 through m_clusters + 1 are the data clusters, and an entry of 0 marks one as
    // free.
    for (quint32 n = 2; n < m_clusters + 2; ++n) {
        if (next(n) == 0)
            ++free;
    }
    return free * m_clusterBytes;
}

QList<QPair<qint64, qint64>> FatVolume::directoryStretches(quint32 firstCluster)
{
    QList<QPair<qint64, qint64>> stretches;
    // The FAT12 and FAT16 root is a fixed region between the FATs and the data, not a chain.
    if (firstCluster == 0 && m_bits != 32) {
        stretches.append({m_rootStart, m_rootBytes});
        return stretches;
    }
    // A folder is never longer than the volume; a chain that is has a loop.
    quint32 cluster = firstCluster;
    // End-of-chain, bad and free values all lie outside the data cluster range, so any of them
    // ends the walk.
    for (quint32 steps = 0; isDataCluster(cluster) && steps <= m_clusters; ++steps) {
        stretches.append({clusterOffset(cluster), m_clusterBytes});
        cluster = next(cluster);
    }
    return stretches;
}

void FatVolume::parseStretch(const QByteArray &bytes, qint64 base, Directory &directory,
    QStringList &longParts, quint8 &longSum, bool &ended)
{
    for (qint64 at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const quint8 first = quint8(bytes[at]);
        // ended carries over between stretches, so the slots in later clusters after an end mark
        // also count as free.
        if (ended || first == 0x00) {
            // Everything after the end mark is free.
            ended = true;
            ++directory.freeSlots;
            continue;
        }
        if (first == kDeleted) {
            ++directory.freeSlots;
            // A deleted slot breaks any long name being gathered.
            longParts.clear();
            continue;
        }
        const quint8 attributes = quint8(bytes[at + 11]);
        if ((attributes & 0x3F) == kLongNameAttributes) {
            // The part with bit 0x40 comes first and holds the end of the name, which is why parts
            // are prepended and why this part starts a new name.
            if (first & 0x40)
                longParts.clear();
            longParts.prepend(longNamePart(bytes, at));
            longSum = quint8(bytes[at + 13]);
            continue;
        }
        const QString longName = longParts.join(QString());
        // Parts whose checksum does not match this short entry are dropped, so a leftover long
        // name never attaches to the wrong entry.
        const bool longNameBelongs = !longParts.isEmpty() && longSum == shortNameSum(bytes, at);
        longParts.clear();
        // A volume label is skipped, but only after the pending parts are cleared.
        if (attributes & kVolumeLabel)
            continue;
        Entry entry;
        entry.shortName = shortNameOf(bytes, at);
        if (entry.shortName == QLatin1String(".") || entry.shortName == QLatin1String(".."))
            continue;
        entry.longName = longNameBelongs ? longName : QString();
        entry.attributes = attributes;
        entry.caseBits = quint8(bytes[at + 12]);
        entry.firstCluster
            = word16(bytes, at + 26) | (m_bits == 32 ? quint32(word16(bytes, at + 20)) << 16 : 0);
        entry.size = word32(bytes, at + 28);
        entry.createHundredths = quint8(bytes[at + 13]);
        entry.createTime = word16(bytes, at + 14);
        entry.createDate = word16(bytes, at + 16);
        entry.writeTime = word16(bytes, at + 22);
        entry.writeDate = word16(bytes, at + 24);
        // The absolute offset of the short entry in the image, which exchangeContent rewrites.
        entry.slotOffset = base + at;
        directory.entries.append(entry);
    }
}

bool FatVolume::readDirectory(quint32 firstCluster, Directory &directory)
{
    // Cleared first, so no entries from an earlier call remain.
    directory = Directory();
    directory.growable = !(firstCluster == 0 && m_bits != 32);
    if (firstCluster == 0 && m_bits == 32)
        firstCluster = m_rootCluster;
    const QList<QPair<qint64, qint64>> stretches = directoryStretches(firstCluster);
    // There is no stretch when the first cluster is not a data cluster.
    if (stretches.isEmpty())
        return false;
    QStringList longParts;
    quint8 longSum = 0;
    bool ended = false;
    // The long-name state is shared across stretches, so a name split over a cluster boundary
    // still joins up.
    for (const auto &[offset, length] : stretches) {
        QByteArray bytes;
        if (!readAt(offset, length, bytes))
            return false;
        parseStretch(bytes, offset, directory, longParts, longSum, ended);
    }
    return true;
}

bool FatVolume::readContent(const Entry &entry, QByteArray &content)
{
    content.clear();
    // An empty file succeeds before any check of the volume or the chain.
    if (entry.size == 0)
        return true;
    if (!m_open || entry.isDirectory() || m_clusterBytes <= 0)
        return false;
    // Each step reads at least one cluster, so a chain that needs more steps than the
    // size has clusters loops.
    const qint64 wanted = qint64(entry.size);
    content.reserve(wanted);
    quint32 cluster = entry.firstCluster;
    while (content.size() < wanted) {
        if (!isDataCluster(cluster))
            return false;
        const quint32 first = cluster;
        qint64 length = m_clusterBytes;
        cluster = next(cluster);
        // The run grows while the next cluster is the adjacent one. For a size of 5000 with
        // 2048-byte clusters 10, 11 and 12 in a row, it grows to 6144 bytes and stops.
        while (content.size() + length < wanted && cluster == first + length / m_clusterBytes) {
            length += m_clusterBytes;
            cluster = next(cluster);
        }
        QByteArray run;
        // The last run is trimmed to the size: in that example, min(6144, 5000) = 5000.
        const qint64 take = std::min(length, wanted - content.size());
        if (!readAt(clusterOffset(first), take, run))
            return false;
        content.append(run);
    }
    return true;
}

bool FatVolume::findFolder(const QStringList &components, quint32 &folderCluster)
{
    // An empty path leads to the root and succeeds.
    folderCluster = 0;
    for (const QString &part : components) {
        Directory directory;
        if (!readDirectory(folderCluster, directory))
            return false;
        const auto found = std::find_if(directory.entries.cbegin(), directory.entries.cend(),
            [&part](const Entry &e) { return e.matches(part); });
        // The first entry that matches wins, including one whose long name is the same as another
        // entry's short name.
        if (found == directory.entries.cend() || !found->isDirectory())
            return false;
        folderCluster = found->firstCluster;
    }
    return true;
}

bool FatVolume::findEntry(const QStringList &components, Entry &entry, bool &found)
{
    found = false;
    quint32 cluster = 0;
    for (qsizetype i = 0; i < components.size(); ++i) {
        Directory directory;
        if (!readDirectory(cluster, directory))
            return false;
        const auto match = std::find_if(directory.entries.cbegin(), directory.entries.cend(),
            [&](const Entry &e) { return e.matches(components[i]); });
        // Nothing of that name, or a file where a folder should be.
        if (match == directory.entries.cend()
            || (i + 1 < components.size() && !match->isDirectory()))
            return true;
        entry = *match;
        cluster = match->firstCluster;
    }
    // An empty path finds nothing, because the root has no entry of its own.
    found = !components.isEmpty();
    return true;
}

bool FatVolume::writeAt(qint64 offset, const QByteArray &bytes)
{
    // Each write opens its own read-write handle, so m_file stays read-only. The FAT cache is not
    // touched, since only directory slots change.
    QFile out(m_file.fileName());
    return out.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && out.seek(offset)
        && out.write(bytes) == bytes.size();
}

bool FatVolume::exchangeContent(const Entry &a, const Entry &b)
{
    // Cluster (high word), time and date of change, cluster (low word), size.
    constexpr qint64 kContent = 20;
    QByteArray entryA;
    QByteArray entryB;
    // The current slots are read back from the image rather than taken from the Entry fields. An
    // entry cannot be exchanged with itself.
    if (a.slotOffset == b.slotOffset || !readAt(a.slotOffset, kEntryBytes, entryA)
        || !readAt(b.slotOffset, kEntryBytes, entryB))
        return false;
    // Bytes 0 to 19 (name, marks, creation time) stay with each slot; bytes 20 to 31 are
    // exchanged.
    QByteArray newA = entryA.left(kContent) + entryB.mid(kContent);
    QByteArray newB = entryB.left(kContent) + entryA.mid(kContent);
    // The stretch of the image an entry lies in: the fixed root, or its cluster.
    const auto stretchOf = [this](qint64 slot) -> qint64 {
        // The fixed root counts as one stretch; any other slot belongs to the cluster that holds
        // it.
        if (m_bits != 32 && slot >= m_rootStart && slot < m_rootStart + m_rootBytes)
            return -1;
        return (slot - m_dataStart) / m_clusterBytes;
    };
    if (stretchOf(a.slotOffset) == stretchOf(b.slotOffset)) {
        // Both in one write, so that each chain always has exactly one entry.
        const qint64 from = std::min(a.slotOffset, b.slotOffset);
        const qint64 to = std::max(a.slotOffset, b.slotOffset) + kEntryBytes;
        QByteArray span;
        if (!readAt(from, to - from, span))
            return false;
        // The bytes between the two slots are written back exactly as they were read.
        span.replace(a.slotOffset - from, kEntryBytes, newA);
        span.replace(b.slotOffset - from, kEntryBytes, newB);
        return writeAt(from, span);
    }
    // Apart, b lets go of its chain before a takes it, so that no chain ever has two
    // entries: a kill between the writes leaves at most a chain that no entry holds,
    // which takes room but harms no file.
    QByteArray emptyB = entryB.left(kContent) + QByteArray(kEntryBytes - kContent, '\0');
    // Keeps b's own write time and date at bytes 22 to 25; the zeroed cluster words and size leave
    // b holding no chain.
    emptyB.replace(22, 4, entryB.mid(22, 4));
    // The writes stop at the first one that fails, in the order release b, fill a, then fill b.
    return writeAt(b.slotOffset, emptyB) && writeAt(a.slotOffset, newA)
        && writeAt(b.slotOffset, newB);
}
