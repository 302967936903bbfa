#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_env_out_ch_info.h"
#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_module_info.h"
#include "j5_hw/j5_hw_module_info.h"
#include "j5_hw/j5_hw_rmt_info.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::com_system;

using MT = CComModuleInfoElm::MODULE_TYPE;

CComModuleInfo Modules(std::initializer_list<std::pair<int32_t, MT>> mods)
{
    CComModuleInfo info;
    for (const auto& [id, type] : mods) {
        CComModuleInfoElm elm;
        elm.SetModuleID(id);
        elm.SetModuleType(type);
        info.Add(elm);
    }
    return info;
}

CComEnvOutChInfo OutCh(int32_t id, int32_t ch, CComEnvOutChInfo::OUTCH_TYPE type)
{
    CComEnvOutChInfo out;
    out.SetModuleID(id);
    out.SetChNo(ch);
    out.SetOutChType(type);
    return out;
}

CComEnvInpChInfo InpCh(int32_t id, int32_t ch, CComEnvInpChInfo::INPCH_TYPE type)
{
    CComEnvInpChInfo inp;
    inp.SetModuleID(id);
    inp.SetChNo(ch);
    inp.SetInpChType(type);
    return inp;
}

// The channel numbers of a list, to compare against an expected order.
template <typename GetNum, typename GetCh>
std::vector<int32_t> ChNos(GetNum getNum, GetCh getCh)
{
    std::vector<int32_t> v;
    for (uint64_t i = 0; i < getNum(); ++i)
        v.push_back(getCh(i).GetChNo());
    return v;
}

std::vector<int32_t> ModuleIds(const CJ5HwModuleInfo& table)
{
    std::vector<int32_t> v;
    for (uint64_t i = 0; i < table.GetElmNum(); ++i)
        v.push_back(table.GetElm(i).GetModuleID());
    return v;
}

// Two 4-in/4-out modules (IDs 1 and 2) of generation 2 and one 8-input module (ID 7):
// drives on 1/0 and 1/2 (1/1 missing), a level output on 1/3, a drive on 2/0 in a second
// group; inputs 1/0 voltage, 1/3 IEPE, 7/0 IEPE, 7/5 charge, and a channel of an unknown
// module (9/0) that no module picks up.
class J5HwModuleInfoSet : public ::testing::Test {
protected:
    J5HwModuleInfoSet()
    {
        CComEnvExcGrp grp1;
        grp1.Add(OutCh(1, 2, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));  // out of order on purpose
        grp1.Add(OutCh(1, 0, CComEnvOutChInfo::OUTCH_TYPE_DRIVE));
        grp1.Add(OutCh(1, 3, CComEnvOutChInfo::OUTCH_TYPE_AUX));
        CComEnvExcGrp grp2;
        grp2.Add(OutCh(2, 0, CComEnvOutChInfo::OUTCH_TYPE_AUX_OSC));
        m_excSys.Add(grp1);
        m_excSys.Add(grp2);

        m_inpInfo.Add(InpCh(7, 5, CComEnvInpChInfo::INPCH_TYPE_CHARGE_1));
        m_inpInfo.Add(InpCh(1, 3, CComEnvInpChInfo::INPCH_TYPE_IEPE));
        m_inpInfo.Add(InpCh(1, 0, CComEnvInpChInfo::INPCH_TYPE_VOLT_AC));
        m_inpInfo.Add(InpCh(7, 0, CComEnvInpChInfo::INPCH_TYPE_IEPE));
        m_inpInfo.Add(InpCh(9, 0, CComEnvInpChInfo::INPCH_TYPE_VOLT_DC));

        m_modules = Modules(
            {{1, MT::MODULE_TYPE_IO4_GEN1}, {2, MT::MODULE_TYPE_IO4_GEN1}, {7, MT::MODULE_TYPE_INP8_GEN1}});
    }

    CComModuleInfo m_modules;
    CComEnvExcSys m_excSys;
    CComEnvInpInfo m_inpInfo;
};

TEST_F(J5HwModuleInfoSet, ListsOnlyUsedChannelsInChannelOrder)
{
    CJ5HwModuleInfo table;
    EXPECT_TRUE(table.Set(m_modules, &m_excSys, m_inpInfo));

    ASSERT_EQ(table.GetElmNum(), 3u);
    EXPECT_EQ(ModuleIds(table), (std::vector<int32_t>{1, 2, 7}));
    EXPECT_EQ(table.GetGeneration(), 2);

    const CJ5HwModuleInfoElm& m1 = table.GetElm(0);
    EXPECT_EQ(m1.GetModuleType(), 0x20101);
    // Channel 1 has no entry; channel 3 is a level output and stays off the drive list.
    EXPECT_EQ(ChNos([&] { return m1.GetOutChNum(); }, [&](uint64_t i) { return m1.GetOutCh(i); }),
              (std::vector<int32_t>{0, 2}));
    ASSERT_EQ(m1.GetLevelOutChNum(), 1u);
    EXPECT_EQ(m1.GetLevelOutCh(0).GetChNo(), 3);
    EXPECT_EQ(m1.GetLevelOutCh(0).GetType(), 3);
    EXPECT_EQ(ChNos([&] { return m1.GetInpChNum(0); }, [&](uint64_t i) { return m1.GetInpCh(i); }),
              (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(m1.GetInpCh(1).GetType(), 5);

    const CJ5HwModuleInfoElm& m2 = table.GetElm(1);
    ASSERT_EQ(m2.GetOutChNum(), 1u);
    EXPECT_EQ(m2.GetOutCh(0).GetType(), 2);
    EXPECT_EQ(m2.GetInpChNum(0), 0u);

    // The 8-input module has no outputs even if a group named one.
    const CJ5HwModuleInfoElm& m7 = table.GetElm(2);
    EXPECT_EQ(m7.GetOutChNum(), 0u);
    EXPECT_EQ(ChNos([&] { return m7.GetInpChNum(0); }, [&](uint64_t i) { return m7.GetInpCh(i); }),
              (std::vector<int32_t>{0, 5}));

    EXPECT_EQ(table.GetOutChNum(), 3u);  // 1/0, 1/2, 2/0: the level output is not a drive
    EXPECT_EQ(table.GetInpChNum(0), 4u);
    EXPECT_EQ(table.GetInpChNum(5), 2u);
    EXPECT_EQ(table.GetInpChNum(3), 1u);
    EXPECT_TRUE(table.HasIepeCh());
}

TEST_F(J5HwModuleInfoSet, WithoutExcitationSystemOnlyInputs)
{
    CJ5HwModuleInfo table;
    EXPECT_TRUE(table.Set(m_modules, nullptr, m_inpInfo));
    EXPECT_EQ(table.GetOutChNum(), 0u);
    EXPECT_EQ(table.GetElm(0).GetLevelOutChNum(), 0u);
    EXPECT_EQ(table.GetInpChNum(0), 4u);
}

TEST_F(J5HwModuleInfoSet, FindsModulesAndChannelsOrTheEnd)
{
    CJ5HwModuleInfo table;
    ASSERT_TRUE(table.Set(m_modules, &m_excSys, m_inpInfo));

    uint64_t ui64Index = 99;
    const CJ5HwModuleInfoElm* pElm = table.FindByModuleId(7, &ui64Index);
    ASSERT_NE(pElm, nullptr);
    EXPECT_EQ(ui64Index, 2u);
    EXPECT_EQ(pElm->GetModuleID(), 7);
    EXPECT_EQ(table.FindByModuleId(9, &ui64Index), nullptr);
    EXPECT_EQ(ui64Index, 3u);
    EXPECT_EQ(table.FindByModuleId(9, nullptr), nullptr);

    const CJ5HwModuleInfoElm& m1 = table.GetElm(0);
    const CJ5HwInputChInfo* pInp = m1.FindInpCh(3, &ui64Index);
    ASSERT_NE(pInp, nullptr);
    EXPECT_EQ(ui64Index, 1u);
    EXPECT_EQ(pInp->GetType(), 5);
    EXPECT_EQ(m1.FindInpCh(1, &ui64Index), nullptr);
    EXPECT_EQ(ui64Index, 2u);
    const CJ5HwOutputChInfo* pOut = m1.FindOutCh(2, &ui64Index);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(ui64Index, 1u);
    // The level output is not on the drive list.
    EXPECT_EQ(m1.FindOutCh(3, &ui64Index), nullptr);
    EXPECT_EQ(ui64Index, 2u);
}

TEST(J5HwModuleInfo, Generation3SortsFromTheSecondSetOn)
{
    const CComModuleInfo modules = Modules(
        {{3, MT::MODULE_TYPE_IO4_GEN2}, {1, MT::MODULE_TYPE_INP8_GEN2}, {2, MT::MODULE_TYPE_COMPACT_GEN2}});
    CJ5HwModuleInfo table;
    ASSERT_TRUE(table.Set(modules, nullptr, CComEnvInpInfo()));
    EXPECT_EQ(ModuleIds(table), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(table.GetGeneration(), 3);
    ASSERT_TRUE(table.Set(modules, nullptr, CComEnvInpInfo()));
    EXPECT_EQ(ModuleIds(table), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(table.GetElm(0).GetModuleType(), 0x20203);

    // A generation-2 configuration after a generation-3 table is still sorted once.
    const CComModuleInfo gen2 = Modules({{5, MT::MODULE_TYPE_IO4_GEN1}, {4, MT::MODULE_TYPE_IO4_GEN1}});
    ASSERT_TRUE(table.Set(gen2, nullptr, CComEnvInpInfo()));
    EXPECT_EQ(ModuleIds(table), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(table.GetGeneration(), 2);
    ASSERT_TRUE(table.Set(gen2, nullptr, CComEnvInpInfo()));
    EXPECT_EQ(ModuleIds(table), (std::vector<int32_t>{5, 4}));
}

struct GenCase {
    const char* name;
    int32_t i32Type;
    int32_t i32Generation;
};

class J5HwModuleGeneration : public ::testing::TestWithParam<GenCase> {};

TEST_P(J5HwModuleGeneration, FromTheFirstModuleType)
{
    CJ5HwModuleInfo table;
    ASSERT_TRUE(table.Set(Modules({{0, static_cast<MT>(GetParam().i32Type)}, {1, MT::MODULE_TYPE_IO4_GEN1}}),
                          nullptr, CComEnvInpInfo()));
    EXPECT_EQ(table.GetGeneration(), GetParam().i32Generation);
}

INSTANTIATE_TEST_SUITE_P(Cases, J5HwModuleGeneration,
                         ::testing::Values(GenCase{"Gen1Io4", 0x20001, 1}, GenCase{"Gen1Inp8", 0x20003, 1},
                                           GenCase{"Gen2Compact", 0x20102, 2}, GenCase{"Gen3Io4", 0x20201, 3},
                                           GenCase{"Gen3LaterInp8", 0x20303, 3},
                                           GenCase{"KindZero", 0x20100, 0}, GenCase{"KindFour", 0x20204, 0},
                                           GenCase{"Unknown", 0x20401, 0}, GenCase{"None", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(J5HwModuleInfo, EmptyConfigurationGivesEmptyTableOfGenerationZero)
{
    CJ5HwModuleInfo table;
    ASSERT_TRUE(table.Set(Modules({{1, MT::MODULE_TYPE_IO4_GEN2}}), nullptr, CComEnvInpInfo()));
    ASSERT_EQ(table.GetGeneration(), 3);
    ASSERT_TRUE(table.Set(CComModuleInfo(), nullptr, CComEnvInpInfo()));
    EXPECT_EQ(table.GetElmNum(), 0u);
    EXPECT_EQ(table.GetGeneration(), 0);
    EXPECT_EQ(table.GetOutChNum(), 0u);
    EXPECT_FALSE(table.HasIepeCh());
}

TEST(J5HwModuleInfoElm, CopiesDeepAndMovesTheListsAway)
{
    CJ5HwModuleInfoElm elm(4, 0x20101);
    elm.AddOutCh(CJ5HwOutputChInfo(0, 1));
    elm.AddOutCh(CJ5HwOutputChInfo(3, 3));
    elm.AddInpCh(CJ5HwInputChInfo(2, 5));

    CJ5HwModuleInfoElm copy(elm);
    copy.AddInpCh(CJ5HwInputChInfo(3, 1));
    EXPECT_EQ(elm.GetInpChNum(0), 1u);
    EXPECT_EQ(copy.GetInpChNum(0), 2u);

    CJ5HwModuleInfoElm moved(std::move(elm));
    EXPECT_EQ(moved.GetModuleID(), 4);
    EXPECT_EQ(moved.GetOutChNum(), 1u);
    EXPECT_EQ(moved.GetLevelOutChNum(), 1u);
    EXPECT_EQ(moved.GetInpChNum(5), 1u);
    EXPECT_EQ(elm.GetOutChNum() + elm.GetLevelOutChNum() + elm.GetInpChNum(0),
              0u);  // NOLINT(bugprone-use-after-move)

    CJ5HwModuleInfoElm assigned;
    assigned = std::move(copy);
    EXPECT_EQ(assigned.GetInpChNum(0), 2u);
    EXPECT_EQ(copy.GetInpChNum(0), 0u);  // NOLINT(bugprone-use-after-move)

    assigned.Clear();
    EXPECT_EQ(assigned.GetModuleID(), 0);
    EXPECT_EQ(assigned.GetModuleType(), 0);
    EXPECT_EQ(assigned.GetOutChNum() + assigned.GetLevelOutChNum() + assigned.GetInpChNum(0), 0u);
}

TEST(J5HwRmtInfo, NewAndClearedTablesHaveNoSignalsAndNormalPolarity)
{
    CComEnvRmtCtrl rmt;
    for (size_t i = 0; i < 8; ++i) {
        CComEnvRmtSignal out;
        out.SetRmtInfo(static_cast<int32_t>(i + 1));
        out.SetPolarity(i % 2 == 0);
        rmt.SetRmtOutByIndex(i, out);
        CComEnvRmtSignal in;
        in.SetRmtIn(true);
        in.SetRmtInfo(static_cast<int32_t>(101 + i));
        in.SetPolarity(i != 3);
        rmt.SetRmtInByIndex(i, in);
    }

    CJ5HwRmtInfo table;
    for (uint64_t i = 0; i < 8; ++i) {
        EXPECT_EQ(table.GetRmtOut(i).i32RmtInfo, 0);
        EXPECT_TRUE(table.GetRmtOut(i).bPolarity);
        EXPECT_EQ(table.GetRmtIn(i).i32RmtInfo, 0);
        EXPECT_TRUE(table.GetRmtIn(i).bPolarity);
    }

    table.Set(rmt);
    table.Clear();
    EXPECT_EQ(table.GetRmtIn(3).i32RmtInfo, 0);
    EXPECT_TRUE(table.GetRmtIn(3).bPolarity);
    table.Set(rmt);
    for (uint64_t i = 0; i < 8; ++i) {
        EXPECT_EQ(table.GetRmtOut(i).i32RmtInfo, static_cast<int32_t>(i + 1)) << i;
        EXPECT_EQ(table.GetRmtOut(i).bPolarity, i % 2 == 0) << i;
        EXPECT_EQ(table.GetRmtIn(i).i32RmtInfo, static_cast<int32_t>(101 + i)) << i;
        EXPECT_EQ(table.GetRmtIn(i).bPolarity, i != 3) << i;
    }
    // Past the eighth contact nothing is assigned, and nothing is read out of bounds.
    EXPECT_EQ(table.GetRmtIn(8).i32RmtInfo, 0);
    EXPECT_EQ(table.GetRmtOut(100).i32RmtInfo, 0);
}

}  // namespace
