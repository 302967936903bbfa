#include "j5_plusd_library/identification_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

using namespace j5_plus::j5_plusd_library;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every test has its own J5_ROOT; the identity folder is made where the daemon looks by default.
class IdentificationTest : public j5_test::TempDirTest {
protected:
    void SetUp() override { fs::create_directories(Folder()); }
    std::string Folder() const { return CIdentificationData::GetDefaultFolder(); }
    fs::path File() const { return fs::path(Folder()) / "identification.json"; }
    // A record whose fields differ from the defaults, to see what a failed read leaves.
    static CIdentificationData Preset(const std::string& strFolder)
    {
        CIdentificationData id(strFolder);
        id.SetComment("before");
        id.SetPowerShutdownDisable(true);
        return id;
    }
};

TEST_F(IdentificationTest, DefaultFolderLiesUnderTheRoot)
{
    EXPECT_EQ(fs::path(Folder()), m_dir.Path() / "C" / "OZM" / "J5_Plus");
    EXPECT_EQ(CIdentificationData().GetFolder(), Folder());
}

TEST_F(IdentificationTest, MissingFileKeepsTheDefaultsAndIsNeverCreated)
{
    CIdentificationData id;
    EXPECT_FALSE(id.Read());
    EXPECT_EQ(id.GetSerial(), "00000000");
    EXPECT_EQ(id.GetComment(), "");
    EXPECT_FALSE(id.GetPowerShutdownDisable());
    id.SetComment("x");
    EXPECT_FALSE(id.Write());
    EXPECT_FALSE(id.Reset());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(fs::is_empty(Folder())) << "no temporary file left behind";
}

TEST_F(IdentificationTest, ReadsTheThreeMembers)
{
    WriteText(File(),
              "{\"Serial\": \"J5P-000123\", \"Comment\": \"Shaker room 2\", \"PowerShutdownDisable\": true}");
    CIdentificationData id;
    ASSERT_TRUE(id.Read());
    EXPECT_EQ(id.GetSerial(), "J5P-000123");
    EXPECT_EQ(id.GetComment(), "Shaker room 2");
    EXPECT_TRUE(id.GetPowerShutdownDisable());
}

// Files that must not be taken: nothing of them reaches the record, and a rewrite leaves them as
// they are.
struct BadFile {
    const char* name;
    std::string text;
};
void PrintTo(const BadFile& c, std::ostream* pOs)
{
    *pOs << c.name;
}
class IdentificationBadFile : public IdentificationTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(IdentificationBadFile, IsNeitherTakenNorRewritten)
{
    WriteText(File(), GetParam().text);
    CIdentificationData id = Preset(Folder());
    EXPECT_FALSE(id.Read());
    EXPECT_EQ(id.GetSerial(), "00000000");
    EXPECT_EQ(id.GetComment(), "before");
    EXPECT_TRUE(id.GetPowerShutdownDisable());
    EXPECT_FALSE(id.Write());
    EXPECT_EQ(ReadText(File()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentificationBadFile,
    ::testing::Values(
        BadFile{"NotJson", "Serial=J5P"},
        BadFile{"Truncated", "{\"Serial\": \"J5P\", \"Comment\": \"a\", \"PowerShutdownDisable\": tr"},
        BadFile{"WithComment",
                "{\"Serial\": \"J5P\", // unit\n\"Comment\": \"\", \"PowerShutdownDisable\": false}"},
        BadFile{"Empty", ""}, BadFile{"ArrayRoot", "[\"J5P\", \"\", false]"},
        BadFile{"DeepNesting", std::string(5000, '[') + std::string(5000, ']')},
        BadFile{"TooLarge", "{\"Serial\": \"J5P\", \"Comment\": \"" + std::string(70000, 'c') +
                                "\", \"PowerShutdownDisable\": false}"},
        BadFile{"BrokenUtf8",
                "{\"Serial\": \"J5\xff\", \"Comment\": \"\", \"PowerShutdownDisable\": false}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentificationTest, MissingOrMistypedMemberTakesNothing)
{
    for (const char* pszText :
         {"{\"Serial\": \"J5P-9\", \"Comment\": \"c\"}",
          "{\"Serial\": \"J5P-9\", \"PowerShutdownDisable\": false}",
          "{\"Serial\": \"J5P-9\", \"Comment\": \"c\", \"PowerShutdownDisable\": \"true\"}",
          "{\"Serial\": 9, \"Comment\": \"c\", \"PowerShutdownDisable\": true}"}) {
        WriteText(File(), pszText);
        CIdentificationData id = Preset(Folder());
        EXPECT_FALSE(id.Read()) << pszText;
        EXPECT_EQ(id.GetSerial(), "00000000") << pszText;
        EXPECT_EQ(id.GetComment(), "before") << pszText;
    }
}

TEST_F(IdentificationTest, WriteKeepsOtherMembersAndTheLibrarysForm)
{
    WriteText(File(), "{\"Serial\":\"J5P-000123\",\"Comment\":\"old\",\"PowerShutdownDisable\":false,"
                      "\"Model\":\"J5-Plus\",\"Board\":{\"Rev\":3}}");
    ::chmod(File().c_str(), 0644);
    CIdentificationData id;
    ASSERT_TRUE(id.Read());
    id.SetComment("Shaker room 2");
    id.SetPowerShutdownDisable(true);
    ASSERT_TRUE(id.Write());
    EXPECT_EQ(ReadText(File()), "{\n"
                                "    \"Board\": {\n"
                                "        \"Rev\": 3\n"
                                "    },\n"
                                "    \"Comment\": \"Shaker room 2\",\n"
                                "    \"Model\": \"J5-Plus\",\n"
                                "    \"PowerShutdownDisable\": true,\n"
                                "    \"Serial\": \"J5P-000123\"\n"
                                "}\n");
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the replaced file keeps its mode";
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder()))
        ++nFiles;
    EXPECT_EQ(nFiles, 1u) << "no temporary file left behind";
}

TEST_F(IdentificationTest, WriteNeverChangesTheSerial)
{
    WriteText(File(), "{\"Serial\": \"J5P-1\", \"Comment\": \"\", \"PowerShutdownDisable\": false}");
    CIdentificationData id;
    ASSERT_TRUE(id.Read());
    ASSERT_TRUE(id.Reset());
    CIdentificationData again;
    ASSERT_TRUE(again.Read());
    EXPECT_EQ(again.GetSerial(), "J5P-1");
    EXPECT_EQ(again.GetComment(), "");
    EXPECT_FALSE(again.GetPowerShutdownDisable());
}

TEST_F(IdentificationTest, ResetClearsCommentAndSetting)
{
    WriteText(File(), "{\"Serial\": \"J5P-1\", \"Comment\": \"keep out\", \"PowerShutdownDisable\": true}");
    CIdentificationData id;
    ASSERT_TRUE(id.Read());
    ASSERT_TRUE(id.Reset());
    EXPECT_EQ(id.GetComment(), "");
    EXPECT_FALSE(id.GetPowerShutdownDisable());
    EXPECT_NE(ReadText(File()).find("\"Comment\": \"\""), std::string::npos);
}

TEST_F(IdentificationTest, CommentThatIsNoUtf8IsWrittenReadably)
{
    // A comment from the network may be 8-bit text of any code page ("試験" in Shift_JIS here);
    // the file must stay valid JSON and the write must not fail.
    WriteText(File(), "{\"Serial\": \"J5P-1\", \"Comment\": \"\", \"PowerShutdownDisable\": false}");
    CIdentificationData id;
    ASSERT_TRUE(id.Read());
    id.SetComment("Rig \x8e\x8e\x8c\xb1");
    ASSERT_TRUE(id.Write());
    CIdentificationData again;
    ASSERT_TRUE(again.Read());
    EXPECT_EQ(again.GetComment().substr(0, 4), "Rig ");
    EXPECT_NE(again.GetComment().find("\xEF\xBF\xBD"), std::string::npos)
        << "replacement characters stand in";
}

TEST_F(IdentificationTest, ConfiguredFolderIsUsed)
{
    const fs::path other = m_dir.Path() / "unit";
    fs::create_directories(other);
    WriteText(other / "identification.json",
              "{\"Serial\": \"J5P-7\", \"Comment\": \"\", \"PowerShutdownDisable\": false}");
    CIdentificationData id(other.string());
    ASSERT_TRUE(id.Read());
    EXPECT_EQ(id.GetSerial(), "J5P-7");
    EXPECT_EQ(id.GetFilePath(), (other / "identification.json").string());
}

}  // namespace
