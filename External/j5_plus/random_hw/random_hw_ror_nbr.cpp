// Set-up, sweep starts and stored state of a random-on-random band.
#include "random_hw/random_hw_ror_nbr.h"

#include "random/random_ctrl_data.h"
#include "random/random_def.h"
#include "random_hw/random_hw_sor_tones.h"

#include <algorithm>
#include <cmath>

using j5_plus::random::CRandomDef;
using namespace j5_plus::random_hw;

namespace {

constexpr int32_t kTestTimeSeconds = 4;
constexpr int32_t kSweepNone = 3;

bool IsRoundTrip(int32_t iMode)
{
    return iMode == CRandomHwRorNbr::sm_i32ModeUpDown || iMode == CRandomHwRorNbr::sm_i32ModeDownUp;
}

bool StartsUp(int32_t iMode)
{
    return iMode == CRandomHwRorNbr::sm_i32ModeUp || iMode == CRandomHwRorNbr::sm_i32ModeUpDown;
}

// The test time of a sweep condition: in seconds (mode 4) the time itself; otherwise the
// count, and the whole test and one sweep in seconds as the band definition computes them.
template <typename TDef>
void TakeTestTime(CRandomHwRorNbr::SWEEP_COND& cond, const TDef& def)
{
    cond.i32TestTimeMode = static_cast<int32_t>(def.GetTestTimeMode());
    cond.ui32TestTime = def.GetTestTime();
    if (cond.i32TestTimeMode == kTestTimeSeconds) {
        cond.dTotalSec = static_cast<double>(def.GetTestTime());
        cond.dOneSweepSec = 0.0;
        return;
    }
    uint32_t ui32Total = 0;
    uint32_t ui32Sweep = 0;
    if (def.GetTestTimeSec(&ui32Total, false, &ui32Sweep)) {
        cond.dTotalSec = static_cast<double>(ui32Total);
        cond.dOneSweepSec = static_cast<double>(ui32Sweep);
    } else {
        cond.dTotalSec = 0.0;
        cond.dOneSweepSec = 0.0;
    }
}

}  // namespace

bool CRandomHwRorNbr::Setup(const CRandomDef& def, double dSwSpeedMag)
{
    const random::CRandomDefRorNbr& nbr = def.GetDefRorNbr();
    *this = CRandomHwRorNbr();
    SWEEP_COND cond;
    cond.i32Kind = static_cast<int32_t>(def.GetDefTestKind().GetTestKind());
    cond.bFixed = false;
    cond.dFreqLow = nbr.GetBaseFreqMin();
    cond.dFreqHigh = nbr.GetBaseFreqMax();
    cond.i32SweepMode = static_cast<int32_t>(nbr.GetSweepMode());
    cond.i32DirectMode = static_cast<int32_t>(nbr.GetDirectMode());
    cond.dSweepRate =
        CRandomHwSorTones::SweepRate(cond.i32SweepMode, static_cast<int32_t>(nbr.GetSwSpeedMode()),
                                     cond.dFreqLow, cond.dFreqHigh, nbr.GetSweepSpeed());
    cond.bBeginFreq = nbr.GetBeginFreqEnable();
    cond.dBeginFreq = nbr.GetBeginFreq();
    cond.dTurnInterval = static_cast<double>(nbr.GetTurnInterval());
    TakeTestTime(cond, nbr);
    m_cond = cond;
    m_dSwSpeedMag = dSwSpeedMag;
    (void)NextSweep(false);
    return true;
}

bool CRandomHwRorNbr::SetupEx(const random::CRandomDefRorNbrExElm& elm, double dSwSpeedMag)
{
    *this = CRandomHwRorNbr();
    SWEEP_COND cond;
    cond.i32Kind = 4;
    (void)elm.GetFreqRange(&cond.dFreqLow, &cond.dFreqHigh);
    cond.i32SweepMode = static_cast<int32_t>(elm.GetSweepMode());
    cond.bFixed = cond.i32SweepMode == kSweepNone;
    cond.dFixedFreq = (cond.dFreqLow + cond.dFreqHigh) / 2.0;
    cond.i32DirectMode = static_cast<int32_t>(elm.GetDirectMode());
    cond.dSweepRate =
        CRandomHwSorTones::SweepRate(cond.i32SweepMode, static_cast<int32_t>(elm.GetSwSpeedMode()),
                                     cond.dFreqLow, cond.dFreqHigh, elm.GetSweepSpeed());
    cond.bBeginFreq = elm.GetBeginFreqEnable();
    cond.dBeginFreq = elm.GetBeginFreq();
    cond.dTurnInterval = static_cast<double>(elm.GetTurnInterval());
    TakeTestTime(cond, elm);
    m_cond = cond;
    m_dSwSpeedMag = dSwSpeedMag;
    (void)NextSweep(false);
    return true;
}

double CRandomHwRorNbr::NextSweep(bool bContinue)
{
    const bool bFirst = !bContinue || m_bTimeUp;
    if (bFirst) {
        m_ui32SwTimesAll += 2;
        m_bForceReverse = false;
        m_bForceNextSweep = false;
        m_ui32SwTimes = 0;
        m_dElpTime = 0.0;
        m_bTurn = false;
        m_bTimeUp = false;
        m_dSweepTimeBase = 0.0;
        if (m_cond.bFixed) {
            m_dFreq = m_cond.dFixedFreq;
        } else {
            m_i32Direction = StartsUp(m_cond.i32DirectMode) ? sm_i32DirUp : sm_i32DirDown;
            if (m_cond.bBeginFreq)
                m_dFreq = m_cond.dBeginFreq;
            else
                m_dFreq = m_i32Direction == sm_i32DirUp ? m_cond.dFreqLow : m_cond.dFreqHigh;
        }
    } else if (m_bTurn && !m_cond.bFixed) {
        m_bTurn = false;
        m_bReverseReq = false;
        m_bCancelReq = false;
        if (IsRoundTrip(m_cond.i32DirectMode))
            m_i32Direction = m_i32Direction == sm_i32DirUp ? sm_i32DirDown : sm_i32DirUp;
        m_dFreq = m_i32Direction == sm_i32DirUp ? m_cond.dFreqLow : m_cond.dFreqHigh;
        if (m_bForceReverse || m_bForceNextSweep) {
            m_bForceReverse = false;
            m_bForceNextSweep = false;
            ++m_ui32SwTimesAll;
        } else {
            ++m_ui32SwTimes;
            ++m_ui32SwTimesAll;
        }
    }
    if (bFirst) {
        m_dPauseElapsed = 0.0;
        m_tcPause.Reset(0.0);
    }
    m_bPause = false;
    m_bReverseReq = false;
    m_bCancelReq = false;
    m_tcStep.Reset(std::max(0.0, m_dElpTime - static_cast<double>(m_ui32SwTimes) * m_cond.dOneSweepSec));
    m_dStepStamp = m_tcStep.GetElapsed();
    m_tcTestTime.Reset(m_dElpTime);
    return m_dFreq;
}

void CRandomHwRorNbr::ToCtrlData(random::CRandomCtrlDataRorNbr* pData) const
{
    if (pData == nullptr)
        return;
    pData->SetSwSpeedMag(m_dSwSpeedMag);
    pData->SetForceReverse(m_bForceReverse);
    pData->SetForceNextSweep(m_bForceNextSweep);
    pData->SetDirection(random::CRandomCtrlDataRorNbr::DIRECTION(m_i32Direction));
    pData->SetFreq(m_dFreq);
    pData->SetSwTimes(m_ui32SwTimes);
    pData->SetElpTime(static_cast<uint64_t>(std::max(0.0, m_dElpTime)));
    pData->SetTurn(m_bTurn);
    pData->SetSwTimesAll(m_ui32SwTimesAll);
}

void CRandomHwRorNbr::FromCtrlData(const random::CRandomCtrlDataRorNbr& data)
{
    m_dSwSpeedMag = data.GetSwSpeedMag();
    m_bForceReverse = data.GetForceReverse();
    m_bForceNextSweep = data.GetForceNextSweep();
    m_i32Direction = static_cast<int32_t>(data.GetDirection()) == sm_i32DirDown ? sm_i32DirDown : sm_i32DirUp;
    m_dFreq = data.GetFreq();
    m_ui32SwTimes = data.GetSwTimes();
    m_dElpTime = static_cast<double>(data.GetElpTime());
    m_bTurn = data.GetTurn();
    m_ui32SwTimesAll = data.GetSwTimesAll();
    m_bTimeUp = false;
    m_dSweepTimeBase = m_cond.dOneSweepSec * static_cast<double>(m_ui32SwTimes);
    // A band stored in its turn completes the turn as the next sweep begins.
    (void)NextSweep(true);
}

int64_t CRandomHwRorNbr::GetRemainTime() const noexcept
{
    const bool bCounted = m_cond.i32TestTimeMode == 2 || m_cond.i32TestTimeMode == 3 ||
                          m_cond.i32TestTimeMode == kTestTimeSeconds;
    if (!bCounted || !(m_cond.dTotalSec > 0.0))
        return -1;
    return static_cast<int64_t>(std::max(0.0, std::floor(m_cond.dTotalSec - m_dElpTime)));
}
