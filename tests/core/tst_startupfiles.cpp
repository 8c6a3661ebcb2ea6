// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/dospath.h"
#include "core/document/registryeditor.h"
#include "core/document/startupfiles.h"

#include <QTest>

class TestStartupFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainJoin_data();
    void plainJoin();
};

void TestStartupFiles::plainJoin_data()
{
    // Each row gives a directory and the two paths expected from it: the directory, one backslash
    // and the file name, with nothing trimmed.
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("winIni");
    QTest::addColumn<QString>("regedit");
    QTest::newRow("windows directory") << "C:\\windows"
                                       << "C:\\windows\\win.ini"
                                       << "C:\\windows\\Regedit.exe";
    // "C:\" already ends in a backslash and another is still added, so the result holds two in a
    // row.
    QTest::newRow("drive root keeps its backslash") << "C:\\"
                                                    << "C:\\\\win.ini"
                                                    << "C:\\\\Regedit.exe";
    QTest::newRow("spaces kept as they are") << "D:\\My Windows"
                                             << "D:\\My Windows\\win.ini"
                                             << "D:\\My Windows\\Regedit.exe";
}

void TestStartupFiles::plainJoin()
{
    QFETCH(QString, directory);
    QFETCH(QString, winIni);
    QFETCH(QString, regedit);
    // The win.ini path and the registry editor path are expected to be joined the same way from
    // the same directory.
    QCOMPARE(DosPath::inDirectory(directory, StartupFiles::WinIni), winIni);
    QCOMPARE(RegistryEditor::path(directory), regedit);
}

QTEST_APPLESS_MAIN(TestStartupFiles)
#include "tst_startupfiles.moc"
