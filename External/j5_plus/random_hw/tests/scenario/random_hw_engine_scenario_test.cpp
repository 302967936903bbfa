// The random engine on the emulated board (loopback plant), with stand-in control parts: the
// state sequence of a test, its stops, pause, an emergency stop and the set-up failure. The
// board, its frame threads, the engine's control thread and run loop are the real ones.

#include "common/scaled_clock.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/board_time_scale.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace random_hw_test;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;

// The notification callback has no context: one recorder per test program run.
struct CNotifyLog {
    std::mutex mtx;
    std::vector<std::pair<int32_t, double>> aEntry;  // code, payload (level, schedule element)
};

CNotifyLog& Log()
{
    static CNotifyLog s_log;
    return s_log;
}

bool OnNotify(NOTIFY eCode, void* pPayload)
{
    double dValue = 0.0;
    if ((eCode == NOTIFY_LEVEL_CHANGE || eCode == NOTIFY_RMT_LEVEL_CHANGE) && pPayload != nullptr)
        dValue = *static_cast<const double*>(pPayload);
    else if (eCode == NOTIFY_LEVEL_SCHEDULE_NEXT && pPayload != nullptr)
        dValue = static_cast<double>(*static_cast<const uint64_t*>(pPayload));
    std::lock_guard lock(Log().mtx);
    Log().aEntry.emplace_back(static_cast<int32_t>(eCode), dValue);
    return true;
}

class EngineOnEmulator : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        // The board's clock as fast as the wave threads can keep up with (`BoardTimeScale`).
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(j5_test::BoardTimeScale());
        {
            std::lock_guard lock(Log().mtx);
            Log().aEntry.clear();
        }
        m_pEngine = std::make_unique<CJ5RandomOpeCtrl>(FakeParts(&m_pFake));
        m_pFake->pEngine = m_pEngine.get();
        ASSERT_TRUE(m_pEngine->SetNotifyCallback(&OnNotify));
    }

    void TearDown() override
    {
        if (m_pEngine->IsRunning()) {
            (void)m_pEngine->ExcStop(1);
            (void)WaitUntil([&] { return !m_pEngine->IsRunning(); }, 30s);
        }
        if (m_pEngine->IsSetupDone())
            (void)m_pEngine->TestEnd();
        m_pFake->pEngine = nullptr;
        m_pEngine.reset();
        m_pScale.reset();
    }

    int32_t State() const { return static_cast<int32_t>(m_pEngine->GetOpeStat()); }
    int32_t EndStat() const { return static_cast<int32_t>(m_pEngine->GetEndStat()); }

    CRandomOpeStatHead Head() const
    {
        CRandomOpeStatHead head;
        EXPECT_TRUE(m_pEngine->GetStatusHead(&head));
        return head;
    }

    // Begins the test on the emulator and waits for the set-up's outcome; the states seen
    // meanwhile go to `m_aPolled`.
    void Begin(const CRandomDef& def = Definition())
    {
        ASSERT_TRUE(m_pEngine->SetEmulationMode(true));
        ASSERT_TRUE(m_pEngine->TestBegin(Modules(), def, nullptr, nullptr, nullptr, true));
        Poll();
        ASSERT_TRUE(WaitUntil(
            [&] {
                Poll();
                return m_pEngine->IsSetupDone() && State() != 6;
            },
            60s))
            << "the set-up never ended";
    }

    // Begins and starts a run, and waits until it runs under control at full level.
    void StartControlled(const CRandomDef& def = Definition())
    {
        Begin(def);
        ASSERT_EQ(State(), 1);
        ASSERT_TRUE(m_pEngine->ExcStart(false, false, m_info));
        ASSERT_TRUE(WaitUntil(
            [&] {
                Poll();
                return State() == 3 && Head().GetStable();
            },
            30s))
            << "the run never reached control";
    }

    void WaitEnded()
    {
        ASSERT_TRUE(WaitUntil(
            [&] {
                Poll();
                return State() == 4 && !m_pEngine->IsRunning();
            },
            30s))
            << "the run never ended";
    }

    void Poll()
    {
        const int32_t iState = State();
        if (m_aPolled.empty() || m_aPolled.back() != iState)
            m_aPolled.push_back(iState);
    }

    std::unique_ptr<j5_plus::common::ScopedTimeScale> m_pScale;
    std::unique_ptr<CJ5RandomOpeCtrl> m_pEngine;
    CFakeCtrlParts* m_pFake = nullptr;
    j5_plus::test_record::CTestRecordTestInfo m_info;
    std::vector<int32_t> m_aPolled;
};

// Initialising, settling, ready; then the control phases of the run (loop check, initial
// measurement, equalisation, control) and the end. A level change is reported with its level.
TEST_F(EngineOnEmulator, RunsThroughTheStatesOfATest)
{
    StartControlled();
    // The control parts see the running state on the pass after it was set.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<int32_t> aLog = m_pFake->StateLog();
            return !aLog.empty() && aLog.back() == 3;
        },
        30s))
        << "the control parts never ran in state 3";
    const auto itSettle = std::find(m_aPolled.begin(), m_aPolled.end(), 6);
    ASSERT_NE(itSettle, m_aPolled.end()) << "the analogue settling was not shown";
    EXPECT_NE(std::find(itSettle, m_aPolled.end(), 1), m_aPolled.end()) << "ready never followed settling";
    EXPECT_GE(m_pFake->iMaxRamp.load(), 3) << "the drive never reached full level";

    ASSERT_TRUE(m_pEngine->SetLevel(-6.0, 0.0, false));
    EXPECT_DOUBLE_EQ(Head().GetLevel(), -6.0);
    ASSERT_TRUE(m_pEngine->SetLevel(-55.0, 0.0, false));
    EXPECT_DOUBLE_EQ(Head().GetLevel(), -40.0);
    // The loop inhibit is told at once: the command publishes the status itself.
    ASSERT_TRUE(m_pEngine->GetOpeCmd().SetLoopInhib(*m_pEngine, true));
    EXPECT_TRUE(Head().GetCtrlInhib());
    {
        std::lock_guard lock(Log().mtx);
        EXPECT_EQ(Log().aEntry, (std::vector<std::pair<int32_t, double>>{{NOTIFY_LEVEL_CHANGE, -6.0},
                                                                         {NOTIFY_LEVEL_CHANGE, -40.0},
                                                                         {NOTIFY_LOOP_INHIBIT, 0.0}}));
    }

    ASSERT_TRUE(m_pEngine->ExcStop(1));
    WaitEnded();
    EXPECT_EQ(EndStat(), 2);
    EXPECT_EQ(m_aPolled.back(), 4);
    // The states the run went through, as the control parts saw them on each pass.
    EXPECT_EQ(m_pFake->StateLog(), (std::vector<int32_t>{5, 7, 2, 8, 3}));
    EXPECT_GT(Head().GetLoopCount(), 0u);
    ASSERT_TRUE(m_pEngine->TestEnd());
    EXPECT_EQ(State(), 0);
}

TEST_F(EngineOnEmulator, SetUpFailsWithoutTheEmulatorProgram)
{
    j5_test::CScopedEnv noPanel("J5_HW_EMU_WND", (m_dir.Path() / "no_such_panel").string());
    Begin();
    EXPECT_EQ(State(), 9);
    {
        std::lock_guard lock(Log().mtx);
        EXPECT_TRUE(Log().aEntry.empty()) << "a set-up that found no board is not a board error";
    }
    EXPECT_FALSE(m_pEngine->ExcStart(false, false, m_info));
    (void)m_pEngine->TestEnd();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_pEngine->IsSetupDone());
}

struct StopCase {
    const char* name;
    int32_t iMode;
    int32_t iEndStat;
};

class StopModes : public EngineOnEmulator, public ::testing::WithParamInterface<StopCase> {};

// Each stop mode ends the run with its own end status, once the drive has ramped down; the
// next run needs a preparation.
TEST_P(StopModes, EndWithTheirStatus)
{
    StartControlled();
    ASSERT_TRUE(m_pEngine->ExcStop(GetParam().iMode));
    EXPECT_FALSE(m_pEngine->ExcStop(GetParam().iMode)) << "a second stop before the end was taken";
    WaitEnded();
    EXPECT_EQ(EndStat(), GetParam().iEndStat);
    EXPECT_EQ(m_pFake->GetRampState(), 1) << "the run ended before the drive came to rest";
    EXPECT_FALSE(m_pEngine->IsFault());
    EXPECT_FALSE(m_pEngine->ExcStart(false, false, m_info));
    ASSERT_TRUE(m_pEngine->PrepExc(false));
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(EndStat(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopModes,
                         ::testing::Values(StopCase{"Operator", 1, 2}, StopCase{"Shutdown", 2, 14},
                                           StopCase{"DaemonError", 3, 20}, StopCase{"AnyOtherMode", 7, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The test time counts only while the drive runs at full level: a pause holds it, and the
// release goes on from where it stood.
TEST_F(EngineOnEmulator, PauseKeepsTheElapsedTime)
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    base.SetInfinite(false);
    base.SetTestTime(600);
    def.SetDefBase(base);
    StartControlled(def);
    ASSERT_TRUE(WaitUntil([&] { return Head().GetElapsed() >= 1; }, 30s)) << "the test time never counted";

    ASSERT_TRUE(m_pEngine->SetPause(true));
    EXPECT_FALSE(m_pEngine->SetPause(true));
    ASSERT_TRUE(WaitUntil([&] { return Head().GetPause() && m_pFake->GetRampState() == 1; }, 30s))
        << "the pause never took the drive down";
    const uint32_t ui32Paused = Head().GetElapsed();
    j5_plus::common::SleepFor(2s);
    EXPECT_EQ(Head().GetElapsed(), ui32Paused);
    EXPECT_TRUE(Head().GetInElpCount());
    EXPECT_EQ(State(), 3);

    ASSERT_TRUE(m_pEngine->SetPause(false));
    ASSERT_TRUE(WaitUntil([&] { return Head().GetElapsed() > ui32Paused; }, 30s)) << "the time never went on";
    EXPECT_FALSE(Head().GetPause());
    EXPECT_LT(Head().GetElapsed(), ui32Paused + 60) << "the pause was counted";
}

// The emergency-stop switch ends the run at once with end status 11; the engine then refuses
// every run until the test ends.
TEST_F(EngineOnEmulator, EmergencyStopEndsTheRunAndBlocksTheNext)
{
    StartControlled();
    CEmuPage page;
    std::string strWhy;
    ASSERT_TRUE(page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
    page.Store(CEmuPage::sm_uSwitches, CEmuPage::sm_ui8SwitchEStop);
    WaitEnded();
    EXPECT_EQ(EndStat(), 11);
    EXPECT_TRUE(Head().GetAbort());
    EXPECT_TRUE(m_pEngine->IsFault());
    EXPECT_FALSE(m_pEngine->PrepExc(false));
    EXPECT_FALSE(m_pEngine->ExcStart(false, false, m_info));
    EXPECT_FALSE(m_pEngine->SetLevel(-3.0, 0.0, false));
    page.Store(CEmuPage::sm_uSwitches, 0);
    (void)m_pEngine->TestEnd();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_pEngine->IsFault());
}

// An abort of the control step ramps the drive down; an operator stop given meanwhile does
// not replace it as the reason of the end.
TEST_F(EngineOnEmulator, AbortStaysTheEndStatusWhenTheOperatorStopsDuringTheRampDown)
{
    m_pFake->iRampFrames = 60;
    m_pFake->iAbortAtBlock = 2;
    StartControlled();
    ASSERT_TRUE(WaitUntil([&] { return m_pFake->GetRampState() == 4; }, 30s))
        << "the abort never ramped down";
    ASSERT_TRUE(m_pEngine->ExcStop(1));
    WaitEnded();
    EXPECT_EQ(EndStat(), 4);
    EXPECT_TRUE(Head().GetAbort());
}

// A level schedule of three elements steps twice, each step told with its element, and the
// end of the last element ends the run with its test time used up.
TEST_F(EngineOnEmulator, LevelScheduleStepsAndEndsTheRun)
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    CRandomDefLevelSchedule sched;
    for (double dLevel : {-6.0, -3.0, 0.0}) {
        CRandomDefLevelScheduleElm elm;
        elm.SetLevel(dLevel);
        elm.SetTime(1);
        sched.Add(elm);
    }
    base.SetDefLevelSchedule(sched);
    def.SetDefBase(base);
    StartControlled(def);
    WaitEnded();
    EXPECT_EQ(EndStat(), 1);
    EXPECT_DOUBLE_EQ(Head().GetLevel(), 0.0);
    EXPECT_EQ(Head().GetLevelScheduleElmIndex(), 2u);
    std::vector<std::pair<int32_t, double>> aSchedule;
    {
        std::lock_guard lock(Log().mtx);
        for (const auto& entry : Log().aEntry)
            if (entry.first == NOTIFY_LEVEL_SCHEDULE_NEXT || entry.first == NOTIFY_LEVEL_CHANGE)
                aSchedule.push_back(entry);
    }
    // Under a schedule the level changes are not told as such.
    EXPECT_EQ(aSchedule, (std::vector<std::pair<int32_t, double>>{{NOTIFY_LEVEL_SCHEDULE_NEXT, 1.0},
                                                                  {NOTIFY_LEVEL_SCHEDULE_NEXT, 2.0}}));
}

// Unloading during a run ends it by the engine's own request and releases the board, within
// its bound.
TEST_F(EngineOnEmulator, ShutdownDuringARunReleasesTheBoard)
{
    StartControlled();
    ASSERT_TRUE(m_pEngine->Shutdown());
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_pEngine->IsRunning());
    j5_plus::j5_hw::CJ5HwDevCtrl other;
    ASSERT_TRUE(other.SetEmulation(true));
    EXPECT_TRUE(other.Attach(nullptr)) << "the board stayed reserved";
    (void)other.Detach(nullptr);
}

}  // namespace
