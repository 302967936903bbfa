#include "Platform/Mfc/mfc_file.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Windows-form path mapped at the file boundary (win_path.h). A path the mapping refuses
// (a device path, an embedded NUL, ".." in place of a host) maps to an empty path, which every
// file operation then refuses as a bad path.
std::string MapPath(LPCTSTR lpszPath)
{
    std::string out;
    if (lpszPath == nullptr || !plat_win::MapPath(lpszPath, out))
        return std::string();
    return out;
}

int CheckedFd(HANDLE h)
{
    return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(h));
}

// A missing file whose folder is missing too is a bad path, as the platform reports it.
int OpenErrnoCause(int nErrno, const std::string& strPath)
{
    if (strPath.empty())
        return CFileException::badPath;
    if (nErrno == ENOENT) {
        const size_t iSlash = strPath.find_last_of('/');
        if (iSlash != std::string::npos && iSlash > 0) {
            struct stat st {};
            if (stat(strPath.substr(0, iSlash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return CFileException::badPath;
        }
        return CFileException::fileNotFound;
    }
    return CFileException::ErrnoToException(nErrno);
}

// A file without write permission for its owner is read-only, as the platform's attribute
// makes it: nobody, the superuser included, opens it for writing.
bool IsReadOnlyFile(const std::string& strPath)
{
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Opens a temporary file beside `strPath` that `CFile::Close` renames over it. The target must
// not be a folder and, when it exists, must be writable; the new file takes its mode.
int OpenReplacing(const std::string& strPath, int nFlags, std::string& strTemp, int& nErrno)
{
    struct stat st {};
    mode_t mode = 0600;
    if (stat(strPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || IsReadOnlyFile(strPath) || access(strPath.c_str(), W_OK) != 0) {
            nErrno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
            return -1;
        }
        mode = st.st_mode & 07777;
    }
    std::string pattern = strPath + ".j5tmp.XXXXXX";
    const int fd = mkostemp(pattern.data(), (nFlags & ~(O_ACCMODE | O_CREAT | O_TRUNC)) | O_CLOEXEC);
    if (fd < 0) {
        nErrno = errno;
        return -1;
    }
    if (mode != 0600)
        (void)fchmod(fd, mode);  // the target's mode; the file is ours either way
    strTemp = pattern;
    return fd;
}

void FillStatus(const struct stat& st, const CString& strName, CFileStatus& rStatus)
{
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = 0;
    if (S_ISDIR(st.st_mode))
        rStatus.m_attribute |= CFile::directory;
    if ((st.st_mode & S_IWUSR) == 0)
        rStatus.m_attribute |= CFile::readOnly;
    const int nCopy = std::min(strName.GetLength(), _MAX_PATH - 1);
    std::copy_n(strName.GetString(), nCopy, rStatus.m_szFullName);
    rStatus.m_szFullName[nCopy] = 0;
}

}  // namespace

// --- CFileException ------------------------------------------------------------------------

J5_IMPLEMENT_RUNTIMECLASS(CFileException, CException, 0xFFFFU, nullptr)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

CFileException::~CFileException() = default;

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    static const char16_t* const kTexts[] = {
        u"",
        u"An unexpected error occurred while accessing %s.",
        u"%s was not found.",
        u"%s contains an invalid path.",
        u"%s could not be opened because there are too many open files.",
        u"Access to %s was denied.",
        u"An invalid file handle was associated with %s.",
        u"%s could not be removed because it is the current directory.",
        u"%s could not be created because the directory is full.",
        u"Seek failed on %s.",
        u"A hardware I/O error was reported while accessing %s.",
        u"A sharing violation occurred while accessing %s.",
        u"A locking violation occurred while accessing %s.",
        u"Disk full while accessing %s.",
        u"An attempt was made to access %s past its end.",
    };
    const bool bKnown = m_cause > none && m_cause <= endOfFile;
    return LclCopyText(bKnown ? LclNameText(kTexts[m_cause], m_strFileName) : CString(), lpszError, nMaxError,
                       pnHelpContext);
}

int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EXDEV:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
        return hardIO;
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    throw CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

LPCSTR CFileException::GetCauseName(int cause)
{
    static const char* const kNames[] = {
        "none",         "genericException", "fileNotFound",     "badPath",       "tooManyOpenFiles",
        "accessDenied", "invalidFile",      "removeCurrentDir", "directoryFull", "badSeek",
        "hardIO",       "sharingViolation", "lockViolation",    "diskFull",      "endOfFile"};
    return cause >= none && cause <= endOfFile ? kNames[cause] : "unknown";
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw CFileException(cause, lOsError, lpszFileName);
}

// --- CFile ---------------------------------------------------------------------------------

J5_IMPLEMENT_RUNTIMECLASS(CFile, CObject, 0xFFFFU, nullptr)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        throw e;
}

CFile::~CFile()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    if (!m_strTempPath.empty() && std::uncaught_exceptions() == 0) {
        try {
            CFile::Close();
            return;
        } catch (...) {
            // A destructor cannot report; the target stays as it was.
        }
    }
    CFile::Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CFile::Abort();
    m_strFileName = lpszFileName;
    int nFlags = O_CLOEXEC;
    switch (nOpenFlags & 3) {
    case modeRead:
        nFlags |= O_RDONLY;
        break;
    case modeWrite:
        nFlags |= O_WRONLY;
        break;
    case modeReadWrite:
        nFlags |= O_RDWR;
        break;
    default:
        if (pError != nullptr)
            *pError = CFileException(CFileException::genericException, EINVAL, lpszFileName);
        return FALSE;
    }
    const bool bReplace =
        (nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && (nOpenFlags & 3) != modeRead;
    if (nOpenFlags & modeCreate)
        nFlags |= O_CREAT;
    const std::string strPath = MapPath(lpszFileName);
    int fd = -1;
    int nErrno = 0;
    int cause = CFileException::none;
    std::string strTemp;
    if (strPath.empty()) {
        nErrno = ENOENT;
        cause = CFileException::badPath;
    } else if (bReplace) {
        fd = OpenReplacing(strPath, nFlags, strTemp, nErrno);
        cause = fd < 0 ? OpenErrnoCause(nErrno, strPath) : CFileException::none;
    } else if ((nOpenFlags & 3) != modeRead && IsReadOnlyFile(strPath)) {
        nErrno = EACCES;
        cause = CFileException::accessDenied;
    } else {
        do {
            fd = ::open(strPath.c_str(), nFlags, 0600);
        } while (fd < 0 && errno == EINTR);
        nErrno = fd < 0 ? errno : 0;
        cause = fd < 0 ? OpenErrnoCause(nErrno, strPath) : CFileException::none;
        if (fd >= 0) {
            struct stat st {};
            if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                ::close(fd);
                fd = -1;
                nErrno = EISDIR;
                cause = CFileException::accessDenied;
            }
        }
    }
    if (fd < 0) {
        if (pError != nullptr)
            *pError = CFileException(cause, nErrno, lpszFileName);
        return FALSE;
    }
    m_strTempPath = strTemp;
    m_strTargetPath = bReplace ? strPath : std::string();
    m_hFile = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

int CFile::LclFd() const
{
    const int fd = CheckedFd(m_hFile);
    if (fd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    return fd;
}

int CFile::LclFdOrNone() const noexcept
{
    return CheckedFd(m_hFile);
}

void CFile::LclThrowErrno(int nErrno) const
{
    CFileException::ThrowErrno(nErrno, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    const int fd = LclFd();
    auto* p = static_cast<uint8_t*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = ::read(fd, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LclThrowErrno(errno);
        }
        if (n == 0)
            break;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const int fd = LclFd();
    const auto* p = static_cast<const uint8_t*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = ::write(fd, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LclThrowErrno(errno);
        }
        if (n == 0)
            throw CFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        nDone += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    const int fd = LclFd();
    int nWhence = SEEK_SET;
    if (nFrom == current)
        nWhence = SEEK_CUR;
    else if (nFrom == end)
        nWhence = SEEK_END;
    else if (nFrom != begin)
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    const off_t pos = ::lseek(fd, static_cast<off_t>(lOff), nWhence);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t pos = ::lseek(LclFd(), 0, SEEK_CUR);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (fstat(LclFd(), &st) != 0)
        LclThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (ftruncate(LclFd(), static_cast<off_t>(dwNewLen)) != 0)
        LclThrowErrno(errno);
}

void CFile::Flush()
{
    const int fd = LclFdOrNone();
    if (fd < 0)
        return;
    if (fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
        LclThrowErrno(errno);
}

void CFile::Close()
{
    const int fd = LclFdOrNone();
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    const std::string strTemp = std::move(m_strTempPath);
    const std::string strTarget = std::move(m_strTargetPath);
    m_strTempPath.clear();
    m_strTargetPath.clear();
    if (fd < 0)
        return;
    if (strTemp.empty()) {
        if (::close(fd) != 0 && errno != EINTR)
            LclThrowErrno(errno);
        return;
    }
    // The new content must be on the disk before it takes the target's name.
    int nErrno = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        nErrno = errno;
    if (::close(fd) != 0 && errno != EINTR && nErrno == 0)
        nErrno = errno;
    if (nErrno == 0 && ::rename(strTemp.c_str(), strTarget.c_str()) != 0)
        nErrno = errno;
    if (nErrno != 0) {
        (void)::unlink(strTemp.c_str());
        LclThrowErrno(nErrno);
    }
}

void CFile::Abort()
{
    const int fd = LclFdOrNone();
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (fd >= 0)
        (void)::close(fd);  // aborting: the error no longer matters
    if (!m_strTempPath.empty())
        (void)::unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
    m_strTargetPath.clear();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    (void)dwPos;
    (void)dwCount;
    (void)LclFd();
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    (void)dwPos;
    (void)dwCount;
    (void)LclFd();
}

CString CFile::GetFileName() const
{
    const CString strPath = GetFilePath();
    const int iSep =
        std::max(strPath.ReverseFind(u'\\'), std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u':')));
    return strPath.Mid(iSep + 1);
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    const int iDot = strName.ReverseFind(u'.');
    return iDot > 0 ? strName.Left(iDot) : strName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    struct stat st {};
    if (fstat(LclFd(), &st) != 0)
        return FALSE;
    FillStatus(st, m_strFileName, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    struct stat st {};
    if (lpszFileName == nullptr || stat(MapPath(lpszFileName).c_str(), &st) != 0) {
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    FillStatus(st, lpszFileName, rStatus);
    return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    const std::string strPath = MapPath(lpszFileName);
    struct stat st {};
    if (stat(strPath.c_str(), &st) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
    const bool bWasReadOnly = (st.st_mode & S_IWUSR) == 0;
    const bool bReadOnly = (status.m_attribute & readOnly) != 0;
    if (bWasReadOnly != bReadOnly) {
        const mode_t mode =
            bReadOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
        if (chmod(strPath.c_str(), mode) != 0)
            CFileException::ThrowErrno(errno, lpszFileName);
    }
    if (status.m_mtime.GetTime() != 0) {
        struct timespec times[2] = {};
        times[0].tv_sec = status.m_atime.GetTime() != 0 ? status.m_atime.GetTime() : status.m_mtime.GetTime();
        times[1].tv_sec = status.m_mtime.GetTime();
        if (utimensat(AT_FDCWD, strPath.c_str(), times, 0) != 0)
            CFileException::ThrowErrno(errno, lpszFileName);
    }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    const std::string strOld = MapPath(lpszOldName);
    const std::string strNew = MapPath(lpszNewName);
    if (renameat2(AT_FDCWD, strOld.c_str(), AT_FDCWD, strNew.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int nErrno = errno;
    if (nErrno == EINVAL || nErrno == ENOSYS) {
        // The file system cannot refuse to replace: check first, then rename.
        struct stat st {};
        if (lstat(strNew.c_str(), &st) == 0)
            nErrno = EEXIST;
        else if (::rename(strOld.c_str(), strNew.c_str()) == 0)
            return;
        else
            nErrno = errno;
    }
    throw CFileException(nErrno == ENOENT ? OpenErrnoCause(nErrno, strOld)
                                          : CFileException::ErrnoToException(nErrno),
                         nErrno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    const std::string strPath = MapPath(lpszFileName);
    if (::unlink(strPath.c_str()) == 0)
        return;
    const int nErrno = errno;
    throw CFileException(OpenErrnoCause(nErrno, strPath), nErrno, lpszFileName);
}

// --- CStdioFile ----------------------------------------------------------------------------

J5_IMPLEMENT_RUNTIMECLASS(CStdioFile, CFile, 0xFFFFU, nullptr)

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
        throw e;
}

// Writing is unbuffered: `~CFile` closes (or aborts) as for a plain file.
CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    LclDropReadBuffer();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary | typeUnicode), pError))
        return FALSE;
    m_bText = (nOpenFlags & typeBinary) == 0;
    m_bUnicode = (nOpenFlags & typeUnicode) != 0;
    m_eEncoding = m_bUnicode ? EEncoding::Utf16 : EEncoding::CodePage;
    m_bBomChecked = false;
    return TRUE;
}

void CStdioFile::LclDropReadBuffer()
{
    m_aReadBuf.clear();
    m_iRead = 0;
}

// Makes at least `n` unread bytes available when the file still has them.
bool CStdioFile::LclEnsure(size_t n)
{
    while (m_aReadBuf.size() - m_iRead < n) {
        m_aReadBuf.erase(m_aReadBuf.begin(), m_aReadBuf.begin() + static_cast<std::ptrdiff_t>(m_iRead));
        m_iRead = 0;
        const size_t nHave = m_aReadBuf.size();
        m_aReadBuf.resize(nHave + 4096);
        const UINT nGot = CFile::Read(m_aReadBuf.data() + nHave, 4096);
        m_aReadBuf.resize(nHave + nGot);
        if (nGot == 0)
            return false;
    }
    return true;
}

// One byte, CR LF read as LF in text mode.
bool CStdioFile::LclGetTextByte(uint8_t& b)
{
    if (!LclEnsure(1))
        return false;
    b = m_aReadBuf[m_iRead++];
    if (m_bText && b == '\r' && LclEnsure(1) && m_aReadBuf[m_iRead] == '\n') {
        b = '\n';
        ++m_iRead;
    }
    return true;
}

// One UTF-16 LE unit, CR LF read as LF in text mode; a dangling odd byte at the end is dropped.
bool CStdioFile::LclGetTextUnit(char16_t& ch)
{
    if (!LclEnsure(2)) {
        m_iRead = m_aReadBuf.size();
        return false;
    }
    ch = static_cast<char16_t>(m_aReadBuf[m_iRead] | (m_aReadBuf[m_iRead + 1] << 8));
    m_iRead += 2;
    if (m_bText && ch == u'\r' && LclEnsure(2) && m_aReadBuf[m_iRead] == '\n' &&
        m_aReadBuf[m_iRead + 1] == 0) {
        ch = u'\n';
        m_iRead += 2;
    }
    return true;
}

// The byte-order mark decides the encoding of a file read from its start.
void CStdioFile::LclCheckBom()
{
    if (m_bBomChecked)
        return;
    m_bBomChecked = true;
    if (GetPosition() != 0)
        return;
    if (LclEnsure(2) && m_aReadBuf[m_iRead] == 0xFF && m_aReadBuf[m_iRead + 1] == 0xFE) {
        m_eEncoding = EEncoding::Utf16;
        m_iRead += 2;
    } else if (LclEnsure(3) && m_aReadBuf[m_iRead] == 0xEF && m_aReadBuf[m_iRead + 1] == 0xBB &&
               m_aReadBuf[m_iRead + 2] == 0xBF) {
        m_eEncoding = EEncoding::Utf8;
        m_iRead += 3;
    }
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    auto* p = static_cast<uint8_t*>(lpBuf);
    UINT nDone = 0;
    uint8_t b = 0;
    while (nDone < nCount && LclGetTextByte(b))
        p[nDone++] = b;
    return nDone;
}

void CStdioFile::LclWriteRaw(const void* p, size_t n)
{
    if (!m_aReadBuf.empty() || m_iRead != 0) {
        // Writing after reading continues at the logical position, not after the read-ahead.
        const ULONGLONG pos = GetPosition();
        LclDropReadBuffer();
        (void)CFile::Seek(static_cast<LONGLONG>(pos), begin);
    }
    const auto* q = static_cast<const uint8_t*>(p);
    while (n > 0) {
        const UINT nChunk = static_cast<UINT>(std::min<size_t>(n, 0x40000000));
        CFile::Write(q, nChunk);
        q += nChunk;
        n -= nChunk;
    }
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (!m_bText) {
        LclWriteRaw(lpBuf, nCount);
        return;
    }
    const auto* p = static_cast<const uint8_t*>(lpBuf);
    std::vector<uint8_t> out;
    out.reserve(nCount + nCount / 8);
    for (UINT i = 0; i < nCount; ++i) {
        if (p[i] == '\n' && (i == 0 || p[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(p[i]);
    }
    LclWriteRaw(out.data(), out.size());
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (nFrom == current)
        lOff += static_cast<LONGLONG>(GetPosition()) - static_cast<LONGLONG>(CFile::GetPosition());
    LclDropReadBuffer();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_aReadBuf.size() - m_iRead);
}

ULONGLONG CStdioFile::GetLength() const
{
    return CFile::GetLength();
}

void CStdioFile::Flush()
{
    CFile::Flush();
}

void CStdioFile::Close()
{
    LclDropReadBuffer();
    CFile::Close();
}

void CStdioFile::Abort()
{
    LclDropReadBuffer();
    CFile::Abort();
}

BOOL CStdioFile::ReadString(CString& rString)
{
    LclCheckBom();
    bool bAny = false;
    std::u16string line;
    if (m_eEncoding == EEncoding::Utf16) {
        char16_t ch = 0;
        while (LclGetTextUnit(ch)) {
            bAny = true;
            if (ch == u'\n')
                break;
            line += ch;
        }
    } else {
        std::string bytes;
        uint8_t b = 0;
        while (LclGetTextByte(b)) {
            bAny = true;
            if (b == '\n')
                break;
            bytes += static_cast<char>(b);
        }
        line = m_eEncoding == EEncoding::Utf8 ? plat_win::Utf8ToUtf16(bytes) : plat_win::AnsiToUtf16(bytes);
    }
    rString = CString(std::u16string_view(line));
    return bAny ? TRUE : FALSE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    LclCheckBom();
    std::u16string text;
    bool bAny = false;
    while (text.size() + 1 < nMax) {
        if (m_eEncoding == EEncoding::Utf16) {
            char16_t ch = 0;
            if (!LclGetTextUnit(ch))
                break;
            bAny = true;
            text += ch;
            if (ch == u'\n')
                break;
            continue;
        }
        // One whole character of the 8-bit encoding, taken only when it fits the buffer.
        if (!LclEnsure(1))
            break;
        const uint8_t b = m_aReadBuf[m_iRead];
        size_t nLen = 1;
        if (m_eEncoding == EEncoding::CodePage && IsDBCSLeadByte(b))
            nLen = 2;
        else if (m_eEncoding == EEncoding::Utf8 && b >= 0xC0)
            nLen = b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : 2);
        if (!LclEnsure(nLen))
            nLen = m_aReadBuf.size() - m_iRead;
        if (m_bText && b == '\r' && LclEnsure(2) && m_aReadBuf[m_iRead + 1] == '\n')
            nLen = 2;
        const std::string bytes(reinterpret_cast<const char*>(m_aReadBuf.data() + m_iRead), nLen);
        std::u16string conv = bytes == "\r\n" && m_bText       ? std::u16string(u"\n")
                              : m_eEncoding == EEncoding::Utf8 ? plat_win::Utf8ToUtf16(bytes)
                                                               : plat_win::AnsiToUtf16(bytes);
        if (text.size() + conv.size() + 1 > nMax)
            break;
        m_iRead += nLen;
        bAny = true;
        text += conv;
        if (!conv.empty() && conv.back() == u'\n')
            break;
    }
    if (!bAny)
        return nullptr;
    std::copy(text.begin(), text.end(), lpsz);
    lpsz[text.size()] = 0;
    return lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == nullptr)
        throw CFileException(CFileException::genericException, EINVAL, m_strFileName);
    std::u16string text;
    for (const char16_t* p = lpsz; *p != 0; ++p) {
        if (m_bText && *p == u'\n' && (p == lpsz || p[-1] != u'\r'))
            text += u'\r';
        text += *p;
    }
    if (m_bUnicode) {
        std::vector<uint8_t> bytes;
        if (GetPosition() == 0)
            bytes = {0xFF, 0xFE};
        for (char16_t c : text) {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        LclWriteRaw(bytes.data(), bytes.size());
    } else {
        const std::string bytes = plat_win::Utf16ToAnsi(text);
        LclWriteRaw(bytes.data(), bytes.size());
    }
}

// --- CMemFile ------------------------------------------------------------------------------

J5_IMPLEMENT_RUNTIMECLASS(CMemFile, CFile, 0xFFFFU, nullptr)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes == 0 ? 1024 : nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    LclFree();
}

void CMemFile::LclFree() noexcept
{
    if (m_bAutoDelete && m_lpBuffer != nullptr)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    LclFree();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
    // A fixed block holds data to read; a growable one starts empty, as the platform does.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    m_nGrowBytes = nGrowBytes;
    m_bAutoDelete = nGrowBytes != 0;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_bAutoDelete = true;
    LclFree();
    m_nGrowBytes = 1024;
    return p;
}

BOOL CMemFile::Open(LPCTSTR /*lpszFileName*/, UINT /*nOpenFlags*/, CFileException* /*pError*/)
{
    AfxThrowNotSupportedException();
}

void CMemFile::LclGrow(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    size_t nAlloc = m_nBufferSize;
    while (nAlloc < nNewSize) {
        if (nAlloc > std::numeric_limits<size_t>::max() - m_nGrowBytes)
            AfxThrowMemoryException();
        nAlloc += m_nGrowBytes;
    }
    auto* p = static_cast<BYTE*>(std::realloc(m_lpBuffer, nAlloc));
    if (p == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nAlloc;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t nEnd = m_nPosition + nCount;
    LclGrow(nEnd);
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    m_nFileSize = std::max(m_nFileSize, nEnd);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin)
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (lOff < -base || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<size_t>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > std::numeric_limits<size_t>::max() / 2)
        AfxThrowMemoryException();
    const auto n = static_cast<size_t>(dwNewLen);
    LclGrow(n);
    if (n > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Close()
{
    LclFree();
    m_nGrowBytes = m_nGrowBytes == 0 ? 1024 : m_nGrowBytes;
    m_bAutoDelete = true;
}

void CMemFile::Abort()
{
    Close();
}

void CMemFile::LockRange(ULONGLONG /*dwPos*/, ULONGLONG /*dwCount*/)
{
    AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(ULONGLONG /*dwPos*/, ULONGLONG /*dwCount*/)
{
    AfxThrowNotSupportedException();
}
