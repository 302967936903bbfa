// A random test end to end through the controller's TCP server: the server's own random type in
// front of the process's random engine, which runs on the emulated board's loopback plant; a
// client written from the wire form drives it over loopback sockets.

#include "common/scaled_clock.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "random/random_data.h"
#include "random/random_ope_stat.h"
#include "random_hw/random_hw_ctrl.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/board_time_scale.h"
#include "support/bytes.h"
#include "support/tcp_wire_client.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatHead;
using j5_test::HexBytes;
using j5_test::SameBytes;
using j5_test::WaitUntil;
using wire::Bytes;
namespace srv = j5_plus::j5_net_tcp_server;

class RandomTestThroughTheServer : public j5_test::TempDirTest {
protected:
    void SetUp() override
    {
        // The board's clock as fast as the wave threads can keep up with (`BoardTimeScale`).
        m_pScale = std::make_unique<j5_plus::common::ScopedTimeScale>(j5_test::BoardTimeScale());
        m_pServer = std::make_unique<srv::CJ5NetTcpServer>();
        m_pServer->SetEmulationMode(true);  // as the control daemon of an emulating controller
        ASSERT_TRUE(wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat)) << "no free ports";
        ASSERT_TRUE(m_ctrl.Connect(m_ui16Ctrl));
        ASSERT_TRUE(m_stat.Connect(m_ui16Stat));
    }
    void TearDown() override
    {
        // Whatever the test left: the daemon's stop and end, as on a controller going down.
        if (m_pServer && m_pServer->IsControl()) {
            m_pServer->InterruptTest();
            (void)WaitUntil([&] { return m_pServer->InterruptTestEnd(); }, 60s);
        }
        m_ctrl.Close();
        m_stat.Close();
        m_pServer.reset();
        m_pScale.reset();
    }

    // A command on the control connection; its result field, or -1 when it was not answered
    // with error 0.
    int Command(uint32_t ui32Code, const Bytes& payload = {})
    {
        const auto answer = m_ctrl.Exchange(ui32Code, payload, ++m_ui16Seq);
        if (!answer || answer->header.error != 0)
            return -1;
        return answer->header.result;
    }
    // A record read on the status connection.
    template <typename Rec>
    std::optional<Rec> Read(uint32_t ui32Code)
    {
        const auto answer = m_stat.Exchange(ui32Code, {}, ++m_ui16Seq);
        Rec rec;
        if (!answer || answer->header.error != 0 || answer->header.result != 1 ||
            !j5_test::ParseRecord(answer->payload, &rec))
            return std::nullopt;
        return rec;
    }
    // Polls `pred` every 20 ms. Each poll also asks for the notification count on the control
    // connection, as a client's keep-alive does, so that the server does not close it as idle.
    template <typename Pred>
    bool Wait(Pred&& pred, std::chrono::nanoseconds timeout)
    {
        return WaitUntil(
            [&] {
                (void)m_ctrl.Exchange(0x41004, {}, ++m_ui16Seq);
                return pred();
            },
            timeout, 20ms);
    }
    CRandomOpeStatHead Head() { return Read<CRandomOpeStatHead>(0x42012).value_or(CRandomOpeStatHead()); }
    int32_t State() { return static_cast<int32_t>(Head().GetOpeStat()); }

    // Begins the controlled test and starts its excitation; true once it runs.
    bool BeginAndStart(bool bStopCommErr)
    {
        const Bytes begin =
            wire::Cat({j5_test::RecordBytes(random_hw_test::Modules()), wire::Str("loop.ran2"),
                       j5_test::RecordBytes(random_hw_test::ControlledDefinition()),
                       // no status, data or control data; ratio 1, reserved, emulation 1, stop flag
                       HexBytes("00 00 00  01 00 01"), wire::U8(bStopCommErr ? 1 : 0)});
        EXPECT_EQ(Command(0x41006, begin), 1) << "test begin";
        EXPECT_TRUE(Wait([&] { return State() != 5 && State() != 6; }, 60s))
            << "the board set-up never ended";
        EXPECT_EQ(State(), 1) << "ready";
        EXPECT_EQ(Command(0x41009), 1) << "PrepExc in the ready state";
        EXPECT_EQ(Command(0x4100A, wire::Cat({wire::U8(0), wire::DefaultTestRecord()})), 1) << "ExcStart";
        return Wait([&] { return m_pServer->IsStart(); }, 60s);
    }

    // Mean response rms (V) over `n` fresh control loops at a stable level.
    double MeanResponseRms(int n)
    {
        double dSum = 0.0;
        for (int i = 0; i < n; ++i) {
            const uint32_t ui32Loop = Head().GetLoopCount();
            EXPECT_TRUE(Wait([&] { return Head().GetLoopCount() > ui32Loop; }, 30s)) << "the control stopped";
            const auto stat = Read<CRandomOpeStat>(0x42013);
            EXPECT_TRUE(stat);
            if (!stat)
                return 0.0;
            EXPECT_EQ(static_cast<int32_t>(stat->GetOpeStatHeadPtr()->GetOpeStat()), 3);
            dSum += stat->GetOpeStatRespPtr()->GetRms();
        }
        return dSum / n;
    }

    std::unique_ptr<j5_plus::common::ScopedTimeScale> m_pScale;
    std::unique_ptr<srv::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    uint16_t m_ui16Seq = 0;
    wire::Client m_ctrl;
    wire::Client m_stat;
};

// Begin, prepare, start, read status head, status and measured data, lower the level by 6 dB,
// stop and end. The loopback returns the drive as the response, so the controlled response
// follows the reference: lowering the level by 6 dB lowers the response rms by 6 dB. Each
// reading averages ten control blocks (each of 4 frames of 16 lines: power scatter 0.55 dB,
// less than 0.2 dB for the ten), so 1 dB holds both the scatter and the loop's settling.
TEST_F(RandomTestThroughTheServer, BeginStartLevelChangeStopEnd)
{
    ASSERT_TRUE(BeginAndStart(false)) << "the excitation never ran";
    ASSERT_TRUE(Wait(
        [&] {
            const CRandomOpeStatHead head = Head();
            return head.GetStable() && head.GetLoopCount() >= 10;
        },
        120s))
        << "the control never became stable; state " << State();
    EXPECT_TRUE(m_pServer->IsStart()) << "the daemon sees the excitation";

    const auto stat = Read<CRandomOpeStat>(0x42013);
    ASSERT_TRUE(stat);
    const double dRef = stat->GetOpeStatRefPtr()->GetRms();
    EXPECT_NEAR(dRef, std::sqrt(0.01 * 85.0), 0.01) << "0.01 V²/Hz over 85 Hz of lines";
    const auto data = Read<CRandomData>(0x42014);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetRefPsd().GetNum(), 101u) << "100 analysis lines and line 0";
    const double dFull = MeanResponseRms(10);
    EXPECT_NEAR(20.0 * std::log10(dFull / dRef), 0.0, 1.0);

    // -6 dB (0xC018000000000000), from the client that began the test.
    ASSERT_EQ(Command(0x4100E, HexBytes("00 00 00 00 00 00 18 C0")), 1) << "SetLevel";
    ASSERT_TRUE(Wait(
        [&] {
            const CRandomOpeStatHead head = Head();
            return head.GetLevel() == -6.0 && head.GetStable();
        },
        120s))
        << "the control never settled at the new level";
    const double dLow = MeanResponseRms(10);
    EXPECT_NEAR(20.0 * std::log10(dLow / dFull), -6.0, 1.0);

    // The level change was queued as notification 2 with its value.
    const auto count = m_ctrl.Exchange(0x41004, {}, ++m_ui16Seq);
    ASSERT_TRUE(count && count->payload.size() == 8);
    const uint64_t ui64Count = wire::Get(count->payload.data(), 8);
    bool bFound = false;
    for (uint64_t i = 0; i < ui64Count && !bFound; ++i) {
        const auto entry = m_ctrl.Exchange(0x41005, wire::U32(static_cast<uint32_t>(i)), ++m_ui16Seq);
        ASSERT_TRUE(entry && entry->header.error == 0);
        bFound = entry->payload == HexBytes("02 00 00 00  08 00 00 00 00 00 00 00  00 00 00 00 00 00 18 C0");
    }
    EXPECT_TRUE(bFound) << "no level-change notification among " << ui64Count;

    ASSERT_EQ(Command(0x4100B, wire::U32(1)), 1) << "ExcStop";
    ASSERT_TRUE(Wait([&] { return State() == 4; }, 60s)) << "the run never ended";
    const CRandomOpeStatHead ended = Head();
    EXPECT_EQ(static_cast<int32_t>(ended.GetEndStat()), 2) << "ended by the operator";
    EXPECT_FALSE(ended.GetAbort());
    EXPECT_FALSE(m_pServer->IsStart());

    // The measured data read over the status connection are the engine's own, byte for byte:
    // the run has ended, so the engine's record stands still between the two reads.
    const auto measured = m_stat.Exchange(0x42014, {}, ++m_ui16Seq);
    ASSERT_TRUE(measured && measured->header.error == 0 && measured->header.result == 1);
    CRandomData held;
    ASSERT_TRUE(j5_plus::random_hw::CRandomHwCtrl().GetOpeData(&held));
    EXPECT_TRUE(SameBytes(measured->payload, j5_test::RecordBytes(held)));

    EXPECT_EQ(Command(0x41008), 1) << "TestEnd releases the board";
    EXPECT_FALSE(m_pServer->IsControl()) << "control given back";
    const auto after = m_stat.Exchange(0x42012, {}, ++m_ui16Seq);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->header.error, 1) << "no random test to read any more";
}

// The control daemon's interruption: excitation stopped with the daemon's end status (stop
// mode 3), then the test ended and control given back without any client.
TEST_F(RandomTestThroughTheServer, DaemonInterruptStopsAndEndsTheTest)
{
    ASSERT_TRUE(BeginAndStart(false)) << "the excitation never ran";
    m_pServer->InterruptTest();
    ASSERT_TRUE(Wait([&] { return State() == 4; }, 60s)) << "the run never ended";
    EXPECT_EQ(static_cast<int32_t>(Head().GetEndStat()), 20) << "ended by the daemon";
    EXPECT_TRUE(m_pServer->InterruptTestEnd());
    EXPECT_FALSE(m_pServer->IsControl());
}

// The client that began the test with the stop-on-communication-error flag loses its control
// connection: the excitation stops as an operator's stop (stop mode 1); the test stays begun
// for that client to end it.
TEST_F(RandomTestThroughTheServer, LostOwnerConnectionStopsTheExcitation)
{
    ASSERT_TRUE(BeginAndStart(true)) << "the excitation never ran";
    m_ctrl.Close();
    ASSERT_TRUE(WaitUntil([&] { return State() == 4; }, 60s, 20ms)) << "the run went on";
    EXPECT_EQ(static_cast<int32_t>(Head().GetEndStat()), 2) << "stopped as by an operator";
    EXPECT_TRUE(m_pServer->IsControl()) << "a lost connection never gives control back";

    ASSERT_TRUE(m_ctrl.Connect(m_ui16Ctrl));
    EXPECT_EQ(Command(0x41008), 1) << "TestEnd";
    EXPECT_FALSE(m_pServer->IsControl());
}

}  // namespace
