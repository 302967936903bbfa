#include "j5_net/j5_net_tcp.h"

#include "common/thread_event.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using j5_plus::common::ScaledClock;
using namespace j5_plus::j5_net;

// One wait for readiness; the abort event is looked at between two of them.
constexpr std::chrono::milliseconds kWaitStep{10};
// A single read or write never asks for more than this.
constexpr uint64_t kMaxChunk = 0x7FFFFFFF;

enum class STEP { kDone, kWaitAgain, kTimeOut, kAbort, kWaitFailed };

// The common loop of `Send` and `Receive`: `fnMove` moves bytes and gives the count, 0 for a
// closed peer (receiving only) or -1 with errno set.
template <typename MoveFn>
COMMUNICATION_ERROR TransferLoop(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec, void* hAbortEvent,
                                 const CJ5NetTcp::TransferLimit& limit, bool bSend, int* piErrNo,
                                 MoveFn fnMove)
{
    const bool bIdleLimit = i16TimeOutSec >= 0;
    const std::chrono::seconds idle(bIdleLimit ? i16TimeOutSec : 0);
    ScaledClock::time_point tpIdle = ScaledClock::now() + idle;
    uint64_t ui64Done = 0;
    const auto report = [&](COMMUNICATION_ERROR eResult) {
        if (limit.pui64Done != nullptr)
            *limit.pui64Done = ui64Done;
        return eResult;
    };

    while (ui64Done < ui64Size) {
        const uint64_t ui64Want = std::min(ui64Size - ui64Done, kMaxChunk);
        const ssize_t n = fnMove(ui64Done, static_cast<size_t>(ui64Want));
        if (n > 0) {
            ui64Done += static_cast<uint64_t>(n);
            tpIdle = ScaledClock::now() + idle;
            continue;
        }
        if (n == 0)
            return report(COMMUNICATION_ERROR_DISCONNECT);
        const int iErr = errno;
        if (iErr == EINTR)
            continue;
        if (iErr != EAGAIN && iErr != EWOULDBLOCK) {
            if (bSend) {
                if (piErrNo != nullptr)
                    *piErrNo = iErr;
                return report(COMMUNICATION_ERROR_SEND_SOCKET);
            }
            if (iErr == ECONNRESET)
                return report(COMMUNICATION_ERROR_DISCONNECT);
            if (piErrNo != nullptr)
                *piErrNo = iErr;
            return report(COMMUNICATION_ERROR_RECV_SOCKET);
        }

        const ScaledClock::time_point tpNow = ScaledClock::now();
        if ((bIdleLimit && tpNow >= tpIdle) || (limit.deadline && tpNow >= *limit.deadline))
            return report(COMMUNICATION_ERROR_TIMEOUT);
        pollfd pfd{iSocket, static_cast<short>(bSend ? POLLOUT : POLLIN), 0};
        if (::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(kWaitStep)) < 0 && errno != EINTR) {
            if (piErrNo != nullptr)
                *piErrNo = errno;
            return report(bSend ? COMMUNICATION_ERROR_SEND_WAIT : COMMUNICATION_ERROR_RECV_WAIT);
        }
        if (hAbortEvent != nullptr && j5_plus::common::thread_event::WaitForEvent(hAbortEvent, 0) ==
                                          j5_plus::common::thread_event::WAIT_RETURN_SIGNALED)
            return report(COMMUNICATION_ERROR_ABORT);
    }
    return report(COMMUNICATION_ERROR_NONE);
}

}  // namespace

j5_plus::j5_net::CJ5NetSocket& j5_plus::j5_net::CJ5NetSocket::operator=(CJ5NetSocket&& other) noexcept
{
    if (this != &other) {
        (void)Close();
        m_iSocket = other.Release();
    }
    return *this;
}

int j5_plus::j5_net::CJ5NetSocket::Release() noexcept
{
    const int iSocket = m_iSocket;
    m_iSocket = sm_iInvalid;
    return iSocket;
}

bool j5_plus::j5_net::CJ5NetSocket::Close() noexcept
{
    if (!IsValid())
        return false;
    return CJ5NetTcp::Close(Release());
}

j5_plus::j5_net::COMMUNICATION_ERROR j5_plus::j5_net::CJ5NetTcp::Send(int iSocket, uint64_t ui64Size,
                                                                      int16_t i16TimeOutSec,
                                                                      void* hAbortEvent, const void* pData,
                                                                      int* piErrNo)
{
    return Send(iSocket, ui64Size, i16TimeOutSec, hAbortEvent, pData, piErrNo, TransferLimit{});
}

j5_plus::j5_net::COMMUNICATION_ERROR
j5_plus::j5_net::CJ5NetTcp::Send(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec, void* hAbortEvent,
                                 const void* pData, int* piErrNo, const TransferLimit& limit)
{
    if (iSocket < 0 || ui64Size == 0 || pData == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    return TransferLoop(iSocket, ui64Size, i16TimeOutSec, hAbortEvent, limit, true, piErrNo,
                        [&](uint64_t ui64Offset, size_t uiLen) {
                            // No SIGPIPE for a peer that has gone: it is reported as a send error.
                            return ::send(iSocket, pBytes + ui64Offset, uiLen, MSG_NOSIGNAL | MSG_DONTWAIT);
                        });
}

j5_plus::j5_net::COMMUNICATION_ERROR j5_plus::j5_net::CJ5NetTcp::Receive(int iSocket, uint64_t ui64Size,
                                                                         int16_t i16TimeOutSec,
                                                                         void* hAbortEvent, void* pBuffer,
                                                                         int* piErrNo)
{
    return Receive(iSocket, ui64Size, i16TimeOutSec, hAbortEvent, pBuffer, piErrNo, TransferLimit{});
}

j5_plus::j5_net::COMMUNICATION_ERROR
j5_plus::j5_net::CJ5NetTcp::Receive(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec, void* hAbortEvent,
                                    void* pBuffer, int* piErrNo, const TransferLimit& limit)
{
    if (iSocket < 0 || ui64Size == 0 || pBuffer == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    auto* pBytes = static_cast<uint8_t*>(pBuffer);
    return TransferLoop(iSocket, ui64Size, i16TimeOutSec, hAbortEvent, limit, false, piErrNo,
                        [&](uint64_t ui64Offset, size_t uiLen) {
                            return ::recv(iSocket, pBytes + ui64Offset, uiLen, MSG_DONTWAIT);
                        });
}

int j5_plus::j5_net::CJ5NetTcp::Connect(const std::string& strHost, uint16_t ui16Port,
                                        uint16_t ui16TimeOutSec, int* piErrNo)
{
    const auto fail = [&](int iErr, int iSocket) {
        if (iSocket >= 0)
            ::close(iSocket);
        if (piErrNo != nullptr)
            *piErrNo = iErr;
        return CJ5NetSocket::sm_iInvalid;
    };

    const int iSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return fail(errno, -1);
    // Non-blocking for its whole life: `Send` and `Receive` wait for readiness themselves.
    const int iFlags = ::fcntl(iSocket, F_GETFL, 0);
    if (iFlags < 0 || ::fcntl(iSocket, F_SETFL, iFlags | O_NONBLOCK) < 0)
        return fail(errno, iSocket);

    // A request goes out as a header and then its payload in pieces; without this each piece
    // after the header would wait for the server's delayed acknowledgement (about 40 ms).
    const int iOn = 1;
    if (::setsockopt(iSocket, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof(iOn)) != 0)
        return fail(errno, iSocket);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(ui16Port);
    if (::inet_aton(strHost.c_str(), &addr.sin_addr) == 0)
        return fail(EINVAL, iSocket);
    if (::connect(iSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
        return iSocket;
    if (errno != EINPROGRESS && errno != EWOULDBLOCK)
        return fail(errno, iSocket);

    pollfd pfd{iSocket, POLLOUT, 0};
    const int iReady = ::poll(&pfd, 1, common::RealTimeoutMs(std::chrono::seconds(ui16TimeOutSec)));
    if (iReady <= 0)
        return fail(iReady == 0 ? ETIMEDOUT : errno, iSocket);
    int iSoError = -1;
    socklen_t len = sizeof(iSoError);
    if (::getsockopt(iSocket, SOL_SOCKET, SO_ERROR, &iSoError, &len) != 0)
        return fail(errno, iSocket);
    if (iSoError != 0)
        return fail(iSoError, iSocket);
    return iSocket;
}

bool j5_plus::j5_net::CJ5NetTcp::Close(int iSocket)
{
    if (iSocket < 0)
        return false;
    const bool bShutdown = ::shutdown(iSocket, SHUT_RDWR) == 0;
    const bool bClose = ::close(iSocket) == 0;
    return bShutdown && bClose;
}

bool j5_plus::j5_net::CJ5NetTcp::IsPeerGone(int iSocket)
{
    if (iSocket < 0)
        return true;
    pollfd pfd{iSocket, static_cast<short>(POLLIN | POLLRDHUP), 0};
    const int iReady = ::poll(&pfd, 1, 0);
    if (iReady < 0)
        return errno != EINTR;
    if (iReady == 0)
        return false;
    if ((pfd.revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL)) != 0)
        return true;
    // Readable between exchanges: the peer closed (a read of 0) or sent bytes nobody asked for.
    uint8_t ui8Byte = 0;
    const ssize_t n = ::recv(iSocket, &ui8Byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}
