#include "core/document/document.h"
#include "core/file/documentfile.h"
#include "core/text/codepage.h"
#include "core/text/localepages.h"
#include "core/text/textdocument.h"
#include "currentdir.h"
#include "fileerrorprint.h"
#include "testfiles.h"
#include "testprefix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using Answer = DocumentWindow::Answer;
using Kind = FileError::Kind;
using Action = FileError::Action;

namespace {

// The '\n' offsets as the document's line index has them.
BreakList breaksOf(const TextDocument &text)
{
    BreakList breaks;
    for (qsizetype line = 1; line < text.lineCount(); ++line)
        breaks.push_back(std::uint32_t(text.lineStart(line) - 1));
    return breaks;
}

// The window's dialogs answered from queues; a question with nothing queued is cancelled.
class FakeWindow : public DocumentWindow {
public:
    std::optional<QString> openFileName(const QString &initialName, const QString &startDirectory,
        const QStringList &filters) override
    {
        openOffered = {initialName, startDirectory};
        openFilters = filters;
        return open.isEmpty() ? std::nullopt : open.takeFirst();
    }
    std::optional<QString> saveFileName(
        const QString &initialName, const QString &startDirectory) override
    {
        saveOffered.append({initialName, startDirectory});
        return save.isEmpty() ? std::nullopt : save.takeFirst();
    }
    Answer askSaveChanges(const QString &fileName) override
    {
        questions.append(fileName);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    void showError(const FileError &error) override { errors.append(error); }
    void showInformation(const FileError &notice) override { notices.append(notice); }
    void setCaption(const QString &text) override { caption = text; }

    QList<std::optional<QString>> open;
    QList<std::optional<QString>> save;
    QList<Answer> answers;
    QStringList questions; // the files asked about
    QList<FileError> notices;
    QList<FileError> errors;
    QStringList openOffered;
    QStringList openFilters;
    QList<QStringList> saveOffered;
    QString caption = QStringLiteral("Bootpad");
};

// The error the window is given when action on the file named path failed for kind.
FileError failed(Kind kind, Action action, const QString &path)
{
    return FileError::of(kind).during(action, path);
}

} // namespace

class TestDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void readAheadGivesTheFileOrNothing();
    void readAheadServesTheFirstLoadOnly();
    void load_data();
    void load();
    void unsavedChanges_data();
    void unsavedChanges();
    void save_data();
    void save();
    void saveAsNamesTheDocument();
    void fileNameChoosesTheCodePage();
    void openDialogRemembersTheLastName();
    void windowsDirectoryShortcut();
    void linksOnDriveC_data();
    void linksOnDriveC();
    void sessionEnd_data();
    void sessionEnd();

private:
    Document &make(const QStringList &args = {}, bool readAhead = false);
    QString file(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPrefix> m_prefix;
    std::unique_ptr<TextDocument> m_text;
    // A user's edit.
    void type(const QByteArray &bytes) { m_text->replace(0, 0, bytes); }
    std::unique_ptr<FakeWindow> m_window;
    std::unique_ptr<Document> m_document;
};

void TestDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefix = std::make_unique<TestPrefix>();
    m_text = std::make_unique<TextDocument>(CodePage::get(1252));
    m_text->setBytes("\n");
    m_text->setCapacity(1 << 20);
    m_window = std::make_unique<FakeWindow>();
}

void TestDocument::cleanup()
{
    m_document.reset();
    m_window.reset();
    m_text.reset();
    m_prefix.reset();
    m_dir.reset();
}

Document &TestDocument::make(const QStringList &args, bool readAhead)
{
    m_document = std::make_unique<Document>(*m_text, *m_window);
    if (readAhead)
        m_document->setReadAhead(Document::readAheadFor(args, -1));
    m_document->startUp(args);
    return *m_document;
}

void TestDocument::startUp_data()
{
    QTest::addColumn<QString>("arg"); // "@x": the file x of the test's folder
    QTest::addColumn<QByteArray>("onDisk"); // empty: no such file
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("readAhead"); // the file read early, as the window does
    for (const bool early : {false, true}) {
        auto row = [early](const char *name) {
            return &QTest::addRow("%s%s", name, early ? ", read ahead" : "");
        };
        *row("no argument") << QString() << QByteArray() << "Untitled" << QByteArray("\n") << 0
                            << early;
        *row("existing file") << "@a.ini" << QByteArray("[boot]\r\nx=1\r\n") << "@a.ini"
                              << QByteArray("[boot]\nx=1\n") << 0 << early;
        *row("missing file is created")
            << "@new.txt" << QByteArray() << "@new.txt" << QByteArray() << 0 << early;
        *row("uncreatable path falls back to autoexec.bat")
            << "@no/such/dir/x.txt" << QByteArray() << "C:\\autoexec.bat"
            << QByteArray("@echo off\n") << 1 << early;
        *row("drive-letter path as typed") << "C:\\CONFIG.SYS" << QByteArray() << "C:\\CONFIG.SYS"
                                           << QByteArray("files=30\n") << 0 << early;
    }
}

void TestDocument::startUp()
{
    QFETCH(QString, arg);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(int, errors);
    QFETCH(bool, readAhead);
    const auto local = [this](QString s) { return s.startsWith('@') ? file(s.mid(1)) : s; };
    QVERIFY(m_prefix->put("AUTOEXEC.BAT", "@echo off\r\n"));
    QVERIFY(m_prefix->put("config.sys", "files=30\r\n"));
    if (!onDisk.isEmpty())
        QVERIFY(TestFiles::write(local(arg), onDisk));
    Document &doc
        = make(arg.isEmpty() ? QStringList() : QStringList{local(arg), "ignored"}, readAhead);
    QCOMPARE(doc.fileName(), local(fileName));
    QCOMPARE(m_text->bytes(), text);
    QVERIFY(!doc.modified());
    QCOMPARE(m_window->errors.size(), errors);
    if (errors) {
        const FileError error = m_window->errors.at(0);
        QCOMPARE(error.action, Action::StartUp);
        QCOMPARE(error.path, local(arg));
        QCOMPARE(error.kind, Kind::System);
        QCOMPARE(error.sysErrno, ENOENT);
    }
    if (arg == "@new.txt")
        QCOMPARE(TestFiles::read(file("new.txt")), QByteArray());
    QCOMPARE(m_window->caption, QString("Bootpad"));
    QVERIFY(m_window->questions.isEmpty());
}

void TestDocument::readAheadGivesTheFileOrNothing()
{
    QVERIFY(TestFiles::write(file("a.ini"), "[boot]\r\nx=1\r\n"));
    {
        ReadAhead early(file("a.ini"), 100);
        const std::optional<LineText> lines = early.take(file("a.ini"), 100);
        QVERIFY(lines);
        QCOMPARE(lines->bytes, QByteArray("[boot]\nx=1\n"));
        QVERIFY(lines->breaks == (BreakList{6, 10}));
        QVERIFY(!early.take(file("a.ini"), 100)); // once only
    }
    // Another file, another limit, a file too large or missing: left to a read of its own.
    QVERIFY(!ReadAhead(file("a.ini"), 100).take(file("b.ini"), 100));
    QVERIFY(!ReadAhead(file("a.ini"), 100).take(file("a.ini"), 99));
    QVERIFY(!ReadAhead(file("a.ini"), 5).take(file("a.ini"), 5));
    QVERIFY(!ReadAhead(file("missing.ini"), 100).take(file("missing.ini"), 100));
}

void TestDocument::readAheadServesTheFirstLoadOnly()
{
    QVERIFY(TestFiles::write(file("a.ini"), "one\r\n"));
    Document &doc = make({file("a.ini")}, true);
    QCOMPARE(m_text->bytes(), QByteArray("one\n"));
    QVERIFY(TestFiles::write(file("a.ini"), "two\r\n"));
    doc.LoadDocument(file("a.ini"));
    QCOMPARE(m_text->bytes(), QByteArray("two\n"));
    QVERIFY(breaksOf(*m_text) == BreakList{3});
}

void TestDocument::load_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // "<none>": no file
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<Kind>("error");
    QTest::newRow("breaks become one each") << QByteArray("a\nb\r\n\rc\n\r") << false
                                            << QByteArray("a\nb\n\nc\n\n") << false << Kind::None;
    QTest::newRow("lines across 16-byte blocks")
        << QByteArray("[boot]\r\nshell=progman.exe\r\n\r\nREM \xa0\xe0\r\rx") << false
        << QByteArray("[boot]\nshell=progman.exe\n\nREM \xa0\xe0\n\nx") << false << Kind::None;
    QTest::newRow("nul kept") << QByteArray("ab\0cd\r\n", 7) << false << QByteArray("ab\0cd\n", 6)
                              << false << Kind::None;
    QTest::newRow("replaces modified text")
        << QByteArray("new") << true << QByteArray("new") << false << Kind::None;
    // The editor holds "xold" after the edit: the same text keeps the flag.
    QTest::newRow("identical text keeps the flag")
        << QByteArray("xold") << true << QByteArray("xold") << true << Kind::None;
    QTest::newRow("unreadable") << QByteArray("<none>") << true << QByteArray("xold") << true
                                << Kind::Failed;
    QTest::newRow("larger than the limit")
        << QByteArray(101, 'b') << true << QByteArray("xold") << true << Kind::TooLarge;
    QTest::newRow("more than the editor holds")
        << QByteArray(60, 'c') << true << QByteArray("xold") << true << Kind::TooLarge;
}

void TestDocument::load()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, modifiedBefore);
    QFETCH(QByteArray, text);
    QFETCH(bool, modifiedAfter);
    QFETCH(Kind, error);
    QVERIFY(TestFiles::write(file("old.txt"), "old"));
    if (onDisk != "<none>")
        QVERIFY(TestFiles::write(file("new.txt"), onDisk));
    Document &doc = make({file("old.txt")});
    doc.setMaxFileBytes(100);
    m_text->setCapacity(50);
    if (modifiedBefore)
        type("x");
    doc.LoadDocument(file("new.txt"));
    QCOMPARE(m_text->bytes(), text);
    QCOMPARE(doc.modified(), modifiedAfter);
    if (error == Kind::None) {
        QVERIFY(m_window->errors.isEmpty());
        QCOMPARE(doc.fileName(), file("new.txt"));
        if (!modifiedAfter) {
            BreakList breaks;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == '\n')
                    breaks.push_back(std::uint32_t(i));
            }
            QVERIFY(breaksOf(*m_text) == breaks);
        }
    } else {
        QCOMPARE(m_window->errors, QList{failed(error, Action::Open, file("new.txt"))});
        QCOMPARE(doc.fileName(), file("old.txt"));
    }
}

void TestDocument::unsavedChanges_data()
{
    // Every command that replaces or drops the text asks the same question first.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("goesOn"); // the window closes, or the other file is loaded
    QTest::addColumn<QByteArray>("onDisk"); // the first file afterwards
    const QStringList triggers = {"close", "open", "shortcut"};
    for (const QString &t : triggers) {
        const QByteArray tag = t.toLatin1() + ": ";
        QTest::newRow(tag + "unmodified, nothing asked")
            << t << false << -1 << false << true << QByteArray("first");
        QTest::newRow(tag + "cancel")
            << t << true << int(Answer::Cancel) << false << false << QByteArray("first");
        QTest::newRow(tag + "no drops the changes")
            << t << true << int(Answer::No) << false << true << QByteArray("first");
        QTest::newRow(tag + "yes saves first")
            << t << true << int(Answer::Yes) << false << true << QByteArray("xfirst");
        QTest::newRow(tag + "yes, write fails: stops")
            << t << true << int(Answer::Yes) << true << false << QByteArray("first");
    }
}

void TestDocument::unsavedChanges()
{
    QFETCH(QString, trigger);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, writeFails);
    QFETCH(bool, goesOn);
    QFETCH(QByteArray, onDisk);
    QVERIFY(TestFiles::write(file("1.txt"), "first"));
    QVERIFY(TestFiles::write(file("2.txt"), "second"));
    Document &doc = make({file("1.txt")});
    if (modified)
        type("x");
    if (writeFails)
        QVERIFY(TestFiles::makeReadOnly(file("1.txt")));
    if (answer >= 0)
        m_window->answers.append(Answer(answer));

    bool wentOn = false;
    if (trigger == "close") {
        wentOn = doc.mayClose();
    } else {
        if (trigger == "open") {
            m_window->open.append(file("2.txt"));
            doc.open();
        } else {
            doc.loadShortcut(file("2.txt"));
        }
        wentOn = doc.fileName() == file("2.txt");
        QCOMPARE(m_text->bytes(), QByteArray(wentOn ? "second" : "xfirst"));
    }
    QCOMPARE(wentOn, goesOn);
    QCOMPARE(m_window->questions, modified ? QStringList{file("1.txt")} : QStringList());
    QCOMPARE(TestFiles::read(file("1.txt")), onDisk);
    QCOMPARE(m_window->errors,
        writeFails
            ? QList{FileError::system(file("1.txt"), EACCES).during(Action::Save, file("1.txt"))}
            : QList<FileError>());
    // Saved, or replaced by the other file: clean. Closing after No keeps the flag.
    const bool saved = answer == int(Answer::Yes) && goesOn;
    QCOMPARE(doc.modified(), modified && !saved && !(goesOn && trigger != "close"));
}

void TestDocument::save_data()
{
    QTest::addColumn<QString>("startWith"); // a file name, or empty for none
    QTest::addColumn<QString>("chosen"); // the Save dialog's answer; empty: cancelled
    QTest::addColumn<bool>("dialogShown");
    QTest::addColumn<QString>("written"); // the file that holds the text afterwards
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("untitled goes through Save As")
        << QString() << "plan.txt" << true << "plan.txt" << QByteArray("x\r\n");
    QTest::newRow("untitled, Save As cancelled")
        << QString() << QString() << true << QString() << QByteArray();
    QTest::newRow("named writes even when clean")
        << "a.txt" << QString() << false << "a.txt" << QByteArray("xa");
    QTest::newRow("a file named Untitled is saved in place")
        << "Untitled" << QString() << false << "Untitled" << QByteArray("xu");
}

void TestDocument::save()
{
    QFETCH(QString, startWith);
    QFETCH(QString, chosen);
    QFETCH(bool, dialogShown);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    const CurrentDir here(m_dir->path());
    QVERIFY(here.ok());
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    QVERIFY(TestFiles::write(file("Untitled"), "u"));
    Document &doc = make(startWith.isEmpty() ? QStringList() : QStringList{startWith});
    type("x");
    if (!chosen.isEmpty())
        m_window->save.append(file(chosen));
    QCOMPARE(doc.save(), !written.isEmpty());
    QCOMPARE(m_window->saveOffered.size(), dialogShown ? 1 : 0);
    if (dialogShown)
        QCOMPARE(m_window->saveOffered.at(0), QStringList({"Untitled", QString()}));
    if (!written.isEmpty())
        QCOMPARE(TestFiles::read(file(written)), bytes);
    QCOMPARE(doc.modified(), written.isEmpty());
    QCOMPARE(TestFiles::read(file("a.txt")), QByteArray(startWith == "a.txt" ? "xa" : "a"));
}

void TestDocument::saveAsNamesTheDocument()
{
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    Document &doc = make({file("a.txt")});
    // Cancelled: nothing changes.
    QVERIFY(!doc.saveAs());
    QCOMPARE(m_window->saveOffered.at(0), QStringList({"a.txt", m_dir->path()}));
    QCOMPARE(m_window->caption, QString("Bootpad"));
    QCOMPARE(doc.fileName(), file("a.txt"));
    // Chosen but not writable: the new name and caption stay, the flag too.
    QVERIFY(QDir().mkpath(file("ro")));
    QVERIFY(TestFiles::write(file("ro/plan.txt"), "old"));
    QVERIFY(TestFiles::makeReadOnly(file("ro/plan.txt")));
    type("b");
    m_window->save.append(file("ro/plan.txt"));
    QVERIFY(!doc.saveAs());
    QCOMPARE(m_window->caption, QString("plan.txt"));
    QCOMPARE(doc.fileName(), file("ro/plan.txt"));
    QCOMPARE(m_window->errors,
        QList{FileError::system(file("ro/plan.txt"), EACCES)
                  .during(Action::Save, file("ro/plan.txt"))});
    QVERIFY(doc.modified());
    QCOMPARE(TestFiles::read(file("ro/plan.txt")), QByteArray("old"));
    QCOMPARE(TestFiles::read(file("a.txt")), QByteArray("a"));
}

// DOS's files are read in the locale's DOS page, the others in its Windows page: after a
// load (even one of the same bytes), after Save As, and not after a load that failed.
void TestDocument::fileNameChoosesTheCodePage()
{
    QVERIFY(m_prefix->put("CONFIG.SYS", "files=30\r\n"));
    QVERIFY(TestFiles::write(file("system.ini"), "[boot]\r\n"));
    QVERIFY(TestFiles::write(file("copy.bat"), "[boot]\r\n"));
    m_document = std::make_unique<Document>(*m_text, *m_window);
    m_document->setLocalePages(LocalePages::forLocale("ru_RU.UTF-8"));
    m_document->startUp({"C:\\CONFIG.SYS"});
    QCOMPARE(m_text->codePage().id(), 866);
    m_document->LoadDocument(file("system.ini"));
    QCOMPARE(m_text->codePage().id(), 1251);
    m_document->LoadDocument(file("copy.bat"));
    QCOMPARE(m_document->fileName(), file("copy.bat"));
    QCOMPARE(m_text->codePage().id(), 866);
    m_document->LoadDocument(file("missing.ini"));
    QCOMPARE(m_window->errors.size(), 1);
    QCOMPARE(m_text->codePage().id(), 866);
    // Refused by the editor after the file was read: the page goes back with the text.
    QVERIFY(TestFiles::write(file("big.ini"), "[boot]\r\nshell=progman.exe\r\n"));
    m_text->setCapacity(8);
    m_document->LoadDocument(file("big.ini"));
    m_text->setCapacity(1 << 20);
    QCOMPARE(m_window->errors.size(), 2);
    QCOMPARE(m_window->errors.at(1), failed(Kind::TooLarge, Action::Open, file("big.ini")));
    QCOMPARE(m_text->codePage().id(), 866);
    QCOMPARE(m_document->fileName(), file("copy.bat"));

    m_window->save.append(file("boot.txt"));
    QVERIFY(m_document->saveAs());
    QCOMPARE(m_text->codePage().id(), 1251);
    QCOMPARE(TestFiles::read(file("boot.txt")), QByteArray("[boot]\r\n"));
}

void TestDocument::openDialogRemembersTheLastName()
{
    Document &doc = make();
    doc.open();
    QCOMPARE(m_window->openOffered, QStringList({QString(), QString()}));
    QCOMPARE(m_window->openFilters,
        QStringList({"In,iBat,Cfg.Inf,Sys (*.ini *.bat *.cfg *.inf *.sys)",
            "Pas,Asm,H (*.pas *.asm)", "All (*)"}));
    QCOMPARE(doc.fileName(), QString("Untitled"));
    // A name that cannot be read is still remembered for the next time.
    m_window->open.append(file("missing.txt"));
    doc.open();
    QCOMPARE(m_window->errors, QList{failed(Kind::Failed, Action::Open, file("missing.txt"))});
    doc.open();
    QCOMPARE(m_window->openOffered, QStringList({"missing.txt", m_dir->path()}));
}

void TestDocument::windowsDirectoryShortcut()
{
    QVERIFY(m_prefix->put("windows/WIN.INI", "[windows]\r\n"));
    QVERIFY(m_prefix->put("win.ini", "root"));
    Document &doc = make();
    doc.loadShortcutInWindowsDirectory("win.ini");
    QCOMPARE(doc.fileName(), QString("C:\\windows\\win.ini"));
    QCOMPARE(m_text->bytes(), QByteArray("[windows]\n"));
    QVERIFY(m_window->errors.isEmpty());
}

void TestDocument::linksOnDriveC_data()
{
    // Links on drive C: (the "@" stands for a folder outside the drive).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    QTest::newRow("to a file on the drive") << "AUTOEXEC.BAT"
                                            << "windows/real.bat" << true;
    QTest::newRow("dangling, on the drive") << "CONFIG.SYS"
                                            << "windows/new.sys" << true;
    QTest::newRow("to a file outside") << "AUTOEXEC.BAT"
                                       << "@/outside.txt" << false;
    QTest::newRow("dangling, outside") << "WIN.INI"
                                       << "@/made.txt" << false;
    QTest::newRow("up and out, relative") << "SYSTEM.INI"
                                          << "../../outside/outside.txt" << false;
    QTest::newRow("a folder outside") << "OUT"
                                      << "@" << false;
}

void TestDocument::linksOnDriveC()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    // The prefix and the outside folder share a parent, so that "../.." reaches it.
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkpath("drive/windows") && QDir(base.path()).mkpath("outside"));
    QVERIFY(TestFiles::write(base.filePath("outside/outside.txt"), "outside"));
    QVERIFY(TestFiles::write(base.filePath("drive/windows/real.bat"), "inside"));
    target.replace("@", base.filePath("outside"));
    QVERIFY(QFile::link(target, base.filePath("drive/" + name)));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(base.filePath("drive")));
    const QString path = name == "OUT" ? "C:\\out\\outside.txt" : "C:\\" + name.toLower();

    Document &doc = make();
    doc.LoadDocument(path);
    const QList<FileError> loadErrors = m_window->errors;
    m_window->errors.clear();
    type("saved");
    m_window->save = {path};
    const bool saved = doc.saveAs();
    qunsetenv("BOOTPAD_DRIVE_C");
    QCOMPARE(TestFiles::read(base.filePath("outside/outside.txt")), QByteArray("outside"));
    QCOMPARE(QDir(base.filePath("outside")).entryList(QDir::Files), QStringList{"outside.txt"});
    QCOMPARE(saved, followed);
    if (followed) {
        QVERIFY(TestFiles::read(base.filePath("drive/" + name)).startsWith("saved"));
        return;
    }
    QCOMPARE(loadErrors, QList{failed(Kind::OutsideDrive, Action::Open, path)});
    QCOMPARE(m_window->errors, QList{failed(Kind::OutsideDrive, Action::Save, path)});
    QVERIFY(m_text->modified());
}

void TestDocument::sessionEnd_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("mayInteract");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asksInteraction");
    QTest::addColumn<bool>("ends");
    QTest::newRow("clean: ends, asks nothing") << false << true << -1 << false << true;
    QTest::newRow("unsaved, no interaction: refused") << true << false << -1 << true << false;
    QTest::newRow("unsaved, cancel: refused")
        << true << true << int(Answer::Cancel) << true << false;
    QTest::newRow("unsaved, no: ends") << true << true << int(Answer::No) << true << true;
}

void TestDocument::sessionEnd()
{
    QFETCH(bool, modified);
    QFETCH(bool, mayInteract);
    QFETCH(int, answer);
    QFETCH(bool, asksInteraction);
    QFETCH(bool, ends);
    Document &doc = make();
    if (modified)
        type("x");
    if (answer >= 0)
        m_window->answers.append(Answer(answer));
    bool asked = false;
    QCOMPARE(doc.allowsSessionEnd([&] {
        asked = true;
        return mayInteract;
    }),
        ends);
    QCOMPARE(asked, asksInteraction);
    QCOMPARE(m_window->questions.size(), answer >= 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
