// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// What the caption band's buttons share: a glyph with one colour left out, a place on the
// band (aligned right with a gap before the next button), and the mouse rules of a caption
// button: pressing activates the window and shows the button pressed while the pointer stays
// over it; releasing over it is a click, releasing elsewhere does nothing.
class TPGCaptionBarButton : public QWidget {
    Q_OBJECT

public:
    explicit TPGCaptionBarButton(QWidget *parent = nullptr);

    void setGlyph(const QPixmap &glyph, const QColor &transparentColor);
    const QPixmap &glyph() const { return m_glyph; }
    void setHorzGap(int gap) { m_horzGap = gap; }
    int horzGap() const { return m_horzGap; }

    // Held down with the pointer over it.
    bool isPressedOver() const { return m_pressed && m_over; }

Q_SIGNALS:
    void pressed();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

    // Ends a press without a click.
    void cancelPress();
    // A raised or sunken button face with a two-pixel bevel, and the glyph centred on it.
    void drawFace(QPainter &p, bool sunken) const;
    void drawGlyph(QPainter &p, const QPoint &at) const;

private:
    QPixmap m_glyph;
    int m_horzGap = 0;
    bool m_pressed = false;
    bool m_over = false;
};
