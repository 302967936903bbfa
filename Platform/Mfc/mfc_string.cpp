#include "Platform/Mfc/mfc_string.h"

#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<PFN_J5_LOAD_STRING>& LoadStringHook()
{
    static std::atomic<PFN_J5_LOAD_STRING> s_pfn{nullptr};
    return s_pfn;
}

template <typename CharT>
size_t LenOf(const CharT* p)
{
    return p == nullptr ? 0 : std::char_traits<CharT>::length(p);
}

bool IsResourceId(const void* p)
{
    return p != nullptr && reinterpret_cast<uintptr_t>(p) < 0x10000;
}

std::u16string Widen(std::string_view s)
{
    return plat_win::AnsiToUtf16(s);
}

std::string Narrow(std::u16string_view s)
{
    return plat_win::Utf16ToAnsi(s);
}

std::u16string FromUtf32(const wchar_t* p)
{
    std::u16string out;
    for (; p != nullptr && *p != 0; ++p) {
        auto c = static_cast<uint32_t>(*p);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c);
        }
    }
    return out;
}

template <typename CharT>
std::basic_string<CharT> OtherWidth(const auto* p, size_t n)
{
    if constexpr (std::is_same_v<CharT, char16_t>)
        return Widen(std::string_view(p, n));
    else
        return Narrow(std::u16string_view(p, n));
}

// Code units of the character at `i`: 2 for a two-byte character of the legacy code page.
template <typename CharT>
size_t CharLen(const std::basic_string<CharT>& s, size_t i)
{
    if constexpr (std::is_same_v<CharT, char>) {
        if (i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i])))
            return 2;
        return 1;
    } else {
        (void)s;
        (void)i;
        return 1;
    }
}

template <typename CharT>
size_t CharLenZ(const CharT* p)
{
    if constexpr (std::is_same_v<CharT, char>) {
        if (IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] != 0)
            return 2;
    }
    return 1;
}

// Whether the character of `n` units at `p` is one of the characters of `pszSet`.
template <typename CharT>
bool InSet(const CharT* p, size_t n, const CharT* pszSet)
{
    if (pszSet == nullptr)
        return false;
    for (const CharT* q = pszSet; *q != 0;) {
        const size_t m = CharLenZ(q);
        if (m == n && std::char_traits<CharT>::compare(p, q, n) == 0)
            return true;
        q += m;
    }
    return false;
}

bool IsSpaceUnit(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x3000;
}

// White space is single-unit: a two-byte character never counts as one.
template <typename CharT>
bool IsSpaceChar(const CharT* p, size_t n)
{
    return n == 1 && IsSpaceUnit(static_cast<char16_t>(static_cast<std::make_unsigned_t<CharT>>(*p)));
}

// Drops the characters that `isTrim` names from the start and/or the end, walking character
// boundaries so that a two-byte character is kept or dropped whole.
template <typename CharT, typename Pred>
void TrimBy(std::basic_string<CharT>& s, bool bLeft, bool bRight, Pred isTrim)
{
    size_t iFirst = 0;
    if (bLeft) {
        while (iFirst < s.size() && isTrim(s.data() + iFirst, CharLen(s, iFirst)))
            iFirst += CharLen(s, iFirst);
    }
    size_t iEnd = s.size();
    if (bRight) {
        iEnd = iFirst;
        for (size_t i = iFirst; i < s.size(); i += CharLen(s, i))
            if (!isTrim(s.data() + i, CharLen(s, i)))
                iEnd = i + CharLen(s, i);
    }
    s = s.substr(iFirst, iEnd - iFirst);
}

// Case pairs of the scripts the PC side's texts use: ASCII, Latin-1, Greek, Cyrillic and the
// full-width Latin letters. Everything else (kana, kanji) has no case.
char16_t ToUpperUnit(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F) ||
        (c >= 0xFF41 && c <= 0xFF5A))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    return c;
}

char16_t ToLowerUnit(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    return c;
}

template <typename CharT>
CharT FoldUnit(CharT c)
{
    if constexpr (std::is_same_v<CharT, char>)
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
    else
        return ToLowerUnit(c);
}

template <typename CharT>
int CompareUnits(const CharT* a, size_t na, const CharT* b, size_t nb, bool bFold)
{
    const size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i) {
        using U = std::make_unsigned_t<CharT>;
        auto ca = static_cast<U>(bFold ? FoldUnit(a[i]) : a[i]);
        auto cb = static_cast<U>(bFold ? FoldUnit(b[i]) : b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

template <typename CharT>
bool IsBoundary(const std::basic_string<CharT>& s, size_t iPos)
{
    if constexpr (std::is_same_v<CharT, char>) {
        for (size_t i = 0; i < s.size(); i += CharLen(s, i))
            if (i >= iPos)
                return i == iPos;
        return iPos >= s.size();
    } else {
        (void)s;
        (void)iPos;
        return true;
    }
}

}  // namespace

void AfxSetLoadStringHook(PFN_J5_LOAD_STRING pfnHook)
{
    LoadStringHook().store(pfnHook);
}

PFN_J5_LOAD_STRING AfxGetLoadStringHook()
{
    return LoadStringHook().load();
}

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR psz)
{
    if (IsResourceId(psz)) {
        (void)LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
        return;
    }
    if (psz != nullptr)
        m_str.assign(psz);
}

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR pch, int nLength)
{
    SetString(pch, nLength);
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR psz)
{
    if (IsResourceId(psz)) {
        (void)LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(psz)));
        return;
    }
    if (psz != nullptr)
        m_str = OtherWidth<CharT>(psz, LenOf(psz));
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str = OtherWidth<CharT>(pch, static_cast<size_t>(nLength));
}

template <typename CharT>
CStringT<CharT>::CStringT(const CStringT<YCHAR>& str)
{
    m_str = OtherWidth<CharT>(str.GetString(), static_cast<size_t>(str.GetLength()));
}

template <typename CharT>
CStringT<CharT>::CStringT(const wchar_t* psz)
{
    if constexpr (std::is_same_v<CharT, char16_t>)
        m_str = FromUtf32(psz);
    else
        m_str = Narrow(FromUtf32(psz));
}

template <typename CharT>
CStringT<CharT>::CStringT(XCHAR ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCXSTR psz)
{
    *this = CStringT(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCYSTR psz)
{
    *this = CStringT(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const CStringT<YCHAR>& str)
{
    *this = CStringT(str);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const wchar_t* psz)
{
    *this = CStringT(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(XCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(const CStringT& str)
{
    m_str += str.m_str;
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(PCYSTR psz)
{
    m_str += CStringT(psz).m_str;
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(XCHAR ch)
{
    m_str += ch;
    return *this;
}

template <typename CharT>
typename CStringT<CharT>::XCHAR CStringT<CharT>::GetAt(int iChar) const
{
    if (iChar < 0 || iChar >= GetLength())
        AfxThrowInvalidArgException();
    return m_str[static_cast<size_t>(iChar)];
}

template <typename CharT>
void CStringT<CharT>::SetAt(int iChar, XCHAR ch)
{
    if (iChar < 0 || iChar >= GetLength())
        AfxThrowInvalidArgException();
    m_str[static_cast<size_t>(iChar)] = ch;
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR psz)
{
    if (psz == nullptr)
        m_str.clear();
    else if (psz >= m_str.data() && psz <= m_str.data() + m_str.size())
        m_str = std::basic_string<CharT>(psz);  // a part of this string itself
    else
        m_str.assign(psz);
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0)
        m_str.clear();
    else
        m_str = std::basic_string<CharT>(pch, static_cast<size_t>(nLength));
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR psz)
{
    if (psz != nullptr)
        m_str += std::basic_string<CharT>(psz);
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str += std::basic_string<CharT>(pch, static_cast<size_t>(nLength));
}

template <typename CharT>
int CStringT<CharT>::Compare(PCXSTR psz) const
{
    return CompareUnits(m_str.data(), m_str.size(), psz, LenOf(psz), false);
}

template <typename CharT>
int CStringT<CharT>::CompareNoCase(PCXSTR psz) const
{
    return CompareUnits(m_str.data(), m_str.size(), psz, LenOf(psz), true);
}

template <typename CharT>
int CStringT<CharT>::Find(XCHAR ch, int iStart) const
{
    if (iStart < 0)
        iStart = 0;
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i))
        if (i >= static_cast<size_t>(iStart) && m_str[i] == ch && CharLen(m_str, i) == 1)
            return static_cast<int>(i);
    return -1;
}

template <typename CharT>
int CStringT<CharT>::Find(PCXSTR pszSub, int iStart) const
{
    if (pszSub == nullptr || iStart > GetLength())
        return -1;
    if (iStart < 0)
        iStart = 0;
    const std::basic_string_view<CharT> sub(pszSub);
    size_t iPos = static_cast<size_t>(iStart);
    while ((iPos = m_str.find(sub, iPos)) != std::basic_string<CharT>::npos) {
        if (IsBoundary(m_str, iPos))
            return static_cast<int>(iPos);
        ++iPos;
    }
    return -1;
}

template <typename CharT>
int CStringT<CharT>::ReverseFind(XCHAR ch) const
{
    int iFound = -1;
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i))
        if (m_str[i] == ch && CharLen(m_str, i) == 1)
            iFound = static_cast<int>(i);
    return iFound;
}

template <typename CharT>
int CStringT<CharT>::FindOneOf(PCXSTR pszCharSet) const
{
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i))
        if (InSet(m_str.data() + i, CharLen(m_str, i), pszCharSet))
            return static_cast<int>(i);
    return -1;
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int iFirst) const
{
    return Mid(iFirst, GetLength() - (iFirst < 0 ? 0 : iFirst));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int iFirst, int nCount) const
{
    if (iFirst < 0)
        iFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (iFirst >= GetLength())
        return CStringT();
    if (nCount > GetLength() - iFirst)
        nCount = GetLength() - iFirst;
    return CStringT(std::basic_string_view<CharT>(m_str).substr(static_cast<size_t>(iFirst),
                                                                static_cast<size_t>(nCount)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Left(int nCount) const
{
    return Mid(0, nCount);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    return Mid(GetLength() - nCount, nCount);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR pszCharSet) const
{
    size_t i = 0;
    while (i < m_str.size() && InSet(m_str.data() + i, CharLen(m_str, i), pszCharSet))
        i += CharLen(m_str, i);
    return Left(static_cast<int>(i));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR pszCharSet) const
{
    size_t i = 0;
    while (i < m_str.size() && !InSet(m_str.data() + i, CharLen(m_str, i), pszCharSet))
        i += CharLen(m_str, i);
    return Left(static_cast<int>(i));
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeUpper()
{
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i)) {
        if constexpr (std::is_same_v<CharT, char>) {
            if (CharLen(m_str, i) == 1 && m_str[i] >= 'a' && m_str[i] <= 'z')
                m_str[i] = static_cast<char>(m_str[i] - 0x20);
        } else {
            m_str[i] = ToUpperUnit(m_str[i]);
        }
    }
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeLower()
{
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i)) {
        if constexpr (std::is_same_v<CharT, char>) {
            if (CharLen(m_str, i) == 1 && m_str[i] >= 'A' && m_str[i] <= 'Z')
                m_str[i] = static_cast<char>(m_str[i] + 0x20);
        } else {
            m_str[i] = ToLowerUnit(m_str[i]);
        }
    }
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeReverse()
{
    // Characters are reversed, not units: two-byte characters and surrogate pairs stay whole.
    std::basic_string<CharT> out(m_str.size(), CharT());
    size_t iOut = m_str.size();
    for (size_t i = 0; i < m_str.size();) {
        size_t n = CharLen(m_str, i);
        if constexpr (std::is_same_v<CharT, char16_t>) {
            if (m_str[i] >= 0xD800 && m_str[i] <= 0xDBFF && i + 1 < m_str.size() && m_str[i + 1] >= 0xDC00 &&
                m_str[i + 1] <= 0xDFFF)
                n = 2;
        }
        iOut -= n;
        std::copy_n(m_str.data() + i, n, out.data() + iOut);
        i += n;
    }
    m_str.swap(out);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim()
{
    return TrimRight().TrimLeft();
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(XCHAR chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft()
{
    TrimBy(m_str, true, false, IsSpaceChar<CharT>);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(XCHAR chTarget)
{
    const CharT set[2] = {chTarget, 0};
    return TrimLeft(set);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR pszTargets)
{
    TrimBy(m_str, true, false, [pszTargets](const CharT* p, size_t n) { return InSet(p, n, pszTargets); });
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight()
{
    TrimBy(m_str, false, true, IsSpaceChar<CharT>);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(XCHAR chTarget)
{
    const CharT set[2] = {chTarget, 0};
    return TrimRight(set);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR pszTargets)
{
    TrimBy(m_str, false, true, [pszTargets](const CharT* p, size_t n) { return InSet(p, n, pszTargets); });
    return *this;
}

template <typename CharT>
int CStringT<CharT>::Replace(XCHAR chOld, XCHAR chNew)
{
    int nCount = 0;
    for (size_t i = 0; i < m_str.size(); i += CharLen(m_str, i)) {
        if (CharLen(m_str, i) == 1 && m_str[i] == chOld) {
            m_str[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

template <typename CharT>
int CStringT<CharT>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    const size_t nOld = LenOf(pszOld);
    if (nOld == 0)
        return 0;
    const std::basic_string<CharT> strNew = pszNew == nullptr ? std::basic_string<CharT>() : pszNew;
    std::basic_string<CharT> out;
    int nCount = 0;
    for (size_t i = 0; i < m_str.size();) {
        if (m_str.compare(i, nOld, pszOld, nOld) == 0) {
            out += strNew;
            i += nOld;
            ++nCount;
        } else {
            const size_t n = CharLen(m_str, i);
            out.append(m_str, i, n);
            i += n;
        }
    }
    if (nCount > 0)
        m_str.swap(out);
    return nCount;
}

template <typename CharT>
int CStringT<CharT>::Remove(XCHAR chRemove)
{
    std::basic_string<CharT> out;
    int nCount = 0;
    for (size_t i = 0; i < m_str.size();) {
        const size_t n = CharLen(m_str, i);
        if (n == 1 && m_str[i] == chRemove)
            ++nCount;
        else
            out.append(m_str, i, n);
        i += n;
    }
    m_str.swap(out);
    return nCount;
}

template <typename CharT>
int CStringT<CharT>::Insert(int iIndex, XCHAR ch)
{
    const CharT s[2] = {ch, 0};
    return Insert(iIndex, s);
}

template <typename CharT>
int CStringT<CharT>::Insert(int iIndex, PCXSTR psz)
{
    iIndex = std::clamp(iIndex, 0, GetLength());
    if (psz != nullptr)
        m_str.insert(static_cast<size_t>(iIndex), std::basic_string<CharT>(psz));
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Delete(int iIndex, int nCount)
{
    if (iIndex < 0)
        iIndex = 0;
    if (nCount > 0 && iIndex < GetLength())
        m_str.erase(static_cast<size_t>(iIndex), static_cast<size_t>(std::min(nCount, GetLength() - iIndex)));
    return GetLength();
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    if (iStart < 0)
        AfxThrowInvalidArgException();
    if (pszTokens == nullptr || *pszTokens == 0) {
        // No delimiters: the rest is one token, and the next call ends the loop.
        if (iStart < GetLength()) {
            CStringT strRest = Mid(iStart);
            iStart = GetLength();
            return strRest;
        }
    } else {
        size_t i = static_cast<size_t>(iStart);
        while (i < m_str.size() && InSet(m_str.data() + i, CharLen(m_str, i), pszTokens))
            i += CharLen(m_str, i);
        if (i < m_str.size()) {
            const size_t iFrom = i;
            while (i < m_str.size() && !InSet(m_str.data() + i, CharLen(m_str, i), pszTokens))
                i += CharLen(m_str, i);
            iStart = static_cast<int>(i) + (i < m_str.size() ? static_cast<int>(CharLen(m_str, i)) : 1);
            return Mid(static_cast<int>(iFrom), static_cast<int>(i - iFrom));
        }
    }
    iStart = -1;
    return CStringT();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer()
{
    return m_str.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufferLength), CharT());
    return m_str.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBufferSetLength(int nLength)
{
    m_str.resize(static_cast<size_t>(nLength < 0 ? 0 : nLength), CharT());
    return m_str.data();
}

template <typename CharT>
void CStringT<CharT>::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        const auto it = std::find(m_str.begin(), m_str.end(), CharT());
        m_str.resize(static_cast<size_t>(it - m_str.begin()));
    } else if (static_cast<size_t>(nNewLength) <= m_str.size()) {
        m_str.resize(static_cast<size_t>(nNewLength));
    } else {
        AfxThrowInvalidArgException();
    }
}

template <typename CharT>
void CStringT<CharT>::Preallocate(int nLength)
{
    if (nLength > 0)
        m_str.reserve(static_cast<size_t>(nLength));
}

template <typename CharT>
void CStringT<CharT>::Truncate(int nNewLength)
{
    if (nNewLength < 0 || nNewLength > GetLength())
        AfxThrowInvalidArgException();
    m_str.resize(static_cast<size_t>(nNewLength));
}

template <typename CharT>
void CStringT<CharT>::FormatV(PCXSTR pszFormat, std::span<const plat_mfc::CFormatArg> args)
{
    std::basic_string<CharT> out;
    plat_mfc::FormatAppend(out, pszFormat, args);
    m_str.swap(out);
}

template <typename CharT>
void CStringT<CharT>::AppendFormatV(PCXSTR pszFormat, std::span<const plat_mfc::CFormatArg> args)
{
    // Formatted apart first: the format or an argument may be this string itself.
    std::basic_string<CharT> out;
    plat_mfc::FormatAppend(out, pszFormat, args);
    m_str += out;
}

template <typename CharT>
BOOL CStringT<CharT>::LoadString(UINT nID)
{
    return LoadString(nullptr, nID);
}

template <typename CharT>
BOOL CStringT<CharT>::LoadString(HINSTANCE hInstance, UINT nID)
{
    const PFN_J5_LOAD_STRING pfn = LoadStringHook().load();
    if (pfn == nullptr)
        return FALSE;
    CString str;
    if (!pfn(hInstance, nID, str))
        return FALSE;
    if constexpr (std::is_same_v<CharT, char16_t>)
        *this = str;
    else
        *this = CStringA(str);
    return TRUE;
}

template class CStringT<char16_t>;
template class CStringT<char>;
