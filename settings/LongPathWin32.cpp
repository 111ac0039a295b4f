#include "LongPathWin32.h"

#include <vector>

namespace platform {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool isDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The steps of `rest` with "." and ".." resolved, joined by "\" after
// `root` (which ends in "\").
std::wstring cleaned(std::wstring root, std::wstring_view rest, std::size_t fixedSteps)
{
    std::vector<std::wstring_view> steps;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        const std::wstring_view step = rest.substr(start, end - start);
        if (step == L"..") {
            if (steps.size() > fixedSteps)
                steps.pop_back();
        } else if (!step.empty() && step != L".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            root += L'\\';
        root += steps[i];
    }
    // A trailing separator names the same folder: kept, as given.
    if (!rest.empty() && isSeparator(rest.back()) && !steps.empty())
        root += L'\\';
    return root;
}

} // namespace

std::wstring extendedLengthPath(std::wstring_view path)
{
    if (path.size() < LongPathFrom)
        return std::wstring(path);
    // "\\?\..." and "\\.\..." (and "\??\...") are used as they are.
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.')
        && isSeparator(path[3]))
        return std::wstring(path);
    if (path.size() >= 4 && path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\')
        return std::wstring(path);
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2]))
        return cleaned(std::wstring(L"\\\\?\\") + path[0] + L":\\", path.substr(3), 0);
    if (isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share\...: the server and the share stay whatever ".."
        // follows.
        return cleaned(L"\\\\?\\UNC\\", path.substr(2), 2);
    }
    return std::wstring(path);
}

} // namespace platform
