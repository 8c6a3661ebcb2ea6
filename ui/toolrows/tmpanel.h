// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// One tool row: a strip of the button-face colour with a raised one-pixel bevel. The tool
// area (TPanelManager) lays it out, collapses it, moves it and floats it off.
class TMPanel : public QWidget {
    Q_OBJECT

public:
    enum class Bevel { Outer, Inner };

    explicit TMPanel(Bevel bevel, QWidget *parent = nullptr);

    Bevel bevel() const { return m_bevel; }

    // The smallest size, measured from the row's top-left corner, that holds every control
    // on it: what a floating tool window shows.
    QSize contentSize() const;

    // A floating row has no bevel: the tool window's own border frames it.
    void setBevelShown(bool shown);
    bool bevelShown() const { return m_bevelShown; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Bevel m_bevel;
    bool m_bevelShown = true;
};
