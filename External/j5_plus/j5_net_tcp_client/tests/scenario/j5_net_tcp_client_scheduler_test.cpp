#include "com_system/com_env_rmt_ctrl.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client_scheduler.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "script_server.h"
#include "support/bytes.h"
#include "support/wait_until.h"
#include "wrx_ctrl/wrx_ctrl_param.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientScheduler;
using j5_test::RecordBytes;
using j5_test::WaitUntil;
using script::Bytes;
using namespace std::chrono_literals;

// A control and a status server answering every request with `m_bAnswer`.
class SchedulerClient : public ::testing::Test {
protected:
    void SetUp() override { m_client.SetParam("127.0.0.1", m_ctrl.Port(), m_stat.Port()); }
    bool BothClosed()
    {
        return WaitUntil([&] { return m_ctrl.Open() == 0 && m_stat.Open() == 0; }, 20s);
    }

    std::atomic<bool> m_bAnswer{true};
    script::Recorder m_ctrl{
        [this](script::Connection& c, const script::Request& r) { c.Answer(r, m_bAnswer); }};
    script::Recorder m_stat{
        [this](script::Connection& c, const script::Request& r) { c.Answer(r, m_bAnswer); }};
    CJ5NetTcpClientScheduler m_client{true};
};

struct SchedulerCase {
    const char* name;
    std::function<COMMUNICATION_ERROR(CJ5NetTcpClientScheduler&, bool*)> call;
    uint32_t ui32Code;
    Bytes payload;
    bool bAlwaysCloses;
};

class SchedulerCommand : public SchedulerClient, public ::testing::WithParamInterface<SchedulerCase> {};

TEST_P(SchedulerCommand, GoesOutInItsWireForm)
{
    const SchedulerCase& c = GetParam();
    for (const bool bAnswer : {true, false}) {
        m_bAnswer = bAnswer;
        bool bResult = !bAnswer;
        ASSERT_EQ(c.call(m_client, &bResult), COMMUNICATION_ERROR_NONE);
        EXPECT_EQ(bResult, bAnswer) << "the board's answer is the method result";
    }
    const std::vector<script::Request> requests = m_ctrl.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const script::Request& req : requests) {
        EXPECT_EQ(req.header.code, c.ui32Code);
        EXPECT_TRUE(j5_test::SameBytes(c.payload, req.payload));
    }
    EXPECT_EQ(m_ctrl.Accepted(), c.bAlwaysCloses ? 2 : 1);
}

using Sc = CJ5NetTcpClientScheduler;
INSTANTIATE_TEST_SUITE_P(
    Methods, SchedulerCommand,
    ::testing::Values(
        SchedulerCase{"SetEmulationMode",
                      [](Sc& c, bool* p) { return c.SetEmulationMode(p, false); },
                      0x71001,
                      {0x00},
                      true},
        SchedulerCase{
            "GetEmulationMode", [](Sc& c, bool* p) { return c.GetEmulationMode(p); }, 0x71002, {}, true},
        SchedulerCase{"TestEnd", [](Sc& c, bool* p) { return c.TestEnd(p); }, 0x71005, {}, true},
        SchedulerCase{"GetInExcMode", [](Sc& c, bool* p) { return c.GetInExcMode(p); }, 0x71006, {}, false},
        SchedulerCase{
            "GetSysAvlActive", [](Sc& c, bool* p) { return c.GetSysAvlActive(p); }, 0x71007, {}, false},
        SchedulerCase{
            "GetRmtStartActive", [](Sc& c, bool* p) { return c.GetRmtStartActive(p); }, 0x71008, {}, false},
        SchedulerCase{
            "SetRmtStart", [](Sc& c, bool* p) { return c.SetRmtStart(p, true); }, 0x71009, {0x01}, false},
        SchedulerCase{"SigoutRmtOutAux1",
                      [](Sc& c, bool* p) { return c.SigoutRmtOutAux1(p, true); },
                      0x7100A,
                      {0x01},
                      false},
        SchedulerCase{"SigoutRmtOutAux2",
                      [](Sc& c, bool* p) { return c.SigoutRmtOutAux2(p, false); },
                      0x7100B,
                      {0x00},
                      false},
        SchedulerCase{"SigoutRmtOutAux3",
                      [](Sc& c, bool* p) { return c.SigoutRmtOutAux3(p, true); },
                      0x7100C,
                      {0x01},
                      false},
        SchedulerCase{"SigoutRmtOutAux4",
                      [](Sc& c, bool* p) { return c.SigoutRmtOutAux4(p, true); },
                      0x7100D,
                      {0x01},
                      false},
        SchedulerCase{"SigoutRmtOutAux5",
                      [](Sc& c, bool* p) { return c.SigoutRmtOutAux5(p, true); },
                      0x7100E,
                      {0x01},
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerClient, BeginSendsTheSettingsAndTheEmulationFlagAndARefusalCloses)
{
    j5_plus::com_system::CComEnvRmtCtrl rmt;
    j5_plus::com_system::CComEnvRmtSignal signal;
    signal.SetRmtIn(true);
    signal.SetRmtInfo(3);
    rmt.SetRmtInByIndex(0, signal);
    bool bResult = false;
    ASSERT_EQ(m_client.TestBegin(&bResult, true, rmt, false), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_EQ(m_ctrl.Requests().size(), 1u);
    EXPECT_EQ(m_ctrl.Requests()[0].header.code, 0x71004u);
    // First option, the settings, second option, then the emulation flag of the constructor.
    EXPECT_TRUE(j5_test::SameBytes(script::Cat({{0x01}, RecordBytes(rmt), {0x00}, {0x01}}),
                                   m_ctrl.Requests()[0].payload));

    m_bAnswer = false;
    bResult = true;
    ASSERT_EQ(m_client.TestBegin(&bResult, true, rmt, false), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(BothClosed()) << "a refused begin closes both connections";

    m_client.SetParam("127.0.0.1", script::FreePort(), script::FreePort());
    bResult = true;
    EXPECT_EQ(m_client.TestBegin(&bResult, true, rmt, false), COMMUNICATION_ERROR_CONNECT);
    EXPECT_TRUE(bResult) << "unwritten without a connection";
}

TEST_F(SchedulerClient, EnergyManagerQuestionGoesOnTheStatusConnectionAndCloses)
{
    j5_plus::wrx_ctrl::CWrxCtrlParam param;
    param.SetURI("10.0.0.9");
    bool bResult = false;
    ASSERT_EQ(m_client.GetConnectedEnergyManager(param, &bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_EQ(m_stat.Requests().size(), 1u);
    EXPECT_EQ(m_stat.Requests()[0].header.code, 0x7200Fu);
    EXPECT_TRUE(j5_test::SameBytes(RecordBytes(param), m_stat.Requests()[0].payload));
    EXPECT_TRUE(m_ctrl.Requests().empty());
    EXPECT_TRUE(BothClosed());

    m_client.SetParam("127.0.0.1", script::FreePort(), script::FreePort());
    EXPECT_EQ(m_client.GetConnectedEnergyManager(param, &bResult), COMMUNICATION_ERROR_CONNECT);
}

}  // namespace
