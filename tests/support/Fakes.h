// Services for tests: a clock that stands still until moved, fixed-form
// dates and times, and a CD device that reports a chosen state.
#pragma once

#include "cd/CdAudioDevice.h"
#include "clock/Clock.h"
#include "clock/ClockChangeWatch.h"
#include "forms/Services.h"
#include "sysinfo/DateTimeFormat.h"
#include "sysinfo/SystemInfo.h"

#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Stands still unless `step` is set; then every reading moves it on by that.
// set() moves it as a user setting the system's clock would: its watches
// tell of the change through their descriptors, as the system's do.
class FakeClock final : public platform::Clock {
public:
    platform::TimePoint now() const override
    {
        const auto t = moment;
        moment += step;
        return t;
    }

    std::unique_ptr<platform::ClockChangeWatch> watchChanges() const override
    {
        return std::make_unique<Watch>(m_watches);
    }

    void set(platform::TimePoint to)
    {
        moment = to;
        for (Watch *watch : m_watches)
            watch->tell();
    }

    mutable platform::TimePoint moment = platform::fromTimeT(1'800'000'000); // 2027-01-15 08:00:00 UTC
    std::chrono::seconds step { 0 };

private:
    // A pipe that holds a byte for each change not yet taken.
    class Watch final : public platform::ClockChangeWatch {
    public:
        explicit Watch(std::vector<Watch *> &registry)
            : m_registry(registry)
        {
            if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
                m_pipe[0] = m_pipe[1] = -1;
            m_registry.push_back(this);
        }
        ~Watch() override
        {
            std::erase(m_registry, this);
            ::close(m_pipe[0]);
            ::close(m_pipe[1]);
        }
        int descriptor() const override { return m_pipe[0]; }
        bool takeChange() override
        {
            char byte = 0;
            return ::read(m_pipe[0], &byte, 1) == 1;
        }
        void tell() { [[maybe_unused]] const auto written = ::write(m_pipe[1], "c", 1); }

    private:
        std::vector<Watch *> &m_registry;
        int m_pipe[2];
    };

    mutable std::vector<Watch *> m_watches;
};

// Dates as YYYY-MM-DD and times as HH:MM:SS, in UTC, whatever the locale.
class FakeFormats final : public platform::DateTimeFormat {
public:
    std::string shortDate(platform::TimePoint t) const override { return format("%Y-%m-%d", t); }
    std::string longTime(platform::TimePoint t) const override { return format("%H:%M:%S", t); }

private:
    static std::string format(const char *pattern, platform::TimePoint t)
    {
        const std::time_t s = platform::toTimeT(t);
        std::tm tm {};
        gmtime_r(&s, &tm);
        char buffer[32];
        return std::string(buffer, std::strftime(buffer, sizeof buffer, pattern, &tm));
    }
};

class FakeKeyState final : public platform::KeyState {
public:
    bool numLockOn() override
    {
        ++asked;
        return on;
    }
    bool on = false;
    int asked = 0;
};

// Records what the windows asked to start or open, in order.
class FakeLauncher final : public platform::ProgramStarter, public platform::AddressOpener {
public:
    void start(platform::Tool tool) override
    {
        if (onStart) {
            std::exchange(onStart, {})();
            return;
        }
        started.push_back(tool);
    }
    void open(const std::string &address) override { opened.push_back(address); }
    // Done once in place of the next start (a test's error box, say).
    std::function<void()> onStart;
    std::vector<platform::Tool> started;
    std::vector<std::string> opened;
};

class FakeMemory final : public platform::MemoryInfo {
public:
    platform::MemoryStatus status() override { return value; }
    platform::MemoryStatus value { 37, 536203264 };
};

// Drives by number; a missing entry is a missing drive.
class FakeDisks final : public platform::DiskSpace {
public:
    std::int64_t totalBytes(int drive) override { return find(drive, true); }
    std::int64_t freeBytesForUser(int drive) override { return find(drive, false); }
    std::map<int, std::pair<std::int64_t, std::int64_t>> drives { { 3, { 10'737'418'240, 5'368'709'120 } } };

private:
    std::int64_t find(int drive, bool total) const
    {
        const auto it = drives.find(drive);
        return it == drives.end() ? -1 : (total ? it->second.first : it->second.second);
    }
};

class FakeFactsKey final : public platform::FactsKey {
public:
    explicit FakeFactsKey(std::map<std::string, std::string> values, std::string wrongType)
        : m_values(std::move(values))
        , m_wrongType(std::move(wrongType))
    {
    }
    std::string readString(const std::string &name) override
    {
        if (name == m_wrongType)
            throw platform::FactsError("Invalid data type for '" + name + "'");
        const auto it = m_values.find(name);
        return it == m_values.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> m_values;
    std::string m_wrongType;
};

class FakeFacts final : public platform::SystemFacts {
public:
    int family() override { return familyValue; }
    std::unique_ptr<platform::FactsKey> openKey(const std::string &path) override
    {
        opened.push_back(path);
        if (!keyOpens)
            return nullptr;
        return std::make_unique<FakeFactsKey>(values, wrongType);
    }
    int familyValue = NtFamily;
    bool keyOpens = true;
    std::string wrongType; // a value name that reads as the wrong type
    std::map<std::string, std::string> values { { "RegisteredOwner", "Ada" }, { "CurrentVersion", "6.1" },
        { "CurrentBuildNumber", "7601" }, { "Productid", "00371-OEM" }, { "RegisteredOrganization", "Org" },
        { "PathName", "C:\\WINDOWS" }, { "ProductName", "Windows 7" } };
    std::vector<std::string> opened;
};

class FakeNumbers final : public platform::NumberFormat {
public:
    std::string thousandsSeparator() const override { return separator; }
    std::string separator = ",";
};

class FakeCdDevice final : public platform::CdAudioDevice {
public:
    explicit FakeCdDevice(platform::CdState state)
        : m_state(state)
    {
    }
    platform::CdState open() override { return m_state; }
    platform::CdState status() override { return m_state; }
    int execute(platform::CdCommand) override { return 0; }
    std::string errorText(int) const override { return {}; }

private:
    platform::CdState m_state;
};

// A temporary folder standing in for the executable's folder, with the
// fake services pointed at it.
struct FakeServices {
    FakeClock clock;
    FakeFormats formats;
    FakeKeyState keyState;
    FakeLauncher launcher;
    FakeMemory memory;
    FakeDisks disks;
    FakeFacts facts;
    FakeNumbers numbers;
    QTemporaryDir folder;
    platform::CdState cdState = platform::CdState::NoDrive;
    platform::Services services { clock, formats, keyState, launcher, launcher, memory, disks, facts, numbers,
        folder.path().toStdString(), [this] { return std::make_unique<FakeCdDevice>(cdState); } };

    QString iniPath() const { return folder.filePath(QStringLiteral("prog.ini")); }
};
