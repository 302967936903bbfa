#pragma once

// Files and folders through Windows-form paths (mapped as win_path.h describes). Results,
// dispositions and error codes are the original platform's.
//
// What differs: share modes are accepted and not enforced (POSIX has no mandatory sharing); a
// read-only attribute is a file without write permission for its owner; hidden means a name
// beginning with "."; creation time reads as the last-write time.

#include "Platform/Win/win_const.h"

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// INVALID_HANDLE_VALUE on failure. A folder cannot be opened (ERROR_ACCESS_DENIED). CREATE_ALWAYS
// and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file was there.
HANDLE CreateFileW(LPCWSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa,
                   DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate);
HANDLE CreateFileA(LPCSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa,
                   DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate);
// Reads up to `nBytes`; TRUE with 0 bytes read at the end of the file. Overlapped I/O is not
// supported (a non-null `pOverlapped` fails).
BOOL ReadFile(HANDLE hFile, LPVOID pBuffer, DWORD nBytes, LPDWORD pnRead, LPOVERLAPPED pOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID pBuffer, DWORD nBytes, LPDWORD pnWritten, LPOVERLAPPED pOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistance, PLONG plDistanceHigh, DWORD dwMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistance, PLARGE_INTEGER pliNew, DWORD dwMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD pdwHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER pliSize);
BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL GetFileTime(HANDLE hFile, LPFILETIME pCreation, LPFILETIME pAccess, LPFILETIME pWrite);
BOOL SetFileTime(HANDLE hFile, const FILETIME* pCreation, const FILETIME* pAccess, const FILETIME* pWrite);

BOOL DeleteFileW(LPCWSTR pszPath);
// Replaces an existing target unless `bFailIfExists` (ERROR_FILE_EXISTS); the copy appears whole
// or not at all, with the source's permissions and last-write time.
BOOL CopyFileW(LPCWSTR pszFrom, LPCWSTR pszTo, BOOL bFailIfExists);
// Files and folders; fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFileW(LPCWSTR pszFrom, LPCWSTR pszTo);
// MOVEFILE_REPLACE_EXISTING, MOVEFILE_COPY_ALLOWED (across file systems, files only),
// MOVEFILE_WRITE_THROUGH; MOVEFILE_DELAY_UNTIL_REBOOT is refused.
BOOL MoveFileExW(LPCWSTR pszFrom, LPCWSTR pszTo, DWORD dwFlags);
// One level: the parent must exist (ERROR_PATH_NOT_FOUND); ERROR_ALREADY_EXISTS when it is there.
BOOL CreateDirectoryW(LPCWSTR pszPath, LPSECURITY_ATTRIBUTES psa);
// Only an empty folder (ERROR_DIR_NOT_EMPTY).
BOOL RemoveDirectoryW(LPCWSTR pszPath);
// Every missing level; ERROR_SUCCESS, ERROR_ALREADY_EXISTS or the failure's code.
int32_t SHCreateDirectoryExW(HWND hWnd, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* psa);

DWORD GetFileAttributesW(LPCWSTR pszPath);
BOOL GetFileAttributesExW(LPCWSTR pszPath, GET_FILEEX_INFO_LEVELS level, LPVOID pInfo);
// FILE_ATTRIBUTE_READONLY removes the write permissions, its absence gives the owner's back.
BOOL SetFileAttributesW(LPCWSTR pszPath, DWORD dwAttributes);

// Names of the folder that match the last part of `pszPattern` (wildcards `*` and `?`,
// case-insensitive), in case-insensitive name order, "." and ".." included below a root as
// on the original. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR pszPattern, LPWIN32_FIND_DATAW pData);
// FALSE with ERROR_NO_MORE_FILES after the last one.
BOOL FindNextFileW(HANDLE hFind, LPWIN32_FIND_DATAW pData);
BOOL FindClose(HANDLE hFind);

// Buffer protocol of these functions: the length without the terminator when it fits, else the
// size needed with the terminator (nothing written); 0 on failure.
DWORD GetTempPathW(DWORD nBuffer, LPWSTR pszBuffer);
DWORD GetCurrentDirectoryW(DWORD nBuffer, LPWSTR pszBuffer);
BOOL SetCurrentDirectoryW(LPCWSTR pszPath);
// The absolute Windows form of a path ("." and ".." resolved); `*ppszFilePart` points at the name.
DWORD GetFullPathNameW(LPCWSTR pszPath, DWORD nBuffer, LPWSTR pszBuffer, LPWSTR* ppszFilePart);
// Creates a unique empty file "<prefix (3)><hex>.tmp" in the folder (uUnique 0) and returns
// the number used; with a non-zero uUnique only composes the name.
UINT GetTempFileNameW(LPCWSTR pszPath, LPCWSTR pszPrefix, UINT uUnique, LPWSTR pszTempFile);
BOOL GetDiskFreeSpaceExW(LPCWSTR pszFolder, PULARGE_INTEGER pFreeToCaller, PULARGE_INTEGER pTotal,
                         PULARGE_INTEGER pTotalFree);

// The generic names of the original platform, always the wide forms.
inline HANDLE CreateFile(LPCWSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES psa,
                         DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate)
{
    return CreateFileW(pszPath, dwAccess, dwShare, psa, dwDisposition, dwFlags, hTemplate);
}
inline BOOL DeleteFile(LPCWSTR pszPath)
{
    return DeleteFileW(pszPath);
}
inline BOOL CopyFile(LPCWSTR pszFrom, LPCWSTR pszTo, BOOL bFailIfExists)
{
    return CopyFileW(pszFrom, pszTo, bFailIfExists);
}
inline BOOL MoveFile(LPCWSTR pszFrom, LPCWSTR pszTo)
{
    return MoveFileW(pszFrom, pszTo);
}
inline BOOL MoveFileEx(LPCWSTR pszFrom, LPCWSTR pszTo, DWORD dwFlags)
{
    return MoveFileExW(pszFrom, pszTo, dwFlags);
}
inline BOOL CreateDirectory(LPCWSTR pszPath, LPSECURITY_ATTRIBUTES psa)
{
    return CreateDirectoryW(pszPath, psa);
}
inline BOOL RemoveDirectory(LPCWSTR pszPath)
{
    return RemoveDirectoryW(pszPath);
}
inline int32_t SHCreateDirectoryEx(HWND hWnd, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* psa)
{
    return SHCreateDirectoryExW(hWnd, pszPath, psa);
}
inline DWORD GetFileAttributes(LPCWSTR pszPath)
{
    return GetFileAttributesW(pszPath);
}
inline BOOL GetFileAttributesEx(LPCWSTR pszPath, GET_FILEEX_INFO_LEVELS level, LPVOID pInfo)
{
    return GetFileAttributesExW(pszPath, level, pInfo);
}
inline BOOL SetFileAttributes(LPCWSTR pszPath, DWORD dwAttributes)
{
    return SetFileAttributesW(pszPath, dwAttributes);
}
inline HANDLE FindFirstFile(LPCWSTR pszPattern, LPWIN32_FIND_DATAW pData)
{
    return FindFirstFileW(pszPattern, pData);
}
inline BOOL FindNextFile(HANDLE hFind, LPWIN32_FIND_DATAW pData)
{
    return FindNextFileW(hFind, pData);
}
inline DWORD GetTempPath(DWORD nBuffer, LPWSTR pszBuffer)
{
    return GetTempPathW(nBuffer, pszBuffer);
}
inline DWORD GetCurrentDirectory(DWORD nBuffer, LPWSTR pszBuffer)
{
    return GetCurrentDirectoryW(nBuffer, pszBuffer);
}
inline BOOL SetCurrentDirectory(LPCWSTR pszPath)
{
    return SetCurrentDirectoryW(pszPath);
}
inline DWORD GetFullPathName(LPCWSTR pszPath, DWORD nBuffer, LPWSTR pszBuffer, LPWSTR* ppszFilePart)
{
    return GetFullPathNameW(pszPath, nBuffer, pszBuffer, ppszFilePart);
}
inline UINT GetTempFileName(LPCWSTR pszPath, LPCWSTR pszPrefix, UINT uUnique, LPWSTR pszTempFile)
{
    return GetTempFileNameW(pszPath, pszPrefix, uUnique, pszTempFile);
}
inline BOOL GetDiskFreeSpaceEx(LPCWSTR pszFolder, PULARGE_INTEGER pFreeToCaller, PULARGE_INTEGER pTotal,
                               PULARGE_INTEGER pTotalFree)
{
    return GetDiskFreeSpaceExW(pszFolder, pFreeToCaller, pTotal, pTotalFree);
}
