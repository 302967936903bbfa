#include "com_system/com_env_inp_info.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComEnvInpChInfo, WithoutCalibrationNineItemsTravel)
{
    j5_test::ExpectSerialForm(UncalibratedInpCh(), j5_test::DataFile("inp_ch_no_calib.hex"));
}

struct SensCase {
    const char* name;
    bool bCalib;
    double dArg;
    double dExpected;
};

class ComEnvInpChInfoSens : public ::testing::TestWithParam<SensCase> {};

TEST_P(ComEnvInpChInfoSens, SensitivityInForce)
{
    CComEnvInpChInfo ch;
    ch.SetSens(0.01);
    if (GetParam().bCalib)
        ch.SetCalib(true, 1.5, 1);
    EXPECT_DOUBLE_EQ(ch.GetInpSens(GetParam().dArg), GetParam().dExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComEnvInpChInfoSens,
                         ::testing::Values(SensCase{"StoredWhenZero", false, 0.0, 0.01},
                                           SensCase{"StoredTimesCalibration", true, 0.0, 0.015},
                                           SensCase{"ArgumentWhenNotZero", false, 2.5, 2.5},
                                           SensCase{"ArgumentTimesCalibration", true, 2.5, 3.75},
                                           SensCase{"NegativeArgument", false, -1.0, -1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComEnvInpChInfo, CalibrationIsSetAsOne)
{
    CComEnvInpChInfo ch;
    ch.SetCalib(true, 1.02, 1700000000);
    EXPECT_TRUE(ch.GetCalib());
    EXPECT_EQ(ch.GetSensCalib(), 1.02);
    EXPECT_EQ(ch.GetSensCal(), 1700000000);
    ch.SetCalib(false, 3.0, 42);
    EXPECT_FALSE(ch.GetCalib());
    EXPECT_EQ(ch.GetSensCalib(), 0.0);
    EXPECT_EQ(ch.GetSensCal(), 0);
    EXPECT_EQ(ch, CComEnvInpChInfo());
}

TEST(ComEnvInpChInfo, EqualityLooksAtEveryField)
{
    const CComEnvInpChInfo base = CalibratedInpCh();
    CComEnvInpChInfo other = base;
    other.SetCalib(true, 1.02, 1700000001);
    EXPECT_NE(base, other) << "calibration time only";
    other = base;
    other.SetInpUnit(Unit(0x10008));
    EXPECT_NE(base, other);
    other = base;
    other.SetInpChType(CComEnvInpChInfo::INPCH_TYPE_DIFF_DC);
    EXPECT_NE(base, other);
    other = base;
    other.SetName("Ctrl1 ");
    EXPECT_NE(base, other);
    EXPECT_EQ(base, CalibratedInpCh());
}

TEST(ComEnvInpChInfo, CalibratedChannelRoundTrip)
{
    CComEnvInpChInfo ch = CalibratedInpCh();
    CSerialData buf;
    ASSERT_TRUE(ch.Serialize(&buf));
    EXPECT_EQ(buf.GetDataSize(), 42u + 5u + 8u + 8u) << "name of 5 bytes, factor and time";
    ASSERT_TRUE(buf.Finalize());
    CComEnvInpChInfo back;
    ASSERT_TRUE(back.Serialize(&buf));
    EXPECT_EQ(back, CalibratedInpCh());
}

CComEnvInpInfo ThreeChannels()
{
    CComEnvInpInfo inp;
    inp.SetName("env");
    inp.Add(CalibratedInpCh());    // module 1, channel 0
    inp.Add(UncalibratedInpCh());  // module 2, channel 7
    CComEnvInpChInfo dup = UncalibratedInpCh();
    dup.SetName("dup");
    inp.Add(dup);
    return inp;
}

TEST(ComEnvInpInfo, LookupNeedsBothModuleAndChannel)
{
    const CComEnvInpInfo inp = ThreeChannels();
    EXPECT_EQ(inp.GetInpChInfoIndexByModuleID(2, 7), 1) << "the first of two";
    EXPECT_EQ(inp.GetInpChInfoIndexByModuleID(1, 7), -1);
    EXPECT_EQ(inp.GetInpChInfoIndexByModuleID(2, 0), -1);
    EXPECT_EQ(inp.GetInpChInfoByModuleID(2, 7).GetName(), "Mon");
    EXPECT_THROW((void)inp.GetInpChInfoByModuleID(1, 7), std::out_of_range);
    EXPECT_THROW((void)inp[3], std::out_of_range);
}

TEST(ComEnvInpInfo, ListEdits)
{
    CComEnvInpInfo inp = ThreeChannels();
    EXPECT_FALSE(inp.Insert(3, CComEnvInpChInfo()));
    EXPECT_FALSE(inp.Change(3, CComEnvInpChInfo()));
    EXPECT_EQ(inp, ThreeChannels());
    ASSERT_TRUE(inp.Insert(1, CComEnvInpChInfo()));
    EXPECT_EQ(inp.GetInpChInfoNum(), 4u);
    EXPECT_EQ(inp[2].GetName(), "Mon");
    ASSERT_TRUE(inp.Change(0, UncalibratedInpCh()));
    EXPECT_EQ(inp.GetInpChInfoByIndex(0), UncalibratedInpCh());
    inp.DeleteAll();
    EXPECT_EQ(inp.GetName(), "env");
    inp.SetInpChInfoList(ThreeChannels().GetInpChInfoList());
    EXPECT_EQ(inp, ThreeChannels());
    inp.Clear();
    EXPECT_EQ(inp, CComEnvInpInfo());
}

TEST(ComEnvInpInfo, FailedReadRemovesTheChannelsReadSoFar)
{
    CComEnvInpInfo inp = ThreeChannels();
    CSerialData out;
    ASSERT_TRUE(inp.Serialize(&out));
    j5_test::Bytes bytes = j5_test::Content(out);
    bytes.pop_back();  // the last channel loses its last byte
    CSerialData in = j5_test::Received(bytes);
    CComEnvInpInfo reader;
    EXPECT_FALSE(reader.Serialize(&in));
    EXPECT_EQ(reader, CComEnvInpInfo());
}

}  // namespace
