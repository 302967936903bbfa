#include "Platform/Win/win_util_private.h"

#include <algorithm>

DWORD plat_win::detail::CopyToBuffer(const std::u16string& s, LPWSTR pszBuffer, DWORD nBuffer)
{
    if (!pszBuffer || s.size() + 1 > nBuffer)
        return static_cast<DWORD>(s.size() + 1);
    std::copy(s.begin(), s.end(), pszBuffer);
    pszBuffer[s.size()] = 0;
    return static_cast<DWORD>(s.size());
}

void plat_win::detail::CopyTruncated(const std::u16string& s, WCHAR* p, size_t n)
{
    if (!p || n == 0)
        return;
    const size_t m = std::min(s.size(), n - 1);
    std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(m), p);
    p[m] = 0;
}
