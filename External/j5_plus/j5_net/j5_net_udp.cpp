#include "j5_net/j5_net_udp.h"

#include "j5_net/j5_net_header_udp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using j5_plus::common::ScaledClock;
using namespace j5_plus::j5_net;

// Largest byte count handed to one platform call.
constexpr uint64_t kMaxCallBytes = 0x7FFFFFFF;

void PutErrNo(int32_t* piErrNo, int32_t iErrNo)
{
    if (piErrNo != nullptr)
        *piErrNo = iErrNo;
}

UDP_SOCKET CreateSocket(bool bBroadcast, int32_t* piErrNo)
{
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        PutErrNo(piErrNo, errno);
        return INVALID_UDP_SOCKET;
    }
    const int flags = ::fcntl(sock, F_GETFL, 0);
    bool bOk = flags >= 0 && ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
    if (bOk && bBroadcast) {
        const int one = 1;
        bOk = ::setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) == 0;
    }
    if (!bOk) {
        PutErrNo(piErrNo, errno);
        ::close(sock);
        return INVALID_UDP_SOCKET;
    }
    return sock;
}

// Waits until the socket is ready for `sEvents` or the deadline passes. 0 ready (or woken),
// 8 at the deadline, 5 when the wait itself failed.
COMMUNICATION_ERROR WaitReady(UDP_SOCKET sock, short sEvents, ScaledClock::time_point tpDeadline,
                              int32_t* piErrNo)
{
    int iWaitMs = -1;
    if (tpDeadline != ScaledClock::time_point::max()) {
        const ScaledClock::time_point now = ScaledClock::now();
        if (now >= tpDeadline)
            return COMMUNICATION_ERROR_TIMEOUT;
        iWaitMs = j5_plus::common::RealTimeoutMs(tpDeadline - now);
    }
    pollfd pfd{sock, sEvents, 0};
    if (::poll(&pfd, 1, iWaitMs) < 0 && errno != EINTR) {
        PutErrNo(piErrNo, errno);
        return COMMUNICATION_ERROR_SYSTEM;
    }
    return COMMUNICATION_ERROR_NONE;
}

}  // namespace

using namespace j5_plus::j5_net;

UDP_SOCKET CJ5NetUdp::UdpSocketCreate(int32_t* piErrNo)
{
    return CreateSocket(false, piErrNo);
}

UDP_SOCKET CJ5NetUdp::UdpSocketCreateBroadcast(int32_t* piErrNo)
{
    return CreateSocket(true, piErrNo);
}

COMMUNICATION_ERROR CJ5NetUdp::UdpSocketBind(UDP_SOCKET sock, const char* pszAddress, uint16_t ui16Port,
                                             int32_t* piErrNo)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(ui16Port);
    sa.sin_addr.s_addr =
        (pszAddress == nullptr || *pszAddress == '\0') ? htonl(INADDR_ANY) : ::inet_addr(pszAddress);
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0) {
        PutErrNo(piErrNo, errno);
        return COMMUNICATION_ERROR_SYSTEM;
    }
    return COMMUNICATION_ERROR_NONE;
}

COMMUNICATION_ERROR CJ5NetUdp::UdpSocketSendTo(UDP_SOCKET sock, const char* pszAddress, uint16_t ui16Port,
                                               uint64_t ui64Size, uint16_t ui16TimeOutSec,
                                               const uint8_t* pData, uint64_t* pui64Sent, int32_t* piErrNo)
{
    if (pui64Sent != nullptr)
        *pui64Sent = 0;
    if (sock == INVALID_UDP_SOCKET || pData == nullptr || ui64Size == 0 || pszAddress == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(ui16Port);
    sa.sin_addr.s_addr = ::inet_addr(pszAddress);
    // The conversion answers "none" (all ones) for text it cannot read; only the broadcast
    // address itself may stand for it.
    if (sa.sin_addr.s_addr == INADDR_NONE && std::strcmp(pszAddress, J5_UDP_ADDRESS_BROADCAST) != 0)
        return COMMUNICATION_ERROR_ARGUMENT;

    const ScaledClock::time_point tpDeadline = DeadlineAfter(ui16TimeOutSec);
    const size_t nSize = static_cast<size_t>(std::min(ui64Size, kMaxCallBytes));
    for (;;) {
        const ssize_t n =
            ::sendto(sock, pData, nSize, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
        if (n >= 0) {
            if (pui64Sent != nullptr)
                *pui64Sent = static_cast<uint64_t>(n);
            // A datagram goes out whole or not at all; a remainder would arrive as a datagram
            // of its own and be read as a message.
            if (static_cast<uint64_t>(n) != ui64Size) {
                PutErrNo(piErrNo, EMSGSIZE);
                return COMMUNICATION_ERROR_SYSTEM;
            }
            return COMMUNICATION_ERROR_NONE;
        }
        const int iErr = errno;
        if (iErr == EINTR)
            continue;
        if (iErr != EAGAIN && iErr != EWOULDBLOCK) {
            PutErrNo(piErrNo, iErr);
            return COMMUNICATION_ERROR_SYSTEM;
        }
        const COMMUNICATION_ERROR eWait = WaitReady(sock, POLLOUT, tpDeadline, piErrNo);
        if (eWait != COMMUNICATION_ERROR_NONE)
            return eWait;
    }
}

COMMUNICATION_ERROR CJ5NetUdp::UdpSocketReceiveFrom(UDP_SOCKET sock, uint64_t ui64Size,
                                                    uint16_t ui16TimeOutSec, bool bPeek,
                                                    std::string* pstrAddress, uint8_t* pBuf,
                                                    uint64_t* pui64Read, int32_t* piErrNo,
                                                    uint64_t* pui64DatagramSize)
{
    return UdpSocketReceiveFromUntil(sock, ui64Size, DeadlineAfter(ui16TimeOutSec), bPeek, pstrAddress, pBuf,
                                     pui64Read, piErrNo, pui64DatagramSize);
}

COMMUNICATION_ERROR CJ5NetUdp::UdpSocketReceiveFromUntil(UDP_SOCKET sock, uint64_t ui64Size,
                                                         ScaledClock::time_point tpDeadline, bool bPeek,
                                                         std::string* pstrAddress, uint8_t* pBuf,
                                                         uint64_t* pui64Read, int32_t* piErrNo,
                                                         uint64_t* pui64DatagramSize)
{
    if (pstrAddress != nullptr)
        pstrAddress->clear();
    if (pui64Read != nullptr)
        *pui64Read = 0;
    if (pui64DatagramSize != nullptr)
        *pui64DatagramSize = 0;
    if (sock == INVALID_UDP_SOCKET || ui64Size == 0 || pBuf == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;

    const size_t nAsk = static_cast<size_t>(std::min(ui64Size, kMaxCallBytes));
    // MSG_TRUNC makes the call report the datagram's whole length even when only part of it
    // fits the buffer.
    const int iFlags = MSG_TRUNC | (bPeek ? MSG_PEEK : 0);
    for (;;) {
        sockaddr_in from{};
        socklen_t nFromLen = sizeof(from);
        const ssize_t n = ::recvfrom(sock, pBuf, nAsk, iFlags, reinterpret_cast<sockaddr*>(&from), &nFromLen);
        if (n > 0) {
            if (pui64Read != nullptr)
                *pui64Read = std::min(static_cast<uint64_t>(n), static_cast<uint64_t>(nAsk));
            if (pui64DatagramSize != nullptr)
                *pui64DatagramSize = static_cast<uint64_t>(n);
            if (pstrAddress != nullptr) {
                char szAddr[INET_ADDRSTRLEN] = {};
                if (::inet_ntop(AF_INET, &from.sin_addr, szAddr, sizeof(szAddr)) != nullptr)
                    *pstrAddress = szAddr;
            }
            return COMMUNICATION_ERROR_NONE;
        }
        if (n == 0) {
            if (bPeek) {
                // Left queued, an empty datagram would answer every later peek at once.
                uint8_t ui8Drop = 0;
                (void)::recv(sock, &ui8Drop, sizeof(ui8Drop), 0);
            }
            return COMMUNICATION_ERROR_DISCONNECT;
        }
        const int iErr = errno;
        if (iErr == EINTR)
            continue;
        if (iErr == ECONNREFUSED || iErr == ECONNRESET)
            return COMMUNICATION_ERROR_DISCONNECT;
        if (iErr != EAGAIN && iErr != EWOULDBLOCK) {
            PutErrNo(piErrNo, iErr);
            return COMMUNICATION_ERROR_SYSTEM;
        }
        const COMMUNICATION_ERROR eWait = WaitReady(sock, POLLIN, tpDeadline, piErrNo);
        if (eWait != COMMUNICATION_ERROR_NONE)
            return eWait;
    }
}

bool CJ5NetUdp::UdpSocketClose(UDP_SOCKET sock)
{
    if (sock == INVALID_UDP_SOCKET)
        return false;
    // An unconnected datagram socket reports "not connected" but is shut down all the same.
    const bool bShutdown = ::shutdown(sock, SHUT_RDWR) == 0 || errno == ENOTCONN;
    const bool bClosed = ::close(sock) == 0;
    return bShutdown && bClosed;
}

j5_plus::common::ScaledClock::time_point CJ5NetUdp::DeadlineAfter(uint16_t ui16TimeOutSec)
{
    if ((ui16TimeOutSec & sm_ui16TimeOutInfinite) != 0)
        return ScaledClock::time_point::max();
    return ScaledClock::now() + std::chrono::seconds(ui16TimeOutSec);
}

std::string CJ5NetUdp::ErrorText(int32_t iErrNo)
{
    char buf[256] = {};
    return ::strerror_r(iErrNo, buf, sizeof(buf));
}

CJ5NetUdpSocket& CJ5NetUdpSocket::operator=(CJ5NetUdpSocket&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

bool CJ5NetUdpSocket::Reset(UDP_SOCKET sock) noexcept
{
    const UDP_SOCKET old = m_sock;
    m_sock = sock;
    return old == INVALID_UDP_SOCKET || CJ5NetUdp::UdpSocketClose(old);
}

UDP_SOCKET CJ5NetUdpSocket::Release() noexcept
{
    const UDP_SOCKET sock = m_sock;
    m_sock = INVALID_UDP_SOCKET;
    return sock;
}
