#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random/random_ope_stat_ch.h"
#include "random_hw/random_hw_psd_ctrl.h"
#include "random_hw/tests/random_hw_record_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace random_hw_record_test;
using j5_plus::com_random::CComRandomOpeStatTol;
using j5_plus::random_hw::CRandomHwCtrlChSetup;
using j5_plus::random_hw::CRandomHwCtrlCoreSetup;
using j5_plus::random_hw::CRandomHwCtrlStatus;
using j5_plus::random_hw::CRandomHwPsdCtrl;

constexpr size_t kLines = 400;

// The core for the definition's two used channels (0 control, 1 monitor) on lines 1 to 400.
CRandomHwCtrlCoreSetup CoreSetup()
{
    CRandomHwCtrlCoreSetup s;
    s.nFftSize = 1024;
    s.dDeltaF = 0.5;
    s.nFirstLine = 1;
    s.nLineNum = kLines;
    s.nRefFirst = 40;
    s.nRefNum = 161;
    s.nMaskEnd = kLines - 1;
    s.ui32CtrlAveM = 1;
    s.ui32CtrlAveE = 1;
    s.dIniEqLimUp = 10.0;
    s.dIniEqLimDown = 10.0;
    s.dMinCtrlLvl = 2.0;
    s.dMaxCtrlLvl = 2.0;
    s.aRefPsd.assign(kLines, 0.01);
    for (const int32_t mode : {2, 1}) {
        CRandomHwCtrlChSetup ch;
        ch.ui64ChIndex = s.aCh.size();
        ch.iInpChMode = mode;
        s.aCh.push_back(ch);
    }
    return s;
}

CComRandomOpeStatTol Tripped(double dOut)
{
    CComRandomOpeStatTol t;
    t.SetOutAbort(dOut);
    t.SetAbort(true);
    return t;
}

// Every field of the copied status lands in its place in the run-time status, channels matched
// by their index and tolerance records by position; entries the status lacks are not added.
TEST(RandomHwPsdCtrlRecord, WriteStatusPutsEachFieldInItsPlace)
{
    const CRandomDef def = Definition({{2}, {0}, {1, true}});
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(def));
    ASSERT_EQ(stat.GetElmNum(), 2u);
    ASSERT_EQ(stat[1].GetChIndex(), 2u);

    CRandomHwCtrlStatus st;
    st.ref.dTargetRms = 0.5;
    st.ref.dNotchedRms = 0.4;
    st.ref.bLimit = true;
    st.ref.dCtrlRms = 0.45;
    st.ref.bAlarmL = true;
    st.ref.bAbortR = true;
    st.aChIndex = {0, 2};
    st.aCh.resize(2);
    st.aCh[1].iInpChStat = 6;
    st.aCh[1].dRms = 0.7;
    st.aCh[1].bAlarmU = true;
    st.aCh[1].bLimitP = true;
    st.refTol = Tripped(1.5);
    st.aRefTolExt = {Tripped(2.5), Tripped(3.5)};  // the status holds no segment: not added
    st.aTolChIndex = {2};
    st.aChTol = {Tripped(4.5)};
    st.aChTolExt = {{}};
    CRandomHwPsdCtrl::WriteStatus(st, &stat);

    EXPECT_EQ(stat.GetOpeStatRef().GetRms(), 0.5);
    EXPECT_EQ(stat.GetOpeStatRef().GetRmsLimted(), 0.4);
    EXPECT_TRUE(stat.GetOpeStatRef().GetLimit());
    EXPECT_EQ(stat.GetOpeStatResp().GetRms(), 0.45);
    EXPECT_TRUE(stat.GetOpeStatResp().GetAlarmL());
    EXPECT_FALSE(stat.GetOpeStatResp().GetAlarmU());
    EXPECT_TRUE(stat.GetOpeStatResp().GetAbortR());
    EXPECT_EQ(stat.GetOpeStatResp().GetOpeStatTol().GetOutAbort(), 1.5);
    EXPECT_EQ(stat.GetOpeStatResp().GetOpeStatTolExtList().size(), 0u);
    EXPECT_EQ(static_cast<int32_t>(stat[0].GetInpChStat()), 1);
    EXPECT_EQ(static_cast<int32_t>(stat[1].GetInpChStat()), 6);
    EXPECT_EQ(stat[1].GetRms(), 0.7);
    EXPECT_TRUE(stat[1].GetAlarmU());
    EXPECT_TRUE(stat[1].GetLimitP());
    EXPECT_EQ(stat[1].GetOpeStatTol().GetOutAbort(), 4.5);
    EXPECT_FALSE(stat[0].GetOpeStatTol().GetAbort());
    EXPECT_TRUE(stat[1].IsAbortExist());
}

// Unless kept, a restart clears the run-time status but for the head's state and levels.
TEST(RandomHwPsdCtrlRecord, RestartClearsTheStatusButTheHeadsStateAndLevels)
{
    const CRandomDef def = Definition({{2}, {1}});
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(def));
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup()));
    const auto fill = [&] {
        auto* pHead = stat.GetOpeStatHeadPtr();
        pHead->SetOpeStat(CRandomOpeStatHead::OPE_STAT(4));
        pHead->SetCurLevel(-6.0);
        pHead->SetLevel(-6.0);
        pHead->SetLevelInc(0.5);
        pHead->SetLoopCount(33);
        stat.GetOpeStatRespPtr()->SetRms(3.0);
    };
    fill();
    ASSERT_TRUE(ctrl.Restart(&stat, true, -6.0, 0.0, 0.0, {}));
    EXPECT_EQ(stat.GetOpeStatResp().GetRms(), 3.0) << "kept";
    ASSERT_TRUE(ctrl.Restart(&stat, false, -6.0, 0.0, 0.0, {}));
    const auto& head = stat.GetOpeStatHead();
    EXPECT_EQ(static_cast<int32_t>(head.GetOpeStat()), 4);
    EXPECT_EQ(head.GetCurLevel(), -6.0);
    EXPECT_EQ(head.GetLevel(), -6.0);
    EXPECT_EQ(head.GetLevelInc(), 0.5);
    EXPECT_EQ(head.GetLoopCount(), 0u);
    EXPECT_EQ(stat.GetOpeStatResp().GetRms(), 0.0);
    EXPECT_EQ(stat.GetElmNum(), 2u) << "the channel entries stay, cleared";
    EXPECT_FALSE(ctrl.Restart(nullptr, false, 0.0, 0.0, 0.0, {}));
}

// A stored run resumes in the initial equalisation with its correction factors and transfer
// functions; measured data of another channel count is refused.
TEST(RandomHwPsdCtrlRecord, ResumeTakesTheStoredCorrectionAndSpectra)
{
    const CRandomDef def = Definition({{2}, {1}});
    CRandomData data;
    ASSERT_TRUE(data.CreateData(def));
    std::fill(data.GetCtrlRatPtr()->begin(), data.GetCtrlRatPtr()->end(), 1.25);
    std::fill(data.GetMonitGxxPtr()->begin(), data.GetMonitGxxPtr()->end(), 2.0);
    auto* pGxy = data.GetMonitGxyPtr();
    ASSERT_EQ(pGxy->GetCol(), 2u);
    for (uint64_t i = 0; i < 2; ++i) {
        auto& re = pGxy->GetReal(0, i);
        std::fill(re.begin(), re.end(), 6.0);  // |H| = 3 to both channels
    }
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup()));
    ASSERT_TRUE(ctrl.Resume(data));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseInitEq);
    EXPECT_TRUE(ctrl.IsXfrHeld());
    EXPECT_EQ(ctrl.GetK()[17], 1.25);
    EXPECT_DOUBLE_EQ(ctrl.GetCtrlXfrMag()[17], 3.0);

    const CRandomDef one = Definition({{2}});
    CRandomData other;
    ASSERT_TRUE(other.CreateData(one));
    CRandomHwPsdCtrl fresh;
    ASSERT_TRUE(fresh.Setup(CoreSetup()));
    EXPECT_FALSE(fresh.Resume(other));
    EXPECT_FALSE(fresh.IsXfrHeld());
}

}  // namespace
