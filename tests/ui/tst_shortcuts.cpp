// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "drain.h"
#include "formcontrol.h"
#include "formfixture.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmemo.h"
#include "ttransparentbutton.h"
#include "uitestmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

namespace {

// Exact text of the single error box the form shows when the registry editor cannot be started.
// registryEditor compares the whole error list to this one string, so it must match the form's
// message character for character.
const QString kRegeditMissing = QString::fromUtf8("Файл \"Regedit.exe\" не найден\"");

} // namespace

// Each test row gets a fresh FormFixture from init. makeForm builds and shows the form, click and
// type drive it like a user, and the row then checks the form, the scripted dialogs and the files
// on disk.
class TestShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row. It saves PATH so registryEditor may rewrite it and cleanup can put it
    // back.
    void init();
    void cleanup();

    void eachButtonLoadsItsFile_data();
    void eachButtonLoadsItsFile();
    void untitledYesGoesThroughSaveAs_data();
    void untitledYesGoesThroughSaveAs();
    void reloadingTheOpenFile();
    void captionKeptAfterSaveAs();
    void unreadableTargetChangesNothing_data();
    void unreadableTargetChangesNothing();
    void registryEditor_data();
    void registryEditor();

private:
    TForm1 *makeForm(const QStringList &args = {});
    TTransparentButton *button(const QString &name) const;
    void click(const QString &name);
    void type(const QString &text);
    // A stub wine in its own folder that records its arguments and WINEPREFIX.
    QString makeStubWine();

    // Owns the form, its prefix and its scripted dialogs for one row only; it is replaced in init
    // and released in cleanup.
    std::unique_ptr<FormFixture> m_fx;
    // PATH as it stood before the row. registryEditor appends it after the stub folder, and
    // cleanup restores it.
    QByteArray m_path;
};

void TestShortcuts::init()
{
    m_fx = std::make_unique<FormFixture>();
    m_path = qgetenv("PATH");
}

void TestShortcuts::cleanup()
{
    // Releases the fixture first, then restores PATH, so a stub wine folder from registryEditor
    // never stays on PATH for the next row.
    m_fx.reset();
    qputenv("PATH", m_path);
}

// Passes args to the fixture as the form's command line, shows the form and returns it. For
// example, {doc} opens doc at start.
TForm1 *TestShortcuts::makeForm(const QStringList &args)
{
    m_fx->make(args);
    m_fx->form()->show();
    return m_fx->form();
}

// findChild returns null when no button has that object name. click turns that case into a failed
// check.
TTransparentButton *TestShortcuts::button(const QString &name) const
{
    return m_fx->form()->findChild<TTransparentButton *>(name);
}

// A failed QVERIFY returns from this helper only, marking the row failed and skipping the click.
// Otherwise the click lands at the button's centre.
void TestShortcuts::click(const QString &name)
{
    TTransparentButton *b = button(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// Focuses Memo1 and sends the keys one by one, so the text goes in at the caret. The tests rely on
// that insertion point: "x" typed into "a" gives "xa".
void TestShortcuts::type(const QString &text)
{
    control<TMemo>(m_fx->form(), "Memo1")->setFocus();
    QTest::keyClicks(control<TMemo>(m_fx->form(), "Memo1"), text);
}

// The script writes the argument count, each argument on its own line, then WINEPREFIX. It writes
// them to a .part file and renames that file at the end, so the record never appears half written.
// An empty return means the script could not be written or made executable.
QString TestShortcuts::makeStubWine()
{
    const QString folder = m_fx->file("bin");
    QDir().mkpath(folder);
    const QString record = m_fx->file("wine-args");
    const QString script = folder + "/wine";
    const QByteArray body = "#!/bin/sh\n"
                            "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
                            " printf '%s\\n' \"$WINEPREFIX\"; } > '"
        + QFile::encodeName(record) + ".part' && mv '" + QFile::encodeName(record) + ".part' '"
        + QFile::encodeName(record) + "'\n";
    // Mode 0755 makes the script executable, which it must be for a PATH lookup to run it.
    if (!TestFiles::write(script, body)
        || ::chmod(QFile::encodeName(script).constData(), 0755) != 0)
        return QString();
    return folder;
}

void TestShortcuts::eachButtonLoadsItsFile_data()
{
    // Each row gives the button's object name, the file's path under drive C: as created on disk,
    // and the DOS name the form must report. The upper-case rows show that lookup ignores the case
    // of names on disk while the reported name stays lower-case.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("autoexec") << "autoexec"
                              << "autoexec.bat"
                              << "C:\\autoexec.bat";
    QTest::newRow("AUTOEXEC.BAT") << "autoexec"
                                  << "AUTOEXEC.BAT"
                                  << "C:\\autoexec.bat";
    QTest::newRow("config") << "config"
                            << "Config.Sys"
                            << "C:\\config.sys";
    QTest::newRow("system") << "system"
                            << "windows/system.ini"
                            << "C:\\windows\\system.ini";
    QTest::newRow("win") << "win"
                         << "windows/win.ini"
                         << "C:\\windows\\win.ini";
    QTest::newRow("WINDOWS/WIN.INI") << "win"
                                     << "WINDOWS/WIN.INI"
                                     << "C:\\windows\\win.ini";
}

void TestShortcuts::eachButtonLoadsItsFile()
{
    QFETCH(QString, button);
    QFETCH(QString, onDisk);
    QFETCH(QString, fileName);
    // For the WINDOWS/ row, the prefix's windows folder is renamed so the file really lives under
    // an upper-case folder.
    if (onDisk.startsWith("WINDOWS/"))
        QVERIFY(QDir().rename(m_fx->prefix().driveC("windows"), m_fx->prefix().driveC("WINDOWS")));
    // A decoy at the root of drive C: must not be taken for the Windows directory's file.
    QVERIFY(m_fx->prefix().put("win.ini", "root"));
    // The file uses CRLF line ends, while the memo is expected to hold LF only, so loading
    // converts them. The section named after the button makes each row's content unique.
    QVERIFY(m_fx->prefix().put(onDisk, "[" + button.toLatin1() + "]\r\nkey=1\r\n"));
    makeForm();
    click(button);
    QCOMPARE(m_fx->form()->fileName(), fileName);
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), "[" + button + "]\nkey=1\n");
    // A fresh load leaves the memo unmodified, keeps the caption and asks nothing.
    QVERIFY(!control<TMemo>(m_fx->form(), "Memo1")->modified());
    QCOMPARE(m_fx->form()->windowTitle(), QString("Bootpad"));
    QVERIFY(m_fx->dialogs().calls().isEmpty());
}

void TestShortcuts::untitledYesGoesThroughSaveAs_data()
{
    // The two rows differ only in what the save dialog returns: a file name, or nullopt for a
    // cancelled dialog.
    QTest::addColumn<bool>("chooses");
    QTest::newRow("name chosen: saved, then loaded") << true;
    QTest::newRow("save dialog cancelled: nothing loaded") << false;
}

void TestShortcuts::untitledYesGoesThroughSaveAs()
{
    QFETCH(bool, chooses);
    QVERIFY(m_fx->prefix().put("windows/win.ini", "[windows]"));
    makeForm();
    type("notes");
    const QString saved = m_fx->file("notes.txt");
    // Answers are queued before the click, in the order the form asks them: Yes to saving the
    // untitled text, then the save dialog's result.
    m_fx->dialogs().queueAnswer(Answer::Yes);
    m_fx->dialogs().queueSave(chooses ? std::optional<QString>(saved) : std::nullopt);
    click("win");
    // The first question must be the save question naming the untitled document, and exactly one
    // save dialog must follow it.
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Question).at(0).text,
        QString::fromUtf8("Сохранить изменения в Untitled?"));
    QCOMPARE(m_fx->dialogs().callsOf(Kind::Save).size(), 1);
    if (chooses) {
        // The memo holds "notes\n" but the file holds CRLF, so saving converts line ends back.
        QCOMPARE(TestFiles::read(saved), QByteArray("notes\r\n"));
        QCOMPARE(m_fx->form()->fileName(), QString("C:\\windows\\win.ini"));
        QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), QString("[windows]"));
    } else {
        // A cancelled save dialog abandons the whole load: nothing is written, and the memo keeps
        // its text and its modified flag.
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(m_fx->form()->fileName(), QString("Untitled"));
        QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), QString("notes\n"));
        QVERIFY(control<TMemo>(m_fx->form(), "Memo1")->modified());
    }
}

void TestShortcuts::reloadingTheOpenFile()
{
    QVERIFY(m_fx->prefix().put("windows/system.ini", "[boot]\r\nshell=progman.exe"));
    makeForm();
    click("system");
    // Selects four characters starting at offset 3 after the first load. A second click on the
    // unchanged file must leave that selection, which shows the file was not read again.
    control<TMemo>(m_fx->form(), "Memo1")->setSelStart(3);
    control<TMemo>(m_fx->form(), "Memo1")->setSelLength(4);
    // Unchanged on disk: the editor keeps even its selection.
    click("system");
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->selStart(), 3);
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->selLength(), 4);
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    // Changed on disk: read again.
    QVERIFY(m_fx->prefix().put("windows/system.ini", "[boot]\r\nshell=explorer.exe"));
    click("system");
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), QString("[boot]\nshell=explorer.exe"));
    QVERIFY(!control<TMemo>(m_fx->form(), "Memo1")->modified());
}

void TestShortcuts::captionKeptAfterSaveAs()
{
    QVERIFY(m_fx->prefix().put("autoexec.bat", "auto"));
    QVERIFY(m_fx->prefix().put("config.sys", "config"));
    // The form opens autoexec.bat from its command line. SaveAs1Click is then called directly,
    // with the queued answer supplying plan.txt as the new name.
    makeForm({"C:\\autoexec.bat"});
    m_fx->dialogs().queueSave(m_fx->file("plan.txt"));
    m_fx->form()->SaveAs1Click(control<TTransparentButton>(m_fx->form(), "SaveAs1"));
    QCOMPARE(m_fx->form()->windowTitle(), QString("plan.txt"));
    // Loading a shortcut file afterwards changes fileName but leaves the caption showing the saved
    // name.
    click("config");
    QCOMPARE(m_fx->form()->fileName(), QString("C:\\config.sys"));
    QCOMPARE(m_fx->form()->windowTitle(), QString("plan.txt"));
}

void TestShortcuts::unreadableTargetChangesNothing_data()
{
    // Rows: config.sys missing from an existing prefix, WINEPREFIX naming a folder that does not
    // exist, and win.ini missing.
    QTest::addColumn<bool>("prefixExists");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
    QTest::newRow("no config.sys") << true << "config"
                                   << "C:\\config.sys";
    QTest::newRow("no prefix") << false << "config"
                               << "C:\\config.sys";
    QTest::newRow("no win.ini") << true << "win"
                                << "C:\\windows\\win.ini";
}

void TestShortcuts::unreadableTargetChangesNothing()
{
    QFETCH(bool, prefixExists);
    QFETCH(QString, button);
    QFETCH(QString, target);
    // Points WINEPREFIX at a path that is never created. The last check confirms the failed lookup
    // did not create it either.
    if (!prefixExists)
        qputenv("WINEPREFIX", QFile::encodeName(m_fx->file("no-prefix")));
    const QString doc = m_fx->file("a.txt");
    QVERIFY(TestFiles::write(doc, "a"));
    makeForm({doc});
    type("x");
    // No answers the unsaved-changes question, so the document is not saved. The failed load must
    // then leave it exactly as typed.
    m_fx->dialogs().queueAnswer(Answer::No);
    click(button);
    // The box's own text, then where drive C: was looked for and what else it may be.
    const QStringList errors = m_fx->dialogs().errors();
    QCOMPARE(errors.size(), 1);
    const QStringList lines = errors.first().split('\n');
    // The first line names the DOS path; the second must mention both the prefix in use and the
    // BOOTPAD_DRIVE_C variable.
    QCOMPARE(lines.first(), "Cannot open file " + target);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(
        lines.last().contains(DosPath::winePrefix()) && lines.last().contains("BOOTPAD_DRIVE_C"),
        qPrintable(lines.last()));
    QCOMPARE(m_fx->form()->fileName(), doc);
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), QString("xa"));
    QVERIFY(control<TMemo>(m_fx->form(), "Memo1")->modified());
    QCOMPARE(TestFiles::read(doc), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(m_fx->file("no-prefix")));
}

void TestShortcuts::registryEditor_data()
{
    // Columns: whether the stub wine is on PATH; regedit's path under drive_c (empty means none, a
    // trailing slash makes it a folder); whether the prefix path holds spaces; the drive C: setup;
    // and whether wine must start.
    QTest::addColumn<bool>("wineOnPath");
    QTest::addColumn<QString>("regedit");
    QTest::addColumn<bool>("spacesInPrefix");
    // BOOTPAD_DRIVE_C: unset, a DOS folder holding WINDOWS/REGEDIT.EXE, or the prefix's
    // own drive_c (with WINEPREFIX naming another prefix).
    QTest::addColumn<QString>("driveC");
    QTest::addColumn<bool>("starts");
    QTest::newRow("starts wine") << true << "windows/regedit.exe" << false << "" << true;
    QTest::newRow("upper-case names") << true << "WINDOWS/REGEDIT.EXE" << false << "" << true;
    QTest::newRow("prefix path with spaces") << true << "windows/regedit.exe" << true << "" << true;
    QTest::newRow("no wine on PATH") << false << "windows/regedit.exe" << false << "" << false;
    QTest::newRow("no regedit.exe in the prefix") << true << QString() << false << "" << false;
    QTest::newRow("regedit.exe is a folder")
        << true << "windows/regedit.exe/" << false << "" << false;
    QTest::newRow("drive C: a folder of no prefix")
        << true << "windows/regedit.exe" << false << "dos folder" << false;
    QTest::newRow("drive C: the prefix's drive_c")
        << true << "windows/regedit.exe" << false << "drive_c" << true;
}

void TestShortcuts::registryEditor()
{
    QFETCH(bool, wineOnPath);
    QFETCH(QString, regedit);
    QFETCH(bool, spacesInPrefix);
    QFETCH(QString, driveC);
    QFETCH(bool, starts);

    QString prefix = m_fx->prefix().path();
    // Created for every row but used only when spacesInPrefix is set. Its name holds spaces and
    // quotes, so the prefix must reach wine intact. QTemporaryDir removes it when the row ends.
    QTemporaryDir spaced(QDir::tempPath() + "/bootpad prefix 'x' XXXXXX");
    if (spacesInPrefix) {
        prefix = spaced.path();
        // Builds a minimal prefix: a drive_c with a windows folder, and dosdevices/c: linking back
        // to it. WINEPREFIX is then pointed at it.
        QVERIFY(QDir(prefix).mkpath("drive_c/windows"));
        QVERIFY(QDir(prefix).mkpath("dosdevices"));
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
    }
    if (regedit.startsWith("WINDOWS/"))
        QVERIFY(QDir().rename(prefix + "/drive_c/windows", prefix + "/drive_c/WINDOWS"));
    // A trailing slash creates a folder named regedit.exe; any other non-empty path gets a small
    // file.
    if (regedit.endsWith('/'))
        QVERIFY(QDir().mkpath(prefix + "/drive_c/" + regedit));
    else if (!regedit.isEmpty())
        QVERIFY(TestFiles::write(prefix + "/drive_c/" + regedit, "MZ"));

    // The dos folder holds WINDOWS/REGEDIT.EXE but lies in no prefix, so the row expects no start.
    // In the drive_c case, WINEPREFIX names another folder and the prefix must be found back from
    // drive_c.
    if (driveC == "dos folder") {
        const QString dos = m_fx->file("dos");
        QVERIFY(QDir().mkpath(dos + "/WINDOWS"));
        QVERIFY(TestFiles::write(dos + "/WINDOWS/REGEDIT.EXE", "MZ"));
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(dos));
    } else if (driveC == "drive_c") {
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(prefix + "/drive_c"));
        qputenv("WINEPREFIX", QFile::encodeName(m_fx->file("another prefix")));
    }

    // The stub is built on every row, so in the no-wine row the only difference is PATH.
    const QString stub = makeStubWine();
    QVERIFY(!stub.isEmpty());
    const QString emptyFolder = m_fx->file("empty");
    QVERIFY(QDir().mkpath(emptyFolder));
    // The stub comes first on PATH; without it, PATH holds only an empty folder.
    qputenv("PATH",
        wineOnPath ? QFile::encodeName(stub) + ':' + m_path : QFile::encodeName(emptyFolder));

    const QString doc = m_fx->file("doc.txt");
    QVERIFY(TestFiles::write(doc, "doc"));
    makeForm({doc});
    type("x");
    click("TransparentButton7");

    const QString record = m_fx->file("wine-args");
    if (starts) {
        // Wine runs on the prefix of drive C:, found back from its drive_c when that is
        // drive C:.
        const QString expectedPrefix
            = driveC == "drive_c" ? QFileInfo(prefix).canonicalFilePath() : prefix;
        QVERIFY(m_fx->dialogs().errors().isEmpty());
        // The stub runs apart from the test, so the check polls for up to 10 seconds until the
        // renamed record appears.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        // Exactly one argument, the Windows path of the registry editor, then the prefix and the
        // empty piece after the last newline.
        QCOMPARE(QString::fromLocal8Bit(TestFiles::read(record)).split('\n'),
            QStringList({"1", "C:\\windows\\Regedit.exe", expectedPrefix, ""}));
    } else {
        QCOMPARE(m_fx->dialogs().errors(), QStringList{kRegeditMissing});
        // A start is made before the click returns (the error says none was); nothing
        // queued by the click starts one later either.
        drainEvents();
        QVERIFY(!QFile::exists(record));
    }
    // The document is never touched, and nothing is asked about it.
    QVERIFY(m_fx->dialogs().callsOf(Kind::Question).isEmpty());
    QCOMPARE(m_fx->form()->fileName(), doc);
    QCOMPARE(control<TMemo>(m_fx->form(), "Memo1")->text(), QString("xdoc"));
    QVERIFY(control<TMemo>(m_fx->form(), "Memo1")->modified());
    QCOMPARE(TestFiles::read(doc), QByteArray("doc"));
}

BOOTPAD_UI_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
