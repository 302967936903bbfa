#include "Platform/Win/win_error.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodePageCase {
    const char* name;
    UINT uCodePage;
    std::string bytes;  // hand-written from the code page's table
    std::u16string text;
};

class CodePageRoundTrip : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageRoundTrip, BothDirections)
{
    const CodePageCase& c = GetParam();
    std::u16string wide;
    ASSERT_TRUE(plat_win::CodePageToUtf16(c.uCodePage, c.bytes, wide, true));
    EXPECT_EQ(wide, c.text);
    std::string narrow;
    ASSERT_TRUE(plat_win::Utf16ToCodePage(c.uCodePage, c.text, narrow, '?', nullptr, true));
    EXPECT_EQ(narrow, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageRoundTrip,
    ::testing::Values(CodePageCase{"Ascii932", 932, "abc\\", u"abc\\"},  // 0x5C stays a backslash in paths
                      CodePageCase{"Kanji932", 932, "\x93\xfa\x96\x7b\x8c\xea", u"日本語"},
                      CodePageCase{"Katakana932", 932, "\x83\x65\x83\x58\x83\x67", u"テスト"},
                      CodePageCase{"HalfWidthKana932", 932, "\xb1\xb2", u"ｱｲ"},
                      CodePageCase{"WaveDash932", 932, "\x81\x60",
                                   u"\uFF5E"},  // Windows' mapping, not JIS's U+301C
                      CodePageCase{"CircledDigit932", 932, "\x87\x40", u"①"},
                      CodePageCase{"Mixed932", 932, "Hz \x8e\xfc\x94\x67\x90\x94", u"Hz 周波数"},
                      CodePageCase{"Umlaut1252", 1252, "Gr\xfc\xdf", u"Grüß"},
                      CodePageCase{"Euro1252", 1252, "\x80", u"€"},
                      CodePageCase{"Cyrillic1251", 1251, "\xcf\xf0\xe8", u"При"},
                      CodePageCase{"Chinese936", 936, "\xd6\xd0\xce\xc4", u"中文"},
                      CodePageCase{"Utf8", CP_UTF8, "\xe6\x97\xa5\xf0\x9f\x98\x80", u"日\U0001F600"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WinText, Utf8RoundTripKeepsSupplementaryCharacters)
{
    const std::u16string text = u"振動試験 \U0001F600 ok";
    EXPECT_EQ(plat_win::Utf8ToUtf16(plat_win::Utf16ToUtf8(text)), text);
    EXPECT_EQ(plat_win::Utf16ToUtf8(u"日"), "\xe6\x97\xa5");
}

TEST(WinText, MalformedUtf8BecomesReplacementOrFails)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string lenient;
    };
    const Case cases[] = {
        {"Overlong", "a\xc0\xaf", u"a\uFFFD\uFFFD"},
        {"Surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"CutOff", "x\xe6\x97", u"x\uFFFD\uFFFD"},
        {"PastMax", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat_win::Utf8ToUtf16(c.bytes), c.lenient) << c.name;
        std::u16string out = u"kept";
        EXPECT_FALSE(plat_win::Utf8ToUtf16Strict(c.bytes, out)) << c.name;
        EXPECT_EQ(out, u"kept") << c.name;
    }
    std::string s = "kept";
    EXPECT_FALSE(plat_win::Utf16ToUtf8Strict(std::u16string(1, char16_t(0xD800)), s));
    EXPECT_EQ(plat_win::Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xef\xbf\xbd");
}

TEST(WinText, UnmappableCharactersUseTheDefault)
{
    std::string out;
    bool bUsed = false;
    ASSERT_TRUE(plat_win::Utf16ToCodePage(1252, u"a日\U0001F600b", out, '#', &bUsed));
    EXPECT_EQ(out, "a##b");  // a surrogate pair is one character
    EXPECT_TRUE(bUsed);
    out = "kept";
    EXPECT_FALSE(plat_win::Utf16ToCodePage(1252, u"日", out, '?', nullptr, true));
    EXPECT_EQ(out, "kept");
    // A lead byte without its trail byte at the end of a Shift_JIS text.
    std::u16string wide;
    ASSERT_TRUE(plat_win::CodePageToUtf16(932, "A\x93", wide));
    EXPECT_EQ(wide, u"A\uFFFD");
    EXPECT_FALSE(plat_win::CodePageToUtf16(932, "A\x93", wide, true));
}

TEST(WinText, LegacyCodePageIsASetting)
{
    const UINT uOld = plat_win::GetLegacyCodePage();
    EXPECT_EQ(GetACP(), uOld);
    plat_win::SetLegacyCodePage(1252);
    EXPECT_EQ(plat_win::Utf16ToAnsi(u"é"), "\xe9");
    plat_win::SetLegacyCodePage(12345);  // unknown: ignored
    EXPECT_EQ(GetACP(), 1252U);
    plat_win::SetLegacyCodePage(932);
    EXPECT_EQ(plat_win::AnsiToUtf16("\x93\xfa"), u"日");
    EXPECT_TRUE(IsDBCSLeadByte(0x93));
    EXPECT_FALSE(IsDBCSLeadByte(0xB1));  // half-width katakana is one byte
    plat_win::SetLegacyCodePage(uOld);
}

TEST(WinText, MultiByteToWideCharSizeProtocol)
{
    const char* psz = "\x93\xfa\x96\x7b";                            // 日本
    EXPECT_EQ(MultiByteToWideChar(932, 0, psz, -1, nullptr, 0), 3);  // with the terminator
    EXPECT_EQ(MultiByteToWideChar(932, 0, psz, 2, nullptr, 0), 1);
    char16_t buf[3] = {u'x', u'x', u'x'};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, psz, -1, buf, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(932, 0, psz, -1, buf, 3), 3);
    EXPECT_EQ(std::u16string(buf), u"日本");
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x93", 1, buf, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(4711, 0, "a", 1, buf, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WinText, WideCharToMultiByteSizeProtocol)
{
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 5);
    char buf[5] = {};
    BOOL bUsed = TRUE;
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"日本", -1, buf, 5, nullptr, &bUsed), 5);
    EXPECT_EQ(std::string(buf), "\x93\xfa\x96\x7b");
    EXPECT_FALSE(bUsed);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buf, 5, "?", nullptr), 0);  // UTF-8 takes no default
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"日", 1, buf, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(WinText, IconvOwnerReportsUnknownCharsets)
{
    plat_win::CIconv bad("UTF-8", "NO-SUCH-CHARSET");
    EXPECT_FALSE(bad.IsOpen());
    std::string out;
    size_t nUsed = 0;
    EXPECT_EQ(bad.Convert("a", 1, &nUsed, out), plat_win::CIconv::EResult::Failed);
    plat_win::CIconv good("UTF-8", "CP932");
    ASSERT_TRUE(good.IsOpen());
    plat_win::CIconv moved(std::move(good));
    EXPECT_EQ(moved.Convert("\x93\xfa", 2, &nUsed, out), plat_win::CIconv::EResult::Ok);
    EXPECT_EQ(out, "\xe6\x97\xa5");
}

}  // namespace
