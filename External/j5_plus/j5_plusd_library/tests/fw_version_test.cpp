#include "j5_plusd_library/fw_version.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace j5_plus::j5_plusd_library;
namespace fs = std::filesystem;
using Version = std::tuple<uint8_t, uint8_t, uint8_t>;

class FwVersionTest : public j5_test::TempDirTest {
protected:
    void SetUp() override { fs::create_directories(m_dir.Path() / "fw"); }
    std::string Folder() const { return (m_dir.Path() / "fw").string(); }
    void Write(const std::string& text) const
    {
        std::ofstream(fs::path(Folder()) / "firmware_version.json", std::ios::binary) << text;
    }
    void WriteVersion(const std::string& strVersion) const
    {
        Write("{\"FirmwareVersion\": \"" + strVersion + "\", \"Build\": 77}");
    }
};

struct VersionCase {
    const char* name;
    const char* text;
    Version version;
};
void PrintTo(const VersionCase& c, std::ostream* pOs)
{
    *pOs << c.name;
}
class FwVersionParse : public FwVersionTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(FwVersionParse, ReadsThreePartsOrKeepsTheVersion)
{
    CFwVersion fw(Folder());
    WriteVersion("9.8.7");
    ASSERT_TRUE(fw.Read());
    WriteVersion(GetParam().text);
    EXPECT_TRUE(fw.Read()) << "the member is there, whatever it holds";
    EXPECT_EQ(fw.GetVersion(), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Cases, FwVersionParse,
                         ::testing::Values(VersionCase{"Plain", "1.2.3", {1, 2, 3}},
                                           VersionCase{"TwoParts", "1.2", {9, 8, 7}},
                                           VersionCase{"FourParts", "1.2.3.4", {9, 8, 7}},
                                           VersionCase{"EmptyText", "", {9, 8, 7}},
                                           VersionCase{"LowEightBits", "2.300.4", {2, 44, 4}},
                                           VersionCase{"TrailingDot", "1.2.3.", {1, 2, 3}},
                                           VersionCase{"EmptyPartIsZero", "1..3", {1, 0, 3}},
                                           VersionCase{"LikeTheCLibrary", " 7.-1.+8rc", {7, 255, 8}},
                                           VersionCase{"NoDigits", "a.b.c", {0, 0, 0}},
                                           VersionCase{"BeyondThirtyTwoBits", "4294967553.0.0", {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FwVersionTest, MissingOrUnusableFileLeavesTheVersion)
{
    CFwVersion fw(Folder());
    EXPECT_FALSE(fw.Read()) << "no file";
    EXPECT_EQ(fw.GetVersion(), (Version{0, 0, 0}));
    WriteVersion("3.1.4");
    ASSERT_TRUE(fw.Read());
    for (const char* pszText : {"{\"Version\": \"1.0.0\"}", "{\"FirmwareVersion\": 100}", "[\"1.0.0\"]",
                                "{\"FirmwareVersion\": \"1.0.0\""}) {
        Write(pszText);
        EXPECT_FALSE(fw.Read()) << pszText;
        EXPECT_EQ(fw.GetVersion(), (Version{3, 1, 4})) << pszText;
    }
}

TEST_F(FwVersionTest, DefaultFolderIsTheIdentityFolder)
{
    const fs::path folder = m_dir.Path() / "C" / "OZM" / "J5_Plus";
    fs::create_directories(folder);
    std::ofstream(folder / "firmware_version.json") << "{\"FirmwareVersion\": \"2.10.3\"}";
    CFwVersion fw;
    ASSERT_TRUE(fw.Read());
    EXPECT_EQ(fw.GetVersion(), (Version{2, 10, 3}));
}

}  // namespace
