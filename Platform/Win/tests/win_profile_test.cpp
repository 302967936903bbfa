#include "support/fuzz.h"
#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_profile.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const char16_t* const kIni = u"C:\\OZM\\J5_2nd\\J5.ini";

std::string Utf16LeFile(std::u16string_view text)
{
    std::string out = "\xFF\xFE";
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

class IniTest : public j5_test::TempDirTest {
protected:
    std::filesystem::path IniOnDisk() const { return m_dir.Path() / "C" / "OZM" / "J5_2nd" / "J5.ini"; }
    void Put(const std::string& bytes) const
    {
        std::filesystem::create_directories(IniOnDisk().parent_path());
        std::ofstream(IniOnDisk(), std::ios::binary) << bytes;
    }
    std::string Bytes() const
    {
        std::ifstream in(IniOnDisk(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::u16string Get(const char16_t* pszSection, const char16_t* pszKey,
                              const char16_t* pszDefault = u"")
    {
        WCHAR buf[256];
        const DWORD n = GetPrivateProfileStringW(pszSection, pszKey, pszDefault, buf, 256, kIni);
        return std::u16string(buf, n);
    }
};

struct ReadCase {
    const char* name;
    std::string file;
    const char16_t* section;
    const char16_t* key;
    std::u16string expected;  // "<default>" when the default comes back
};

class IniRead : public IniTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, Value)
{
    const ReadCase& c = GetParam();
    Put(c.file);
    const std::u16string got = Get(c.section, c.key, u"<default>");
    EXPECT_EQ(plat_win::Utf16ToUtf8(got), plat_win::Utf16ToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[Common01]\r\nDesktopJpeg=1\r\n", u"Common01", u"DesktopJpeg", u"1"},
        ReadCase{"BlanksAroundNamesAndValue", "[ Common01 ]\r\n  Key \t=  a b  \r\n", u"Common01", u"Key",
                 u"a b"},
        ReadCase{"NamesIgnoreCase", "[Common01]\r\nMaxPage=9\r\n", u"COMMON01", u"maxpage", u"9"},
        ReadCase{"CommentLineSkipped", "[S]\r\n;k=x\r\n  ; k=y\r\nk=z\r\n", u"S", u"k", u"z"},
        ReadCase{"SemicolonInsideValueKept", "[S]\r\nk=a ; b\r\n", u"S", u"k", u"a ; b"},
        ReadCase{"DoubleQuotesRemoved", "[S]\r\nk=\" a \"\r\n", u"S", u"k", u" a "},
        ReadCase{"SingleQuotesRemoved", "[S]\r\nk='x'\r\n", u"S", u"k", u"x"},
        ReadCase{"UnmatchedQuoteKept", "[S]\r\nk=\"x\r\n", u"S", u"k", u"\"x"},
        ReadCase{"EmptyValueIsNotMissing", "[S]\r\nk=\r\n", u"S", u"k", u""},
        ReadCase{"MissingKey", "[S]\r\nk=1\r\n", u"S", u"other", u"<default>"},
        ReadCase{"MissingSection", "[S]\r\nk=1\r\n", u"T", u"k", u"<default>"},
        ReadCase{"MissingFile", "", u"S", u"k", u"<default>"},
        ReadCase{"FirstDuplicateKeyWins", "[S]\r\nk=1\r\nK=2\r\n", u"S", u"k", u"1"},
        ReadCase{"FirstDuplicateSectionWins", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", u"S", u"k", u"1"},
        ReadCase{"KeysBeforeAnySectionIgnored", "k=0\r\n[S]\r\nk=1\r\n", u"S", u"k", u"1"},
        ReadCase{"LineFeedsOnly", "[S]\nk=v\n", u"S", u"k", u"v"},
        ReadCase{"CarriageReturnsOnly", "[S]\rk=v\r", u"S", u"k", u"v"},
        ReadCase{"NoFinalLineEnd", "[S]\r\nk=v", u"S", u"k", u"v"},
        ReadCase{"SectionWithoutBracket", "[S\r\nk=v\r\n", u"S", u"k", u"v"},
        ReadCase{"ValueWithEquals", "[S]\r\nk=a=b\r\n", u"S", u"k", u"a=b"},
        ReadCase{"Cp932Text", "[\x90\xdd\x92\xe8]\r\n\x96\xbc\x91\x4f=\x93\xfa\x96\x7b\x8c\xea\r\n", u"設定",
                 u"名前", u"日本語"},
        ReadCase{"Utf16LeWithBom", Utf16LeFile(u"[設定]\r\n名前=日本語\r\n"), u"設定", u"名前", u"日本語"},
        ReadCase{"Utf8WithBom", "\xEF\xBB\xBF[S]\r\nk=\xe6\x97\xa5\r\n", u"S", u"k", u"日"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniTest, DefaultLosesTrailingBlanksAndTextIsCutToTheBuffer)
{
    Put("[S]\r\nk=0123456789\r\n");
    EXPECT_EQ(Get(u"S", u"none", u"dflt  "), u"dflt");
    EXPECT_EQ(Get(u"S", u"none", nullptr), u"");
    WCHAR buf[5];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buf, 5, kIni), 4U);
    EXPECT_EQ(std::u16string(buf), u"0123");
}

TEST_F(IniTest, NameListsEndInTwoNuls)
{
    Put("[Alpha]\r\na=1\r\n; note\r\nb=2\r\nbare\r\n[Beta]\r\n");
    WCHAR buf[64];
    DWORD n = GetPrivateProfileSectionNamesW(buf, 64, kIni);
    EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"Alpha\0Beta\0\0", 12));
    n = GetPrivateProfileStringW(u"alpha", nullptr, u"", buf, 64, kIni);
    EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"a\0b\0bare\0\0", 10));
    n = GetPrivateProfileSectionW(u"Alpha", buf, 64, kIni);
    EXPECT_EQ(std::u16string(buf, n + 1), std::u16string(u"a=1\0b=2\0bare\0\0", 14));
    // Too small: cut, still ended by two NULs, result size - 2.
    WCHAR small[9];
    n = GetPrivateProfileSectionNamesW(small, 9, kIni);
    EXPECT_EQ(n, 7U);
    EXPECT_EQ(std::u16string(small, 9), std::u16string(u"Alpha\0B\0\0", 9));
    n = GetPrivateProfileStringW(u"Missing", nullptr, u"x", buf, 64, kIni);
    EXPECT_EQ(n, 0U);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(IniTest, IntegerValues)
{
    Put("[S]\r\nn=42\r\nneg=-5\r\nmixed=12abc\r\ntext=abc\r\nempty=\r\nhex=0x1F\r\nblank=  7  \r\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"n", 1, kIni), 42U);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"S", u"neg", 1, kIni)), -5);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"mixed", 1, kIni), 12U);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"text", 1, kIni), 0U);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"empty", 9, kIni), 9U);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"missing", 9, kIni), 9U);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"hex", 1, kIni), 31U);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"blank", 1, kIni), 7U);
    EXPECT_EQ(GetPrivateProfileIntW(u"Common01", u"DesktopJpeg", 1, u"C:\\none.ini"), 1U);
}

TEST_F(IniTest, WritingANewFile)
{
    ASSERT_TRUE(std::filesystem::create_directories(IniOnDisk().parent_path()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", u"DesktopJpeg", u"0", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", u"MaxPage", u"20", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"日本", u"名", u"値", kIni));
    EXPECT_EQ(Bytes(),
              "[Common01]\r\nDesktopJpeg=0\r\nMaxPage=20\r\n\r\n[\x93\xfa\x96\x7b]\r\n\x96\xbc=\x92\x6c\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(IniOnDisk().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    // No folder, no file: the original does not create folders either.
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\nofolder\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(IniTest, ChangesKeepEveryOtherLine)
{
    Put("; product settings\r\n[Common01]\r\nDesktopJpeg = 1\r\n; keep "
        "me\r\nMaxPage=5\r\n\r\n[Other]\r\nx=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"common01", u"maxpage", u"7", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", u"New", u"n", kIni));
    EXPECT_EQ(Bytes(),
              "; product settings\r\n[Common01]\r\nDesktopJpeg = 1\r\n; keep me\r\nMaxPage=7\r\nNew=n\r\n\r\n"
              "[Other]\r\nx=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", u"DesktopJpeg", nullptr, kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", u"Absent", nullptr, kIni));
    EXPECT_EQ(
        Bytes(),
        "; product settings\r\n[Common01]\r\n; keep me\r\nMaxPage=7\r\nNew=n\r\n\r\n[Other]\r\nx=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Common01", nullptr, nullptr, kIni));
    EXPECT_EQ(Bytes(), "; product settings\r\n[Other]\r\nx=1\r\n");
}

TEST_F(IniTest, DeletingASectionRemovesEveryCopy)
{
    Put("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", nullptr, nullptr, kIni));
    EXPECT_EQ(Bytes(), "[B]\r\nk=2\r\n");
}

TEST_F(IniTest, FilesKeepTheirEncoding)
{
    Put(Utf16LeFile(u"[S]\r\nk=1\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"日本", kIni));
    EXPECT_EQ(Bytes(), Utf16LeFile(u"[S]\r\nk=日本\r\n"));
    // Text the code page lacks turns an ANSI file into UTF-16 instead of writing '?'.
    Put("[S]\r\nk=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"Grüße", kIni));
    EXPECT_EQ(Bytes(), Utf16LeFile(u"[S]\r\nk=Grüße\r\n"));
    EXPECT_EQ(Get(u"S", u"k"), u"Grüße");
}

TEST_F(IniTest, BareFileNameMeansTheWindowsFolder)
{
    std::filesystem::create_directories(m_dir.Path() / "C" / "Windows");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"legacy.ini"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "C" / "Windows" / "legacy.ini"));
}

TEST_F(IniTest, StructsCarryAChecksum)
{
    std::filesystem::create_directories(IniOnDisk().parent_path());
    const uint8_t data[] = {0x01, 0xAB, 0xFF};
    ASSERT_TRUE(WritePrivateProfileStructW(u"S", u"b", data, 3, kIni));
    EXPECT_EQ(Bytes(), "[S]\r\nb=01ABFFAB\r\n");  // 01 + AB + FF = 1AB: checksum AB
    uint8_t back[3] = {};
    ASSERT_TRUE(GetPrivateProfileStructW(u"S", u"b", back, 3, kIni));
    EXPECT_EQ(back[1], 0xAB);
    EXPECT_FALSE(GetPrivateProfileStructW(u"S", u"b", back, 2, kIni));
    Put("[S]\r\nb=01ABFFAC\r\n");
    EXPECT_FALSE(GetPrivateProfileStructW(u"S", u"b", back, 3, kIni));
}

TEST_F(IniTest, WriteSectionReplacesItsLines)
{
    Put("[A]\r\nold=1\r\n[B]\r\nk=2\r\n");
    ASSERT_TRUE(WritePrivateProfileSectionW(u"A", u"x=1\0y=2\0", kIni));
    EXPECT_EQ(Bytes(), "[A]\r\nx=1\r\ny=2\r\n[B]\r\nk=2\r\n");
}

// Fuzz body: any bytes as an ini file read and then changed never crash or over-read.
int IniFuzzBody(const uint8_t* pData, size_t nSize)
{
    {
        std::ofstream out("fuzz.ini", std::ios::binary);
        out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    }
    WCHAR buf[64];
    GetPrivateProfileStringW(nullptr, nullptr, u"", buf, 64, u"./fuzz.ini");
    GetPrivateProfileStringW(u"S", nullptr, u"", buf, 64, u"./fuzz.ini");
    GetPrivateProfileStringW(u"S", u"k", u"", buf, 64, u"./fuzz.ini");
    GetPrivateProfileIntW(u"S", u"k", 0, u"./fuzz.ini");
    WritePrivateProfileStringW(u"S", u"k", u"v", u"./fuzz.ini");
    return 0;
}
J5_FUZZ_ENTRY(IniFuzzBody)

TEST_F(IniTest, RandomFilesFailCleanly)
{
    const std::string seed = "[S]\r\nk=\"v\"\r\n;c\r\n[T]\r\nx=1\r\n";
    j5_test::FeedRandomBuffers(IniFuzzBody, 20240229, 300, 200,
                               std::vector<uint8_t>(seed.begin(), seed.end()));
}

}  // namespace
