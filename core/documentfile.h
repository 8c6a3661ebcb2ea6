#pragma once

#include "codepage.h"

#include <QByteArray>
#include <QString>

// The on-disk form of a document: 8-bit text in a code page with CR LF line breaks.
// In memory a document is its lines joined by '\n'.
namespace DocumentFile {

// CR LF, a lone CR and a lone LF each end a line; NUL bytes are kept (as U+2400).
QString textFromBytes(const QByteArray &bytes, const CodePage &page);
// Lines joined by CR LF; nothing is added after the last line. A paragraph separator
// (U+2029) counts as a line break as well as '\n'.
QByteArray bytesFromText(const QString &text, const CodePage &page);

// The file form of a text already in bytes of its code page with '\n' between lines.
QByteArray withCrLf(const QByteArray &lfText);

} // namespace DocumentFile
