#include "Platform/Win/win_atomic_file.h"

#include "Platform/Win/win_error.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

plat_win::CAtomicFileWriter::~CAtomicFileWriter()
{
    Abort();
}

bool plat_win::CAtomicFileWriter::Begin(const std::string& path, mode_t modeNew)
{
    Abort();
    struct stat st {};
    m_mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : modeNew;
    std::string tmpl = path + ".tmp.XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailFromErrno();  // the folder is missing
    m_fd = fd;
    m_temp = tmpl;
    m_target = path;
    return true;
}

bool plat_win::CAtomicFileWriter::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const BOOL r = FailFromErrno();
            Abort();
            return r;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool plat_win::CAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (::fchmod(m_fd, m_mode) != 0 || ::fsync(m_fd) != 0) {
        const BOOL r = FailFromErrno();
        Abort();
        return r;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const BOOL r = FailFromErrno();
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return r;
    }
    m_temp.clear();
    return true;
}

void plat_win::CAtomicFileWriter::Abort() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool plat_win::WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t modeNew)
{
    CAtomicFileWriter w;
    return w.Begin(path, modeNew) && w.Write(bytes) && w.Commit();
}

bool plat_win::ReadWholeFile(const std::string& path, size_t nMax, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FailFromErrno();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const BOOL r = FailFromErrno();
        ::close(fd);
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    std::string data;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const BOOL r = FailFromErrno();
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        // Checked before growing: a file from outside never makes us allocate past the cap.
        if (static_cast<size_t>(n) > nMax - data.size()) {
            ::close(fd);
            return Fail(ERROR_FILE_TOO_LARGE);
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}
