// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// An etched vertical separator between groups of tool buttons. It lies above the
// buttons it overlaps and takes the mouse there, doing nothing with it.
class TDivider : public QWidget {
    Q_OBJECT

public:
    explicit TDivider(QWidget *parent = nullptr);

    // The column of the dark half of the line, inside the divider.
    int lineX() const { return width() / 2 - 1; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};
