#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_inp_ch.h"
#include "random_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using j5_plus::com_random::CComRandomDefInpChPsd;
using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::random::CRandomDefInpChElm;
using j5_plus::random::CRandomDefInpChList;
using Mode = CRandomDefInpChElm::INPCH_MODE;

j5_test::Bytes Written(const CRandomDefInpChElm& elm)
{
    CRandomDefInpChElm writer(elm);
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(writer.Serialize(&out));
    return j5_test::Content(out);
}

// The channel of inp_ch_ctrl.hex.
CRandomDefInpChElm CtrlChannel()
{
    CRandomDefInpChElm elm;
    elm.SetName("Mon");
    elm.SetModuleID(2);
    elm.SetChNo(7);
    elm.SetInpUnit(j5_plus::common::CUnitCtrl::UNIT_CODE(0x40001));
    elm.SetInpChType(CComEnvInpChInfo::INPCH_TYPE_CHARGE_1);
    elm.SetSens(4e-12);
    elm.SetPolarity(false);
    elm.SetInpChMode(Mode(2));
    elm.SetDetail(true);
    elm.SetAveWeight(0.8);
    elm.SetCtrlType(CRandomDefInpChElm::CTRL_TYPE_MAXIMUM);
    EXPECT_TRUE(elm.SetAveSpecify(true, 4, 2));
    elm.SetRmsCheck(true);
    EXPECT_TRUE(elm.SetAlarmRelU(true, 3.0));
    EXPECT_TRUE(elm.SetAbortAbsRms(true, 10.0));
    elm.SetAbort(true);
    elm.SetAbortLevelP(10.0);
    elm.SetAbortLevelM(-10.0);
    return elm;
}

CRandomDefInpChElm Channel(int32_t mode, int32_t module = 1, int32_t ch = 0)
{
    CRandomDefInpChElm elm;
    elm.SetInpChMode(Mode(mode));
    elm.SetModuleID(module);
    elm.SetChNo(ch);
    return elm;
}

TEST(RandomDefInpChElm, ByteForms)
{
    j5_test::ExpectSerialForm(CtrlChannel(), j5_test::DataFile("inp_ch_ctrl.hex"));
    // Default: version, an unnamed channel record, mode 0, five single bytes, M, E, and no
    // optional value: 4 + 42 + 8 + 1 + 1 + 4 + 4 + 1 + 1 + 1.
    const j5_test::Bytes def = Written(CRandomDefInpChElm());
    EXPECT_EQ(def.size(), 67u);
    j5_test::ExpectSerialForm(CRandomDefInpChElm(), def);
    EXPECT_EQ(CRandomDefInpChElm().GetAveWeight(), 1.0);
}

// Each row switches one condition off on the control channel of the fixture: the fields it
// guards leave the stream and read back as a cleared channel holds them.
struct ElmCondCase {
    const char* name;
    void (*change)(CRandomDefInpChElm&);
    int sizeChange;
    bool (*readBack)(const CRandomDefInpChElm&);
};

class RandomDefInpChElmConditional : public ::testing::TestWithParam<ElmCondCase> {};

TEST_P(RandomDefInpChElmConditional, FieldsOfAnOffConditionDoNotTravel)
{
    const ElmCondCase& c = GetParam();
    CRandomDefInpChElm elm = CtrlChannel();
    const size_t nFull = Written(elm).size();
    c.change(elm);
    const j5_test::Bytes bytes = Written(elm);
    EXPECT_EQ(static_cast<int>(bytes.size()) - static_cast<int>(nFull), c.sizeChange);
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefInpChElm back = CtrlChannel();
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    EXPECT_TRUE(c.readBack(back));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefInpChElmConditional,
    ::testing::Values(
        ElmCondCase{"MonitorDropsWeightAndType", [](CRandomDefInpChElm& e) { e.SetInpChMode(Mode(1)); }, -16,
                    [](const CRandomDefInpChElm& e) {
                        return e.GetAveWeight() == 1.0 && e.GetCtrlType() == CRandomDefInpChElm::CTRL_TYPE(0);
                    }},
        ElmCondCase{"NoRmsCheckDropsTheSixLimits", [](CRandomDefInpChElm& e) { e.SetRmsCheck(false); }, -22,
                    [](const CRandomDefInpChElm& e) {
                        return !e.GetAlarmRelUEnable() && e.GetAlarmRelU() == 0.0 &&
                               !e.GetAbortAbsRmsEnable() && e.GetAbortAbsRms() == 0.0;
                    }},
        ElmCondCase{"NoAbortDropsTheLevels", [](CRandomDefInpChElm& e) { e.SetAbort(false); }, -16,
                    [](const CRandomDefInpChElm& e) {
                        return e.GetAbortLevelP() == 0.0 && e.GetAbortLevelM() == 0.0;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefInpChElm, ChannelPsdRoundTrip)
{
    CRandomDefInpChElm elm = CtrlChannel();
    CComRandomDefInpChPsd psd;
    psd.SetLimit(true);
    psd.SetDefPsd(random_test::FlatPsd(10, 50, 1.0));
    psd.SetDefTol(random_test::AbortTol(2.0));
    elm.SetDefInpChPsd(psd);
    j5_test::ExpectSerialForm(elm, Written(elm));
}

TEST(RandomDefInpChElm, AModeOutsideZeroToTwoIsNeitherWrittenNorRead)
{
    CRandomDefInpChElm elm = CtrlChannel();
    elm.SetInpChMode(Mode(3));
    j5_plus::common::CSerialData out;
    EXPECT_FALSE(elm.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 4u + 45 + 8 + 1) << "writing stops after Detail";

    j5_test::Bytes bytes = j5_test::DataFile("inp_ch_ctrl.hex");
    bytes[49] = 0xFF;  // mode -1 and so on
    for (size_t i = 50; i < 57; ++i)
        bytes[i] = 0xFF;
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefInpChElm back = CtrlChannel();
    EXPECT_FALSE(back.Serialize(&in));
    EXPECT_TRUE(back == CRandomDefInpChElm());
}

TEST(RandomDefInpChElm, SettersAndEquality)
{
    CRandomDefInpChElm elm;
    EXPECT_FALSE(elm.SetAveSpecify(true, 0, 2));
    EXPECT_FALSE(elm.SetAveSpecify(true, 2, 0));
    EXPECT_FALSE(elm.GetAveSpecify());
    EXPECT_FALSE(elm.SetAbortRelL(true, 0.0));
    EXPECT_TRUE(elm.GetAbortRelLEnable());

    CRandomDefInpChElm a = CtrlChannel();
    CRandomDefInpChElm b = a;
    EXPECT_TRUE(a == b);
    b.SetSens(5e-12);  // the channel record takes part
    EXPECT_TRUE(a != b);
    b = a;
    CComRandomDefInpChPsd psd;
    psd.SetLimit(true);
    b.SetDefInpChPsd(psd);
    b.ReleaseDefInpChPsd();
    EXPECT_TRUE(a == b);

    CRandomDefInpChElm moved(std::move(b));
    EXPECT_TRUE(moved == a);
    EXPECT_TRUE(b == CRandomDefInpChElm());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    EXPECT_TRUE(b.GetPolarity()) << "the channel record is back at its defaults too";
}

CRandomDefInpChList ModesList(const std::vector<int32_t>& aMode)
{
    CRandomDefInpChList list;
    int32_t ch = 0;
    for (int32_t mode : aMode)
        list.Add(Channel(mode, 1, ch++));
    return list;
}

std::vector<uint64_t> Values(const CRandomDefInpChList::IndexList& a)
{
    return std::vector<uint64_t>(a.begin(), a.end());
}

TEST(RandomDefInpChList, PositionListsCountOverEveryChannel)
{
    CRandomDefInpChList list = ModesList({0, 2, 1, 2});
    CComRandomDefInpChPsd limit;
    limit.SetLimit(true);
    list[2].SetDefInpChPsd(limit);
    list[0].SetDefInpChPsd(limit);  // unused: counts nowhere

    CRandomDefInpChList::IndexList idx;
    idx.push_back(99);
    ASSERT_TRUE(list.GetCtrlInpChIndexList(&idx));
    EXPECT_EQ(Values(idx), (std::vector<uint64_t>{1, 3}));
    ASSERT_TRUE(list.GetUseInpChIndexList(&idx));
    EXPECT_EQ(Values(idx), (std::vector<uint64_t>{1, 2, 3}));
    ASSERT_TRUE(list.GetMonPsdDefChIndexList(&idx));
    EXPECT_EQ(Values(idx), (std::vector<uint64_t>{2}));
    EXPECT_FALSE(list.GetCtrlInpChIndexList(nullptr));
    EXPECT_EQ(list.GetCtrlChNum(), 2u);
    EXPECT_EQ(list.GetUseChNum(), 3u);
    EXPECT_EQ(list.GetLimitChNum(), 1u);

    CComEnvInpInfo env;
    env.SetName("old");
    ASSERT_TRUE(list.CreateComEnvInpInfo(&env));
    ASSERT_EQ(env.GetInpChInfoNum(), 3u);
    EXPECT_EQ(env.GetName(), "");
    EXPECT_EQ(env[0].GetChNo(), 1);
    EXPECT_EQ(env[2].GetChNo(), 3);
    EXPECT_FALSE(list.CreateComEnvInpInfo(nullptr));

    ASSERT_TRUE(list.MakeNewEnvInpInfo("Inputs", &env, false));
    EXPECT_EQ(env.GetName(), "Inputs");
    EXPECT_EQ(env.GetInpChInfoNum(), 4u);
    ASSERT_TRUE(list.MakeNewEnvInpInfo("Used", &env, true));
    EXPECT_EQ(env.GetInpChInfoNum(), 3u);
    EXPECT_FALSE(CRandomDefInpChList().MakeNewEnvInpInfo("x", &env, false));
    EXPECT_FALSE(list.MakeNewEnvInpInfo("x", nullptr, false));
}

TEST(RandomDefInpChList, LookupAndListOperations)
{
    CRandomDefInpChList list;
    EXPECT_FALSE(list.Insert(0, Channel(1)));
    list.Add(Channel(1, 4, 0));
    list.Add(Channel(2, 4, 1));
    ASSERT_TRUE(list.Insert(1, Channel(0, 5, 0)));
    ASSERT_TRUE(list.Change(0, Channel(1, 4, 2)));
    EXPECT_FALSE(list.Change(3, Channel(1)));
    ASSERT_EQ(list.GetChNum(), 3u);

    uint64_t idx = 0;
    EXPECT_EQ(list.GetInpCh(4u, 1u, &idx).GetInpChMode(), Mode(2));
    EXPECT_EQ(idx, 2u);
    EXPECT_TRUE(list.GetInpCh(9u, 9u, &idx) == CRandomDefInpChElm());
    EXPECT_EQ(idx, 3u) << "no match reports the channel count";
    EXPECT_EQ(list.GetInpCh(uint64_t{1}).GetModuleID(), 5);

    // Indexes from outside the list read a default channel and write nowhere.
    EXPECT_TRUE(list.GetElmByIndex(3) == CRandomDefInpChElm());
    list[5].SetModuleID(77);
    EXPECT_TRUE(list[5] == CRandomDefInpChElm());
    list.DeleteElmByIndex(3);
    EXPECT_EQ(list.GetChNum(), 3u);
    list.DeleteElmByIndex(1);
    EXPECT_EQ(list[1].GetModuleID(), 4);
}

TEST(RandomDefInpChList, ByteFormAndRefusedCount)
{
    j5_test::ExpectSerialForm(CRandomDefInpChList(),
                              j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
    CRandomDefInpChList list;
    list.Add(CtrlChannel());
    list.Add(Channel(1, 3, 4));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefInpChList(list).Serialize(&out));
    j5_test::Bytes bytes = j5_test::Content(out);
    EXPECT_EQ(bytes.size(), 4u + 8 + 124 + 67);
    j5_test::ExpectSerialForm(list, bytes);

    bytes[4] = 3;
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefInpChList back(list);
    EXPECT_FALSE(back.Serialize(&in));
    EXPECT_EQ(back.GetChNum(), 0u);
}

TEST(RandomDefInpChList, CopyMoveAndOrderedEquality)
{
    const CRandomDefInpChList a = ModesList({1, 2});
    EXPECT_TRUE(a != ModesList({2, 1}));
    CRandomDefInpChList b = ModesList({0});
    b = a;
    EXPECT_TRUE(b == a);
    CRandomDefInpChList moved(std::move(b));
    EXPECT_TRUE(moved == a);
    EXPECT_EQ(b.GetChNum(), 0u);  // NOLINT(bugprone-use-after-move): moves leave it empty
}

}  // namespace
