// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/registryeditor.h"

#include <windows.h>

#include <string>
#include <vector>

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
