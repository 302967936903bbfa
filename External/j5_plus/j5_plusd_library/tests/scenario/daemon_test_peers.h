#pragma once

#include "common/named_shared_memory.h"
#include "common/scaled_clock.h"
#include "support/bytes.h"
#include "support/raw_udp.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace j5_test {

// Plays the control daemon on the shared page: every 20 ms it writes the heartbeat and the
// control byte, as the real one does every 50 ms, until it is stopped ("dies").
class CPageHeartbeat final {
public:
    CPageHeartbeat() = default;
    ~CPageHeartbeat() { Stop(); }
    CPageHeartbeat(const CPageHeartbeat&) = delete;
    CPageHeartbeat& operator=(const CPageHeartbeat&) = delete;

    bool Start()
    {
        if (!m_Page.Open("j5_plus_daemon_key", 128))
            return false;
        m_bStop = false;
        m_Thread = std::thread([this] {
            while (!m_bStop.load()) {
                j5_plus::common::CNamedSharedMemory::StoreByte(m_Page.Data() + 1, 1);
                j5_plus::common::CNamedSharedMemory::StoreByte(m_Page.Data() + 2, m_bControl.load() ? 1 : 0);
                j5_plus::common::SleepFor(std::chrono::milliseconds(20));
            }
        });
        return true;
    }
    void Stop()
    {
        m_bStop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void SetControl(bool bControl) { m_bControl = bControl; }
    uint8_t Byte(size_t i) const { return j5_plus::common::CNamedSharedMemory::LoadByte(m_Page.Data() + i); }

private:
    j5_plus::common::CNamedSharedMemory m_Page;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bControl{false};
    std::thread m_Thread;
};

// A PC-side requester of the UDP device protocol, written from the wire layout: it sends from
// its own port and reads the answer there.
class CDeviceRequester final {
public:
    struct Answer {
        uint32_t ui32Kind = 0;
        uint16_t ui16Result = 0;
        Bytes payload;
    };

    uint16_t Port() const { return m_Udp.Port(); }

    static Bytes Request(uint32_t ui32Kind, const Bytes& payload = {})
    {
        Bytes b(32, 0);
        Put(b, 0, 0x00014A35, 4);
        Put(b, 6, 1, 2);  // direction: request
        Put(b, 8, ui32Kind, 4);
        Put(b, 16, payload.size(), 8);
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }

    bool Send(uint16_t ui16ServerPort, uint32_t ui32Kind, const Bytes& payload = {}) const
    {
        return m_Udp.SendTo(Request(ui32Kind, payload), ui16ServerPort);
    }

    // Sends one request and waits up to 5 s (real time) for the answer; false when none came.
    bool Ask(uint16_t ui16ServerPort, uint32_t ui32Kind, Answer& answer, const Bytes& payload = {}) const
    {
        return Send(ui16ServerPort, ui32Kind, payload) && Next(answer, 5000);
    }

    bool Next(Answer& answer, int iTimeoutMs) const
    {
        Bytes raw;
        if (!m_Udp.Receive(raw, iTimeoutMs) || raw.size() < 32)
            return false;
        answer.ui32Kind = static_cast<uint32_t>(Get(raw, 8, 4));
        answer.ui16Result = static_cast<uint16_t>(Get(raw, 14, 2));
        answer.payload.assign(raw.begin() + 32, raw.end());
        return Get(raw, 16, 8) == answer.payload.size();
    }

    static void Put(Bytes& b, size_t nOffset, uint64_t v, size_t nWidth)
    {
        for (size_t i = 0; i < nWidth; ++i)
            b[nOffset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    static uint64_t Get(const Bytes& b, size_t nOffset, size_t nWidth)
    {
        uint64_t v = 0;
        for (size_t i = 0; i < nWidth; ++i)
            v |= static_cast<uint64_t>(b[nOffset + i]) << (8 * i);
        return v;
    }

private:
    CRawUdp m_Udp;
};

}  // namespace j5_test
