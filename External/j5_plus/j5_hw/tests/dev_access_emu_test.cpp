#include "j5_hw/dev_access_emu.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
using FSAMP = j5_plus::com_def::comdefsystemconst::FSAMP;

// The emulator without opening it: rings, set-up checks, counters and command answers need
// neither the page nor the panel.
class DevAccessEmu : public j5_test::TempDirTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_emu.MMap(&m_pInp, &m_pOut, nullptr)); }

    // 64 samples x 4 frames, 2 outputs and 3 inputs, at the start of both rings.
    DMA_INFO ValidSetup() const
    {
        DMA_INFO info;
        info.ui32FramePoints = 64;
        info.ui32FrameNum = 4;
        info.bRepeat = true;
        info.pi32OutBuf = m_pOut;
        info.ui32OutChNum = 2;
        info.ui32OutBufLen = 64 * 4 * 2 * 4;
        info.pi32InpBuf = m_pInp;
        info.ui32InpChNum = 3;
        info.ui32InpBufLen = 64 * 4 * 3 * 4;
        return info;
    }

    CDevAccessEmu m_emu;
    int32_t* m_pInp = nullptr;
    int32_t* m_pOut = nullptr;
};

TEST_F(DevAccessEmu, RingsAreZeroedAndKeptUntilUnmapped)
{
    ASSERT_NE(m_pInp, nullptr);
    ASSERT_NE(m_pOut, nullptr);
    EXPECT_EQ(m_pInp[0], 0);
    EXPECT_EQ(m_pInp[CDevAccessEmu::sm_uipInpRingBytes / 4 - 1], 0);
    EXPECT_EQ(m_pOut[CDevAccessEmu::sm_uipOutRingBytes / 4 - 1], 0);
    int32_t* pInp2 = nullptr;
    int32_t* pOut2 = nullptr;
    ASSERT_TRUE(m_emu.MMap(&pInp2, &pOut2, nullptr));
    EXPECT_EQ(pInp2, m_pInp);
    EXPECT_EQ(pOut2, m_pOut);

    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.MMap(nullptr, &pOut2, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    // Once unmapped, a set-up on the old rings is refused and nothing can start.
    const DMA_INFO info = ValidSetup();
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.MUnMap(m_pInp, m_pOut, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_FALSE(m_emu.IOCtlStartDma(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_DMA_START_ERR);
    EXPECT_FALSE(m_emu.IOCtlSetDmaInfo(&info, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

struct SetupCase {
    const char* name;
    std::function<void(DMA_INFO&, int32_t* pInp, int32_t* pOut)> change;
    IO_RESULT eResult;
};

void PrintTo(const SetupCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevAccessEmuSetup : public DevAccessEmu, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(DevAccessEmuSetup, AcceptsOnlySetUpsThatFit)
{
    DMA_INFO info = ValidSetup();
    GetParam().change(info, m_pInp, m_pOut);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_EQ(m_emu.IOCtlSetDmaInfo(&info, &eResult), GetParam().eResult == IO_RESULT_SUCCESS);
    EXPECT_EQ(eResult, GetParam().eResult);
    if (GetParam().eResult == IO_RESULT_SUCCESS)
        return;
    // A refused set-up leaves nothing that could start.
    EXPECT_FALSE(m_emu.IOCtlStartDma(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_DMA_START_ERR);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevAccessEmuSetup,
    ::testing::Values(
        SetupCase{"Valid", [](DMA_INFO&, int32_t*, int32_t*) {}, IO_RESULT_SUCCESS},
        SetupCase{"SixteenFrames",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      i.ui32FrameNum = 16;
                      i.ui32OutBufLen *= 4;
                      i.ui32InpBufLen *= 4;
                  },
                  IO_RESULT_SUCCESS},
        SetupCase{"NoFrames", [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32FrameNum = 0; },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"SeventeenFrames", [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32FrameNum = 17; },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"OutputChannels4096",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      i.ui32OutChNum = 4096;
                      i.ui32FramePoints = 1;
                      i.ui32FrameNum = 1;
                  },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"InputChannelsBeyondThePageTables",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      i.ui32InpChNum = 201;
                      i.ui32FramePoints = 1;
                      i.ui32FrameNum = 1;
                      i.ui32InpBufLen = 201 * 4;
                  },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"InputChannelsFillingThePageTables",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      i.ui32InpChNum = 200;
                      i.ui32FramePoints = 1;
                      i.ui32FrameNum = 1;
                      i.ui32InpBufLen = 200 * 4;
                      i.ui32OutBufLen = 2 * 4;
                  },
                  IO_RESULT_SUCCESS},
        SetupCase{"FirstInputFrameIsTheFrameCount",
                  [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32InpStartFrame = 4; }, IO_RESULT_INVALID_ARG},
        SetupCase{"FirstOutputFrameInside", [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32OutStartFrame = 3; },
                  IO_RESULT_SUCCESS},
        SetupCase{"StatedLengthAboveTheFrames", [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32OutBufLen += 4; },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"FramesLargerThanTheOutputRing",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      // 2 x 16 x 20481 x 4 bytes: under the 8 MiB of a set-up, over the 2.5 MiB ring.
                      i.ui32FramePoints = 20481;
                      i.ui32FrameNum = 16;
                      i.ui32OutBufLen = 0;
                      i.ui32InpChNum = 1;
                      i.ui32InpBufLen = 0;
                  },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"FramesRunningPastTheInputRing",
                  [](DMA_INFO& i, int32_t* pInp, int32_t*) {
                      i.pi32InpBuf = pInp + CDevAccessEmu::sm_uipInpRingBytes / 4 - 64 * 4 * 3 + 1;
                  },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"FramesEndingAtTheInputRingEnd",
                  [](DMA_INFO& i, int32_t* pInp, int32_t*) {
                      i.pi32InpBuf = pInp + CDevAccessEmu::sm_uipInpRingBytes / 4 - 64 * 4 * 3;
                  },
                  IO_RESULT_SUCCESS},
        SetupCase{"BufferOutsideTheRings",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      static int32_t ai32Own[64 * 4 * 2];
                      i.pi32OutBuf = ai32Own;
                  },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"OutputBufferInTheInputRing",
                  [](DMA_INFO& i, int32_t* pInp, int32_t*) { i.pi32OutBuf = pInp; }, IO_RESULT_INVALID_ARG},
        SetupCase{"NullBufferWithChannels", [](DMA_INFO& i, int32_t*, int32_t*) { i.pi32InpBuf = nullptr; },
                  IO_RESULT_INVALID_ARG},
        SetupCase{"NoOutputs",
                  [](DMA_INFO& i, int32_t*, int32_t*) {
                      i.ui32OutChNum = 0;
                      i.pi32OutBuf = nullptr;
                      i.ui32OutBufLen = 0;
                  },
                  IO_RESULT_SUCCESS},
        SetupCase{"NoInputs", [](DMA_INFO& i, int32_t*, int32_t*) { i.ui32InpChNum = 0; },
                  IO_RESULT_INVALID_ARG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevAccessEmu, SetUpWithoutInputsStillZeroesTheGivenRings)
{
    std::memset(m_pOut, 0x55, 4096);
    std::memset(m_pInp, 0x55, 4096);
    DMA_INFO info = ValidSetup();
    info.ui32InpChNum = 0;
    info.ui32InpBufLen = 1024;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.IOCtlSetDmaInfo(&info, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    for (uint32_t i = 0; i < info.ui32OutBufLen / 4; ++i)
        ASSERT_EQ(m_pOut[i], 0) << "output word " << i;
    EXPECT_EQ(m_pOut[info.ui32OutBufLen / 4], 0x55555555) << "zeroed over its stated length only";
    EXPECT_EQ(m_pInp[255], 0);
    EXPECT_EQ(m_pInp[256], 0x55555555);
}

// A refused set-up keeps the counters of the last valid one.
TEST_F(DevAccessEmu, CountersFollowTheNotificationsAndRefusedSetUpsKeepThem)
{
    const DMA_INFO info = ValidSetup();
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    uint32_t ui32Answer = 99;
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(3, &ui32Answer, nullptr));
    EXPECT_EQ(ui32Answer, 0u) << "frames taken";
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(7, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishReceive(&ui32Answer, nullptr));
    EXPECT_EQ(ui32Answer, 0u) << "frames written";

    DMA_INFO bad = info;
    bad.ui32FrameNum = 17;
    ASSERT_FALSE(m_emu.IOCtlSetDmaInfo(&bad, nullptr));
    uint32_t ui32A = 0;
    uint32_t ui32B = 0;
    ASSERT_TRUE(m_emu.IOCtlGetDmaOutBufCurFrameCntEx(&ui32A, &ui32B, nullptr));
    EXPECT_EQ(ui32A, 0u);
    EXPECT_EQ(ui32B, 2u);
    ASSERT_TRUE(m_emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32A, &ui32B, nullptr));
    EXPECT_EQ(ui32A, 0u);
    EXPECT_EQ(ui32B, 1u);

    // A new valid set-up starts counting again; `IOCtlInitialize` forgets the set-up.
    ASSERT_TRUE(m_emu.IOCtlSetDmaInfo(&info, nullptr));
    ASSERT_TRUE(m_emu.IOCtlGetDmaOutBufCurFrameCntEx(&ui32A, &ui32B, nullptr));
    EXPECT_EQ(ui32B, 0u);
    ASSERT_TRUE(m_emu.IOCtlSetNotifyFinishTransmit(0, nullptr, nullptr));
    ASSERT_TRUE(m_emu.IOCtlInitialize(nullptr));
    ASSERT_TRUE(m_emu.IOCtlGetDmaOutBufCurFrameCntEx(&ui32A, &ui32B, nullptr));
    EXPECT_EQ(ui32B, 0u);
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_emu.IOCtlStartDma(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_DMA_START_ERR);

    EXPECT_FALSE(m_emu.IOCtlGetDmaOutBufCurFrameCntEx(nullptr, &ui32B, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_emu.IOCtlGetDmaInpBufCurFrameCntEx(&ui32A, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
}

// Three modules answer three module words, then one unchanged word, then the first again.
TEST_F(DevAccessEmu, ModuleScanAnswersTheConfiguredModules)
{
    m_emu.SetModuleList({{5, 0x20201}, {0x106, 0x20203}, {7, 0x20001}});
    const auto scan = [&] {
        uint32_t ui32Resp = 0;
        EXPECT_TRUE(m_emu.IOCtlSendCmd(0x84000000, nullptr));
        EXPECT_TRUE(m_emu.IOCtlRecvCmd(&ui32Resp, nullptr));
        return ui32Resp;
    };
    EXPECT_EQ(scan(), 0x86050040u);
    EXPECT_EQ(scan(), 0x86060041u) << "the ID keeps its low 8 bits";
    EXPECT_EQ(scan(), 0x86078000u) << "a type the board has no kind for: internal fault, kind 0";
    EXPECT_EQ(scan(), 0x84000000u);
    EXPECT_EQ(scan(), 0x86050040u);

    m_emu.SetModuleList({{1, 0x20101}, {2, 0x20103}, {3, 0x20202}});
    EXPECT_EQ(scan(), 0x86010030u);
    EXPECT_EQ(scan(), 0x86020031u);
    EXPECT_EQ(scan(), 0x86030042u);
    EXPECT_EQ(scan(), 0x84000000u);
}

// The module configuration as the controller holds it (the shape of `CComModuleInfo`).
struct FakeModuleElm {
    int32_t i32Id;
    int32_t i32Type;
    int32_t GetModuleID() const { return i32Id; }
    int32_t GetModuleType() const { return i32Type; }
};
struct FakeModuleConfig {
    std::vector<FakeModuleElm> a;
    uint64_t GetElmNum() const { return a.size(); }
    const FakeModuleElm& GetElmByIndex(uint64_t i) const { return a.at(i); }
};

TEST_F(DevAccessEmu, ModuleScanFollowsTheModuleConfiguration)
{
    m_emu.SetModuleInfo(FakeModuleConfig{{{9, 0x20103}, {4, 0x20202}}});
    uint32_t ui32Resp = 0;
    ASSERT_TRUE(m_emu.IOCtlSendCmd(0x84000000, nullptr));
    ASSERT_TRUE(m_emu.IOCtlRecvCmd(&ui32Resp, nullptr));
    EXPECT_EQ(ui32Resp, 0x86090031u);
    // A new configuration starts the scan from its first module.
    m_emu.SetModuleInfo(FakeModuleConfig{{{3, 0x20101}}});
    ASSERT_TRUE(m_emu.IOCtlSendCmd(0x84000000, nullptr));
    ASSERT_TRUE(m_emu.IOCtlRecvCmd(&ui32Resp, nullptr));
    EXPECT_EQ(ui32Resp, 0x86030030u);
}

struct CmdCase {
    const char* name;
    uint32_t ui32Cmd;
    uint32_t ui32Resp;
};

void PrintTo(const CmdCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevAccessEmuCmd : public ::testing::TestWithParam<CmdCase> {};

TEST_P(DevAccessEmuCmd, AnswersAsTheBoard)
{
    CDevAccessEmu emu;
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(emu.IOCtlSendCmd(GetParam().ui32Cmd, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    uint32_t ui32Resp = 0;
    ASSERT_TRUE(emu.IOCtlRecvCmd(&ui32Resp, nullptr));
    EXPECT_EQ(ui32Resp, GetParam().ui32Resp);
    // One answer per command: a second read finds none.
    ASSERT_TRUE(emu.IOCtlRecvCmd(&ui32Resp, nullptr));
    EXPECT_EQ(ui32Resp, 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, DevAccessEmuCmd,
                         ::testing::Values(CmdCase{"DataValidAlreadySet", 0x4A120003, 0x4A120003},
                                           CmdCase{"EmptyScan", 0x84000000, 0x84000000},
                                           CmdCase{"CalibrationState", 0x88000000, 0x88000000},
                                           CmdCase{"FpgaVersion", 0x94050000, 0x9605FFFF},
                                           CmdCase{"StartOfOperation", 0x04000000, 0x06000000},
                                           CmdCase{"LedWrite", 0x58031234, 0x5A031234},
                                           CmdCase{"ContactRead", 0xDC070000, 0xDE070000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevAccessEmuStatic, VersionDelayAndQueries)
{
    std::string strVer;
    uint32_t ui32Ver = 0;
    EXPECT_TRUE(CDevAccessEmu::CheckDevice(&strVer, &ui32Ver));
    EXPECT_EQ(strVer, "9.9.999.9");
    EXPECT_EQ(ui32Ver, 9999u);
    EXPECT_TRUE(CDevAccessEmu::CheckDevice(nullptr, nullptr));
    EXPECT_EQ(CDevAccessEmu::GetRespDelay(), 52u);

    CDevAccessEmu emu;
    strVer.clear();
    ASSERT_TRUE(emu.IOCtlGetVersion(&strVer, &ui32Ver, nullptr));
    EXPECT_EQ(strVer, "9.9.999.9");
    EXPECT_FALSE(emu.IsInBuf24Bit());
    EXPECT_FALSE(emu.IsOutBuf24Bit());

    IO_RESULT eResult = IO_RESULT_NONE;
    bool bState = false;
    ASSERT_TRUE(emu.IOCtlWdtGetStatus(&bState, &eResult));
    EXPECT_TRUE(bState);
    EXPECT_FALSE(emu.IOCtlWdtGetStatus(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    bool bPrev = true;
    ASSERT_TRUE(emu.IOCtlCtrlInterrupt(true, &bPrev, nullptr));
    EXPECT_FALSE(bPrev);
    ASSERT_TRUE(emu.IOCtlCtrlInterrupt(false, &bPrev, nullptr));
    EXPECT_TRUE(bPrev);
    uint8_t ui8Sw = 0x5A;
    EXPECT_TRUE(emu.GetStatusSw(&ui8Sw, &eResult));
    EXPECT_EQ(ui8Sw, 0x5A) << "nothing written";
    EXPECT_FALSE(emu.GetStatusSw(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(emu.IOCtlRecvCmd(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_EMG_STOP;
    bool bRunning = true;
    ASSERT_TRUE(emu.IOCtlGetStatus(&eReason, &bRunning, nullptr));
    EXPECT_EQ(eReason, DEV_IRREG_STOP_NONE);
    EXPECT_FALSE(bRunning);
}

// Without the page, the operations that need it report 16 and the tables stay unwritten.
TEST(DevAccessEmuClosed, PageOperationsNeedTheOpenEmulator)
{
    j5_test::CTempDir dir;
    CDevAccessEmu emu;
    IO_RESULT eResult = IO_RESULT_NONE;
    uint32_t ui32In = 0;
    EXPECT_FALSE(emu.GetRmtIn(&ui32In, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(emu.SetRmtOut(1, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(emu.SetChTables({{0, {0}, {0}}}));
    EXPECT_FALSE(emu.CloseDeviceDriver(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
}

}  // namespace
