#include "documentfile.h"

#include <cstring>

namespace DocumentFile {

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

QByteArray withCrLf(const QByteArray &lfText)
{
    const qsizetype breaks = lfText.count('\n');
    QByteArray bytes(lfText.size() + breaks, Qt::Uninitialized);
    char *out = bytes.data();
    const char *in = lfText.constData();
    const char *end = in + lfText.size();
    while (in < end) {
        const char *lf = static_cast<const char *>(std::memchr(in, '\n', size_t(end - in)));
        const char *stop = lf ? lf : end;
        std::memcpy(out, in, size_t(stop - in));
        out += stop - in;
        if (!lf)
            break;
        *out++ = '\r';
        *out++ = '\n';
        in = lf + 1;
    }
    return bytes;
}

} // namespace DocumentFile
