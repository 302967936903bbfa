#include "Platform/Mfc/mfc_winapp.h"

#include "Platform/Win/win_const.h"
#include "Platform/Win/win_profile.h"
#include "Platform/Win/win_registry.h"
#include "Platform/Win/win_text.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::atomic<CWinApp*>& TheApp()
{
    static std::atomic<CWinApp*> s_pApp{nullptr};
    return s_pApp;
}

// The program's file name without folder and extension.
CString ProgramName()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return CString(u"App");
    path.resize(static_cast<size_t>(n));
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t iDot = name.find_last_of('.');
    if (iDot != std::string::npos && iDot > 0)
        name.resize(iDot);
    return CString(std::u16string_view(plat_win::Utf8ToUtf16(name)));
}

// Binary profile entries in an ini file: two letters per byte, 'A' + low nibble then 'A' + high
// nibble.
CString EncodeBinary(const BYTE* pData, UINT nBytes)
{
    std::u16string s;
    s.reserve(static_cast<size_t>(nBytes) * 2);
    for (UINT i = 0; i < nBytes; ++i) {
        s += static_cast<char16_t>(u'A' + (pData[i] & 0x0F));
        s += static_cast<char16_t>(u'A' + ((pData[i] >> 4) & 0x0F));
    }
    return CString(std::u16string_view(s));
}

bool DecodeBinary(const CString& str, std::vector<BYTE>& out)
{
    if (str.GetLength() % 2 != 0)
        return false;
    out.clear();
    for (int i = 0; i < str.GetLength(); i += 2) {
        const int lo = str[i] - u'A';
        const int hi = str[i + 1] - u'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15)
            return false;
        out.push_back(static_cast<BYTE>((hi << 4) | lo));
    }
    return true;
}

// Closes a registry key when it goes out of scope.
class CRegKeyOwner final {
public:
    explicit CRegKeyOwner(HKEY hKey) : m_hKey(hKey) {}
    ~CRegKeyOwner()
    {
        if (m_hKey != nullptr)
            RegCloseKey(m_hKey);
    }
    CRegKeyOwner(const CRegKeyOwner&) = delete;
    CRegKeyOwner& operator=(const CRegKeyOwner&) = delete;
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
};

}  // namespace

J5_IMPLEMENT_RUNTIMECLASS(CWinApp, CObject, 0xFFFFU, nullptr)

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_strAppName(lpszAppName != nullptr ? CString(lpszAppName) : ProgramName())
{
    m_strProfileName = m_strAppName + u".INI";
    LclUpdatePointers();
    TheApp().store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* pThis = this;
    TheApp().compare_exchange_strong(pThis, nullptr);
}

void CWinApp::LclUpdatePointers() noexcept
{
    m_pszAppName = m_strAppName.GetString();
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : m_strRegistryKey.GetString();
    m_pszProfileName = m_strProfileName.GetString();
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_strProfileName = m_strAppName;
    LclUpdatePointers();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString str;
    (void)str.LoadString(nIDRegistryKey);
    SetRegistryKey(str.GetString());
}

void CWinApp::SetProfileName(LPCTSTR lpszProfileName)
{
    m_strProfileName = lpszProfileName;
    LclUpdatePointers();
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == nullptr)
        return nullptr;
    HKEY hSoftware = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_WRITE | KEY_READ, &hSoftware) != ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | KEY_READ, nullptr, &hSoftware, nullptr) != ERROR_SUCCESS)
        return nullptr;
    const CRegKeyOwner software(hSoftware);
    HKEY hCompany = nullptr;
    DWORD dw = 0;
    if (RegCreateKeyExW(hSoftware, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | KEY_READ, nullptr, &hCompany, &dw) != ERROR_SUCCESS)
        return nullptr;
    const CRegKeyOwner company(hCompany);
    HKEY hApp = nullptr;
    if (RegCreateKeyExW(hCompany, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                        nullptr, &hApp, &dw) != ERROR_SUCCESS)
        return nullptr;
    return hApp;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (lpszSection == nullptr)
        return nullptr;
    const CRegKeyOwner app(GetAppRegistryKey());
    if (app.Get() == nullptr)
        return nullptr;
    HKEY hSection = nullptr;
    DWORD dw = 0;
    if (RegCreateKeyExW(app.Get(), lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                        nullptr, &hSection, &dw) != ERROR_SUCCESS)
        return nullptr;
    return hSection;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return static_cast<UINT>(nDefault);
    if (m_pszRegistryKey == nullptr)
        return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    const CRegKeyOwner section(GetSectionKey(lpszSection));
    if (section.Get() == nullptr)
        return static_cast<UINT>(nDefault);
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD dwCount = sizeof(dwValue);
    if (RegQueryValueExW(section.Get(), lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue),
                         &dwCount) == ERROR_SUCCESS &&
        dwType == REG_DWORD && dwCount == sizeof(dwValue))
        return dwValue;
    return static_cast<UINT>(nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return CString(lpszDefault);
    if (m_pszRegistryKey == nullptr) {
        // Grow until the whole value fits (the function then returns less than size - 1).
        std::vector<char16_t> buf(4096);
        for (;;) {
            const DWORD n =
                GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault != nullptr ? lpszDefault : u"",
                                         buf.data(), static_cast<DWORD>(buf.size()), m_pszProfileName);
            if (n + 1 < buf.size() || buf.size() >= (1U << 24))
                return CString(buf.data(), static_cast<int>(n));
            buf.resize(buf.size() * 4);
        }
    }
    const CRegKeyOwner section(GetSectionKey(lpszSection));
    if (section.Get() != nullptr) {
        DWORD dwType = 0;
        DWORD dwCount = 0;
        if (RegQueryValueExW(section.Get(), lpszEntry, nullptr, &dwType, nullptr, &dwCount) ==
                ERROR_SUCCESS &&
            dwType == REG_SZ) {
            std::vector<BYTE> data(dwCount + 2, 0);
            if (RegQueryValueExW(section.Get(), lpszEntry, nullptr, &dwType, data.data(), &dwCount) ==
                ERROR_SUCCESS) {
                std::u16string s;
                for (DWORD i = 0; i + 1 < dwCount; i += 2) {
                    const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
                    if (c == 0)
                        break;
                    s += c;
                }
                return CString(std::u16string_view(s));
            }
        }
    }
    return CString(lpszDefault);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (ppData == nullptr || pBytes == nullptr)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    std::vector<BYTE> data;
    if (m_pszRegistryKey == nullptr) {
        const CString str = GetProfileString(lpszSection, lpszEntry, nullptr);
        if (str.IsEmpty() || !DecodeBinary(str, data))
            return FALSE;
    } else {
        const CRegKeyOwner section(GetSectionKey(lpszSection));
        if (section.Get() == nullptr)
            return FALSE;
        DWORD dwType = 0;
        DWORD dwCount = 0;
        if (RegQueryValueExW(section.Get(), lpszEntry, nullptr, &dwType, nullptr, &dwCount) !=
                ERROR_SUCCESS ||
            dwType != REG_BINARY)
            return FALSE;
        data.resize(dwCount);
        if (dwCount > 0 && RegQueryValueExW(section.Get(), lpszEntry, nullptr, &dwType, data.data(),
                                            &dwCount) != ERROR_SUCCESS)
            return FALSE;
        data.resize(dwCount);
    }
    auto pBlock = std::make_unique<BYTE[]>(data.size() > 0 ? data.size() : 1);
    std::copy(data.begin(), data.end(), pBlock.get());
    *pBytes = static_cast<UINT>(data.size());
    *ppData = pBlock.release();  // handed to the caller, who deletes it with delete[]
    return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    if (m_pszRegistryKey == nullptr) {
        CString str;
        str.Format(u"%d", nValue);
        return WritePrivateProfileStringW(lpszSection, lpszEntry, str, m_pszProfileName);
    }
    const CRegKeyOwner section(GetSectionKey(lpszSection));
    if (section.Get() == nullptr)
        return FALSE;
    const auto dw = static_cast<DWORD>(nValue);
    const BYTE b[4] = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16),
                       static_cast<BYTE>(dw >> 24)};
    return RegSetValueExW(section.Get(), lpszEntry, 0, REG_DWORD, b, sizeof(b)) == ERROR_SUCCESS ? TRUE
                                                                                                 : FALSE;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == nullptr)
        return FALSE;
    if (m_pszRegistryKey == nullptr)
        return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (lpszEntry == nullptr) {
        const CRegKeyOwner app(GetAppRegistryKey());
        if (app.Get() == nullptr)
            return FALSE;
        const LSTATUS ls = RegDeleteTreeW(app.Get(), lpszSection);
        return ls == ERROR_SUCCESS || ls == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
    }
    const CRegKeyOwner section(GetSectionKey(lpszSection));
    if (section.Get() == nullptr)
        return FALSE;
    if (lpszValue == nullptr) {
        const LSTATUS ls = RegDeleteValueW(section.Get(), lpszEntry);
        return ls == ERROR_SUCCESS || ls == ERROR_FILE_NOT_FOUND ? TRUE : FALSE;
    }
    // REG_SZ holds the text with its terminator.
    const size_t n = plat_win::WideLength(lpszValue) + 1;
    std::vector<BYTE> data(n * 2);
    for (size_t i = 0; i < n; ++i) {
        data[2 * i] = static_cast<BYTE>(lpszValue[i] & 0xFF);
        data[2 * i + 1] = static_cast<BYTE>(lpszValue[i] >> 8);
    }
    return RegSetValueExW(section.Get(), lpszEntry, 0, REG_SZ, data.data(),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (lpszSection == nullptr || lpszEntry == nullptr || (pData == nullptr && nBytes > 0))
        return FALSE;
    if (m_pszRegistryKey == nullptr)
        return WriteProfileString(lpszSection, lpszEntry, EncodeBinary(pData, nBytes));
    const CRegKeyOwner section(GetSectionKey(lpszSection));
    if (section.Get() == nullptr)
        return FALSE;
    return RegSetValueExW(section.Get(), lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS ? TRUE
                                                                                                   : FALSE;
}

CWinApp* AfxGetApp()
{
    return TheApp().load();
}

LPCTSTR AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->m_pszAppName : nullptr;
}
