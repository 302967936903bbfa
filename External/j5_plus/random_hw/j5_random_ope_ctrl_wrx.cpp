// The energy-manager link of the random engine: the facade's start and end of the link and what
// the link reads of the engine.

#include "random/random_def_sor_tones.h"
#include "random_hw/j5_random_ope_ctrl.h"

#include <algorithm>
#include <limits>

using namespace j5_plus::random_hw;

bool CJ5RandomOpeCtrl::StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam& param, bool bFcOption,
                                             const std::string& strTestFile,
                                             common::language::LANGUAGE_MODE eLanguage,
                                             wrx_ctrl::CWrxCtrlStat* pStat)
{
    // No command lock: the link waits for its connection and joins its observer, which reads
    // the engine.
    return m_wrxLink.Start(m_def, param, bFcOption, strTestFile, eLanguage, pStat);
}

void CJ5RandomOpeCtrl::EndWrxCommunication()
{
    m_wrxLink.End();
}

void CJ5RandomOpeCtrl::ReadStatus(CRandomHwWrxSnapshot* pSnap)
{
    CRandomHwWrxSnapshot s;
    s.i32RunState = static_cast<int32_t>(m_eOpeStat.load());
    s.i32EndStat = static_cast<int32_t>(m_eEndStat.load());
    s.i32TestKind = m_set.iTestKind;
    s.dLevel = m_dLevel.load();
    s.bSchedule = m_set.bLevelSchedule;
    s.bInfinite = m_set.bInfinite;
    s.ui32TestTime = m_set.ui32TestTime;
    s.bSignalOut = m_bRmtOut5.load();
    s.bSelfCheck1 = m_bWrxSelfCheck1.load();
    s.bSelfCheck2 = m_bWrxSelfCheck2.load();
    s.i64UnitCode = static_cast<int64_t>(m_ctrlUnitInfo.GetCtrlUnitCode());
    {
        std::lock_guard lock(m_mtxLock);
        const random::CRandomOpeStatHead& head = m_stat.GetOpeStatHead();
        s.bPause = head.GetPause();
        s.i64TickCount = head.GetTickCount();
        s.i64StartSec = head.GetExcStartTime();
        s.i32StartMsec = static_cast<int32_t>(head.GetExcStartMsec());
        s.dRefRms = m_stat.GetOpeStatRef().GetRms();
        s.dRespRms = m_stat.GetOpeStatResp().GetRms();
        s.dDriveRms = m_stat.GetOpeStatDrive().GetRms();
        uint32_t ui32Elapsed = 0;
        bool bCounting = false;
        LclElapsed(&ui32Elapsed, &bCounting);
        s.dElapsedSec = static_cast<double>(ui32Elapsed);
        s.ui64SchedIndex = m_schedElm.ui64Index;
        s.dSchedElmElapsed = m_schedElm.dElmElapsed;
        s.dSchedTotal = static_cast<double>(head.GetLevelScheduleTestTime());
        if (s.i32TestKind == 2) {
            s.bTurnPause = m_sorStatus.bTurnPause;
            s.i32ToneCtrlState = m_sorStatus.iCtrlState;
            const random::CRandomDefSorTones& tones = m_def.GetDefSorTones();
            const int32_t i32Mode = tones.GetTestTimeMode();
            int64_t i64Left = -1;
            if (i32Mode == 2 || i32Mode == 3) {
                if (!tones.CalcLeftTestTimeSweep(
                        &i64Left, m_sorStatus.dBaseFreq,
                        random::CRandomDefSorTones::DIRECTION(m_sorStatus.iDirection),
                        m_sorStatus.dSwSpeedMag, m_sorStatus.ui32SwTimes, m_sorStatus.bTurnPause,
                        m_sorStatus.ui32TurnPauseElp) ||
                    i64Left == std::numeric_limits<int64_t>::max())
                    i64Left = -1;
            } else if (i32Mode == 4) {
                i64Left =
                    static_cast<int64_t>(tones.GetTestTime()) - static_cast<int64_t>(m_sorStatus.ui32Elapsed);
            }
            s.i64SweepRemainSec = i64Left;
        } else if (s.i32TestKind == 3 || s.i32TestKind == 4) {
            s.bTurnPause = !m_aBand.empty() && m_aBand[0].bTurnPause;
            // The bands together last as long as the longest; one without end has none.
            int64_t i64Left = m_aBand.empty() ? -1 : 0;
            for (const CBandRun& band : m_aBand) {
                if (band.status.i64RemainTime < 0) {
                    i64Left = -1;
                    break;
                }
                i64Left = std::max(i64Left, band.status.i64RemainTime);
            }
            s.i64SweepRemainSec = i64Left;
        }
    }
    *pSnap = s;
}

void CJ5RandomOpeCtrl::GetTestInfo(test_record::CTestRecordTestInfo* pInfo)
{
    std::lock_guard lock(m_mtxLock);
    *pInfo = m_testInfo;
}

void CJ5RandomOpeCtrl::RequestEnergyManagerStop()
{
    if (!m_bRunning.load() || m_bFault.load() || m_bStopOperator.load() || m_bStopShutdown.load() ||
        m_bStopEnergyManager.load() || m_bStopDaemonError.load() || m_bStopExtDevice.load())
        return;
    m_bStopEnergyManager = true;
    if (m_set.iTestKind == 3 && !m_aBand.empty()) {
        std::lock_guard lock(m_mtxLock);
        if (m_aBand[0].tcTurnPause.IsActive())
            m_aBand[0].tcTurnPause.Stop();
    }
}
