#pragma once

// `CArchive`: the binary stream every PC-side file is written and read through. Values are
// little-endian with their own width; strings, counts and object records have the exact
// forms below, which the system's files depend on byte for byte.
//
// - `CString`: FF FE FF, the length in UTF-16 units (one byte below 0xFF; else FF and 16 bits
//   below 0xFFFE; else FF FFFF and 32 bits), then UTF-16 LE. Read also: the untagged 8-bit form
//   (the same length ladder in bytes, then legacy code-page text) and the 64-bit length.
// - Counts: 16 bits below 0xFFFF, else FFFF and 32 bits (then FFFFFFFF and 64 bits).
// - Objects: a class record (new class: FFFF, 16-bit schema, 16-bit name length, 8-bit name;
//   known class: 0x8000 | index), then the object's own fields; a stored object again: its
//   index; null: 0. Classes and objects share one index counter that starts at 1; from
//   0x7FFF on, an index is written as 7FFF and 32 bits (classes with bit 31 set).
//
// A short read raises `CArchiveException::endOfFile`; writing to a loading archive raises
// `readOnly`, reading from a storing one `writeOnly`.

#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Mfc/mfc_object.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_types.h"

#include <concepts>
#include <memory>
#include <unordered_map>
#include <vector>

class CFile;
class CDocument;

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
        bufferFull = 8,
    };
    static constexpr int generic = genericException;

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
    ~CArchiveException() override;
    CArchiveException(const CArchiveException&) = default;
    CArchiveException& operator=(const CArchiveException&) = default;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    // The enumerator's name ("endOfFile"), "unknown" for other values.
    static LPCSTR GetCauseName(int cause);

    int m_cause = none;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

// One archive over one open file, used by one thread. The file must outlive the archive;
// `Close` (or destruction) flushes a storing archive, `Abort` drops what is buffered.
class CArchive final {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();  // closes unless aborted or `bNoFlushOnDelete`; never raises
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const noexcept { return (m_nMode & load) != 0; }
    BOOL IsStoring() const noexcept { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const noexcept { return FALSE; }
    // Whether the read-ahead holds no unread bytes (the file itself may still have some).
    BOOL IsBufferEmpty() const noexcept;
    CFile* GetFile() const noexcept { return m_pFile; }

    // The schema of the object being read, once; then (UINT)-1.
    UINT GetObjectSchema() noexcept;
    void SetObjectSchema(UINT nSchema) noexcept { m_nObjectSchema = nSchema; }

    // Raw bytes. `Read` returns how many there were (fewer only at the end).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: hands the buffer to the file. Loading: moves the file back to what was consumed.
    void Flush();
    void Close();
    void Abort() noexcept;

    // Text lines in UTF-16 without any length; `ReadString` stops after `\n` (dropped with
    // a preceding `\r` in the `CString` form) and returns FALSE / null at the end.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    // Object records (see the file comment). `ReadObject` returns a new object the caller
    // owns, or one read earlier from this archive; a stored class that is not registered, or
    // not derived from `pClass`, raises `badClass`; an index that names nothing `badIndex`.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives an object an index without writing it (an object the reader already knows).
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) noexcept;
    void SetLoadParams(UINT nGrowBy = 1024) noexcept;

    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // String forms for the string classes and the collections.
    void LclWriteString(const CString& str);
    void LclWriteString(const CStringA& str);
    // Either stored form, converted to the asked width; on failure the output is emptied.
    void LclReadString(CString& str);
    void LclReadString(CStringA& str);

    CArchive& operator<<(BYTE by) { return LclPut(by); }
    CArchive& operator<<(char ch) { return LclPut(static_cast<BYTE>(ch)); }
    CArchive& operator<<(int8_t n) { return LclPut(static_cast<BYTE>(n)); }
    CArchive& operator<<(WORD w) { return LclPut(w); }
    CArchive& operator<<(SHORT n) { return LclPut(static_cast<WORD>(n)); }
    CArchive& operator<<(char16_t ch) { return LclPut(static_cast<WORD>(ch)); }
    CArchive& operator<<(LONG l) { return LclPut(static_cast<DWORD>(l)); }
    CArchive& operator<<(DWORD dw) { return LclPut(dw); }
    CArchive& operator<<(LONGLONG n) { return LclPut(static_cast<ULONGLONG>(n)); }
    CArchive& operator<<(ULONGLONG n) { return LclPut(n); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    // One byte, 0 or 1. Only a real `bool`: a pointer must not turn into one silently.
    template <typename B>
    requires std::same_as<B, bool> CArchive& operator<<(B b) { return LclPut(static_cast<BYTE>(b ? 1 : 0)); }

    CArchive& operator>>(BYTE& by) { return LclGet(by); }
    CArchive& operator>>(char& ch);
    CArchive& operator>>(int8_t& n);
    CArchive& operator>>(WORD& w) { return LclGet(w); }
    CArchive& operator>>(SHORT& n);
    CArchive& operator>>(char16_t& ch);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw) { return LclGet(dw); }
    CArchive& operator>>(LONGLONG& n);
    CArchive& operator>>(ULONGLONG& n) { return LclGet(n); }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(bool& b);

    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    struct SLoadEntry {
        const void* p = nullptr;
        bool bClass = false;
    };

    CArchive& LclPut(BYTE v);
    CArchive& LclPut(WORD v);
    CArchive& LclPut(DWORD v);
    CArchive& LclPut(ULONGLONG v);
    CArchive& LclGet(BYTE& v);
    CArchive& LclGet(WORD& v);
    CArchive& LclGet(DWORD& v);
    CArchive& LclGet(ULONGLONG& v);
    void LclWriteBytes(const void* p, size_t n);
    void LclReadExact(void* p, size_t n);
    void LclCheckStoring() const;
    void LclCheckLoading() const;
    bool LclFillBuffer(size_t nWanted);
    void LclCheckCount() const;
    [[noreturn]] void LclThrow(int cause) const;
    uint64_t LclReadStringLength(bool& bWide);
    void LclWriteStringLength(uint64_t nLength, bool bWide);

    CFile* m_pFile = nullptr;
    UINT m_nMode = store;
    size_t m_nBufSize = 4096;
    std::vector<BYTE> m_buf;  // storing: pending bytes; loading: read-ahead from m_iBuf on
    size_t m_iBuf = 0;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;  // next index of the shared class/object counter
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<SLoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator<<(CArchive& ar, const CStringA& str);
CArchive& operator<<(CArchive& ar, const char16_t* psz);
CArchive& operator<<(CArchive& ar, const char* psz);
CArchive& operator>>(CArchive& ar, CString& str);
CArchive& operator>>(CArchive& ar, CStringA& str);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
// Geometry records as their four or two 32-bit fields.
CArchive& operator<<(CArchive& ar, const RECT& rc);
CArchive& operator>>(CArchive& ar, RECT& rc);
CArchive& operator<<(CArchive& ar, const POINT& pt);
CArchive& operator>>(CArchive& ar, POINT& pt);
CArchive& operator<<(CArchive& ar, const SIZE& sz);
CArchive& operator>>(CArchive& ar, SIZE& sz);
