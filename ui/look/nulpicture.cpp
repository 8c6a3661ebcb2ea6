// SPDX-License-Identifier: GPL-3.0-or-later
#include "nulpicture.h"

#include <QPainter>

#include <algorithm>

namespace {

// "N", "U", "L" in 3×5 dots, one row a string, '#' for a dot.
constexpr const char *Letters[3][5] = {
    {"#.#", "###", "###", "#.#", "#.#"},
    {"#.#", "#.#", "#.#", "#.#", "###"},
    {"#..", "#..", "#..", "#..", "###"},
};
// Three letters of three dots with a dot between them, and a dot of box on each side.
constexpr int DotsWide = 1 + 3 * 3 + 2 + 1;
constexpr int DotsHigh = 1 + 5 + 1;

int dotSize(int lineHeight)
{
    return std::max(1, lineHeight / (DotsHigh + 5));
}

} // namespace

namespace NulPicture {

int width(int lineHeight)
{
    // One dot of room after the box, so that two pictures in a row stay apart.
    return (DotsWide + 1) * dotSize(lineHeight);
}

void draw(QPainter &painter, const QRect &cell, const QColor &ink, const QColor &paper)
{
    const int dot = dotSize(cell.height());
    const int top = cell.top() + (cell.height() - DotsHigh * dot) / 2;
    const QRect box(cell.left(), top, DotsWide * dot, DotsHigh * dot);
    painter.fillRect(box, ink);
    for (int letter = 0; letter < 3; ++letter) {
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (Letters[letter][row][col] != '#')
                    continue;
                const int x = box.left() + (1 + letter * 4 + col) * dot;
                const int y = box.top() + (1 + row) * dot;
                painter.fillRect(QRect(x, y, dot, dot), paper);
            }
        }
    }
}

} // namespace NulPicture
