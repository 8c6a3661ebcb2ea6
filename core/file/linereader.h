// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileio.h"
#include "core/text/linetext.h"

// Turns a file, as it is read piece by piece, into the editor's text: each piece's line
// breaks become '\n' and are indexed while the piece is still in the cache, so the text
// is gone over once instead of once for each job.
//
// The limit counts the line index with the text: a file of nothing but line breaks needs
// four bytes of index for each, far more than the file itself.
class LineReader : public FileIO::Sink {
public:
    // Reads the file at hostPath (see FileIO::readInto) into lines, which are set only
    // when the read succeeds; TooLarge when the text and its index together would pass
    // maxBytes.
    static FileIO::ReadStatus read(const QString &hostPath, qint64 maxBytes, LineText &lines);

    explicit LineReader(qint64 maxBytes = -1)
        : m_maxBytes(maxBytes)
    {
    }

    void begin(qint64 size) override;
    void append(QByteArrayView piece) override;
    bool full() const override;
    // The text so far; the reader is empty afterwards.
    LineText take();

private:
    void reserveBreaks(qsizetype pieceLength);
    // Makes the text's room ready for writing up to needed bytes, ahead of the read.
    void readyFor(qsizetype needed);
    // The memory the text and its index take for length bytes and breaks breaks.
    static qint64 footprint(qint64 length, qint64 breaks);

    qint64 m_maxBytes;
    // Set when the first piece shows that the whole file's index would not fit.
    bool m_wontFit = false;

    QByteArray m_bytes;
    qsizetype m_length = 0;
    // The bytes of m_bytes' room made ready for writing.
    qsizetype m_ready = 0;
    qint64 m_expected = 0;
    BreakList m_breaks;
    bool m_breaksReserved = false;
    bool m_afterCr = false;
};
