#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client.h"
#include "script_server.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClient;
using script::Bytes;
using namespace std::chrono_literals;

static_assert(!std::is_copy_constructible_v<CJ5NetTcpClient> && !std::is_copy_assignable_v<CJ5NetTcpClient>,
              "a connection has one owner");

// The protocol's hand-written fixtures: both sides speak the same bytes.
Bytes ProtocolFixture(const std::string& name)
{
    return j5_test::HexFile(std::string(J5_NET_TEST_DATA_DIR) + "/" + name);
}

// Both connections of `client` to `server`.
void Aim(CJ5NetTcpClient& client, const script::Server& server)
{
    client.SetSockAddr("127.0.0.1", server.Port(), server.Port());
}

TEST(J5NetTcpClientSend, RequestsGoOutInTheirWireForm)
{
    std::vector<script::Request> seen;
    std::mutex mtx;
    script::Server server([&](script::Connection& conn) {
        while (auto req = conn.ReadRequest()) {
            std::lock_guard lock(mtx);
            seen.push_back(*req);
        }
    });
    CJ5NetTcpClient client;
    client.SetSockAddr("127.0.0.1", server.Port(), 0);

    EXPECT_EQ(client.SendCtrl(5, J5_MSG_TCP_CODE(0x41004), nullptr), COMMUNICATION_ERROR_NONE);
    for (const size_t uiSize : {size_t{1024}, size_t{1025}, size_t{5000}}) {
        CSerialData payload;
        Bytes bytes(uiSize);
        for (size_t i = 0; i < uiSize; ++i)
            bytes[i] = static_cast<uint8_t>(i * 13);
        ASSERT_TRUE(payload.Write(bytes.data(), bytes.size()) && payload.Finalize());
        EXPECT_EQ(client.SendCtrl(6, J5_MSG_TCP_CODE(0x41002), &payload), COMMUNICATION_ERROR_NONE);
    }
    ASSERT_TRUE(j5_test::WaitUntil(
        [&] {
            std::lock_guard lock(mtx);
            return seen.size() == 4;
        },
        10s));
    std::lock_guard lock(mtx);
    EXPECT_TRUE(j5_test::SameBytes(ProtocolFixture("get_notify_list_count_request.hex"), seen[0].raw));
    EXPECT_TRUE(seen[0].payload.empty());
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(seen[i].header.length, seen[i].payload.size());
        for (size_t k = 0; k < seen[i].payload.size(); ++k)
            ASSERT_EQ(seen[i].payload[k], static_cast<uint8_t>(k * 13)) << "byte " << k;
    }
}

// How the scripted server spoils its answer, and what the client makes of it.
struct AnswerCase {
    const char* name;
    std::function<void(script::Header&)> spoil;
    COMMUNICATION_ERROR eExpected;
};
class J5NetTcpClientReceive : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(J5NetTcpClientReceive, ChecksTheAnswerAgainstItsRequest)
{
    const AnswerCase& c = GetParam();
    script::Server server([&](script::Connection& conn) {
        while (auto req = conn.ReadRequest()) {
            script::Header h;
            h.mark = 2;
            h.seq = req->header.seq;
            h.code = req->header.code;
            h.result = 1;
            c.spoil(h);
            conn.Write(h.Pack());
        }
    });
    CJ5NetTcpClient client;
    Aim(client, server);
    ASSERT_EQ(client.SendCtrl(42, J5_MSG_TCP_CODE(0x41009), nullptr), COMMUNICATION_ERROR_NONE);
    bool bResult = false;
    CSerialData response;
    EXPECT_EQ(client.ReceiveCtrl(42, J5_MSG_TCP_CODE(0x41009), &bResult, &response), c.eExpected);
    EXPECT_EQ(client.IsConnectedCtrl(), c.eExpected == COMMUNICATION_ERROR_NONE)
        << "every failed exchange closes its connection";
    EXPECT_FALSE(response.IsFinalize()) << "an answer without payload leaves the response as it was";
    EXPECT_EQ(response.GetDataSize(), 0u);
    if (c.eExpected == COMMUNICATION_ERROR_NONE) {
        EXPECT_TRUE(bResult);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, J5NetTcpClientReceive,
    ::testing::Values(
        AnswerCase{"Proper", [](script::Header&) {}, COMMUNICATION_ERROR_NONE},
        AnswerCase{"OtherSequence", [](script::Header& h) { h.seq += 1; }, COMMUNICATION_ERROR_HEADER},
        AnswerCase{"RequestMark", [](script::Header& h) { h.mark = 1; }, COMMUNICATION_ERROR_HEADER},
        AnswerCase{"OtherCode", [](script::Header& h) { h.code = 0x4100A; }, COMMUNICATION_ERROR_HEADER},
        AnswerCase{"WrongMagic", [](script::Header& h) { h.magic = 0x4A36; }, COMMUNICATION_ERROR_HEADER},
        AnswerCase{"OtherVersionIsNotCompared", [](script::Header& h) { h.version = 1; },
                   COMMUNICATION_ERROR_NONE},
        AnswerCase{"RejectRunning", [](script::Header& h) { h.error = 1; },
                   COMMUNICATION_ERROR_REJECT_RUNNING},
        AnswerCase{"MsgcodeInvalid", [](script::Header& h) { h.error = 2; },
                   COMMUNICATION_ERROR_MSGCODE_INVALID},
        AnswerCase{"MethodFailed", [](script::Header& h) { h.error = 3; }, COMMUNICATION_ERROR_METHOD_FAILED},
        AnswerCase{"VersionMismatch", [](script::Header& h) { h.error = 4; },
                   COMMUNICATION_ERROR_VERSION_MISMATCH},
        AnswerCase{"UndefinedErrorCountsAsNone", [](script::Header& h) { h.error = 7; },
                   COMMUNICATION_ERROR_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(J5NetTcpClientReceive, PayloadIsReadIntoTheResponseAndFinalized)
{
    const Bytes payload = script::Cat({script::U64(3), script::Str("abc")});
    script::Server server([&](script::Connection& conn) {
        while (auto req = conn.ReadRequest())
            conn.Answer(*req, false, payload);
    });
    CJ5NetTcpClient client;
    Aim(client, server);
    ASSERT_EQ(client.SendStat(1, J5_MSG_TCP_CODE(0x42012), nullptr), COMMUNICATION_ERROR_NONE);
    bool bResult = true;
    CSerialData response;
    ASSERT_EQ(client.ReceiveStat(1, J5_MSG_TCP_CODE(0x42012), &bResult, &response), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);
    ASSERT_TRUE(response.IsFinalize());
    EXPECT_TRUE(j5_test::SameBytes(payload, response.GetDataPtr(), response.GetDataSize()));

    ASSERT_EQ(client.SendStat(2, J5_MSG_TCP_CODE(0x42012), nullptr), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(client.ReceiveStat(2, J5_MSG_TCP_CODE(0x42012), nullptr, &response),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_FALSE(client.IsConnectedStat());
}

TEST(J5NetTcpClientReceive, AnnouncedLengthIsNeitherTrustedNorReservedUpFront)
{
    script::Server server([&](script::Connection& conn) {
        auto req = conn.ReadRequest();
        if (!req)
            return;
        script::Header h;
        h.mark = 2;
        h.seq = req->header.seq;
        h.code = req->header.code;
        h.length =
            req->header.code == 0x42014 ? (100ull << 20) : (CJ5NetTcpClient::sm_ui64ReceiveMaxSize + 1);
        conn.Write(script::Cat({h.Pack(), Bytes(10, 0x77)}));
        conn.Close();
    });
    CJ5NetTcpClient client;
    Aim(client, server);
    bool bResult = false;
    {
        const j5_test::CAllocWatch watch;
        CSerialData response;
        ASSERT_EQ(client.SendStat(1, J5_MSG_TCP_CODE(0x42014), nullptr), COMMUNICATION_ERROR_NONE);
        EXPECT_EQ(client.ReceiveStat(1, J5_MSG_TCP_CODE(0x42014), &bResult, &response),
                  COMMUNICATION_ERROR_DISCONNECT);
        EXPECT_LT(watch.Largest(), size_t{4} << 20) << "100 MiB announced, 10 bytes sent";
    }
    CSerialData response;
    ASSERT_EQ(client.SendStat(2, J5_MSG_TCP_CODE(0x42013), nullptr), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(client.ReceiveStat(2, J5_MSG_TCP_CODE(0x42013), &bResult, &response),
              COMMUNICATION_ERROR_ARGUMENT)
        << "above the cap: no buffer for it";
}

TEST(J5NetTcpClientConnect, AddressesAndUnreachableServers)
{
    CJ5NetTcpClient client;
    client.SetSockAddr("127.0.0.1", script::FreePort(), script::FreePort());
    EXPECT_FALSE(client.ConnectCtrl());
    EXPECT_EQ(client.SendCtrl(1, J5_MSG_TCP_CODE(0x1001), nullptr), COMMUNICATION_ERROR_CONNECT);
    bool bResult = false;
    EXPECT_EQ(client.ReceiveStat(1, J5_MSG_TCP_CODE(0x2003), &bResult, nullptr), COMMUNICATION_ERROR_CONNECT);
    EXPECT_FALSE(client.DisconnectCtrl()) << "nothing open";

    script::Server server([](script::Connection& conn) { (void)conn.WaitClosed(); });
    client.SetSockAddr("127.0.0.1", server.Port(), server.Port());
    client.SetSockAddr("127.0.0.1", 0, 0);
    EXPECT_TRUE(client.ConnectCtrl()) << "ports of 0 keep the ones set";
    EXPECT_TRUE(client.ConnectStat());
    EXPECT_TRUE(client.DisconnectCtrl());
    client.SetSockAddr("", 0, 0);
    EXPECT_EQ(client.SendCtrl(1, J5_MSG_TCP_CODE(0x1001), nullptr), COMMUNICATION_ERROR_CONNECT);
    EXPECT_TRUE(client.IsConnectedStat()) << "an open connection keeps its peer";
}

TEST(J5NetTcpClientReceive, ServerThatNeverAnswersTimesOut)
{
    const j5_plus::common::ScopedTimeScale fast(100.0);
    script::Server server([](script::Connection& conn) {
        (void)conn.ReadRequest();
        (void)conn.WaitClosed(300s);
    });
    CJ5NetTcpClient client;
    Aim(client, server);
    ASSERT_EQ(client.SendCtrl(1, J5_MSG_TCP_CODE(0x1001), nullptr), COMMUNICATION_ERROR_NONE);
    bool bResult = false;
    CSerialData response;
    EXPECT_EQ(client.ReceiveCtrl(1, J5_MSG_TCP_CODE(0x1001), &bResult, &response),
              COMMUNICATION_ERROR_TIMEOUT);
    EXPECT_FALSE(client.IsConnectedCtrl());
}

TEST(J5NetTcpClientSend, ConnectionTheServerClosedIsOpenedAgainBeforeTheNextRequest)
{
    std::atomic<int> iRequestsOnFirst{0};
    std::atomic<int> iRequestsOnSecond{0};
    std::atomic<bool> bFirstClosed{false};
    script::Server server([&](script::Connection& conn) {
        while (auto req = conn.ReadRequest()) {
            (conn.Index() == 0 ? iRequestsOnFirst : iRequestsOnSecond)++;
            conn.Answer(*req, true);
            if (conn.Index() == 0) {
                conn.Close();  // as a server does with a connection that stays silent
                bFirstClosed = true;
                return;
            }
        }
    });
    CJ5NetTcpClient client;
    Aim(client, server);
    for (uint16_t ui16Seq = 1; ui16Seq <= 2; ++ui16Seq) {
        if (ui16Seq == 2) {
            ASSERT_TRUE(j5_test::WaitUntil([&] { return bFirstClosed.load(); }, 10s));
        }
        bool bResult = false;
        ASSERT_EQ(client.SendCtrl(ui16Seq, J5_MSG_TCP_CODE(0x1001), nullptr), COMMUNICATION_ERROR_NONE);
        EXPECT_EQ(client.ReceiveCtrl(ui16Seq, J5_MSG_TCP_CODE(0x1001), &bResult, nullptr),
                  COMMUNICATION_ERROR_NONE)
            << "request " << ui16Seq;
        EXPECT_TRUE(bResult);
    }
    EXPECT_EQ(iRequestsOnFirst.load(), 1);
    EXPECT_EQ(iRequestsOnSecond.load(), 1) << "the second request went out once, on a new connection";
    EXPECT_EQ(server.Accepted(), 2);
}

}  // namespace
