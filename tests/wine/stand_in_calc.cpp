// Stands in for calc.exe in the test's Wine prefix, which has no calculator
// of its own: a window that stays until it is closed.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    MessageBoxW(nullptr, L"Calculator", L"Calculator", MB_OK);
    return 0;
}
