// The control thread: board set-up, preparation of a run and the wait for start requests.

#include "common/log_line.h"
#include "common/mat_mrf.h"
#include "common/millisecond_date.h"
#include "common/pthread_func.h"
#include "common/scaled_clock.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "random_hw/random_hw_abort_leds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>

using namespace j5_plus::random_hw;
using namespace std::chrono_literals;

namespace te = j5_plus::common::thread_event;
using j5_plus::com_system::CComEnvRmtSignal;
using j5_plus::j5_hw::CJ5HwDevCtrl;

namespace {

constexpr const char* kThreadName = "ThreadExeCtrlMain";
constexpr size_t kBoardFrames = 16;
constexpr size_t kPreWriteFrames = 6;
constexpr double kFrameSeconds = 0.02;
// Signal code of the contact output that shows a level change.
constexpr int32_t kRmtInfoLevelChange = 15;

}  // namespace

void CJ5RandomOpeCtrl::ThreadExeCtrlMain()
{
    // Whatever way the thread leaves, the engine must see it gone: `TestBegin` and unload wait
    // for this, and a run that never started must not block the end of the test.
    struct CExitMark {
        CJ5RandomOpeCtrl* pThis;
        ~CExitMark()
        {
            pThis->m_bRunning = false;
            pThis->m_bThreadAlive = false;
            (void)te::SetEvent(pThis->m_hEvThreadEnd.get());
        }
    } exitMark{this};

    try {
        (void)common::pthread_func::SetThreadPriorityFifo(common::pthread_func::PRIORITY_FIFO_HIGH);
        common::LogThreadStart(kThreadName);

        m_bAmpProb = m_def.GetDefProbabilityDensityEnable();
        const bool bLevelSchedule = m_set.bLevelSchedule;
        const std::vector<void*> aWait{m_hEvEnd.get(), m_hEvStart.get()};

        // A set-up that fails shows its state before `TestBegin` is released, so the client's
        // first status read after `TestBegin` already tells the failure.
        const auto setupFailed = [this] {
            CJ5HwDevCtrl::DEV_IRREG_STOP eReason = j5_hw::j5_hw_const_def::DEV_IRREG_STOP_NONE;
            (void)m_dev.IsIrregStop(&eReason);
            const int32_t iReason = static_cast<int32_t>(eReason);
            if (iReason == 25) {
                LclSetState(ope_stat::kInitEmgStop);
            } else {
                LclSetState(ope_stat::kInitFailed);
                if ((iReason >= 1 && iReason <= 14) || iReason == 17)
                    LclNotify(random::NOTIFY_SETUP_HW_ERROR, nullptr);
                else if (iReason >= 18 && iReason <= 20)
                    LclNotify(random::NOTIFY_SETUP_HW_FAULT, nullptr);
            }
            (void)LclPushStatus();
            LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TEST_MODE, true);
            m_bSetupDone = true;
        };
        const bool bStartUp = LclStartUp();
        if (!bStartUp)
            setupFailed();
        (void)te::SetEvent(m_hEvSetup.get());

        bool bSetupOk = false;
        if (bStartUp) {
            CRandomHwCtrlParts& ctrl = *m_parts.pCtrl;
            m_aAnaCh.clear();
            if (m_bAmpProb) {
                const auto& inp = m_def.GetDefInpChList();
                const auto& aAna = m_def.GetDefProbabilityDensity().GetAnalysisChElmIndex();
                for (uint64_t i = 0; i < aAna.GetNum(); ++i) {
                    // Position among the used channels: channels of mode 0 before it are not used.
                    size_t nUnused = 0;
                    for (uint64_t k = 0; k < aAna[i]; ++k)
                        if (static_cast<int32_t>(inp.GetInpCh(k).GetInpChMode()) == 0)
                            ++nUnused;
                    m_aAnaCh.push_back(static_cast<size_t>(aAna[i]) - nUnused);
                }
                ctrl.SetupAmpProb(true, m_dMaxRefRms, m_def.GetDefProbabilityDensity().GetAnalysisTime(),
                                  m_aAnaCh);
            } else {
                ctrl.SetupAmpProb(false, 0.0, 0, {});
            }
            m_bPermitLatched = false;
            m_bPermitLatchRequest = true;
            if (m_set.bRmtCtrl)
                bSetupOk = m_dev.StartRmtCtrl(nullptr);
            else
                bSetupOk = true;
            if (bSetupOk && m_dev.EnableOutput(nullptr)) {
                LclSetState(ope_stat::kSettling);
                (void)LclPushStatus();
                common::SleepFor(100ms);
                bSetupOk = m_dev.Calibration(nullptr) && LclPrepareExc(m_bResumeStat.load());
            } else {
                bSetupOk = false;
            }
        }
        if (bSetupOk) {
            m_bSetupDone = true;
            LclSetState(ope_stat::kReady);
            LclUpdateSampleCount();
            if (bLevelSchedule) {
                CScheduleElm elm;
                (void)LclQuerySchedule(&elm);
                LclApplyLevel(elm.dLevel, elm.dTolLooseAdj, false);
            }
            (void)LclPushStatus();
            (void)LclUpdateOpeData();
            LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TEST_MODE, true);
            LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_WAIT_START, true);
            if (!m_bLevelIncDb.load() && m_dLevelIncUnit.load() == 0.0) {
                const double dLin = LclLinLevel();
                if (dLin != 0.0) {
                    std::lock_guard lock(m_mtxLock);
                    m_dLevelIncUnit = 0.1 * m_stat.GetOpeStatRefPtr()->GetRms() / dLin;
                    m_stat.GetOpeStatHeadPtr()->SetLevelInc(m_dLevelIncUnit.load());
                }
            }
        } else if (bStartUp) {
            setupFailed();
        }

        for (;;) {
            m_bRunning = false;
            uint64_t ui64Index = 0;
            const auto eWait = te::WaitForMultipleEvents(aWait, false, te::INFINITE_WAIT, &ui64Index);
            if (eWait != te::WAIT_RETURN_SIGNALED)
                continue;
            if (ui64Index == 0) {
                if (m_bAttachedHere)
                    (void)m_dev.DisableOutput(nullptr);
                break;
            }
            // A start request.
            m_bRunning = true;
            LclSetExcStartTime();
            LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_WAIT_START, false);
            m_bResumeStat = false;
            (void)te::SetEvent(m_hEvStartAck.get());
            if (!m_dev.ResetDevFault(nullptr)) {
                m_eEndStat = end_stat::kHwError;
                m_bFault = true;
                LclSetState(ope_stat::kEnded);
                (void)LclPushStatus();
                (void)te::SetEvent(m_hEvOpeEnded.get());
                continue;
            }
            LclExeExcitation();
            if (m_eEndStat.load() != end_stat::kHwError && m_bStable.load() && m_parts.pCtrl &&
                m_parts.pCtrl->IsXfrHeld())
                m_bResumeCtrl = true;
            LclSetState(ope_stat::kEnded);
            LclSaveToneIndices();
            (void)LclPushStatus();
            LclBlinkAbortLeds();
            (void)te::SetEvent(m_hEvOpeEnded.get());
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("ThreadExeCtrlMain ") + e.what());
        m_bFault = true;
        m_bSetupDone = true;
        (void)te::SetEvent(m_hEvSetup.get());
        (void)te::SetEvent(m_hEvOpeEnded.get());
    }
    common::LogThreadEnd(kThreadName);
}

bool CJ5RandomOpeCtrl::LclStartUp()
{
    if (!m_parts.pCtrl)
        return false;
    CRandomHwCtrlParts& ctrl = *m_parts.pCtrl;
    if (!m_dev.Attach(nullptr))
        return false;
    m_bAttachedHere = true;
    if (!m_dev.InitAll(nullptr))
        return false;

    CJ5HwDevCtrl::SizeArray aOutOrder;
    CJ5HwDevCtrl::SizeArray aInpOrder;
    if (!m_dev.SetCh(m_moduleInfo, &m_envExcSys, m_envInp, &aOutOrder, &aInpOrder, nullptr))
        return false;
    m_set.aInpOrder.assign(aInpOrder.begin(), aInpOrder.end());
    if (!m_dev.SetFs(m_set.eFsamp, &m_set.eOvsRat, false, nullptr))
        return false;
    if (!m_dev.RefrectChCond(nullptr) || !m_dev.RefrectLedChStatus(false, nullptr))
        return false;

    m_bRmtOutLevelChange = false;
    if (m_set.bRmtCtrl) {
        const auto& rmt = m_def.GetDefTestKind().GetEnvRmtCtrl();
        if (!m_dev.SetRmtCtrl(rmt, nullptr))
            return false;
        for (size_t i = 0; i < 8; ++i)
            if (rmt.GetRmtOutByIndex(i).GetRmtInfo() == kRmtInfoLevelChange)
                m_bRmtOutLevelChange = true;
    } else if (!m_dev.ClearRmtCtrl(nullptr)) {
        return false;
    }

    const uint32_t ui32Ovs = common::CMatMrf::ConvCodeToOvsRat(m_set.eOvsRat);
    if (ui32Ovs == 0)
        return false;
    const double dLen = std::ceil(static_cast<double>(ui32Ovs) * m_set.dFs * kFrameSeconds);
    m_set.nFrameLen = std::max<size_t>(static_cast<size_t>(dLen), CJ5HwDevCtrl::sm_uipMinDmaFramePoint);
    m_set.nFrames = kBoardFrames;
    m_set.nRespDelay = m_dev.GetRespDelay(nullptr);

    if (!ctrl.SetupDriveSource(m_def, m_set, m_bResumeStat.load()) || !ctrl.SetupFramePath(m_def, m_set))
        return false;
    if (!m_dev.SetFrameNum(kBoardFrames, m_set.nFrameLen, kPreWriteFrames, true, nullptr))
        return false;
    common::SleepFor(500ms);
    return true;
}

bool CJ5RandomOpeCtrl::LclPrepareExc(bool bKeep)
{
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    if (pCtrl == nullptr)
        return false;
    const int32_t iKind = m_set.iTestKind;
    if (iKind < 1 || iKind > 4)
        return false;

    // 2: every request and check of the last run.
    for (auto* pFlag : {&m_bStopOperator, &m_bStopExtDevice, &m_bStopShutdown, &m_bStopEnergyManager,
                        &m_bStopDaemonError, &m_bPauseOperator, &m_bPauseRemote, &m_bHeadPause, &m_bStable,
                        &m_bLoopInhib, &m_bDataCancel, &m_bRmtOut5, &m_bRunLoopCheck, &m_bCtrlAlarm})
        *pFlag = false;
    m_eEndStat = end_stat::kNone;
    m_dRealCpuLoad = 0.0;
    for (auto& b : m_aDmaLoad)
        b = 0;
    m_run = CRunState{};
    m_bExcSysReady = true;

    // 3: a fresh start of the elapsed time, counters and sweeps.
    if (!bKeep) {
        m_ui32LoopCount = 0;
        m_bResumeStat = false;
        std::lock_guard lock(m_mtxLock);
        m_ui32Elapsed = 0;
        m_tcElapsed.Reset(0.0);
        if (iKind == 2) {
            m_data.GetDataSorPtr()->Clear();
            SetSorDataDirection();
            InitSorDataIndex(m_iSorDirection.load(), false);
            SetSorLevelData(LclLinLevel(), true);
        } else if (iKind == 3) {
            const int32_t iMode = static_cast<int32_t>(m_def.GetDefRorNbr().GetDirectMode());
            if (iMode == 17 || iMode == 33)
                m_aBand[0].iDirection = 1;
            else if (iMode == 18 || iMode == 34)
                m_aBand[0].iDirection = 2;
            else
                return false;
        }
        for (auto& band : m_aBand) {
            band.bTurnPause = false;
            band.bTimeUp = false;
            band.ui32Interval = 0;
            band.ui32TurnPauseElp = 0;
            band.tcTurnPause.Reset(0.0);
        }
        m_bSorRorStarted0dB = false;
    }

    // 4, 5: the control core back to its first phase (or equalisation with a held transfer
    // function) and the sweeps to their start.
    std::fill(m_aObsDrive.begin(), m_aObsDrive.end(), 0.0);
    pCtrl->ClearAverages();
    if (!bKeep) {
        std::lock_guard lock(m_mtxLock);
        auto* pHead = m_stat.GetOpeStatHeadPtr();
        const auto eStat = pHead->GetOpeStat();
        const double dCurLevel = pHead->GetCurLevel();
        const double dLevel = pHead->GetLevel();
        const double dLevelInc = pHead->GetLevelInc();
        m_stat.Clear();
        pHead->SetOpeStat(eStat);
        pHead->SetCurLevel(dCurLevel);
        pHead->SetLevel(dLevel);
        pHead->SetLevelInc(dLevelInc);
    }
    const double dLevel = m_dLevel.load();
    (void)pCtrl->Restart(bKeep, dLevel, 0.0, 0.0, {});
    std::vector<double> aBandFreq;
    double dBaseFreq = 0.0;
    if (iKind == 2 && m_parts.pSor) {
        m_parts.pSor->SetLevel(m_def, !bKeep, LclLinLevel());
    } else if (iKind == 3) {
        dBaseFreq = m_parts.pRor->NextSweep(&m_aRorNbr[0], bKeep);
        m_aBand[0].dFreq = dBaseFreq;
    } else if (iKind == 4) {
        for (size_t j = 0; j < m_aBand.size(); ++j) {
            m_aBand[j].dFreq = m_parts.pRor->NextSweep(&m_aRorNbr[j], bKeep);
            aBandFreq.push_back(m_aBand[j].dFreq);
        }
    }
    (void)pCtrl->Restart(bKeep, dLevel, 0.0, dBaseFreq, aBandFreq);
    LclSnapshotBands();

    // 6: the level schedule back to its first element.
    m_dTolLooseAdj = 0.0;
    if (m_set.bLevelSchedule && !bKeep) {
        m_levelSchedule.Rewind();
        CScheduleElm elm;
        (void)LclQuerySchedule(&elm);
        m_dLevel = std::clamp(elm.dLevel, sm_dLevelMin, sm_dLevelMax);
        m_dTolLooseAdj = elm.dTolLooseAdj;
        pCtrl->MarkLevelChanged();
        pCtrl->SetLevel(m_dLevel.load(), elm.dTolLooseAdj);
        {
            std::lock_guard lock(m_mtxLock);
            m_stat.GetOpeStatHeadPtr()->SetLevel(m_dLevel.load());
        }
        m_bStable = false;
        (void)LclPushStatus();
    }

    // 7: the drive path back to its start.
    pCtrl->GetObsRange(m_aObsDrive, m_aObsBandMap);
    pCtrl->ClearCachedPhase();
    pCtrl->ResetDriveSource(bKeep);
    pCtrl->ResetFramePath();
    for (auto eCode :
         {CComEnvRmtSignal::RMT_OUT_SIGNAL_OUT, CComEnvRmtSignal::RMT_OUT_PAUSE,
          CComEnvRmtSignal::RMT_OUT_AT_0DB, CComEnvRmtSignal::RMT_OUT_ALARM, CComEnvRmtSignal::RMT_OUT_ABORT})
        LclSetRmtOut(eCode, false);
    std::fill(m_aRespCf.begin(), m_aRespCf.end(), 0.0);
    m_bWrxSelfCheck1 = false;
    m_bWrxSelfCheck2 = false;
    // The run starts with schedule entry 0, or the level schedule's element.
    m_wrxLink.SetScheduleIndex(m_set.bLevelSchedule ? static_cast<int32_t>(m_levelSchedule.GetElmIndex())
                                                    : 0);
    return true;
}

void CJ5RandomOpeCtrl::LclSetExcStartTime()
{
    int64_t i64Sec = 0;
    uint32_t ui32Msec = 0;
    if (!common::millisecond_date::GetMilloSecDate(&i64Sec, &ui32Msec))
        return;
    std::lock_guard lock(m_mtxLock);
    auto* pHead = m_stat.GetOpeStatHeadPtr();
    pHead->SetExcStartTime(i64Sec);
    pHead->SetExcStartMsec(ui32Msec);
}

void CJ5RandomOpeCtrl::LclApplyLevel(double dLevel, double dTolLooseAdj, bool bFromRemote)
{
    double dClamped = dLevel;
    if (!(dClamped < sm_dLevelMax))
        dClamped = sm_dLevelMax;  // also a level that is not a number
    else if (dClamped < sm_dLevelMin)
        dClamped = sm_dLevelMin;
    m_dLevel = dClamped;
    m_dTolLooseAdj = dTolLooseAdj;
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    if (pCtrl != nullptr) {
        pCtrl->MarkLevelChanged();
        pCtrl->SetLevel(dClamped, dTolLooseAdj);
    }
    const double dLin = LclLinLevel();
    if (m_bAmpProb && pCtrl != nullptr)
        pCtrl->RescaleAmpProb(dLin);
    {
        std::lock_guard lock(m_mtxLock);
        m_stat.GetOpeStatHeadPtr()->SetLevel(dClamped);
        m_bStable = false;
        if (m_set.iTestKind == 2) {
            if (m_parts.pSor)
                m_parts.pSor->SetRequestedLevel(m_def, dLin, m_bRunning.load());
            SetSorLevelData(dLin, false);
        }
    }
    if (!m_bRunning.load())
        LclUpdateSampleCount();
    (void)LclPushStatus();
    if (!m_set.bLevelSchedule)
        LclNotify(bFromRemote ? random::NOTIFY_RMT_LEVEL_CHANGE : random::NOTIFY_LEVEL_CHANGE, &dClamped);
    if (m_bRmtOutLevelChange) {
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_LEVEL_CHANGED, true);
        std::lock_guard lockOut(m_mtxRmtOut);
        m_tcLevelChange.Reset(0.0);
        m_tcLevelChange.Start();
    }
}

// The red LEDs of the input channels that ended the run, from a copy of the status.
void CJ5RandomOpeCtrl::LclBlinkAbortLeds()
{
    random::CRandomOpeStat stat;
    {
        std::lock_guard lock(m_mtxLock);
        stat = m_stat;
    }
    BlinkAbortLeds(m_dev, m_def, stat, m_eEndStat.load());
}
