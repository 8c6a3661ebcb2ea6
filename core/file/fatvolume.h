// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A FAT12, FAT16 or FAT32 volume inside an image file, read directly: its boot sector,
// its first FAT and its directories. Nothing here writes, except exchangeContent, which
// rewrites two directory entries of a volume that passed its check.
class FatVolume {
public:
    // One directory entry: its names, marks and first cluster, and where its 32-byte
    // short entry lies in the image file.
    struct Entry {
        QString shortName; // "CONFIG.SYS", as stored (upper case)
        QString longName; // empty when the entry has none
        quint8 attributes = 0;
        // The case bits Windows NT keeps for an 8.3 name in lower case (0x08 the base,
        // 0x10 the extension).
        quint8 caseBits = 0;
        quint32 firstCluster = 0;
        quint32 size = 0;
        qint64 slotOffset = 0;
        // The time of the last change, and the time of creation with its hundredths, as
        // DOS stores them.
        quint16 writeDate = 0;
        quint16 writeTime = 0;
        quint16 createDate = 0;
        quint16 createTime = 0;
        quint8 createHundredths = 0;

        bool isDirectory() const { return attributes & kDirectory; }
        bool isReadOnly() const { return attributes & kReadOnly; }
        // The name the entry is known by: its long name, else its short one in the case
        // its case bits give.
        QString name() const;
        bool matches(const QString &name) const;
    };
    // The entries of a directory (without "." and "..") and how many of its slots are
    // free for new entries without it growing.
    struct Directory {
        QList<Entry> entries;
        int freeSlots = 0;
        // Whether the directory can grow (all but the fixed root of FAT12 and FAT16).
        bool growable = true;
    };

    static constexpr quint8 kReadOnly = 0x01;
    static constexpr quint8 kHidden = 0x02;
    static constexpr quint8 kSystem = 0x04;
    static constexpr quint8 kVolumeLabel = 0x08;
    static constexpr quint8 kDirectory = 0x10;
    static constexpr quint8 kArchive = 0x20;

    // The volume whose boot sector lies at offset in the image; isOpen() tells whether it
    // could be read as FAT.
    FatVolume(const QString &imagePath, qint64 offset);

    bool isOpen() const { return m_open; }
    int fatBits() const { return m_bits; }
    quint8 media() const { return m_media; }
    int fatCount() const { return m_fats; }
    quint32 clusterCount() const { return m_clusters; }
    qint64 clusterBytes() const { return m_clusterBytes; }
    // The first cluster of the root directory; 0 for the fixed root of FAT12 and FAT16.
    quint32 rootCluster() const { return m_rootCluster; }

    // The FAT entry of cluster n in the first FAT copy (masked to 28 bits on FAT32), or
    // in copy `copy`.
    quint32 next(quint32 n, int copy = 0);
    bool isEndOfChain(quint32 value) const { return value >= m_endOfChain; }
    bool isDataCluster(quint32 value) const { return value >= 2 && value < m_clusters + 2; }
    // The volume's free space by its FAT.
    qint64 freeBytes();
    // The raw bytes of a FAT copy, from byteOffset; fewer at its end.
    QByteArray fatBytes(int copy, qint64 byteOffset, qint64 length);
    qint64 fatSizeBytes() const { return m_fatBytes; }
    // Where a FAT copy starts in the image file.
    qint64 fatOffset(int copy) const { return m_fatStart + copy * m_fatBytes; }

    // The directory whose first cluster is given (0 for the fixed root), read up to the
    // end of its chain; false when it could not be read.
    bool readDirectory(quint32 firstCluster, Directory &directory);
    // The folder that the components lead to from the root, matched by long or short
    // name regardless of case; its first cluster in folderCluster. False when a part of
    // the path is missing or not a folder.
    bool findFolder(const QStringList &components, quint32 &folderCluster);
    // The entry that the components lead to from the root, matched the same way; found
    // is false when there is none. False when a directory on the way cannot be read.
    bool findEntry(const QStringList &components, Entry &entry, bool &found);

    // The content of a file entry: its chain read up to its size, runs of adjacent
    // clusters in one read each. False when the chain is shorter than the size, leaves
    // the volume or loops, or the image cannot be read.
    bool readContent(const Entry &entry, QByteArray &content);

    // Exchanges the content of two entries of one directory: their first cluster, size
    // and time of change. Names, marks and creation times stay with each entry. The
    // exchange is one write when both entries lie in one stretch of the image (the same
    // cluster, or the fixed root); else b gives up its chain first.
    bool exchangeContent(const Entry &a, const Entry &b);

private:
    bool readAt(qint64 offset, qint64 length, QByteArray &out);
    bool writeAt(qint64 offset, const QByteArray &bytes);
    qint64 clusterOffset(quint32 cluster) const;
    // The image stretches of a directory: one for the fixed root, one a cluster else.
    QList<QPair<qint64, qint64>> directoryStretches(quint32 firstCluster);
    void parseStretch(const QByteArray &bytes, qint64 base, Directory &directory,
        QStringList &longParts, quint8 &longSum, bool &ended);

    QFile m_file;
    bool m_open = false;
    qint64 m_sectorBytes = 0;
    qint64 m_clusterBytes = 0;
    qint64 m_fatStart = 0;
    qint64 m_fatBytes = 0;
    qint64 m_rootStart = 0;
    qint64 m_rootBytes = 0;
    qint64 m_dataStart = 0;
    quint32 m_clusters = 0;
    quint32 m_rootCluster = 0;
    quint32 m_endOfChain = 0;
    int m_bits = 0;
    int m_fats = 0;
    quint8 m_media = 0;
    // FAT blocks read so far, by copy and block number.
    QHash<qint64, QByteArray> m_fatCache;
};
