#include "com_def/com_def_ctrl_unit_info.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using j5_plus::com_def::CComDefCtrlUnitInfo;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using DIM = CUnitCtrl::DIM_CODE;
using UNIT = CUnitCtrl::UNIT_CODE;

CComDefCtrlUnitInfo FullInfo()
{
    CComDefCtrlUnitInfo info;
    info.SetCtrlUnitType(CUnitCtrl::DIM_CODE_VEL);
    info.SetUnitAcc(UNIT(0x10007));
    info.SetUnitVel(UNIT(0x20004));
    info.SetUnitDisp(UNIT(0x30001));
    info.SetEU(true, UNIT(0x40002));
    return info;
}

TEST(ComDefCtrlUnitInfoForm, DefaultAndPopulated)
{
    j5_test::ExpectSerialForm(CComDefCtrlUnitInfo(), j5_test::DataFile("ctrl_unit_default.hex"));
    j5_test::ExpectSerialForm(FullInfo(), j5_test::DataFile("ctrl_unit_full.hex"));
}

TEST(ComDefCtrlUnitInfoForm, ReadingKeepsTheLowHalfOfACode)
{
    j5_test::Bytes bytes = j5_test::DataFile("ctrl_unit_full.hex");
    bytes[11] = 0xFF;  // control unit type 0xFF000000'00020000
    CSerialData in = j5_test::Received(bytes);
    CComDefCtrlUnitInfo info;
    ASSERT_TRUE(info.Serialize(&in));
    EXPECT_EQ(info, FullInfo());
    EXPECT_FALSE(info.Serialize(nullptr));
}

TEST(ComDefCtrlUnitInfo, DefaultsAndClear)
{
    CComDefCtrlUnitInfo info;
    EXPECT_EQ(info.GetCtrlUnitType(), DIM(0));
    EXPECT_EQ(info.GetUnitAcc(), UNIT(1));
    EXPECT_EQ(info.GetUnitVel(), UNIT(1));
    EXPECT_EQ(info.GetUnitDisp(), UNIT(1));
    EXPECT_FALSE(info.GetEU());
    EXPECT_EQ(info.GetUnitEU(), UNIT(1));
    info = FullInfo();
    info.Clear();
    EXPECT_EQ(info, CComDefCtrlUnitInfo());
    EXPECT_EQ(info.GetUnitEU(), UNIT(1));
}

TEST(ComDefCtrlUnitInfo, EngineeringUnitOnlyWithItsFlag)
{
    CComDefCtrlUnitInfo info;
    info.SetEU(false, UNIT(0x40002));
    EXPECT_FALSE(info.GetEU());
    EXPECT_EQ(info.GetUnitEU(), UNIT(1));
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_FORCE), UNIT(1));

    info.SetEU(true, UNIT(0x40002));
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_FORCE), UNIT(0x40002));
    // A dimension the EU unit does not belong to gets no unit.
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_TEMP), UNIT(1));
}

TEST(ComDefCtrlUnitInfo, MotionDimensionsUseTheirOwnUnits)
{
    const CComDefCtrlUnitInfo info = FullInfo();
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_ACC), UNIT(0x10007));
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_VEL), UNIT(0x20004));
    EXPECT_EQ(info.GetUnitCode(CUnitCtrl::DIM_CODE_DISP), UNIT(0x30001));
    EXPECT_EQ(info.GetCtrlUnitCode(), UNIT(0x20004));

    // An EU unit of a motion dimension does not replace the motion unit.
    CComDefCtrlUnitInfo accEu = FullInfo();
    accEu.SetEU(true, UNIT(0x10001));
    EXPECT_EQ(accEu.GetUnitCode(CUnitCtrl::DIM_CODE_ACC), UNIT(0x10007));
    accEu.SetCtrlUnitType(CUnitCtrl::DIM_CODE_FORCE);
    EXPECT_EQ(accEu.GetCtrlUnitCode(), UNIT(1));
}

TEST(ComDefCtrlUnitInfo, EqualityLooksAtTheEngineeringUnitOnlyWhenSet)
{
    CComDefCtrlUnitInfo a = FullInfo(), b = FullInfo();
    EXPECT_EQ(a, b);
    b.SetEU(true, UNIT(0x40001));
    EXPECT_NE(a, b);
    a.SetEU(false, UNIT(0x40002));
    b.SetEU(false, UNIT(0x40001));
    EXPECT_EQ(a, b);
    b.SetUnitDisp(UNIT(0x30002));
    EXPECT_NE(a, b);
    b = a;
    b.SetCtrlUnitType(CUnitCtrl::DIM_CODE_ACC);
    EXPECT_NE(a, b);

    CComDefCtrlUnitInfo moved(std::move(b));
    EXPECT_EQ(moved.GetCtrlUnitType(), CUnitCtrl::DIM_CODE_ACC);
}

}  // namespace
