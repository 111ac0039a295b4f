/*
 * Answers registry-style queries with facts from the Linux system. openKey() accepts two Windows
 * key paths and hands out a key whose readString() maps a value name to os-release, uname, the
 * machine id or the password database. The keys share one OsReleaseCache, so the file is parsed
 * again only when it has changed. A fact that cannot be found comes back as an empty string.
 */
#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

#include <algorithm>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

// The parsed os-release and the file it came from, as it was then.
struct OsReleaseCache {
    std::string path;
    struct stat stamp {};
    std::map<std::string, std::string> fields;

    // Size and time alone could miss a file swapped in by a rename, so the device and inode count
    // too.
    static bool same(const struct stat &a, const struct stat &b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
               && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    // The fields now: one stat() when nothing changed.
    const std::map<std::string, std::string> &read(const std::string &root)
    {
        // /etc goes first; the copy in /usr/lib counts only when that one is missing or
        // unreadable.
        for (const std::string &candidate : {root + "/etc/os-release", root + "/usr/lib/os-release"}) {
            struct stat now {};
            if (::stat(candidate.c_str(), &now) != 0)
                continue;
            if (candidate == path && same(now, stamp))
                return fields;
            std::string text;
            if (readWholeFile(candidate, text) != ReadStatus::Ok)
                continue;
            path = candidate;
            // The stamp was taken before the read, so a change during the read shows as a
            // difference next time.
            stamp = now;
            fields = parseOsRelease(text);
            return fields;
        }
        // Without a path the next call cannot match the old stamp and parses whatever file has
        // appeared.
        path.clear();
        fields.clear();
        return fields;
    }
};

namespace {

bool sameKey(std::string_view a, std::string_view b)
{
    // The four-iterator form also compares lengths; unsigned char keeps toupper() off negative
    // values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

std::string firstLine(const std::string &path)
{
    std::string text;
    if (readWholeFile(path, text) != ReadStatus::Ok)
        return {};
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string kernelRelease()
{
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string ownerName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() may give -1 where there is no fixed limit.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The full name is the first comma-separated field of the GECOS field.
    std::string fullName = found->pw_gecos ? found->pw_gecos : "";
    // "Full Name,Room 1" gives "Full Name"; without a comma find() gives npos and the whole field
    // stays.
    fullName = fullName.substr(0, fullName.find(','));
    return fullName.empty() ? std::string(found->pw_name) : fullName;
}

class PosixFactsKey final : public FactsKey {
public:
    PosixFactsKey(std::string root, std::shared_ptr<OsReleaseCache> osRelease)
        : m_root(std::move(root)), m_osRelease(std::move(osRelease))
    {
    }

    // Of the sources here only os-release and the machine id lie under m_root; the kernel release
    // and the owner are the running system's.
    std::string readString(const std::string &name) override
    {
        if (sameKey(name, "ProductName"))
            return osRelease("PRETTY_NAME");
        if (sameKey(name, "CurrentVersion"))
            return osRelease("VERSION_ID");
        if (sameKey(name, "CurrentBuildNumber"))
            return kernelRelease();
        if (sameKey(name, "Productid"))
            return firstLine(m_root + "/etc/machine-id");
        if (sameKey(name, "RegisteredOwner"))
            return ownerName();
        if (sameKey(name, "PathName"))
            return "/";
        return {}; // RegisteredOrganization and any other name: no such value
    }

private:
    std::string osRelease(const char *field)
    {
        const auto &fields = m_osRelease->read(m_root);
        const auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }

    std::string m_root;
    std::shared_ptr<OsReleaseCache> m_osRelease;
};

} // namespace

PosixSystemFacts::PosixSystemFacts(std::string rootFolder)
    : m_root(std::move(rootFolder)), m_osRelease(std::make_shared<OsReleaseCache>())
{
}

std::unique_ptr<FactsKey> PosixSystemFacts::openKey(const std::string &path)
{
    if (sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")
        || sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION"))
        return std::make_unique<PosixFactsKey>(m_root, m_osRelease);
    return nullptr;
}

} // namespace platform
