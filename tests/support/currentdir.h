// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

// Makes path the working directory while it lives and restores the one before, so a test
// that works with relative paths leaves no trace on the tests after it.
class CurrentDir {
public:
    explicit CurrentDir(const QString &path)
        : m_old(QDir::currentPath())
    {
        m_ok = QDir::setCurrent(path);
    }
    ~CurrentDir() { QDir::setCurrent(m_old); }
    CurrentDir(const CurrentDir &) = delete;
    CurrentDir &operator=(const CurrentDir &) = delete;

    bool ok() const { return m_ok; }

private:
    QString m_old;
    bool m_ok = false;
};
