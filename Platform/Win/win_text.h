#pragma once

// Text conversion of the PC side: UTF-16 (its strings) to and from UTF-8 (file names, our own
// text formats) and the legacy 8-bit code page (old files, ini files, 8-bit archive strings).
// The legacy code page is a process-wide setting, 932 (Shift_JIS as Windows extends it) unless
// the environment variable J5_CODE_PAGE names another or `SetLegacyCodePage` changes it.

#include "Platform/Win/win_const.h"

#include <string>
#include <string_view>

#include <iconv.h>

namespace plat_win {

// Owner of one iconv conversion descriptor. Not shareable between threads while converting.
class CIconv final {
public:
    enum class EResult { Ok, Invalid, Incomplete, Failed };

    // `IsOpen()` tells whether the pair of character sets is known to iconv.
    CIconv(const char* pszTo, const char* pszFrom) noexcept;
    ~CIconv();
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    CIconv(CIconv&& other) noexcept;
    CIconv& operator=(CIconv&& other) noexcept;

    bool IsOpen() const noexcept { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts from `*pnUsed` on, appending to `out`, until the end of the input or the first
    // invalid (`Invalid`) or cut-off (`Incomplete`) sequence; `*pnUsed` then points at it.
    EResult Convert(const char* pIn, size_t nIn, size_t* pnUsed, std::string& out);
    // Back to the initial shift state.
    void Reset() noexcept;

private:
    iconv_t m_cd;
};

// UTF-16 → UTF-8. A lone surrogate becomes U+FFFD; the strict form fails on it instead.
std::string Utf16ToUtf8(std::u16string_view text);
bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out);
// UTF-8 → UTF-16. Each byte of a malformed sequence (overlong, surrogate, past U+10FFFF, cut
// off) becomes U+FFFD; the strict form fails instead.
std::u16string Utf8ToUtf16(std::string_view text);
bool Utf8ToUtf16Strict(std::string_view text, std::u16string& out);

// The legacy code page (932 unless set otherwise).
UINT GetLegacyCodePage();
void SetLegacyCodePage(UINT uCodePage);
// The iconv name of a Windows code page, or null when it is not one we convert.
const char* CodePageCharset(UINT uCodePage);
// CP_ACP, CP_OEMCP and CP_THREAD_ACP resolved to the legacy code page; others unchanged.
UINT ResolveCodePage(UINT uCodePage);

// 8-bit text in `uCodePage` → UTF-16. Invalid bytes become U+FFFD unless `bStrict`, which fails.
// False also for a code page we do not convert; `out` is then unchanged.
bool CodePageToUtf16(UINT uCodePage, std::string_view text, std::u16string& out, bool bStrict = false);
// UTF-16 → 8-bit text in `uCodePage`. Characters the page lacks become `chDefault` (and set
// `*pbUsedDefault`) unless `bStrict`, which fails. `out` is unchanged on failure.
bool Utf16ToCodePage(UINT uCodePage, std::u16string_view text, std::string& out, char chDefault = '?',
                     bool* pbUsedDefault = nullptr, bool bStrict = false);

// Shorthands on the legacy code page, lenient.
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

// Length of a null-terminated UTF-16 text; 0 for null.
size_t WideLength(const char16_t* psz) noexcept;

}  // namespace plat_win

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT uCodePage);
// The first byte of a two-byte character in the legacy code page (or the given one).
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT uCodePage, BYTE b);

// Windows conversion semantics: a length of -1 means null-terminated (the terminator is then
// converted and counted); an output size of 0 asks for the size needed; too small an output
// fails with ERROR_INSUFFICIENT_BUFFER; `MB_ERR_INVALID_CHARS` / `WC_ERR_INVALID_CHARS` make
// an invalid input fail with ERROR_NO_UNICODE_TRANSLATION. Result: characters (or bytes)
// written or needed, 0 on failure.
int32_t MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, LPCSTR pszIn, int32_t cbIn, LPWSTR pszOut,
                            int32_t cchOut);
int32_t WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, LPCWSTR pszIn, int32_t cchIn, LPSTR pszOut,
                            int32_t cbOut, LPCSTR pszDefaultChar, LPBOOL pbUsedDefaultChar);
