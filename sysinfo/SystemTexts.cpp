/*
 * Turns the text of os-release, /proc/meminfo and the mount table into values, without opening a
 * file itself. Each parser cuts its text with lines, whose pieces are views into the caller's
 * text, and copies what it keeps, so the results outlive the input. driveMountPoints then works on
 * records such as parseMountTable returns and picks the three drive folders. Lines that do not fit
 * are skipped.
 */
#include "SystemTexts.h"

#include <algorithm>

namespace platform {
namespace {

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // Without a newline nl is npos and substr takes the rest, so an unfinished last line still
        // counts; a final newline adds no empty line.
        out.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string unquoted(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
        return std::string(v.substr(1, v.size() - 2));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.substr(1, v.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Only a backslash before one of these four characters is dropped: a\$b becomes a$b,
            // while a\nb keeps its backslash.
            if (v[i] == '\\' && i + 1 < v.size() && std::string_view("$\"\\`").find(v[i + 1]) != std::string_view::npos)
                ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

std::optional<std::uint64_t> kilobytes(std::string_view value)
{
    value = trimmed(value);
    std::uint64_t n = 0;
    bool any = false;
    // Reading stops at the first character that is no digit, so "16384 kB" gives 16384 * 1024 =
    // 16777216 bytes; without a leading digit there is no result.
    for (char c : value) {
        if (c < '0' || c > '9')
            break;
        if (n > (UINT64_MAX - 9) / 10 / 1024)
            return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        any = true;
    }
    return any ? std::optional(n * 1024) : std::nullopt;
}

std::string unescaped(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const auto octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string_view::npos) {
                // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank. The loop's own step then
                // passes the fourth character.
                out += static_cast<char>((octal[0] - '0') * 64 + (octal[1] - '0') * 8 + (octal[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool isLocalDisk(const Mount &m)
{
    return m.device.starts_with("/dev/") && !m.device.starts_with("/dev/loop");
}

} // namespace

std::map<std::string, std::string> parseOsRelease(std::string_view text)
{
    std::map<std::string, std::string> out;
    for (auto line : lines(text)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        // emplace leaves an existing entry alone, so the first line for a key wins.
        out.emplace(std::string(line.substr(0, eq)), unquoted(line.substr(eq + 1)));
    }
    return out;
}

std::optional<MemInfo> parseMemInfo(std::string_view text)
{
    std::optional<std::uint64_t> total, available;
    for (auto line : lines(text)) {
        if (line.starts_with("MemTotal:") && !total)
            total = kilobytes(line.substr(9));
        else if (line.starts_with("MemAvailable:") && !available)
            available = kilobytes(line.substr(13));
    }
    if (!total)
        return std::nullopt;
    // A missing MemAvailable counts as 0, and the cap keeps total minus available from going below
    // zero.
    return MemInfo { *total, std::min(available.value_or(0), *total) };
}

std::vector<Mount> parseMountTable(std::string_view text)
{
    std::vector<Mount> out;
    for (auto line : lines(text)) {
        const auto f = fields(line);
        // Splitting comes before unescaping, so a folder written my\040disk stays one field and
        // gets its blank back here.
        if (f.size() >= 3)
            out.push_back({ unescaped(f[0]), unescaped(f[1]), unescaped(f[2]) });
    }
    return out;
}

std::vector<std::string> driveMountPoints(const std::vector<Mount> &mounts)
{
    std::vector<std::string> drives { "/", "", "" };
    std::vector<std::string> devicesTaken;
    // The root's devices are collected in a pass of their own, because one may be mounted
    // elsewhere on an earlier line. With /dev/sda1 on /srv and /, and /dev/sda2 on /home, the
    // result is /, /home and an empty text.
    for (const auto &m : mounts) {
        if (m.mountPoint == "/")
            devicesTaken.push_back(m.device);
    }
    std::size_t next = 1;
    for (const auto &m : mounts) {
        if (next == drives.size())
            break;
        if (!isLocalDisk(m) || m.mountPoint == "/")
            continue;
        if (std::find(devicesTaken.begin(), devicesTaken.end(), m.device) != devicesTaken.end())
            continue;
        // A second filesystem mounted over the same folder hides the first:
        // the folder stands for one drive only.
        if (std::find(drives.begin(), drives.end(), m.mountPoint) != drives.end())
            continue;
        devicesTaken.push_back(m.device);
        drives[next++] = m.mountPoint;
    }
    return drives;
}

} // namespace platform
