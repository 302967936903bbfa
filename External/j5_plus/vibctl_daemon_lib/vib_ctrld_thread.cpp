#include "vibctl_daemon_lib/vib_ctrld_thread.h"

#include "common/log_line.h"
#include "common/named_shared_memory.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

namespace {

using j5_plus::common::CNamedSharedMemory;

constexpr const char* kDaemonPageKey = "j5_plus_daemon_key";
constexpr uint32_t kDaemonPageSize = 128;
// Byte layout of the page (the device daemon's `shared_memory_ctrl.h` tells it whole).
constexpr uint32_t kPageByte0 = 0;
constexpr uint32_t kPageHeartbeat = 1;
constexpr uint32_t kPageControl = 2;
constexpr uint32_t kPageOpeStop = 3;

// Half the device daemon's 100 ms cycle, so that every one of its cycles finds a heartbeat.
constexpr std::chrono::milliseconds kCycle{50};

// The page as this process holds it: one control daemon per process.
struct ProcessPage {
    std::mutex mtx;  // guards `section`
    CNamedSharedMemory section;
};

ProcessPage& Page()
{
    static ProcessPage page;
    return page;
}

}  // namespace

j5_plus::vibctl_daemon_lib::CVibCtrldThread::CVibCtrldThread() : CVibCtrldThread(&MakeVibCtrldTcpServer) {}

j5_plus::vibctl_daemon_lib::CVibCtrldThread::CVibCtrldThread(VibCtrldServerFactory makeServer)
    : m_MakeServer(std::move(makeServer))
{
}

j5_plus::vibctl_daemon_lib::CVibCtrldThread::~CVibCtrldThread()
{
    // The owner stops the daemon first; a run left behind is still ended and joined here,
    // because the worker thread uses this object.
    Stop();
}

bool j5_plus::vibctl_daemon_lib::CVibCtrldThread::Start(bool bWithoutPage, bool bByte0Value)
{
    if (m_bRunning.load()) {
        J5_LOG_ERROR("CVibCtrldThread::Start() Error! already running.");
        return false;
    }
    // A request of an earlier run must not end a test of this one.
    m_bInterruptRequest.store(false);
    m_bRunning.store(true);
    try {
        m_Thread = std::thread(&CVibCtrldThread::LclMainThread, this, bWithoutPage, bByte0Value);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CVibCtrldThread::Start() Error! thread start failed: ") + e.what());
        m_bRunning.store(false);
        return false;
    }
    return true;
}

void j5_plus::vibctl_daemon_lib::CVibCtrldThread::Stop()
{
    if (m_Thread.joinable()) {
        m_bStopRequest.store(true);
        m_Thread.join();
    }
    m_Thread = std::thread();
    m_bRunning.store(false);
    m_bStopRequest.store(false);
}

void j5_plus::vibctl_daemon_lib::CVibCtrldThread::SetListenPorts(uint16_t ui16PortCtrl,
                                                                 uint16_t ui16PortStat) noexcept
{
    m_ui16PortCtrl.store(ui16PortCtrl);
    m_ui16PortStat.store(ui16PortStat);
}

void j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclMainThread(CVibCtrldThread* pThis, bool bWithoutPage,
                                                                bool bByte0Value)
{
    // Above the ordinary threads, so a busy controller never starves the heartbeat; without the
    // rights it runs at normal priority.
    (void)common::pthread_func::SetThreadPriorityOther(common::pthread_func::PRIORITY_OTHER_HIGH);
    try {
        LclRunLoop(pThis, bWithoutPage, bByte0Value);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CVibCtrldThread::LclMainThread() Error! ") + e.what());
        pThis->m_i32ThreadEndCode.store(1);
    }
}

void j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclRunLoop(CVibCtrldThread* pThis, bool bWithoutPage,
                                                             bool bByte0Value)
{
    J5_LOG_TRACE("CVibCtrldThread::LclMainThread() start.");
    pThis->m_i32ThreadEndCode.store(0);

    uint8_t* pPage = nullptr;
    if (!bWithoutPage) {
        pPage = LclSharedMemoryAttach();
        if (pPage == nullptr) {
            J5_LOG_ERROR(
                "CVibCtrldThread::LclMainThread() Error! Shared Memory Attach Error. Please run as root.");
            pThis->m_i32ThreadEndCode.store(-1);
            return;
        }
    }

    // Releases the page on every way out, an allocation failure included.
    struct PageHold {
        uint8_t* pPage;
        void Release()
        {
            if (pPage == nullptr)
                return;
            // An operation stop still pending belongs to the test that has just lost its daemon.
            (void)LclSharedMemoryWrite(pPage, kPageOpeStop, false);
            (void)LclSharedMemoryDetach(pPage);
            pPage = nullptr;
        }
        ~PageHold() { Release(); }
    } pageHold{pPage};

    std::unique_ptr<CVibCtrldServer> pServer = pThis->m_MakeServer();
    pServer->SetEmulationMode(pThis->m_bEmulation.load());

    if (!pServer->AcceptStartCtrl(pThis->m_ui16PortCtrl.load()) ||
        !pServer->AcceptStartStat(pThis->m_ui16PortStat.load())) {
        J5_LOG_ERROR("CVibCtrldThread::LclMainThread() Error! port open faild.");
    } else {
        bool bDeviceDaemonGone = false;
        while (!pThis->m_bStopRequest.load()) {
            common::SleepFor(kCycle);
            if (pPage != nullptr) {
                bool bOpeStop = false;
                if (!LclSharedMemoryWrite(pPage, kPageHeartbeat, true) ||
                    !LclSharedMemoryWrite(pPage, kPageControl, pServer->IsControl()) ||
                    !LclSharedMemoryWrite(pPage, kPageByte0, bByte0Value) ||
                    !LclSharedMemoryRead(pPage, kPageOpeStop, &bOpeStop)) {
                    J5_LOG_ERROR("CVibCtrldThread::LclMainThread() Error! shared memory read/write faild.");
                    break;
                }
                if (bOpeStop) {
                    // The device daemon asks this only as it ends, for the test that held
                    // control then. A running excitation is interrupted at once; a test that
                    // holds control without exciting keeps the request, so that its excitation
                    // is interrupted when it starts. Nothing to interrupt (no client in control)
                    // ends the request, so no later test ever meets it.
                    bDeviceDaemonGone = true;
                    if (pServer->IsStart()) {
                        pServer->InterruptTest();
                        (void)LclSharedMemoryWrite(pPage, kPageOpeStop, false);
                    } else if (!pServer->IsControl()) {
                        (void)LclSharedMemoryWrite(pPage, kPageOpeStop, false);
                    }
                }
                if (pThis->m_bInterruptRequest.load()) {
                    // Without a client in control the test the request was meant for has
                    // ended; the request goes with it.
                    if (!pServer->IsControl()) {
                        pThis->m_bInterruptRequest.store(false);
                    } else {
                        pServer->InterruptTest();
                        if (pServer->InterruptTestEnd())
                            pThis->m_bInterruptRequest.store(false);
                    }
                }
            }
            pThis->m_bControl.store(pServer->IsControl());
            if (bDeviceDaemonGone && !pThis->m_bControl.load()) {
                J5_LOG_ERROR("CVibCtrldThread::LclMainThread() Error! j5plusd is missing.");
                break;
            }
        }
    }

    pServer->AcceptStopCtrl();
    pServer->AcceptStopStat();
    pageHold.Release();
    pThis->m_i32ThreadEndCode.store(1);
    J5_LOG_TRACE("CVibCtrldThread::LclMainThread() end.");
    pServer.reset();
}

uint8_t* j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclSharedMemoryAttach()
{
    ProcessPage& page = Page();
    std::lock_guard<std::mutex> lock(page.mtx);
    if (page.section.IsOpen())
        return nullptr;  // held by another control daemon of this process
    if (!page.section.Open(kDaemonPageKey, kDaemonPageSize))
        return nullptr;
    return page.section.Data();
}

bool j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclSharedMemoryDetach(uint8_t* pPage)
{
    ProcessPage& page = Page();
    std::lock_guard<std::mutex> lock(page.mtx);
    if (!page.section.IsOpen() || page.section.Data() != pPage)
        return false;
    page.section.Close();
    return true;
}

bool j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclSharedMemoryRead(const uint8_t* pPage,
                                                                      uint32_t ui32Index, bool* pbValue)
{
    if (pPage == nullptr || ui32Index >= kDaemonPageSize)
        return false;
    const bool bValue = CNamedSharedMemory::LoadByte(pPage + ui32Index) != 0;
    if (pbValue != nullptr)
        *pbValue = bValue;
    return true;
}

bool j5_plus::vibctl_daemon_lib::CVibCtrldThread::LclSharedMemoryWrite(uint8_t* pPage, uint32_t ui32Index,
                                                                       bool bValue)
{
    if (pPage == nullptr || ui32Index >= kDaemonPageSize)
        return false;
    CNamedSharedMemory::StoreByte(pPage + ui32Index, bValue ? 1 : 0);
    return true;
}
