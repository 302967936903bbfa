#pragma once

#include "j5_plusd_library/network_info.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace j5_plus::j5_plusd_library {

class CGpioPort;

// Makes the pins' port of one run of the device daemon.
using GpioPortFactory = std::function<std::unique_ptr<CGpioPort>()>;

// The device daemon of a controller unit: it creates the shared page through which it watches
// the control daemon, loads the unit's identity files, runs the power-button and fan watch and
// the UDP network service, and decides when the unit stops and whether it shuts down after.
// It starts before the control daemon, which only opens the page.
//
// `Start` runs the loop on one worker thread, which owns every other object of the daemon for
// the life of one run. The owner's thread calls the public operations; the flags it shares
// with the worker thread are atomics. The owner calls `Stop` before destroying the object,
// also after the loop has ended by itself.
class CJ5PlusdThread {
public:
    // The network service's receive wait, seconds.
    static constexpr uint16_t sm_ui16UdpRecvWait = 1;

    CJ5PlusdThread() = default;
    virtual ~CJ5PlusdThread();
    CJ5PlusdThread(const CJ5PlusdThread&) = delete;
    CJ5PlusdThread& operator=(const CJ5PlusdThread&) = delete;

    // Starts a run. Without GPIO there is no power-button, fan or reset handling. The names
    // (null: the network service's defaults) are copied when the run begins; the caller keeps
    // them valid until `Stop`. False, with an error line, while a run is started.
    bool Start(bool bWithoutGpio, const char* pszConnectionName, const char* pszInterfaceName);
    // Ends the run (within about one cycle, the operation-stop wait of at most 5 s, one receive
    // wait of the network service and one GPIO cycle) and joins it; also after the loop has
    // ended by itself.
    void Stop();

    // 0 while a run is in progress; 1 after the stop sequence ran; negative when the run could
    // not begin: -1 shared page, -2 GPIO, -3 identity reset, -4 network settings, -5 GPIO
    // thread, -6 network thread.
    int32_t GetThreadEndCode() const noexcept { return m_i32ThreadEndCode.load(); }
    // After `Stop`: whether the last run ended with a press of the power button or an accepted
    // shutdown request, that is whether the unit is to shut down.
    bool GetShutdownOnExit() const noexcept { return m_bShutdownOnExit.load(); }

    // The network service's ports and addresses; take effect at the next `Start`.
    void SetUdpServiceSettings(const UdpServiceSettings& settings);
    // The UDP port the running service listens on; 0 while it is not open.
    uint16_t GetUdpListenPort() const noexcept { return m_ui16UdpListenPort.load(); }
    // The folder of the identity files; empty (the default) for the unit's standard folder.
    // Takes effect at the next `Start`.
    void SetIdentityFolder(const std::string& strFolder);
    // The port of the power button, the fan and the output pins; without one (the default) the
    // GPIO watch's own port. Takes effect at the next `Start`.
    void SetGpioPortFactory(GpioPortFactory makePort);

private:
    static void LclMainThread(CJ5PlusdThread* pThis, bool bWithoutGpio, const char* pszConnectionName,
                              const char* pszInterfaceName);
    static void LclRun(CJ5PlusdThread* pThis, bool bWithoutGpio, const char* pszConnectionName,
                       const char* pszInterfaceName);

    std::thread m_Thread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopRequest{false};
    std::atomic<bool> m_bShutdownOnExit{false};
    std::atomic<int32_t> m_i32ThreadEndCode{0};
    std::atomic<uint16_t> m_ui16UdpListenPort{0};
    // Set by the owner only between runs; read by the worker thread as a run begins.
    UdpServiceSettings m_UdpSettings;
    std::string m_strIdentityFolder;
    GpioPortFactory m_MakeGpioPort;
};

}  // namespace j5_plus::j5_plusd_library
