// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfinddialog.h"

#include "dialogs.h"
#include "treplacedialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

// Delegates to the caption-taking constructor, which another dialog can use to share this setup
// under its own caption.
TFindDialog::TFindDialog(Dialogs *dialogs, QWidget *owner)
    : TFindDialog(dialogs, owner, tr("Find"))
{
    setObjectName(QStringLiteral("FindDialog"));
}

// Only the window itself is set up here; the controls wait for buildWindow() on the first
// execute(). The dialog is non-modal, so the owner stays usable while it is open.
TFindDialog::TFindDialog(Dialogs *dialogs, QWidget *owner, const QString &caption)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs)
{
    setWindowTitle(caption);
    setModal(false);
    // Takes the owner's font so the text fits the fixed pixel layout.
    if (owner)
        setFont(owner->font());
}

// The common controls come first because layOutFind positions them.
void TFindDialog::buildWindow()
{
    buildCommonControls();
    layOutFind();
}

void TFindDialog::buildCommonControls()
{
    m_findLabel = new QLabel(tr("Fi&nd what:"), this);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("findWhat"));
    // Typed text is capped at MaxTextLength, the same limit that setFindText and setReplaceText
    // apply.
    m_findEdit->setMaxLength(MaxTextLength);
    m_findLabel->setBuddy(m_findEdit);
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_findNext = new QPushButton(tr("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    // Makes Find Next the default button, so Return presses it.
    m_findNext->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_help = new QPushButton(tr("Help"), this);
    m_help->setObjectName(QStringLiteral("help"));

    // press() stores the window's choices in m_options before OnFind runs.
    connect(m_findNext, &QPushButton::clicked, this, [this] { press(frFindNext); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help has no topic to show.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] { updateButtons(); });
}

TFindDialog::~TFindDialog() = default;

// dialogs and owner are captured by value. The Find kind gets this dialog, and any other kind gets
// a TReplaceDialog.
TFindReplace::DialogFactory TFindDialog::factory(Dialogs *dialogs, QWidget *owner)
{
    return [dialogs, owner](TFindReplace::DialogKind kind) -> std::unique_ptr<FindDialogControl> {
        if (kind == TFindReplace::DialogKind::Find)
            return std::make_unique<TFindDialog>(dialogs, owner);
        return std::make_unique<TReplaceDialog>(dialogs, owner);
    };
}

// Dialog units of the platform's template turned into pixels of the 8-point font.
void TFindDialog::layOutFind()
{
    // Fixed size, which fitTranslation may widen.
    setFixedSize(354, 101);
    m_findLabel->setGeometry(6, 14, 63, 13);
    m_findEdit->setGeometry(70, 11, 192, 20);
    m_wholeWord->setGeometry(6, 42, 150, 20);
    m_matchCase->setGeometry(6, 68, 96, 20);
    m_direction = new QGroupBox(tr("Direction"), this);
    m_direction->setGeometry(160, 42, 102, 46);
    m_up = new QRadioButton(tr("&Up"), m_direction);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setGeometry(6, 19, 40, 20);
    m_down = new QRadioButton(tr("&Down"), m_direction);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setGeometry(47, 19, 52, 20);
    m_findNext->setGeometry(273, 8, 75, 23);
    m_cancel->setGeometry(273, 37, 75, 23);
    m_help->setGeometry(273, 73, 75, 23);
    fitTranslation();
    setTabOrder(m_matchCase, m_up);
    setTabOrder(m_up, m_down);
    setTabOrder(m_down, m_findNext);
}

int TFindDialog::widthFor(QWidget *control, int laidOut, int limit)
{
    // Worked example: laid out at 96 with a limit of 150, a hint of 130 gives 130, a hint of 200
    // gives 150, and a hint of 80 keeps 96.
    return std::max(laidOut, std::min(control->sizeHint().width(), limit));
}

// The direction's two buttons and the case box take the room a translation needs; the
// window widens by what the direction box grows, the buttons column moving with it.
void TFindDialog::fitTranslation()
{
    m_matchCase->resize(widthFor(m_matchCase, m_matchCase->width(), 150), m_matchCase->height());
    const int up = widthFor(m_up, m_up->width(), 100);
    m_up->resize(up, m_up->height());
    // Down moves right only when Up's new width would reach it, keeping a 1-pixel gap.
    const int downX = std::max(m_down->x(), m_up->x() + up + 1);
    const int down = widthFor(m_down, m_down->width(), 100);
    m_down->setGeometry(downX, m_down->y(), down, m_down->height());
    // Worked example: Up widens from 40 to 60, so downX becomes max(47, 67) = 67. A Down hint of
    // 70 then needs 67+70+3 = 140 against a box width of 102, giving a grow of 38: the box, the
    // edit and the window widen by 38, and the buttons shift right by 38.
    const int grow = std::max(0, downX + down + 3 - m_direction->width());
    if (grow == 0)
        return;
    m_direction->resize(m_direction->width() + grow, m_direction->height());
    for (QWidget *button : {static_cast<QWidget *>(m_findNext), static_cast<QWidget *>(m_cancel),
             static_cast<QWidget *>(m_help)})
        button->move(button->x() + grow, button->y());
    m_findEdit->resize(m_findEdit->width() + grow, m_findEdit->height());
    setFixedSize(width() + grow, height());
}

QString TFindDialog::findText() const
{
    // The edit's text is only copied into m_findText when the window closes, so it is read
    // directly while the window is open.
    return isOpen() ? m_findEdit->text() : m_findText;
}

void TFindDialog::setFindText(const QString &text)
{
    // Pushed into the edit only while the window is open; otherwise loadWindow shows it at the
    // next opening.
    m_findText = text.left(MaxTextLength);
    if (isOpen())
        m_findEdit->setText(m_findText);
}

QString TFindDialog::replaceText() const
{
    return m_replaceText;
}

void TFindDialog::setReplaceText(const QString &text)
{
    m_replaceText = text.left(MaxTextLength);
}

QPoint TFindDialog::position() const
{
    return isOpen() ? pos() : m_position;
}

void TFindDialog::setPosition(const QPoint &position)
{
    m_position = position;
    // (-1, -1) names no place: an open window stays where it is.
    if (isOpen() && position != QPoint(-1, -1))
        move(position);
}

// An open window is raised and refocused instead of reopened, so OnShow fires only on a real
// opening.
void TFindDialog::execute()
{
    if (isOpen()) {
        raise();
        activateWindow();
        focusFindBox();
        return;
    }
    if (OnShow)
        OnShow(this);
    // The window's controls are made when it first opens: most runs never open it.
    if (!m_findEdit)
        buildWindow();
    // Loaded before placing and showing, so the window appears with the current text and options.
    loadWindow();
    placeOnOpening();
    show();
    focusFindBox();
}

void TFindDialog::placeOnOpening()
{
    // A stored position is used as it stands, while (-1, -1) asks for the default placement.
    if (m_position != QPoint(-1, -1)) {
        move(m_position);
        return;
    }
    // Centred across the screen, a third of the remaining height above it.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Example: an available area of 1920×1080 at (0,0) and a window of 354×101 give (783, 326).
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 3);
}

void TFindDialog::focusFindBox()
{
    m_findEdit->setFocus(Qt::ActiveWindowFocusReason);
    m_findEdit->selectAll();
}

// Closes through reject() so that done() keeps the text and position and fires OnClose.
void TFindDialog::requestClose()
{
    if (isOpen())
        reject();
}

// Cancel, the close button and requestClose all end here. Text and position are captured before
// QDialog::done hides the window, and OnClose fires only if the window was open.
void TFindDialog::done(int result)
{
    const bool wasOpen = isOpen();
    if (wasOpen) {
        keepWindowTexts();
        m_position = pos();
    }
    QDialog::done(result);
    if (wasOpen && OnClose)
        OnClose(this);
}

void TFindDialog::showNotFound(const QString &caption, const QString &text)
{
    // The box is parented to this dialog while it is open, and has no parent otherwise.
    m_dialogs->showInformation(isOpen() ? this : nullptr, caption, text);
}

void TFindDialog::loadWindow()
{
    m_findEdit->setText(m_findText);
    m_wholeWord->setChecked(m_options.contains(frWholeWord));
    // For each control a hide flag hides it and a disable flag disables it; the checked state
    // comes from the option itself.
    m_wholeWord->setVisible(!m_options.contains(frHideWholeWord));
    m_wholeWord->setEnabled(!m_options.contains(frDisableWholeWord));
    m_matchCase->setChecked(m_options.contains(frMatchCase));
    m_matchCase->setVisible(!m_options.contains(frHideMatchCase));
    m_matchCase->setEnabled(!m_options.contains(frDisableMatchCase));
    // Direction is skipped when m_direction is null; in this file only layOutFind creates it.
    if (m_direction) {
        (m_options.contains(frDown) ? m_down : m_up)->setChecked(true);
        m_direction->setVisible(!m_options.contains(frHideUpDown));
        m_direction->setEnabled(!m_options.contains(frDisableUpDown));
    }
    // Help shows only when frShowHelp is among the options.
    m_help->setVisible(m_options.contains(frShowHelp));
    updateButtons();
}

void TFindDialog::keepWindowTexts()
{
    m_findText = m_findEdit->text();
}

TFindOptions TFindDialog::optionsFromWindow(TFindOption button) const
{
    TFindOptions options = m_options;
    // The previous button flags are cleared, so button is the only one set; the other flags, such
    // as hide and disable, carry over.
    options.exclude(frFindNext).exclude(frReplace).exclude(frReplaceAll).include(button);
    options.set(frMatchCase, m_matchCase->isChecked());
    options.set(frWholeWord, m_wholeWord->isChecked());
    // The Replace dialog has no direction buttons: its direction stays as it was given.
    if (m_direction)
        options.set(frDown, m_down->isChecked());
    return options;
}

void TFindDialog::updateButtons()
{
    m_findNext->setEnabled(!m_findEdit->text().isEmpty());
}

void TFindDialog::press(TFindOption button)
{
    m_options = optionsFromWindow(button);
    // Find Next calls OnFind and any other button calls OnReplace; nothing happens when that
    // handler is unset, though m_options is updated either way.
    const Event &event = button == frFindNext ? OnFind : OnReplace;
    if (event)
        event(this);
}
