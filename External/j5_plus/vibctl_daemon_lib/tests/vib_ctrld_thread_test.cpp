#include "common/named_shared_memory.h"
#include "support/bytes.h"
#include "support/shm_namespace.h"
#include "support/wait_until.h"
#include "vibctl_daemon_lib/tests/scripted_server.h"
#include "vibctl_daemon_lib/vib_ctrld_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::CNamedSharedMemory;
using j5_plus::vibctl_daemon_lib::CVibCtrldServer;
using j5_plus::vibctl_daemon_lib::CVibCtrldThread;
using j5_test::CScriptedServer;
using j5_test::ServerState;
using j5_test::WaitUntil;

constexpr size_t kPageSize = 128;
constexpr size_t kHeartbeat = 1;
constexpr size_t kControl = 2;
constexpr size_t kOpeStop = 3;

class VibCtrldThread : public ::testing::Test {
protected:
    VibCtrldThread() : m_Daemon([this] { return std::make_unique<CScriptedServer>(m_State); }) {}
    ~VibCtrldThread() override { m_Daemon.Stop(); }

    // Creates the page as the device daemon does.
    void CreatePage() { ASSERT_TRUE(m_Page.Create("j5_plus_daemon_key", kPageSize)); }
    uint8_t PageByte(size_t i) const { return CNamedSharedMemory::LoadByte(m_Page.Data() + i); }
    void SetPageByte(size_t i, uint8_t v) { CNamedSharedMemory::StoreByte(m_Page.Data() + i, v); }

    // Lets the loop run `n` more cycles (each asks the server for its control state twice).
    bool RunCycles(int n)
    {
        const int nTarget = m_State.nIsControl.load() + 2 * n;
        return WaitUntil([&] { return m_State.nIsControl.load() >= nTarget; }, 10s);
    }

    bool WaitEnded()
    {
        return WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 10s);
    }

    j5_test::CScopedShmNamespace m_Ns;
    CNamedSharedMemory m_Page;
    ServerState m_State;
    CVibCtrldThread m_Daemon;
};

TEST_F(VibCtrldThread, PublishesLivenessControlAndTheByte0ValueInThePage)
{
    CreatePage();
    m_Daemon.SetEmulation(true);
    ASSERT_TRUE(m_Daemon.Start(false, true));
    ASSERT_TRUE(WaitUntil([&] { return PageByte(kHeartbeat) == 1; }, 10s)) << "no heartbeat";
    EXPECT_TRUE(m_State.bEmulation.load());
    EXPECT_FALSE(m_Daemon.IsControl());

    m_State.bControl = true;
    ASSERT_TRUE(WaitUntil([&] { return PageByte(kControl) == 1 && m_Daemon.IsControl(); }, 10s));
    const j5_test::Bytes expected =
        j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/daemon_page_published.hex");
    EXPECT_TRUE(j5_test::SameBytes(expected, m_Page.Data(), kPageSize));

    // The device daemon clears the heartbeat every cycle; the control daemon sets it again.
    SetPageByte(kHeartbeat, 0);
    EXPECT_TRUE(WaitUntil([&] { return PageByte(kHeartbeat) == 1; }, 10s));

    m_State.bControl = false;
    EXPECT_TRUE(WaitUntil([&] { return PageByte(kControl) == 0 && !m_Daemon.IsControl(); }, 10s));
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
    m_Daemon.Stop();
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_EQ(m_State.nStops.load(), 1);
    EXPECT_EQ(m_State.nInterruptTest.load(), 0);
}

TEST_F(VibCtrldThread, WithoutThePageDeviceDaemonTheRunEndsAtOnceWithoutAServer)
{
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(WaitEnded());
    m_Daemon.Stop();
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), -1);
    EXPECT_EQ(m_State.nMade.load(), 0);
    EXPECT_NE(strErr.find("Shared Memory Attach Error. Please run as root."), std::string::npos) << strErr;
}

TEST_F(VibCtrldThread, AControlPortThatCannotOpenEndsTheRunAndReleasesThePage)
{
    CreatePage();
    m_State.bCtrlOpens = false;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(WaitEnded());
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_EQ(m_State.nStatStarts.load(), 0);
    EXPECT_NE(strErr.find("port open faild."), std::string::npos) << strErr;
    m_Daemon.Stop();

    // The page was released: the next run takes it again.
    m_State.bCtrlOpens = true;
    ASSERT_TRUE(m_Daemon.Start(false, false));
    EXPECT_TRUE(WaitUntil([&] { return PageByte(kHeartbeat) == 1; }, 10s));
}

TEST_F(VibCtrldThread, ASecondStartIsRefusedAndTheFirstRunGoesOn)
{
    CreatePage();
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_Daemon.Start(false, true));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("already running."), std::string::npos);
    ASSERT_TRUE(RunCycles(2));
    EXPECT_EQ(PageByte(0), 0) << "the refused start changed the byte-0 value";
    EXPECT_EQ(m_State.nMade.load(), 1);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
}

TEST_F(VibCtrldThread, WithoutThePageNothingIsPublishedAndTheLoopRunsUntilStopped)
{
    CreatePage();
    ASSERT_TRUE(m_Daemon.Start(true, true));
    m_State.bControl = true;
    ASSERT_TRUE(RunCycles(3));
    EXPECT_TRUE(m_Daemon.IsControl());
    EXPECT_TRUE(j5_test::SameBytes(j5_test::Bytes(kPageSize, 0), m_Page.Data(), kPageSize));
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
    m_Daemon.Stop();
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
}

// An operation stop is the device daemon's last request: it reaches the test that held
// control at that moment, once, and the control daemon ends with that test.
TEST_F(VibCtrldThread, AnOperationStopDuringExcitationInterruptsItOnceAndEndsTheDaemonWithTheTest)
{
    CreatePage();
    m_State.bControl = true;
    m_State.bStart = true;
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.IsControl(); }, 10s));
    ::testing::internal::CaptureStderr();
    SetPageByte(kOpeStop, 1);
    ASSERT_TRUE(WaitUntil([&] { return PageByte(kOpeStop) == 0; }, 10s)) << "the stop was never taken";
    EXPECT_EQ(m_State.nInterruptTest.load(), 1);
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0) << "the daemon left while a client still held control";

    m_State.bControl = false;  // the client ends its test
    ASSERT_TRUE(WaitEnded());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("j5plusd is missing."), std::string::npos);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_EQ(m_State.nInterruptTest.load(), 1);
    EXPECT_EQ(m_State.nInterruptTestEnd.load(), 0);
}

TEST_F(VibCtrldThread, AnOperationStopWithoutExcitationWaitsForThatTestsExcitationOnly)
{
    CreatePage();
    m_State.bControl = true;
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.IsControl(); }, 10s));
    SetPageByte(kOpeStop, 1);
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(PageByte(kOpeStop), 1);
    EXPECT_EQ(m_State.nInterruptTest.load(), 0);

    m_State.bStart = true;  // the same test starts its excitation
    ASSERT_TRUE(WaitUntil([&] { return PageByte(kOpeStop) == 0; }, 10s));
    EXPECT_EQ(m_State.nInterruptTest.load(), 1);
    m_State.bControl = false;
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(m_State.nInterruptTest.load(), 1);
}

// A stale operation stop must never reach the next test: once the test it was meant for has
// ended without excitation (or when no test held control), it ends with the daemon, which no
// later test can reach.
TEST_F(VibCtrldThread, AnOperationStopNeverReachesALaterTest)
{
    for (const bool bControlAtRequest : {true, false}) {
        SCOPED_TRACE(bControlAtRequest ? "a test held control" : "no test held control");
        m_State.bControl = bControlAtRequest;
        m_State.bStart = false;
        m_State.nInterruptTest = 0;
        CreatePage();
        ASSERT_TRUE(m_Daemon.Start(false, false));
        ASSERT_TRUE(WaitUntil([&] { return PageByte(kHeartbeat) == 1; }, 10s));
        ::testing::internal::CaptureStderr();
        SetPageByte(kOpeStop, 1);
        if (bControlAtRequest) {
            ASSERT_TRUE(RunCycles(2));
            EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
            m_State.bControl = false;  // that test ends without excitation
        }
        ASSERT_TRUE(WaitEnded());
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(PageByte(kOpeStop), 0);
        EXPECT_EQ(m_State.nInterruptTest.load(), 0);
        m_Daemon.Stop();
        m_Page.Close();
    }
}

TEST_F(VibCtrldThread, AnInterruptRequestEndsTheControllingTestOnce)
{
    CreatePage();
    m_State.bControl = true;
    m_State.bStart = true;
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.IsControl(); }, 10s));
    m_State.bEndSucceeds = false;  // the engine refuses the first test ends
    m_Daemon.InterruptTestEnd();
    ASSERT_TRUE(WaitUntil([&] { return m_State.nInterruptTestEnd.load() >= 2; }, 10s)) << "not tried again";
    EXPECT_TRUE(m_State.bControl.load());
    m_State.bEndSucceeds = true;
    ASSERT_TRUE(WaitUntil([&] { return !m_Daemon.IsControl(); }, 10s));
    const int nEnds = m_State.nInterruptTestEnd.load();
    const int nStops = m_State.nInterruptTest.load();

    // The next test runs undisturbed.
    m_State.bControl = true;
    m_State.bStart = true;
    ASSERT_TRUE(RunCycles(4));
    EXPECT_EQ(m_State.nInterruptTestEnd.load(), nEnds);
    EXPECT_EQ(m_State.nInterruptTest.load(), nStops);
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 0);
}

TEST_F(VibCtrldThread, AnInterruptRequestWithoutATestInControlNeverReachesALaterTest)
{
    CreatePage();
    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(RunCycles(1));
    m_Daemon.InterruptTestEnd();
    ASSERT_TRUE(RunCycles(3));
    m_State.bControl = true;
    m_State.bStart = true;
    ASSERT_TRUE(RunCycles(4));
    EXPECT_EQ(m_State.nInterruptTest.load(), 0);
    EXPECT_EQ(m_State.nInterruptTestEnd.load(), 0);
}

TEST_F(VibCtrldThread, AnInterruptRequestOfARunWithoutThePageDoesNotOutliveIt)
{
    CreatePage();
    m_State.bControl = true;
    ASSERT_TRUE(m_Daemon.Start(true, false));
    m_Daemon.InterruptTestEnd();
    ASSERT_TRUE(RunCycles(3));
    EXPECT_EQ(m_State.nInterruptTestEnd.load(), 0) << "served without the page";
    m_Daemon.Stop();

    ASSERT_TRUE(m_Daemon.Start(false, false));
    ASSERT_TRUE(RunCycles(4));
    EXPECT_EQ(m_State.nInterruptTest.load(), 0);
    EXPECT_EQ(m_State.nInterruptTestEnd.load(), 0);
    EXPECT_TRUE(m_Daemon.IsControl());
}

}  // namespace
