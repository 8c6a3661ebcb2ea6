// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"

#include <QTest>

// How a FileError reads in a failed QCOMPARE: its kind, action and every detail set.
inline char *toString(const FileError &error)
{
    // Kind and action always appear, as numbers; every other field appears only when it is set.
    QStringList parts{QStringLiteral("kind %1").arg(int(error.kind)),
        QStringLiteral("action %1").arg(int(error.action))};
    // Empty values are left out and others are quoted, so a path a.txt reads path "a.txt".
    const auto add = [&parts](const char *name, const QString &value) {
        if (!value.isEmpty())
            parts.append(QLatin1String(name) + QLatin1String(" \"") + value + QLatin1Char('"'));
    };
    add("path", error.path);
    add("image", error.image);
    add("holder", error.holder);
    add("format", error.format);
    add("detail", error.detail);
    if (error.sysErrno != 0)
        parts.append(QStringLiteral("errno %1").arg(error.sysErrno));
    // Each list is joined with commas; an empty list joins to an empty string and is left out.
    add("kept old", error.keptOldContent.join(QLatin1Char(',')));
    add("kept new", error.keptNewContent.join(QLatin1Char(',')));
    // QTest::toString returns a new char array, which QTest frees after printing.
    return QTest::toString(parts.join(QStringLiteral(", ")));
}
