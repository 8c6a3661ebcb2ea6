// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textdocument.h"

#include "core/text/codepage.h"

#include <algorithm>
#include <new>

namespace {

// Whether a stretch holds a line break, looking in both of its views, since the buffer's gap may
// split the stretch anywhere.
bool holdsBreak(const TextBuffer::Pieces &pieces)
{
    return pieces.first.contains('\n') || pieces.second.contains('\n');
}

} // namespace

TextDocument::TextDocument(const CodePage &page, QObject *parent)
    : QObject(parent)
    , m_page(&page)
{
}

TextDocument::~TextDocument() = default;

void TextDocument::setCodePage(const CodePage &page)
{
    // The pages are compared by address: setting the page already in use advances no revision and
    // tells no watcher.
    if (&page == m_page)
        return;
    m_page = &page;
    // No byte changes, but what the bytes read as does, so the revision still moves for anything
    // keyed on it.
    ++m_revision;
    Q_EMIT codePageChanged();
}

void TextDocument::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

qint64 TextDocument::limit() const
{
    // The capacity may be set above what 32-bit line positions allow, so the smaller of the two is
    // the limit that loads and edits are checked against.
    return std::min<qint64>(m_capacity, TextBuffer::MaxLength);
}

QString TextDocument::decoded(qsizetype start, qsizetype length) const
{
    const Pieces pieces = m_buffer.range(start, length);
    // Each byte stands for exactly one QChar, so the string is sized once to the byte count and
    // filled in place.
    QString text(pieces.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        for (const char c : piece)
            *out++ = m_page->charOf(uchar(c));
    }
    return text;
}

QByteArray TextDocument::toPage(const QString &text, const CodePage &page)
{
    QByteArray out;
    // Each UTF-16 unit gives at most one byte, and a CR LF pair or a surrogate pair gives one byte
    // for two, so the output never grows past this reserve.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r') {
            // CR LF is one break: the LF is skipped, so "a\r\nb" gives "a\nb", and a lone CR also
            // gives '\n'.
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
            // Everything else goes through the page, and a negative result is taken as a character
            // the page cannot hold.
            const int b = page.fromUnicode(ch);
            out.append(b < 0 ? '?' : char(b));
        }
    }
    return out;
}

template <class Replace> bool TextDocument::replaceWhole(qsizetype length, Replace replace)
{
    // Checked before the buffer is touched, so an oversized text leaves the old text and its undo
    // record; unlike an edit, it sends no editRefused().
    if (length > limit())
        return false;
    // The old length is taken first because the Change reports the whole old text as removed.
    const qsizetype before = m_buffer.length();
    try {
        // Only std::bad_alloc is caught, and the revision and changed() follow only a replacement
        // that returned.
        replace();
    } catch (const std::bad_alloc &) {
        return false;
    }
    ++m_revision;
    // All of the old text is removed and all of the new is inserted, with wholeText set; the
    // modified flag is left as it is, since a load is no edit.
    Q_EMIT changed({0, before, m_buffer.length(), true, true, {}, true});
    return true;
}

bool TextDocument::setBytes(QByteArray lfBytes)
{
    const qsizetype length = lfBytes.size();
    // The size is read before the lambda, since the lambda moves lfBytes into the buffer.
    return replaceWhole(length, [&] { m_buffer.setBytes(std::move(lfBytes)); });
}

bool TextDocument::setLines(LineText lines)
{
    const qsizetype length = lines.bytes.size();
    return replaceWhole(length, [&] { m_buffer.setLines(std::move(lines)); });
}

bool TextDocument::replace(
    qsizetype start, qsizetype removeLength, QByteArrayView bytes, EditKind kind)
{
    // Clamping makes any arguments valid: in a 10-byte text, a start of 12 becomes 10 and a
    // removeLength of 5 becomes 0, which is an append.
    start = std::clamp<qsizetype>(start, 0, length());
    removeLength = std::clamp<qsizetype>(removeLength, 0, length() - start);
    // The length the text would have afterwards is compared: in 100 bytes, removing 3 and
    // inserting 5 checks 102.
    if (length() - removeLength + bytes.size() > limit())
        return refused();
    // Computed before the buffer changes, while the removed bytes can still be read.
    const bool linesChanged = bytes.contains('\n') || holdsBreak(range(start, removeLength));
    try {
        m_buffer.replace(start, removeLength, bytes, kind);
    } catch (const std::bad_alloc &) {
        return refused();
    }
    edited({start, removeLength, bytes.size(), linesChanged, false, {}, false});
    return true;
}

bool TextDocument::replaceRanges(std::span<const Range> ranges, const TextOf &textOf)
{
    if (ranges.empty())
        return true;
    // Ranges out of order or outside the text would corrupt it: refused whole.
    qsizetype newLength = length();
    qsizetype previousEnd = 0;
    // One pass both checks the ranges and sums the length they leave. With previousEnd starting at
    // 0, a negative first start is rejected, while a range starting where the last one ended is
    // allowed. A bad range gives false without editRefused(), which is kept for capacity and
    // memory.
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        if (r.start < previousEnd || r.length < 0 || r.start + r.length > length())
            return false;
        previousEnd = r.start + r.length;
        // In a 100-byte text, two 3-byte ranges that each take a 5-byte text give 104.
        newLength += textOf(qsizetype(i)).size() - r.length;
    }
    if (newLength > limit())
        return refused();
    const qsizetype before = length();
    try {
        m_buffer.replaceRanges(ranges, textOf);
    } catch (const std::bad_alloc &) {
        return refused();
    }
    // One change from the start of the first range to the end of the last, with the
    // ranges inside it.
    const qsizetype start = ranges.front().start;
    // The span runs from the first range's start to the last range's end in the old text, and
    // grows by the text's growth: ranges [10,13) and [40,43) each given 5 bytes make start 10,
    // removed 33 and inserted 37.
    const qsizetype removed = ranges.back().start + ranges.back().length - start;
    Change change{start, removed, removed + (length() - before), true, false,
        m_buffer.lastEditRanges(), m_buffer.lastEditMovedLines()};
    // A pointer to the caller's function, good only while changed() is being sent.
    change.textOf = &textOf;
    edited(change);
    return true;
}

std::optional<TextDocument::Range> TextDocument::undo()
{
    if (!m_buffer.canUndo())
        return std::nullopt;
    const qsizetype before = length();
    Range back;
    try {
        back = m_buffer.undo();
    } catch (const std::bad_alloc &) {
        refused();
        return std::nullopt;
    }
    // The undo of a Replace All puts back many ranges, as many as it replaced; they are
    // told as such.
    const std::span<const Range> filled
        = m_buffer.lastEditCount() > 1 ? m_buffer.lastEditRanges() : std::span<const Range>();
    // Lines changed when a break came or went, or, for many ranges, anywhere in the span.
    const bool moved = m_buffer.lastEditMovedLines();
    // The removed length comes from what came back and the change of the total length: 8 bytes put
    // back while the text grew by 5 means 3 bytes were removed.
    edited({back.start, back.length - (length() - before), back.length, moved || !filled.empty(),
        false, filled, moved, true});
    return back;
}

bool TextDocument::refused()
{
    Q_EMIT editRefused();
    return false;
}

void TextDocument::edited(const Change &change)
{
    // Every edit and every undo advances the revision and sets the flag, even an undo back to the
    // saved text.
    ++m_revision;
    // Watchers of the change see the flag as it is after it.
    const bool wasModified = m_modified;
    m_modified = true;
    Q_EMIT changed(change);
    // Sent only on the step from unmodified, after changed(), so a run of edits tells it once.
    if (!wasModified)
        Q_EMIT modifiedChanged(true);
}
