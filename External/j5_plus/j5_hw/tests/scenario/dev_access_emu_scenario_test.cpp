#include "common/thread_event.h"
#include "j5_hw/dev_access_emu.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;
namespace te = j5_plus::common::thread_event;
using FSAMP = j5_plus::com_def::comdefsystemconst::FSAMP;

constexpr FSAMP kFs10240 = static_cast<FSAMP>(9);
constexpr uint64_t kEventWaitMs = 20000;

using j5_test::CScopedEnv;

bool Signalled(void* hEvent, uint64_t ui64TimeOutMs = kEventWaitMs)
{
    return te::WaitForEvent(hEvent, ui64TimeOutMs) == te::WAIT_RETURN_SIGNALED;
}

std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An open emulator in the test's own folder, its rings mapped, at 10240 Hz, with the test's
// own view of the shared page.
class EmuBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_emu.OpenDeviceDriver(&eResult));
        ASSERT_EQ(eResult, IO_RESULT_SUCCESS);
        ASSERT_TRUE(m_emu.MMap(&m_pInp, &m_pOut, nullptr));
        ASSERT_TRUE(m_emu.IOCtlSetSampFreq(kFs10240, nullptr));
        std::string strWhy;
        ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
    }

    void TearDown() override
    {
        m_page.Close();
        (void)m_emu.IOCtlStopDma(nullptr);
        (void)m_emu.CloseDeviceDriver(nullptr);
    }

    // P samples x F frames, ring starts, the given channel counts.
    DMA_INFO Setup(uint32_t uSamples, uint32_t uFrames, bool bRepeat, uint32_t uOut, uint32_t uIn) const
    {
        DMA_INFO info;
        info.ui32FramePoints = uSamples;
        info.ui32FrameNum = uFrames;
        info.bRepeat = bRepeat;
        info.pi32OutBuf = uOut != 0 ? m_pOut : nullptr;
        info.ui32OutChNum = uOut;
        info.ui32OutBufLen = uSamples * uFrames * uOut * 4;
        info.pi32InpBuf = m_pInp;
        info.ui32InpChNum = uIn;
        info.ui32InpBufLen = uSamples * uFrames * uIn * 4;
        return info;
    }

    uint32_t Written()
    {
        uint32_t ui32Written = 0;
        uint32_t ui32Released = 0;
        EXPECT_TRUE(m_emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32Written, &ui32Released, nullptr));
        return ui32Written;
    }

    uint32_t Taken()
    {
        uint32_t ui32Taken = 0;
        uint32_t ui32Filled = 0;
        EXPECT_TRUE(m_emu.IOCtlGetDmaOutBufCurFrameCntEx(&ui32Taken, &ui32Filled, nullptr));
        return ui32Taken;
    }

    DEV_IRREG_STOP Reason()
    {
        DEV_IRREG_STOP eReason = DEV_IRREG_STOP_NONE;
        EXPECT_TRUE(m_emu.IOCtlGetStatus(&eReason, nullptr, nullptr));
        return eReason;
    }

    bool Running()
    {
        bool bRunning = false;
        EXPECT_TRUE(m_emu.IOCtlGetStatus(nullptr, &bRunning, nullptr));
        return bRunning;
    }

    // Lets the emulator's own clock run: `n` periods of the contact timer pass.
    void LetTimerTick(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Signalled(m_emu.GetTimerEvent())) << "the contact timer stopped";
    }

    CDevAccessEmu m_emu;
    CEmuPage m_page;
    int32_t* m_pInp = nullptr;
    int32_t* m_pOut = nullptr;
};

TEST_F(EmuBoard, PageStartsEmptyAndLivesInTheWorkingFolderAsLongAsTheEmulator)
{
    for (size_t i = 0; i < CEmuPage::sm_uRemoteOut; ++i)
        ASSERT_EQ(m_page.Load(i), 0xFF) << "byte " << i;
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteOut), 0);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteIn), 0);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uSwitches), 0);
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "hw_emu_key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 603);

    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.OpenDeviceDriver(&eResult)) << "opened twice";
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    ASSERT_TRUE(m_emu.CloseDeviceDriver(&eResult));
    EXPECT_EQ(::stat((m_dir / "hw_emu_key").c_str(), &st), -1) << "the page goes with the emulator";
    EXPECT_FALSE(m_emu.CloseDeviceDriver(&eResult)) << "closed twice";
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    ASSERT_TRUE(m_emu.OpenDeviceDriver(&eResult)) << "an emulator opens again after closing";
}

// One output and two inputs with the tables' loopback map (both inputs fed by output 0): a
// step from 0 to 1000 arrives on both inputs exactly 52 samples later as 1001, and the inputs
// read 1 before. The run is non-repeating, so the input ring holds its final frames.
TEST_F(EmuBoard, OutputStepArrivesFiftyTwoSamplesLater)
{
    ASSERT_TRUE(m_emu.SetChTables({{0, {0}, {0, 1}}}));
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 0), 0);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 1), 0);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 2), 0xFF);

    constexpr uint32_t kSamples = 32;
    constexpr uint32_t kFrames = 16;
    constexpr uint32_t kStepAt = 10;
    const DMA_INFO info = Setup(kSamples, kFrames, false, 1, 2);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    for (uint32_t t = 0; t < kSamples * kFrames; ++t)
        m_pOut[t] = t >= kStepAt ? 1000 : 0;
    for (uint32_t f = 0; f < kFrames; ++f)
        ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(f, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(Signalled(m_emu.GetIoCompleteEvent())) << "the run never ended";
    ASSERT_TRUE(m_emu.IOCtlStopDma(nullptr));
    EXPECT_EQ(Written(), kFrames);
    EXPECT_EQ(Taken(), kFrames);
    for (uint32_t t = 0; t < kSamples * kFrames; ++t) {
        const int32_t iExpected = t >= kStepAt + 52 ? 1001 : 1;
        ASSERT_EQ(m_pInp[2 * t], iExpected) << "input 0, sample " << t;
        ASSERT_EQ(m_pInp[2 * t + 1], iExpected) << "input 1, sample " << t;
    }
}

// With the repeat flag clear, the fourth frame of four ends the run: I/O complete, and no
// further frame however long the emulator runs on.
TEST_F(EmuBoard, NonRepeatingRunEndsAfterItsFrames)
{
    const DMA_INFO info = Setup(32, 4, false, 1, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    for (uint32_t f = 0; f < 4; ++f)
        ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(f, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartTimer(10, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(Signalled(m_emu.GetIoCompleteEvent()));
    EXPECT_EQ(Taken(), 4u);
    LetTimerTick(4);  // ten frame periods and more
    EXPECT_EQ(Taken(), 4u);
    EXPECT_EQ(Written(), 4u);
    EXPECT_TRUE(Running()) << "the DMA runs on until it is stopped";
    EXPECT_FALSE(Signalled(m_emu.GetIoCompleteEvent(), 0)) << "one I/O complete per run";
}

// Without output channels nothing ends a non-repeating run.
TEST_F(EmuBoard, RunWithoutOutputsNeverEndsByItself)
{
    const DMA_INFO info = Setup(32, 4, false, 0, 2);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Written() >= 9; }, 20s));
    EXPECT_EQ(Taken(), 0u);
    EXPECT_FALSE(Signalled(m_emu.GetIoCompleteEvent(), 0));
    // Unfed inputs read 1.
    EXPECT_EQ(m_pInp[0], 1);
    EXPECT_EQ(m_pInp[32 * 4 * 2 - 1], 1);
}

TEST_F(EmuBoard, NoFramesUntilInterruptsAreEnabled)
{
    const DMA_INFO info = Setup(32, 16, true, 0, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartTimer(10, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    EXPECT_TRUE(Running());
    LetTimerTick(4);
    EXPECT_EQ(Written(), 0u);
    EXPECT_FALSE(Signalled(m_emu.GetInpBufChgEvent(), 0));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    EXPECT_TRUE(Signalled(m_emu.GetInpBufChgEvent()));
    EXPECT_GT(Written(), 0u);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.IOCtlSetDmaInfo(&info, &eResult)) << "no set-up while the DMA runs";
    EXPECT_EQ(eResult, IO_RESULT_REAL_IO_BUSY);
    ASSERT_TRUE(m_emu.IOCtlStopDma(nullptr));
    EXPECT_FALSE(Running());
}

// The controller reported fewer output frames than the DMA took: underrun, reason 21.
TEST_F(EmuBoard, OutputUnderrunWhenNoFrameIsQueued)
{
    const DMA_INFO info = Setup(32, 4, true, 1, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(0, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(1, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(Signalled(m_emu.GetErrorEvent())) << "no underrun reported";
    EXPECT_GE(Taken(), 2u) << "not before the queued frames were taken";
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_DMA_OUT_UNDERRUN);
    ASSERT_TRUE(m_emu.IOCtlStopDma(nullptr));
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_DMA_OUT_UNDERRUN) << "the flag stays until the next start";
    // A new start clears it (no frames come while interrupts are off).
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(false, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_NONE);
}

// The controller released no input frame while the ring filled up: overrun, reason 22.
TEST_F(EmuBoard, InputOverrunWhenTheRingIsNotReleased)
{
    const DMA_INFO info = Setup(32, 4, true, 0, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishReceive(nullptr, nullptr));  // one released ahead
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(Signalled(m_emu.GetErrorEvent())) << "no overrun reported";
    EXPECT_GE(Written(), 5u) << "not before the ring was full";
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_DMA_INP_OVERRUN);
}

TEST_F(EmuBoard, EmergencyStopSwitchFromThePage)
{
    ASSERT_TRUE(m_emu.IOCtlStartTimer(5, nullptr));
    m_page.Store(CEmuPage::sm_uSwitches, CEmuPage::sm_ui8SwitchEStop);
    ASSERT_TRUE(Signalled(m_emu.GetEmgStopEvent()));
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_EMG_STOP);
    LetTimerTick(3);
    EXPECT_FALSE(Signalled(m_emu.GetEmgStopEvent(), 0)) << "one event per press";
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_EMG_STOP) << "while the switch stays pressed";

    // Released while still pressed: the next pass of the timer thread raises it again.
    ASSERT_TRUE(m_emu.ResetSwState(nullptr));
    EXPECT_TRUE(Signalled(m_emu.GetEmgStopEvent()));

    m_page.Store(CEmuPage::sm_uSwitches, 0);
    EXPECT_TRUE(WaitUntil([&] { return Reason() == DEV_IRREG_STOP_NONE; }, 20s));
    EXPECT_FALSE(Signalled(m_emu.GetStopSwEvent(), 0));
}

TEST_F(EmuBoard, StopSwitchFromThePage)
{
    bool bStop = true;
    ASSERT_TRUE(m_emu.GetStopSw(&bStop, nullptr));
    EXPECT_FALSE(bStop);
    m_page.Store(CEmuPage::sm_uSwitches, CEmuPage::sm_ui8SwitchStop);
    ASSERT_TRUE(Signalled(m_emu.GetStopSwEvent()));
    ASSERT_TRUE(m_emu.GetStopSw(&bStop, nullptr));
    EXPECT_TRUE(bStop);
    EXPECT_EQ(Reason(), DEV_IRREG_STOP_NONE) << "the device layer, not the access, turns it into 26";
    EXPECT_FALSE(Signalled(m_emu.GetEmgStopEvent(), 0));
    // `ResetSwState` leaves the stop switch alone.
    ASSERT_TRUE(m_emu.ResetSwState(nullptr));
    ASSERT_TRUE(m_emu.GetStopSw(&bStop, nullptr));
    EXPECT_TRUE(bStop);
    m_page.Store(CEmuPage::sm_uSwitches, 0);
    EXPECT_TRUE(WaitUntil(
        [&] {
            bool b = true;
            return m_emu.GetStopSw(&b, nullptr) && !b;
        },
        20s));
}

TEST_F(EmuBoard, RemoteContactsThroughThePage)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_emu.SetRmtOut(0x1A5, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteOut), 0xA5) << "the low 8 bits";
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x3C);
    uint32_t ui32In = 0;
    ASSERT_TRUE(m_emu.GetRmtIn(&ui32In, nullptr));
    EXPECT_EQ(ui32In, 0x3Cu);
    EXPECT_FALSE(m_emu.GetRmtIn(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

// A stopped timer keeps its period until `IOCtlInitialize`.
TEST_F(EmuBoard, TimerEventsOutliveTheStopUntilInitialize)
{
    ASSERT_TRUE(m_emu.IOCtlStartTimer(5, nullptr));
    LetTimerTick(2);
    ASSERT_TRUE(m_emu.IOCtlStopTimer(nullptr));
    LetTimerTick(2);

    ASSERT_TRUE(m_emu.IOCtlInitialize(nullptr));
    // The DMA frames are the clock now: 32 samples at 10240 Hz, under a timer period a frame.
    const DMA_INFO info = Setup(32, 16, true, 0, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Written() >= 2; }, 20s));
    (void)te::WaitForEvent(m_emu.GetTimerEvent(), 0);  // one raised before the initialisation
    ASSERT_TRUE(WaitUntil([&] { return Written() >= 12; }, 20s));
    EXPECT_FALSE(Signalled(m_emu.GetTimerEvent(), 0)) << "ten periods without a timer event";
}

TEST_F(EmuBoard, CommandAnswerRaisesItsEvent)
{
    ASSERT_TRUE(m_emu.IOCtlSendCmd(0x04000000, nullptr));
    ASSERT_TRUE(Signalled(m_emu.GetCmdRespEvent()));
    uint32_t ui32Resp = 0;
    ASSERT_TRUE(m_emu.IOCtlRecvCmd(&ui32Resp, nullptr));
    EXPECT_EQ(ui32Resp, 0x06000000u);
}

TEST_F(EmuBoard, ChannelTablesDescribeTheUsedChannels)
{
    // Module 2 with outputs 0 and 3 and inputs 1 and 2, module 5 with inputs 0 to 2.
    ASSERT_TRUE(m_emu.SetChTables({{2, {0, 3}, {1, 2}}, {5, {}, {0, 1, 2}}}));
    EXPECT_EQ(m_page.Load(0), 16);
    EXPECT_EQ(m_page.Load(1), 19);
    EXPECT_EQ(m_page.Load(2), 0xFF);
    const uint8_t aui8Inp[] = {17, 18, 40, 41, 42};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable + i), aui8Inp[i]) << "input " << i;
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable + 5), 0xFF);
    const uint8_t aui8Map[] = {0, 1, 1, 1, 1, 0xFF};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + i), aui8Map[i]) << "map " << i;

    // No outputs: nothing feeds any input.
    ASSERT_TRUE(m_emu.SetChTables({{1, {}, {0, 1}}}));
    EXPECT_EQ(m_page.Load(0), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 1), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable + 2), 0xFF) << "entries of the earlier table are gone";
}

// The board module table as the device layer holds it (the shape of `CJ5HwModuleInfo`).
struct FakeCh {
    int32_t i32Ch;
    int32_t GetChNo() const { return i32Ch; }
};
struct FakeModule {
    int32_t i32Id;
    std::vector<FakeCh> aOut;
    std::vector<FakeCh> aInp;
    int32_t GetModuleID() const { return i32Id; }
    uint64_t GetOutChNum() const { return aOut.size(); }
    const FakeCh& GetOutCh(uint64_t i) const { return aOut.at(i); }
    uint64_t GetInpChNum(int32_t i32Type) const { return i32Type == 0 ? aInp.size() : 0; }
    const FakeCh& GetInpCh(uint64_t i) const { return aInp.at(i); }
};
struct FakeModuleTable {
    std::vector<FakeModule> a;
    uint64_t GetElmNum() const { return a.size(); }
    const FakeModule& GetElm(uint64_t i) const { return a.at(i); }
};

TEST_F(EmuBoard, ChannelTablesFromTheBoardModuleTable)
{
    ASSERT_TRUE(m_emu.SetChInfo(FakeModuleTable{{{3, {{1}}, {{0}, {3}}}}}));
    EXPECT_EQ(m_page.Load(0), 25);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable), 24);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable + 1), 27);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uLoopMap + 1), 0);
    EXPECT_FALSE(m_emu.SetChInfo(FakeModuleTable{std::vector<FakeModule>(32, FakeModule{0, {}, {}})}));
    EXPECT_EQ(m_page.Load(0), 25);
}

// Tables that would run past their 200 entries (into the next table or the contacts) are
// refused and the page keeps what it had.
TEST_F(EmuBoard, ChannelTablesThatDoNotFitAreRefused)
{
    ASSERT_TRUE(m_emu.SetChTables({{0, {0}, {0}}}));
    std::vector<CDevAccessEmu::EMU_MODULE_CH> aWide(25);
    for (size_t m = 0; m < aWide.size(); ++m) {
        aWide[m].i32ModuleID = static_cast<int32_t>(m);
        aWide[m].ai32InpChNo = {0, 1, 2, 3, 4, 5, 6, 7};
    }
    aWide[24].ai32InpChNo.push_back(0);  // 201 inputs
    EXPECT_FALSE(m_emu.SetChTables(aWide));
    aWide[24].ai32InpChNo.pop_back();
    for (auto& mod : aWide)
        mod.ai32OutChNo = mod.ai32InpChNo;
    aWide[0].ai32OutChNo.push_back(0);  // 201 outputs
    EXPECT_FALSE(m_emu.SetChTables(aWide));
    EXPECT_FALSE(m_emu.SetChTables(std::vector<CDevAccessEmu::EMU_MODULE_CH>(32)));
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uInpChTable + 1), 0xFF);
    EXPECT_EQ(m_page.Load(CEmuPage::sm_uRemoteOut), 0);

    aWide.pop_back();
    aWide[0].ai32OutChNo.pop_back();
    for (auto& mod : aWide)
        mod.ai32OutChNo.clear();
    EXPECT_TRUE(m_emu.SetChTables(aWide)) << "192 inputs fit";
}

// The rings, the set-up and the page are never pulled from under a running DMA: unmapping
// and closing stop it first.
TEST_F(EmuBoard, UnmapAndCloseStopTheRunningDma)
{
    const DMA_INFO info = Setup(32, 16, true, 1, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlCtrlInterrupt(true, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Written() >= 2; }, 20s));
    ASSERT_TRUE(m_emu.MUnMap(m_pInp, m_pOut, nullptr));
    EXPECT_FALSE(Running());
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.IOCtlStartDma(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_DMA_START_ERR);

    ASSERT_TRUE(m_emu.MMap(&m_pInp, &m_pOut, nullptr));
    const DMA_INFO again = Setup(32, 16, true, 1, 1);
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&again, nullptr));
    ASSERT_TRUE(m_emu.IOCtlStartDma(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Written() >= 2; }, 20s));
    m_page.Close();
    ASSERT_TRUE(m_emu.CloseDeviceDriver(nullptr));
    EXPECT_FALSE(Running());
}

// The panel the emulator starts plays the script that its environment names and records the
// remote outputs.
TEST(EmuPanel, ScriptedPanelDrivesSwitchesAndInputs)
{
    j5_test::CTempDir dir;
    std::ofstream(dir / "panel.txt") << "0 remote-in 0x81\n0 stop-press\n";
    const CScopedEnv script("J5_HW_EMU_SCRIPT", (dir / "panel.txt").string());
    const CScopedEnv record("J5_HW_EMU_RECORD", (dir / "out.txt").string());
    CDevAccessEmu emu;
    ASSERT_TRUE(emu.OpenDeviceDriver(nullptr));
    ASSERT_TRUE(Signalled(emu.GetStopSwEvent())) << "the panel never pressed the stop switch";
    EXPECT_TRUE(WaitUntil(
        [&] {
            uint32_t ui32In = 0;
            return emu.GetRmtIn(&ui32In, nullptr) && ui32In == 0x81;
        },
        20s));
    ASSERT_TRUE(emu.SetRmtOut(0x42, nullptr));
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadFile((dir / "out.txt").string()).find(" remote-out 0x42\n") != std::string::npos; },
        20s));
    ASSERT_TRUE(emu.CloseDeviceDriver(nullptr));
}

TEST(EmuPanel, PanelOnlyFromAnAbsolutePathThatExists)
{
    j5_test::CTempDir dir;
    for (const char* pszPath : {"hw_emu_wnd", "/nonexistent/hw_emu_wnd"}) {
        const CScopedEnv panel("J5_HW_EMU_WND", pszPath);
        CDevAccessEmu emu;
        ::testing::internal::CaptureStderr();
        IO_RESULT eResult = IO_RESULT_NONE;
        EXPECT_FALSE(emu.OpenDeviceDriver(&eResult)) << pszPath;
        const std::string strErr = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(eResult, IO_RESULT_EMU_START_ERR);
        EXPECT_NE(strErr.find("CDevAccessEmu::OpenDeviceDriver"), std::string::npos) << strErr;
        EXPECT_NE(strErr.find("dev_access_emu"), std::string::npos) << strErr;
        struct stat st {};
        EXPECT_EQ(::stat((dir / "hw_emu_key").c_str(), &st), -1) << "no page is left behind";
    }
}

TEST(EmuPanel, PlantThatCannotBeMadeKeepsTheEmulatorClosed)
{
    j5_test::CTempDir dir;
    const CScopedEnv plant("J5_EMU_PLANT", (dir / "missing.plant").string());
    CDevAccessEmu emu;
    ::testing::internal::CaptureStderr();
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(emu.OpenDeviceDriver(&eResult));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(eResult, IO_RESULT_EMU_START_ERR);
    EXPECT_NE(strErr.find("missing.plant"), std::string::npos) << strErr;
    EXPECT_FALSE(emu.CloseDeviceDriver(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
}

}  // namespace
