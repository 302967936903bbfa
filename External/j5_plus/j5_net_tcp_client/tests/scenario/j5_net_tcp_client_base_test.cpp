#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "script_server.h"
#include "support/bytes.h"
#include "support/wait_until.h"
#include "test_record/test_record_test_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase;
using j5_plus::test_record::CTestRecordTestInfo;
using j5_test::WaitUntil;
using script::Bytes;
using namespace std::chrono_literals;

// The base with its protected parts in reach, as a per-type client has them.
class CTestClient final : public CJ5NetTcpClientBase {
public:
    using CJ5NetTcpClientBase::LclGetNotifyList;
    using CJ5NetTcpClientBase::LclPollNotifyList;
    using CJ5NetTcpClientBase::LclSendRespCtrl;
    using CJ5NetTcpClientBase::LclTakeSequenceNo;
    bool IsConnectedCtrl() const { return m_client.IsConnectedCtrl(); }
    bool IsConnectedStat() const { return m_client.IsConnectedStat(); }
};

static_assert(!std::is_copy_constructible_v<CJ5NetTcpClientBase>);

using script::Recorder;

TEST(J5NetTcpClientBase, ConnectOpensBothOrNeither)
{
    Recorder server([](script::Connection&, const script::Request&) {});
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), script::FreePort());
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.IsConnectedCtrl());
    EXPECT_TRUE(WaitUntil([&] { return server.Accepted() == 1 && server.Open() == 0; }, 10s))
        << "the control connection was closed again";

    client.SetParam("127.0.0.1", 0, server.Port());
    EXPECT_TRUE(client.Connect());
    EXPECT_TRUE(client.IsConnectedCtrl() && client.IsConnectedStat());
    client.Disconnect();
    EXPECT_FALSE(client.IsConnectedCtrl() || client.IsConnectedStat());
}

TEST(J5NetTcpClientBase, CtrlInfoIsDecodedAndBothConnectionsClosed)
{
    std::atomic<int> iShape{0};
    Recorder server([&](script::Connection& conn, const script::Request& req) {
        const Bytes full =
            script::Cat({script::U32(0x000D0000), script::Str("t.tor2"), script::U16(7), script::U16(9)});
        conn.Answer(req, true, iShape == 0 ? full : Bytes(full.begin(), full.end() - 1));
    });
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), server.Port());

    bool bResult = false;
    CTRL_APP_TYPE eType = CTRL_APP_TYPE_NONE;
    std::string strFile;
    uint16_t ui16A = 0;
    uint16_t ui16B = 0;
    ASSERT_EQ(client.GetCtrlInfo(&bResult, &eType, &strFile, &ui16A, &ui16B), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(eType, CTRL_APP_TYPE_SHOCK_TARV);
    EXPECT_EQ(strFile, "t.tor2");
    EXPECT_EQ(ui16A, 7);
    EXPECT_EQ(ui16B, 9);
    EXPECT_FALSE(client.IsConnectedCtrl() || client.IsConnectedStat()) << "closed even on success";

    EXPECT_EQ(client.GetCtrlInfo(&bResult, nullptr, nullptr, nullptr, nullptr), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(server.Accepted(), 4) << "the second call connected again";

    iShape = 1;
    eType = CTRL_APP_TYPE_NONE;
    strFile = "kept";
    EXPECT_EQ(client.GetCtrlInfo(&bResult, &eType, &strFile, &ui16A, &ui16B), COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_EQ(eType, CTRL_APP_TYPE_NONE) << "nothing stored from an answer that does not decode";
    EXPECT_EQ(strFile, "kept");

    const std::vector<script::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].header.code, 0x1001u);
        EXPECT_EQ(requests[i].header.seq, i) << "one number per request";
        EXPECT_EQ(requests[i].header.mark, 1);
        EXPECT_EQ(requests[i].header.length, 0u);
    }
}

TEST(J5NetTcpClientBase, TestRecordTravelsInItsWireForm)
{
    Recorder server([&](script::Connection& conn, const script::Request& req) {
        if (req.header.code == 0x1002)
            conn.Answer(req, true);
        else
            conn.Answer(req, true,
                        script::Cat({script::U32(1), script::U64(4), script::U64(0), script::Str("Pump"),
                                     script::U32(0), script::U32(0), script::U32(0), script::U64(1),
                                     script::U32(0)}));
    });
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), server.Port());
    bool bResult = false;
    EXPECT_EQ(client.GetTestRecordTestInfo(&bResult, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(server.Accepted(), 0) << "refused before connecting";

    EXPECT_EQ(client.SetTestRecordTestInfo(&bResult, CTestRecordTestInfo()), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(j5_test::SameBytes(wire::DefaultTestRecord(), server.Requests()[0].payload));

    CTestRecordTestInfo info;
    ASSERT_EQ(client.GetTestRecordTestInfo(&bResult, &info), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(info.GetIndustryCode(), CTestRecordTestInfo::INDUSTRY_CODE_AUTO_EV_BATTERY + 1);
    EXPECT_EQ(info.GetTestProductName(), "Pump");
    EXPECT_EQ(info.GetAxisDirection(), CTestRecordTestInfo::AXIS_DIRECTION_X);
    EXPECT_EQ(server.Requests()[1].header.code, 0x2003u);
}

// An answer without payload leaves the response unfinalized; decoding must not turn into
// writing the record into it and reporting success.
TEST(J5NetTcpClientBase, RecordAnswerWithoutPayloadDoesNotDecode)
{
    Recorder server([](script::Connection& conn, const script::Request& req) { conn.Answer(req, true); });
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), server.Port());
    bool bResult = false;
    CTestRecordTestInfo info;
    EXPECT_EQ(client.GetTestRecordTestInfo(&bResult, &info), COMMUNICATION_ERROR_SERIALIZE);
}

TEST(J5NetTcpClientBase, SequenceNumbersWrapAtSixteenBits)
{
    CTestClient client;
    const uint16_t ui16First = client.LclTakeSequenceNo();
    EXPECT_EQ(ui16First, 0);
    for (uint32_t i = 1; i < 65536; ++i)
        (void)client.LclTakeSequenceNo();
    EXPECT_EQ(client.LclTakeSequenceNo(), ui16First);
}

// A notification list on a scripted server: entries 0..n-1 with kind 10+i and a one-byte
// payload i; entry `iFailOnce` closes the connection the first time it is asked for, entry
// `iGone` is answered `method_failed`.
struct NotifyScript {
    int iCount = 5;
    int iFailOnce = -1;
    int iGone = -1;
    std::atomic<int> iFailed{0};
};

TEST(J5NetTcpClientBase, NotificationPollRetriesAFailedFetchAndSkipsAGoneOne)
{
    NotifyScript list;
    list.iFailOnce = 1;
    list.iGone = 3;
    Recorder server([&](script::Connection& conn, const script::Request& req) {
        if (req.header.code == 0x41004) {
            conn.Answer(req, true, script::U64(static_cast<uint64_t>(list.iCount)));
            return;
        }
        const int iIndex = static_cast<int>(script::Get(req.payload.data(), 4));
        if (iIndex == list.iFailOnce && list.iFailed++ == 0) {
            conn.Close();
            return;
        }
        if (iIndex == list.iGone || iIndex >= list.iCount) {
            conn.Answer(req, false, {}, 3);
            return;
        }
        conn.Answer(req, true,
                    script::Cat({script::U32(static_cast<uint32_t>(10 + iIndex)), script::U64(1),
                                 Bytes{static_cast<uint8_t>(iIndex)}}));
    });
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), server.Port());

    std::vector<std::pair<uint32_t, Bytes>> delivered;
    const auto collect = [&](uint32_t ui32Kind, CSerialData& value) {
        delivered.emplace_back(ui32Kind, Bytes(value.GetDataPtr(), value.GetDataPtr() + value.GetDataSize()));
    };
    uint64_t ui64Index = 0;
    client.LclPollNotifyList(CTRL_APP_TYPE_RANDOM, ui64Index, collect);
    EXPECT_EQ(ui64Index, 1u) << "the poll stops on the entry whose fetch failed";
    client.LclPollNotifyList(CTRL_APP_TYPE_RANDOM, ui64Index, collect);
    EXPECT_EQ(ui64Index, 5u);
    const std::vector<std::pair<uint32_t, Bytes>> expected = {{10, {0}}, {11, {1}}, {12, {2}}, {14, {4}}};
    EXPECT_EQ(delivered, expected) << "every entry once, in order; the gone one passed over";

    client.LclPollNotifyList(CTRL_APP_TYPE_RANDOM, ui64Index, collect);
    EXPECT_EQ(delivered.size(), 4u) << "a count at the index reports nothing";
}

TEST(J5NetTcpClientBase, EntryPayloadIsCheckedAgainstWhatCame)
{
    Recorder server([&](script::Connection& conn, const script::Request& req) {
        // Announces 8 value bytes, sends 2.
        conn.Answer(req, true, script::Cat({script::U32(4), script::U64(8), Bytes{1, 2}}));
    });
    CTestClient client;
    client.SetParam("127.0.0.1", server.Port(), server.Port());
    bool bResult = false;
    uint32_t ui32Kind = 0;
    CSerialData value;
    EXPECT_EQ(client.LclGetNotifyList(CTRL_APP_TYPE_RANDOM, &bResult, 0, &ui32Kind, &value),
              COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_EQ(client.LclGetNotifyList(CTRL_APP_TYPE_RANDOM, &bResult, 0, &ui32Kind, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
}

// Against the controller's own server: the system-level messages, and a control connection
// that the server closed for silence taken up again without the caller noticing.
TEST(J5NetTcpClientBase, ReconnectsOnceAfterTheServerClosedTheIdleConnection)
{
    const j5_plus::common::ScopedTimeScale fast(20.0);
    j5_plus::j5_net_tcp_server::CJ5NetTcpServer server;
    uint16_t ui16Ctrl = 0;
    uint16_t ui16Stat = 0;
    ASSERT_TRUE(wire::StartOnFreePorts(server, ui16Ctrl, ui16Stat)) << "no free ports";

    CTestClient client;
    client.SetParam("127.0.0.1", ui16Ctrl, ui16Stat);
    CTestRecordTestInfo info;
    info.SetOperatorName("Sato");
    bool bResult = false;
    ASSERT_EQ(client.SetTestRecordTestInfo(&bResult, info), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(client.IsConnectedCtrl());

    // Past the control connection's 10 s, inside the status connection's 90 s.
    j5_plus::common::SleepFor(20s);
    info.SetMemo("after a pause");
    ASSERT_EQ(client.SetTestRecordTestInfo(&bResult, info), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    CTestRecordTestInfo back;
    ASSERT_EQ(client.GetTestRecordTestInfo(&bResult, &back), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(back, info);

    CTRL_APP_TYPE eType = CTRL_APP_TYPE_RANDOM;
    std::string strFile = "x";
    ASSERT_EQ(client.GetCtrlInfo(&bResult, &eType, &strFile, nullptr, nullptr), COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(eType, CTRL_APP_TYPE_NONE);
    EXPECT_EQ(strFile, "");
}

}  // namespace
