#pragma once

#include "common/scaled_clock.h"
#include "j5_net/j5_net_tcp_def.h"

#include <cstdint>
#include <optional>
#include <string>

namespace j5_plus::j5_net {

// Owner of one socket descriptor: closes it when it goes. Move-only, so a connection has
// exactly one owner and is never closed twice.
class CJ5NetSocket final {
public:
    static constexpr int sm_iInvalid = -1;

    CJ5NetSocket() = default;
    explicit CJ5NetSocket(int iSocket) : m_iSocket(iSocket) {}
    CJ5NetSocket(const CJ5NetSocket&) = delete;
    CJ5NetSocket& operator=(const CJ5NetSocket&) = delete;
    CJ5NetSocket(CJ5NetSocket&& other) noexcept : m_iSocket(other.Release()) {}
    CJ5NetSocket& operator=(CJ5NetSocket&& other) noexcept;
    ~CJ5NetSocket() { (void)Close(); }

    int Get() const noexcept { return m_iSocket; }
    bool IsValid() const noexcept { return m_iSocket != sm_iInvalid; }
    // Hands the descriptor over; this object is empty afterwards.
    int Release() noexcept;
    // Shuts both directions down and closes, as `CJ5NetTcp::Close`; false for an empty holder
    // or when either step failed. Empty afterwards in every case.
    bool Close() noexcept;

private:
    int m_iSocket = sm_iInvalid;
};

// The socket routines that the server and the client share. Sockets are IPv4 stream sockets
// in non-blocking mode; the routines wait for readiness themselves in steps of 10 ms of the
// foundation clock, so `J5_TIME_SCALE` shortens every time-out.
class CJ5NetTcp final {
public:
    CJ5NetTcp() = delete;

    // Further limits of one transfer, beyond its idle time-out.
    struct TransferLimit {
        // The whole transfer must be done by then (8 otherwise), however steadily it moves.
        std::optional<common::ScaledClock::time_point> deadline;
        // Receives the number of bytes moved, also when the transfer fails.
        uint64_t* pui64Done = nullptr;
    };

    // Writes exactly `ui64Size` bytes. `i16TimeOutSec` is the longest time without progress
    // (negative: no limit); `hAbortEvent` (may be null) ends the wait with 10. Results 0, 6
    // (no socket, no data or a zero size), 8, 10, 259 and 260; `piErrNo` (may be null)
    // receives the system's error number with 259 and 260. A peer that has gone gives 260.
    static COMMUNICATION_ERROR Send(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec, void* hAbortEvent,
                                    const void* pData, int* piErrNo);
    static COMMUNICATION_ERROR Send(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec, void* hAbortEvent,
                                    const void* pData, int* piErrNo, const TransferLimit& limit);

    // Reads exactly `ui64Size` bytes into `pBuffer`. Time-out and abort as for `Send`. Results
    // 0, 6, 8, 9 (the peer closed or reset the connection), 10, 263 and 264 (error number set).
    static COMMUNICATION_ERROR Receive(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec,
                                       void* hAbortEvent, void* pBuffer, int* piErrNo);
    static COMMUNICATION_ERROR Receive(int iSocket, uint64_t ui64Size, int16_t i16TimeOutSec,
                                       void* hAbortEvent, void* pBuffer, int* piErrNo,
                                       const TransferLimit& limit);

    // Opens a non-blocking connection to a dotted IPv4 address (names are not resolved) within
    // `ui16TimeOutSec`; the socket, or `CJ5NetSocket::sm_iInvalid` with the error number in
    // `piErrNo` (may be null). No retry.
    static int Connect(const std::string& strHost, uint16_t ui16Port, uint16_t ui16TimeOutSec, int* piErrNo);

    // Shuts both directions down, then closes; true only when both succeeded. False for an
    // invalid socket. The descriptor is closed in every other case.
    static bool Close(int iSocket);

    // Whether a connection that sits between exchanges was closed or reset by its peer, or
    // holds bytes nobody asked for (either way it cannot carry the next exchange). Never waits.
    static bool IsPeerGone(int iSocket);
};

}  // namespace j5_plus::j5_net
