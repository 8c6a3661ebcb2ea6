// SPDX-License-Identifier: GPL-3.0-or-later
#include "tpgcaptionbarbutton.h"
#include "edge.h"

#include "syscolors.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

TPGCaptionBarButton::TPGCaptionBarButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPGCaptionBarButton::setGlyph(const QPixmap &glyph, const QColor &transparentColor)
{
    m_glyph = glyph;
    // Pixels of transparentColor are masked out, so the face beneath shows through; a null glyph
    // gets no mask.
    if (!m_glyph.isNull())
        m_glyph.setMask(m_glyph.createMaskFromColor(transparentColor, Qt::MaskInColor));
    update();
}

void TPGCaptionBarButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    e->accept();
    window()->activateWindow();
    m_pressed = true;
    m_over = true;
    update();
    // Emitted on the press itself, before any release, for buttons that act at once.
    Q_EMIT pressed();
}

void TPGCaptionBarButton::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    // Pointer tracking only matters during a press, and the button repaints only when over
    // changes.
    const bool over = rect().contains(e->position().toPoint());
    if (over != m_over) {
        m_over = over;
        update();
    }
}

void TPGCaptionBarButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A release with no press of this button's own, such as after cancelPress, is ignored.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    e->accept();
    const bool over = rect().contains(e->position().toPoint());
    // State is reset and a repaint queued before clicked is emitted, so a handler sees the button
    // already released.
    cancelPress();
    if (over)
        Q_EMIT clicked();
}

void TPGCaptionBarButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click has already arrived as a press of its own.
    e->accept();
}

void TPGCaptionBarButton::cancelPress()
{
    m_pressed = false;
    m_over = false;
    update();
}

void TPGCaptionBarButton::drawFace(QPainter &p, bool sunken) const
{
    // Sunken swaps the light and dark edges.
    const QColor topLeft = sunken ? SysColors::clBtnShadow : SysColors::clBtnHighlight;
    const QColor bottomRight = sunken ? SysColors::clBtnHighlight : SysColors::clBtnShadow;
    p.fillRect(rect(), SysColors::clBtnFace);
    // Two nested rectangles, at insets 0 and 1, make the two-pixel bevel.
    for (int i = 0; i < 2; ++i)
        Edge::draw(p, rect().adjusted(i, i, -i, -i), topLeft, bottomRight);
    // A 10-wide glyph on a 16-wide button sits at x 3 raised and at x 4 sunken.
    const int shift = sunken ? 1 : 0;
    drawGlyph(p,
        QPoint((width() - m_glyph.width()) / 2 + shift, (height() - m_glyph.height()) / 2 + shift));
}

void TPGCaptionBarButton::drawGlyph(QPainter &p, const QPoint &at) const
{
    if (!m_glyph.isNull())
        p.drawPixmap(at, m_glyph);
}
