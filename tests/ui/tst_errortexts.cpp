#include "errortexts.h"
#include "fileerrorprint.h"

#include <QTest>

#include <cerrno>

using Kind = FileError::Kind;
using Action = FileError::Action;

namespace {

FileError error(Kind kind, Action action, const QString &path)
{
    return FileError::of(kind).during(action, path);
}

FileError system(int err, Action action, const QString &path)
{
    return FileError::system(QStringLiteral("/host/path"), err).during(action, path);
}

} // namespace

// The words each file error is shown in: the platform's English for its own messages, the
// program's Russian for its own.
class TestErrorTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void message_data();
    void message();
    void saveQuestion();
};

void TestErrorTexts::message_data()
{
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QString>("text");
    const QString ini = QStringLiteral("C:\\windows\\win.ini");

    QTest::newRow("too large to open")
        << error(Kind::TooLarge, Action::Open, ini) << "Text exceeds memo capacity";
    QTest::newRow("too large, whatever was done")
        << FileError::of(Kind::TooLarge) << "Text exceeds memo capacity";
    QTest::newRow("cannot open, no reason")
        << error(Kind::Failed, Action::Open, ini) << "Cannot open file " + ini;
    QTest::newRow("cannot save, system's reason")
        << system(EACCES, Action::Save, ini) << "Cannot create file " + ini + "\nPermission denied";
    FileError kept = system(ENOSPC, Action::Save, "/home/u/a.txt");
    kept.keptOldContent = QStringList{"/home/u/.a.txt.bootpad-old"};
    QTest::newRow("cannot save, old content kept")
        << kept
        << "Cannot create file /home/u/a.txt\nNo space left on device\n"
           "The old content is kept in /home/u/.a.txt.bootpad-old";
    FileError qtReason = FileError::system("x.txt", 0).during(Action::Save, "x.txt");
    qtReason.detail = "Access denied";
    QTest::newRow("cannot save, reason in words")
        << qtReason << "Cannot create file x.txt\nAccess denied";
    QTest::newRow("not a regular file") << error(Kind::NotRegularFile, Action::Save, "/tmp/fifo")
                                        << "Cannot create file /tmp/fifo\nNot a regular file";
    FileError fifo = error(Kind::NotRegularFile, Action::Open, "C:\\CONFIG.SYS");
    fifo.detail = "FIFO";
    QTest::newRow("a FIFO, named")
        << fifo << "Cannot open file C:\\CONFIG.SYS\nNot a regular file: it is a FIFO";
    QTest::newRow("a link not followed") << error(Kind::LinkRefused, Action::Save, "/tmp/note.txt")
                                         << "Cannot create file /tmp/note.txt\nPermission denied";
    QTest::newRow("out of the drive, open") << error(Kind::OutsideDrive, Action::Open,
        "C:\\out.txt") << "Cannot open file C:\\out.txt\nThe path leads out of its drive";
    QTest::newRow("out of the drive, save") << error(Kind::OutsideDrive, Action::Save,
        "C:\\out.txt") << "Cannot create file C:\\out.txt\nThe path leads out of its drive";
    QTest::newRow("start-up file")
        << system(ENOENT, Action::StartUp, "/no/x.txt")
        << "/no/x.txt" + QString::fromUtf8("Не может быть открытым в данной программе");
    QTest::newRow("reason the image code words")
        << FileError::worded("mtools is not installed").during(Action::Open, "C:\\CONFIG.SYS")
        << "Cannot open file C:\\CONFIG.SYS\nmtools is not installed";

    FileError old = FileError::of(Kind::SaveCutShort, "a.txt");
    old.keptOldContent = QStringList{"/c/1", "/c/2"};
    QTest::newRow("left by a cut-short save: old content")
        << old
        << QString::fromUtf8("Прерванное сохранение оставило копию прежнего содержимого этого "
                             "файла:\n/c/1\n/c/2");
    FileError both = old;
    both.keptOldContent = QStringList{"/c/1"};
    both.keptNewContent = QStringList{"C:\\BP00AB12.TMP"};
    QTest::newRow("left by a cut-short save: both")
        << both
        << QString::fromUtf8("Прерванное сохранение оставило копию прежнего содержимого этого "
                             "файла:\n/c/1\n\nПрерванное сохранение оставило временный файл с "
                             "новым содержимым этого файла:\nC:\\BP00AB12.TMP");
}

void TestErrorTexts::message()
{
    QFETCH(FileError, error);
    QFETCH(QString, text);
    QCOMPARE(ErrorTexts::message(error), text);
}

void TestErrorTexts::saveQuestion()
{
    QCOMPARE(ErrorTexts::saveChangesQuestion("C:\\autoexec.bat"),
        QString::fromUtf8("Сохранить изменения в C:\\autoexec.bat?"));
    QCOMPARE(ErrorTexts::changedOnDiskQuestion("C:\\autoexec.bat"),
        QString::fromUtf8("Файл C:\\autoexec.bat был изменён на диске после открытия или "
                          "последнего сохранения.\nПерезаписать его?"));
}

QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
