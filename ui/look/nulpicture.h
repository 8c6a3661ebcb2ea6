// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Byte 0x00 drawn as a small filled box with "NUL" in dots knocked out of it, the same in
// the editor and in print, whatever fonts are installed. Its size follows the line height.
namespace NulPicture {

// The advance of the picture on a line of that height, in device pixels.
int width(int lineHeight);
// Draws the picture in a cell of width(lineHeight) by lineHeight at cell's top left.
void draw(QPainter &painter, const QRect &cell, const QColor &ink, const QColor &paper);

} // namespace NulPicture
