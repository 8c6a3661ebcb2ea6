// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>

#include <functional>

// A sheet of equally sized pictures, Cols across and Rows down. Cell n lies in column
// n mod Cols and row n div Cols; its bottom-left pixel gives the colour left out when
// the cell is drawn.
class TitaGlyphs : public QObject {
    Q_OBJECT

public:
    explicit TitaGlyphs(QObject *parent = nullptr);

    void setPicture(const QPixmap &picture);
    // The sheet is made by source when it is first needed: a menu's pictures are no part
    // of what the window shows when it opens.
    void setPictureSource(std::function<QPixmap()> source);
    const QPixmap &picture() const;
    void setCols(int cols) { m_cols = cols; }
    void setRows(int rows) { m_rows = rows; }

    QSize cellSize() const;
    int cellCount() const { return m_cols * m_rows; }
    // The cell with its background masked out; a null pixmap for a cell beyond the sheet.
    QPixmap cell(int n) const;

private:
    mutable QPixmap m_picture;
    mutable std::function<QPixmap()> m_source;
    int m_cols = 1;
    int m_rows = 1;
};
