// The scheduler and system clients through the controller's own TCP server, whose scheduler
// and system types run their board functions on the emulated board.

#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "j5_net_tcp_client/j5_net_tcp_client_scheduler.h"
#include "j5_net_tcp_client/j5_net_tcp_client_system.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/j5_net_tcp_server_scheduler.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "support/scoped_env.h"
#include "support/tcp_wire.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace j5_plus::j5_net;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientScheduler;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientSystem;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;

class ClientsOnTheBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        m_pServer = std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServer>();
        ASSERT_TRUE(wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat)) << "no free ports";
    }
    void TearDown() override
    {
        // The board's scheduler state is the process's: leave no hold behind.
        (void)j5_plus::j5_net_tcp_server::CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.TestEnd();
        m_page.Close();
        m_pServer.reset();
    }

    std::unique_ptr<j5_plus::j5_net_tcp_server::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    CEmuPage m_page;
};

TEST_F(ClientsOnTheBoard, SystemQueriesReadTheRig)
{
    const j5_test::CScopedEnv plant("J5_EMU_PLANT", std::string(J5_HW_TEST_DATA_DIR) + "/teds_rig.plant");
    CJ5NetTcpClientSystem client;
    client.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);

    bool bResult = false;
    j5_plus::com_system::CComModuleInfo modules;
    ASSERT_EQ(client.GetModuleInfo(&bResult, &modules, true), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    std::vector<int32_t> aIds;
    for (const auto& elm : modules.GetModuleInfo())
        aIds.push_back(elm.GetModuleID());
    EXPECT_EQ(aIds, (std::vector<int32_t>{3, 1, 7})) << "the rig's modules in scan order";

    j5_plus::com_system::CComTedsDataElm teds;
    ASSERT_EQ(client.GetTedsData(&bResult, 3, 1, &teds, true), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(teds.GetModuleID(), 3);
    EXPECT_EQ(teds.GetTedsDataElmV10().GetSerialNumber(), 999999u);

    // Lists of different lengths: the board refuses them.
    j5_plus::common::CDataArrayIntegerT<unsigned int> aFirst;
    aFirst.push_back(1);
    aFirst.push_back(3);
    j5_plus::common::CDataArrayIntegerT<unsigned int> aSecond;
    aSecond.push_back(6);
    j5_plus::com_system::CComTedsDataInfo info;
    EXPECT_EQ(client.GetTedsDataList(&bResult, aFirst, aSecond, &info, true),
              COMMUNICATION_ERROR_METHOD_FAILED);
}

// Remote inputs: contact 0 system available (signal 2), contact 1 remote start (3); outputs:
// contacts 0 to 4 the auxiliary outputs 1 to 5.
TEST_F(ClientsOnTheBoard, SchedulerHoldsTheBoardAndMovesItsContacts)
{
    m_pServer->SetEmulationMode(true);
    j5_plus::com_system::CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(0, dev_ctrl_test::Signal(true, 2, true));
    rmt.SetRmtInByIndex(1, dev_ctrl_test::Signal(true, 3, true));
    for (size_t i = 0; i < 5; ++i)
        rmt.SetRmtOutByIndex(i, dev_ctrl_test::Signal(false, static_cast<int32_t>(101 + i), true));

    CJ5NetTcpClientScheduler client(false);
    client.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);
    bool bResult = false;
    ASSERT_EQ(client.TestBegin(&bResult, true, rmt, true), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult) << "scheduler begin";
    const auto becomes = [&](auto query) {
        return WaitUntil(
            [&] {
                bool b = false;
                return query(&b) == COMMUNICATION_ERROR_NONE && b;
            },
            20s, 20ms);
    };
    ASSERT_TRUE(becomes([&](bool* p) { return client.GetInExcMode(p); })) << "never in execution mode";
    ASSERT_EQ(client.GetEmulationMode(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult) << "the server's emulation flag";

    std::string strWhy;
    ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;
    m_page.Store(CEmuPage::sm_uRemoteIn, 0x01);
    EXPECT_TRUE(becomes([&](bool* p) { return client.GetSysAvlActive(p); })) << "system available never seen";
    ASSERT_EQ(client.SigoutRmtOutAux3(&bResult, true), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(WaitUntil([&] { return m_page.Load(CEmuPage::sm_uRemoteOut) == 0x04; }, 20s))
        << "contacts 0x" << std::hex << static_cast<int>(m_page.Load(CEmuPage::sm_uRemoteOut));

    // No energy-saving manager answers on this unit; the question still gets its answer.
    j5_plus::wrx_ctrl::CWrxCtrlParam param;
    param.SetURI("127.0.0.1");
    param.SetPortNo(wire::FreePort());
    bResult = true;
    EXPECT_EQ(client.GetConnectedEnergyManager(param, &bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);

    ASSERT_EQ(client.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_EQ(client.GetInExcMode(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult) << "the hold ended";
}

}  // namespace
