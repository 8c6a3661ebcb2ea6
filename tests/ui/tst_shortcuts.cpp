#include "codepage.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testprefix.h"
#include "tform1.h"
#include "tmemo.h"
#include "ttransparentbutton.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using Answer = Dialogs::Answer;
using Kind = ScriptedDialogs::Kind;

namespace {

const QString kRegeditMissing = QString::fromUtf8("Файл \"Regedit.exe\" не найден\"");

} // namespace

class TestShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachButtonLoadsItsFile_data();
    void eachButtonLoadsItsFile();
    void unsavedChanges_data();
    void unsavedChanges();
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

    std::unique_ptr<TestPrefix> m_prefix;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
    QByteArray m_path;
};

void TestShortcuts::init()
{
    m_prefix = std::make_unique<TestPrefix>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_path = qgetenv("PATH");
}

void TestShortcuts::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    qputenv("PATH", m_path);
    m_dir.reset();
    m_prefix.reset();
}

TForm1 *TestShortcuts::makeForm(const QStringList &args)
{
    m_form = std::make_unique<TForm1>(m_dialogs.get(), args, CodePage::get(1252));
    m_form->show();
    return m_form.get();
}

TTransparentButton *TestShortcuts::button(const QString &name) const
{
    return m_form->findChild<TTransparentButton *>(name);
}

void TestShortcuts::click(const QString &name)
{
    TTransparentButton *b = button(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

void TestShortcuts::type(const QString &text)
{
    m_form->Memo1->setFocus();
    QTest::keyClicks(m_form->Memo1, text);
}

QString TestShortcuts::makeStubWine()
{
    const QString folder = m_dir->filePath("bin");
    QDir().mkpath(folder);
    const QString record = m_dir->filePath("wine-args");
    const QString script = folder + "/wine";
    const QByteArray body = "#!/bin/sh\n"
                            "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;"
                            " printf '%s\\n' \"$WINEPREFIX\"; } > '"
        + QFile::encodeName(record) + ".part' && mv '" + QFile::encodeName(record) + ".part' '"
        + QFile::encodeName(record) + "'\n";
    if (!TestFiles::write(script, body)
        || ::chmod(QFile::encodeName(script).constData(), 0755) != 0)
        return QString();
    return folder;
}

void TestShortcuts::eachButtonLoadsItsFile_data()
{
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
    if (onDisk.startsWith("WINDOWS/"))
        QVERIFY(QDir().rename(m_prefix->driveC("windows"), m_prefix->driveC("WINDOWS")));
    // A decoy at the root of drive C: must not be taken for the Windows directory's file.
    QVERIFY(m_prefix->put("win.ini", "root"));
    QVERIFY(m_prefix->put(onDisk, "[" + button.toLatin1() + "]\r\nkey=1\r\n"));
    makeForm();
    click(button);
    QCOMPARE(m_form->fileName(), fileName);
    QCOMPARE(m_form->Memo1->text(), "[" + button + "]\nkey=1\n");
    QVERIFY(!m_form->Memo1->modified());
    QCOMPARE(m_form->windowTitle(), QString("Bootpad"));
    QVERIFY(m_dialogs->calls().isEmpty());
}

void TestShortcuts::unsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("autoexecOnDisk");
    QTest::addColumn<int>("errors");
    const QString autoexec = "C:\\autoexec.bat";
    const QString config = "C:\\config.sys";
    QTest::newRow("cancel keeps everything")
        << int(Answer::Cancel) << false << "xauto" << autoexec << QByteArray("auto") << 0;
    QTest::newRow("no drops the changes")
        << int(Answer::No) << false << "config" << config << QByteArray("auto") << 0;
    QTest::newRow("yes saves, then loads")
        << int(Answer::Yes) << false << "config" << config << QByteArray("xauto") << 0;
    QTest::newRow("yes, save fails: nothing loaded")
        << int(Answer::Yes) << true << "xauto" << autoexec << QByteArray("auto") << 1;
}

void TestShortcuts::unsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, autoexecOnDisk);
    QFETCH(int, errors);
    QVERIFY(m_prefix->put("autoexec.bat", "auto"));
    QVERIFY(m_prefix->put("config.sys", "config"));
    makeForm({"C:\\autoexec.bat"});
    type("x");
    if (readOnly)
        QVERIFY(TestFiles::makeReadOnly(m_prefix->driveC("autoexec.bat")));
    m_dialogs->queueAnswer(Answer(answer));
    click("config");
    const auto questions = m_dialogs->callsOf(Kind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QString::fromUtf8("Сохранить изменения в C:\\autoexec.bat?"));
    QCOMPARE(m_form->Memo1->text(), text);
    QCOMPARE(m_form->fileName(), fileName);
    QCOMPARE(m_form->Memo1->modified(), fileName == "C:\\autoexec.bat");
    QCOMPARE(m_prefix->read("autoexec.bat"), autoexecOnDisk);
    QCOMPARE(m_prefix->read("config.sys"), QByteArray("config"));
    QCOMPARE(m_dialogs->errors().size(), errors);
    if (errors)
        QVERIFY(m_dialogs->errors().at(0).startsWith("Cannot create file C:\\autoexec.bat"));
}

void TestShortcuts::untitledYesGoesThroughSaveAs_data()
{
    QTest::addColumn<bool>("chooses");
    QTest::newRow("name chosen: saved, then loaded") << true;
    QTest::newRow("save dialog cancelled: nothing loaded") << false;
}

void TestShortcuts::untitledYesGoesThroughSaveAs()
{
    QFETCH(bool, chooses);
    QVERIFY(m_prefix->put("windows/win.ini", "[windows]"));
    makeForm();
    type("notes");
    const QString saved = m_dir->filePath("notes.txt");
    m_dialogs->queueAnswer(Answer::Yes);
    m_dialogs->queueSave(chooses ? std::optional<QString>(saved) : std::nullopt);
    click("win");
    QCOMPARE(m_dialogs->callsOf(Kind::Question).at(0).text,
        QString::fromUtf8("Сохранить изменения в Untitled?"));
    QCOMPARE(m_dialogs->callsOf(Kind::Save).size(), 1);
    if (chooses) {
        QCOMPARE(TestFiles::read(saved), QByteArray("notes\r\n"));
        QCOMPARE(m_form->fileName(), QString("C:\\windows\\win.ini"));
        QCOMPARE(m_form->Memo1->text(), QString("[windows]"));
    } else {
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(m_form->fileName(), QString("Untitled"));
        QCOMPARE(m_form->Memo1->text(), QString("notes\n"));
        QVERIFY(m_form->Memo1->modified());
    }
}

void TestShortcuts::reloadingTheOpenFile()
{
    QVERIFY(m_prefix->put("windows/system.ini", "[boot]\r\nshell=progman.exe"));
    makeForm();
    click("system");
    m_form->Memo1->setSelStart(3);
    m_form->Memo1->setSelLength(4);
    // Unchanged on disk: the editor keeps even its selection.
    click("system");
    QCOMPARE(m_form->Memo1->selStart(), 3);
    QCOMPARE(m_form->Memo1->selLength(), 4);
    QVERIFY(m_dialogs->calls().isEmpty());
    // Changed on disk: read again.
    QVERIFY(m_prefix->put("windows/system.ini", "[boot]\r\nshell=explorer.exe"));
    click("system");
    QCOMPARE(m_form->Memo1->text(), QString("[boot]\nshell=explorer.exe"));
    QVERIFY(!m_form->Memo1->modified());
}

void TestShortcuts::captionKeptAfterSaveAs()
{
    QVERIFY(m_prefix->put("autoexec.bat", "auto"));
    QVERIFY(m_prefix->put("config.sys", "config"));
    makeForm({"C:\\autoexec.bat"});
    m_dialogs->queueSave(m_dir->filePath("plan.txt"));
    m_form->SaveAs1Click(m_form->SaveAs1);
    QCOMPARE(m_form->windowTitle(), QString("plan.txt"));
    click("config");
    QCOMPARE(m_form->fileName(), QString("C:\\config.sys"));
    QCOMPARE(m_form->windowTitle(), QString("plan.txt"));
}

void TestShortcuts::unreadableTargetChangesNothing_data()
{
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
    if (!prefixExists)
        qputenv("WINEPREFIX", QFile::encodeName(m_dir->filePath("no-prefix")));
    const QString doc = m_dir->filePath("a.txt");
    QVERIFY(TestFiles::write(doc, "a"));
    makeForm({doc});
    type("x");
    m_dialogs->queueAnswer(Answer::No);
    click(button);
    QCOMPARE(m_dialogs->errors(), QStringList{"Cannot open file " + target});
    QCOMPARE(m_form->fileName(), doc);
    QCOMPARE(m_form->Memo1->text(), QString("xa"));
    QVERIFY(m_form->Memo1->modified());
    QCOMPARE(TestFiles::read(doc), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no-prefix")));
}

void TestShortcuts::registryEditor_data()
{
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

    QString prefix = m_prefix->path();
    QTemporaryDir spaced(QDir::tempPath() + "/bootpad prefix 'x' XXXXXX");
    if (spacesInPrefix) {
        prefix = spaced.path();
        QVERIFY(QDir(prefix).mkpath("drive_c/windows"));
        QVERIFY(QDir(prefix).mkpath("dosdevices"));
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
    }
    if (regedit.startsWith("WINDOWS/"))
        QVERIFY(QDir().rename(prefix + "/drive_c/windows", prefix + "/drive_c/WINDOWS"));
    if (regedit.endsWith('/'))
        QVERIFY(QDir().mkpath(prefix + "/drive_c/" + regedit));
    else if (!regedit.isEmpty())
        QVERIFY(TestFiles::write(prefix + "/drive_c/" + regedit, "MZ"));

    if (driveC == "dos folder") {
        const QString dos = m_dir->filePath("dos");
        QVERIFY(QDir().mkpath(dos + "/WINDOWS"));
        QVERIFY(TestFiles::write(dos + "/WINDOWS/REGEDIT.EXE", "MZ"));
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(dos));
    } else if (driveC == "drive_c") {
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(prefix + "/drive_c"));
        qputenv("WINEPREFIX", QFile::encodeName(m_dir->filePath("another prefix")));
    }

    const QString stub = makeStubWine();
    QVERIFY(!stub.isEmpty());
    const QString emptyFolder = m_dir->filePath("empty");
    QVERIFY(QDir().mkpath(emptyFolder));
    // The stub comes first on PATH; without it, PATH holds only an empty folder.
    qputenv("PATH",
        wineOnPath ? QFile::encodeName(stub) + ':' + m_path : QFile::encodeName(emptyFolder));

    const QString doc = m_dir->filePath("doc.txt");
    QVERIFY(TestFiles::write(doc, "doc"));
    makeForm({doc});
    type("x");
    click("TransparentButton7");

    const QString record = m_dir->filePath("wine-args");
    if (starts) {
        // Wine runs on the prefix of drive C:, found back from its drive_c when that is
        // drive C:.
        const QString expectedPrefix
            = driveC == "drive_c" ? QFileInfo(prefix).canonicalFilePath() : prefix;
        QVERIFY(m_dialogs->errors().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QCOMPARE(QString::fromLocal8Bit(TestFiles::read(record)).split('\n'),
            QStringList({"1", "C:\\windows\\Regedit.exe", expectedPrefix, ""}));
    } else {
        QCOMPARE(m_dialogs->errors(), QStringList{kRegeditMissing});
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record));
    }
    // The document is never touched, and nothing is asked about it.
    QVERIFY(m_dialogs->callsOf(Kind::Question).isEmpty());
    QCOMPARE(m_form->fileName(), doc);
    QCOMPARE(m_form->Memo1->text(), QString("xdoc"));
    QVERIFY(m_form->Memo1->modified());
    QCOMPARE(TestFiles::read(doc), QByteArray("doc"));
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
