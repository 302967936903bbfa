#include "Platform/Mfc/mfc_archive.h"

#include "Platform/Mfc/mfc_file.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000U;
constexpr DWORD kMaxMapCount = 0x3FFFFFFEU;
// A string is read in pieces of this many units, so a damaged length can only make the
// reader allocate as much as the file really holds.
constexpr size_t kStringChunk = 4096;

}  // namespace

// --- CArchiveException ---------------------------------------------------------------------

J5_IMPLEMENT_RUNTIMECLASS(CArchiveException, CException, 0xFFFFU, nullptr)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CArchiveException::~CArchiveException() = default;

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    static const char16_t* const kTexts[] = {
        u"",
        u"An unexpected error occurred while reading or writing %s.",
        u"An attempt was made to write to %s while it was being read.",
        u"An attempt was made to read %s past its end.",
        u"An attempt was made to read from %s while it was being written.",
        u"%s has an invalid format.",
        u"%s contains an unexpected object.",
        u"%s contains an incorrect schema.",
        u"The buffer of %s is full.",
    };
    const bool bKnown = m_cause > none && m_cause <= bufferFull;
    return LclCopyText(bKnown ? LclNameText(kTexts[m_cause], m_strFileName) : CString(), lpszError, nMaxError,
                       pnHelpContext);
}

LPCSTR CArchiveException::GetCauseName(int cause)
{
    static const char* const kNames[] = {"none",      "genericException", "readOnly",
                                         "endOfFile", "writeOnly",        "badIndex",
                                         "badClass",  "badSchema",        "bufferFull"};
    return cause >= none && cause <= bufferFull ? kNames[cause] : "unknown";
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw CArchiveException(cause, lpszArchiveName);
}

// --- CArchive: set-up and raw bytes ----------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* /*lpBuf*/)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(nBufSize < 128 ? 128 : static_cast<size_t>(nBufSize))
{
    if (m_pFile != nullptr)
        m_strFileName = m_pFile->GetFilePath();
    m_buf.reserve(m_nBufSize);
    m_loadArray.push_back(SLoadEntry{});  // index 0: the null object
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
            // A destructor cannot report; callers that need the result call Close themselves.
            Abort();
        }
    }
}

BOOL CArchive::IsBufferEmpty() const noexcept
{
    return IsLoading() ? (m_iBuf >= m_buf.size() ? TRUE : FALSE) : (m_buf.empty() ? TRUE : FALSE);
}

UINT CArchive::GetObjectSchema() noexcept
{
    const UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

void CArchive::LclThrow(int cause) const
{
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::LclCheckStoring() const
{
    if (!IsStoring())
        LclThrow(CArchiveException::readOnly);
    if (m_pFile == nullptr)
        LclThrow(CArchiveException::genericException);
}

void CArchive::LclCheckLoading() const
{
    if (!IsLoading())
        LclThrow(CArchiveException::writeOnly);
    if (m_pFile == nullptr)
        LclThrow(CArchiveException::genericException);
}

bool CArchive::LclFillBuffer(size_t nWanted)
{
    if (m_iBuf > 0) {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_iBuf));
        m_iBuf = 0;
    }
    while (m_buf.size() < nWanted) {
        const size_t nHave = m_buf.size();
        const size_t nAsk = std::max(m_nBufSize, nWanted - nHave);
        m_buf.resize(nHave + nAsk);
        const UINT nGot =
            m_pFile->Read(m_buf.data() + nHave, static_cast<UINT>(std::min<size_t>(nAsk, 0x40000000)));
        m_buf.resize(nHave + nGot);
        if (nGot == 0)
            return false;
    }
    return true;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    LclCheckLoading();
    auto* p = static_cast<BYTE*>(lpBuf);
    size_t nDone = 0;
    while (nDone < nMax) {
        const size_t nAvail = m_buf.size() - m_iBuf;
        if (nAvail == 0) {
            const size_t nRest = nMax - nDone;
            if (nRest >= m_nBufSize) {
                // Large blocks go straight from the file.
                const UINT nGot = m_pFile->Read(p + nDone, static_cast<UINT>(nRest));
                nDone += nGot;
                break;
            }
            if (!LclFillBuffer(1))
                break;
            continue;
        }
        const size_t n = std::min(nAvail, static_cast<size_t>(nMax) - nDone);
        std::memcpy(p + nDone, m_buf.data() + m_iBuf, n);
        m_iBuf += n;
        nDone += n;
    }
    return static_cast<UINT>(nDone);
}

void CArchive::LclReadExact(void* p, size_t n)
{
    LclCheckLoading();
    if (m_buf.size() - m_iBuf < n && !LclFillBuffer(n))
        LclThrow(CArchiveException::endOfFile);
    std::memcpy(p, m_buf.data() + m_iBuf, n);
    m_iBuf += n;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    LclCheckStoring();
    LclWriteBytes(lpBuf, nMax);
}

void CArchive::LclWriteBytes(const void* p, size_t n)
{
    LclCheckStoring();
    const auto* q = static_cast<const BYTE*>(p);
    if (m_buf.size() + n > m_nBufSize) {
        Flush();
        if (n >= m_nBufSize) {
            m_pFile->Write(q, static_cast<UINT>(n));
            return;
        }
    }
    m_buf.insert(m_buf.end(), q, q + n);
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsLoading()) {
        const size_t nUnread = m_buf.size() - m_iBuf;
        m_buf.clear();
        m_iBuf = 0;
        if (nUnread > 0)
            (void)m_pFile->Seek(-static_cast<LONGLONG>(nUnread), CFile::current);
        return;
    }
    if (!m_buf.empty()) {
        // Cleared first: a failed write must not be retried from the destructor.
        std::vector<BYTE> pending;
        pending.swap(m_buf);
        m_buf.reserve(m_nBufSize);
        m_pFile->Write(pending.data(), static_cast<UINT>(pending.size()));
    }
}

void CArchive::Close()
{
    if (m_pFile == nullptr)
        return;
    try {
        Flush();
    } catch (...) {
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

void CArchive::Abort() noexcept
{
    m_buf.clear();
    m_iBuf = 0;
    m_pFile = nullptr;
}

// --- Values ----------------------------------------------------------------------------------

CArchive& CArchive::LclPut(BYTE v)
{
    LclWriteBytes(&v, 1);
    return *this;
}

CArchive& CArchive::LclPut(WORD v)
{
    const BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    LclWriteBytes(b, 2);
    return *this;
}

CArchive& CArchive::LclPut(DWORD v)
{
    BYTE b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
    LclWriteBytes(b, 4);
    return *this;
}

CArchive& CArchive::LclPut(ULONGLONG v)
{
    BYTE b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
    LclWriteBytes(b, 8);
    return *this;
}

CArchive& CArchive::LclGet(BYTE& v)
{
    LclReadExact(&v, 1);
    return *this;
}

CArchive& CArchive::LclGet(WORD& v)
{
    BYTE b[2];
    LclReadExact(b, 2);
    v = static_cast<WORD>(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::LclGet(DWORD& v)
{
    BYTE b[4];
    LclReadExact(b, 4);
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<DWORD>(b[i]) << (8 * i);
    return *this;
}

CArchive& CArchive::LclGet(ULONGLONG& v)
{
    BYTE b[8];
    LclReadExact(b, 8);
    v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<ULONGLONG>(b[i]) << (8 * i);
    return *this;
}

CArchive& CArchive::operator<<(float f)
{
    DWORD bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return LclPut(bits);
}

CArchive& CArchive::operator<<(double d)
{
    ULONGLONG bits = 0;
    std::memcpy(&bits, &d, sizeof(bits));
    return LclPut(bits);
}

CArchive& CArchive::operator>>(char& ch)
{
    BYTE b = 0;
    LclGet(b);
    ch = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator>>(int8_t& n)
{
    BYTE b = 0;
    LclGet(b);
    n = static_cast<int8_t>(b);
    return *this;
}

CArchive& CArchive::operator>>(SHORT& n)
{
    WORD w = 0;
    LclGet(w);
    n = static_cast<SHORT>(w);
    return *this;
}

CArchive& CArchive::operator>>(char16_t& ch)
{
    WORD w = 0;
    LclGet(w);
    ch = static_cast<char16_t>(w);
    return *this;
}

CArchive& CArchive::operator>>(LONG& l)
{
    DWORD dw = 0;
    LclGet(dw);
    l = static_cast<LONG>(dw);
    return *this;
}

CArchive& CArchive::operator>>(LONGLONG& n)
{
    ULONGLONG u = 0;
    LclGet(u);
    n = static_cast<LONGLONG>(u);
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    DWORD bits = 0;
    LclGet(bits);
    std::memcpy(&f, &bits, sizeof(f));
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    ULONGLONG bits = 0;
    LclGet(bits);
    std::memcpy(&d, &bits, sizeof(d));
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by = 0;
    LclGet(by);
    b = by != 0;
    return *this;
}

// --- Counts and strings ---------------------------------------------------------------------

DWORD_PTR CArchive::ReadCount()
{
    WORD w = 0;
    LclGet(w);
    if (w != 0xFFFF)
        return w;
    DWORD dw = 0;
    LclGet(dw);
    if (dw != 0xFFFFFFFFU)
        return dw;
    ULONGLONG q = 0;
    LclGet(q);
    return static_cast<DWORD_PTR>(q);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        LclPut(static_cast<WORD>(dwCount));
        return;
    }
    LclPut(static_cast<WORD>(0xFFFF));
    if (dwCount < 0xFFFFFFFFU) {
        LclPut(static_cast<DWORD>(dwCount));
        return;
    }
    LclPut(static_cast<DWORD>(0xFFFFFFFFU));
    LclPut(static_cast<ULONGLONG>(dwCount));
}

void CArchive::LclWriteStringLength(uint64_t nLength, bool bWide)
{
    if (bWide) {
        LclPut(static_cast<BYTE>(0xFF));
        LclPut(static_cast<WORD>(0xFFFE));
    }
    if (nLength < 0xFF) {
        LclPut(static_cast<BYTE>(nLength));
    } else if (nLength < 0xFFFE) {
        LclPut(static_cast<BYTE>(0xFF));
        LclPut(static_cast<WORD>(nLength));
    } else if (nLength < 0xFFFFFFFFU) {
        LclPut(static_cast<BYTE>(0xFF));
        LclPut(static_cast<WORD>(0xFFFF));
        LclPut(static_cast<DWORD>(nLength));
    } else {
        LclPut(static_cast<BYTE>(0xFF));
        LclPut(static_cast<WORD>(0xFFFF));
        LclPut(static_cast<DWORD>(0xFFFFFFFFU));
        LclPut(static_cast<ULONGLONG>(nLength));
    }
}

uint64_t CArchive::LclReadStringLength(bool& bWide)
{
    bWide = false;
    BYTE b = 0;
    LclGet(b);
    if (b < 0xFF)
        return b;
    WORD w = 0;
    LclGet(w);
    if (w == 0xFFFE) {
        // The UTF-16 mark; the length ladder starts again behind it.
        bWide = true;
        LclGet(b);
        if (b < 0xFF)
            return b;
        LclGet(w);
    }
    if (w < 0xFFFF)
        return w;
    DWORD dw = 0;
    LclGet(dw);
    if (dw < 0xFFFFFFFFU)
        return dw;
    ULONGLONG q = 0;
    LclGet(q);
    return q;
}

void CArchive::LclWriteString(const CString& str)
{
    LclCheckStoring();
    LclWriteStringLength(static_cast<uint64_t>(str.GetLength()), true);
    std::vector<BYTE> bytes(static_cast<size_t>(str.GetLength()) * 2);
    for (int i = 0; i < str.GetLength(); ++i) {
        const char16_t c = str.GetString()[i];
        bytes[2 * static_cast<size_t>(i)] = static_cast<BYTE>(c & 0xFF);
        bytes[2 * static_cast<size_t>(i) + 1] = static_cast<BYTE>(c >> 8);
    }
    if (!bytes.empty())
        LclWriteBytes(bytes.data(), bytes.size());
}

void CArchive::LclWriteString(const CStringA& str)
{
    LclCheckStoring();
    LclWriteStringLength(static_cast<uint64_t>(str.GetLength()), false);
    if (str.GetLength() > 0)
        LclWriteBytes(str.GetString(), static_cast<size_t>(str.GetLength()));
}

void CArchive::LclReadString(CString& str)
{
    try {
        bool bWide = false;
        const uint64_t nLength = LclReadStringLength(bWide);
        std::u16string text;
        std::string narrow;
        std::vector<BYTE> chunk;
        for (uint64_t nDone = 0; nDone < nLength;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kStringChunk, nLength - nDone));
            chunk.resize(bWide ? n * 2 : n);
            LclReadExact(chunk.data(), chunk.size());
            if (bWide) {
                for (size_t i = 0; i < n; ++i)
                    text += static_cast<char16_t>(chunk[2 * i] | (chunk[2 * i + 1] << 8));
            } else {
                narrow.append(reinterpret_cast<const char*>(chunk.data()), n);
            }
            nDone += n;
        }
        if (!bWide)
            text = plat_win::AnsiToUtf16(narrow);
        str = CString(std::u16string_view(text));
    } catch (...) {
        str.Empty();
        throw;
    }
}

void CArchive::LclReadString(CStringA& str)
{
    CString wide;
    try {
        LclReadString(wide);
    } catch (...) {
        str.Empty();
        throw;
    }
    str = CStringA(wide);
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    LclCheckStoring();
    if (lpsz == nullptr)
        return;
    const size_t n = plat_win::WideLength(lpsz);
    std::vector<BYTE> bytes(n * 2);
    for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = static_cast<BYTE>(lpsz[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(lpsz[i] >> 8);
    }
    if (!bytes.empty())
        LclWriteBytes(bytes.data(), bytes.size());
}

BOOL CArchive::ReadString(CString& rString)
{
    std::u16string line;
    bool bAny = false;
    BYTE b[2];
    while (Read(b, 2) == 2) {
        bAny = true;
        const auto ch = static_cast<char16_t>(b[0] | (b[1] << 8));
        if (ch == u'\n')
            break;
        line += ch;
    }
    if (!line.empty() && line.back() == u'\r')
        line.pop_back();
    rString = CString(std::u16string_view(line));
    return bAny ? TRUE : FALSE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    UINT n = 0;
    BYTE b[2];
    while (n + 1 < nMax && Read(b, 2) == 2) {
        const auto ch = static_cast<char16_t>(b[0] | (b[1] << 8));
        lpsz[n++] = ch;
        if (ch == u'\n')
            break;
    }
    lpsz[n] = 0;
    return n == 0 ? nullptr : lpsz;
}

// --- Objects and classes --------------------------------------------------------------------

void CArchive::SetStoreParams(UINT /*nHashSize*/, UINT /*nBlockSize*/) noexcept {}

void CArchive::SetLoadParams(UINT /*nGrowBy*/) noexcept {}

void CArchive::LclCheckCount() const
{
    if (m_nMapCount >= kMaxMapCount)
        LclThrow(CArchiveException::badIndex);
}

void CArchive::MapObject(const CObject* pOb)
{
    LclCheckCount();
    if (IsStoring()) {
        if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap[pOb] = m_nMapCount++;
    } else {
        m_loadArray.push_back(SLoadEntry{pOb, false});
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    LclCheckStoring();
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFFU)
        AfxThrowNotSupportedException();  // not declared serializable
    const auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        const DWORD nIndex = it->second;
        if (nIndex < kBigObjectTag) {
            LclPut(static_cast<WORD>(kClassTag | nIndex));
        } else {
            LclPut(kBigObjectTag);
            LclPut(static_cast<DWORD>(kBigClassTag | nIndex));
        }
        return;
    }
    LclCheckCount();
    LclPut(kNewClassTag);
    pClassRef->Store(*this);
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    LclCheckStoring();
    if (pOb == nullptr) {
        LclPut(kNullTag);
        return;
    }
    const auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        const DWORD nIndex = it->second;
        if (nIndex < kBigObjectTag) {
            LclPut(static_cast<WORD>(nIndex));
        } else {
            LclPut(kBigObjectTag);
            LclPut(nIndex);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    LclCheckCount();
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    LclCheckLoading();
    WORD wTag = 0;
    LclGet(wTag);
    DWORD obTag = 0;
    if (wTag == kBigObjectTag)
        LclGet(obTag);
    else
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);

    if (!(obTag & kBigClassTag)) {
        if (pObTag == nullptr)
            LclThrow(CArchiveException::badIndex);  // an object where a class was expected
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr)
            LclThrow(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                LclThrow(CArchiveException::badSchema);
            m_schemaMap[pClassRef] = nSchema;
        }
        LclCheckCount();
        m_loadArray.push_back(SLoadEntry{pClassRef, true});
        ++m_nMapCount;
    } else {
        const DWORD nIndex = obTag & ~kBigClassTag;
        if (nIndex == 0 || nIndex >= m_loadArray.size() || !m_loadArray[nIndex].bClass)
            LclThrow(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[nIndex].p));
        const auto it = m_schemaMap.find(pClassRef);
        nSchema = it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        LclThrow(CArchiveException::badClass);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        (void)ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    LclCheckLoading();
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].bClass)
            LclThrow(CArchiveException::badIndex);
        if (obTag != 0 && m_loadArray[obTag].p == nullptr)
            LclThrow(CArchiveException::badIndex);  // an object whose reading failed
        auto* pOb = static_cast<CObject*>(const_cast<void*>(m_loadArray[obTag].p));
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            LclThrow(CArchiveException::badClass);
        return pOb;
    }
    std::unique_ptr<CObject> pOb(pClassRef->CreateObject());
    if (!pOb)
        LclThrow(CArchiveException::badClass);
    LclCheckCount();
    const size_t iEntry = m_loadArray.size();
    m_loadArray.push_back(SLoadEntry{pOb.get(), false});
    ++m_nMapCount;
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object goes; nothing may refer to it later in this archive.
        m_loadArray[iEntry].p = nullptr;
        m_nObjectSchema = nSchemaSave;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb.release();
}

// --- Free operators -------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const CString& str)
{
    ar.LclWriteString(str);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CStringA& str)
{
    ar.LclWriteString(str);
    return ar;
}

CArchive& operator<<(CArchive& ar, const char16_t* psz)
{
    ar.LclWriteString(CString(psz));
    return ar;
}

CArchive& operator<<(CArchive& ar, const char* psz)
{
    ar.LclWriteString(CStringA(psz));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& str)
{
    ar.LclReadString(str);
    return ar;
}

CArchive& operator>>(CArchive& ar, CStringA& str)
{
    ar.LclReadString(str);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator<<(CArchive& ar, const RECT& rc)
{
    return ar << rc.left << rc.top << rc.right << rc.bottom;
}

CArchive& operator>>(CArchive& ar, RECT& rc)
{
    RECT r{};
    ar >> r.left >> r.top >> r.right >> r.bottom;
    rc = r;
    return ar;
}

CArchive& operator<<(CArchive& ar, const POINT& pt)
{
    return ar << pt.x << pt.y;
}

CArchive& operator>>(CArchive& ar, POINT& pt)
{
    POINT p{};
    ar >> p.x >> p.y;
    pt = p;
    return ar;
}

CArchive& operator<<(CArchive& ar, const SIZE& sz)
{
    return ar << sz.cx << sz.cy;
}

CArchive& operator>>(CArchive& ar, SIZE& sz)
{
    SIZE s{};
    ar >> s.cx >> s.cy;
    sz = s;
    return ar;
}
