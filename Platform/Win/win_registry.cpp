#include "Platform/Win/win_registry.h"

#include "Platform/Win/win_atomic_file.h"
#include "Platform/Win/win_error.h"
#include "Platform/Win/win_kernel_private.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat_win::detail;

namespace {

constexpr size_t kMaxHiveBytes = 64 * 1024 * 1024;
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;
constexpr const char* kHeader = "j5-registry 1";

enum class EHive { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3 };
constexpr const char* kHiveFiles[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS"};

struct RegValue {
    std::u16string name;
    DWORD dwType = REG_NONE;
    std::vector<uint8_t> data;
};

struct RegKey {
    std::u16string name;
    std::vector<std::unique_ptr<RegKey>> subkeys;  // in case-insensitive name order
    std::vector<RegValue> values;                  // in creation order

    RegKey* Find(std::u16string_view n) const
    {
        for (const auto& k : subkeys)
            if (plat_win::EqualsNoCase(k->name, n))
                return k.get();
        return nullptr;
    }
    RegKey* Add(std::u16string_view n)
    {
        auto k = std::make_unique<RegKey>();
        k->name = std::u16string(n);
        RegKey* p = k.get();
        const auto it =
            std::lower_bound(subkeys.begin(), subkeys.end(), n, [](const auto& a, std::u16string_view b) {
                return plat_win::CompareNoCase(a->name, b) < 0;
            });
        subkeys.insert(it, std::move(k));
        return p;
    }
    RegValue* FindValue(std::u16string_view n)
    {
        for (RegValue& v : values)
            if (plat_win::EqualsNoCase(v.name, n))
                return &v;
        return nullptr;
    }
};

// An open key: its root and its path below the root, as stored.
class CKeyObject final : public CKernelObject {
public:
    CKeyObject(EHive hive, std::vector<std::u16string> path)
        : CKernelObject(EObjectKind::Key), m_hive(hive), m_path(std::move(path))
    {
    }
    EHive Hive() const { return m_hive; }
    const std::vector<std::u16string>& Path() const { return m_path; }

private:
    const EHive m_hive;
    const std::vector<std::u16string> m_path;
};

// ---- the file form ----

std::string Escape(std::u16string_view s)
{
    std::string out;
    for (const char ch : plat_win::Utf16ToUtf8(s)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(std::string_view s, std::u16string& out)
{
    std::string bytes;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            bytes += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return false;
        const int32_t hi = HexDigit(s[i + 1]);
        const int32_t lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        bytes += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    return plat_win::Utf8ToUtf16Strict(bytes, out);
}

void WriteKey(const RegKey& key, const std::string& path, std::string& out)
{
    if (!path.empty() || !key.values.empty())
        out += "key " + path + "\n";
    for (const RegValue& v : key.values) {
        char type[16];
        std::snprintf(type, sizeof(type), "%u", v.dwType);
        out += "value =" + Escape(v.name) + " " + type + " ";
        static constexpr char kHex[] = "0123456789abcdef";
        for (const uint8_t b : v.data) {
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
        out += "\n";
    }
    for (const auto& k : key.subkeys)
        WriteKey(*k, path.empty() ? Escape(k->name) : path + "\\" + Escape(k->name), out);
}

std::vector<std::string_view> SplitOn(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (true) {
        const size_t j = s.find(sep, i);
        parts.push_back(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos)
            break;
        i = j + 1;
    }
    return parts;
}

// Parses the whole file or nothing: any malformed line makes it a damaged file.
bool Parse(const std::string& text, RegKey& root)
{
    std::string_view rest(text);
    RegKey* pCur = nullptr;
    bool bFirst = true;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (bFirst) {
            if (line != kHeader)
                return false;
            bFirst = false;
            continue;
        }
        if (line.empty())
            continue;
        if (line.substr(0, 4) == "key ") {
            pCur = &root;
            const std::string_view path = line.substr(4);
            if (path.empty())
                continue;
            for (const std::string_view part : SplitOn(path, '\\')) {
                std::u16string name;
                if (part.empty() || !Unescape(part, name) || name.size() > kMaxKeyNameChars)
                    return false;
                RegKey* pNext = pCur->Find(name);
                pCur = pNext ? pNext : pCur->Add(name);
            }
            continue;
        }
        if (line.substr(0, 7) != "value =" || !pCur)
            return false;
        const std::vector<std::string_view> f = SplitOn(line.substr(7), ' ');
        if (f.size() != 3)
            return false;
        RegValue v;
        if (!Unescape(f[0], v.name) || v.name.size() > kMaxValueNameChars || f[1].empty() ||
            f[1].size() > 10 || f[2].size() % 2 != 0)
            return false;
        uint64_t type = 0;
        for (const char c : f[1]) {
            if (c < '0' || c > '9')
                return false;
            type = type * 10 + static_cast<uint64_t>(c - '0');
        }
        if (type > 0xFFFFFFFFULL)
            return false;
        v.dwType = static_cast<DWORD>(type);
        v.data.reserve(f[2].size() / 2);
        for (size_t i = 0; i < f[2].size(); i += 2) {
            const int32_t hi = HexDigit(f[2][i]);
            const int32_t lo = HexDigit(f[2][i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            v.data.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        if (pCur->FindValue(v.name))
            return false;
        pCur->values.push_back(std::move(v));
    }
    return !bFirst || text.empty();
}

// ---- a session on one root: locked, loaded, changed, saved ----

bool MakeFolder(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/')
            continue;
        if (::mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

class CHiveSession {
public:
    CHiveSession() = default;
    ~CHiveSession()
    {
        if (m_fdLock >= 0)
            ::close(m_fdLock);  // releases the lock
    }
    CHiveSession(const CHiveSession&) = delete;
    CHiveSession& operator=(const CHiveSession&) = delete;

    // Locks the root (shared to read, exclusive to change) and loads it.
    LSTATUS Open(EHive hive, bool bWrite)
    {
        const std::string folder = plat_win::GetJ5Root() + "/registry";
        m_path = folder + "/" + kHiveFiles[static_cast<int>(hive)] + ".j5reg";
        if (bWrite && !MakeFolder(folder))
            return static_cast<LSTATUS>(plat_win::Win32ErrorFromErrno(errno));
        m_fdLock = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fdLock >= 0) {
            while (::flock(m_fdLock, bWrite ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        } else if (bWrite) {
            return static_cast<LSTATUS>(plat_win::Win32ErrorFromErrno(errno));
        }
        std::string text;
        if (!plat_win::ReadWholeFile(m_path, kMaxHiveBytes, text)) {
            const DWORD dwErr = GetLastError();
            m_bDamaged = dwErr != static_cast<DWORD>(ERROR_FILE_NOT_FOUND) &&
                         dwErr != static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
            return ERROR_SUCCESS;
        }
        RegKey parsed;
        if (Parse(text, parsed))
            m_root = std::move(parsed);
        else
            m_bDamaged = true;
        return ERROR_SUCCESS;
    }

    RegKey& Root() { return m_root; }

    LSTATUS Save()
    {
        if (m_bDamaged) {
            // Keep what could not be read for a person to look at, then start afresh.
            ::rename(m_path.c_str(), (m_path + ".damaged").c_str());
            m_bDamaged = false;
        }
        std::string out = std::string(kHeader) + "\n";
        WriteKey(m_root, "", out);
        if (!plat_win::WriteFileAtomically(m_path, out, 0600))
            return static_cast<LSTATUS>(GetLastError());
        return ERROR_SUCCESS;
    }

    // The key at a path, or null.
    RegKey* Find(const std::vector<std::u16string>& path)
    {
        RegKey* p = &m_root;
        for (const std::u16string& n : path) {
            p = p->Find(n);
            if (!p)
                return nullptr;
        }
        return p;
    }

private:
    std::string m_path;
    int m_fdLock = -1;
    RegKey m_root;
    bool m_bDamaged = false;
};

// ---- handles and paths ----

bool PredefinedHive(HKEY hKey, EHive& hive)
{
    const auto v = reinterpret_cast<uintptr_t>(hKey);
    if (v < 0x80000000U || v > 0x80000003U)
        return false;
    hive = static_cast<EHive>(v - 0x80000000U);
    return true;
}

// The root and path of a key handle; false for an invalid handle.
bool Resolve(HKEY hKey, EHive& hive, std::vector<std::u16string>& path)
{
    if (PredefinedHive(hKey, hive)) {
        path.clear();
        return true;
    }
    const auto key = LookupAs<CKeyObject>(reinterpret_cast<HANDLE>(hKey), EObjectKind::Key);
    if (!key)
        return false;
    hive = key->Hive();
    path = key->Path();
    return true;
}

// Splits a subkey path; a leading or doubled "\" or an over-long name is refused.
LSTATUS SplitSubKey(LPCWSTR pszSubKey, std::vector<std::u16string>& parts)
{
    parts.clear();
    if (!pszSubKey || !*pszSubKey)
        return ERROR_SUCCESS;
    std::u16string_view s(pszSubKey);
    if (s[0] == u'\\')
        return ERROR_BAD_PATHNAME;
    while (!s.empty() && s.back() == u'\\')
        s.remove_suffix(1);
    size_t i = 0;
    while (i <= s.size()) {
        const size_t j = s.find(u'\\', i);
        const std::u16string_view part =
            s.substr(i, j == std::u16string_view::npos ? std::u16string_view::npos : j - i);
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameChars)
            return ERROR_INVALID_PARAMETER;
        parts.emplace_back(part);
        if (j == std::u16string_view::npos)
            break;
        i = j + 1;
    }
    return ERROR_SUCCESS;
}

// The size protocol of value data: null `pData` asks for the size; too small a buffer gives
// ERROR_MORE_DATA with the size needed; the type is filled in every case.
LSTATUS CopyData(const RegValue& v, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData)
{
    if (pdwType)
        *pdwType = v.dwType;
    const auto nSize = static_cast<DWORD>(v.data.size());
    if (!pData) {
        if (pcbData)
            *pcbData = nSize;
        return ERROR_SUCCESS;
    }
    if (*pcbData < nSize) {
        *pcbData = nSize;
        return ERROR_MORE_DATA;
    }
    if (nSize > 0)
        std::memcpy(pData, v.data.data(), nSize);
    *pcbData = nSize;
    return ERROR_SUCCESS;
}

LSTATUS NewKeyHandle(EHive hive, std::vector<std::u16string> path, PHKEY phResult)
{
    *phResult = reinterpret_cast<HKEY>(InsertHandle(std::make_shared<CKeyObject>(hive, std::move(path))));
    return ERROR_SUCCESS;
}

std::u16string ValueName(LPCWSTR psz)
{
    return psz ? std::u16string(psz) : std::u16string();
}

// Opens a session on the key of a handle; the key pointer is null when it was deleted.
LSTATUS OpenKey(HKEY hKey, bool bWrite, CHiveSession& s, RegKey*& pKey)
{
    EHive hive{};
    std::vector<std::u16string> path;
    if (!Resolve(hKey, hive, path))
        return ERROR_INVALID_HANDLE;
    const LSTATUS r = s.Open(hive, bWrite);
    if (r != ERROR_SUCCESS)
        return r;
    pKey = s.Find(path);
    return pKey ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR pszSubKey, DWORD /*dwOptions*/, REGSAM /*samDesired*/,
                      PHKEY phResult)
{
    if (!phResult)
        return ERROR_INVALID_PARAMETER;
    *phResult = nullptr;
    EHive hive{};
    std::vector<std::u16string> path;
    if (!Resolve(hKey, hive, path))
        return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> parts;
    if (const LSTATUS r = SplitSubKey(pszSubKey, parts); r != ERROR_SUCCESS)
        return r;
    CHiveSession s;
    if (const LSTATUS r = s.Open(hive, false); r != ERROR_SUCCESS)
        return r;
    RegKey* p = s.Find(path);
    if (!p)
        return ERROR_KEY_DELETED;
    for (const std::u16string& n : parts) {
        p = p->Find(n);
        if (!p)
            return ERROR_FILE_NOT_FOUND;
        path.push_back(p->name);
    }
    return NewKeyHandle(hive, std::move(path), phResult);
}

LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult)
{
    return RegOpenKeyExW(hKey, pszSubKey, 0, KEY_ALL_ACCESS, phResult);
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR pszSubKey, DWORD /*dwReserved*/, LPWSTR /*pszClass*/,
                        DWORD /*dwOptions*/, REGSAM /*samDesired*/, LPSECURITY_ATTRIBUTES /*psa*/,
                        PHKEY phResult, LPDWORD pdwDisposition)
{
    if (!phResult)
        return ERROR_INVALID_PARAMETER;
    *phResult = nullptr;
    EHive hive{};
    std::vector<std::u16string> path;
    if (!Resolve(hKey, hive, path))
        return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> parts;
    if (const LSTATUS r = SplitSubKey(pszSubKey, parts); r != ERROR_SUCCESS)
        return r;
    CHiveSession s;
    if (const LSTATUS r = s.Open(hive, true); r != ERROR_SUCCESS)
        return r;
    RegKey* p = s.Find(path);
    if (!p) {
        // A root is always there, even before its file exists.
        if (!path.empty())
            return ERROR_KEY_DELETED;
        p = &s.Root();
    }
    bool bCreated = false;
    for (const std::u16string& n : parts) {
        RegKey* pNext = p->Find(n);
        if (!pNext) {
            pNext = p->Add(n);
            bCreated = true;
        }
        p = pNext;
        path.push_back(p->name);
    }
    if (bCreated) {
        if (const LSTATUS r = s.Save(); r != ERROR_SUCCESS)
            return r;
    }
    if (pdwDisposition)
        *pdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewKeyHandle(hive, std::move(path), phResult);
}

LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR pszSubKey, PHKEY phResult)
{
    return RegCreateKeyExW(hKey, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           phResult, nullptr);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    EHive hive{};
    if (PredefinedHive(hKey, hive))
        return ERROR_SUCCESS;
    if (!LookupAs<CKeyObject>(reinterpret_cast<HANDLE>(hKey), EObjectKind::Key))
        return ERROR_INVALID_HANDLE;
    return RemoveHandle(reinterpret_cast<HANDLE>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey)
{
    EHive hive{};
    std::vector<std::u16string> path;
    return Resolve(hKey, hive, path) ? ERROR_SUCCESS
                                     : ERROR_INVALID_HANDLE;  // every change is on disk already
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR pszValueName, LPDWORD /*pdwReserved*/, LPDWORD pdwType,
                         LPBYTE pData, LPDWORD pcbData)
{
    if (pData && !pcbData)
        return ERROR_INVALID_PARAMETER;
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, false, s, pKey); r != ERROR_SUCCESS)
        return r;
    const RegValue* v = pKey->FindValue(ValueName(pszValueName));
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, pdwType, pData, pcbData);
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR pszValueName, DWORD /*dwReserved*/, DWORD dwType, const BYTE* pData,
                       DWORD cbData)
{
    if (!pData && cbData != 0)
        return ERROR_INVALID_PARAMETER;
    const std::u16string name = ValueName(pszValueName);
    if (name.size() > kMaxValueNameChars)
        return ERROR_INVALID_PARAMETER;
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, true, s, pKey); r != ERROR_SUCCESS)
        return r;
    RegValue* v = pKey->FindValue(name);
    if (!v) {
        pKey->values.push_back(RegValue{name, REG_NONE, {}});
        v = &pKey->values.back();
    }
    v->dwType = dwType;
    v->data.assign(pData, pData + cbData);
    return s.Save();
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR pszValueName)
{
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, true, s, pKey); r != ERROR_SUCCESS)
        return r;
    const std::u16string name = ValueName(pszValueName);
    const auto it = std::find_if(pKey->values.begin(), pKey->values.end(),
                                 [&](const RegValue& v) { return plat_win::EqualsNoCase(v.name, name); });
    if (it == pKey->values.end())
        return ERROR_FILE_NOT_FOUND;
    pKey->values.erase(it);
    return s.Save();
}

namespace {

LSTATUS DeleteKey(HKEY hKey, LPCWSTR pszSubKey, bool bTree)
{
    std::vector<std::u16string> parts;
    if (const LSTATUS r = SplitSubKey(pszSubKey, parts); r != ERROR_SUCCESS)
        return r;
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, true, s, pKey); r != ERROR_SUCCESS)
        return r;
    if (parts.empty()) {
        if (!bTree)
            return ERROR_ACCESS_DENIED;  // a key does not delete itself through its own handle
        pKey->subkeys.clear();
        pKey->values.clear();
        return s.Save();
    }
    RegKey* pParent = pKey;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        pParent = pParent->Find(parts[i]);
        if (!pParent)
            return ERROR_FILE_NOT_FOUND;
    }
    const auto it = std::find_if(pParent->subkeys.begin(), pParent->subkeys.end(), [&](const auto& k) {
        return plat_win::EqualsNoCase(k->name, parts.back());
    });
    if (it == pParent->subkeys.end())
        return ERROR_FILE_NOT_FOUND;
    if (!bTree && !(*it)->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    pParent->subkeys.erase(it);
    return s.Save();
}

// Copies a name into a caller's buffer with the enumeration protocol.
LSTATUS CopyName(const std::u16string& name, LPWSTR pszName, LPDWORD pcchName)
{
    if (!pszName || !pcchName)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *pcchName)
        return ERROR_MORE_DATA;
    std::copy(name.begin(), name.end(), pszName);
    pszName[name.size()] = 0;
    *pcchName = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR pszSubKey)
{
    if (!pszSubKey)
        return ERROR_INVALID_PARAMETER;
    return DeleteKey(hKey, pszSubKey, false);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR pszSubKey)
{
    return DeleteKey(hKey, pszSubKey, true);
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD /*pdwReserved*/,
                      LPWSTR pszClass, LPDWORD pcchClass, PFILETIME pftLastWrite)
{
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, false, s, pKey); r != ERROR_SUCCESS)
        return r;
    if (dwIndex >= pKey->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    if (const LSTATUS r = CopyName(pKey->subkeys[dwIndex]->name, pszName, pcchName); r != ERROR_SUCCESS)
        return r;
    if (pszClass && pcchClass && *pcchClass > 0)
        pszClass[0] = 0;
    if (pcchClass)
        *pcchClass = 0;
    if (pftLastWrite)
        *pftLastWrite = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, DWORD cchName)
{
    DWORD n = cchName;
    return RegEnumKeyExW(hKey, dwIndex, pszName, &n, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName, LPDWORD /*pdwReserved*/,
                      LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData)
{
    if (pData && !pcbData)
        return ERROR_INVALID_PARAMETER;
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, false, s, pKey); r != ERROR_SUCCESS)
        return r;
    if (dwIndex >= pKey->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& v = pKey->values[dwIndex];
    if (const LSTATUS r = CopyName(v.name, pszName, pcchName); r != ERROR_SUCCESS)
        return r;
    return CopyData(v, pdwType, pData, pcbData);
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR pszClass, LPDWORD pcchClass, LPDWORD /*pdwReserved*/,
                         LPDWORD pcSubKeys, LPDWORD pcchMaxSubKey, LPDWORD pcchMaxClass, LPDWORD pcValues,
                         LPDWORD pcchMaxValueName, LPDWORD pcbMaxValueData, LPDWORD pcbSecurityDescriptor,
                         PFILETIME pftLastWrite)
{
    CHiveSession s;
    RegKey* pKey = nullptr;
    if (const LSTATUS r = OpenKey(hKey, false, s, pKey); r != ERROR_SUCCESS)
        return r;
    DWORD nMaxSub = 0;
    for (const auto& k : pKey->subkeys)
        nMaxSub = std::max(nMaxSub, static_cast<DWORD>(k->name.size()));
    DWORD nMaxName = 0;
    DWORD nMaxData = 0;
    for (const RegValue& v : pKey->values) {
        nMaxName = std::max(nMaxName, static_cast<DWORD>(v.name.size()));
        nMaxData = std::max(nMaxData, static_cast<DWORD>(v.data.size()));
    }
    if (pszClass && pcchClass && *pcchClass > 0)
        pszClass[0] = 0;
    if (pcchClass)
        *pcchClass = 0;
    if (pcSubKeys)
        *pcSubKeys = static_cast<DWORD>(pKey->subkeys.size());
    if (pcchMaxSubKey)
        *pcchMaxSubKey = nMaxSub;
    if (pcchMaxClass)
        *pcchMaxClass = 0;
    if (pcValues)
        *pcValues = static_cast<DWORD>(pKey->values.size());
    if (pcchMaxValueName)
        *pcchMaxValueName = nMaxName;
    if (pcbMaxValueData)
        *pcbMaxValueData = nMaxData;
    if (pcbSecurityDescriptor)
        *pcbSecurityDescriptor = 0;
    if (pftLastWrite)
        *pftLastWrite = FILETIME{};
    return ERROR_SUCCESS;
}
