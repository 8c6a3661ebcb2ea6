// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/fileio.h"

#include "core/file/fileioplatform.h"

#include <algorithm>
#include <cstring>

namespace FileIO {

qsizetype BytesSource::read(char *buffer, qsizetype capacity)
{
    const qsizetype n = std::min(capacity, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

QString cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (xdg.startsWith(QLatin1Char('/')))
        return xdg + QLatin1String("/bootpad");
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + QLatin1String("/.cache/bootpad");
}

FileError writeFile(const QString &hostPath, const QByteArray &bytes)
{
    BytesSource source(bytes);
    return writeFile(hostPath, source);
}

qint64 defaultMaxFileSize()
{
    // The editor's text buffer holds offsets of 31 bits.
    constexpr qint64 Largest = 0x7ffffffe;
    // The editor holds the text once, as bytes, beside a copy for undo at times; a tenth
    // of the memory keeps the whole program well inside it.
    const qint64 memory = Platform::physicalMemory();
    if (memory > 0)
        return std::min(Largest, memory / 10);
    return qint64(512) * 1024 * 1024;
}

} // namespace FileIO
