#include "server_fixture.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scenario;
using namespace std::chrono_literals;
using j5_test::WaitUntil;
using wire::Bytes;

Bytes DataFile(const std::string& name)
{
    return j5_test::HexFile(std::string(J5_NET_TEST_DATA_DIR) + "/" + name);
}

class ServerWire : public ServerTest {};

TEST_F(ServerWire, GoldenRequestGetsTheGoldenResponse)
{
    Start();
    wire::Client client = Ctrl();
    BeginRandom(client);
    // Through the engine: the callback was registered when the type's object was installed.
    ASSERT_TRUE(F().random.Notify(3, nullptr));

    ASSERT_TRUE(client.SendBytes(DataFile("get_notify_list_count_request.hex")));
    const auto answer = client.Receive();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(j5_test::SameBytes(DataFile("get_notify_list_count_response.hex"), answer->raw));
    EXPECT_EQ(answer->payload, wire::U64(1));
}

TEST(WireForm, HandPackedHeadersAreTheHandWrittenBytes)
{
    // The tests' own header code against the fixtures, so that the client the server is judged
    // by is itself judged by the byte table.
    wire::Header request;
    request.seq = 5;
    request.code = 0x41004;
    EXPECT_TRUE(j5_test::SameBytes(DataFile("get_notify_list_count_request.hex"), request.Pack()));

    const Bytes response = DataFile("get_notify_list_count_response.hex");
    ASSERT_EQ(response.size(), 40u);
    const wire::Header h = wire::Header::Unpack(response.data());
    EXPECT_EQ(h.magic, 0x00004A35u);
    EXPECT_EQ(h.version, 0x17030000u);
    EXPECT_EQ(h.seq, 5);
    EXPECT_EQ(h.mark, 2);
    EXPECT_EQ(h.code, 0x41004u);
    EXPECT_EQ(h.error, 0);
    EXPECT_EQ(h.result, 1);
    EXPECT_EQ(h.length, 8u);
    EXPECT_TRUE(j5_test::SameBytes(response, h.Pack()));
}

TEST_F(ServerWire, ARunThroughTheIndependentClient)
{
    Start();
    wire::Client ctrl = Ctrl();
    wire::Client stat = Stat();
    uint16_t ui16Seq = 100;

    const auto begin = ctrl.Exchange(0x41006, wire::BeginPayload("run.ran2", false, 42), ui16Seq++);
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->header.error, 0);
    EXPECT_EQ(begin->header.result, 1);
    EXPECT_EQ(begin->header.length, 0u);
    ASSERT_TRUE(F().random.LastDef());
    EXPECT_EQ(F().random.LastDef()->m_i32Value, 42);

    // Status head: the stored copy, filled by the engine, as the fake record's bytes.
    F().random.SetData({0xAB, 0xCD});
    const auto head = stat.Exchange(0x42012, {}, ui16Seq++);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->header.error, 0);
    EXPECT_EQ(head->header.result, 1);
    EXPECT_TRUE(
        j5_test::SameBytes(j5_test::HexBytes("01 00 00 00  02 00 00 00 00 00 00 00  AB CD"), head->payload));

    // Two notifications through the engine's callback, read back entry by entry.
    uint64_t ui64Value = 0x1122334455667788ull;
    int32_t i32Value = -2;
    ASSERT_TRUE(F().random.Notify(1, &ui64Value));
    ASSERT_TRUE(F().random.Notify(4, &i32Value));
    const auto count = ctrl.Exchange(0x41004, {}, ui16Seq++);
    ASSERT_TRUE(count);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("02 00 00 00 00 00 00 00"), count->payload));
    const auto first = ctrl.Exchange(0x41005, wire::U32(0), ui16Seq++);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->header.result, 1);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("01 00 00 00               # code 1\n"
                                                     "08 00 00 00 00 00 00 00   # 8 bytes\n"
                                                     "88 77 66 55 44 33 22 11   # uint64"),
                                   first->payload));
    const auto second = ctrl.Exchange(0x41005, wire::U32(1), ui16Seq++);
    ASSERT_TRUE(second);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("04 00 00 00  04 00 00 00 00 00 00 00  FE FF FF FF"),
                                   second->payload));
    const auto past = ctrl.Exchange(0x41005, wire::U32(2), ui16Seq++);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->header.error, 3) << "an index at the count";
    EXPECT_EQ(past->header.length, 0u);

    const auto end = ctrl.Exchange(0x41008, {}, ui16Seq++);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->header.error, 0);
    EXPECT_EQ(end->header.result, 1);
    EXPECT_EQ(end->header.seq, ui16Seq - 1);
    EXPECT_EQ(ControllingType(ctrl), 0u);
    const auto closed = ctrl.Exchange(0x41004, {}, ui16Seq++);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->header.error, 1) << "no test of the type runs";
    BeginRandom(ctrl);
    EXPECT_EQ(ctrl.Exchange(0x41004, {}, ui16Seq++)->payload, wire::U64(0)) << "the list ended with its test";
}

TEST_F(ServerWire, ResponsesGiveBackSequenceCodeAndReservedBytes)
{
    Start();
    wire::Client client = Ctrl();
    wire::Header request;
    request.seq = 0xBEEF;
    request.code = 0x1001;
    request.result = 1;
    const uint8_t aReserved1[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    const uint8_t aReserved2[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(request.reserved1, aReserved1, 4);
    std::memcpy(request.reserved2, aReserved2, 8);

    for (const uint32_t ui32Code : {0x1001u, 0x2003u /* wrong connection: an error response */}) {
        request.code = ui32Code;
        ASSERT_TRUE(client.Send(request));
        const auto answer = client.Receive();
        ASSERT_TRUE(answer) << std::hex << ui32Code;
        const wire::Header& h = answer->header;
        EXPECT_EQ(h.mark, 2);
        EXPECT_EQ(h.seq, 0xBEEF);
        EXPECT_EQ(h.code, ui32Code);
        EXPECT_EQ(h.version, wire::kVersion);
        EXPECT_EQ(std::memcmp(h.reserved1, aReserved1, 4), 0);
        EXPECT_EQ(std::memcmp(h.reserved2, aReserved2, 8), 0);
        EXPECT_EQ(h.length, answer->payload.size());
    }
}

// One request and the error code it gets, with or without the fake random type in control.
struct AdmitCase {
    const char* name;
    bool bRandomInControl;
    bool bStatusConnection;
    uint32_t ui32Code;
    Bytes payload;
    uint32_t ui32Version;
    uint16_t ui16Error;
};
class ServerAdmission : public ServerTest, public ::testing::WithParamInterface<AdmitCase> {};

TEST_P(ServerAdmission, AnswersWithTheErrorOfTheFirstRuleThatFires)
{
    const AdmitCase& c = GetParam();
    Start();
    wire::Client ctrl = Ctrl();
    if (c.bRandomInControl)
        BeginRandom(ctrl);
    wire::Client stat = Stat();
    wire::Client& client = c.bStatusConnection ? stat : ctrl;

    wire::Header request;
    request.code = c.ui32Code;
    request.version = c.ui32Version;
    request.seq = 77;
    ASSERT_TRUE(client.Send(request, c.payload));
    const auto answer = client.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, c.ui16Error);
    EXPECT_EQ(answer->header.seq, 77);
    if (c.ui16Error != 0) {
        EXPECT_EQ(answer->header.length, 0u);
        EXPECT_EQ(answer->header.result, 0);
    }
    // Whatever the answer, the request was read whole: the connection still understands the next one.
    const auto next = client.Exchange(c.bStatusConnection ? 0x2003 : 0x1001, {}, 78);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->header.error, 0);
    EXPECT_EQ(next->header.seq, 78);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAdmission,
    ::testing::Values(AdmitCase{"OlderVersionAfterItsPayload", false, false, 0x1002,
                                wire::DefaultTestRecord(), 0x16010000, 4},
                      AdmitCase{"StatusCodeOnControl", true, false, 0x42012, {}, wire::kVersion, 2},
                      AdmitCase{"ControlCodeOnStatus", true, true, 0x41004, {}, wire::kVersion, 2},
                      AdmitCase{"TypeByte0D", false, false, 0xD1001, {}, wire::kVersion, 3},
                      AdmitCase{"TypeByte10", false, false, 0x101001, {}, wire::kVersion, 3},
                      AdmitCase{"UnknownSystemMessage", false, false, 0x1003, {}, wire::kVersion, 3},
                      AdmitCase{"SineBeginWhileRandomControls", true, false, 0x31006,
                                wire::BeginPayload("s", false), wire::kVersion, 1},
                      AdmitCase{"SystemQueryWhileRandomControls", true, true, 0x22001, {}, wire::kVersion, 1},
                      AdmitCase{"SchedulerWhileRandomControls", true, true, 0x72001, {}, wire::kVersion, 1},
                      AdmitCase{"SecondRandomBegin", true, false, 0x41006, wire::BeginPayload("again", false),
                                wire::kVersion, 1},
                      AdmitCase{"RandomStatusWhileInControl", true, true, 0x42012, {}, wire::kVersion, 0},
                      AdmitCase{"CtrlInfoWhileRandomControls", true, false, 0x1001, {}, wire::kVersion, 0},
                      AdmitCase{"RandomStatusWithoutControl", false, true, 0x42012, {}, wire::kVersion, 1},
                      AdmitCase{"RandomLevelWithoutControl", false, false, 0x4100E, wire::U64(0),
                                wire::kVersion, 1},
                      AdmitCase{"SchedulerWithoutControl", false, true, 0x72001, {}, wire::kVersion, 0},
                      AdmitCase{"TestEndWithoutControl", false, false, 0x41008, {}, wire::kVersion, 0},
                      AdmitCase{"TypeWithoutServer", false, false, 0x91006, wire::BeginPayload("c", false),
                                wire::kVersion, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerWire, SystemMessagesReportControlAndKeepTheTestRecord)
{
    Start();
    wire::Client ctrl = Ctrl();
    auto info = ctrl.Exchange(0x1001);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->header.result, 1);
    EXPECT_EQ(info->payload, wire::Cat({wire::U32(0), wire::Str(""), wire::U16(0), wire::U16(0)}));

    // The shock type begun in Tarv mode is reported as type 0x0D.
    const auto tarv = ctrl.Exchange(0x51030, wire::BeginPayload("t.tor2", false));
    ASSERT_TRUE(tarv && tarv->header.error == 0 && tarv->header.result == 1);
    info = ctrl.Exchange(0x1001);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->payload,
              wire::Cat({wire::U32(0x000D0000), wire::Str("t.tor2"), wire::U16(0), wire::U16(0)}));
    ASSERT_EQ(ctrl.Exchange(0x51008)->header.error, 0);
    const auto shock = ctrl.Exchange(0x51006, wire::BeginPayload("s.sho2", false));
    ASSERT_TRUE(shock && shock->header.result == 1);
    EXPECT_EQ(ctrl.Exchange(0x1001)->payload,
              wire::Cat({wire::U32(0x00050000), wire::Str("s.sho2"), wire::U16(0), wire::U16(0)}));
    ASSERT_EQ(ctrl.Exchange(0x51008)->header.error, 0);

    // The test record travels in on the control connection and out on the status one.
    const Bytes record =
        wire::Cat({wire::U32(1), wire::U64(3), wire::U64(0), wire::Str("Pump"), wire::Str("S-1"),
                   wire::Str("Sweep"), wire::Str("Kato"), wire::U64(2), wire::Str("memo")});
    const auto set = ctrl.Exchange(0x1002, record);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->header.error, 0);
    EXPECT_EQ(set->header.result, 1);
    EXPECT_TRUE(set->payload.empty());
    wire::Client stat = Stat();
    const auto get = stat.Exchange(0x2003);
    ASSERT_TRUE(get);
    EXPECT_TRUE(j5_test::SameBytes(record, get->payload));
    const auto broken = ctrl.Exchange(0x1002, Bytes{1, 0, 0, 0, 9});
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->header.error, 3) << "a record that does not decode";
}

TEST_F(ServerWire, RefusedTestBeginLeavesNobodyInControl)
{
    Start();
    F().random.m_bBeginResult = false;
    wire::Client client = Ctrl();
    const auto refused = client.Exchange(0x41006, wire::BeginPayload("r", false));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.error, 0);
    EXPECT_EQ(refused->header.result, 0);
    EXPECT_EQ(ControllingType(client), 0u);
    EXPECT_FALSE(m_pServer->IsControl());

    // The test end a client may still send is answered, and another type can begin.
    const auto end = client.Exchange(0x41008);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->header.error, 0);
    const auto sine = client.Exchange(0x31006, wire::BeginPayload("s", false));
    ASSERT_TRUE(sine);
    EXPECT_EQ(sine->header.error, 0);
    EXPECT_EQ(sine->header.result, 1);
    EXPECT_EQ(ControllingType(client), 0x00030000u);
}

TEST_F(ServerWire, ControlStaysWhileTheEngineStillHoldsTheTest)
{
    Start();
    wire::Client client = Ctrl();
    BeginRandom(client);
    const auto started = client.Exchange(0x4100A, wire::ExcStartPayload());
    ASSERT_TRUE(started && started->header.result == 1);

    // The engine refuses to end during excitation: nobody else may begin meanwhile.
    const auto end = client.Exchange(0x41008);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->header.error, 0);
    EXPECT_EQ(end->header.result, 0);
    EXPECT_EQ(ControllingType(client), 0x00040000u);
    EXPECT_EQ(client.Exchange(0x31006, wire::BeginPayload("s", false))->header.error, 1);
    EXPECT_FALSE(m_pServer->InterruptTestEnd()) << "the daemon's end is refused the same way";
    EXPECT_TRUE(m_pServer->IsControl());

    ASSERT_EQ(client.Exchange(0x4100B, wire::U32(1))->header.result, 1);
    EXPECT_EQ(client.Exchange(0x41008)->header.result, 1);
    EXPECT_EQ(ControllingType(client), 0u);
    EXPECT_EQ(client.Exchange(0x31006, wire::BeginPayload("s", false))->header.error, 0);
}

TEST_F(ServerWire, DaemonOperationsFollowTheControllingType)
{
    Start();
    EXPECT_FALSE(m_pServer->IsStart());
    EXPECT_FALSE(m_pServer->InterruptTestEnd()) << "nobody in control";
    m_pServer->InterruptTest();
    EXPECT_EQ(F().random.m_iDaemonStops.load(), 0);

    wire::Client client = Ctrl();
    BeginRandom(client);
    EXPECT_TRUE(m_pServer->IsControl());
    m_pServer->InterruptTest();
    EXPECT_EQ(F().random.m_iDaemonStops.load(), 1);
    EXPECT_TRUE(m_pServer->InterruptTestEnd());
    EXPECT_FALSE(m_pServer->IsControl());
    EXPECT_EQ(client.Exchange(0x31006, wire::BeginPayload("s", false))->header.error, 0);
}

TEST_F(ServerWire, ExcitationCommandsComeOnlyFromThePeerThatBeganTheTest)
{
    Start();
    wire::Client owner = Ctrl("127.0.0.2");
    wire::Client other = Ctrl("127.0.0.3");
    BeginRandom(owner);

    for (const auto& [ui32Code, payload] : {std::pair<uint32_t, Bytes>{0x4100A, wire::ExcStartPayload()},
                                            std::pair<uint32_t, Bytes>{0x4100E, wire::U64(0)}}) {
        const auto refused = other.Exchange(ui32Code, payload);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->header.error, 0) << std::hex << ui32Code;
        EXPECT_EQ(refused->header.result, 0) << std::hex << ui32Code;
    }
    EXPECT_EQ(F().random.m_iExcStarts.load(), 0);
    EXPECT_EQ(F().random.m_iLevels.load(), 0);

    // Anybody may stop; the owner may start and raise.
    EXPECT_EQ(other.Exchange(0x4100B, wire::U32(1))->header.result, 1);
    EXPECT_EQ(owner.Exchange(0x4100A, wire::ExcStartPayload())->header.result, 1);
    EXPECT_EQ(owner.Exchange(0x4100E, wire::U64(0))->header.result, 1);
    EXPECT_EQ(F().random.m_iExcStarts.load(), 1);
    EXPECT_EQ(F().random.m_iLevels.load(), 1);
}

TEST_F(ServerWire, ListensOnLoopbackAndAdmitsOnlyAllowedPeers)
{
    srv::CJ5NetTcpServerSetting setting;
    ASSERT_TRUE(srv::CJ5NetTcpServerSetting::ParseAddress("127.0.0.2", &setting.m_ui32ListenAddress));
    uint32_t ui32Allowed = 0;
    ASSERT_TRUE(srv::CJ5NetTcpServerSetting::ParseAddress("127.0.0.4", &ui32Allowed));
    setting.m_aui32AllowedPeers = {ui32Allowed};
    m_pServer = std::make_unique<srv::CJ5NetTcpServer>();
    m_pServer->SetServerSetting(setting);
    m_ui16Ctrl = FreePort();
    ASSERT_TRUE(m_pServer->AcceptStartCtrl(m_ui16Ctrl));

    wire::Client elsewhere;
    EXPECT_FALSE(elsewhere.Connect(m_ui16Ctrl, nullptr, "127.0.0.1")) << "bound to the named address only";

    for (int i = 0; i < 3; ++i) {
        wire::Client refused;
        ASSERT_TRUE(refused.Connect(m_ui16Ctrl, "127.0.0.5", "127.0.0.2"));
        EXPECT_TRUE(refused.WaitClosed()) << "a peer that is not listed is closed at accept";
    }
    // Refused peers took no slot: both allowed connections are served.
    wire::Client a;
    wire::Client b;
    ASSERT_TRUE(a.Connect(m_ui16Ctrl, "127.0.0.4", "127.0.0.2"));
    ASSERT_TRUE(b.Connect(m_ui16Ctrl, "127.0.0.4", "127.0.0.2"));
    EXPECT_TRUE(a.Exchange(0x1001));
    EXPECT_TRUE(b.Exchange(0x1001));
}

TEST_F(ServerWire, DefaultSettingsListenOnTheLocalHostOnly)
{
    const srv::CJ5NetTcpServerSetting setting;
    EXPECT_EQ(setting.m_ui32ListenAddress, 0x7F000001u);
    EXPECT_TRUE(setting.IsPeerAllowed(0x7F000001u));
    srv::CJ5NetTcpServerSetting network;
    network.m_ui32ListenAddress = 0;  // every address, no list: only the local host
    EXPECT_TRUE(network.IsPeerAllowed(0x7F000001u));
    EXPECT_FALSE(network.IsPeerAllowed(0xC0A80105u));
    network.m_aui32AllowedPeers = {0xC0A80105u};
    EXPECT_TRUE(network.IsPeerAllowed(0xC0A80105u));
    EXPECT_FALSE(network.IsPeerAllowed(0x7F000001u)) << "a list names every admitted peer";

    Start();
    wire::Client other;
    EXPECT_FALSE(other.Connect(m_ui16Ctrl, nullptr, "127.0.0.9")) << "not bound to every address";
}

TEST_F(ServerWire, LosingTheConnectionThatBeganTheTestStopsIt)
{
    Start();
    wire::Client bystander = Ctrl();
    ASSERT_TRUE(bystander.Exchange(0x1001));
    {
        wire::Client owner = Ctrl();
        BeginRandom(owner, true);
        ASSERT_EQ(owner.Exchange(0x4100A, wire::ExcStartPayload())->header.result, 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return F().random.m_iThreadStops.load() == 1; }, 10s))
        << "the lost-connection stop never came, though another control connection remained";
    EXPECT_EQ(ControllingType(bystander), 0x00040000u) << "control stays";
    ASSERT_TRUE(bystander.Exchange(0x1001));
    EXPECT_EQ(F().random.m_iThreadStops.load(), 1) << "once";
    EXPECT_EQ(bystander.Exchange(0x41008)->header.result, 1) << "any connection can end the test";
}

TEST_F(ServerWire, OtherConnectionsComingAndGoingDoNotStopTheTest)
{
    Start();
    wire::Client owner = Ctrl();
    BeginRandom(owner, true);
    for (int i = 0; i < 3; ++i) {
        wire::Client passing = Ctrl();
        ASSERT_TRUE(passing.Exchange(0x41004));
    }
    // A new connection is served only after the ended ones were reaped.
    wire::Client last = Ctrl();
    ASSERT_TRUE(last.Exchange(0x1001));
    EXPECT_EQ(F().random.m_iThreadStops.load(), 0);
}

TEST_F(ServerWire, LosingTheOwnerWithoutTheFlagChangesNothing)
{
    Start();
    {
        wire::Client owner = Ctrl();
        BeginRandom(owner, false);
    }
    wire::Client next = Ctrl();
    ASSERT_TRUE(next.Exchange(0x1001));
    EXPECT_EQ(F().random.m_iThreadStops.load(), 0);
    EXPECT_EQ(ControllingType(next), 0x00040000u);
}

TEST_F(ServerWire, TheOwnerAttachingAgainIsWatchedOnItsNewConnection)
{
    Start();
    {
        wire::Client owner = Ctrl("127.0.0.2");
        BeginRandom(owner, true);
    }
    ASSERT_TRUE(WaitUntil([&] { return F().random.m_iThreadStops.load() == 1; }, 10s));
    {
        wire::Client again = Ctrl("127.0.0.2");
        const auto enter = again.Exchange(0x41007);
        ASSERT_TRUE(enter);
        EXPECT_EQ(enter->header.result, 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return F().random.m_iThreadStops.load() == 2; }, 10s))
        << "the re-attached connection was not watched";
}

TEST_F(ServerWire, StoppingAPortEndsItsWaitingConnections)
{
    Start();
    wire::Client ctrl = Ctrl();
    ASSERT_TRUE(ctrl.Exchange(0x1001));
    EXPECT_TRUE(m_pServer->AcceptStopCtrl());
    EXPECT_TRUE(ctrl.WaitClosed(1s)) << "joined before the stop returned";
    wire::Client refused;
    EXPECT_FALSE(refused.Connect(m_ui16Ctrl));
    wire::Client stat = Stat();
    EXPECT_TRUE(stat.Exchange(0x2003)) << "the other port goes on";
}

}  // namespace
