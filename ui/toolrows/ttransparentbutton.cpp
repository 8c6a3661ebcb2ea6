// SPDX-License-Identifier: GPL-3.0-or-later
#include "ttransparentbutton.h"
#include "edge.h"

#include "syscolors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TTransparentButton::TTransparentButton(QWidget *parent)
    : QWidget(parent)
    , m_fontColor(SysColors::clBtnText)
{
    setFocusPolicy(Qt::NoFocus);
    // With tracking on, moves without a button still reach mouseMoveEvent, which keeps the hot
    // state in step with the pointer.
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(true);
}

void TTransparentButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    if (!m_glyph.isNull()) {
        // The bottom-left colour is see-through. Cleared in one pass over one image: a mask
        // bitmap would convert the picture to an image and back twice more.
        QImage image = m_glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The key colour is read after the conversion, so it is compared in the same premultiplied
        // format as the scan lines; each pixel equal to it becomes fully transparent.
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            std::replace(line, line + image.width(), transparent, QRgb(0));
        }
        m_glyph = QPixmap::fromImage(std::move(image));
    }
    update();
}

void TTransparentButton::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TTransparentButton::setFontColor(const QColor &color)
{
    m_fontColor = color;
    update();
}

void TTransparentButton::setHint(const QString &hint)
{
    QString text = hint;
    // Only \r\n pairs are turned into \n; any other text is kept as given.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setToolTip(text);
}

void TTransparentButton::drawFrame(QPainter &p, const QColor &topLeft, const QColor &bottomRight)
{
    Edge::draw(p, rect(), topLeft, bottomRight);
}

void TTransparentButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool down = isShownPressed();
    // Held with the pointer off the button, m_hot is false, so it shows neither frame until the
    // pointer comes back.
    if (down)
        drawFrame(p, SysColors::clBtnShadow, SysColors::clBtnHighlight);
    else if (m_hot)
        drawFrame(p, SysColors::clBtnHighlight, SysColors::clBtnShadow);

    const int shift = down ? 1 : 0;
    if (!m_glyph.isNull()) {
        // Example: a 16-wide glyph in a 22-wide button starts at x 3, or 4 while pressed.
        const int x = (width() - m_glyph.width()) / 2 + shift;
        const int y = (height() - m_glyph.height()) / 2 + shift;
        p.drawPixmap(x, y, m_glyph);
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(m_fontColor);
        p.drawText(
            rect().translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

void TTransparentButton::setHot(bool hot)
{
    if (m_hot != hot) {
        m_hot = hot;
        update();
    }
}

void TTransparentButton::enterEvent(QEnterEvent *)
{
    setHot(true);
}

void TTransparentButton::leaveEvent(QEvent *)
{
    // While held, the hot state follows mouseMoveEvent instead.
    if (!m_pressed)
        setHot(false);
}

void TTransparentButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    setHot(rect().contains(e->position().toPoint()));
    update();
}

void TTransparentButton::mouseMoveEvent(QMouseEvent *e)
{
    setHot(rect().contains(e->position().toPoint()));
}

void TTransparentButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const bool inside = rect().contains(e->position().toPoint());
    setHot(inside);
    update();
    // A release off the button ends the press without a click.
    if (inside)
        Q_EMIT clicked();
}
