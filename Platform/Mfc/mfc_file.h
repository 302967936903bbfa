#pragma once

// Files of the PC side: `CFile` (binary, unbuffered), `CStdioFile` (text lines with CR LF
// line ends, in the legacy code page or UTF-16 LE), `CMemFile` (a growable byte block), and
// `CFileException` with the platform's causes. Paths keep their Windows form (`C:\...`,
// `\\host\share\...`) and are mapped under J5_ROOT at this boundary; share modes are accepted
// and not enforced. New files get mode 0600.
//
// A file opened with `modeCreate` (and no `modeNoTruncate`) for writing replaces its target
// only when it is closed: it is written under a temporary name in the same folder and renamed
// over the target by `Close`, so a crash or an `Abort` leaves the previous file whole. The
// destructor closes it too, except while an exception unwinds the stack, when it aborts.

#include "Platform/Mfc/mfc_datetime.h"
#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_const.h"
#include "Platform/Win/win_types.h"

#include <string>
#include <vector>

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // `lOsError` is the `errno` value behind the cause (-1: none).
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
    ~CFileException() override;
    CFileException(const CFileException&) = default;
    CFileException& operator=(const CFileException&) = default;

    // "<file> was not found." and the like; FALSE for cause `none`.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The cause for a POSIX `errno` value and for a Windows error code.
    static int ErrnoToException(int nErrno);
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    // The enumerator's name ("fileNotFound"), "unknown" outside 0-14.
    static LPCSTR GetCauseName(int cause);

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    BYTE m_padding = 0;
    TCHAR m_szFullName[_MAX_PATH] = {};
};

// One open file; every failure raises `CFileException` except in `Open`, which reports it.
class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        typeUnicode = 0x00400,
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,
        typeBinary = 0x08000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static const HANDLE hFileNull;

    CFile() = default;
    // Opens at once; failure raises `CFileException`.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;  // closes, ignoring errors
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in `*pError` when given. A folder, and a read-only file
    // to be replaced, are refused (`accessDenied`), as on the platform.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Bytes read; fewer than asked only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // All or an exception (`diskFull` when the disk takes fewer bytes).
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { (void)Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    // A replacing file takes its target's place here (failure: `CFileException`, target kept).
    virtual void Close();
    // Closes without raising anything; a replacing file is dropped and its target kept.
    virtual void Abort();
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

    // The path as given to `Open`, its last component, and that without its extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when the path does not exist.
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Applies the modification and access times and the read-only attribute.
    static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
    // Fails (`accessDenied`) when the new name exists, as the platform's rename does.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    // Open: the descriptor cast to a handle; closed: `hFileNull`.
    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    int LclFd() const;  // raises `invalidFile` when closed
    int LclFdOrNone() const noexcept;
    [[noreturn]] void LclThrowErrno(int nErrno) const;

    CString m_strFileName;
    BOOL m_bCloseOnDelete = FALSE;

private:
    std::string m_strTempPath;    // replacing file: its temporary name, else empty
    std::string m_strTargetPath;  // replacing file: the mapped target
};

// Text files. In text mode (the default) `\n` is written as CR LF and CR LF is read as `\n`
// (a lone LF reads as `\n` too). Text is 8-bit in the legacy code page, or UTF-16 LE with a
// byte-order mark when opened with `typeUnicode`; a file that starts with a UTF-16 LE or UTF-8
// byte-order mark is read in that encoding whatever the flags.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The next line without its line end; FALSE at the end of the file with nothing read.
    virtual BOOL ReadString(CString& rString);
    // At most `nMax` - 1 characters, the `\n` kept; null at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

private:
    enum class EEncoding { CodePage, Utf16, Utf8 };

    bool LclEnsure(size_t n);
    bool LclGetTextByte(uint8_t& b);
    bool LclGetTextUnit(char16_t& ch);
    void LclDropReadBuffer();
    void LclCheckBom();
    void LclWriteRaw(const void* p, size_t n);

    bool m_bText = true;
    bool m_bUnicode = false;
    bool m_bBomChecked = false;
    EEncoding m_eEncoding = EEncoding::CodePage;
    std::vector<uint8_t> m_aReadBuf;
    size_t m_iRead = 0;  // read-ahead: bytes before m_iRead are consumed
};

// A file in memory. The block is owned (and grown by `nGrowBytes`) unless attached with a
// grow size of 0, in which case writing past its end raises `CMemoryException`.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Uses the caller's block; with `nGrowBytes` > 0 it must come from `malloc` and becomes
    // the file's to grow and free.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the block over (the caller frees it with `free`) and empties the file.
    BYTE* Detach();

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;

private:
    void LclGrow(size_t nNewSize);
    void LclFree() noexcept;

    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    size_t m_nGrowBytes = 1024;
    bool m_bAutoDelete = true;
};
