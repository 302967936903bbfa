// The engine without a board: the facade's refusals, what test begin refuses, the settings it
// derives, and the end status of a run.

#include "random/random_ctrl_data.h"
#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random_hw/j5_random_ope_end_stat.h"
#include "random_hw/random_hw_ctrl.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"
#include "wrx_ctrl/wrx_ctrl_stat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_plus::random_hw::CRandomHwCtrl;
using j5_plus::random_hw::CRandomHwEndDecision;
using j5_plus::random_hw::DecideEndStat;
namespace stop = j5_plus::random_hw;

bool Notify(NOTIFY, void*)
{
    return true;
}

// ---- Facade ----

TEST(RandomHwCtrlFacade, RefusesWithoutTestAndWithoutTarget)
{
    CRandomHwCtrl ctrl;
    EXPECT_FALSE(ctrl.GetStatusHead(nullptr));
    EXPECT_FALSE(ctrl.GetStatusData(nullptr));
    EXPECT_FALSE(ctrl.GetOpeData(nullptr));
    EXPECT_FALSE(ctrl.GetOpeDataLastSwpTurn(nullptr));
    EXPECT_FALSE(ctrl.GetCtrlData(nullptr));
    EXPECT_FALSE(ctrl.GetWrxCtrlStat(nullptr));
    EXPECT_FALSE(ctrl.GetIepeStablevoltInfo(nullptr));
    EXPECT_FALSE(ctrl.SetNotifyCallback(nullptr));
    EXPECT_TRUE(ctrl.SetNotifyCallback(&Notify));

    j5_plus::test_record::CTestRecordTestInfo info;
    EXPECT_FALSE(ctrl.TestEnd());
    EXPECT_FALSE(ctrl.ExcStart(false, info));
    EXPECT_FALSE(ctrl.ExcStop(CRandomHwCtrl::STOP_MODE_OPERATOR));
    EXPECT_FALSE(ctrl.SetPause(true));
    EXPECT_FALSE(ctrl.SetLevel(-6.0));
    // Nothing to prepare before a test: done.
    EXPECT_TRUE(ctrl.PrepExc());

    CRandomOpeStatHead head;
    ASSERT_TRUE(ctrl.GetStatusHead(&head));
    EXPECT_EQ(static_cast<int32_t>(head.GetOpeStat()), 0);
}

TEST(RandomHwCtrlFacade, AnyFacadeReachesTheOneEngine)
{
    CRandomHwCtrl a;
    CRandomHwCtrl b;
    CRandomDef def = Definition();
    def.SetCheckResult(false);
    // The unchecked definition is refused before anything else.
    EXPECT_FALSE(a.TestBegin(Modules(), def, nullptr, nullptr, nullptr, true));
    const bool bEmulation = b.GetEmulationMode();
    EXPECT_TRUE(a.SetEmulationMode(!bEmulation));
    EXPECT_EQ(b.GetEmulationMode(), !bEmulation);
    EXPECT_TRUE(b.SetEmulationMode(bEmulation));
}

// ---- Test begin ----

// A test begins on an engine of its own, with stand-in control parts and no board: the
// kernel-driver board is absent here, so a test that the intake takes fails its set-up.
class EngineWithoutBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        j5_test::TempDirTest::SetUp();
        m_pEngine = std::make_unique<CJ5RandomOpeCtrl>(FakeParts(&m_pFake));
        ASSERT_TRUE(m_pEngine->SetEmulationMode(false));
    }
    void TearDown() override
    {
        if (m_pEngine->IsSetupDone())
            (void)m_pEngine->TestEnd();
        m_pEngine.reset();
        j5_test::TempDirTest::TearDown();
    }

    // Begins the test and waits until its set-up has failed for want of a board.
    void Begin(const CRandomDef& def, const CRandomOpeStat* pStat, const CRandomData* pData,
               const CRandomCtrlData* pCtrl, bool bLevelIncDb)
    {
        ASSERT_TRUE(m_pEngine->TestBegin(Modules(), def, pStat, pData, pCtrl, bLevelIncDb));
        ASSERT_TRUE(j5_test::WaitUntil([&] { return m_pEngine->IsSetupDone(); }, 30s))
            << "the set-up never ended";
    }

    std::unique_ptr<CJ5RandomOpeCtrl> m_pEngine;
    CFakeCtrlParts* m_pFake = nullptr;
};

// A set-up that fails shows state 9 by the time `TestBegin` returns.
TEST_F(EngineWithoutBoard, TakenTestFailsItsSetUpWithoutBoardAndEnds)
{
    ASSERT_TRUE(m_pEngine->TestBegin(Modules(), Definition(), nullptr, nullptr, nullptr, true));
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 9);
    EXPECT_TRUE(m_pEngine->IsSetupDone());
    // A second begin while this one stands is refused; so is a start in state 9.
    EXPECT_FALSE(m_pEngine->TestBegin(Modules(), Definition(), nullptr, nullptr, nullptr, true));
    j5_plus::test_record::CTestRecordTestInfo info;
    EXPECT_FALSE(m_pEngine->ExcStart(false, false, info));
    // The board was never attached by this engine: nothing to release.
    EXPECT_FALSE(m_pEngine->TestEnd());
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 0);
    EXPECT_FALSE(m_pEngine->IsSetupDone());
}

// A command in a state without published status (here 9) keeps its notification pending.
TEST_F(EngineWithoutBoard, FailedSetUpKeepsNotificationsPending)
{
    static std::atomic<int32_t> s_iNotified{0};
    ASSERT_TRUE(m_pEngine->SetNotifyCallback([](NOTIFY, void*) {
        ++s_iNotified;
        return true;
    }));
    ASSERT_NO_FATAL_FAILURE(Begin(Definition(), nullptr, nullptr, nullptr, true));
    ASSERT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 9);
    EXPECT_TRUE(m_pEngine->GetOpeCmd().SetLoopInhib(*m_pEngine, true));
    EXPECT_EQ(s_iNotified.load(), 0);
    CRandomOpeStatHead head;
    ASSERT_TRUE(m_pEngine->GetStatusHead(&head));
    EXPECT_EQ(static_cast<int32_t>(head.GetOpeStat()), 9);
}

// A level that is not a number is refused: clamped, it would become full level.
TEST_F(EngineWithoutBoard, LevelThatIsNotANumberIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Begin(Definition(), nullptr, nullptr, nullptr, true));
    EXPECT_FALSE(m_pEngine->SetLevel(std::numeric_limits<double>::quiet_NaN(), 0.0, false));
    ASSERT_TRUE(m_pEngine->SetLevel(-6.0, 0.0, false));
    CRandomOpeStatHead head;
    ASSERT_TRUE(m_pEngine->GetStatusHead(&head));
    EXPECT_DOUBLE_EQ(head.GetLevel(), -6.0);
}

TEST_F(EngineWithoutBoard, ChannelFactorsFollowTypeAndPolarity)
{
    CRandomDef def = Definition();
    CRandomDefInpChList list;
    CRandomDefInpChElm ch0 = Channel(0, 2, 10.0);
    ch0.SetInpChType(CRandomDefInpChElm::INPCH_TYPE_CHARGE_1);
    CRandomDefInpChElm ch1 = Channel(1, 1, 10.0);
    ch1.SetInpChType(CRandomDefInpChElm::INPCH_TYPE_CHARGE_2);
    ch1.SetPolarity(false);
    list.Add(ch0);
    list.Add(Channel(2, 0));  // not used
    list.Add(ch1);
    def.SetDefInpChList(list);
    ASSERT_NO_FATAL_FAILURE(Begin(def, nullptr, nullptr, nullptr, true));
    const auto& set = m_pEngine->GetRunSettings();
    ASSERT_EQ(set.aSensFactor.size(), 2u);
    EXPECT_DOUBLE_EQ(set.aSensFactor[0], 1e-10);
    EXPECT_DOUBLE_EQ(set.aSensFactor[1], -1e-11);
    ASSERT_EQ(set.aUseChIndex.size(), 2u);
    EXPECT_EQ(set.aUseChIndex[1], 2u);
    EXPECT_DOUBLE_EQ(set.dFs, 512.0);
    EXPECT_EQ(set.ui64Nline, 400u);
}

TEST_F(EngineWithoutBoard, ControlDataOfAPlainTestCarriesTheHead)
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    base.SetFirstLevel(-6.0);
    base.SetIncLevel(0.5);
    def.SetDefBase(base);
    ASSERT_NO_FATAL_FAILURE(Begin(def, nullptr, nullptr, nullptr, true));
    CRandomCtrlData ctrl;
    ASSERT_TRUE(m_pEngine->GetCtrlData(&ctrl));
    EXPECT_DOUBLE_EQ(ctrl.GetManopLevel(), -6.0);
    EXPECT_DOUBLE_EQ(ctrl.GetManopLevelInc(), 0.5);
    EXPECT_FALSE(ctrl.GetCtrlUnit());
    EXPECT_EQ(ctrl.GetCtrlDataRorNbrEx().GetElmNum(), 0u);
}

// A stored run that fits its definition is taken over: level, counters and the status head
// continue from it.
TEST_F(EngineWithoutBoard, ResumedRunContinuesFromItsControlData)
{
    CRandomOpeStat stat;
    ASSERT_TRUE(stat.CreateOpeStat(Definition()));
    stat.GetOpeStatHeadPtr()->SetLevel(-10.0);
    stat.GetOpeStatHeadPtr()->SetElapsed(30);
    CRandomCtrlData ctrl;
    ASSERT_TRUE(ctrl.CreateData(Definition()));
    ctrl.SetManopLevel(-10.0);
    ctrl.SetManopLevelInc(2.0);
    ctrl.SetLoopCnt(7);
    ctrl.SetSampleCnt(1000);
    ASSERT_NO_FATAL_FAILURE(Begin(Definition(), &stat, nullptr, &ctrl, true));
    CRandomCtrlData back;
    ASSERT_TRUE(m_pEngine->GetCtrlData(&back));
    EXPECT_DOUBLE_EQ(back.GetManopLevel(), -10.0);
    EXPECT_DOUBLE_EQ(back.GetManopLevelInc(), 2.0);
    EXPECT_EQ(back.GetElpTime(), 30u);
    CRandomOpeStatHead head;
    ASSERT_TRUE(m_pEngine->GetStatusHead(&head));
    EXPECT_DOUBLE_EQ(head.GetLevel(), -10.0);
}

// What the engine checks at test begin whatever the client checked: each case breaks one
// value of an otherwise valid definition or stored run, and the test must not begin.
struct IntakeCase {
    const char* name;
    std::function<void(CRandomDef&)> breakDef;
    std::function<void(CRandomOpeStat&)> breakStat = {};
    std::function<void(CRandomCtrlData&)> breakCtrl = {};
};

class IntakeRefusal : public EngineWithoutBoard, public ::testing::WithParamInterface<IntakeCase> {};

template <typename F>
void EditBase(CRandomDef& def, F&& fn)
{
    CRandomDefBase base = def.GetDefBase();
    fn(base);
    def.SetDefBase(base);
}

template <typename F>
void EditExc(CRandomDef& def, F&& fn)
{
    CRandomDefExcSys exc = def.GetDefExcSys();
    fn(exc);
    def.SetDefExcSys(exc);
}

TEST_P(IntakeRefusal, RefusesAndLeavesNoTest)
{
    CRandomDef def = Definition();
    GetParam().breakDef(def);
    CRandomOpeStat stat;
    CRandomCtrlData ctrl;
    const CRandomOpeStat* pStat = nullptr;
    const CRandomCtrlData* pCtrl = nullptr;
    if (GetParam().breakStat) {
        ASSERT_TRUE(stat.CreateOpeStat(Definition()));
        GetParam().breakStat(stat);
        pStat = &stat;
    }
    if (GetParam().breakCtrl) {
        ASSERT_TRUE(ctrl.CreateData(Definition()));
        GetParam().breakCtrl(ctrl);
        pCtrl = &ctrl;
        pStat = &stat;
        if (!GetParam().breakStat) {
            ASSERT_TRUE(stat.CreateOpeStat(Definition()));
        }
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_pEngine->TestBegin(Modules(), def, pStat, nullptr, pCtrl, true));
    // The client sees only a false result: the error log says why.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("TestBegin"), std::string::npos);
    EXPECT_EQ(static_cast<int32_t>(m_pEngine->GetOpeStat()), 0);
    EXPECT_FALSE(m_pEngine->IsSetupDone());
    EXPECT_EQ(m_pFake->iRestarts.load(), 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeRefusal,
    ::testing::Values(IntakeCase{"NotChecked", [](CRandomDef& d) { d.SetCheckResult(false); }},
                      IntakeCase{"ClipAbortZero",
                                 [](CRandomDef& d) { EditExc(d, [](auto& e) { e.SetClipAbortRat(0.0); }); }},
                      IntakeCase{"ClipAbortNegative",
                                 [](CRandomDef& d) { EditExc(d, [](auto& e) { e.SetClipAbortRat(-1.0); }); }},
                      IntakeCase{"FirstLevelAbove0dB",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetFirstLevel(0.5); }); }},
                      IntakeCase{"FirstLevelBelow40dB",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetFirstLevel(-40.5); }); }},
                      IntakeCase{"FirstLevelNaN",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetFirstLevel(kNaN); }); }},
                      IntakeCase{"ShutdownTimeZero",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetShutdownTime(0.0); }); }},
                      IntakeCase{
                          "ShutdownTimeNegative",
                          [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetShutdownTime(-1.0); }); }},
                      IntakeCase{"FramesPerBlockZero",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetCtrlAveM(0); }); }},
                      IntakeCase{"BlocksAveragedZero",
                                 [](CRandomDef& d) { EditBase(d, [](auto& b) { b.SetCtrlAveE(0); }); }},
                      IntakeCase{"LineCodeUnknown",
                                 [](CRandomDef& d) {
                                     EditBase(d, [](auto& b) {
                                         b.SetNline(j5_plus::com_def::comdefsystemconst::NLINE(99));
                                     });
                                 }},
                      IntakeCase{"RangeCodeUnknown",
                                 [](CRandomDef& d) {
                                     EditBase(d, [](auto& b) {
                                         b.SetFreqRange(j5_plus::com_def::comdefsystemconst::FMAX(0));
                                     });
                                 }},
                      IntakeCase{"TestKindUnknown",
                                 [](CRandomDef& d) {
                                     CRandomDefTestKind k = d.GetDefTestKind();
                                     k.SetTestKind(rdc::TEST_KIND(5));
                                     d.SetDefTestKind(k);
                                 }},
                      IntakeCase{"TwoDriveOutputs",
                                 [](CRandomDef& d) {
                                     CRandomDefTestKind k = d.GetDefTestKind();
                                     k.SetEnvExcSys(ExcSys({{{kModuleId, 0, 1}, {kModuleId, 1, 1}}}));
                                     d.SetDefTestKind(k);
                                 }},
                      IntakeCase{"NoDriveOutput",
                                 [](CRandomDef& d) {
                                     CRandomDefTestKind k = d.GetDefTestKind();
                                     k.SetEnvExcSys(ExcSys({{{kModuleId, 0, 3}}}));
                                     d.SetDefTestKind(k);
                                 }},
                      IntakeCase{"NoUsedChannel",
                                 [](CRandomDef& d) {
                                     CRandomDefInpChList list;
                                     list.Add(Channel(0, 0));
                                     d.SetDefInpChList(list);
                                 }},
                      IntakeCase{"SensitivityZero",
                                 [](CRandomDef& d) {
                                     CRandomDefInpChList list;
                                     list.Add(Channel(0, 2, 0.0));
                                     d.SetDefInpChList(list);
                                 }},
                      IntakeCase{"AuxLogScaleFromZero",
                                 [](CRandomDef& d) {
                                     CRandomDefAuxElm elm;
                                     elm.SetModuleID(kModuleId);
                                     elm.SetAuxInfoType(CRandomDefAuxElm::AUXINFO_TYPE(2));
                                     elm.SetLog(true);
                                     elm.SetMinData(0.0);
                                     elm.SetMaxData(10.0);
                                     CRandomDefAux aux;
                                     aux.Add(elm);
                                     d.SetDefAux(aux);
                                 }},
                      IntakeCase{"AuxChannelOutsideList",
                                 [](CRandomDef& d) {
                                     CRandomDefAuxElm elm;
                                     elm.SetModuleID(kModuleId);
                                     elm.SetAuxInfoType(CRandomDefAuxElm::AUXINFO_TYPE(4));
                                     elm.SetInpChIndex(7);
                                     elm.SetMaxData(1.0);
                                     CRandomDefAux aux;
                                     aux.Add(elm);
                                     d.SetDefAux(aux);
                                 }},
                      IntakeCase{"AnalysedChannelOutsideList",
                                 [](CRandomDef& d) {
                                     CRandomDefProbabilityDensity pd;
                                     CRandomDefProbabilityDensity::IndexList aIndex;
                                     aIndex.push_back(3);
                                     pd.SetAnalysisChElmIndex(&aIndex);
                                     d.SetDefProbabilityDensity(pd);
                                 }},
                      IntakeCase{"StoredLevelAbove0dB", [](CRandomDef&) {},
                                 [](CRandomOpeStat& s) { s.GetOpeStatHeadPtr()->SetLevel(3.0); }},
                      IntakeCase{"StoredControlLevelNaN",
                                 [](CRandomDef&) {},
                                 {},
                                 [](CRandomCtrlData& c) { c.SetManopLevel(kNaN); }},
                      IntakeCase{"StoredControlLevelBelow40dB",
                                 [](CRandomDef&) {},
                                 {},
                                 [](CRandomCtrlData& c) { c.SetManopLevel(-41.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- End status ----

struct EndCase {
    const char* name;
    int32_t iReason;
    int32_t iCause;
    int32_t iEndStat;
    bool bAbortOut;
    bool bFault;
};

class EndStatus : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndStatus, FollowsTheBoardThenTheFirstCause)
{
    const CRandomHwEndDecision d = DecideEndStat(GetParam().iReason, GetParam().iCause);
    EXPECT_EQ(static_cast<int32_t>(d.eEndStat), GetParam().iEndStat);
    EXPECT_EQ(d.bAbortOut, GetParam().bAbortOut);
    EXPECT_EQ(d.bFault, GetParam().bFault);
    // Every board stop raises the board's fault line; no run ending of the engine's own does.
    EXPECT_EQ(d.bDevFault, GetParam().iReason != 0);
    EXPECT_EQ(d.bTimeUpOut, GetParam().iReason == 0 && GetParam().iCause == stop::STOP_CAUSE_TIME_UP);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndStatus,
    ::testing::Values(EndCase{"NoCause", 0, stop::STOP_CAUSE_NONE, 0, false, false},
                      EndCase{"TimeUp", 0, stop::STOP_CAUSE_TIME_UP, 1, false, false},
                      EndCase{"Operator", 0, stop::STOP_CAUSE_OPERATOR, 2, false, false},
                      EndCase{"ExternalDevice", 0, stop::STOP_CAUSE_EXT_DEVICE, 3, false, false},
                      EndCase{"ControlAbort", 0, stop::STOP_CAUSE_CTRL_ABORT, 4, true, false},
                      EndCase{"DriveAbort", 0, stop::STOP_CAUSE_DRIVE_ABORT, 5, true, false},
                      EndCase{"LoopCheck", 0, stop::STOP_CAUSE_LOOP_CHECK, 7, true, false},
                      EndCase{"InputOverloadHasItsOwnStatus", 0, stop::STOP_CAUSE_OVERLOAD, 9, true, false},
                      EndCase{"ExcitationSystemNotReady", 0, stop::STOP_CAUSE_EXC_SYS, 10, true, false},
                      EndCase{"Shutdown", 0, stop::STOP_CAUSE_SHUTDOWN, 14, false, false},
                      EndCase{"EnergyManagerErrorShowsAbort", 0, stop::STOP_CAUSE_ENERGY_MANAGER, 16, true,
                              false},
                      EndCase{"DaemonError", 0, stop::STOP_CAUSE_DAEMON_ERROR, 20, false, false},
                      EndCase{"ChannelAbort", 0, stop::STOP_CAUSE_CH_ABORT, 501, true, false},
                      EndCase{"BoardErrorBit", 3, stop::STOP_CAUSE_OPERATOR, 6, true, true},
                      EndCase{"BoardLoad", 21, stop::STOP_CAUSE_NONE, 12, true, false},
                      EndCase{"DmaOverrun", 23, stop::STOP_CAUSE_NONE, 15, true, true},
                      EndCase{"EmergencyStop", 25, stop::STOP_CAUSE_TIME_UP, 11, true, true},
                      EndCase{"StopSwitch", 26, stop::STOP_CAUSE_NONE, 19, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
