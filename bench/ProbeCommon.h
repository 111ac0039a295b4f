// Shared by the start-up probes: closes a window as soon as its first frame
// is on the screen, so that a probe's run is start-up, first showing and
// orderly exit, and nothing else. With `quit`, the event loop ends instead:
// the window is not closed, so Quillmere's closing writes nothing.
//
// At that moment the probe writes one line to its standard output,
//   frame MICROSECONDS
// the time on the clock the benchmarks start it by (CLOCK_MONOTONIC on
// Linux, the system time in microseconds since 1970 on Windows), and, on
// Linux with QUILLMERE_PROBE_MEMORY set, what is resident then, by kind:
//   memory KIND KILOBYTES
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#endif

namespace probe {

inline std::int64_t nowMicroseconds()
{
#ifdef Q_OS_WIN
    // Windows 8 and later (the probes are run under Wine, not shipped).
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const std::int64_t ticks = (std::int64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime; // 100 ns since 1601
    return ticks / 10 - 11644473600LL * 1000000;
#else
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
#endif
}

#ifndef Q_OS_WIN
// The kind of a mapping in /proc/self/smaps, by what is mapped.
inline const char *memoryKind(const std::string &path)
{
    const auto has = [&path](const char *part) { return path.find(part) != std::string::npos; };
    if (path == "[heap]")
        return "heap";
    if (path.empty() || path == "[stack]" || path.rfind("[anon", 0) == 0)
        return "anonymous";
    if (path[0] == '[')
        return "kernel";
    if (has("libQt6"))
        return "qt-libraries";
    if (has("/qt6/plugins/"))
        return "qt-plugins";
    if (has(".so"))
        return "other-libraries";
    if (has(".ttf") || has(".otf") || has(".pfb") || has(".t1") || has("/fontconfig/"))
        return "fonts";
    if (has("SYSV") || has("/dev/shm") || has("memfd:"))
        return "shared-images";
    if (has("_probe") || has("Quillmere"))
        return "program";
    return "other-files";
}

// What is resident now, by kind of mapping, in kB.
inline void reportMemory()
{
    FILE *smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return;
    std::map<std::string, long> kilobytes;
    std::string kind = "anonymous";
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        long value = 0;
        if (std::sscanf(line, "Rss: %ld kB", &value) == 1) {
            kilobytes[kind] += value;
        } else if (std::strchr(line, '-') && std::strchr(line, '-') < std::strchr(line, ' ')) {
            // A mapping's first line: address range, permissions, offset,
            // device, inode, then the path if any.
            int fieldEnd = 0;
            std::sscanf(line, "%*s %*s %*s %*s %*s%n", &fieldEnd);
            std::string path = line + fieldEnd;
            path.erase(0, path.find_first_not_of(' '));
            path.erase(path.find_last_not_of("\n ") + 1);
            kind = memoryKind(path);
        }
    }
    std::fclose(smaps);
    for (const auto &[name, value] : kilobytes)
        std::printf("memory %s %ld\n", name.c_str(), value);
}
#endif

} // namespace probe

class CloseWhenExposed : public QObject {
public:
    explicit CloseWhenExposed(QWidget *window, bool quit = false)
        : QObject(window)
        , m_window(window)
        , m_quit(quit)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_done) {
            m_done = true;
            // Queued: the window paints and hands its frame over while it
            // handles this very event, after the filters.
            QMetaObject::invokeMethod(this, &CloseWhenExposed::firstFrameShown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void firstFrameShown()
    {
        std::printf("frame %lld\n", static_cast<long long>(probe::nowMicroseconds()));
#ifndef Q_OS_WIN
        if (std::getenv("QUILLMERE_PROBE_MEMORY"))
            probe::reportMemory();
#endif
        std::fflush(stdout);
        if (m_quit)
            // exit(), not quit(): Qt 6's quit() closes the windows first.
            QCoreApplication::exit(0);
        else
            m_window->close();
    }

    QWidget *m_window;
    bool m_quit;
    bool m_done = false;
};
