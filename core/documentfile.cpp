#include "documentfile.h"

#include "bytescan.h"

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
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype n = 0;
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = in[i];
        if (b == '\r') {
            out[n++] = QLatin1Char('\n');
            if (i + 1 < size && in[i + 1] == '\n')
                ++i;
        } else if (b == 0) {
            out[n++] = QChar(CodePage::NulSymbol);
        } else {
            out[n++] = page.toUnicode(b);
        }
    }
    text.truncate(n);
    return text;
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
    while (m_piece < 2 && n < capacity) {
        const char *data = m_pieces[m_piece].data();
        const qsizetype size = m_pieces[m_piece].size();
        if (m_pos >= size) {
            ++m_piece;
            m_pos = 0;
            continue;
        }
        const auto *lf
            = static_cast<const char *>(std::memchr(data + m_pos, '\n', size_t(size - m_pos)));
        const qsizetype lineEnd = lf ? lf - data : size;
        const qsizetype take = std::min(lineEnd - m_pos, capacity - n);
        std::memcpy(buffer + n, data + m_pos, size_t(take));
        n += take;
        m_pos += take;
        if (m_pos < lineEnd || !lf)
            continue;
        // A break goes out whole or waits for the next piece.
        if (capacity - n < 2)
            break;
        buffer[n++] = '\r';
        buffer[n++] = '\n';
        ++m_pos;
    }
    return n;
}

} // namespace DocumentFile
