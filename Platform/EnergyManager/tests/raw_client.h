#pragma once

// A client that speaks to the broker stand-in in bytes written by hand.

#include "common/scaled_clock.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace em_test {

class CRawClient final {
public:
    explicit CRawClient(uint16_t ui16Port)
    {
        m_iFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(ui16Port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_iFd >= 0 && ::connect(m_iFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(m_iFd);
            m_iFd = -1;
        }
    }
    ~CRawClient()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    CRawClient(const CRawClient&) = delete;
    CRawClient& operator=(const CRawClient&) = delete;

    bool IsOpen() const { return m_iFd >= 0; }

    bool Send(const j5_test::Bytes& bytes)
    {
        return m_iFd >= 0 &&
               ::send(m_iFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    bool Send(const std::string& hex) { return Send(j5_test::HexBytes(hex)); }

    // Exactly `expected.size()` bytes, compared.
    ::testing::AssertionResult Expect(const j5_test::Bytes& expected)
    {
        j5_test::Bytes got;
        if (!Read(expected.size(), got))
            return ::testing::AssertionFailure()
                   << "only " << got.size() << " of " << expected.size() << " bytes";
        return j5_test::SameBytes(expected, got);
    }
    ::testing::AssertionResult Expect(const std::string& hex) { return Expect(j5_test::HexBytes(hex)); }

    bool Read(size_t n, j5_test::Bytes& out, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = j5_plus::common::ScaledClock::now() + timeout;
        out.clear();
        while (out.size() < n) {
            const auto left = deadline - j5_plus::common::ScaledClock::now();
            pollfd pfd{m_iFd, POLLIN, 0};
            if (left <= std::chrono::nanoseconds(0) ||
                ::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(left)) <= 0)
                return false;
            uint8_t aBuf[4096];
            const ssize_t r = ::recv(m_iFd, aBuf, std::min(sizeof(aBuf), n - out.size()), 0);
            if (r <= 0)
                return false;
            out.insert(out.end(), aBuf, aBuf + r);
        }
        return true;
    }

    // The broker closed the connection (end of stream within the time-out).
    bool Closed(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = j5_plus::common::ScaledClock::now() + timeout;
        for (;;) {
            const auto left = deadline - j5_plus::common::ScaledClock::now();
            pollfd pfd{m_iFd, POLLIN, 0};
            if (left <= std::chrono::nanoseconds(0) ||
                ::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(left)) <= 0)
                return false;
            uint8_t b = 0;
            const ssize_t r = ::recv(m_iFd, &b, 1, 0);
            if (r <= 0)
                return true;
        }
    }

    // Hello and set-up, answered with the stand-in's set-up reply.
    ::testing::AssertionResult Open()
    {
        Send("15");
        auto r = Expect("3D 14");
        if (!r)
            return r;
        Send("78 00 04 93 E0");
        // "em-broker-stand-in": 18 bytes of text in a block of 22.
        return Expect("3D 14  3C 16 00 00 00 12 65 6D 2D 62 72 6F 6B 65 72 2D 73 74 61 6E 64 2D 69 6E");
    }

private:
    int m_iFd = -1;
};

}  // namespace em_test
