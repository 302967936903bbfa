#include "scheduler_hw/scheduler_hw_ctrl_impl.h"

#include "common/log_line.h"

#include <exception>
#include <string>

using j5_plus::scheduler_hw::CSchedulerHwCtrlImpl;
namespace te = j5_plus::common::thread_event;

namespace {

using RMT_IN = j5_plus::j5_hw::CJ5HwRmtStateIn::RMT_IN;

constexpr RMT_IN kRmtInSysAvl = j5_plus::com_system::CComEnvRmtSignal::RMT_IN_EXC_SYS_READY;
constexpr RMT_IN kRmtInStart = j5_plus::com_system::CComEnvRmtSignal::RMT_IN_START;

bool IsStopAsked(void* hStop)
{
    return te::WaitForEvent(hStop, 0) == te::WAIT_RETURN_SIGNALED;
}

}  // namespace

CSchedulerHwCtrlImpl& CSchedulerHwCtrlImpl::Get()
{
    static CSchedulerHwCtrlImpl s_impl;
    return s_impl;
}

CSchedulerHwCtrlImpl::CSchedulerHwCtrlImpl() : m_evStop(te::CreateEventW(true, false))
{
    // Registering asks the process-wide board layer whether the board is held, so that layer
    // is made before this state and outlives it: the end of a run at process end still finds
    // it. While another object holds the board the registration is refused; every run renews
    // it before its `Attach`.
    (void)LclRegisterCallback();
}

CSchedulerHwCtrlImpl::~CSchedulerHwCtrlImpl()
{
    try {
        std::lock_guard<std::mutex> lock(m_mtxRun);
        (void)LclEndRun();
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrlImpl::~CSchedulerHwCtrlImpl ") + e.what());
    }
}

bool CSchedulerHwCtrlImpl::LclRegisterCallback()
{
    return m_dev.SetCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &CSchedulerHwCtrlImpl::LclRmtCtrlCallback, this);
}

bool CSchedulerHwCtrlImpl::TestBegin(bool bRmtStartCond1, const com_system::CComEnvRmtCtrl& rmtCtrl,
                                     bool bRmtStartCond2)
{
    std::lock_guard<std::mutex> lockRun(m_mtxRun);
    // A thread still setting the board up counts as a begun run: a second one would race it
    // for the board object.
    if (m_bExcMode.load() || m_thExeCtrl.joinable())
        return false;
    m_rmtCtrl = rmtCtrl;
    (void)te::ResetEvent(m_evStop.get());
    LclClearStates();
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bRmtStartEnable = bRmtStartCond1 && bRmtStartCond2;
    }
    m_bAttached = false;
    m_thExeCtrl = std::thread(&CSchedulerHwCtrlImpl::LclThreadExeCtrlMain, this);
    return true;
}

bool CSchedulerHwCtrlImpl::TestEnd()
{
    std::lock_guard<std::mutex> lockRun(m_mtxRun);
    return LclEndRun();
}

bool CSchedulerHwCtrlImpl::LclEndRun()
{
    if (!m_thExeCtrl.joinable())
        return false;
    // The control thread is told first and joined before the board is touched here: a run
    // still starting finishes its set-up (it skips the steps still to come) instead of racing
    // this thread on the board object.
    (void)te::SetEvent(m_evStop.get());
    m_thExeCtrl.join();
    (void)te::ResetEvent(m_evStop.get());
    if (m_bAttached) {
        (void)m_dev.StopRmtCtrl(nullptr);
        (void)m_dev.Detach(nullptr);
        m_bAttached = false;
    }
    LclClearStates();
    m_bExcMode.store(false);
    return true;
}

void CSchedulerHwCtrlImpl::LclClearStates()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_rmtIn.ClearAll();
    m_rmtOut.ClearAll();
    m_bSysAvl = false;
    m_bRmtStart = false;
}

void CSchedulerHwCtrlImpl::LclThreadExeCtrlMain() noexcept
{
    common::LogThreadStart("LclThreadExeCtrlMain");
    try {
        LclSetUpBoard();
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrlImpl::LclThreadExeCtrlMain ") + e.what());
    }
    m_bExcMode.store(true);
    (void)te::WaitForEvent(m_evStop.get(), te::INFINITE_WAIT);
    common::LogThreadEnd("LclThreadExeCtrlMain");
}

void CSchedulerHwCtrlImpl::LclSetUpBoard()
{
    (void)LclRegisterCallback();
    (void)m_dev.SetEmulation(m_bEmulation.load());
    if (!m_dev.Attach(nullptr))
        return;
    m_bAttached = true;
    if (IsStopAsked(m_evStop.get()) || !m_dev.InitAll(nullptr))
        return;
    if (IsStopAsked(m_evStop.get()) || !m_dev.SetRmtCtrl(m_rmtCtrl, nullptr))
        return;
    if (IsStopAsked(m_evStop.get()))
        return;
    (void)m_dev.StartRmtCtrl(nullptr);
}

bool CSchedulerHwCtrlImpl::LclRmtCtrlCallback(bool /*bChanged*/, const j5_hw::CJ5HwRmtStateIn& rmtIn,
                                              j5_hw::CJ5HwRmtStateOut* pRmtOut, void* pUser)
{
    auto* self = static_cast<CSchedulerHwCtrlImpl*>(pUser);
    if (self == nullptr)
        return false;
    try {
        std::lock_guard<std::mutex> lock(self->m_mtx);
        self->m_rmtIn = rmtIn;
        self->m_bSysAvl = rmtIn.IsActive(kRmtInSysAvl);
        // The start is latched: the scheduler may look long after the one tick of the edge.
        if (self->m_bRmtStartEnable && rmtIn.IsRisen(kRmtInStart))
            self->m_bRmtStart = true;
        if (pRmtOut != nullptr)
            *pRmtOut = self->m_rmtOut;
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CSchedulerHwCtrlImpl::LclRmtCtrlCallback ") + e.what());
        return false;
    }
    return true;
}

bool CSchedulerHwCtrlImpl::IsSysAvlActive() const
{
    if (!m_bExcMode.load())
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bSysAvl;
}

bool CSchedulerHwCtrlImpl::IsRmtStartActive() const
{
    if (!m_bExcMode.load())
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bRmtStart;
}

bool CSchedulerHwCtrlImpl::SetRmtStart(bool bRmtStart)
{
    if (!m_bExcMode.load())
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bRmtStart = bRmtStart;
    return true;
}

bool CSchedulerHwCtrlImpl::SigoutRmtOutAux(RMT_OUT eCode, bool bOn)
{
    if (!m_bExcMode.load())
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_rmtOut.SetState(eCode, bOn);
}

bool CSchedulerHwCtrlImpl::SetEmulationMode(bool bEmulation)
{
    std::lock_guard<std::mutex> lockRun(m_mtxRun);
    if (!m_dev.SetEmulation(bEmulation))
        return false;
    m_bEmulation.store(bEmulation);
    return true;
}
