#include "PosixSystemInfo.h"

#include "platform/FileStore.h"
#include "platform/SystemTexts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {
namespace {

bool sameKey(std::string a, std::string b)
{
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
        return s;
    };
    return upper(std::move(a)) == upper(std::move(b));
}

std::map<std::string, std::string> readOsRelease(const std::string &root)
{
    std::string text;
    if (readWholeFile(root + "/etc/os-release", text) != ReadStatus::Ok
        && readWholeFile(root + "/usr/lib/os-release", text) != ReadStatus::Ok)
        return {};
    return parseOsRelease(text);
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
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The full name is the first comma-separated field of the GECOS field.
    std::string fullName = found->pw_gecos ? found->pw_gecos : "";
    fullName = fullName.substr(0, fullName.find(','));
    return fullName.empty() ? std::string(found->pw_name) : fullName;
}

class PosixFactsKey final : public FactsKey {
public:
    explicit PosixFactsKey(std::string root) : m_root(std::move(root)) {}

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
    // os-release is read once per open key (one refresh), not once per value.
    std::string osRelease(const char *field)
    {
        if (!m_osRelease)
            m_osRelease = readOsRelease(m_root);
        const auto it = m_osRelease->find(field);
        return it == m_osRelease->end() ? std::string() : it->second;
    }

    std::string m_root;
    std::optional<std::map<std::string, std::string>> m_osRelease;
};

} // namespace

std::unique_ptr<FactsKey> PosixSystemFacts::openKey(const std::string &path)
{
    if (sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION")
        || sameKey(path, "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION"))
        return std::make_unique<PosixFactsKey>(m_root);
    return nullptr;
}

} // namespace platform
