#include "j5_net_tcp_server/j5_net_tcp_server_random.h"
#include "j5_net_tcp_server/tests/fake_random_engine.h"
#include "j5_net_tcp_server/tests/record_bytes.h"
#include "j5_net_tcp_server/tests/type_server_call.h"
#include "random_hw/tests/random_hw_engine_test_support.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace j5_fake;
using j5_test::Bytes;
using j5_test::HexBytes;
using j5_test::SameBytes;
namespace net = j5_plus::j5_net;
namespace random = j5_plus::random;

using j5_type_call::Answer;

Answer Call(srv::CJ5NetTcpServerBase& server, uint32_t ui32Code, const Bytes& request = {})
{
    return j5_type_call::Call(server, net::J5_MSG_TCP_CODE(ui32Code), request);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Str(const std::string& s)
{
    Bytes b = {static_cast<uint8_t>(s.size()), 0, 0, 0};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Distinct, non-default records, so that a record mixed up with another or left default shows.
CRandomOpeStat Status()
{
    CRandomOpeStat stat;
    stat.GetOpeStatHeadPtr()->SetOpeStat(random::CRandomOpeStatHead::OPE_STAT(3));
    stat.GetOpeStatHeadPtr()->SetLoopCount(41);
    stat.GetOpeStatHeadPtr()->SetLevel(-6.0);
    return stat;
}
CRandomData Data()
{
    CRandomData data;
    EXPECT_TRUE(data.CreateData(random_hw_test::Definition()));
    data.SetCurLevel(-12.0);
    return data;
}
CRandomCtrlData CtrlData()
{
    CRandomCtrlData ctrl;
    ctrl.SetManopLevel(-2.5);
    ctrl.SetLoopCnt(17);
    return ctrl;
}

// A test begin request: module information, test file, definition, each optional record behind
// its presence byte, then the flags as hand-written bytes (ratio, reserved, emulation, stop).
Bytes BeginRequest(const std::string& strFile, const std::optional<CRandomOpeStat>& stat,
                   const std::optional<CRandomData>& data, const std::optional<CRandomCtrlData>& ctrl,
                   const Bytes& flags)
{
    const auto optional = [](const auto& rec) {
        return rec ? Cat({{1}, j5_test::RecordBytes(*rec)}) : Bytes{0};
    };
    return Cat({j5_test::RecordBytes(random_hw_test::Modules()), Str(strFile),
                j5_test::RecordBytes(random_hw_test::Definition()), optional(stat), optional(data),
                optional(ctrl), flags});
}

class J5NetTcpServerRandom : public ::testing::Test {
protected:
    void SetUp() override
    {
        srv::CJ5NetTcpServerBase::ClearNotifyList();
        ASSERT_TRUE(m_server.RegisterNotifyCallback());
        ASSERT_TRUE(m_engine.HasCallback()) << "the callback is registered explicitly";
    }
    void TearDown() override { srv::CJ5NetTcpServerBase::ClearNotifyList(); }

    std::unique_ptr<CFakeRandomEngine> m_pOwned = std::make_unique<CFakeRandomEngine>();
    CFakeRandomEngine& m_engine = *m_pOwned;
    srv::CJ5NetTcpServerRandom m_server{std::move(m_pOwned)};
};

// ---- Commands ----

struct CommandCase {
    const char* name;
    uint32_t ui32Code;
    const char* pszRequest;  // hex
    const char* pszCall;     // the engine call it makes
    bool bAlwaysTrue;        // the engine call has no result: result 1
};

class J5NetTcpServerRandomCommand : public J5NetTcpServerRandom,
                                    public ::testing::WithParamInterface<CommandCase> {};

TEST_P(J5NetTcpServerRandomCommand, DecodesCallsOnceAndAnswersTheEnginesResult)
{
    const CommandCase& c = GetParam();
    const Bytes request = HexBytes(c.pszRequest);
    j5_test::ForEachTruncation(request, [&](const Bytes& cut, size_t n) {
        EXPECT_FALSE(Call(m_server, c.ui32Code, cut).bHandled) << "prefix of " << n;
    });
    EXPECT_TRUE(m_engine.Calls().empty()) << "a request that does not decode never reaches the engine";

    for (const bool bEngine : {true, false}) {
        m_engine.ClearCalls();
        m_engine.m_bResult = bEngine;
        const Answer answer = Call(m_server, c.ui32Code, request);
        EXPECT_TRUE(answer.bHandled);
        EXPECT_EQ(answer.bResult, c.bAlwaysTrue || bEngine);
        EXPECT_TRUE(answer.response.empty());
        EXPECT_EQ(m_engine.Calls(), std::vector<std::string>{c.pszCall});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, J5NetTcpServerRandomCommand,
    ::testing::Values(
        CommandCase{"PrepExc", 0x41009, "", "PrepExc()", false},
        CommandCase{"ExcStopPassesMode2", 0x4100B, "02 00 00 00", "ExcStop(2)", false},
        CommandCase{"ExcStopPassesAnyMode", 0x4100B, "FF FF FF FF", "ExcStop(-1)", false},
        CommandCase{"SetPause", 0x4100C, "01", "SetPause(1)", false},
        CommandCase{"SetLoopInhib", 0x4100D, "00", "SetLoopInhib(0)", false},
        // -3.5 = 0xC00C000000000000, 0.5 = 0x3FE0000000000000, 2 = 0x4000000000000000
        CommandCase{"SetLevel", 0x4100E, "00 00 00 00 00 00 0C C0", "SetLevel(-3.5)", false},
        CommandCase{"SetLevelInc", 0x4100F, "00 00 00 00 00 00 E0 3F", "SetLevelInc(0.5)", false},
        CommandCase{"SetLevelIncByUnit", 0x41010, "00 00 00 00 00 00 00 40", "SetLevelIncByUnit(2)", false},
        CommandCase{"SetInitialElp", 0x41011, "", "SetInitialElp()", false},
        CommandCase{"SetSwEnable", 0x41016, "01", "SetSwEnable(1)", false},
        CommandCase{"SetSwPause", 0x41017, "00", "SetSwPause(0)", false},
        CommandCase{"SetSwCancel", 0x41018, "", "SetSwCansel()", false},
        CommandCase{"SetSwReverse", 0x41019, "", "SetSwReverse()", false},
        CommandCase{"StopIepeStableWait", 0x4101C, "", "StopIepeStableWait()", true},
        CommandCase{"EndWrxCommunication", 0x4101E, "", "EndWrxCommunication()", true},
        CommandCase{"SetEmulationMode", 0x41002, "01", "SetEmulationMode(1)", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(J5NetTcpServerRandom, ExcitationStartPassesFlagAndRecordAndStoresTheRecordWhateverTheResult)
{
    CTestRecordTestInfo info;
    info.SetTestName("axis Z");
    info.SetOperatorName("Sato");
    m_engine.m_bResult = false;
    const Answer answer = Call(m_server, 0x4100A, Cat({{1}, j5_test::RecordBytes(info)}));
    EXPECT_TRUE(answer.bHandled);
    EXPECT_FALSE(answer.bResult);
    EXPECT_EQ(m_engine.Calls(), std::vector<std::string>{"ExcStart(1)"});
    ASSERT_TRUE(m_engine.LastInfo());
    EXPECT_EQ(*m_engine.LastInfo(), info);
    CTestRecordTestInfo stored;
    ASSERT_TRUE(srv::CJ5NetTcpServerBase::GetTestRecordTestInfo(&stored));
    EXPECT_EQ(stored, info);
    EXPECT_FALSE(Call(m_server, 0x4100A, {1}).bHandled) << "the record is missing";
}

TEST_F(J5NetTcpServerRandom, OnlyExcitationStartAndTheLevelAreKeptForTheTestsOwner)
{
    for (uint32_t ui32Code = 0x41000; ui32Code <= 0x42030; ++ui32Code) {
        if ((ui32Code & 0xFFF) > 0x30)
            continue;
        const bool bOwnerOnly = ui32Code == 0x4100A || ui32Code == 0x4100E;
        EXPECT_EQ(m_server.IsOwnerOnlyMethod(net::J5_MSG_TCP_CODE(ui32Code)), bOwnerOnly)
            << std::hex << ui32Code;
    }
}

TEST_F(J5NetTcpServerRandom, CodesOutsideTheTableAreNotHandled)
{
    j5_type_call::ExpectOnlyItsOwnCodes(m_server, net::CTRL_APP_TYPE_RANDOM,
                                        {0x1001, 0x1012, 0x101B, 0x101F, 0x2002, 0x2016, 0x2020}, 0x1009);
    EXPECT_TRUE(m_engine.Calls().empty());
}

// ---- Queries ----

struct QueryCase {
    const char* name;
    uint32_t ui32Code;
    const char* pszCall;
    std::function<Bytes(CFakeRandomEngine&)> fnExpected;  // sets the engine's record, its bytes
};

class J5NetTcpServerRandomQuery : public J5NetTcpServerRandom,
                                  public ::testing::WithParamInterface<QueryCase> {};

TEST_P(J5NetTcpServerRandomQuery, DeliversTheEnginesRecordOrFails)
{
    const QueryCase& c = GetParam();
    const Bytes expected = c.fnExpected(m_engine);
    const Answer answer = Call(m_server, c.ui32Code);
    EXPECT_TRUE(answer.bHandled);
    EXPECT_TRUE(answer.bResult);
    EXPECT_TRUE(SameBytes(expected, answer.response));
    EXPECT_EQ(m_engine.Calls(), std::vector<std::string>{c.pszCall});

    m_engine.m_bResult = false;
    const Answer failed = Call(m_server, c.ui32Code);
    EXPECT_FALSE(failed.bHandled) << "a query the engine cannot answer is method_failed";
    EXPECT_FALSE(failed.bResult);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, J5NetTcpServerRandomQuery,
    ::testing::Values(
        QueryCase{"GetStatusHead", 0x42012, "GetStatusHead()",
                  [](CFakeRandomEngine& e) {
                      e.Records([](auto& head, auto&...) { head = *Status().GetOpeStatHeadPtr(); });
                      return j5_test::RecordBytes(*Status().GetOpeStatHeadPtr());
                  }},
        QueryCase{"GetStatusData", 0x42013, "GetStatusData()",
                  [](CFakeRandomEngine& e) {
                      e.Records([](auto&, auto& stat, auto&...) { stat = Status(); });
                      return j5_test::RecordBytes(Status());
                  }},
        QueryCase{"GetOpeData", 0x42014, "GetOpeData()",
                  [](CFakeRandomEngine& e) {
                      e.Records([](auto&, auto&, auto& data, auto&...) { data = Data(); });
                      return j5_test::RecordBytes(Data());
                  }},
        QueryCase{"GetOpeDataLastSwpTurn", 0x42015, "GetOpeDataLastSwpTurn()",
                  [](CFakeRandomEngine& e) {
                      e.Records([](auto&, auto&, auto& data, auto&...) { data = Data(); });
                      return j5_test::RecordBytes(Data());
                  }},
        QueryCase{"GetRandCtrlData", 0x4201A, "GetCtrlData()",
                  [](CFakeRandomEngine& e) {
                      e.Records([](auto&, auto&, auto&, auto& ctrl, auto&...) { ctrl = CtrlData(); });
                      return j5_test::RecordBytes(CtrlData());
                  }},
        QueryCase{"GetIepeStablevoltInfo", 0x4201B, "GetIepeStablevoltInfo()",
                  [](CFakeRandomEngine& e) {
                      CComIepeStablevoltInfo info;
                      info.SetStatusKind(CComIepeStablevoltInfo::STATUS_KIND_FINISHED);
                      info.SetFinishKind(CComIepeStablevoltInfo::FINISH_KIND_TIMEOUT);
                      e.Records([&](auto&, auto&, auto&, auto&, auto& iepe, auto&) { iepe = info; });
                      return j5_test::RecordBytes(info);
                  }},
        QueryCase{"GetWrxCtrlStat", 0x4201F, "GetWrxCtrlStat()",
                  [](CFakeRandomEngine& e) {
                      CWrxCtrlStat stat;
                      stat.SetEmState(j5_plus::wrx_ctrl::wrxctrldef::EM_STATE(5));
                      stat.SetEnableStartExcite(true);
                      e.Records([&](auto&, auto&, auto&, auto&, auto&, auto& wrx) { wrx = stat; });
                      return j5_test::RecordBytes(stat);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(J5NetTcpServerRandom, StoredCopiesAreTheLastRecordsAnyClientRead)
{
    m_engine.Records([](auto& head, auto& stat, auto&...) {
        head = *Status().GetOpeStatHeadPtr();
        stat = Status();
    });
    ASSERT_TRUE(Call(m_server, 0x42012).bHandled);
    ASSERT_TRUE(Call(m_server, 0x42013).bHandled);
    // The engine now answers without filling: the server writes what it kept.
    m_engine.m_bLeaveRecords = true;
    m_engine.Records([](auto& head, auto& stat, auto&...) {
        head = CRandomOpeStatHead();
        stat = CRandomOpeStat();
    });
    EXPECT_TRUE(
        SameBytes(j5_test::RecordBytes(*Status().GetOpeStatHeadPtr()), Call(m_server, 0x42012).response));
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(Status()), Call(m_server, 0x42013).response));
}

TEST_F(J5NetTcpServerRandom, EnergyManagerStartPassesItsArgumentsAndAnswersTheLinkStatus)
{
    CWrxCtrlParam param;
    param.SetMBEnable(true);
    param.SetURI("mqtt://10.0.0.9");
    param.SetPortNo(1883);
    CWrxCtrlStat stat;
    stat.SetEmState(j5_plus::wrx_ctrl::wrxctrldef::EM_STATE(3));
    m_engine.Records([&](auto&, auto&, auto&, auto&, auto&, auto& wrx) { wrx = stat; });
    // The parameters, the bool, the test file, language 2 (English) as int32.
    const Bytes request = Cat({j5_test::RecordBytes(param), {1}, Str("a.ran2"), {2, 0, 0, 0}});

    j5_test::ForEachTruncation(request, [&](const Bytes& cut, size_t n) {
        EXPECT_FALSE(Call(m_server, 0x4101D, cut).bHandled) << "prefix of " << n;
    });
    EXPECT_TRUE(m_engine.Calls().empty());

    const Answer answer = Call(m_server, 0x4101D, request);
    EXPECT_TRUE(answer.bHandled && answer.bResult);
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(stat), answer.response));
    EXPECT_EQ(m_engine.Calls(), std::vector<std::string>{"StartWrxCommunication(1,a.ran2,2)"});
    ASSERT_TRUE(m_engine.LastWrxParam());
    EXPECT_EQ(*m_engine.LastWrxParam(), param);

    m_engine.m_bResult = false;
    const Answer refused = Call(m_server, 0x4101D, request);
    EXPECT_FALSE(refused.bHandled) << "no status to give: method_failed";
    EXPECT_FALSE(refused.bResult);
}

// ---- Test begin, enter, end and the stored definition ----

TEST_F(J5NetTcpServerRandom, TestBeginWithoutStoredRecordsBuildsItsMeasuredDataFromTheDefinition)
{
    // Ratio 1, reserved 0, emulation 0, stop on communication error 1.
    const Answer answer =
        Call(m_server, 0x41006,
             BeginRequest("plain.ran2", std::nullopt, std::nullopt, std::nullopt, {1, 0, 0, 1}));
    EXPECT_TRUE(answer.bHandled);
    EXPECT_TRUE(answer.bResult);
    EXPECT_TRUE(answer.response.empty());
    EXPECT_EQ(m_engine.Calls(), (std::vector<std::string>{"SetEmulationMode(0)", "TestBegin(0,0,0,1)"}));
    const auto begin = m_engine.LastBegin();
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->def, random_hw_test::Definition());
    EXPECT_EQ(begin->moduleInfo, random_hw_test::Modules());

    // The engine has nothing newer: the stored measured data is what the definition shapes.
    m_engine.m_bLeaveRecords = true;
    CRandomData expected;
    ASSERT_TRUE(expected.CreateData(random_hw_test::Definition()));
    const Answer data = Call(m_server, 0x42014);
    ASSERT_TRUE(data.bHandled);
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(expected), data.response));

    EXPECT_EQ(Call(m_server, 0x41007).response, Bytes{1}) << "TestEnter answers the ratio flag";
    EXPECT_TRUE(SameBytes(Cat({j5_test::RecordBytes(random_hw_test::Modules()),
                               j5_test::RecordBytes(random_hw_test::Definition()),
                               {1}}),
                          Call(m_server, 0x42001).response))
        << "GetDef: module information, definition, stop flag";
    std::string strFile;
    ASSERT_TRUE(m_server.GetTestFile(&strFile));
    EXPECT_EQ(strFile, "plain.ran2");
}

TEST_F(J5NetTcpServerRandom, TestBeginHandsTheStoredRunToTheEngineAndKeepsIt)
{
    m_server.SetEmulationMode(true);  // as the connection server sets it in emulation
    const Answer answer =
        Call(m_server, 0x41006, BeginRequest("resume.ran2", Status(), Data(), CtrlData(), {0, 1, 0, 0}));
    ASSERT_TRUE(answer.bHandled && answer.bResult);
    EXPECT_EQ(m_engine.Calls(), (std::vector<std::string>{"SetEmulationMode(1)", "TestBegin(1,1,1,0)"}));
    const auto begin = m_engine.LastBegin();
    ASSERT_TRUE(begin && begin->stat && begin->data && begin->ctrlData);
    EXPECT_EQ(*begin->stat, Status());
    EXPECT_EQ(*begin->data, Data());
    EXPECT_EQ(*begin->ctrlData, CtrlData());

    m_engine.m_bLeaveRecords = true;
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(Status()), Call(m_server, 0x42013).response));
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(Data()), Call(m_server, 0x42014).response));
    EXPECT_EQ(Call(m_server, 0x41007).response, Bytes{0});
}

TEST_F(J5NetTcpServerRandom, TestBeginThatDoesNotDecodeNeverReachesTheEngine)
{
    // Status and control data present; every prefix, down to the one that ends after the
    // emulation flag, is refused before the engine is asked anything.
    const Bytes full = BeginRequest("cut.ran2", Status(), std::nullopt, CtrlData(), {1, 0, 1, 1});
    j5_test::ForEachTruncation(full, [&](const Bytes& cut, size_t n) {
        const Answer answer = Call(m_server, 0x41006, cut);
        EXPECT_FALSE(answer.bHandled) << "prefix of " << n;
        EXPECT_FALSE(answer.bResult);
    });
    EXPECT_TRUE(m_engine.Calls().empty());
    // A presence byte for a record that is not there.
    const Bytes missing = BeginRequest("m.ran2", std::nullopt, std::nullopt, std::nullopt, {});
    Bytes lying = missing;
    lying[lying.size() - 3] = 1;  // status "present", followed by two presence bytes
    EXPECT_FALSE(Call(m_server, 0x41006, Cat({lying, {0, 0, 0, 0}})).bHandled);
    EXPECT_TRUE(m_engine.Calls().empty());
}

TEST_F(J5NetTcpServerRandom, RefusedTestBeginKeepsTheStoredTest)
{
    ASSERT_TRUE(Call(m_server, 0x41006,
                     BeginRequest("first.ran2", Status(), std::nullopt, std::nullopt, {1, 0, 0, 1}))
                    .bResult);
    m_engine.m_bResult = false;
    const Answer refused = Call(
        m_server, 0x41006, BeginRequest("second.ran2", CRandomOpeStat(), Data(), std::nullopt, {0, 0, 0, 0}));
    EXPECT_TRUE(refused.bHandled) << "decoded and called: error 0";
    EXPECT_FALSE(refused.bResult);

    m_engine.m_bResult = true;
    m_engine.m_bLeaveRecords = true;
    EXPECT_TRUE(SameBytes(Cat({j5_test::RecordBytes(random_hw_test::Modules()),
                               j5_test::RecordBytes(random_hw_test::Definition()),
                               {1}}),
                          Call(m_server, 0x42001).response));
    EXPECT_EQ(Call(m_server, 0x41007).response, Bytes{1}) << "the ratio flag of the accepted begin";
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(Status()), Call(m_server, 0x42013).response))
        << "the stored status stays";
    std::string strFile;
    ASSERT_TRUE(m_server.GetTestFile(&strFile));
    EXPECT_EQ(strFile, "first.ran2");
}

TEST_F(J5NetTcpServerRandom, TestEndClearsDefinitionAndNotificationsOnceTheEngineLetsGo)
{
    ASSERT_TRUE(Call(m_server, 0x41006,
                     BeginRequest("e.ran2", std::nullopt, std::nullopt, std::nullopt, {0, 0, 0, 1}))
                    .bResult);
    ASSERT_TRUE(m_engine.Notify(random::NOTIFY_SWEEP_CANCEL, nullptr));
    m_engine.m_bResult = false;  // the board release failed, but the test is over
    const Answer end = Call(m_server, 0x41008);
    EXPECT_TRUE(end.bHandled);
    EXPECT_FALSE(end.bResult);
    EXPECT_EQ(Call(m_server, 0x41004).response, Bytes(8, 0));
    CRandomDef cleared = random_hw_test::Definition();
    cleared.Clear();
    EXPECT_TRUE(SameBytes(Cat({j5_test::RecordBytes(CComModuleInfo()), j5_test::RecordBytes(cleared), {1}}),
                          Call(m_server, 0x42001).response))
        << "module information and definition cleared, stop flag kept";
}

// ---- Engine-side operations of the connection server ----

TEST_F(J5NetTcpServerRandom, ExcitationRunsWhileTheHeadShowsAStartedState)
{
    struct StateCase {
        int32_t i32OpeStat;
        bool bStarted;
    };
    for (const StateCase c :
         {StateCase{0, false}, StateCase{1, false}, StateCase{2, true}, StateCase{3, true},
          StateCase{4, false}, StateCase{7, true}, StateCase{8, true}, StateCase{9, false}}) {
        m_engine.Records(
            [&](auto& head, auto&...) { head.SetOpeStat(CRandomOpeStatHead::OPE_STAT(c.i32OpeStat)); });
        EXPECT_EQ(m_server.IsExcStart(), c.bStarted) << "state " << c.i32OpeStat;
    }
    // `IsExcStart` refreshes the stored head too.
    m_engine.m_bLeaveRecords = true;
    CRandomOpeStatHead head;
    head.SetOpeStat(CRandomOpeStatHead::OPE_STAT(9));
    EXPECT_TRUE(SameBytes(j5_test::RecordBytes(head), Call(m_server, 0x42012).response));
    m_engine.m_bResult = false;
    m_engine.Records([](auto& h, auto&...) { h.SetOpeStat(CRandomOpeStatHead::OPE_STAT(3)); });
    EXPECT_FALSE(m_server.IsExcStart()) << "no head from the engine";

    m_engine.ClearCalls();
    EXPECT_TRUE(m_server.DaemonErrStop());
    EXPECT_TRUE(m_server.ThreadErrStop());
    (void)m_server.InterruptTestEnd();
    EXPECT_EQ(m_engine.Calls(),
              (std::vector<std::string>{"DaemonErrStop()", "ThreadErrStop()", "TestEnd()"}));
}

// ---- Notifications ----

TEST_F(J5NetTcpServerRandom, NotificationsAreQueuedWithTheirValues)
{
    uint64_t ui64Index = 0x0102030405060708ull;
    double dLevel = -3.5;  // 0xC00C000000000000
    double dRemote = 2.0;  // 0x4000000000000000
    int32_t i32Direction = -1;
    struct NotifyCase {
        int32_t i32Code;
        void* pValue;
        bool bQueued;
        const char* pszEntry;  // code, length, payload
    };
    const NotifyCase cases[] = {
        {0, nullptr, true, "00 00 00 00  00 00 00 00 00 00 00 00"},
        {1, &ui64Index, true, "01 00 00 00  08 00 00 00 00 00 00 00  08 07 06 05 04 03 02 01"},
        {1, nullptr, false, ""},
        {2, &dLevel, true, "02 00 00 00  08 00 00 00 00 00 00 00  00 00 00 00 00 00 0C C0"},
        {2, nullptr, false, ""},
        {3, &dRemote, true, "03 00 00 00  08 00 00 00 00 00 00 00  00 00 00 00 00 00 00 40"},
        {3, nullptr, false, ""},
        {4, &i32Direction, true, "04 00 00 00  04 00 00 00 00 00 00 00  FF FF FF FF"},
        {4, nullptr, true, "04 00 00 00  04 00 00 00 00 00 00 00  00 00 00 00"},
        {5, nullptr, true, "05 00 00 00  00 00 00 00 00 00 00 00"},
        // A value passed with a code that carries none is not sent.
        {15, &ui64Index, true, "0F 00 00 00  00 00 00 00 00 00 00 00"},
        {20, nullptr, true, "14 00 00 00  00 00 00 00 00 00 00 00"},
        {21, nullptr, false, ""},
        {-1, nullptr, false, ""},
    };
    std::vector<Bytes> aExpected;
    for (const NotifyCase& c : cases) {
        EXPECT_EQ(m_engine.Notify(random::NOTIFY(c.i32Code), c.pValue), c.bQueued) << "code " << c.i32Code;
        if (c.bQueued)
            aExpected.push_back(HexBytes(c.pszEntry));
    }
    uint64_t ui64Count = aExpected.size();
    Bytes count(8);
    std::memcpy(count.data(), &ui64Count, 8);
    EXPECT_EQ(Call(m_server, 0x41004).response, count);
    for (uint32_t i = 0; i < aExpected.size(); ++i) {
        const Answer answer = Call(m_server, 0x41005, {static_cast<uint8_t>(i), 0, 0, 0});
        EXPECT_TRUE(answer.bHandled && answer.bResult) << "entry " << i;
        EXPECT_TRUE(SameBytes(aExpected[i], answer.response)) << "entry " << i;
    }
    EXPECT_FALSE(Call(m_server, 0x41005, {static_cast<uint8_t>(aExpected.size()), 0, 0, 0}).bHandled);
}

}  // namespace
