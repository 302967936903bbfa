#pragma once

// A broker played by the test itself: it listens on a free loopback port, accepts one client,
// and the test reads what the client sent and writes the broker's bytes by hand. Every wait has
// a deadline on the foundation clock.

#include "common/scaled_clock.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mpc_test {

class CScriptedPeer final {
public:
    CScriptedPeer()
    {
        m_iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLen = sizeof(addr);
        if (m_iListen < 0 || ::bind(m_iListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(m_iListen, 4) != 0 ||
            ::getsockname(m_iListen, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0)
            return;
        m_ui16Port = ntohs(addr.sin_port);
    }
    ~CScriptedPeer()
    {
        Close();
        if (m_iListen >= 0)
            ::close(m_iListen);
    }
    CScriptedPeer(const CScriptedPeer&) = delete;
    CScriptedPeer& operator=(const CScriptedPeer&) = delete;

    uint16_t Port() const { return m_ui16Port; }

    // Accepts the next client (closing the current one).
    bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        Close();
        if (!Wait(m_iListen, POLLIN, timeout))
            return false;
        m_iConn = ::accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_iConn >= 0;
    }

    // Reads exactly as many bytes as `expected` holds and compares them.
    ::testing::AssertionResult Expect(const j5_test::Bytes& expected,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        j5_test::Bytes got;
        if (!ReadN(expected.size(), got, timeout))
            return ::testing::AssertionFailure()
                   << "only " << got.size() << " of " << expected.size() << " bytes arrived";
        return j5_test::SameBytes(expected, got);
    }
    ::testing::AssertionResult Expect(const std::string& hex) { return Expect(j5_test::HexBytes(hex)); }

    bool ReadN(size_t n, j5_test::Bytes& out, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = j5_plus::common::ScaledClock::now() + timeout;
        out.clear();
        while (out.size() < n) {
            const auto left = deadline - j5_plus::common::ScaledClock::now();
            if (left <= std::chrono::nanoseconds(0) || !Wait(m_iConn, POLLIN, left))
                return false;
            uint8_t aBuf[4096];
            const ssize_t r = ::recv(m_iConn, aBuf, std::min(sizeof(aBuf), n - out.size()), 0);
            if (r <= 0)
                return false;
            out.insert(out.end(), aBuf, aBuf + r);
        }
        return true;
    }

    // True when nothing arrives within `quiet` (the client sent nothing more).
    bool Silent(std::chrono::milliseconds quiet) { return !Wait(m_iConn, POLLIN, quiet); }

    bool Send(const j5_test::Bytes& bytes)
    {
        return m_iConn >= 0 && ::send(m_iConn, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                   static_cast<ssize_t>(bytes.size());
    }
    bool Send(const std::string& hex) { return Send(j5_test::HexBytes(hex)); }

    // The client's side of the opening exchange, answered with the text "ok".
    ::testing::AssertionResult Open(uint32_t ui32Setup = 300000)
    {
        if (!Accept())
            return ::testing::AssertionFailure() << "no client connected";
        auto r = Expect("15");
        if (!r)
            return r;
        Send("3D 14");
        j5_test::Bytes setup = {0x78, static_cast<uint8_t>(ui32Setup >> 24),
                                static_cast<uint8_t>(ui32Setup >> 16), static_cast<uint8_t>(ui32Setup >> 8),
                                static_cast<uint8_t>(ui32Setup)};
        r = Expect(setup);
        if (!r)
            return r;
        Send("3D 14  3C 06 00 00 00 02 6F 6B");
        return ::testing::AssertionSuccess();
    }

    void Close()
    {
        if (m_iConn >= 0)
            ::close(m_iConn);
        m_iConn = -1;
    }

private:
    static bool Wait(int iFd, short sEvents, std::chrono::nanoseconds timeout)
    {
        pollfd pfd{iFd, sEvents, 0};
        return iFd >= 0 && ::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(timeout)) > 0;
    }

    int m_iListen = -1;
    int m_iConn = -1;
    uint16_t m_ui16Port = 0;
};

}  // namespace mpc_test
