#pragma once

// The random type's server object of this test program, over the fake random engine, behind a
// controller TCP server on free loopback ports.

#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/j5_net_tcp_server_random.h"
#include "j5_net_tcp_server/tests/fake_random_engine.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/bytes.h"
#include "support/tcp_wire_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace random_wire {

// The fake engine behind the process's random server object; installed before any connection
// server is built, as the real one would be, and living as long as the process.
inline j5_fake::CFakeRandomEngine& Engine()
{
    static j5_fake::CFakeRandomEngine* pEngine = [] {
        auto pOwned = std::make_unique<j5_fake::CFakeRandomEngine>();
        j5_fake::CFakeRandomEngine* p = pOwned.get();
        EXPECT_TRUE(j5_plus::j5_net_tcp_server::CJ5NetTcpServer::InstallTypeServer(
            j5_plus::j5_net::CTRL_APP_TYPE_RANDOM,
            std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServerRandom>(std::move(pOwned))));
        return p;
    }();
    return *pEngine;
}

class RandomOverTheWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine().m_bResult = true;
        Engine().m_bActive = false;
        Engine().m_bLeaveRecords = false;
        Engine().ClearCalls();
        j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::ClearNotifyList();
        m_pServer = std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServer>();
        ASSERT_TRUE(wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat)) << "no free ports";
    }
    void TearDown() override
    {
        // Leave no control behind for the next test of this process.
        (void)m_pServer->InterruptTestEnd();
        m_pServer.reset();
    }

    // A test begin of the plain definition: no stored records; ratio 1, reserved, no
    // emulation, stop on communication error.
    static wire::Bytes BeginPayload()
    {
        return wire::Cat({j5_test::RecordBytes(random_hw_test::Modules()), wire::Str("w.ran2"),
                          j5_test::RecordBytes(random_hw_test::Definition()),
                          j5_test::HexBytes("00 00 00  01 00 00 01")});
    }

    std::unique_ptr<j5_plus::j5_net_tcp_server::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
};

}  // namespace random_wire
