// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A throw-away Wine prefix with drive C: and a WINDOWS folder, made the process's
// WINEPREFIX (and HOME) while it lives; BOOTPAD_DRIVE_C is unset meanwhile, so that
// drive C: is the prefix's whatever the machine's environment says.
class TestPrefix {
public:
    TestPrefix()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("drive_c/windows"));
        root.mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), m_dir.filePath(QStringLiteral("dosdevices/c:")));
        m_oldPrefix = qgetenv("WINEPREFIX");
        m_oldHome = qgetenv("HOME");
        m_oldDriveC = qgetenv("BOOTPAD_DRIVE_C");
        qunsetenv("BOOTPAD_DRIVE_C");
        qputenv("WINEPREFIX", m_dir.path().toLocal8Bit());
        qputenv("HOME", m_dir.path().toLocal8Bit());
    }
    ~TestPrefix()
    {
        qputenv("WINEPREFIX", m_oldPrefix);
        qputenv("HOME", m_oldHome);
        if (m_oldDriveC.isNull())
            qunsetenv("BOOTPAD_DRIVE_C");
        else
            qputenv("BOOTPAD_DRIVE_C", m_oldDriveC);
    }
    TestPrefix(const TestPrefix &) = delete;
    TestPrefix &operator=(const TestPrefix &) = delete;

    QString path() const { return m_dir.path(); }
    // The host path of a file on drive C:, such as "windows/win.ini".
    QString driveC(const QString &relative) const
    {
        return m_dir.filePath(QStringLiteral("drive_c/") + relative);
    }
    bool put(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = driveC(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &relative) const
    {
        QFile f(driveC(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPrefix;
    QByteArray m_oldHome;
    QByteArray m_oldDriveC;
};
