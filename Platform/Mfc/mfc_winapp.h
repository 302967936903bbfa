#pragma once

// The application object: one per process, reached through `AfxGetApp`. This part holds the
// application's names and its profile: settings kept in the registry stand-in under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once `SetRegistryKey` was
// called, and in the ini file `m_pszProfileName` before that. The window side of the class
// comes with the window layer.

#include "Platform/Mfc/mfc_object.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_types.h"

class CWinApp : public CObject {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name defaults to the program's file name without folder and extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // From now on the profile lives in the registry under this key (usually the maker's name)
    // and the profile name becomes the application name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // The ini file (before `SetRegistryKey`) or the registry key name of the profile.
    void SetProfileName(LPCTSTR lpszProfileName);

    // Opened or created keys the caller closes with `RegCloseKey`; null without a registry key
    // or when the key cannot be opened.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // The stored value, or the default when it is missing or of another type.
    virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // TRUE with a block from `new BYTE[]` (the caller deletes it with `delete[]`) and its size;
    // FALSE with `*ppData` null and `*pBytes` 0.
    virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // A null entry removes the whole section, a null value removes the entry.
    virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Point at strings the object owns; change them through the setters above.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    void LclUpdatePointers() noexcept;

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
};

// The application object of the process, or null before one is constructed.
CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();
