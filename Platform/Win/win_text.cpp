#include "Platform/Win/win_text.h"

#include "Platform/Win/win_error.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr UINT kDefaultLegacyCodePage = 932;

struct CodePageName {
    UINT uCodePage;
    const char* pszCharset;
};

// The code pages the system's language modes and old files use, plus the common Western and
// Unicode ones. Every name is one glibc's iconv knows.
constexpr CodePageName kCodePages[] = {
    {932, "CP932"},         {936, "CP936"},        {949, "CP949"},        {950, "CP950"},
    {874, "CP874"},         {437, "CP437"},        {850, "CP850"},        {866, "CP866"},
    {1250, "CP1250"},       {1251, "CP1251"},      {1252, "CP1252"},      {1253, "CP1253"},
    {1254, "CP1254"},       {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},
    {1258, "CP1258"},       {20127, "ASCII"},      {20866, "KOI8-R"},     {20932, "EUC-JP"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"}, {28595, "ISO-8859-5"}, {28605, "ISO-8859-15"},
    {50220, "ISO-2022-JP"}, {51932, "EUC-JP"},     {65001, "UTF-8"},
};

std::atomic<UINT>& LegacyCodePageSlot()
{
    static std::atomic<UINT> uCodePage = [] {
        if (const char* psz = std::getenv("J5_CODE_PAGE")) {
            const char* pEnd = psz + std::strlen(psz);
            UINT v = 0;
            const auto r = std::from_chars(psz, pEnd, v);
            if (r.ec == std::errc() && r.ptr == pEnd && plat_win::CodePageCharset(v))
                return v;
        }
        return kDefaultLegacyCodePage;
    }();
    return uCodePage;
}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(char32_t c, std::u16string& out)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

bool Utf16ToUtf8Impl(std::u16string_view text, std::string& out, bool bStrict)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (bStrict)
                return false;
            AppendUtf8(kReplacement, out);
        } else {
            AppendUtf8(u, out);
        }
    }
    return true;
}

// Length of the well-formed UTF-8 sequence at `p` and its code point, or 0 when malformed.
size_t DecodeUtf8(const unsigned char* p, size_t n, char32_t& c)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    size_t len = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

bool Utf8ToUtf16Impl(std::string_view text, std::u16string& out, bool bStrict)
{
    out.clear();
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t len = DecodeUtf8(p + i, text.size() - i, c);
        if (len == 0) {
            if (bStrict)
                return false;
            out += kReplacement;
            ++i;
            continue;
        }
        AppendUtf16(c, out);
        i += len;
    }
    return true;
}

// UTF-16LE bytes from iconv → char16_t, independent of the host's byte order.
void AppendLeUnits(const std::string& bytes, std::u16string& out)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
}

std::string ToLeBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

}  // namespace

plat_win::CIconv::CIconv(const char* pszTo, const char* pszFrom) noexcept : m_cd(::iconv_open(pszTo, pszFrom))
{
}

plat_win::CIconv::~CIconv()
{
    if (IsOpen())
        ::iconv_close(m_cd);
}

plat_win::CIconv::CIconv(CIconv&& other) noexcept
    : m_cd(std::exchange(other.m_cd, reinterpret_cast<iconv_t>(-1)))
{
}

plat_win::CIconv& plat_win::CIconv::operator=(CIconv&& other) noexcept
{
    if (this != &other) {
        if (IsOpen())
            ::iconv_close(m_cd);
        m_cd = std::exchange(other.m_cd, reinterpret_cast<iconv_t>(-1));
    }
    return *this;
}

plat_win::CIconv::EResult plat_win::CIconv::Convert(const char* pIn, size_t nIn, size_t* pnUsed,
                                                    std::string& out)
{
    if (!IsOpen() || !pnUsed || *pnUsed > nIn)
        return EResult::Failed;
    char buf[1024];
    while (*pnUsed < nIn) {
        char* pSrc = const_cast<char*>(pIn + *pnUsed);  // iconv's interface is not const-correct
        size_t nSrc = nIn - *pnUsed;
        char* pDst = buf;
        size_t nDst = sizeof(buf);
        const size_t r = ::iconv(m_cd, &pSrc, &nSrc, &pDst, &nDst);
        const int err = errno;
        *pnUsed = static_cast<size_t>(pSrc - pIn);
        out.append(buf, static_cast<size_t>(pDst - buf));
        if (r != static_cast<size_t>(-1) || err == E2BIG)
            continue;
        if (err == EILSEQ)
            return EResult::Invalid;
        if (err == EINVAL)
            return EResult::Incomplete;
        return EResult::Failed;
    }
    // Back to the initial shift state at the end, for stateful encodings such as ISO-2022-JP.
    while (true) {
        char* pDst = buf;
        size_t nDst = sizeof(buf);
        const size_t r = ::iconv(m_cd, nullptr, nullptr, &pDst, &nDst);
        const int err = errno;
        out.append(buf, static_cast<size_t>(pDst - buf));
        if (r != static_cast<size_t>(-1))
            return EResult::Ok;
        if (err != E2BIG)
            return EResult::Failed;
    }
}

void plat_win::CIconv::Reset() noexcept
{
    if (IsOpen())
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
}

std::string plat_win::Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    Utf16ToUtf8Impl(text, out, false);
    return out;
}

bool plat_win::Utf16ToUtf8Strict(std::u16string_view text, std::string& out)
{
    std::string tmp;
    if (!Utf16ToUtf8Impl(text, tmp, true))
        return false;
    out = std::move(tmp);
    return true;
}

std::u16string plat_win::Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    Utf8ToUtf16Impl(text, out, false);
    return out;
}

bool plat_win::Utf8ToUtf16Strict(std::string_view text, std::u16string& out)
{
    std::u16string tmp;
    if (!Utf8ToUtf16Impl(text, tmp, true))
        return false;
    out = std::move(tmp);
    return true;
}

UINT plat_win::GetLegacyCodePage()
{
    return LegacyCodePageSlot().load();
}

void plat_win::SetLegacyCodePage(UINT uCodePage)
{
    if (CodePageCharset(uCodePage))
        LegacyCodePageSlot().store(uCodePage);
}

const char* plat_win::CodePageCharset(UINT uCodePage)
{
    for (const CodePageName& e : kCodePages)
        if (e.uCodePage == uCodePage)
            return e.pszCharset;
    return nullptr;
}

UINT plat_win::ResolveCodePage(UINT uCodePage)
{
    if (uCodePage == CP_ACP || uCodePage == CP_OEMCP || uCodePage == CP_THREAD_ACP)
        return GetLegacyCodePage();
    return uCodePage;
}

bool plat_win::CodePageToUtf16(UINT uCodePage, std::string_view text, std::u16string& out, bool bStrict)
{
    uCodePage = ResolveCodePage(uCodePage);
    if (uCodePage == CP_UTF8) {
        std::u16string tmp;
        if (!Utf8ToUtf16Impl(text, tmp, bStrict))
            return false;
        out = std::move(tmp);
        return true;
    }
    const char* pszCharset = CodePageCharset(uCodePage);
    if (!pszCharset)
        return false;
    CIconv cv("UTF-16LE", pszCharset);
    if (!cv.IsOpen())
        return false;
    std::u16string result;
    std::string bytes;
    size_t nUsed = 0;
    while (true) {
        bytes.clear();
        const CIconv::EResult r = cv.Convert(text.data(), text.size(), &nUsed, bytes);
        AppendLeUnits(bytes, result);
        if (r == CIconv::EResult::Ok)
            break;
        if (r == CIconv::EResult::Failed || bStrict)
            return false;
        // An invalid or cut-off byte: one replacement, then carry on after it.
        result += kReplacement;
        ++nUsed;
        cv.Reset();
    }
    out = std::move(result);
    return true;
}

bool plat_win::Utf16ToCodePage(UINT uCodePage, std::u16string_view text, std::string& out, char chDefault,
                               bool* pbUsedDefault, bool bStrict)
{
    uCodePage = ResolveCodePage(uCodePage);
    bool bUsed = false;
    std::string result;
    if (uCodePage == CP_UTF8) {
        if (!Utf16ToUtf8Impl(text, result, bStrict))
            return false;
    } else {
        const char* pszCharset = CodePageCharset(uCodePage);
        if (!pszCharset)
            return false;
        CIconv cv(pszCharset, "UTF-16LE");
        if (!cv.IsOpen())
            return false;
        const std::string src = ToLeBytes(text);
        size_t nUsed = 0;
        while (true) {
            const CIconv::EResult r = cv.Convert(src.data(), src.size(), &nUsed, result);
            if (r == CIconv::EResult::Ok)
                break;
            if (r == CIconv::EResult::Failed || bStrict)
                return false;
            // A character the code page lacks (or a lone surrogate): the default character
            // once, skipping a whole surrogate pair when that is what failed.
            result += chDefault;
            bUsed = true;
            const size_t iUnit = nUsed / 2;
            const bool bPair = iUnit + 1 < text.size() && text[iUnit] >= 0xD800 && text[iUnit] <= 0xDBFF &&
                               text[iUnit + 1] >= 0xDC00 && text[iUnit + 1] <= 0xDFFF;
            nUsed += bPair ? 4 : 2;
            if (nUsed > src.size())
                nUsed = src.size();
            cv.Reset();
        }
    }
    out = std::move(result);
    if (pbUsedDefault)
        *pbUsedDefault = bUsed;
    return true;
}

std::u16string plat_win::AnsiToUtf16(std::string_view text)
{
    std::u16string out;
    CodePageToUtf16(CP_ACP, text, out);
    return out;
}

std::string plat_win::Utf16ToAnsi(std::u16string_view text)
{
    std::string out;
    Utf16ToCodePage(CP_ACP, text, out);
    return out;
}

size_t plat_win::WideLength(const char16_t* psz) noexcept
{
    if (!psz)
        return 0;
    size_t n = 0;
    while (psz[n])
        ++n;
    return n;
}

UINT GetACP()
{
    return plat_win::GetLegacyCodePage();
}

UINT GetOEMCP()
{
    return plat_win::GetLegacyCodePage();
}

BOOL IsValidCodePage(UINT uCodePage)
{
    return uCodePage != CP_ACP && uCodePage != CP_OEMCP && uCodePage != CP_THREAD_ACP &&
           plat_win::CodePageCharset(uCodePage) != nullptr;
}

BOOL IsDBCSLeadByteEx(UINT uCodePage, BYTE b)
{
    switch (plat_win::ResolveCodePage(uCodePage)) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return FALSE;
    }
}

BOOL IsDBCSLeadByte(BYTE b)
{
    return IsDBCSLeadByteEx(CP_ACP, b);
}

int32_t MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, LPCSTR pszIn, int32_t cbIn, LPWSTR pszOut,
                            int32_t cchOut)
{
    if (!pszIn || cbIn == 0 || cbIn < -1 || cchOut < 0 || (cchOut > 0 && !pszOut)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t nIn = cbIn == -1 ? std::strlen(pszIn) + 1 : static_cast<size_t>(cbIn);
    std::u16string wide;
    if (!plat_win::CodePageToUtf16(uCodePage, std::string_view(pszIn, nIn), wide,
                                   (dwFlags & MB_ERR_INVALID_CHARS) != 0)) {
        SetLastError(plat_win::CodePageCharset(plat_win::ResolveCodePage(uCodePage))
                         ? ERROR_NO_UNICODE_TRANSLATION
                         : ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (wide.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    const auto nNeed = static_cast<int32_t>(wide.size());
    if (cchOut == 0)
        return nNeed;
    if (nNeed > cchOut) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(pszOut, wide.data(), wide.size() * sizeof(char16_t));
    return nNeed;
}

int32_t WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, LPCWSTR pszIn, int32_t cchIn, LPSTR pszOut,
                            int32_t cbOut, LPCSTR pszDefaultChar, LPBOOL pbUsedDefaultChar)
{
    const UINT uResolved = plat_win::ResolveCodePage(uCodePage);
    if (!pszIn || cchIn == 0 || cchIn < -1 || cbOut < 0 || (cbOut > 0 && !pszOut) ||
        (uResolved == CP_UTF8 && (pszDefaultChar || pbUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t nIn = cchIn == -1 ? plat_win::WideLength(pszIn) + 1 : static_cast<size_t>(cchIn);
    std::string narrow;
    bool bUsed = false;
    const char chDefault = pszDefaultChar && *pszDefaultChar ? *pszDefaultChar : '?';
    const bool bStrict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;
    if (!plat_win::Utf16ToCodePage(uCodePage, std::u16string_view(pszIn, nIn), narrow, chDefault, &bUsed,
                                   bStrict)) {
        SetLastError(plat_win::CodePageCharset(uResolved) ? ERROR_NO_UNICODE_TRANSLATION
                                                          : ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (narrow.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    const auto nNeed = static_cast<int32_t>(narrow.size());
    if (pbUsedDefaultChar)
        *pbUsedDefaultChar = bUsed ? TRUE : FALSE;
    if (cbOut == 0)
        return nNeed;
    if (nNeed > cbOut) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(pszOut, narrow.data(), narrow.size());
    return nNeed;
}
