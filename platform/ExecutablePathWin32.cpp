/*
 * Finds the running program's folder as UTF-8 text and joins file names to it.
 */
#include "ExecutablePath.h"

#include "settings/WideTextWin32.h"

#include <windows.h>

#include <vector>

namespace platform {

std::string executableFolder()
{
    // Long paths do not fit MAX_PATH: grow the buffer until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        // A full buffer means a cut-off path: 259 characters fit in 260, a longer path returns 260
        // and is tried again with 520.
        if (n < buffer.size()) {
            const std::wstring_view exe(buffer.data(), n);
            const auto slash = exe.find_last_of(L"\\/");
            // "C:\a.exe" gives "C:"; besideExecutable puts the separator back.
            return slash == std::wstring_view::npos ? std::string() : toUtf8(exe.substr(0, slash));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string besideExecutable(const std::string &folder, const std::string &fileName)
{
    if (folder.empty())
        return fileName;
    if (folder.back() == '\\' || folder.back() == '/')
        return folder + fileName;
    return folder + "\\" + fileName;
}

} // namespace platform
