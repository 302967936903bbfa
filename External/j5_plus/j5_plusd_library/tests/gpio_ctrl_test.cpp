#include "common/scaled_clock.h"
#include "j5_plusd_library/gpio_ctrl.h"
#include "j5_plusd_library/gpio_port.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace j5_plus::j5_plusd_library;
using namespace std::chrono_literals;
using j5_test::WaitUntil;

// A watch over a simulated port that the test drives; the clock runs fast so that the 500 ms
// cycles pass quickly.
class GpioCtrlTest : public ::testing::Test {
protected:
    GpioCtrlTest()
    {
        auto pPort = std::make_unique<CGpioPortSim>();
        m_pPort = pPort.get();
        m_pCtrl = std::make_unique<CGpioCtrl>(std::move(pPort));
    }
    ~GpioCtrlTest() override { m_pCtrl->ThreadStop(); }

    // Waits until the thread sampled the inputs at least `n` more times.
    bool CyclesPass(uint64_t n)
    {
        const uint64_t ui64Target = m_pPort->GetReadCount() + n;
        return WaitUntil([&] { return m_pPort->GetReadCount() >= ui64Target; }, 30s);
    }

    j5_plus::common::ScopedTimeScale m_fast{20.0};
    CGpioPortSim* m_pPort = nullptr;  // owned by m_pCtrl
    std::unique_ptr<CGpioCtrl> m_pCtrl;
    std::atomic<int32_t> m_i32EndCode{99};
};

TEST_F(GpioCtrlTest, InitReadsTheResetRequestOnce)
{
    m_pPort->SetInputs({false, false, true});
    ASSERT_TRUE(m_pCtrl->GpioInit());
    EXPECT_TRUE(m_pCtrl->IsResetRequest());
    m_pPort->SetInputs({});
    EXPECT_TRUE(m_pCtrl->IsResetRequest()) << "read at start-up only";
    ASSERT_TRUE(m_pCtrl->GpioInit());
    EXPECT_FALSE(m_pCtrl->IsResetRequest());
}

TEST_F(GpioCtrlTest, InitFailsWhenThePortCannotBeOpenedOrRead)
{
    m_pPort->SetFailOpen(true);
    EXPECT_FALSE(m_pCtrl->GpioInit());
    m_pPort->SetFailOpen(false);
    m_pPort->SetFailRead(true);
    EXPECT_FALSE(m_pCtrl->GpioInit());
}

TEST_F(GpioCtrlTest, PinFourIsHighWhileTheThreadRuns)
{
    ASSERT_TRUE(m_pCtrl->GpioInit());
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    ASSERT_TRUE(WaitUntil([&] { return m_pPort->GetPinLevel(4) == true; }, 30s)) << "pin 4 never went high";
    EXPECT_EQ(m_i32EndCode.load(), 0) << "0 while running";
    m_pCtrl->ThreadStop();
    EXPECT_EQ(m_i32EndCode.load(), 1);
    EXPECT_EQ(m_pPort->GetPinHistory(4), (std::vector<bool>{true, false}));
}

TEST_F(GpioCtrlTest, InputsFollowThePortEachCycle)
{
    ASSERT_TRUE(m_pCtrl->GpioInit());
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    m_pPort->SetInputs({true, true, false});
    ASSERT_TRUE(CyclesPass(2));
    EXPECT_TRUE(m_pCtrl->IsFanError());
    EXPECT_TRUE(m_pCtrl->IsPowerButton());
    m_pPort->SetInputs({});
    ASSERT_TRUE(CyclesPass(2));
    EXPECT_FALSE(m_pCtrl->IsFanError()) << "cleared by the next cycle";
    EXPECT_FALSE(m_pCtrl->IsPowerButton());
}

TEST_F(GpioCtrlTest, UnreadableInputsCountAsInactive)
{
    ASSERT_TRUE(m_pCtrl->GpioInit());
    m_pPort->SetInputs({true, true, false});
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    ASSERT_TRUE(CyclesPass(2));
    ASSERT_TRUE(m_pCtrl->IsFanError());
    ::testing::internal::CaptureStderr();
    m_pPort->SetFailRead(true);
    ASSERT_TRUE(CyclesPass(3));
    m_pCtrl->ThreadStop();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m_pCtrl->IsFanError());
    EXPECT_FALSE(m_pCtrl->IsPowerButton());
    EXPECT_EQ(strErr.find("GpioThread input read error!"), strErr.rfind("GpioThread input read error!"))
        << "one line per run: " << strErr;
}

TEST_F(GpioCtrlTest, SecondStartIsRefusedWhileRunning)
{
    ASSERT_TRUE(m_pCtrl->GpioInit());
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    std::atomic<int32_t> i32Second{7};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_pCtrl->ThreadStart(i32Second));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("CGpioCtrl::ThreadStart() Error! Already Running."), std::string::npos) << strErr;
    EXPECT_EQ(i32Second.load(), 7) << "the refused start touches nothing";
    m_pCtrl->ThreadStop();
    EXPECT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode)) << "a stopped watch starts again";
}

TEST_F(GpioCtrlTest, StopWithoutAThreadOnlyClearsTheFlags)
{
    m_pCtrl->ThreadStop();
    ASSERT_TRUE(m_pCtrl->GpioInit());
    EXPECT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
}

TEST_F(GpioCtrlTest, PinFailuresGiveTheirEndCodes)
{
    ASSERT_TRUE(m_pCtrl->GpioInit());
    m_pPort->SetFailPin(4);
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    ASSERT_TRUE(WaitUntil([&] { return m_i32EndCode.load() != 0; }, 30s)) << "the thread never ended";
    EXPECT_EQ(m_i32EndCode.load(), -1) << "pin 4 could not be set: the thread ends at once";
    m_pCtrl->ThreadStop();

    m_pPort->SetFailPin(0);
    ASSERT_TRUE(m_pCtrl->ThreadStart(m_i32EndCode));
    ASSERT_TRUE(WaitUntil([&] { return m_pPort->GetPinLevel(4) == true; }, 30s));
    m_pPort->SetFailPin(4);
    m_pCtrl->ThreadStop();
    EXPECT_EQ(m_i32EndCode.load(), -4) << "pin 4 could not be reset at the end";
}

TEST(GpioCtrl, DestroyingARunningWatchStopsIt)
{
    std::atomic<int32_t> i32EndCode{99};
    {
        CGpioCtrl ctrl;
        ASSERT_TRUE(ctrl.GpioInit());
        ASSERT_TRUE(ctrl.ThreadStart(i32EndCode));
    }
    EXPECT_EQ(i32EndCode.load(), 1);
}

TEST(GpioPortGpiod, UnknownChipCannotBeOpened)
{
    if (!IsGpiodAvailable()) {
        EXPECT_EQ(CreateGpioPortGpiod(GpioLineConfig{}), nullptr);
        GTEST_SKIP() << "built without libgpiod";
    }
    GpioLineConfig config;
    config.strChip = "no-such-gpiochip";
    const std::unique_ptr<CGpioPort> pPort = CreateGpioPortGpiod(config);
    ASSERT_NE(pPort, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(pPort->Open());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("GPIO chip open error!"), std::string::npos);
    EXPECT_FALSE(pPort->SetPinLevel(4, true));
    GpioInputLevels levels;
    EXPECT_FALSE(pPort->ReadInputs(levels));
    CGpioCtrl ctrl(CreateGpioPortGpiod(config));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ctrl.GpioInit()) << "the daemon's GPIO initial failure";
    (void)::testing::internal::GetCapturedStderr();
}

}  // namespace
