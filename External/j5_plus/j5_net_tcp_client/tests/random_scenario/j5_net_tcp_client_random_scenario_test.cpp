// A random test driven by the random client through the controller's own TCP server, whose
// random type runs the process's random engine on the emulated board's loopback plant: the
// way a PC-side program uses the client, from begin to end.

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/board_time_scale.h"
#include "support/tcp_wire.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace j5_plus::j5_net;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using j5_plus::random::CRandomOpeStatHead;
using j5_test::WaitUntil;
namespace rnd = j5_plus::random;

// What the keep-alive thread handed over; the callback copies the value, as an adapter does.
struct Seen {
    rnd::NOTIFY eKind;
    double dLevel;
};
std::mutex g_mtxSeen;
std::vector<Seen> g_aSeen;

void OnNotify(rnd::NOTIFY eKind, void* pValue)
{
    const bool bLevel = eKind == rnd::NOTIFY_LEVEL_CHANGE || eKind == rnd::NOTIFY_RMT_LEVEL_CHANGE;
    std::lock_guard lock(g_mtxSeen);
    g_aSeen.push_back({eKind, bLevel && pValue != nullptr ? *static_cast<double*>(pValue) : 0.0});
}

std::vector<Seen> SeenSoFar()
{
    std::lock_guard lock(g_mtxSeen);
    return g_aSeen;
}

class RandomClientThroughTheServer : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        // The board's clock as fast as the wave threads can keep up with (`BoardTimeScale`).
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(j5_test::BoardTimeScale());
        m_pServer = std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServer>();
        m_pServer->SetEmulationMode(true);
        ASSERT_TRUE(wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat)) << "no free ports";
        m_client.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);
        m_client.SetCallBackPostMessage(&OnNotify);
    }
    void TearDown() override
    {
        m_client.TestExit();
        if (m_pServer && m_pServer->IsControl()) {
            m_pServer->InterruptTest();
            (void)WaitUntil([&] { return m_pServer->InterruptTestEnd(); }, 60s);
        }
        m_pServer.reset();
        m_pScale.reset();
    }

    // The run state of the status head (1 ready, 3 running, 4 ended, 5 and 6 setting up), or
    // -1 when it cannot be read.
    int32_t State(CJ5NetTcpClientRandom& client)
    {
        bool bResult = false;
        CRandomOpeStatHead head;
        if (client.GetStatusHead(&bResult, &head) != COMMUNICATION_ERROR_NONE || !bResult)
            return -1;
        m_lastHead = head;
        return static_cast<int32_t>(head.GetOpeStat());
    }
    bool WaitState(CJ5NetTcpClientRandom& client, int32_t i32State)
    {
        return WaitUntil([&] { return State(client) == i32State; }, 120s, 20ms);
    }

    std::unique_ptr<j5_plus::common::ScopedTimeScale> m_pScale;
    std::unique_ptr<j5_plus::j5_net_tcp_server::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    CRandomOpeStatHead m_lastHead;
    CJ5NetTcpClientRandom m_client{true};
};

TEST_F(RandomClientThroughTheServer, BeginStartLevelNotificationReattachStopEnd)
{
    j5_plus::com_system::CComModuleInfo modules = random_hw_test::Modules();
    rnd::CRandomDef def = random_hw_test::ControlledDefinition();
    // The run goes on while no program is attached: a lost connection must not stop it.
    m_client.SetStopCommErr(false);
    bool bResult = false;
    ASSERT_EQ(m_client.TestBegin(&bResult, modules, "loop.ran2", def, nullptr, nullptr, nullptr, true),
              COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult) << "test begin";
    ASSERT_TRUE(m_client.IsSessionKeep());
    ASSERT_TRUE(WaitUntil([&] { return State(m_client) != 5 && State(m_client) != 6; }, 120s, 20ms))
        << "the board set-up never ended";
    ASSERT_EQ(State(m_client), 1) << "ready";

    ASSERT_EQ(m_client.PrepExc(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    j5_plus::test_record::CTestRecordTestInfo info;
    info.SetOperatorName("Sato");
    ASSERT_EQ(m_client.ExcStart(&bResult, false, info), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult) << "excitation start";
    ASSERT_TRUE(WaitState(m_client, 3)) << "never ran; state " << State(m_client);

    ASSERT_EQ(m_client.SetLevel(&bResult, -6.0), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Seen> seen = SeenSoFar();
            return std::any_of(seen.begin(), seen.end(), [](const Seen& s) {
                return s.eKind == rnd::NOTIFY_LEVEL_CHANGE && s.dLevel == -6.0;
            });
        },
        60s))
        << "the level change never reached the callback";
    ASSERT_TRUE(WaitUntil([&] { return State(m_client) == 3 && m_lastHead.GetLevel() == -6.0; }, 60s, 20ms));

    bool bRead = false;
    rnd::CRandomOpeStat stat;
    ASSERT_EQ(m_client.GetStatusData(&bRead, &stat), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bRead);
    rnd::CRandomData data;
    ASSERT_EQ(m_client.GetOpeData(&bRead, &data), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(data.GetRefPsd().GetNum(), 101u) << "100 analysis lines and line 0";

    // The program leaves and a new one takes the running test up again.
    m_client.TestExit();
    EXPECT_FALSE(m_client.IsSessionKeep());
    CJ5NetTcpClientRandom again(true);
    again.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);
    bool bRatio = false;
    ASSERT_EQ(again.TestEnter(&bResult, &bRatio), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(bRatio) << "the ratio flag of the begin";
    j5_plus::com_system::CComModuleInfo modulesBack;
    rnd::CRandomDef defBack;
    bool bStop = false;
    ASSERT_EQ(again.GetDef(&bRead, &modulesBack, &defBack, &bStop), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(modulesBack == modules);
    EXPECT_TRUE(defBack == def);
    EXPECT_FALSE(bStop) << "the stop-on-communication-error flag of the begin";

    ASSERT_EQ(again.ExcStop(&bResult, CJ5NetTcpClientRandom::STOP_MODE::STOP_MODE_OPERATOR),
              COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_TRUE(WaitState(again, 4)) << "the run never ended";
    EXPECT_EQ(static_cast<int32_t>(m_lastHead.GetEndStat()), 2) << "ended by the operator";
    ASSERT_EQ(again.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(again.IsSessionKeep());
    EXPECT_FALSE(m_pServer->IsControl()) << "control given back";
}

}  // namespace
