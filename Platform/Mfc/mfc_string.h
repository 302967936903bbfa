#pragma once

// `CString` (UTF-16, also `CStringW`) and `CStringA` (8-bit text in the legacy code page): the
// string class of the whole PC side. Indexes and lengths are `int` code units, as the system's
// code counts them. A `CStringA` never splits a two-byte character of the legacy code page
// when it searches, trims, changes case or reverses.

#include "Platform/Mfc/mfc_format.h"
#include "Platform/Win/win_types.h"

#include <compare>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

template <typename CharT>
class CStringT;

using CString = CStringT<char16_t>;
using CStringW = CStringT<char16_t>;
using CStringA = CStringT<char>;

// Loads string resource `nID` of `hInstance` (null: the current resource module) into
// `rString`; FALSE when there is none. The resource layer installs it; until then every load
// fails.
using PFN_J5_LOAD_STRING = BOOL (*)(HINSTANCE hInstance, UINT nID, CString& rString);
void AfxSetLoadStringHook(PFN_J5_LOAD_STRING pfnHook);
PFN_J5_LOAD_STRING AfxGetLoadStringHook();

namespace plat_mfc {
// Captures one argument of `Format`, a `CString` of either width included. Variadic helpers of
// the PC side build the argument span of `FormatV` with it: `{plat_mfc::FormatArgOf(args)...}`.
template <typename T>
CFormatArg FormatArgOf(const T& v);
}  // namespace plat_mfc

template <typename CharT>
class CStringT {
public:
    using XCHAR = CharT;
    using YCHAR = std::conditional_t<std::is_same_v<CharT, char16_t>, char, char16_t>;
    using PXSTR = CharT*;
    using PCXSTR = const CharT*;
    using PCYSTR = const YCHAR*;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    ~CStringT() = default;

    // Null gives an empty string; a value below 0x10000 is a resource id (MAKEINTRESOURCE)
    // and gives that string resource.
    CStringT(PCXSTR psz);
    CStringT(PCXSTR pch, int nLength);
    // Text of the other width, converted (legacy code page on the 8-bit side).
    CStringT(PCYSTR psz);
    CStringT(PCYSTR pch, int nLength);
    CStringT(const CStringT<YCHAR>& str);
    // 32-bit wide text (`L"..."` literals), converted.
    CStringT(const wchar_t* psz);
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    explicit CStringT(std::basic_string_view<CharT> sv) : m_str(sv) {}

    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(const CStringT<YCHAR>& str);
    CStringT& operator=(const wchar_t* psz);
    CStringT& operator=(XCHAR ch);

    CStringT& operator+=(const CStringT& str);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(XCHAR ch);

    int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const noexcept { return m_str.empty(); }
    void Empty() noexcept { m_str.clear(); }

    // Out of range: `CInvalidArgException`.
    XCHAR GetAt(int iChar) const;
    void SetAt(int iChar, XCHAR ch);
    template <std::integral I>
    XCHAR operator[](I iChar) const
    {
        return GetAt(static_cast<int>(iChar));
    }

    PCXSTR GetString() const noexcept { return m_str.c_str(); }
    operator PCXSTR() const noexcept { return m_str.c_str(); }
    std::basic_string_view<CharT> View() const noexcept { return m_str; }

    void SetString(PCXSTR psz);
    void SetString(PCXSTR pch, int nLength);
    void Append(PCXSTR psz);
    void Append(PCXSTR pch, int nLength);
    void Append(const CStringT& str) { m_str += str.m_str; }
    void AppendChar(XCHAR ch) { m_str += ch; }

    // <0, 0, >0 by code unit; the `NoCase` forms fold letters first. `Collate` compares as
    // `Compare` does: the PC side's sorting must not depend on the machine's locale.
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const { return Compare(psz); }
    int CollateNoCase(PCXSTR psz) const { return CompareNoCase(psz); }

    // Index of the first match at or after `iStart`, -1 when none.
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    // Arguments outside the string are clamped to it.
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    // Without an argument: white space (tab, line ends, blank and the ideographic blank).
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    // Results: the number of replacements/removals, or the new length.
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);

    // The next token at or after `iStart`, moving `iStart` past it and its delimiter; at the
    // end an empty string and `iStart` = -1. A negative `iStart` raises `CInvalidArgException`.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Direct access: the buffer holds at least `nMinBufferLength` units plus a terminator.
    // Call `ReleaseBuffer` before any other member.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    // -1: the length up to the first terminator.
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    PXSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() noexcept {}
    void FreeExtra() { m_str.shrink_to_fit(); }
    void Preallocate(int nLength);
    int GetAllocLength() const noexcept { return static_cast<int>(m_str.capacity()); }
    void Truncate(int nNewLength);

    template <typename... Args>
    void Format(PCXSTR pszFormat, const Args&... args)
    {
        const plat_mfc::CFormatArg aArgs[] = {plat_mfc::FormatArgOf(args)..., plat_mfc::CFormatArg(0)};
        FormatV(pszFormat, std::span<const plat_mfc::CFormatArg>(aArgs, sizeof...(Args)));
    }
    // The format is string resource `nFormatID`; an unknown id formats an empty string.
    template <typename... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CStringT strFormat;
        (void)strFormat.LoadString(nFormatID);
        Format(strFormat.GetString(), args...);
    }
    template <typename... Args>
    void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        const plat_mfc::CFormatArg aArgs[] = {plat_mfc::FormatArgOf(args)..., plat_mfc::CFormatArg(0)};
        AppendFormatV(pszFormat, std::span<const plat_mfc::CFormatArg>(aArgs, sizeof...(Args)));
    }
    template <typename... Args>
    void AppendFormat(UINT nFormatID, const Args&... args)
    {
        CStringT strFormat;
        (void)strFormat.LoadString(nFormatID);
        AppendFormat(strFormat.GetString(), args...);
    }
    // The argument-list forms: variadic helpers of the PC side pass their arguments on as a
    // span of captured arguments.
    void FormatV(PCXSTR pszFormat, std::span<const plat_mfc::CFormatArg> args);
    void AppendFormatV(PCXSTR pszFormat, std::span<const plat_mfc::CFormatArg> args);

    // Through the hook of `AfxSetLoadStringHook`; FALSE (string unchanged) when not found.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }
    friend CStringT operator+(const CStringT& a, XCHAR b)
    {
        CStringT r(a);
        r.m_str += b;
        return r;
    }
    friend CStringT operator+(XCHAR a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }
    friend bool operator==(const CStringT& a, const CStringT& b) noexcept { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) noexcept
    {
        return a.Compare(b.GetString()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CStringT& a, PCXSTR b) noexcept
    {
        return a.Compare(b) <=> 0;
    }

private:
    std::basic_string<CharT> m_str;
};

template <typename T>
plat_mfc::CFormatArg plat_mfc::FormatArgOf(const T& v)
{
    if constexpr (std::is_same_v<T, CStringT<char16_t>> || std::is_same_v<T, CStringT<char>>)
        return CFormatArg(v.View());
    else
        return CFormatArg(v);
}

extern template class CStringT<char16_t>;
extern template class CStringT<char>;
