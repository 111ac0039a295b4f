/*
 * Turns a tool into a program name through Table, then into a full path, and starts it from there.
 * toolPath and start share findTool, so the path reported is found the same way as the one
 * started.
 */
#include "LauncherWin32.h"

#include "settings/WideTextWin32.h"

#include <windows.h>

namespace platform {
namespace {

struct ToolProgram {
    Tool tool;
    const wchar_t *program;
};

constexpr ToolProgram Table[] = {
    { Tool::FileManager, L"explorer.exe" },
    { Tool::Calculator, L"calc.exe" },
    { Tool::CommandPrompt, L"cmd.exe" },
    { Tool::RegistryEditor, L"regedit.exe" },
    { Tool::TextEditor, L"notepad.exe" },
};

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// On success `get` returns the length without the terminator, and for too small a buffer the size
// needed, so a result of MAX_PATH or more means that `path` was not filled.
std::wstring folder(UINT (*get)(LPWSTR, UINT))
{
    wchar_t path[MAX_PATH];
    const UINT n = get(path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

std::wstring findTool(Tool tool)
{
    const wchar_t *program = nullptr;
    for (const ToolProgram &entry : Table) {
        if (entry.tool == tool)
            program = entry.program;
    }
    if (!program)
        return {};
    for (const std::wstring &dir : { folder(GetSystemDirectoryW), folder(GetWindowsDirectoryW) }) {
        if (dir.empty())
            continue;
        const std::wstring path = dir + L"\\" + program;
        if (isFile(path))
            return path;
    }
    return {};
}

} // namespace

std::string Win32ProgramStarter::toolPath(Tool tool)
{
    return toUtf8(findTool(tool));
}

void Win32ProgramStarter::start(Tool tool)
{
    const std::wstring path = findTool(tool);
    if (path.empty())
        return;
    // The quotes keep a path with blanks together as one argument. CreateProcessW may write to
    // this buffer, so it cannot be a constant.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    // Without this flag wShowWindow is ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process {};
    if (CreateProcessW(
            path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // Closing the handles does not end the tool; keeping them would leak two per start.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

} // namespace platform
