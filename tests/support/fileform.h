// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/documentfile.h"
#include "core/text/textdocument.h"

#include <QByteArray>

// The bytes Save would write for a text: its file form, CR LF between lines.
inline QByteArray fileFormOf(const TextDocument &text)
{
    const TextDocument::Pieces pieces = text.all();
    DocumentFile::CrLfSource source(pieces.first, pieces.second);
    source.rewind();
    QByteArray bytes;
    char piece[4096];
    for (qsizetype n; (n = source.read(piece, sizeof piece)) > 0;)
        bytes.append(piece, n);
    return bytes;
}
