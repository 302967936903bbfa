// The link against the broker stand-in: connection, heartbeat, the manager's state and errors,
// the wait for readiness, a broker that dies, and what the broker sends that must be refused.

#include "common/scaled_clock.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using namespace wrx_test;
using j5_plus::wrx_ctrl::CWrxCtrlStat;
using j5_plus::wrx_ctrl::CWrxCtrlTestSchedule;

// The heartbeat put, by hand: ":j5:1:status", expiry kind 3 with the flag and the 32-bit value
// 10000 ms, the text "OK".
const char* const kHeartbeatPut =
    "66 00 00 00 0C 3A 6A 35 3A 31 3A 73 74 61 74 75 73  22 19 1B 00 00 27 10  15 00 00 00 02 4F 4B";

TEST_F(LinkTest, ConnectsReadsTheStateSubscribesAndKeepsItsHeartbeat)
{
    m_pManager->SetState("IDLE");
    ASSERT_TRUE(Begin(true));
    EXPECT_TRUE(m_link.IsConnectMessageBroker());
    EXPECT_TRUE(m_link.IsConnectedEnergyManager());
    EXPECT_EQ(m_reports.States(), std::vector<wrxctrldef::EM_STATE>{wrxctrldef::EM_STATE_IDLE});
    EXPECT_TRUE(m_reports.Errors().empty());

    // The opening requests, in order and byte for byte.
    const auto requests = m_broker.Requests();
    ASSERT_GE(requests.size(), 5u);
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("15"), requests[0].raw));
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("78 00 04 93 E0"), requests[1].raw));
    EXPECT_TRUE(
        j5_test::SameBytes(j5_test::HexBytes("68 01 01 00 00 00 00 00 05 3A 65 6D 3A 31"), requests[2].raw));
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("6E 00 00 00 01 00 01 01 01 01 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65"),
        requests[3].raw));
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("6E 00 00 00 02 00 01 01 01 01 00 00 00 0B 3A 65 6D 3A 31 3A 65 72 72 6F 72"),
        requests[4].raw));

    ASSERT_TRUE(j5_test::WaitUntil(
        [&] { return m_broker.RequestsOf(plat_em::kReqPut, ":j5:1:status").size() >= 2; }, 10s))
        << "no heartbeats";
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes(kHeartbeatPut),
                                   m_broker.RequestsOf(plat_em::kReqPut, ":j5:1:status")[0].raw));

    m_link.SendState(false);
    EXPECT_TRUE(j5_test::WaitUntil([&] { return Stored(":j5:1:status").GetStringData() == "NG"; }, 10s));

    // The manager's state follows its entry.
    m_pManager->SetState("READY");
    EXPECT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_READY); }, 10s));
    CWrxCtrlStat stat;
    m_link.GetEntriesMessage(&stat);
    EXPECT_EQ(stat.GetEmState(), wrxctrldef::EM_STATE_READY) << "the subscription keeps the state";

    m_link.FinishComm();
    EXPECT_FALSE(m_link.IsConnectMessageBroker());
    EXPECT_TRUE(j5_test::WaitUntil([&] { return m_broker.OpenConnections() == 0; }, 10s));
    EXPECT_EQ(m_broker.RequestsOf(plat_em::kReqGoodbye, "").size(), 1u);
    m_link.FinishComm();  // a second end does nothing
}

// The heartbeat entry lives while the link keeps putting it and expires once the link ends.
TEST_F(LinkTest, HeartbeatEntryExpiresOnceTheLinkEnds)
{
    CWrxCtrlParam param = Param(false);
    param.SetHeartbeatTimeout(2000);
    m_link.SetWrxCtrlParam(param);
    bool bFlag = false;
    ASSERT_TRUE(m_link.BeginComm(&bFlag, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(j5_test::WaitUntil(
        [&] { return m_broker.RequestsOf(plat_em::kReqPut, ":j5:1:status").size() >= 6; }, 20s));
    ASSERT_TRUE(m_broker.GetEntry(":j5:1:status").has_value()) << "renewed every 500 ms, it must not expire";
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("22 19 1B 00 00 07 D0"),
                                   m_broker.GetEntry(":j5:1:status")->expiry));
    m_link.FinishComm();
    EXPECT_TRUE(j5_test::WaitUntil([&] { return !m_broker.GetEntry(":j5:1:status").has_value(); }, 20s))
        << "the heartbeat entry never expired";
}

TEST_F(LinkTest, SendStateBeforeBeginHasNoLastingEffect)
{
    m_pManager->SetState("IDLE");
    m_link.SendState(false);
    ASSERT_TRUE(Begin(true));
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_broker.GetEntry(":j5:1:status").has_value(); }, 10s));
    EXPECT_EQ(Stored(":j5:1:status").GetStringData(), "OK");
}

// The engines' wait: announce the schedule, then wait for READY before excitation.
TEST_F(LinkTest, WaitsForReadyBeforeExcitation)
{
    m_pManager->SetState("STAND_BY");
    m_pManager->WalkOnSchedule("j5:1", 20ms);
    ASSERT_TRUE(Begin(true));
    EXPECT_TRUE(m_link.IsConnectedEnergyManager());
    const auto tpWaitStart = j5_plus::common::ScaledClock::now();

    CWrxCtrlTestSchedule entry;
    entry.SetTestType(CWrxCtrlTestSchedule::TEST_TYPE_RANDOM);
    entry.SetMinFreq(10.0);
    entry.SetMaxFreq(2000.0);
    entry.SetOptBlower(true);
    ASSERT_TRUE(m_link.SendTestSchedule({entry}));
    ASSERT_TRUE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_READY_TO_START, 0, 0, true, 0));

    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_READY); }, 10s))
        << "the manager never became ready";
    EXPECT_FALSE(m_link.CheckTimeoutWaitingReady(tpWaitStart, false));
    EXPECT_EQ(m_reports.States(), (std::vector<wrxctrldef::EM_STATE>{
                                      wrxctrldef::EM_STATE_STAND_BY, wrxctrldef::EM_STATE_STAND_BY,
                                      wrxctrldef::EM_STATE_GOING_TO_IDLE, wrxctrldef::EM_STATE_IDLE,
                                      wrxctrldef::EM_STATE_GOING_TO_READY, wrxctrldef::EM_STATE_READY}));
    // The test state names the schedule entry being run.
    const CMessageData schedule = Stored(":j5:1:testschedule");
    const CMessageData state = Stored(":j5:1:teststatus");
    CMessageData id;
    CMessageData executing;
    ASSERT_TRUE(schedule.GetEntry("id", &id, nullptr));
    ASSERT_TRUE(state.GetEntry("test_executing", &executing, nullptr));
    EXPECT_EQ(executing.GetStringData(), id.GetStringData());
    EXPECT_TRUE(m_reports.Errors().empty());
}

TEST_F(LinkTest, AnErrorObjectReachesTheLink)
{
    m_pManager->SetState("READY");
    ASSERT_TRUE(Begin(true));
    m_pManager->PostError("fan stopped", 12, 2.5);
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.Infos().size() == 1; }, 10s)) << "no error report";
    const CWrxCtrlErrorInfo info = m_reports.Infos()[0];
    EXPECT_EQ(info.GetError(), "fan stopped");
    EXPECT_EQ(info.GetErrorID(), 12u);
    EXPECT_EQ(info.GetAuxValue(), 2.5);
    EXPECT_GT(info.GetErrorTime(), 1600000000u);
    CWrxCtrlErrorInfo kept;
    ASSERT_TRUE(m_link.GetErrorInfo(&kept));
    EXPECT_TRUE(kept == info);
    EXPECT_TRUE(m_reports.Errors().empty()) << "a report is not a link error";
    EXPECT_TRUE(m_reports.LastStateIs(wrxctrldef::EM_STATE_READY)) << "nor a change of state";

    // Without a code the report carries 99; an integer value is taken as a double.
    m_broker.Publish(":em:1:error", plat_em::PackObject({{"error", plat_em::PackString("x")},
                                                         {"value", plat_em::PackInteger(4)}}));
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.Infos().size() == 2; }, 10s));
    EXPECT_EQ(m_reports.Infos()[1].GetErrorID(), 99u);
    EXPECT_EQ(m_reports.Infos()[1].GetAuxValue(), 4.0);

    // An error entry that disappears is no report of the manager.
    m_broker.Put(":em:1:error", plat_em::PackObject({{"code", plat_em::PackInteger(7)}}),
                 plat_em::PackExpiryNone());
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.Infos().size() == 3; }, 10s));
    ASSERT_TRUE(m_broker.Delete(":em:1:error"));
    m_pManager->SetState("RUNNING");  // a marker that the deletion has been delivered before it
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_RUNNING); }, 10s));
    EXPECT_EQ(m_reports.Infos().size(), 3u);
    EXPECT_EQ(m_reports.Infos()[2].GetErrorID(), 7u);
}

TEST_F(LinkTest, LossOfTheStateEntryIsAnErrorOnlyWhileMonitoring)
{
    m_pManager->SetState("IDLE");
    ASSERT_TRUE(Begin(true));
    m_pManager->DropState();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_NONE); }, 10s));
    EXPECT_FALSE(m_link.IsConnectedEnergyManager());
    EXPECT_TRUE(m_reports.Errors().empty()) << "no monitoring, no error";

    m_pManager->SetState("READY");
    m_link.BeginHeartbeat();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_READY); }, 10s));
    m_pManager->DropState();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.HasError(wrxctrldef::WRX_ERROR_HEARTBEAT); }, 10s));
    EXPECT_TRUE(m_reports.LastStateIs(wrxctrldef::EM_STATE_NONE));
    m_link.StopHeartbeat();
}

TEST_F(LinkTest, UnknownStateTextsGiveStateZero)
{
    m_pManager->SetState("STAND_BY_COMB");
    ASSERT_TRUE(Begin(true));
    EXPECT_TRUE(m_reports.LastStateIs(wrxctrldef::EM_STATE_STAND_BY));
    m_pManager->SetState("ready");
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_NONE); }, 10s));
    m_pManager->SetState("GOING_TO_STAND_BY_COMB");
    ASSERT_TRUE(j5_test::WaitUntil(
        [&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_GOING_TO_STAND_BY); }, 10s));
}

TEST_F(LinkTest, NoManagerStateIsReportedButTheLinkStarts)
{
    ASSERT_TRUE(Begin(true));
    EXPECT_FALSE(m_link.IsConnectedEnergyManager());
    EXPECT_EQ(m_reports.Errors(), std::vector<wrxctrldef::WRX_ERROR>{wrxctrldef::WRX_ERROR_NO_EM_STATE});
    wrxctrldef::EM_STATE eState = wrxctrldef::EM_STATE_READY;
    m_link.GetEntriesMessage(&eState);
    EXPECT_EQ(eState, wrxctrldef::EM_STATE_NONE);
    EXPECT_EQ(m_reports.Errors().size(), 2u) << "still no state";
}

TEST_F(LinkTest, WithoutTheManagerNothingOfItsIsRead)
{
    ASSERT_TRUE(Begin(false));
    EXPECT_TRUE(m_link.IsConnectMessageBroker());
    EXPECT_FALSE(m_link.IsUseWrx());
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_broker.GetEntry(":j5:1:status").has_value(); }, 10s));
    EXPECT_EQ(m_broker.SubscriptionCount(), 0u);
    EXPECT_TRUE(m_broker.RequestsOf(plat_em::kReqGetEntries, "").empty());
    CWrxCtrlStat stat;
    m_link.GetEntriesMessage(&stat);
    EXPECT_TRUE(m_reports.Errors().empty()) << "error 5 belongs to the manager's use";
    // Each put waits for its acknowledgement: a refused one is error 3.
    m_broker.SetRefusedTopic(":j5:1:testinfo");
    EXPECT_FALSE(m_link.SendTestInfo(1, 2, 3, "", "", "", ""));
    EXPECT_EQ(m_reports.Errors(), std::vector<wrxctrldef::WRX_ERROR>{wrxctrldef::WRX_ERROR_SEND_MESSAGE});
}

TEST_F(LinkTest, StartRefusals)
{
    bool bFlag = true;
    CWrxCtrlParam disabled = Param(true);
    disabled.SetMBEnable(false);
    m_link.SetWrxCtrlParam(disabled);
    EXPECT_FALSE(m_link.BeginComm(&bFlag, &Reports::OnError, nullptr, nullptr, &m_reports));
    EXPECT_FALSE(bFlag);
    EXPECT_FALSE(m_link.BeginComm(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(m_broker.OpenConnections(), 0u);
    EXPECT_TRUE(m_broker.Requests().empty()) << "no connection is attempted";
    EXPECT_FALSE(m_link.SendLanguageMode(j5_plus::common::language::LANGUAGE_MODE_ENGLISH));

    CWrxCtrlParam tooLong = Param(false);
    tooLong.SetJ5ID(std::string(237, 'x'));
    m_link.SetWrxCtrlParam(tooLong);
    EXPECT_FALSE(m_link.BeginComm(&bFlag, nullptr, nullptr, nullptr, nullptr));
    tooLong.SetJ5ID(std::string(236, 'x'));
    m_link.SetWrxCtrlParam(tooLong);
    EXPECT_TRUE(m_link.BeginComm(&bFlag, nullptr, nullptr, nullptr, nullptr)) << "236 characters still fit";

    // A second start of a running link sets the caller's flag and leaves the link alone.
    EXPECT_FALSE(m_link.BeginComm(&bFlag, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(bFlag);
    EXPECT_TRUE(m_link.IsConnectMessageBroker());
    m_link.FinishComm();

    // Nobody listens: the start fails and can be repeated.
    CWrxCtrlParam nowhere = Param(true);
    m_broker.Stop();
    m_link.SetWrxCtrlParam(nowhere);
    EXPECT_FALSE(m_link.BeginComm(&bFlag, &Reports::OnError, nullptr, nullptr, &m_reports));
    EXPECT_FALSE(m_link.IsConnectMessageBroker());
    EXPECT_FALSE(m_link.BeginComm(&bFlag, &Reports::OnError, nullptr, nullptr, &m_reports));
    m_link.FinishComm();
    m_link.FinishComm();
}

// The broker dies mid-run: the lost connection is noticed and the heartbeat reports error 2.
TEST_F(LinkTest, BrokerKilledMidRunIsALostConnection)
{
    m_pManager->SetState("READY");
    ASSERT_TRUE(Begin(true));
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_broker.GetEntry(":j5:1:status").has_value(); }, 10s));
    m_broker.Stop();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.HasError(wrxctrldef::WRX_ERROR_CONNECT); }, 10s))
        << "the lost broker was never reported";
    EXPECT_TRUE(m_link.IsConnectMessageBroker()) << "the owner ends the link";
    EXPECT_FALSE(m_link.SendTestState(wrxctrldef::J5_TEST_STATE_IDLE, 0, -1, true, 0));
    m_link.FinishComm();
    EXPECT_FALSE(m_link.IsConnectMessageBroker());
}

TEST_F(LinkTest, BrokerKilledWithoutTheManagerIsALostConnectionToo)
{
    ASSERT_TRUE(Begin(false));
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_broker.GetEntry(":j5:1:status").has_value(); }, 10s));
    m_broker.Stop();
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.HasError(wrxctrldef::WRX_ERROR_CONNECT); }, 10s))
        << "the lost broker was never reported";
}

// Whatever the broker sends is read within its caps; what does not parse is dropped and the link
// goes on.
TEST_F(LinkTest, MalformedAndOversizedDeliveriesAreRefused)
{
    m_pManager->SetState("IDLE");
    ASSERT_TRUE(Begin(true));
    j5_test::Bytes garbage = j5_test::HexBytes(
        "3E 00 00 00 01 34 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65 00 00 00 05 1E 00 00 00 00"  // empty
                                                                                                     // object
        "  3E 00 00 00 01 39 00 00 00 00"  // unknown event
        "  3E 00 00 00 01 34 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65 00 00 00 03 15 FF FF"  // value cut
                                                                                                 // short
        "  41 42 43"                                                                      // stray bytes
        "  3E 00 00 00 02 34 00 00 00 0B 3A 65 6D 3A 31 3A 65 72 72 6F 72 00 20 00 00");  // 2 MiB value
    garbage.resize(garbage.size() + (2U << 20), 0x0A);
    m_broker.SendRaw(garbage);
    m_pManager->SetState("READY");
    ASSERT_TRUE(j5_test::WaitUntil([&] { return m_reports.LastStateIs(wrxctrldef::EM_STATE_READY); }, 20s))
        << "the link stopped following the manager";
    EXPECT_EQ(m_reports.States(),
              (std::vector<wrxctrldef::EM_STATE>{wrxctrldef::EM_STATE_IDLE, wrxctrldef::EM_STATE_READY}));
    EXPECT_TRUE(m_reports.Infos().empty());
    EXPECT_TRUE(m_link.IsConnectMessageBroker());
}

TEST_F(LinkTest, MalformedOrOversizedEntryRepliesAreRefused)
{
    for (const char* hex : {"3C 04 00 01 00 01",        // more entries than the cap
                            "3C 04 00 00 00 01 3D 99",  // a name that is no block
                            "3C 04 00 00 00 01 3C 0F 00 00 00 0B 3A 65 6D 3A 31 3A 73 74 61 74 65"
                            " 3D 15 3C 04 7F FF FF FF"}) {  // a text above the cap
        SCOPED_TRACE(hex);
        m_pManager->SetState("READY");
        m_broker.SetRawEntryReply(j5_test::HexBytes(hex));
        Reports reports;
        CWrxCtrl link;
        link.SetWrxCtrlParam(Param(true));
        bool bFlag = false;
        // The reply is refused; nothing is taken from it and the link still starts.
        EXPECT_TRUE(link.BeginComm(&bFlag, &Reports::OnError, &Reports::OnState, nullptr, &reports));
        EXPECT_TRUE(reports.HasError(wrxctrldef::WRX_ERROR_NO_EM_STATE));
        EXPECT_FALSE(link.IsConnectedEnergyManager());
        link.FinishComm();
    }
}

}  // namespace
