// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A flat tool button: no frame at rest, a raised frame under the pointer, a sunken frame
// with its content moved one pixel while pressed. It runs its command (clicked) when the
// left button is released over it, and never takes the keyboard focus.
class TTransparentButton : public QWidget {
    Q_OBJECT

public:
    explicit TTransparentButton(QWidget *parent = nullptr);

    // The glyph's bottom-left pixel colour is treated as transparent.
    void setGlyph(const QPixmap &glyph);
    const QPixmap &glyph() const { return m_glyph; }
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setFontColor(const QColor &color);
    // "\r\n" in a hint starts a new line of the tooltip.
    void setHint(const QString &hint);

    bool isHot() const { return m_hot; }
    bool isShownPressed() const { return m_pressed && m_hot; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setHot(bool hot);
    void drawFrame(QPainter &p, const QColor &topLeft, const QColor &bottomRight);

    QPixmap m_glyph;
    QString m_caption;
    QColor m_fontColor;
    bool m_hot = false;
    bool m_pressed = false;
};
