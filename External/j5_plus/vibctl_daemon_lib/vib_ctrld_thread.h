#pragma once

#include "vibctl_daemon_lib/vib_ctrld_server.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace j5_plus::vibctl_daemon_lib {

// The control daemon: keeps the controller's TCP server listening, and publishes in the
// daemons' shared page "j5_plus_daemon_key" that it is alive and whether a client holds
// control. It interrupts the running test when the device daemon asks for an operation stop
// through the page, or when its owner asks with `InterruptTestEnd`.
//
// `Start` runs the loop on one worker thread; each run creates its own TCP server, so every
// start opens fresh listening sockets. The owner's thread calls the public operations; the
// flags they share with the worker thread are atomics. The owner calls `Stop` before
// destroying the object, also after the loop has ended by itself. A process runs one control
// daemon at a time (the page is held process-wide).
class CVibCtrldThread {
public:
    CVibCtrldThread();
    // A daemon whose runs use the servers `makeServer` gives.
    explicit CVibCtrldThread(VibCtrldServerFactory makeServer);
    virtual ~CVibCtrldThread();
    CVibCtrldThread(const CVibCtrldThread&) = delete;
    CVibCtrldThread& operator=(const CVibCtrldThread&) = delete;

    // Starts the loop. Without the page nothing is published and no stop request is served.
    // The byte-0 value is written into byte 0 of the page every cycle. False, with an error
    // line, while a run is started and not yet stopped.
    bool Start(bool bWithoutPage, bool bByte0Value);
    // Ends the run (at most one cycle, 50 ms, plus the server's own stop) and joins it; also
    // after the loop has ended by itself.
    void Stop();

    // Whether a client held control in the last cycle.
    bool IsControl() const noexcept { return m_bControl.load(); }
    // Asks the loop to interrupt and end the controlling client's test. The request belongs to
    // the run in which it was made, and to the test that held control then: with no client in
    // control it is dropped.
    void InterruptTestEnd() noexcept { m_bInterruptRequest.store(true); }

    // Takes effect at the next `Start`.
    void SetEmulation(bool bEmulation) noexcept { m_bEmulation.store(bEmulation); }
    bool GetEmulation() const noexcept { return m_bEmulation.load(); }

    // The ports the next run listens on; 0 (the default) selects 7760 for control and 7761 for
    // status.
    void SetListenPorts(uint16_t ui16PortCtrl, uint16_t ui16PortStat) noexcept;

    // 0 while the loop runs; -1 when the page could not be attached; 1 after every other end.
    int32_t GetThreadEndCode() const noexcept { return m_i32ThreadEndCode.load(); }

private:
    static void LclMainThread(CVibCtrldThread* pThis, bool bWithoutPage, bool bByte0Value);
    static void LclRunLoop(CVibCtrldThread* pThis, bool bWithoutPage, bool bByte0Value);

    // The page, held process-wide.
    static uint8_t* LclSharedMemoryAttach();
    static bool LclSharedMemoryDetach(uint8_t* pPage);
    static bool LclSharedMemoryRead(const uint8_t* pPage, uint32_t ui32Index, bool* pbValue);
    static bool LclSharedMemoryWrite(uint8_t* pPage, uint32_t ui32Index, bool bValue);

    VibCtrldServerFactory m_MakeServer;
    std::thread m_Thread;
    std::atomic<bool> m_bEmulation{false};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    std::atomic<bool> m_bControl{false};
    std::atomic<bool> m_bInterruptRequest{false};
    std::atomic<int32_t> m_i32ThreadEndCode{0};
    std::atomic<uint16_t> m_ui16PortCtrl{0};
    std::atomic<uint16_t> m_ui16PortStat{0};
};

}  // namespace j5_plus::vibctl_daemon_lib
