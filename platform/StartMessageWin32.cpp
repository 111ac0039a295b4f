#include "StartMessage.h"

#include "settings/WideTextWin32.h"

#include <windows.h>

#include <string_view>

namespace platform {

namespace {

// The text with Windows' line ends, as files and pipes on Windows expect.
std::string withCrLf(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 32);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            out += '\r';
        out += utf8[i];
    }
    return out;
}

// Where a text went: nowhere (there was no place for it), all of it, or
// not all of it (a write that failed or stopped short).
enum class Written { NoPlace, Whole, Short };

Written writeToConsole(HANDLE console, const std::string &utf8)
{
    const std::wstring wide = toWide(withCrLf(utf8));
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
            && written == wide.size()
        ? Written::Whole
        : Written::Short;
}

Written writeToFile(HANDLE file, const std::string &utf8)
{
    const std::string text = withCrLf(utf8);
    std::string_view left = text;
    while (!left.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, left.data(), static_cast<DWORD>(left.size()), &written, nullptr) || written == 0)
            return Written::Short;
        left.remove_prefix(written);
    }
    return Written::Whole;
}

// Writes the text to the console, file, pipe or device (NUL, as in
// "Quillmere --help >NUL") that the handle `which` was given by the
// program's starter. NoPlace when it was given none (started from Explorer
// or a shortcut, or from a console, which a GUI program does not share by
// itself).
Written writeToHandle(const std::string &utf8, DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return Written::NoPlace;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode))
        return writeToConsole(handle, utf8);
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)
        return Written::NoPlace;
    return writeToFile(handle, utf8);
}

// Writes the text to the console of the program that started this one (a
// command prompt), where there is one. Windows gives a GUI program none:
// it attaches to its starter's. (Wine attaches it already: the attempt is
// then refused with ERROR_ACCESS_DENIED, and the console is there.)
Written writeToParentConsole(const std::string &utf8)
{
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS);
    if (!attached && GetLastError() != ERROR_ACCESS_DENIED)
        return Written::NoPlace;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    const Written written = console != INVALID_HANDLE_VALUE ? writeToConsole(console, utf8) : Written::NoPlace;
    if (console != INVALID_HANDLE_VALUE)
        CloseHandle(console);
    if (attached)
        FreeConsole();
    return written;
}

} // namespace

bool showStartMessage(const std::string &utf8, StartMessage kind)
{
    Written written = writeToHandle(utf8, kind == StartMessage::Information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (written == Written::NoPlace)
        written = writeToParentConsole(utf8);
    if (written != Written::NoPlace)
        return written == Written::Whole;
    const std::wstring text = toWide(utf8);
    const UINT icon = kind == StartMessage::Information ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, text.c_str(), L"Quillmere", MB_OK | MB_SETFOREGROUND | icon);
    return true;
}

} // namespace platform
