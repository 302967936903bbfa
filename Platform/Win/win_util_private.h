#pragma once

// Small helpers of this folder's .cpp files.

#include "Platform/Win/win_const.h"

#include <string>

namespace plat_win::detail {

// The buffer protocol of the path and name functions: the length without the terminator when
// `s` fits into `nBuffer` characters with its terminator, else the size needed with it.
DWORD CopyToBuffer(const std::u16string& s, LPWSTR pszBuffer, DWORD nBuffer);

// Copies with truncation into a fixed array of `n` characters, always terminated.
void CopyTruncated(const std::u16string& s, WCHAR* p, size_t n);

}  // namespace plat_win::detail
