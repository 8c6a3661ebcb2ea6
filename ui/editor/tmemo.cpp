#include "tmemo.h"

#include "documentfile.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>

TMemo::TMemo(const CodePage &page, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_page(&page)
    , m_capacity(std::numeric_limits<int>::max() / 2)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setTextColor(palette().color(QPalette::Text));
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::onContentsChange);
}

QString TMemo::rawText() const
{
    return document()->toRawText();
}

bool TMemo::mirrorInStep() const
{
    return m_mirrorValid && m_mirror.size() == document()->characterCount() - 1;
}

bool TMemo::hasText(const QString &text) const
{
    if (text.size() != document()->characterCount() - 1)
        return false;
    if (!m_mirrorValid || m_mirror.size() != text.size())
        return text == this->text();
    const char *bytes = m_mirror.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters without a byte of their own never reach a valid mirror.
        if (m_page->fromUnicode(text.at(i)) != uchar(bytes[i]))
            return false;
    }
    return true;
}

std::unique_ptr<FileIO::Source> TMemo::fileSource() const
{
    if (mirrorInStep())
        return std::make_unique<DocumentFile::CrLfSource>(m_mirror);
    return std::make_unique<FileIO::BytesSource>(DocumentFile::bytesFromText(rawText(), *m_page));
}

QByteArray TMemo::fileBytes() const
{
    // Small pieces, so that a break falling on a piece's edge is part of every test.
    const std::unique_ptr<FileIO::Source> source = fileSource();
    source->rewind();
    QByteArray bytes;
    char piece[7];
    for (qsizetype n; (n = source->read(piece, sizeof piece)) > 0;)
        bytes.append(piece, n);
    return bytes;
}

QString TMemo::text() const
{
    // Decoding the byte mirror is several times faster than reading the widget, and every
    // search reads the whole text.
    if (mirrorInStep())
        return m_page->decode(m_mirror);
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

bool TMemo::setText(const QString &text)
{
    if (text.size() > m_capacity)
        return false;
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    m_lastWasUndo = false;
    m_mirrorValid = encodeLines(text, m_mirror);
    return true;
}

bool TMemo::encodeLines(const QString &text, QByteArray &out) const
{
    out.resize(text.size());
    char *bytes = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QChar::ParagraphSeparator) {
            bytes[i] = '\n';
            continue;
        }
        const int b = m_page->fromUnicode(ch);
        // A character the widget might turn into something else is not mirrored.
        if (b < 0 || b == '\r') {
            out.clear();
            return false;
        }
        bytes[i] = char(b);
    }
    return true;
}

int TMemo::lineCount() const
{
    return document()->blockCount();
}

QString TMemo::line(int index) const
{
    return document()->findBlockByNumber(index).text();
}

int TMemo::selStart() const
{
    return textCursor().selectionStart();
}

int TMemo::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemo::setSelStart(int start)
{
    QTextCursor c = textCursor();
    const int end = document()->characterCount() - 1;
    c.setPosition(std::clamp(start, 0, end));
    setTextCursor(c);
}

void TMemo::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = document()->characterCount() - 1;
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(length, 0), 0, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TMemo::selText() const
{
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected;
}

void TMemo::replaceSel(const QString &text)
{
    QTextCursor c = textCursor();
    c.insertText(toPage(text));
    setTextCursor(c);
}

void TMemo::replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts)
{
    if (ranges.isEmpty())
        return;
    QStringList inserted;
    inserted.reserve(texts.size());
    // Replace All inserts one text many times: convert it once.
    for (qsizetype i = 0; i < texts.size(); ++i)
        inserted.append(i > 0 && texts[i] == texts[i - 1] ? inserted.last() : toPage(texts[i]));
    QTextCursor c(document());
    // The edits are known here, so the byte mirror takes them directly rather than
    // reading the whole changed stretch back out of the widget.
    m_replacingRanges = true;
    c.beginEditBlock();
    // From the end, so that the offsets of the earlier ranges stay valid.
    for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
        c.setPosition(ranges[i].first);
        c.setPosition(ranges[i].first + ranges[i].second, QTextCursor::KeepAnchor);
        c.insertText(inserted[i]);
    }
    c.endEditBlock();
    m_replacingRanges = false;
    applyRangesToMirror(ranges, inserted);
}

void TMemo::applyRangesToMirror(const QList<QPair<int, int>> &ranges, const QStringList &texts)
{
    if (!m_mirrorValid)
        return;
    QByteArray result;
    result.reserve(m_mirror.size());
    qsizetype done = 0;
    QByteArray piece;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const qsizetype start = ranges[i].first;
        if (start < done || start + ranges[i].second > m_mirror.size()
            || !encodeLines(texts[i], piece)) {
            invalidateMirror();
            return;
        }
        result.append(m_mirror.constData() + done, start - done);
        result.append(piece);
        done = start + ranges[i].second;
    }
    result.append(m_mirror.constData() + done, m_mirror.size() - done);
    m_mirror = std::move(result);
    if (m_mirror.size() != document()->characterCount() - 1)
        invalidateMirror();
}

void TMemo::invalidateMirror()
{
    m_mirrorValid = false;
    m_mirror.clear();
}

void TMemo::scrollCaret()
{
    ensureCursorVisible();
}

void TMemo::undoLast()
{
    m_undoing = true;
    if (m_lastWasUndo) {
        redo();
        m_lastWasUndo = false;
    } else if (document()->isUndoAvailable()) {
        undo();
        m_lastWasUndo = true;
    }
    m_undoing = false;
}

QColor TMemo::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TMemo::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    // The selection shows only while the editor has the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, color);
    setPalette(p);
}

void TMemo::onContentsChange(int position, int removed, int added)
{
    if (m_settingText || (removed == 0 && added == 0))
        return;
    if (!m_replacingRanges)
        updateMirror(position, removed, added);
    m_modified = true;
    if (!m_undoing)
        m_lastWasUndo = false;
}

void TMemo::updateMirror(int position, int removed, int added)
{
    if (!m_mirrorValid)
        return;
    // The widget may count its final, implicit paragraph end in a change; the range is
    // clamped to the text it really holds on both sides.
    const int end = document()->characterCount() - 1;
    if (position < 0 || position > m_mirror.size() || position > end) {
        invalidateMirror();
        return;
    }
    QTextCursor c(document());
    c.setPosition(position);
    c.setPosition(std::min(position + added, end), QTextCursor::KeepAnchor);
    QByteArray inserted;
    if (!encodeLines(c.selectedText(), inserted)) {
        invalidateMirror();
        return;
    }
    m_mirror.replace(position, std::min<qsizetype>(removed, m_mirror.size() - position), inserted);
    if (m_mirror.size() != end)
        invalidateMirror();
}

QString TMemo::toPage(QString text) const
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_page->restrictToPage(text);
    return text;
}

bool TMemo::isCommandKey(const QKeyEvent *e) const
{
    const QKeySequence pressed(e->keyCombination());
    for (const QKeySequence &key : m_commandKeys) {
        if (key == pressed)
            return true;
    }
    return false;
}

bool TMemo::isEditorOwnUndoKey(const QKeyEvent *e)
{
    return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
}

bool TMemo::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(e);
        // The window's commands win over the editor's own handling of these keys.
        if (isCommandKey(key)) {
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TMemo::keyPressEvent(QKeyEvent *e)
{
    if (isCommandKey(e)) {
        e->accept();
        Q_EMIT commandKey(QKeySequence(e->keyCombination()));
        return;
    }
    if (isEditorOwnUndoKey(e)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Menu && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Q_EMIT contextMenuWanted(viewport()->mapToGlobal(QPoint(0, 0)));
        return;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        const QString converted = toPage(typed);
        if (converted != typed) {
            QKeyEvent replacement(e->type(), e->key(), e->modifiers(), converted, e->isAutoRepeat(),
                ushort(e->count()));
            QPlainTextEdit::keyPressEvent(&replacement);
            e->setAccepted(replacement.isAccepted());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemo::inputMethodEvent(QInputMethodEvent *e)
{
    const QString converted = toPage(e->commitString());
    if (converted != e->commitString())
        e->setCommitString(converted, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(e);
}

void TMemo::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        // The mouse is grabbed from the press: a release away from the editor opens nothing.
        if (viewport()->rect().contains(e->position().toPoint()))
            Q_EMIT contextMenuWanted(e->globalPosition().toPoint());
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    QTextCursor c = textCursor();
    c.insertText(toPage(source->text()));
    setTextCursor(c);
    ensureCursorVisible();
}
