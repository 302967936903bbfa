#pragma once

// A plain POSIX datagram endpoint: what a peer on the wire does, written without the code
// under test.

#include "support/bytes.h"

#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace j5_test {

class CRawUdp final {
public:
    // Bound to the address and port (0: a free one), blocking.
    explicit CRawUdp(const char* pszAddress = "127.0.0.1", uint16_t ui16Port = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(ui16Port);
        sa.sin_addr.s_addr = ::inet_addr(pszAddress);
        m_bBound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
    }
    ~CRawUdp() { ::close(m_fd); }
    CRawUdp(const CRawUdp&) = delete;
    CRawUdp& operator=(const CRawUdp&) = delete;

    bool IsBound() const { return m_bBound; }
    int Fd() const { return m_fd; }
    uint16_t Port() const
    {
        sockaddr_in sa{};
        socklen_t n = sizeof(sa);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &n);
        return ntohs(sa.sin_port);
    }

    bool SendTo(const j5_test::Bytes& bytes, uint16_t ui16Port, const char* pszAddress = "127.0.0.1") const
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(ui16Port);
        sa.sin_addr.s_addr = ::inet_addr(pszAddress);
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) ==
               static_cast<ssize_t>(bytes.size());
    }

    // The next datagram within `iTimeoutMs` of real time, or false.
    bool Receive(j5_test::Bytes& out, int iTimeoutMs, std::string* pstrFrom = nullptr) const
    {
        timeval tv{iTimeoutMs / 1000, (iTimeoutMs % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        out.assign(65536, 0);
        sockaddr_in from{};
        socklen_t n = sizeof(from);
        const ssize_t r = ::recvfrom(m_fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (r < 0) {
            out.clear();
            return false;
        }
        out.resize(static_cast<size_t>(r));
        if (pstrFrom != nullptr) {
            char sz[INET_ADDRSTRLEN] = {};
            *pstrFrom = ::inet_ntop(AF_INET, &from.sin_addr, sz, sizeof(sz)) ? sz : "";
        }
        return true;
    }

private:
    int m_fd = -1;
    bool m_bBound = false;
};

}  // namespace j5_test
