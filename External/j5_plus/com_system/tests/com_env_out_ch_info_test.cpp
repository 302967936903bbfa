#include "com_system/com_env_out_ch_info.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComEnvOutChInfo, DefaultSerialForm)
{
    j5_test::ExpectSerialForm(CComEnvOutChInfo(), j5_test::DataFile("out_ch_default.hex"));
}

TEST(ComEnvOutChInfo, KindTravelsSignExtendedAndReadsBackFromTheLowBits)
{
    CComEnvOutChInfo ch = OutCh("x", -1, -2, false, static_cast<CComEnvOutChInfo::OUTCH_TYPE>(-3));
    CSerialData out;
    ASSERT_TRUE(ch.Serialize(&out));
    const j5_test::Bytes bytes = j5_test::Content(out);
    // version, name "x", module -1, channel -2, polarity 0, kind -3 as eight bytes
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("01000000 01000000 78 FFFFFFFF FEFFFFFF 00 FDFFFFFFFFFFFFFF"), bytes));
    j5_test::Bytes high = bytes;
    high.back() = 0x12;  // bits above the low 32 are dropped on reading
    CSerialData in = j5_test::Received(high);
    CComEnvOutChInfo back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back, ch);
}

TEST(ComEnvOutChInfo, EqualityLooksAtEveryField)
{
    const CComEnvOutChInfo base = OutCh("Drive", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE);
    EXPECT_EQ(base, OutCh("Drive", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    EXPECT_NE(base, OutCh("Drivf", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    EXPECT_NE(base, OutCh("Drive", 2, 0, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    EXPECT_NE(base, OutCh("Drive", 1, 1, true, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    EXPECT_NE(base, OutCh("Drive", 1, 0, false, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
    EXPECT_NE(base, OutCh("Drive", 1, 0, true, CComEnvOutChInfo::OUTCH_TYPE_AUX));
    CComEnvOutChInfo cleared = base;
    cleared.Clear();
    EXPECT_EQ(cleared, CComEnvOutChInfo());
}

}  // namespace
