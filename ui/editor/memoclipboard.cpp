#include "memoclipboard.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

// Keeps the bytes and decodes them only when another program asks for the text, so that
// selecting a large stretch (which offers the X11 primary selection) costs one copy.
class BytesMimeData : public QMimeData {
public:
    BytesMimeData(const QByteArray &bytes, const CodePage &page)
        : m_bytes(bytes)
        , m_page(&page)
    {
    }

    QStringList formats() const override
    {
        return {QStringLiteral("text/plain"), QString::fromLatin1(MemoClipboard::MimeType)};
    }

    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == QLatin1String(MemoClipboard::MimeType))
            return QByteArray::number(m_page->id()) + '\n' + m_bytes;
        if (mimeType != QLatin1String("text/plain"))
            return {};
        const QString text = m_page->decode(m_bytes);
        if (type.id() == QMetaType::QByteArray)
            return text.toUtf8();
        return text;
    }

private:
    QByteArray m_bytes;
    const CodePage *m_page;
};

// The bytes of a private payload "page id, '\n', bytes" read in page.
std::optional<QByteArray> fromPayload(const QByteArray &payload, const CodePage &page)
{
    const qsizetype split = payload.indexOf('\n');
    bool ok = false;
    const int id = split < 0 ? 0 : payload.left(split).toInt(&ok);
    if (!ok || !CodePage::supported().contains(id))
        return std::nullopt;
    QByteArray bytes = payload.mid(split + 1);
    if (id == page.id())
        return bytes;
    return MemoClipboard::fromText(CodePage::get(id).decode(bytes), page);
}

} // namespace

namespace MemoClipboard {

void put(const QByteArray &bytes, const CodePage &page, QClipboard::Mode mode)
{
    QGuiApplication::clipboard()->setMimeData(new BytesMimeData(bytes, page), mode);
}

std::optional<QByteArray> take(const CodePage &page, QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return std::nullopt;
    if (data->hasFormat(QLatin1String(MimeType))) {
        if (auto bytes = fromPayload(data->data(QLatin1String(MimeType)), page))
            return bytes;
    }
    if (!data->hasText())
        return std::nullopt;
    return fromText(data->text(), page);
}

QByteArray fromText(const QString &text, const CodePage &page)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out.append('\n');
        } else if (ch.unicode() == 0) {
            // What the editor shows as a NUL picture other programs hold as U+0000.
            out.append('\0');
        } else if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
            out.append('\n');
        } else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // One character outside the page, one '?'.
            ++i;
            out.append('?');
        } else {
            const int b = page.fromUnicode(ch);
            out.append(b < 0 ? '?' : char(b));
        }
    }
    return out;
}

} // namespace MemoClipboard
