#include "j5_plusd_library/j5_plusd_thread.h"
#include "j5_plusd_library/tests/scenario/daemon_test_peers.h"
#include "support/shm_namespace.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "vibctl_daemon_lib/tests/scripted_server.h"
#include "vibctl_daemon_lib/vib_ctrld_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using j5_plus::j5_plusd_library::CJ5PlusdThread;
using j5_plus::j5_plusd_library::UdpServiceSettings;
using j5_plus::vibctl_daemon_lib::CVibCtrldThread;
using j5_test::Bytes;
using j5_test::CDeviceRequester;
using j5_test::CScriptedServer;
using j5_test::ServerState;
using j5_test::WaitUntil;

constexpr uint32_t kGetStatus = 3;
constexpr uint32_t kShutdown = 5;

// Both daemons of a controller unit in one process, as the PC program runs them: the device
// daemon first, then the control daemon over a server whose clients and engine the test plays.
class ControllerDaemons : public j5_test::TempDirTest {
protected:
    ControllerDaemons() : m_Control([this] { return std::make_unique<CScriptedServer>(m_Server); }) {}
    ~ControllerDaemons() override
    {
        m_Control.Stop();
        m_Device.Stop();
    }

    void StartBoth()
    {
        UdpServiceSettings settings;
        settings.ui16AnswerPort = m_Req.Port();
        settings.ui16ListenPort = 0;
        m_Device.SetUdpServiceSettings(settings);
        m_Device.SetIdentityFolder((m_dir.Path() / "unit").string());
        ::testing::internal::CaptureStderr();  // the identity files are missing: two warnings
        ASSERT_TRUE(m_Device.Start(true, nullptr, nullptr));
        ASSERT_TRUE(WaitUntil([&] { return m_Device.GetUdpListenPort() != 0; }, 10s));
        (void)::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(m_Control.Start(false, false));
    }

    bool WaitStatus(uint16_t ui16Status)
    {
        return WaitUntil(
            [&] {
                CDeviceRequester::Answer a;
                return m_Req.Ask(m_Device.GetUdpListenPort(), kGetStatus, a) &&
                       a.payload == Bytes{static_cast<uint8_t>(ui16Status), 0};
            },
            20s, 50ms);
    }

    j5_test::CScopedShmNamespace m_Ns;
    CDeviceRequester m_Req;
    ServerState m_Server;
    CJ5PlusdThread m_Device;
    CVibCtrldThread m_Control;
};

TEST_F(ControllerDaemons, TheDeviceDaemonSeesTheControlDaemonAndItsDeath)
{
    StartBoth();
    EXPECT_TRUE(WaitStatus(2)) << "the control daemon was not seen";
    m_Server.bControl = true;
    EXPECT_TRUE(WaitStatus(3)) << "the client in control was not seen";
    m_Control.Stop();
    EXPECT_TRUE(WaitStatus(1)) << "the stopped control daemon was not noticed";
    EXPECT_EQ(m_Device.GetThreadEndCode(), 0);
}

// The device daemon stops while a test excites: the control daemon interrupts that test once,
// the client ends it, and both daemons end; the next test meets no daemon that could stop it.
TEST_F(ControllerDaemons, ADeviceDaemonStopInterruptsTheRunningExcitationOnce)
{
    StartBoth();
    m_Server.bControl = true;
    m_Server.bStart = true;
    ASSERT_TRUE(WaitStatus(3));

    ::testing::internal::CaptureStderr();
    std::thread stopper([&] { m_Device.Stop(); });
    const bool bInterrupted = WaitUntil([&] { return m_Server.nInterruptTest.load() > 0; }, 20s);
    m_Server.bControl = false;  // the client ends the interrupted test
    stopper.join();
    ASSERT_TRUE(bInterrupted) << "the excitation was not interrupted";
    ASSERT_TRUE(WaitUntil([&] { return m_Control.GetThreadEndCode() != 0; }, 10s));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("CVibCtrldThread::LclMainThread() Error! j5plusd is missing."), std::string::npos)
        << strErr;
    EXPECT_EQ(m_Device.GetThreadEndCode(), 1);
    EXPECT_EQ(m_Control.GetThreadEndCode(), 1);
    EXPECT_FALSE(m_Device.GetShutdownOnExit());

    m_Server.bControl = true;  // another client begins and excites
    m_Server.bStart = true;
    EXPECT_EQ(m_Server.nInterruptTest.load(), 1);
    EXPECT_EQ(m_Server.nInterruptTestEnd.load(), 0);
}

TEST_F(ControllerDaemons, AShutdownFromUdpEndsTheDeviceDaemonsRunWhileNoClientHoldsControl)
{
    StartBoth();
    m_Server.bControl = true;
    ASSERT_TRUE(WaitStatus(3));
    CDeviceRequester::Answer a;
    ASSERT_TRUE(m_Req.Ask(m_Device.GetUdpListenPort(), kShutdown, a));
    EXPECT_EQ(a.ui16Result, 0) << "a shutdown was accepted under a client's control";

    m_Server.bControl = false;
    ASSERT_TRUE(WaitStatus(2));
    ASSERT_TRUE(m_Req.Ask(m_Device.GetUdpListenPort(), kShutdown, a));
    EXPECT_EQ(a.ui16Result, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_Device.GetThreadEndCode() != 0; }, 20s)) << "the run went on";
    m_Device.Stop();
    EXPECT_EQ(m_Device.GetThreadEndCode(), 1);
    EXPECT_TRUE(m_Device.GetShutdownOnExit());
    EXPECT_EQ(m_Server.nInterruptTest.load(), 0);
}

}  // namespace
