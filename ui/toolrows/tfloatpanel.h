#pragma once

#include <QPointer>
#include <QWidget>

class TMPanel;

// A small tool window that holds one tool row floated off the tool area. It stays on top
// of the other windows and is just large enough for the row's controls. Closing it hands
// the row back (closed) and frees the window.
class TFloatPanel : public QWidget {
    Q_OBJECT

public:
    // Takes row as its only content. owner owns the window; the window is a top-level
    // window of its own all the same.
    TFloatPanel(TMPanel *row, QWidget *owner);

    TMPanel *row() const { return m_row; }
    // Gives up the row, which the caller reparents; the window then holds nothing.
    TMPanel *takeRow();
    // Puts the window's top-left corner at the screen point, kept on that screen. Best
    // called once the window is shown, when its border is known.
    void placeAt(const QPoint &globalPos);

Q_SIGNALS:
    // The user closed the window; the row is still inside and must be taken back now.
    void closed(TFloatPanel *panel);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<TMPanel> m_row;
};
