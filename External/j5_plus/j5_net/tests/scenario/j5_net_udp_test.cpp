#include "j5_net/j5_net_udp.h"
#include "support/bytes.h"
#include "support/raw_udp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using namespace j5_plus::j5_net;
using j5_test::Bytes;
using j5_test::CRawUdp;
using j5_test::SameBytes;

uint16_t LocalPort(UDP_SOCKET sock)
{
    sockaddr_in sa{};
    socklen_t n = sizeof(sa);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &n);
    return ntohs(sa.sin_port);
}

Bytes Pattern(size_t n, uint8_t ui8First)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(ui8First + i);
    return b;
}

// A receiving socket of the procedures on a free loopback port, and a raw peer.
class UdpReceive : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t iErr = 0;
        m_sock.Reset(CJ5NetUdp::UdpSocketCreate(&iErr));
        ASSERT_TRUE(m_sock.IsValid()) << iErr;
        ASSERT_EQ(CJ5NetUdp::UdpSocketBind(m_sock.Get(), "127.0.0.1", 0, &iErr), COMMUNICATION_ERROR_NONE);
        m_ui16Port = LocalPort(m_sock.Get());
        ASSERT_TRUE(m_peer.IsBound());
    }

    void Send(const Bytes& b) { ASSERT_TRUE(m_peer.SendTo(b, m_ui16Port)); }

    struct Read {
        COMMUNICATION_ERROR eCode = COMMUNICATION_ERROR_NONE;
        Bytes bytes;
        uint64_t ui64DatagramSize = 0;
        std::string strFrom = "unchanged";
    };
    // Waits up to 5 s (the datagram is already on its way) unless a time-out is given.
    Read Receive(size_t nSize, bool bPeek, uint16_t ui16TimeOut = 5)
    {
        Read r;
        r.bytes.assign(nSize, 0xEE);
        uint64_t ui64Read = 0;
        int32_t iErr = 0;
        r.eCode = CJ5NetUdp::UdpSocketReceiveFrom(m_sock.Get(), nSize, ui16TimeOut, bPeek, &r.strFrom,
                                                  r.bytes.data(), &ui64Read, &iErr, &r.ui64DatagramSize);
        r.bytes.resize(ui64Read);
        return r;
    }

    CJ5NetUdpSocket m_sock;
    uint16_t m_ui16Port = 0;
    CRawUdp m_peer;
};

TEST_F(UdpReceive, TimeOutZeroOnAnEmptyQueueEndsAtOnce)
{
    const Read r = Receive(32, false, 0);
    EXPECT_EQ(r.eCode, COMMUNICATION_ERROR_TIMEOUT);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(r.strFrom, "") << "a failed read empties the sender's address";
}

TEST_F(UdpReceive, PeekGivesTheHeadAndLeavesTheDatagramQueued)
{
    const Bytes datagram = Pattern(197, 1);
    Send(datagram);
    const Read peek = Receive(32, true);
    ASSERT_EQ(peek.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(Bytes(datagram.begin(), datagram.begin() + 32), peek.bytes));
    EXPECT_EQ(peek.ui64DatagramSize, 197u);
    EXPECT_EQ(peek.strFrom, "127.0.0.1");

    const Read take = Receive(197, false);
    ASSERT_EQ(take.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(datagram, take.bytes));
}

TEST_F(UdpReceive, ShortDatagramIsNeverJoinedWithTheNext)
{
    const Bytes first = Pattern(100, 0x10);
    const Bytes second = Pattern(150, 0x80);
    Send(first);
    Send(second);

    const Read r1 = Receive(197, false);
    ASSERT_EQ(r1.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(first, r1.bytes));
    EXPECT_EQ(r1.ui64DatagramSize, 100u);

    const Read r2 = Receive(197, false);
    ASSERT_EQ(r2.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(second, r2.bytes)) << "the second datagram arrives whole, as its own message";
}

TEST_F(UdpReceive, ShortDatagramPeekedIsNotRepeated)
{
    Send(Pattern(10, 0x40));
    const Read r = Receive(32, true);
    ASSERT_EQ(r.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(Pattern(10, 0x40), r.bytes));
    EXPECT_EQ(r.ui64DatagramSize, 10u);
}

TEST_F(UdpReceive, TakingPartOfALongDatagramDropsTheRest)
{
    Send(Pattern(197, 0));
    const Read r = Receive(32, false);
    ASSERT_EQ(r.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(r.bytes.size(), 32u);
    EXPECT_EQ(r.ui64DatagramSize, 197u);
    EXPECT_EQ(Receive(32, false, 0).eCode, COMMUNICATION_ERROR_TIMEOUT) << "the rest stays lost";
}

TEST_F(UdpReceive, EmptyDatagramGivesNineAndLeavesTheQueueEvenWhenPeeking)
{
    Send({});
    Send(Pattern(40, 7));
    EXPECT_EQ(Receive(32, true).eCode, COMMUNICATION_ERROR_DISCONNECT);
    const Read next = Receive(32, true);
    ASSERT_EQ(next.eCode, COMMUNICATION_ERROR_NONE) << "the empty datagram must not block the queue";
    EXPECT_EQ(next.ui64DatagramSize, 40u);
}

TEST_F(UdpReceive, UnlimitedTimeOutWaitsUntilADatagramComes)
{
    auto reading = std::async(std::launch::async, [&] { return Receive(8, false, 0xFFFF); });
    // Nothing can be said about when the read starts waiting; the datagram may come first.
    Send(Pattern(8, 3));
    const Read r = reading.get();
    EXPECT_EQ(r.eCode, COMMUNICATION_ERROR_NONE);
    EXPECT_TRUE(SameBytes(Pattern(8, 3), r.bytes));
}

TEST(UdpTransport, RefusesMissingArguments)
{
    int32_t iErr = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreate(&iErr));
    uint8_t buf[4] = {};
    std::string strFrom = "x";
    EXPECT_EQ(
        CJ5NetUdp::UdpSocketReceiveFrom(INVALID_UDP_SOCKET, 4, 0, false, &strFrom, buf, nullptr, nullptr),
        COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetUdp::UdpSocketReceiveFrom(sock.Get(), 0, 0, false, nullptr, buf, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetUdp::UdpSocketReceiveFrom(sock.Get(), 4, 0, false, nullptr, nullptr, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetUdp::UdpSocketSendTo(INVALID_UDP_SOCKET, "127.0.0.1", 9, 4, 0, buf, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetUdp::UdpSocketSendTo(sock.Get(), "127.0.0.1", 9, 0, 0, buf, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_EQ(CJ5NetUdp::UdpSocketSendTo(sock.Get(), "127.0.0.1", 9, 4, 0, nullptr, nullptr, nullptr),
              COMMUNICATION_ERROR_ARGUMENT);
    EXPECT_FALSE(CJ5NetUdp::UdpSocketClose(INVALID_UDP_SOCKET));
}

TEST(UdpTransport, SendReachesThePeerWhole)
{
    CRawUdp peer;
    int32_t iErr = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreate(&iErr));
    const Bytes datagram = Pattern(197, 9);
    uint64_t ui64Sent = 0;
    ASSERT_EQ(CJ5NetUdp::UdpSocketSendTo(sock.Get(), "127.0.0.1", peer.Port(), datagram.size(), 3,
                                         datagram.data(), &ui64Sent, &iErr),
              COMMUNICATION_ERROR_NONE);
    EXPECT_EQ(ui64Sent, 197u);
    Bytes got;
    ASSERT_TRUE(peer.Receive(got, 5000));
    EXPECT_TRUE(SameBytes(datagram, got));
}

TEST(UdpTransport, UnreadableDestinationSendsNothing)
{
    // The address conversion reads such text as all ones; taken literally, a mistyped address
    // would reach every unit on the network.
    CRawUdp peer;
    int32_t iErr = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreateBroadcast(&iErr));
    const Bytes datagram = Pattern(32, 0);
    for (const char* pszAddress : {"", "unit-1", "192.168.1.300"}) {
        EXPECT_EQ(CJ5NetUdp::UdpSocketSendTo(sock.Get(), pszAddress, peer.Port(), datagram.size(), 3,
                                             datagram.data(), nullptr, &iErr),
                  COMMUNICATION_ERROR_ARGUMENT)
            << pszAddress;
    }
}

TEST(UdpTransport, BindToAHeldPortFailsWithAddressInUse)
{
    CRawUdp holder("0.0.0.0", 0);
    int32_t iErr = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreate(&iErr));
    EXPECT_EQ(CJ5NetUdp::UdpSocketBind(sock.Get(), nullptr, holder.Port(), &iErr),
              COMMUNICATION_ERROR_SYSTEM);
    EXPECT_EQ(iErr, EADDRINUSE);
}

TEST(UdpTransport, UnreachablePeerGivesNineNotFive)
{
    // Only a connected datagram socket hears the peer's "port unreachable"; a closed port of
    // the loopback produces one at once.
    uint16_t ui16Closed = 0;
    {
        CRawUdp gone;
        ui16Closed = gone.Port();
    }
    int32_t iErr = 0;
    CJ5NetUdpSocket sock(CJ5NetUdp::UdpSocketCreate(&iErr));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(ui16Closed);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof(sa)), 0);
    const uint8_t ui8Byte = 1;
    ASSERT_EQ(::send(sock.Get(), &ui8Byte, 1, 0), 1);
    uint8_t buf[8] = {};
    EXPECT_EQ(
        CJ5NetUdp::UdpSocketReceiveFrom(sock.Get(), sizeof(buf), 5, false, nullptr, buf, nullptr, &iErr),
        COMMUNICATION_ERROR_DISCONNECT);
}

TEST(UdpTransport, SocketOwnerClosesOnce)
{
    static_assert(!std::is_copy_constructible_v<CJ5NetUdpSocket>);
    static_assert(!std::is_copy_assignable_v<CJ5NetUdpSocket>);
    int32_t iErr = 0;
    CJ5NetUdpSocket a(CJ5NetUdp::UdpSocketCreate(&iErr));
    const UDP_SOCKET fd = a.Get();
    CJ5NetUdpSocket b(std::move(a));
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b.Get(), fd);
    EXPECT_TRUE(b.Reset());
    EXPECT_FALSE(b.IsValid());
}

}  // namespace
