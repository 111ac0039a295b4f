#include "FileStore.h"
#include "TemporaryName.h"
#include "Utf8.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

// How old a temporary file must be before it counts as left behind.
constexpr time_t StaleSeconds = 60;

class Fd {
public:
    explicit Fd(int fd, std::string name = {})
        : m_fd(fd)
        , m_name(std::move(name))
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // The name it was opened by, where that matters.
    const std::string &name() const { return m_name; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
    std::string m_name;
};

FileIdentity identityOf(const struct stat &st)
{
    return { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::uint64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, true };
}

bool pwriteAll(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool writePieces(int fd, std::initializer_list<std::string_view> pieces, off_t &total)
{
    total = 0;
    for (const std::string_view piece : pieces) {
        if (!pwriteAll(fd, piece, total))
            return false;
        total += static_cast<off_t>(piece.size());
    }
    return true;
}

// Reads up to `size` bytes from the start; false on an error.
bool preadAll(int fd, std::string &bytes, std::size_t size)
{
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// A write past a file size limit must fail as a write (EFBIG), not end the
// program with SIGXFSZ.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

// Files whose overwrite in place could be neither finished nor undone (a
// disk that filled up while the old bytes were put back), by the path they
// were written by, with the complete contents they held before: the disk
// holds a mix, and the next write must store the whole file, not edit the
// mix. Reads give these contents until a write stores new ones.
std::mutex tornLock;
std::vector<std::pair<std::string, std::string>> tornFiles;

void rememberTorn(const std::string &path, std::string bytes)
{
    const std::lock_guard<std::mutex> guard(tornLock);
    for (auto &[torn, known] : tornFiles) {
        if (torn == path) {
            known = std::move(bytes);
            return;
        }
    }
    tornFiles.emplace_back(path, std::move(bytes));
}

bool knownContentsOfTorn(const std::string &path, std::string &bytes)
{
    const std::lock_guard<std::mutex> guard(tornLock);
    for (const auto &[torn, known] : tornFiles) {
        if (torn == path) {
            bytes = known;
            return true;
        }
    }
    return false;
}

void forgetTorn(const std::string &path)
{
    const std::lock_guard<std::mutex> guard(tornLock);
    std::erase_if(tornFiles, [&path](const auto &entry) { return entry.first == path; });
}

struct Place {
    std::string folder;
    std::string name;
};

Place split(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return { ".", path };
    return { slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1) };
}

// The regular file a write to `path` replaces: the path itself, or the
// target of a link to a regular file. `exists` tells whether there is one.
// False when the path names anything else.
bool writeTarget(const std::string &path, std::string &target, struct stat &st, bool &exists)
{
    target = path;
    exists = false;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISLNK(st.st_mode)) {
        char *real = ::realpath(path.c_str(), nullptr);
        if (!real)
            return false;
        target = real;
        std::free(real);
        if (::stat(target.c_str(), &st) != 0)
            return false;
    }
    exists = true;
    return S_ISREG(st.st_mode);
}

// Creates a new file of a fresh temporary name in the folder, exclusively,
// with `mode` as the system gives it (the umask, or the folder's default
// permissions, taken off).
Fd createTemporary(int folder, const std::string &name, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = temporaryNameFor(name);
        const int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return Fd(fd, std::move(temporary));
    }
    return Fd(-1);
}

// Gives an unnamed file a fresh temporary name in the folder; the name, or
// empty when it could not be linked. Linking by descriptor needs a
// privilege; through /proc it needs none.
std::string linkUnnamed(int fd, int folder, const std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryNameFor(name);
        if (::linkat(fd, "", folder, temporary.c_str(), AT_EMPTY_PATH) == 0
            || ::linkat(AT_FDCWD, self.c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return temporary;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// Overwrites an existing file in place: the fallback for a folder that takes
// no new files. Not atomic, so the old bytes are held and written back if
// the new ones cannot all be stored; where even that fails, the file is
// torn, and its old contents are remembered for `path` (see rememberTorn).
bool overwriteInPlace(int folder, const std::string &name, std::initializer_list<std::string_view> pieces,
    FileIdentity *stored, const std::string &path)
{
    Fd fd(::openat(folder, name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st = {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || static_cast<std::uint64_t>(st.st_size) > MaxFileBytes)
        return false;
    std::string old;
    if (!preadAll(fd.get(), old, static_cast<std::size_t>(st.st_size)))
        return false;
    off_t total = 0;
    if (writePieces(fd.get(), pieces, total) && ::ftruncate(fd.get(), total) == 0 && ::fsync(fd.get()) == 0
        && ::fstat(fd.get(), &st) == 0) {
        if (stored)
            *stored = identityOf(st);
        return fd.close();
    }
    // Put back what was there. On a copy-on-write file system the old
    // bytes need new blocks too, and a full disk refuses them.
    std::string known;
    if (knownContentsOfTorn(path, known))
        old = std::move(known); // the disk held a torn file already
    const bool restored = pwriteAll(fd.get(), old, 0) && ::ftruncate(fd.get(), static_cast<off_t>(old.size())) == 0
        && ::fsync(fd.get()) == 0;
    if (!restored)
        rememberTorn(path, std::move(old));
    return false;
}

} // namespace

ReadStatus readWholeFile(const std::string &path, std::string &bytes, FileIdentity *identity)
{
    bytes.clear();
    // A torn file reads as what it held before: its identity stays unknown,
    // so that the next write stores it whole.
    if (knownContentsOfTorn(path, bytes)) {
        if (identity)
            *identity = {};
        return ReadStatus::Ok;
    }
    // Non-blocking: opening a FIFO would otherwise wait for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ReadStatus::Failed;
    if (static_cast<std::uint64_t>(st.st_size) > MaxFileBytes)
        return ReadStatus::TooLarge;
    if (st.st_size > 0) {
        // Read what the file held when it was opened, in one buffer of that
        // size: a file that grows meanwhile does not make the read grow.
        if (!preadAll(fd.get(), bytes, static_cast<std::size_t>(st.st_size))) {
            bytes.clear();
            return ReadStatus::Failed;
        }
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                bytes.clear();
                return ReadStatus::Failed;
            }
            if (bytes.size() + static_cast<std::size_t>(n) > MaxFileBytes) {
                bytes.clear();
                return ReadStatus::TooLarge;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (identity)
        *identity = identityOf(st);
    return ReadStatus::Ok;
}

FileIdentity identify(const std::string &path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return identityOf(st);
}

bool replaceFileContents(const std::string &path, std::initializer_list<std::string_view> pieces, FileIdentity *stored)
{
    ignoreFileSizeSignal();
    std::uint64_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    if (size > MaxFileBytes)
        return false;
    std::string target;
    struct stat old = {};
    bool exists = false;
    if (!writeTarget(path, target, old, exists))
        return false;
    const Place place = split(target);
    // Names relative to the folder: a path near the system's limit would
    // leave no room for the temporary file's longer name.
    Fd folder(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return false;
    // The rename would ignore the file's own permission: a file its user
    // may not write stays as it is, as on Windows.
    if (exists && ::faccessat(folder.get(), place.name.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    // The replacement takes the old file's owner and group where the user
    // may give them (root; a group of the user's own), then its mode; it is
    // made readable by its owner alone until then. A new file is made with
    // the mode the system gives it: the umask is never set, as the other
    // threads of the process may create files meanwhile.
    const mode_t created = exists ? 0600 : 0666;
    const auto fill = [&](int fd, struct stat &written) {
        if (exists) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            if (::fchmod(fd, old.st_mode & 07777) != 0)
                return false;
        }
        off_t total = 0;
        return writePieces(fd, pieces, total) && ::fsync(fd) == 0 && ::fstat(fd, &written) == 0;
    };

    // An unnamed file first, named once its bytes are on the disk; where
    // the file system has none (or it cannot be named), a named one. A
    // folder that takes no new files refuses both alike.
    struct stat written = {};
    std::string temporary;
    {
        Fd unnamed(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, created));
        if (unnamed.get() >= 0) {
            if (!fill(unnamed.get(), written))
                return false;
            temporary = linkUnnamed(unnamed.get(), folder.get(), place.name);
        }
    }
    if (temporary.empty()) {
        Fd named = createTemporary(folder.get(), place.name, created);
        if (named.get() < 0) {
            if (exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
                if (!overwriteInPlace(folder.get(), place.name, pieces, stored, path))
                    return false;
                forgetTorn(path);
                return true;
            }
            return false;
        }
        temporary = named.name();
        if (!fill(named.get(), written) || !named.close()) {
            ::unlinkat(folder.get(), temporary.c_str(), 0);
            return false;
        }
    }
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), place.name.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    forgetTorn(path);
    if (stored)
        *stored = identityOf(written);
    return true;
}

void flushFolderOf(const std::string &path)
{
    std::string target;
    struct stat st = {};
    bool exists = false;
    writeTarget(path, target, st, exists);
    Fd folder(::open(split(target).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

void removeStaleTemporaries(const std::string &path)
{
    std::string target;
    struct stat st = {};
    bool exists = false;
    if (!writeTarget(path, target, st, exists))
        return;
    const Place place = split(target);
    const int folderFd = ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR *folder = ::fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return;
    }
    const time_t now = ::time(nullptr);
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(folder)) {
        struct stat tmp = {};
        if (isTemporaryNameOf(entry->d_name, place.name)
            && ::fstatat(folderFd, entry->d_name, &tmp, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(tmp.st_mode)
            && now - tmp.st_mtime > StaleSeconds)
            stale.emplace_back(entry->d_name);
    }
    for (const std::string &name : stale)
        ::unlinkat(folderFd, name.c_str(), 0);
    ::closedir(folder);
}

bool isAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string displayPath(const std::string &path)
{
    // File names decode as the user's LC_CTYPE says; where that is plain
    // ASCII (the C locale), as UTF-8, which is what Qt assumes too.
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    const char *codeset = user ? ::nl_langinfo_l(CODESET, user) : "";
    if (!user || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0) {
        if (user)
            ::freelocale(user);
        user = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    }
    const locale_t previous = user ? ::uselocale(user) : static_cast<locale_t>(nullptr);

    std::string out;
    std::mbstate_t state {};
    for (std::size_t i = 0; i < path.size();) {
        wchar_t wide = 0;
        const std::size_t n
            = user ? std::mbrtowc(&wide, path.data() + i, path.size() - i, &state) : static_cast<std::size_t>(-1);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0
            || (wide >= 0xD800 && wide <= 0xDFFF) || static_cast<std::uint32_t>(wide) > 0x10FFFF) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(path[i]);
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
            state = {};
            ++i;
            continue;
        }
        appendUtf8(out, static_cast<char32_t>(wide));
        i += n;
    }
    if (user) {
        ::uselocale(previous);
        ::freelocale(user);
    }
    return out;
}

} // namespace platform
