// SPDX-License-Identifier: GPL-3.0-or-later
#include "errortexts.h"
#include "fileerrorprint.h"

#include <QTest>

#include <cerrno>

using Kind = FileError::Kind;
using Action = FileError::Action;

namespace {

// A FileError of the given kind, tied to an action and to the path the user sees, with no system
// error code.
FileError error(Kind kind, Action action, const QString &path)
{
    return FileError::of(kind).during(action, path);
}

// The host path given to FileError::system is fixed, while the path given to during() is the one
// shown; the rows expect the message to name the one from during().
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
    void whereDriveCWasLookedFor();
    void imageRefusalsSayWhy_data();
    void imageRefusalsSayWhy();
};

// Each row pairs an error with its whole message: Open gives the headline "Cannot open file", Save
// gives "Cannot create file", and any reason follows on a line of its own.
void TestErrorTexts::message_data()
{
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QString>("text");
    const QString ini = QStringLiteral("C:\\windows\\win.ini");

    QTest::newRow("too large to open")
        << error(Kind::TooLarge, Action::Open, ini) << "Text exceeds memo capacity";
    // TooLarge reads the same with or without an action, so this row has neither an action nor a
    // path.
    QTest::newRow("too large, whatever was done")
        << FileError::of(Kind::TooLarge) << "Text exceeds memo capacity";
    QTest::newRow("cannot open, no reason")
        << error(Kind::Failed, Action::Open, ini) << "Cannot open file " + ini;
    // With EACCES, the second line is the platform's wording for that errno.
    QTest::newRow("cannot save, system's reason")
        << system(EACCES, Action::Save, ini) << "Cannot create file " + ini + "\nPermission denied";
    // ENOSPC gives its own line, and keptOldContent adds a third line naming where the old content
    // stayed.
    FileError kept = system(ENOSPC, Action::Save, "/home/u/a.txt");
    kept.keptOldContent = QStringList{"/home/u/.a.txt.bootpad-old"};
    QTest::newRow("cannot save, old content kept")
        << kept
        << "Cannot create file /home/u/a.txt\nNo space left on device\n"
           "The old content is kept in /home/u/.a.txt.bootpad-old";
    // Error code 0 with a detail: the reason line is taken from detail.
    FileError qtReason = FileError::system("x.txt", 0).during(Action::Save, "x.txt");
    qtReason.detail = "Access denied";
    QTest::newRow("cannot save, reason in words")
        << qtReason << "Cannot create file x.txt\nAccess denied";
    QTest::newRow("not a regular file") << error(Kind::NotRegularFile, Action::Save, "/tmp/fifo")
                                        << "Cannot create file /tmp/fifo\nNot a regular file";
    // A detail on NotRegularFile names the kind of file after a colon; without one the line stops
    // at "Not a regular file".
    FileError fifo = error(Kind::NotRegularFile, Action::Open, "C:\\CONFIG.SYS");
    fifo.detail = "FIFO";
    QTest::newRow("a FIFO, named")
        << fifo << "Cannot open file C:\\CONFIG.SYS\nNot a regular file: it is a FIFO";
    // A refused link reads "Permission denied", the same as an EACCES save.
    QTest::newRow("a link not followed") << error(Kind::LinkRefused, Action::Save, "/tmp/note.txt")
                                         << "Cannot create file /tmp/note.txt\nPermission denied";
    // OutsideDrive gives the same reason for open and for save; only the headline changes.
    QTest::newRow("out of the drive, open") << error(Kind::OutsideDrive, Action::Open,
        "C:\\out.txt") << "Cannot open file C:\\out.txt\nThe path leads out of its drive";
    QTest::newRow("out of the drive, save") << error(Kind::OutsideDrive, Action::Save,
        "C:\\out.txt") << "Cannot create file C:\\out.txt\nThe path leads out of its drive";
    // StartUp has no English headline: the path is followed directly by the program's Russian
    // sentence, with no space or line break between them.
    QTest::newRow("start-up file")
        << system(ENOENT, Action::StartUp, "/no/x.txt")
        << "/no/x.txt" + QString::fromUtf8("Не может быть открытым в данной программе");
    // A worded reason is shown under the headline as it stands.
    QTest::newRow("reason the image code words")
        << FileError::worded("mtools is not installed").during(Action::Open, "C:\\CONFIG.SYS")
        << "Cannot open file C:\\CONFIG.SYS\nmtools is not installed";

    // Container disks and emulators' machine files.
    FileError held = error(Kind::ImageInUse, Action::Save, "C:\\CONFIG.SYS");
    // The image and the holder go into the Russian reason; the format, VDI here, does not appear
    // in this message.
    held.image = "/vm/dos.vdi";
    held.format = "VDI";
    held.holder = "qemu-system-i386 (process 42)";
    QTest::newRow("container held by an emulator") << held
                                                   << "Cannot create file C:\\CONFIG.SYS\n"
            + QString::fromUtf8("Образ диска /vm/dos.vdi открыт для записи другой программой: "
                                "qemu-system-i386 (process 42). Закройте её (остановите "
                                "эмулятор) и сохраните снова.");
    // For FuseMissing, the format names the kind of image and the detail is the missing device
    // path, shown in parentheses, followed by a command to convert the image.
    FileError noFuse = error(Kind::FuseMissing, Action::Open, "C:\\CONFIG.SYS");
    noFuse.format = "VDI";
    noFuse.detail = "/dev/fuse";
    QTest::newRow("no FUSE") << noFuse
                             << "Cannot open file C:\\CONFIG.SYS\n"
            + QString::fromUtf8("Образ диска в формате VDI читается через FUSE, а его здесь нет "
                                "(нет /dev/fuse); установите пакет fuse3. Можно и "
                                "преобразовать его в простой образ:\n"
                                "qemu-img convert -O raw ОБРАЗ drive-c.img");
    // For HelperTimedOut, the detail is the helper program, and the text says that the image was
    // left unchanged.
    FileError stuck = error(Kind::HelperTimedOut, Action::Save, "C:\\CONFIG.SYS");
    stuck.image = "/vm/dos.vdi";
    stuck.format = "VDI";
    stuck.detail = "qemu-storage-daemon";
    QTest::newRow("stuck container helper") << stuck
                                            << "Cannot create file C:\\CONFIG.SYS\n"
            + QString::fromUtf8("Программа qemu-storage-daemon не ответила вовремя и "
                                "остановлена; образ диска /vm/dos.vdi не изменён.");
    // For MachineFileRefused, the image is the machine file, shown as BOOTPAD_DRIVE_C=path with
    // the format in parentheses; the detail follows after "C::", which is the drive's name
    // followed by the colon before the reason.
    FileError noC = error(Kind::MachineFileRefused, Action::Open, "C:\\autoexec.bat");
    noC.image = "/home/u/dosbox.conf";
    noC.format = "DOSBox configuration";
    noC.detail = "its [autoexec] section mounts no drive C:";
    QTest::newRow("machine file without drive C:") << noC
                                                   << "Cannot open file C:\\autoexec.bat\n"
            + QString::fromUtf8("BOOTPAD_DRIVE_C=/home/u/dosbox.conf (DOSBox configuration) не "
                                "указывает диск C:: its [autoexec] section mounts no drive C:. "
                                "BOOTPAD_DRIVE_C может указывать папку, образ диска или файл "
                                "машины эмулятора (DOSBox, 86Box, PCem, VirtualBox).");

    // SaveCutShort is made with a path and no action, so the text has no headline; it gives the
    // count of kept copies and lists them one per line in the order given.
    FileError old = FileError::of(Kind::SaveCutShort, "a.txt");
    old.keptOldContent = QStringList{"/c/1", "/c/2"};
    QTest::newRow("left by cut-short saves: two old copies")
        << old
        << QString::fromUtf8("Прерванные сохранения оставили 2 копии прежнего содержимого "
                             "этого файла, новые первыми:\n/c/1\n/c/2");
    // Kept new content gets its own wording; the count, 5, and the five names follow in the order
    // given.
    FileError five = FileError::of(Kind::SaveCutShort, "a.txt");
    five.keptNewContent = QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("left by cut-short saves: five temporaries")
        << five
        << QString::fromUtf8("Прерванные сохранения оставили 5 временных файлов с новым "
                             "содержимым этого файла, новые первыми:\n1\n2\n3\n4\n5");
    // Starts from old but replaces its list with a single entry and adds a single temporary, so
    // both paragraphs use the wording for one save, separated by a blank line with the old content
    // first.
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
    // The whole text is compared, so any change of wording, order or line break fails a row.
    QCOMPARE(ErrorTexts::message(error), text);
}

void TestErrorTexts::saveQuestion()
{
    // Both questions quote the path exactly as it is given, backslashes and all.
    QCOMPARE(ErrorTexts::saveChangesQuestion("C:\\autoexec.bat"),
        QString::fromUtf8("Сохранить изменения в C:\\autoexec.bat?"));
    QCOMPARE(ErrorTexts::changedOnDiskQuestion("C:\\autoexec.bat"),
        QString::fromUtf8("Файл C:\\autoexec.bat был изменён на диске после открытия или "
                          "последнего сохранения.\nПерезаписать его?"));
}

// A file not found on drive C: says on the next line where drive C: was looked for.
void TestErrorTexts::whereDriveCWasLookedFor()
{
    // Set only around the call to message() and unset before the comparison, so a failing
    // QCOMPARE, which returns at once, cannot leave it set for the tests that follow.
    qputenv("BOOTPAD_DRIVE_C", "/nowhere/86box.cfg");
    FileError missing = error(Kind::Failed, Action::Open, "C:\\CONFIG.SYS");
    // notFoundOnDriveC adds the line saying where drive C: was looked for; the text says the
    // configured path does not exist.
    missing.notFoundOnDriveC = true;
    const QString text = ErrorTexts::message(missing);
    qunsetenv("BOOTPAD_DRIVE_C");
    QCOMPARE(text,
        "Cannot open file C:\\CONFIG.SYS\n"
            + QString::fromUtf8("Диск C: искали там, где указывает "
                                "BOOTPAD_DRIVE_C=/nowhere/86box.cfg (его нет). BOOTPAD_DRIVE_C "
                                "может указывать папку, образ диска или файл машины эмулятора "
                                "(DOSBox, 86Box, PCem, VirtualBox)."));
}

void TestErrorTexts::imageRefusalsSayWhy_data()
{
    // These rows check words instead of whole texts, so the wording can change as long as the
    // image's name and each listed word stay.
    QTest::addColumn<FileError>("error");
    // Words the reason must have besides the image's name.
    QTest::addColumn<QStringList>("words");
    // Every row is a save of C:\CONFIG.SYS on the same image, so only the kind and the detail vary
    // between rows.
    const auto image = [](Kind kind, const QString &detail = QString()) {
        FileError e = FileError::of(kind).during(Action::Save, "C:\\CONFIG.SYS");
        e.image = "/vm/win98.img";
        e.detail = detail;
        return e;
    };
    // Every damaged-image reason must name fsck.fat and the emulator; the extra word depends on
    // which damage the detail names.
    const QStringList scan{"fsck.fat", QString::fromUtf8("эмулятор")};
    QTest::newRow("a loop") << image(Kind::ImageDamaged, "loop")
                            << scan + QStringList{QString::fromUtf8("в кольцо")};
    QTest::newRow("a cross-link") << image(Kind::ImageDamaged, "cross-link")
                                  << scan + QStringList{QString::fromUtf8("один и тот же кластер")};
    QTest::newRow("a chain length") << image(Kind::ImageDamaged, "chain length")
                                    << scan + QStringList{QString::fromUtf8("с размером файла")};
    QTest::newRow("a media byte") << image(Kind::ImageDamaged, "media byte")
                                  << scan + QStringList{QString::fromUtf8("байт носителя")};
    FileError held = image(Kind::ImageInUse);
    held.holder = "qemu-system-i386 (process 4242)";
    QTest::newRow("held by an emulator")
        << held << QStringList{"qemu-system-i386 (process 4242)", QString::fromUtf8("эмулятор")};
    QTest::newRow("full") << image(Kind::ImageFull) << QStringList{QString::fromUtf8("нет места")};
    QTest::newRow("root folder full")
        << image(Kind::RootFolderFull) << QStringList{QString::fromUtf8("корневой папке")};
    QTest::newRow("not writable") << image(Kind::ImageNotWritable)
                                  << QStringList{QString::fromUtf8("права на запись")};
    QTest::newRow("DOS read-only mark")
        << image(Kind::DosReadOnly) << QStringList{QString::fromUtf8("«только для чтения»")};
    QTest::newRow("a stuck helper") << image(Kind::HelperTimedOut, "mcopy")
                                    << QStringList{"mcopy", QString::fromUtf8("остановлена")};
}

// Each refusal of a disk image names the image and says why in words, under the
// platform's headline; never mtools' own text.
void TestErrorTexts::imageRefusalsSayWhy()
{
    QFETCH(FileError, error);
    QFETCH(QStringList, words);
    const QString text = ErrorTexts::message(error);
    // The headline must be the one for Save, and on failure the whole text is printed.
    QVERIFY2(text.startsWith("Cannot create file C:\\CONFIG.SYS\n"), qPrintable(text));
    QVERIFY2(text.contains("/vm/win98.img"), qPrintable(text));
    // Each word is checked on its own, so a failure still shows the whole text it was looked for
    // in.
    for (const QString &word : words)
        QVERIFY2(text.contains(word), qPrintable(text));
}

// No widgets are needed, since only texts are compared.
QTEST_GUILESS_MAIN(TestErrorTexts)
#include "tst_errortexts.moc"
