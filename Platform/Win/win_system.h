#pragma once

// Environment, names and folders of the machine and user, system information.
//
// The Windows variables the PC side reads get Windows-form values when the environment does not
// set them: SystemDrive "C:", SystemRoot and windir "C:\Windows", USERPROFILE
// "C:\Users\<user>", APPDATA, LOCALAPPDATA, ProgramData, USERNAME, COMPUTERNAME; TEMP and TMP
// the temporary folder. Names are looked up case-insensitively, as on the original.

#include "Platform/Win/win_const.h"

// The buffer protocol of win_file.h; 0 with ERROR_ENVVAR_NOT_FOUND when unset.
DWORD GetEnvironmentVariableW(LPCWSTR pszName, LPWSTR pszBuffer, DWORD nBuffer);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR pszName, LPCWSTR pszValue);
// Replaces each %NAME% that is set; returns the size needed with the terminator.
DWORD ExpandEnvironmentStringsW(LPCWSTR pszSource, LPWSTR pszBuffer, DWORD nBuffer);

// The host name, upper-case, at most MAX_COMPUTERNAME_LENGTH characters. `*pnSize`: buffer size
// in, length out; ERROR_BUFFER_OVERFLOW with the size needed when too small.
BOOL GetComputerNameW(LPWSTR pszBuffer, LPDWORD pnSize);
// The login name; `*pnSize` counts the terminator on the way out; ERROR_INSUFFICIENT_BUFFER.
BOOL GetUserNameW(LPWSTR pszBuffer, LPDWORD pnSize);

// Shell folders, in Windows form: CSIDL_PERSONAL "C:\Users\<user>\Documents", CSIDL_APPDATA,
// CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA "C:\ProgramData", CSIDL_DESKTOPDIRECTORY,
// CSIDL_PROGRAM_FILES "C:\Program Files", CSIDL_WINDOWS "C:\Windows", CSIDL_SYSTEM. With
// CSIDL_FLAG_CREATE (or `bCreate`) the folder is created with every missing level.
inline constexpr int32_t CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int32_t CSIDL_PERSONAL = 0x0005;
inline constexpr int32_t CSIDL_MYDOCUMENTS = 0x0005;
inline constexpr int32_t CSIDL_APPDATA = 0x001A;
inline constexpr int32_t CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int32_t CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int32_t CSIDL_COMMON_DOCUMENTS = 0x002E;
inline constexpr int32_t CSIDL_WINDOWS = 0x0024;
inline constexpr int32_t CSIDL_SYSTEM = 0x0025;
inline constexpr int32_t CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int32_t CSIDL_FLAG_CREATE = 0x8000;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
// S_OK, or E_FAIL for an unknown folder; `pszPath` holds MAX_PATH characters.
HRESULT SHGetFolderPathW(HWND hWnd, int32_t nFolder, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
BOOL SHGetSpecialFolderPathW(HWND hWnd, LPWSTR pszPath, int32_t nFolder, BOOL bCreate);

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
inline constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
void GetSystemInfo(LPSYSTEM_INFO pInfo);
void GetNativeSystemInfo(LPSYSTEM_INFO pInfo);

// Debugger output: written to standard error when J5_DEBUG_OUTPUT is set, else dropped.
void OutputDebugStringW(LPCWSTR pszText);
void OutputDebugStringA(LPCSTR pszText);

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
// A random (version 4) identifier.
HRESULT CoCreateGuid(GUID* pGuid);

// Critical-error boxes do not exist here; the mode is only remembered.
UINT SetErrorMode(UINT uMode);

// The generic names of the original platform, always the wide forms.
inline DWORD GetEnvironmentVariable(LPCWSTR pszName, LPWSTR pszBuffer, DWORD nBuffer)
{
    return GetEnvironmentVariableW(pszName, pszBuffer, nBuffer);
}
inline BOOL SetEnvironmentVariable(LPCWSTR pszName, LPCWSTR pszValue)
{
    return SetEnvironmentVariableW(pszName, pszValue);
}
inline DWORD ExpandEnvironmentStrings(LPCWSTR pszSource, LPWSTR pszBuffer, DWORD nBuffer)
{
    return ExpandEnvironmentStringsW(pszSource, pszBuffer, nBuffer);
}
inline BOOL GetComputerName(LPWSTR pszBuffer, LPDWORD pnSize)
{
    return GetComputerNameW(pszBuffer, pnSize);
}
inline BOOL GetUserName(LPWSTR pszBuffer, LPDWORD pnSize)
{
    return GetUserNameW(pszBuffer, pnSize);
}
inline HRESULT SHGetFolderPath(HWND hWnd, int32_t nFolder, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath)
{
    return SHGetFolderPathW(hWnd, nFolder, hToken, dwFlags, pszPath);
}
inline BOOL SHGetSpecialFolderPath(HWND hWnd, LPWSTR pszPath, int32_t nFolder, BOOL bCreate)
{
    return SHGetSpecialFolderPathW(hWnd, pszPath, nFolder, bCreate);
}
inline void OutputDebugString(LPCWSTR pszText)
{
    OutputDebugStringW(pszText);
}
