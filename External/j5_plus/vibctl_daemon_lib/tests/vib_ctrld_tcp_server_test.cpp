#include "common/named_shared_memory.h"
#include "j5_net_tcp_server/tests/scenario/server_fixture.h"
#include "support/shm_namespace.h"
#include "support/wait_until.h"
#include "vibctl_daemon_lib/vib_ctrld_thread.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::CNamedSharedMemory;
using j5_plus::vibctl_daemon_lib::CVibCtrldThread;
using j5_test::WaitUntil;

// The control daemon over the controller's own TCP server, with the server tests' fake random
// type behind it: a client on the wire takes control, and the daemon's page and requests meet
// the server's real control state.
class VibCtrldTcpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenario::Fakes::Get().random.Reset();
        ASSERT_TRUE(m_Page.Create("j5_plus_daemon_key", 128));  // as the device daemon does
        m_ui16Ctrl = wire::FreePort();
        m_ui16Stat = wire::FreePort();
        ASSERT_NE(m_ui16Ctrl, m_ui16Stat);
        m_Daemon.SetListenPorts(m_ui16Ctrl, m_ui16Stat);
        ASSERT_TRUE(m_Daemon.Start(false, false));
        ASSERT_TRUE(WaitUntil([&] { return PageByte(1) == 1; }, 10s)) << "the daemon never ran";
    }
    void TearDown() override { m_Daemon.Stop(); }

    uint8_t PageByte(size_t i) const { return CNamedSharedMemory::LoadByte(m_Page.Data() + i); }

    // A client that begins a fake random test.
    bool Begin(wire::Client& client)
    {
        if (!WaitUntil([&] { return client.Connect(m_ui16Ctrl); }, 10s))
            return false;
        const auto answer = client.Exchange(0x41006, wire::BeginPayload("r.ran2", false));
        return answer && answer->header.error == 0 && answer->header.result == 1;
    }

    j5_test::CScopedShmNamespace m_Ns;
    CNamedSharedMemory m_Page;
    CVibCtrldThread m_Daemon;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
};

TEST_F(VibCtrldTcpServer, AnInterruptRequestEndsTheControllingTestOnceAndTheNextTestRunsOn)
{
    j5_fake::CFakeEngine& engine = scenario::Fakes::Get().random;
    wire::Client first;
    ASSERT_TRUE(Begin(first));
    ASSERT_TRUE(WaitUntil([&] { return PageByte(2) == 1 && m_Daemon.IsControl(); }, 10s));

    m_Daemon.InterruptTestEnd();
    ASSERT_TRUE(WaitUntil([&] { return !m_Daemon.IsControl(); }, 10s)) << "control was never given back";
    EXPECT_EQ(engine.m_iDaemonStops.load(), 1);
    EXPECT_EQ(engine.m_iEnds.load(), 1);
    EXPECT_TRUE(WaitUntil([&] { return PageByte(2) == 0; }, 10s));

    wire::Client second;
    ASSERT_TRUE(Begin(second));
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.IsControl(); }, 10s));
    const int nEnds = engine.m_iEnds.load();
    // Two more cycles of the daemon: each sets the heartbeat that the test clears.
    CNamedSharedMemory::StoreByte(m_Page.Data() + 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return PageByte(1) == 1; }, 10s));
    CNamedSharedMemory::StoreByte(m_Page.Data() + 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return PageByte(1) == 1; }, 10s));
    EXPECT_TRUE(m_Daemon.IsControl()) << "the second test was ended";
    EXPECT_EQ(engine.m_iEnds.load(), nEnds);
    EXPECT_EQ(engine.m_iDaemonStops.load(), 1);
    (void)second.Exchange(0x41008);  // the second client ends its test
}

TEST_F(VibCtrldTcpServer, AnOperationStopWithoutExcitationEndsTheDaemonWithTheTestItWasMeantFor)
{
    j5_fake::CFakeEngine& engine = scenario::Fakes::Get().random;
    wire::Client client;
    ASSERT_TRUE(Begin(client));
    ASSERT_TRUE(WaitUntil([&] { return PageByte(2) == 1; }, 10s));
    ::testing::internal::CaptureStderr();
    CNamedSharedMemory::StoreByte(m_Page.Data() + 3, 1);  // the device daemon ends

    const auto answer = client.Exchange(0x41008);  // the client ends its test
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.result, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_Daemon.GetThreadEndCode() != 0; }, 10s)) << "the daemon went on";
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("j5plusd is missing."), std::string::npos) << strErr;
    EXPECT_EQ(m_Daemon.GetThreadEndCode(), 1);
    EXPECT_EQ(PageByte(3), 0);
    EXPECT_EQ(engine.m_iDaemonStops.load(), 0);

    // Its ports are closed: no later test can begin under the stale request.
    wire::Client late;
    EXPECT_FALSE(late.Connect(m_ui16Ctrl));
}

}  // namespace
