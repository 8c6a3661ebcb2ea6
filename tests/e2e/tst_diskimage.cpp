// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimagefixture.h"
#include "e2e.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using DiskImageFixture::Layout;

class TestDiskImageJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fourButtonsEditTheFilesOfAnImage();
};

// An emulator's hard-disk image as drive C:: each start-up button loads its file from
// inside the image, an edit is saved back into it, and mtools reads the change.
void TestDiskImageJourney::fourButtonsEditTheFilesOfAnImage()
{
    QTemporaryDir dir;
    const QString image = dir.filePath("win98.img");
    const QString error = DiskImageFixture::make(image, Layout::Mbr16At63,
        {{"AUTOEXEC.BAT", "@ECHO OFF\r\n"}, {"CONFIG.SYS", "FILES=30\r\n"},
            {"WINDOWS/SYSTEM.INI", "[boot]\r\n"}, {"WINDOWS/WIN.INI", "[windows]\r\n"}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const qint64 offset = DiskImageFixture::volumeOffset(Layout::Mbr16At63);

    QProcessEnvironment env;
    env.insert("BOOTPAD_DRIVE_C", image);
    env.insert("HOME", dir.path());
    env.insert("WINEPREFIX", dir.filePath("no-prefix"));
    E2E::Bootpad app({}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");

    struct Button {
        int x;
        const char *file;
        QByteArray before;
    };
    // The second row's buttons: row at (10, 25), buttons 81 x 17 at y 4.
    const Button buttons[]
        = {{18, "AUTOEXEC.BAT", "@ECHO OFF\r\n"}, {97, "CONFIG.SYS", "FILES=30\r\n"},
            {176, "WINDOWS/SYSTEM.INI", "[boot]\r\n"}, {255, "WINDOWS/WIN.INI", "[windows]\r\n"}};
    for (const Button &button : buttons) {
        app.clickClient(10 + button.x + 40, 25 + 4 + 8);
        app.type(";");
        app.key("ctrl+s");
        QTRY_COMPARE_WITH_TIMEOUT(
            DiskImageFixture::read(image, offset, button.file), ";" + button.before, 10000);
    }
    const QString fsck = DiskImageFixture::fsckErrors(image, offset);
    QVERIFY2(fsck.isEmpty(), qPrintable(fsck));
    QVERIFY(app.isRunning());
}

BOOTPAD_E2E_MAIN(TestDiskImageJourney)
#include "tst_diskimage.moc"
