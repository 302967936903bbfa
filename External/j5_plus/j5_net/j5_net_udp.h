#pragma once

#include "common/scaled_clock.h"
#include "j5_net/j5_net_communication_error.h"

#include <cstdint>
#include <string>

namespace j5_plus::j5_net {

// A socket handle of the platform; `INVALID_UDP_SOCKET` means no socket.
using UDP_SOCKET = int32_t;
inline constexpr UDP_SOCKET INVALID_UDP_SOCKET = -1;

// The datagram procedures under the UDP server and the UDP client: non-blocking IPv4 datagram
// sockets, one buffer sent to an address and port within a time-out, one datagram read within
// a time-out (left queued or taken), close. They hold no state; a socket is used by one thread
// at a time. Failures hand the platform's error number back where the code is 5.
//
// Time-outs count whole seconds of the foundation clock (so `J5_TIME_SCALE` shortens them); a
// value with the top bit set (`sm_ui16TimeOutInfinite` or more) waits without limit. Waiting is
// done on the socket, never by spinning.
class CJ5NetUdp final {
public:
    static constexpr uint16_t sm_ui16TimeOutInfinite = 0x8000;

    CJ5NetUdp() = delete;

    // A non-blocking datagram socket, or `INVALID_UDP_SOCKET` with the error number.
    [[nodiscard]] static UDP_SOCKET UdpSocketCreate(int32_t* piErrNo);
    // The same with broadcasting allowed.
    [[nodiscard]] static UDP_SOCKET UdpSocketCreateBroadcast(int32_t* piErrNo);

    // Binds to the dotted address (null or empty: any local address) and port; 0 or 5.
    [[nodiscard]] static COMMUNICATION_ERROR UdpSocketBind(UDP_SOCKET sock, const char* pszAddress,
                                                           uint16_t ui16Port, int32_t* piErrNo);

    // Sends the bytes as one datagram to the dotted address and port: 0; 6 for no socket, no
    // bytes, a count of 0 or an address that is no dotted IPv4 address (a mistyped address
    // never turns into a broadcast); 8 when the socket stayed full for the time-out; 5 on any
    // other failure. `pui64Sent` gets the bytes sent.
    [[nodiscard]] static COMMUNICATION_ERROR UdpSocketSendTo(UDP_SOCKET sock, const char* pszAddress,
                                                             uint16_t ui16Port, uint64_t ui64Size,
                                                             uint16_t ui16TimeOutSec, const uint8_t* pData,
                                                             uint64_t* pui64Sent, int32_t* piErrNo);

    // Reads the next datagram, up to `ui64Size` bytes of it, taken from the queue or (peek)
    // left there. One call reads one datagram and never joins two: a datagram shorter than the
    // count gives code 0 with fewer bytes read, one longer gives its first bytes (the rest is
    // lost when taking). `pui64DatagramSize` gets the datagram's whole length. Codes: 0; 6 for
    // no socket, no buffer or a count of 0; 8 at the time-out (a time-out of 0 only looks);
    // 9 for an empty datagram (taken from the queue even when peeking, so it cannot block it)
    // or a reset from the peer; 5 on any other failure. The sender's dotted address goes to
    // `pstrAddress` on success, an empty text on failure.
    [[nodiscard]] static COMMUNICATION_ERROR UdpSocketReceiveFrom(UDP_SOCKET sock, uint64_t ui64Size,
                                                                  uint16_t ui16TimeOutSec, bool bPeek,
                                                                  std::string* pstrAddress, uint8_t* pBuf,
                                                                  uint64_t* pui64Read, int32_t* piErrNo,
                                                                  uint64_t* pui64DatagramSize = nullptr);
    // The same with a deadline of the foundation clock in place of the time-out, for callers
    // that read several datagrams within one time-out.
    [[nodiscard]] static COMMUNICATION_ERROR
    UdpSocketReceiveFromUntil(UDP_SOCKET sock, uint64_t ui64Size, common::ScaledClock::time_point tpDeadline,
                              bool bPeek, std::string* pstrAddress, uint8_t* pBuf, uint64_t* pui64Read,
                              int32_t* piErrNo, uint64_t* pui64DatagramSize = nullptr);

    // Shuts the socket down and closes it; false for the invalid handle or a failed call.
    static bool UdpSocketClose(UDP_SOCKET sock);

    // The deadline of a time-out in whole seconds that starts now (`time_point::max()` for an
    // unlimited one).
    static common::ScaledClock::time_point DeadlineAfter(uint16_t ui16TimeOutSec);

    // The platform's text for an error number.
    static std::string ErrorText(int32_t iErrNo);
};

// Owner of one datagram socket: closes it when destroyed or reset. Not copyable, so a socket
// is closed exactly once.
class CJ5NetUdpSocket final {
public:
    CJ5NetUdpSocket() = default;
    explicit CJ5NetUdpSocket(UDP_SOCKET sock) : m_sock(sock) {}
    CJ5NetUdpSocket(const CJ5NetUdpSocket&) = delete;
    CJ5NetUdpSocket& operator=(const CJ5NetUdpSocket&) = delete;
    CJ5NetUdpSocket(CJ5NetUdpSocket&& other) noexcept : m_sock(other.Release()) {}
    CJ5NetUdpSocket& operator=(CJ5NetUdpSocket&& other) noexcept;
    ~CJ5NetUdpSocket() { Reset(); }

    UDP_SOCKET Get() const { return m_sock; }
    bool IsValid() const { return m_sock != INVALID_UDP_SOCKET; }
    // Closes the socket held (if any) and takes `sock`; true when nothing was held or the close
    // succeeded.
    bool Reset(UDP_SOCKET sock = INVALID_UDP_SOCKET) noexcept;
    UDP_SOCKET Release() noexcept;

private:
    UDP_SOCKET m_sock = INVALID_UDP_SOCKET;
};

}  // namespace j5_plus::j5_net
