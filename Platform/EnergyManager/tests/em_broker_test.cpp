#include "raw_client.h"
#include "support/wait_until.h"

#include "Platform/EnergyManager/em_broker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using em_test::CRawClient;
using plat_em::CEmBroker;

class BrokerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_broker.Start()); }

    CEmBroker m_broker;
};

TEST_F(BrokerTest, OpeningExchangeAndRecords)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_broker.Requests().size() == 2; }, 10s));
    const auto requests = m_broker.Requests();
    EXPECT_EQ(requests[1].req.ui8Kind, plat_em::kReqSetup);
    EXPECT_EQ(requests[1].req.ui32SetupValue, 300000u);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("15 78 00 04 93 E0"), m_broker.ReceivedBytes(1)));
}

// The broker's own example: one entry :a holding "OK", asked for names and values.
TEST_F(BrokerTest, PutThenEntryReplyInTheMarkedForm)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    client.Send("66 00 00 00 02 3A 61 20 15 00 00 00 02 4F 4B");
    EXPECT_TRUE(client.Expect("3D 14"));
    client.Send("66 00 00 00 02 3A 62 20 0A");  // :b is outside the prefix :a
    EXPECT_TRUE(client.Expect("3D 14"));
    client.Send("68 01 01 00 00 00 00 00 02 3A 61");
    EXPECT_TRUE(
        client.Expect("3C 04 00 00 00 01 3C 06 00 00 00 02 3A 61 3D 15 3C 04 00 00 00 02 3D 4F 3D 4B"));
}

TEST_F(BrokerTest, EntryReplyWithEveryPart)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    // :a1 = {k: -2, f: 1.0} expiring after 10000 ms (kind 3, flag set); :a2 = [true, "x"] without expiry.
    client.Send(
        "66 00 00 00 03 3A 61 31  22 19 1B 00 00 27 10"
        "  1E 00 00 00 02  15 00 00 00 01 6B 17 FF FF FF FE  15 00 00 00 01 66 19 3F F0 00 00 00 00 00 00");
    EXPECT_TRUE(client.Expect("3D 14"));
    client.Send("66 00 00 00 03 3A 61 32  20  28 00 00 00 02 1D 15 00 00 00 01 78");
    EXPECT_TRUE(client.Expect("3D 14"));
    client.Send("68 01 01 01 01 00 00 00 02 3A 61");
    EXPECT_TRUE(client.Expect("3C 04 00 00 00 02"
                              "  3C 07 00 00 00 03 3A 61 31"
                              "  3D 1E 3C 04 00 00 00 02"
                              "    3D 15 3C 04 00 00 00 01 3D 6B  3D 17 3C 04 FF FF FF FE"
                              "    3D 15 3C 04 00 00 00 01 3D 66  3D 19 3C 08 3F F0 00 00 00 00 00 00"
                              "  3D 22 3D 19 3D 1B 3C 04 00 00 27 10"
                              "  3C 08 00 00 00 00 00 00 00 01"
                              "  3C 07 00 00 00 03 3A 61 32"
                              "  3D 28 3C 04 00 00 00 02 3D 1D 3D 15 3C 04 00 00 00 01 3D 78"
                              "  3D 20"
                              "  3C 08 00 00 00 00 00 00 00 02"));
}

TEST_F(BrokerTest, DeliveriesOnPutPublishAndDelete)
{
    CRawClient watcher(m_broker.Port());
    CRawClient writer(m_broker.Port());
    ASSERT_TRUE(watcher.Open());
    ASSERT_TRUE(writer.Open());
    watcher.Send("6E 00 00 00 07 00 01 01 01 01 00 00 00 02 3A 61");
    EXPECT_TRUE(watcher.Expect("3D 14"));

    writer.Send("66 00 00 00 02 3A 61 20 15 00 00 00 04 49 44 4C 45");
    EXPECT_TRUE(writer.Expect("3D 14"));
    EXPECT_TRUE(watcher.Expect("3E 00 00 00 07 33 00 00 00 02 3A 61 00 00 00 09 15 00 00 00 04 49 44 4C 45"));
    writer.Send("66 00 00 00 02 3A 61 20 1D");
    EXPECT_TRUE(writer.Expect("3D 14"));
    EXPECT_TRUE(watcher.Expect("3E 00 00 00 07 34 00 00 00 02 3A 61 00 00 00 01 1D"));
    writer.Send("65 00 00 00 02 3A 61 1C");
    EXPECT_TRUE(writer.Expect("3D 14"));
    EXPECT_TRUE(watcher.Expect("3E 00 00 00 07 35 00 00 00 02 3A 61 00 00 00 01 1C"));
    writer.Send("67 00 00 00 02 3A 61");
    EXPECT_TRUE(writer.Expect("3D 14"));
    EXPECT_TRUE(watcher.Expect("3E 00 00 00 07 36 00 00 00 02 3A 61"));
    EXPECT_FALSE(m_broker.GetEntry(":a").has_value());
}

TEST_F(BrokerTest, EntriesExpireAndSubscribersHearIt)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    client.Send("6E 00 00 00 01 00 01 01 01 01 00 00 00 02 3A 61");
    EXPECT_TRUE(client.Expect("3D 14"));
    client.Send("66 00 00 00 02 3A 61  22 19 1B 00 00 00 C8  0A");  // 200 ms
    EXPECT_TRUE(client.Expect("3D 14  3E 00 00 00 01 33 00 00 00 02 3A 61 00 00 00 01 0A"));
    EXPECT_TRUE(m_broker.GetEntry(":a").has_value());
    EXPECT_TRUE(client.Expect("3E 00 00 00 01 36 00 00 00 02 3A 61")) << "the expiry was never delivered";
    EXPECT_FALSE(m_broker.GetEntry(":a").has_value());
}

struct BadRequestCase {
    const char* name;
    const char* hex;
};

class BrokerRefusesRequest : public ::testing::TestWithParam<BadRequestCase> {};

// A request that cannot be framed leaves nothing to read after it: the connection closes.
TEST_P(BrokerRefusesRequest, ClosesTheConnection)
{
    CEmBroker broker;
    ASSERT_TRUE(broker.Start());
    CRawClient client(broker.Port());
    ASSERT_TRUE(client.Open());
    client.Send(GetParam().hex);
    EXPECT_TRUE(client.Closed());
    CRawClient next(broker.Port());
    EXPECT_TRUE(next.Open()) << "the broker keeps serving";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokerRefusesRequest,
    ::testing::Values(BadRequestCase{"UnknownRequest", "99"}, BadRequestCase{"EmptyTopic", "67 00 00 00 00"},
                      BadRequestCase{"UnknownTag", "65 00 00 00 02 3A 61 11"},
                      BadRequestCase{"KeyNotString", "65 00 00 00 02 3A 61 1E 00 00 00 01 17 00 00 00 01 0A"},
                      BadRequestCase{"BadExpiryKind", "66 00 00 00 02 3A 61 23 0A"},
                      BadRequestCase{"BadExpiryFlag", "66 00 00 00 02 3A 61 22 1B 1B 00 00 00 01 0A"},
                      BadRequestCase{"FlagNotZeroOrOne", "6E 00 00 00 01 00 02 01 01 01 00 00 00 02 3A 61"},
                      BadRequestCase{"StringAboveTheRequestCap", "65 00 00 00 02 3A 61 15 00 20 00 00 41"},
                      BadRequestCase{"TopicAboveTheRequestCap", "67 7F FF FF FF 3A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrokerTest, TooDeepAValueClosesTheConnection)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    std::string hex = "65 00 00 00 02 3A 61 ";
    for (int i = 0; i < 40; ++i)
        hex += "28 00 00 00 01 ";
    client.Send(hex + "0A");
    EXPECT_TRUE(client.Closed());
}

TEST_F(BrokerTest, AcknowledgementModesAndRefusedTopics)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    m_broker.SetRefusedTopic(":no");
    client.Send("66 00 00 00 03 3A 6E 6F 20 1D");
    EXPECT_TRUE(client.Expect("3D 15"));
    EXPECT_FALSE(m_broker.GetEntry(":no").has_value());
    m_broker.SetAckMode(plat_em::AckMode::Refuse);
    client.Send("67 00 00 00 02 3A 61");
    EXPECT_TRUE(client.Expect("3D 15"));
    m_broker.SetAckMode(plat_em::AckMode::Silent);
    client.Send("67 00 00 00 02 3A 61");
    m_broker.SetAckMode(plat_em::AckMode::Normal);
    client.Send("67 00 00 00 02 3A 62");
    EXPECT_TRUE(client.Expect("3D 14")) << "the silent request got nothing, the next one its acknowledgement";
}

TEST_F(BrokerTest, DroppedConnectionsAndAStoppedBroker)
{
    CRawClient first(m_broker.Port());
    ASSERT_TRUE(first.Open());
    m_broker.SendRaw(j5_test::HexBytes("3D 99"));
    EXPECT_TRUE(first.Expect("3D 99"));
    m_broker.DropConnections();
    EXPECT_TRUE(first.Closed());

    CRawClient second(m_broker.Port());
    ASSERT_TRUE(second.Open());
    second.Send("66 00 00 00 02 3A 61 20 1D");
    EXPECT_TRUE(second.Expect("3D 14"));
    m_broker.Stop();
    EXPECT_TRUE(second.Closed());
    EXPECT_TRUE(m_broker.GetEntry(":a").has_value()) << "entries outlive a stop";
    ASSERT_TRUE(m_broker.Start());
    CRawClient third(m_broker.Port());
    EXPECT_TRUE(third.Open());
}

TEST_F(BrokerTest, GoodbyeClosesTheConnection)
{
    CRawClient client(m_broker.Port());
    ASSERT_TRUE(client.Open());
    client.Send("6E 00 00 00 01 00 01 01 01 01 00 00 00 02 3A 61");
    EXPECT_TRUE(client.Expect("3D 14"));
    EXPECT_EQ(m_broker.SubscriptionCount(), 1u);
    client.Send("7F");
    EXPECT_TRUE(client.Closed());
    EXPECT_TRUE(j5_test::WaitUntil([&] { return m_broker.SubscriptionCount() == 0; }, 10s));
}

}  // namespace
