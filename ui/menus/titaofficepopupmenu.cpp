// SPDX-License-Identifier: GPL-3.0-or-later
#include "titaofficepopupmenu.h"
#include "edge.h"

#include "interfacefont.h"
#include "syscolors.h"
#include "titaglyphs.h"
#include "tmenuitem.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

// The menu now shown. popup() closes any other one before taking this slot, and hideEvent() clears
// it. QPointer turns null if that menu is deleted while open.
QPointer<TitaOfficePopupMenu> TitaOfficePopupMenu::s_open;

namespace {

// Draws like a GDI LineTo: from one point to the pixel before the other.
void lineTo(QPainter &p, QPoint &from, const QPoint &to)
{
    // Each part is -1, 0 or 1, the sign of the move on that axis. From (0,5) to (4,5) the step is
    // (1,0), so the line ends at (3,5).
    const QPoint step(
        (to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    // A zero-length move draws nothing, but from still moves on.
    if (step != QPoint(0, 0))
        p.drawLine(from, to - step);
    from = to;
}

} // namespace

TitaOfficePopupMenu::TitaOfficePopupMenu(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setFont(InterfaceFont::make());
    // Tracking sends mouse moves with no button held, so hovering alone moves the selection.
    setMouseTracking(true);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMenuItem *TitaOfficePopupMenu::addItem(
    const QString &name, const QString &caption, int tag, quint16 shortCut)
{
    // The menu is the entry's parent, so entries are deleted with it; m_items keeps them in
    // display order.
    auto *entry = new TMenuItem(caption, tag, shortCut, this);
    entry->setObjectName(name);
    m_items.append(entry);
    return entry;
}

TMenuItem *TitaOfficePopupMenu::item(const QString &name) const
{
    for (TMenuItem *entry : m_items) {
        // When names repeat, the first entry added wins.
        if (entry->objectName() == name)
            return entry;
    }
    return nullptr;
}

int TitaOfficePopupMenu::itemWidth(int index) const
{
    const TMenuItem *entry = m_items.at(index);
    const QFontMetrics fm(font());
    // Caption and shortcut sit in one row, so their widths add. A 60-pixel caption with a 35-pixel
    // shortcut asks for 60 + 42 + 35 = 137 pixels.
    int width = fm.horizontalAdvance(entry->caption()) + 42;
    const QString shortCut = entry->shortCutText();
    if (!shortCut.isEmpty())
        width += fm.horizontalAdvance(shortCut);
    return width;
}

QSize TitaOfficePopupMenu::contentSize() const
{
    int width = 0;
    // The widest entry sets the width of every row; with no items the content is 0 by 0.
    for (int i = 0; i < m_items.size(); ++i)
        width = std::max(width, itemWidth(i));
    return {width, int(m_items.size()) * ItemHeight};
}

QRect TitaOfficePopupMenu::itemRect(int index) const
{
    // Rows start inside the frame and all span the full content width, so hit testing also covers
    // the space right of a short caption.
    return {FrameWidth, FrameWidth + index * ItemHeight, contentSize().width(), ItemHeight};
}

int TitaOfficePopupMenu::itemAt(const QPoint &pos) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (itemRect(i).contains(pos))
            return i;
    }
    // The frame and everything outside the rows give -1. A separator's row still returns its
    // index.
    return -1;
}

void TitaOfficePopupMenu::popup(const QPoint &globalPos)
{
    // Closing the other menu first keeps at most one menu registered in s_open.
    if (s_open && s_open != this)
        s_open->close();
    // The frame is added on each side, so content of 100×42 makes a 106×48 widget. The size is set
    // before placing, because the checks below read width() and height().
    resize(contentSize() + QSize(2 * FrameWidth, 2 * FrameWidth));
    QPoint at = globalPos;
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // Past the right edge the menu slides left so that it ends at the edge, but it never
        // starts left of the screen. With a screen from 0 to 1919, x = 1850 and width 106, 1956 >
        // 1920, so x becomes 1814.
        if (at.x() + width() > area.right() + 1)
            at.setX(std::max(area.left(), area.right() + 1 - width()));
        // Past the bottom edge the menu opens upward, ending at the point instead of starting
        // there, and is clamped to the screen top.
        if (at.y() + height() > area.bottom() + 1)
            at.setY(std::max(area.top(), at.y() - height()));
    }
    m_selected = -1;
    move(at);
    s_open = this;
    show();
}

void TitaOfficePopupMenu::setSelectedIndex(int index)
{
    // Indexes out of range and separators both become -1.
    if (index < 0 || index >= m_items.size() || m_items.at(index)->isSeparator())
        index = -1;
    // Repaints only on a change, so mouse moves within one row cost nothing.
    if (index != m_selected) {
        m_selected = index;
        update();
    }
}

void TitaOfficePopupMenu::choose(int index)
{
    // QPointer lets the deferred call notice that the entry was deleted in the meantime.
    QPointer<TMenuItem> entry = m_items.at(index);
    close();
    // The command runs once the menu has gone.
    QTimer::singleShot(0, this, [entry] {
        if (entry)
            entry->click();
    });
}

void TitaOfficePopupMenu::moveSelection(int step)
{
    const int count = int(m_items.size());
    int index = m_selected;
    // At most count tries, so an empty menu, or one of only separators, leaves the selection
    // unchanged.
    for (int tried = 0; tried < count; ++tried) {
        // From no selection, Down starts at the first row and Up at the last. Otherwise the index
        // wraps: with 5 items, Up from 0 gives (0 - 1 + 5) % 5 = 4.
        if (index < 0)
            index = step > 0 ? 0 : count - 1;
        else
            index = (index + step + count) % count;
        if (!m_items.at(index)->isSeparator()) {
            setSelectedIndex(index);
            return;
        }
    }
}

void TitaOfficePopupMenu::mouseMoveEvent(QMouseEvent *e)
{
    setSelectedIndex(itemAt(e->position().toPoint()));
}

void TitaOfficePopupMenu::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // A press inside the menu only selects; the entry is chosen on release. A press on the frame
    // selects nothing.
    if (rect().contains(pos)) {
        setSelectedIndex(itemAt(pos));
        e->accept();
        return;
    }
    // The press that dismisses the menu opens nothing when it lands on the menu's button.
    setAttribute(Qt::WA_NoMouseReplay, m_ownerRect.contains(e->globalPosition().toPoint()));
    QWidget::mousePressEvent(e);
}

void TitaOfficePopupMenu::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // A release outside every row, including one over the frame or outside the menu, leaves the
    // menu open.
    const int index = itemAt(e->position().toPoint());
    if (index < 0)
        return;
    // A release on a separator closes the menu without running anything.
    if (m_items.at(index)->isSeparator()) {
        close();
        return;
    }
    choose(index);
}

void TitaOfficePopupMenu::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        break;
    case Qt::Key_Up:
        moveSelection(-1);
        break;
    case Qt::Key_Home:
        // Clearing the selection first makes moveSelection() begin from the first row (Home) or
        // the last row (End).
        m_selected = -1;
        moveSelection(1);
        break;
    case Qt::Key_End:
        m_selected = -1;
        moveSelection(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with nothing selected does nothing and leaves the menu open.
        if (m_selected >= 0)
            choose(m_selected);
        break;
    case Qt::Key_Escape:
    case Qt::Key_Alt:
    case Qt::Key_F10:
        close();
        break;
    default:
        break;
    }
    // Every key is accepted, so none propagates to a parent while the menu has focus.
    e->accept();
}

void TitaOfficePopupMenu::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Reset here as well as in popup(), because Qt may close the menu itself, as on a press
    // outside it.
    m_selected = -1;
    // The check is needed because popup() on another menu hides this one while s_open still points
    // here, and then registers the other one.
    if (s_open == this)
        s_open = nullptr;
    Q_EMIT closed();
}

void TitaOfficePopupMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The full fill first is what WA_OpaquePaintEvent relies on.
    p.fillRect(rect(), SysColors::clMenu);
    drawFrame(p);
    p.setFont(font());
    for (int i = 0; i < m_items.size(); ++i)
        drawItem(p, i);
}

void TitaOfficePopupMenu::drawFrame(QPainter &p) const
{
    // A raised two-pixel edge; the third pixel is the menu's own colour.
    Edge::draw(p, rect(), SysColors::clBtnFace, SysColors::clBlack);
    Edge::draw(p, rect().adjusted(1, 1, -1, -1), SysColors::clBtnHighlight, SysColors::clBtnShadow);
}

void TitaOfficePopupMenu::drawSeparator(QPainter &p, const QRect &r) const
{
    const int left = r.left();
    const int right = r.left() + r.width();
    // The middle of the 21-pixel row, 10 pixels down. A shadow line over a highlight line gives an
    // etched groove; lineTo() stops one pixel short, so both lines run from left + 1 to right - 2.
    const int y = r.top() + ItemHeight / 2;
    QPoint at(left + 1, y);
    p.setPen(SysColors::clBtnShadow);
    lineTo(p, at, QPoint(right - 1, y));
    at = QPoint(left + 1, y + 1);
    p.setPen(SysColors::clBtnHighlight);
    lineTo(p, at, QPoint(right - 1, y + 1));
}

void TitaOfficePopupMenu::drawItem(QPainter &p, int index) const
{
    const TMenuItem *entry = m_items.at(index);
    const QRect r = itemRect(index);
    if (entry->isSeparator()) {
        drawSeparator(p, r);
        return;
    }
    const int L = r.left();
    const int T = r.top();
    // R is one past the last column, like the right side of a GDI rectangle.
    const int R = r.left() + r.width();
    const bool selected = index == m_selected;
    const QColor fill = selected ? SysColors::clHighlight : SysColors::clBtnFace;
    const QPixmap picture = m_glyphs && entry->pictureIndex() >= 0
        ? m_glyphs->cell(entry->pictureIndex())
        : QPixmap();

    // Everything right of the 22-pixel picture column.
    p.fillRect(QRect(L + 22, T, R - (L + 22), ItemHeight), fill);
    // A selected entry with a picture keeps its column grey and draws a raised 21×21 box around
    // the picture instead of highlighting it. The lighter top and left edges are drawn first, then
    // the darker bottom and right edges.
    if (selected && !picture.isNull()) {
        p.fillRect(QRect(L, T, 22, ItemHeight), SysColors::clBtnFace);
        QPoint at(L, T + 20);
        p.setPen(SysColors::clBtnHighlight);
        lineTo(p, at, QPoint(L, T));
        lineTo(p, at, QPoint(L + 20, T));
        at = QPoint(L, T + 20);
        p.setPen(SysColors::clBtnShadow);
        lineTo(p, at, QPoint(L + 20, T + 20));
        lineTo(p, at, QPoint(L + 20, T));
    } else {
        p.fillRect(QRect(L, T, 22, ItemHeight), fill);
    }
    if (!picture.isNull())
        p.drawPixmap(L + 2, T + 2, picture);

    p.setPen(selected ? SysColors::clHighlightText : SysColors::clMenuText);
    const QRect textArea(L + 23, T, R - (L + 23), ItemHeight);
    // TextShowMnemonic turns "&x" in a caption into an underlined x and hides the ampersand.
    p.drawText(textArea,
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
        entry->caption());
    const QString shortCut = entry->shortCutText();
    if (!shortCut.isEmpty()) {
        // The box starts where the caption does, and the right alignment puts the shortcut's end
        // 20 pixels before R.
        const QRect keyArea(L + 23, T, (R - 20) - (L + 23), ItemHeight);
        p.drawText(keyArea, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortCut);
    }
}
