// The run-time status as the client reads it, and the notifications it raises.

#include "common/mat_basic.h"
#include "common/millisecond_date.h"
#include "common/unit_ctrl.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;

using j5_plus::common::CMatBasic;
using j5_plus::common::CUnitCtrl;

namespace {

uint32_t ToSeconds(double dSec)
{
    if (!(dSec > 0.0))
        return 0;
    return static_cast<uint32_t>(std::min(std::floor(dSec), 4294967295.0));
}

template <typename E>
E ToEnum(int32_t i)
{
    return static_cast<E>(i);
}

}  // namespace

void CJ5RandomOpeCtrl::LclElapsed(uint32_t* pui32Elapsed, bool* pbCounting) const
{
    uint32_t ui32Elapsed = 0;
    bool bCounting = false;
    switch (m_set.iTestKind) {
    case 1:
        if (m_set.bLevelSchedule) {
            ui32Elapsed = ToSeconds(m_schedElm.dTotalElapsed);
            bCounting = true;
        } else {
            uint64_t ui64Sec = m_tcElapsed.GetElapsed64();
            if (!m_set.bInfinite)
                ui64Sec = std::min<uint64_t>(ui64Sec, m_set.ui32TestTime);
            ui32Elapsed = static_cast<uint32_t>(std::min<uint64_t>(ui64Sec, UINT32_MAX));
            bCounting = m_tcElapsed.IsActive() || ui32Elapsed != 0;
        }
        break;
    case 2:
        ui32Elapsed = m_sorStatus.ui32Elapsed;
        bCounting = m_sorStatus.bInElpCount;
        break;
    default:
        for (const auto& band : m_aBand) {
            ui32Elapsed = std::max(ui32Elapsed, band.status.ui32Elapsed);
            bCounting = bCounting || band.status.bInElpCount;
        }
        break;
    }
    *pui32Elapsed = ui32Elapsed;
    *pbCounting = bCounting;
}

bool CJ5RandomOpeCtrl::LclPushStatus()
{
    // Notifications found while writing, raised once the engine lock is released.
    bool bNotifyDir = false;
    int32_t iNotifyDir = 0;
    bool bNotifyDirPayload = false;
    std::array<bool, 6> aRaise{};
    {
        std::lock_guard lock(m_mtxLock);
        auto* pHead = m_stat.GetOpeStatHeadPtr();
        auto* pRef = m_stat.GetOpeStatRefPtr();
        auto* pResp = m_stat.GetOpeStatRespPtr();
        auto* pDrive = m_stat.GetOpeStatDrivePtr();
        if (pHead == nullptr || pRef == nullptr || pResp == nullptr || pDrive == nullptr)
            return false;
        const OPE_STAT eStat = m_eOpeStat.load();
        pHead->SetOpeStat(eStat);
        if (eStat == ope_stat::kNone || eStat == ope_stat::kInitialising || eStat == ope_stat::kSettling ||
            eStat == ope_stat::kInitFailed || eStat == ope_stat::kInitEmgStop)
            return false;

        const int32_t iKind = m_set.iTestKind;
        CRandomHwCtrlParts* pCtrl = m_parts.pCtrl.get();
        if (pCtrl != nullptr)
            pCtrl->GetCheckStatus(&m_checkStatus);
        if (iKind == 2 && m_parts.pSor)
            m_parts.pSor->GetStatus(&m_sorStatus);

        uint32_t ui32Elapsed = 0;
        bool bCounting = false;
        LclElapsed(&ui32Elapsed, &bCounting);

        const END_STAT eEnd = m_eEndStat.load();
        pHead->SetEndStat(eEnd);
        pHead->SetPause(m_bHeadPause.load());
        pHead->SetInElpCount(bCounting);
        pHead->SetSampleCount(m_ui64SampleCount.load());
        if (m_bRealIoStarted.load()) {
            int64_t i64Sec = 0;
            uint32_t ui32Msec = 0;
            if (common::millisecond_date::GetMilloSecDate(&i64Sec, &ui32Msec)) {
                pHead->SetCurrentTime(i64Sec);
                pHead->SetExcStopTime(i64Sec);
                pHead->SetExcStopMsec(ui32Msec);
            }
        }
        pHead->SetLoopCount(m_ui32LoopCount.load());
        pHead->SetElapsed(ui32Elapsed);
        pHead->SetCtrlInhib(m_bLoopInhib.load());
        pHead->SetLevelInc(m_bLevelIncDb.load() ? m_dLevelInc.load() : m_dLevelIncUnit.load());
        bool bAlarm = m_checkStatus.bAlarm;
        bool bAbort = m_checkStatus.bAbort || end_stat::IsAbort(eEnd);
        if (iKind == 2) {
            bAlarm = bAlarm || m_sorStatus.bAlarm;
            bAbort = bAbort || m_sorStatus.bAbort;
        }
        pHead->SetAlarm(bAlarm);
        pHead->SetAbort(bAbort);
        pHead->SetLimit(m_checkStatus.bLimit);
        const double dCpu = m_dRealCpuLoad.load();
        pHead->SetRealCpuLoad(dCpu);
        if (dCpu > pHead->GetPeakCpuLoad())
            pHead->SetPeakCpuLoad(dCpu);
        pHead->SetCurLevel(m_dLevel.load());
        pHead->SetStable(m_bStable.load());
        pHead->SetDataCancel(m_bDataCancel.load());
        m_data.SetCurLevel(m_dLevel.load());
        m_data.SetTolLooseAdj(m_dTolLooseAdj.load());
        pHead->SetReadFrameMaxNum(m_aDmaLoad[0].load());
        pHead->SetReadFrameCurNum(m_aDmaLoad[1].load());
        pHead->SetReadFrameNum(m_aDmaLoad[2].load());
        pHead->SetWriteFrameMaxNum(m_aDmaLoad[3].load());
        pHead->SetWriteFrameCurNum(m_aDmaLoad[4].load());
        pHead->SetWriteFrameNum(m_aDmaLoad[5].load());
        if (iKind == 1) {
            if (m_set.bLevelSchedule) {
                // The schedule belongs to the control thread; its totals come from the definition.
                const auto& sched = m_def.GetDefBase().GetDefLevelSchedule();
                pHead->SetLevelScheduleTestTime(sched.GetTestTime());
                const uint64_t ui64Num = sched.GetElmNum();
                pHead->SetLevelScheduleElmNum(static_cast<uint32_t>(ui64Num));
                pHead->SetLevelScheduleElmIndex(static_cast<uint32_t>(m_schedElm.ui64Index));
                pHead->SetLevelScheduleElmElpTime(ToSeconds(m_schedElm.dElmElapsed));
                pHead->SetLevelScheduleElmTime(ui64Num == 0 ? 0 : ToSeconds(m_schedElm.dElmTime));
            }
            pHead->SetLevelSchedule(m_set.bLevelSchedule);
        }

        if (iKind == 2 && m_parts.pSor) {
            auto* pTones = m_stat.GetOpeStatSorTonesPtr();
            const CRandomHwSorStatus& sor = m_sorStatus;
            if (sor.ui32SwTimes != pTones->GetSwTimes())
                KeepLastSweepData(m_data);
            if (sor.iDirection != m_iSorDirection.load()) {
                bNotifyDir = true;
                bNotifyDirPayload = true;
                iNotifyDir = sor.iDirection;
            }
            m_iSorDirection = sor.iDirection;
            if (sor.ui32SwTimesAll != pTones->GetSwTimesAll()) {
                m_data.GetDataSorPtr()->Clear();
                SetSorLevelData(LclLinLevel(), true);
                if (!sor.bForceReverse)
                    InitSorDataIndex(m_iSorDirection.load(), false);
            }
            using DIRECTION = com_def::comdefconst::DIRECTION;
            pTones->SetTonesActive(sor.bActive);
            pTones->SetTonesBaseFreq(sor.dBaseFreq);
            pTones->SetTurn(sor.bTurn);
            pTones->SetTurnPause(sor.bTurnPause);
            pTones->SetTurnPauseElp(static_cast<int32_t>(sor.ui32TurnPauseElp));
            pTones->SetSwTimes(sor.ui32SwTimes);
            pTones->SetSwTimesAll(sor.ui32SwTimesAll);
            pTones->SetDirection(ToEnum<DIRECTION>(sor.iDirection));
            pTones->SetSwSpeedMag(sor.dSwSpeedMag);
            pTones->SetSwFix(sor.bSwFix);
            pTones->SetSwFixElp(sor.ui32SwFixElp);
            pTones->SetForceReverse(sor.bForceReverse);
            pTones->SetForceNextSweep(sor.bForceNextSweep);
            pTones->SetTonesAlarm(sor.bAlarm);
            pTones->SetTonesAbort(sor.bAbort);
            pTones->SetUnitCode(ToEnum<CUnitCtrl::UNIT_CODE>(sor.iUnitCode));
            pTones->SetCtrlState(
                ToEnum<std::remove_cvref_t<decltype(pTones->GetCtrlState())>>(sor.iCtrlState));

            const auto& defTones = m_def.GetDefSorTones();
            const CUnitCtrl::DIM_CODE eCtrlDim = m_ctrlUnitInfo.GetCtrlUnitType();
            const CUnitCtrl::DIM_CODE eToneDim =
                static_cast<int32_t>(defTones.GetRefType()) == 2
                    ? eCtrlDim
                    : CUnitCtrl::GetDimCode(ToEnum<CUnitCtrl::UNIT_CODE>(sor.iUnitCode));
            const bool bConvert =
                CUnitCtrl::IsAccOrVelOrDisp(eToneDim) && CUnitCtrl::IsAccOrVelOrDisp(eCtrlDim);
            const size_t nTones =
                std::min<size_t>(sor.aTone.size(), static_cast<size_t>(pTones->GetElmNum()));
            for (size_t i = 0; i < nTones; ++i) {
                const auto& tone = sor.aTone[i];
                double dResp = tone.dResp;
                if (bConvert && eToneDim != eCtrlDim && tone.dFreq > 0.0)
                    dResp = CMatBasic::ConvAmpFAVD(dResp, eCtrlDim, tone.dFreq, CUnitCtrl::DIM_CODE_FREQ,
                                                   eToneDim, false);
                auto* pElm = pTones->GetOpeStatSorToneElmPtr(i);
                pElm->SetInRange(tone.bInRange);
                pElm->SetRef(tone.dRef);
                pElm->SetResp(dResp);
                pElm->SetDrive(tone.dDrive);
                pElm->SetAlarm(tone.bAlarm);
                pElm->SetAbort(tone.bAbort);
                pElm->SetLimit(tone.bLimit);
                pElm->SetLimtRatio(tone.dLimitRatio);
                if (!sor.bActive)
                    continue;
                std::span<const double> aCh;
                if (i < sor.aToneCh.size())
                    aCh = sor.aToneCh[i];
                if (m_bSorSweepFix) {
                    // A fixed tone set keeps one value per tone: the first entry of its cell.
                    auto* pSor = m_data.GetDataSorPtr();
                    const auto putFirst = [i](auto* pMtx, uint64_t ui64Row, double dValue) {
                        if (ui64Row < pMtx->GetRow() && i < pMtx->GetCol()) {
                            auto* pCell = pMtx->GetElmPtr(ui64Row, i);
                            if (pCell != nullptr && pCell->GetNum() > 0)
                                (*pCell)[0] = dValue;
                        }
                    };
                    putFirst(pSor->GetSorRespPtr(), 0, dResp);
                    putFirst(pSor->GetSorDrivePtr(), 0, tone.dDrive);
                    for (size_t c = 0; c < aCh.size(); ++c)
                        putFirst(pSor->GetSorMonitPtr(), c, aCh[c]);
                } else if (!sor.bTurn) {
                    (void)RecordSorTone(i, tone.bInRange, sor.iDirection, sor.dBaseFreq, dResp, tone.dDrive,
                                        aCh);
                }
            }
        } else if (iKind == 3 && !m_aBand.empty()) {
            auto* pNbr = m_stat.GetOpeStatRorNbrPtr();
            const CBandRun& band = m_aBand[0];
            const CBandStatus& st = band.status;
            const int64_t i64Remain = st.i64RemainTime < 0 ? -1 : st.i64RemainTime;
            if (st.iDirection != band.iDirection) {
                m_aBand[0].iDirection = st.iDirection;
                if (!st.bSwFix) {
                    bNotifyDir = true;
                    bNotifyDirPayload = true;
                    iNotifyDir = st.iDirection;
                }
            }
            using DIRECTION = com_def::comdefconst::DIRECTION;
            pNbr->SetNbrActive(st.bActive);
            pNbr->SetNbrBaseFreq(band.dBeginFreq);
            pNbr->SetTurn(band.bTurnPause);
            pNbr->SetTurnPause(band.bTurnPause);
            pNbr->SetTurnPauseElp(static_cast<int32_t>(band.ui32TurnPauseElp));
            pNbr->SetSwTimes(st.ui32SwTimes);
            pNbr->SetSwTimesAll(st.ui32SwTimesAll);
            pNbr->SetDirection(ToEnum<DIRECTION>(st.iDirection));
            pNbr->SetSwSpeedMag(st.dSwSpeedMag);
            pNbr->SetSwFix(st.bSwFix);
            pNbr->SetSwFixElp(st.bSwFix ? st.ui32Elapsed : 0);
            pNbr->SetForceReverse(st.bForceReverse);
            pNbr->SetForceNextSweep(st.bForceNextSweep);
            pNbr->SetNbrAlarm(m_checkStatus.bBandAlarm);
            pNbr->SetNbrAbort(m_checkStatus.bBandAbort);
            pNbr->SetElapsed(st.ui32Elapsed);
            pNbr->SetRemainTime(static_cast<int32_t>(std::clamp<int64_t>(i64Remain, -1, INT32_MAX)));
        } else if (iKind == 4) {
            auto* pEx = m_stat.GetOpeStatRorNbrExPtr();
            using DIRECTION = com_def::comdefconst::DIRECTION;
            const auto& ex = m_def.GetDefRorNbrEx();
            const double dLin = LclLinLevel();
            bool bDirChanged = false;
            bool bAnyFix = false;
            bool bAnyReverse = false;
            bool bAnyNext = false;
            bool bAllTimeUp = !m_aBand.empty();
            bool bActive = false;
            const bool bNbrAlarm = m_checkStatus.bBandAlarm;
            const bool bNbrAbort = m_checkStatus.bBandAbort;
            uint32_t ui32MaxElp = 0;
            int64_t i64MaxRemain = 0;
            bool bAnyNegative = false;
            const size_t nBands = std::min<size_t>(m_aBand.size(), static_cast<size_t>(pEx->GetElmNum()));
            for (size_t j = 0; j < nBands; ++j) {
                CBandRun& band = m_aBand[j];
                const CBandStatus& st = band.status;
                auto* pElm = pEx->GetOpeStatRorNbrExElmPtr(j);
                const auto& defElm = ex.GetElmByIndex(j);
                if (static_cast<int32_t>(pElm->GetDirection()) != st.iDirection)
                    bDirChanged = true;
                pElm->SetNbrFreq(defElm.GetFreqByDeltaF(band.dFreq, m_set.dDeltaF));
                pElm->SetNbrPsd(defElm.GetPsdLevel(band.dFreq, m_set.dDeltaF) * dLin);
                pElm->SetTurn(band.bTurnPause);
                pElm->SetTurnPause(band.bTurnPause);
                pElm->SetTurnPauseElp(static_cast<int32_t>(band.ui32TurnPauseElp));
                pElm->SetSwTimes(st.ui32SwTimes);
                pElm->SetSwTimesAll(st.ui32SwTimesAll);
                pElm->SetDirection(ToEnum<DIRECTION>(st.iDirection));
                pElm->SetTimeup(band.bTimeUp || st.bTimeUp);
                pElm->SetElapsed(st.ui32Elapsed);
                bAnyFix = bAnyFix || st.bSwFix;
                bAnyReverse = bAnyReverse || st.bForceReverse;
                bAnyNext = bAnyNext || st.bForceNextSweep;
                bAllTimeUp = bAllTimeUp && (band.bTimeUp || st.bTimeUp);
                bActive = bActive || st.bActive;
                ui32MaxElp = std::max(ui32MaxElp, st.ui32Elapsed);
                if (st.i64RemainTime < 0)
                    bAnyNegative = true;
                else
                    i64MaxRemain = std::max(i64MaxRemain, st.i64RemainTime);
            }
            if (bDirChanged && !bAnyFix) {
                bNotifyDir = true;
                bNotifyDirPayload = false;
            }
            pEx->SetNbrActive(bActive);
            pEx->SetNbrAlarm(bNbrAlarm);
            pEx->SetNbrAbort(bNbrAbort);
            pEx->SetSwFix(bAnyFix);
            pEx->SetForceReverse(bAnyReverse);
            pEx->SetForceNextSweep(bAnyNext);
            pEx->SetTimeup(bAllTimeUp);
            pEx->SetElapsed(ui32MaxElp);
            pEx->SetRemainTime(
                bAnyNegative ? -1 : static_cast<int32_t>(std::min<int64_t>(i64MaxRemain, INT32_MAX)));
        }

        for (size_t i = 0; i < aRaise.size(); ++i)
            aRaise[i] = m_aNotifyPending[i].exchange(false);

        pRef->SetRms(m_checkStatus.dRefRms);
        pRef->SetLimit(m_checkStatus.bLimit);
        pRef->SetRmsLimted(m_checkStatus.dRefRmsLimited);
        pResp->SetRms(m_checkStatus.dRespRms);
        pResp->SetAlarmU(m_checkStatus.bAlarmU);
        pResp->SetAlarmL(m_checkStatus.bAlarmL);
        pResp->SetAlarmR(m_checkStatus.bAlarmR);
        pResp->SetAbortU(m_checkStatus.bAbortU);
        pResp->SetAbortL(m_checkStatus.bAbortL);
        pResp->SetAbortR(m_checkStatus.bAbortR);
        pDrive->SetRms(m_checkStatus.dDriveRms);
        pDrive->SetCf(m_checkStatus.dDriveCf);
        pDrive->SetOverClip(m_run.bOverClip);
        if (pCtrl != nullptr)
            pCtrl->CopyTolStatus(&m_stat);

        const auto& inp = m_def.GetDefInpChList();
        size_t nAna = 0;
        const uint64_t ui64Entries = m_stat.GetElmNum();
        for (uint64_t i = 0; i < ui64Entries; ++i) {
            auto* pCh = m_stat.GetOpeStatInpChPtr(i);
            if (i < m_checkStatus.aCh.size()) {
                const CRandomHwChCheck& ch = m_checkStatus.aCh[i];
                pCh->SetRms(ch.dRms);
                pCh->SetInpChStat(ToEnum<com_def::comdefconst::INPCH_STAT>(ch.iInpChStat));
                pCh->SetAlarmU(ch.bAlarmU);
                pCh->SetAlarmL(ch.bAlarmL);
                pCh->SetAlarmR(ch.bAlarmR);
                pCh->SetAbortU(ch.bAbortU);
                pCh->SetAbortL(ch.bAbortL);
                pCh->SetAbortR(ch.bAbortR);
                pCh->SetLimitU(ch.bLimitU);
                pCh->SetLimitR(ch.bLimitR);
                pCh->SetLimitP(ch.bLimitP);
            }
            const uint64_t ui64ChIndex = pCh->GetChIndex();
            if (ui64ChIndex < inp.GetChNum()) {
                const auto& defCh = inp.GetInpCh(ui64ChIndex);
                pCh->SetShorted(m_dev.GetChDisconnect(static_cast<unsigned int>(defCh.GetModuleID()),
                                                      static_cast<unsigned int>(defCh.GetChNo())));
            }
            const bool bAna = nAna < m_aAnaCh.size() && m_aAnaCh[nAna] == i;
            pCh->SetAnaCh(bAna);
            if (bAna) {
                pCh->SetRespCf(nAna < m_aRespCf.size() ? m_aRespCf[nAna] : 0.0);
                ++nAna;
            } else {
                pCh->SetRespCf(0.0);
            }
        }
    }

    if (bNotifyDir)
        LclNotify(random::NOTIFY_SWEEP_DIRECTION, bNotifyDirPayload ? &iNotifyDir : nullptr);
    for (size_t i = 0; i < aRaise.size(); ++i)
        if (aRaise[i])
            LclNotify(static_cast<random::NOTIFY>(random::NOTIFY_SWEEP_PAUSE_ON + static_cast<int32_t>(i)),
                      nullptr);
    return true;
}
