#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const CString& s)
{
    return plat_win::Utf16ToUtf8(s.View());
}

TEST(CStringConstruction, FromEveryWidthAndRepeat)
{
    EXPECT_EQ(Utf8(CString(u"abc")), "abc");
    EXPECT_EQ(Utf8(CString("\x93\xfa\x96\x7b")), "日本");  // legacy code page 932
    EXPECT_EQ(Utf8(CString(L"wide")), "wide");
    EXPECT_EQ(Utf8(CString(u'x', 3)), "xxx");
    EXPECT_EQ(Utf8(CString(u"abcdef", 3)), "abc");
    EXPECT_TRUE(CString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(std::string(CStringA(CString(u"語A")).GetString()), "\x8c\xea"
                                                                  "A");
}

TEST(CStringConstruction, ResourceIdLoadsThroughTheHook)
{
    AfxSetLoadStringHook([](HINSTANCE, UINT nID, CString& rString) -> BOOL {
        if (nID != 3101)
            return FALSE;
        rString = u"エラー";
        return TRUE;
    });
    EXPECT_EQ(Utf8(CString(reinterpret_cast<const char16_t*>(uintptr_t{3101}))), "エラー");
    CString s(u"keep");
    EXPECT_FALSE(s.LoadString(42));
    EXPECT_EQ(Utf8(s), "keep");
    CString f;
    f.Format(3101u);
    EXPECT_EQ(Utf8(f), "エラー");
    AfxSetLoadStringHook(nullptr);
    EXPECT_FALSE(s.LoadString(3101));
}

TEST(CStringAccess, OutOfRangeRaisesInvalidArgument)
{
    CString s(u"ab");
    EXPECT_EQ(s[1], u'b');
    EXPECT_EQ(s[size_t{0}], u'a');
    s.SetAt(0, u'z');
    EXPECT_EQ(Utf8(s), "zb");
    EXPECT_THROW((void)s.GetAt(2), CInvalidArgException);
    EXPECT_THROW((void)s.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(s.SetAt(2, u'x'), CInvalidArgException);
}

TEST(CStringCompare, OrdinalAndFolded)
{
    EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
    EXPECT_GT(CString(u"b").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
    EXPECT_EQ(CString(u"ÄÖ Ж").CompareNoCase(u"äö ж"), 0);
    EXPECT_LT(CString(u"ab").Compare(u"abc"), 0);
    EXPECT_TRUE(CString(u"x") == u"x");
    EXPECT_TRUE(u"x" == CString(u"x"));
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
    EXPECT_TRUE(CString(u"a") != u"b");
}

TEST(CStringSearch, FindForms)
{
    const CString s(u"a,b;c,d");
    EXPECT_EQ(s.Find(u','), 1);
    EXPECT_EQ(s.Find(u',', 2), 5);
    EXPECT_EQ(s.Find(u"c,"), 4);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.Find(u"a", 99), -1);
    EXPECT_EQ(s.ReverseFind(u','), 5);
    EXPECT_EQ(s.FindOneOf(u";d"), 3);
}

TEST(CStringParts, MidLeftRightClamp)
{
    const CString s(u"abcdef");
    EXPECT_EQ(Utf8(s.Mid(2)), "cdef");
    EXPECT_EQ(Utf8(s.Mid(2, 2)), "cd");
    EXPECT_EQ(Utf8(s.Mid(-3, 2)), "ab");
    EXPECT_EQ(Utf8(s.Mid(4, 99)), "ef");
    EXPECT_EQ(Utf8(s.Mid(9)), "");
    EXPECT_EQ(Utf8(s.Left(-1)), "");
    EXPECT_EQ(Utf8(s.Left(10)), "abcdef");
    EXPECT_EQ(Utf8(s.Right(2)), "ef");
    EXPECT_EQ(Utf8(s.SpanIncluding(u"cba")), "abc");
    EXPECT_EQ(Utf8(s.SpanExcluding(u"dx")), "abc");
}

TEST(CStringEdit, ChangesAndCounts)
{
    CString s(u"  a-b-c \t\r\n");
    s.Trim();
    EXPECT_EQ(Utf8(s), "a-b-c");
    EXPECT_EQ(s.Replace(u'-', u'+'), 2);
    EXPECT_EQ(s.Replace(u"+", u"--"), 2);
    EXPECT_EQ(Utf8(s), "a--b--c");
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Remove(u'-'), 4);
    EXPECT_EQ(s.Insert(1, u"XY"), 5);
    EXPECT_EQ(s.Insert(99, u'!'), 6);
    EXPECT_EQ(Utf8(s), "aXYbc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s.Delete(3, 10), 3);
    EXPECT_EQ(Utf8(s.MakeUpper()), "ABC");
    EXPECT_EQ(Utf8(s.MakeLower()), "abc");
    EXPECT_EQ(Utf8(s.MakeReverse()), "cba");
    CString t(u"xxhixx");
    EXPECT_EQ(Utf8(t.Trim(u'x')), "hi");
    CString u(u"\u3000全角\u3000");
    EXPECT_EQ(Utf8(u.Trim()), "全角");
    CString v(u"ab😀");
    EXPECT_EQ(Utf8(v.MakeReverse()), "😀ba");  // surrogate pairs stay whole
    CString w(u"ｂｅｔａ");
    EXPECT_EQ(Utf8(w.MakeUpper()), "ＢＥＴＡ");
}

TEST(CStringTokenize, WalksTokensAndEndsWithMinusOne)
{
    const CString s(u",,a,,bc,");
    int i = 0;
    EXPECT_EQ(Utf8(s.Tokenize(u",", i)), "a");
    EXPECT_EQ(i, 4);
    EXPECT_EQ(Utf8(s.Tokenize(u",", i)), "bc");
    EXPECT_EQ(Utf8(s.Tokenize(u",", i)), "");
    EXPECT_EQ(i, -1);
    // Without delimiters the rest is one token, and the next call ends the walk.
    i = 2;
    EXPECT_EQ(Utf8(s.Tokenize(u"", i)), "a,,bc,");
    EXPECT_EQ(Utf8(s.Tokenize(u"", i)), "");
    EXPECT_EQ(i, -1);
    i = -1;
    EXPECT_THROW((void)s.Tokenize(u",", i), CInvalidArgException);
}

TEST(CStringBuffer, ReleaseTakesTheWrittenLength)
{
    CString s(u"ab");
    char16_t* p = s.GetBuffer(10);
    p[2] = u'c';
    p[3] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(Utf8(s), "abc");
    p = s.GetBufferSetLength(5);
    for (int k = 0; k < 5; ++k)
        p[k] = u'z';
    s.ReleaseBuffer(4);
    EXPECT_EQ(Utf8(s), "zzzz");
    EXPECT_THROW(s.ReleaseBuffer(9), CInvalidArgException);
}

TEST(CStringOperators, ConcatenateEveryForm)
{
    CString s = CString(u"a") + u"b" + u'c';
    s = u'x' + s;
    s += u"y";
    s += "z";  // narrow text in the legacy code page
    s += CString(u"!");
    EXPECT_EQ(Utf8(s), "xabcyz!");
    const char16_t* p = s;
    EXPECT_EQ(p[0], u'x');
}

// Two-byte characters of code page 932 whose second byte looks like ASCII must survive
// searching, case changes and reversal untouched.
TEST(CStringANarrow, NeverSplitsTwoByteCharacters)
{
    // "ソ" is 83 5C: its trail byte is the backslash; "ポ" is 83 7C: its trail byte is '|';
    // "ア" is 83 41, trail byte 'A'.
    CStringA s("\x83\x5c\x83\x41"
               "a\\");
    EXPECT_EQ(s.Find('\\'), 5);
    EXPECT_EQ(s.ReverseFind('\\'), 5);
    EXPECT_EQ(s.Find("A"), -1);
    EXPECT_EQ(s.Find('A'), -1);
    s.MakeLower();
    EXPECT_EQ(std::string(s.GetString()), "\x83\x5c\x83\x41"
                                          "a\\");
    s.MakeUpper();
    EXPECT_EQ(std::string(s.GetString()), "\x83\x5c\x83\x41"
                                          "A\\");
    s.MakeReverse();
    EXPECT_EQ(std::string(s.GetString()), "\\A\x83\x41\x83\x5c");
    CStringA t("\x83\x7c|x");
    int i = 0;
    EXPECT_EQ(std::string(t.Tokenize("|", i).GetString()), "\x83\x7c");
    EXPECT_EQ(std::string(t.Tokenize("|", i).GetString()), "x");
    CStringA u("\x83\x5c\\");
    EXPECT_EQ(u.Remove('\\'), 1);
    EXPECT_EQ(std::string(u.GetString()), "\x83\x5c");
    CStringA v("a\x83\x5c");
    EXPECT_EQ(v.TrimRight('\\').GetLength(), 3);
}

TEST(CStringANarrow, ConvertsThroughTheLegacyCodePage)
{
    const CStringA a(u"日本語ABC");
    EXPECT_EQ(std::string(a.GetString()), "\x93\xfa\x96\x7b\x8c\xea"
                                          "ABC");
    EXPECT_EQ(Utf8(CString(a)), "日本語ABC");
}

}  // namespace
