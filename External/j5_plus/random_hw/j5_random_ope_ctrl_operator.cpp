// The engine as the operator commands and the remote contacts see it (`CRandomHwCmdHost`), and
// the board's contact callback.

#include "random_hw/j5_random_ope_ctrl.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;

using j5_plus::com_system::CComEnvRmtSignal;

bool CJ5RandomOpeCtrl::LclOnRmtCtrl(bool, const j5_hw::CJ5HwRmtStateIn& rmtIn,
                                    j5_hw::CJ5HwRmtStateOut* pRmtOut)
{
    return m_opeCmd.OnRmtCtrl(rmtIn, pRmtOut, this);
}

double CJ5RandomOpeCtrl::GetRefRms() const
{
    std::lock_guard lock(m_mtxLock);
    return m_stat.GetOpeStatRefPtr()->GetRms();
}

void CJ5RandomOpeCtrl::WriteHeadLevel(double dLevel)
{
    std::lock_guard lock(m_mtxLock);
    m_stat.GetOpeStatHeadPtr()->SetLevel(dLevel);
}

void CJ5RandomOpeCtrl::WriteHeadLevelInc(double dInc)
{
    std::lock_guard lock(m_mtxLock);
    m_stat.GetOpeStatHeadPtr()->SetLevelInc(dInc);
}

void CJ5RandomOpeCtrl::WriteHeadCtrlInhib(bool bInhib)
{
    std::lock_guard lock(m_mtxLock);
    m_stat.GetOpeStatHeadPtr()->SetCtrlInhib(bInhib);
}

void CJ5RandomOpeCtrl::WriteHeadRemoteExit()
{
    std::lock_guard lock(m_mtxLock);
    m_stat.GetOpeStatHeadPtr()->SetRemoteExit(true);
}

void CJ5RandomOpeCtrl::PushStatus()
{
    // The commands hold the command mutex: the bands may be read for the status.
    LclSnapshotBands();
    (void)LclPushStatus();
}

void CJ5RandomOpeCtrl::SetNotifyPending(int32_t i32Code)
{
    const int32_t i32Slot = i32Code - static_cast<int32_t>(random::NOTIFY_SWEEP_PAUSE_ON);
    if (i32Slot >= 0 && i32Slot < static_cast<int32_t>(m_aNotifyPending.size()))
        m_aNotifyPending[static_cast<size_t>(i32Slot)] = true;
}

void CJ5RandomOpeCtrl::ExpireLevelChangeOutput()
{
    std::lock_guard lockOut(m_mtxRmtOut);
    if (m_tcLevelChange.IsActive() && m_tcLevelChange.GetElapsed64() > 1) {
        (void)m_rmtOut.SetState(CComEnvRmtSignal::RMT_OUT_LEVEL_CHANGED, false);
        m_tcLevelChange.Stop();
    }
}

void CJ5RandomOpeCtrl::CopyRmtOut(j5_hw::CJ5HwRmtStateOut* pRmtOut)
{
    if (pRmtOut == nullptr)
        return;
    std::lock_guard lockOut(m_mtxRmtOut);
    *pRmtOut = m_rmtOut;
}

CRandomHwToneSwitch* CJ5RandomOpeCtrl::GetToneSwitch()
{
    return m_set.iTestKind == 2 ? m_parts.pSor.get() : nullptr;
}

bool CJ5RandomOpeCtrl::GetBandSweepEnableOperator() const
{
    return m_parts.pCtrl && m_parts.pCtrl->GetSweepEnableOperator();
}

void CJ5RandomOpeCtrl::SetBandSweepEnableOperator(bool bEnable)
{
    if (m_parts.pCtrl)
        m_parts.pCtrl->SetSweepEnableOperator(bEnable);
}

void CJ5RandomOpeCtrl::LclSnapshotBands()
{
    std::lock_guard lock(m_mtxLock);
    const size_t nBands = std::min(m_aRorNbr.size(), m_aBand.size());
    for (size_t j = 0; j < nBands; ++j) {
        const CRandomHwRorNbr& band = m_aRorNbr[j];
        const CRandomHwRorNbr::SWEEP_COND& cond = band.GetSweepCond();
        CBandStatus& st = m_aBand[j].status;
        st.bActive = !band.IsDisabled() && band.IsSweeping();
        st.ui32SwTimes = band.GetSwTimes();
        st.ui32SwTimesAll = band.GetSwTimesAll();
        st.iDirection = band.GetDirection();
        st.dSwSpeedMag = band.GetSwSpeedMag();
        st.bSwFix = cond.bFixed;
        st.bForceReverse = band.IsForceReverse();
        st.bForceNextSweep = band.IsForceNextSweep();
        st.bTimeUp = band.IsTimeUp();
        const double dElp = std::max(0.0, band.GetElpTime());
        st.ui32Elapsed = static_cast<uint32_t>(std::min(std::floor(dElp), 4294967295.0));
        st.bInElpCount = band.IsSweeping();
        // Without a limit of its test time (mode 1) a band has no remaining time.
        st.i64RemainTime = cond.i32TestTimeMode == 1
                               ? -1
                               : static_cast<int64_t>(std::max(0.0, std::floor(cond.dTotalSec - dElp)));
    }
}
