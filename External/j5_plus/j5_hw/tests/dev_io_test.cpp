#include "common/scaled_clock.h"
#include "j5_hw/dev_access_1st2nd_record.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/tests/fake_board_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace rec = j5_plus::j5_hw::dev_access_1st2nd_record;
using j5_test::CFakeBoard;
using FSAMP = j5_plus::com_def::comdefsystemconst::FSAMP;

// The device layer on a fake kernel-driver board, opened.
class DevIoOnBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        IO_RESULT eResult = IO_RESULT_NONE;
        ASSERT_TRUE(m_dev.Open(&eResult));
        ASSERT_EQ(eResult, IO_RESULT_SUCCESS);
        m_board.ClearLog();
    }

    CFakeBoard m_board;
    CDevIo m_dev{m_board.PortFactory()};
};

// ---- Opening and closing ----

TEST(DevIo, WithoutBoardOrEmulationNothingOpens)
{
    CFakeBoard board;
    board.SetPresent(false);
    CDevIo dev(board.PortFactory());

    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(dev.Open(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_EQ(dev.GetEvCmdResp(), nullptr) << "no access object is kept";
    EXPECT_FALSE(dev.GetVersion(nullptr, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(dev.ExecCmd(false, 0x88000000u, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    std::string strDrv = "x";
    uint32_t ui32Drv = 1;
    dev.GetDriverVersionString(&strDrv, &ui32Drv, nullptr, nullptr);
    EXPECT_EQ(strDrv, "");
    EXPECT_EQ(ui32Drv, 0u);
}

TEST_F(DevIoOnBoard, SecondOpenFailsAndKeepsTheFirst)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.Open(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_ALREADY_OPEN);
    EXPECT_TRUE(m_dev.IsOpen());
    EXPECT_FALSE(m_dev.GetEmulation());
    EXPECT_TRUE(m_dev.ExecCmd(true, 0x94010000u, nullptr, &eResult)) << "the first opening still serves";
}

TEST_F(DevIoOnBoard, EmulationCanBeAskedForOnlyWhileClosed)
{
    EXPECT_FALSE(m_dev.SetEmulation(true));
    EXPECT_FALSE(m_dev.GetEmulation());
    ASSERT_TRUE(m_dev.Close(nullptr));
    EXPECT_TRUE(m_dev.SetEmulation(true));
    EXPECT_TRUE(m_dev.GetEmulation());
    EXPECT_TRUE(m_dev.SetEmulation(false));
    EXPECT_FALSE(m_dev.GetEmulation());
}

TEST_F(DevIoOnBoard, CloseQuietsTheBoardAndCloseAgainSucceeds)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.Close(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_FALSE(m_dev.IsOpen());
    EXPECT_EQ(m_dev.GetEvCmdResp(), nullptr);

    // The reset line is released, pulsed and released; the closing rate (1024 Hz) is one the
    // kernel driver refuses without a request.
    const std::vector<CFakeBoard::Request> req = m_board.Requests();
    const std::vector<uint32_t> expected = {
        rec::IOCTL_STOP_TIMER,   rec::IOCTL_CLEAR_FAULT,  rec::IOCTL_INITIALIZE, rec::IOCTL_EXT_IO_RESET,
        rec::IOCTL_EXT_IO_RESET, rec::IOCTL_EXT_IO_RESET, rec::IOCTL_INITIALIZE};
    ASSERT_EQ(m_board.RequestCodes(), expected);
    EXPECT_EQ(req[3].in, std::vector<uint8_t>{0});
    EXPECT_EQ(req[4].in, std::vector<uint8_t>{1});
    EXPECT_EQ(req[5].in, std::vector<uint8_t>{0});

    eResult = IO_RESULT_NONE;
    EXPECT_TRUE(m_dev.Close(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
}

TEST(DevIo, ProcessWideDeviceTakesAnotherDriverWhileClosed)
{
    CFakeBoard board;
    board.SetVersion("2.0.1.7", 5);
    CDevIo dev;  // this platform's port: no board
    EXPECT_FALSE(dev.Open(nullptr));
    ASSERT_TRUE(dev.SetDriverPortFactory(board.PortFactory()));
    uint32_t ui32Drv = 0;
    dev.GetDriverVersionString(nullptr, &ui32Drv, nullptr, nullptr);
    EXPECT_EQ(ui32Drv, 0x02000107u);
    ASSERT_TRUE(dev.Open(nullptr));
    EXPECT_FALSE(dev.SetDriverPortFactory({})) << "not while open";
    ASSERT_TRUE(dev.Close(nullptr));
    ASSERT_TRUE(dev.SetDriverPortFactory({}));
    EXPECT_FALSE(dev.Open(nullptr));
}

// ---- Versions ----

struct VersionCase {
    const char* name;
    const char* pszText;
    uint32_t ui32IfVer;
    uint32_t ui32ExpectedDrvVer;
    const char* pszExpectedIfVer;
};

class DevIoVersion : public ::testing::TestWithParam<VersionCase> {};

// The versions are known before the first opening.
TEST_P(DevIoVersion, ParsedAtConstruction)
{
    CFakeBoard board;
    board.SetVersion(GetParam().pszText, GetParam().ui32IfVer);
    CDevIo dev(board.PortFactory());
    std::string strDrv;
    std::string strIf;
    uint32_t ui32Drv = 0;
    uint32_t ui32If = 0;
    dev.GetDriverVersionString(&strDrv, &ui32Drv, &strIf, &ui32If);
    EXPECT_EQ(strDrv, GetParam().pszText);
    EXPECT_EQ(ui32Drv, GetParam().ui32ExpectedDrvVer) << std::hex << ui32Drv;
    EXPECT_EQ(strIf, GetParam().pszExpectedIfVer);
    EXPECT_EQ(ui32If, GetParam().ui32IfVer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevIoVersion,
    ::testing::Values(VersionCase{"Plain", "1.2.30.4", 258, 0x01021E04u, "0X102"},
                      VersionCase{"EmulatorLike", "9.9.999.9", 9999, 0x0909E709u, "0X270F"},
                      VersionCase{"PartsModulo256", "300.1.2.3", 0xABCDEF01u, 0x2C010203u, "0XABCDEF01"},
                      VersionCase{"TwoParts", "4.5", 1, 0x04050000u, "0X1"},
                      VersionCase{"Empty", "", 0x10, 0u, "0X10"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Initialisation ----

TEST_F(DevIoOnBoard, InitDeviceResetsInitialisesAndStartsTheBoard)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.InitDevice(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);

    const std::vector<uint32_t> expected = {
        rec::IOCTL_CLEAR_FAULT, rec::IOCTL_INITIALIZE,    rec::IOCTL_EXT_IO_RESET,   rec::IOCTL_EXT_IO_RESET,
        rec::IOCTL_INITIALIZE,  rec::IOCTL_SET_SAMP_FREQ, rec::IOCTL_CTRL_INTERRUPT, rec::IOCTL_SEND_CMD,
        rec::IOCTL_RECV_CMD,    rec::IOCTL_ENABLE_EVENT};
    ASSERT_EQ(m_board.RequestCodes(), expected);
    const std::vector<CFakeBoard::Request> req = m_board.Requests();
    EXPECT_EQ(req[2].in, std::vector<uint8_t>{1});
    EXPECT_EQ(req[3].in, std::vector<uint8_t>{0});
    uint32_t ui32Rate = 0;
    ASSERT_TRUE(rec::ConvFsampToDrvRate(static_cast<FSAMP>(9), &ui32Rate));  // 10240 Hz
    const rec::WordRecord rate = rec::EncodeWord(ui32Rate);
    EXPECT_EQ(req[5].in, std::vector<uint8_t>(rate.begin(), rate.end()));
    EXPECT_EQ(req[6].in, std::vector<uint8_t>{1});
    EXPECT_EQ(req[9].in, std::vector<uint8_t>{0});
    EXPECT_EQ(m_board.Commands(), std::vector<uint32_t>{0x04000000u});
}

TEST_F(DevIoOnBoard, InitDeviceStopsAtTheFirstFailure)
{
    // The start of operation is answered without the data-valid flag.
    m_board.SetAnswer([](uint32_t ui32Cmd) { return std::optional<uint32_t>(ui32Cmd); });
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.InitDeviceForTeds(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_CMD_NO_DATA);
    EXPECT_EQ(m_board.RequestCodes().back(), rec::IOCTL_RECV_CMD) << "events are not enabled after a failure";

    ASSERT_TRUE(m_dev.Close(nullptr));
    EXPECT_FALSE(m_dev.InitDevice(&eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
}

// ---- Command exchange ----

struct ExecCase {
    const char* name;
    bool bNeedValid;
    uint32_t ui32Answer;
    IO_RESULT eResult;
};

class DevIoExecCmd : public DevIoOnBoard, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(DevIoExecCmd, ChecksCodeThenErrorThenValid)
{
    const uint32_t ui32Cmd = 0xC4070000u;
    const uint32_t ui32Answer = GetParam().ui32Answer;
    m_board.SetAnswer([ui32Answer](uint32_t) { return std::optional<uint32_t>(ui32Answer); });
    uint32_t ui32Resp = 0xDEADBEEFu;
    IO_RESULT eResult = IO_RESULT_NONE;
    const bool bOk = m_dev.ExecCmd(GetParam().bNeedValid, ui32Cmd, &ui32Resp, &eResult);
    EXPECT_EQ(bOk, GetParam().eResult == IO_RESULT_SUCCESS);
    EXPECT_EQ(eResult, GetParam().eResult);
    EXPECT_EQ(ui32Resp, bOk ? ui32Answer : 0xDEADBEEFu) << "the response is written only on success";
    EXPECT_EQ(m_board.Commands(), std::vector<uint32_t>{ui32Cmd});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevIoExecCmd,
    ::testing::Values(ExecCase{"ValidAnswer", true, 0xC6071234u, IO_RESULT_SUCCESS},
                      ExecCase{"NoValidNotNeeded", false, 0xC4071234u, IO_RESULT_SUCCESS},
                      ExecCase{"OtherCommandCode", true, 0xC8071234u, IO_RESULT_CMD_MISMATCH},
                      ExecCase{"CodeDiffersInBit26", false, 0xC0070000u, IO_RESULT_CMD_MISMATCH},
                      ExecCase{"ErrorFlagEvenWhenValid", true, 0xC7070000u, IO_RESULT_CMD_ERR_FLAG},
                      ExecCase{"ErrorFlagWithoutValid", false, 0xC5070000u, IO_RESULT_CMD_ERR_FLAG},
                      ExecCase{"NoValidWhenNeeded", true, 0xC4071234u, IO_RESULT_CMD_NO_DATA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevIoOnBoard, ExecCmdWithoutAnswerTimesOutAndReleasesTheLock)
{
    m_board.SetAnswer([](uint32_t) { return std::optional<uint32_t>(); });
    IO_RESULT eResult = IO_RESULT_NONE;
    uint32_t ui32Resp = 7;
    {
        const j5_plus::common::ScopedTimeScale fast(100.0);  // the 3000 ms time-out in 30 ms
        EXPECT_FALSE(m_dev.ExecCmd(false, 0x88000000u, &ui32Resp, &eResult));
    }
    EXPECT_EQ(eResult, IO_RESULT_CMD_TIMEOUT);
    EXPECT_EQ(ui32Resp, 7u);

    m_board.SetAnswer({});
    EXPECT_TRUE(m_dev.ExecCmd(true, 0x88000000u, &ui32Resp, &eResult));
    EXPECT_EQ(ui32Resp, 0x8A000000u);
}

// ---- Forwarded operations ----

TEST_F(DevIoOnBoard, StopDmaPlaysSilenceFromTheGivenWordsOnly)
{
    std::array<int32_t, 8> ai32Out{};
    ai32Out.fill(0x55);
    IO_RESULT eResult = IO_RESULT_NONE;
    ASSERT_TRUE(m_dev.IOCtlStopDma(ai32Out.data(), 6, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(ai32Out, (std::array<int32_t, 8>{0, 0, 0, 0, 0, 0, 0x55, 0x55}));
    EXPECT_EQ(m_board.RequestCodes(), std::vector<uint32_t>{rec::IOCTL_STOP_DMA});

    ai32Out.fill(0x55);
    ASSERT_TRUE(m_dev.Close(nullptr));
    EXPECT_FALSE(m_dev.IOCtlStopDma(ai32Out.data(), 8, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED);
    EXPECT_EQ(ai32Out[0], 0x55) << "a closed device plays nothing";
}

TEST_F(DevIoOnBoard, ForwardersNeedTheDeviceOpenAndTheirOutputs)
{
    int32_t* pInp = nullptr;
    uint32_t ui32A = 0;
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_FALSE(m_dev.MMap(&pInp, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_FALSE(m_dev.IOCtlGetDmaInpBufCurFrameCntEx(&ui32A, nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);
    EXPECT_TRUE(m_board.Requests().empty()) << "nothing reaches the driver without its outputs";

    ASSERT_TRUE(m_dev.Close(nullptr));
    const std::vector<std::function<bool(IO_RESULT*)>> ops = {
        [&](IO_RESULT* p) { return m_dev.IOCtlStartDma(p); },
        [&](IO_RESULT* p) { return m_dev.IOCtlSetSampFreq(static_cast<FSAMP>(9), p); },
        [&](IO_RESULT* p) { return m_dev.IOCtlStartTimer(50, p); },
        [&](IO_RESULT* p) { return m_dev.IOCtlSetNotifyFinishReceive(nullptr, p); },
        [&](IO_RESULT* p) { return m_dev.IOCtlWdtWrite(p); },
        [&](IO_RESULT* p) { return m_dev.GetIfaceStat(nullptr, nullptr, p); },
        [&](IO_RESULT* p) { return m_dev.GetRespDelay(1, p) != 0; },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        eResult = IO_RESULT_NONE;
        EXPECT_FALSE(ops[i](&eResult)) << i;
        EXPECT_EQ(eResult, IO_RESULT_NOT_RESERVED) << i;
    }
}

TEST_F(DevIoOnBoard, KernelDriverAnswersOfTheVariantQueries)
{
    IO_RESULT eResult = IO_RESULT_NONE;
    EXPECT_EQ(m_dev.GetRespDelay(1, &eResult), 70u);
    EXPECT_EQ(m_dev.GetRespDelay(2, &eResult), 72u);
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);
    EXPECT_EQ(m_dev.GetRespDelay(3, &eResult), 0u);
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    // The kernel-driver board has no switch register: the set and the result stay as they were.
    uint8_t ui8Sw = 0xA5;
    eResult = IO_RESULT_NONE;
    EXPECT_TRUE(m_dev.GetStatusSW(&ui8Sw, &eResult));
    EXPECT_EQ(ui8Sw, 0xA5);
    EXPECT_EQ(eResult, IO_RESULT_NONE);
    EXPECT_FALSE(m_dev.GetStatusSW(nullptr, &eResult));
    EXPECT_EQ(eResult, IO_RESULT_INVALID_ARG);

    bool bStop = true;
    EXPECT_TRUE(m_dev.GetStopSW(&bStop, &eResult));
    EXPECT_TRUE(bStop);
    EXPECT_EQ(eResult, IO_RESULT_SUCCESS);

    DEV_IRREG_STOP eReason = DEV_IRREG_STOP_EMG_STOP;
    bool bBusy = true;
    EXPECT_TRUE(m_dev.GetIfaceStat(&eReason, &bBusy, &eResult));
    EXPECT_EQ(eReason, DEV_IRREG_STOP_NONE);
    EXPECT_FALSE(bBusy);
}

}  // namespace
