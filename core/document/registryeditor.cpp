// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/registryeditor.h"

#include "core/document/dospath.h"

QString RegistryEditor::path(const QString &windowsDirectory)
{
    return DosPath::inDirectory(windowsDirectory, ExeName);
}

bool RegistryEditor::launch()
{
    const QString directory = DosPath::windowsDirectory();
    // Without a Windows directory there is no path to form, so start is never tried.
    if (directory.isEmpty())
        return false;
    return start(path(directory));
}
