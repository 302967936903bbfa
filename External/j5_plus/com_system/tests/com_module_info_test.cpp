#include "com_system/com_module_info.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComModuleInfo, SerialForms)
{
    j5_test::ExpectSerialForm(CComModuleInfo(), j5_test::DataFile("module_info_default.hex"));
    j5_test::ExpectSerialForm(PopulatedModules(), j5_test::DataFile("module_info_populated.hex"));
}

struct ChCase {
    int32_t i32Type;
    uint64_t ui64Inp;
    uint64_t ui64Out;
};

class ComModuleInfoChNum : public ::testing::TestWithParam<ChCase> {};

TEST_P(ComModuleInfoChNum, CountsFollowTheKind)
{
    const auto eType = static_cast<CComModuleInfoElm::MODULE_TYPE>(GetParam().i32Type);
    EXPECT_EQ(CComModuleInfoElm::GetInpChNum(eType), GetParam().ui64Inp);
    EXPECT_EQ(CComModuleInfoElm::GetOutChNum(eType), GetParam().ui64Out);
    const CComModuleInfoElm elm = Module(1, GetParam().i32Type);
    EXPECT_EQ(elm.GetInpChNum(), GetParam().ui64Inp);
    EXPECT_EQ(elm.GetOutChNum(), GetParam().ui64Out);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ComModuleInfoChNum,
    ::testing::Values(ChCase{0x20001, 4, 4}, ChCase{0x20101, 4, 4}, ChCase{0x20201, 4, 4},
                      ChCase{0x20301, 4, 4}, ChCase{0x20002, 2, 2}, ChCase{0x20302, 2, 2},
                      ChCase{0x20003, 8, 0}, ChCase{0x20203, 8, 0}, ChCase{0x20303, 8, 0},
                      ChCase{0x20004, 0, 0}, ChCase{0x20000, 0, 0}, ChCase{0x20401, 0, 0},
                      ChCase{0x30001, 0, 0}, ChCase{0x120001, 0, 0}, ChCase{0, 0, 0}, ChCase{-1, 0, 0}),
    [](const auto& info) { return "Code" + std::to_string(static_cast<uint32_t>(info.param.i32Type)); });

TEST(ComModuleInfoElm, TypeKeepsOnlyTheLowBitsOfTheWireValue)
{
    // version, id 9, type with bits set above the low 32
    const j5_test::Bytes bytes = j5_test::HexBytes("01000000 09000000 03 02 02 00 78 56 34 12");
    CSerialData in = j5_test::Received(bytes);
    CComModuleInfoElm elm;
    ASSERT_TRUE(elm.Serialize(&in));
    EXPECT_EQ(elm, Module(9, 0x20203));
    EXPECT_EQ(elm.GetInpChNum(), 8u);
}

TEST(ComModuleInfoElm, NegativeTypeTravelsSignExtended)
{
    CComModuleInfoElm elm = Module(-5, -2);
    CSerialData out;
    ASSERT_TRUE(elm.Serialize(&out));
    EXPECT_TRUE(
        j5_test::SameBytes(j5_test::HexBytes("01000000 FBFFFFFF FEFFFFFFFFFFFFFF"), j5_test::Content(out)));
}

TEST(ComModuleInfo, LookupsAndEdits)
{
    CComModuleInfo info = PopulatedModules();
    info.Add(Module(1, 0x20003));
    EXPECT_EQ(info.GetElmIndexByModuleID(1), 0) << "the first of two";
    EXPECT_EQ(info.GetElmIndexByModuleID(2), 1);
    EXPECT_EQ(info.GetElmIndexByModuleID(3), -1);
    EXPECT_EQ(info.GetElmByModuleID(2), Module(2, 0x20303));
    EXPECT_THROW((void)info.GetElmByModuleID(3), std::out_of_range);
    EXPECT_THROW((void)info[3], std::out_of_range);

    EXPECT_FALSE(info.Insert(3, Module(4, 0)));
    EXPECT_FALSE(info.Change(3, Module(4, 0)));
    ASSERT_TRUE(info.Insert(0, Module(4, 0)));
    EXPECT_EQ(info[1], Module(1, 0x20201));
    ASSERT_TRUE(info.Change(3, Module(5, 0x20102)));
    EXPECT_EQ(info.GetElmByIndex(3), Module(5, 0x20102));
    info.DeleteElmByIndex(4);
    EXPECT_EQ(info.GetElmNum(), 4u) << "an index past the end deletes nothing";
    info.DeleteElmByIndex(0);
    EXPECT_EQ(info.GetElmByIndex(0), Module(1, 0x20201));
    info.SetModuleInfo(PopulatedModules().GetModuleInfo());
    EXPECT_EQ(info, PopulatedModules());
    info.DeleteAll();
    EXPECT_EQ(info, CComModuleInfo());
}

}  // namespace
