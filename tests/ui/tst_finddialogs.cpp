// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/find/tfindreplace.h"
#include "core/text/codepage.h"
#include "formcontrol.h"
#include "scripteddialogs.h"
#include "tfinddialog.h"
#include "tform1.h"
#include "tmemo.h"
#include "treplacedialog.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"
#include "windowactivator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <memory>

using Kind = ScriptedDialogs::Kind;

// Qt Test cases for the find and replace dialogs, driving them through their buttons, line edits
// and keys, while a ScriptedDialogs object records every message box so the tests can count and
// read them. The first cases build a TFindDialog or TReplaceDialog on its own, hook OnFind,
// OnReplace or OnClose, call execute and check the options, placement and pixels the dialog shows.
// The last three build a whole TForm1 and follow a search or replacement from its toolbar button
// into the memo's selection, text and undo history. The child helper ends the whole run with
// qFatal when a named widget is missing, so a renamed widget aborts at once instead of being
// dereferenced as null.
class TestFindDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WindowActivator::install(); }
    void optionsRoundTrip_data();
    void optionsRoundTrip();
    void openWindowKeepsTheUsersChoices();
    void placementAndReopening();
    void buttonsInTheClassicLook();
    void journeyFindFindNextNotFound();
    void replaceAllIsOneUndoStep();
    void replaceLeavesTheCaretAfterIt();

private:
    // findChild searches every level below the dialog by object name, so the widget need not be a
    // direct child.
    template <class T> static T *child(QWidget *dialog, const char *name)
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    static QPushButton *button(QWidget *dialog, const char *name)
    {
        return child<QPushButton>(dialog, name);
    }
};

// Each row gives the dialog kind, the button to click, the option bits set before execute, and the
// bits the OnFind or OnReplace handler must see. Across the rows, the clicked button's flag
// (frFindNext, frReplace or frReplaceAll) is added and any other button flag is dropped, while
// frDown, frMatchCase, frWholeWord and frShowHelp pass through as given.
void TestFindDialogs::optionsRoundTrip_data()
{
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("given"); // bits
    QTest::addColumn<int>("reported");

    // Turns an option set into an int so the rows can carry it in an int column.
    const auto bits = [](TFindOptions o) { return int(o.bits()); };
    QTest::newRow("find: down") << false << "findNext" << bits({frDown})
                                << bits({frDown, frFindNext});
    QTest::newRow("find: up, case, word, help")
        << false << "findNext" << bits({frMatchCase, frWholeWord, frShowHelp})
        << bits({frMatchCase, frWholeWord, frShowHelp, frFindNext});
    // frReplaceAll and frReplace are given but not reported: only frFindNext, from the button
    // actually clicked, remains beside frDown.
    QTest::newRow("find: stale button flags dropped")
        << false << "findNext" << bits({frDown, frReplaceAll, frReplace})
        << bits({frDown, frFindNext});
    // No frDown is given and none is reported, so the Replace dialog, which has no "up" radio
    // button, keeps whatever direction the caller set.
    QTest::newRow("replace: up kept")
        << true << "replace" << bits({frMatchCase}) << bits({frMatchCase, frReplace});
    QTest::newRow("replace: down kept, all")
        << true << "replaceAll" << bits({frDown, frWholeWord, frShowHelp})
        << bits({frDown, frWholeWord, frShowHelp, frReplaceAll});
    QTest::newRow("replace: find next")
        << true << "findNext" << bits({frDown}) << bits({frDown, frFindNext});
}

// Options go in before execute; the check boxes and the Help button must mirror them, and one
// click must raise exactly one event whose options equal the reported bits and stay readable
// afterwards.
void TestFindDialogs::optionsRoundTrip()
{
    QFETCH(bool, replaceDialog);
    QFETCH(QString, buttonName);
    QFETCH(int, given);
    QFETCH(int, reported);

    ScriptedDialogs dialogs;
    // make_unique<TReplaceDialog> converts to this pointer, so TReplaceDialog derives from
    // TFindDialog and one handler type covers both dialogs.
    std::unique_ptr<TFindDialog> dialog;
    if (replaceDialog)
        dialog = std::make_unique<TReplaceDialog>(&dialogs, nullptr);
    else
        dialog = std::make_unique<TFindDialog>(&dialogs, nullptr);
    TFindOptions seen;
    int events = 0;
    // A failing QCOMPARE inside this lambda records the failure and returns from the lambda only,
    // not from the test.
    FindDialogControl::Event record = [&](FindDialogControl *sender) {
        QCOMPARE(sender, dialog.get());
        seen = sender->options();
        ++events;
    };
    // Both handlers share one recorder, so the count of 1 also catches a click that fires both
    // events or none.
    dialog->OnFind = dialog->OnReplace = record;
    dialog->setOptions(TFindOptions::fromBits(quint16(given)));
    dialog->setFindText(QStringLiteral("x"));
    dialog->execute();
    // execute returns while the window stays open, which is what lets the test click its buttons
    // next.
    QVERIFY(dialog->isOpen());

    const TFindOptions options = TFindOptions::fromBits(quint16(given));
    QCOMPARE(
        child<QCheckBox>(dialog.get(), "matchCase")->isChecked(), options.contains(frMatchCase));
    QCOMPARE(
        child<QCheckBox>(dialog.get(), "wholeWord")->isChecked(), options.contains(frWholeWord));
    // isVisibleTo asks whether Help would be visible within the dialog, so the result does not
    // depend on the window being shown on screen.
    QCOMPARE(button(dialog.get(), "help")->isVisibleTo(dialog.get()), options.contains(frShowHelp));
    // Only the Find dialog has a direction radio button named "up".
    QCOMPARE(dialog->findChild<QRadioButton *>("up") == nullptr, replaceDialog);

    button(dialog.get(), qPrintable(buttonName))->click();
    QCOMPARE(events, 1);
    QCOMPARE(seen.bits(), quint16(reported));
    QCOMPARE(dialog->options(), seen);
}

// The user's clicks in an open window win over setOptions called afterwards, while setFindText
// still reaches the open window.
void TestFindDialogs::openWindowKeepsTheUsersChoices()
{
    ScriptedDialogs dialogs;
    TFindDialog dialog(&dialogs, nullptr);
    dialog.setOptions({frDown});
    dialog.setFindText(QString(300, QLatin1Char('x')));
    // 300 characters are more than MaxTextLength, so setFindText must clip the text to exactly
    // that length.
    QCOMPARE(dialog.findText().size(), TFindDialog::MaxTextLength);
    dialog.execute();
    // Focus arrives through the event loop after the window shows, so the comparison is polled.
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, "findWhat"));
    child<QCheckBox>(&dialog, "matchCase")->click();
    child<QRadioButton>(&dialog, "up")->click();
    dialog.setOptions({frDown, frWholeWord});
    // The texts, unlike the options, reach an open window.
    dialog.setFindText(QStringLiteral("abc"));
    QCOMPARE(child<QLineEdit>(&dialog, "findWhat")->text(), "abc");

    button(&dialog, "findNext")->click();
    // Worked through: the click adds frMatchCase, choosing "up" drops frDown, the setOptions call
    // left both alone so frWholeWord never arrives, and the button adds frFindNext.
    QCOMPARE(dialog.options(), TFindOptions({frMatchCase, frFindNext}));

    // Find Next needs something to find.
    child<QLineEdit>(&dialog, "findWhat")->clear();
    QVERIFY(!button(&dialog, "findNext")->isEnabled());
}

// The first opening places the window in the screen's available area, and closing keeps both
// position and texts for the next opening.
void TestFindDialogs::placementAndReopening()
{
    ScriptedDialogs dialogs;
    TReplaceDialog dialog(&dialogs, nullptr);
    int closed = 0;
    dialog.OnClose = [&](FindDialogControl *) { ++closed; };
    dialog.execute();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Horizontally centred, a third of the way down: on a 1920x1080 area at the origin with a
    // 400x200 dialog this gives (760, 293), the division truncating 293.3.
    QCOMPARE(dialog.position(),
        QPoint(area.left() + (area.width() - dialog.width()) / 2,
            area.top() + (area.height() - dialog.height()) / 3));

    // setPosition moves the open window at once, as pos() shows.
    dialog.setPosition(QPoint(30, 40));
    QCOMPARE(dialog.pos(), QPoint(30, 40));
    child<QLineEdit>(&dialog, "replaceWith")->setText(QStringLiteral("new"));
    // Escape closes the dialog, fires OnClose once and keeps the replace text typed before.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isOpen());
    QCOMPARE(closed, 1);
    QCOMPARE(dialog.position(), QPoint(30, 40));
    QCOMPARE(dialog.replaceText(), "new");

    // Reopening uses the stored position instead of centring again.
    dialog.execute();
    QVERIFY(dialog.isOpen());
    QCOMPARE(dialog.pos(), QPoint(30, 40));
    // requestClose fires OnClose like Escape did, bringing the count to 2.
    dialog.requestClose();
    QCOMPARE(closed, 2);
}

namespace {

// The smallest rectangle of r holding every pixel of the image whose grey level lies in
// [low, high], and how many there are.
QRect inkBounds(const QImage &image, const QRect &r, int low, int high, int *count = nullptr)
{
    QRect ink;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // qGray weighs red, green and blue into one level from 0 to 255.
            const int level = qGray(image.pixel(x, y));
            if (level >= low && level <= high) {
                // A union with the empty starting rectangle yields the one-pixel rectangle itself,
                // so the first hit starts the bounds.
                ink |= QRect(x, y, 1, 1);
                ++n;
            }
        }
    }
    if (count)
        *count = n;
    return ink;
}

} // namespace

// The platform draws these buttons: the classic look frames the default button in black
// and etches a disabled button's text (grey, over a white copy one pixel lower right).
void TestFindDialogs::buttonsInTheClassicLook()
{
    const QColor black(0, 0, 0);
    ScriptedDialogs dialogs;
    TFindDialog dialog(&dialogs, nullptr);
    dialog.execute();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *findNext = button(&dialog, "findNext");
    // With no find text the Find Next button starts disabled, which is the state whose etched text
    // is checked first.
    QVERIFY(!findNext->isEnabled());
    QCOMPARE(findNext->font().pointSizeF(), 8.25);

    // Inside the frame and bevels: the text alone.
    const QRect inner = findNext->rect().adjusted(4, 4, -4, -4);
    QImage image = findNext->grab().toImage();
    int dark = 0;
    int light = 0;
    // The dark band 0 to 150 catches the grey text, the light band 224 to 255 the white copy; both
    // must hold at least 10 pixels so a blank grab cannot pass.
    const QRect darkInk = inkBounds(image, inner, 0, 150, &dark);
    const QRect lightInk = inkBounds(image, inner, 224, 255, &light);
    QVERIFY2(dark >= 10 && light >= 10, qPrintable(QStringLiteral("%1, %2").arg(dark).arg(light)));
    // Nothing near black lies inside while disabled: the text is grey, not black.
    QCOMPARE(inkBounds(image, inner, 0, 60).isEmpty(), true);
    // The mnemonic's underline, drawn without smoothing, shows the offset exactly.
    QCOMPARE(lightInk.bottom(), darkInk.bottom() + 1);
    QCOMPARE(lightInk.left(), darkInk.left() + 1);

    // Typing find text enables Find Next, after which its frame must be black and its text no
    // longer etched.
    child<QLineEdit>(&dialog, "findWhat")->setText(QStringLiteral("x"));
    image = findNext->grab().toImage();
    // The style's frame leaves the button's last column and row to the dialog.
    const QRect frame = findNext->rect().adjusted(0, 0, -1, -1);
    // Samples the midpoint of each side of the frame, away from the corners.
    for (const QPoint &p : {QPoint(0, frame.center().y()), QPoint(frame.center().x(), 0),
             QPoint(frame.right(), frame.center().y()), QPoint(frame.center().x(), frame.bottom())})
        QCOMPARE(image.pixelColor(p), black);
    QVERIFY(!inkBounds(image, inner, 0, 60).isEmpty());
    QVERIFY(inkBounds(image, inner, 224, 255).isEmpty());
    // Cancel is no default button: no black frame.
    const QImage cancel = button(&dialog, "cancel")->grab().toImage();
    QVERIFY(cancel.pixelColor(cancel.width() / 2, 0) != black);
    QVERIFY(cancel.pixelColor(0, cancel.height() / 2) != black);
}

// Searches "one two\none" for "ONE" with Match Case off: the first click selects 0 to 3, the
// second jumps to 8 ("one two\n" is 8 characters), and the third finds nothing, reports once and
// leaves the selection.
void TestFindDialogs::journeyFindFindNextNotFound()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs, {}, LocalePages(CodePage::get(1251)));
    form.show();
    control<TMemo>(&form, "Memo1")->setText(QStringLiteral("one two\none"));
    control<TMemo>(&form, "Memo1")->setSelStart(0);

    form.btnFindClick(control<TTransparentButton>(&form, "btnFind"));
    auto *find
        = dynamic_cast<TFindDialog *>(control<TFindReplace>(&form, "FindReplace1")->FindDialog());
    QVERIFY(find && find->isOpen());
    QCOMPARE(find->windowTitle(), "Find");
    QTRY_COMPARE(QApplication::focusWidget(), child<QLineEdit>(find, "findWhat"));
    // Typing through keyClicks makes the text arrive the way a user's keys would, through the line
    // edit's own signals.
    QTest::keyClicks(child<QLineEdit>(find, "findWhat"), QStringLiteral("ONE"));

    button(find, "findNext")->click();
    QCOMPARE(control<TMemo>(&form, "Memo1")->selStart(), 0);
    QCOMPARE(control<TMemo>(&form, "Memo1")->selLength(), 3);
    button(find, "findNext")->click();
    QCOMPARE(control<TMemo>(&form, "Memo1")->selStart(), 8);
    QVERIFY(dialogs.callsOf(Kind::Information).isEmpty());
    button(find, "findNext")->click();
    QCOMPARE(dialogs.callsOf(Kind::Information).size(), 1);
    QCOMPARE(dialogs.callsOf(Kind::Information)[0].text, "Find|Search string 'ONE' not found");
    // While the dialog is open the message is parented to it; once closed, the parent is null.
    QCOMPARE(dialogs.lastInformationParent, find);
    QCOMPARE(control<TMemo>(&form, "Memo1")->selStart(), 8);

    // Find next, with the dialog closed, keeps its text.
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!find->isOpen());
    control<TMemo>(&form, "Memo1")->setSelStart(0);
    // N6Click repeats the search with the remembered text "ONE" and no dialog: from 0 it selects 0
    // to 3, then 8, then reports the second not-found message.
    form.N6Click(&form);
    QCOMPARE(control<TMemo>(&form, "Memo1")->selStart(), 0);
    QCOMPARE(control<TMemo>(&form, "Memo1")->selLength(), 3);
    form.N6Click(&form);
    form.N6Click(&form);
    QCOMPARE(dialogs.callsOf(Kind::Information).size(), 2);
    QCOMPARE(dialogs.lastInformationParent, nullptr);
}

// Replace All with Match Case off changes both "device" and "DEVICE", leaves the Cyrillic word as
// it is under code page 1251, and can be taken back by a single undo.
void TestFindDialogs::replaceAllIsOneUndoStep()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs, {}, LocalePages(CodePage::get(1251)));
    form.show();
    const QString before = QString::fromUtf8("device=a\nDEVICE=b\nшрифт device");
    control<TMemo>(&form, "Memo1")->setText(before);
    // Clearing the modified flag first makes the later modified() check prove that Replace All set
    // it.
    control<TMemo>(&form, "Memo1")->setModified(false);
    control<TMemo>(&form, "Memo1")->setSelStart(0);

    form.btnReplaseClick(control<TTransparentButton>(&form, "btnReplase"));
    auto *replace = dynamic_cast<TReplaceDialog *>(
        control<TFindReplace>(&form, "FindReplace1")->ReplaceDialog());
    QVERIFY(replace && replace->isOpen());
    QCOMPARE(replace->windowTitle(), "Replace");
    child<QLineEdit>(replace, "findWhat")->setText(QStringLiteral("device"));
    child<QLineEdit>(replace, "replaceWith")->setText(QStringLiteral("DEVICEHIGH"));
    button(replace, "replaceAll")->click();

    const QString after = QString::fromUtf8("DEVICEHIGH=a\nDEVICEHIGH=b\nшрифт DEVICEHIGH");
    QCOMPARE(control<TMemo>(&form, "Memo1")->text(), after);
    // After Replace All the caret sits at the end of the text with nothing selected.
    QCOMPARE(control<TMemo>(&form, "Memo1")->selStart(), int(after.size()));
    QCOMPARE(control<TMemo>(&form, "Memo1")->selLength(), 0);
    QVERIFY(control<TMemo>(&form, "Memo1")->modified());
    QCOMPARE(dialogs.callsOf(Kind::Information).size(), 1);
    QCOMPARE(
        dialogs.callsOf(Kind::Information)[0].text, "Replace|Search string 'device' not found");

    // TransparentButton3Click undoes the whole replacement in one step, and pressing it again
    // brings the replacement back.
    form.TransparentButton3Click(&form);
    QCOMPARE(control<TMemo>(&form, "Memo1")->text(), before);
    form.TransparentButton3Click(&form);
    QCOMPARE(control<TMemo>(&form, "Memo1")->text(), after);
}

// The caret starts at 3, inside the first "files", so the search finds the second one at 9;
// replacing its 5 characters leaves the caret at 14, where the typed x lands, and undo then
// removes only the x.
void TestFindDialogs::replaceLeavesTheCaretAfterIt()
{
    ScriptedDialogs dialogs;
    TForm1 form(&dialogs, {}, LocalePages(CodePage::get(1251)));
    form.show();
    auto *memo = control<TMemo>(&form, "Memo1");
    memo->setText(QStringLiteral("files=30 files=40"));
    memo->setSelStart(3);

    form.btnReplaseClick(control<TTransparentButton>(&form, "btnReplase"));
    auto *replace = dynamic_cast<TReplaceDialog *>(
        control<TFindReplace>(&form, "FindReplace1")->ReplaceDialog());
    QVERIFY(replace && replace->isOpen());
    child<QLineEdit>(replace, "findWhat")->setText(QStringLiteral("files"));
    child<QLineEdit>(replace, "replaceWith")->setText(QStringLiteral("FILES"));
    button(replace, "replace")->click();

    // The second one was found and replaced; the caret ends after the replacement, and
    // what is typed next goes there, an undo step of its own.
    QCOMPARE(memo->text(), QStringLiteral("files=30 FILES=40"));
    QCOMPARE(memo->caret(), 14);
    QCOMPARE(memo->selLength(), 0);
    QTest::keyClick(memo, Qt::Key_X);
    QCOMPARE(memo->text(), QStringLiteral("files=30 FILESx=40"));
    form.TransparentButton3Click(&form);
    QCOMPARE(memo->text(), QStringLiteral("files=30 FILES=40"));
}

BOOTPAD_UI_MAIN(TestFindDialogs)
#include "tst_finddialogs.moc"
