#pragma once

// The controller TCP protocol's byte form as the tests write it by hand: little-endian values,
// strings with their 32-bit count, and the 40-byte header packed field by field from its table.
// Shared by the tests of the server (the minimal client of `tcp_wire_client.h`), of the client
// (their scripted server) and of the socket routines; it uses neither library nor the network
// library's header code, so that a fault both sides share still shows.

#include "common/scaled_clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wire {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, uint64_t ui64Value, int iWidth)
{
    for (int i = 0; i < iWidth; ++i)
        b.push_back(static_cast<uint8_t>(ui64Value >> (8 * i)));
}
inline uint64_t Get(const uint8_t* p, int iWidth)
{
    uint64_t ui64 = 0;
    for (int i = 0; i < iWidth; ++i)
        ui64 |= static_cast<uint64_t>(p[i]) << (8 * i);
    return ui64;
}

inline Bytes U8(uint8_t v)
{
    return {v};
}
inline Bytes U16(uint16_t v)
{
    Bytes b;
    Put(b, v, 2);
    return b;
}
inline Bytes U32(uint32_t v)
{
    Bytes b;
    Put(b, v, 4);
    return b;
}
inline Bytes U64(uint64_t v)
{
    Bytes b;
    Put(b, v, 8);
    return b;
}
inline Bytes Str(const std::string& s)
{
    Bytes b = U32(static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline constexpr uint32_t kMagic = 0x00004A35;
inline constexpr uint32_t kVersion = 0x17030000;  // "23.3.0"

// The 40-byte header: magic, version, sequence, mark, code, error, result, 4 reserved bytes,
// payload length, 8 reserved bytes. A request by default.
struct Header {
    uint32_t magic = kMagic;
    uint32_t version = kVersion;
    uint16_t seq = 0;
    uint16_t mark = 1;
    uint32_t code = 0;
    uint16_t error = 0;
    uint16_t result = 0;
    uint8_t reserved1[4] = {};
    uint64_t length = 0;
    uint8_t reserved2[8] = {};

    Bytes Pack() const
    {
        Bytes b;
        Put(b, magic, 4);
        Put(b, version, 4);
        Put(b, seq, 2);
        Put(b, mark, 2);
        Put(b, code, 4);
        Put(b, error, 2);
        Put(b, result, 2);
        b.insert(b.end(), reserved1, reserved1 + 4);
        Put(b, length, 8);
        b.insert(b.end(), reserved2, reserved2 + 8);
        return b;
    }
    static Header Unpack(const uint8_t* p)
    {
        Header h;
        h.magic = static_cast<uint32_t>(Get(p, 4));
        h.version = static_cast<uint32_t>(Get(p + 4, 4));
        h.seq = static_cast<uint16_t>(Get(p + 8, 2));
        h.mark = static_cast<uint16_t>(Get(p + 10, 2));
        h.code = static_cast<uint32_t>(Get(p + 12, 4));
        h.error = static_cast<uint16_t>(Get(p + 16, 2));
        h.result = static_cast<uint16_t>(Get(p + 18, 2));
        std::memcpy(h.reserved1, p + 20, 4);
        h.length = Get(p + 24, 8);
        std::memcpy(h.reserved2, p + 32, 8);
        return h;
    }
};

// The default `CTestRecordTestInfo`: version 1, three 64-bit codes and five empty strings.
inline Bytes DefaultTestRecord()
{
    return Cat({U32(1), U64(0), U64(0), U32(0), U32(0), U32(0), U32(0), U64(0), U32(0)});
}

// A header with the payload that followed it.
struct Message {
    Header header;
    Bytes raw;  // the 40 header bytes as they came
    Bytes payload;
};

// Socket helpers on blocking sockets; every wait runs on the foundation clock.
inline bool SendAll(int fd, const Bytes& bytes)
{
    size_t uiDone = 0;
    while (uiDone < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + uiDone, bytes.size() - uiDone, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        uiDone += static_cast<size_t>(n);
    }
    return true;
}

// Exactly `n` bytes; false when the connection ends or they do not come in time.
inline bool ReadExact(int fd, size_t n, Bytes& out, std::chrono::nanoseconds timeout)
{
    using j5_plus::common::ScaledClock;
    out.resize(n);
    size_t uiDone = 0;
    const ScaledClock::time_point tpEnd = ScaledClock::now() + timeout;
    while (uiDone < n) {
        if (fd < 0 || ScaledClock::now() >= tpEnd)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(std::chrono::milliseconds(10))) <= 0)
            continue;
        const ssize_t r = ::recv(fd, out.data() + uiDone, n - uiDone, 0);
        if (r <= 0)
            return false;
        uiDone += static_cast<size_t>(r);
    }
    return true;
}

// One header and its payload (refused above `ui64MaxPayload`).
inline std::optional<Message> ReadMessage(int fd, std::chrono::nanoseconds timeout, uint64_t ui64MaxPayload)
{
    Message message;
    if (!ReadExact(fd, 40, message.raw, timeout))
        return std::nullopt;
    message.header = Header::Unpack(message.raw.data());
    if (message.header.length > ui64MaxPayload ||
        !ReadExact(fd, static_cast<size_t>(message.header.length), message.payload, timeout))
        return std::nullopt;
    return message;
}

// True once the peer has closed the connection (bytes still in flight are read and dropped);
// false when it is still open after `timeout`.
inline bool WaitClosed(int fd, std::chrono::nanoseconds timeout)
{
    using j5_plus::common::ScaledClock;
    const ScaledClock::time_point tpEnd = ScaledClock::now() + timeout;
    uint8_t aBuf[65536];
    while (fd >= 0 && ScaledClock::now() < tpEnd) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(std::chrono::milliseconds(10))) <= 0)
            continue;
        const ssize_t r = ::recv(fd, aBuf, sizeof(aBuf), 0);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
    return fd < 0;
}

// A loopback port on which nothing listens at the moment (taken and given back at once).
inline uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace wire
