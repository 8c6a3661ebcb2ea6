// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/registryeditor.h"

#include "core/document/dospath.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

bool RegistryEditor::start(const QString &path)
{
    // The registry editor of a Wine prefix runs under wine, which is given the DOS path
    // and finds the file in the prefix itself; it is checked here first so that a
    // missing editor gets a message rather than a silent wine error. A drive C: that is
    // a plain folder (a DOSBox drive, a disk image) has no Wine to run it.
    const QString prefix = DosPath::driveCPrefix();
    if (prefix.isEmpty() || !QFileInfo(DosPath::toHost(path)).isFile())
        return false;
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        return false;
    QProcess process;
    process.setProgram(wine);
    process.setArguments({path});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}
