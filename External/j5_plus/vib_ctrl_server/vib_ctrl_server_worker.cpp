#include "vib_ctrl_server/vib_ctrl_server_worker.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "j5_plusd_library/j5_plusd_thread.h"
#include "vibctl_daemon_lib/vib_ctrld_thread.h"

#include <chrono>
#include <exception>

namespace {

using j5_plus::j5_plusd_library::CJ5PlusdThread;
using j5_plus::vibctl_daemon_lib::CVibCtrldThread;

constexpr std::chrono::milliseconds kRound{100};
// The device daemon creates the shared page in its first steps; the control daemon opens it.
constexpr std::chrono::milliseconds kPageWait{1000};

const char* NameOrNull(const std::string& str)
{
    return str.empty() ? nullptr : str.c_str();
}

}  // namespace

j5_plus::vib_ctrl_server::CVibCtrlServerWorker::~CVibCtrlServerWorker()
{
    Stop();
}

bool j5_plus::vib_ctrl_server::CVibCtrlServerWorker::Start(const VibCtrlServerOptions& options)
{
    if (m_Thread.joinable()) {
        J5_LOG_ERROR("CVibCtrlServerWorker::Start() Error! already running.");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStopRequest = false;
    }
    m_eEnd.store(EVibCtrlServerEnd::Running);
    m_bControl.store(false);
    try {
        m_Thread = std::thread(&CVibCtrlServerWorker::LclWorkerThread, this, options);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CVibCtrlServerWorker::Start() Error! ") + e.what());
        m_eEnd.store(EVibCtrlServerEnd::StartFailed);
        return false;
    }
    return true;
}

void j5_plus::vib_ctrl_server::CVibCtrlServerWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStopRequest = true;
    }
    m_cv.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    m_Thread = std::thread();
}

bool j5_plus::vib_ctrl_server::CVibCtrlServerWorker::WaitEnded(int64_t i64TimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mtx);
    return common::CondWaitFor(m_cv, lock, std::chrono::milliseconds(i64TimeoutMs),
                               [&] { return IsEnded(); });
}

void j5_plus::vib_ctrl_server::CVibCtrlServerWorker::LclSetEnd(EVibCtrlServerEnd eEnd)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_eEnd.store(eEnd);
    }
    m_cv.notify_all();
}

void j5_plus::vib_ctrl_server::CVibCtrlServerWorker::LclWorkerThread(CVibCtrlServerWorker* pThis,
                                                                     VibCtrlServerOptions options)
{
    common::LogThreadStart("LclWorkerThread");
    // True when asked to stop within `wait` (foundation clock).
    const auto waitStop = [pThis](std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(pThis->m_mtx);
        return common::CondWaitFor(pThis->m_cv, lock, wait, [pThis] { return pThis->m_bStopRequest; });
    };

    EVibCtrlServerEnd eEnd = EVibCtrlServerEnd::StartFailed;
    try {
        CJ5PlusdThread device;
        device.SetUdpServiceSettings(options.udp);
        device.SetIdentityFolder(options.strIdentityFolder);
        CVibCtrldThread control;
        control.SetEmulation(options.bEmulation);
        control.SetListenPorts(options.ui16PortCtrl, options.ui16PortStat);

        if (!device.Start(!options.bWithGpio, NameOrNull(options.strConnectionName),
                          NameOrNull(options.strInterfaceName))) {
            J5_LOG_ERROR("CVibCtrlServerWorker::LclWorkerThread() Error! device daemon start failed.");
        } else if (waitStop(kPageWait)) {
            device.Stop();
            eEnd = EVibCtrlServerEnd::Stopped;
        } else if (device.GetThreadEndCode() < 0 || !control.Start(false, false)) {
            J5_LOG_ERROR("CVibCtrlServerWorker::LclWorkerThread() Error! daemon start failed.");
            device.Stop();
        } else {
            bool bDeviceEnded = false;
            for (;;) {
                const bool bStop = waitStop(kRound);
                pThis->m_bControl.store(control.IsControl());
                if (pThis->m_bInterruptRequest.exchange(false))
                    control.InterruptTestEnd();
                if (bStop) {
                    eEnd = EVibCtrlServerEnd::Stopped;
                    break;
                }
                if (device.GetThreadEndCode() != 0) {
                    bDeviceEnded = true;
                    break;
                }
                if (control.GetThreadEndCode() != 0)
                    break;
            }
            control.Stop();
            device.Stop();
            pThis->m_bControl.store(false);
            if (eEnd != EVibCtrlServerEnd::Stopped)
                eEnd = bDeviceEnded && device.GetShutdownOnExit() ? EVibCtrlServerEnd::Shutdown
                                                                  : EVibCtrlServerEnd::DaemonEnded;
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CVibCtrlServerWorker::LclWorkerThread() Error! ") + e.what());
    }
    pThis->LclSetEnd(eEnd);
    common::LogThreadEnd("LclWorkerThread");
}
