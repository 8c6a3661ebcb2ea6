// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/find/finddialogcontrol.h"
#include "core/find/tfindreplace.h"

#include <QDialog>

class Dialogs;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless Find dialog, laid out like the platform's common Find dialog. The object
// holds the texts, options, position and help settings; the window shows them when it
// opens and reports the user's choices with each button press.
class TFindDialog : public QDialog, public FindDialogControl {
    Q_OBJECT

public:
    // The longest find or replace text a dialog holds.
    static constexpr int MaxTextLength = 255;

    // dialogs shows the not-found box; owner is the window the dialog stays in front of.
    TFindDialog(Dialogs *dialogs, QWidget *owner);
    ~TFindDialog() override;

    // Creates the Find and Replace dialogs of a component working for window owner.
    static TFindReplace::DialogFactory factory(Dialogs *dialogs, QWidget *owner);

    QString findText() const override;
    void setFindText(const QString &text) override;
    QString replaceText() const override;
    void setReplaceText(const QString &text) override;
    TFindOptions options() const override { return m_options; }
    void setOptions(TFindOptions options) override { m_options = options; }
    QPoint position() const override;
    void setPosition(const QPoint &position) override;
    bool ctl3D() const override { return m_ctl3D; }
    void setCtl3D(bool ctl3D) override { m_ctl3D = ctl3D; }
    int helpContext() const override { return m_helpContext; }
    void setHelpContext(int context) override { m_helpContext = context; }
    bool isOpen() const override { return isVisible(); }
    void execute() override;
    void requestClose() override;
    void showNotFound(const QString &caption, const QString &text) override;

    void done(int result) override;

protected:
    // For the Replace dialog.
    TFindDialog(Dialogs *dialogs, QWidget *owner, const QString &caption);

    // Makes the window's controls and lays them out, when it first opens.
    virtual void buildWindow();
    // The controls both dialogs have, not yet placed.
    void buildCommonControls();
    // Shows the object's state in the window as it opens.
    virtual void loadWindow();
    // Keeps the window's texts in the object as it closes.
    virtual void keepWindowTexts();
    // The options as the window shows them, with the button pressed.
    TFindOptions optionsFromWindow(TFindOption button) const;
    virtual void updateButtons();
    void press(TFindOption button);
    // The width a control laid out at laidOut pixels needs for its text: more only for a
    // translation longer than the English the layout was made for, at most limit.
    static int widthFor(QWidget *control, int laidOut, int limit);

    // The window's controls; null until it first opens.
    QLabel *m_findLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QString m_replaceText;

private:
    void layOutFind();
    void fitTranslation();
    void placeOnOpening();
    void focusFindBox();

    Dialogs *m_dialogs;
    QGroupBox *m_direction = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QString m_findText;
    TFindOptions m_options{frDown};
    QPoint m_position{-1, -1};
    bool m_ctl3D = true;
    int m_helpContext = 0;
};
