// The scheduler's board on the emulated board: the system-available and remote-start contacts
// written on the emulator's page, the auxiliary outputs read back from it, the run's life cycle
// and what happens when the board cannot be set up.

#include "com_system/com_env_rmt_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_rmt_state.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "scheduler_hw/scheduler_hw_ctrl.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using dev_ctrl_test::Signal;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using j5_plus::scheduler_hw::CSchedulerHwCtrl;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;

constexpr auto kWait = 20s;  // foundation-clock time; the contacts tick every 50 ms

// Remote input contacts of the tests: contact 0 carries system available (2), contact 1 the
// remote start (3).
constexpr uint8_t kAvl = 0x01;
constexpr uint8_t kStart = 0x02;

// Inputs as above; outputs: contacts 0 to 4 the auxiliary outputs 1 to 5, contact 5 the
// auxiliary output 3 inverted (closed while the output is off).
CComEnvRmtCtrl SchedulerContacts()
{
    CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(0, Signal(true, 2, true));
    rmt.SetRmtInByIndex(1, Signal(true, 3, true));
    for (size_t i = 0; i < 5; ++i)
        rmt.SetRmtOutByIndex(i, Signal(false, static_cast<int32_t>(101 + i), true));
    rmt.SetRmtOutByIndex(5, Signal(false, 103, false));
    return rmt;
}

class SchedulerBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_sched.SetEmulationMode(true)); }

    void TearDown() override
    {
        (void)m_sched.TestEnd();
        m_page.Close();
    }

    // Begins a run and waits until its board is set up; then maps the page of this run's
    // emulator (each opening of the emulator makes a new one).
    void BeginRun(bool bCond1, bool bCond2, const CComEnvRmtCtrl& rmt = SchedulerContacts())
    {
        ASSERT_TRUE(m_sched.TestBegin(bCond1, rmt, bCond2));
        ASSERT_TRUE(WaitUntil([&] { return m_sched.IsInExcMode(); }, kWait)) << "never in execution mode";
        m_page.Close();
        std::string strWhy;
        ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
    }

    // Sets the remote inputs and waits until a contact tick has read them, seen through the
    // system-available flag, which must therefore change with every call.
    ::testing::AssertionResult Inputs(uint8_t ui8In)
    {
        m_page.Store(CEmuPage::sm_uRemoteIn, ui8In);
        const bool bAvl = (ui8In & kAvl) != 0;
        if (WaitUntil([&] { return m_sched.IsSysAvlActive() == bAvl; }, kWait))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "system available never became " << bAvl << " for inputs 0x"
                                             << std::hex << static_cast<int>(ui8In);
    }

    bool OutputsBecome(uint8_t ui8Out)
    {
        return WaitUntil([&] { return m_page.Load(CEmuPage::sm_uRemoteOut) == ui8Out; }, kWait);
    }

    CSchedulerHwCtrl m_sched;
    CEmuPage m_page;
};

// The two begin flags decide together whether the remote start latches; a latched start
// outlives its contact until it is cleared, and a cleared one rises again only with a new edge.
struct LatchCase {
    const char* name;
    bool bCond1;
    bool bCond2;
    bool bLatches;
};

class RemoteStartLatch : public SchedulerBoard, public ::testing::WithParamInterface<LatchCase> {};

TEST_P(RemoteStartLatch, FollowsTheStartContactOnlyWhenBothFlagsAreSet)
{
    const LatchCase& c = GetParam();
    BeginRun(c.bCond1, c.bCond2);
    ASSERT_TRUE(Inputs(kAvl));
    EXPECT_FALSE(m_sched.IsRmtStartActive());

    for (int iEdge = 0; iEdge < 2; ++iEdge) {
        ASSERT_TRUE(Inputs(kStart)) << "edge " << iEdge;
        EXPECT_EQ(m_sched.IsRmtStartActive(), c.bLatches) << "the contact rose, edge " << iEdge;
        ASSERT_TRUE(Inputs(kAvl));
        EXPECT_EQ(m_sched.IsRmtStartActive(), c.bLatches) << "a latched start outlives its contact";

        EXPECT_TRUE(m_sched.SetRmtStart(false));
        ASSERT_TRUE(Inputs(0x00));
        EXPECT_FALSE(m_sched.IsRmtStartActive()) << "cleared, and no new edge";
        ASSERT_TRUE(Inputs(kAvl));
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, RemoteStartLatch,
                         ::testing::Values(LatchCase{"BothSet", true, true, true},
                                           LatchCase{"SecondClear", true, false, false},
                                           LatchCase{"FirstClear", false, true, false},
                                           LatchCase{"BothClear", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The latch is the scheduler's own flag: it can be set by hand, and a new run starts cleared.
TEST_F(SchedulerBoard, RemoteStartIsClearedByANewRun)
{
    BeginRun(true, true);
    ASSERT_TRUE(Inputs(kAvl));
    ASSERT_TRUE(Inputs(kStart));
    ASSERT_TRUE(m_sched.IsRmtStartActive());
    ASSERT_TRUE(m_sched.TestEnd());
    EXPECT_FALSE(m_sched.IsRmtStartActive());

    BeginRun(true, true);
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x00);
    EXPECT_FALSE(m_sched.IsRmtStartActive());
    EXPECT_TRUE(m_sched.SetRmtStart(true));
    ASSERT_TRUE(Inputs(kAvl));
    EXPECT_TRUE(m_sched.IsRmtStartActive()) << "set by hand, kept by the ticks";
}

// Every auxiliary output reaches its contacts on the page, an inverted contact included, and
// nothing of a run carries over into the next.
TEST_F(SchedulerBoard, AuxiliaryOutputsReachTheirContacts)
{
    BeginRun(false, false);
    ASSERT_TRUE(OutputsBecome(0x20)) << "only the inverted contact is closed while every output is off";

    struct Step {
        bool (CSchedulerHwCtrl::*pfnSet)(bool);
        bool bOn;
        uint8_t ui8Contacts;
    };
    const std::vector<Step> aSteps = {
        {&CSchedulerHwCtrl::SigoutRmtOutAux1, true, 0x21},
        {&CSchedulerHwCtrl::SigoutRmtOutAux3, true, 0x05},
        {&CSchedulerHwCtrl::SigoutRmtOutAux5, true, 0x15},
        {&CSchedulerHwCtrl::SigoutRmtOutAux1, false, 0x14},
        {&CSchedulerHwCtrl::SigoutRmtOutAux2, true, 0x16},
        {&CSchedulerHwCtrl::SigoutRmtOutAux4, true, 0x1E},
        {&CSchedulerHwCtrl::SigoutRmtOutAux3, false, 0x3A},
    };
    for (size_t i = 0; i < aSteps.size(); ++i) {
        EXPECT_TRUE((m_sched.*aSteps[i].pfnSet)(aSteps[i].bOn)) << "step " << i;
        EXPECT_TRUE(OutputsBecome(aSteps[i].ui8Contacts))
            << "step " << i << ": contacts 0x" << std::hex
            << static_cast<int>(m_page.Load(CEmuPage::sm_uRemoteOut));
    }

    ASSERT_TRUE(m_sched.TestEnd());
    EXPECT_FALSE(m_sched.SigoutRmtOutAux3(true)) << "no run";
    BeginRun(false, false);
    ASSERT_TRUE(Inputs(kAvl));
    EXPECT_TRUE(OutputsBecome(0x20)) << "the outputs start cleared in every run";
}

// The emulation mode belongs to the scheduler: the board forgets its request whenever it
// closes and any other board object may change it in between, yet every run opens the
// emulator once it was asked for.
TEST_F(SchedulerBoard, EmulationModeOutlivesItsRuns)
{
    BeginRun(false, false);
    EXPECT_FALSE(m_sched.SetEmulationMode(false)) << "the board is held";
    EXPECT_TRUE(m_sched.GetEmulationMode());
    ASSERT_TRUE(Inputs(kAvl));
    ASSERT_TRUE(m_sched.TestEnd());
    EXPECT_TRUE(m_sched.GetEmulationMode());

    {
        CJ5HwDevCtrl query;  // a self-opening query of the system environment does this
        ASSERT_TRUE(query.SetEmulation(false));
    }
    BeginRun(false, false);
    EXPECT_TRUE(Inputs(kAvl)) << "the second run is on the emulator too";
}

// Ending a run that is still setting its board up waits for the set-up and releases the board;
// a second begin meanwhile is refused. Either call may land before or after the set-up: the
// outcome is the same.
TEST_F(SchedulerBoard, BeginAndEndWhileTheBoardIsSetUp)
{
    CJ5HwDevCtrl probe;
    for (int iRound = 0; iRound < 3; ++iRound) {
        ASSERT_TRUE(m_sched.TestBegin(true, SchedulerContacts(), true)) << "round " << iRound;
        EXPECT_FALSE(m_sched.TestBegin(true, SchedulerContacts(), true)) << "round " << iRound;
        EXPECT_TRUE(m_sched.TestEnd()) << "round " << iRound;
        EXPECT_FALSE(m_sched.IsInExcMode());
        EXPECT_FALSE(probe.IsAttach()) << "the board is released, round " << iRound;
        EXPECT_FALSE(m_sched.TestEnd()) << "nothing left to end, round " << iRound;
    }
    BeginRun(true, true);
    EXPECT_TRUE(Inputs(kAvl));
}

// A second begin while a run is in execution mode keeps the run and its contact assignment.
TEST_F(SchedulerBoard, SecondBeginKeepsTheRunningRun)
{
    BeginRun(true, true);
    CComEnvRmtCtrl swapped;
    swapped.SetRmtInByIndex(1, Signal(true, 2, true));  // system available moved to contact 1
    EXPECT_FALSE(m_sched.TestBegin(false, swapped, false));
    EXPECT_TRUE(m_sched.IsInExcMode());
    ASSERT_TRUE(Inputs(kAvl)) << "contact 0 still carries system available";
    ASSERT_TRUE(Inputs(kStart));
    EXPECT_TRUE(m_sched.IsRmtStartActive()) << "the first run's flags still hold";
}

// Outside execution mode, before any run and after one, every query answers false and every
// change is refused.
struct IdleCall {
    const char* name;
    std::function<bool(CSchedulerHwCtrl&)> fn;
};

class CallsOutsideARun : public SchedulerBoard, public ::testing::WithParamInterface<IdleCall> {};

TEST_P(CallsOutsideARun, AreRefused)
{
    EXPECT_FALSE(GetParam().fn(m_sched)) << "before any run";
    BeginRun(true, true);
    ASSERT_TRUE(Inputs(kAvl | kStart));
    ASSERT_TRUE(m_sched.TestEnd());
    EXPECT_FALSE(GetParam().fn(m_sched)) << "after a run";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallsOutsideARun,
    ::testing::Values(
        IdleCall{"TestEnd", [](CSchedulerHwCtrl& s) { return s.TestEnd(); }},
        IdleCall{"IsInExcMode", [](CSchedulerHwCtrl& s) { return s.IsInExcMode(); }},
        IdleCall{"IsSysAvlActive", [](CSchedulerHwCtrl& s) { return s.IsSysAvlActive(); }},
        IdleCall{"IsRmtStartActive", [](CSchedulerHwCtrl& s) { return s.IsRmtStartActive(); }},
        IdleCall{"SetRmtStart", [](CSchedulerHwCtrl& s) { return s.SetRmtStart(true); }},
        IdleCall{"SigoutRmtOutAux1", [](CSchedulerHwCtrl& s) { return s.SigoutRmtOutAux1(true); }},
        IdleCall{"SigoutRmtOutAux2", [](CSchedulerHwCtrl& s) { return s.SigoutRmtOutAux2(true); }},
        IdleCall{"SigoutRmtOutAux3", [](CSchedulerHwCtrl& s) { return s.SigoutRmtOutAux3(true); }},
        IdleCall{"SigoutRmtOutAux4", [](CSchedulerHwCtrl& s) { return s.SigoutRmtOutAux4(true); }},
        IdleCall{"SigoutRmtOutAux5", [](CSchedulerHwCtrl& s) { return s.SigoutRmtOutAux5(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A board that cannot be set up still gives execution mode, silently, with flags that stay
// false; the run ends normally. When another object holds the board, its contacts are left
// running.
enum class SetUpFailure { BoardHeldByAnother, NoBoard };

struct SetUpCase {
    const char* name;
    SetUpFailure eFailure;
};

class BoardSetUpFailure : public SchedulerBoard, public ::testing::WithParamInterface<SetUpCase> {
protected:
    static bool OnTick(bool /*bChanged*/, const CJ5HwRmtStateIn& /*rmtIn*/, CJ5HwRmtStateOut* /*pRmtOut*/,
                       void* pUser)
    {
        static_cast<std::atomic<uint64_t>*>(pUser)->fetch_add(1);
        return true;
    }

    bool TicksGoOn()
    {
        const uint64_t ui64From = m_ui64Ticks.load();
        return WaitUntil([&] { return m_ui64Ticks.load() >= ui64From + 3; }, kWait);
    }

    std::atomic<uint64_t> m_ui64Ticks{0};
};

TEST_P(BoardSetUpFailure, GivesASilentRun)
{
    CJ5HwDevCtrl holder;
    if (GetParam().eFailure == SetUpFailure::BoardHeldByAnother) {
        // An engine holds the emulated board with the scheduler's contact assignment, both
        // contacts closed.
        ASSERT_TRUE(holder.SetCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       &OnTick, &m_ui64Ticks));
        ASSERT_TRUE(holder.SetEmulation(true));
        ASSERT_TRUE(holder.Attach(nullptr));
        ASSERT_TRUE(holder.InitAll(nullptr));
        ASSERT_TRUE(holder.SetRmtCtrl(SchedulerContacts(), nullptr));
        ASSERT_TRUE(holder.StartRmtCtrl(nullptr));
        std::string strWhy;
        ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
        m_page.Store(CEmuPage::sm_uRemoteIn, kAvl | kStart);
    } else {
        ASSERT_TRUE(m_sched.SetEmulationMode(false));  // the board itself, absent here
    }

    ASSERT_TRUE(m_sched.TestBegin(true, SchedulerContacts(), true));
    ASSERT_TRUE(WaitUntil([&] { return m_sched.IsInExcMode(); }, kWait)) << "never in execution mode";
    if (GetParam().eFailure == SetUpFailure::BoardHeldByAnother)
        ASSERT_TRUE(TicksGoOn()) << "the holder's contacts tick";
    else
        EXPECT_FALSE(holder.IsAttach());
    EXPECT_FALSE(m_sched.IsSysAvlActive());
    EXPECT_FALSE(m_sched.IsRmtStartActive());
    EXPECT_TRUE(m_sched.SigoutRmtOutAux1(true)) << "outputs are still taken";
    EXPECT_TRUE(m_sched.SetRmtStart(false));

    EXPECT_TRUE(m_sched.TestEnd());
    EXPECT_FALSE(m_sched.IsInExcMode());
    if (GetParam().eFailure == SetUpFailure::BoardHeldByAnother) {
        EXPECT_TRUE(holder.IsAttach()) << "the holder keeps the board";
        EXPECT_TRUE(TicksGoOn()) << "the holder's contacts keep ticking";
        EXPECT_TRUE(holder.StopRmtCtrl(nullptr));
        EXPECT_TRUE(holder.Detach(nullptr));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, BoardSetUpFailure,
                         ::testing::Values(SetUpCase{"BoardHeldByAnother", SetUpFailure::BoardHeldByAnother},
                                           SetUpCase{"NoBoard", SetUpFailure::NoBoard}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
