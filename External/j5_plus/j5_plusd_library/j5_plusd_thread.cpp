#include "j5_plusd_library/j5_plusd_thread.h"

#include "common/log_line.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"
#include "j5_plusd_library/fw_version.h"
#include "j5_plusd_library/gpio_ctrl.h"
#include "j5_plusd_library/gpio_port.h"
#include "j5_plusd_library/identification_data.h"
#include "j5_plusd_library/shared_memory_ctrl.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kCycle{100};
// The operation-stop wait: at most this many page reads, a cycle apart.
constexpr int kOpeStopWaitCycles = 50;

}  // namespace

j5_plus::j5_plusd_library::CJ5PlusdThread::~CJ5PlusdThread()
{
    // The owner stops the daemon first; a run left behind is still ended and joined here,
    // because the worker thread uses this object.
    Stop();
}

bool j5_plus::j5_plusd_library::CJ5PlusdThread::Start(bool bWithoutGpio, const char* pszConnectionName,
                                                      const char* pszInterfaceName)
{
    if (m_bRunning.load()) {
        J5_LOG_ERROR("CJ5PlusdThread::Start() Error! already running.");
        return false;
    }
    m_bShutdownOnExit.store(false);
    m_bRunning.store(true);
    try {
        m_Thread = std::thread(&CJ5PlusdThread::LclMainThread, this, bWithoutGpio, pszConnectionName,
                               pszInterfaceName);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CJ5PlusdThread::Start() Error! ") + e.what());
        m_bRunning.store(false);
        return false;
    }
    return true;
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::Stop()
{
    if (m_Thread.joinable()) {
        m_bStopRequest.store(true);
        m_Thread.join();
    }
    m_Thread = std::thread();
    m_bRunning.store(false);
    m_bStopRequest.store(false);
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::SetUdpServiceSettings(const UdpServiceSettings& settings)
{
    m_UdpSettings = settings;
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::SetIdentityFolder(const std::string& strFolder)
{
    m_strIdentityFolder = strFolder;
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::SetGpioPortFactory(GpioPortFactory makePort)
{
    m_MakeGpioPort = std::move(makePort);
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::LclMainThread(CJ5PlusdThread* pThis, bool bWithoutGpio,
                                                              const char* pszConnectionName,
                                                              const char* pszInterfaceName)
{
    // Above the ordinary threads, so the watch of the control daemon keeps its pace on a busy
    // controller; without the rights it runs at normal priority.
    (void)common::pthread_func::SetThreadPriorityOther(common::pthread_func::PRIORITY_OTHER_HIGH);
    try {
        LclRun(pThis, bWithoutGpio, pszConnectionName, pszInterfaceName);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CJ5PlusdThread::LclMainThread() Error! ") + e.what());
        if (pThis->m_i32ThreadEndCode.load() == 0)
            pThis->m_i32ThreadEndCode.store(1);
    }
    pThis->m_ui16UdpListenPort.store(0);
}

void j5_plus::j5_plusd_library::CJ5PlusdThread::LclRun(CJ5PlusdThread* pThis, bool bWithoutGpio,
                                                       const char* pszConnectionName,
                                                       const char* pszInterfaceName)
{
    J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() start.");
    pThis->m_i32ThreadEndCode.store(0);

    // Destroyed in the reverse order of their making: GPIO, page, firmware version, identity,
    // network service. The threads of the GPIO and the network service are stopped before.
    auto pNetworkInfo = std::make_unique<CNetworkInfo>();
    if (pszConnectionName != nullptr)
        pNetworkInfo->SetConnectionName(pszConnectionName);
    if (pszInterfaceName != nullptr)
        pNetworkInfo->SetInterfaceName(pszInterfaceName);
    pNetworkInfo->SetUdpServiceSettings(pThis->m_UdpSettings);

    auto pIdentification = pThis->m_strIdentityFolder.empty()
                               ? std::make_unique<CIdentificationData>()
                               : std::make_unique<CIdentificationData>(pThis->m_strIdentityFolder);
    const bool bIdentificationRead = pIdentification->Read();
    if (!bIdentificationRead)
        J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Warning! identification.json read failed.");

    auto pFwVersion = pThis->m_strIdentityFolder.empty()
                          ? std::make_unique<CFwVersion>()
                          : std::make_unique<CFwVersion>(pThis->m_strIdentityFolder);
    if (!pFwVersion->Read())
        J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Warning! firmware_version.json read failed.");

    auto pSharedMemory = std::make_unique<CSharedMemoryCtrl>();
    if (!pSharedMemory->SharedMemoryInit()) {
        J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! Shared Memory initial failed.");
        pThis->m_i32ThreadEndCode.store(-1);
        return;
    }

    auto pGpio = pThis->m_MakeGpioPort ? std::make_unique<CGpioCtrl>(pThis->m_MakeGpioPort())
                                       : std::make_unique<CGpioCtrl>();
    std::atomic<int32_t> i32GpioEndCode{0};
    if (!bWithoutGpio) {
        if (!pGpio->GpioInit()) {
            J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! GPIO initial failed.");
            pThis->m_i32ThreadEndCode.store(-2);
            return;
        }
        if (pGpio->IsResetRequest()) {
            if (bIdentificationRead && !pIdentification->Reset()) {
                J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! Identification.json write failed.");
                pThis->m_i32ThreadEndCode.store(-3);
                return;
            }
            if (!pNetworkInfo->InitIpSetting()) {
                J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! network info initial failed.");
                pThis->m_i32ThreadEndCode.store(-4);
                return;
            }
        }
        if (!pGpio->ThreadStart(i32GpioEndCode)) {
            J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! GpioCtrl ThreadStart failed.");
            pThis->m_i32ThreadEndCode.store(-5);
            return;
        }
    }

    std::atomic<bool> bShutdown{false};
    std::atomic<int32_t> i32NetworkEndCode{0};
    if (!pNetworkInfo->ThreadStart(*pSharedMemory, *pIdentification, *pFwVersion, bShutdown,
                                   i32NetworkEndCode)) {
        J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! NetworkInfo ThreadStart faild.");
        if (!bWithoutGpio)
            pGpio->ThreadStop();
        pThis->m_i32ThreadEndCode.store(-6);
        return;
    }

    bool bPowerButton = false;
    bool bStopRequested = false;
    while (true) {
        if (pThis->m_bStopRequest.load()) {
            bStopRequested = true;
            break;
        }
        common::SleepFor(kCycle);
        pThis->m_ui16UdpListenPort.store(pNetworkInfo->GetListenPort());
        if (i32GpioEndCode.load() != 0 || i32NetworkEndCode.load() != 0) {
            J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Stop. thread error.");
            break;
        }
        bool bPageOk = pSharedMemory->SharedMemoryRead();
        if (bPageOk && pSharedMemory->IsVibCtrldAlive())
            bPageOk = pSharedMemory->SetVibCtrldAlive(false);
        if (!bPageOk) {
            J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Stop. shared memory error.");
            break;
        }
        if (!bWithoutGpio) {
            if (pGpio->IsFanError()) {
                J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Stop. fan error.");
                break;
            }
            if (pGpio->IsPowerButton() &&
                !(pSharedMemory->IsVibCtrldControl() && pIdentification->GetPowerShutdownDisable())) {
                bPowerButton = true;
                J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() Stop. power button.");
                break;
            }
        }
        // An accepted shutdown request ends the run like a stop request, and the flag stays
        // set, so the owner learns that the unit is to shut down.
        if (bShutdown.load()) {
            J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() shutdown recieve.");
            bStopRequested = true;
            break;
        }
    }

    if (bStopRequested) {
        if (bShutdown.load())
            J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() Stop. shutdown coomand receive.");
        else
            J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() Stop.");
    }

    // The control daemon ran in the last cycle and a client holds control: ask it to interrupt
    // the test, and give it up to 5 s to release control.
    if (pSharedMemory->IsVibCtrldAlive() && pSharedMemory->IsVibCtrldControl()) {
        if (!pSharedMemory->SetOpeStop(true)) {
            J5_LOG_ERROR("CJ5PlusdThread::LclMainThread() Error! sharedMemory write(OpeStop) faild.");
        } else {
            for (int i = 0; i < kOpeStopWaitCycles; ++i) {
                if (!pSharedMemory->SharedMemoryRead() || !pSharedMemory->IsVibCtrldControl())
                    break;
                common::SleepFor(kCycle);
            }
        }
    }

    pNetworkInfo->ThreadStop();
    if (!bWithoutGpio)
        pGpio->ThreadStop();
    pThis->m_bShutdownOnExit.store(bPowerButton || bShutdown.load());
    pThis->m_i32ThreadEndCode.store(1);
    J5_LOG_TRACE("CJ5PlusdThread::LclMainThread() end.");

    pGpio.reset();
    pSharedMemory.reset();
    pFwVersion.reset();
    pIdentification.reset();
    pNetworkInfo.reset();
}
