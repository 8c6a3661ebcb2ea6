#pragma once

#include "core/file/fileio.h"
#include "core/text/linetext.h"

// Turns a file, as it is read piece by piece, into the editor's text: each piece's line
// breaks become '\n' and are indexed while the piece is still in the cache, so the text
// is gone over once instead of once for each job.
class LineReader : public FileIO::Sink {
public:
    // Reads the file at hostPath (see FileIO::readInto) into lines, which are set only
    // when the read succeeds.
    static FileIO::ReadStatus read(const QString &hostPath, qint64 maxBytes, LineText &lines);

    void begin(qint64 size) override;
    void append(QByteArrayView piece) override;
    // The text so far; the reader is empty afterwards.
    LineText take();

private:
    void reserveBreaks(qsizetype pieceLength);

    QByteArray m_bytes;
    qsizetype m_length = 0;
    qint64 m_expected = 0;
    BreakList m_breaks;
    bool m_breaksReserved = false;
    bool m_afterCr = false;
};
