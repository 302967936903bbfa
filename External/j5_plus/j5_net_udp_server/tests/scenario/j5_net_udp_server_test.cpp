#include "common/scaled_clock.h"
#include "j5_net/tests/udp_test_fixtures.h"
#include "j5_net_udp_server/j5_net_udp_server.h"
#include "support/bytes.h"
#include "support/fuzz.h"
#include "support/raw_udp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

using namespace j5_plus::j5_net;
using namespace j5_plus::j5_net_udp_server;
using namespace std::chrono_literals;
using j5_net_test::Cat;
using j5_net_test::FullRecord;
using j5_test::Bytes;
using j5_test::CRawUdp;
using j5_test::HexBytes;
using j5_test::SameBytes;
using Command = CJ5NetUdpServer::UDP_RECEIVE_COMMAND;

CJ5NetUdpServerDeviceInfoElm FullElm()
{
    return CJ5NetUdpServerDeviceInfoElm("J5P-000123", "192.168.10.20", "255.255.255.0", "192.168.10.1",
                                        "Shaker room 2", true);
}

// Request headers written from the wire layout: magic, reserved, direction 1, kind, reserved,
// result 0, payload length, reserved.
const char* const kGetInfo = "35 4A 01 00 0000 0100 01000000 0000 0000 0000000000000000 0000000000000000";
const char* const kSetInfo = "35 4A 01 00 0000 0100 02000000 0000 0000 A500000000000000 0000000000000000";
const char* const kGetStatus = "35 4A 01 00 0000 0100 03000000 0000 0000 0000000000000000 0000000000000000";
const char* const kSetTime = "35 4A 01 00 0000 0100 04000000 0000 0000 0800000000000000 0000000000000000";
const char* const kShutdown = "35 4A 01 00 0000 0100 05000000 0000 0000 0000000000000000 0000000000000000";
const char* const kGetExInfo = "35 4A 01 00 0000 0100 06000000 0000 0000 0000000000000000 0000000000000000";
const char* const kGetCapacity = "35 4A 01 00 0000 0100 07000000 0000 0000 0000000000000000 0000000000000000";

// A server on a free loopback port that answers to the test's own client.
class UdpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_client.IsBound());
        m_pServer = std::make_unique<CJ5NetUdpServer>(m_client.Port(), 0);
        ASSERT_TRUE(m_pServer->Open());
        m_ui16ServerPort = m_pServer->GetListenPort();
        ASSERT_NE(m_ui16ServerPort, 0);
    }

    void Ask(const Bytes& datagram, const CRawUdp& from)
    {
        ASSERT_TRUE(from.SendTo(datagram, m_ui16ServerPort));
    }
    void Ask(const Bytes& datagram) { Ask(datagram, m_client); }
    // The requests are already queued when the server reads, so a generous time-out never
    // runs out in a passing test.
    Command Receive() { return m_pServer->Receive(5); }
    Bytes Answer()
    {
        Bytes b;
        EXPECT_TRUE(m_client.Receive(b, 5000)) << "no answer came";
        return b;
    }
    bool NoAnswer() const
    {
        Bytes b;
        return !m_client.Receive(b, 200);
    }

    CRawUdp m_client;
    std::unique_ptr<CJ5NetUdpServer> m_pServer;
    uint16_t m_ui16ServerPort = 0;
};

// One row per request kind: the request as a hand-written datagram, what the device daemon
// answers, and the answer datagram expected on the wire.
struct KindCase {
    const char* name;
    Bytes request;
    Command expected;
    std::function<bool(CJ5NetUdpServer&)> serve;
    Bytes answer;
};
void PrintTo(const KindCase& c, std::ostream* pOs)
{
    *pOs << c.name;
}

class UdpServerKinds : public UdpServerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UdpServerKinds, ReceivesTheRequestAndSendsTheAnswerBytes)
{
    const KindCase& c = GetParam();
    Ask(c.request);
    ASSERT_EQ(Receive(), c.expected);
    EXPECT_EQ(m_pServer->GetPeerAddress(), "127.0.0.1");
    ASSERT_TRUE(c.serve(*m_pServer));
    EXPECT_TRUE(SameBytes(c.answer, Answer()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UdpServerKinds,
    ::testing::Values(
        KindCase{"GetInfo", HexBytes(kGetInfo), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO,
                 [](CJ5NetUdpServer& s) { return s.SendGetJ5PlusInfoResponse("127.0.0.1", true, FullElm()); },
                 Cat(HexBytes("35 4A 01 00 0000 0200 01000000 0000 0100 A500000000000000 0000000000000000"),
                     FullRecord())},
        KindCase{"SetInfo", Cat(HexBytes(kSetInfo), FullRecord()),
                 CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO,
                 [](CJ5NetUdpServer& s) {
                     CJ5NetUdpServerDeviceInfoElm elm;
                     EXPECT_TRUE(s.GetReceivePlusInfoElm(&elm));
                     EXPECT_TRUE(SameBytes(FullRecord(), elm.GetDataPtr(), 165));
                     return s.SendSetJ5PlusInfoResponse("127.0.0.1", true);
                 },
                 HexBytes("35 4A 01 00 0000 0200 02000000 0000 0100 0000000000000000 0000000000000000")},
        KindCase{"GetStatus", HexBytes(kGetStatus),
                 CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS,
                 [](CJ5NetUdpServer& s) {
                     return s.SendGetTestOperationStatusResponse(TEST_OPERATION_STATUS_OPERATING);
                 },
                 HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0200000000000000 0000000000000000 0300")},
        KindCase{"SetTimeRefused", Cat(HexBytes(kSetTime), HexBytes("C3 B2 A1 65 00 00 00 00")),
                 CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_DATE_TIME,
                 [](CJ5NetUdpServer& s) {
                     int64_t i64Time = 0;
                     EXPECT_TRUE(s.GetReceiveDateTime(&i64Time));
                     EXPECT_EQ(i64Time, 0x65A1B2C3);
                     return s.SendSetDateTimeResponse(false);
                 },
                 HexBytes("35 4A 01 00 0000 0200 04000000 0000 0000 0000000000000000 0000000000000000")},
        KindCase{"Shutdown", HexBytes(kShutdown), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SHUTDOWN,
                 [](CJ5NetUdpServer& s) { return s.SendShutdownResponse(true); },
                 HexBytes("35 4A 01 00 0000 0200 05000000 0000 0100 0000000000000000 0000000000000000")},
        KindCase{
            "GetExInfo", HexBytes(kGetExInfo), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_EX_INFO,
            [](CJ5NetUdpServer& s) {
                return s.SendGetJ5PlusExInfoResponse("127.0.0.1", true,
                                                     CJ5NetUdpServerDeviceExInfoElm({2, 10, 3}));
            },
            Cat(HexBytes(
                    "35 4A 01 00 0000 0200 06000000 0000 0100 0001000000000000 0000000000000000 02 0A 03"),
                Bytes(253, 0))},
        KindCase{"GetCapacity", HexBytes(kGetCapacity),
                 CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY,
                 [](CJ5NetUdpServer& s) {
                     const std::pair<uint64_t, uint64_t> capacity{0x0000001000000000ULL, 0x80000000ULL};
                     return s.SendGetJ5PlusRecordStorageCapacity(&capacity);
                 },
                 // total first, then used
                 HexBytes("35 4A 01 00 0000 0200 07000000 0000 0100 1000000000000000 0000000000000000"
                          "00 00 00 00 10 00 00 00  00 00 00 80 00 00 00 00")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UdpServerTest, QuietNetworkGivesNothingAndWritesNothing)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(m_pServer->Receive(1), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(UdpServerTest, MagicAndDirectionAreNotTested)
{
    Ask(HexBytes("00 00 00 00 0000 0200 03000000 0000 0000 0000000000000000 0000000000000000"));
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
}

TEST_F(UdpServerTest, RequestsAreServedOldestFirst)
{
    Ask(HexBytes(kShutdown));
    Ask(HexBytes(kGetCapacity));
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SHUTDOWN);
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY);
}

TEST_F(UdpServerTest, ReceivedRecordStaysUntilTheNextSetRequest)
{
    Ask(Cat(HexBytes(kSetInfo), FullRecord()));
    ASSERT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO);
    Ask(HexBytes(kGetInfo));
    ASSERT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO);
    CJ5NetUdpServerDeviceInfoElm elm;
    ASSERT_TRUE(m_pServer->GetReceivePlusInfoElm(&elm));
    EXPECT_TRUE(SameBytes(FullRecord(), elm.GetDataPtr(), 165));
    EXPECT_FALSE(m_pServer->GetReceivePlusInfoElm(nullptr));
    EXPECT_FALSE(m_pServer->GetReceiveDateTime(nullptr));
}

// Datagrams that are no well-formed request: each is dropped whole, and the request after it
// is still read on its own.
struct BadCase {
    const char* name;
    Bytes datagram;
    bool bLine;  // whether the drop is reported
};
void PrintTo(const BadCase& c, std::ostream* pOs)
{
    *pOs << c.name;
}
class UdpServerDrops : public UdpServerTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UdpServerDrops, DropsTheDatagramAndServesTheNext)
{
    Ask(GetParam().datagram);
    Ask(HexBytes(kGetStatus));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE);
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(!strErr.empty(), GetParam().bLine) << strErr;
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
    EXPECT_EQ(m_pServer->Receive(0), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE) << "nothing else queued";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UdpServerDrops,
    ::testing::Values(
        BadCase{"UnknownKind",
                HexBytes("35 4A 01 00 0000 0100 09000000 0000 0000 0000000000000000 0000000000000000"),
                false},
        BadCase{"KindZero",
                HexBytes("35 4A 01 00 0000 0100 00000000 0000 0000 0000000000000000 0000000000000000"),
                false},
        BadCase{
            "GetInfoWithPayload",
            HexBytes("35 4A 01 00 0000 0100 01000000 0000 0000 0400000000000000 0000000000000000 01020304"),
            true},
        BadCase{"SetInfoOneByteShort",
                Cat(HexBytes("35 4A 01 00 0000 0100 02000000 0000 0000 A400000000000000 0000000000000000"),
                    Bytes(164, 0x41)),
                true},
        BadCase{"SetInfoDeclaredButCut", Cat(HexBytes(kSetInfo), Bytes(100, 0x41)), true},
        BadCase{"TrailingBytes", Cat(HexBytes(kGetStatus), Bytes(3, 0xFF)), true},
        BadCase{"HugeDeclaredLength",
                HexBytes("35 4A 01 00 0000 0100 02000000 0000 0000 FFFFFFFFFFFFFFFF 0000000000000000"), true},
        BadCase{"ShorterThanAHeader", HexBytes("35 4A 01 00 0000 0100 03000000"), true},
        BadCase{"Oversized", Cat(HexBytes(kSetInfo), Bytes(4000, 0x41)), true},
        BadCase{"Empty", Bytes{}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UdpServerTest, RandomDatagramsNeverDisturbTheNextRequest)
{
    // Whatever arrives, the server reads it as one datagram and stays ready for the next one.
    size_t nSeen = 0;
    const auto body = [&](const uint8_t* pData, size_t nSize) {
        ASSERT_TRUE(m_client.SendTo(Bytes(pData, pData + nSize), m_ui16ServerPort));
        (void)m_pServer->Receive(5);
        ++nSeen;
    };
    ::testing::internal::CaptureStderr();
    j5_test::FeedRandomBuffers(body, 4711, 300, 300, Cat(HexBytes(kSetInfo), FullRecord()));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nSeen, 300u);
    Ask(HexBytes(kGetCapacity));
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY);
}

TEST_F(UdpServerTest, OwnLoopbackAddressAnswersOnlyThisComputersLoopback)
{
    // Any 127.x address reaches the loopback; only the exact "127.0.0.1" counts as this
    // computer for the identity answers, while unicast answers go to every peer.
    CRawUdp other("127.0.0.2");
    ASSERT_TRUE(other.IsBound());
    CJ5NetUdpServer server(other.Port(), 0);
    ASSERT_TRUE(server.Open());
    ASSERT_TRUE(other.SendTo(HexBytes(kGetInfo), server.GetListenPort()));
    ASSERT_EQ(server.Receive(5), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO);
    EXPECT_EQ(server.GetPeerAddress(), "127.0.0.2");
    EXPECT_TRUE(server.SendGetJ5PlusInfoResponse("127.0.0.1", true, FullElm())) << "nothing sent, yet true";
    Bytes got;
    EXPECT_FALSE(other.Receive(got, 200)) << "the identity answer must stay on this computer";

    ASSERT_TRUE(other.SendTo(HexBytes(kGetStatus), server.GetListenPort()));
    ASSERT_EQ(server.Receive(5), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
    ASSERT_TRUE(server.SendGetTestOperationStatusResponse(TEST_OPERATION_STATUS_IDLE));
    ASSERT_TRUE(other.Receive(got, 5000));
    EXPECT_TRUE(SameBytes(
        HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0200000000000000 0000000000000000 0200"), got));
}

TEST_F(UdpServerTest, StatusAnswerIsYesWhateverTheStatus)
{
    Ask(HexBytes(kGetStatus));
    ASSERT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
    ASSERT_TRUE(m_pServer->SendGetTestOperationStatusResponse(static_cast<TEST_OPERATION_STATUS>(0x1234)));
    EXPECT_TRUE(
        SameBytes(HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0200000000000000 0000000000000000 3412"),
                  Answer()));
}

size_t OpenDescriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST_F(UdpServerTest, BroadcastAnswerFromAForeignAddressFailsAndLeavesNoSocket)
{
    Ask(HexBytes(kGetInfo));
    ASSERT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO);
    const size_t nBefore = OpenDescriptors();
    ::testing::internal::CaptureStderr();
    // 192.0.2.0/24 is reserved for documentation: no adapter holds it.
    EXPECT_FALSE(m_pServer->SendGetJ5PlusInfoResponse("192.0.2.7", true, FullElm()));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("Send Bload Cast Socket Bind error! ErrorNo = "), std::string::npos) << strErr;
    EXPECT_EQ(OpenDescriptors(), nBefore);
}

TEST_F(UdpServerTest, ClosedServerAnswersNothingAndDoesNotSpin)
{
    EXPECT_TRUE(m_pServer->Close());
    EXPECT_FALSE(m_pServer->IsEnableOpen());
    EXPECT_FALSE(m_pServer->SendShutdownResponse(true));
    const std::pair<uint64_t, uint64_t> capacity{1, 2};
    EXPECT_FALSE(m_pServer->SendGetJ5PlusRecordStorageCapacity(&capacity));

    // A loop around `Receive` on a server that could not be reopened must wait, not spin: a
    // closed server lets its time-out pass (on the foundation clock, sped up here).
    j5_plus::common::ScopedTimeScale fast(50.0);
    const auto t0 = j5_plus::common::ScaledClock::now();
    EXPECT_EQ(m_pServer->Receive(2), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE);
    EXPECT_EQ(m_pServer->Receive(0), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE);
    EXPECT_GE(j5_plus::common::ScaledClock::now() - t0, 3s);

    ASSERT_TRUE(m_pServer->Open());
    m_ui16ServerPort = m_pServer->GetListenPort();  // port 0 asked for: a new one each time
    Ask(HexBytes(kGetStatus));
    EXPECT_EQ(Receive(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS) << "reopened";
}

TEST_F(UdpServerTest, ListensOnLoopbackUnlessAnAddressIsSet)
{
    static_assert(!std::is_copy_constructible_v<CJ5NetUdpServer>);
    static_assert(!std::is_copy_assignable_v<CJ5NetUdpServer>);
    EXPECT_EQ(m_pServer->GetListenAddress(), "127.0.0.1");
    CJ5NetUdpServer server;
    EXPECT_EQ(server.GetListenAddress(), "127.0.0.1");
    // Bound to loopback only, the server leaves its port free on every other address; bound to
    // every address it would not.
    const CRawUdp beside("127.0.0.2", m_ui16ServerPort);
    EXPECT_TRUE(beside.IsBound()) << "the server holds more than 127.0.0.1";

    CJ5NetUdpServer any(m_client.Port(), 0);
    any.SetListenAddress("0.0.0.0");
    ASSERT_TRUE(any.Open());
    ASSERT_TRUE(m_client.SendTo(HexBytes(kGetStatus), any.GetListenPort()));
    EXPECT_EQ(any.Receive(5), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
}

TEST(UdpServer, FreePortsAreKeptAsGiven)
{
    CJ5NetUdpServer server(0, 0);
    EXPECT_EQ(server.GetListenPort(), 0);
    ASSERT_TRUE(server.Open());
    EXPECT_NE(server.GetListenPort(), 0) << "the platform picks a port";
    EXPECT_TRUE(server.Open()) << "open twice is open";
}

TEST(UdpServer, OpenFailsOnAHeldPortWithTheBindLine)
{
    CRawUdp holder;
    CJ5NetUdpServer server(0, holder.Port());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(server.Open());
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("Bind error! ErrorNo = 98"), std::string::npos) << strErr;
    EXPECT_FALSE(server.IsEnableOpen());
}

}  // namespace
