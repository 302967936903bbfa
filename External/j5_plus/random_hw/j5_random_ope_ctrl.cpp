#include "random_hw/j5_random_ope_ctrl.h"

#include "com_system/com_iepe_stablevolt_info.h"
#include "common/log_line.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

using namespace j5_plus::random_hw;

namespace te = j5_plus::common::thread_event;
using j5_plus::com_system::CComEnvRmtSignal;
using j5_plus::j5_hw::CJ5HwDevCtrl;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;

namespace {

te::UniqueEvent MakeEvent(bool bManual)
{
    return te::UniqueEvent(te::CreateEventW(bManual, false));
}

// Owns the engine of the process. An engine whose control thread would not end at unload is
// given up rather than destroyed, because that thread still runs inside it.
struct CEngineHolder {
    std::unique_ptr<CJ5RandomOpeCtrl> pEngine;
    CEngineHolder() : pEngine(std::make_unique<CJ5RandomOpeCtrl>(MakeRandomHwOpeParts())) {}
    CEngineHolder(const CEngineHolder&) = delete;
    CEngineHolder& operator=(const CEngineHolder&) = delete;
    ~CEngineHolder()
    {
        if (pEngine && !pEngine->Shutdown()) {
            J5_LOG_ERROR(
                "CJ5RandomOpeCtrl: the control thread did not end at unload; the engine is left in place");
            (void)pEngine.release();
        }
    }
};

}  // namespace

bool j5_plus::random_hw::end_stat::IsAbort(END_STAT eStat)
{
    switch (static_cast<int32_t>(eStat)) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
    case 19:
    case 501:
        return true;
    default:
        return false;
    }
}

CJ5RandomOpeCtrl& j5_plus::random_hw::GetRandomOpeCtrl()
{
    static CEngineHolder s_holder;
    return *s_holder.pEngine;
}

CJ5RandomOpeCtrl::CJ5RandomOpeCtrl(CRandomHwOpeParts parts) : m_parts(std::move(parts))
{
    // Refused only while another board object of the process holds the board; the engine
    // then cannot set up until it is released, which the set-up reports as state 9.
    (void)m_dev.SetCallback(&LclOnStartCheck, this, &LclOnEndCheck, this, &LclOnOutFrame, this, &LclOnInFrame,
                            this, &LclOnRmtCtrlCallback, this);
    m_hEvEnd = MakeEvent(true);
    m_hEvStart = MakeEvent(false);
    m_hEvStartAck = MakeEvent(false);
    m_hEvOpeEnded = MakeEvent(false);
    m_hEvSetup = MakeEvent(false);
    m_hEvThreadEnd = MakeEvent(true);
}

CJ5RandomOpeCtrl::~CJ5RandomOpeCtrl()
{
    (void)Shutdown();
}

bool CJ5RandomOpeCtrl::SetParts(CRandomHwOpeParts parts)
{
    std::lock_guard lockCmd(m_mtxCmd);
    if (m_bSetupDone.load() || m_bThreadAlive.load() || m_thread.joinable())
        return false;
    m_parts = std::move(parts);
    return true;
}

bool CJ5RandomOpeCtrl::Shutdown()
{
    EndWrxCommunication();
    {
        std::unique_lock lockCmd(m_mtxCmd);
        if (!m_thread.joinable())
            return true;
        m_bEnding = true;
        // The run loop reads this once per pass and ends the operation at once; a board fault
        // would not do, since raising the fault line leaves the board's threads running.
        m_bStopUnload = true;
        if (m_bRunning.load()) {
            lockCmd.unlock();
            (void)te::WaitForEvent(m_hEvOpeEnded.get(), sm_ui32EventTimeOutMs);
            lockCmd.lock();
        }
        if (m_set.bRmtCtrl && m_bSetupDone.load())
            (void)m_dev.StopRmtCtrl(nullptr);
    }
    m_dev.StopIepeStableWait();
    (void)te::SetEvent(m_hEvEnd.get());
    if (te::WaitForEvent(m_hEvThreadEnd.get(), sm_ui32UnloadJoinTimeOutMs) != te::WAIT_RETURN_SIGNALED)
        return false;
    m_thread.join();
    if (m_dev.IsAttach() && m_bAttachedHere)
        (void)m_dev.Detach(nullptr);
    m_bAttachedHere = false;

    std::lock_guard lockCmd(m_mtxCmd);
    m_bSetupDone = false;
    m_bRunning = false;
    LclSetState(ope_stat::kNone);
    {
        std::lock_guard lockOut(m_mtxRmtOut);
        m_rmtOut.ClearAll();
    }
    m_bFault = false;
    m_bStopUnload = false;
    m_bEnding = false;
    return true;
}

// ---- Board callbacks ----

bool CJ5RandomOpeCtrl::LclOnStartCheck(bool* pbPause, void*)
{
    // The board never starts paused: the drive itself rises only when its generator is ready.
    if (pbPause != nullptr)
        *pbPause = false;
    return true;
}

bool CJ5RandomOpeCtrl::LclOnEndCheck(void*)
{
    return true;
}

bool CJ5RandomOpeCtrl::LclOnOutFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop,
                                     CJ5HwDevCtrl::DRV_STAT* peStat, void* pUser)
{
    auto* pThis = static_cast<CJ5RandomOpeCtrl*>(pUser);
    if (pi32Buf == nullptr || peStat == nullptr || pThis == nullptr || !pThis->m_parts.pCtrl)
        return false;
    int32_t iRamp = 1;
    const uint64_t ui64Cpu0 = CRandomHwCpuStat::ThreadCpuNs();
    const bool bResult = pThis->m_parts.pCtrl->OnOutFrame(pi32Buf, nFrame, bPause, bStop, &iRamp);
    pThis->m_cpuOut.Add(CRandomHwCpuStat::ThreadCpuNs() - ui64Cpu0);
    // The board knows only whether the drive is at rest; the ramp's rise, full level and fall
    // stay with the output stage, where the run loop reads them.
    *peStat = iRamp == 1 ? j5_hw::j5_hw_const_def::DRV_STAT_REST : j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
    return bResult;
}

bool CJ5RandomOpeCtrl::LclOnInFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop, void* pUser)
{
    auto* pThis = static_cast<CJ5RandomOpeCtrl*>(pUser);
    if (pi32Buf == nullptr || pThis == nullptr || !pThis->m_parts.pCtrl)
        return false;
    return pThis->m_parts.pCtrl->OnInFrame(pi32Buf, nFrame, bPause, bStop);
}

bool CJ5RandomOpeCtrl::LclOnRmtCtrlCallback(bool bChanged, const CJ5HwRmtStateIn& rmtIn,
                                            CJ5HwRmtStateOut* pRmtOut, void* pUser)
{
    auto* pThis = static_cast<CJ5RandomOpeCtrl*>(pUser);
    if (pThis == nullptr)
        return false;
    try {
        return pThis->LclOnRmtCtrl(bChanged, rmtIn, pRmtOut);
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("CJ5RandomOpeCtrl::LclOnRmtCtrl ") + e.what());
        return false;
    }
}

// ---- Commands ----

bool CJ5RandomOpeCtrl::TestBegin(const com_system::CComModuleInfo& moduleInfo, const random::CRandomDef& def,
                                 const random::CRandomOpeStat* pStat, const random::CRandomData* pData,
                                 const random::CRandomCtrlData* pCtrlData, bool bLevelIncDb)
{
    {
        std::lock_guard lockCmd(m_mtxCmd);
        if (m_bSetupDone.load() || m_bEnding.load() || m_bThreadAlive.load() || m_dev.IsAttach())
            return false;
        if (!def.GetCheckResult()) {
            J5_LOG_ERROR("CJ5RandomOpeCtrl::TestBegin refused: the definition was not checked");
            return false;
        }
        // A control thread that returned before its set-up (a status without head) is
        // collected here, so that a new one can start.
        if (m_thread.joinable())
            m_thread.join();

        m_bLevelIncDb = bLevelIncDb;
        if (!LclTakeTestBegin(moduleInfo, def, pStat, pData, pCtrlData))
            return false;

        for (const auto* pEv :
             {&m_hEvEnd, &m_hEvStart, &m_hEvStartAck, &m_hEvOpeEnded, &m_hEvSetup, &m_hEvThreadEnd})
            (void)te::ResetEvent(pEv->get());
        m_bFault = false;
        m_bRunning = false;
        m_bAttachedHere = false;
        LclSetState(ope_stat::kInitialising);
        (void)LclPushStatus();

        m_bThreadAlive = true;
        try {
            m_thread = std::thread([this] { ThreadExeCtrlMain(); });
        } catch (const std::exception& e) {
            m_bThreadAlive = false;
            LclSetState(ope_stat::kNone);
            J5_LOG_ERROR(std::string("CJ5RandomOpeCtrl::TestBegin ") + e.what());
            return false;
        }
    }
    // The outcome of the set-up shows in the state (1, 9 or 10), not in the result.
    (void)te::WaitForEvent(m_hEvSetup.get(), sm_ui32EventTimeOutMs);
    return true;
}

bool CJ5RandomOpeCtrl::TestEnd()
{
    {
        std::lock_guard lockCmd(m_mtxCmd);
        if (!m_bSetupDone.load() || m_bEnding.load() || m_bRunning.load())
            return false;
        // From here every command is refused; the lock is released before the join, so that a
        // remote contact that waits for it does not block the board's threads at `Detach`.
        m_bEnding = true;
        if (m_set.bRmtCtrl)
            (void)m_dev.StopRmtCtrl(nullptr);
    }
    (void)te::SetEvent(m_hEvEnd.get());
    if (m_thread.joinable())
        m_thread.join();
    for (const auto* pEv : {&m_hEvEnd, &m_hEvStart, &m_hEvStartAck, &m_hEvOpeEnded, &m_hEvSetup})
        (void)te::ResetEvent(pEv->get());

    // Only the board this engine attached is released: the board is one per process, and
    // another engine may hold it when this test's set-up failed to attach.
    bool bResult = false;
    if (m_bAttachedHere)
        bResult = m_dev.Detach(nullptr);
    m_bAttachedHere = false;

    std::lock_guard lockCmd(m_mtxCmd);
    m_bSetupDone = false;
    LclSetState(ope_stat::kNone);
    (void)LclPushStatus();
    {
        std::lock_guard lockOut(m_mtxRmtOut);
        m_rmtOut.ClearAll();
    }
    m_bFault = false;
    m_bEnding = false;
    return bResult;
}

bool CJ5RandomOpeCtrl::PrepExc(bool bFromRemote)
{
    std::lock_guard lockCmd(m_mtxCmd);
    if (m_bRunning.load() || m_bFault.load() || m_bAirflowCheck.load())
        return false;
    if (!LclIsTestBegun() || m_eOpeStat.load() == ope_stat::kReady)
        return true;
    if (bFromRemote)
        LclNotify(random::NOTIFY_RMT_PREP_EXC, nullptr);
    (void)m_dev.RefrectLedChStatus(false, nullptr);
    // A run that used up its test time starts the next one from the beginning; any other end
    // continues where it stopped.
    const bool bKeep = !(m_eOpeStat.load() == ope_stat::kEnded && m_eEndStat.load() == end_stat::kTimeUp);
    (void)LclPrepareExc(bKeep);
    LclSetState(ope_stat::kReady);
    LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TEST_END, false);
    LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_WAIT_START, true);
    m_bRealIoStarted = false;
    (void)LclPushStatus();
    (void)LclUpdateOpeData();
    return true;
}

bool CJ5RandomOpeCtrl::ExcStart(bool bKeepCtrl, bool bFromRemote,
                                const test_record::CTestRecordTestInfo& info)
{
    {
        std::lock_guard lockCmd(m_mtxCmd);
        if (!LclIsTestBegun() || m_bRunning.load() || m_bFault.load() ||
            m_eOpeStat.load() != ope_stat::kReady)
            return false;
        CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
        if (pCtrl == nullptr)
            return false;
        const int32_t iKind = m_set.iTestKind;
        if (!bKeepCtrl || !m_bResumeCtrl.load()) {
            pCtrl->DropXfr();
            double dLevel = 0.0;
            double dWiden = 0.0;
            pCtrl->GetLevel(&dLevel, &dWiden);
            (void)pCtrl->Restart(true, dLevel, dWiden, 0.0, {});
        } else if (iKind == 2 && m_parts.pSor) {
            m_parts.pSor->SetEqRestart();
        }
        if (bFromRemote) {
            LclNotify(random::NOTIFY_RMT_EXC_START, nullptr);
        } else {
            {
                // The energy-manager link's observer reads it under the engine lock.
                std::lock_guard lock(m_mtxLock);
                m_testInfo = info;
            }
            m_wrxLink.NotifyTestInfo();
        }
        (void)m_dev.RefrectLedChStatus(false, nullptr);
        (void)LclPrepareExc(true);
        if (iKind == 2 && m_parts.pSor && m_parts.pSor->GetBeginFreqUsed()) {
            m_parts.pSor->ClearBeginFreqUsed();
            std::lock_guard lock(m_mtxLock);
            InitSorDataIndex(m_iSorDirection.load(), true);
        }
        if (m_bSorRorStart0dB && m_dLevel.load() != 0.0 && !m_bSorRorStarted0dB.load()) {
            if (iKind == 2 && m_parts.pSor) {
                m_parts.pSor->SetSweepEnable(false);
            } else if (iKind == 3 || iKind == 4) {
                LclDisableBands();
                pCtrl->SetSweepEnableEngine(false);
                pCtrl->MergeWithoutBands();
            }
        }
        // Running from the grant on: a second start, a preparation or the end of the test
        // before the control thread has taken the request are refused, and a stop that
        // follows at once is taken.
        m_bRunning = true;
        (void)te::SetEvent(m_hEvStart.get());
    }
    return te::WaitForEvent(m_hEvStartAck.get(), sm_ui32EventTimeOutMs) == te::WAIT_RETURN_SIGNALED;
}

bool CJ5RandomOpeCtrl::ExcStop(int32_t i32StopMode)
{
    std::lock_guard lockCmd(m_mtxCmd);
    if (!m_bRunning.load() || m_bFault.load() || m_bStopOperator.load() || m_bStopShutdown.load() ||
        m_bStopEnergyManager.load() || m_bStopDaemonError.load())
        return false;
    switch (i32StopMode) {
    case STOP_MODE_SHUTDOWN:
        m_bStopShutdown = true;
        break;
    case STOP_MODE_DAEMON_ERROR:
        m_bStopDaemonError = true;
        break;
    default:
        m_bStopOperator = true;
        break;
    }
    if (m_set.iTestKind == 3 && !m_aBand.empty()) {
        std::lock_guard lock(m_mtxLock);
        if (m_aBand[0].tcTurnPause.IsActive())
            m_aBand[0].tcTurnPause.Stop();
    }
    return true;
}

bool CJ5RandomOpeCtrl::SetPause(bool bPause)
{
    std::lock_guard lockCmd(m_mtxCmd);
    if (!m_bRunning.load() || m_bFault.load() || m_bPauseOperator.load() == bPause)
        return false;
    m_bPauseOperator = bPause;
    return true;
}

bool CJ5RandomOpeCtrl::SetLevel(double dLevel, double dTolLooseAdj, bool bFromRemote)
{
    // A level that is not a number would end as full level: refuse it.
    if (!std::isfinite(dLevel) || !std::isfinite(dTolLooseAdj))
        return false;
    std::lock_guard lockCmd(m_mtxCmd);
    const OPE_STAT eStat = m_eOpeStat.load();
    if (!LclIsTestBegun() || m_bFault.load() || eStat == ope_stat::kNone || eStat == ope_stat::kEnded)
        return false;
    LclApplyLevel(dLevel, dTolLooseAdj, bFromRemote);
    return true;
}

// ---- Copies ----

bool CJ5RandomOpeCtrl::GetWrxCtrlStat(wrx_ctrl::CWrxCtrlStat* pStat) const
{
    if (pStat == nullptr)
        return false;
    return m_wrxLink.GetStat(pStat);
}

bool CJ5RandomOpeCtrl::GetStatusHead(random::CRandomOpeStatHead* pHead) const
{
    if (pHead == nullptr)
        return false;
    std::lock_guard lock(m_mtxLock);
    *pHead = *m_stat.GetOpeStatHeadPtr();
    return true;
}

bool CJ5RandomOpeCtrl::GetStatusData(random::CRandomOpeStat* pStat) const
{
    if (pStat == nullptr)
        return false;
    std::lock_guard lock(m_mtxLock);
    *pStat = m_stat;
    return true;
}

bool CJ5RandomOpeCtrl::GetOpeData(random::CRandomData* pData) const
{
    if (pData == nullptr)
        return false;
    std::lock_guard lock(m_mtxLock);
    *pData = m_data;
    return true;
}

bool CJ5RandomOpeCtrl::GetOpeDataLastSwpTurn(random::CRandomData* pData) const
{
    if (pData == nullptr)
        return false;
    std::lock_guard lock(m_mtxLock);
    *pData = m_dataLastSwpTurn;
    return true;
}

bool CJ5RandomOpeCtrl::SetNotifyCallback(random::NotifyCallback pfnNotify)
{
    if (pfnNotify == nullptr)
        return false;
    m_pfnNotify = pfnNotify;
    return true;
}

bool CJ5RandomOpeCtrl::SetEmulationMode(bool bEmulation)
{
    std::lock_guard lockCmd(m_mtxCmd);
    return m_dev.SetEmulation(bEmulation);
}

bool CJ5RandomOpeCtrl::GetEmulationMode() const
{
    return m_dev.GetEmulation();
}

bool CJ5RandomOpeCtrl::GetIepeStablevoltInfo(com_system::CComIepeStablevoltInfo* pInfo) const
{
    if (pInfo == nullptr)
        return false;
    return m_dev.GetIepeStablevoltInfo(pInfo);
}

void CJ5RandomOpeCtrl::StopIepeStableWait() const
{
    m_dev.StopIepeStableWait();
}

// ---- Shared helpers ----

void CJ5RandomOpeCtrl::LclSetState(OPE_STAT eStat)
{
    m_eOpeStat = eStat;
}

void CJ5RandomOpeCtrl::LclSetRmtOut(CComEnvRmtSignal::RMT_OUT eCode, bool bOn)
{
    std::lock_guard lockOut(m_mtxRmtOut);
    (void)m_rmtOut.SetState(eCode, bOn);
}

void CJ5RandomOpeCtrl::LclNotify(random::NOTIFY eCode, void* pPayload) const
{
    const random::NotifyCallback pfn = m_pfnNotify.load();
    if (pfn != nullptr)
        (void)pfn(eCode, pPayload);
}

void CJ5RandomOpeCtrl::LclUpdateSampleCount()
{
    if (m_parts.pCtrl)
        m_ui64SampleCount = m_ui64SampleCountBase + m_parts.pCtrl->GetSampleCount();
}

double CJ5RandomOpeCtrl::LclLinLevel() const
{
    // Amplitude decibels: 10^(dB / 20).
    return std::pow(10.0, m_dLevel.load() / 20.0);
}
