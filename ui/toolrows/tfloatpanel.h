// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class TFloatGrip;
class TMPanel;

// A small tool window that holds one tool row floated off the tool area. It stays on top
// of the other windows and is just large enough for the row's controls. A grip tab down
// the row's left edge, where the row has no controls, drags the window; letting it go is
// reported (dropped), so that a drop on the tool area can dock the row, also where no
// window manager gives the window a close box. Closing it hands the row back (closed) and
// frees the window.
class TFloatPanel : public QWidget {
    Q_OBJECT

public:
    // Takes row as its only content. owner owns the window; the window is a top-level
    // window of its own all the same. The grip tab has the tool area's tab colours; an
    // invalid highColor leaves it unlit under the pointer.
    TFloatPanel(TMPanel *row, QWidget *owner, const QColor &tabColor, const QColor &highColor);

    TFloatGrip *grip() const { return m_grip; }

    TMPanel *row() const { return m_row; }
    // Gives up the row, which the caller reparents; the window then holds nothing.
    TMPanel *takeRow();
    // Puts the window's top-left corner at the screen point, kept on that screen. Best
    // called once the window is shown, when its border is known.
    void placeAt(const QPoint &globalPos);

Q_SIGNALS:
    // The user closed the window; the row is still inside and must be taken back now.
    void closed(TFloatPanel *panel);
    // The grip tab was dragged and let go at the screen point.
    void dropped(TFloatPanel *panel, const QPoint &globalPos);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<TMPanel> m_row;
    TFloatGrip *m_grip;
};
