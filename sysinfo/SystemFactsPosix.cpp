#include "SystemInfoPosix.h"

#include "SystemTexts.h"
#include "settings/FileStore.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {

bool sameStamp(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A small system file's text, read again only when its stat changes.
struct StampedText {
    struct stat stamp = {};
    bool present = false;
    unsigned generation = 0; // counts the readings that changed the text
    std::string text;

    // false when the file is missing or unreadable (the text is then empty).
    bool refresh(const std::string &path)
    {
        struct stat now = {};
        const bool exists = ::stat(path.c_str(), &now) == 0;
        if (exists && present && sameStamp(now, stamp))
            return true;
        std::string read;
        const bool ok = exists && readWholeFile(path, read) == ReadStatus::Ok;
        if (ok != present || read != text)
            ++generation;
        present = ok;
        stamp = now;
        text = std::move(read);
        return ok;
    }
};

// The running kernel's release: it does not change until the next boot.
const std::string &kernelRelease()
{
    static const std::string release = [] {
        utsname u {};
        return ::uname(&u) == 0 ? std::string(u.release) : std::string();
    }();
    return release;
}

std::string askOwnerName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The full name is the first comma-separated field of the GECOS field.
    std::string fullName = found->pw_gecos ? found->pw_gecos : "";
    fullName = fullName.substr(0, fullName.find(','));
    return fullName.empty() ? std::string(found->pw_name) : fullName;
}

} // namespace

// The system files behind the facts, shared by every key the facts open.
struct FactsFiles {
    StampedText etcOsRelease, vendorOsRelease, machineId;
    bool ownerAsked = false;
    uid_t ownerUid = 0;
    bool passwdPresent = false;
    struct stat passwdStamp = {};
    std::chrono::steady_clock::time_point ownerAskedAt;
    std::string ownerText;
    const StampedText *osReleaseFrom = nullptr;
    unsigned parsedGeneration = 0;
    std::map<std::string, std::string> osRelease;

    // os-release from /etc, else the vendor's copy; parsed again only when
    // the file in use changed.
    const std::map<std::string, std::string> &readOsRelease(const std::string &root)
    {
        const StampedText *from = nullptr;
        if (etcOsRelease.refresh(root + "/etc/os-release"))
            from = &etcOsRelease;
        else if (vendorOsRelease.refresh(root + "/usr/lib/os-release"))
            from = &vendorOsRelease;
        if (!from) {
            osReleaseFrom = nullptr;
            osRelease.clear();
        } else if (from != osReleaseFrom || from->generation != parsedGeneration) {
            osReleaseFrom = from;
            parsedGeneration = from->generation;
            osRelease = parseOsRelease(from->text);
        }
        return osRelease;
    }

    // The user's name, asked of the user database again when the user or
    // /etc/passwd changes, and at least once a minute: the name may come
    // from a directory service rather than that file. Asking costs the
    // whole file read and parsed; its stamp costs one look.
    const std::string &owner(const std::string &root)
    {
        const uid_t uid = ::getuid();
        struct stat now = {};
        const bool exists = ::stat((root + "/etc/passwd").c_str(), &now) == 0;
        const auto moment = std::chrono::steady_clock::now();
        const bool current = ownerAsked && uid == ownerUid && exists == passwdPresent
            && (!exists || sameStamp(now, passwdStamp)) && moment - ownerAskedAt < std::chrono::minutes(1);
        if (!current) {
            ownerText = askOwnerName();
            ownerAsked = true;
            ownerUid = uid;
            passwdPresent = exists;
            passwdStamp = now;
            ownerAskedAt = moment;
        }
        return ownerText;
    }

    std::string machineIdLine(const std::string &root)
    {
        machineId.refresh(root + "/etc/machine-id");
        return machineId.text.substr(0, machineId.text.find_first_of("\r\n"));
    }
};

namespace {

bool sameKey(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

class PosixFactsKey final : public FactsKey {
public:
    PosixFactsKey(std::string root, std::shared_ptr<FactsFiles> files)
        : m_root(std::move(root))
        , m_files(std::move(files))
    {
    }

    std::string readString(const std::string &name) override
    {
        if (sameKey(name, "ProductName"))
            return osRelease("PRETTY_NAME");
        if (sameKey(name, "CurrentVersion"))
            return osRelease("VERSION_ID");
        if (sameKey(name, "CurrentBuildNumber"))
            return kernelRelease();
        if (sameKey(name, "Productid"))
            return m_files->machineIdLine(m_root);
        if (sameKey(name, "RegisteredOwner"))
            return m_files->owner(m_root);
        if (sameKey(name, "PathName"))
            return "/";
        return {}; // RegisteredOrganization and any other name: no such value
    }

private:
    // Looked at once per open key (one refresh), not once per value.
    std::string osRelease(const char *field)
    {
        if (!m_osRelease)
            m_osRelease = &m_files->readOsRelease(m_root);
        const auto it = m_osRelease->find(field);
        return it == m_osRelease->end() ? std::string() : it->second;
    }

    std::string m_root;
    std::shared_ptr<FactsFiles> m_files;
    const std::map<std::string, std::string> *m_osRelease = nullptr;
};

} // namespace

PosixSystemFacts::PosixSystemFacts(std::string rootFolder)
    : m_root(std::move(rootFolder))
    , m_files(std::make_shared<FactsFiles>())
{
}

std::unique_ptr<FactsKey> PosixSystemFacts::openKey(const std::string &path)
{
    if (sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")
        || sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION"))
        return std::make_unique<PosixFactsKey>(m_root, m_files);
    return nullptr;
}

} // namespace platform
