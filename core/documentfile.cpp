#include "documentfile.h"

#include "bytescan.h"

#include <algorithm>
#include <cstring>

namespace DocumentFile {

QByteArray linesFromFile(QByteArray bytes)
{
    char *data = bytes.data();
    const qsizetype size = bytes.size();
    // Each stretch up to a CR moves down in one piece; the CR becomes '\n' and swallows
    // an LF right after it. Nothing moves before the first CR, and nothing is written
    // past the CR the scan stands at, so the scan reads the file as it was.
    qsizetype in = 0;
    qsizetype out = 0;
    ByteScan::forEach(QByteArrayView(data, size), '\r', [&](qsizetype cr) {
        if (out != in)
            std::memmove(data + out, data + in, size_t(cr - in));
        out += cr - in;
        data[out++] = '\n';
        in = cr + 1;
        if (in < size && data[in] == '\n')
            ++in;
    });
    if (out != in)
        std::memmove(data + out, data + in, size_t(size - in));
    out += size - in;
    bytes.truncate(out);
    return bytes;
}

QString textFromBytes(const QByteArray &bytes, const CodePage &page)
{
    // The line-break rules live in linesFromFile alone.
    return page.decode(linesFromFile(bytes));
}

QByteArray bytesFromText(const QString &text, const CodePage &page)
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
        const qsizetype take = std::min(piece.size() - m_pos, (capacity - n) / 2);
        if (take == 0)
            break;
        const char *from = piece.data() + m_pos;
        qsizetype copied = 0;
        ByteScan::forEach(QByteArrayView(from, take), '\n', [&](qsizetype lf) {
            std::memcpy(buffer + n, from + copied, size_t(lf - copied));
            n += lf - copied;
            buffer[n++] = '\r';
            buffer[n++] = '\n';
            copied = lf + 1;
        });
        std::memcpy(buffer + n, from + copied, size_t(take - copied));
        n += take - copied;
        m_pos += take;
    }
    return n;
}

} // namespace DocumentFile
