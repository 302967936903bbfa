#include "Platform/Win/win_system.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_util_private.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

extern char** environ;

namespace {

std::u16string UserName()
{
    // The reentrant form: any thread may ask.
    passwd pw{};
    passwd* pResult = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof(buf), &pResult) == 0 && pResult && pResult->pw_name)
        return plat_win::Utf8ToUtf16(pResult->pw_name);
    if (const char* psz = std::getenv("USER"); psz && *psz)
        return plat_win::Utf8ToUtf16(psz);
    return u"user";
}

std::u16string HostName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof(buf) - 1) != 0 || !buf[0])
        return u"LOCALHOST";
    std::string host = buf;
    const size_t dot = host.find('.');
    if (dot != std::string::npos)
        host.resize(dot);
    std::u16string w = plat_win::Utf8ToUtf16(host);
    for (char16_t& c : w)
        c = plat_win::FoldCase(c);
    if (w.size() > static_cast<size_t>(MAX_COMPUTERNAME_LENGTH))
        w.resize(MAX_COMPUTERNAME_LENGTH);
    return w;
}

std::u16string TempFolder()
{
    WCHAR buf[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    std::u16string t(buf, n <= MAX_PATH ? n : 0);
    while (t.size() > 1 && (t.back() == u'/' || t.back() == u'\\'))
        t.pop_back();
    return t;
}

// The value of a variable as the real environment has it (names compared case-insensitively).
bool RealVariable(const std::u16string& name, std::u16string& value)
{
    const std::string exact = plat_win::Utf16ToUtf8(name);
    if (const char* psz = std::getenv(exact.c_str())) {
        value = plat_win::Utf8ToUtf16(psz);
        return true;
    }
    for (char** pp = environ; pp && *pp; ++pp) {
        const char* eq = std::strchr(*pp, '=');
        if (!eq)
            continue;
        if (plat_win::EqualsNoCase(plat_win::Utf8ToUtf16(std::string(*pp, static_cast<size_t>(eq - *pp))),
                                   name)) {
            value = plat_win::Utf8ToUtf16(eq + 1);
            return true;
        }
    }
    return false;
}

bool DefaultVariable(const std::u16string& name, std::u16string& value)
{
    const std::u16string profile = u"C:\\Users\\" + UserName();
    struct Default {
        const char16_t* name;
        std::u16string value;
    };
    const Default defaults[] = {
        {u"SystemDrive", u"C:"},
        {u"SystemRoot", u"C:\\Windows"},
        {u"windir", u"C:\\Windows"},
        {u"USERPROFILE", profile},
        {u"HOMEDRIVE", u"C:"},
        {u"HOMEPATH", u"\\Users\\" + UserName()},
        {u"APPDATA", profile + u"\\AppData\\Roaming"},
        {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
        {u"ProgramData", u"C:\\ProgramData"},
        {u"ProgramFiles", u"C:\\Program Files"},
        {u"PUBLIC", u"C:\\Users\\Public"},
        {u"USERNAME", UserName()},
        {u"COMPUTERNAME", HostName()},
        {u"TEMP", TempFolder()},
        {u"TMP", TempFolder()},
    };
    for (const Default& d : defaults) {
        if (plat_win::EqualsNoCase(d.name, name)) {
            value = d.value;
            return true;
        }
    }
    return false;
}

bool LookupVariable(const std::u16string& name, std::u16string& value)
{
    return RealVariable(name, value) || DefaultVariable(name, value);
}

bool FolderOf(int32_t nFolder, std::u16string& out)
{
    std::u16string profile;
    LookupVariable(u"USERPROFILE", profile);
    switch (nFolder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
        out = profile + u"\\Documents";
        return true;
    case CSIDL_DESKTOPDIRECTORY:
        out = profile + u"\\Desktop";
        return true;
    case CSIDL_APPDATA:
        out = profile + u"\\AppData\\Roaming";
        return true;
    case CSIDL_LOCAL_APPDATA:
        out = profile + u"\\AppData\\Local";
        return true;
    case CSIDL_COMMON_APPDATA:
        out = u"C:\\ProgramData";
        return true;
    case CSIDL_COMMON_DOCUMENTS:
        out = u"C:\\Users\\Public\\Documents";
        return true;
    case CSIDL_WINDOWS:
        out = u"C:\\Windows";
        return true;
    case CSIDL_SYSTEM:
        out = u"C:\\Windows\\System32";
        return true;
    case CSIDL_PROGRAM_FILES:
        out = u"C:\\Program Files";
        return true;
    default:
        return false;
    }
}

std::atomic<UINT> g_uErrorMode{0};

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR pszName, LPWSTR pszBuffer, DWORD nBuffer)
{
    if (!pszName || !*pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string value;
    if (!LookupVariable(pszName, value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return plat_win::detail::CopyToBuffer(value, pszBuffer, nBuffer);
}

BOOL SetEnvironmentVariableW(LPCWSTR pszName, LPCWSTR pszValue)
{
    if (!pszName || !*pszName || std::u16string_view(pszName).find(u'=') != std::u16string_view::npos)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const std::string name = plat_win::Utf16ToUtf8(pszName);
    const int r = pszValue ? ::setenv(name.c_str(), plat_win::Utf16ToUtf8(pszValue).c_str(), 1)
                           : ::unsetenv(name.c_str());
    return r == 0 ? TRUE : plat_win::FailFromErrno();
}

DWORD ExpandEnvironmentStringsW(LPCWSTR pszSource, LPWSTR pszBuffer, DWORD nBuffer)
{
    if (!pszSource) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string src(pszSource);
    std::u16string out;
    size_t i = 0;
    while (i < src.size()) {
        const size_t open = src.find(u'%', i);
        if (open == std::u16string::npos) {
            out += src.substr(i);
            break;
        }
        const size_t close = src.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            out += src.substr(i);
            break;
        }
        out += src.substr(i, open - i);
        std::u16string value;
        const std::u16string name = src.substr(open + 1, close - open - 1);
        if (!name.empty() && LookupVariable(name, value)) {
            out += value;
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing % may open the next one.
            out += src.substr(open, close - open);
            i = close;
        }
    }
    const auto nNeed = static_cast<DWORD>(out.size() + 1);
    if (pszBuffer && nBuffer >= nNeed) {
        std::copy(out.begin(), out.end(), pszBuffer);
        pszBuffer[out.size()] = 0;
    }
    return nNeed;
}

BOOL GetComputerNameW(LPWSTR pszBuffer, LPDWORD pnSize)
{
    if (!pnSize)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const std::u16string name = HostName();
    if (!pszBuffer || *pnSize < name.size() + 1) {
        *pnSize = static_cast<DWORD>(name.size() + 1);
        return plat_win::Fail(ERROR_BUFFER_OVERFLOW);
    }
    std::copy(name.begin(), name.end(), pszBuffer);
    pszBuffer[name.size()] = 0;
    *pnSize = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserNameW(LPWSTR pszBuffer, LPDWORD pnSize)
{
    if (!pnSize)
        return plat_win::Fail(ERROR_INVALID_PARAMETER);
    const std::u16string name = UserName();
    const auto nNeed = static_cast<DWORD>(name.size() + 1);
    if (!pszBuffer || *pnSize < nNeed) {
        *pnSize = nNeed;
        return plat_win::Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(name.begin(), name.end(), pszBuffer);
    pszBuffer[name.size()] = 0;
    *pnSize = nNeed;
    return TRUE;
}

HRESULT SHGetFolderPathW(HWND /*hWnd*/, int32_t nFolder, HANDLE /*hToken*/, DWORD /*dwFlags*/, LPWSTR pszPath)
{
    std::u16string folder;
    if (!pszPath || !FolderOf(nFolder, folder) || folder.size() >= static_cast<size_t>(MAX_PATH))
        return E_FAIL;
    if (nFolder & CSIDL_FLAG_CREATE) {
        const int32_t r = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        if (r != ERROR_SUCCESS && r != ERROR_ALREADY_EXISTS)
            return HRESULT_FROM_WIN32(static_cast<DWORD>(r));
    }
    std::copy(folder.begin(), folder.end(), pszPath);
    pszPath[folder.size()] = 0;
    return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND hWnd, LPWSTR pszPath, int32_t nFolder, BOOL bCreate)
{
    return SUCCEEDED(SHGetFolderPathW(hWnd, nFolder | (bCreate ? CSIDL_FLAG_CREATE : 0), nullptr, 0, pszPath))
               ? TRUE
               : FALSE;
}

void GetSystemInfo(LPSYSTEM_INFO pInfo)
{
    if (!pInfo)
        return;
    *pInfo = SYSTEM_INFO{};
#if defined(__aarch64__)
    pInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    pInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#endif
    pInfo->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    pInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    pInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFFULL));
    const auto nCpu = ::sysconf(_SC_NPROCESSORS_ONLN);
    pInfo->dwNumberOfProcessors = nCpu > 0 ? static_cast<DWORD>(nCpu) : 1;
    pInfo->dwActiveProcessorMask = pInfo->dwNumberOfProcessors >= 64
                                       ? ~DWORD_PTR{0}
                                       : ((DWORD_PTR{1} << pInfo->dwNumberOfProcessors) - 1);
    pInfo->dwAllocationGranularity = 65536;
}

void GetNativeSystemInfo(LPSYSTEM_INFO pInfo)
{
    GetSystemInfo(pInfo);
}

void OutputDebugStringW(LPCWSTR pszText)
{
    if (!pszText || !std::getenv("J5_DEBUG_OUTPUT"))
        return;
    const std::string s = plat_win::Utf16ToUtf8(pszText);
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

void OutputDebugStringA(LPCSTR pszText)
{
    if (pszText)
        OutputDebugStringW(plat_win::AnsiToUtf16(pszText).c_str());
}

HRESULT CoCreateGuid(GUID* pGuid)
{
    if (!pGuid)
        return E_INVALIDARG;
    uint8_t b[16];
    size_t n = 0;
    while (n < sizeof(b)) {
        const ssize_t r = ::getrandom(b + n, sizeof(b) - n, 0);
        if (r <= 0)
            return E_FAIL;
        n += static_cast<size_t>(r);
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    pGuid->Data1 = static_cast<DWORD>(b[0]) << 24 | static_cast<DWORD>(b[1]) << 16 |
                   static_cast<DWORD>(b[2]) << 8 | b[3];
    pGuid->Data2 = static_cast<WORD>(b[4] << 8 | b[5]);
    pGuid->Data3 = static_cast<WORD>(b[6] << 8 | b[7]);
    std::memcpy(pGuid->Data4, b + 8, 8);
    return S_OK;
}

UINT SetErrorMode(UINT uMode)
{
    return g_uErrorMode.exchange(uMode);
}
