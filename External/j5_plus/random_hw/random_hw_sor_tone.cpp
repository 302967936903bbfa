#include "random_hw/random_hw_sor_tone.h"

#include "random/random_def.h"
#include "random_hw/random_hw_sor_private.h"

#include <algorithm>
#include <cmath>

using j5_plus::random::CRandomDef;
using j5_plus::random_hw::CRandomHwSorTone;
using namespace j5_plus::random_hw::sor_private;

namespace {

// Two successive corrections of opposite sign, both at least this large (0.4 dB as a natural
// logarithm), mean the loop overshot: the older one is dropped instead of carried on.
double CorrectionThreshold()
{
    static const double s_dThreshold = std::log(LevelDbToRatio(0.4));
    return s_dThreshold;
}

double SmoothWeight(int32_t iMode)
{
    switch (iMode) {
    case 1:
        return 0.25;
    case 2:
        return 0.5;
    case 3:
        return 0.125;
    default:
        return 1.0;
    }
}

// One envelope moving by `dStep` per sample towards on (rising) or off; a step of 0 or less
// switches at once.
CRandomHwSorTone::ENV_STAT MoveEnvelope(double& dEnv, bool bOn, double dStep)
{
    if (bOn) {
        if (dEnv < 1.0)
            dEnv = dStep > 0.0 ? dEnv + dStep : 1.0;
        if (dEnv >= 1.0) {
            dEnv = 1.0;
            return CRandomHwSorTone::ENV_ON;
        }
        return CRandomHwSorTone::ENV_RISING;
    }
    if (dEnv > 0.0)
        dEnv = dStep > 0.0 ? dEnv - dStep : 0.0;
    if (dEnv <= 0.0) {
        dEnv = 0.0;
        return CRandomHwSorTone::ENV_OFF;
    }
    return CRandomHwSorTone::ENV_FALLING;
}

}  // namespace

CRandomHwSorTone::CRandomHwSorTone() : m_tbl(com_sine::CComSineSineTbl::sm_uipCyclePoint) {}

bool CRandomHwSorTone::Init(const CRandomDef& def, uint64_t ui64Tone, double dFs, double dDeltaF,
                            uint64_t ui64FirstLine, uint64_t ui64LineNum)
{
    const random::CRandomDefSorTones& tones = def.GetDefSorTones();
    const random::CRandomDefSorToneElm& tone = tones.GetElmByIndex(ui64Tone);
    const random::CRandomDefEqModeSor& eq = def.GetDefBase().GetDefEqModeSor();

    m_dFs = dFs;
    m_dDeltaF = dDeltaF;
    m_dPhaseStep = dFs > 0.0 ? kTwoPi / dFs : 0.0;
    m_ui64FirstLine = ui64FirstLine;
    m_ui64LineNum = ui64LineNum;
    m_ui64LastLine = ui64LineNum > 0 ? ui64FirstLine + ui64LineNum - 1 : ui64FirstLine;

    m_aCh.clear();
    random::CRandomDefInpChList::IndexList aUse;
    const random::CRandomDefInpChList& chList = def.GetDefInpChList();
    if (chList.GetUseInpChIndexList(&aUse)) {
        for (const uint64_t ui64Ch : aUse) {
            const random::CRandomDefInpChElm& ch = chList.GetElmByIndex(ui64Ch);
            CChRole role;
            role.bCtrl = ch.GetInpChMode() == random::CRandomDefInpChElm::INPCH_MODE_CONTROL;
            role.iCtrlType = static_cast<int32_t>(ch.GetCtrlType());
            role.dWeight = ch.GetAveWeight();
            m_aCh.push_back(role);
        }
    }
    m_aChSmooth.assign(m_aCh.size(), 0.0);
    m_aChPrev.assign(m_aCh.size(), 0.0);
    m_aChRaw.assign(m_aCh.size(), 0.0);

    m_dFreqMin = tones.GetToneFreqMinLimitEnable() ? tones.GetToneFreqMinLimit() : 0.0;
    m_dFreqMax = tones.GetToneFreqMaxLimitEnable() ? tones.GetToneFreqMaxLimit() : 0.0;
    m_dChgSpeed = LevelDbToRatio(eq.GetLvlChgSpeed());
    m_dMaxSpeed = LevelDbToRatio(eq.GetMaxLvlSpeed());
    m_dMinSpeed = LevelDbToRatio(eq.GetMinLvlSpeed());
    m_dSmoothWeight = SmoothWeight(static_cast<int32_t>(eq.GetSmoothMode()));
    m_dSharpness = eq.GetCtrlSharpness();
    // The limits are ratios of one correction; the correction itself is a logarithm, so the
    // bounds are their logarithms (the decreasing side read as a decrease whichever way the
    // ratio is written).
    m_dCorrHi = eq.GetMaxCtrlLvl() > 0.0 ? std::fabs(std::log(eq.GetMaxCtrlLvl())) : 0.0;
    m_dCorrLo = eq.GetMinCtrlLvl() > 0.0 ? -std::fabs(std::log(eq.GetMinCtrlLvl())) : 0.0;

    m_dAbortUpperRat = tone.GetAbortUpper();
    m_dAbortLowerRat = tones.GetLowerUsed() ? tone.GetAbortLower() : 0.0;
    m_dAlarmUpperRat = tones.GetAlarmUsed() ? tone.GetAlarmUpper() : 0.0;
    m_dAlarmLowerRat = (tones.GetAlarmUsed() && tones.GetLowerUsed()) ? tone.GetAlarmLower() : 0.0;
    m_bLimitCtrl = tones.GetLimitCtrl();
    m_dIniPhase = tone.GetIniPhase();
    return true;
}

void CRandomHwSorTone::RestartTone(double dFreq, double dLevel)
{
    m_dEnv = 0.0;
    m_eEnv = ENV_OFF;
    m_bFromOff = true;
    m_dWinEnv = 0.0;
    m_eWinEnv = ENV_OFF;
    m_dTargetAmp = dLevel;
    m_dCurAmp = dLevel;
    m_dAmpStep = 0.0;
    m_dPhase = m_dIniPhase;
    m_bInside.store(false, std::memory_order_relaxed);
    m_bLimited.store(false, std::memory_order_relaxed);
    m_dLimitFactor.store(1.0, std::memory_order_relaxed);
    m_dRestartFreq.store(dFreq, std::memory_order_relaxed);
    m_dRestartLevel.store(dLevel, std::memory_order_relaxed);
    ++m_ui64Gen;
    m_ui64RestartGen.store(m_ui64Gen, std::memory_order_release);  // pairs with `LclSyncRestart`
}

void CRandomHwSorTone::LclSyncRestart() noexcept
{
    const uint64_t ui64Gen = m_ui64RestartGen.load(std::memory_order_acquire);  // pairs with `RestartTone`
    if (ui64Gen == m_ui64SeenGen)
        return;
    m_ui64SeenGen = ui64Gen;
    const double b = m_dRestartLevel.load(std::memory_order_relaxed);
    m_dCorrection = 0.0;
    m_dFreq = m_dRestartFreq.load(std::memory_order_relaxed);
    m_dRef = b;
    m_dAlarmUpper = m_dAlarmUpperRat * b;
    m_dAlarmLower = m_dAlarmLowerRat * b;
    m_dAbortUpper = m_dAbortUpperRat * b;
    m_dAbortLower = m_dAbortLowerRat * b;
    m_dDrive = 0.0;
    m_dCtrl = 0.0;
    m_dPrevRef = 0.0;
    m_dPrevCtrl = 0.0;
    m_bAlarm = false;
    m_bAbort = false;
    std::fill(m_aChSmooth.begin(), m_aChSmooth.end(), 0.0);
    std::fill(m_aChPrev.begin(), m_aChPrev.end(), 0.0);
    std::fill(m_aChRaw.begin(), m_aChRaw.end(), 0.0);
    m_dCorrFactor.store(1.0, std::memory_order_relaxed);
    m_ui64CorrGen.store(ui64Gen, std::memory_order_release);  // pairs with `GetCorrectionFactor`
}

double CRandomHwSorTone::GetCorrectionFactor() const noexcept
{
    // Until the measuring side has caught up with the last restart, the tone runs uncorrected.
    if (m_ui64CorrGen.load(std::memory_order_acquire) != m_ui64RestartGen.load(std::memory_order_relaxed))
        return 1.0;
    return m_dCorrFactor.load(std::memory_order_relaxed);
}

double CRandomHwSorTone::ResponseAt(std::span<const double> aXfr, double dFreq, double dDeltaF,
                                    uint64_t ui64FirstLine) noexcept
{
    if (aXfr.empty() || !(dDeltaF > 0.0))
        return 0.0;
    const uint64_t ui64Last = ui64FirstLine + aXfr.size() - 1;
    const uint64_t ui64First = std::min(std::max<uint64_t>(ui64FirstLine, 1), ui64Last);
    const auto at = [&](uint64_t e) { return aXfr[e - ui64FirstLine]; };
    const double x = std::floor(dFreq / dDeltaF);
    if (!(x >= static_cast<double>(ui64First)))
        return at(ui64First);
    if (x >= static_cast<double>(ui64Last))
        return at(ui64Last);
    const uint64_t e = static_cast<uint64_t>(x);
    const double a = at(e);
    const double b = at(e + 1);
    if (!(a > 0.0) || !(b > 0.0))
        return 0.0;
    const double de = static_cast<double>(e);
    return a * std::exp(std::log(b / a) / std::log((de + 1.0) / de) * std::log(dFreq / (de * dDeltaF)));
}

double CRandomHwSorTone::RampStep(double dFreq, double dNew, double dOld, double dCur, double dPrevStep,
                                  double dChgSpeed, double dMaxSpeed, double dMinSpeed, double dFs) noexcept
{
    if (dNew == dOld || dNew == 0.0 || dOld == 0.0 || !(dFs > 0.0))
        return dPrevStep;
    const double dSpeed = std::max(dMinSpeed, std::min(dMaxSpeed, dChgSpeed * dFreq));
    if (!(dSpeed > 0.0))
        return dPrevStep;
    const double dSeconds = std::max(dNew / dOld, dOld / dNew) / dSpeed;
    return std::fabs(dNew - dCur) / (dSeconds * dFs);
}

CRandomHwSorTone::ENV_STAT CRandomHwSorTone::Synthesize(
    std::span<double> aEnvelope, std::span<double> aDriveAmp, std::span<double> aToneSum, bool* pbSettled,
    std::span<const double> aFreq, std::span<const double> aLevel, std::span<const double> aCtrlXfr,
    double dEnvStep, bool bHold, std::span<const double> aLimitSpec, int64_t i64ToneLine) noexcept
{
    const size_t K =
        std::min({aEnvelope.size(), aDriveAmp.size(), aToneSum.size(), aFreq.size(), aLevel.size()});
    if (K == 0) {
        if (pbSettled != nullptr)
            *pbSettled = true;
        return m_eEnv;
    }
    const double dFreqLast = aFreq[K - 1];
    const double g = ResponseAt(aCtrlXfr, dFreqLast, m_dDeltaF, m_ui64FirstLine);

    bool bLimited = false;
    double dLimit = 1.0;
    if (!bHold) {
        const double dNewTarget = GetCorrectionFactor() * aLevel[K - 1];
        m_dAmpStep = RampStep(dFreqLast, dNewTarget, m_dTargetAmp, m_dCurAmp, m_dAmpStep, m_dChgSpeed,
                              m_dMaxSpeed, m_dMinSpeed, m_dFs);
        m_dTargetAmp = dNewTarget;
        if (m_bLimitCtrl && i64ToneLine >= static_cast<int64_t>(m_ui64FirstLine) &&
            i64ToneLine < static_cast<int64_t>(m_ui64LastLine)) {
            const size_t k = static_cast<size_t>(i64ToneLine) - m_ui64FirstLine;
            if (k < aLimitSpec.size() && aLimitSpec[k] < 1.0) {
                bLimited = true;
                dLimit = aLimitSpec[k];
            }
        }
    }
    m_bLimited.store(bLimited, std::memory_order_relaxed);
    m_dLimitFactor.store(dLimit, std::memory_order_relaxed);

    bool bInside = false;
    bool bSettled = true;
    for (size_t j = 0; j < K; ++j) {
        const double f = aFreq[j];
        bInside = (m_dFreqMin == 0.0 || f >= m_dFreqMin) && (m_dFreqMax == 0.0 || f <= m_dFreqMax);
        m_eEnv = MoveEnvelope(m_dEnv, !bHold, dEnvStep);
        // A tone that is off, or fading in from off, takes its target at once: the envelope
        // does the fading, and a tone started from amplitude 0 would otherwise never ramp
        // (the ramp's speed is a ratio of the old target).
        if (m_eEnv == ENV_OFF)
            m_bFromOff = true;
        else if (m_eEnv != ENV_RISING)
            m_bFromOff = false;
        if (m_bFromOff)
            m_dCurAmp = m_dTargetAmp;
        m_eWinEnv = MoveEnvelope(m_dWinEnv, bInside, dEnvStep);
        if (m_eEnv == ENV_ON && m_eWinEnv == ENV_ON) {
            if (m_dCurAmp < m_dTargetAmp)
                m_dCurAmp = std::min(m_dTargetAmp, m_dCurAmp + m_dAmpStep);
            else if (m_dCurAmp > m_dTargetAmp)
                m_dCurAmp = std::max(m_dTargetAmp, m_dCurAmp - m_dAmpStep);
        }
        if (bInside && m_dCurAmp != m_dTargetAmp)
            bSettled = false;
        const double dEnv = std::min(m_dEnv, m_dWinEnv);
        double dDrive = g > 0.0 ? m_dCurAmp / g * dEnv : 0.0;
        if (bLimited)
            dDrive *= dLimit;
        aEnvelope[j] = dEnv;
        aDriveAmp[j] = dDrive;
        aToneSum[j] += dDrive * m_tbl.Cos(m_dPhase);
        m_dPhase += f * m_dPhaseStep;
        if (m_dPhase >= kTwoPi)
            m_dPhase -= kTwoPi;
    }
    m_bInside.store(bInside, std::memory_order_relaxed);
    if (pbSettled != nullptr)
        *pbSettled = bSettled;
    return m_eEnv;
}

bool CRandomHwSorTone::Detect(CRandomHwSorToneDetect* pOut, std::span<double* const> aResp, size_t nLen,
                              const CRandomHwSorToneRows& rows, std::span<const double> aDriveLine,
                              std::span<const double* const> aChXfr, bool bUpdate,
                              bool bSweepRunning) noexcept
{
    CRandomHwSorToneDetect out;
    const auto report = [&](bool bResult) {
        if (pOut != nullptr)
            *pOut = out;
        return bResult;
    };
    LclSyncRestart();
    if (nLen == 0 || rows.aFreq.size() < nLen || rows.aLevel.size() < nLen || rows.aDriveAmp.size() < nLen ||
        rows.aEnvelope.size() < nLen)
        return report(false);

    double dFreqMin = rows.aFreq[0];
    double dFreqMax = rows.aFreq[0];
    double dEnvMin = rows.aEnvelope[0];
    double dEnvMax = rows.aEnvelope[0];
    for (size_t j = 1; j < nLen; ++j) {
        dFreqMin = std::min(dFreqMin, rows.aFreq[j]);
        dFreqMax = std::max(dFreqMax, rows.aFreq[j]);
        dEnvMin = std::min(dEnvMin, rows.aEnvelope[j]);
        dEnvMax = std::max(dEnvMax, rows.aEnvelope[j]);
    }
    out.dFreqFirst = rows.aFreq[0];
    out.dFreqLast = rows.aFreq[nLen - 1];
    out.dCtrl = m_dCtrl;
    if (!(dFreqMin > 0.0) || !(dEnvMax > 0.0))
        return report(true);  // a tone that is not there is neither measured nor removed
    if (dEnvMin < 1.0)
        return report(false);

    // The random background of a channel over the lines the tone crossed.
    const int64_t i64Lo =
        std::clamp<int64_t>(NearestLine(dFreqMin, m_dDeltaF), static_cast<int64_t>(m_ui64FirstLine),
                            static_cast<int64_t>(m_ui64LastLine));
    const int64_t i64Hi =
        std::clamp<int64_t>(NearestLine(dFreqMax, m_dDeltaF), static_cast<int64_t>(m_ui64FirstLine),
                            static_cast<int64_t>(m_ui64LastLine));
    const size_t nCh = std::min(aResp.size(), m_aCh.size());
    for (size_t c = 0; c < nCh; ++c) {
        double* pX = aResp[c];
        if (pX == nullptr) {
            m_aChRaw[c] = 0.0;
            continue;
        }
        // Synchronous detection over the whole cycles of the block: the sums are committed at
        // every wrap of the reference phase; the last cycle's end lies ρ samples before the
        // sample at its wrap, and that overshoot is taken back.
        double dPhi = 0.0;
        double dPartC = 0.0;
        double dPartS = 0.0;
        double dSumC = 0.0;
        double dSumS = 0.0;
        size_t nCommitted = 0;
        size_t nLastWrap = 0;
        double dRho = 0.0;
        double dXw = 0.0;
        double dPhiW = 0.0;
        for (size_t j = 0; j < nLen; ++j) {
            if (j > 0) {
                const double dStep = rows.aFreq[j - 1] * m_dPhaseStep;
                dPhi += dStep;
                if (dPhi >= kTwoPi) {
                    dPhi -= kTwoPi;
                    dSumC += dPartC;
                    dSumS += dPartS;
                    dPartC = 0.0;
                    dPartS = 0.0;
                    nCommitted += j - nLastWrap;
                    nLastWrap = j;
                    dRho = dStep > 0.0 ? dPhi / dStep : 0.0;
                    dXw = pX[j];
                    dPhiW = dPhi;
                }
            }
            double s = 0.0;
            double co = 0.0;
            m_tbl.GetSinCos(dPhi, &s, &co);
            dPartC += pX[j] * co;
            dPartS += pX[j] * s;
        }
        double X = 0.0;
        double Y = 0.0;
        const double dSpan = static_cast<double>(nCommitted) - dRho;
        if (nCommitted > 0 && dSpan > 0.0) {
            double s = 0.0;
            double co = 0.0;
            m_tbl.GetSinCos(dPhiW, &s, &co);
            X = 2.0 * (dSumC - dRho * dXw * co) / dSpan;
            Y = -2.0 * (dSumS - dRho * dXw * s) / dSpan;
        }
        double A = 0.0;
        if (X != 0.0 || Y != 0.0) {
            A = std::hypot(X, Y);
            const double theta = std::atan2(Y, X);
            double dBack = 0.0;
            if (c < aChXfr.size() && aChXfr[c] != nullptr && !aDriveLine.empty()) {
                double dSq = 0.0;
                size_t nLines = 0;
                for (int64_t k = i64Lo; k <= i64Hi; ++k) {
                    const size_t i = static_cast<size_t>(k) - m_ui64FirstLine;
                    if (i >= aDriveLine.size())
                        break;
                    const double v = aChXfr[c][i] * aDriveLine[i];
                    dSq += v * v;
                    ++nLines;
                }
                dBack = nLines > 0 ? std::sqrt(dSq / static_cast<double>(nLines)) : 0.0;
            }
            if (dBack > 0.0)
                A = std::max(A - dBack, 0.4 * A);
            dPhi = 0.0;
            for (size_t j = 0; j < nLen; ++j) {
                if (j > 0) {
                    dPhi += rows.aFreq[j - 1] * m_dPhaseStep;
                    if (dPhi >= kTwoPi)
                        dPhi -= kTwoPi;
                }
                pX[j] -= A * m_tbl.Cos(theta + dPhi);
            }
        }
        m_aChRaw[c] = A;
    }
    out.bMeasured = true;
    if (!bUpdate)
        return report(true);

    // Control amplitude: weighted mean of the control channels, then the maximum and minimum
    // strategies.
    double dWeightSum = 0.0;
    double dWeighted = 0.0;
    for (size_t c = 0; c < nCh; ++c) {
        if (m_aCh[c].bCtrl) {
            dWeightSum += m_aCh[c].dWeight;
            dWeighted += m_aCh[c].dWeight * m_aChRaw[c];
        }
    }
    double dCtrlRaw = dWeightSum != 0.0 ? dWeighted / dWeightSum : 0.0;
    for (size_t c = 0; c < nCh; ++c) {
        if (!m_aCh[c].bCtrl)
            continue;
        if (m_aCh[c].iCtrlType == 2 && m_aChRaw[c] > dCtrlRaw)
            dCtrlRaw = m_aChRaw[c];
        else if (m_aCh[c].iCtrlType == 3 && m_aChRaw[c] < dCtrlRaw)
            dCtrlRaw = m_aChRaw[c];
    }

    const size_t nMid = nLen / 2;
    double h = rows.aLevel[nMid];
    m_dAlarmUpper = m_dAlarmUpperRat * h;
    m_dAlarmLower = m_dAlarmLowerRat * h;
    m_dAbortUpper = m_dAbortUpperRat * h;
    m_dAbortLower = m_dAbortLowerRat * h;

    // A tone that the drive limit holds down is compared with its limited reference.
    if (m_bLimited.load(std::memory_order_relaxed))
        h *= m_dLimitFactor.load(std::memory_order_relaxed);
    const double q = m_dPrevRef > 0.0 ? h / m_dPrevRef : 0.0;
    if (m_dPrevCtrl > 0.0 && m_dPrevRef > 0.0 && q >= 0.001 && q <= 1000.0) {
        const double w = (1.0 - m_dSmoothWeight) * q;
        m_dCtrl = m_dPrevCtrl * w + m_dSmoothWeight * dCtrlRaw;
        for (size_t c = 0; c < nCh; ++c)
            m_aChSmooth[c] = w * m_aChPrev[c] + m_dSmoothWeight * m_aChRaw[c];
    } else {
        m_dCtrl = dCtrlRaw;
        for (size_t c = 0; c < nCh; ++c)
            m_aChSmooth[c] = m_aChRaw[c];
    }
    m_dPrevCtrl = m_dCtrl;
    m_dRef = h;
    m_dPrevRef = h;
    std::copy(m_aChSmooth.begin(), m_aChSmooth.end(), m_aChPrev.begin());
    m_dFreq = rows.aFreq[nMid];
    m_dDrive = rows.aDriveAmp[nMid];

    // Correction, as a logarithm of the ratio reference / control (ratio 1 without a control
    // amplitude).
    double x = (dCtrlRaw > 0.0 && h > 0.0) ? std::log(h / dCtrlRaw) : 0.0;
    const double dThr = CorrectionThreshold();
    if (std::fabs(x) >= dThr && std::fabs(m_dCorrection) >= dThr && (x > 0.0) != (m_dCorrection > 0.0))
        m_dCorrection = 0.0;
    if (bSweepRunning)
        x = x * m_dSharpness + m_dCorrection;
    x = std::clamp(x, m_dCorrLo, m_dCorrHi);
    m_dCorrection = x;
    m_dCorrFactor.store(std::exp(x), std::memory_order_relaxed);
    m_ui64CorrGen.store(m_ui64SeenGen, std::memory_order_release);  // pairs with `GetCorrectionFactor`

    if (bSweepRunning) {
        m_bAlarm = (m_dAlarmUpper > 0.0 && m_dCtrl >= m_dAlarmUpper) ||
                   (m_dAlarmLower > 0.0 && m_dCtrl <= m_dAlarmLower);
        m_bAbort = (m_dAbortUpper > 0.0 && m_dCtrl >= m_dAbortUpper) ||
                   (m_dAbortLower > 0.0 && m_dCtrl <= m_dAbortLower);
    } else {
        m_bAlarm = false;
        m_bAbort = false;
    }
    out.bAlarm = m_bAlarm;
    out.bAbort = m_bAbort;
    out.bDone = true;
    out.dCtrl = m_dCtrl;
    return report(true);
}

void CRandomHwSorTone::GetStatus(CRandomHwSorToneStatus* pStatus, std::span<double> aChAmp) const noexcept
{
    if (pStatus == nullptr)
        return;
    CRandomHwSorToneStatus st;
    st.bInRange = m_bInside.load(std::memory_order_relaxed);
    st.bLimit = m_bLimited.load(std::memory_order_relaxed);
    st.dLimitRatio = m_dLimitFactor.load(std::memory_order_relaxed);
    const size_t nCh = std::min(aChAmp.size(), m_aChSmooth.size());
    if (m_ui64RestartGen.load(std::memory_order_acquire) != m_ui64SeenGen) {
        // Restarted, not yet measured: the values of a fresh tone.
        const double b = m_dRestartLevel.load(std::memory_order_relaxed);
        st.dFreq = m_dRestartFreq.load(std::memory_order_relaxed);
        st.dRef = b;
        st.dAlarmUpper = m_dAlarmUpperRat * b;
        st.dAlarmLower = m_dAlarmLowerRat * b;
        st.dAbortUpper = m_dAbortUpperRat * b;
        st.dAbortLower = m_dAbortLowerRat * b;
        std::fill_n(aChAmp.begin(), nCh, 0.0);
    } else {
        st.dFreq = m_dFreq;
        st.dRef = m_dRef;
        st.dAlarmUpper = m_dAlarmUpper;
        st.dAlarmLower = m_dAlarmLower;
        st.dAbortUpper = m_dAbortUpper;
        st.dAbortLower = m_dAbortLower;
        st.dDrive = m_dDrive;
        st.dCtrl = m_dCtrl;
        st.bAlarm = m_bAlarm;
        st.bAbort = m_bAbort;
        std::copy_n(m_aChSmooth.begin(), nCh, aChAmp.begin());
    }
    *pStatus = st;
}
