// What the Wine test does to a file from the Windows side:
//   file_helper.exe hold FILE MILLISECONDS MARKER
//       holds FILE open without sharing for a while, as a backup, sync or
//       virus-scanning tool does; creates MARKER once it holds it.
//   file_helper.exe hide FILE
//       makes FILE hidden and system.
//   file_helper.exe attributes FILE
//       prints FILE's attributes as letters: H hidden, S system, R read-only.
// Exit status 1 when the file cannot be opened or changed, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"hold" && argc == 5) {
        const HANDLE file = CreateFileW(
            argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        CloseHandle(CreateFileW(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
        CloseHandle(file);
        return 0;
    }
    if (verb == L"hide" && argc == 3)
        return SetFileAttributesW(argv[2], FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) ? 0 : 1;
    if (verb == L"attributes" && argc == 3) {
        const DWORD attributes = GetFileAttributesW(argv[2]);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return 1;
        std::printf("%s%s%s\n", attributes & FILE_ATTRIBUTE_HIDDEN ? "H" : "",
            attributes & FILE_ATTRIBUTE_SYSTEM ? "S" : "", attributes & FILE_ATTRIBUTE_READONLY ? "R" : "");
        return 0;
    }
    return 2;
}
