#pragma once

#include "j5_plusd_library/network_info.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace j5_plus::vib_ctrl_server {

// How the controller server runs its two daemons.
struct VibCtrlServerOptions {
    bool bEmulation = false;        // the control engines run on the emulated board
    bool bWithGpio = false;         // a controller unit: power button, fan and output pins
    std::string strConnectionName;  // empty: the device daemon's default
    std::string strInterfaceName;   // empty: the device daemon's default
    std::string strIdentityFolder;  // empty: the unit's standard folder
    uint16_t ui16PortCtrl = 0;      // 0: 7760
    uint16_t ui16PortStat = 0;      // 0: 7761
    j5_plusd_library::UdpServiceSettings udp;
};

// How a run of the daemons ended.
enum class EVibCtrlServerEnd : int32_t {
    Running = 0,
    Stopped = 1,       // the owner asked
    DaemonEnded = 2,   // a daemon's run ended by itself
    Shutdown = 3,      // the device daemon ended for the power button or a shutdown request
    StartFailed = -1,  // a daemon could not be started
};

// Runs the controller's two daemons in one worker thread, in the order they depend on: the
// device daemon first (it creates the shared page), one second later the control daemon; the
// worker then looks every 100 ms whether it is asked to stop or a daemon's run has ended by
// itself, publishes whether a client holds control, and forwards interrupt requests. At the end
// it stops the control daemon first and the device daemon second.
//
// The owner's thread calls the public operations; the worker's state is atomics and the stop
// request's mutex. The destructor stops a worker still running.
class CVibCtrlServerWorker final {
public:
    CVibCtrlServerWorker() = default;
    ~CVibCtrlServerWorker();
    CVibCtrlServerWorker(const CVibCtrlServerWorker&) = delete;
    CVibCtrlServerWorker& operator=(const CVibCtrlServerWorker&) = delete;

    // False, with an error line, while a worker runs.
    bool Start(const VibCtrlServerOptions& options);
    // Asks the worker to end and joins it: at most one round (100 ms) plus the daemons' own stops.
    void Stop();

    // Whether the worker has ended (by itself or by `Stop`).
    bool IsEnded() const noexcept { return m_eEnd.load() != EVibCtrlServerEnd::Running; }
    EVibCtrlServerEnd GetEnd() const noexcept { return m_eEnd.load(); }
    // Whether a client held control at the last round.
    bool IsControl() const noexcept { return m_bControl.load(); }
    // Asks the control daemon to end the controlling client's test.
    void InterruptTestEnd() noexcept { m_bInterruptRequest.store(true); }
    // Waits until the worker has ended or `i64TimeoutMs` (foundation clock) has passed.
    bool WaitEnded(int64_t i64TimeoutMs);

private:
    static void LclWorkerThread(CVibCtrlServerWorker* pThis, VibCtrlServerOptions options);
    void LclSetEnd(EVibCtrlServerEnd eEnd);

    std::thread m_Thread;
    std::mutex m_mtx;  // guards `m_bStopRequest` for the condition's waits
    std::condition_variable m_cv;
    bool m_bStopRequest = false;
    std::atomic<EVibCtrlServerEnd> m_eEnd{EVibCtrlServerEnd::Running};
    std::atomic<bool> m_bControl{false};
    std::atomic<bool> m_bInterruptRequest{false};
};

}  // namespace j5_plus::vib_ctrl_server
