// What the Wine test does to a file from the Windows side:
//   file_helper.exe hold FILE MILLISECONDS MARKER
//       holds FILE open without sharing for a while, as a backup, sync or
//       virus-scanning tool does; creates MARKER once it holds it.
//   file_helper.exe hide FILE
//       makes FILE hidden and system.
//   file_helper.exe attributes FILE
//       prints FILE's attributes as letters: H hidden, S system, R read-only.
//   file_helper.exe closes PROGRAM INI COUNT RESULT
//       starts PROGRAM, whose INI is read-only, and asks its window to close
//       COUNT times in each way a person can from inside Windows: the
//       taskbar's close, Alt+F4, a click on the title bar's close button and
//       a plain WM_CLOSE. Each request must bring a box while the window
//       stays; the box is closed again. Then INI is made writable and the
//       window closed for good. Writes a line "WAY N of COUNT" for each way
//       and "exit CODE" to RESULT, since the virtual desktop this runs in
//       loses exit statuses, then "resent: WAY N" for each request by
//       simulated input that was made a second time (see closes()).
// Exit status 1 when the file cannot be opened or changed, 2 on bad usage.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

template <class Condition> bool waitFor(Condition condition, ULONGLONG milliseconds = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > deadline)
            return false;
        Sleep(20);
    }
    return true;
}

// A visible top-level window of the process other than `except`.
HWND visibleWindowOf(DWORD process, HWND except)
{
    struct Search {
        DWORD process;
        HWND except;
        HWND found;
    } search { process, except, nullptr };
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto *search = reinterpret_cast<Search *>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search->process || window == search->except || !IsWindowVisible(window))
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void sendKeys(std::initializer_list<std::pair<WORD, bool>> keys)
{
    for (const auto &[key, up] : keys) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &input, sizeof input);
    }
}

// Clicks with the pace of a person: a second click at the same place within
// the double-click time would be a double click, which the close button
// does not take.
void click(POINT at)
{
    static ULONGLONG last = 0;
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG due = last + GetDoubleClickTime() + 50;
    if (last && now < due)
        Sleep(static_cast<DWORD>(due - now));
    last = GetTickCount64();
    SetCursorPos(at.x, at.y);
    for (const DWORD flag : { MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP }) {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        SendInput(1, &input, sizeof input);
    }
}

// Where the window's own hit test answers "close button".
bool closeButton(HWND window, POINT &at)
{
    RECT bounds {};
    GetWindowRect(window, &bounds);
    for (LONG y = bounds.top; y < bounds.top + 64; ++y)
        for (LONG x = bounds.right - 1; x > bounds.right - 128; --x)
            if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                at = { x, y };
                return true;
            }
    return false;
}

bool bringToFront(HWND window)
{
    SetForegroundWindow(window);
    return waitFor([window] { return GetForegroundWindow() == window; });
}

int closes(const wchar_t *program, const wchar_t *ini, unsigned count, const wchar_t *result)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 1;
    const DWORD process = started.dwProcessId;
    HWND window = nullptr;
    waitFor([&] { return (window = visibleWindowOf(process, nullptr)) != nullptr; }, 60000);

    // Requests made by simulated input (keys, a click) can get lost on their
    // way through Wine's input queue, as they could not from a person's
    // hands; such a request is made once more when no box comes, and the
    // result names it. Posted requests are made once.
    struct Request {
        const char *name;
        void (*ask)(HWND);
        bool byInput;
        unsigned boxes;
    };
    std::array<Request, 4> requests { {
        { "taskbar", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, false, 0 },
        { "alt+f4",
            [](HWND w) {
                if (bringToFront(w))
                    sendKeys({ { VK_MENU, false }, { VK_F4, false }, { VK_F4, true }, { VK_MENU, true } });
            },
            true, 0 },
        { "button",
            [](HWND w) {
                POINT at {};
                if (closeButton(w, at))
                    click(at);
            },
            true, 0 },
        { "wm_close", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }, false, 0 },
    } };
    std::string resent;
    const auto boxOf = [&](HWND &box) {
        // A loaded machine can take seconds to show the box.
        return waitFor([&] { return (box = visibleWindowOf(process, window)) != nullptr; }, 30000);
    };
    for (unsigned attempt = 0; window && attempt < count; ++attempt)
        for (auto &request : requests) {
            request.ask(window);
            HWND box = nullptr;
            if (!boxOf(box)) {
                if (!request.byInput)
                    continue;
                resent += std::string("resent: ") + request.name + " " + std::to_string(attempt + 1) + "\n";
                request.ask(window);
                if (!boxOf(box))
                    continue;
            }
            if (IsWindowVisible(window))
                ++request.boxes;
            PostMessageW(box, WM_CLOSE, 0, 0);
            // The window takes requests again once the box has gone and
            // given it back its input.
            waitFor([&] { return !IsWindowVisible(box) && IsWindowEnabled(window); });
        }

    SetFileAttributesW(ini, FILE_ATTRIBUTE_NORMAL);
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(started.hProcess, 30000) != WAIT_OBJECT_0 || !GetExitCodeProcess(started.hProcess, &code))
        TerminateProcess(started.hProcess, code = 255);
    FILE *out = _wfopen(result, L"w");
    if (!out)
        return 1;
    for (const auto &request : requests)
        std::fprintf(out, "%s %u of %u\n", request.name, request.boxes, count);
    std::fprintf(out, "exit %lu\n", code);
    std::fputs(resent.c_str(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

} // namespace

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
    if (verb == L"closes" && argc == 6)
        return closes(argv[2], argv[3], static_cast<unsigned>(std::wcstoul(argv[4], nullptr, 10)), argv[5]);
    return 2;
}
