// One operation: start, the frame loop with pause and stop handling, and its end status.

#include "common/scaled_clock.h"
#include "random_hw/j5_random_ope_ctrl.h"
#include "random_hw/j5_random_ope_end_stat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

using namespace j5_plus::random_hw;

using j5_plus::com_system::CComEnvRmtSignal;
using j5_plus::j5_hw::CJ5HwDevCtrl;

namespace {

// Ramp states of the drive output stage.
constexpr int32_t kRampStopped = 1;
constexpr int32_t kRampRising = 2;
constexpr int32_t kRampFull = 3;
constexpr int32_t kRampFalling = 4;

constexpr double kCpuLoadPeriod = 1.0 / 3.0;  // s
constexpr double kLoadBusy = 0.01;            // s
constexpr double kLoadSleep = 0.006;          // s

}  // namespace

void CJ5RandomOpeCtrl::LclSetStateFromPhase()
{
    const int32_t iPhase = m_parts.pCtrl ? m_parts.pCtrl->GetPhase() : 0;
    switch (iPhase) {
    case 1:
        LclSetState(ope_stat::kLoopCheck);
        break;
    case 2:
    case 3:
        LclSetState(ope_stat::kInitMeasure);
        break;
    case 4:
        LclSetState(ope_stat::kInitEqu);
        break;
    default:
        LclSetState(ope_stat::kRunning);
        break;
    }
}

// The first condition that stops a run decides its end status: a stop that the operator
// gives while an abort ramps the drive down must not hide the abort.
void CJ5RandomOpeCtrl::LclEnterStopPhase(int32_t iCause)
{
    m_run.bStopPhase = true;
    if (m_run.iFirstCause == STOP_CAUSE_NONE)
        m_run.iFirstCause = iCause;
}

// The operator's switches reach the bands under the command mutex; so does the run loop.
void CJ5RandomOpeCtrl::LclDisableBands()
{
    std::lock_guard lockCmd(m_mtxCmd);
    for (auto& band : m_aRorNbr)
        (void)band.Disable();
}

void CJ5RandomOpeCtrl::LclEnableBands()
{
    std::lock_guard lockCmd(m_mtxCmd);
    for (auto& band : m_aRorNbr)
        (void)band.Enable();
}

CRandomHwLevelSchedule::ELM_STAT CJ5RandomOpeCtrl::LclQuerySchedule(CScheduleElm* pElm)
{
    CScheduleElm elm;
    const CRandomHwLevelSchedule::ELM_STAT eStat = m_levelSchedule.Query(
        &elm.ui64Index, &elm.dElmElapsed, &elm.dTotalElapsed, &elm.dLevel, &elm.dTolLooseAdj);
    const auto& sched = m_def.GetDefBase().GetDefLevelSchedule();
    if (elm.ui64Index < sched.GetElmNum())
        elm.dElmTime = sched.GetElmByIndex(elm.ui64Index).GetTime();
    {
        std::lock_guard lock(m_mtxLock);
        m_schedElm = elm;
    }
    *pElm = elm;
    return eStat;
}

void CJ5RandomOpeCtrl::LclSetBandSweepEnable(bool bEnable)
{
    if (m_parts.pCtrl)
        m_parts.pCtrl->SetSweepEnableEngine(bEnable);
}

void CJ5RandomOpeCtrl::LclExeExcitation()
{
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    if (pCtrl == nullptr)
        return;
    CRandomHwSorParts* pSor = m_parts.pSor.get();
    const int32_t iKind = m_set.iTestKind;
    const bool bSched = m_set.bLevelSchedule;
    const bool bAux = m_def.GetDefAuxEnable();
    const bool bStopAuxInPause = bAux && m_def.GetDefAux().GetStopAuxOutInPause();
    using IRREG = CJ5HwDevCtrl::DEV_IRREG_STOP;
    const IRREG kNoReason = j5_hw::j5_hw_const_def::DEV_IRREG_STOP_NONE;
    const auto boardReason = [this] {
        CJ5HwDevCtrl::DEV_IRREG_STOP eReason = j5_hw::j5_hw_const_def::DEV_IRREG_STOP_NONE;
        (void)m_dev.IsIrregStop(&eReason);
        return eReason;
    };

    // ---- Start ----
    m_run = CRunState{};
    m_run.bPauseOnStart = m_def.GetDefBase().GetOpePause();
    LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TEST_RUN, true);
    LclSetStateFromPhase();
    m_bRunning = true;
    const bool bWaitFor0dB = m_bSorRorStart0dB;
    if (iKind == 2 && pSor != nullptr) {
        if (m_bResumeCtrl.load())
            pSor->SetEqRestart();
        if (pCtrl->GetPhase() == 5 && (!bWaitFor0dB || m_dLevel.load() == 0.0)) {
            pSor->SetSweepEnable(true);
            m_bSorRorStarted0dB = true;
        }
    } else if (iKind == 3 || iKind == 4) {
        std::lock_guard lockCmd(m_mtxCmd);
        std::lock_guard lock(m_mtxLock);
        for (size_t j = 0; j < m_aBand.size(); ++j) {
            m_aBand[j].dFreq = m_aRorNbr[j].GetFreq();
            if (iKind == 3)
                pCtrl->SetBaseFreq(m_aBand[j].dFreq);
            else
                pCtrl->SetBandFreq(j, m_aBand[j].dFreq);
        }
    }
    pCtrl->GetObsRange(m_aObsDrive, m_aObsBandMap);
    if (!m_dev.BeginOperation(nullptr)) {
        LclRunEnd(boardReason());
        return;
    }
    pCtrl->SetDriveSpec(m_aObsDrive, m_aObsBandMap, false, true, m_dLevel.load());
    pCtrl->Prefill();
    if (!m_bExcSysReady.load()) {
        m_run.bExcSysFault = true;
        LclEnterStopPhase(STOP_CAUSE_EXC_SYS);
        LclRunEnd(kNoReason);
        return;
    }
    if (m_bPauseOperator.load() || m_bPauseRemote.load()) {
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_PAUSE, true);
        m_bHeadPause = true;
    }
    (void)LclPushStatus();
    int32_t iRamp = pCtrl->GetRampState();
    if (!pCtrl->ClearAuxLevelOut(m_dev, m_def)) {
        LclRunEnd(kNoReason);
        return;
    }
    m_bBandFreqChanged = true;
    m_bStable = false;
    m_run.bNewFrame = true;
    m_bWrxSelfCheck1 = false;
    m_bWrxSelfCheck2 = false;
    m_run.cpuTimer.Reset();
    // No frame callback runs before real input and output start.
    m_cpuCtrl.Reset();
    m_cpuOut.Reset();
    m_run.ui64CtrlCpuNs = 0;
    m_waitTimer.SetLoadControlCondition(kLoadBusy, kLoadSleep);
    (void)m_dev.PauseRealOut(nullptr);
    if (!m_dev.StartRealIo(nullptr)) {
        LclRunEnd(boardReason());
        return;
    }
    (void)m_dev.GetRealOpeTime(&m_run.ui64PrevInTime, &m_run.ui64PrevOutTime);
    m_bRealIoStarted = true;
    bool bSchedStarted = false;

    // ---- Frame loop ----
    for (;;) {
        (void)LclPushStatus();
        if (m_run.bNewResult) {
            if (bAux) {
                std::lock_guard lock(m_mtxLock);
                (void)pCtrl->AuxLevelOut(m_dev, m_def, m_stat);
            }
            (void)LclUpdateOpeData();
        }

        // Processing load of the board's wave threads, every third of a second.
        double dElapsed = 0.0;
        if (m_run.cpuTimer.Restart(kCpuLoadPeriod, &dElapsed)) {
            uint64_t ui64In = 0;
            uint64_t ui64Out = 0;
            if (m_dev.GetRealOpeTime(&ui64In, &ui64Out) && dElapsed > 0.0) {
                const double dLoad = (static_cast<double>(ui64In - m_run.ui64PrevInTime) +
                                      static_cast<double>(ui64Out - m_run.ui64PrevOutTime)) *
                                     1e-9 / dElapsed;
                m_dRealCpuLoad = (dLoad + m_run.dPrevLoad1 + m_run.dPrevLoad2) / 3.0;
                m_run.dPrevLoad2 = m_run.dPrevLoad1;
                m_run.dPrevLoad1 = dLoad;
                m_run.ui64PrevInTime = ui64In;
                m_run.ui64PrevOutTime = ui64Out;
            }
        }
        // The board answers (capacity, worst of its last 50 polls, worst since the run
        // started); the head shows the worst, the present and the capacity.
        const auto inLoad = m_dev.GetInputDMALoadInfo();
        const auto outLoad = m_dev.GetOutputDMALoadInfo();
        m_aDmaLoad[0] = std::get<2>(inLoad);
        m_aDmaLoad[1] = std::get<1>(inLoad);
        m_aDmaLoad[2] = std::get<0>(inLoad);
        m_aDmaLoad[3] = std::get<2>(outLoad);
        m_aDmaLoad[4] = std::get<1>(outLoad);
        m_aDmaLoad[5] = std::get<0>(outLoad);
        (void)m_waitTimer.LoadControlWait();

        const IRREG eReason = boardReason();
        if (eReason != kNoReason) {
            LclRunEnd(eReason);
            return;
        }
        if (m_bStopUnload.load()) {
            LclRunEnd(kNoReason);
            return;
        }
        iRamp = pCtrl->GetRampState();

        if (m_run.bStopPhase) {
            if (iRamp == kRampRising || iRamp == kRampFull) {
                {
                    std::lock_guard lock(m_mtxLock);
                    if (m_tcElapsed.IsActive())
                        m_tcElapsed.Stop();
                }
                if (iKind == 3 || iKind == 4)
                    LclDisableBands();
                (void)m_dev.PauseRealOut(nullptr);
                m_bWrxSelfCheck1 = false;
                m_bWrxSelfCheck2 = false;
            } else if (iRamp == kRampStopped) {
                LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_SIGNAL_OUT, false);
                m_bRmtOut5 = false;
                LclRunEnd(kNoReason);
                return;
            }
            m_autoLevelUp.ToWait();
            if (bSched)
                (void)m_levelSchedule.Hold();
            if (iKind == 2 && pSor != nullptr)
                pSor->CopyLastResponse();
            m_run.bNewResult = false;
            continue;
        }
        if (!m_bExcSysReady.load()) {
            m_run.bExcSysFault = true;
            LclEnterStopPhase(STOP_CAUSE_EXC_SYS);
            continue;
        }
        if (m_bStopOperator.load()) {
            LclEnterStopPhase(STOP_CAUSE_OPERATOR);
            continue;
        }
        if (m_bStopShutdown.load()) {
            LclEnterStopPhase(STOP_CAUSE_SHUTDOWN);
            continue;
        }
        if (m_bStopEnergyManager.load()) {
            LclEnterStopPhase(STOP_CAUSE_ENERGY_MANAGER);
            continue;
        }
        if (m_bStopDaemonError.load()) {
            LclEnterStopPhase(STOP_CAUSE_DAEMON_ERROR);
            continue;
        }
        if (m_bStopExtDevice.load()) {
            LclEnterStopPhase(STOP_CAUSE_EXT_DEVICE);
            continue;
        }

        // ---- Pause handling ----
        const bool bPauseReq = m_bPauseOperator.load() || m_bPauseRemote.load();
        const bool bHeld0dB = bWaitFor0dB && m_dLevel.load() != 0.0 && !m_bSorRorStarted0dB.load();
        if (!bPauseReq && !m_run.bTransition1 && !m_run.bTransition2) {
            if (iRamp == kRampStopped || iRamp == kRampFalling) {
                (void)m_dev.ResumeRealOut(nullptr);
                m_bHeadPause = false;
            }
            if (!m_bHeadPause.load() && !m_bRmtOut5.load()) {
                LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_SIGNAL_OUT, true);
                m_bRmtOut5 = true;
                LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_PAUSE, false);
            }
            if (!m_run.bElpStarted && iRamp == kRampFull) {
                (void)m_autoLevelUp.Resume();
                if (bSched && bSchedStarted &&
                    m_levelSchedule.GetState() == CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED)
                    (void)m_levelSchedule.Start();
                if ((iKind == 3 || iKind == 4) && !bHeld0dB)
                    LclEnableBands();
                m_run.bElpStarted = true;
                m_bWrxSelfCheck1 = true;
            }
            if (bWaitFor0dB && m_run.bElpStarted && m_dLevel.load() == 0.0 && !m_bSorRorStarted0dB.load()) {
                if (iKind == 2 && pSor != nullptr) {
                    pSor->SetSweepEnable(true);
                } else if (iKind == 3 || iKind == 4) {
                    LclEnableBands();
                    LclSetBandSweepEnable(true);
                }
                m_bSorRorStarted0dB = true;
            }
        } else {
            if (bPauseReq && bStopAuxInPause)
                (void)pCtrl->ClearAuxLevelOut(m_dev, m_def);
            m_run.bElpStarted = false;
            if (iRamp == kRampRising || iRamp == kRampFull) {
                (void)m_autoLevelUp.Pause();
                if (bSched)
                    (void)m_levelSchedule.Hold();
                {
                    std::lock_guard lock(m_mtxLock);
                    if (iKind == 1 && m_tcElapsed.IsActive())
                        m_tcElapsed.Stop();
                }
                if (iKind == 3 || iKind == 4)
                    LclDisableBands();
                (void)m_dev.PauseRealOut(nullptr);
                if (bPauseReq)
                    LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_PAUSE, true);
                m_run.bNewResult = false;
                m_bHeadPause = true;
                m_bWrxSelfCheck1 = false;
                m_bWrxSelfCheck2 = false;
                continue;
            }
            if (iRamp == kRampStopped) {
                if (m_run.bTransition1) {
                    // The output is down: hand the initial drive over, then let it rise again
                    // once the drive generator has settled on it.
                    m_run.bTransition1 = false;
                    m_run.bTransition2 = true;
                    pCtrl->SetDriveSpec(m_aObsDrive, m_aObsBandMap, false, true, m_dLevel.load());
                    continue;
                }
                if (m_run.bTransition2) {
                    if (!pCtrl->IsDriveReady())
                        continue;
                    m_run.bTransition2 = false;
                }
                LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_SIGNAL_OUT, false);
                m_bRmtOut5 = false;
            }
        }

        // ---- Main step ----
        if (m_autoLevelUp.IsEnabled()) {
            double dNew = 0.0;
            if (m_autoLevelUp.IsStepDue(m_dLevel.load(), &dNew))
                LclApplyLevel(dNew, 0.0, false);
        }
        if (bSched) {
            CScheduleElm elm;
            m_run.eSchedule = LclQuerySchedule(&elm);
            if (m_run.eSchedule == CRandomHwLevelSchedule::ELM_STAT_DONE_LAST) {
                m_run.bTimeUp = true;
                LclEnterStopPhase(STOP_CAUSE_TIME_UP);
                continue;
            }
        }
        if (iKind == 1 && !bSched) {
            if (!m_set.bInfinite) {
                std::lock_guard lock(m_mtxLock);
                const uint64_t ui64Sec = m_tcElapsed.GetElapsed64();
                m_ui32Elapsed = static_cast<uint32_t>(std::min<uint64_t>(ui64Sec, UINT32_MAX));
                if (ui64Sec >= m_set.ui32TestTime) {
                    if (m_tcElapsed.IsActive())
                        m_tcElapsed.Stop();
                    m_tcElapsed.Reset(static_cast<double>(m_set.ui32TestTime));
                    m_ui32Elapsed = m_set.ui32TestTime;
                    m_run.bTimeUp = true;
                    LclEnterStopPhase(STOP_CAUSE_TIME_UP);
                    continue;
                }
            } else {
                std::lock_guard lock(m_mtxLock);
                m_ui32Elapsed =
                    static_cast<uint32_t>(std::min<uint64_t>(m_tcElapsed.GetElapsed64(), UINT32_MAX));
            }
        } else if (iKind == 2 && pSor != nullptr) {
            if (m_run.bNewResult) {
                pCtrl->GetCtrlXfr(m_aSorCtrlXfr, m_aSorXfrRe, m_aSorXfrIm);
                pSor->SetDriveResponse(m_aSorCtrlXfr, m_aSorXfrRe, m_aSorXfrIm);
            }
            pSor->SetMeasureRequest(m_run.bNewResult);
            m_run.bToneAlarm = pSor->GetAlarm();
            if (m_bStable.load() && (!bWaitFor0dB || m_dLevel.load() == 0.0)) {
                pSor->SetSweepEnable(true);
                m_bSorRorStarted0dB = true;
            }
            if (pSor->IsTestOver()) {
                m_run.bTimeUp = true;
                LclEnterStopPhase(STOP_CAUSE_TIME_UP);
                continue;
            }
        } else if (iKind == 3 || iKind == 4) {
            if (LclBandSweepStep())
                continue;
        }
        if (bSched && m_run.eSchedule == CRandomHwLevelSchedule::ELM_STAT_DONE) {
            (void)m_levelSchedule.Advance();
            CScheduleElm elm;
            m_run.eSchedule = LclQuerySchedule(&elm);
            LclApplyLevel(elm.dLevel, elm.dTolLooseAdj, false);
            uint64_t ui64Index = elm.ui64Index;
            LclNotify(random::NOTIFY_LEVEL_SCHEDULE_NEXT, &ui64Index);
        }

        CRandomHwOpeDriveResult drive;
        const uint64_t ui64DriveCpu0 = CRandomHwCpuStat::ThreadCpuNs();
        if (pCtrl->UpdateDrive(m_aObsDrive, m_aObsBandMap, m_run.bNewResult, m_bBandChange, &drive)) {
            // One control update: the blocks' analysis since the last update and this drive.
            m_cpuCtrl.Add(m_run.ui64CtrlCpuNs + (CRandomHwCpuStat::ThreadCpuNs() - ui64DriveCpu0));
            m_run.ui64CtrlCpuNs = 0;
            m_bStable = drive.bCtrlRunning;
            m_bBandChange = false;
            if (drive.bInitialDrive) {
                m_run.bTransition1 = true;
                continue;
            }
            pCtrl->SetAmpProbAccum(false);
            m_bWrxSelfCheck2 = false;
            pCtrl->SetDriveSpec(m_aObsDrive, m_aObsBandMap, true, drive.bSettleRestart, m_dLevel.load());
        } else {
            m_bStable = drive.bCtrlRunning;
        }
        if (iKind == 1) {
            // The test time of a plain random test counts only at full level under control.
            const bool bCount =
                iRamp == kRampFull && drive.bFullLevel && m_bStable.load() && pCtrl->IsFullLevelCtrl();
            std::lock_guard lock(m_mtxLock);
            if (bCount && !m_tcElapsed.IsActive())
                m_tcElapsed.Start();
            else if (!bCount && m_tcElapsed.IsActive())
                m_tcElapsed.Stop();
        }
        m_run.bNewResult = false;
        const OPE_STAT eBefore = m_eOpeStat.load();
        LclSetStateFromPhase();
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_AT_0DB, m_bStable.load() && drive.bFullLevel);
        if (m_run.bPauseOnStart && eBefore != ope_stat::kRunning && m_eOpeStat.load() == ope_stat::kRunning) {
            m_run.bPauseOnStart = false;
            m_bPauseOperator = true;
        }

        bool bOverClip = false;
        bool bDriveAbort = false;
        pCtrl->GetDriveFlags(&bOverClip, &bDriveAbort);
        m_run.bOverClip = bOverClip;
        if (bDriveAbort) {
            m_run.bDriveAbort = true;
            LclEnterStopPhase(STOP_CAUSE_DRIVE_ABORT);
            continue;
        }
        if (!pCtrl->IsDriveReady())
            continue;
        if (pCtrl->GetPhase() == 5) {
            pCtrl->SetAmpProbAccum(true);
            m_bWrxSelfCheck2 = true;
        }
        if (iRamp != kRampFull)
            continue;
        if (m_bStable.load()) {
            if (m_autoLevelUp.GetState() == CRandomHwAutoLevelUp::STATE_WAIT)
                (void)m_autoLevelUp.Start();
            if (bSched && m_levelSchedule.GetState() == CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED) {
                CScheduleElm elm;
                (void)LclQuerySchedule(&elm);
                pCtrl->SetLevel(elm.dLevel, elm.dTolLooseAdj);
                (void)m_levelSchedule.Start();
                bSchedStarted = true;
            }
        }

        (void)m_waitTimer.LoadControlWait();
        if (!pCtrl->GetBlock(m_def, m_block, m_bDiscard))
            continue;
        m_run.bNewFrame = false;
        if (m_bDataCancel.load())
            continue;
        (void)m_waitTimer.LoadControlWait();
        const std::span<const uint8_t> aSorMask =
            iKind == 2 && pSor != nullptr ? pSor->GetLineMask() : std::span<const uint8_t>{};
        const bool bToneReady = iKind != 2 || pSor == nullptr || pSor->IsReady();
        CRandomHwOpeFrameResult frame;
        const uint64_t ui64FrameCpu0 = CRandomHwCpuStat::ThreadCpuNs();
        const bool bResult =
            pCtrl->CtrlFrame(m_def, m_block, m_bLoopInhib.load(), aSorMask, bToneReady, &frame);
        m_run.ui64CtrlCpuNs += CRandomHwCpuStat::ThreadCpuNs() - ui64FrameCpu0;
        m_run.bLoopCheck = m_run.bLoopCheck || frame.bLoopCheck;
        m_run.bOverload = m_run.bOverload || frame.bOverload;
        m_run.bCtrlAbort = m_run.bCtrlAbort || frame.bAbort;
        m_run.bChAbort = m_run.bChAbort || frame.bChAbort;
        if (bResult) {
            m_run.bCtrlAlarm = frame.bAlarm;
            ++m_ui32LoopCount;
            LclUpdateSampleCount();
            m_run.bNewResult = true;
            m_run.bNewFrame = true;
            {
                std::lock_guard lock(m_mtxLock);
                pCtrl->GetCrestFactors(m_aRespCf);
            }
            if (iKind == 2 && pSor != nullptr) {
                if (pSor->GetAbort()) {
                    m_run.bToneAbort = true;
                    LclEnterStopPhase(STOP_CAUSE_CTRL_ABORT);
                    continue;
                }
                m_run.bToneAlarm = pSor->GetAlarm();
            }
        }
        m_bCtrlAlarm = m_run.bCtrlAlarm || m_run.bToneAlarm;
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_ALARM, m_bCtrlAlarm.load());
        if (m_run.bCtrlAbort)
            LclEnterStopPhase(STOP_CAUSE_CTRL_ABORT);
        else if (m_run.bLoopCheck)
            LclEnterStopPhase(STOP_CAUSE_LOOP_CHECK);
        else if (m_run.bOverload)
            LclEnterStopPhase(STOP_CAUSE_OVERLOAD);
        else if (m_run.bChAbort)
            LclEnterStopPhase(STOP_CAUSE_CH_ABORT);
    }
}

// The band sweep of random-on-random; true when the pass ends here. The bands are shared with
// the operator's switches: the command mutex first, then the engine lock for the turn pauses.
bool CJ5RandomOpeCtrl::LclBandSweepStep()
{
    CRandomHwCtrlParts& ctrl = *m_parts.pCtrl;
    const int32_t iKind = m_set.iTestKind;
    const bool bRun = ctrl.GetRampState() == kRampFull && m_bStable.load();
    std::unique_lock lockCmd(m_mtxCmd);
    std::unique_lock lock(m_mtxLock);
    const auto standStill = [](const CRandomHwRorNbr& band) { return band.IsPause() || band.IsDisabled(); };
    if (!bRun) {
        bool bNext = false;
        for (size_t j = 0; j < m_aBand.size(); ++j)
            if (standStill(m_aRorNbr[j]) && m_aBand[j].tcTurnPause.IsActive()) {
                m_aBand[j].tcTurnPause.Stop();
                bNext = iKind == 3;
            }
        return bNext;
    }
    if (iKind == 4)
        m_bDiscard = false;
    bool bAllDone = true;
    bool bNext = false;
    for (size_t j = 0; j < m_aBand.size() && !bNext; ++j) {
        CBandRun& run = m_aBand[j];
        CRandomHwRorNbr& band = m_aRorNbr[j];
        if (iKind == 4 && run.bTimeUp)
            continue;
        bAllDone = false;
        if (!run.bTurnPause) {
            bool bRestart = false;
            bool bStepped = false;
            double dFreq = run.dFreq;
            bool bTurn = false;
            double dEndCode = 0.0;
            bool bResumed = false;
            const bool bTimeUp =
                band.Step(&bRestart, &bStepped, &dFreq, &bTurn, &dEndCode, &bResumed, m_run.bNewResult);
            if (bTimeUp) {
                if (iKind == 3) {
                    m_run.bTimeUp = true;
                    LclEnterStopPhase(STOP_CAUSE_TIME_UP);
                    bNext = true;
                    break;
                }
                run.bTimeUp = true;
                ctrl.SetBandActive(j, false);
                continue;
            }
            if (iKind == 3)
                m_bDiscard = bRestart;
            else if (bRestart)
                m_bDiscard = true;
            bool bChanged = iKind == 3 && m_bBandFreqChanged;
            if (bStepped) {
                run.dFreq = dFreq;
                bChanged = true;
            }
            if (bTurn) {
                if (dEndCode < 0.0) {
                    // A turn without a pause: the next sweep starts at once.
                    run.dFreq = m_parts.pRor->NextSweep(&band, true);
                    bChanged = true;
                } else {
                    run.bTurnPause = true;
                    run.ui32Interval = static_cast<uint32_t>(std::min(dEndCode, 4294967295.0));
                    run.ui32TurnPauseElp = 0;
                    if (iKind == 3)
                        ctrl.SetSweepEnableEngine(false);
                    else
                        ctrl.SetBandActive(j, false);
                    run.tcTurnPause.Reset(0.0);
                    run.tcTurnPause.Start();
                }
            }
            if (bResumed)
                m_bBandChange = true;
            if (bChanged) {
                if (iKind == 3)
                    ctrl.SetBaseFreq(run.dFreq);
                else
                    ctrl.SetBandFreq(j, run.dFreq);
                m_bBandFreqChanged = false;
            }
            continue;
        }
        // In a turn pause.
        if (!run.tcTurnPause.IsActive()) {
            run.tcTurnPause.Start();
            bNext = iKind == 3;
            continue;
        }
        if (standStill(band)) {
            run.tcTurnPause.Stop();
            bNext = iKind == 3;
            continue;
        }
        const uint64_t ui64Sec = run.tcTurnPause.GetElapsed64();
        run.ui32TurnPauseElp = static_cast<uint32_t>(std::min<uint64_t>(ui64Sec, run.ui32Interval));
        if (ui64Sec < run.ui32Interval)
            continue;
        run.tcTurnPause.Stop();
        run.dFreq = m_parts.pRor->NextSweep(&band, true);
        if (iKind == 3) {
            ctrl.SetBaseFreq(run.dFreq);
            ctrl.SetSweepEnableEngine(true);
        } else {
            ctrl.SetBandFreq(j, run.dFreq);
            ctrl.SetBandActive(j, true);
        }
        run.bTurnPause = false;
        lock.unlock();
        CRandomHwOpeDriveResult drive;
        if (ctrl.UpdateDrive(m_aObsDrive, m_aObsBandMap, false, true, &drive))
            ctrl.SetDriveSpec(m_aObsDrive, m_aObsBandMap, true, drive.bSettleRestart, m_dLevel.load());
        lock.lock();
        m_bBandChange = false;
    }
    lock.unlock();
    LclSnapshotBands();
    if (!bNext && iKind == 4 && bAllDone && !m_aBand.empty()) {
        m_run.bTimeUp = true;
        LclEnterStopPhase(STOP_CAUSE_TIME_UP);
        return true;
    }
    return bNext;
}

void CJ5RandomOpeCtrl::LclRunEnd(j5_hw::CJ5HwDevCtrl::DEV_IRREG_STOP eReason)
{
    CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
    pCtrl->SetAmpProbAccum(false);
    LclDecideEndStat(eReason);
    (void)pCtrl->ClearAuxLevelOut(m_dev, m_def);
    pCtrl->MarkDriveEnded();
    if (m_dev.IsRealIoBusy())
        (void)m_dev.StopRealIo(nullptr);
    (void)m_dev.EndOperation(nullptr);
    m_bHeadPause = false;
    m_bRmtOut5 = false;
    for (auto eCode : {CComEnvRmtSignal::RMT_OUT_ALARM, CComEnvRmtSignal::RMT_OUT_PAUSE,
                       CComEnvRmtSignal::RMT_OUT_TEST_RUN, CComEnvRmtSignal::RMT_OUT_SIGNAL_OUT,
                       CComEnvRmtSignal::RMT_OUT_AT_0DB})
        LclSetRmtOut(eCode, false);
    LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TEST_END, true);
    if (pCtrl->IsXfrHeld())
        pCtrl->ResetBandK();
    LclUpdateSampleCount();
}

CRandomHwEndDecision j5_plus::random_hw::DecideEndStat(int32_t iBoardReason, int32_t iFirstCause)
{
    CRandomHwEndDecision d;
    if (iBoardReason != 0) {
        d.bAbortOut = true;
        d.bDevFault = true;
        switch (iBoardReason) {
        case 15:
        case 16:
        case 21:
        case 22:
            d.eEndStat = end_stat::kDspOverload;
            break;
        case 23:
        case 24:
            d.eEndStat = end_stat::kDmaOverrun;
            d.bFault = true;
            break;
        case 25:
            d.eEndStat = end_stat::kEmgStop;
            d.bFault = true;
            break;
        case 26:
            d.eEndStat = end_stat::kStopSwitch;
            break;
        default:
            d.eEndStat = end_stat::kHwError;
            d.bFault = true;
            break;
        }
        return d;
    }
    switch (iFirstCause) {
    case STOP_CAUSE_EXC_SYS:
        d.eEndStat = end_stat::kExcSysNotReady;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_OPERATOR:
        d.eEndStat = end_stat::kOperator;
        break;
    case STOP_CAUSE_SHUTDOWN:
        d.eEndStat = end_stat::kShutdown;
        break;
    case STOP_CAUSE_ENERGY_MANAGER:
        // An energy-manager error is an abort: the contact shows it like every other one.
        d.eEndStat = end_stat::kEnergyManager;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_DAEMON_ERROR:
        d.eEndStat = end_stat::kDaemonError;
        break;
    case STOP_CAUSE_EXT_DEVICE:
        d.eEndStat = end_stat::kExtDevice;
        break;
    case STOP_CAUSE_DRIVE_ABORT:
        d.eEndStat = end_stat::kDriveAbort;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_CTRL_ABORT:
        d.eEndStat = end_stat::kCtrlAbort;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_LOOP_CHECK:
        d.eEndStat = end_stat::kLoopCheck;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_OVERLOAD:
        // An input overload has its own end status; it ends the run as abnormally as a failed
        // loop check does.
        d.eEndStat = end_stat::kOverload;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_CH_ABORT:
        d.eEndStat = end_stat::kChAbort;
        d.bAbortOut = true;
        break;
    case STOP_CAUSE_TIME_UP:
        d.eEndStat = end_stat::kTimeUp;
        d.bTimeUpOut = true;
        break;
    default:
        break;
    }
    return d;
}

void CJ5RandomOpeCtrl::LclDecideEndStat(j5_hw::CJ5HwDevCtrl::DEV_IRREG_STOP eReason)
{
    const CRandomHwEndDecision d = DecideEndStat(static_cast<int32_t>(eReason), m_run.iFirstCause);
    m_eEndStat = d.eEndStat;
    if (d.bFault)
        m_bFault = true;
    if (d.bAbortOut)
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_ABORT, true);
    if (d.bDevFault)
        (void)m_dev.SetDevFault(nullptr);
    if (d.bTimeUpOut) {
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TIME_UP, true);
        common::SleepFor(std::chrono::milliseconds(1000));
        LclSetRmtOut(CComEnvRmtSignal::RMT_OUT_TIME_UP, false);
    }
}
