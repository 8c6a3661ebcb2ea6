// SPDX-License-Identifier: GPL-3.0-or-later
#include "platformtranslations.h"
#include "qtdialogs.h"
#include "tfinddialog.h"
#include "tfontdialog.h"
#include "treplacedialog.h"
#include "uitestmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Runs action on the modal dialog as soon as it is up.
void whenModalShown(std::function<void(QWidget *)> action)
{
    // The zero-delay timer fires only once an event loop runs, which first happens inside the
    // dialog's own modal loop, so the dialog opened right after this call is found.
    QTimer::singleShot(0, [action] {
        QWidget *modal = nullptr;
        // Polls every 10 ms for at most 200 tries, about two seconds, before the check below fails
        // the test.
        for (int i = 0; i < 200 && !(modal = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        // QVERIFY returns from the lambda on failure, so action is never called with a null
        // widget.
        QVERIFY(modal);
        // The dialog is activated and awaited for up to 20 seconds so that key clicks sent by
        // action reach it.
        modal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modal, 20000));
        action(modal);
        // A dialog the action failed to close would hang the test: close it, and fail. Only
        // this dialog: by then a later test may have one of its own open.
        QTimer::singleShot(10000, [shown = QPointer<QWidget>(modal)] {
            if (shown && shown->isVisible()) {
                shown->close();
                QFAIL("the dialog stayed open");
            }
        });
    });
}

// The label whose buddy is of type Buddy, or has the object name buddyName.
template <typename Buddy = QWidget> QString labelOf(QWidget *dialog, const char *buddyName = "")
{
    // The first label in findChildren order that matches wins.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        // An empty buddyName matches any buddy of type Buddy, and the default Buddy, QWidget,
        // matches any buddy at all.
        if (buddy && qobject_cast<Buddy *>(buddy)
            && (!*buddyName || buddy->objectName() == QLatin1String(buddyName)))
            return label->text();
    }
    // A missing label then shows up as a mismatch in the caller's compare rather than as an empty
    // string.
    return QStringLiteral("<no label>");
}

// The title and two texts of each dialog as the user sees them.
QStringList findDialogTexts(Dialogs *dialogs, bool replace)
{
    // A TReplaceDialog is held through a TFindDialog pointer, so the code below serves both
    // dialogs.
    std::unique_ptr<TFindDialog> dialog = replace
        ? std::make_unique<TReplaceDialog>(dialogs, nullptr)
        : std::make_unique<TFindDialog>(dialogs, nullptr);
    dialog->execute();
    // Every box and direction button shows its whole text, in any language.
    for (QAbstractButton *box : dialog->findChildren<QAbstractButton *>()) {
        // Push buttons are skipped. Any other button narrower than its size hint returns a
        // one-item list, which cannot equal the expected three texts, so the compare fails and
        // shows that button's text.
        if (!qobject_cast<QPushButton *>(box) && box->width() < box->sizeHint().width())
            return {QStringLiteral("cut short: ") + box->text()};
    }
    // The replace dialog is read through its Replace All button and the replaceWith label, the
    // find dialog through Find Next and findWhat.
    const char *const button = replace ? "replaceAll" : "findNext";
    const QStringList texts{dialog->windowTitle(),
        labelOf(dialog.get(), replace ? "replaceWith" : "findWhat"),
        dialog->findChild<QPushButton *>(button)->text()};
    // Closed through requestClose before the unique_ptr deletes the dialog at return.
    dialog->requestClose();
    return texts;
}

// The font dialog is built but never shown. Its title, the label of its font combo box and its
// Cancel text are read straight from the widgets.
QStringList fontDialogTexts()
{
    TFontDialog dialog;
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // labelOf<QFontComboBox> finds the label by its buddy's type, with no object name needed.
    return {dialog.windowTitle(), labelOf<QFontComboBox>(&dialog),
        buttons->button(QDialogButtonBox::Cancel)->text()};
}

// The open or save call blocks until the dialog closes, so the texts are read from inside the
// modal loop by whenModalShown.
QStringList fileDialogTexts(bool save)
{
    QtDialogs dialogs;
    QStringList texts;
    whenModalShown([&](QWidget *modal) {
        // fileNameLabel and fileTypeLabel are object names inside the widget-based QFileDialog.
        texts
            = QStringList{modal->windowTitle(), modal->findChild<QLabel *>("fileNameLabel")->text(),
                modal->findChild<QLabel *>("fileTypeLabel")->text()};
        // Rejecting ends the modal loop, so the call below returns after texts has been filled.
        qobject_cast<QDialog *>(modal)->reject();
    });
    if (save)
        dialogs.saveFileName(nullptr, "Untitled", QString());
    else
        dialogs.openFileName(nullptr, QString(), QString(), {"All (*)"});
    // If the dialog never appeared, texts stays empty and the caller's compare fails.
    return texts;
}

} // namespace

// Each private slot is a Qt Test case, and a slot ending in _data fills the table of rows that its
// namesake reads through QFETCH, once per row.
class TestQtDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveQuestionKeys_data();
    void saveQuestionKeys();
    void saveQuestionInUserLanguage_data();
    void saveQuestionInUserLanguage();
    void dialogsInUserLanguage_data();
    void dialogsInUserLanguage();
    void openDialogSettings();
    void saveDialogSettings();
    void fileDialogsChangeNoFiles_data();
    void fileDialogsChangeNoFiles();
    void typedDrivePathStandsAsTyped_data();
    void typedDrivePathStandsAsTyped();
    void fontDialogLimitsAndRoundTrip();
};

// Each row pairs a key press with the answer the question must return, and yesNo picks askYesNo
// over askYesNoCancel.
void TestQtDialogs::saveQuestionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("yesNo"); // the two-button question, whose default is No
    QTest::newRow("Return is Yes")
        << int(Qt::Key_Return) << 0 << int(Dialogs::Answer::Yes) << false;
    QTest::newRow("Escape is Cancel")
        << int(Qt::Key_Escape) << 0 << int(Dialogs::Answer::Cancel) << false;
    QTest::newRow("Alt+N is No") << int(Qt::Key_N) << int(Qt::AltModifier)
                                 << int(Dialogs::Answer::No) << false;
    QTest::newRow("Alt+Y is Yes") << int(Qt::Key_Y) << int(Qt::AltModifier)
                                  << int(Dialogs::Answer::Yes) << false;
    // The two-button question has no Cancel, so both Return and Escape give its default, No.
    QTest::newRow("Yes/No: Return is No")
        << int(Qt::Key_Return) << 0 << int(Dialogs::Answer::No) << true;
    QTest::newRow("Yes/No: Escape is No")
        << int(Qt::Key_Escape) << 0 << int(Dialogs::Answer::No) << true;
    QTest::newRow("Yes/No: Alt+Y is Yes")
        << int(Qt::Key_Y) << int(Qt::AltModifier) << int(Dialogs::Answer::Yes) << true;
}

void TestQtDialogs::saveQuestionKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, answer);
    QFETCH(bool, yesNo);
    QtDialogs dialogs;
    QString text;
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        text = box->text();
        QCOMPARE(box->icon(), QMessageBox::Question);
        // The classic look: text-only buttons in the interface font.
        for (QAbstractButton *b : box->buttons())
            QVERIFY(b->icon().isNull());
        // The message box must use a font of 8.25 points.
        QCOMPARE(box->font().pointSizeF(), 8.25);
        // The key click closes the box, which ends the modal loop inside the ask call below.
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    // A non-ASCII question checks that the text reaches the box unchanged.
    const QString question = QString::fromUtf8("Сохранить изменения в x?");
    // The result is compared as an int because the data table stores answers as ints.
    QCOMPARE(int(yesNo ? dialogs.askYesNo(nullptr, question)
                       : dialogs.askYesNoCancel(nullptr, question)),
        answer);
    QCOMPARE(text, question);
}

void TestQtDialogs::saveQuestionInUserLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");
    // Button texts keep their & mnemonic markers, since QAbstractButton::text returns them as they
    // were set.
    QTest::newRow("English") << "en_US"
                             << "Confirm" << QStringList{"&Yes", "&No", "Cancel"};
    QTest::newRow("Russian") << "ru_RU" << QString::fromUtf8("Подтверждение")
                             << QString::fromUtf8("&Да,&Нет,Отмена").split(',');
}

// The platform's buttons and caption follow the desktop's language; the question's own
// text does not.
void TestQtDialogs::saveQuestionInUserLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    // The translations object lives until the function returns, so the box built below sees the
    // locale of this row.
    PlatformTranslations translations{QLocale(locale)};
    QtDialogs dialogs;
    QString title, text;
    QStringList shown;
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            shown << box->button(button)->text();
        // Escape gives Cancel, which the return value is checked against below.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const QString question = QString::fromUtf8("Сохранить изменения в Untitled?");
    QCOMPARE(dialogs.askYesNoCancel(nullptr, question), Dialogs::Answer::Cancel);
    QCOMPARE(title, caption);
    QCOMPARE(shown, buttons);
    QCOMPARE(text, question);
}

void TestQtDialogs::dialogsInUserLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("texts"); // the title and two texts of the window
    // ru splits one UTF-8 literal on '|' into the title and the two texts.
    const auto ru = [](const char *texts) { return QString::fromUtf8(texts).split('|'); };
    const QHash<QString, QStringList> english{
        {"Find", {"Find", "Fi&nd what:", "&Find Next"}},
        {"Replace", {"Replace", "Re&place with:", "Replace &All"}},
        {"Font", {"Font", "&Font:", "Cancel"}},
        {"Open", {"Open", "File &name:", "Files of type:"}},
        {"Save As", {"Save As", "File &name:", "Files of type:"}},
    };
    const QHash<QString, QStringList> russian{
        {"Find", ru("Найти|&Что:|&Найти далее")},
        {"Replace", ru("Заменить|Ч&ем:|Заменить &все")},
        {"Font", ru("Шрифт|&Шрифт:|Отмена")},
        {"Open", ru("Открыть|&Имя файла:|Типы файлов:")},
        {"Save As", ru("Сохранить как|&Имя файла:|Типы файлов:")},
    };
    // Each dialog gets three rows. The C locale must show the same texts as en_US.
    for (const QString dialog : {"Find", "Replace", "Font", "Open", "Save As"}) {
        // Row names such as "ru_RU, Find" identify the failing case in the test output.
        QTest::addRow("ru_RU, %s", qPrintable(dialog)) << "ru_RU" << dialog << russian[dialog];
        QTest::addRow("en_US, %s", qPrintable(dialog)) << "en_US" << dialog << english[dialog];
        QTest::addRow("C, %s", qPrintable(dialog)) << "C" << dialog << english[dialog];
    }
}

// The dialogs drawn in place of the platform's speak the desktop's language as the
// platform's own do, from the catalogue the build made.
void TestQtDialogs::dialogsInUserLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, dialog);
    QFETCH(QStringList, texts);
    // Unlike the question test, this one also passes BOOTPAD_TRANSLATIONS, so the application's
    // own dialogs can find their texts.
    PlatformTranslations translations{QLocale(locale), {BOOTPAD_TRANSLATIONS}};
    QtDialogs dialogs;
    QStringList shown;
    // Any dialog name other than Find, Replace and Font is taken as a file dialog, and Save As
    // chooses the save variant.
    if (dialog == "Find" || dialog == "Replace")
        shown = findDialogTexts(&dialogs, dialog == "Replace");
    else if (dialog == "Font")
        shown = fontDialogTexts();
    else
        shown = fileDialogTexts(dialog == "Save As");
    QCOMPARE(shown, texts);
}

void TestQtDialogs::openDialogSettings()
{
    QtDialogs dialogs;
    // Each filter is a label followed by its patterns in parentheses.
    const QStringList filters = {"In,iBat,Cfg.Inf,Sys (*.ini *.bat *.cfg *.inf *.sys)",
        "Pas,Asm,H (*.pas *.asm)", "All (*)"};
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // Only the labels show.
        QCOMPARE(dialog->selectedNameFilter(), QString("In,iBat,Cfg.Inf,Sys"));
        QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
        dialog->reject();
    });
    // A rejected dialog must make openFileName return an empty optional.
    QVERIFY(!dialogs.openFileName(nullptr, QString(), QString(), filters));
}

void TestQtDialogs::saveDialogSettings()
{
    QtDialogs dialogs;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The save dialog must not ask before overwriting and must add no default suffix.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // At most one name filter is offered.
        QVERIFY(dialog->nameFilters().size() <= 1);
        QVERIFY(dialog->defaultSuffix().isEmpty());
        dialog->reject();
    });
    QVERIFY(!dialogs.saveFileName(nullptr, "Untitled", QString()));
}

void TestQtDialogs::fileDialogsChangeNoFiles_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Open") << false;
    QTest::newRow("Save As") << true;
}

void TestQtDialogs::fileDialogsChangeNoFiles()
{
    QFETCH(bool, save);
    // A fresh temporary folder with a nested subfolder gives the dialog something that it could
    // delete or rename.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("keep/inner"));
    QtDialogs dialogs;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
        // Delete and Rename (key and context menu) and New Folder are all unavailable.
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        QVERIFY(model->isReadOnly());
        // The actions are looked up by the object names Qt gives them. One that is not found is
        // skipped, not failed.
        for (const char *name : {"qt_delete_action", "qt_rename_action"}) {
            if (auto *action = dialog->findChild<QAction *>(name))
                QVERIFY2(!action->isEnabled(), name);
        }
        // The context menu offers New Folder only as the button allows it.
        auto *newFolder = dialog->findChild<QToolButton *>("newFolderButton");
        QVERIFY(newFolder);
        QVERIFY(!newFolder->isEnabled());
        dialog->reject();
    });
    if (save)
        QVERIFY(!dialogs.saveFileName(nullptr, "Untitled", dir.path()));
    else
        QVERIFY(!dialogs.openFileName(nullptr, QString(), dir.path(), {"All (*)"}));
    // The subfolder must still exist after the dialog has closed.
    QVERIFY(QFileInfo::exists(dir.filePath("keep/inner")));
}

void TestQtDialogs::typedDrivePathStandsAsTyped_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    // The rows mix backslashes and forward slashes, a subfolder, and upper and lower case.
    QTest::newRow("Save As, backslashes") << true << "C:\\NEW.BAT";
    QTest::newRow("Save As, slashes and a folder") << true << "c:/windows/win.ini";
    QTest::newRow("Open") << false << "C:\\CONFIG.SYS";
}

// A drive-letter path typed into either dialog comes back as typed, for the drive to
// resolve, rather than as a file of that name in the folder shown.
void TestQtDialogs::typedDrivePathStandsAsTyped()
{
    QFETCH(bool, save);
    QFETCH(QString, typed);
    // The folder shown is an empty temporary one, the place where a typed name would otherwise be
    // resolved.
    QTemporaryDir dir;
    QtDialogs dialogs;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(typed);
        // As the Save or Open button does.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<QString> chosen = save
        ? dialogs.saveFileName(nullptr, "Untitled", dir.path())
        : dialogs.openFileName(nullptr, QString(), dir.path(), {"All (*)"});
    // The returned path must equal the typed text exactly, separators and case included.
    QCOMPARE(chosen, std::optional<QString>(typed));
}

void TestQtDialogs::fontDialogLimitsAndRoundTrip()
{
    TFontDialog dialog;
    // Nine entries running from 8 to 16, as the next two checks confirm, means one entry per whole
    // point size.
    QCOMPARE(dialog.sizeList()->count(), 9);
    QCOMPARE(dialog.sizeList()->item(0)->text(), QString("8"));
    QCOMPARE(dialog.sizeList()->item(8)->text(), QString("16"));
    QFont font("Liberation Sans");
    font.setPointSizeF(8.25);
    // 8.25 lies between two offered sizes.
    dialog.setChoice({font, QColor(0, 0, 0)});
    // Unchanged, the dialog gives back the font it was given.
    QCOMPARE(dialog.choice().font.pointSizeF(), 8.25);
    // Row 4, counting from 8 at row 0, is size 12, which is checked below.
    dialog.sizeList()->setCurrentRow(4);
    // Row 2 of the style list must give bold without italic.
    dialog.styleList()->setCurrentRow(2);
    dialog.underlineBox()->setChecked(true);
    // The colour is picked by its name in the combo box, and Maroon must map to RGB 128, 0, 0.
    dialog.colorBox()->setCurrentIndex(dialog.colorBox()->findText("Maroon"));
    const FontChoice chosen = dialog.choice();
    QCOMPARE(chosen.font.pointSize(), 12);
    QVERIFY(chosen.font.bold());
    QVERIFY(!chosen.font.italic());
    QVERIFY(chosen.font.underline());
    QCOMPARE(chosen.color, QColor(128, 0, 0));
    // A size outside 8 to 16 is shown as the nearest one offered.
    font.setPointSize(30);
    dialog.setChoice({font, QColor(0, 0, 255)});
    QCOMPARE(dialog.choice().font.pointSize(), 16);
    // The colour set with an out-of-range size still comes back unchanged.
    QCOMPARE(dialog.choice().color, QColor(0, 0, 255));
}

// BOOTPAD_UI_MAIN supplies the program's entry point for this test class.
BOOTPAD_UI_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
