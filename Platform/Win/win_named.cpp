#include "Platform/Win/win_error.h"
#include "Platform/Win/win_named_private.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxFileNameBytes = 200;

// Creates each missing folder of `path` with mode 0700.
bool MakeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Holds the per-name guard lock that orders create, open and last close between processes.
class CGuardLock {
public:
    explicit CGuardLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~CGuardLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing releases the lock
    }
    CGuardLock(const CGuardLock&) = delete;
    CGuardLock& operator=(const CGuardLock&) = delete;
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace

std::string plat_win::detail::NamedObjectFileName(std::u16string_view name)
{
    for (const std::u16string_view prefix :
         {std::u16string_view(u"Global\\"), std::u16string_view(u"Local\\")}) {
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string utf8 = Utf16ToUtf8(name);
    std::string out;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() > kMaxFileNameBytes) {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a over the whole name keeps long names apart
        for (const char ch : utf8) {
            h ^= static_cast<unsigned char>(ch);
            h *= 1099511628211ULL;
        }
        char tail[20];
        std::snprintf(tail, sizeof(tail), "~%016" PRIx64, h);
        out = out.substr(0, kMaxFileNameBytes - 20) + tail;
    }
    return out;
}

std::unique_ptr<plat_win::detail::CNamedFile> plat_win::detail::CNamedFile::Open(const char* pszKind,
                                                                                 std::u16string_view name,
                                                                                 uint64_t nSize, bool bCreate,
                                                                                 bool& bCreatedNew)
{
    bCreatedNew = false;
    if (name.empty() || name.size() > static_cast<size_t>(MAX_PATH)) {
        SetLastError(name.empty() ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    const std::string folder = GetJ5Root() + "/.kernel/" + pszKind;
    if (!MakeFolders(folder)) {
        FailFromErrno();
        return nullptr;
    }
    const std::string base = folder + "/" + NamedObjectFileName(name);
    const std::string guardPath = base + ".lock";
    CGuardLock guard(guardPath);
    if (!guard.IsHeld()) {
        FailFromErrno();
        return nullptr;
    }
    const int fd = ::open(base.c_str(), O_RDWR | O_CLOEXEC | (bCreate ? O_CREAT : 0), 0600);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : Win32ErrorFromErrno(errno));
        return nullptr;
    }
    // Nobody else holds it: it is new, or left over from a process that crashed.
    const bool bAlone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (bAlone) {
        if (!bCreate) {
            ::unlink(base.c_str());
            ::close(fd);
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(nSize)) != 0) {
            FailFromErrno();
            ::unlink(base.c_str());
            ::close(fd);
            return nullptr;
        }
        bCreatedNew = true;
    }
    // Under the guard nobody can take an exclusive lock, so converting to shared cannot race.
    if (::flock(fd, LOCK_SH) != 0) {
        FailFromErrno();
        ::close(fd);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FailFromErrno();
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<CNamedFile>(
        new CNamedFile(base, guardPath, fd, static_cast<uint64_t>(st.st_size)));
}

plat_win::detail::CNamedFile::CNamedFile(std::string path, std::string guard, int fd, uint64_t nSize)
    : m_path(std::move(path)), m_guard(std::move(guard)), m_fd(fd), m_nSize(nSize)
{
}

plat_win::detail::CNamedFile::~CNamedFile()
{
    CGuardLock guard(m_guard);
    ::flock(m_fd, LOCK_UN);
    // The last holder removes the file, so the name is free again as on the original platform.
    if (guard.IsHeld() && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(m_path.c_str());
    ::close(m_fd);
}
