#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_save_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::random::CRandomDefSaveData;
using Period = CRandomDefSaveData::DATASAVE_PERIOD;

j5_test::Bytes Written(const CRandomDefSaveData& rec)
{
    CRandomDefSaveData writer(rec);
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(writer.Serialize(&out));
    return j5_test::Content(out);
}

// The record of save_data.hex, with the interval (not sent for period 2) set as well.
CRandomDefSaveData Full()
{
    CRandomDefSaveData rec;
    rec.SetSavePathEnable(true);
    rec.SetSavePath("D:/r");
    rec.SetPrefixName("T1");
    rec.SetSeqNoBeg(5);
    rec.SetSeqNoMinDigit(3);
    rec.SetDataSavePeriod(Period(2));
    rec.SetSaveSpanCount(10);
    rec.SetSaveEnd(true);
    rec.SetSaveLevelEnable(true);
    rec.SetSaveLevel(-6.0);
    rec.SetSaveCsv(true);
    return rec;
}

TEST(RandomDefSaveData, ByteForms)
{
    EXPECT_TRUE(CRandomDefSaveData().GetSaveEnable());
    // Default: saving on, no path, an empty prefix, period 0 and the closing flags.
    j5_test::ExpectSerialForm(CRandomDefSaveData(), j5_test::HexBytes("01 00 00 00  01 00  00  00 00 00 00"
                                                                      "00 00 00 00  00 00 00 00"
                                                                      "00 00 00 00 00 00 00 00"
                                                                      "00 00 00 00"));
    j5_test::ExpectSerialForm(Full(), j5_test::DataFile("save_data.hex"));
}

struct SaveCondCase {
    const char* name;
    void (*change)(CRandomDefSaveData&);
    int sizeChange;
    bool (*readBack)(const CRandomDefSaveData&);
};

class RandomDefSaveDataConditional : public ::testing::TestWithParam<SaveCondCase> {};

TEST_P(RandomDefSaveDataConditional, ValuesOfAnOffConditionDoNotTravel)
{
    const SaveCondCase& c = GetParam();
    CRandomDefSaveData rec = Full();
    rec.SetSaveInterval(30);
    const size_t nFull = Written(rec).size();
    c.change(rec);
    const j5_test::Bytes bytes = Written(rec);
    EXPECT_EQ(static_cast<int>(bytes.size()) - static_cast<int>(nFull), c.sizeChange);
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefSaveData back = Full();
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    EXPECT_TRUE(c.readBack(back));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefSaveDataConditional,
    ::testing::Values(SaveCondCase{"SpanCountLeavesTheIntervalBehind", [](CRandomDefSaveData&) {}, 0,
                                   [](const CRandomDefSaveData& r) {
                                       return r.GetSaveInterval() == 0u && r.GetSaveSpanCount() == 10u;
                                   }},
                      SaveCondCase{"IntervalLeavesTheSpanCountBehind",
                                   [](CRandomDefSaveData& r) { r.SetDataSavePeriod(Period(1)); }, 0,
                                   [](const CRandomDefSaveData& r) {
                                       return r.GetSaveInterval() == 30u && r.GetSaveSpanCount() == 0u;
                                   }},
                      SaveCondCase{"NoPeriodSendsNeither",
                                   [](CRandomDefSaveData& r) { r.SetDataSavePeriod(Period(0)); }, -4,
                                   [](const CRandomDefSaveData& r) {
                                       return r.GetSaveInterval() == 0u && r.GetSaveSpanCount() == 0u;
                                   }},
                      SaveCondCase{"NoPathFlagDropsThePath",
                                   [](CRandomDefSaveData& r) { r.SetSavePathEnable(false); }, -8,
                                   [](const CRandomDefSaveData& r) { return r.GetSavePath().empty(); }},
                      SaveCondCase{"TestPrefixDropsThePrefixName",
                                   [](CRandomDefSaveData& r) { r.SetTestPrefix(true); }, -6,
                                   [](const CRandomDefSaveData& r) {
                                       return r.GetTestPrefix() && r.GetPrefixName().empty();
                                   }},
                      SaveCondCase{"NoLevelConditionDropsTheLevel",
                                   [](CRandomDefSaveData& r) { r.SetSaveLevelEnable(false); }, -8,
                                   [](const CRandomDefSaveData& r) { return r.GetSaveLevel() == 0.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefSaveData, AnUnknownPeriodIsNeitherWrittenNorRead)
{
    CRandomDefSaveData rec = Full();
    rec.SetDataSavePeriod(Period(3));
    j5_plus::common::CSerialData out;
    EXPECT_FALSE(rec.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 37u) << "writing stops after the period";

    j5_test::Bytes bytes = j5_test::DataFile("save_data.hex");
    bytes[29] = 3;
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefSaveData back = Full();
    EXPECT_FALSE(back.Serialize(&in));
    EXPECT_TRUE(back == CRandomDefSaveData());
}

TEST(RandomDefSaveData, MovesLeaveTheSourceAsCleared)
{
    CRandomDefSaveData rec = Full();
    rec.SetSaveEnable(false);
    const CRandomDefSaveData copy(rec);
    CRandomDefSaveData moved(std::move(rec));
    EXPECT_TRUE(moved == copy);
    EXPECT_TRUE(rec == CRandomDefSaveData());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    EXPECT_TRUE(rec.GetSaveEnable());
    CRandomDefSaveData assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == copy);
    EXPECT_TRUE(moved.GetPrefixName().empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
