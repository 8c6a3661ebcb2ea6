// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tfinddialog.h"

// The modeless Replace dialog, laid out like the platform's common Replace dialog. It has
// no direction buttons: its requests carry the direction it was given.
class TReplaceDialog : public TFindDialog {
    Q_OBJECT

public:
    TReplaceDialog(Dialogs *dialogs, QWidget *owner);

    QString replaceText() const override;
    void setReplaceText(const QString &text) override;

protected:
    void buildWindow() override;
    void loadWindow() override;
    void keepWindowTexts() override;
    void updateButtons() override;

private:
    QLineEdit *m_replaceEdit = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
};
