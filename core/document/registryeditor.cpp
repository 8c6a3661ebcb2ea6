#include "core/document/registryeditor.h"

#include "core/document/dospath.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

QString RegistryEditor::path(const QString &windowsDirectory)
{
    return DosPath::inDirectory(windowsDirectory, ExeName);
}

bool RegistryEditor::launch()
{
    const QString directory = DosPath::windowsDirectory();
    if (directory.isEmpty())
        return false;
    return start(path(directory));
}

#ifdef Q_OS_WIN

bool RegistryEditor::start(const QString &path)
{
    // The program is named on its own and quoted on the command line, so a directory
    // with spaces in its name can never be taken for another program plus arguments.
    const std::wstring application = path.toStdWString();
    std::wstring commandLine = L"\"" + application + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(application.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

#else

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

#endif
