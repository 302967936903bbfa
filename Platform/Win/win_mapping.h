#pragma once

// File mappings and shared memory. A named mapping without a file is shared between the
// processes of one installation: it lives in a file under $J5_ROOT/.kernel/shm with mode 0600
// (owner only) and goes when the last process closes it. A mapping over a file handle maps that
// file. Views stay valid after the mapping handle is closed, until `UnmapViewOfFile`.
//
// What differs: view offsets must be a multiple of the page size (4096) rather than 65536;
// security attributes are ignored (owner-only access always).

#include "Platform/Win/win_const.h"

// `hFile` INVALID_HANDLE_VALUE: memory of the given size (which must be above 0). With a file:
// size 0 means the file's size (an empty file fails with ERROR_FILE_INVALID); a larger size
// grows a file opened for writing. A name that exists opens that mapping, with
// ERROR_ALREADY_EXISTS and its own size.
HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES psa, DWORD dwProtect, DWORD dwMaxSizeHigh,
                          DWORD dwMaxSizeLow, LPCWSTR pszName);
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES psa, DWORD dwProtect, DWORD dwMaxSizeHigh,
                          DWORD dwMaxSizeLow, LPCSTR pszName);
// Null with ERROR_FILE_NOT_FOUND when no process holds a mapping of that name.
HANDLE OpenFileMappingW(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName);
HANDLE OpenFileMappingA(DWORD dwAccess, BOOL bInherit, LPCSTR pszName);
// `nBytes` 0: to the end of the mapping. FILE_MAP_WRITE needs a PAGE_READWRITE mapping.
LPVOID MapViewOfFile(HANDLE hMapping, DWORD dwAccess, DWORD dwOffsetHigh, DWORD dwOffsetLow, SIZE_T nBytes);
BOOL UnmapViewOfFile(LPCVOID pView);
BOOL FlushViewOfFile(LPCVOID pView, SIZE_T nBytes);

// The generic names of the original platform, always the wide forms.
inline HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES psa, DWORD dwProtect, DWORD dwMaxSizeHigh,
                                DWORD dwMaxSizeLow, LPCWSTR pszName)
{
    return CreateFileMappingW(hFile, psa, dwProtect, dwMaxSizeHigh, dwMaxSizeLow, pszName);
}
inline HANDLE OpenFileMapping(DWORD dwAccess, BOOL bInherit, LPCWSTR pszName)
{
    return OpenFileMappingW(dwAccess, bInherit, pszName);
}
