// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/document.h"
#include "core/file/documentfile.h"
#include "core/file/qemudisk.h"
#include "core/text/codepage.h"
#include "core/text/localepages.h"
#include "core/text/textdocument.h"
#include "currentdir.h"
#include "diskimagefixture.h"
#include "fileerrorprint.h"
#include "testfiles.h"
#include "testprefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
    // Only the latest call's name and folder are kept in openOffered. An empty queue returns
    // nullopt, which stands for a cancelled dialog. A queued nullopt does the same, but in a set
    // order.
    std::optional<QString> openFileName(const QString &initialName, const QString &startDirectory,
        const QStringList &filters) override
    {
        openOffered = {initialName, startDirectory};
        openFilters = filters;
        return open.isEmpty() ? std::nullopt : open.takeFirst();
    }
    // Each offer is appended, so a test can count how often the Save dialog was shown and check
    // what it was given each time.
    std::optional<QString> saveFileName(
        const QString &initialName, const QString &startDirectory) override
    {
        saveOffered.append({initialName, startDirectory});
        return save.isEmpty() ? std::nullopt : save.takeFirst();
    }
    // The same answers queue serves this question and askOverwriteChanged, in call order. A test
    // that expects both queues two answers, for example {Yes, No}.
    Answer askSaveChanges(const QString &fileName) override
    {
        questions.append(fileName);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    // With nothing queued the answer is No, so an overwrite question a test did not expect leaves
    // the file on disk untouched.
    Answer askOverwriteChanged(const QString &fileName) override
    {
        overwriteAsked.append(fileName);
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }
    // Errors and notices are only collected, never shown. Tests compare the whole list, so a
    // second error makes a one-element comparison fail.
    void showError(const FileError &error) override { errors.append(error); }
    void showInformation(const FileError &notice) override { notices.append(notice); }
    void setCaption(const QString &text) override { caption = text; }

    QList<std::optional<QString>> open;
    QList<std::optional<QString>> save;
    QList<Answer> answers;
    QStringList questions; // the files asked about
    QStringList overwriteAsked; // the files changed on disk asked about
    QList<FileError> notices;
    QList<FileError> errors;
    QStringList openOffered;
    QStringList openFilters;
    QList<QStringList> saveOffered;
    // The initial text equals the one start-up is expected to leave, so the start-up check passes
    // whether or not setCaption was called with it.
    QString caption = QStringLiteral("Bootpad");
};

// Makes a FIFO or a listening Unix socket at path; the socket's descriptor goes to fd.
bool makeSpecial(const QString &kind, const QString &path, int &fd)
{
    // encodeName gives the local 8-bit file-system form that the POSIX calls below expect.
    const QByteArray name = QFile::encodeName(path);
    // A FIFO needs no descriptor, so fd keeps the caller's value, -1 in the test that calls this.
    if (kind == "FIFO")
        return ::mkfifo(name.constData(), 0600) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, which the zero-initialised address already
    // supplies. A name that fills sun_path exactly is therefore refused, as is a longer one.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // fd is stored before bind and listen, so the caller can still close it when either of them
    // fails.
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A backlog of 1 is enough, because nothing ever connects. The socket only has to exist as a
    // listening socket in the file system.
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::listen(fd, 1) == 0;
}

// Runs a shell command as another process would; true when it succeeded.
bool shell(const QString &command)
{
    QProcess p;
    // The command runs in its own process, so the file is written through descriptors the test's
    // Qt objects do not hold.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // false on a timeout after 10 s (10000 ms), on a crash or on a non-zero exit code.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The error the window is given when action on the file named path failed for kind.
FileError failed(Kind kind, Action action, const QString &path, const QString &detail = {})
{
    // The error is built the same way the document is expected to build it: kind first, then
    // action and path. detail defaults to empty and is the only field a caller adds.
    FileError error = FileError::of(kind).during(action, path);
    error.detail = detail;
    return error;
}

} // namespace

// Each test slot, and each data row, gets a fresh temporary folder, prefix, text and fake window
// from init(). A test creates the Document with make(). cleanup() tears them all down again.
class TestDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void readAheadGivesTheFileOrNothing();
    void readAheadServesTheFirstLoadOnly();
    void readAheadLeavesSmallFilesToTheLoad();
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
    void specialFilesOnDriveC_data();
    void specialFilesOnDriveC();
    void otherWriters_data();
    void otherWriters();
    void closeAndShortcutsAskAboutOtherWriters_data();
    void closeAndShortcutsAskAboutOtherWriters();

private:
    // When readAhead is true, the read-ahead object is installed before startUp, the same way the
    // window would do it.
    Document &make(const QStringList &args = {}, bool readAhead = false);
    QString file(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPrefix> m_prefix;
    // The Document only holds references to the text and the window. Both fixtures must outlive
    // m_document.
    std::unique_ptr<TextDocument> m_text;
    // A user's edit.
    void type(const QByteArray &bytes) { m_text->replace(0, 0, bytes); }
    std::unique_ptr<FakeWindow> m_window;
    std::unique_ptr<Document> m_document;
};

void TestDocument::init()
{
    // The temporary folder is removed when it is reset in cleanup(), together with everything a
    // test wrote in it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefix = std::make_unique<TestPrefix>();
    // The untitled document's text is a single "\n", which the "no argument" start-up row expects.
    m_text = std::make_unique<TextDocument>(CodePage::get(1252));
    m_text->setBytes("\n");
    // 1 << 20 is 1048576 bytes. Only the tests that lower the capacity on purpose run into the
    // editor's limit.
    m_text->setCapacity(1 << 20);
    m_window = std::make_unique<FakeWindow>();
}

void TestDocument::cleanup()
{
    // The document goes first because it refers to the window and the text. The prefix and the
    // folder go last, so the files exist until nothing can touch them.
    m_document.reset();
    m_window.reset();
    m_text.reset();
    m_prefix.reset();
    m_dir.reset();
}

Document &TestDocument::make(const QStringList &args, bool readAhead)
{
    // Assigning a new document replaces any earlier one. Every document is bound to the same
    // m_text and m_window.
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
    // Every row is added twice, once with and once without the early read. Both paths must leave
    // the same name, text and errors.
    for (const bool early : {false, true}) {
        auto row = [early](const char *name) {
            // addRow returns a reference, and the lambda hands back its address, so each row is
            // filled with *row(...) << ... .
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
    // "@x" becomes the path of x in the test's folder. Drive-letter names such as C:\CONFIG.SYS
    // pass through unchanged.
    const auto local = [this](QString s) { return s.startsWith('@') ? file(s.mid(1)) : s; };
    QVERIFY(m_prefix->put("AUTOEXEC.BAT", "@echo off\r\n"));
    // The file is stored in lower case, but the "drive-letter path as typed" row opens
    // C:\CONFIG.SYS and expects its text, so the lookup has to find it regardless of case.
    QVERIFY(m_prefix->put("config.sys", "files=30\r\n"));
    // With no bytes for a row, nothing is written. The argument names a missing file, and start-up
    // has to create it or fall back.
    if (!onDisk.isEmpty())
        QVERIFY(TestFiles::write(local(arg), onDisk));
    Document &doc
        = make(arg.isEmpty() ? QStringList() : QStringList{local(arg), "ignored"}, readAhead);
    QCOMPARE(doc.fileName(), local(fileName));
    QCOMPARE(m_text->bytes(), text);
    QVERIFY(!doc.modified());
    QCOMPARE(m_window->errors.size(), errors);
    // The uncreatable row fails with ENOENT because the folders "no/such/dir" do not exist. The
    // error keeps the argument's path, not the fallback's.
    if (errors) {
        const FileError error = m_window->errors.at(0);
        QCOMPARE(error.action, Action::StartUp);
        QCOMPARE(error.path, local(arg));
        QCOMPARE(error.kind, Kind::System);
        QCOMPARE(error.sysErrno, ENOENT);
    }
    // The created file exists on disk, still empty.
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
        // A second take for the same file and limit returns nothing, so a later load reads the
        // disk again.
        QVERIFY(!early.take(file("a.ini"), 100)); // once only
    }
    // Another file, another limit, a file too large or missing: left to a read of its own.
    QVERIFY(!ReadAhead(file("a.ini"), 100).take(file("b.ini"), 100));
    // The file has 13 bytes. Asking with limit 99 after reading with limit 100 is refused even
    // though the file fits either way. Only an exact match of both the name and the limit is
    // served.
    QVERIFY(!ReadAhead(file("a.ini"), 100).take(file("a.ini"), 99));
    // 13 bytes is more than the limit of 5, so nothing is kept for take().
    QVERIFY(!ReadAhead(file("a.ini"), 5).take(file("a.ini"), 5));
    QVERIFY(!ReadAhead(file("missing.ini"), 100).take(file("missing.ini"), 100));
}

void TestDocument::readAheadServesTheFirstLoadOnly()
{
    QVERIFY(TestFiles::write(file("a.ini"), "one\r\n"));
    // The start-up load takes the early read.
    Document &doc = make({file("a.ini")}, true);
    QCOMPARE(m_text->bytes(), QByteArray("one\n"));
    // Rewriting the file after start-up shows whether the next load reads the disk or reuses the
    // early read.
    QVERIFY(TestFiles::write(file("a.ini"), "two\r\n"));
    doc.LoadDocument(file("a.ini"));
    QCOMPARE(m_text->bytes(), QByteArray("two\n"));
    // "two\n" has its only break at offset 3, so the line index was rebuilt from the new load.
    QVERIFY(breaksOf(*m_text) == BreakList{3});
}

void TestDocument::readAheadLeavesSmallFilesToTheLoad()
{
    QVERIFY(TestFiles::write(file("a.ini"), "[boot]\r\n"));
    // The third argument is a minimum size. The file has 8 bytes, so a minimum of 9 gives no early
    // read, a minimum of 8 gives one, and a missing file gets none at any minimum.
    QVERIFY(!Document::readAheadFor({file("a.ini")}, -1, 9));
    QVERIFY(!Document::readAheadFor({file("missing.ini")}, -1, 1));
    const std::unique_ptr<ReadAhead> early = Document::readAheadFor({file("a.ini")}, -1, 8);
    QVERIFY(early);
    // The early read was made with the default limit, so only a take with that limit is served.
    const std::optional<LineText> lines = early->take(file("a.ini"), FileIO::defaultMaxFileSize());
    QVERIFY(lines);
    QCOMPARE(lines->bytes, QByteArray("[boot]\n"));
}

void TestDocument::load_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // "<none>": no file
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<Kind>("error");
    // Each kind of break becomes one '\n'. "\n", "\r\n", a lone "\r" and the trailing "\r" give
    // "a\nb\n\nc\n\n".
    QTest::newRow("breaks become one each") << QByteArray("a\nb\r\n\rc\n\r") << false
                                            << QByteArray("a\nb\n\nc\n\n") << false << Kind::None;
    // The breaks fall on both sides of 16-byte boundaries, and "\r\r" counts as two breaks. The
    // high bytes are kept as they are.
    QTest::newRow("lines across 16-byte blocks")
        << QByteArray("[boot]\r\nshell=progman.exe\r\n\r\nREM \xa0\xe0\r\rx") << false
        << QByteArray("[boot]\nshell=progman.exe\n\nREM \xa0\xe0\n\nx") << false << Kind::None;
    // The explicit lengths keep the NUL, which would otherwise end the string literal.
    QTest::newRow("nul kept") << QByteArray("ab\0cd\r\n", 7) << false << QByteArray("ab\0cd\n", 6)
                              << false << Kind::None;
    QTest::newRow("replaces modified text")
        << QByteArray("new") << true << QByteArray("new") << false << Kind::None;
    // The editor holds "xold" after the edit: the same text keeps the flag.
    QTest::newRow("identical text keeps the flag")
        << QByteArray("xold") << true << QByteArray("xold") << true << Kind::None;
    // No new.txt exists, so the load fails as Failed, and both the edited text and its flag stay.
    QTest::newRow("unreadable") << QByteArray("<none>") << true << QByteArray("xold") << true
                                << Kind::Failed;
    // 101 bytes is more than the 100-byte file limit that load() sets.
    QTest::newRow("larger than the limit")
        << QByteArray(101, 'b') << true << QByteArray("xold") << true << Kind::TooLarge;
    // 60 bytes passes the 100-byte file limit but not the editor's capacity of 50, so the editor
    // refuses it with the same kind.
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
    // The limits are lowered only after start-up has loaded old.txt under the defaults.
    doc.setMaxFileBytes(100);
    m_text->setCapacity(50);
    // Typing "x" turns the text into "xold" and marks it modified.
    if (modifiedBefore)
        type("x");
    doc.LoadDocument(file("new.txt"));
    QCOMPARE(m_text->bytes(), text);
    QCOMPARE(doc.modified(), modifiedAfter);
    if (error == Kind::None) {
        QVERIFY(m_window->errors.isEmpty());
        QCOMPARE(doc.fileName(), file("new.txt"));
        // Only a load that cleared the flag must have rebuilt the line index. The expected breaks
        // come from scanning the text for '\n'.
        if (!modifiedAfter) {
            BreakList breaks;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == '\n')
                    breaks.push_back(std::uint32_t(i));
            }
            QVERIFY(breaksOf(*m_text) == breaks);
        }
    } else {
        // A refused load reports exactly one error and keeps the old name.
        QCOMPARE(m_window->errors, QList{failed(error, Action::Open, file("new.txt"))});
        QCOMPARE(doc.fileName(), file("old.txt"));
    }
}

void TestDocument::unsavedChanges_data()
{
    // Every command that replaces or drops the text asks the same question first.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("modified");
    // -1 means no answer is queued. An unexpected question would then be treated as Cancel.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("goesOn"); // the window closes, or the other file is loaded
    QTest::addColumn<QByteArray>("onDisk"); // the first file afterwards
    // Each trigger runs through the same five cases.
    const QStringList triggers = {"close", "open", "shortcut"};
    for (const QString &t : triggers) {
        const QByteArray tag = t.toLatin1() + ": ";
        QTest::newRow(tag + "unmodified, nothing asked")
            << t << false << -1 << false << true << QByteArray("first");
        QTest::newRow(tag + "cancel")
            << t << true << int(Answer::Cancel) << false << false << QByteArray("first");
        QTest::newRow(tag + "no drops the changes")
            << t << true << int(Answer::No) << false << true << QByteArray("first");
        // Yes writes the typed text: "x" in front of "first".
        QTest::newRow(tag + "yes saves first")
            << t << true << int(Answer::Yes) << false << true << QByteArray("xfirst");
        // The file is made read-only, so the save fails with EACCES and nothing goes further.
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
    // The file is made read-only only after it was loaded, so only the save can fail.
    if (writeFails)
        QVERIFY(TestFiles::makeReadOnly(file("1.txt")));
    if (answer >= 0)
        m_window->answers.append(Answer(answer));

    bool wentOn = false;
    if (trigger == "close") {
        // mayClose returns whether the window may close. Nothing is loaded on this path.
        wentOn = doc.mayClose();
    } else {
        if (trigger == "open") {
            m_window->open.append(file("2.txt"));
            doc.open();
        } else {
            doc.loadShortcut(file("2.txt"));
        }
        // For open and shortcut, success means that 2.txt is now the document. Otherwise the
        // edited "xfirst" must still be the text.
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
    // Closing after No: true && !false && !(true && false) keeps the flag set. Opening after No:
    // goesOn and trigger "open" clear it, because the other file replaced the text.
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
    // The text "xa" has no break, so nothing is added at its end.
    QTest::newRow("named writes even when clean")
        << "a.txt" << QString() << false << "a.txt" << QByteArray("xa");
    // A file actually named "Untitled", given as the argument, is saved in place without the
    // dialog.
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
    // Relative arguments such as "a.txt" resolve against this folder.
    const CurrentDir here(m_dir->path());
    QVERIFY(here.ok());
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    QVERIFY(TestFiles::write(file("Untitled"), "u"));
    Document &doc = make(startWith.isEmpty() ? QStringList() : QStringList{startWith});
    type("x");
    if (!chosen.isEmpty())
        m_window->save.append(file(chosen));
    // save() reports true exactly when some file was written.
    QCOMPARE(doc.save(), !written.isEmpty());
    QCOMPARE(m_window->saveOffered.size(), dialogShown ? 1 : 0);
    if (dialogShown)
        QCOMPARE(m_window->saveOffered.at(0), QStringList({"Untitled", QString()}));
    if (!written.isEmpty())
        QCOMPARE(TestFiles::read(file(written)), bytes);
    QCOMPARE(doc.modified(), written.isEmpty());
    // a.txt changes only in the row where it is the document.
    QCOMPARE(TestFiles::read(file("a.txt")), QByteArray(startWith == "a.txt" ? "xa" : "a"));
}

void TestDocument::saveAsNamesTheDocument()
{
    QVERIFY(TestFiles::write(file("a.txt"), "a"));
    Document &doc = make({file("a.txt")});
    // Cancelled: nothing changes.
    QVERIFY(!doc.saveAs());
    // The dialog is given the base name and the file's own folder.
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
    // The caption shows the new base name even though the write failed.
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
    // The locale pages are set before startUp, so the start-up load already uses them.
    m_document->setLocalePages(LocalePages::forLocale("ru_RU.UTF-8"));
    m_document->startUp({"C:\\CONFIG.SYS"});
    // CONFIG.SYS is a DOS file, so it is read in the locale's DOS page, 866 for this locale.
    QCOMPARE(m_text->codePage().id(), 866);
    m_document->LoadDocument(file("system.ini"));
    QCOMPARE(m_text->codePage().id(), 1251);
    // copy.bat holds the same bytes as system.ini, but its name alone switches the page back.
    m_document->LoadDocument(file("copy.bat"));
    QCOMPARE(m_document->fileName(), file("copy.bat"));
    QCOMPARE(m_text->codePage().id(), 866);
    // A failed load leaves the page of the text that is still shown.
    m_document->LoadDocument(file("missing.ini"));
    QCOMPARE(m_window->errors.size(), 1);
    QCOMPARE(m_text->codePage().id(), 866);
    // Refused by the editor after the file was read: the page goes back with the text.
    QVERIFY(TestFiles::write(file("big.ini"), "[boot]\r\nshell=progman.exe\r\n"));
    // The file converts to 25 bytes ("[boot]\n" plus "shell=progman.exe\n"), more than 8, so the
    // editor refuses it after the read.
    m_text->setCapacity(8);
    m_document->LoadDocument(file("big.ini"));
    // The capacity is restored at once, so the Save As below is not limited by it.
    m_text->setCapacity(1 << 20);
    QCOMPARE(m_window->errors.size(), 2);
    QCOMPARE(m_window->errors.at(1), failed(Kind::TooLarge, Action::Open, file("big.ini")));
    QCOMPARE(m_text->codePage().id(), 866);
    QCOMPARE(m_document->fileName(), file("copy.bat"));

    m_window->save.append(file("boot.txt"));
    // Saving under a .txt name switches to the Windows page. The text "[boot]\n" from copy.bat is
    // written with CRLF.
    QVERIFY(m_document->saveAs());
    QCOMPARE(m_text->codePage().id(), 1251);
    QCOMPARE(TestFiles::read(file("boot.txt")), QByteArray("[boot]\r\n"));
}

void TestDocument::openDialogRemembersTheLastName()
{
    Document &doc = make();
    doc.open();
    // An untitled document offers no name and no folder.
    QCOMPARE(m_window->openOffered, QStringList({QString(), QString()}));
    QCOMPARE(m_window->openFilters,
        QStringList({"In,iBat,Cfg.Inf,Sys (*.ini *.bat *.cfg *.inf *.sys)",
            "Pas,Asm,H (*.pas *.asm)", "All (*)"}));
    QCOMPARE(doc.fileName(), QString("Untitled"));
    // A name that cannot be read is still remembered for the next time.
    m_window->open.append(file("missing.txt"));
    // The dialog answers with a missing file, which fails as Failed on Open.
    doc.open();
    QCOMPARE(m_window->errors, QList{failed(Kind::Failed, Action::Open, file("missing.txt"))});
    doc.open();
    // The second call has no answer queued, so it only shows what the dialog was offered.
    QCOMPARE(m_window->openOffered, QStringList({"missing.txt", m_dir->path()}));
}

void TestDocument::windowsDirectoryShortcut()
{
    QVERIFY(m_prefix->put("windows/WIN.INI", "[windows]\r\n"));
    // A win.ini in the root as well shows which of the two the shortcut picks.
    QVERIFY(m_prefix->put("win.ini", "root"));
    Document &doc = make();
    doc.loadShortcutInWindowsDirectory("win.ini");
    // The name is kept as asked, in lower case, even though the file on disk is WIN.INI.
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
    // The link's target does not exist yet. It lies inside the drive, so saving through the link
    // may create it.
    QTest::newRow("dangling, on the drive") << "CONFIG.SYS"
                                            << "windows/new.sys" << true;
    QTest::newRow("to a file outside") << "AUTOEXEC.BAT"
                                       << "@/outside.txt" << false;
    QTest::newRow("dangling, outside") << "WIN.INI"
                                       << "@/made.txt" << false;
    QTest::newRow("up and out, relative") << "SYSTEM.INI"
                                          << "../../outside/outside.txt" << false;
    // OUT points at the outside folder, so C:\out\outside.txt passes through a linked folder.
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
    // "@" becomes the absolute path of the outside folder.
    target.replace("@", base.filePath("outside"));
    // QFile::link(target, linkName) makes the link on drive C:.
    QVERIFY(QFile::link(target, base.filePath("drive/" + name)));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(base.filePath("drive")));
    // Names are asked in lower case, for example C:\autoexec.bat for the link AUTOEXEC.BAT.
    const QString path = name == "OUT" ? "C:\\out\\outside.txt" : "C:\\" + name.toLower();

    Document &doc = make();
    doc.LoadDocument(path);
    // The load's errors are set aside and cleared, so the Save As errors can be compared on their
    // own.
    const QList<FileError> loadErrors = m_window->errors;
    m_window->errors.clear();
    type("saved");
    m_window->save = {path};
    const bool saved = doc.saveAs();
    // The variable is removed before the checks. A failing QCOMPARE returns early and would
    // otherwise leave drive C: set for later tests.
    qunsetenv("BOOTPAD_DRIVE_C");
    QCOMPARE(TestFiles::read(base.filePath("outside/outside.txt")), QByteArray("outside"));
    // No row may change the outside file or create another file next to it.
    QCOMPARE(QDir(base.filePath("outside")).entryList(QDir::Files), QStringList{"outside.txt"});
    QCOMPARE(saved, followed);
    if (followed) {
        // The file starts with "saved" because the typed text comes first, followed by any loaded
        // text.
        QVERIFY(TestFiles::read(base.filePath("drive/" + name)).startsWith("saved"));
        return;
    }
    // Both the load and the save are refused as OutsideDrive, and the edits stay unsaved.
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
    // The callback is asked whether interaction is allowed. When it refuses, the unsaved text
    // stops the session end without a question.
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
    // The callback is only consulted when there are unsaved changes, which the clean row checks
    // through asked.
    QCOMPARE(doc.allowsSessionEnd([&] {
        asked = true;
        return mayInteract;
    }),
        ends);
    QCOMPARE(asked, asksInteraction);
    // A question is expected exactly in the rows that queue an answer.
    QCOMPARE(m_window->questions.size(), answer >= 0 ? 1 : 0);
}

// Someone else writes the loaded file before the document saves it: the save asks, and
// Yes writes the document's text while No leaves the other writer's bytes and the edits.
// Nothing changed, or a file that is gone, saves without a question.
void TestDocument::otherWriters_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("answer"); // -1: none queued
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("bytes"); // the file after the save
    // "mine " is typed before "one\n", and the save writes it with CRLF.
    const QByteArray mine("mine one\r\n");
    QTest::newRow("nobody") << "nobody" << -1 << false << mine;
    // A save before the edit updates what the next save compares the file with, so that save asks
    // nothing.
    QTest::newRow("our own save before") << "own save" << -1 << false << mine;
    QTest::newRow("second document, overwrite")
        << "second document" << int(Answer::Yes) << true << mine;
    QTest::newRow("second document, cancel")
        << "second document" << int(Answer::No) << true << QByteArray("theirs one\r\n");
    QTest::newRow("another process appends, overwrite")
        << "append" << int(Answer::Yes) << true << mine;
    QTest::newRow("another process appends, cancel")
        << "append" << int(Answer::No) << true << QByteArray("one\r\nadded\n");
    QTest::newRow("replaced by a rename, cancel")
        << "rename" << int(Answer::No) << true << QByteArray("one\r\n");
    QTest::newRow("replaced by a rename, overwrite")
        << "rename" << int(Answer::Yes) << true << mine;
    // A deleted file is written again without a question.
    QTest::newRow("deleted") << "delete" << -1 << false << mine;
    QTest::newRow("mtools copy into the image, cancel")
        << "mtools copy" << int(Answer::No) << true << QByteArray("one\r\nadded\n");
    QTest::newRow("mtools copy into the image, overwrite")
        << "mtools copy" << int(Answer::Yes) << true << mine;
    QTest::newRow("image, nobody") << "image" << -1 << false << mine;
    QTest::newRow("container disk, nobody") << "container" << -1 << false << mine;
}

void TestDocument::otherWriters()
{
    QFETCH(QString, writer);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QByteArray, bytes);
    // Drive C: as a floppy image or a qcow2 disk holding the file, or a file on the host.
    const bool inContainer = writer == "container";
    // fuseMissing returns a non-empty reason when FUSE cannot be used, and the row is then
    // skipped.
    if (inContainer && !QemuDisk::fuseMissing().isEmpty())
        QSKIP("FUSE is not available here");
    const bool inImage = writer == "mtools copy" || writer == "image" || inContainer;
    const QString image = file(inContainer ? "c.qcow2" : "c.img");
    const QString path = inImage ? QStringLiteral("C:\\A.TXT") : file("a.txt");
    if (inImage) {
        // make returns an empty string on success, and an error text that the comparison prints
        // otherwise.
        QCOMPARE(
            DiskImageFixture::make(image,
                inContainer ? DiskImageFixture::Layout::Qcow2 : DiskImageFixture::Layout::Floppy12,
                {{"A.TXT", "one\r\n"}}),
            QString());
        // Drive C: is the image itself, and the file is reached as C:\A.TXT.
        qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(image));
    } else {
        QVERIFY(TestFiles::write(path, "one\r\n"));
    }
    const auto onDisk = [&] {
        if (!inContainer)
            return inImage ? DiskImageFixture::read(image, 0, "A.TXT") : TestFiles::read(path);
        // Read back through a raw copy that QEMU makes of the disk.
        const QString raw = file("back.raw");
        // The old copy is removed, so a failed conversion cannot leave stale bytes to compare.
        QFile::remove(raw);
        // -U lets qemu-img read the image without taking its lock.
        const QString converted
            = DiskImageFixture::run("qemu-img", {"convert", "-U", "-O", "raw", image, raw});
        // When the conversion fails, its message is returned as the bytes, so the comparison shows
        // why.
        return converted.isEmpty() ? DiskImageFixture::read(raw,
                   DiskImageFixture::volumeOffset(DiskImageFixture::Layout::Mbr16At63), "A.TXT")
                                   : converted.toLocal8Bit();
    };
    Document &doc = make({path});
    // Saving before typing means the document last saw its own write.
    if (writer == "own save")
        QVERIFY(doc.save());
    type("mine ");
    if (writer == "second document") {
        TextDocument otherText(CodePage::get(1252));
        FakeWindow otherWindow;
        // A second document with its own text and window. Its save asks nothing because it loaded
        // the file just before.
        Document other(otherText, otherWindow);
        other.LoadDocument(path);
        otherText.replace(0, 0, "theirs ");
        QVERIFY(other.save());
        QVERIFY(otherWindow.questions.isEmpty());
    } else if (writer == "append") {
        QVERIFY(shell(QStringLiteral("printf 'added\\n' >> '%1'").arg(path)));
    } else if (writer == "rename") {
        // Same size and, at a coarse clock, the same time: only the inode tells.
        QVERIFY(TestFiles::write(file("new.txt"), "one\r\n"));
        QVERIFY(shell(QStringLiteral("mv '%1' '%2'").arg(file("new.txt"), path)));
    } else if (writer == "delete") {
        QVERIFY(QFile::remove(path));
    } else if (writer == "mtools copy") {
        QVERIFY(TestFiles::write(file("staged"), "one\r\nadded\n"));
        // mcopy -o overwrites A.TXT in the image's root without asking.
        QCOMPARE(DiskImageFixture::run("mcopy", {"-o", "-i", image, file("staged"), "::A.TXT"}),
            QString());
    }
    if (answer >= 0)
        m_window->answers.append(Answer(answer));
    const bool written = doc.save();
    // Only the changed-on-disk question is expected. The save-changes question is checked to be
    // absent below.
    QCOMPARE(m_window->overwriteAsked, asked ? QStringList{path} : QStringList());
    QVERIFY(m_window->questions.isEmpty());
    // A save that asked writes only after Yes.
    QCOMPARE(written, !asked || answer == int(Answer::Yes));
    QCOMPARE(doc.modified(), !written);
    QCOMPARE(onDisk(), bytes);
    // What was written is what the next save compares with: no question again.
    m_window->overwriteAsked.clear();
    if (written) {
        QVERIFY(doc.save());
        QVERIFY(m_window->overwriteAsked.isEmpty());
    }
    // The disk image must still pass qemu-img's check and still be a qcow2 file after two writes.
    if (inContainer) {
        QCOMPARE(onDisk(), bytes);
        QVERIFY(m_window->errors.isEmpty());
        QCOMPARE(DiskImageFixture::run("qemu-img", {"check", image}), QString());
        QProcess info;
        info.start("qemu-img", {"info", "-U", image});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY(info.readAllStandardOutput().contains("file format: qcow2"));
    }
}

// The close question's Yes and the start-up-file shortcuts save through the same check:
// cancelling the overwrite keeps the window open, or the shortcut from loading.
void TestDocument::closeAndShortcutsAskAboutOtherWriters_data()
{
    QTest::addColumn<bool>("close"); // or a shortcut
    QTest::addColumn<int>("overwrite");
    QTest::newRow("close, cancel") << true << int(Answer::No);
    QTest::newRow("close, overwrite") << true << int(Answer::Yes);
    QTest::newRow("shortcut, cancel") << false << int(Answer::No);
    QTest::newRow("shortcut, overwrite") << false << int(Answer::Yes);
}

void TestDocument::closeAndShortcutsAskAboutOtherWriters()
{
    QFETCH(bool, close);
    QFETCH(int, overwrite);
    const QString path = file("a.txt");
    QVERIFY(TestFiles::write(path, "one"));
    QVERIFY(TestFiles::write(file("b.txt"), "other"));
    Document &doc = make({path});
    type("x");
    // Another process appends "two", so the file differs from what was loaded.
    QVERIFY(shell(QStringLiteral("printf 'two' >> '%1'").arg(path)));
    // The first answer is Yes to saving the changes, and the second decides the overwrite.
    m_window->answers = {Answer::Yes, Answer(overwrite)};
    // loadShortcut returns nothing, so the comma operator gives true for that branch.
    const bool goesOn = close ? doc.mayClose() : (doc.loadShortcut(file("b.txt")), true);
    QCOMPARE(m_window->questions, QStringList{path});
    QCOMPARE(m_window->overwriteAsked, QStringList{path});
    const bool overwritten = overwrite == int(Answer::Yes);
    // Overwriting writes "x" in front of "one". Cancelling leaves the other process's "onetwo".
    QCOMPARE(TestFiles::read(path), QByteArray(overwritten ? "xone" : "onetwo"));
    if (close)
        QCOMPARE(goesOn, overwritten);
    // The shortcut loads b.txt only after the overwrite was written.
    QCOMPARE(doc.fileName(), close || !overwritten ? path : file("b.txt"));
    QCOMPARE(doc.modified(), !overwritten);
}

// A FIFO, a socket or a device named as drive C: or found on it is refused at once, by
// what it is, at start-up and on a load or save; nothing waits for a writer to the FIFO.
void TestDocument::specialFilesOnDriveC_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asDrive"); // or as CONFIG.SYS in a drive C: folder
    // What the error calls it: the disk-image code's own words, or the kind's name.
    QTest::addColumn<QString>("named");
    // The expected words come from the disk-image code's description of the kind.
    QTest::newRow("FIFO as drive C:") << "FIFO" << true << QString::fromUtf8("именованный канал");
    QTest::newRow("socket as drive C:") << "socket" << true << QString::fromUtf8("сокет");
    QTest::newRow("/dev/zero as drive C:")
        << "/dev/zero" << true << QString::fromUtf8("символьное устройство");
    QTest::newRow("FIFO on drive C:") << "FIFO" << false << "FIFO";
    QTest::newRow("socket on drive C:") << "socket" << false << "socket";
}

void TestDocument::specialFilesOnDriveC()
{
    QFETCH(QString, kind);
    QFETCH(bool, asDrive);
    QFETCH(QString, named);
    // Short enough for a socket's name.
    QTemporaryDir dir(QStringLiteral("/tmp/bp-XXXXXX"));
    QVERIFY(QDir(dir.path()).mkpath("drive"));
    // A device such as /dev/zero is used as it stands. Otherwise the special file is the drive
    // itself, or CONFIG.SYS inside the drive folder.
    const QString special = kind.startsWith('/') ? kind
        : asDrive                                ? dir.filePath("special")
                                                 : dir.filePath("drive/CONFIG.SYS");
    int fd = -1;
    if (!kind.startsWith('/'))
        QVERIFY(makeSpecial(kind, special, fd));
    // AUTOEXEC.BAT exists only in the folder case, so only there does the fallback load succeed.
    if (!asDrive)
        QVERIFY(TestFiles::write(dir.filePath("drive/AUTOEXEC.BAT"), "rem\r\n"));
    qputenv("BOOTPAD_DRIVE_C", QFile::encodeName(asDrive ? special : dir.filePath("drive")));

    // Opening a FIFO for reading can wait for a writer. The elapsed time, under 1000 ms, shows
    // that no step waited.
    QElapsedTimer clock;
    clock.start();
    Document &doc = make({"C:\\CONFIG.SYS"});
    // The start-up box, then the fallback: autoexec.bat, which only a folder has.
    QVERIFY(!m_window->errors.isEmpty());
    QCOMPARE(m_window->errors.first().action, Action::StartUp);
    QCOMPARE(m_window->errors.first().path, QString("C:\\CONFIG.SYS"));
    // Each refusal is checked on the latest error, after the start-up ones.
    const auto refused = [&](Action action) {
        const FileError error = m_window->errors.last();
        QCOMPARE(error.action, action);
        if (asDrive)
            QVERIFY2(error.detail.contains(named), qPrintable(error.detail));
        else
            QCOMPARE(error, failed(Kind::NotRegularFile, action, "C:\\CONFIG.SYS", named));
    };
    doc.LoadDocument("C:\\CONFIG.SYS");
    refused(Action::Open);
    type("x");
    m_window->save = {QStringLiteral("C:\\CONFIG.SYS")};
    QVERIFY(!doc.saveAs());
    refused(Action::Save);
    QVERIFY(clock.elapsed() < 1000);
    // Only the socket has a descriptor. The FIFO case leaves fd at -1.
    if (fd >= 0)
        ::close(fd);
}

// The tests run with a core application and no GUI, since the window is faked.
QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
