#include "tmemo.h"

#include "memoclipboard.h"
#include "tmemoaccessible.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>

#include <limits>

namespace {

// The text starts this far from the viewport's left and top edges.
constexpr int LeftMargin = 4;
constexpr int TopMargin = 2;
constexpr int CaretWidth = 1;

// Where an offset goes when the document changes: bytes before the change stay, bytes
// after it move with it, and an offset inside it goes to its end.
qsizetype mapped(qsizetype offset, const TextDocument::Change &change)
{
    if (offset <= change.start)
        return offset;
    if (offset >= change.start + change.removedLength)
        return offset + change.insertedLength - change.removedLength;
    return change.start + change.insertedLength;
}

} // namespace

TMemo::TMemo(TextDocument &document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(&document)
    , m_buffer(document.buffer())
    , m_page(&document.codePage())
    , m_layout(m_buffer)
{
    TMemoAccessible::install();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setTextColor(palette().color(QPalette::Text));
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
    m_anchor = m_caret = 0;
    m_goalX = -1;
    m_layout.clear();
    m_contentWidth = 0;
    // The longest line is measured now, so that the scroll bar reaches its end and a
    // later jump to its end finds it measured.
    widenContent(m_layout.lineWidth(m_buffer.longestLine()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, QString(), QString());
        QAccessible::updateAccessibility(&changed);
    }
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
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_buffer.length());
    m_caret = std::clamp<qsizetype>(caret, 0, m_buffer.length());
    m_goalX = -1;
    selectionChanged();
}

QString TMemo::selText() const
{
    return m_document->decoded(selStart(), selLength());
}

void TMemo::selectionChanged()
{
    restartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selection(this, selStart(), selStart() + selLength());
        selection.setCursorPosition(int(m_caret));
        QAccessible::updateAccessibility(&selection);
    }
}

// ---- Editing ----

bool TMemo::edit(
    qsizetype start, qsizetype removeLength, QByteArrayView bytes, TextBuffer::EditKind kind)
{
    const bool a11y = QAccessible::isActive();
    const QString removedText = a11y ? m_document->decoded(start, removeLength) : QString();
    {
        const QScopedValueRollback<bool> editing(m_editing, true);
        if (!m_document->replace(start, removeLength, bytes, kind))
            return false;
    }
    m_anchor = m_caret = start + bytes.size();
    widenForEdit(bytes);
    ensureVisible(m_caret);
    if (a11y) {
        if (!removedText.isEmpty()) {
            QAccessibleTextRemoveEvent removed(this, int(start), removedText);
            QAccessible::updateAccessibility(&removed);
        }
        if (!bytes.isEmpty()) {
            QAccessibleTextInsertEvent inserted(
                this, int(start), m_page->decode(bytes.toByteArray()));
            QAccessible::updateAccessibility(&inserted);
        }
    }
    return true;
}

void TMemo::documentChanged(const TextDocument::Change &change)
{
    if (change.wholeText) {
        textReplaced();
        return;
    }
    m_anchor = mapped(m_anchor, change);
    m_caret = mapped(m_caret, change);
    m_goalX = -1;
    m_layout.edited(change.start, change.linesChanged);
    updateScrollBars();
    restartBlink();
    viewport()->update();
    if (!m_editing && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, QString(), QString());
        QAccessible::updateAccessibility(&changed);
    }
}

void TMemo::codePageChanged()
{
    m_page = &m_document->codePage();
    fontChanged();
}

void TMemo::widenForEdit(QByteArrayView inserted)
{
    const qsizetype line = m_buffer.lineOf(m_caret);
    // A line of ordinary length is measured whole; a very long one (where measuring from
    // the edit to its end could take milliseconds) grows by at most what came in.
    if (m_buffer.lineLength(line) < (1 << 16)) {
        widenContent(m_layout.lineWidth(line));
        return;
    }
    int added = 0;
    for (const char c : inserted)
        added += c == '\t' ? ByteFont::TabWidth : m_font->advance(uchar(c));
    widenContent(
        std::max(m_contentWidth + added, m_layout.xAt(line, m_caret - m_buffer.lineStart(line))));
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
    const std::optional<TextDocument::Range> back = m_document->undo();
    if (!back)
        return;
    m_anchor = m_caret = back->start + back->length;
    ensureVisible(m_caret);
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
    if (e->type() == QEvent::FontChange)
        fontChanged();
    QAbstractScrollArea::changeEvent(e);
}

void TMemo::fontChanged()
{
    m_font = std::make_unique<ByteFont>(font(), *m_page);
    m_layout.setFont(m_font.get());
    m_contentWidth = 0;
    if (m_buffer.lineCount() == 1 || m_buffer.length() < (1 << 20)) {
        for (qsizetype line = 0, n = m_buffer.lineCount(); line < n; ++line)
            widenContent(m_layout.lineWidth(line));
    }
    updateScrollBars();
    ensureVisible(m_caret);
    viewport()->update();
}

// ---- Geometry ----

int TMemo::visibleLines() const
{
    return std::max(1, (viewport()->height() - TopMargin) / m_font->lineHeight());
}

qsizetype TMemo::firstLine() const
{
    return verticalScrollBar()->value();
}

void TMemo::widenContent(int width)
{
    if (width <= m_contentWidth)
        return;
    m_contentWidth = width;
    updateScrollBars();
}

void TMemo::updateScrollBars()
{
    if (!m_font)
        return;
    const int lines = visibleLines();
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, int(std::max<qsizetype>(0, m_buffer.lineCount() - lines)));
    v->setPageStep(lines);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setRange(0, std::max(0, m_contentWidth + 2 * LeftMargin + CaretWidth - width));
    h->setPageStep(width);
    h->setSingleStep(m_font->averageWidth() * 2);
}

void TMemo::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}

QPoint TMemo::caretPoint()
{
    const qsizetype line = m_buffer.lineOf(m_caret);
    const int x = m_layout.xAt(line, m_caret - m_buffer.lineStart(line));
    return {x + LeftMargin - horizontalScrollBar()->value(),
        TopMargin + int(line - firstLine()) * m_font->lineHeight()};
}

QRect TMemo::characterRect(qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, m_buffer.length());
    const qsizetype line = m_buffer.lineOf(offset);
    const qsizetype column = offset - m_buffer.lineStart(line);
    const int x = m_layout.xAt(line, column);
    const int next = column < m_buffer.lineLength(line) ? m_layout.xAt(line, column + 1) : x;
    return {x + LeftMargin - horizontalScrollBar()->value(),
        TopMargin + int(line - firstLine()) * m_font->lineHeight(), std::max(1, next - x),
        m_font->lineHeight()};
}

qsizetype TMemo::offsetAt(QPoint p)
{
    const qsizetype line = std::clamp<qsizetype>(
        firstLine() + std::floor(double(p.y() - TopMargin) / m_font->lineHeight()), 0,
        m_buffer.lineCount() - 1);
    const int x = p.x() - LeftMargin + horizontalScrollBar()->value();
    return m_buffer.lineStart(line) + m_layout.columnAt(line, x, true);
}

void TMemo::scrollCaret()
{
    ensureVisible(m_caret);
}

void TMemo::takeFocus()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TMemo::ensureVisible(qsizetype offset)
{
    const qsizetype line = m_buffer.lineOf(offset);
    const int lines = visibleLines();
    QScrollBar *v = verticalScrollBar();
    if (line < firstLine())
        v->setValue(int(line));
    else if (line >= firstLine() + lines)
        v->setValue(int(line - lines + 1));
    const int x = m_layout.xAt(line, offset - m_buffer.lineStart(line));
    widenContent(x);
    QScrollBar *h = horizontalScrollBar();
    const int width = viewport()->width() - 2 * LeftMargin - CaretWidth;
    // Like the edit control, a jump sideways brings a quarter of the view along.
    if (x < h->value())
        h->setValue(std::max(0, x - width / 4));
    else if (x > h->value() + width)
        h->setValue(x - width + width / 4);
}

// ---- Painting ----

void TMemo::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int left = horizontalScrollBar()->value();
    const int right = left + viewport()->width();
    const int height = viewport()->height();
    const int lineHeight = m_font->lineHeight();
    for (qsizetype line = firstLine(); line < m_buffer.lineCount(); ++line) {
        const int y = TopMargin + int(line - firstLine()) * lineHeight;
        if (y >= height)
            break;
        paintLine(painter, line, y, left, right);
    }
    if (!m_preedit.isEmpty())
        paintPreedit(painter);
    else if (hasFocus() && m_caretShown)
        painter.fillRect(QRect(caretPoint(), QSize(CaretWidth, lineHeight)), m_textColor);
}

void TMemo::paintLine(QPainter &painter, qsizetype line, int y, int left, int right)
{
    const qsizetype start = m_buffer.lineStart(line);
    const qsizetype length = m_buffer.lineLength(line);
    const qsizetype first = m_layout.columnAt(line, left - LeftMargin, false);
    int x = m_layout.xAt(line, first);
    // The visible stretch of the line, and where each of its characters starts.
    std::vector<uchar> bytes;
    std::vector<int> xs;
    const TextBuffer::Pieces pieces = m_buffer.range(start + first, length - first);
    const int limit = right - LeftMargin;
    for (const QByteArrayView piece : {pieces.first, pieces.second}) {
        for (const char c : piece) {
            if (x > limit)
                break;
            bytes.push_back(uchar(c));
            xs.push_back(x);
            x = m_font->next(x, uchar(c));
        }
    }
    if (first + qsizetype(bytes.size()) == length)
        widenContent(x);
    const QPoint origin(LeftMargin - left, y);
    // The selected part of the visible stretch, [selFrom, selTo) in it.
    const bool showSelection = m_selectionShown && selLength() > 0;
    const qsizetype from = start + first;
    const qsizetype selFrom = std::clamp<qsizetype>(selStart() - from, 0, qsizetype(bytes.size()));
    const qsizetype selTo
        = std::clamp<qsizetype>(selStart() + selLength() - from, 0, qsizetype(bytes.size()));
    const QColor paper = palette().color(QPalette::Base);
    if (!showSelection || selFrom == selTo) {
        m_font->draw(
            painter, origin, bytes.data(), xs.data(), int(bytes.size()), m_textColor, paper);
        return;
    }
    const int selLeft = xs[size_t(selFrom)];
    const int selRight = size_t(selTo) < xs.size() ? xs[size_t(selTo)] : x;
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlighted = palette().color(QPalette::Active, QPalette::HighlightedText);
    painter.fillRect(
        QRect(origin.x() + selLeft, y, selRight - selLeft, m_font->lineHeight()), highlight);
    m_font->draw(painter, origin, bytes.data(), xs.data(), int(selFrom), m_textColor, paper);
    m_font->draw(painter, origin, bytes.data() + selFrom, xs.data() + selFrom, int(selTo - selFrom),
        highlighted, highlight);
    m_font->draw(painter, origin, bytes.data() + selTo, xs.data() + selTo,
        int(bytes.size() - size_t(selTo)), m_textColor, paper);
}

void TMemo::paintPreedit(QPainter &painter)
{
    // Text an input method is still composing, drawn over the text at the caret.
    const QPoint at = caretPoint();
    painter.save();
    painter.setFont(font());
    const QRect box(at,
        QSize(
            painter.fontMetrics().horizontalAdvance(m_preedit) + CaretWidth, m_font->lineHeight()));
    painter.fillRect(box, palette().color(QPalette::Base));
    painter.setPen(m_textColor);
    painter.drawText(QPoint(at.x(), at.y() + m_font->ascent()), m_preedit);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.restore();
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
    viewport()->update();
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, int(m_caret));
        QAccessible::updateAccessibility(&moved);
    }
}

void TMemo::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    m_selectionShown = true;
    restartBlink();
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
        viewport()->update(QRect(caretPoint(), QSize(CaretWidth, m_font->lineHeight())));
        return;
    }
    if (e->timerId() == m_autoScroll.timerId()) {
        dragTo(m_dragPoint);
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}
