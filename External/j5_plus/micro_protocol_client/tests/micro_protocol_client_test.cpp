#include "common/scaled_clock.h"
#include "micro_protocol_client/micro_protocol_client.h"
#include "scripted_peer.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace j5_plus::micro_protocol_client;
using namespace j5_plus::micro_protocol_client::messageconst;
using namespace std::chrono_literals;
using mpc_test::CScriptedPeer;

CMessageData Bool(bool b)
{
    CMessageData v;
    v.SetBooleanData(b);
    return v;
}

// A client connected to the scripted peer through the opening exchange.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_peer.Port(), 0);
        m_pClient = std::make_unique<CMicroProtocolClient>("127.0.0.1", m_peer.Port());
        ASSERT_TRUE(Open());
    }

    ::testing::AssertionResult Open()
    {
        auto connected = std::async(std::launch::async, [this] { return m_pClient->Connect(300000); });
        const ::testing::AssertionResult opened = m_peer.Open();
        if (!connected.get())
            return ::testing::AssertionFailure() << "Connect failed";
        return opened;
    }

    // Runs a request on another thread while the test plays the broker.
    template <typename Fn>
    std::future<bool> Async(Fn fn)
    {
        return std::async(std::launch::async, fn);
    }

    CScriptedPeer m_peer;
    std::unique_ptr<CMicroProtocolClient> m_pClient;
};

TEST_F(ClientTest, OpeningExchangeMakesItConnected)
{
    EXPECT_TRUE(m_pClient->IsConnected());
    EXPECT_EQ(m_pClient->GetSetupReply(), "ok");
    EXPECT_FALSE(m_pClient->Connect(300000)) << "a connected client refuses a second Connect";
    EXPECT_TRUE(m_peer.Silent(50ms));
    EXPECT_TRUE(m_pClient->IsConnected());
}

TEST_F(ClientTest, EachRequestWaitsForItsAcknowledgement)
{
    auto put = Async([&] { return m_pClient->PutMessage(":a", Bool(true), nullptr); });
    EXPECT_TRUE(m_peer.Expect("66 00 00 00 02 3A 61 20 1D"));
    m_peer.Send("3D 14");
    EXPECT_TRUE(put.get());

    auto publish = Async([&] { return m_pClient->PublishMessage(":a", Bool(true)); });
    EXPECT_TRUE(m_peer.Expect("65 00 00 00 02 3A 61 1D"));
    m_peer.Send("3D 15");  // anything but 20 refuses the request
    EXPECT_FALSE(publish.get());

    auto del = Async([&] { return m_pClient->DeleteMessage(":a"); });
    EXPECT_TRUE(m_peer.Expect("67 00 00 00 02 3A 61"));
    m_peer.Send("3C 00");  // a block item is no acknowledgement either
    EXPECT_FALSE(del.get());
    EXPECT_TRUE(m_pClient->IsConnected()) << "a refusal is not a lost connection";
}

TEST_F(ClientTest, MissingAcknowledgementTimesOut)
{
    j5_plus::common::ScopedTimeScale fast(20.0);
    ASSERT_TRUE(fast.IsSet());
    auto put = Async([&] { return m_pClient->PutMessage(":a", Bool(true), nullptr); });
    EXPECT_TRUE(m_peer.Expect("66 00 00 00 02 3A 61 20 1D"));
    EXPECT_FALSE(put.get());
}

TEST_F(ClientTest, RequestsThatCannotBeEncodedSendNothing)
{
    CMessageExpiry badKind;
    EXPECT_FALSE(badKind.SetExpiry(static_cast<EXPIRY_TYPE>(4), false, false, 0));
    EXPECT_FALSE(m_pClient->PutMessage(":a", CMessageData(), nullptr));
    EXPECT_FALSE(m_pClient->PutMessage("", Bool(true), nullptr));
    EXPECT_FALSE(m_pClient->PutMessage(":a", Bool(true), &badKind));
    EXPECT_FALSE(m_pClient->PublishMessage(":a", CMessageData()));
    EXPECT_FALSE(m_pClient->SubscribeMessage("", 1, nullptr, nullptr, false, true, true, true, true));
    EXPECT_TRUE(m_peer.Silent(50ms));
}

TEST_F(ClientTest, EntriesAreReadOnlyBeforeTheReceiveThread)
{
    std::vector<std::string> names{"old"};
    std::vector<CMessageData> values;
    auto get = Async([&] { return m_pClient->GetEntryMessage(":a", &names, &values, nullptr, nullptr); });
    EXPECT_TRUE(m_peer.Expect("68 01 01 00 00 00 00 00 02 3A 61"));
    m_peer.Send("3C 04 00 00 00 01  3C 06 00 00 00 02 3A 61  3D 15 3C 04 00 00 00 02 3D 4F 3D 4B");
    ASSERT_TRUE(get.get());
    EXPECT_EQ(names, std::vector<std::string>{":a"});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetStringData(), "OK");

    ASSERT_TRUE(m_pClient->StartCommunication());
    EXPECT_TRUE(m_pClient->StartCommunication()) << "a running thread is fine";
    EXPECT_FALSE(m_pClient->GetEntryMessage(":a", &names, &values, nullptr, nullptr));
    EXPECT_TRUE(m_peer.Silent(50ms));
    EXPECT_EQ(names, std::vector<std::string>{":a"});
}

// What the callbacks saw, from the receive thread.
struct Seen {
    std::mutex mtx;
    std::vector<std::string> lines;
    std::atomic<CMicroProtocolClient*> pDisconnectFrom{nullptr};

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return lines.size();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return lines;
    }
};

bool Record(const std::string& strTopic, uint32_t ui32Id, RECIEVE_EVENT eEvent, const CMessageData& data,
            void* pParam)
{
    auto* pSeen = static_cast<Seen*>(pParam);
    if (CMicroProtocolClient* pClient = pSeen->pDisconnectFrom.exchange(nullptr))
        pClient->Disconnect();  // refused on this thread: logged, nothing changes
    std::lock_guard<std::mutex> lock(pSeen->mtx);
    pSeen->lines.push_back(strTopic + " id" + std::to_string(ui32Id) + " ev" + std::to_string(eEvent) + " " +
                           (data.GetMessageType() == MESSAGE_TYPE_NONE ? "none" : data.GetStringData()));
    return false;  // the client does not look at it
}

bool Subscribe(CScriptedPeer& peer, CMicroProtocolClient& client, const char* pszTopic, uint32_t ui32Id,
               Seen* pSeen, const std::string& expectHex)
{
    auto sub = std::async(std::launch::async, [&] {
        return client.SubscribeMessage(pszTopic, ui32Id, &Record, pSeen, false, true, true, true, true);
    });
    EXPECT_TRUE(peer.Expect(expectHex));
    peer.Send("3D 14");
    return sub.get();
}

TEST_F(ClientTest, DeliveriesReachEverySubscriptionOfTheirId)
{
    Seen first;
    Seen second;
    Seen other;
    ASSERT_TRUE(
        Subscribe(m_peer, *m_pClient, ":a", 1, &first, "6E 00 00 00 01 00 01 01 01 01 00 00 00 02 3A 61"));
    ASSERT_TRUE(
        Subscribe(m_peer, *m_pClient, ":a", 1, &second, "6E 00 00 00 01 00 01 01 01 01 00 00 00 02 3A 61"));
    ASSERT_TRUE(
        Subscribe(m_peer, *m_pClient, ":b", 2, &other, "6E 00 00 00 02 00 01 01 01 01 00 00 00 02 3A 62"));
    ASSERT_TRUE(m_pClient->StartCommunication());

    // Once the thread runs, requests return when sent; the thread consumes the acknowledgement.
    ASSERT_TRUE(m_pClient->PutMessage(":a", Bool(true), nullptr));
    EXPECT_TRUE(m_peer.Expect("66 00 00 00 02 3A 61 20 1D"));

    first.pDisconnectFrom = m_pClient.get();
    m_peer.Send("3D 14"                    // the put's acknowledgement
                "  3C 03 01 02 03  99 98"  // a block and stray bytes
                "  3E 00 00 00 01 34 00 00 00 02 3A 61 00 00 00 09 15 00 00 00 04 49 44 4C 45"  // IDLE, id 1
                "  3E 00 00 00 01 37 00 00 00 02 3A 61"    // unknown event: dropped
                "  3E 00 00 00 02 36 00 00 00 02 3A 62");  // gone, id 2
    ASSERT_TRUE(j5_test::WaitUntil([&] { return other.Count() == 1; }, 10s))
        << "the id 2 delivery never came";
    EXPECT_EQ(first.Lines(), std::vector<std::string>{":a id1 ev2 IDLE"});
    EXPECT_EQ(second.Lines(), std::vector<std::string>{":a id1 ev2 IDLE"});
    EXPECT_EQ(other.Lines(), std::vector<std::string>{":b id2 ev4 none"});
    EXPECT_TRUE(m_pClient->IsConnected()) << "Disconnect from a callback must change nothing";
}

TEST_F(ClientTest, AfterDisconnectOldSubscriptionsAreGone)
{
    Seen old;
    ASSERT_TRUE(
        Subscribe(m_peer, *m_pClient, ":a", 1, &old, "6E 00 00 00 01 00 01 01 01 01 00 00 00 02 3A 61"));
    ASSERT_TRUE(m_pClient->StartCommunication());
    m_pClient->Disconnect();
    EXPECT_TRUE(m_peer.Expect("7F")) << "goodbye";
    EXPECT_FALSE(m_pClient->IsConnected());
    EXPECT_EQ(m_pClient->GetSetupReply(), "");
    EXPECT_FALSE(m_pClient->PutMessage(":a", Bool(true), nullptr));
    EXPECT_FALSE(m_pClient->StartCommunication());

    ASSERT_TRUE(Open());
    Seen fresh;
    ASSERT_TRUE(
        Subscribe(m_peer, *m_pClient, ":c", 2, &fresh, "6E 00 00 00 02 00 01 01 01 01 00 00 00 02 3A 63"));
    ASSERT_TRUE(m_pClient->StartCommunication());
    m_peer.Send("3E 00 00 00 01 34 00 00 00 02 3A 61 00 00 00 06 15 00 00 00 01 78"
                "3E 00 00 00 02 34 00 00 00 02 3A 63 00 00 00 06 15 00 00 00 01 79");
    ASSERT_TRUE(j5_test::WaitUntil([&] { return fresh.Count() == 1; }, 10s));
    EXPECT_EQ(old.Count(), 0u);
}

TEST_F(ClientTest, BrokerClosingIsNoticedByTheReceiveThread)
{
    ASSERT_TRUE(m_pClient->StartCommunication());
    m_peer.Close();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return !m_pClient->IsConnected(); }, 10s))
        << "the lost connection was never noticed";
    EXPECT_FALSE(m_pClient->PutMessage(":a", Bool(true), nullptr));
    m_pClient->Disconnect();  // still ends the thread and closes the socket
    ASSERT_TRUE(Open()) << "a new connection after the loss";
}

TEST_F(ClientTest, BrokerClosingIsNoticedByARequest)
{
    m_peer.Close();
    EXPECT_FALSE(m_pClient->PutMessage(":a", Bool(true), nullptr));
    EXPECT_FALSE(m_pClient->IsConnected());
}

TEST(Client, ConnectFailsCleanlyAndCanBeRetried)
{
    CMicroProtocolClient unresolved("", 1);
    EXPECT_FALSE(unresolved.Connect(300000));
    EXPECT_FALSE(unresolved.IsConnected());

    uint16_t ui16Port = 0;
    {
        CScriptedPeer closed;
        ui16Port = closed.Port();
    }
    CMicroProtocolClient refused("127.0.0.1", ui16Port);
    EXPECT_FALSE(refused.Connect(300000)) << "nobody listens there any more";

    // A peer that hangs up during the opening exchange fails the Connect.
    CScriptedPeer rude;
    CMicroProtocolClient client2("localhost", rude.Port());
    auto connected = std::async(std::launch::async, [&] { return client2.Connect(300000); });
    ASSERT_TRUE(rude.Accept());
    EXPECT_TRUE(rude.Expect("15"));
    rude.Close();
    EXPECT_FALSE(connected.get());
    EXPECT_FALSE(client2.IsConnected());

    auto again = std::async(std::launch::async, [&] { return client2.Connect(300000); });
    EXPECT_TRUE(rude.Open());
    EXPECT_TRUE(again.get());
}

// Port 0 stands for the broker's default port 10002; skipped when another program holds it.
TEST(Client, PortZeroMeansTheDefaultPort)
{
    const int iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(10002);
    if (iListen < 0 || ::bind(iListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(iListen, 1) != 0) {
        if (iListen >= 0)
            ::close(iListen);
        GTEST_SKIP() << "port 10002 is in use";
    }
    CMicroProtocolClient client("127.0.0.1", 0);
    auto connected = std::async(std::launch::async, [&] { return client.Connect(1); });
    pollfd pfd{iListen, POLLIN, 0};
    const bool bCame = ::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(10s)) > 0;
    const int iConn = bCame ? ::accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    EXPECT_GE(iConn, 0) << "the client did not come to port 10002";
    if (iConn >= 0)
        ::close(iConn);  // the opening exchange then fails, which is all this needs
    EXPECT_FALSE(connected.get());
    ::close(iListen);
}

}  // namespace
