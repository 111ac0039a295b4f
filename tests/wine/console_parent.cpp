// Starts a program from a console, as a command prompt does, but hands it
// no standard handles: what it writes reaches that console only when it
// attaches to it. Ends with the program's exit status.
//   console_parent PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2 || (!GetConsoleWindow() && !AllocConsole()))
        return 125;
    std::wstring command;
    for (int i = 1; i < argc; ++i)
        command += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    STARTUPINFOW start {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES; // all three null
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 127;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
