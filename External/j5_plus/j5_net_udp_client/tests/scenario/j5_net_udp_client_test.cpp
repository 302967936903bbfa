#include "common/scaled_clock.h"
#include "j5_net/tests/udp_test_fixtures.h"
#include "j5_net_udp_client/j5_net_udp_client.h"
#include "j5_net_udp_server/j5_net_udp_server.h"
#include "support/bytes.h"
#include "support/raw_udp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <type_traits>

namespace {

using namespace j5_plus::j5_net;
using namespace j5_plus::j5_net_udp_client;
using j5_net_test::Cat;
using j5_net_test::FullRecord;
using j5_plus::j5_net_udp_server::CJ5NetUdpServer;
using j5_plus::j5_net_udp_server::CJ5NetUdpServerDeviceExInfoElm;
using j5_plus::j5_net_udp_server::CJ5NetUdpServerDeviceInfoElm;
using j5_test::Bytes;
using j5_test::CRawUdp;
using j5_test::HexBytes;
using j5_test::SameBytes;
using Command = CJ5NetUdpServer::UDP_RECEIVE_COMMAND;

// A port that nobody holds at the moment.
uint16_t FreeUdpPort()
{
    const CRawUdp probe("0.0.0.0", 0);
    return probe.Port();
}

// The client against the real server on loopback: the test plays the device daemon, which
// takes one request and answers it on a thread of its own.
class ClientAgainstServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ui16AnswerPort = FreeUdpPort();
        m_pServer = std::make_unique<CJ5NetUdpServer>(m_ui16AnswerPort, 0);
        ASSERT_TRUE(m_pServer->Open());
        m_pClient =
            std::make_unique<CJ5NetUdpClient>("127.0.0.1", m_pServer->GetListenPort(), m_ui16AnswerPort, 3);
    }

    // Serves the next request with `answer`; the future gives the kind received.
    std::future<Command> Serve(std::function<bool(CJ5NetUdpServer&, Command)> answer)
    {
        return std::async(std::launch::async, [this, answer] {
            const Command eCmd = m_pServer->Receive(10);
            if (eCmd != CJ5NetUdpServer::UDP_RECEIVE_COMMAND_NONE) {
                EXPECT_TRUE(answer(*m_pServer, eCmd));
            }
            return eCmd;
        });
    }

    j5_plus::common::ScopedTimeScale m_fast{4.0};
    uint16_t m_ui16AnswerPort = 0;
    std::unique_ptr<CJ5NetUdpServer> m_pServer;
    std::unique_ptr<CJ5NetUdpClient> m_pClient;
};

CJ5NetUdpServerDeviceInfoElm UnitElm()
{
    return CJ5NetUdpServerDeviceInfoElm("J5P-000123", "192.168.10.20", "255.255.255.0", "192.168.10.1",
                                        "Shaker room 2", true);
}

TEST_F(ClientAgainstServer, ReadsTheDeviceRecord)
{
    auto unit = Serve([](CJ5NetUdpServer& s, Command) {
        return s.SendGetJ5PlusInfoResponse("127.0.0.1", true, UnitElm());
    });
    CJ5NetUdpClientDeviceInfoElm elm;
    EXPECT_TRUE(m_pClient->SendGetJ5PlusInfoElm("127.0.0.1", &elm));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO);
    EXPECT_TRUE(SameBytes(FullRecord(), elm.GetDataPtr(), 165));
}

TEST_F(ClientAgainstServer, ReadsTheFirmwareVersion)
{
    auto unit = Serve([](CJ5NetUdpServer& s, Command) {
        return s.SendGetJ5PlusExInfoResponse("127.0.0.1", true, CJ5NetUdpServerDeviceExInfoElm({2, 10, 3}));
    });
    CJ5NetUdpClientDeviceExInfoElm elm;
    EXPECT_TRUE(m_pClient->SendGetJ5PlusExInfo("127.0.0.1", &elm));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_EX_INFO);
    EXPECT_EQ(elm.GetFwVersion(), (UdpFwVersion{2, 10, 3}));
}

TEST_F(ClientAgainstServer, SendsNewSettings)
{
    const CJ5NetUdpClientDeviceInfoElm sent("J5P-000123", "192.168.10.20", "255.255.255.0", "192.168.10.1",
                                            "Shaker room 2", true);
    auto unit = Serve([](CJ5NetUdpServer& s, Command) {
        CJ5NetUdpServerDeviceInfoElm got;
        EXPECT_TRUE(s.GetReceivePlusInfoElm(&got));
        EXPECT_TRUE(SameBytes(FullRecord(), got.GetDataPtr(), 165));
        return s.SendSetJ5PlusInfoResponse("127.0.0.1", true);
    });
    bool bAccepted = false;
    EXPECT_TRUE(m_pClient->SendSetJ5PlusInfo("127.0.0.1", sent, &bAccepted));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_J5PLUS_INFO);
    EXPECT_TRUE(bAccepted);
}

TEST_F(ClientAgainstServer, ReadsStatusAndCapacity)
{
    auto unit = Serve([](CJ5NetUdpServer& s, Command) {
        return s.SendGetTestOperationStatusResponse(TEST_OPERATION_STATUS_OPERATING);
    });
    TEST_OPERATION_STATUS eStatus = TEST_OPERATION_STATUS_NONE;
    EXPECT_TRUE(m_pClient->SendGetTestOperationStatus(&eStatus));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_TEST_OPERATION_STATUS);
    EXPECT_EQ(eStatus, TEST_OPERATION_STATUS_OPERATING);

    unit = Serve([](CJ5NetUdpServer& s, Command) {
        const std::pair<uint64_t, uint64_t> capacity{500107862016ULL, 12884901888ULL};
        return s.SendGetJ5PlusRecordStorageCapacity(&capacity);
    });
    uint64_t ui64Total = 0;
    uint64_t ui64Used = 0;
    EXPECT_TRUE(m_pClient->SendGetRecordStorageCapacity(&ui64Total, &ui64Used));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_RECORD_STORAGE_CAPACITY);
    EXPECT_EQ(ui64Total, 500107862016ULL);
    EXPECT_EQ(ui64Used, 12884901888ULL);
}

TEST_F(ClientAgainstServer, RefusedTimeIsAnAnswer)
{
    int64_t i64Seen = 0;
    auto unit = Serve([&](CJ5NetUdpServer& s, Command) {
        EXPECT_TRUE(s.GetReceiveDateTime(&i64Seen));
        return s.SendSetDateTimeResponse(false);
    });
    bool bAccepted = true;
    EXPECT_TRUE(m_pClient->SendSetDateTime(1718000000, &bAccepted));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SET_DATE_TIME);
    EXPECT_FALSE(bAccepted);
    EXPECT_EQ(i64Seen, 1718000000);
}

TEST_F(ClientAgainstServer, AcceptedShutdown)
{
    auto unit = Serve([](CJ5NetUdpServer& s, Command) { return s.SendShutdownResponse(true); });
    bool bAccepted = false;
    EXPECT_TRUE(m_pClient->SendShutdown(&bAccepted));
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_SHUTDOWN);
    EXPECT_TRUE(bAccepted);
}

TEST_F(ClientAgainstServer, DiscoveryAppendsTheUnitsAnswer)
{
    auto unit = Serve([](CJ5NetUdpServer& s, Command) {
        return s.SendGetJ5PlusInfoResponse("127.0.0.1", true, UnitElm());
    });
    CJ5NetUdpClientDeviceInfoList list;
    list.Add(CJ5NetUdpClientDeviceInfoElm("EARLIER", "10.0.0.9", "", "", "", false));
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m_pClient->SendGetJ5PlusInfo("127.0.0.1", &list));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(unit.get(), CJ5NetUdpServer::UDP_RECEIVE_COMMAND_GET_J5PLUS_INFO);
    ASSERT_EQ(list.GetElmNum(), 2u);
    EXPECT_EQ(list[0].GetSerialNo(), "EARLIER");
    EXPECT_TRUE(SameBytes(FullRecord(), list[1].GetDataPtr(), 165));
    EXPECT_NE(strErr.find("CJ5NetUdp::Receive(Header) error! return = 8"), std::string::npos)
        << "listening ends by its time-out: " << strErr;
}

// A fake unit written from the wire layout: it takes the client's request as raw bytes and
// answers with hand-made datagrams.
class ClientAgainstFakeUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_unit.IsBound());
        m_ui16AnswerPort = FreeUdpPort();
        m_pClient = std::make_unique<CJ5NetUdpClient>("127.0.0.1", m_unit.Port(), m_ui16AnswerPort, 2);
    }

    // Takes the next request and sends the answers; the future gives the request's bytes.
    std::future<Bytes> Answer(std::vector<Bytes> answers)
    {
        return std::async(std::launch::async, [this, answers] {
            Bytes request;
            EXPECT_TRUE(m_unit.Receive(request, 10000)) << "no request came";
            for (const Bytes& a : answers)
                EXPECT_TRUE(m_unit.SendTo(a, m_ui16AnswerPort));
            return request;
        });
    }

    j5_plus::common::ScopedTimeScale m_fast{4.0};
    CRawUdp m_unit;
    uint16_t m_ui16AnswerPort = 0;
    std::unique_ptr<CJ5NetUdpClient> m_pClient;
};

const char* const kInfoAnswerHeader =
    "35 4A 01 00 0000 0200 01000000 0000 0100 A500000000000000 0000000000000000";

Bytes InfoAnswer(const char* pszSerial, uint16_t ui16Result = 1)
{
    Bytes hdr = HexBytes(kInfoAnswerHeader);
    hdr[14] = static_cast<uint8_t>(ui16Result);
    Bytes record(165, 0);
    for (size_t i = 0; pszSerial[i] != '\0'; ++i)
        record[i] = static_cast<uint8_t>(pszSerial[i]);
    return Cat(hdr, record);
}

TEST_F(ClientAgainstFakeUnit, DiscoveryKeepsOnlyWholeYesAnswersInArrivalOrder)
{
    auto unit = Answer({
        InfoAnswer("UNIT-A"),
        InfoAnswer("UNIT-R", 0),  // refused
        Cat(HexBytes("35 4A 01 00 0000 0200 01000000 0000 0100 6400000000000000 0000000000000000"),
            Bytes(100, 0x55)),                               // a record of 100 bytes
        Cat(HexBytes(kInfoAnswerHeader), Bytes(100, 0x55)),  // 165 declared, 100 sent
        InfoAnswer("UNIT-A"),                                // a unit that answers twice
        InfoAnswer("UNIT-B"),
    });
    CJ5NetUdpClientDeviceInfoList list;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m_pClient->SendGetJ5PlusInfo("127.0.0.1", &list));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(SameBytes(
        HexBytes("35 4A 01 00 0000 0100 01000000 0000 0000 0000000000000000 0000000000000000"), unit.get()));
    ASSERT_EQ(list.GetElmNum(), 3u);
    EXPECT_EQ(list[0].GetSerialNo(), "UNIT-A");
    EXPECT_EQ(list[1].GetSerialNo(), "UNIT-A");
    EXPECT_EQ(list[2].GetSerialNo(), "UNIT-B");
}

TEST_F(ClientAgainstFakeUnit, DiscoveryWithoutUnitsLeavesTheList)
{
    auto unit = Answer({});
    CJ5NetUdpClientDeviceInfoList list;
    list.Add(CJ5NetUdpClientDeviceInfoElm("KEEP", "", "", "", "", false));
    const CJ5NetUdpClientDeviceInfoList before = list;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m_pClient->SendGetJ5PlusInfo("127.0.0.1", &list));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    (void)unit.get();
    EXPECT_EQ(list, before);
    EXPECT_NE(strErr.find("CJ5NetUdp::Receive(Header) error! return = 8"), std::string::npos) << strErr;
}

TEST_F(ClientAgainstFakeUnit, RefusedRecordStillFillsTheElement)
{
    auto unit = Answer({InfoAnswer("UNIT-R", 0)});
    CJ5NetUdpClientDeviceInfoElm elm;
    EXPECT_FALSE(m_pClient->SendGetJ5PlusInfoElm("127.0.0.1", &elm));
    (void)unit.get();
    EXPECT_EQ(elm.GetSerialNo(), "UNIT-R");
}

TEST_F(ClientAgainstFakeUnit, RequestsCarryTheirPayloadBytes)
{
    auto unit =
        Answer({HexBytes("35 4A 01 00 0000 0200 04000000 0000 0100 0000000000000000 0000000000000000")});
    bool bAccepted = false;
    EXPECT_TRUE(m_pClient->SendSetDateTime(-2, &bAccepted));
    EXPECT_TRUE(bAccepted);
    EXPECT_TRUE(
        SameBytes(HexBytes("35 4A 01 00 0000 0100 04000000 0000 0000 0800000000000000 0000000000000000"
                           "FE FF FF FF FF FF FF FF"),
                  unit.get()));

    unit = Answer({HexBytes("35 4A 01 00 0000 0200 02000000 0000 0000 0000000000000000 0000000000000000")});
    CJ5NetUdpClientDeviceInfoElm elm;
    std::memcpy(elm.GetDataPtr(), FullRecord().data(), 165);
    bAccepted = true;
    EXPECT_TRUE(m_pClient->SendSetJ5PlusInfo("127.0.0.1", elm, &bAccepted));
    EXPECT_FALSE(bAccepted);
    EXPECT_TRUE(
        SameBytes(Cat(HexBytes("35 4A 01 00 0000 0100 02000000 0000 0000 A500000000000000 0000000000000000"),
                      FullRecord()),
                  unit.get()));
}

TEST_F(ClientAgainstFakeUnit, MalformedAnswerIsSkippedForTheNextOne)
{
    auto unit = Answer({
        HexBytes("35 4A 01 00 0000 0200 03000000"),  // shorter than a header
        HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0400000000000000 0000000000000000 02000000"),
        HexBytes("35 4A 01 00 0000 0200 03000000 0000 0100 0200000000000000 0000000000000000 0200"),
    });
    TEST_OPERATION_STATUS eStatus = TEST_OPERATION_STATUS_NONE;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m_pClient->SendGetTestOperationStatus(&eStatus));
    (void)::testing::internal::GetCapturedStderr();
    (void)unit.get();
    EXPECT_EQ(eStatus, TEST_OPERATION_STATUS_IDLE);
}

TEST_F(ClientAgainstFakeUnit, UnansweredRequestLeavesTheOutputs)
{
    auto unit = Answer({});
    bool bAccepted = true;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_pClient->SendShutdown(&bAccepted));
    (void)::testing::internal::GetCapturedStderr();
    (void)unit.get();
    EXPECT_TRUE(bAccepted) << "untouched";
}

TEST(UdpClient, RefusesMissingPlacesWithoutALine)
{
    static_assert(!std::is_copy_constructible_v<CJ5NetUdpClient>);
    static_assert(!std::is_copy_assignable_v<CJ5NetUdpClient>);
    CJ5NetUdpClient client("127.0.0.1", FreeUdpPort(), FreeUdpPort(), 1);
    uint64_t ui64 = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.SendGetJ5PlusInfo("127.0.0.1", nullptr));
    EXPECT_FALSE(client.SendGetJ5PlusInfoElm("127.0.0.1", nullptr));
    EXPECT_FALSE(client.SendGetJ5PlusExInfo("127.0.0.1", nullptr));
    EXPECT_FALSE(client.SendGetRecordStorageCapacity(&ui64, nullptr));
    EXPECT_FALSE(client.SendGetRecordStorageCapacity(nullptr, &ui64));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(UdpClient, LocalAddressOfNoAdapterFailsAtOnce)
{
    CJ5NetUdpClient client("255.255.255.255", FreeUdpPort(), FreeUdpPort(), 1);
    CJ5NetUdpClientDeviceInfoList list;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.SendGetJ5PlusInfo("192.0.2.7", &list));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("Send Socket Bind error! ErrorNo = "), std::string::npos) << strErr;
    EXPECT_EQ(list.GetElmNum(), 0u);
}

TEST(UdpClient, HeldReceivePortFailsWithTheBindLine)
{
    const CRawUdp holder("0.0.0.0", 0);
    CJ5NetUdpClient client("127.0.0.1", FreeUdpPort(), holder.Port(), 1);
    bool bAccepted = false;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(client.SendShutdown(&bAccepted));
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("Bind error! ErrorNo = 98"), std::string::npos) << strErr;
}

}  // namespace
