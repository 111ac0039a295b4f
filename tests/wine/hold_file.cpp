// Holds a file open without sharing for a while, as a backup, sync or
// virus-scanning tool does, so that nobody else can open it meanwhile.
//   hold_file.exe FILE MILLISECONDS MARKER
// Once the file is held, MARKER is created; when the time is up, the file
// is let go and the program ends. Exit status 1 when the file cannot be
// opened.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 4)
        return 2;
    const HANDLE file
        = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
