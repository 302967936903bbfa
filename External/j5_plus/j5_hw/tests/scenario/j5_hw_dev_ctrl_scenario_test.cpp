// The board object on the emulated board, driven as a control engine drives it: set-up,
// streaming through the frame callbacks, stop, faults and switches, remote contacts,
// calibration with the IEPE settling wait, and the queries.

#include "com_system/com_iepe_stablevolt_info.h"
#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "common/scaled_clock.h"
#include "j5_hw/iepe_steady_watch.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace dev_ctrl_test;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_plus::common::ScaledClock;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;
using FSAMP = CJ5HwDevCtrl::FSAMP;
using OVS_RAT = CJ5HwDevCtrl::OVS_RAT;
using RMT_IN = CJ5HwRmtStateIn::RMT_IN;
using RMT_OUT = CJ5HwRmtStateOut::RMT_OUT;

constexpr FSAMP kFs10240 = static_cast<FSAMP>(9);
constexpr FSAMP kFs5120 = static_cast<FSAMP>(11);
// 100 ms frames at 10240 Hz: with 4 frames written ahead the wave threads have 400 ms of board
// time to spare, which a loaded test machine needs at `J5_TIME_SCALE`.
constexpr size_t kPoints = 1024;
constexpr size_t kInChMax = 3;
constexpr size_t kRecordSamples = 32 * kPoints;  // per input channel
constexpr size_t kCallLogMax = 64;
constexpr size_t kTickLogMax = 4096;
constexpr uint32_t kRespDelay = 52;

// What the test's output callback drives on output 0.
// But for `NeverAtRest`, the drive reports itself at rest as soon as it is told to stop.
enum class EDrive {
    Step,         // 0, then 1000 from `m_uipStepAt` on
    Constant,     // 5000 throughout
    RestOnStop,   // 2000; frames at rest carry 7
    NeverAtRest,  // 2000, never at rest
};

// One output-frame call as the test saw it.
struct OUT_CALL {
    size_t uipFrame = 0;
    bool bOnCaller = false;  // made on the test's own thread (the pre-write)
    bool bStop = false;
};

// One tick of the remote contacts.
struct TICK {
    bool bChanged = false;
    CJ5HwRmtStateIn::STATE eCode1 = CJ5HwRmtStateIn::STATE_INACTIVE;
    CJ5HwRmtStateIn::STATE eCode2 = CJ5HwRmtStateIn::STATE_INACTIVE;
    CJ5HwRmtStateIn::STATE eCode3 = CJ5HwRmtStateIn::STATE_INACTIVE;
    CJ5HwRmtStateIn::STATE eCode101 = CJ5HwRmtStateIn::STATE_INACTIVE;
};

// An emulated board in the test's own folder and a board object that uses it the way an
// engine does. The callbacks record into storage sized here, so that they never allocate on
// the wave threads.
class EmulatedBoard : public j5_test::TempDirTest {
protected:
    EmulatedBoard() : m_aiInput(kInChMax * kRecordSamples, 0), m_aTick(kTickLogMax) {}

    void SetUp() override
    {
        m_idTest = std::this_thread::get_id();
        ASSERT_TRUE(m_dev.SetCallback(&OnStart, this, &OnEnd, this, &OnOutput, this, &OnInput, this,
                                      &OnRmtCtrl, this));
    }

    void TearDown() override
    {
        if (m_dev.IsAttach())
            (void)m_dev.Detach(nullptr);
    }

    // Attach, initialise, configure channels and rate, the order an engine follows.
    void Open(const CComModuleInfo& modules, const CComEnvExcSys* pSys, const CComEnvInpInfo& inputs,
              FSAMP eFs = kFs10240)
    {
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_dev.SetEmulation(true));
        ASSERT_TRUE(m_dev.Attach(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.InitAll(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.SetCh(modules, pSys, inputs, nullptr, nullptr, &eResult)) << eResult;
        ASSERT_TRUE(m_dev.SetFs(eFs, nullptr, false, &eResult)) << eResult;
        ASSERT_TRUE(m_dev.RefrectChCond(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.RefrectLedChStatus(false, &eResult)) << eResult;
        std::string strWhy;
        ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
    }

    // One drive output (module 1, channel 0) and three voltage inputs on an I/O module.
    void OpenDriveRig()
    {
        m_sys = ExcSys({{{1, 0, 1}}});
        Open(Modules({{1, 0x20201}}), &m_sys, Inputs({{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}));
    }

    void StartRun(size_t uipFrames, size_t uipPreWrite)
    {
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_dev.SetFrameNum(uipFrames, m_uipPoints, uipPreWrite, true, &eResult)) << eResult;
        ASSERT_TRUE(m_dev.EnableOutput(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.BeginOperation(&eResult)) << eResult;
        ASSERT_TRUE(m_dev.StartRealIo(&eResult)) << eResult;
    }

    bool InputSamplesReach(size_t uipSamples, std::chrono::nanoseconds timeout = 20s)
    {
        return WaitUntil([&] { return m_uipInSamples.load() >= uipSamples; }, timeout);
    }

    DEV_IRREG_STOP Reason() const
    {
        DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
        (void)m_dev.IsIrregStop(&eReason);
        return eReason;
    }

    bool OutputRingIsSilent() const
    {
        const int32_t* p = m_dev.GetRealTimeOutBuf();
        const size_t n = 16 * m_uipPoints;  // the largest ring of these tests, one output channel
        return std::all_of(p, p + n, [](int32_t v) { return v == 0; });
    }

    int32_t In(size_t uipCh, size_t uipSample) const { return m_aiInput[uipSample * kInChMax + uipCh]; }

    static bool OnStart(bool* /*pbPause*/, void* pUser)
    {
        static_cast<EmulatedBoard*>(pUser)->m_uipStarts.fetch_add(1);
        return true;
    }

    static bool OnEnd(void* pUser)
    {
        static_cast<EmulatedBoard*>(pUser)->m_uipEnds.fetch_add(1);
        return true;
    }

    static bool OnOutput(int32_t* pi32Buf, size_t uipFrame, bool /*bPause*/, bool bStop,
                         CJ5HwDevCtrl::DRV_STAT* peStat, void* pUser)
    {
        auto* self = static_cast<EmulatedBoard*>(pUser);
        const size_t uipCall = self->m_uipOutCalls.fetch_add(1);
        if (uipCall < kCallLogMax)
            self->m_aOutCall[uipCall] = {uipFrame, std::this_thread::get_id() == self->m_idTest, bStop};
        int32_t i32Value = 0;
        const size_t uipPoints = self->m_uipPoints;
        int32_t* pFrame = pi32Buf + uipFrame * uipPoints;  // one output channel
        for (size_t s = 0; s < uipPoints; ++s) {
            const size_t uipAbs = self->m_uipOutSamples++;
            switch (self->m_eDrive) {
            case EDrive::Step:
                i32Value = uipAbs >= self->m_uipStepAt ? 1000 : 0;
                break;
            case EDrive::Constant:
                i32Value = 5000;
                break;
            case EDrive::RestOnStop:
                i32Value = bStop ? 7 : 2000;
                break;
            case EDrive::NeverAtRest:
                i32Value = 2000;
                break;
            }
            pFrame[s] = i32Value;
        }
        if (self->m_eDrive != EDrive::NeverAtRest && bStop)
            *peStat = DRV_STAT_REST;
        else
            *peStat = DRV_STAT_ACTIVE;
        if (bStop)
            self->m_uipStopCalls.fetch_add(1);
        return true;
    }

    static bool OnInput(int32_t* pi32Buf, size_t uipFrame, bool /*bPause*/, bool /*bStop*/, void* pUser)
    {
        auto* self = static_cast<EmulatedBoard*>(pUser);
        if (self->m_bStallOnce.exchange(false)) {
            // Hold the wave-in thread until the board has noticed, and a while longer.
            (void)WaitUntil([&] { return self->m_dev.IsIrregStop(nullptr); }, 5s);
            j5_plus::common::SleepFor(800ms);
        }
        const size_t uipInCh = self->m_uipInCh;
        const size_t uipPoints = self->m_uipPoints;
        const int32_t* pFrame = pi32Buf + uipFrame * uipPoints * uipInCh;
        const size_t uipBase = self->m_uipInSamples.load();
        for (size_t s = 0; s < uipPoints && uipBase + s < kRecordSamples; ++s)
            for (size_t c = 0; c < uipInCh && c < kInChMax; ++c)
                self->m_aiInput[(uipBase + s) * kInChMax + c] = pFrame[s * uipInCh + c];
        self->m_uipInSamples.store(uipBase + uipPoints);
        return true;
    }

    static bool OnRmtCtrl(bool bChanged, const CJ5HwRmtStateIn& rmtIn, CJ5HwRmtStateOut* pRmtOut, void* pUser)
    {
        auto* self = static_cast<EmulatedBoard*>(pUser);
        const size_t uipTick = self->m_uipTicks.load();
        if (uipTick < kTickLogMax) {
            TICK& t = self->m_aTick[uipTick];
            t.bChanged = bChanged;
            t.eCode1 = rmtIn.GetState(static_cast<RMT_IN>(1));
            t.eCode2 = rmtIn.GetState(static_cast<RMT_IN>(2));
            t.eCode3 = rmtIn.GetState(static_cast<RMT_IN>(3));
            t.eCode101 = rmtIn.GetState(static_cast<RMT_IN>(101));
        }
        // The engine reports "test running" (6) while the start signal (3) is on.
        (void)pRmtOut->SetState(static_cast<RMT_OUT>(6), rmtIn.IsActive(static_cast<RMT_IN>(3)));
        self->m_uipTicks.store(uipTick + 1);
        return true;
    }

    CJ5HwDevCtrl m_dev;
    CEmuPage m_page;
    CComEnvExcSys m_sys;
    std::thread::id m_idTest;
    EDrive m_eDrive = EDrive::Constant;
    size_t m_uipStepAt = 0;
    size_t m_uipInCh = 3;
    size_t m_uipPoints = kPoints;  // samples per frame
    size_t m_uipOutSamples = 0;    // wave-out thread (and the pre-write before it starts)
    std::atomic<size_t> m_uipOutCalls{0};
    std::atomic<size_t> m_uipStopCalls{0};
    std::array<OUT_CALL, kCallLogMax> m_aOutCall{};
    std::atomic<size_t> m_uipInSamples{0};
    std::vector<int32_t> m_aiInput;
    std::atomic<bool> m_bStallOnce{false};
    std::atomic<size_t> m_uipTicks{0};
    std::vector<TICK> m_aTick;
    std::atomic<size_t> m_uipStarts{0};
    std::atomic<size_t> m_uipEnds{0};
};

// A 0 -> 1000 step on output 0 comes back, through the engine's callbacks, as 1001 on the
// inputs the loopback map feeds exactly 52 samples later; an input nothing feeds reads 1.
TEST_F(EmulatedBoard, OutputStepReachesTheMappedInputsFiftyTwoSamplesLater)
{
    OpenDriveRig();
    m_page.Store(CEmuPage::sm_uLoopMap + 2, 0xFF);  // input 2 unfed
    m_eDrive = EDrive::Step;
    m_uipStepAt = 5 * kPoints + 100;  // in the middle of a frame the wave-out thread writes
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(kRecordSamples)) << "the inputs stopped coming";
    ASSERT_TRUE(m_dev.StopRealIo(nullptr));
    ASSERT_TRUE(m_dev.EndOperation(nullptr));
    EXPECT_EQ(m_uipStarts.load(), 1u);
    EXPECT_EQ(m_uipEnds.load(), 1u);

    const size_t uipArrive = m_uipStepAt + kRespDelay;
    for (size_t t = 0; t < kRecordSamples; ++t) {
        const int32_t i32Fed = t >= uipArrive ? 1001 : 1;
        ASSERT_EQ(In(0, t), i32Fed) << "input 0, sample " << t;
        ASSERT_EQ(In(1, t), i32Fed) << "input 1, sample " << t;
        ASSERT_EQ(In(2, t), 1) << "input 2, sample " << t;
    }
    uint64_t ui64InNs = 0;
    uint64_t ui64OutNs = 0;
    ASSERT_TRUE(m_dev.GetRealOpeTime(&ui64InNs, &ui64OutNs));
    EXPECT_GT(ui64InNs, 0u);
    EXPECT_GT(ui64OutNs, 0u);
    EXPECT_FALSE(m_dev.GetRealOpeTime(nullptr, &ui64OutNs));
}

// With W = 4 of F = 16 the start writes frames 0 to 3 itself, before the DMA runs; the
// wave-out thread goes on at frame 4.
TEST_F(EmulatedBoard, StartPreWritesTheFirstWFrames)
{
    OpenDriveRig();
    StartRun(16, 4);
    ASSERT_TRUE(WaitUntil([&] { return m_uipOutCalls.load() >= 8; }, 10s));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(m_aOutCall[i].bOnCaller) << "call " << i;
        EXPECT_EQ(m_aOutCall[i].uipFrame, i) << "call " << i;
    }
    EXPECT_FALSE(m_aOutCall[4].bOnCaller);
    EXPECT_EQ(m_aOutCall[4].uipFrame, 4u);
    ASSERT_TRUE(InputSamplesReach(20 * kPoints));
    EXPECT_FALSE(m_dev.IsIrregStop(nullptr)) << "reason " << Reason();
    // The capacities are F on the input side and W on the output side.
    const auto [ui8InCap, ui8InRecent, ui8InMax] = m_dev.GetInputDMALoadInfo();
    const auto [ui8OutCap, ui8OutRecent, ui8OutMax] = m_dev.GetOutputDMALoadInfo();
    EXPECT_EQ(ui8InCap, 16);
    EXPECT_EQ(ui8OutCap, 4);
    EXPECT_GE(ui8InMax, ui8InRecent);
    EXPECT_GE(ui8OutMax, ui8OutRecent);
    EXPECT_GE(ui8InMax, 1);
    EXPECT_LE(ui8OutMax, 4) << "the thread keeps W frames queued";
}

TEST_F(EmulatedBoard, WithoutPreWrittenFramesTheDriveRunsDry)
{
    OpenDriveRig();
    StartRun(16, 0);
    ASSERT_TRUE(WaitUntil([&] { return Reason() == DEV_IRREG_STOP_OUT_UNDERRUN; }, 10s))
        << "reason " << Reason();
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.SetFs(kFs10240, nullptr, false, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_IRREG_STOP);
    (void)m_dev.StopRealIo(nullptr);
    EXPECT_TRUE(m_dev.EndOperation(nullptr));
    EXPECT_TRUE(m_dev.DisableOutput(nullptr)) << "allowed after an irregular stop";
}

// An input callback that stalls longer than the ring lasts: the wave-in thread finds more
// frames waiting than the ring holds, records the overrun and silences the drive.
TEST_F(EmulatedBoard, StalledInputCallbackOverrunsTheRing)
{
    OpenDriveRig();
    m_eDrive = EDrive::Constant;
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(4 * kPoints));
    ASSERT_FALSE(OutputRingIsSilent());
    m_bStallOnce.store(true);
    ASSERT_TRUE(WaitUntil([&] { return Reason() == DEV_IRREG_STOP_INP_OVERRUN; }, 20s))
        << "reason " << Reason();
    EXPECT_TRUE(WaitUntil([&] { return OutputRingIsSilent(); }, 10s)) << "the drive was not silenced";
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.BeginOperation(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_IRREG_STOP);
    (void)m_dev.StopRealIo(nullptr);
    (void)m_dev.EndOperation(nullptr);
}

struct SwitchCase {
    const char* name;
    uint8_t ui8Bit;
    DEV_IRREG_STOP eReason;
};
class PanelSwitch : public EmulatedBoard, public ::testing::WithParamInterface<SwitchCase> {};

// The panel's emergency-stop and stop switches (page byte 602) stop the drive with their own
// reason, which a later status poll does not replace.
TEST_P(PanelSwitch, StopsTheDriveWithItsReason)
{
    OpenDriveRig();
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(4 * kPoints));
    m_page.Store(CEmuPage::sm_uSwitches, GetParam().ui8Bit);
    ASSERT_TRUE(WaitUntil([&] { return m_dev.IsIrregStop(nullptr); }, 5s)) << "the switch went unnoticed";
    EXPECT_EQ(Reason(), GetParam().eReason);
    EXPECT_TRUE(WaitUntil([&] { return OutputRingIsSilent(); }, 5s)) << "the drive was not silenced";
    j5_plus::common::SleepFor(600ms);  // three polls of the fault watch
    EXPECT_EQ(Reason(), GetParam().eReason);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.SetRmtCtrl(CComEnvRmtCtrl(), &eResult));
    EXPECT_EQ(eResult, IO_RESULT_IRREG_STOP);
    m_page.Store(CEmuPage::sm_uSwitches, 0);
    (void)m_dev.StopRealIo(nullptr);
    EXPECT_TRUE(m_dev.EndOperation(nullptr));
    EXPECT_TRUE(m_dev.DisableOutput(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PanelSwitch,
    ::testing::Values(SwitchCase{"EmergencyStop", CEmuPage::sm_ui8SwitchEStop, DEV_IRREG_STOP_EMG_STOP},
                      SwitchCase{"StopSwitch", CEmuPage::sm_ui8SwitchStop, DEV_IRREG_STOP_STOP_SW}),
    [](const auto& info) { return std::string(info.param.name); });

// Contacts from page byte 601 reach the engine as the states of their signals, tick by tick:
// an edge lasts exactly one tick; code 1 needs both its contacts (AND), code 3 either (OR); an
// inverted contact is active while open; an unassigned code keeps its default. The engine's
// output states come back as contact bits in byte 600.
TEST_F(EmulatedBoard, RemoteContactsFollowTheTicks)
{
    Open(Modules({{1, 0x20201}}), nullptr, Inputs({{1, 0, 1}}));
    CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(0, Signal(true, 3, true));
    rmt.SetRmtInByIndex(1, Signal(true, 1, true));
    rmt.SetRmtInByIndex(2, Signal(true, 1, true));
    rmt.SetRmtInByIndex(3, Signal(true, 101, false));
    rmt.SetRmtInByIndex(4, Signal(true, 3, true));
    rmt.SetRmtOutByIndex(0, Signal(false, 6, true));
    rmt.SetRmtOutByIndex(1, Signal(false, 7, false));
    rmt.SetRmtOutByIndex(2, Signal(false, 6, false));
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetRmtCtrl(rmt, &eResult)) << eResult;
    ASSERT_TRUE(m_dev.StartRmtCtrl(&eResult)) << eResult;
    ASSERT_TRUE(WaitUntil([&] { return m_uipTicks.load() >= 3; }, 10s)) << "no contact ticks";

    // Contacts all open: code 1 (AND of two open contacts) off, code 2 (no contact) on,
    // code 101 (inverted, open) on, code 3 off.
    const TICK first = m_aTick[m_uipTicks.load() - 1];
    EXPECT_EQ(first.eCode1, CJ5HwRmtStateIn::STATE_INACTIVE);
    EXPECT_EQ(first.eCode2, CJ5HwRmtStateIn::STATE_ACTIVE);
    EXPECT_EQ(first.eCode101, CJ5HwRmtStateIn::STATE_ACTIVE);
    EXPECT_EQ(first.eCode3, CJ5HwRmtStateIn::STATE_INACTIVE);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteOut), 0x06) << "outputs 1 and 2 are inverted";

    // One of code 1's contacts is not enough; contact 4 alone raises code 3.
    const size_t uipBefore = m_uipTicks.load();
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x12);
    ASSERT_TRUE(WaitUntil([&] { return m_uipTicks.load() >= uipBefore + 4; }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return m_page.Load(CEmuPage::sm_uRemoteOut) == 0x03; }, 5s))
        << "output 0 follows the engine's signal 6, output 2 is its inverse";
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x16);  // both of code 1's contacts
    const size_t uipSecond = m_uipTicks.load();
    ASSERT_TRUE(WaitUntil([&] { return m_uipTicks.load() >= uipSecond + 4; }, 10s));
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x00);
    const size_t uipRelease = m_uipTicks.load();
    ASSERT_TRUE(WaitUntil([&] { return m_uipTicks.load() >= uipRelease + 4; }, 10s));
    ASSERT_TRUE(m_dev.StopRmtCtrl(&eResult));
    const size_t uipEnd = std::min(m_uipTicks.load(), kTickLogMax);

    // Every code's states go 0 -> 1 -> 2 ... 2 -> 3 -> 0, each edge for exactly one tick, and
    // the changed flag is set exactly on the edge ticks.
    const auto sequence = [&](auto member) {
        std::vector<CJ5HwRmtStateIn::STATE> v;
        for (size_t i = uipBefore; i < uipEnd; ++i)
            if (v.empty() || v.back() != m_aTick[i].*member ||
                m_aTick[i].*member == CJ5HwRmtStateIn::STATE_RISE ||
                m_aTick[i].*member == CJ5HwRmtStateIn::STATE_FALL)
                v.push_back(m_aTick[i].*member);
        if (!v.empty() && v.front() == CJ5HwRmtStateIn::STATE_INACTIVE)
            v.erase(v.begin());  // ticks before the contacts changed
        return v;
    };
    using S = CJ5HwRmtStateIn::STATE;
    const std::vector<S> vctUpDown = {S::STATE_RISE, S::STATE_ACTIVE, S::STATE_FALL, S::STATE_INACTIVE};
    EXPECT_EQ(sequence(&TICK::eCode3), vctUpDown);
    EXPECT_EQ(sequence(&TICK::eCode1), vctUpDown);
    EXPECT_EQ(sequence(&TICK::eCode2), (std::vector<S>{S::STATE_ACTIVE}));
    size_t uipEdges = 0;
    for (size_t i = uipBefore; i < uipEnd; ++i) {
        const TICK& t = m_aTick[i];
        const bool bEdge = t.eCode1 == S::STATE_RISE || t.eCode1 == S::STATE_FALL ||
                           t.eCode3 == S::STATE_RISE || t.eCode3 == S::STATE_FALL ||
                           t.eCode101 == S::STATE_RISE || t.eCode101 == S::STATE_FALL;
        EXPECT_EQ(t.bChanged, bEdge) << "tick " << i;
        uipEdges += t.bChanged ? 1 : 0;
    }
    EXPECT_EQ(uipEdges, 3u) << "code 3 up, code 1 up, both down together";
}

// Once the engine reports its drive at rest, the frames it queued before still play: on the
// loopback every active frame arrives whole, the rest frames follow, then silence.
TEST_F(EmulatedBoard, StopPlaysTheQueuedDriveOutBeforeTheSilence)
{
    OpenDriveRig();
    m_eDrive = EDrive::RestOnStop;
    // The wave threads' 30 ms poll runs out between two of these frames.

    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(2 * m_uipPoints));
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.StopRealIo(&eResult)) << eResult;
    EXPECT_FALSE(m_dev.IsRealIoBusy());
    EXPECT_EQ(m_dev.GetOutStat(), DRV_STAT_REST);
    EXPECT_GE(m_uipStopCalls.load(), 4u + 2u) << "came to rest before W + 2 frames at rest";
    EXPECT_TRUE(OutputRingIsSilent()) << "the silence was refilled with drive";

    // Input values: 2001 for the active drive, 8 for the frames at rest, 1 for the silence.
    const size_t uipN = m_uipInSamples.load();
    size_t t = kRespDelay;
    while (t < uipN && In(0, t) == 2001)
        ++t;
    const size_t uipRestStart = t;
    while (t < uipN && In(0, t) == 8)
        ++t;
    ASSERT_LT(uipRestStart, uipN) << "no frame at rest arrived";
    EXPECT_EQ((uipRestStart - kRespDelay) % m_uipPoints, 0u) << "the active drive was cut inside a frame";
    EXPECT_GE(t - uipRestStart, 2 * m_uipPoints) << "the silence came before two frames at rest had played";
    for (; t < uipN; ++t)
        ASSERT_EQ(In(0, t), 1) << "sample " << t << " after the silence began";
    EXPECT_TRUE(m_dev.EndOperation(nullptr));
}

// An engine whose drive never comes to rest: the stop still silences the board and ends the
// run, and says that it did not end in order.
TEST_F(EmulatedBoard, StopWithoutRestEndsTheRunAndSaysSo)
{
    OpenDriveRig();
    m_eDrive = EDrive::NeverAtRest;
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(4 * kPoints));
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.StopRealIo(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_OPE_ERR);
    EXPECT_FALSE(m_dev.IsRealIoBusy());
    EXPECT_TRUE(OutputRingIsSilent()) << "the silence was refilled with drive";
    const size_t uipInAfterStop = m_uipInSamples.load();
    j5_plus::common::SleepFor(200ms);
    EXPECT_EQ(m_uipInSamples.load(), uipInAfterStop) << "the wave threads still run";
    EXPECT_TRUE(m_dev.EndOperation(&eResult)) << eResult;
    EXPECT_TRUE(m_dev.Detach(&eResult)) << eResult;
    EXPECT_FALSE(m_dev.IsAttach());
}

// A run started again after a stop, without a new `BeginOperation`, begins with the engine not
// told to stop, and runs on from where the rings stopped.
TEST_F(EmulatedBoard, RestartWithoutNewSetUpIsNotStopping)
{
    OpenDriveRig();
    m_eDrive = EDrive::RestOnStop;
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(4 * kPoints));
    ASSERT_TRUE(m_dev.StopRealIo(nullptr));
    const size_t uipStopCallsBefore = m_uipStopCalls.load();
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.StartRealIo(&eResult)) << eResult;
    const size_t uipInBefore = m_uipInSamples.load();
    ASSERT_TRUE(InputSamplesReach(uipInBefore + 8 * kPoints)) << "the second run did not stream";
    EXPECT_EQ(m_uipStopCalls.load(), uipStopCallsBefore) << "the second run was told to stop";
    EXPECT_EQ(m_dev.GetOutStat(), DRV_STAT_ACTIVE);
    EXPECT_FALSE(m_dev.IsIrregStop(nullptr)) << "reason " << Reason();
    ASSERT_TRUE(m_dev.StopRealIo(&eResult)) << eResult;
    EXPECT_TRUE(m_dev.EndOperation(nullptr));
}

// Another board object (a query, or a second engine) can neither take the board nor, when it
// is dropped, close it under the run that holds it.
TEST_F(EmulatedBoard, OtherObjectsLeaveTheHeldBoardAlone)
{
    OpenDriveRig();
    m_eDrive = EDrive::RestOnStop;
    StartRun(16, 4);
    ASSERT_TRUE(InputSamplesReach(4 * kPoints));
    {
        CJ5HwDevCtrl other;
        IO_RESULT eResult = IO_RESULT_NONE;
        EXPECT_FALSE(other.Attach(&eResult));
        EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
        EXPECT_TRUE(other.IsAttach());
        CComModuleInfo modules = Modules({{9, 0x20203}});
        EXPECT_FALSE(other.GetModuleInfo(&modules, nullptr, nullptr, nullptr, &eResult));
        EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
        EXPECT_EQ(modules.GetElmNum(), 1u) << "the target was changed";
        EXPECT_FALSE(other.Detach(&eResult)) << "a non-holder released the board";
    }
    const size_t uipIn = m_uipInSamples.load();
    EXPECT_TRUE(InputSamplesReach(uipIn + 4 * kPoints)) << "the run stopped when the other object went";
    EXPECT_TRUE(m_dev.IsAttach());
    EXPECT_FALSE(m_dev.IsIrregStop(nullptr)) << "reason " << Reason();
    EXPECT_FALSE(m_dev.SetEmulation(false)) << "emulation changed while reserved";
    EXPECT_TRUE(m_dev.GetEmulation());
    EXPECT_FALSE(m_dev.SetCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr));
    const size_t uipInBeforeStop = m_uipInSamples.load();
    EXPECT_TRUE(InputSamplesReach(uipInBeforeStop + kPoints)) << "SetCallback replaced the callbacks";

    // While it runs: the rate stays (20, not 13) but the ratio is still reported.
    OVS_RAT eOvs = OVS_RAT{};
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.SetFs(static_cast<FSAMP>(18), &eOvs, true, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_OPE_ERR);
    EXPECT_EQ(eOvs, j5_plus::common::matmrf::OVS_RAT_100);
    EXPECT_EQ(m_dev.GetRespDelay(&eResult), kRespDelay);
    EXPECT_FALSE(m_dev.InitAll(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_REAL_IO_BUSY);
    EXPECT_FALSE(m_dev.Calibration(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_REAL_IO_BUSY);
    // Detach stops the run itself.
    EXPECT_TRUE(m_dev.Detach(&eResult)) << eResult;
    EXPECT_FALSE(m_dev.IsAttach());
}

TEST_F(EmulatedBoard, FrameSettingsAreKeptWhenRefused)
{
    OpenDriveRig();
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetFrameNum(16, 1024, 4, true, &eResult));
    for (const auto& [f, p, w] :
         {std::tuple<size_t, size_t, size_t>{17, 1024, 4}, {16, 0, 4}, {4, 1024, 5}}) {
        EXPECT_FALSE(m_dev.SetFrameNum(f, p, w, true, &eResult));
        EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    }
    EXPECT_EQ(std::get<0>(m_dev.GetInputDMALoadInfo()), 16);
    EXPECT_EQ(std::get<0>(m_dev.GetOutputDMALoadInfo()), 4);
    EXPECT_FALSE(m_dev.StartRealIo(&eResult)) << "started without BeginOperation";
    EXPECT_EQ(eResult, IO_RESULT_OPE_ERR);
    EXPECT_FALSE(m_dev.StopRealIo(&eResult)) << "stopped while not running";
    EXPECT_EQ(eResult, IO_RESULT_OPE_ERR);
    OVS_RAT eOvs = OVS_RAT{};
    ASSERT_TRUE(m_dev.SetFs(static_cast<FSAMP>(18), &eOvs, false, &eResult));
    EXPECT_EQ(eOvs, j5_plus::common::matmrf::OVS_RAT_10);
    EXPECT_TRUE(m_dev.SetAllChLedStatus(LED_STATUS_BLINK_1, &eResult)) << eResult;
    EXPECT_TRUE(m_dev.BlinkLedOutCh(1, 0, true, &eResult)) << eResult;
    EXPECT_TRUE(m_dev.BlinkErrRedLedInCh(1, 2, &eResult)) << eResult;
}

// ---- Calibration and the IEPE settling wait ----

class IepeBoard : public EmulatedBoard {
protected:
    // Two IEPE inputs on a module that reports disconnection, no drive, 5120 Hz.
    void OpenIepeRig()
    {
        m_uipInCh = 2;
        Open(Modules({{1, 0x20301}}), nullptr, Inputs({{1, 0, 5}, {1, 1, 5}}), kFs5120);
    }

    j5_plus::com_system::CComIepeStablevoltInfo Report() const
    {
        j5_plus::com_system::CComIepeStablevoltInfo info;
        EXPECT_TRUE(m_dev.GetIepeStablevoltInfo(&info));
        return info;
    }

    // A shaker plant whose input 0 carries an IEPE bias of `dVolt` that does not decay.
    std::unique_ptr<j5_test::CScopedEnv> BiasedPlant(double dVolt)
    {
        const std::string strPath = (m_dir / "iepe.plant").string();
        std::ofstream out(strPath);
        out << "plant shaker\niepe 0 " << dVolt << " 3600\n";
        out.close();
        return std::make_unique<j5_test::CScopedEnv>("J5_EMU_PLANT", strPath);
    }
};

TEST_F(IepeBoard, WithoutIepeChannelsTheWaitIsSkipped)
{
    Open(Modules({{1, 0x20201}}), nullptr, Inputs({{1, 0, 1}}));
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.Calibration(&eResult)) << eResult;
    const auto info = Report();
    EXPECT_EQ(info.GetStatusKind(), 2);
    EXPECT_EQ(info.GetFinishKind(), 3);
    EXPECT_EQ(info.GetElmNum(), 0u);
}

// On the loopback the IEPE inputs sit at a count of 1: they settle after 5 s of samples, and
// the engine's callbacks and frame settings are back afterwards.
TEST_F(IepeBoard, SettledChannelsEndTheWait)
{
    OpenIepeRig();
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetFrameNum(4, kPoints, 2, true, &eResult));
    ASSERT_TRUE(m_dev.BeginOperation(&eResult)) << eResult;  // replaced by the wait's own set-up
    ASSERT_TRUE(m_dev.Calibration(&eResult)) << eResult;
    const auto info = Report();
    EXPECT_EQ(info.GetStatusKind(), 2);
    EXPECT_EQ(info.GetFinishKind(), 1);
    ASSERT_EQ(info.GetElmNum(), 2u);
    for (uint64_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(info[i].GetReadyFlag()) << i;
        EXPECT_EQ(info[i].GetModuleID(), 1u);
        EXPECT_EQ(info[i].GetChIndex(), i);
        EXPECT_NEAR(info[i].GetVolt(), CJ5HwDevCtrl::sm_dCoefConvADToVType2nd, 1e-12);
    }
    EXPECT_EQ(j5_plus::j5_hw::GetIepeSteadyWatch().GetRequiredCount(), 25600u) << "5 s at 5120 Hz";
    EXPECT_EQ(m_uipInSamples.load(), 0u) << "the engine's callback saw the wait's frames";
    EXPECT_EQ(std::get<0>(m_dev.GetInputDMALoadInfo()), 4) << "frame settings not restored";
    EXPECT_EQ(std::get<0>(m_dev.GetOutputDMALoadInfo()), 2);

    // The engine begins its operation again; then its own run works as before.
    EXPECT_FALSE(m_dev.StartRealIo(&eResult)) << "started on the wait's released set-up";
    EXPECT_EQ(eResult, IO_RESULT_OPE_ERR);
    ASSERT_TRUE(m_dev.BeginOperation(&eResult)) << eResult;
    ASSERT_TRUE(m_dev.StartRealIo(&eResult)) << eResult;
    EXPECT_TRUE(InputSamplesReach(4 * kPoints));
    ASSERT_TRUE(m_dev.StopRealIo(&eResult)) << eResult;
    EXPECT_TRUE(m_dev.EndOperation(nullptr));
    EXPECT_FALSE(m_dev.GetChDisconnect(1, 0)) << "the emulator reports every sensor connected";
}

// A bias of 0.15 V never settles: the wait gives up after 60 s and still succeeds.
TEST_F(IepeBoard, UnsettledChannelTimesOut)
{
    // A minute of board time; at least four times faster than real time here.
    const j5_plus::common::ScopedTimeScale scale(std::max(j5_plus::common::GetTimeScale(), 4.0));
    const auto plant = BiasedPlant(0.15);
    OpenIepeRig();
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.Calibration(&eResult)) << eResult;
    const auto info = Report();
    EXPECT_EQ(info.GetStatusKind(), 2);
    EXPECT_EQ(info.GetFinishKind(), 2);
    ASSERT_EQ(info.GetElmNum(), 2u);
    EXPECT_FALSE(info[0].GetReadyFlag());
    // Still outside the band: the bias decays with its 3600 s time constant only.
    EXPECT_GT(info[0].GetVolt(), 0.1);
    EXPECT_LE(info[0].GetVolt(), 0.15);
    EXPECT_TRUE(info[1].GetReadyFlag());
}

// `StopIepeStableWait` from another thread ends a wait in progress at the next frame.
TEST_F(IepeBoard, StopRequestEndsTheWait)
{
    const auto plant = BiasedPlant(0.15);
    OpenIepeRig();
    std::atomic<bool> bSawWaiting{false};
    std::thread status([&] {
        if (WaitUntil([&] { return Report().GetStatusKind() == 1; }, 30s)) {
            bSawWaiting.store(true);
            j5_plus::common::SleepFor(500ms);
            m_dev.StopIepeStableWait();
        }
    });
    IO_RESULT eResult = IO_RESULT_NONE;
    const bool bCalib = m_dev.Calibration(&eResult);
    status.join();
    ASSERT_TRUE(bCalib) << eResult;
    ASSERT_TRUE(bSawWaiting.load()) << "the wait was never reported as running";
    const auto info = Report();
    EXPECT_EQ(info.GetStatusKind(), 2);
    EXPECT_EQ(info.GetFinishKind(), 1);
    ASSERT_EQ(info.GetElmNum(), 2u);
    EXPECT_FALSE(info[0].GetReadyFlag());
}

// ---- Queries ----

TEST_F(EmulatedBoard, QueriesOpenAndReleaseTheEmulator)
{
    CComModuleInfo modules = Modules({{9, 0x20203}});
    std::string strDrvVer;
    unsigned int uiIfVer = 0;
    std::vector<unsigned int> vctFpga = {77};
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetEmulation(true));
    ASSERT_TRUE(m_dev.GetModuleInfo(&modules, &strDrvVer, &uiIfVer, &vctFpga, &eResult)) << eResult;
    EXPECT_EQ(modules.GetElmNum(), 0u) << "a fresh emulator carries no modules";
    EXPECT_EQ(strDrvVer, "9.9.999.9");
    EXPECT_EQ(uiIfVer, 9999u);
    EXPECT_TRUE(vctFpga.empty());
    EXPECT_FALSE(m_dev.IsAttach()) << "the query kept the board";
    EXPECT_FALSE(m_dev.GetEmulation()) << "the opening consumes the request";

    std::string strIfVer;
    unsigned int uiDrvVer = 0;
    m_dev.GetDriverVersionString(&strDrvVer, &uiDrvVer, &strIfVer, &uiIfVer);
    EXPECT_EQ(uiDrvVer, 0x0909E709u);
    EXPECT_EQ(strIfVer, "0X270F");
    EXPECT_TRUE(m_dev.CheckDriverVersion());

    // The board can be attached again at once.
    OpenDriveRig();
    EXPECT_EQ(m_dev.GetRespDelay(&eResult), kRespDelay);
}

// On the rig of the module-scan tests: the board's own modules with their FPGA versions, and
// the sensor sheets of three channels, one of them without a chip (a cleared record, not a
// failure).
TEST_F(EmulatedBoard, QueriesReadTheRigsModulesAndSensorSheets)
{
    const j5_test::CScopedEnv plant("J5_EMU_PLANT", std::string(J5_TEST_DATA_DIR) + "/teds_rig.plant");
    CComModuleInfo modules;
    std::vector<unsigned int> vctFpga;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.SetEmulation(true));
    ASSERT_TRUE(m_dev.GetModuleInfo(&modules, nullptr, nullptr, &vctFpga, &eResult)) << eResult;
    ASSERT_EQ(modules.GetElmNum(), 3u);
    EXPECT_EQ(modules[0].GetModuleID(), 3);
    EXPECT_EQ(modules[1].GetModuleType(), CComModuleInfoElm::MODULE_TYPE_INP8_GEN2);
    EXPECT_EQ(modules[2].GetModuleID(), 7);
    EXPECT_EQ(vctFpga, (std::vector<unsigned int>{0xFFFF, 0xFFFF, 0xFFFF}));

    CJ5HwDevCtrl::UintArray aModule;
    CJ5HwDevCtrl::UintArray aCh;
    aModule.assign({3, 3, 1});
    aCh.assign({1, 0, 6});
    j5_plus::com_system::CComTedsDataInfo list;
    list.Add(j5_plus::com_system::CComTedsDataElm());  // replaced, not added to
    ASSERT_TRUE(m_dev.SetEmulation(true));
    ASSERT_TRUE(m_dev.GetTedsDataList(aModule, aCh, &list, &eResult)) << eResult;
    ASSERT_EQ(list.GetElmNum(), 3u);
    EXPECT_EQ(list[0].GetModuleID(), 3);
    EXPECT_EQ(list[0].GetChNo(), 1);
    EXPECT_EQ(list[0].GetTedsDataElmV10().GetSerialNumber(), 999999u);
    EXPECT_EQ(list[1].GetModuleID(), -1) << "no chip on module 3 input 0";
    EXPECT_EQ(list[2].GetModuleID(), 1);
    EXPECT_EQ(list[2].GetChNo(), 6);
    EXPECT_FALSE(m_dev.IsAttach());
}

}  // namespace
