// The checks of the control core: over-driven control inputs, abort levels, the initial loop
// check, the consistency of the transfer functions and the rms limits.
#include "random_hw/random_hw_psd_ctrl.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::random_hw;

namespace {

// Channel status codes.
constexpr int32_t kStatNormal = 1;
constexpr int32_t kStatAmbient = 2;
constexpr int32_t kStatNoFollow = 3;
constexpr int32_t kStatGainRose = 6;
constexpr int32_t kStatGainFell = 7;
constexpr int32_t kStatOverload = 8;
constexpr int32_t kStatAbortLevel = 9;

}  // namespace

void CRandomHwPsdCtrl::LclSetChStat(size_t i, int32_t iStat) noexcept
{
    // The first cause stays on show; only the abort level overrides it.
    CRandomHwInpChState& st = m_aChState[i];
    if (iStat == kStatAbortLevel || st.iInpChStat == kStatNormal)
        st.iInpChStat = iStat;
}

bool CRandomHwPsdCtrl::LclLoopChecked(size_t i) const noexcept
{
    const CRandomHwCtrlChSetup& ch = m_aCh[i];
    return ch.iInpChMode == 2 || (ch.bPsdEnable && ch.bPsdLimit);
}

bool CRandomHwPsdCtrl::LclOverloadCheck(std::span<const double> aInLevel) noexcept
{
    if (!m_bLoopCheck)
        return false;
    bool bAny = false;
    for (size_t i = 0; i < m_nCh; ++i) {
        // The input level is in volts of a 10 V range.
        if (m_aCh[i].iInpChMode == 2 && 0.1 * aInLevel[i] > m_dChkOverRat) {
            LclSetChStat(i, kStatOverload);
            bAny = true;
        }
    }
    return bAny;
}

bool CRandomHwPsdCtrl::LclAbortLevelCheck(std::span<const double* const> aRaw) noexcept
{
    bool bAny = false;
    for (size_t i = 0; i < m_nCh; ++i) {
        const CRandomHwCtrlChSetup& ch = m_aCh[i];
        if (!ch.bAbort)
            continue;
        const auto [pMin, pMax] = std::minmax_element(aRaw[i], aRaw[i] + m_nFft);
        if (ch.dAbortLevelM > *pMin || ch.dAbortLevelP < *pMax) {
            LclSetChStat(i, kStatAbortLevel);
            bAny = true;
        }
    }
    return bAny;
}

bool CRandomHwPsdCtrl::LclInitialLoopCheck() noexcept
{
    if (!m_bLoopCheck)
        return true;
    const double h = std::log1p(m_dChkTransIni);
    bool bOk = true;
    for (size_t i = 0; i < m_nCh; ++i) {
        if (!LclLoopChecked(i))
            continue;
        const CRandomHwInpChState& st = m_aChState[i];
        const double a = st.dAmbRms;
        const double r2 = st.dRespRmsHalf;
        const double r3 = st.dRespRmsFull;
        const double dg = st.dMeanLogGain2 - st.dMeanLogGain1;
        if (r3 == 0.0) {
            // Nothing came back at the initial drive (a silent or stuck input): the loop is not
            // closed, and its gains (no line with a response) would pass as unchanged.
            LclSetChStat(i, kStatNoFollow);
            bOk = false;
        } else if (a / r3 > m_dAmbMaxRat) {
            LclSetChStat(i, r2 / r3 > 0.8 ? kStatNoFollow : kStatAmbient);
            bOk = false;
        } else if (dg > 2 * h) {
            LclSetChStat(i, kStatGainRose);
            bOk = false;
        } else if (dg < -2 * h) {
            LclSetChStat(i, kStatNoFollow);
            bOk = false;
        }
    }
    return bOk;
}

bool CRandomHwPsdCtrl::LinearityCheck() noexcept
{
    if (!m_bLoopCheck)
        return true;
    const double h = std::log1p((m_bFirstPass && m_bXfrHeld) ? m_dChkTransIni : m_dChkTransExec);
    bool bOk = true;
    for (size_t i = 0; i < m_nCh; ++i) {
        if (!LclLoopChecked(i))
            continue;
        const double gb = MeanLogGainMasked(m_aBlkDrive.data(), Row(m_aBlkCrossRe, i), Row(m_aBlkCrossIm, i));
        const double gl = MeanLogGainMasked(m_aLtDrive.data(), Row(m_aLtCrossRe, i), Row(m_aLtCrossIm, i));
        if (gb - gl > 2 * h) {
            LclSetChStat(i, kStatGainRose);
            bOk = false;
        } else if (gb - gl < -2 * h) {
            LclSetChStat(i, kStatGainFell);
            bOk = false;
        }
    }
    return bOk;
}

bool CRandomHwPsdCtrl::CheckRefRms(double dWiden, bool* pAlarm, bool* pAbort) noexcept
{
    bool bAlarm = false;
    bool bAbort = false;
    (void)m_tol.GetRef().Check(std::pow(10.0, m_dLevelApplied / 10.0), dWiden, m_aCtrlSpec.data(), m_nLines,
                               &bAlarm, &bAbort);  // an unchecked reference trips nothing
    const double g = m_dCtrlRms;
    const double t = m_refStat.dTargetRms;
    const CRandomHwRmsLimits& lim = m_refRms;
    // A disabled limit keeps the flag it had.
    const auto judge = [](bool bEnable, bool bViolated, bool* pFlag, bool* pOut) {
        if (!bEnable)
            return;
        *pFlag = bViolated;
        if (bViolated)
            *pOut = true;
    };
    judge(lim.bAlarmRelU, g > lim.dAlarmRelU * t, &m_refStat.bAlarmU, &bAlarm);
    judge(lim.bAlarmRelL, g < lim.dAlarmRelL * t, &m_refStat.bAlarmL, &bAlarm);
    judge(lim.bAlarmAbsRms, g > lim.dAlarmAbsRms, &m_refStat.bAlarmR, &bAlarm);
    judge(lim.bAbortRelU, g > lim.dAbortRelU * t, &m_refStat.bAbortU, &bAbort);
    judge(lim.bAbortRelL, g < lim.dAbortRelL * t, &m_refStat.bAbortL, &bAbort);
    judge(lim.bAbortAbsRms, g > lim.dAbortAbsRms, &m_refStat.bAbortR, &bAbort);
    m_refStat.bAlarm = bAlarm;
    m_refStat.bAbort = bAbort;
    *pAlarm = bAlarm;
    *pAbort = bAbort;
    return !bAbort;
}

bool CRandomHwPsdCtrl::CheckChRms(double dWiden, bool* pAlarm, bool* pAbort) noexcept
{
    bool bTolAlarm = false;
    bool bTolAbort = false;
    (void)m_tol.CheckChannels(std::pow(10.0, m_dLevelApplied / 10.0), dWiden, m_aChPsdRows, m_nLines,
                              &bTolAlarm,
                              &bTolAbort);  // every row exists: the rows are the core's own
    const double t = m_refStat.dTargetRms;
    bool bAnyAlarm = false;
    bool bAnyAbort = false;
    for (size_t i = 0; i < m_nCh; ++i) {
        const CRandomHwCtrlChSetup& ch = m_aCh[i];
        CRandomHwInpChState& st = m_aChState[i];
        const CRandomHwTolCheck* pChk = m_tol.FindCh(ch.ui64ChIndex);
        bool e = pChk != nullptr && pChk->IsAlarmExist();
        bool f = pChk != nullptr && pChk->IsAbortExist();
        if (ch.bRmsCheck) {
            const CRandomHwRmsLimits& lim = ch.rms;
            const double g = st.dRms;
            // Here a disabled limit clears its flag; the channel limits are relative to the
            // reference's target rms.
            st.bAlarmU = lim.bAlarmRelU && g > lim.dAlarmRelU * t;
            st.bAlarmL = lim.bAlarmRelL && g < lim.dAlarmRelL * t;
            st.bAbortU = lim.bAbortRelU && g > lim.dAbortRelU * t;
            st.bAbortL = lim.bAbortRelL && g < lim.dAbortRelL * t;
            st.bAlarmR = lim.bAlarmAbsRms && g > lim.dAlarmAbsRms;
            st.bAbortR = lim.bAbortAbsRms && g > lim.dAbortAbsRms;
            e = e || st.bAlarmU || st.bAlarmL || st.bAlarmR;
            f = f || st.bAbortU || st.bAbortL || st.bAbortR;
        }
        st.bAlarm = e;
        st.bAbort = f;
        bAnyAlarm = bAnyAlarm || e;
        bAnyAbort = bAnyAbort || f;
    }
    if (bAnyAlarm)
        m_refStat.bAlarm = true;
    if (bAnyAbort)
        m_refStat.bAbort = true;
    *pAlarm = bAnyAlarm || bTolAlarm;
    *pAbort = bAnyAbort || bTolAbort;
    return !*pAbort;
}
