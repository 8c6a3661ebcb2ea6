// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/documentfile.h"
#include "core/text/codepage.h"

#include <QByteArray>
#include <QString>

// The document file form between characters and a file's bytes, written out plainly as
// the reference the editor's byte paths are checked against.
namespace TextForm {

// CR LF, a lone CR and a lone LF each end a line; NUL bytes are kept (as U+2400).
inline QString textFromBytes(const QByteArray &bytes, const CodePage &page)
{
    // The line-break rules live in linesFromFile alone.
    return page.decode(DocumentFile::linesFromFile(bytes));
}

// Lines joined by CR LF; nothing is added after the last line. A paragraph separator
// (U+2029) counts as a line break as well as '\n'.
inline QByteArray bytesFromText(const QString &text, const CodePage &page)
{
    const qsizetype breaks
        = text.count(QLatin1Char('\n')) + text.count(QChar(QChar::ParagraphSeparator));
    QByteArray bytes(text.size() + breaks, Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype n = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) {
            out[n++] = '\r';
            out[n++] = '\n';
        } else {
            const int b = page.fromUnicode(ch);
            out[n++] = b < 0 ? '?' : char(b);
        }
    }
    return bytes;
}

} // namespace TextForm
