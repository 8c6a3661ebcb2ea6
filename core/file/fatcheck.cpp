// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/fatcheck.h"

#include "core/file/fatvolume.h"

#include <QList>
#include <QSet>

#include <vector>

namespace FatCheck {

namespace {

Finding failed(const QString &check, const QString &entry = QString())
{
    return Finding{check, entry};
}

// The first entry of each FAT copy holds the media byte, and the copies agree.
Finding checkTables(FatVolume &volume)
{
    for (int copy = 0; copy < volume.fatCount(); ++copy) {
        // Entry 0 of each copy carries the media byte in its low eight bits. Any copy whose byte
        // differs from the volume's fails before the copies are compared.
        if ((volume.next(0, copy) & 0xFF) != volume.media())
            return failed(QStringLiteral("media byte"));
    }
    // The copies are compared a piece at a time, so a large FAT32 needs little memory.
    constexpr qint64 kPiece = 1 << 20;
    // Every copy from the second on is compared with the first, 1 MiB at a time; an empty read
    // counts as disagreement.
    for (int copy = 1; copy < volume.fatCount(); ++copy) {
        for (qint64 at = 0; at < volume.fatSizeBytes(); at += kPiece) {
            const QByteArray a = volume.fatBytes(0, at, kPiece);
            if (a.isEmpty() || a != volume.fatBytes(copy, at, kPiece))
                return failed(QStringLiteral("FAT copies"));
        }
    }
    return Finding();
}

// Walks the chains of the directory tree, marking each cluster a chain holds.
class ChainWalk {
public:
    // Cluster numbers index m_used directly: data clusters start at 2, so clusterCount + 2 slots
    // cover them all.
    explicit ChainWalk(FatVolume &volume)
        : m_volume(volume)
        , m_used(size_t(volume.clusterCount()) + 2, false)
    {
    }

    Finding folder(quint32 firstCluster, const QString &path)
    {
        // A FAT12 or FAT16 root (cluster 0) lies in a fixed area with no chain to walk; a FAT32
        // root has one starting at the root cluster.
        if (firstCluster != 0 || m_volume.fatBits() == 32) {
            const quint32 start = firstCluster != 0 ? firstCluster : m_volume.rootCluster();
            if (const Finding f = chain(start, path); !f.sound())
                return f;
        }
        FatVolume::Directory directory;
        if (!m_volume.readDirectory(firstCluster, directory))
            return failed(QStringLiteral("bad cluster number"), path);
        for (const FatVolume::Entry &entry : std::as_const(directory.entries)) {
            const QString inner = path + QLatin1Char('/') + entry.name();
            if (entry.isDirectory()) {
                // A folder entry's first cluster is checked before its folder is read or walked.
                if (!m_volume.isDataCluster(entry.firstCluster))
                    return failed(QStringLiteral("bad cluster number"), inner);
                if (const Finding f = folder(entry.firstCluster, inner); !f.sound())
                    return f;
                continue;
            }
            if (const Finding f = file(entry, inner); !f.sound())
                return f;
        }
        return Finding();
    }

private:
    Finding file(const FatVolume::Entry &entry, const QString &path)
    {
        const qint64 unit = m_volume.clusterBytes();
        // The number of clusters the size needs, rounded up, so 5000 bytes at 4096 per cluster
        // need 2.
        const qint64 wanted = (qint64(entry.size) + unit - 1) / unit;
        // An empty file has no chain, so a nonzero size with first cluster 0 fails the
        // chain-length check.
        if (entry.firstCluster == 0) {
            return wanted == 0 ? Finding() : failed(QStringLiteral("chain length"), path);
        }
        qint64 length = 0;
        if (const Finding f = chain(entry.firstCluster, path, &length); !f.sound())
            return f;
        return length == wanted ? Finding() : failed(QStringLiteral("chain length"), path);
    }

    Finding chain(quint32 cluster, const QString &path, qint64 *length = nullptr)
    {
        // The clusters of this chain, to tell a loop from a cluster another entry holds.
        QSet<quint32> own;
        while (true) {
            if (!m_volume.isDataCluster(cluster))
                return failed(QStringLiteral("bad cluster number"), path);
            // A cluster already in this chain means a loop. This is checked before m_used, which
            // also holds this chain's clusters, so a loop is not reported as a cross-link.
            if (own.contains(cluster))
                return failed(QStringLiteral("loop"), path);
            if (m_used[cluster])
                return failed(QStringLiteral("cross-link"), path);
            m_used[cluster] = true;
            own.insert(cluster);
            const quint32 next = m_volume.next(cluster);
            // The end mark stops the walk once the cluster is counted; a 0 link instead means the
            // chain runs into a free cluster.
            if (m_volume.isEndOfChain(next))
                break;
            if (next == 0)
                return failed(QStringLiteral("free cluster in a chain"), path);
            cluster = next;
        }
        // The length is the count of distinct clusters walked, which equals the steps taken since
        // any repeat is refused.
        if (length)
            *length = own.size();
        return Finding();
    }

    FatVolume &m_volume;
    // One bit a cluster: whether a chain walked so far holds it.
    std::vector<bool> m_used;
};

} // namespace

Finding check(FatVolume &volume)
{
    // A volume that failed to open is reported as a bad boot sector.
    if (!volume.isOpen())
        return failed(QStringLiteral("boot sector"));
    if (const Finding f = checkTables(volume); !f.sound())
        return f;
    ChainWalk walk(volume);
    // The tables are checked first, so chains are walked only on a FAT whose copies agree. The
    // walk starts at the root with an empty path, so entries read as /NAME.
    return walk.folder(0, QString());
}

} // namespace FatCheck
