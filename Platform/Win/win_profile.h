#pragma once

// Ini files with the original platform's rules:
// - "[Section]" lines open sections; "key=value" lines hold values; lines whose first non-blank
//   character is ";" are comments; names and values are trimmed of blanks; section and key
//   names compare case-insensitively; the first section and the first key of a name win.
// - A value enclosed in one pair of matching quotes (" or ') is read without them.
// - Files are ANSI (the legacy code page), UTF-16 LE with a byte-order mark, or UTF-8 with one;
//   a file keeps its form when written. A new file is ANSI, unless a text cannot be written in
//   the code page: then it is UTF-16 LE with a byte-order mark, so nothing is lost.
// - A file name without a folder means the Windows folder (C:\Windows\<name>).
// - Writes keep every other line as it was, use CR LF, and replace the file atomically (a
//   temporary file in the same folder, then rename); a new file gets mode 0600.
// - A missing file reads as empty; a file larger than 16 MiB is refused (read as empty, write
//   fails with ERROR_FILE_TOO_LARGE).
// Writes are serialised within the process; two processes writing one file at the same moment
// may lose one of the changes.

#include "Platform/Win/win_const.h"

// The value (quotes removed), else the default (trailing blanks removed; null reads as "").
// A null section gives the section names, a null key the key names of the section, each ended
// by a NUL with one more NUL at the end. Result: characters copied without the final NUL; when
// the buffer is too small, the text is cut and the result is `nSize - 1` (`nSize - 2` for the
// name lists, which then still end in two NULs).
DWORD GetPrivateProfileStringW(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, LPWSTR pszBuffer,
                               DWORD nSize, LPCWSTR pszFile);
// The value as a signed decimal (or 0x hexadecimal) number; digits stop at the first other
// character, a value without digits gives 0, a missing or empty value the default.
UINT GetPrivateProfileIntW(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, LPCWSTR pszFile);
// A null value deletes the key, a null key deletes the section (every section of that name).
BOOL WritePrivateProfileStringW(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LPCWSTR pszFile);
DWORD GetPrivateProfileSectionNamesW(LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile);
// The "key=value" lines of a section (comments left out), in the name-list form above.
DWORD GetPrivateProfileSectionW(LPCWSTR pszSection, LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile);
// Replaces a section's lines with the NUL-separated "key=value" list (ended by two NULs).
BOOL WritePrivateProfileSectionW(LPCWSTR pszSection, LPCWSTR pszLines, LPCWSTR pszFile);
// Binary data as hexadecimal with a one-byte checksum; reading fails unless the size and the
// checksum match.
BOOL GetPrivateProfileStructW(LPCWSTR pszSection, LPCWSTR pszKey, LPVOID pData, UINT nSize, LPCWSTR pszFile);
BOOL WritePrivateProfileStructW(LPCWSTR pszSection, LPCWSTR pszKey, LPCVOID pData, UINT nSize,
                                LPCWSTR pszFile);

// The generic names of the original platform, always the wide forms.
inline DWORD GetPrivateProfileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, LPWSTR pszBuffer,
                                     DWORD nSize, LPCWSTR pszFile)
{
    return GetPrivateProfileStringW(pszSection, pszKey, pszDefault, pszBuffer, nSize, pszFile);
}
inline UINT GetPrivateProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, LPCWSTR pszFile)
{
    return GetPrivateProfileIntW(pszSection, pszKey, nDefault, pszFile);
}
inline BOOL WritePrivateProfileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LPCWSTR pszFile)
{
    return WritePrivateProfileStringW(pszSection, pszKey, pszValue, pszFile);
}
inline DWORD GetPrivateProfileSectionNames(LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile)
{
    return GetPrivateProfileSectionNamesW(pszBuffer, nSize, pszFile);
}
inline DWORD GetPrivateProfileSection(LPCWSTR pszSection, LPWSTR pszBuffer, DWORD nSize, LPCWSTR pszFile)
{
    return GetPrivateProfileSectionW(pszSection, pszBuffer, nSize, pszFile);
}
inline BOOL WritePrivateProfileSection(LPCWSTR pszSection, LPCWSTR pszLines, LPCWSTR pszFile)
{
    return WritePrivateProfileSectionW(pszSection, pszLines, pszFile);
}
inline BOOL GetPrivateProfileStruct(LPCWSTR pszSection, LPCWSTR pszKey, LPVOID pData, UINT nSize,
                                    LPCWSTR pszFile)
{
    return GetPrivateProfileStructW(pszSection, pszKey, pData, nSize, pszFile);
}
inline BOOL WritePrivateProfileStruct(LPCWSTR pszSection, LPCWSTR pszKey, LPCVOID pData, UINT nSize,
                                      LPCWSTR pszFile)
{
    return WritePrivateProfileStructW(pszSection, pszKey, pData, nSize, pszFile);
}
