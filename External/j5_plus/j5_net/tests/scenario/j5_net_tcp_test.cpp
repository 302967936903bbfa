#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "j5_net/j5_net_tcp.h"
#include "support/tcp_wire.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace j5_plus::j5_net;
using namespace std::chrono_literals;
namespace te = j5_plus::common::thread_event;

// Two connected non-blocking stream sockets, as an accepted connection and its peer.
struct SocketPair {
    CJ5NetSocket a;
    CJ5NetSocket b;
    SocketPair()
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        a = CJ5NetSocket(fds[0]);
        b = CJ5NetSocket(fds[1]);
    }
};

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + 1);
    return v;
}

TEST(J5NetTcpTransfer, ReceiveCollectsBytesThatArriveInPieces)
{
    SocketPair pair;
    const std::vector<uint8_t> data = Counting(3000);
    std::thread writer([&] {
        for (size_t uiOff = 0; uiOff < data.size(); uiOff += 1000) {
            j5_plus::common::SleepFor(5ms);
            ASSERT_EQ(::send(pair.b.Get(), data.data() + uiOff, 1000, 0), 1000);
        }
    });
    std::vector<uint8_t> got(data.size());
    uint64_t ui64Done = 0;
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), got.size(), 5, nullptr, got.data(), nullptr,
                                 CJ5NetTcp::TransferLimit{{}, &ui64Done}),
              COMMUNICATION_ERROR_NONE);
    writer.join();
    EXPECT_EQ(got, data);
    EXPECT_EQ(ui64Done, data.size());
}

TEST(J5NetTcpTransfer, SendDeliversMoreThanTheSocketBuffersHold)
{
    SocketPair pair;
    const std::vector<uint8_t> data = Counting(8 << 20);
    std::vector<uint8_t> got(data.size());
    std::thread reader([&] {
        EXPECT_EQ(CJ5NetTcp::Receive(pair.b.Get(), got.size(), 10, nullptr, got.data(), nullptr),
                  COMMUNICATION_ERROR_NONE);
    });
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), data.size(), 10, nullptr, data.data(), nullptr),
              COMMUNICATION_ERROR_NONE);
    reader.join();
    EXPECT_TRUE(got == data);
}

TEST(J5NetTcpTransfer, ArgumentsThatCannotWorkGiveSix)
{
    SocketPair pair;
    uint8_t ui8Byte = 0;
    EXPECT_EQ(CJ5NetTcp::Receive(-1, 1, 1, nullptr, &ui8Byte, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), 0, 1, nullptr, &ui8Byte, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), 1, 1, nullptr, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetTcp::Send(-1, 1, 1, nullptr, &ui8Byte, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), 0, 1, nullptr, &ui8Byte, nullptr), COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), 1, 1, nullptr, nullptr, nullptr), COMMUNICATION_ERROR_ARGUMENT);
}

TEST(J5NetTcpTransfer, PeerClosingMidMessageGivesNineAndTheCountSoFar)
{
    SocketPair pair;
    const std::vector<uint8_t> part = Counting(10);
    ASSERT_EQ(::send(pair.b.Get(), part.data(), part.size(), 0), 10);
    pair.b.Close();
    std::vector<uint8_t> got(40);
    uint64_t ui64Done = 0;
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), got.size(), 5, nullptr, got.data(), nullptr,
                                 CJ5NetTcp::TransferLimit{{}, &ui64Done}),
              COMMUNICATION_ERROR_DISCONNECT);
    EXPECT_EQ(ui64Done, 10u);
}

TEST(J5NetTcpTransfer, SendingToAPeerThatHasGoneIsASendError)
{
    SocketPair pair;
    pair.b.Close();
    const std::vector<uint8_t> data = Counting(100);
    int iErr = 0;
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), data.size(), 5, nullptr, data.data(), &iErr),
              COMMUNICATION_ERROR_SEND_SOCKET);
    EXPECT_EQ(iErr, EPIPE);
}

TEST(J5NetTcpTransfer, SilenceForTheTimeOutGivesEight)
{
    const j5_plus::common::ScopedTimeScale fast(50.0);
    SocketPair pair;
    uint8_t aBuf[4] = {};
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), sizeof(aBuf), 2, nullptr, aBuf, nullptr),
              COMMUNICATION_ERROR_TIMEOUT);

    // A peer that never reads: the send stops making progress once the buffers are full.
    const std::vector<uint8_t> data = Counting(32 << 20);
    uint64_t ui64Done = 0;
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), data.size(), 2, nullptr, data.data(), nullptr,
                              CJ5NetTcp::TransferLimit{{}, &ui64Done}),
              COMMUNICATION_ERROR_TIMEOUT);
    EXPECT_LT(ui64Done, data.size());
}

TEST(J5NetTcpTransfer, SteadyTrickleStillMeetsTheDeadline)
{
    const j5_plus::common::ScopedTimeScale fast(20.0);
    SocketPair pair;
    te::UniqueEvent hStop(te::CreateEventW(true, false));
    std::thread dripper([&] {
        // One byte per 100 ms never lets the idle time-out of 1 s run out.
        const uint8_t ui8Byte = 0x5A;
        while (te::WaitForEvent(hStop.get(), 100) == te::WAIT_RETURN_TIMEOUT)
            if (::send(pair.b.Get(), &ui8Byte, 1, MSG_NOSIGNAL) != 1)
                break;
    });
    std::vector<uint8_t> got(1000);
    const auto deadline = j5_plus::common::ScaledClock::now() + 2s;
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), got.size(), 1, nullptr, got.data(), nullptr,
                                 CJ5NetTcp::TransferLimit{deadline, nullptr}),
              COMMUNICATION_ERROR_TIMEOUT);
    te::SetEvent(hStop.get());
    dripper.join();
}

TEST(J5NetTcpTransfer, AbortEventEndsAWaitingTransfer)
{
    SocketPair pair;
    te::UniqueEvent hAbort(te::CreateEventW(true, false));
    std::thread setter([&] {
        j5_plus::common::SleepFor(20ms);
        te::SetEvent(hAbort.get());
    });
    uint8_t aBuf[4] = {};
    EXPECT_EQ(CJ5NetTcp::Receive(pair.a.Get(), sizeof(aBuf), -1, hAbort.get(), aBuf, nullptr),
              COMMUNICATION_ERROR_ABORT);
    setter.join();
    const std::vector<uint8_t> data = Counting(32 << 20);
    EXPECT_EQ(CJ5NetTcp::Send(pair.a.Get(), data.size(), -1, hAbort.get(), data.data(), nullptr),
              COMMUNICATION_ERROR_ABORT);
}

TEST(J5NetTcpConnect, NoListenerOrNoAddressGivesNoSocket)
{
    int iErr = 0;
    EXPECT_EQ(CJ5NetTcp::Connect("127.0.0.1", wire::FreePort(), 1, &iErr), CJ5NetSocket::sm_iInvalid);
    EXPECT_EQ(iErr, ECONNREFUSED);
    EXPECT_EQ(CJ5NetTcp::Connect("", 7760, 1, &iErr), CJ5NetSocket::sm_iInvalid);
    EXPECT_EQ(CJ5NetTcp::Connect("controller.local", 7760, 1, nullptr), CJ5NetSocket::sm_iInvalid);
    EXPECT_FALSE(CJ5NetTcp::Close(-1));
}

TEST(J5NetTcpConnect, ConnectsToAListenerAndTellsWhenItGoes)
{
    CJ5NetSocket listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener.Get(), 1), 0);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&addr), &len), 0);

    CJ5NetSocket client(CJ5NetTcp::Connect("127.0.0.1", ntohs(addr.sin_port), 1, nullptr));
    ASSERT_TRUE(client.IsValid());
    CJ5NetSocket server(::accept(listener.Get(), nullptr, nullptr));
    ASSERT_TRUE(server.IsValid());
    EXPECT_FALSE(CJ5NetTcp::IsPeerGone(client.Get()));

    // Bytes nobody asked for make the connection unusable as well as a close does.
    const uint8_t ui8Stray = 1;
    ASSERT_EQ(::send(server.Get(), &ui8Stray, 1, 0), 1);
    EXPECT_TRUE(CJ5NetTcp::IsPeerGone(client.Get()));
    uint8_t ui8Got = 0;
    ASSERT_EQ(::recv(client.Get(), &ui8Got, 1, 0), 1);
    EXPECT_FALSE(CJ5NetTcp::IsPeerGone(client.Get()));

    EXPECT_TRUE(server.Close());
    EXPECT_TRUE(CJ5NetTcp::IsPeerGone(client.Get()));
    EXPECT_FALSE(server.Close());
}

TEST(J5NetSocket, OwnershipMovesAndCloseHappensOnce)
{
    static_assert(!std::is_copy_constructible_v<CJ5NetSocket> && !std::is_copy_assignable_v<CJ5NetSocket>);
    SocketPair pair;
    const int fd = pair.a.Get();
    CJ5NetSocket moved(std::move(pair.a));
    EXPECT_FALSE(pair.a.IsValid());
    EXPECT_EQ(moved.Get(), fd);
    CJ5NetSocket other;
    other = std::move(moved);
    EXPECT_EQ(other.Get(), fd);
    EXPECT_FALSE(moved.IsValid());
}

}  // namespace
