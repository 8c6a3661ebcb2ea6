// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Starts the system's registry editor, Regedit.exe of the Windows directory, beside this
// program: no shell takes part, nothing is waited for and nothing is learnt of its end.
class RegistryEditor {
public:
    static inline const QString ExeName = QStringLiteral("Regedit.exe");

    // The registry editor's path in the given Windows directory.
    static QString path(const QString &windowsDirectory);
    // Starts the registry editor of the current Windows directory; false when it could
    // not be started (no Windows directory, no registry editor in it, a drive C: that is
    // no Wine prefix's, no way to run it).
    static bool launch();

private:
    static bool start(const QString &path);
};
