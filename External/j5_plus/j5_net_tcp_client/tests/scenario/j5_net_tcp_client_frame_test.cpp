#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net_tcp_client/j5_net_tcp_client_frame.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/tests/fake_type_server.h"
#include "j5_net_tcp_server/tests/scenario/server_ports.h"
#include "notify_collector.h"
#include "script_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom;
using j5_test::WaitUntil;
using script::Bytes;
using namespace std::chrono_literals;

void OnRandomNotify(j5_plus::random::NOTIFY eKind, void* pValue)
{
    notify::Collector::Get().Add(eKind, pValue);
}

// A server's notification list of the random type, scripted: entries are added by the test,
// fetches and counts recorded. An index in `failOnce` has its connection closed the first time
// it is fetched; `bCountFailsFirst` answers the first count with `method_failed`.
class ScriptedList {
public:
    void Add(uint32_t ui32Kind, const Bytes& payload = {})
    {
        std::lock_guard lock(m_mtx);
        m_aEntries.push_back(script::Cat({script::U32(ui32Kind), script::U64(payload.size()), payload}));
    }
    void FailOnce(uint32_t ui32Index)
    {
        std::lock_guard lock(m_mtx);
        m_failOnce.insert(ui32Index);
    }
    std::vector<uint32_t> Fetched()
    {
        std::lock_guard lock(m_mtx);
        return m_aFetched;
    }
    int Counts() const { return m_iCounts.load(); }

    std::atomic<bool> m_bCountFailsFirst{false};
    // Closes every connection at its next request, as a server that went away.
    std::atomic<bool> m_bGone{false};
    std::atomic<int> m_iGoneRequests{0};
    std::atomic<bool> m_bEnterResult{true};
    std::atomic<bool> m_bQueueOnEnter{false};

    void Answer(script::Connection& conn, const script::Request& req)
    {
        if (m_bGone) {
            ++m_iGoneRequests;
            conn.Close();
            return;
        }
        switch (req.header.code) {
        case 0x41004: {
            if (m_iCounts++ == 0 && m_bCountFailsFirst) {
                conn.Answer(req, false, {}, 3);
                return;
            }
            std::lock_guard lock(m_mtx);
            conn.Answer(req, true, script::U64(m_aEntries.size()));
            return;
        }
        case 0x41005: {
            const auto ui32Index = static_cast<uint32_t>(script::Get(req.payload.data(), 4));
            std::unique_lock lock(m_mtx);
            m_aFetched.push_back(ui32Index);
            if (m_failOnce.erase(ui32Index) > 0) {
                conn.Close();
                return;
            }
            if (ui32Index >= m_aEntries.size()) {
                conn.Answer(req, false, {}, 3);
                return;
            }
            const Bytes entry = m_aEntries[ui32Index];
            lock.unlock();
            conn.Answer(req, true, entry);
            return;
        }
        case 0x41007:
            if (m_bQueueOnEnter)
                Add(11);  // the engine told something while the enter was served
            conn.Answer(req, m_bEnterResult.load(), script::U8(1));
            return;
        default:
            conn.Answer(req, true);
        }
    }

private:
    std::mutex m_mtx;
    std::vector<Bytes> m_aEntries;
    std::set<uint32_t> m_failOnce;
    std::vector<uint32_t> m_aFetched;
    std::atomic<int> m_iCounts{0};
};

class ClientFrameScripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        notify::Collector::Get().Clear();
        m_client.SetParam("127.0.0.1", m_server.Port(), m_server.Port());
    }
    // Takes up the "running test" of the scripted server: the keep-alive thread starts.
    void Enter()
    {
        bool bResult = false;
        bool bRatio = false;
        ASSERT_EQ(m_client.TestEnter(&bResult, &bRatio), COMMUNICATION_ERROR_NONE);
        ASSERT_TRUE(bResult && bRatio);
        ASSERT_TRUE(m_client.IsSessionKeep());
    }

    ScriptedList m_list;
    script::Recorder m_server{
        [this](script::Connection& conn, const script::Request& req) { m_list.Answer(conn, req); }};
    CJ5NetTcpClientRandom m_client;
};

// The session's place in the list is taken once the engine accepted the enter, before the call
// returns: what was listed by then is not reported, anything the engine tells from then on is,
// also when it comes before the keep-alive thread polled for the first time.
TEST_F(ClientFrameScripted, EntriesFromBeforeTheSessionAreNotReported)
{
    for (uint32_t i = 0; i < 5; ++i)
        m_list.Add(5 + i);
    m_list.m_bQueueOnEnter = true;
    m_client.SetCallBackPostMessage(&OnRandomNotify);
    Enter();
    m_list.Add(2, script::U64(0x3FF8000000000000));  // 1.5
    ASSERT_TRUE(notify::Collector::Get().WaitFor(1));
    bool bResult = false;
    EXPECT_EQ(m_client.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_EQ(notify::Collector::Get().Seen(), std::vector<std::string>{"2=d:1.5"});
    EXPECT_EQ(m_list.Fetched(), std::vector<uint32_t>{6}) << "only the new entry was fetched";
}

// The count failing at the start makes every listed entry new; each is decoded by the random
// table; an entry whose fetch loses the connection is fetched again, not lost.
TEST_F(ClientFrameScripted, EveryEntryIsDeliveredOnceInOrderWithItsValue)
{
    m_list.m_bCountFailsFirst = true;
    m_list.Add(1, script::U64(7));
    m_list.Add(2, script::U64(0xC018000000000000));  // -6.0
    m_list.Add(3, script::U64(0x4000000000000000));  // 2.0
    m_list.Add(4, script::U32(0xFFFFFFFF));
    m_list.Add(4, Bytes{1, 2});  // too short for its int32
    m_list.Add(9);
    m_list.Add(7, script::U32(5));  // a kind without value in the table
    m_list.Add(1);                  // a value missing
    m_list.FailOnce(2);
    m_client.SetCallBackPostMessage(&OnRandomNotify);
    Enter();
    ASSERT_TRUE(notify::Collector::Get().WaitFor(8))
        << "delivered: " << notify::Collector::Get().Seen().size();
    m_client.TestExit();
    const std::vector<std::string> expected = {"1=u64:7", "2=d:-6", "3=d:2",  "4=i32:-1",
                                               "4=null",  "9=null", "7=null", "1=null"};
    EXPECT_EQ(notify::Collector::Get().Seen(), expected);
    const std::vector<uint32_t> fetched = m_list.Fetched();
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), 2u), 2) << "the failed fetch was repeated";
}

TEST_F(ClientFrameScripted, WithoutCallbackEveryEntryIsStillFetched)
{
    Enter();
    for (uint32_t i = 0; i < 3; ++i)
        m_list.Add(21 + i);
    ASSERT_TRUE(WaitUntil([&] { return m_list.Fetched().size() >= 3; }, 20s));
    // The next count comes once the last of those went through the (empty) delivery.
    const int iCounts = m_list.Counts();
    ASSERT_TRUE(WaitUntil([&] { return m_list.Counts() > iCounts; }, 20s));
    m_client.SetCallBackPostMessage(&OnRandomNotify);
    m_list.Add(6);
    ASSERT_TRUE(notify::Collector::Get().WaitFor(1));
    m_client.SetCallBackPostMessage(nullptr);
    m_list.Add(7);
    ASSERT_TRUE(WaitUntil([&] { return m_list.Fetched().size() >= 5; }, 20s));
    m_client.TestExit();
    EXPECT_EQ(m_list.Fetched(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(notify::Collector::Get().Seen(), std::vector<std::string>{"6=null"});
}

TEST_F(ClientFrameScripted, EndThatCannotReachTheServerKeepsTheSessionAndExitEndsIt)
{
    Enter();
    m_list.m_bGone = true;
    // The keep-alive thread's exchange lost its connection; reconnecting is refused below.
    ASSERT_TRUE(WaitUntil([&] { return m_list.m_iGoneRequests.load() >= 1; }, 20s));
    m_client.SetParam("127.0.0.1", script::FreePort(), script::FreePort());
    bool bResult = true;
    EXPECT_EQ(m_client.TestEnd(&bResult), COMMUNICATION_ERROR_CONNECT);
    EXPECT_TRUE(m_client.IsSessionKeep()) << "the session goes on until the end reaches the engine";
    m_client.TestExit();
    EXPECT_FALSE(m_client.IsSessionKeep());
}

TEST_F(ClientFrameScripted, RefusedEnterStartsNoSession)
{
    m_list.m_bEnterResult = false;
    bool bResult = true;
    bool bRatio = false;
    EXPECT_EQ(m_client.TestEnter(&bResult, &bRatio), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_TRUE(WaitUntil([&] { return m_server.Accepted() == 2 && m_server.Open() == 0; }, 20s))
        << "both connections closed";
}

// A callback that ends the session from inside itself is refused instead of joining its own
// thread; the session then ends normally.
CJ5NetTcpClientRandom* g_pClientInCallback = nullptr;
void EndFromCallback(j5_plus::random::NOTIFY eKind, void* pValue)
{
    g_pClientInCallback->TestExit();
    notify::Collector::Get().Add(eKind, pValue);
}

TEST_F(ClientFrameScripted, EndingTheSessionFromTheCallbackIsRefused)
{
    g_pClientInCallback = &m_client;
    m_client.SetCallBackPostMessage(&EndFromCallback);
    Enter();
    m_list.Add(5);
    m_list.Add(6);
    ASSERT_TRUE(notify::Collector::Get().WaitFor(2)) << "the keep-alive thread went on";
    m_client.TestExit();
    EXPECT_FALSE(m_client.IsSessionKeep());
    g_pClientInCallback = nullptr;
}

// A type's client as a later test type writes it: the frame, plus its own test begin. It speaks
// the fake types' begin form of the server's tests (definition, presence byte, ratio flag).
enum FAKE_NOTIFY : int32_t {};
constexpr j5_plus::j5_net_tcp_client::NOTIFY_DECODE_RULE kFakeRules[] = {
    {1, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_UINT64},
    {2, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_DOUBLE},
    {4, j5_plus::j5_net_tcp_client::NOTIFY_DECODE_INT32}};

class CFakeTypeClient final : public j5_plus::j5_net_tcp_client::CJ5NetTcpClientTypeFrame<FAKE_NOTIFY> {
public:
    CFakeTypeClient() : CJ5NetTcpClientTypeFrame(CTRL_APP_TYPE_RANDOM, false, kFakeRules) {}
    COMMUNICATION_ERROR TestBegin(bool* pbResult, j5_fake::CFakeDef& def, bool bEncodes = true)
    {
        j5_plus::com_system::CComModuleInfo module;
        return LclTestBegin(pbResult, true, module, "fake.ran2", [&](CSerialData& request) {
            return bEncodes && def.Serialize(&request) && request.Write(false) && request.Write(true);
        });
    }
};

void OnFakeNotify(FAKE_NOTIFY eKind, void* pValue)
{
    notify::Collector::Get().Add(eKind, pValue);
}

// The controller's own server, with the fake random type of the server's tests behind it.
class ClientFrameServer : public ::testing::Test {
protected:
    static j5_fake::CFakeEngine& Engine()
    {
        static j5_fake::CFakeEngine engine;
        static const bool bInstalled = j5_plus::j5_net_tcp_server::CJ5NetTcpServer::InstallTypeServer(
            CTRL_APP_TYPE_RANDOM, std::make_unique<j5_fake::CFakeTypeServer>(CTRL_APP_TYPE_RANDOM, engine));
        EXPECT_TRUE(bInstalled);
        return engine;
    }
    void SetUp() override
    {
        Engine().Reset();
        j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::ClearNotifyList();
        notify::Collector::Get().Clear();
        m_pServer = std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServer>();
        ASSERT_TRUE(wire::StartOnFreePorts(*m_pServer, m_ui16Ctrl, m_ui16Stat)) << "no free ports";
        m_client.SetParam("127.0.0.1", m_ui16Ctrl, m_ui16Stat);
    }
    void TearDown() override
    {
        m_client.TestExit();
        if (m_pServer)
            (void)m_pServer->InterruptTestEnd();
        m_pServer.reset();
    }
    bool Start(uint16_t ui16Ctrl, uint16_t ui16Stat)
    {
        m_pServer = std::make_unique<j5_plus::j5_net_tcp_server::CJ5NetTcpServer>();
        if (m_pServer->AcceptStartCtrl(ui16Ctrl) && m_pServer->AcceptStartStat(ui16Stat))
            return true;
        m_pServer.reset();
        return false;
    }

    std::unique_ptr<j5_plus::j5_net_tcp_server::CJ5NetTcpServer> m_pServer;
    uint16_t m_ui16Ctrl = 0;
    uint16_t m_ui16Stat = 0;
    CFakeTypeClient m_client;
};

TEST_F(ClientFrameServer, NotificationsOfTheEngineReachTheCallbackAcrossAServerRestart)
{
    j5_fake::CFakeEngine& engine = Engine();
    j5_fake::CFakeDef def;
    def.m_i32Value = 42;
    m_client.SetCallBackPostMessage(&OnFakeNotify);
    bool bResult = false;
    ASSERT_EQ(m_client.TestBegin(&bResult, def), COMMUNICATION_ERROR_NONE);
    ASSERT_TRUE(bResult);
    ASSERT_TRUE(m_client.IsSessionKeep());
    ASSERT_TRUE(engine.LastDef().has_value());
    EXPECT_EQ(engine.LastDef()->m_i32Value, 42);

    uint64_t ui64Step = 3;
    double dLevel = -12.5;
    EXPECT_TRUE(engine.Notify(1, &ui64Step));
    EXPECT_TRUE(engine.Notify(2, &dLevel));
    EXPECT_TRUE(engine.Notify(4, nullptr));  // queued with 0
    EXPECT_TRUE(engine.Notify(7, nullptr));
    ASSERT_TRUE(notify::Collector::Get().WaitFor(4));

    // The server goes away and comes back on its ports: the next poll connects again.
    m_pServer.reset();
    ASSERT_TRUE(Start(m_ui16Ctrl, m_ui16Stat)) << "ports taken meanwhile";
    dLevel = 1.0;
    EXPECT_TRUE(engine.Notify(2, &dLevel));
    ASSERT_TRUE(notify::Collector::Get().WaitFor(5)) << "no notification after the restart";

    ASSERT_EQ(m_client.TestEnd(&bResult), COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_EQ(engine.m_iEnds.load(), 1);
    const std::vector<std::string> expected = {"1=u64:3", "2=d:-12.5", "4=i32:0", "7=null", "2=d:1"};
    EXPECT_EQ(notify::Collector::Get().Seen(), expected);
}

TEST_F(ClientFrameServer, BeginThatDoesNotEncodeSendsNothingAndClosesBoth)
{
    j5_fake::CFakeDef def;
    bool bResult = true;
    EXPECT_EQ(m_client.TestBegin(&bResult, def, false), COMMUNICATION_ERROR_SERIALIZE);
    EXPECT_TRUE(bResult) << "the method result is not written";
    EXPECT_FALSE(m_client.IsSessionKeep());
    EXPECT_EQ(Engine().m_iBegins.load(), 0);

    Engine().m_bBeginResult = false;
    EXPECT_EQ(m_client.TestBegin(&bResult, def), COMMUNICATION_ERROR_NONE);
    EXPECT_FALSE(bResult);
    EXPECT_FALSE(m_client.IsSessionKeep()) << "a refused begin holds no session";
}

}  // namespace
