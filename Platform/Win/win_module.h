#pragma once

// Libraries loaded at run time (dlopen), and the file names of the program and its libraries.
//
// Names: a library named "Name.dll" (or "Name" without an extension) is looked for as given, then
// as "libName.so" and "Name.so" in the same folder; a bare name is looked for beside the program
// first, then along the system's library path. Paths are Windows-form and mapped.

#include "Platform/Win/win_const.h"

// `void (*)()` rather than the original's `INT_PTR (*)()`: the compiler lets it be cast to any
// function type without a warning, which is all callers do with it.
using FARPROC = void (*)();

inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002U;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020U;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001U;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002U;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004U;

// Null with ERROR_MOD_NOT_FOUND when no candidate loads.
HMODULE LoadLibraryW(LPCWSTR pszName);
HMODULE LoadLibraryA(LPCSTR pszName);
HMODULE LoadLibraryExW(LPCWSTR pszName, HANDLE hFile, DWORD dwFlags);
// Null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR pszProcName);
BOOL FreeLibrary(HMODULE hModule);

// The path of the running program (null module) or of a loaded library, in Windows form when it
// lies under $J5_ROOT. Too small a buffer gets the truncated, terminated path, the result
// `nBuffer` and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR pszBuffer, DWORD nBuffer);
// The running program (null name) or a library already loaded; no reference is added.
HMODULE GetModuleHandleW(LPCWSTR pszName);
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR pszName, HMODULE* phModule);

namespace plat_win {

// The module that holds a code or data address (the program or a library); no reference added.
HMODULE ModuleOfAddress(const void* pAddress);

}  // namespace plat_win

// The generic names of the original platform, always the wide forms.
inline HMODULE LoadLibrary(LPCWSTR pszName)
{
    return LoadLibraryW(pszName);
}
inline HMODULE LoadLibraryEx(LPCWSTR pszName, HANDLE hFile, DWORD dwFlags)
{
    return LoadLibraryExW(pszName, hFile, dwFlags);
}
inline DWORD GetModuleFileName(HMODULE hModule, LPWSTR pszBuffer, DWORD nBuffer)
{
    return GetModuleFileNameW(hModule, pszBuffer, nBuffer);
}
inline HMODULE GetModuleHandle(LPCWSTR pszName)
{
    return GetModuleHandleW(pszName);
}
inline BOOL GetModuleHandleEx(DWORD dwFlags, LPCWSTR pszName, HMODULE* phModule)
{
    return GetModuleHandleExW(dwFlags, pszName, phModule);
}
