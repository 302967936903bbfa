#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_loop_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using j5_plus::random::CRandomDefLoopCheck;
using Mode = CRandomDefLoopCheck::CHECK_MODE;

struct LoopCheckPreset {
    const char* name;
    int32_t mode;
    double amb, transIni, transExec, over;
};

class RandomDefLoopCheckPreset : public ::testing::TestWithParam<LoopCheckPreset> {};

TEST_P(RandomDefLoopCheckPreset, FillsTheFourRatios)
{
    const LoopCheckPreset& c = GetParam();
    CRandomDefLoopCheck chk;
    chk.SetAmbMaxRat(9.0);
    EXPECT_TRUE(chk.SetLoopCheck(Mode(c.mode)));
    EXPECT_EQ(chk.GetLoopCheck(), Mode(c.mode));
    EXPECT_EQ(chk.GetAmbMaxRat(), c.amb);
    EXPECT_EQ(chk.GetChkTransIni(), c.transIni);
    EXPECT_EQ(chk.GetChkTransExec(), c.transExec);
    EXPECT_EQ(chk.GetChkOverRat(), c.over);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDefLoopCheckPreset,
                         ::testing::Values(LoopCheckPreset{"None", 0, 0.0, 0.0, 0.0, 0.0},
                                           LoopCheckPreset{"Standard", 1, 0.4, 0.7, 0.5, 0.435},
                                           LoopCheckPreset{"Loose", 2, 0.8, 0.9, 0.6, 0.833},
                                           LoopCheckPreset{"Strict", 3, 0.2, 0.5, 0.4, 0.333}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefLoopCheck, SpecifiedKeepsAndUnknownModeStoresOnlyTheMode)
{
    CRandomDefLoopCheck chk;
    ASSERT_TRUE(chk.SetLoopCheck(Mode(2)));
    EXPECT_TRUE(chk.SetLoopCheck(Mode(4)));
    EXPECT_EQ(chk.GetLoopCheck(), Mode(4));
    EXPECT_EQ(chk.GetAmbMaxRat(), 0.8);
    EXPECT_EQ(chk.GetChkOverRat(), 0.833);

    EXPECT_FALSE(chk.SetLoopCheck(Mode(5)));
    EXPECT_EQ(chk.GetLoopCheck(), Mode(5));
    EXPECT_EQ(chk.GetChkTransIni(), 0.9);
}

TEST(RandomDefLoopCheck, ByteForm)
{
    CRandomDefLoopCheck chk;
    ASSERT_TRUE(chk.SetLoopCheck(Mode(1)));
    j5_test::ExpectSerialForm(chk, j5_test::DataFile("loop_check_standard.hex"));
}

TEST(RandomDefLoopCheck, VersionIsReadButNotChecked)
{
    j5_test::Bytes bytes = j5_test::DataFile("loop_check_standard.hex");
    bytes[0] = 7;
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefLoopCheck chk;
    ASSERT_TRUE(chk.Serialize(&in));
    EXPECT_EQ(chk.GetChkOverRat(), 0.435);
}

TEST(RandomDefLoopCheck, EqualityMovesAndNullBuffer)
{
    CRandomDefLoopCheck a;
    ASSERT_TRUE(a.SetLoopCheck(Mode(3)));
    CRandomDefLoopCheck b(a);
    EXPECT_TRUE(a == b);
    b.SetChkTransExec(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(b != a);
    EXPECT_TRUE(b == b) << "a record is equal to itself even with a NaN";
    CRandomDefLoopCheck c(b);
    EXPECT_TRUE(c != b) << "a NaN on both sides compares unequal";

    CRandomDefLoopCheck moved(std::move(a));
    EXPECT_EQ(moved.GetLoopCheck(), Mode(3));
    EXPECT_TRUE(a == CRandomDefLoopCheck());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    CRandomDefLoopCheck assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetAmbMaxRat(), 0.2);
    EXPECT_TRUE(moved == CRandomDefLoopCheck());  // NOLINT(bugprone-use-after-move)

    EXPECT_FALSE(assigned.Serialize(nullptr));
}

}  // namespace
