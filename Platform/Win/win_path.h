#pragma once

// The path model. PC-side code keeps the Windows-form paths of the system; this layer maps
// them to the file system at the file boundary:
//   X:\a\b              → $J5_ROOT/X/a/b    (drive letter upper-cased)
//   \\host\share\p      → $J5_ROOT/UNC/host/share/p
//   \a\b (no drive)     → the current drive's folder (the drive of the working folder when that
//                         lies under $J5_ROOT/<X>/, else C)
//   /a/b (POSIX)        → unchanged, except that "\" is a separator there too
//   a\b (relative)      → a/b, relative to the working folder
// Both "\" and "/" separate. Within a drive or share, "." is dropped, ".." goes up and stops at
// the drive or share root (as Windows clamps it), so a mapped path never leaves
// $J5_ROOT/<X> or $J5_ROOT/UNC/host/share; trailing dots and blanks of a name are dropped and
// trailing separators ignored, as Windows does. Device paths (\\.\), empty paths, embedded
// NULs and a ".." in place of a host or share name are refused.
//
// Case: names are stored as written (case-preserving). Looking up an existing file tolerates a
// different case: a name that does not exist as written matches an entry of its folder that
// differs only in case (the first in byte order when several do). Two files that differ only in
// case can exist side by side here, which Windows would not allow.

#include "Platform/Win/win_const.h"

#include <string>
#include <string_view>

namespace plat_win {

// $J5_ROOT, else $XDG_DATA_HOME/j5, else $HOME/.local/share/j5, read at every call; no
// trailing slash.
std::string GetJ5Root();

// The mapping above, without looking at the disk. False (last error ERROR_BAD_PATHNAME or
// ERROR_PATH_NOT_FOUND) when the path is refused; `out` is then unchanged.
bool MapPathLexical(std::u16string_view winPath, std::string& out);
// The mapping, then the case-tolerant lookup of each name that exists only in another case.
bool MapPath(std::u16string_view winPath, std::string& out);
bool MapPath(const char16_t* pszWinPath, std::string& out);

// The Windows form of a file-system path: below $J5_ROOT/<X> it is X:\..., below
// $J5_ROOT/UNC it is \\host\share\...; any other path stays in its POSIX form.
std::u16string UnmapPath(std::string_view posixPath);

// The absolute, normalised Windows form of a path: a drive or UNC path with "." and ".."
// resolved and "\" separators; a relative path is taken from the working folder first; a
// POSIX path keeps its form.
std::u16string FullWinPath(std::u16string_view winPath);

// Case folding of names as the original file system, ini files and registry compare them
// (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, full-width Latin).
char16_t FoldCase(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int32_t CompareNoCase(std::u16string_view a, std::u16string_view b);
// `*` and `?` wildcards, case-insensitive; "*.*" matches every name, a pattern ending in "."
// also matches the name without that dot (so "*." matches names without an extension).
bool MatchWildcard(std::u16string_view pattern, std::u16string_view name);

}  // namespace plat_win

// Path splitting and composing of the C runtime, wide forms. The `_s` forms fail with EINVAL
// for a null path or a null buffer with a non-zero size, and with ERANGE (all outputs emptied)
// when a part does not fit.
using errno_t = int32_t;
errno_t _wsplitpath_s(const char16_t* pszPath, char16_t* pszDrive, size_t nDrive, char16_t* pszDir,
                      size_t nDir, char16_t* pszName, size_t nName, char16_t* pszExt, size_t nExt);
// The unchecked forms assume buffers of _MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT (and
// _MAX_PATH for the composed path) and truncate to them.
void _wsplitpath(const char16_t* pszPath, char16_t* pszDrive, char16_t* pszDir, char16_t* pszName,
                 char16_t* pszExt);
errno_t _wmakepath_s(char16_t* pszPath, size_t nPath, const char16_t* pszDrive, const char16_t* pszDir,
                     const char16_t* pszName, const char16_t* pszExt);
void _wmakepath(char16_t* pszPath, const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszName,
                const char16_t* pszExt);
#define _tsplitpath_s _wsplitpath_s
#define _tsplitpath _wsplitpath
#define _tmakepath_s _wmakepath_s
#define _tmakepath _wmakepath

// Shell path checks.
BOOL PathFileExistsW(LPCWSTR pszPath);
BOOL PathIsDirectoryW(LPCWSTR pszPath);
// The generic names of the original platform, always the wide forms.
inline BOOL PathFileExists(LPCWSTR pszPath)
{
    return PathFileExistsW(pszPath);
}
inline BOOL PathIsDirectory(LPCWSTR pszPath)
{
    return PathIsDirectoryW(pszPath);
}
