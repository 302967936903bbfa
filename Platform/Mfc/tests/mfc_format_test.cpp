#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

std::string Utf8(const CString& s)
{
    return plat_win::Utf16ToUtf8(s.View());
}

struct FormatCase {
    const char* name;
    std::function<CString()> run;
    const char16_t* expected;
};

CString F(const char16_t* fmt, const auto&... args)
{
    CString s;
    s.Format(fmt, args...);
    return s;
}

class FormatWindowsMeaning : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatWindowsMeaning, MatchesPlatformOutput)
{
    EXPECT_EQ(Utf8(GetParam().run()), Utf8(CString(GetParam().expected)));
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Expected texts are what the platform's printf prints for the same format and arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatWindowsMeaning,
    ::testing::Values(
        // Strings: %s takes the format's own width, %S the other one; both read the argument as
        // what it is.
        FormatCase{"WideS", [] { return F(u"[%s]", u"abc"); }, u"[abc]"},
        FormatCase{"CStringArgument", [] { return F(u"[%s]", CString(u"日本")); }, u"[日本]"},
        FormatCase{"NarrowCapitalS", [] { return F(u"[%S]", "abc"); }, u"[abc]"},
        FormatCase{"NarrowHs", [] { return F(u"[%hs]", "x\x93\xfa"); }, u"[x日]"},
        FormatCase{"WideLs", [] { return F(u"[%ls]", u"w"); }, u"[w]"},
        FormatCase{"NarrowCStringA", [] { return F(u"[%S]", CStringA("\x96\x7b")); }, u"[本]"},
        FormatCase{"NullString", [] { return F(u"[%s]", static_cast<const char16_t*>(nullptr)); },
                   u"[(null)]"},
        FormatCase{"StringWidthAndLeft", [] { return F(u"[%5s|%-5s]", u"ab", u"cd"); }, u"[   ab|cd   ]"},
        FormatCase{"StringPrecision", [] { return F(u"[%.2s]", u"abcdef"); }, u"[ab]"},
        FormatCase{"StringZeroFlagPadsWithZeros", [] { return F(u"[%05s]", u"ab"); }, u"[000ab]"},
        // Characters.
        FormatCase{"WideC", [] { return F(u"[%c]", u'語'); }, u"[語]"},
        FormatCase{"NarrowCapitalC", [] { return F(u"[%C]", 'A'); }, u"[A]"},
        FormatCase{"NarrowHc", [] { return F(u"[%hc%3c]", 'x', u'y'); }, u"[x  y]"},
        // Integers: no size prefix reads 32 bits, as `int` and `long` are there.
        FormatCase{"Decimal", [] { return F(u"%d %i %u", -12, 34, 56u); }, u"-12 34 56"},
        FormatCase{"Hex", [] { return F(u"%x %X %#x %#X %#x", 255, 255, 255, 255, 0); },
                   u"ff FF 0xff 0XFF 0"},
        FormatCase{"Octal", [] { return F(u"%o %#o %#o", 8, 8, 0); }, u"10 010 0"},
        FormatCase{"UnsignedOfNegative", [] { return F(u"%u %x", -1, -1); }, u"4294967295 ffffffff"},
        FormatCase{"NoPrefixTruncatesTo32Bits", [] { return F(u"%d", 0x100000005LL); }, u"5"},
        FormatCase{"LongIs32Bits", [] { return F(u"%ld %lu %lx", -1, 0xFFFFFFFFu, 0xABCu); },
                   u"-1 4294967295 abc"},
        FormatCase{"I64",
                   [] { return F(u"%I64d %I64u %I64x", -9000000000LL, 18000000000ULL, 0x123456789ABULL); },
                   u"-9000000000 18000000000 123456789ab"},
        FormatCase{"IPointerSized",
                   [] { return F(u"%Id %Iu", static_cast<INT_PTR>(-5000000000LL), size_t{7}); },
                   u"-5000000000 7"},
        FormatCase{"I32", [] { return F(u"%I32d", 0x1FFFFFFFFLL); }, u"-1"},
        FormatCase{"LongLong", [] { return F(u"%lld %llu", -1LL, 1ULL << 63); }, u"-1 9223372036854775808"},
        FormatCase{"Short", [] { return F(u"%hd %hu %hhx", 70000, -1, 0x1FF); }, u"4464 65535 ff"},
        FormatCase{"StarWidth", [] { return F(u"[%*d|%-*d|%*d]", 5, 42, 4, 7, -3, 9); }, u"[   42|7   |9  ]"},
        FormatCase{"Flags", [] { return F(u"[%+d|% d|%05d|%-5d|%+05d|%05.3d]", 5, 5, -42, 3, 7, 7); },
                   u"[+5| 5|-0042|3    |+0007|  007]"},
        FormatCase{"Precision", [] { return F(u"[%.3d|%.0d|%.0x]", 7, 0, 0); }, u"[007||]"},
        FormatCase{"MinimumInt", [] { return F(u"%d", std::numeric_limits<int32_t>::min()); },
                   u"-2147483648"},
        // Floating point: "." always, three exponent digits.
        FormatCase{"Fixed", [] { return F(u"%f %.2f %.0f %#.0f", 1.5, 2.345, 2.5, 3.0); },
                   u"1.500000 2.35 2 3."},
        FormatCase{"FixedRoundsHalfToEven", [] { return F(u"%.0f %.0f %.2f", 0.5, 1.5, 0.125); },
                   u"0 2 0.12"},
        FormatCase{"Exponent", [] { return F(u"%e %E %.2e", 1000.0, 0.000123, -12345.678); },
                   u"1.000000e+003 1.230000E-004 -1.23e+004"},
        FormatCase{"ExponentThreeDigitsKept", [] { return F(u"%.1e %.0e %#.0e", 1e300, 5e-300, 7.0); },
                   u"1.0e+300 5e-300 7.e+000"},
        FormatCase{"General", [] { return F(u"%g %g %g %g %g", 100000.0, 1000000.0, 0.0001, 0.00001, 0.0); },
                   u"100000 1e+006 0.0001 1e-005 0"},
        FormatCase{"GeneralPrecision",
                   [] { return F(u"%.3g %.10g %G %.0g", 3.14159, 1.0 / 3, 1.5e-10, 123.0); },
                   u"3.14 0.3333333333 1.5E-010 1e+002"},
        FormatCase{"GeneralAlternate",
                   [] { return F(u"%#g %#.5g %#.5g %#.5g", 1.0, 12345.0, 0.5, 2.0e-100); },
                   u"1.00000 12345. 0.50000 2.0000e-100"},
        FormatCase{"StarPrecision", [] { return F(u"[%.*f|%*.*f]", 2, 3.14159, 8, 3, 2.5); },
                   u"[3.14|   2.500]"},
        FormatCase{"FloatFlags",
                   [] { return F(u"[%+.1f|% .1f|%08.2f|%-8.2f|%+08.1e]", 1.0, 1.0, -3.5, 3.5, 12.0); },
                   u"[+1.0| 1.0|-0003.50|3.50    |+1.2e+001]"},
        FormatCase{"NegativeZero", [] { return F(u"%.1f %g", -0.0, -0.0); }, u"-0.0 -0"},
        FormatCase{"Infinity", [] { return F(u"%f %e %F %5.1f", kInf, -kInf, kInf, kInf); },
                   u"inf -inf INF   inf"},
        FormatCase{"NaN", [] { return F(u"%f %E", kNaN, kNaN); }, u"nan NAN"},
        FormatCase{"LargeFixed", [] { return F(u"%.0f", 1e20); }, u"100000000000000000000"},
        FormatCase{"FloatArgument", [] { return F(u"%.3f", 0.1f); }, u"0.100"},
        FormatCase{"HexFloat", [] { return F(u"%a %.1A", 1.0, 3.0); }, u"0x1.0000000000000p+0 0X1.8P+1"},
        // Others.
        FormatCase{"Percent", [] { return F(u"100%% %d%%", 5); }, u"100% 5%"},
        FormatCase{"Pointer", [] { return F(u"%p", reinterpret_cast<void*>(0xABCD)); }, u"000000000000ABCD"},
        FormatCase{"UnknownConversionStays", [] { return F(u"[%y|%", 1); }, u"[%y|%"},
        FormatCase{"MissingArgumentsAreEmpty", [] { return F(u"[%d|%s|%.1f]"); }, u"[0||0.0]"},
        FormatCase{"EnumArgument",
                   [] {
                       enum ESample { eThree = 3 };
                       return F(u"%d", eThree);
                   },
                   u"3"},
        FormatCase{"JapaneseTemplate", [] { return F(u"テスト定義[%s]の保存に失敗しました。", u"a.ran2"); },
                   u"テスト定義[a.ran2]の保存に失敗しました。"},
        FormatCase{"VersionFields", [] { return F(u"%lu,%lu,%lu,%lu", 23u, 3u, 0u, 0u); }, u"23,3,0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatNarrow, SmallSIsNarrowAndCapitalSIsWide)
{
    CStringA s;
    s.Format("[%s|%S|%c|%C|%5.1f]", "\x93\xfa", u"本", 'a', u'語', 2.25);
    EXPECT_EQ(std::string(s.GetString()), "[\x93\xfa|\x96\x7b|a|\x8c\xea|  2.2]");
}

TEST(FormatAppend, AppendsToTheExistingText)
{
    CString s(u"n=");
    s.AppendFormat(u"%d", 3);
    s.AppendFormat(u"%s", u"!");
    EXPECT_EQ(Utf8(s), "n=3!");
    // The string itself as format and argument.
    for (int i = 0; i < 4; ++i)
        s.AppendFormat(u"%s", s);
    EXPECT_EQ(s.GetLength(), 64);
    s.AppendFormat(s);
    EXPECT_EQ(s.GetLength(), 128);
    s.Format(s.Left(2), s);
    EXPECT_EQ(Utf8(s), "n=");
}

}  // namespace
