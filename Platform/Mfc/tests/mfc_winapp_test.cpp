#include "support/temp_dir.h"

#include "Platform/Mfc/mfc_winapp.h"
#include "Platform/Win/win_const.h"
#include "Platform/Win/win_registry.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string Utf8(const CString& s)
{
    return plat_win::Utf16ToUtf8(s.View());
}

class WinAppProfile : public j5_test::TempDirTest {};

TEST_F(WinAppProfile, NamesAndTheOneApplicationObject)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app(u"TestApp");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(plat_win::Utf16ToUtf8(AfxGetAppName()), "TestApp");
        EXPECT_EQ(plat_win::Utf16ToUtf8(app.m_pszProfileName), "TestApp.INI");
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
        app.SetRegistryKey(u"OZM");
        EXPECT_EQ(plat_win::Utf16ToUtf8(app.m_pszRegistryKey), "OZM");
        EXPECT_EQ(plat_win::Utf16ToUtf8(app.m_pszProfileName), "TestApp");
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(WinAppProfile, RegistryValuesUnderSoftwareCompanyApp)
{
    CWinApp app(u"TestApp");
    app.SetRegistryKey(u"OZM");
    EXPECT_TRUE(app.WriteProfileInt(u"Settings", u"Count", -5));
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"Name", u"日本語"));
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"Settings", u"Count", 7)), -5);
    EXPECT_EQ(Utf8(app.GetProfileString(u"Settings", u"Name")), "日本語");
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Missing", 7), 7u);
    EXPECT_EQ(Utf8(app.GetProfileString(u"Settings", u"Missing", u"dflt")), "dflt");
    EXPECT_EQ(Utf8(app.GetProfileString(u"Other", u"Missing")), "");
    // A value of another type reads as missing.
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Name", 3), 3u);
    EXPECT_EQ(Utf8(app.GetProfileString(u"Settings", u"Count", u"x")), "x");

    // The stored form: REG_DWORD and a terminated REG_SZ under the documented path.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OZM\\TestApp\\Settings", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
    DWORD dwType = 0;
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueExW(hKey, u"Count", nullptr, &dwType, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(cb, 4u);
    EXPECT_EQ(RegQueryValueExW(hKey, u"Name", nullptr, &dwType, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(cb, 8u);  // three characters and the terminator
    RegCloseKey(hKey);

    // A null value removes the entry; a null entry removes the section.
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"Name", nullptr));
    EXPECT_EQ(Utf8(app.GetProfileString(u"Settings", u"Name", u"gone")), "gone");
    EXPECT_TRUE(app.WriteProfileString(u"Settings", nullptr, nullptr));
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OZM\\TestApp\\Settings", 0, KEY_READ, &hKey),
              ERROR_SUCCESS);
}

TEST_F(WinAppProfile, BinaryRoundTripsInBothStores)
{
    BYTE data[] = {0x01, 0xAB, 0x00, 0xFF};
    for (bool bRegistry : {false, true}) {
        CWinApp app(u"BinApp");
        app.SetProfileName(u"C:\\OZM\\bin.ini");
        if (bRegistry)
            app.SetRegistryKey(u"OZM");
        std::filesystem::create_directories(m_dir / "C" / "OZM");
        ASSERT_TRUE(app.WriteProfileBinary(u"Data", u"Block", data, sizeof(data))) << bRegistry;
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        ASSERT_TRUE(app.GetProfileBinary(u"Data", u"Block", &pData, &nBytes)) << bRegistry;
        const std::unique_ptr<BYTE[]> owned(pData);
        ASSERT_EQ(nBytes, sizeof(data));
        EXPECT_EQ(std::memcmp(pData, data, sizeof(data)), 0);
        EXPECT_FALSE(app.GetProfileBinary(u"Data", u"None", &pData, &nBytes));
        EXPECT_EQ(pData, nullptr);
        EXPECT_EQ(nBytes, 0u);
        if (!bRegistry) {
            // Two letters a byte, low nibble first, as ini files have always held them.
            EXPECT_EQ(Utf8(app.GetProfileString(u"Data", u"Block")), "BALKAAPP");
        }
    }
}

TEST_F(WinAppProfile, IniFileBeforeTheRegistryKey)
{
    std::filesystem::create_directories(m_dir / "C" / "OZM");
    CWinApp app(u"IniApp");
    app.SetProfileName(u"C:\\OZM\\app.ini");
    EXPECT_TRUE(app.WriteProfileInt(u"Common01", u"DesktopJpeg", 0));
    EXPECT_TRUE(app.WriteProfileString(u"Common01", u"Title", u"タイトル"));
    EXPECT_EQ(app.GetProfileInt(u"Common01", u"DesktopJpeg", 1), 0u);
    EXPECT_EQ(Utf8(app.GetProfileString(u"Common01", u"Title")), "タイトル");
    EXPECT_EQ(app.GetProfileInt(u"Common01", u"Missing", 1), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "C" / "OZM" / "app.ini"));
    EXPECT_TRUE(app.WriteProfileString(u"Common01", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt(u"Common01", u"DesktopJpeg", 1), 1u);
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
}

}  // namespace
