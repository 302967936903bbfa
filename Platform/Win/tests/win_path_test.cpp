#include "support/temp_dir.h"

#include "Platform/Win/win_error.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct MapCase {
    const char* name;
    std::u16string in;
    std::string out;  // "R" stands for $J5_ROOT
};

class WinPathMap : public ::testing::TestWithParam<MapCase> {
protected:
    j5_test::CTempDir m_dir;
};

TEST_P(WinPathMap, Lexical)
{
    const MapCase& c = GetParam();
    std::string expected = c.out;
    if (expected.rfind("R", 0) == 0)
        expected = m_dir.Path().string() + expected.substr(1);
    std::string out;
    ASSERT_TRUE(plat_win::MapPathLexical(c.in, out));
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinPathMap,
    ::testing::Values(
        MapCase{"Drive", u"C:\\OZM\\J5_2nd\\J5.ini", "R/C/OZM/J5_2nd/J5.ini"},
        MapCase{"LowerCaseDriveLetter", u"d:\\Data\\x.vdf2", "R/D/Data/x.vdf2"},
        MapCase{"ForwardSlashes", u"E:/a/b", "R/E/a/b"},
        MapCase{"MixedAndDoubledSeparators", u"C:\\a/b\\\\c//d", "R/C/a/b/c/d"},
        MapCase{"TrailingSeparator", u"C:\\a\\b\\", "R/C/a/b"}, MapCase{"DriveRoot", u"C:\\", "R/C"},
        MapCase{"DriveOnly", u"C:", "R/C"}, MapCase{"DriveRelativeTakenFromRoot", u"C:x\\y", "R/C/x/y"},
        MapCase{"DotSegments", u"C:\\a\\.\\b\\..\\c", "R/C/a/c"},
        MapCase{"DotDotClampedAtDriveRoot", u"C:\\..\\..\\etc\\passwd", "R/C/etc/passwd"},
        MapCase{"DotDotAfterClimbingClamped", u"C:\\a\\..\\..\\..\\b", "R/C/b"},
        MapCase{"TrailingDotsAndBlanksDropped", u"C:\\dir.\\file.txt. ", "R/C/dir/file.txt"},
        MapCase{"Unc", u"\\\\server\\share\\p\\q.txt", "R/UNC/server/share/p/q.txt"},
        MapCase{"UncForwardSlashes", u"//server/share/p", "R/UNC/server/share/p"},
        MapCase{"UncDotDotClampedAtShare", u"\\\\server\\share\\..\\..\\x", "R/UNC/server/share/x"},
        MapCase{"UncShareRoot", u"\\\\192.168.1.5\\OZM$\\", "R/UNC/192.168.1.5/OZM$"},
        MapCase{"LongPathPrefix", u"\\\\?\\C:\\a", "R/C/a"},
        MapCase{"LongUncPrefix", u"\\\\?\\UNC\\h\\s\\a", "R/UNC/h/s/a"},
        MapCase{"Posix", u"/usr/lib/x.so", "/usr/lib/x.so"},
        MapCase{"PosixWithBackslashes", u"/opt/j5/bin\\Language\\x.dll", "/opt/j5/bin/Language/x.dll"},
        MapCase{"Relative", u"sub\\file.txt", "sub/file.txt"},
        MapCase{"RootOfCurrentDriveOutsideRoot", u"\\a\\b", "R/C/a/b"},
        MapCase{"Japanese", u"C:\\データ\\試験.ran2",
                "R/C/\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/\xe8\xa9\xa6\xe9\xa8\x93.ran2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::u16string in;
};

class WinPathRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WinPathRefused, LeavesOutputAndSetsError)
{
    std::string out = "kept";
    SetLastError(0);
    EXPECT_FALSE(plat_win::MapPathLexical(GetParam().in, out));
    EXPECT_EQ(out, "kept");
    EXPECT_NE(GetLastError(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinPathRefused,
                         ::testing::Values(RefusedCase{"Empty", u""}, RefusedCase{"Device", u"\\\\.\\COM1"},
                                           RefusedCase{"HostOnly", u"\\\\host"},
                                           RefusedCase{"DotDotHost", u"\\\\..\\share\\x"},
                                           RefusedCase{"DotDotShare", u"\\\\host\\..\\x"},
                                           RefusedCase{"EmbeddedNul", std::u16string(u"C:\\a\0b", 6)}),
                         [](const auto& info) { return std::string(info.param.name); });

class WinPath : public j5_test::TempDirTest {};

TEST_F(WinPath, RootRelativePathUsesTheWorkingFoldersDrive)
{
    const auto work = m_dir.Path() / "D" / "work";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    std::string out;
    ASSERT_TRUE(plat_win::MapPathLexical(u"\\a\\b", out));
    EXPECT_EQ(out, (m_dir.Path() / "D" / "a" / "b").string());
}

TEST_F(WinPath, UnmapGivesTheWindowsForm)
{
    const std::string r = m_dir.Path().string();
    EXPECT_EQ(plat_win::UnmapPath(r + "/C/a/b.txt"), u"C:\\a\\b.txt");
    EXPECT_EQ(plat_win::UnmapPath(r + "/C"), u"C:\\");
    EXPECT_EQ(plat_win::UnmapPath(r + "/UNC/h/s/p"), u"\\\\h\\s\\p");
    EXPECT_EQ(plat_win::UnmapPath("/usr/bin/x"), u"/usr/bin/x");
    EXPECT_EQ(plat_win::UnmapPath(r + "/registry/x"), plat_win::Utf8ToUtf16(r + "/registry/x"));
}

TEST_F(WinPath, ExistingNamesMatchInAnyCase)
{
    std::filesystem::create_directories(m_dir.Path() / "C" / "Data");
    std::ofstream(m_dir.Path() / "C" / "Data" / "File.TXT") << "x";
    std::string out;
    ASSERT_TRUE(plat_win::MapPath(u"c:\\DATA\\file.txt", out));
    EXPECT_EQ(out, (m_dir.Path() / "C" / "Data" / "File.TXT").string());
    // Names that do not exist keep the case they were given.
    ASSERT_TRUE(plat_win::MapPath(u"C:\\DATA\\New\\Name.txt", out));
    EXPECT_EQ(out, (m_dir.Path() / "C" / "Data" / "New" / "Name.txt").string());
}

TEST_F(WinPath, RootFollowsTheEnvironment)
{
    EXPECT_EQ(plat_win::GetJ5Root(), m_dir.Path().string());
    const std::string oldRoot = std::getenv("J5_ROOT");
    const char* pszXdg = std::getenv("XDG_DATA_HOME");
    const std::string oldXdg = pszXdg ? pszXdg : "";
    const char* pszHome = std::getenv("HOME");
    const std::string oldHome = pszHome ? pszHome : "";
    ::unsetenv("J5_ROOT");
    ::setenv("XDG_DATA_HOME", "/srv/data/", 1);
    EXPECT_EQ(plat_win::GetJ5Root(), "/srv/data/j5");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(plat_win::GetJ5Root(), "/home/tester/.local/share/j5");
    ::setenv("J5_ROOT", oldRoot.c_str(), 1);
    if (pszHome)
        ::setenv("HOME", oldHome.c_str(), 1);
    if (pszXdg)
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST(WinPathFull, NormalisesWindowsForms)
{
    EXPECT_EQ(plat_win::FullWinPath(u"c:/a/./b/../c.txt"), u"C:\\a\\c.txt");
    EXPECT_EQ(plat_win::FullWinPath(u"C:\\"), u"C:\\");
    EXPECT_EQ(plat_win::FullWinPath(u"\\\\h\\s\\x\\..\\y"), u"\\\\h\\s\\y");
}

struct WildcardCase {
    const char16_t* pattern;
    const char16_t* name;
    bool match;
};

TEST(WinPathWildcard, WindowsMatching)
{
    const WildcardCase cases[] = {
        {u"*.*", u"noext", true},
        {u"*", u"a.b.c", true},
        {u"*.TXT", u"read.me.txt", true},
        {u"*.txt", u"a.txt.bak", false},
        {u"?.dat", u"a.dat", true},
        {u"?.dat", u"ab.dat", false},
        {u"data*.vdf2", u"DATA01.VDF2", true},
        {u"*.", u"noext", true},
        {u"*.", u"a.b", false},
        {u"a*b*c", u"aXbYc", true},
        {u"a*b*c", u"aXbY", false},
        {u"試験*.ran2", u"試験1.ran2", true},
        {u"x", u"X", true},
        {u"é*", u"É1", true},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(plat_win::MatchWildcard(c.pattern, c.name), c.match)
            << plat_win::Utf16ToUtf8(c.pattern) << " vs " << plat_win::Utf16ToUtf8(c.name);
}

TEST(WinPathSplit, SplitAndMakeLikeTheRuntime)
{
    char16_t drive[_MAX_DRIVE];
    char16_t dir[_MAX_DIR];
    char16_t name[_MAX_FNAME];
    char16_t ext[_MAX_EXT];
    ASSERT_EQ(_wsplitpath_s(u"C:\\dir\\sub\\name.ext.bak", drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME,
                            ext, _MAX_EXT),
              0);
    EXPECT_EQ(std::u16string(drive), u"C:");
    EXPECT_EQ(std::u16string(dir), u"\\dir\\sub\\");
    EXPECT_EQ(std::u16string(name), u"name.ext");
    EXPECT_EQ(std::u16string(ext), u".bak");
    ASSERT_EQ(_wsplitpath_s(u"\\\\host\\share\\f", drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext,
                            _MAX_EXT),
              0);
    EXPECT_EQ(std::u16string(drive), u"");
    EXPECT_EQ(std::u16string(dir), u"\\\\host\\share\\");
    EXPECT_EQ(std::u16string(name), u"f");
    EXPECT_EQ(std::u16string(ext), u"");
    // Parts that are not asked for may be null with a zero size.
    ASSERT_EQ(_wsplitpath_s(u"a/b.c", nullptr, 0, nullptr, 0, name, _MAX_FNAME, nullptr, 0), 0);
    EXPECT_EQ(std::u16string(name), u"b");
    EXPECT_EQ(_wsplitpath_s(u"C:\\a\\b.c", drive, 2, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT), ERANGE);
    EXPECT_EQ(std::u16string(dir), u"");
    EXPECT_EQ(_wsplitpath_s(nullptr, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT),
              EINVAL);
    EXPECT_EQ(_wsplitpath_s(u"x", nullptr, 5, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT), EINVAL);

    char16_t path[_MAX_PATH];
    ASSERT_EQ(_wmakepath_s(path, _MAX_PATH, u"C", u"dir", u"file", u"txt"), 0);
    EXPECT_EQ(std::u16string(path), u"C:dir\\file.txt");
    ASSERT_EQ(_wmakepath_s(path, _MAX_PATH, u"C:", u"\\dir\\", u"f", u".e"), 0);
    EXPECT_EQ(std::u16string(path), u"C:\\dir\\f.e");
    ASSERT_EQ(_wmakepath_s(path, _MAX_PATH, nullptr, nullptr, u"f", nullptr), 0);
    EXPECT_EQ(std::u16string(path), u"f");
    EXPECT_EQ(_wmakepath_s(path, 5, u"C:", u"\\dir\\", u"f", u".e"), ERANGE);
    EXPECT_EQ(path[0], 0);
}

}  // namespace
