// The controller's TCP link over loopback, with a fake test type behind the server.
//
// Status polls: one status-head read (request without payload, answer of 14 payload bytes) per
// iteration; items per second are round trips per second. Candidate: the client library against
// the server. References from the same run: a raw-socket client against the same server (what
// the client library adds), and a raw echo of the same bytes between two sockets with no
// protocol behind them (the floor of a loopback round trip).
//
// Notification latency: the engine's callback queues a notification whose value is the time it
// was raised; it counts as arrived when the client side's callback gets it. Candidate: the
// random client's frame (keep-alive thread polling every 100 ms) against the random type's own
// server over a fake engine. Reference: the client base's list fetch on the same 100 ms period
// against the generic fake type. Reported per run as the median and the 99th percentile
// (counters `p50_ms`, `p99_ms`); each notification is raised at a random phase of the polling
// period, so the period itself dominates both.
//
//   bench_net --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_StatusPoll_RawEcho BM_StatusPoll_ClientLibrary

#include "com_system/com_module_info.h"
#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net/j5_net_tcp_def.h"
#include "j5_net_tcp_client/j5_net_tcp_client_base.h"
#include "j5_net_tcp_client/j5_net_tcp_client_random.h"
#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "j5_net_tcp_server/j5_net_tcp_server_random.h"
#include "j5_net_tcp_server/tests/fake_random_engine.h"
#include "j5_net_tcp_server/tests/fake_type_server.h"
#include "random/random_def.h"
#include "support/tcp_wire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace net = j5_plus::j5_net;
namespace srv = j5_plus::j5_net_tcp_server;
using j5_plus::common::CSerialData;
using net::COMMUNICATION_ERROR;
using Clock = std::chrono::steady_clock;

// The generic fake type of the server's tests, on the sine type's slot (no sine server is built
// in yet; one installed before the first connection server is built wins anyway).
constexpr net::CTRL_APP_TYPE kFakeType = net::CTRL_APP_TYPE_SINE;
constexpr uint32_t kStatusHead = 0x2012;
constexpr uint32_t kTestBegin = 0x1006;
constexpr uint32_t kTestEnd = 0x1008;
constexpr int32_t kNotifyTime = 1;  // the fake type's uint64 notification
constexpr auto kPollPeriod = std::chrono::milliseconds(100);

// The server of the process with the fake test type; started once, kept to the end.
struct BenchServer {
    j5_fake::CFakeEngine engine;
    j5_fake::CFakeRandomEngine* pRandomEngine = nullptr;  // owned by the random type's server
    std::unique_ptr<srv::CJ5NetTcpServer> server;
    uint16_t ui16Ctrl = 0;
    uint16_t ui16Stat = 0;
    bool bStarted = false;

    static BenchServer& Get()
    {
        static BenchServer s;
        return s;
    }

private:
    BenchServer()
    {
        (void)srv::CJ5NetTcpServer::InstallTypeServer(
            kFakeType, std::make_unique<j5_fake::CFakeTypeServer>(kFakeType, engine));
        engine.SetData({0xAB, 0xCD});
        // The random type's own server over a fake engine, for the random client's frame.
        auto pRandom = std::make_unique<j5_fake::CFakeRandomEngine>();
        pRandomEngine = pRandom.get();
        (void)srv::CJ5NetTcpServer::InstallTypeServer(
            net::CTRL_APP_TYPE_RANDOM, std::make_unique<srv::CJ5NetTcpServerRandom>(std::move(pRandom)));
        server = std::make_unique<srv::CJ5NetTcpServer>();
        for (int iTry = 0; iTry < 20 && !bStarted; ++iTry) {
            ui16Ctrl = wire::FreePort();
            ui16Stat = wire::FreePort();
            bStarted = ui16Ctrl != ui16Stat && server->AcceptStartCtrl(ui16Ctrl);
            if (bStarted && !server->AcceptStartStat(ui16Stat)) {
                (void)server->AcceptStopCtrl();
                bStarted = false;
            }
        }
    }
};

// A client of the fake test type on the client library's base.
class CBenchClient final : public j5_plus::j5_net_tcp_client::CJ5NetTcpClientBase {
public:
    COMMUNICATION_ERROR TestBegin(bool* pbResult)
    {
        CSerialData request;
        j5_plus::com_system::CComModuleInfo module;
        j5_fake::CFakeDef def;
        if (!module.Serialize(&request) || !request.Write(std::string("bench.sin2")) ||
            !def.Serialize(&request) || !request.Write(false) /*no status*/ ||
            !request.Write(false) /*ratio*/ || !request.Write(uint8_t{0}) /*reserved*/ ||
            !request.Write(false) /*emulation*/ || !request.Write(false) /*stop on lost communication*/ ||
            !request.Finalize())
            return net::COMMUNICATION_ERROR_SERIALIZE;
        CSerialData response;
        return LclSendRespCtrl(LclTakeSequenceNo(), Code(kTestBegin), &request, pbResult, &response);
    }
    COMMUNICATION_ERROR TestEnd(bool* pbResult)
    {
        CSerialData response;
        return LclSendRespCtrl(LclTakeSequenceNo(), Code(kTestEnd), nullptr, pbResult, &response);
    }
    COMMUNICATION_ERROR GetStatusHead(bool* pbResult, CSerialData* pResponse)
    {
        return LclSendRespStat(LclTakeSequenceNo(), Code(kStatusHead), nullptr, pbResult, pResponse);
    }
    void PollNotifyList(uint64_t& ui64Index, const NotifyEntryFn& fnEntry)
    {
        LclPollNotifyList(kFakeType, ui64Index, fnEntry);
    }

private:
    static net::J5_MSG_TCP_CODE Code(uint32_t ui32Method) { return net::MakeTcpCode(kFakeType, ui32Method); }
};

// The fake test runs while a benchmark needs it.
class CRunningTest {
public:
    CRunningTest()
    {
        BenchServer& s = BenchServer::Get();
        m_client.SetParam("127.0.0.1", s.ui16Ctrl, s.ui16Stat);
        bool bResult = false;
        m_bOk = s.bStarted && m_client.TestBegin(&bResult) == net::COMMUNICATION_ERROR_NONE && bResult;
    }
    ~CRunningTest()
    {
        bool bResult = false;
        (void)m_client.TestEnd(&bResult);
        m_client.Disconnect();
    }
    CRunningTest(const CRunningTest&) = delete;
    CRunningTest& operator=(const CRunningTest&) = delete;

    bool Ok() const { return m_bOk; }
    CBenchClient& Client() { return m_client; }

private:
    CBenchClient m_client;
    bool m_bOk = false;
};

// The 40-byte request header of a status-head read, packed by the tests' own hand-written form.
wire::Bytes StatusHeadRequest()
{
    wire::Header header;
    header.code = net::MakeTcpCode(kFakeType, kStatusHead);
    return header.Pack();
}

// The sequence number of a packed request.
void SetSequence(wire::Bytes& request, uint16_t ui16Seq)
{
    request[8] = static_cast<uint8_t>(ui16Seq);
    request[9] = static_cast<uint8_t>(ui16Seq >> 8);
}

bool RecvAll(int fd, uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

int ConnectLoopback(uint16_t ui16Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(ui16Port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void BM_StatusPoll_ClientLibrary(benchmark::State& state)
{
    CRunningTest test;
    if (!test.Ok()) {
        state.SkipWithError("the fake test did not begin");
        return;
    }
    CSerialData response;
    for (auto _ : state) {
        response.Clear();
        bool bResult = false;
        if (test.Client().GetStatusHead(&bResult, &response) != net::COMMUNICATION_ERROR_NONE || !bResult) {
            state.SkipWithError("status read failed");
            break;
        }
        benchmark::DoNotOptimize(response.GetDataSize());
    }
    state.SetItemsProcessed(state.iterations());
}

// Status-head polls on a raw socket: the hand-packed request, then the 54 bytes of its answer.
void RunRawPolls(benchmark::State& state, int fd)
{
    wire::Bytes request = StatusHeadRequest();
    std::array<uint8_t, 40 + 14> answer{};
    uint16_t ui16Seq = 0;
    for (auto _ : state) {
        SetSequence(request, ++ui16Seq);
        if (!wire::SendAll(fd, request) || !RecvAll(fd, answer.data(), answer.size())) {
            state.SkipWithError("raw exchange failed");
            break;
        }
        benchmark::DoNotOptimize(answer.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StatusPoll_RawClient(benchmark::State& state)
{
    CRunningTest test;
    const int fd = test.Ok() ? ConnectLoopback(BenchServer::Get().ui16Stat) : -1;
    if (fd < 0) {
        state.SkipWithError("no connection to the server");
        return;
    }
    RunRawPolls(state, fd);
    ::close(fd);
}

// Two sockets and a thread that answers each 40-byte request with 54 bytes at once.
void BM_StatusPoll_RawEcho(benchmark::State& state)
{
    const int iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(iListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(iListen, 1) != 0 ||
        ::getsockname(iListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(iListen);
        state.SkipWithError("no listening socket");
        return;
    }
    std::thread echo([iListen] {
        const int fd = ::accept(iListen, nullptr, nullptr);
        wire::Bytes answer(40 + 14, 0);
        while (fd >= 0 && RecvAll(fd, answer.data(), 40)) {  // the answer begins as its request
            if (!wire::SendAll(fd, answer))
                break;
        }
        if (fd >= 0)
            ::close(fd);
    });
    const int fd = ConnectLoopback(ntohs(addr.sin_port));
    if (fd >= 0) {
        RunRawPolls(state, fd);
        ::close(fd);
    } else {
        state.SkipWithError("no connection to the echo");
    }
    echo.join();
    ::close(iListen);
}

uint64_t NowNs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Where the client side notes the last notification it saw: the time carried in its value (when
// the engine raised it) and when it arrived.
struct ARRIVAL {
    std::mutex mtx;  // guards the two times
    uint64_t ui64Raised = 0;
    uint64_t ui64Seen = 0;

    void Note(uint64_t ui64RaisedNs)
    {
        const uint64_t ui64Now = NowNs();
        std::lock_guard lock(mtx);
        ui64Raised = ui64RaisedNs;
        ui64Seen = ui64Now;
    }
    // Waits up to 5 s for the notification raised at `ui64RaisedNs`; its arrival time, or 0.
    uint64_t WaitFor(uint64_t ui64RaisedNs)
    {
        const Clock::time_point tpEnd = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < tpEnd) {
            {
                std::lock_guard lock(mtx);
                if (ui64Raised == ui64RaisedNs)
                    return ui64Seen;
            }
            j5_plus::common::SleepFor(std::chrono::microseconds(200));
        }
        return 0;
    }
};

ARRIVAL& Arrival()
{
    static ARRIVAL s;
    return s;
}

// Raises one notification carrying its own time (through `fnRaise`) at a random phase of the
// polling period, per iteration, and times it until the client side notes it.
template <typename RaiseFn>
void RunNotifyLatency(benchmark::State& state, RaiseFn&& fnRaise)
{
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> phase(0, static_cast<int>(kPollPeriod.count()) - 1);
    std::vector<double> aLatencyMs;
    for (auto _ : state) {
        j5_plus::common::SleepFor(std::chrono::milliseconds(phase(rng)));
        uint64_t ui64Raised = NowNs();
        if (!fnRaise(ui64Raised)) {
            state.SkipWithError("the notification was refused");
            break;
        }
        const uint64_t ui64Seen = Arrival().WaitFor(ui64Raised);
        if (ui64Seen == 0) {
            state.SkipWithError("the notification never arrived");
            break;
        }
        const double dSec = static_cast<double>(ui64Seen - ui64Raised) * 1e-9;
        state.SetIterationTime(dSec);
        aLatencyMs.push_back(dSec * 1e3);
    }
    if (aLatencyMs.empty())
        return;
    std::sort(aLatencyMs.begin(), aLatencyMs.end());
    const auto at = [&](double dQ) {
        return aLatencyMs[std::min(aLatencyMs.size() - 1,
                                   static_cast<size_t>(dQ * static_cast<double>(aLatencyMs.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

// Candidate: the random client's frame, whose keep-alive thread polls the server's list every
// 100 ms and hands each decoded notification to the owner's callback; the random type's own
// server over a fake engine.
void OnRandomNotify(j5_plus::random::NOTIFY eKind, void* pValue)
{
    if (eKind == j5_plus::random::NOTIFY_LEVEL_SCHEDULE_NEXT && pValue != nullptr)
        Arrival().Note(*static_cast<const uint64_t*>(pValue));
}

void BM_NotifyLatency_ClientFrame(benchmark::State& state)
{
    BenchServer& s = BenchServer::Get();
    j5_plus::j5_net_tcp_client::CJ5NetTcpClientRandom client;
    client.SetParam("127.0.0.1", s.ui16Ctrl, s.ui16Stat);
    client.SetStopCommErr(false);
    client.SetCallBackPostMessage(&OnRandomNotify);
    j5_plus::com_system::CComModuleInfo module;
    j5_plus::random::CRandomDef def;
    bool bResult = false;
    if (!s.bStarted ||
        client.TestBegin(&bResult, module, "bench.ran2", def, nullptr, nullptr, nullptr, false) !=
            net::COMMUNICATION_ERROR_NONE ||
        !bResult || !client.IsSessionKeep()) {
        state.SkipWithError("the random test did not begin");
        return;
    }
    RunNotifyLatency(state, [&](uint64_t& ui64Raised) {
        return s.pRandomEngine->Notify(j5_plus::random::NOTIFY_LEVEL_SCHEDULE_NEXT, &ui64Raised);
    });
    (void)client.TestEnd(&bResult);
}

// Reference: the client base's own fetch of the list (`LclPollNotifyList`) every 100 ms on a
// thread of the benchmark's, against the generic fake type: the same polling without the frame.
void BM_NotifyLatency_BasePoll(benchmark::State& state)
{
    CRunningTest test;
    if (!test.Ok()) {
        state.SkipWithError("the fake test did not begin");
        return;
    }
    std::atomic<bool> bStop{false};
    std::thread poller([&] {
        uint64_t ui64Index = 0;
        while (!bStop) {
            test.Client().PollNotifyList(ui64Index, [&](uint32_t ui32Kind, CSerialData& value) {
                uint64_t ui64Raised = 0;
                if (ui32Kind == static_cast<uint32_t>(kNotifyTime) && value.Read(&ui64Raised))
                    Arrival().Note(ui64Raised);
            });
            j5_plus::common::SleepFor(kPollPeriod);
        }
    });
    RunNotifyLatency(state, [&](uint64_t& ui64Raised) {
        return BenchServer::Get().engine.Notify(kNotifyTime, &ui64Raised);
    });
    bStop = true;
    poller.join();
}

BENCHMARK(BM_StatusPoll_RawEcho)->UseRealTime();
BENCHMARK(BM_StatusPoll_RawClient)->UseRealTime();
BENCHMARK(BM_StatusPoll_ClientLibrary)->UseRealTime();
BENCHMARK(BM_NotifyLatency_BasePoll)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotifyLatency_ClientFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

// Points `fd` at /dev/null and gives back a descriptor of what it was (or -1).
int Silence(int fd)
{
    const int iKept = ::dup(fd);
    const int iNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (iKept >= 0 && iNull >= 0)
        (void)::dup2(iNull, fd);
    if (iNull >= 0)
        ::close(iNull);
    return iKept;
}

int main(int argc, char** argv)
{
    // The server writes a line for many requests and for every connection that ends; they would
    // bury the report, so they go to /dev/null and the report to copies of the original streams.
    std::fflush(stdout);
    std::fflush(stderr);
    const int iOut = Silence(STDOUT_FILENO);
    const int iErr = Silence(STDERR_FILENO);
    __gnu_cxx::stdio_filebuf<char> out(iOut, std::ios::out);
    __gnu_cxx::stdio_filebuf<char> err(iErr, std::ios::out);
    std::streambuf* pOldOut = iOut >= 0 ? std::cout.rdbuf(&out) : nullptr;
    std::streambuf* pOldErr = iErr >= 0 ? std::cerr.rdbuf(&err) : nullptr;

    benchmark::Initialize(&argc, argv);
    int iExit = 1;
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        iExit = 0;
    }
    std::cout.flush();
    std::cerr.flush();
    if (pOldOut != nullptr)
        std::cout.rdbuf(pOldOut);
    if (pOldErr != nullptr)
        std::cerr.rdbuf(pOldErr);
    return iExit;
}
