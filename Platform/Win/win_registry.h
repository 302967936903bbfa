#pragma once

// A registry stand-in kept in files: one text file per root under $J5_ROOT/registry
// (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS), mode 0600, rewritten
// atomically on every change and locked against other processes while read or changed.
//
// Semantics as on the original: key and value names compare case-insensitively and keep the
// spelling they were created with; subkeys enumerate in case-insensitive name order, values in
// the order they were created; data is stored as the bytes given, with its type; results are
// Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ...).
//
// What differs: HKEY_CLASSES_ROOT is a root of its own (not a view of the machine and user
// classes); volatile keys are kept like others; access rights and security are not checked;
// a key deleted while open answers ERROR_KEY_DELETED. A damaged file reads as an empty root,
// and is kept beside as "<file>.damaged" when the root is next written.
//
// The file form: a first line "j5-registry 1", then "key <path>" lines (path below the root,
// "\" between names) each followed by its "value =<name> <type> <hex data>" lines. Names are
// UTF-8 with "%XX" for every byte outside "!".."~" and for "%" itself.

#include "Platform/Win/win_const.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR pszSubKey, DWORD dwOptions, REGSAM samDesired, PHKEY phResult);
LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult);
// Creates every missing key of the path; `*pdwDisposition` tells REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR pszSubKey, DWORD dwReserved, LPWSTR pszClass, DWORD dwOptions,
                        REGSAM samDesired, LPSECURITY_ATTRIBUTES psa, PHKEY phResult, LPDWORD pdwDisposition);
LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);

// A null or empty name is the key's default value. Size protocol: null `pData` asks for the
// size in `*pcbData`; too small a `*pcbData` gives ERROR_MORE_DATA with the size needed.
// `*pdwType` is filled in both cases.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR pszValueName, LPDWORD pdwReserved, LPDWORD pdwType, LPBYTE pData,
                         LPDWORD pcbData);
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR pszValueName, DWORD dwReserved, DWORD dwType, const BYTE* pData,
                       DWORD cbData);
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR pszValueName);
// Only a key without subkeys (else ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR pszSubKey);
// The key with everything below it; a null subkey empties `hKey` itself (subkeys and values).
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR pszSubKey);

// `*pcchName`: the buffer in characters with the terminator on the way in, the name's length on
// the way out; ERROR_MORE_DATA when it does not fit; ERROR_NO_MORE_ITEMS past the last one.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD pdwReserved,
                      LPWSTR pszClass, LPDWORD pcchClass, PFILETIME pftLastWrite);
LSTATUS RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, DWORD cchName);
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD pdwReserved,
                      LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData);
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR pszClass, LPDWORD pcchClass, LPDWORD pdwReserved,
                         LPDWORD pcSubKeys, LPDWORD pcchMaxSubKey, LPDWORD pcchMaxClass, LPDWORD pcValues,
                         LPDWORD pcchMaxValueName, LPDWORD pcbMaxValueData, LPDWORD pcbSecurityDescriptor,
                         PFILETIME pftLastWrite);

// The generic names of the original platform, always the wide forms.
inline LSTATUS RegOpenKeyEx(HKEY hKey, LPCWSTR pszSubKey, DWORD dwOptions, REGSAM samDesired, PHKEY phResult)
{
    return RegOpenKeyExW(hKey, pszSubKey, dwOptions, samDesired, phResult);
}
inline LSTATUS RegOpenKey(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult)
{
    return RegOpenKeyW(hKey, pszSubKey, phResult);
}
inline LSTATUS RegCreateKeyEx(HKEY hKey, LPCWSTR pszSubKey, DWORD dwReserved, LPWSTR pszClass,
                              DWORD dwOptions, REGSAM samDesired, LPSECURITY_ATTRIBUTES psa, PHKEY phResult,
                              LPDWORD pdwDisposition)
{
    return RegCreateKeyExW(hKey, pszSubKey, dwReserved, pszClass, dwOptions, samDesired, psa, phResult,
                           pdwDisposition);
}
inline LSTATUS RegCreateKey(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult)
{
    return RegCreateKeyW(hKey, pszSubKey, phResult);
}
inline LSTATUS RegQueryValueEx(HKEY hKey, LPCWSTR pszValueName, LPDWORD pdwReserved, LPDWORD pdwType,
                               LPBYTE pData, LPDWORD pcbData)
{
    return RegQueryValueExW(hKey, pszValueName, pdwReserved, pdwType, pData, pcbData);
}
inline LSTATUS RegSetValueEx(HKEY hKey, LPCWSTR pszValueName, DWORD dwReserved, DWORD dwType,
                             const BYTE* pData, DWORD cbData)
{
    return RegSetValueExW(hKey, pszValueName, dwReserved, dwType, pData, cbData);
}
inline LSTATUS RegDeleteValue(HKEY hKey, LPCWSTR pszValueName)
{
    return RegDeleteValueW(hKey, pszValueName);
}
inline LSTATUS RegDeleteKey(HKEY hKey, LPCWSTR pszSubKey)
{
    return RegDeleteKeyW(hKey, pszSubKey);
}
inline LSTATUS RegDeleteTree(HKEY hKey, LPCWSTR pszSubKey)
{
    return RegDeleteTreeW(hKey, pszSubKey);
}
inline LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD pdwReserved,
                            LPWSTR pszClass, LPDWORD pcchClass, PFILETIME pftLastWrite)
{
    return RegEnumKeyExW(hKey, dwIndex, pszName, pcchName, pdwReserved, pszClass, pcchClass, pftLastWrite);
}
inline LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPWSTR pszName, DWORD cchName)
{
    return RegEnumKeyW(hKey, dwIndex, pszName, cchName);
}
inline LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD pdwReserved,
                            LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData)
{
    return RegEnumValueW(hKey, dwIndex, pszName, pcchName, pdwReserved, pdwType, pData, pcbData);
}
inline LSTATUS RegQueryInfoKey(HKEY hKey, LPWSTR pszClass, LPDWORD pcchClass, LPDWORD pdwReserved,
                               LPDWORD pcSubKeys, LPDWORD pcchMaxSubKey, LPDWORD pcchMaxClass,
                               LPDWORD pcValues, LPDWORD pcchMaxValueName, LPDWORD pcbMaxValueData,
                               LPDWORD pcbSecurityDescriptor, PFILETIME pftLastWrite)
{
    return RegQueryInfoKeyW(hKey, pszClass, pcchClass, pdwReserved, pcSubKeys, pcchMaxSubKey, pcchMaxClass,
                            pcValues, pcchMaxValueName, pcbMaxValueData, pcbSecurityDescriptor, pftLastWrite);
}
