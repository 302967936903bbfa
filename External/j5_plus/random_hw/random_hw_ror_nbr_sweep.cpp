#include "random_hw/random_hw_ror_nbr.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;

bool CRandomHwRorNbr::Step(bool* pbRestartReq, bool* pbStepped, double* pdFreq, bool* pbTurn,
                           double* pdEndCode, bool* pbResumed, bool bMayAdvance)
{
    bool bStepped = false;
    double dEndCode = 0.0;
    const bool bFixed = m_cond.bFixed;
    // 0: go on; 1: to the turn and time-up test; 2: end of the sweep.
    int iNext = 0;

    if (m_bTimeUp || m_bDisabled) {
        iNext = 1;
    } else if (!bFixed && (m_bCancelReq || m_bReverseReq)) {
        if (!bMayAdvance) {
            iNext = 1;
        } else if (m_bCancelReq) {
            // A cancelled sweep ends as if completed.
            m_bCancelReq = false;
            m_bTurn = true;
            m_bForceNextSweep = true;
            iNext = 2;
        } else {
            m_i32Direction = m_i32Direction == sm_i32DirUp ? sm_i32DirDown : sm_i32DirUp;
            m_bReverseReq = false;
            m_bForceReverse = true;
            ++m_ui32SwTimesAll;
            iNext = 1;
        }
    }

    bool bAdvance = iNext == 0;
    if (bAdvance) {
        if (!bFixed && m_bPause) {
            if (!m_tcPause.IsActive())
                m_tcPause.Start();
            m_dPauseElapsed = m_tcPause.GetElapsed();
            m_bSweeping = false;
        } else {
            if (m_tcTestTime.IsActive()) {
                m_bSweeping = true;
            } else {
                m_tcTestTime.Start();
                m_bSweeping = false;
            }
            m_dElpTime = m_tcTestTime.GetElapsed();
            if (m_cond.i32TestTimeMode == 4 && m_dElpTime >= static_cast<double>(m_cond.ui32TestTime)) {
                m_dElpTime = static_cast<double>(m_cond.ui32TestTime);
                m_bTimeUp = true;
                iNext = 1;
            }
        }
    }

    if (iNext == 0) {
        if (!bFixed && bMayAdvance) {
            const bool bEnd =
                m_i32Direction == sm_i32DirUp ? m_dFreq >= m_cond.dFreqHigh : m_cond.dFreqLow >= m_dFreq;
            if (bEnd)
                m_bTurn = true;
        }
        if (m_bTurn && !m_bForceReverse) {
            const bool bCounted = m_cond.i32TestTimeMode == 2 || m_cond.i32TestTimeMode == 3;
            if (bCounted && m_cond.ui32TestTime > 0 && m_ui32SwTimes + 1 >= m_cond.ui32TestTime) {
                // The last counted sweep ends the test instead of turning.
                m_bTurn = false;
                m_bTimeUp = true;
                iNext = 2;
            } else {
                iNext = 1;
            }
        }
    }

    if (iNext == 0) {
        if (m_bRestartReq) {
            if (bMayAdvance)
                m_bRestartReq = false;
        } else if (!bFixed && !m_bPause && bMayAdvance) {
            if (!m_tcStep.IsActive()) {
                m_tcStep.Start();
                m_dStepStamp = m_tcStep.GetElapsed();
                m_dSweepTimeBase = static_cast<double>(m_ui32SwTimes) * m_cond.dOneSweepSec;
            }
            const double t = m_tcStep.GetElapsed();
            double dNew = m_dFreq;
            if (NextFreq(&dNew, m_i32Direction, m_dFreq, t - m_dStepStamp)) {
                m_dFreq = dNew;
                m_dStepStamp = t;
                bStepped = true;
            }
        }
        iNext = 1;
    }

    if (iNext == 1 && (m_bTurn || m_bTimeUp))
        iNext = 2;
    if (iNext == 2)
        LclEndSweep(&dEndCode);

    if (pbRestartReq != nullptr)
        *pbRestartReq = m_bRestartReq;
    if (pbStepped != nullptr)
        *pbStepped = bStepped;
    if (pdFreq != nullptr)
        *pdFreq = m_dFreq;
    if (pbTurn != nullptr)
        *pbTurn = m_bTurn;
    if (pdEndCode != nullptr)
        *pdEndCode = m_bTurn ? dEndCode : 0.0;
    if (pbResumed != nullptr)
        *pbResumed = m_bResumed;
    m_bResumed = false;
    return m_bTimeUp;
}

bool CRandomHwRorNbr::NextFreq(double* pdFreq, int32_t i32Dir, double dFreq, double dDt) const noexcept
{
    if (pdFreq == nullptr)
        return false;
    double dNew = dFreq;
    const double dRate = dDt * m_cond.dSweepRate * m_dSwSpeedMag;
    if (m_cond.i32SweepMode == 1) {
        if (dFreq > 0.0 && dRate / dFreq > sm_dMinLinStep)
            dNew = i32Dir == sm_i32DirUp ? dFreq + dRate : dFreq - dRate;
    } else if (m_cond.i32SweepMode == 2) {
        const double dFactor = std::exp(dRate);
        if (dFactor > sm_dMinLogFactor)
            dNew = i32Dir == sm_i32DirUp ? dFreq * dFactor : dFreq / dFactor;
    }
    dNew = std::clamp(dNew, m_cond.dFreqLow, std::max(m_cond.dFreqLow, m_cond.dFreqHigh));
    *pdFreq = dNew;
    return dNew != dFreq;
}

bool CRandomHwRorNbr::Pause()
{
    if (m_bDisabled || m_bCancelReq || m_bReverseReq || m_bPause || (m_cond.i32Kind != 4 && m_bTurn))
        return false;
    m_tcPause.Reset(0.0);
    m_tcStep.Stop();
    m_tcTestTime.Stop();
    m_dPauseElapsed = 0.0;
    m_bPause = true;
    return true;
}

bool CRandomHwRorNbr::Resume()
{
    if (!m_bPause)
        return false;
    m_bPause = false;
    m_bResumed = true;
    return true;
}

bool CRandomHwRorNbr::RequestReverse()
{
    if (m_bDisabled || m_bCancelReq || m_bReverseReq || m_bPause || m_bTurn ||
        m_cond.i32DirectMode == sm_i32ModeUp || m_cond.i32DirectMode == sm_i32ModeDown)
        return false;
    m_bReverseReq = true;
    return true;
}

bool CRandomHwRorNbr::RequestCancel()
{
    if (m_bDisabled || m_bCancelReq || m_bReverseReq || m_bPause || m_bTurn)
        return false;
    m_bCancelReq = true;
    return true;
}

bool CRandomHwRorNbr::Enable()
{
    if (!m_bDisabled)
        return false;
    m_bDisabled = false;
    return true;
}

bool CRandomHwRorNbr::Disable()
{
    if (m_bDisabled)
        return false;
    m_bDisabled = true;
    m_tcStep.Stop();
    m_tcPause.Stop();
    m_tcTestTime.Stop();
    return true;
}

void CRandomHwRorNbr::LclEndSweep(double* pdEndCode)
{
    m_tcTestTime.Stop();
    m_tcStep.Reset(0.0);
    m_tcPause.Reset(0.0);
    if (!m_bTurn)
        return;
    if (m_cond.dTurnInterval != 0.0)
        *pdEndCode = m_cond.dTurnInterval;
    else if (m_bForceNextSweep || m_cond.i32DirectMode == sm_i32ModeUp ||
             m_cond.i32DirectMode == sm_i32ModeDown)
        *pdEndCode = 0.0;
    else
        *pdEndCode = -1.0;
}
