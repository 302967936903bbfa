#include "support/bytes.h"
#include "support/fuzz.h"
#include "support/temp_dir.h"

#include "Platform/Win/win_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class WinRegistry : public j5_test::TempDirTest {
protected:
    std::filesystem::path HiveFile(const char* name = "HKEY_CURRENT_USER") const
    {
        return m_dir.Path() / "registry" / (std::string(name) + ".j5reg");
    }
    std::string HiveText(const char* name = "HKEY_CURRENT_USER") const
    {
        std::ifstream in(HiveFile(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Owns an open key for the length of a test.
    struct Key {
        HKEY h = nullptr;
        ~Key()
        {
            if (h)
                RegCloseKey(h);
        }
    };
};

std::vector<BYTE> Sz(std::u16string_view s)
{
    std::vector<BYTE> b;
    for (const char16_t c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

TEST_F(WinRegistry, CreateOpenAndDisposition)
{
    Key k;
    DWORD dwDisp = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\OZM\\J5", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &k.h, &dwDisp),
              ERROR_SUCCESS);
    EXPECT_EQ(dwDisp, REG_CREATED_NEW_KEY);
    Key again;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\ozm\\j5", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &again.h, &dwDisp),
              ERROR_SUCCESS);
    EXPECT_EQ(dwDisp, REG_OPENED_EXISTING_KEY);
    Key opened;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\OZM", 0, KEY_READ, &opened.h), ERROR_SUCCESS);
    Key none;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Other", 0, KEY_READ, &none.h),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(none.h, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &none.h), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x5555550), u"x", 0, KEY_READ, &none.h),
              ERROR_INVALID_HANDLE);
    // Other roots are files of their own.
    Key machine;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\OZM", &machine.h), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(HiveFile("HKEY_LOCAL_MACHINE")));
}

TEST_F(WinRegistry, ValuesRoundTripWithTheSizeProtocol)
{
    Key k;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\OZM\\J5", &k.h), ERROR_SUCCESS);
    const std::vector<BYTE> sz = Sz(u"値a");
    ASSERT_EQ(RegSetValueExW(k.h, u"Name", 0, REG_SZ, sz.data(), static_cast<DWORD>(sz.size())),
              ERROR_SUCCESS);
    DWORD dwType = 0;
    DWORD cb = 0;
    ASSERT_EQ(RegQueryValueExW(k.h, u"name", nullptr, &dwType, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(dwType, REG_SZ);
    EXPECT_EQ(cb, 6U);
    BYTE buf[16] = {};
    cb = 2;
    dwType = 0;
    EXPECT_EQ(RegQueryValueExW(k.h, u"Name", nullptr, &dwType, buf, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 6U);
    EXPECT_EQ(dwType, REG_SZ);
    cb = sizeof(buf);
    ASSERT_EQ(RegQueryValueExW(k.h, u"Name", nullptr, &dwType, buf, &cb), ERROR_SUCCESS);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::Bytes(sz.begin(), sz.end()), buf, cb));
    EXPECT_EQ(RegQueryValueExW(k.h, u"Name", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(k.h, u"Missing", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);

    struct TypedCase {
        const char16_t* name;
        DWORD dwType;
        std::vector<BYTE> data;
    };
    const TypedCase cases[] = {
        {u"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {u"Binary", REG_BINARY, {0x00, 0xFF, 0x0A, 0x0D, 0x20}},
        {u"Expand", REG_EXPAND_SZ, Sz(u"%SystemDrive%\\OZM")},
        {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {u"Empty", REG_BINARY, {}},
        {u"", REG_SZ, Sz(u"default")},
        {u"with space = and %", REG_SZ, Sz(u"x")},
    };
    for (const TypedCase& c : cases)
        ASSERT_EQ(RegSetValueExW(k.h, c.name, 0, c.dwType, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    // Read back through a fresh handle, so the values came from the file.
    Key fresh;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OZM\\J5", 0, KEY_READ, &fresh.h), ERROR_SUCCESS);
    for (const TypedCase& c : cases) {
        BYTE out[64];
        DWORD n = sizeof(out);
        ASSERT_EQ(RegQueryValueExW(fresh.h, c.name, nullptr, &dwType, out, &n), ERROR_SUCCESS);
        EXPECT_EQ(dwType, c.dwType);
        EXPECT_TRUE(j5_test::SameBytes(j5_test::Bytes(c.data.begin(), c.data.end()), out, n));
    }
    cb = sizeof(buf);
    ASSERT_EQ(RegQueryValueExW(fresh.h, nullptr, nullptr, &dwType, buf, &cb),
              ERROR_SUCCESS);  // default value
    EXPECT_EQ(cb, 16U);
}

TEST_F(WinRegistry, FileFormIsExact)
{
    Key k;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\試験 A", &k.h), ERROR_SUCCESS);
    const DWORD dw = 0x01020304;
    ASSERT_EQ(RegSetValueExW(k.h, u"N%1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k.h, nullptr, 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(), "j5-registry 1\n"
                          "key Software\n"
                          "key Software\\%E8%A9%A6%E9%A8%93%20A\n"
                          "value =N%251 4 04030201\n"
                          "value = 3 \n");
    struct stat st {};
    ASSERT_EQ(::stat(HiveFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
}

TEST_F(WinRegistry, EnumerationOrderAndBuffers)
{
    Key k;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Enum", &k.h), ERROR_SUCCESS);
    for (const char16_t* n : {u"b", u"A", u"c"}) {
        Key sub;
        ASSERT_EQ(RegCreateKeyW(k.h, n, &sub.h), ERROR_SUCCESS);
    }
    const BYTE one = 1;
    for (const char16_t* n : {u"zeta", u"Alpha", u"mid"})
        ASSERT_EQ(RegSetValueExW(k.h, n, 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    std::vector<std::u16string> keys;
    WCHAR name[16];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 16;
        const LSTATUS r = RegEnumKeyExW(k.h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        keys.emplace_back(name, cch);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"A", u"b", u"c"}));
    std::vector<std::u16string> values;
    for (DWORD i = 0;; ++i) {
        DWORD cch = 16;
        const LSTATUS r = RegEnumValueW(k.h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        values.emplace_back(name, cch);
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}));
    DWORD cch = 4;  // "zeta" needs 5 with its terminator
    EXPECT_EQ(RegEnumValueW(k.h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    BYTE data = 0;
    DWORD cb = 0;
    cch = 16;
    EXPECT_EQ(RegEnumValueW(k.h, 0, name, &cch, nullptr, nullptr, &data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 1U);
    DWORD nSub = 0;
    DWORD nValues = 0;
    DWORD nMaxName = 0;
    ASSERT_EQ(RegQueryInfoKeyW(k.h, nullptr, nullptr, nullptr, &nSub, nullptr, nullptr, &nValues, &nMaxName,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(nSub, 3U);
    EXPECT_EQ(nValues, 3U);
    EXPECT_EQ(nMaxName, 5U);
}

TEST_F(WinRegistry, DeletingValuesAndKeys)
{
    Key k;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Del\\Child\\Leaf", &k.h), ERROR_SUCCESS);
    const BYTE b = 7;
    ASSERT_EQ(RegSetValueExW(k.h, u"v", 0, REG_BINARY, &b, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(k.h, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(k.h, u"v"), ERROR_FILE_NOT_FOUND);
    Key parent;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Del", &parent.h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(parent.h, u"Child"), ERROR_ACCESS_DENIED);  // it has a subkey
    EXPECT_EQ(RegDeleteKeyW(parent.h, u"Child\\Leaf"), ERROR_SUCCESS);
    // The open handle of a deleted key answers that it was deleted.
    EXPECT_EQ(RegSetValueExW(k.h, u"v", 0, REG_BINARY, &b, 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(parent.h, u"Child\\Leaf"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyW(parent.h, u"Child\\Leaf2\\Deep", nullptr), ERROR_INVALID_PARAMETER);
    Key deep;
    ASSERT_EQ(RegCreateKeyW(parent.h, u"Child\\Leaf2\\Deep", &deep.h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(parent.h, u"Child"), ERROR_SUCCESS);
    Key gone;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Del\\Child", &gone.h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software", &h), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
}

TEST_F(WinRegistry, DamagedFileReadsAsEmptyAndIsKeptAside)
{
    std::filesystem::create_directories(HiveFile().parent_path());
    std::ofstream(HiveFile(), std::ios::binary) << "j5-registry 1\nkey Software\nvalue =x 4 0g\n";
    Key k;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software", &k.h), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\New", &k.h), ERROR_SUCCESS);
    EXPECT_EQ(HiveText(), "j5-registry 1\nkey Software\nkey Software\\New\n");
    EXPECT_TRUE(std::filesystem::exists(HiveFile().string() + ".damaged"));
}

TEST_F(WinRegistry, EveryTruncationIsReadWithoutHarm)
{
    {
        Key k;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\OZM", &k.h), ERROR_SUCCESS);
        const std::vector<BYTE> sz = Sz(u"text");
        ASSERT_EQ(RegSetValueExW(k.h, u"Name", 0, REG_SZ, sz.data(), static_cast<DWORD>(sz.size())),
                  ERROR_SUCCESS);
    }
    const std::string full = HiveText();
    j5_test::ForEachTruncation(
        j5_test::Bytes(full.begin(), full.end()), [&](const j5_test::Bytes& cut, size_t) {
            std::ofstream(HiveFile(), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
            Key k;
            if (RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\OZM", &k.h) == ERROR_SUCCESS) {
                BYTE buf[32];
                DWORD cb = sizeof(buf);
                const LSTATUS r = RegQueryValueExW(k.h, u"Name", nullptr, nullptr, buf, &cb);
                EXPECT_TRUE(r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND);
            }
        });
}

// Fuzz body: any bytes as a root's file are read, enumerated and written back without harm.
int RegistryFuzzBody(const uint8_t* pData, size_t nSize)
{
    std::filesystem::create_directories("registry");
    {
        std::ofstream out("registry/HKEY_USERS.j5reg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    HKEY h = nullptr;
    if (RegOpenKeyW(HKEY_USERS, u"a", &h) == ERROR_SUCCESS) {
        WCHAR name[300];
        for (DWORD i = 0; i < 4; ++i) {
            DWORD cch = 300;
            BYTE data[16];
            DWORD cb = sizeof(data);
            RegEnumValueW(h, i, name, &cch, nullptr, nullptr, data, &cb);
            cch = 300;
            RegEnumKeyExW(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        }
        RegCloseKey(h);
    }
    const BYTE b = 1;
    if (RegCreateKeyW(HKEY_USERS, u"a\\b", &h) == ERROR_SUCCESS) {
        RegSetValueExW(h, u"v", 0, REG_BINARY, &b, 1);
        RegCloseKey(h);
    }
    return 0;
}
J5_FUZZ_ENTRY(RegistryFuzzBody)

TEST_F(WinRegistry, RandomFilesFailCleanly)
{
    const std::string seed = "j5-registry 1\nkey a\nvalue =v 3 0102\nkey a\\c%20d\nvalue = 1 410000\n";
    j5_test::FeedRandomBuffers(RegistryFuzzBody, 20240301, 300, 200,
                               std::vector<uint8_t>(seed.begin(), seed.end()));
}

}  // namespace
