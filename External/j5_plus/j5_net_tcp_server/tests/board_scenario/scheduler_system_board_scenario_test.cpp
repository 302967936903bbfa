// The scheduler and system types of the controller's TCP server with their real board
// functions on the emulated board, driven through loopback sockets by a client written from
// the wire form: the system queries read the rig, the scheduler holds the board and moves its
// contacts, only its owner drives the outputs, and a test type in control shuts both out.

#include "com_system/com_env_rmt_ctrl.h"
#include "com_system/com_teds_data.h"
#include "common/serial_data.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/tests/dev_ctrl_test_rig.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/j5_net_tcp_server_scheduler.h"
#include "j5_net_tcp_server/tests/fake_type_server.h"
#include "j5_net_tcp_server/tests/scenario/fake_payloads.h"
#include "support/bytes.h"
#include "support/scoped_env.h"
#include "support/tcp_wire_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include "Platform/BoardEmulator/emu_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;
using dev_ctrl_test::Signal;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::com_system::CComTedsDataElm;
using j5_plus::common::CSerialData;
using j5_test::WaitUntil;
using plat_emu::CEmuPage;
using wire::Bytes;
using wire::Cat;
using wire::U32;
using wire::U64;
using wire::U8;
namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;

constexpr auto kWait = 20s;  // foundation-clock time; the contacts tick every 50 ms

// Remote inputs: contact 0 system available (signal 2), contact 1 remote start (3); outputs:
// contacts 0 to 4 the auxiliary outputs 1 to 5.
constexpr uint8_t kAvl = 0x01;
constexpr uint8_t kStart = 0x02;

Bytes SchedulerContacts()
{
    CComEnvRmtCtrl rmt;
    rmt.SetRmtInByIndex(0, Signal(true, 2, true));
    rmt.SetRmtInByIndex(1, Signal(true, 3, true));
    for (size_t i = 0; i < 5; ++i)
        rmt.SetRmtOutByIndex(i, Signal(false, static_cast<int32_t>(101 + i), true));
    CSerialData s;
    EXPECT_TRUE(rmt.Serialize(&s));
    return Bytes(s.GetDataPtr(), s.GetDataPtr() + s.GetDataSize());
}

// A fake random type beside the built-in ones, so that a test type can hold control. Installed
// before the first server is built, which then adds the library's own system and scheduler.
j5_fake::CFakeEngine& RandomEngine()
{
    static j5_fake::CFakeEngine engine;
    static std::once_flag once;
    std::call_once(once, [] {
        EXPECT_TRUE(srv::CJ5NetTcpServer::InstallTypeServer(
            net::CTRL_APP_TYPE_RANDOM,
            std::make_unique<j5_fake::CFakeTypeServer>(net::CTRL_APP_TYPE_RANDOM, engine)));
    });
    return engine;
}

class SchedulerSystemBoard : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        RandomEngine().Reset();
        m_pServer = std::make_unique<srv::CJ5NetTcpServer>();
        for (int iTry = 0; iTry < 20 && !m_bStarted; ++iTry) {
            m_ui16Ctrl = wire::FreePort();
            m_ui16Stat = wire::FreePort();
            m_bStarted = m_ui16Ctrl != m_ui16Stat && m_pServer->AcceptStartCtrl(m_ui16Ctrl);
            if (m_bStarted && !m_pServer->AcceptStartStat(m_ui16Stat)) {
                (void)m_pServer->AcceptStopCtrl();
                m_bStarted = false;
            }
        }
        ASSERT_TRUE(m_bStarted) << "no free ports";
        // The unit runs on the emulator: the connection server tells every type but the system
        // queries, which carry their own flag.
        m_pServer->SetEmulationMode(true);
        ASSERT_TRUE(m_owner.Connect(m_ui16Ctrl));
        ASSERT_TRUE(m_status.Connect(m_ui16Stat));
        ASSERT_TRUE(m_stranger.Connect(m_ui16Ctrl, "127.0.0.2"));
    }

    void TearDown() override
    {
        // The board's scheduler state is the process's: leave no hold behind.
        (void)srv::CJ5NetTcpServerScheduler::sm_SchedulerHwCtrl.TestEnd();
        (void)m_pServer->InterruptTestEnd();
        m_page.Close();
        m_pServer.reset();
    }

    // Error and result of one exchange; 0xFFFF error when no answer came.
    struct Outcome {
        uint16_t error = 0xFFFF;
        uint16_t result = 0;
        Bytes payload;
    };
    static Outcome Ask(wire::Client& client, uint32_t ui32Code, const Bytes& payload = {})
    {
        Outcome outcome;
        if (const auto answer = client.Exchange(ui32Code, payload)) {
            outcome.error = answer->header.error;
            outcome.result = answer->header.result;
            outcome.payload = answer->payload;
        }
        return outcome;
    }
    // Whether a scheduler query comes back with `ui16Result` within the wait.
    bool Becomes(uint32_t ui32Code, uint16_t ui16Result)
    {
        return WaitUntil([&] { return Ask(m_owner, ui32Code).result == ui16Result; }, kWait, 20ms);
    }

    std::unique_ptr<srv::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    bool m_bStarted = false;
    wire::Client m_owner;
    wire::Client m_status;
    wire::Client m_stranger;  // another peer address, on the control port
    CEmuPage m_page;
};

// The module list and the sensor sheets of the rig, from the board itself, with the exact
// bytes of the answer to the module query.
TEST_F(SchedulerSystemBoard, SystemQueriesReadTheRig)
{
    const j5_test::CScopedEnv plant("J5_EMU_PLANT", std::string(J5_HW_TEST_DATA_DIR) + "/teds_rig.plant");

    wire::Header request;
    request.code = 0x21001;
    request.seq = 7;
    ASSERT_TRUE(m_owner.Send(request, U8(1)));
    const auto modules = m_owner.Receive();
    ASSERT_TRUE(modules);
    // Header: magic, version, sequence 7, mark 2, code, error 0, result 1, payload length 60.
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("35 4A 00 00  00 00 03 17  07 00  02 00  01 10 02 00"
                                                     "00 00  01 00  00 00 00 00  3C 00 00 00 00 00 00 00"
                                                     "00 00 00 00 00 00 00 00"),
                                   modules->raw));
    // Version 1, three modules in scan order: version 1, ID, type as uint64.
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("01 00 00 00  03 00 00 00 00 00 00 00"
                                                     "01 00 00 00  03 00 00 00  01 02 02 00 00 00 00 00"
                                                     "01 00 00 00  01 00 00 00  03 02 02 00 00 00 00 00"
                                                     "01 00 00 00  07 00 00 00  01 01 02 00 00 00 00 00"),
                                   modules->payload));

    const Outcome teds = Ask(m_owner, 0x21002, Cat({U32(3), U32(1), U8(1)}));
    ASSERT_EQ(teds.error, 0);
    EXPECT_EQ(teds.result, 1);
    CComTedsDataElm elm;
    CSerialData s;
    ASSERT_TRUE(s.Write(teds.payload.data(), teds.payload.size()) && s.Finalize());
    ASSERT_TRUE(elm.Serialize(&s));
    EXPECT_EQ(elm.GetModuleID(), 3);
    EXPECT_EQ(elm.GetTedsDataElmV10().GetSerialNumber(), 999999u);

    // Lists of different lengths: the board refuses them, and the query fails without payload.
    const Outcome mismatched =
        Ask(m_owner, 0x21003, Cat({U32(1), U64(2), U32(1), U32(3), U32(1), U64(1), U32(6), U8(1)}));
    EXPECT_EQ(mismatched.error, 3);
    EXPECT_TRUE(mismatched.payload.empty());

    // Nothing stays reserved: the scheduler can hold the board next.
    j5_plus::j5_hw::CJ5HwDevCtrl probe;
    EXPECT_FALSE(probe.IsAttach());
}

// The scheduler's hold: the begin takes the board on the emulator (the connection server's
// flag), the contacts move its flags, the owner drives the outputs and a stranger cannot, and
// the system queries fail while the board is held.
TEST_F(SchedulerSystemBoard, SchedulerHoldsTheBoardForItsOwner)
{
    const Outcome begin = Ask(m_owner, 0x71004, Cat({U8(1), SchedulerContacts(), U8(1), U8(0)}));
    ASSERT_EQ(begin.error, 0);
    ASSERT_EQ(begin.result, 1);
    EXPECT_TRUE(begin.payload.empty());
    ASSERT_TRUE(Becomes(0x71006, 1)) << "never in execution mode";
    EXPECT_EQ(Ask(m_owner, 0x71002).result, 1) << "on the emulator";
    std::string strWhy;
    ASSERT_TRUE(m_page.Open(CEmuPage::sm_pszDefaultName, &strWhy)) << strWhy;

    m_page.Store(CEmuPage::sm_uRemoteIn, kAvl);
    ASSERT_TRUE(Becomes(0x71007, 1)) << "system available never seen";
    EXPECT_EQ(Ask(m_owner, 0x71008).result, 0);
    m_page.Store(CEmuPage::sm_uRemoteIn, kAvl | kStart);
    ASSERT_TRUE(Becomes(0x71008, 1)) << "the remote start never latched";
    m_page.Store(CEmuPage::sm_uRemoteIn, kAvl);

    // A stranger's output commands are answered with result 0 and change nothing; the owner's
    // that follow them reach the contacts alone.
    const Outcome strangerAux = Ask(m_stranger, 0x7100A, U8(1));
    EXPECT_EQ(strangerAux.error, 0);
    EXPECT_EQ(strangerAux.result, 0);
    EXPECT_EQ(Ask(m_stranger, 0x71009, U8(0)).result, 0);
    EXPECT_EQ(Ask(m_owner, 0x7100C, U8(1)).result, 1);
    EXPECT_TRUE(WaitUntil([&] { return m_page.Load(CEmuPage::sm_uRemoteOut) == 0x04; }, kWait))
        << "contacts 0x" << std::hex << static_cast<int>(m_page.Load(CEmuPage::sm_uRemoteOut));
    EXPECT_EQ(Ask(m_owner, 0x71008).result, 1) << "the stranger cleared the latched start";
    EXPECT_EQ(Ask(m_owner, 0x71009, U8(0)).result, 1);
    EXPECT_EQ(Ask(m_owner, 0x71008).result, 0);

    // The board is held: the system queries fail.
    EXPECT_EQ(Ask(m_owner, 0x21001, U8(1)).error, 3);

    const Outcome end = Ask(m_owner, 0x71005);
    EXPECT_EQ(end.error, 0);
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(Ask(m_owner, 0x71006).result, 0);
    EXPECT_EQ(Ask(m_owner, 0x7100C, U8(0)).result, 0) << "no hold, no owner";
    EXPECT_EQ(Ask(m_owner, 0x21001, U8(1)).result, 1) << "the board is free again";
}

// While a test type holds control, neither scheduler nor system requests are admitted, on
// either port; once its test has ended both are served again.
TEST_F(SchedulerSystemBoard, TestTypeInControlShutsBothOut)
{
    const Outcome begin = Ask(m_owner, 0x41006, wire::BeginPayload("r.ran2", false));
    ASSERT_EQ(begin.error, 0);
    ASSERT_EQ(begin.result, 1);

    EXPECT_EQ(Ask(m_owner, 0x71006).error, 1);
    EXPECT_EQ(Ask(m_owner, 0x21001, U8(1)).error, 1);
    EXPECT_EQ(Ask(m_status, 0x7200F, Bytes{}).error, 1);

    ASSERT_EQ(Ask(m_owner, 0x41008).error, 0);
    const Outcome scheduler = Ask(m_owner, 0x71006);
    EXPECT_EQ(scheduler.error, 0);
    EXPECT_EQ(scheduler.result, 0) << "no hold begun";
    const Outcome system = Ask(m_owner, 0x21001, U8(1));
    EXPECT_EQ(system.error, 0);
    EXPECT_EQ(system.result, 1);
}

}  // namespace
