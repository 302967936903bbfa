#include "Platform/Win/win_file.h"

#include "Platform/Win/win_atomic_file.h"
#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file_private.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_time.h"
#include "Platform/Win/win_util_private.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace plat_win::detail;

namespace {

class CFindObject final : public CKernelObject {
public:
    CFindObject() : CKernelObject(EObjectKind::Find) {}
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

FILETIME FileTimeOf(const timespec& ts)
{
    return plat_win::FileTimeFromUnixMs(static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

timespec TimespecOf(const FILETIME& ft)
{
    const int64_t ms = plat_win::UnixMsFromFileTime(ft);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<decltype(ts.tv_nsec)>((ms % 1000) * 1000000);
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000;
        --ts.tv_sec;
    }
    return ts;
}

DWORD AttributesOf(const struct stat& st, const std::string& name)
{
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        a |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MapOrFail(LPCWSTR pszPath, std::string& out)
{
    if (!pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return plat_win::MapPath(pszPath, out);
}

// ENOENT means "file not found" when the folder exists and "path not found" when it does not,
// as the original tells the two apart.
DWORD NotFoundError(const std::string& path)
{
    struct stat st {};
    return ::stat(ParentOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                           : ERROR_PATH_NOT_FOUND;
}

BOOL FailPath(const std::string& path)
{
    const int err = errno;
    if (err == ENOENT)
        return plat_win::Fail(NotFoundError(path));
    return plat_win::Fail(plat_win::Win32ErrorFromErrno(err));
}

std::shared_ptr<CFileObject> FileOf(HANDLE h)
{
    return LookupAs<CFileObject>(h, EObjectKind::File);
}

bool CopyFileContents(const std::string& from, const std::string& to, bool bFailIfExists)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailPath(from);
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return plat_win::Fail(ERROR_ACCESS_DENIED);
    }
    struct stat stTo {};
    if (::stat(to.c_str(), &stTo) == 0) {
        if (bFailIfExists) {
            ::close(in);
            return plat_win::Fail(ERROR_FILE_EXISTS);
        }
        if (S_ISDIR(stTo.st_mode) || !(stTo.st_mode & S_IWUSR)) {
            ::close(in);
            return plat_win::Fail(ERROR_ACCESS_DENIED);
        }
    }
    plat_win::CAtomicFileWriter w;
    bool bOk = w.Begin(to, st.st_mode & 07777);
    char buf[65536];
    while (bOk) {
        const ssize_t n = ::read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bOk = FailPath(from);
            break;
        }
        if (n == 0)
            break;
        bOk = w.Write(std::string_view(buf, static_cast<size_t>(n)));
    }
    ::close(in);
    if (!bOk)
        return false;
    if (!w.Commit())
        return false;
    // The copy keeps the source's permissions and last-write time, as the original's does.
    ::chmod(to.c_str(), st.st_mode & 07777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    return true;
}

WIN32_FIND_DATAW FindDataOf(const struct stat& st, const std::string& name)
{
    WIN32_FIND_DATAW d{};
    d.dwFileAttributes = AttributesOf(st, name);
    d.ftCreationTime = FileTimeOf(st.st_mtim);
    d.ftLastAccessTime = FileTimeOf(st.st_atim);
    d.ftLastWriteTime = FileTimeOf(st.st_mtim);
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFU);
    CopyTruncated(plat_win::Utf8ToUtf16(name), d.cFileName, MAX_PATH);
    return d;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR pszPath, DWORD dwAccess, DWORD /*dwShare*/, LPSECURITY_ATTRIBUTES /*psa*/,
                   DWORD dwDisposition, DWORD dwFlags, HANDLE /*hTemplate*/)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return INVALID_HANDLE_VALUE;
    const bool bRead = (dwAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool bWrite = (dwAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    int flags = O_CLOEXEC;
    flags |= bWrite ? (bRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    struct stat st {};
    const bool bExisted = ::stat(path.c_str(), &st) == 0;
    if (bExisted && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    switch (dwDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!bWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if ((flags & O_TRUNC) && !bWrite) {
        // Truncating needs write access on POSIX; the original allows CREATE_ALWAYS for reading.
        flags = (flags & ~(O_RDONLY | O_WRONLY | O_RDWR)) | O_RDWR;
    }
    if (dwFlags & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            FailPath(path);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = InsertHandle(std::make_shared<CFileObject>(fd, path, dwAccess));
    const bool bReportsExisting = dwDisposition == CREATE_ALWAYS || dwDisposition == OPEN_ALWAYS;
    SetLastError(bReportsExisting && bExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE CreateFileA(LPCSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa,
                   DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate)
{
    if (!pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(plat_win::AnsiToUtf16(pszPath).c_str(), dwAccess, dwShare, psa, dwDisposition, dwFlags,
                       hTemplate);
}

namespace {

// The loop behind `ReadFile` and `WriteFile`: repeats the call until all bytes moved, the end of
// the file (reads) or an error; `*pnDone` tells how far it got in every case.
template <class Op>
BOOL TransferAll(HANDLE hFile, char* p, DWORD nBytes, LPDWORD pnDone, LPOVERLAPPED pOverlapped, Op op)
{
    if (pnDone)
        *pnDone = 0;
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    if (pOverlapped || (!p && nBytes > 0))
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    DWORD nDone = 0;
    BOOL bOk = TRUE;
    while (nDone < nBytes) {
        const ssize_t n = op(f->Fd(), p + nDone, nBytes - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bOk = plat_win::FailFromErrno();
            break;
        }
        if (n == 0)
            break;
        nDone += static_cast<DWORD>(n);
    }
    if (pnDone)
        *pnDone = nDone;
    return bOk;
}

}  // namespace

BOOL ReadFile(HANDLE hFile, LPVOID pBuffer, DWORD nBytes, LPDWORD pnRead, LPOVERLAPPED pOverlapped)
{
    return TransferAll(hFile, static_cast<char*>(pBuffer), nBytes, pnRead, pOverlapped,
                       [](int fd, char* p, size_t n) { return ::read(fd, p, n); });
}

BOOL WriteFile(HANDLE hFile, LPCVOID pBuffer, DWORD nBytes, LPDWORD pnWritten, LPOVERLAPPED pOverlapped)
{
    // The buffer is only read; the loop is shared with `ReadFile`.
    return TransferAll(hFile, static_cast<char*>(const_cast<void*>(pBuffer)), nBytes, pnWritten, pOverlapped,
                       [](int fd, const char* p, size_t n) { return ::write(fd, p, n); });
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistance, PLARGE_INTEGER pliNew, DWORD dwMethod)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    int whence = SEEK_SET;
    if (dwMethod == FILE_CURRENT)
        whence = SEEK_CUR;
    else if (dwMethod == FILE_END)
        whence = SEEK_END;
    else if (dwMethod != FILE_BEGIN)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const off_t cur = ::lseek(f->Fd(), 0, whence == SEEK_SET ? SEEK_CUR : whence);
    if (cur < 0)
        return plat_win::FailFromErrno();
    const int64_t base = whence == SEEK_SET ? 0 : static_cast<int64_t>(cur);
    if (base + liDistance.QuadPart < 0)
        return plat_win::Fail(ERROR_NEGATIVE_SEEK);
    const off_t pos = ::lseek(f->Fd(), static_cast<off_t>(base + liDistance.QuadPart), SEEK_SET);
    if (pos < 0)
        return plat_win::FailFromErrno();
    if (pliNew)
        pliNew->QuadPart = pos;
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistance, PLONG plDistanceHigh, DWORD dwMethod)
{
    LARGE_INTEGER li{};
    // Without the high part the distance is a signed 32-bit value.
    li.QuadPart =
        plDistanceHigh
            ? static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*plDistanceHigh)) << 32) |
                                    static_cast<uint32_t>(lDistance))
            : lDistance;
    LARGE_INTEGER liNew{};
    if (!SetFilePointerEx(hFile, li, &liNew, dwMethod))
        return INVALID_SET_FILE_POINTER;
    if (plDistanceHigh)
        *plDistanceHigh = static_cast<LONG>(liNew.QuadPart >> 32);
    else if (liNew.QuadPart > 0xFFFFFFFFLL) {
        plat_win::Fail(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);  // a position whose low part reads as INVALID_SET_FILE_POINTER
    return static_cast<DWORD>(liNew.QuadPart & 0xFFFFFFFFU);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER pliSize)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    struct stat st {};
    if (::fstat(f->Fd(), &st) != 0)
        return plat_win::FailFromErrno();
    if (pliSize)
        pliSize->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD pdwHigh)
{
    LARGE_INTEGER li{};
    if (!GetFileSizeEx(hFile, &li))
        return INVALID_FILE_SIZE;
    if (pdwHigh)
        *pdwHigh = static_cast<DWORD>(static_cast<uint64_t>(li.QuadPart) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<uint64_t>(li.QuadPart) & 0xFFFFFFFFU);
}

BOOL SetEndOfFile(HANDLE hFile)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    const off_t pos = ::lseek(f->Fd(), 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->Fd(), pos) != 0)
        return plat_win::FailFromErrno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    return ::fsync(f->Fd()) == 0 ? TRUE : plat_win::FailFromErrno();
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME pCreation, LPFILETIME pAccess, LPFILETIME pWrite)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    struct stat st {};
    if (::fstat(f->Fd(), &st) != 0)
        return plat_win::FailFromErrno();
    if (pCreation)
        *pCreation = FileTimeOf(st.st_mtim);
    if (pAccess)
        *pAccess = FileTimeOf(st.st_atim);
    if (pWrite)
        *pWrite = FileTimeOf(st.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* /*pCreation*/, const FILETIME* pAccess, const FILETIME* pWrite)
{
    const auto f = FileOf(hFile);
    if (!f)
        return FALSE;
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (pAccess)
        times[0] = TimespecOf(*pAccess);
    if (pWrite)
        times[1] = TimespecOf(*pWrite);
    return ::futimens(f->Fd(), times) == 0 ? TRUE : plat_win::FailFromErrno();
}

BOOL DeleteFileW(LPCWSTR pszPath)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return FailPath(path);
    // A folder or a read-only file is not deleted, as on the original.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)))
        return plat_win::Fail(ERROR_ACCESS_DENIED);
    return ::unlink(path.c_str()) == 0 ? TRUE : FailPath(path);
}

BOOL CopyFileW(LPCWSTR pszFrom, LPCWSTR pszTo, BOOL bFailIfExists)
{
    std::string from;
    std::string to;
    if (!MapOrFail(pszFrom, from) || !MapOrFail(pszTo, to))
        return FALSE;
    return CopyFileContents(from, to, bFailIfExists != 0) ? TRUE : FALSE;
}

BOOL MoveFileExW(LPCWSTR pszFrom, LPCWSTR pszTo, DWORD dwFlags)
{
    if (!pszTo || (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT))
        return plat_win::Fail(ERROR_NOT_SUPPORTED);
    std::string from;
    std::string to;
    if (!MapOrFail(pszFrom, from) || !MapOrFail(pszTo, to))
        return FALSE;
    struct stat stFrom {};
    if (::lstat(from.c_str(), &stFrom) != 0)
        return FailPath(from);
    struct stat stTo {};
    if (::lstat(to.c_str(), &stTo) == 0 && from != to) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
            return plat_win::Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(stTo.st_mode) || S_ISDIR(stFrom.st_mode))
            return plat_win::Fail(ERROR_ACCESS_DENIED);
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return TRUE;
    if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(stFrom.st_mode)) {
        if (!CopyFileContents(from, to, false))
            return FALSE;
        ::unlink(from.c_str());
        return TRUE;
    }
    return FailPath(to);
}

BOOL MoveFileW(LPCWSTR pszFrom, LPCWSTR pszTo)
{
    return MoveFileExW(pszFrom, pszTo, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryW(LPCWSTR pszPath, LPSECURITY_ATTRIBUTES /*psa*/)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    if (::mkdir(path.c_str(), 0777) == 0)
        return TRUE;
    if (errno == EEXIST)
        return plat_win::Fail(ERROR_ALREADY_EXISTS);
    if (errno == ENOENT)
        return plat_win::Fail(ERROR_PATH_NOT_FOUND);
    return plat_win::FailFromErrno();
}

BOOL RemoveDirectoryW(LPCWSTR pszPath)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    if (::rmdir(path.c_str()) == 0)
        return TRUE;
    if (errno == ENOTDIR)
        return plat_win::Fail(ERROR_DIRECTORY);
    return FailPath(path);
}

int32_t SHCreateDirectoryExW(HWND /*hWnd*/, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* /*psa*/)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return static_cast<int32_t>(GetLastError());
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return static_cast<int32_t>(plat_win::Win32ErrorFromErrno(errno));
    }
    return ERROR_SUCCESS;
}

DWORD GetFileAttributesW(LPCWSTR pszPath)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FailPath(path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st, BaseName(path));
}

BOOL GetFileAttributesExW(LPCWSTR pszPath, GET_FILEEX_INFO_LEVELS level, LPVOID pInfo)
{
    if (level != GetFileExInfoStandard || !pInfo)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FailPath(path);
    const WIN32_FIND_DATAW d = FindDataOf(st, BaseName(path));
    auto* p = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(pInfo);
    p->dwFileAttributes = d.dwFileAttributes;
    p->ftCreationTime = d.ftCreationTime;
    p->ftLastAccessTime = d.ftLastAccessTime;
    p->ftLastWriteTime = d.ftLastWriteTime;
    p->nFileSizeHigh = d.nFileSizeHigh;
    p->nFileSizeLow = d.nFileSizeLow;
    return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR pszPath, DWORD dwAttributes)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FailPath(path);
    mode_t mode = st.st_mode & 07777;
    if (dwAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return ::chmod(path.c_str(), mode) == 0 ? TRUE : plat_win::FailFromErrno();
}

HANDLE FindFirstFileW(LPCWSTR pszPattern, LPWIN32_FIND_DATAW pData)
{
    if (!pszPattern || !pData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string pattern(pszPattern);
    size_t cut = pattern.find_last_of(u"\\/");
    // "X:name" searches the drive's root.
    if (cut == std::u16string::npos && pattern.size() >= 2 && pattern[1] == u':')
        cut = 1;
    const std::u16string folder = cut == std::u16string::npos ? u"." : pattern.substr(0, cut + 1);
    const std::u16string spec = cut == std::u16string::npos ? pattern : pattern.substr(cut + 1);
    if (spec.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string dir;
    if (!plat_win::MapPath(folder, dir))
        return INVALID_HANDLE_VALUE;
    DIR* pDir = ::opendir(dir.c_str());
    if (!pDir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Below a drive or share root the original lists "." and ".." too.
    const std::u16string full = plat_win::FullWinPath(folder);
    const bool bRoot = (full.size() == 3 && full[1] == u':') ||
                       (full.size() > 2 && full.compare(0, 2, u"\\\\") == 0 &&
                        std::count(full.begin() + 2, full.end(), u'\\') <= 1) ||
                       full == u"/";
    auto find = std::make_shared<CFindObject>();
    std::vector<std::pair<std::u16string, WIN32_FIND_DATAW>> hits;
    while (const dirent* pEnt = ::readdir(pDir)) {
        const std::string name = pEnt->d_name;
        if (bRoot && (name == "." || name == ".."))
            continue;
        const std::u16string wname = plat_win::Utf8ToUtf16(name);
        if (wname.size() >= static_cast<size_t>(MAX_PATH) || !plat_win::MatchWildcard(spec, wname))
            continue;
        struct stat st {};
        if (::stat((dir + "/" + name).c_str(), &st) != 0)
            continue;  // a dangling link or a file removed meanwhile
        hits.emplace_back(wname, FindDataOf(st, name));
    }
    ::closedir(pDir);
    if (hits.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        const int32_t c = plat_win::CompareNoCase(a.first, b.first);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    for (auto& h : hits)
        find->entries.push_back(h.second);
    *pData = find->entries[0];
    find->next = 1;
    return InsertHandle(find);
}

BOOL FindNextFileW(HANDLE hFind, LPWIN32_FIND_DATAW pData)
{
    const auto find = LookupAs<CFindObject>(hFind, EObjectKind::Find);
    if (!find)
        return FALSE;
    if (!pData)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    if (find->next >= find->entries.size())
        return plat_win::Fail(ERROR_NO_MORE_FILES);
    *pData = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFind)
{
    if (!LookupAs<CFindObject>(hFind, EObjectKind::Find))
        return FALSE;
    return RemoveHandle(hFind) ? TRUE : plat_win::Fail(ERROR_INVALID_HANDLE);
}

DWORD GetTempPathW(DWORD nBuffer, LPWSTR pszBuffer)
{
    std::string tmp = "/tmp";
    if (const char* psz = std::getenv("TMPDIR"); psz && *psz == '/')
        tmp = psz;
    if (tmp.back() != '/')
        tmp += '/';
    return CopyToBuffer(plat_win::UnmapPath(tmp), pszBuffer, nBuffer);
}

DWORD GetCurrentDirectoryW(DWORD nBuffer, LPWSTR pszBuffer)
{
    char buf[4096];
    if (!::getcwd(buf, sizeof(buf))) {
        plat_win::FailFromErrno();
        return 0;
    }
    return CopyToBuffer(plat_win::UnmapPath(buf), pszBuffer, nBuffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR pszPath)
{
    std::string path;
    if (!MapOrFail(pszPath, path))
        return FALSE;
    if (::chdir(path.c_str()) == 0)
        return TRUE;
    return errno == ENOTDIR ? plat_win::Fail(ERROR_DIRECTORY) : FailPath(path);
}

DWORD GetFullPathNameW(LPCWSTR pszPath, DWORD nBuffer, LPWSTR pszBuffer, LPWSTR* ppszFilePart)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const std::u16string full = plat_win::FullWinPath(pszPath);
    const DWORD r = CopyToBuffer(full, pszBuffer, nBuffer);
    if (ppszFilePart && r < nBuffer && pszBuffer) {
        const size_t cut = full.find_last_of(u"\\/");
        const size_t start = cut == std::u16string::npos ? 0 : cut + 1;
        *ppszFilePart = start < full.size() ? pszBuffer + start : nullptr;
    }
    return r;
}

UINT GetTempFileNameW(LPCWSTR pszPath, LPCWSTR pszPrefix, UINT uUnique, LPWSTR pszTempFile)
{
    if (!pszPath || !pszTempFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string folder(pszPath);
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/')
        folder += u'\\';
    const std::u16string prefix = pszPrefix ? std::u16string(pszPrefix).substr(0, 3) : std::u16string();
    auto compose = [&](UINT u) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%X", u & 0xFFFFU);
        return folder + prefix + plat_win::Utf8ToUtf16(hex) + u".tmp";
    };
    if (uUnique != 0) {
        CopyTruncated(compose(uUnique), pszTempFile, MAX_PATH);
        return uUnique;
    }
    UINT u = (GetTickCount() ^ static_cast<UINT>(::getpid())) & 0xFFFFU;
    for (UINT tries = 0; tries < 0x10000; ++tries, u = (u + 1) & 0xFFFFU) {
        if (u == 0)
            continue;
        const std::u16string name = compose(u);
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            CopyTruncated(name, pszTempFile, MAX_PATH);
            return u;
        }
        if (GetLastError() != static_cast<DWORD>(ERROR_FILE_EXISTS))
            return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR pszFolder, PULARGE_INTEGER pFreeToCaller, PULARGE_INTEGER pTotal,
                         PULARGE_INTEGER pTotalFree)
{
    std::string path;
    if (!MapOrFail(pszFolder ? pszFolder : u".", path))
        return FALSE;
    // A drive folder that does not exist yet lies on the disk of the nearest folder that does.
    struct statvfs sv {};
    while (::statvfs(path.c_str(), &sv) != 0) {
        if (errno != ENOENT || path == "/" || path == ".")
            return plat_win::FailFromErrno();
        path = ParentOf(path);
    }
    const uint64_t unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
    if (pFreeToCaller)
        pFreeToCaller->QuadPart = static_cast<uint64_t>(sv.f_bavail) * unit;
    if (pTotal)
        pTotal->QuadPart = static_cast<uint64_t>(sv.f_blocks) * unit;
    if (pTotalFree)
        pTotalFree->QuadPart = static_cast<uint64_t>(sv.f_bfree) * unit;
    return TRUE;
}
