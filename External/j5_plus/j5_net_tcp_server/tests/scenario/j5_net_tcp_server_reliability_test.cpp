#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "server_fixture.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace scenario;
using namespace std::chrono_literals;
using j5_test::WaitUntil;
using wire::Bytes;

wire::Header Request(uint32_t ui32Code)
{
    wire::Header h;
    h.code = ui32Code;
    return h;
}

// What a peer does on a fresh control connection, and whether the server must close it or
// answer the next proper request on it.
struct AbuseCase {
    const char* name;
    std::function<Bytes()> bytes;
    bool bThenClose;         // the peer hangs up after sending
    bool bServerCloses;      // the server ends the connection by itself
    bool bAnswered = false;  // else the server answers it with `method_failed`
};
class ServerReliability : public ServerTest, public ::testing::WithParamInterface<AbuseCase> {};

TEST_P(ServerReliability, ServerSurvivesAndFreesTheSlot)
{
    const AbuseCase& c = GetParam();
    Start();
    wire::Client other = Ctrl();
    ASSERT_TRUE(other.Exchange(0x1001));
    {
        wire::Client bad = Ctrl();
        ASSERT_TRUE(bad.SendBytes(c.bytes()));
        if (c.bThenClose) {
            bad.Close();
        } else if (c.bServerCloses) {
            EXPECT_TRUE(bad.WaitClosed()) << "the server kept a connection it cannot frame";
        } else {
            if (c.bAnswered) {
                const auto answer = bad.Receive();
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->header.error, 3);
            }
            const auto next = bad.Exchange(0x1001, {}, 9);
            ASSERT_TRUE(next) << "the connection no longer understood a proper request";
            EXPECT_EQ(next->header.seq, 9);
        }
    }
    // The slot of the abused connection comes free, the other connection is untouched.
    ASSERT_TRUE(other.Exchange(0x1001));
    wire::Client fresh = Ctrl();
    const auto answer = fresh.Exchange(0x1001);
    ASSERT_TRUE(answer) << "no slot came free";
    EXPECT_EQ(answer->header.error, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerReliability,
    ::testing::Values(AbuseCase{"WrongMagic",
                                [] {
                                    auto h = Request(0x1001);
                                    h.magic = 0x354A0000;
                                    return h.Pack();
                                },
                                false, true},
                      AbuseCase{"PayloadBytesAsHeader",
                                [] {
                                    auto h = Request(0x1002);
                                    h.magic = 0;
                                    h.length = 48;
                                    return wire::Cat({h.Pack(), wire::DefaultTestRecord()});
                                },
                                false, true},
                      AbuseCase{"ResponseMarkIsDropped",
                                [] {
                                    auto h = Request(0x1001);
                                    h.mark = 2;
                                    return h.Pack();
                                },
                                false, false},
                      AbuseCase{"LengthOverTheCap",
                                [] {
                                    auto h = Request(0x1002);
                                    h.length = srv::CJ5NetTcpServerSetting::sm_ui64DefaultMaxPayload + 1;
                                    return h.Pack();
                                },
                                false, true},
                      AbuseCase{"LengthAtTheTopOfItsRange",
                                [] {
                                    auto h = Request(0x1002);
                                    h.length = ~0ull;
                                    return wire::Cat({h.Pack(), Bytes(100, 0x55)});
                                },
                                false, true},
                      AbuseCase{"HalfAHeaderThenGone",
                                [] {
                                    Bytes b = Request(0x1001).Pack();
                                    b.resize(17);
                                    return b;
                                },
                                true, false},
                      AbuseCase{"PartOfThePayloadThenGone",
                                [] {
                                    auto h = Request(0x1002);
                                    h.length = 4096;
                                    return wire::Cat({h.Pack(), Bytes(1000, 0x11)});
                                },
                                true, false},
                      AbuseCase{
                          "GarbagePayloadForAMethod",
                          [] {
                              auto h = Request(0x1002);
                              h.length = 7;
                              return wire::Cat({h.Pack(), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
                          },
                          false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerReliability, AnnouncedLengthIsNeverReservedUpFront)
{
    Start();
    wire::Client client = Ctrl();
    auto h = Request(0x1002);
    h.length = srv::CJ5NetTcpServerSetting::sm_ui64DefaultMaxPayload;  // allowed, never sent
    ASSERT_TRUE(client.SendBytes(wire::Cat({h.Pack(), Bytes(10, 0)})));
    client.Close();
    // The server read 10 bytes of 256 MiB and saw the peer go; another client is served at once.
    wire::Client fresh = Ctrl();
    EXPECT_TRUE(fresh.Exchange(0x1001));
}

TEST_F(ServerReliability, RandomPayloadsToEveryMethodAreAnsweredOrRefused)
{
    Start();
    wire::Client ctrl = Ctrl();
    wire::Client stat = Stat();
    BeginRandom(ctrl);
    std::mt19937 rng(20240611);
    const uint32_t aMethods[] = {0x41002, 0x41003, 0x41004, 0x41005, 0x41007, 0x41009, 0x4100A, 0x4100B,
                                 0x4100E, 0x42001, 0x42012, 0x42014, 0x4201A, 0x1001,  0x1002,  0x41006};
    for (int iRound = 0; iRound < 4; ++iRound) {
        for (const uint32_t ui32Code : aMethods) {
            Bytes payload(rng() % 64);
            for (uint8_t& b : payload)
                b = static_cast<uint8_t>(rng());
            wire::Client& client = (ui32Code & 0x2000) != 0 ? stat : ctrl;
            const auto answer = client.Exchange(ui32Code, payload, static_cast<uint16_t>(iRound));
            ASSERT_TRUE(answer) << std::hex << ui32Code;
            EXPECT_TRUE(answer->header.error == 0 || answer->header.error == 1 || answer->header.error == 3)
                << std::hex << ui32Code << " error " << answer->header.error;
        }
    }
}

TEST_F(ServerReliability, ThirdConnectionIsClosedAndASlotIsReusedOnceFree)
{
    Start();
    wire::Client a = Ctrl();
    wire::Client b = Ctrl();
    ASSERT_TRUE(a.Exchange(0x1001));
    ASSERT_TRUE(b.Exchange(0x1001));
    wire::Client c = Ctrl();
    EXPECT_TRUE(c.WaitClosed()) << "Connection MAX";
    EXPECT_TRUE(a.Exchange(0x1001));
    EXPECT_TRUE(b.Exchange(0x1001));
    a.Close();
    ASSERT_TRUE(WaitUntil(
        [&] {
            wire::Client d = Ctrl();
            return d.Exchange(0x1001).has_value();
        },
        10s, 50ms))
        << "the closed connection's slot never came free";
}

TEST_F(ServerReliability, HundredConnectionsAtOnce)
{
    // Real time, and the status port's 90 s: the connection held through the storm stays
    // inside its idle time-out however long the storm takes.
    const j5_plus::common::ScopedTimeScale realTime(1.0);
    Start();
    wire::Client keep = Stat();
    ASSERT_TRUE(keep.Exchange(0x2003));
    std::atomic<int> iAnswered{0};
    std::atomic<int> iClosed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 100; ++i)
        threads.emplace_back([&, i] {
            wire::Client client;
            if (!client.Connect(i % 2 == 0 ? m_ui16Ctrl : m_ui16Stat)) {
                ++iClosed;  // the backlog was full: refused outright
                return;
            }
            wire::Header h = Request(i % 2 == 0 ? 0x1001 : 0x2003);
            if (client.Send(h) && client.Receive(30s))
                ++iAnswered;
            else
                ++iClosed;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(iAnswered + iClosed, 100) << "every connection was either served or closed";
    EXPECT_GT(iAnswered.load(), 0);
    EXPECT_TRUE(keep.Exchange(0x2003)) << "the connection held before was not disturbed";
    ASSERT_TRUE(WaitUntil(
        [&] {
            wire::Client fresh = Stat();
            return fresh.Exchange(0x2003).has_value();
        },
        10s, 50ms));
}

TEST_F(ServerReliability, SilentControlConnectionIsClosedStatusConnectionWaitsLonger)
{
    const j5_plus::common::ScopedTimeScale fast(20.0);
    Start();
    wire::Client ctrl = Ctrl();
    wire::Client stat = Stat();
    ASSERT_TRUE(ctrl.Exchange(0x1001));
    ASSERT_TRUE(stat.Exchange(0x2003));
    EXPECT_TRUE(ctrl.WaitClosed(30s)) << "10 s of silence on the control connection";
    ASSERT_TRUE(stat.Exchange(0x2003));
    j5_plus::common::SleepFor(80s);
    EXPECT_TRUE(stat.Exchange(0x2003)) << "the status connection allows 90 s";
    EXPECT_TRUE(stat.WaitClosed(120s));
}

// Peers that would hold a port's two slots: each is closed by the port's time-outs (shortened
// by the settings), and the port serves again.
enum HOLD : uint8_t { kTrickle, kSilent, kNonReader };
struct HoldCase {
    const char* name;
    HOLD eHold;
    bool bStatusPort;
};
class ServerSlotHolders : public ServerTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ServerSlotHolders, AreClosedByTheTimeOutsAndBothSlotsComeFree)
{
    const HoldCase& c = GetParam();
    srv::CJ5NetTcpServerSetting setting;
    setting.m_i16ReceiveTimeOutSecCtrl = 1;
    setting.m_i16ReceiveTimeOutSecStat = 1;
    // A 16 MiB answer may take a quarter of a second beyond the time-out.
    setting.m_ui64MinRateBytesPerSec = 64u << 20;
    Start(setting);
    if (c.eHold == kNonReader) {
        wire::Client ctrl = Ctrl();
        BeginRandom(ctrl);
        F().random.SetData(Bytes(16u << 20, 0x42));
    }
    const uint16_t ui16Port = c.bStatusPort ? m_ui16Stat : m_ui16Ctrl;

    std::vector<wire::Client> holders(2);
    for (wire::Client& holder : holders) {
        switch (c.eHold) {
        case kTrickle: {
            ASSERT_TRUE(holder.Connect(ui16Port));
            auto h = Request(c.bStatusPort ? 0x2003 : 0x1002);
            h.length = 48;
            ASSERT_TRUE(holder.SendBytes(h.Pack()));
            break;
        }
        case kSilent:
            ASSERT_TRUE(holder.Connect(ui16Port));
            break;
        case kNonReader:
            ASSERT_TRUE(holder.Connect(ui16Port, nullptr, "127.0.0.1", 4096));
            ASSERT_TRUE(holder.Send(Request(0x42014)));
            break;
        }
    }
    // The tricklers send a byte five times per time-out, always inside it: only the whole
    // request's deadline can end them.
    std::atomic<bool> bStop{false};
    std::thread dripper;
    if (c.eHold == kTrickle)
        dripper = std::thread([&] {
            const Bytes one{0};
            while (!bStop) {
                for (wire::Client& holder : holders)
                    (void)holder.SendBytes(one);
                j5_plus::common::SleepFor(200ms);
            }
        });
    bool bAllClosed = true;
    for (wire::Client& holder : holders)
        bAllClosed = holder.WaitClosed(30s) && bAllClosed;
    bStop = true;
    if (dripper.joinable())
        dripper.join();
    EXPECT_TRUE(bAllClosed) << "a peer held its slot past its time-out";

    ASSERT_TRUE(WaitUntil(
        [&] {
            wire::Client fresh;
            return fresh.Connect(ui16Port) && fresh.Exchange(c.bStatusPort ? 0x2003 : 0x1001).has_value();
        },
        10s, 50ms))
        << "the port's slots never came free";
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerSlotHolders,
                         ::testing::Values(HoldCase{"TrickleOnControl", kTrickle, false},
                                           HoldCase{"TrickleOnStatus", kTrickle, true},
                                           HoldCase{"SilentOnControl", kSilent, false},
                                           HoldCase{"SilentOnStatus", kSilent, true},
                                           HoldCase{"NonReadersOnStatus", kNonReader, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Announced lengths the server must refuse, or read only as far as bytes arrive, without
// reserving the announced size on any thread.
struct OversizeCase {
    const char* name;
    uint64_t ui64Length;
    size_t uiSent;  // payload bytes that follow the header before the peer hangs up
};
class ServerOversize : public ServerTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(ServerOversize, LengthIsRefusedOrReadWithoutReservingIt)
{
    const OversizeCase& c = GetParam();
    Start();
    wire::Client client = Ctrl();
    ASSERT_TRUE(client.Exchange(0x1001));
    auto h = Request(0x1002);
    h.length = c.ui64Length;
    const Bytes bytes = wire::Cat({h.Pack(), Bytes(c.uiSent, 0x55)});
    {
        const j5_test::CAllocWatch watch(j5_test::CAllocWatch::kAllThreads);
        ASSERT_TRUE(client.SendBytes(bytes));
        if (c.uiSent == 0) {
            EXPECT_TRUE(client.WaitClosed()) << "the server kept a connection it cannot buffer";
        } else {
            client.Close();
            // The server has seen the peer go once the slot serves another connection.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    wire::Client fresh = Ctrl();
                    return fresh.Exchange(0x1001).has_value();
                },
                10s, 50ms));
        }
        // One growth piece of the request buffer at most (256 KiB, doubled by the buffer).
        EXPECT_LT(watch.Largest(), size_t{1} << 20) << "the server reserved what was only announced";
    }
    wire::Client fresh = Ctrl();
    EXPECT_TRUE(fresh.Exchange(0x1001));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerOversize,
    ::testing::Values(
        OversizeCase{"OneOverTheCap", srv::CJ5NetTcpServerSetting::sm_ui64DefaultMaxPayload + 1, 0},
        OversizeCase{"TopOfTheRange", ~0ull, 0}, OversizeCase{"SignBitSet", 1ull << 63, 0},
        OversizeCase{"AtTheCapWithTenBytes", srv::CJ5NetTcpServerSetting::sm_ui64DefaultMaxPayload, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerReliability, EveryTruncatedTestBeginIsRefusedWithoutTheEngine)
{
    Start();
    wire::Client client = Ctrl();
    const Bytes whole = wire::BeginPayload("cut.ran2", true);
    uint16_t ui16Seq = 0;
    j5_test::ForEachTruncation(whole, [&](const Bytes& cut, size_t n) {
        const auto answer = client.Exchange(0x41006, cut, ++ui16Seq);
        ASSERT_TRUE(answer) << n << " bytes";
        EXPECT_EQ(answer->header.error, 3) << n << " bytes";
        EXPECT_EQ(answer->header.length, 0u) << n << " bytes";
    });
    EXPECT_EQ(F().random.m_iBegins.load(), 0) << "the engine saw a request that did not decode";
    EXPECT_EQ(ControllingType(client), 0u);
    BeginRandom(client);  // the whole request still works on the same connection
}

// How the client that began a running test (or a bystander) goes away; the lost-communication
// stop fires once when the owner's connection is lost, never for a bystander's.
enum LOSS : uint8_t { kReset, kKilled };
struct LossCase {
    const char* name;
    LOSS eLoss;
    bool bOwner;
};
class ServerConnectionLoss : public ServerTest, public ::testing::WithParamInterface<LossCase> {};

// Ends `client` as a killed process does: the kernel closes the socket of a process that never
// read its last answer, which resets the connection.
void KillHolder(wire::Client& client, uint32_t ui32UnreadCode)
{
    ASSERT_TRUE(client.Send(Request(ui32UnreadCode)));
    pollfd pfd{client.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(10s)), 1) << "the answer never arrived";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (;;)
            ::pause();
    }
    client.Close();  // the child holds the only descriptor now
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int iStatus = 0;
    ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(iStatus));
}

TEST_P(ServerConnectionLoss, StopsTheRunOnlyForTheOwner)
{
    const LossCase& c = GetParam();
    Start();
    wire::Client owner = Ctrl();
    wire::Client bystander = Ctrl();
    BeginRandom(owner, true);
    ASSERT_EQ(owner.Exchange(0x4100A, wire::ExcStartPayload())->header.result, 1);
    ASSERT_TRUE(bystander.Exchange(0x41004));

    wire::Client& lost = c.bOwner ? owner : bystander;
    if (c.eLoss == kReset)
        lost.Reset();
    else
        KillHolder(lost, 0x41004);
    wire::Client& kept = c.bOwner ? bystander : owner;

    if (c.bOwner) {
        ASSERT_TRUE(WaitUntil([&] { return F().random.m_iThreadStops.load() == 1; }, 10s))
            << "the lost-communication stop never came";
    } else {
        // The lost slot is reaped when another connection can take it.
        ASSERT_TRUE(WaitUntil(
            [&] {
                wire::Client fresh = Ctrl();
                return fresh.Exchange(0x1001).has_value();
            },
            10s, 50ms));
    }
    ASSERT_TRUE(kept.Exchange(0x41004)) << "the remaining connection was disturbed";
    EXPECT_EQ(F().random.m_iThreadStops.load(), c.bOwner ? 1 : 0);
    EXPECT_EQ(F().random.m_i32LastStopMode.load(), -1) << "no excitation stop was asked for by a client";
    EXPECT_EQ(ControllingType(kept), 0x00040000u) << "control stays with the test";
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerConnectionLoss,
                         ::testing::Values(LossCase{"OwnerReset", kReset, true},
                                           LossCase{"OwnerKilledWithAnAnswerUnread", kKilled, true},
                                           LossCase{"BystanderReset", kReset, false},
                                           LossCase{"BystanderKilled", kKilled, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerReliability, ConcurrentRequestsOfOneTypeKeepOthersOut)
{
    Start();
    wire::Client slow = Stat();
    wire::Client quick = Stat();
    wire::Client ctrl = Ctrl();
    F().query.CloseGate();
    ASSERT_TRUE(slow.Send(Request(0x72030)));
    ASSERT_TRUE(WaitUntil([&] { return F().query.InGate(); }, 10s));

    // Another scheduler request comes and goes while the slow one is served.
    const auto quickAnswer = quick.Exchange(0x72002);
    ASSERT_TRUE(quickAnswer);
    EXPECT_EQ(quickAnswer->header.error, 0);
    // The scheduler is still being served: a test type may not begin meanwhile.
    const auto begin = ctrl.Exchange(0x41006, wire::BeginPayload("r", false));
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->header.error, 1);

    F().query.OpenGate();
    const auto slowAnswer = slow.Receive();
    ASSERT_TRUE(slowAnswer);
    EXPECT_EQ(slowAnswer->header.error, 0);
    EXPECT_EQ(ctrl.Exchange(0x41006, wire::BeginPayload("r", false))->header.error, 0);
}

TEST_F(ServerReliability, StopsDoNotWaitBehindALongEngineCall)
{
    Start();
    wire::Client ctrl = Ctrl();
    wire::Client stat = Stat();
    BeginRandom(ctrl);
    F().random.CloseGate();
    ASSERT_TRUE(stat.Send(Request(0x42030)));
    ASSERT_TRUE(WaitUntil([&] { return F().random.InGate(); }, 10s));
    // The slow query holds the engine lock; the daemon's stop and a status poll still pass.
    m_pServer->InterruptTest();
    EXPECT_EQ(F().random.m_iDaemonStops.load(), 1);
    const auto count = ctrl.Exchange(0x41004);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->header.error, 0);
    F().random.OpenGate();
    ASSERT_TRUE(stat.Receive());
}

// Fuzz body: one connection per input, sent whole and half-closed; the server must answer,
// drop or close, and keep serving.
struct FuzzServer {
    FuzzServer()
    {
        server = std::make_unique<srv::CJ5NetTcpServer>();
        for (int iTry = 0; iTry < 20 && !bStarted; ++iTry) {
            port = FreePort();
            bStarted = server->AcceptStartCtrl(port);
        }
    }
    std::unique_ptr<srv::CJ5NetTcpServer> server;
    uint16_t port = 0;
    bool bStarted = false;
};

FuzzServer& TheFuzzServer()
{
    static FuzzServer fuzz;
    return fuzz;
}

int FuzzOneConnection(const uint8_t* pData, size_t nSize)
{
    FuzzServer& fuzz = TheFuzzServer();
    wire::Client client;
    if (!fuzz.bStarted || !client.Connect(fuzz.port))
        return 0;
    (void)client.SendBytes(Bytes(pData, pData + nSize));
    client.ShutdownWrite();
    (void)client.WaitClosed(30s);
    return 0;
}
J5_FUZZ_ENTRY(FuzzOneConnection)

TEST_F(ServerReliability, FuzzedConnectionsNeverStopTheServer)
{
    Fakes::Get();
    auto h = Request(0x1002);
    h.length = 48;
    const Bytes seed = wire::Cat({h.Pack(), wire::DefaultTestRecord(), Request(0x1001).Pack()});
    j5_test::FeedRandomBuffers(FuzzOneConnection, 7, 300, 200, seed);

    ASSERT_TRUE(TheFuzzServer().bStarted);
    wire::Client client;
    ASSERT_TRUE(client.Connect(TheFuzzServer().port));
    const auto answer = client.Exchange(0x1001);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->header.error, 0);
}

}  // namespace
