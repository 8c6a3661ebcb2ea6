// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class TTransparentButton;

// The About box: lime text on black with one "ok" button that hides it. Created hidden at
// start and shown modally on demand, always the same box at the place it was last.
// Neither Return nor Escape closes it.
class TAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 132;
    static constexpr int ClientHeight = 134;

    explicit TAbout(QWidget *parent = nullptr);

    TTransparentButton *TransparentButton1 = nullptr;
    QLabel *Label1 = nullptr;

public Q_SLOTS:
    void TransparentButton1Click(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_labelSized = false;
};
