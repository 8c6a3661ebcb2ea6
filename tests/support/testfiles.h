// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>

// Reading and writing the files a test works on.
namespace TestFiles {

// The file's bytes, or "<unreadable>" so that a comparison shows what went wrong.
inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// No write permission for anyone: refused even for root.
inline bool makeReadOnly(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
}

} // namespace TestFiles
