// SPDX-License-Identifier: GPL-3.0-or-later
#include "memoclipboard.h"

#include "core/text/textdocument.h"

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
    return TextDocument::toPage(text, page);
}

} // namespace MemoClipboard
