// SPDX-License-Identifier: GPL-3.0-or-later
#include "titaglyphs.h"

#include <QBitmap>
#include <QImage>

TitaGlyphs::TitaGlyphs(QObject *parent)
    : QObject(parent)
{
}

void TitaGlyphs::setPicture(const QPixmap &picture)
{
    // Dropping the source keeps a later picture() call from replacing this pixmap with a freshly
    // made sheet.
    m_source = nullptr;
    m_picture = picture;
}

void TitaGlyphs::setPictureSource(std::function<QPixmap()> source)
{
    // Clearing the pixmap makes picture() build the sheet on its next call; it then drops the
    // source, so the source runs once for each time it is set.
    m_source = std::move(source);
    m_picture = QPixmap();
}

const QPixmap &TitaGlyphs::picture() const
{
    if (m_source) {
        m_picture = m_source();
        m_source = nullptr;
    }
    return m_picture;
}

QSize TitaGlyphs::cellSize() const
{
    // Guards the divisions below. With 3 columns on a 64-pixel-wide sheet the cells are 21 pixels
    // wide, and the spare right-hand pixel lies in no cell.
    if (m_cols < 1 || m_rows < 1)
        return {};
    return {picture().width() / m_cols, picture().height() / m_rows};
}

QPixmap TitaGlyphs::cell(int n) const
{
    const QSize size = cellSize();
    if (n < 0 || n >= cellCount() || size.isEmpty())
        return {};
    // With 4 columns, cell 6 lies at column 6 % 4 = 2 and row 6 / 4 = 1.
    const QPoint topLeft((n % m_cols) * size.width(), (n / m_cols) * size.height());
    QPixmap cell = picture().copy(QRect(topLeft, size));
    const QColor background = cell.toImage().pixelColor(0, size.height() - 1);
    // MaskInColor makes every pixel of the background colour transparent, wherever it appears in
    // the cell and not only at the border.
    cell.setMask(cell.createMaskFromColor(background, Qt::MaskInColor));
    return cell;
}
