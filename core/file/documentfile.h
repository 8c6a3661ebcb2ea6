// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileio.h"

#include <QByteArray>
#include <QByteArrayView>

// The on-disk form of a document: 8-bit text in a code page with CR LF line breaks.
// In memory a document is its lines joined by '\n'.
namespace DocumentFile {

// The file's bytes with every line break (CR LF, a lone CR, a lone LF) made one '\n', as
// the editor holds them; NUL bytes are kept. Works in place, within the array's room.
QByteArray linesFromFile(QByteArray bytes);

// The file form of a text already in bytes of its code page with '\n' between lines,
// handed out piece by piece for writing.
class CrLfSource : public FileIO::Source {
public:
    explicit CrLfSource(QByteArray lfText);
    // The text as two stretches read one after the other (a text buffer's two pieces);
    // they must stay unchanged while the source is read.
    CrLfSource(QByteArrayView first, QByteArrayView second);
    void rewind() override;
    qsizetype read(char *buffer, qsizetype capacity) override;

private:
    QByteArray m_owned;
    QByteArrayView m_pieces[2];
    int m_piece = 0;
    qsizetype m_pos = 0;
};

} // namespace DocumentFile
