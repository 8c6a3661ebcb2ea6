// SPDX-License-Identifier: GPL-3.0-or-later
#include "treplacedialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Passes the Replace caption to the protected base constructor that the Find dialog does not use.
TReplaceDialog::TReplaceDialog(Dialogs *dialogs, QWidget *owner)
    : TFindDialog(dialogs, owner, tr("Replace"))
{
    setObjectName(QStringLiteral("ReplaceDialog"));
}

void TReplaceDialog::buildWindow()
{
    // Must come first, because the find label, edit, checkboxes and buttons placed below are
    // created there.
    buildCommonControls();
    auto *replaceLabel = new QLabel(tr("Re&place with:"), this);
    m_replaceEdit = new QLineEdit(this);
    m_replaceEdit->setObjectName(QStringLiteral("replaceWith"));
    // Has the same length cap as the find text.
    m_replaceEdit->setMaxLength(MaxTextLength);
    replaceLabel->setBuddy(m_replaceEdit);
    m_replace = new QPushButton(tr("&Replace"), this);
    m_replace->setObjectName(QStringLiteral("replace"));
    m_replaceAll = new QPushButton(tr("Replace &All"), this);
    m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
    // Each button reports its own request through press, as Find Next does in the base class.
    connect(m_replace, &QPushButton::clicked, this, [this] { press(frReplace); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { press(frReplaceAll); });

    // Dialog units of the platform's template turned into pixels of the 8-point font.
    setFixedSize(345, 153);
    m_findLabel->setGeometry(6, 15, 72, 13);
    m_findEdit->setGeometry(81, 11, 171, 20);
    replaceLabel->setGeometry(6, 42, 72, 13);
    m_replaceEdit->setGeometry(81, 39, 171, 20);
    m_wholeWord->setGeometry(8, 75, 156, 20);
    // Whole Word has a fixed width, while Match Case grows from 89 pixels only for a longer
    // translation, up to 250.
    m_matchCase->setGeometry(8, 101, widthFor(m_matchCase, 89, 250), 20);
    m_findNext->setGeometry(261, 7, 75, 23);
    m_replace->setGeometry(261, 34, 75, 23);
    m_replaceAll->setGeometry(261, 62, 75, 23);
    m_cancel->setGeometry(261, 89, 75, 23);
    m_help->setGeometry(261, 122, 75, 23);
    // The tab order runs through the edits, then the checkboxes, then the buttons from top to
    // bottom, matching the layout.
    setTabOrder(m_findEdit, m_replaceEdit);
    setTabOrder(m_replaceEdit, m_wholeWord);
    setTabOrder(m_wholeWord, m_matchCase);
    setTabOrder(m_matchCase, m_findNext);
    setTabOrder(m_findNext, m_replace);
    setTabOrder(m_replace, m_replaceAll);
    setTabOrder(m_replaceAll, m_cancel);
    setTabOrder(m_cancel, m_help);
}

QString TReplaceDialog::replaceText() const
{
    // While the window is open, the edit holds the live text; once it is closed, the copy kept by
    // keepWindowTexts is returned.
    return isOpen() ? m_replaceEdit->text() : m_replaceText;
}

void TReplaceDialog::setReplaceText(const QString &text)
{
    TFindDialog::setReplaceText(text);
    // The stored text is also pushed into an open window, so the edit and replaceText() stay in
    // agreement.
    if (isOpen())
        m_replaceEdit->setText(m_replaceText);
}

void TReplaceDialog::loadWindow()
{
    // Filled before the base class loads the rest of the window.
    m_replaceEdit->setText(m_replaceText);
    TFindDialog::loadWindow();
}

void TReplaceDialog::keepWindowTexts()
{
    TFindDialog::keepWindowTexts();
    // Kept after the base class stores its own texts, so replaceText() still answers once the edit
    // is hidden.
    m_replaceText = m_replaceEdit->text();
}

void TReplaceDialog::updateButtons()
{
    TFindDialog::updateButtons();
    // Replace and Replace All need something to look for, just as Find Next does.
    const bool any = !m_findEdit->text().isEmpty();
    m_replace->setEnabled(any);
    m_replaceAll->setEnabled(any);
}
