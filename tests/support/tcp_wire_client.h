#pragma once

// A minimal client of the controller's TCP protocol on raw sockets, written from the wire form
// alone (`tcp_wire.h`): it shares no code with the server, the client library or the network
// library's header, so that the server is checked against the protocol and not against itself.

#include "common/scaled_clock.h"
#include "support/tcp_wire.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wire {

using namespace std::chrono_literals;
using j5_plus::common::ScaledClock;

using Answer = Message;

// One connection, blocking calls bounded by time-outs on the foundation clock.
class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    Client(Client&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ~Client() { Close(); }

    // Connects to 127.0.0.1 (or `pszHost`) from the local address `pszSource` when given.
    bool Connect(uint16_t ui16Port, const char* pszSource = nullptr, const char* pszHost = "127.0.0.1",
                 int iReceiveBuffer = 0)
    {
        Close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        if (iReceiveBuffer > 0)
            (void)::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &iReceiveBuffer, sizeof(iReceiveBuffer));
        if (pszSource != nullptr) {
            sockaddr_in src{};
            src.sin_family = AF_INET;
            ::inet_pton(AF_INET, pszSource, &src.sin_addr);
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&src), sizeof(src)) != 0)
                return false;
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(ui16Port);
        ::inet_pton(AF_INET, pszHost, &addr.sin_addr);
        // Connected without blocking, so that a full backlog costs at most the time-out.
        const int iFlags = ::fcntl(m_fd, F_GETFL, 0);
        (void)::fcntl(m_fd, F_SETFL, iFlags | O_NONBLOCK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            if (errno != EINPROGRESS)
                return false;
            pollfd pfd{m_fd, POLLOUT, 0};
            int iErr = -1;
            socklen_t len = sizeof(iErr);
            if (::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(10s)) != 1 ||
                ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &iErr, &len) != 0 || iErr != 0)
                return false;
        }
        (void)::fcntl(m_fd, F_SETFL, iFlags);
        return true;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void ShutdownWrite() { ::shutdown(m_fd, SHUT_WR); }
    // Drops the connection the way a killed peer's host may: a reset instead of an orderly end.
    void Reset()
    {
        if (m_fd < 0)
            return;
        const linger abort{1, 0};
        (void)::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        Close();
    }
    int Fd() const { return m_fd; }

    bool SendBytes(const Bytes& bytes) { return SendAll(m_fd, bytes); }
    // A request: the header with the payload's length, then the payload.
    bool Send(Header header, const Bytes& payload = {})
    {
        header.length = payload.size();
        return SendBytes(Cat({header.Pack(), payload}));
    }

    std::optional<Answer> Receive(std::chrono::nanoseconds timeout = 20s)
    {
        return ReadMessage(m_fd, timeout, 64u << 20);
    }
    std::optional<Answer> Exchange(uint32_t ui32Code, const Bytes& payload = {}, uint16_t ui16Seq = 1)
    {
        Header header;
        header.code = ui32Code;
        header.seq = ui16Seq;
        if (!Send(header, payload))
            return std::nullopt;
        return Receive();
    }

    // True once the server has closed the connection; false when it is open after `timeout`.
    bool WaitClosed(std::chrono::nanoseconds timeout = 20s) { return wire::WaitClosed(m_fd, timeout); }

private:
    int m_fd = -1;
};

}  // namespace wire
