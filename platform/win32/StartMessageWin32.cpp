#include "platform/StartMessage.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

namespace {

// Writes the text where the program was started from: its console, or
// the file or pipe its handle was redirected to. False when there is
// neither (started from Explorer, or from a console it is not attached
// to, as a GUI program is).
bool writeToStartingPlace(const std::string &utf8, DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleWindow() && GetConsoleMode(handle, &mode)) {
        const std::wstring wide = toWide(utf8);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE)
        return false;
    return WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

} // namespace

void showStartMessage(const std::string &utf8, StartMessage kind)
{
    if (writeToStartingPlace(utf8, kind == StartMessage::Information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE))
        return;
    const std::wstring text = toWide(utf8);
    const UINT icon = kind == StartMessage::Information ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, text.c_str(), L"Quillmere", MB_OK | MB_SETFOREGROUND | icon);
}

} // namespace platform
