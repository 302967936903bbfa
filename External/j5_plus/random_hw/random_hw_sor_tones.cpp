#include "random_hw/random_hw_sor_tones.h"

#include "com_sine/com_sine_sub.h"
#include "random/random_ctrl_data.h"
#include "random/random_def.h"
#include "random_hw/random_hw_sor_private.h"

#include <algorithm>
#include <cmath>

using j5_plus::common::CDataArrayFloatT;
using j5_plus::random::CRandomDef;
using j5_plus::random_hw::CRandomHwSorTones;
using namespace j5_plus::random_hw::sor_private;

namespace {

constexpr int32_t kSweepLin = 1;
constexpr int32_t kSweepLog = 2;
constexpr int32_t kSweepNone = 3;
constexpr int32_t kDirOneWayUp = 17;
constexpr int32_t kDirOneWayDown = 18;
constexpr int32_t kDirRoundUp = 33;
constexpr int32_t kDirRoundDown = 34;
constexpr int32_t kTestTimeSweeps = 2;
constexpr int32_t kTestTimeRoundTrips = 3;
constexpr int32_t kTestTimeSeconds = 4;
constexpr int32_t kEqNone = 5;

// The expected response of a tone equalisation step is its commanded level: the drive of a tone
// is its level over the control point's transfer magnitude, so a loop that follows brings the
// control amplitude to the level.
constexpr double kEqExpectFactor = 1.0;

bool IsRoundTrip(int32_t iMode)
{
    return iMode == kDirRoundUp || iMode == kDirRoundDown;
}

}  // namespace

CRandomHwSorTones::CRandomHwSorTones()
{
    Reset();
}

CRandomHwSorTones::~CRandomHwSorTones() = default;

double CRandomHwSorTones::SweepRate(int32_t iSweepMode, int32_t iSpeedMode, double dLow, double dHigh,
                                    double dSpeed) noexcept
{
    if (dLow == 0.0 || dHigh == 0.0)
        return 0.0;
    if (iSpeedMode == 1) {
        if (!(dSpeed > 0.0))
            return 0.0;
        return (iSweepMode == kSweepLog ? std::log(dHigh / dLow) : dHigh - dLow) / dSpeed;
    }
    if (iSpeedMode == 2) {
        if (iSweepMode == kSweepLog)
            return dSpeed > 0.0 ? std::log(dSpeed) : 0.0;
        return dSpeed;
    }
    return 0.0;
}

bool CRandomHwSorTones::RampEqLevel(double* pdLevel, double dTarget, double dMaxStep, bool* pbNear) noexcept
{
    double& o = *pdLevel;
    const double x = dTarget;
    const double B = dMaxStep;
    if (o == x)
        return true;
    if (x == 0.0) {
        o = 0.0;
        return false;
    }
    if (x < o) {
        const double dDown = o / B;
        o = std::max(x, dDown);
        return x > dDown;
    }
    const double r = std::pow(B, 0.1);
    double v = 0.0;
    if (*pbNear) {
        v = o * r;
    } else {
        const double q = x / std::sqrt(B);
        if (q != 0.0 && o != 0.0 && q <= B * o) {
            v = q / o < r ? q * r : q;
            *pbNear = true;
        } else {
            v = (q == 0.0 || o == 0.0) ? o : B * o;
        }
    }
    o = std::min(x, v * B);
    return x < v * B;
}

void CRandomHwSorTones::Reset()
{
    m_dFs = 0.0;
    m_ui64Fs = 0;
    m_dDeltaF = 0.0;
    m_ui64FirstLine = 0;
    m_ui64LineNum = 0;
    m_nCh = 0;
    m_nTone = 0;
    m_nBlockMax = 0;
    m_iSweepMode = 0;
    m_iDirectMode = 0;
    m_iTestTimeMode = 0;
    m_ui32TestTime = 0;
    m_ui32TurnInterval = 0;
    m_bBeginFreqEnable = false;
    m_dFixedBaseFreq = 0.0;
    m_dFixedBaseLevel = 0.0;
    m_dRate = 0.0;
    m_dShutdownCycle = 0.0;
    m_dShutdownMin = 0.0;
    m_dShutdownMax = 0.0;
    m_bEqEnable = false;
    m_dEqMaxStep = 1.0;
    m_dEqIniLevel = 1.0;
    m_unitInfo.Clear();
    m_aDim.clear();
    m_aSweep.clear();
    m_pTone.reset();
    m_pMeasFreq.reset();
    m_pExpect.reset();
    m_pProgress.reset();

    m_dApplied = 1.0;
    m_dSwSpeedMag = 1.0;
    m_ui64ElpSamples = 0;
    m_ui64Accum = 0;
    m_ui64TurnSamples = 0;
    m_bArmed = false;
    m_bReversalHold = false;
    m_bLevelChanged = false;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bTurn = false;
    m_bAllSteady = false;
    m_bAllOff = true;
    m_bNear = false;
    m_bEqRestart = false;
    m_aXfrOut.clear();

    m_dRequested = 1.0;
    m_ui32Tag = m_ui32Tag.load() & 1u;
    m_ui32Confirmed = 0;
    m_bToneEnb = true;
    m_bStarted = false;
    m_bPause = false;
    m_bReverseReq = false;
    m_bCancelReq = false;
    m_bMeasured = false;
    m_bAlarm = false;
    m_bAbort = false;
    m_bTestOver = false;
    m_bSweepRunning = false;
    m_bBeginFreqUsed = false;
    m_bStepPending = false;
    m_bNewMeasEq = false;
    m_bNewMeasAccept = false;
    m_iEqState = 1;
    m_iDirection = 1;
    m_ui32SwTimes = 0;
    m_ui32SwTimesAll = 0;
    m_ui32ElpSec = 0;
    m_bCounted = false;
    m_bLastClean = false;
    m_bTurnPub = false;
    m_bArmedPub = false;
    m_ui64TurnSamplesPub = 0;
    m_ui64ElpSamplesPub = 0;
    m_ui64PausedSamples = 0;
    m_bForceReversePub = false;
    m_bForceNextSweepPub = false;
    m_dBaseFreqPub = 0.0;
    m_nSeg0Pub = 0;

    m_ui32AcceptCount = 0;
    m_aDriveLine.clear();
    m_aChXfr.clear();
    m_aChXfrRow.clear();
    m_aWork.clear();
    m_aRespRowTmp.clear();
    std::lock_guard<std::mutex> lock(m_mtxXfr);
    m_aXfrShared.clear();
    m_bXfrNew = false;
}

bool CRandomHwSorTones::Setup(const CRandomDef& def, double dFs, double dDeltaF, uint64_t ui64FirstLine,
                              uint64_t ui64LineNum)
{
    Reset();
    if (!(dFs > 0.0) || !(dDeltaF > 0.0) || ui64LineNum == 0)
        return false;
    const random::CRandomDefSorTones& tones = def.GetDefSorTones();
    const random::CRandomDefBase& base = def.GetDefBase();
    const random::CRandomDefEqModeSor& eq = base.GetDefEqModeSor();

    m_dFs = dFs;
    m_ui64Fs = static_cast<uint64_t>(dFs);
    m_dDeltaF = dDeltaF;
    m_ui64FirstLine = ui64FirstLine;
    m_ui64LineNum = ui64LineNum;
    random::CRandomDefInpChList::IndexList aUse;
    if (def.GetDefInpChList().GetUseInpChIndexList(&aUse))
        m_nCh = aUse.size();
    m_nTone = tones.GetElmNum();
    m_iSweepMode = tones.GetSweepMode();
    m_iDirectMode = tones.GetDirectMode();
    m_iTestTimeMode = tones.GetTestTimeMode();
    m_ui32TestTime = tones.GetTestTime();
    m_ui32TurnInterval = tones.GetTurnInterval();
    m_bBeginFreqEnable = tones.GetBeginFreqEnable();
    m_dFixedBaseFreq = tones.GetBaseFreq();
    m_dFixedBaseLevel = tones.GetBaseLevel();
    m_dShutdownCycle = eq.GetShutdownCycle();
    m_dShutdownMin = eq.GetShutdownMinTime();
    m_dShutdownMax = eq.GetShutdownMaxTime();
    m_unitInfo = base.GetCtrlUnitInfo();
    m_aSweep.assign(m_nTone, CToneSweep());
    const common::CUnitCtrl::DIM_CODE eCtrlDim = m_unitInfo.GetCtrlUnitType();

    for (size_t i = 0; i < m_nTone; ++i) {
        const random::CRandomDefSorToneElm& tone = tones.GetElmByIndex(i);
        CToneSweep& sw = m_aSweep[i];
        sw.dRatio = tone.GetFreqRat();
        sw.dLevelRat = tone.GetLevelRat();
        sw.dIniPhase = tone.GetIniPhase();
    }
    if (m_iSweepMode == kSweepNone) {
        m_aDim.assign(m_nTone, eCtrlDim);
    } else {
        for (size_t i = 0; i < m_nTone; ++i) {
            const random::CRandomDefSorToneElm& tone = tones.GetElmByIndex(i);
            CToneSweep& sw = m_aSweep[i];
            sw.dBegin = sw.dRatio * tones.GetBeginFreq();
            tone.GetMaxMinFreq(&sw.dLow, &sw.dHigh);
            // The sweep rate moves the base frequency: a linear rate from a tone's own range is
            // brought back to the base through the tone's ratio (a logarithmic rate is the same
            // for every tone).
            const double dDiv = sw.dRatio > 0.0 ? sw.dRatio : 1.0;
            m_dRate = SweepRate(m_iSweepMode, tones.GetSwSpeedMode(), sw.dLow / dDiv, sw.dHigh / dDiv,
                                tones.GetSweepSpeed());
            CDataArrayFloatT<double> aFreq;
            CDataArrayFloatT<double> aLevel;
            const uint64_t n = com_sine::com_sine_sub::CreateProfData(
                tone.GetDefProf(), nullptr, eCtrlDim, com_sine::com_sine_sub::DATA_RES_DECADE,
                com_sine::comsine_def_const::DATAREC_MODE_STANDARD, 0.0, false, false, &aFreq, &aLevel,
                nullptr, nullptr, nullptr, nullptr, i == 0 ? &m_aDim : nullptr);
            if (n < 2 || aFreq.size() < n || aLevel.size() < n) {
                Reset();
                return false;
            }
            sw.aProfFreq.assign(aFreq.begin(), aFreq.begin() + static_cast<std::ptrdiff_t>(n));
            sw.aProfLevel.assign(aLevel.begin(), aLevel.begin() + static_cast<std::ptrdiff_t>(n));
            sw.prof.SetLogLinType(tone.GetDefProf().GetLogLinType());
        }
    }

    m_pTone = std::make_unique<CRandomHwSorTone[]>(m_nTone);
    m_pMeasFreq = std::make_unique<std::atomic<double>[]>(m_nTone);
    m_pExpect = std::make_unique<std::atomic<double>[]>(m_nTone);
    m_pProgress = std::make_unique<std::atomic<double>[]>(m_nTone);
    for (size_t i = 0; i < m_nTone; ++i) {
        m_pMeasFreq[i] = 0.0;
        m_pExpect[i] = 0.0;
        m_pProgress[i] = 0.0;
    }

    m_bAllSteady = false;
    m_bAllOff = true;
    LclRestart();
    for (CToneSweep& sw : m_aSweep)
        sw.dCur = sw.dNext;

    m_bStepPending = false;
    m_dEqMaxStep = LevelDbToRatio(base.GetDefInitEqSor().GetEqMaxLvl());
    m_dEqIniLevel = LevelDbToRatio(base.GetDefInitEqSor().GetSwEqIniLvl());
    m_bEqEnable = base.GetInitEqSorEnable();
    m_iEqState = m_bEqEnable ? 1 : kEqNone;
    for (CToneSweep& sw : m_aSweep) {
        sw.dEqLevel = m_bEqEnable ? sw.dTarget * m_dEqIniLevel : sw.dTarget;
        sw.dCurLevel = m_dApplied * sw.dEqLevel;
    }

    m_aDriveLine.assign(ui64LineNum, 0.0);
    m_aChXfr.assign(m_nCh * ui64LineNum, 0.0);
    m_aChXfrRow.resize(m_nCh);
    for (size_t c = 0; c < m_nCh; ++c)
        m_aChXfrRow[c] = m_aChXfr.data() + c * ui64LineNum;
    m_aXfrOut.assign(ui64LineNum, 0.0);
    {
        std::lock_guard<std::mutex> lock(m_mtxXfr);
        m_aXfrShared.assign(ui64LineNum, 0.0);
        m_bXfrNew = false;
    }
    m_nBlockMax = static_cast<size_t>(std::ceil(dFs / dDeltaF));
    m_aWork.assign(4 * m_nTone * m_nBlockMax, 0.0);
    m_aRespRowTmp.resize(m_nCh);
    for (size_t i = 0; i < m_nTone; ++i)
        (void)m_pTone[i].Init(def, i, dFs, dDeltaF, ui64FirstLine, ui64LineNum);

    SetLevel(true, m_dApplied);
    return true;
}

void CRandomHwSorTones::LclRestart() noexcept
{
    if (m_nTone == 0)
        return;
    if (m_iSweepMode == kSweepNone) {
        for (CToneSweep& sw : m_aSweep) {
            sw.nSegLo = 0;
            sw.nSegHi = 0;
        }
        LclProfileLevels();
        for (CToneSweep& sw : m_aSweep)
            sw.dNext = sw.dRatio * m_dFixedBaseFreq;
        return;
    }
    if (!(m_aSweep[0].dCur > 0.0)) {
        // A fresh start.
        if (m_iDirectMode == kDirOneWayUp || m_iDirectMode == kDirRoundUp)
            m_iDirection = 1;
        else if (m_iDirectMode == kDirOneWayDown || m_iDirectMode == kDirRoundDown)
            m_iDirection = 2;
        if (m_bBeginFreqEnable) {
            for (CToneSweep& sw : m_aSweep)
                sw.dNext = sw.dBegin;
            m_bBeginFreqUsed = true;
            LclFindSegments();
        } else {
            LclToStartEnd();
        }
        LclProfileLevels();
        return;
    }
    // After a completed sweep.
    if (m_iDirectMode != kDirOneWayUp && m_iDirectMode != kDirOneWayDown && !IsRoundTrip(m_iDirectMode))
        return;
    if (IsRoundTrip(m_iDirectMode))
        m_iDirection = m_iDirection == 1 ? 2 : 1;
    LclToStartEnd();
    LclProfileLevels();
    if (m_bForceReverse || m_bForceNextSweep) {
        m_bForceReverse = false;
        m_bForceNextSweep = false;
    } else {
        m_ui32SwTimes.fetch_add(1, std::memory_order_relaxed);
    }
    m_ui32SwTimesAll.fetch_add(1, std::memory_order_relaxed);
}

void CRandomHwSorTones::LclToStartEnd() noexcept
{
    const bool bUp = m_iDirection.load(std::memory_order_relaxed) == 1;
    for (CToneSweep& sw : m_aSweep) {
        sw.dNext = bUp ? sw.dLow : sw.dHigh;
        const size_t n = sw.aProfFreq.size();
        sw.nSegLo = bUp || n < 2 ? 0 : n - 2;
        sw.nSegHi = bUp || n < 2 ? 1 : n - 1;
    }
}

void CRandomHwSorTones::LclFindSegments() noexcept
{
    for (CToneSweep& sw : m_aSweep) {
        const size_t n = sw.aProfFreq.size();
        if (n < 2)
            continue;
        const double f = sw.dNext;
        if (f <= sw.dLow) {
            sw.nSegLo = 0;
            sw.nSegHi = 1;
        } else if (f >= sw.dHigh) {
            sw.nSegLo = n - 2;
            sw.nSegHi = n - 1;
        } else {
            const auto it = std::lower_bound(sw.aProfFreq.begin(), sw.aProfFreq.end(), f);
            const size_t j = std::clamp<size_t>(static_cast<size_t>(it - sw.aProfFreq.begin()), 1, n - 1);
            sw.nSegLo = j - 1;
            sw.nSegHi = j;
        }
    }
}

bool CRandomHwSorTones::LclProfileLevels() noexcept
{
    if (m_iSweepMode == kSweepNone) {
        for (CToneSweep& sw : m_aSweep)
            sw.dTarget = sw.dLevelRat * m_dFixedBaseLevel;
        return true;
    }
    for (CToneSweep& sw : m_aSweep) {
        const size_t n = sw.aProfFreq.size();
        if (n == 0)
            return false;
        if (sw.nSegLo >= n - 1 || sw.nSegHi >= n) {
            sw.dTarget = sw.aProfLevel[n - 1];
            continue;
        }
        if (sw.nSegLo == sw.nSegHi) {
            sw.dTarget = sw.aProfLevel[sw.nSegLo];
            continue;
        }
        const double fa = sw.aProfFreq[sw.nSegLo];
        const double fb = sw.aProfFreq[sw.nSegHi];
        const double ya = sw.aProfLevel[sw.nSegLo];
        const double yb = sw.aProfLevel[sw.nSegHi];
        if (!(ya > 0.0) || !(yb > 0.0))
            return false;
        double dSlope = 0.0;
        double dIntercept = 0.0;
        double dLevel = 0.0;
        if (!sw.prof.GetSlopeAndIntercept(fa, fb, ya, yb, &dSlope, &dIntercept) ||
            !sw.prof.GetLogLinLevel(dSlope, dIntercept, fa, sw.dNext, &dLevel))
            return false;
        sw.dTarget = dLevel;
    }
    return true;
}

bool CRandomHwSorTones::LclStepSweep(uint64_t ui64Samples, bool* pbEnd) noexcept
{
    *pbEnd = false;
    if (m_nTone == 0)
        return false;
    const CToneSweep& t0 = m_aSweep[0];
    const bool bUp = m_iDirection.load(std::memory_order_relaxed) == 1;
    const double dMeas = m_pMeasFreq[0].load(std::memory_order_relaxed);
    const bool bEnd = bUp ? (std::fabs(t0.dCur - t0.dHigh) <= 1e-10 && dMeas >= t0.dHigh - 1e-10)
                          : (std::fabs(t0.dCur - t0.dLow) <= 1e-10 && dMeas <= t0.dLow + 1e-10);
    if (bEnd) {
        *pbEnd = true;
        return false;
    }
    const double d = static_cast<double>(ui64Samples) / m_dFs * m_dRate * m_dSwSpeedMag;
    if (m_iSweepMode == kSweepLog) {
        const double dFactor = std::exp(d);
        if (!(dFactor > 1.0001))
            return false;
        for (CToneSweep& sw : m_aSweep)
            sw.dNext = bUp ? sw.dNext * dFactor : sw.dNext / dFactor;
    } else {
        bool bMoved = false;
        for (CToneSweep& sw : m_aSweep) {
            const double dDelta = sw.dRatio * d;
            if (dDelta > 1e-4 * sw.dNext) {
                sw.dNext = bUp ? sw.dNext + dDelta : sw.dNext - dDelta;
                bMoved = true;
            }
        }
        if (!bMoved)
            return false;
    }
    for (CToneSweep& sw : m_aSweep)
        sw.dNext = std::clamp(sw.dNext, sw.dLow, std::max(sw.dLow, sw.dHigh));
    LclFindSegments();
    (void)LclProfileLevels();  // a refused level keeps the previous one
    return true;
}

void CRandomHwSorTones::LclSweepEnd() noexcept
{
    const bool bCounted = m_iTestTimeMode == kTestTimeSweeps || m_iTestTimeMode == kTestTimeRoundTrips;
    if (!m_bForceReverse && bCounted &&
        static_cast<int64_t>(m_ui32SwTimes.load(std::memory_order_relaxed)) >=
            static_cast<int64_t>(m_ui32TestTime) - 1) {
        m_bTestOver.store(true, std::memory_order_relaxed);
        return;
    }
    LclStartTurnOrRestart();
}

void CRandomHwSorTones::LclStartTurnOrRestart() noexcept
{
    // One-way sweeps always jump back through a turn (the tones fade out and in); round trips
    // turn only with a turn interval.
    const bool bOneWay = m_iDirectMode == kDirOneWayUp || m_iDirectMode == kDirOneWayDown;
    if (bOneWay || m_ui32TurnInterval != 0) {
        m_bTurn = true;
        m_ui64TurnSamples =
            static_cast<uint64_t>(std::floor(static_cast<double>(m_ui32TurnInterval) * m_dFs + 0.5));
        return;
    }
    LclRestart();
}

double CRandomHwSorTones::LclShutdownStep() const noexcept
{
    if (m_nTone == 0)
        return 0.0;
    const CToneSweep& t0 = m_aSweep[0];
    const double f0 = t0.dRatio != 0.0 ? t0.dCur / t0.dRatio : 0.0;
    if (f0 == 0.0 || m_dFs == 0.0)
        return 0.0;
    const double T = std::max(m_dShutdownMin, std::min(m_dShutdownMax, m_dShutdownCycle / f0));
    return T == 0.0 ? 0.0 : 1.0 / (T * m_dFs);
}

void CRandomHwSorTones::LclEqualize(bool* pbMark) noexcept
{
    int32_t iState = m_iEqState.load(std::memory_order_relaxed);
    if (iState == 1) {
        for (CToneSweep& sw : m_aSweep) {
            sw.dSavedNext = sw.dNext;
            sw.dSavedLevel = sw.dTarget;
            sw.dCurLevel = m_dApplied * sw.dEqLevel;
        }
        m_bSweepRunning.store(false, std::memory_order_relaxed);
        iState = 2;
    } else {
        if (iState == 2) {
            m_bStepPending.store(false, std::memory_order_relaxed);
            for (size_t i = 0; i < m_nTone; ++i)
                m_pExpect[i].store(0.0, std::memory_order_relaxed);
            m_bNear = false;
            iState = 3;
        }
        if (iState == 3 && !m_bStepPending.load(std::memory_order_acquire)) {
            bool bReached = false;
            for (size_t i = 0; i < m_nTone; ++i) {
                CToneSweep& sw = m_aSweep[i];
                if (RampEqLevel(&sw.dEqLevel, sw.dSavedLevel, m_dEqMaxStep, &m_bNear)) {
                    bReached = true;
                    m_bNear = false;
                }
                const double u = kEqExpectFactor * sw.dEqLevel * m_dApplied;
                const double dLevel = m_dApplied * sw.dTarget;
                m_pExpect[i].store(u, std::memory_order_relaxed);
                m_pProgress[i].store(dLevel > 0.0 ? u / dLevel : 0.0, std::memory_order_relaxed);
            }
            if (bReached)
                iState = 4;
            m_bStepPending.store(true, std::memory_order_release);  // pairs with `MeasureFrame`
        } else if (iState == 4 && !m_bStepPending.load(std::memory_order_acquire)) {
            for (CToneSweep& sw : m_aSweep)
                sw.dEqLevel = sw.dSavedLevel;
            iState = kEqNone;
        }
    }
    m_iEqState.store(iState, std::memory_order_relaxed);
    *pbMark = iState != kEqNone;
}

void CRandomHwSorTones::SetLevel(bool bRestart, double dRatio)
{
    m_dRequested.store(dRatio, std::memory_order_relaxed);
    m_dApplied = dRatio;
    m_ui32Tag.store(m_ui32Tag.load(std::memory_order_relaxed) & 1u, std::memory_order_relaxed);
    m_ui32Confirmed.store(0, std::memory_order_relaxed);
    m_bAllSteady = false;
    m_bAllOff = true;
    m_bAlarm = false;
    m_bAbort = false;
    m_bStarted = false;
    m_bArmed = false;
    m_bMeasured = false;
    m_bReverseReq = false;
    m_bCancelReq = false;
    m_bReversalHold = false;
    m_bLevelChanged = false;
    m_bTestOver = false;
    m_ui64Accum = 0;
    m_bToneEnb = true;
    if (bRestart) {
        m_bForceReverse = false;
        m_bForceNextSweep = false;
        m_ui32SwTimes = 0;
        m_ui32SwTimesAll = 0;
        m_ui64ElpSamples = 0;
        m_ui32ElpSec = 0;
        for (CToneSweep& sw : m_aSweep) {
            sw.dNext = 0.0;
            sw.dTarget = 0.0;
            sw.dCur = 0.0;
            sw.dCurLevel = 0.0;
        }
        m_bTurn = false;
        m_ui64TurnSamples = 0;
        LclRestart();
    } else if (!m_bTurn) {
        for (CToneSweep& sw : m_aSweep)
            sw.dNext = sw.dCur;
        if (m_iSweepMode != kSweepNone)
            LclFindSegments();
        (void)LclProfileLevels();
    }
    for (CToneSweep& sw : m_aSweep)
        sw.dCur = sw.dNext;

    int32_t iState = kEqNone;
    for (CToneSweep& sw : m_aSweep) {
        if (!m_bEqEnable) {
            sw.dEqLevel = sw.dTarget;
            sw.dCurLevel = m_dApplied * sw.dTarget;
        } else if (!bRestart && m_bEqRestart) {
            sw.dEqLevel = sw.dTarget;
            sw.dCurLevel = m_dApplied * sw.dTarget;
        } else {
            sw.dEqLevel = sw.dTarget * m_dEqIniLevel;
            sw.dCurLevel = 0.0;
            iState = 1;
        }
    }
    if (m_bEqEnable && !bRestart && m_bEqRestart) {
        m_bEqRestart = false;
        iState = kEqNone;
    } else if (m_bEqEnable) {
        iState = 1;
    }
    m_iEqState.store(iState, std::memory_order_relaxed);
    m_bStepPending = false;
    m_bSweepRunning = false;
    m_ui32AcceptCount = 0;
    for (size_t i = 0; i < m_nTone; ++i) {
        CToneSweep& sw = m_aSweep[i];
        sw.dCtrlAmp = 0.0;
        sw.dExpect = 0.0;
        m_pExpect[i] = 0.0;
        m_pProgress[i] = 0.0;
        m_pMeasFreq[i] = sw.dNext;
        m_pTone[i].RestartTone(sw.dCur, sw.dCurLevel);
    }
    LclPublish();
}

void CRandomHwSorTones::SetRequestedLevel(double dRatio, bool bDeferred)
{
    if (bDeferred)
        m_dRequested.store(dRatio, std::memory_order_relaxed);
    else
        SetLevel(false, dRatio);
}

void CRandomHwSorTones::LclPublish() noexcept
{
    if (m_nTone > 0) {
        const CToneSweep& t0 = m_aSweep[0];
        m_dBaseFreqPub.store(t0.dRatio != 0.0 ? t0.dCur / t0.dRatio : t0.dCur, std::memory_order_relaxed);
        m_nSeg0Pub.store(t0.nSegLo, std::memory_order_relaxed);
    }
    m_bTurnPub.store(m_bTurn, std::memory_order_relaxed);
    m_bArmedPub.store(m_bArmed, std::memory_order_relaxed);
    m_ui64TurnSamplesPub.store(m_ui64TurnSamples, std::memory_order_relaxed);
    m_ui64ElpSamplesPub.store(m_ui64ElpSamples, std::memory_order_relaxed);
    m_bForceReversePub.store(m_bForceReverse, std::memory_order_relaxed);
    m_bForceNextSweepPub.store(m_bForceNextSweep, std::memory_order_relaxed);
}

bool CRandomHwSorTones::OutputFrame(const CRandomHwSorFrame& frame, bool bHold, bool* pbTestOver,
                                    std::span<const double> aLimitSpec,
                                    std::span<const int64_t> aToneLine) noexcept
{
    const size_t K = frame.nLen;
    const size_t N = m_nTone;
    if (K == 0 || frame.pToneSum == nullptr || frame.pLevelTag == nullptr || frame.aFreq.size() < N ||
        frame.aLevel.size() < N || frame.aDriveAmp.size() < N || frame.aEnvelope.size() < N)
        return false;
    for (size_t i = 0; i < N; ++i) {
        if (frame.aFreq[i] == nullptr || frame.aLevel[i] == nullptr || frame.aDriveAmp[i] == nullptr ||
            frame.aEnvelope[i] == nullptr)
            return false;
    }

    // 1, 2: arming and what may move in this frame.
    const bool bStarted = m_bStarted.load(std::memory_order_relaxed);
    const bool bRunning = bStarted && m_bToneEnb.load(std::memory_order_relaxed);
    if (!bRunning)
        m_bArmed = false;
    else if (m_bMeasured.exchange(false, std::memory_order_acquire))  // pairs with `MeasureFrame`
        m_bArmed = true;
    bool bTestOver = m_bTestOver.load(std::memory_order_relaxed);
    const bool bMayAdvance = m_bArmed && !bHold && m_bAllSteady && !m_bAllOff && !bTestOver &&
                             !m_bAbort.load(std::memory_order_relaxed) && !m_bTurn;
    const bool bToBeOn = bRunning && !m_bTurn;

    // 3: the level.
    uint32_t ui32Tag = m_ui32Tag.load(std::memory_order_relaxed);
    if (bToBeOn && !bHold) {
        const double dReq = m_dRequested.load(std::memory_order_relaxed);
        if (dReq != m_dApplied) {
            m_dApplied = dReq;
            ui32Tag = (ui32Tag + 1) & kTagMask;
            m_ui32Tag.store(ui32Tag, std::memory_order_release);
            m_bLevelChanged = true;
        }
    }
    if (m_bLevelChanged && m_ui32Confirmed.load(std::memory_order_acquire) == ui32Tag)
        m_bLevelChanged = false;

    // 4: reverse and cancel wait until the response has caught up with the tones.
    const double dMeas0 = N > 0 ? m_pMeasFreq[0].load(std::memory_order_relaxed) : 0.0;
    const double dCur0 = N > 0 ? m_aSweep[0].dCur : 0.0;
    if (m_iSweepMode != kSweepNone && !m_bReversalHold &&
        (m_bCancelReq.load(std::memory_order_relaxed) || m_bReverseReq.load(std::memory_order_relaxed))) {
        const bool bUp = m_iDirection.load(std::memory_order_relaxed) == 1;
        const bool bLag = bUp ? dMeas0 < dCur0 : dMeas0 > dCur0;
        if (!bLag) {
            if (m_bCancelReq.exchange(false, std::memory_order_relaxed)) {
                m_bForceNextSweep = true;
                m_bTurn = true;
                m_ui64TurnSamples =
                    static_cast<uint64_t>(std::floor(static_cast<double>(m_ui32TurnInterval) * m_dFs + 0.5));
            } else if (m_bReverseReq.exchange(false, std::memory_order_relaxed)) {
                m_iDirection.store(bUp ? 2 : 1, std::memory_order_relaxed);
                m_bForceReverse = true;
                m_ui32SwTimesAll.fetch_add(1, std::memory_order_relaxed);
                m_bReversalHold = true;
            }
        }
    }
    if (m_bReversalHold && dMeas0 == dCur0)
        m_bReversalHold = false;

    // 5: test time and sweep.
    bool bCounted = false;
    bool bStepped = false;
    if (m_bPause.load(std::memory_order_relaxed)) {
        m_ui64PausedSamples.fetch_add(K, std::memory_order_relaxed);
    } else if (bMayAdvance && !m_bLevelChanged && m_iEqState.load(std::memory_order_relaxed) == kEqNone) {
        m_ui64ElpSamples += K;
        uint64_t ui64Sec = m_ui64Fs > 0 ? m_ui64ElpSamples / m_ui64Fs : 0;
        bCounted = true;
        if (m_iTestTimeMode == kTestTimeSeconds && ui64Sec >= m_ui32TestTime) {
            ui64Sec = m_ui32TestTime;
            bTestOver = true;
            m_bTestOver.store(true, std::memory_order_relaxed);
        }
        m_ui32ElpSec.store(static_cast<uint32_t>(std::min<uint64_t>(ui64Sec, UINT32_MAX)),
                           std::memory_order_relaxed);
        // A reverse or cancel waits for the response to catch up with the tones, which it
        // never does while they keep sweeping: the sweep holds meanwhile.
        const bool bSwitchWaits =
            m_iSweepMode != kSweepNone &&
            (m_bCancelReq.load(std::memory_order_relaxed) || m_bReverseReq.load(std::memory_order_relaxed));
        if (!m_bReversalHold && !bSwitchWaits) {
            m_bSweepRunning.store(true, std::memory_order_relaxed);
            if (m_iSweepMode != kSweepNone && !bTestOver) {
                m_ui64Accum += K;
                bool bEnd = false;
                bStepped = LclStepSweep(m_ui64Accum, &bEnd);
                if (bStepped)
                    m_ui64Accum = 0;
                if (bEnd)
                    LclSweepEnd();
                bTestOver = m_bTestOver.load(std::memory_order_relaxed);
            }
        }
    }
    if (!bCounted)
        m_ui64Accum = 0;
    m_bCounted.store(bCounted, std::memory_order_relaxed);

    // 6: the turn: the tones fade out, then the output holds no tone for the interval.
    if (m_bTurn && m_bAllOff && bRunning) {
        if (!bHold)
            m_ui64TurnSamples = m_ui64TurnSamples > K ? m_ui64TurnSamples - K : 0;
        for (size_t i = 0; i < N; ++i) {
            std::fill_n(frame.aFreq[i], K, 0.0);
            std::fill_n(frame.aLevel[i], K, 0.0);
            std::fill_n(frame.aDriveAmp[i], K, 0.0);
            std::fill_n(frame.aEnvelope[i], K, 0.0);
        }
        std::fill_n(frame.pToneSum, K, 0.0);
        std::fill_n(frame.pLevelTag, K, ui32Tag);
        if (m_ui64TurnSamples == 0) {
            m_bTurn = false;
            LclRestart();
            for (size_t i = 0; i < N; ++i) {
                CToneSweep& sw = m_aSweep[i];
                sw.dCur = sw.dNext;
                sw.dCurLevel = m_dApplied * sw.dTarget;
                m_pMeasFreq[i].store(sw.dNext, std::memory_order_relaxed);
                m_pTone[i].RestartTone(sw.dCur, sw.dCurLevel);
            }
        }
        if (pbTestOver != nullptr)
            *pbTestOver = bTestOver;
        LclPublish();
        return true;
    }

    // 7: tone equalisation.
    bool bEqMark = false;
    if (m_bEqEnable) {
        if (bMayAdvance && !m_bLevelChanged && m_bNewMeasEq.exchange(false, std::memory_order_relaxed))
            LclEqualize(&bEqMark);
        const int32_t iState = m_iEqState.load(std::memory_order_relaxed);
        bEqMark = iState != kEqNone;
        if (iState == kEqNone) {
            for (CToneSweep& sw : m_aSweep)
                sw.dEqLevel = sw.dTarget;
        }
    }

    // 8: frequency and level rows.
    const bool bRamp = bStepped || m_bLevelChanged || bEqMark;
    for (size_t i = 0; i < N; ++i) {
        CToneSweep& sw = m_aSweep[i];
        const double dNewLevel = m_dApplied * (m_bEqEnable ? sw.dEqLevel : sw.dTarget);
        double dFreqSlope = 0.0;
        double dLevelSlope = 0.0;
        if (m_iSweepMode == kSweepNone) {
            dLevelSlope = K > 1 ? (dNewLevel - sw.dCurLevel) / static_cast<double>(K - 1) : 0.0;
        } else if (bRamp) {
            dFreqSlope = (sw.dNext - sw.dCur) / static_cast<double>(K);
            dLevelSlope = (dNewLevel - sw.dCurLevel) / static_cast<double>(K);
        }
        double* pFreq = frame.aFreq[i];
        double* pLevel = frame.aLevel[i];
        for (size_t j = 0; j < K; ++j) {
            if (j + 1 == K) {
                sw.dCur = sw.dNext;
                sw.dCurLevel = dNewLevel;
            } else {
                if (dFreqSlope > 0.0)
                    sw.dCur = std::min(sw.dNext, sw.dCur + dFreqSlope);
                else if (dFreqSlope < 0.0)
                    sw.dCur = std::max(sw.dNext, sw.dCur + dFreqSlope);
                if (dLevelSlope > 0.0)
                    sw.dCurLevel = std::min(dNewLevel, sw.dCurLevel + dLevelSlope);
                else if (dLevelSlope < 0.0)
                    sw.dCurLevel = std::max(dNewLevel, sw.dCurLevel + dLevelSlope);
            }
            pFreq[j] = sw.dCur;
            pLevel[j] = sw.dCurLevel;
        }
    }

    // 9 to 11: synthesis and level tags.
    const double dEnvStep = LclShutdownStep();
    std::fill_n(frame.pToneSum, K, 0.0);
    {
        std::unique_lock<std::mutex> lock(m_mtxXfr, std::try_to_lock);
        if (lock.owns_lock() && m_bXfrNew) {
            std::copy(m_aXfrShared.begin(), m_aXfrShared.end(), m_aXfrOut.begin());
            m_bXfrNew = false;
        }
    }
    bool bAllSteady = true;
    bool bAllOff = true;
    bool bUnsettled = false;
    const std::span<double> aToneSum(frame.pToneSum, K);
    for (size_t i = 0; i < N; ++i) {
        const int64_t i64Line =
            i < aToneLine.size() ? aToneLine[i] : NearestLine(m_aSweep[i].dCur, m_dDeltaF);
        bool bSettled = true;
        const CRandomHwSorTone::ENV_STAT eEnv = m_pTone[i].Synthesize(
            {frame.aEnvelope[i], K}, {frame.aDriveAmp[i], K}, aToneSum, &bSettled, {frame.aFreq[i], K},
            {frame.aLevel[i], K}, m_aXfrOut, dEnvStep, bHold || !bToBeOn, aLimitSpec, i64Line);
        if (eEnv == CRandomHwSorTone::ENV_RISING || eEnv == CRandomHwSorTone::ENV_FALLING)
            bAllSteady = false;
        if (eEnv != CRandomHwSorTone::ENV_OFF)
            bAllOff = false;
        if (!bSettled)
            bUnsettled = true;
    }
    m_bAllSteady = bAllSteady;
    m_bAllOff = bAllOff;
    const uint32_t ui32FrameTag =
        ui32Tag | (((m_bLevelChanged || bEqMark) && bUnsettled) ? kTagUnsettled : 0u);
    std::fill_n(frame.pLevelTag, K, ui32FrameTag);

    // 12.
    if (pbTestOver != nullptr)
        *pbTestOver = bTestOver;
    LclPublish();
    return true;
}

void CRandomHwSorTones::LclMarkToneLines(std::span<uint8_t> aMask, double dLow, double dHigh) const noexcept
{
    const double dLo = std::floor(dLow / m_dDeltaF) - 2.0;
    const double dHi = std::ceil(dHigh / m_dDeltaF) + 2.0;
    const double dFirst = static_cast<double>(m_ui64FirstLine);
    const double dLast = static_cast<double>(m_ui64FirstLine + m_ui64LineNum - 1);
    if (!(dHi >= dFirst) || !(dLo <= dLast))
        return;
    const size_t nLo = static_cast<size_t>(std::max(dLo, dFirst)) - m_ui64FirstLine;
    const size_t nHi = static_cast<size_t>(std::min(dHi, dLast)) - m_ui64FirstLine;
    for (size_t k = nLo; k <= nHi && k < aMask.size(); ++k)
        aMask[k] = 1;
}

bool CRandomHwSorTones::MeasureFrame(std::span<double* const> aRespOut, std::span<uint8_t> aLineMask,
                                     const CRandomHwSorRing& ring, size_t nStart, size_t nLen,
                                     bool bUpdate) noexcept
{
    const size_t N = m_nTone;
    const size_t R = ring.nRingLen;
    if (nLen == 0 || nLen > m_nBlockMax || R == 0 || nStart >= R || nLen > R || ring.pLevelTag == nullptr ||
        ring.aResp.size() < m_nCh || aRespOut.size() < m_nCh || ring.aFreq.size() < N ||
        ring.aLevel.size() < N || ring.aDriveAmp.size() < N || ring.aEnvelope.size() < N ||
        aLineMask.size() < m_ui64LineNum)
        return false;
    for (size_t c = 0; c < m_nCh; ++c) {
        if (ring.aResp[c] == nullptr || aRespOut[c] == nullptr)
            return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (ring.aFreq[i] == nullptr || ring.aLevel[i] == nullptr || ring.aDriveAmp[i] == nullptr ||
            ring.aEnvelope[i] == nullptr)
            return false;
    }
    if (bUpdate)
        std::fill_n(aLineMask.begin(), m_ui64LineNum, uint8_t{0});

    // 1: only samples of the present level whose tones had settled.
    const uint32_t ui32Tag = m_ui32Tag.load(std::memory_order_acquire);
    const auto at = [&](size_t j) { return (nStart + j) % R; };
    for (size_t j = 0; j < nLen; ++j) {
        if (ring.pLevelTag[at(j)] != ui32Tag) {
            m_ui32Confirmed.store((ui32Tag - 1) & kTagMask, std::memory_order_release);
            return false;
        }
    }
    m_ui32Confirmed.store(ui32Tag, std::memory_order_release);  // pairs with `OutputFrame`

    // 2: copy the block, then find and take out every tone.
    const auto copyRing = [&](const double* pSrc, double* pDst) {
        const size_t n1 = std::min(nLen, R - nStart);
        std::copy_n(pSrc + nStart, n1, pDst);
        std::copy_n(pSrc, nLen - n1, pDst + n1);
    };
    for (size_t c = 0; c < m_nCh; ++c)
        copyRing(ring.aResp[c], aRespOut[c]);
    double* pWork = m_aWork.data();
    const auto row = [&](size_t nField, size_t i) { return pWork + (nField * N + i) * m_nBlockMax; };
    for (size_t i = 0; i < N; ++i) {
        copyRing(ring.aFreq[i], row(0, i));
        copyRing(ring.aLevel[i], row(1, i));
        copyRing(ring.aDriveAmp[i], row(2, i));
        copyRing(ring.aEnvelope[i], row(3, i));
    }
    const bool bSweepRunning = m_bSweepRunning.load(std::memory_order_relaxed);
    bool bAllOk = true;
    bool bAnyMeasured = false;
    bool bAlarm = false;
    for (size_t i = 0; i < N; ++i) {
        CRandomHwSorToneRows rows;
        rows.aFreq = {row(0, i), nLen};
        rows.aLevel = {row(1, i), nLen};
        rows.aDriveAmp = {row(2, i), nLen};
        rows.aEnvelope = {row(3, i), nLen};
        CRandomHwSorToneDetect det;
        if (!m_pTone[i].Detect(&det, aRespOut.first(m_nCh), nLen, rows, m_aDriveLine, m_aChXfrRow, bUpdate,
                               bSweepRunning)) {
            bAllOk = false;
            continue;
        }
        if (!det.bMeasured)
            continue;
        bAnyMeasured = true;
        bAlarm = bAlarm || det.bAlarm;
        if (det.bAbort)
            m_bAbort.store(true, std::memory_order_relaxed);
        if (det.bDone)
            m_aSweep[i].dCtrlAmp = det.dCtrl;
        LclMarkToneLines(aLineMask, std::min(det.dFreqFirst, det.dFreqLast),
                         std::max(det.dFreqFirst, det.dFreqLast));
    }
    if (bAnyMeasured) {
        m_bAlarm.store(bAlarm, std::memory_order_relaxed);
        m_bMeasured.store(true, std::memory_order_release);  // pairs with `OutputFrame`
    }

    // 3: acceptance of a pending equalisation step.
    const bool bNewMeas = m_bNewMeasAccept.exchange(false, std::memory_order_relaxed);
    const int32_t iState = m_iEqState.load(std::memory_order_relaxed);
    if ((iState == 3 || iState == 4) && bNewMeas && m_bStepPending.load(std::memory_order_acquire)) {
        bool bAllAccept = true;
        for (size_t i = 0; i < N; ++i) {
            CToneSweep& sw = m_aSweep[i];
            const double u = m_pExpect[i].load(std::memory_order_relaxed);
            sw.dExpect = u;
            if (!(u > 0.0))
                continue;
            bool bAccept = m_ui32AcceptCount > 9;
            if (sw.dCtrlAmp > 0.0) {
                const double d = m_pProgress[i].load(std::memory_order_relaxed);
                double dTol = 0.10;
                if (iState == 3)
                    dTol = d <= 0.3 ? 0.10 : d <= 0.7 ? 0.05 : d <= 0.9 ? 0.03 : 0.05;
                bAccept = bAccept || std::fabs(sw.dCtrlAmp / u - 1.0) <= dTol;
            }
            bAllAccept = bAllAccept && bAccept;
        }
        if (bAllAccept)
            m_bStepPending.store(false, std::memory_order_release);
        m_ui32AcceptCount = m_bStepPending.load(std::memory_order_relaxed) ? m_ui32AcceptCount + 1 : 0;
    }

    m_bLastClean.store(bAllOk, std::memory_order_relaxed);
    // 4: where the response now stands.
    if (bAllOk) {
        for (size_t i = 0; i < N; ++i)
            m_pMeasFreq[i].store(row(0, i)[0], std::memory_order_relaxed);
    }
    return true;
}

bool CRandomHwSorTones::SetDriveResponse(std::span<const double> aCtrlXfr, std::span<const double> aXfrRe,
                                         std::span<const double> aXfrIm)
{
    const size_t L = m_ui64LineNum;
    if (aCtrlXfr.size() != L || aXfrRe.size() != m_nCh * L || aXfrIm.size() != m_nCh * L)
        return false;
    for (size_t k = 0; k < m_nCh * L; ++k)
        m_aChXfr[k] = std::hypot(aXfrRe[k], aXfrIm[k]);
    std::lock_guard<std::mutex> lock(m_mtxXfr);
    std::copy(aCtrlXfr.begin(), aCtrlXfr.end(), m_aXfrShared.begin());
    m_bXfrNew = true;
    return true;
}

bool CRandomHwSorTones::SetDriveSpectrum(std::span<const double> aDriveAmp)
{
    if (aDriveAmp.size() != m_aDriveLine.size())
        return false;
    std::copy(aDriveAmp.begin(), aDriveAmp.end(), m_aDriveLine.begin());
    return true;
}

void CRandomHwSorTones::SetMeasureRequest(bool bNew) noexcept
{
    if (!bNew)
        return;
    m_bNewMeasEq.store(true, std::memory_order_relaxed);
    m_bNewMeasAccept.store(true, std::memory_order_relaxed);
}

bool CRandomHwSorTones::LclSwitchAllowed() const noexcept
{
    return m_iSweepMode != kSweepNone && m_bStarted.load() && m_bToneEnb.load() && !m_bPause.load() &&
           !m_bReverseReq.load() && !m_bCancelReq.load() && !m_bTurnPub.load();
}

bool CRandomHwSorTones::RequestCancel() noexcept
{
    if (!LclSwitchAllowed())
        return false;
    m_bCancelReq = true;
    return true;
}

bool CRandomHwSorTones::RequestReverse() noexcept
{
    if (!IsRoundTrip(m_iDirectMode) || !LclSwitchAllowed())
        return false;
    m_bReverseReq = true;
    return true;
}

bool CRandomHwSorTones::RequestPause() noexcept
{
    if (!LclSwitchAllowed())
        return false;
    m_ui64PausedSamples = 0;
    m_bPause = true;
    return true;
}

bool CRandomHwSorTones::Resume() noexcept
{
    if (m_iSweepMode == kSweepNone || !m_bPause.load())
        return false;
    m_bPause = false;
    return true;
}

bool CRandomHwSorTones::SetSweepEnable(bool bOperator, bool bEnable) noexcept
{
    std::atomic<bool>& bit = bOperator ? m_bToneEnb : m_bStarted;
    return bit.exchange(bEnable) != bEnable;
}

uint32_t CRandomHwSorTones::GetElapsed(bool* pbCounted) const noexcept
{
    if (pbCounted != nullptr)
        *pbCounted = m_bCounted.load(std::memory_order_relaxed);
    return m_ui32ElpSec.load(std::memory_order_relaxed);
}

void CRandomHwSorTones::GetStatus(CRandomHwSorTonesStatus* pStatus) const noexcept
{
    if (pStatus == nullptr)
        return;
    CRandomHwSorTonesStatus st;
    st.bActive = m_bStarted.load() && m_bToneEnb.load();
    st.dBaseFreq = m_dBaseFreqPub.load();
    st.ui32SwTimes = m_ui32SwTimes.load();
    st.ui32SwTimesAll = m_ui32SwTimesAll.load();
    st.iDirection = m_iDirection.load();
    st.ui32Elapsed = GetElapsed(&st.bCounting);
    st.bTurn = m_bTurnPub.load();
    const uint64_t ui64Left = m_ui64Fs > 0 ? m_ui64TurnSamplesPub.load() / m_ui64Fs : 0;
    st.iTurnElapsed =
        static_cast<int32_t>(static_cast<int64_t>(m_ui32TurnInterval) - static_cast<int64_t>(ui64Left));
    st.dSwSpeedMag = m_dSwSpeedMag;
    st.bPause = m_bPause.load();
    st.ui64PausedSamples = m_ui64PausedSamples.load();
    st.bAlarm = m_bAlarm.load();
    st.bAbort = m_bAbort.load();
    st.bForceReverse = m_bForceReversePub.load();
    st.bForceNextSweep = m_bForceNextSweepPub.load();
    st.bFixed = m_iSweepMode == kSweepNone;
    const size_t nSeg = m_nSeg0Pub.load();
    if (nSeg < m_aDim.size())
        st.eUnitCode = m_unitInfo.GetUnitCode(m_aDim[nSeg]);
    st.iCtrlState = m_iEqState.load();
    *pStatus = st;
}

bool CRandomHwSorTones::GetToneStatus(size_t nTone, CRandomHwSorToneStatus* pStatus,
                                      std::span<double> aChAmp) const noexcept
{
    if (nTone >= m_nTone || pStatus == nullptr)
        return false;
    m_pTone[nTone].GetStatus(pStatus, aChAmp);
    pStatus->bInRange = pStatus->bInRange && m_bArmedPub.load(std::memory_order_relaxed);
    return true;
}

bool CRandomHwSorTones::ToCtrlData(random::CRandomCtrlDataSorTones* pData) const
{
    if (pData == nullptr)
        return false;
    pData->SetDirection(random::CRandomCtrlDataSorTones::DIRECTION(m_iDirection.load()));
    pData->SetFreq(m_dBaseFreqPub.load());
    pData->SetToneEnb(m_bToneEnb.load());
    pData->SetSwSpeedMag(m_dSwSpeedMag);
    pData->SetForceReverse(m_bForceReversePub.load());
    pData->SetForceNextSweep(m_bForceNextSweepPub.load());
    pData->SetSwTimes(m_ui32SwTimes.load());
    pData->SetElpTime(m_ui64ElpSamplesPub.load());
    pData->SetTurn(m_bTurnPub.load());
    pData->SetSwTimesAll(m_ui32SwTimesAll.load());
    pData->SetEnablePauseTicks(true);
    pData->SetTurnPauseTicks(m_ui64TurnSamplesPub.load());
    return true;
}

bool CRandomHwSorTones::FromCtrlData(const random::CRandomCtrlDataSorTones& data)
{
    if (m_ui64Fs == 0)
        return false;
    m_iDirection = static_cast<int32_t>(data.GetDirection());
    for (CToneSweep& sw : m_aSweep) {
        sw.dCur = sw.dRatio * data.GetFreq();
        sw.dNext = sw.dCur;
    }
    m_dSwSpeedMag = data.GetSwSpeedMag();
    m_bForceReverse = data.GetForceReverse();
    m_bForceNextSweep = data.GetForceNextSweep();
    m_ui32SwTimes = data.GetSwTimes();
    m_ui32SwTimesAll = data.GetSwTimesAll();
    m_ui64ElpSamples = data.GetElpTime();
    m_ui32ElpSec = static_cast<uint32_t>(std::min<uint64_t>(m_ui64ElpSamples / m_ui64Fs, UINT32_MAX));
    m_bTurn = data.GetTurn();
    if (data.GetEnablePauseTicks())
        m_ui64TurnSamples = data.GetTurnPauseTicks();
    if (m_iSweepMode == kSweepNone) {
        for (CToneSweep& sw : m_aSweep)
            sw.nSegLo = 0;
    } else {
        LclFindSegments();
        m_bBeginFreqUsed = false;
    }
    // `SetLevel` enables the tones; a run stored with the operator's tones off resumes with
    // them off.
    const bool bToneEnb = data.GetToneEnb();
    SetLevel(false, m_dApplied);
    m_bToneEnb = bToneEnb;
    return true;
}
