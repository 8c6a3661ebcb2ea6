// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/documentfile.h"

#include "core/text/linebreaks.h"

#include <algorithm>

namespace DocumentFile {

QByteArray linesFromFile(QByteArray bytes)
{
    bool afterCr = false;
    const qsizetype size = bytes.size();
    bytes.resize(size + LineBreaks::Slack);
    char *data = bytes.data();
    bytes.truncate(LineBreaks::fromFile(data, size, data, afterCr));
    return bytes;
}

CrLfSource::CrLfSource(QByteArray lfText)
    : m_owned(std::move(lfText))
{
    m_pieces[0] = m_owned;
}

CrLfSource::CrLfSource(QByteArrayView first, QByteArrayView second)
    : m_pieces{first, second}
{
}

void CrLfSource::rewind()
{
    m_piece = 0;
    m_pos = 0;
}

qsizetype CrLfSource::read(char *buffer, qsizetype capacity)
{
    qsizetype n = 0;
    while (m_piece < 2) {
        const QByteArrayView piece = m_pieces[m_piece];
        if (m_pos >= piece.size()) {
            ++m_piece;
            m_pos = 0;
            continue;
        }
        // A stretch that fits even if it were all breaks, each break growing to CR LF.
        const qsizetype room = capacity - n;
        const char *from = piece.data() + m_pos;
        qsizetype take = std::min(piece.size() - m_pos, (room - LineBreaks::Slack) / 2);
        if (take > 0) {
            n += LineBreaks::toFile(from, take, buffer + n);
        } else {
            // Too little room for whole blocks: one byte, or one break, at a time.
            take = from[0] == '\n' ? (room >= 2 ? 1 : 0) : (room >= 1 ? 1 : 0);
            if (take == 0)
                break;
            if (from[0] == '\n')
                buffer[n++] = '\r';
            buffer[n++] = from[0];
        }
        m_pos += take;
    }
    return n;
}

} // namespace DocumentFile
