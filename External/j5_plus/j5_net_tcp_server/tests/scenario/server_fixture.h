#pragma once

// A controller TCP server on free loopback ports, with fake test types installed behind it.

#include "fake_payloads.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/tests/fake_type_server.h"
#include "server_ports.h"
#include "support/tcp_wire_client.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenario {

namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;
using j5_fake::CFakeEngine;

// The fake types of the process: random, sine and shock on the frame, system and scheduler
// as query servers. Installed once; the objects live as long as the process, as the real
// ones do.
struct Fakes {
    CFakeEngine random;
    CFakeEngine sine;
    CFakeEngine shock;
    CFakeEngine query;
    j5_fake::CFakeQueryServer* pSystem = nullptr;
    j5_fake::CFakeQueryServer* pScheduler = nullptr;

    static Fakes& Get()
    {
        static Fakes fakes;
        static const bool bInstalled = [] {
            auto install = [](net::CTRL_APP_TYPE eType, std::unique_ptr<srv::CJ5NetTcpServerBase> p) {
                EXPECT_TRUE(srv::CJ5NetTcpServer::InstallTypeServer(eType, std::move(p)));
            };
            install(net::CTRL_APP_TYPE_RANDOM,
                    std::make_unique<j5_fake::CFakeTypeServer>(net::CTRL_APP_TYPE_RANDOM, fakes.random));
            install(net::CTRL_APP_TYPE_SINE,
                    std::make_unique<j5_fake::CFakeTypeServer>(net::CTRL_APP_TYPE_SINE, fakes.sine));
            install(net::CTRL_APP_TYPE_SHOCK,
                    std::make_unique<j5_fake::CFakeTypeServer>(net::CTRL_APP_TYPE_SHOCK, fakes.shock));
            auto system = std::make_unique<j5_fake::CFakeQueryServer>(net::CTRL_APP_TYPE_SYSTEM, fakes.query);
            auto scheduler =
                std::make_unique<j5_fake::CFakeQueryServer>(net::CTRL_APP_TYPE_SCHEDULER, fakes.query);
            fakes.pSystem = system.get();
            fakes.pScheduler = scheduler.get();
            install(net::CTRL_APP_TYPE_SYSTEM, std::move(system));
            install(net::CTRL_APP_TYPE_SCHEDULER, std::move(scheduler));
            return true;
        }();
        (void)bInstalled;
        return fakes;
    }
};

using wire::FreePort;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fakes& fakes = Fakes::Get();
        for (CFakeEngine* p : {&fakes.random, &fakes.sine, &fakes.shock, &fakes.query})
            p->Reset();
        srv::CJ5NetTcpServerBase::ClearNotifyList();
    }
    void TearDown() override
    {
        Fakes& fakes = Fakes::Get();
        for (CFakeEngine* p : {&fakes.random, &fakes.sine, &fakes.shock, &fakes.query}) {
            p->OpenGate();
            p->m_bRunning = false;
        }
        if (m_pServer) {
            // Leave no control behind for the next test of this process.
            (void)m_pServer->InterruptTestEnd();
            m_pServer.reset();
        }
    }

    // Starts a server with `setting` on two free ports.
    void Start(const srv::CJ5NetTcpServerSetting& setting = srv::CJ5NetTcpServerSetting())
    {
        m_pServer = std::make_unique<srv::CJ5NetTcpServer>();
        m_pServer->SetServerSetting(setting);
        m_bStarted = wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat);
        ASSERT_TRUE(m_bStarted) << "no free ports";
    }

    wire::Client Ctrl(const char* pszSource = nullptr)
    {
        wire::Client client;
        EXPECT_TRUE(client.Connect(m_ui16Ctrl, pszSource));
        return client;
    }
    wire::Client Stat(const char* pszSource = nullptr)
    {
        wire::Client client;
        EXPECT_TRUE(client.Connect(m_ui16Stat, pszSource));
        return client;
    }

    // Begins a fake random test on `client`; the engine accepts unless told otherwise.
    static void BeginRandom(wire::Client& client, bool bStopCommErr = false,
                            const std::string& strFile = "r.ran2")
    {
        const auto answer = client.Exchange(0x41006, wire::BeginPayload(strFile, bStopCommErr));
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->header.error, 0);
        ASSERT_EQ(answer->header.result, 1);
    }

    // The controlling type as message 0x1001 reports it on `client`'s control connection.
    static uint32_t ControllingType(wire::Client& client)
    {
        const auto answer = client.Exchange(0x1001);
        EXPECT_TRUE(answer && answer->payload.size() >= 4);
        return answer && answer->payload.size() >= 4
                   ? static_cast<uint32_t>(wire::Get(answer->payload.data(), 4))
                   : 0xFFFFFFFF;
    }

    Fakes& F() { return Fakes::Get(); }

    std::unique_ptr<srv::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    bool m_bStarted = false;
};

}  // namespace scenario
