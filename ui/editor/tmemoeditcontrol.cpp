/*
 * Adapts a TMemo to the find-and-replace component's text and byte interfaces, with each call
 * forwarding to the memo. As a QObject child of the memo it is destroyed with it. The byte calls
 * give the buffer's contiguous bytes, convert text into the memo's code page and replace several
 * byte ranges at once, with the text of each range supplied by textOf.
 */
#include "tmemoeditcontrol.h"

#include "core/text/textbuffer.h"
#include "tmemo.h"

TMemoEditControl::TMemoEditControl(TMemo *memo)
    : QObject(memo)
    , m_memo(memo)
{
    setObjectName(QStringLiteral("Memo1EditControl"));
}

const CodePage &TMemoEditControl::codePage() const
{
    return m_memo->codePage();
}

QString TMemoEditControl::text() const
{
    return m_memo->text();
}

int TMemoEditControl::textLength() const
{
    // The length is read from the buffer instead of building the whole text only to measure it.
    return int(m_memo->buffer().length());
}

QString TMemoEditControl::textRange(int start, int length) const
{
    return m_memo->textRange(start, length);
}

int TMemoEditControl::selStart() const
{
    return m_memo->selStart();
}

int TMemoEditControl::selLength() const
{
    return m_memo->selLength();
}

void TMemoEditControl::setSelStart(int start)
{
    m_memo->setSelStart(start);
}

void TMemoEditControl::setSelLength(int length)
{
    m_memo->setSelLength(length);
}

QString TMemoEditControl::selText() const
{
    return m_memo->selText();
}

void TMemoEditControl::replaceSel(const QString &text)
{
    m_memo->replaceSel(text);
}

void TMemoEditControl::replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts)
{
    m_memo->replaceRanges(ranges, texts);
}

QByteArrayView TMemoEditControl::textBytes()
{
    return m_memo->contiguousBytes();
}

QByteArray TMemoEditControl::bytesFor(const QString &text) const
{
    // Converts text through the memo's toPage, so search patterns compare against the same bytes
    // the buffer holds.
    return m_memo->toPage(text);
}

void TMemoEditControl::replaceByteRanges(
    std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf)
{
    m_memo->replaceByteRanges(ranges, textOf);
}

void TMemoEditControl::setFocus()
{
    // The editor shows its selection only while it has the focus, so its window must
    // become the active one, as the focus moving to a control of another window does.
    m_memo->activateWindow();
    // The focus is set only after activateWindow has made the memo's window the active one.
    m_memo->setFocus(Qt::OtherFocusReason);
}

void TMemoEditControl::scrollCaret()
{
    m_memo->scrollCaret();
}
