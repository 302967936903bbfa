#include "com_system/com_teds_data.h"
#include "com_system_test_records.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace {

using namespace com_system_test;
using j5_plus::common::CSerialData;

TEST(ComTedsDataElm, SerialForms)
{
    j5_test::ExpectSerialForm(CComTedsDataElm(), j5_test::DataFile("teds_elm_default.hex"));
    j5_test::ExpectSerialForm(PopulatedTedsV09(), j5_test::DataFile("teds_elm_v09.hex"));
    j5_test::ExpectSerialForm(PopulatedTedsV10(), j5_test::DataFile("teds_elm_v10.hex"));
}

TEST(ComTedsDataInfo, SerialForms)
{
    j5_test::ExpectSerialForm(CComTedsDataInfo(), j5_test::DataFile("teds_info_default.hex"));
    j5_test::ExpectSerialForm(PopulatedTedsInfo(), j5_test::DataFile("teds_info_populated.hex"));
}

TEST(ComTedsDataElm, UnknownVersionIsNeitherWrittenNorRead)
{
    CComTedsDataElm elm = TedsElm(1, 1, 0, 20);
    EXPECT_FALSE(elm.SetTedsVersion(static_cast<tedsdataconst::TEDS_VERSION>(3)));
    EXPECT_EQ(elm.GetTedsVersion(), 3);
    EXPECT_FALSE(elm.SetTedsDataElmV09(PopulatedV09()));
    EXPECT_FALSE(elm.SetTedsDataElmV10(PopulatedV10()));
    CSerialData out;
    EXPECT_FALSE(elm.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 4u + 4u + 4u + 8u) << "fails after the version item";

    j5_test::Bytes bytes = j5_test::DataFile("teds_elm_default.hex");
    bytes[12] = 0x03;  // version 3
    CSerialData in = j5_test::Received(bytes);
    CComTedsDataElm reader = PopulatedTedsV09();
    EXPECT_FALSE(reader.Serialize(&in));
    EXPECT_EQ(reader, CComTedsDataElm());
}

TEST(ComTedsDataElm, SubRecordFollowsTheVersion)
{
    CComTedsDataElm elm;
    EXPECT_FALSE(elm.SetTedsDataElmV09(PopulatedV09())) << "no record held";
    ASSERT_TRUE(elm.SetTedsVersion(tedsdataconst::TEDS_VERSION_V10));
    EXPECT_FALSE(elm.SetTedsDataElmV09(PopulatedV09())) << "wrong form";
    ASSERT_TRUE(elm.SetTedsDataElmV10(PopulatedV10()));
    EXPECT_EQ(elm.GetTedsDataElmV10(), PopulatedV10());
    EXPECT_EQ(elm.GetSensitivity(), 0.0) << "extended sensors keep low and high sensitivities";
    EXPECT_EQ(elm.GetTedsDataElmV09(), CComTedsDataElmV09()) << "no 0.9 record: a default one";

    ASSERT_TRUE(elm.SetTedsVersion(tedsdataconst::TEDS_VERSION_V09));
    EXPECT_EQ(elm.GetTedsDataElmV09(), CComTedsDataElmV09()) << "a fresh record";
    EXPECT_EQ(elm.GetTedsDataElmV10(), CComTedsDataElmV10());
    ASSERT_TRUE(elm.SetTedsDataElmV09(PopulatedV09()));
    EXPECT_EQ(elm.GetSensitivity(), 0.0102);

    EXPECT_FALSE(elm.SetTedsVersion(tedsdataconst::TEDS_VERSION_NONE));
    EXPECT_EQ(elm.GetSensitivity(), 0.0);
}

TEST(ComTedsDataElm, EqualityLooksAtHeaderAndForm)
{
    CComTedsDataElm a = PopulatedTedsV09();
    CComTedsDataElm b = PopulatedTedsV09();
    EXPECT_EQ(a, b);
    b.SetFamily(45);
    EXPECT_NE(a, b) << "family only";
    b = PopulatedTedsV09();
    CComTedsDataElmV09 rec = PopulatedV09();
    const uint8_t aOther[] = {9};
    rec.SetUserData(aOther, 1);
    ASSERT_TRUE(b.SetTedsDataElmV09(rec));
    EXPECT_NE(a, b) << "user data only";
    EXPECT_NE(PopulatedTedsV09(), PopulatedTedsV10());
    EXPECT_EQ(TedsElm(3, 4, 5, 20), TedsElm(3, 4, 5, 20)) << "version 0 compares the header only";
}

TEST(ComTedsDataElm, CopiesAreDeepAndMovesLeaveTheSourceCleared)
{
    const CComTedsDataElm src = PopulatedTedsV10();
    CComTedsDataElm copy(src);
    CComTedsDataElmV10 rec = copy.GetTedsDataElmV10();
    rec.SetCalibInitial("Z");
    ASSERT_TRUE(copy.SetTedsDataElmV10(rec));
    EXPECT_EQ(src.GetTedsDataElmV10().GetCalibInitial(), "KT");

    CComTedsDataElm assigned;
    assigned = src;
    EXPECT_EQ(assigned, src);
    assigned = assigned;
    EXPECT_EQ(assigned, src);

    CComTedsDataElm moved(std::move(assigned));
    EXPECT_EQ(moved, src);
    EXPECT_EQ(assigned, CComTedsDataElm());
    CComTedsDataElm target = PopulatedTedsV09();
    target = std::move(moved);
    EXPECT_EQ(target, src);
    EXPECT_EQ(moved, CComTedsDataElm());
}

TEST(ComTedsDataElmForms, MovesLeaveTheSourceAtDefaults)
{
    CComTedsDataElmV10 v10 = PopulatedV10();
    CComTedsDataElmV10 moved10(std::move(v10));
    EXPECT_EQ(moved10, PopulatedV10());
    EXPECT_EQ(v10, CComTedsDataElmV10());
    CComTedsDataElmV09 v09 = PopulatedV09();
    CComTedsDataElmV09 target;
    target = std::move(v09);
    EXPECT_EQ(target, PopulatedV09());
    EXPECT_EQ(v09, CComTedsDataElmV09());
}

TEST(ComTedsDataElmForms, UserData)
{
    CComTedsDataElmV09 rec = PopulatedV09();
    std::array<uint8_t, 40> aDst;
    aDst.fill(0xEE);
    ASSERT_TRUE(rec.GetUserData(aDst.data(), 40));
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(aDst[i], i < 32 ? i + 1 : 0) << i;
    std::array<uint8_t, 16> aSmall{};
    EXPECT_FALSE(rec.GetUserData(aSmall.data(), 16));
    EXPECT_FALSE(rec.GetUserData(nullptr, 40));

    const uint8_t aTen[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    rec.SetUserData(aTen, 10);
    ASSERT_TRUE(rec.GetUserData(aDst.data(), 32));
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(aDst[i], i < 10 ? i + 1 : 0) << i;
    rec.SetUserData(nullptr, 32);
    ASSERT_TRUE(rec.GetUserData(aDst.data(), 32));
    EXPECT_EQ(aDst[0], 0);
}

TEST(ComTedsDataInfo, ListEdits)
{
    CComTedsDataInfo info = PopulatedTedsInfo();
    EXPECT_FALSE(info.Insert(2, CComTedsDataElm()));
    EXPECT_FALSE(info.Change(2, CComTedsDataElm()));
    ASSERT_TRUE(info.Insert(1, PopulatedTedsV10()));
    EXPECT_EQ(info.GetElmNum(), 3u);
    EXPECT_EQ(info[1], PopulatedTedsV10());
    EXPECT_EQ(info.GetElmByIndex(2), PopulatedTedsV09());
    EXPECT_THROW((void)info[3], std::out_of_range);
    ASSERT_TRUE(info.Change(0, PopulatedTedsV10()));
    EXPECT_EQ(info[0], PopulatedTedsV10());
    info.SetTedsDataElmList(PopulatedTedsInfo().GetTedsDataElmList());
    EXPECT_EQ(info, PopulatedTedsInfo());
    info.DeleteAll();
    EXPECT_EQ(info, CComTedsDataInfo());
}

}  // namespace
