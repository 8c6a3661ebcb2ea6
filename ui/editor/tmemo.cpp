// SPDX-License-Identifier: GPL-3.0-or-later
#include "tmemo.h"

#include "memoclipboard.h"
#include "tmemoaccessible.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

namespace {

// A line this long is not measured again on every edit.
constexpr qsizetype LongLine = 1 << 16;

} // namespace

TMemo::TMemo(TextDocument &document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(&document)
    , m_buffer(document.buffer())
    , m_page(&document.codePage())
    , m_layout(m_buffer)
    , m_widths(m_buffer, m_layout)
    , m_painter(m_buffer, m_layout)
    , m_view(*this, m_buffer, m_layout)
    , m_mouse(*this, m_view)
{
    TMemoAccessible::install();
    m_view.installScrollBars();
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills the whole viewport: a repaint of it need not paint the frame and
    // the scroll bars around it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setTextColor(palette().color(QPalette::Text));
    m_lineCount = m_buffer.lineCount();
    m_widths.setMeasured([this] { updateContentWidth(); });
    m_view.setReach([this](int x) {
        m_widths.reaches(x);
        updateContentWidth();
    });
    fontChanged();
    connect(m_document, &TextDocument::changed, this, &TMemo::documentChanged);
    connect(m_document, &TextDocument::codePageChanged, this, &TMemo::codePageChanged);
}

TMemo::TMemo(const CodePage &page, QWidget *parent)
    : TMemo(*new TextDocument(page), parent)
{
    m_document->setParent(this);
}

TMemo::~TMemo() = default;

// ---- The text ----

bool TMemo::setText(const QString &text)
{
    if (text.size() > m_document->capacity())
        return false;
    return m_document->setBytes(toPage(text));
}

void TMemo::textReplaced()
{
    m_goalX = -1;
    m_layout.clear();
    m_widths.reset();
    m_lineCount = m_buffer.lineCount();
    updateContentWidth();
    m_view.updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    TMemoAccessible::textChanged(this);
}

// ---- The selection ----

void TMemo::setSelStart(int start)
{
    const qsizetype at = std::clamp<qsizetype>(start, 0, m_buffer.length());
    select(at, at);
}

void TMemo::setSelLength(int length)
{
    const qsizetype start = selStart();
    select(start, std::clamp<qsizetype>(start + std::max(length, 0), 0, m_buffer.length()));
}

void TMemo::select(qsizetype anchor, qsizetype caret)
{
    m_document->breakUndoRun();
    const qsizetype oldStart = m_selection.start();
    const qsizetype oldEnd = m_selection.end();
    m_selection.select(anchor, caret, m_buffer.length());
    m_goalX = -1;
    selectionChanged(oldStart, oldEnd);
}

QString TMemo::selText() const
{
    return m_document->decoded(selStart(), selLength());
}

void TMemo::selectionChanged(qsizetype oldStart, qsizetype oldEnd)
{
    restartBlink();
    // What was selected and what is now differ only between the old and the new start
    // and between the old and the new end.
    const qsizetype start = m_selection.start();
    const qsizetype end = m_selection.end();
    if (m_selectionShown && (oldStart != oldEnd || start != end)) {
        m_view.updateOffsets(std::min(oldStart, start), std::max(oldStart, start));
        m_view.updateOffsets(std::min(oldEnd, end), std::max(oldEnd, end));
    }
    TMemoAccessible::selectionChanged(this);
}

// ---- Editing ----

bool TMemo::edit(
    qsizetype start, qsizetype removeLength, QByteArrayView bytes, TextBuffer::EditKind kind)
{
    const QString removedText
        = QAccessible::isActive() ? m_document->decoded(start, removeLength) : QString();
    // What goes out of a very long line is taken off its width now, while it is there;
    // lineWidthsChanged adds what came in.
    const qsizetype line = m_buffer.lineOf(start);
    const int cut = longLineCut(start, removeLength);
    if (cut)
        m_widths.grew(line, -cut);
    if (!m_document->replace(start, removeLength, bytes, kind)) {
        if (cut)
            m_widths.grew(line, cut);
        return false;
    }
    m_view.ensureVisible(m_selection.caret());
    TMemoAccessible::textEdited(this, start, removedText, bytes);
    return true;
}

int TMemo::longLineCut(qsizetype start, qsizetype length) const
{
    if (length == 0 || m_buffer.lineLength(m_buffer.lineOf(start)) < LongLine)
        return 0;
    int width = 0;
    const TextBuffer::Pieces removed = m_buffer.range(start, length);
    for (const QByteArrayView piece : {removed.first, removed.second}) {
        for (const char c : piece)
            width += m_font->advance(uchar(c));
    }
    return width;
}

void TMemo::documentChanged(const TextDocument::Change &change)
{
    if (change.wholeText) {
        m_selection.follow(change);
        textReplaced();
        return;
    }
    // A selection is shown where it was until it is painted again.
    const bool hadSelection = !m_selection.isEmpty();
    if (hadSelection)
        m_view.updateOffsets(m_selection.start(), m_selection.end());
    m_selection.follow(change);
    m_goalX = -1;
    m_layout.edited(change.start, change.linesChanged);
    lineWidthsChanged(change);
    m_view.updateScrollBars();
    restartBlink();
    // The changed lines, and every line below them when lines came or went.
    m_view.updateLines(m_buffer.lineOf(change.start),
        change.linesChanged ? m_buffer.lineCount()
                            : m_buffer.lineOf(change.start + change.insertedLength));
    TMemoAccessible::textChanged(this);
    if (hadSelection)
        TMemoAccessible::selectionChanged(this);
}

void TMemo::codePageChanged()
{
    m_page = &m_document->codePage();
    fontChanged();
}

void TMemo::lineWidthsChanged(const TextDocument::Change &change)
{
    const qsizetype first = m_buffer.lineOf(change.start);
    const qsizetype last = m_buffer.lineOf(change.start + change.insertedLength);
    const qsizetype lines = m_buffer.lineCount();
    if (!change.ranges.empty() && !change.rangesMovedLines) {
        // Replace All within lines: only the lines it replaced in changed width.
        m_widths.replacedRanges(change);
    } else if (first == last && !change.linesChanged && m_buffer.lineLength(first) >= LongLine) {
        // Measuring a very long line from the change to its end could take milliseconds
        // on every key: it grows by at most what came in (a tab as a whole stop).
        int delta = 0;
        const TextBuffer::Pieces inserted = m_buffer.range(change.start, change.insertedLength);
        for (const QByteArrayView piece : {inserted.first, inserted.second}) {
            for (const char c : piece)
                delta += c == '\t' ? m_font->tabWidth() : m_font->advance(uchar(c));
        }
        m_widths.grew(first, delta);
    } else {
        const qsizetype newCount = last - first + 1;
        m_widths.replaced(first, newCount - (lines - m_lineCount), newCount);
    }
    m_lineCount = lines;
    updateContentWidth();
}

void TMemo::typeBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    edit(selStart(), selLength(), bytes, TextBuffer::EditKind::Typing);
}

void TMemo::replaceSel(const QString &text)
{
    m_document->breakUndoRun();
    edit(selStart(), selLength(), toPage(text), TextBuffer::EditKind::Other);
}

void TMemo::undoLast()
{
    if (m_document->undo())
        m_view.ensureVisible(m_selection.caret());
}

void TMemo::cut()
{
    if (selLength() == 0)
        return;
    copy();
    m_document->breakUndoRun();
    edit(selStart(), selLength(), {}, TextBuffer::EditKind::Other);
}

void TMemo::copy()
{
    if (selLength() == 0)
        return;
    MemoClipboard::put(m_buffer.copy(selStart(), selLength()), *m_page, QClipboard::Clipboard);
}

void TMemo::paste()
{
    insertFromClipboard(false);
}

bool TMemo::insertFromClipboard(bool primarySelection)
{
    const std::optional<QByteArray> bytes = MemoClipboard::take(
        *m_page, primarySelection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!bytes)
        return false;
    m_document->breakUndoRun();
    return edit(selStart(), selLength(), *bytes, TextBuffer::EditKind::Other);
}

// ---- Looks ----

void TMemo::setTextColor(const QColor &color)
{
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    viewport()->update();
}

void TMemo::changeEvent(QEvent *e)
{
    // A font change passed down from the window often brings the font already in use.
    if (e->type() == QEvent::FontChange && font() != m_fontInUse)
        fontChanged();
    QAbstractScrollArea::changeEvent(e);
}

void TMemo::fontChanged()
{
    m_fontInUse = font();
    auto byteFont = std::make_unique<ByteFont>(m_fontInUse, *m_page);
    // A font that advances every byte as the last one did leaves every line as wide as
    // it was, so the widths known need no measuring again.
    const bool sameWidths = m_font && m_font->advancesLike(*byteFont);
    m_font = std::move(byteFont);
    m_layout.setFont(m_font.get());
    m_painter.setFont(m_font.get());
    m_view.setFont(m_font.get());
    if (sameWidths)
        m_widths.keepWidths(m_font.get());
    else
        m_widths.setFont(m_font.get());
    updateContentWidth();
    m_view.updateScrollBars();
    m_view.ensureVisible(m_selection.caret());
    viewport()->update();
}

// ---- Geometry ----

void TMemo::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    m_view.updateScrollBars();
}

void TMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TMemo::scrollCaret()
{
    m_view.ensureVisible(m_selection.caret());
}

void TMemo::takeFocus()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// ---- Painting ----

void TMemo::paintEvent(QPaintEvent *e)
{
    QPainter painter(viewport());
    const QPalette &colors = palette();
    MemoPainter::Frame frame;
    frame.firstLine = m_view.firstLine();
    frame.left = m_view.left();
    frame.view = viewport()->size();
    if (m_selectionShown) {
        frame.selStart = m_selection.start();
        frame.selEnd = m_selection.end();
    }
    frame.caret = m_selection.caret();
    frame.caretShown = hasFocus() && m_caretShown;
    frame.preedit = m_preedit;
    if (frame.caretShown || !m_preedit.isEmpty())
        frame.caretAt = m_view.pointOf(frame.caret);
    frame.text = m_textColor;
    frame.paper = colors.color(QPalette::Base);
    frame.highlight = colors.color(QPalette::Active, QPalette::Highlight);
    frame.highlighted = colors.color(QPalette::Active, QPalette::HighlightedText);
    m_caretDrawn = m_painter.paint(painter, e->rect(), frame);
}

QRect TMemo::caretRect() const
{
    return {
        m_view.pointOf(m_selection.caret()), QSize(MemoPainter::CaretWidth, m_font->lineHeight())};
}

// ---- The caret ----

void TMemo::restartBlink()
{
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    // Where the caret was drawn, and where it goes.
    viewport()->update(m_caretDrawn);
    viewport()->update(caretRect());
    if (hasFocus())
        TMemoAccessible::caretMoved(this);
}

void TMemo::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    m_selectionShown = true;
    restartBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // The selection hides with the focus, but stays while the context menu is open over it.
    m_selectionShown = e->reason() == Qt::PopupFocusReason;
    m_blink.stop();
    viewport()->update();
}

void TMemo::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        viewport()->update(m_caretDrawn.united(caretRect()));
        return;
    }
    if (!m_mouse.timer(e))
        QAbstractScrollArea::timerEvent(e);
}
