#include "com_system/com_env_rmt_ctrl.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComEnvRmtCtrl, SerialForms)
{
    j5_test::ExpectSerialForm(CComEnvRmtCtrl(), j5_test::DataFile("rmt_ctrl_default.hex"));
    j5_test::ExpectSerialForm(PopulatedContacts(), j5_test::DataFile("rmt_ctrl_populated.hex"));
}

TEST(ComEnvRmtCtrl, ClearedStateHasInputsAndOutputs)
{
    const CComEnvRmtCtrl rmt;
    ASSERT_EQ(CComEnvRmtCtrl::sm_uipRmtInNum, 8u);
    ASSERT_EQ(CComEnvRmtCtrl::sm_uipRmtOutNum, 8u);
    for (size_t i = 0; i < CComEnvRmtCtrl::sm_uipRmtInNum; ++i) {
        EXPECT_EQ(rmt.GetRmtInByIndex(i), Signal(true, 0, true)) << i;
        EXPECT_EQ(rmt.GetRmtOutByIndex(i), Signal(false, 0, true)) << i;
    }
    CComEnvRmtCtrl populated = PopulatedContacts();
    populated.Clear();
    EXPECT_EQ(populated, rmt);
}

TEST(ComEnvRmtCtrl, SettersCopyTheWholeContactWithinRange)
{
    CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(8, Signal(true, 3, true));
    rmt.SetRmtOutByIndex(8, Signal(false, 6, true));
    EXPECT_EQ(rmt, CComEnvRmtCtrl()) << "index 8 is ignored";
    rmt.SetRmtInByIndex(0, Signal(false, 5, false));
    EXPECT_EQ(rmt.GetRmtInByIndex(0), Signal(false, 5, false)) << "the flag is not forced";
    EXPECT_THROW((void)rmt.GetRmtInByIndex(8), std::out_of_range);
    EXPECT_THROW((void)rmt.GetRmtOutByIndex(8), std::out_of_range);
}

TEST(ComEnvRmtCtrl, EachPlaceTakesTheFlagFromTheWire)
{
    j5_test::Bytes bytes = j5_test::DataFile("rmt_ctrl_default.hex");
    bytes[4 + 4] = 0x00;  // input 0: RmtIn false
    CSerialData in = j5_test::Received(bytes);
    CComEnvRmtCtrl rmt;
    ASSERT_TRUE(rmt.Serialize(&in));
    EXPECT_FALSE(rmt.GetRmtInByIndex(0).GetRmtIn());
}

TEST(ComEnvRmtCtrl, StreamEndingAfterFiveInputsLeavesTheClearedRecord)
{
    const j5_test::Bytes full = j5_test::DataFile("rmt_ctrl_populated.hex");
    const j5_test::Bytes cut(full.begin(), full.begin() + 4 + 5 * 10);
    CSerialData in = j5_test::Received(cut);
    CComEnvRmtCtrl rmt = PopulatedContacts();
    EXPECT_FALSE(rmt.Serialize(&in));
    EXPECT_EQ(rmt, CComEnvRmtCtrl());
}

TEST(ComEnvRmtCtrl, EveryContactTakesPartInEquality)
{
    CComEnvRmtCtrl other = PopulatedContacts();
    other.SetRmtOutByIndex(7, Signal(false, 12, true));
    EXPECT_NE(other, PopulatedContacts()) << "polarity of output 7 only";
    other = PopulatedContacts();
    other.SetRmtInByIndex(3, Signal(true, 101, true));
    EXPECT_NE(other, PopulatedContacts());
    EXPECT_NE(Signal(true, 1, true), Signal(false, 1, true));
}

}  // namespace
