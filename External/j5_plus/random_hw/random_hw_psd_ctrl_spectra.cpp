// The measuring half of the control core: frame spectra, block and exponential averages, the
// transfer-function estimates and the combined control spectrum.
#include "common/mat_spec.h"
#include "random_hw/random_hw_psd_ctrl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using j5_plus::common::CMatSpec;
using namespace j5_plus::random_hw;

namespace {

// Every line of the observation window is an AC line (the window never starts at DC: when it
// does, the DC line is zeroed before any power is formed).
constexpr int64_t kNoDcLine = -1;

// 1e-9: −90 dB as a power ratio, the floor of drive power that still updates a transfer function.
constexpr double kXfrMaskFloor = 1e-9;

}  // namespace

bool CRandomHwPsdCtrl::FrameSpectrum(const double* pFrame, double* pRe, double* pIm) noexcept
{
    const size_t n = m_nFft;
    double sum = 0.0;
    for (size_t j = 0; j < n; ++j)
        sum += pFrame[j];
    const double mean = sum / static_cast<double>(n);
    // The window carries sqrt(8/3), which makes the Hanning spectrum power-true for noise.
    for (size_t j = 0; j < n; ++j)
        m_aWork[j] = pFrame[j] * m_aWindow[j];
    if (!m_fft.Forward(m_aWork.data(), m_nFirst, m_nLines, pRe, pIm))
        return false;
    // The window spreads the frame's mean into line 1; take out exactly what it spread, so an
    // offset of the sensor does not read as vibration on the lowest line.
    const double dcRe = mean * m_dDcLeakRe;
    const double dcIm = mean * m_dDcLeakIm;
    if (m_nFirst == 0) {
        pRe[0] = 0.0;
        pIm[0] = 0.0;
        if (m_nLines > 1) {
            pRe[1] -= dcRe;
            pIm[1] -= dcIm;
        }
    } else if (m_nFirst == 1) {
        pRe[0] -= dcRe;
        pIm[0] -= dcIm;
    }
    return true;
}

bool CRandomHwPsdCtrl::AccumulateFrame(const CRandomHwCtrlFrameIn& in, CRandomHwCtrlFrameOut* pOut) noexcept
{
    if (LclOverloadCheck(in.aInLevel)) {
        pOut->bOverload = true;
        return false;
    }
    if (LclAbortLevelCheck(in.aRaw)) {
        pOut->bAbortLevel = true;
        return false;
    }

    const size_t L = m_nLines;
    if (!FrameSpectrum(in.pDrive, m_aDRe.data(), m_aDIm.data()))
        return false;
    const bool bFirst = m_nFrameCnt == 0;
    for (size_t k = 0; k < L; ++k) {
        const double p = 0.5 * (m_aDRe[k] * m_aDRe[k] + m_aDIm[k] * m_aDIm[k]);
        m_aBlkDrive[k] = bFirst ? p : m_aBlkDrive[k] + p;
    }
    if (bFirst)
        std::copy_n(in.pDriveDisp, m_nFft, m_aDriveFrame.data());

    for (size_t i = 0; i < m_nCh; ++i) {
        if (!FrameSpectrum(in.aAna[i], m_aYRe.data(), m_aYIm.data()))
            return false;
        double* pResp = Row(m_aBlkResp, i);
        double* pCrRe = Row(m_aBlkCrossRe, i);
        double* pCrIm = Row(m_aBlkCrossIm, i);
        for (size_t k = 0; k < L; ++k) {
            const double yr = m_aYRe[k];
            const double yi = m_aYIm[k];
            const double dr = m_aDRe[k];
            const double di = m_aDIm[k];
            const double auto_ = 0.5 * (yr * yr + yi * yi);
            // Response first, drive second: Y·conj(D)/2.
            const double cr = 0.5 * (yr * dr + yi * di);
            const double ci = 0.5 * (yi * dr - yr * di);
            if (bFirst) {
                pResp[k] = auto_;
                pCrRe[k] = cr;
                pCrIm[k] = ci;
            } else {
                pResp[k] += auto_;
                pCrRe[k] += cr;
                pCrIm[k] += ci;
            }
        }
        if (bFirst)
            std::copy_n(in.aRaw[i], m_nFft, m_aTimeFrames.data() + i * m_nFft);
    }

    const uint32_t n = ++m_nFrameCnt;
    const double a = 1.0 / (static_cast<double>(n) * m_dDeltaF);
    bool bReseeded = false;
    if (n == m_nAveM) {
        if (!BlockAction(n, in.aSorMask)) {
            pOut->bLoopCheckFail = true;
            return false;
        }
        LclWidenForBlock();
        if (m_bReseed) {
            LclReseed(n);
            bReseeded = true;
        }
        const double b = 1.0 / static_cast<double>(m_nAveE);
        for (size_t i = 0; i < m_nCh; ++i) {
            if (m_aCh[i].iInpChMode == 2)
                ExpAverage(Row(m_aCtrlPsd, i), Row(m_aBlkResp, i), Row(m_aXfrRe, i), Row(m_aXfrIm, i), a, b,
                           1.0 - b);
        }
    }

    bool bAllComplete = true;
    if (!m_bReseed || bReseeded) {
        for (size_t i = 0; i < m_nCh; ++i) {
            const CRandomHwCtrlChSetup& ch = m_aCh[i];
            const uint32_t mc = ch.bAveSpecify ? ch.ui32MonitAveM : m_nAveM;
            const uint32_t ec = ch.bAveSpecify ? ch.ui32MonitAveE : m_nAveE;
            if (n < mc)
                bAllComplete = false;
            if (mc == n || (bReseeded && mc < n)) {
                LclWidenForBlock();
                const double b = 1.0 / static_cast<double>(ec);
                double* pPsd = Row(m_aChPsd, i);
                ExpAverage(pPsd, Row(m_aBlkResp, i), Row(m_aXfrRe, i), Row(m_aXfrIm, i), a, b, 1.0 - b);
                m_aChState[i].dRms = CMatSpec::CalcPsdRms(pPsd, L, m_dDeltaF, 0, L - 1);
            }
        }
    } else {
        for (size_t i = 0; i < m_nCh; ++i) {
            const CRandomHwCtrlChSetup& ch = m_aCh[i];
            if (n < (ch.bAveSpecify ? ch.ui32MonitAveM : m_nAveM))
                bAllComplete = false;
        }
    }
    if (bReseeded) {
        m_bReseed = false;
        if (m_iPseudoResp == 0)
            m_bRescaleTaken = false;
    }
    m_bBandWideValid = false;
    if (n >= m_nAveM && bAllComplete) {
        m_nFrameCnt = 0;
        return true;
    }
    return false;
}

void CRandomHwPsdCtrl::LclWidenForBlock() noexcept
{
    if (m_bBandWideValid)
        return;
    m_bBandWideValid = true;
    if (m_iTestKind != 3 && m_iTestKind != 4)
        return;
    WidenBandMap(m_aBandMapLast, m_aBandMap, m_aBandMapWide);
    WidenBandMap(m_aBandMapWide, m_aBandMap, m_aBandMapWide);
    WidenBandMap(m_aBandMapWide, m_aBandMap, m_aBandMapWide);
}

void CRandomHwPsdCtrl::ExpAverage(double* pPsd, const double* pBlock, const double* pXfrRe,
                                  const double* pXfrIm, double a, double b, double c) noexcept
{
    const size_t L = m_nLines;
    if (m_iTestKind == 3 || m_iTestKind == 4) {
        // A line a moving band touches restarts from what the drive should produce there.
        const double f = 0.5 / m_dDeltaF;
        for (size_t k = 0; k < L; ++k) {
            if (m_aBandMap[k] < 0 && m_aBandMapWide[k] < 0)
                continue;
            const double h = std::hypot(pXfrRe[k], pXfrIm[k]) * m_aDriveAmp[k];
            const double v = h * h * f;
            pPsd[k] = m_aK[k] > 0.0 ? v / m_aK[k] : v;
        }
    }
    for (size_t k = 0; k < L; ++k)
        pPsd[k] = c * pPsd[k] + b * a * pBlock[k];
}

void CRandomHwPsdCtrl::WidenBandMap(std::span<const int64_t> aSrc, std::span<const int64_t> aBase,
                                    std::span<int64_t> aOut) noexcept
{
    const size_t n = std::min({aSrc.size(), aBase.size(), aOut.size()});
    if (n == 0)
        return;
    // In place (aOut aliasing aSrc) each step must read the source as it was: keep the
    // previous source value before it is overwritten.
    int64_t prev = aSrc[0];
    aOut[0] = prev;
    for (size_t k = 1; k < n; ++k) {
        const int64_t cur = aSrc[k];
        aOut[k] = cur;
        if (cur >= 0 && prev < 0 && aBase[k] < 0 && aBase[k - 1] < 0)
            aOut[k - 1] = cur;
        if (prev >= 0 && cur < 0 && aBase[k - 1] < 0 && aBase[k] < 0)
            aOut[k] = prev;
        prev = cur;
    }
}

void CRandomHwPsdCtrl::LclReseed(uint32_t n) noexcept
{
    const size_t L = m_nLines;
    const bool bAllRef = m_nRefBeg == 0 && m_nRefNum == L;
    const size_t r0 = m_nRefBeg;
    const size_t r1 = m_nRefBeg + m_nRefNum;  // one past the last reference line
    const double lin = 1.0 / (static_cast<double>(n) * m_dDeltaF);
    for (size_t i = 0; i < m_nCh; ++i) {
        double* pRow = Row(m_aChPsd, i);
        if (m_iPseudoResp != 0 || m_iPhase != kPhaseControl) {
            const double* pRe = Row(m_aXfrRe, i);
            const double* pIm = Row(m_aXfrIm, i);
            const double f = 0.5 / m_dDeltaF;
            for (size_t k = 0; k < L; ++k) {
                const bool bRef = bAllRef || (k >= r0 && k < r1);
                if (bRef) {
                    const double h = std::hypot(pRe[k], pIm[k]) * m_aDriveAmp[k];
                    pRow[k] = h * h * f;
                } else if (m_iPhase == kPhaseInitEq) {
                    pRow[k] = Row(m_aBlkResp, i)[k] * lin;
                }
            }
            if (m_iPseudoResp != 2) {
                for (size_t k = 0; k < L; ++k) {
                    if (m_aK[k] != 0.0)
                        pRow[k] /= m_aK[k];
                }
            }
        }
        if (m_iPseudoResp == 0 && m_iPhase == kPhaseControl) {
            const double g = std::pow(10.0, m_dLevelApplied / 10.0) / std::pow(10.0, m_dLevelHeld / 10.0);
            const size_t b = bAllRef ? 0 : r0;
            const size_t e = bAllRef ? L : r1;
            for (size_t k = b; k < e; ++k)
                pRow[k] *= g;
        }
        if (m_aCh[i].iInpChMode == 2)
            std::copy_n(pRow, L, Row(m_aCtrlPsd, i));
    }
}

bool CRandomHwPsdCtrl::BlockAction(uint32_t n, std::span<const uint8_t> aSorMask) noexcept
{
    m_bLoopChkBusy = false;
    const size_t L = m_nLines;
    const double inv = n != 0 ? 1.0 / static_cast<double>(n) : 0.0;
    const auto rowRms = [&](size_t i) {
        // rms of the block's linear average: sqrt(Σ S / n).
        const double* p = Row(m_aBlkResp, i);
        const double s = std::accumulate(p, p + L, 0.0);
        return std::sqrt(std::max(0.0, s * inv));
    };
    switch (m_iPhase) {
    case kPhaseAmbient:
        if (n != 0) {
            for (size_t i = 0; i < m_nCh; ++i)
                m_aChState[i].dAmbRms = rowRms(i);
        }
        return true;
    case kPhaseFirstXfr:
        LclCalcXfr(m_aBlkDrive, m_aBlkCrossRe, m_aBlkCrossIm);
        for (size_t i = 0; i < m_nCh; ++i) {
            m_aChState[i].dRespRmsHalf = rowRms(i);
            m_aChState[i].dMeanLogGain1 = MeanLogGain({Row(m_aXfrRe, i), L}, {Row(m_aXfrIm, i), L});
        }
        m_nLoopChkBlk = 0;
        return true;
    case kPhaseLoopCheck: {
        std::fill(m_aMask.begin(), m_aMask.end(), uint8_t{1});
        const double a = 1.0 / (static_cast<double>(m_nAveNum) * static_cast<double>(n));
        LongTermAverage(a, m_nLoopChkBlk != 0 ? 1.0 : 0.0);
        ++m_nLoopChkBlk;
        if (m_nLoopChkBlk < m_nAveNum) {
            m_bLoopChkBusy = true;
            return true;
        }
        LclCalcXfrAll();
        for (size_t i = 0; i < m_nCh; ++i) {
            m_aChState[i].dRespRmsFull = rowRms(i);
            m_aChState[i].dMeanLogGain2 = MeanLogGain({Row(m_aXfrRe, i), L}, {Row(m_aXfrIm, i), L});
        }
        return LclInitialLoopCheck();
    }
    case kPhaseInitEq:
    case kPhaseControl:
        if (m_bInhibit)
            return true;
        XfrUpdateMask(n, aSorMask);
        if (!LinearityCheck())
            return false;
        LongTermAverage(m_dXfrUpdRat / static_cast<double>(n), 1.0 - m_dXfrUpdRat);
        LclCalcXfrAll();
        return true;
    default:
        return true;
    }
}

void CRandomHwPsdCtrl::LclCalcXfr(const std::vector<double>& aDrive, const std::vector<double>& aCrossRe,
                                  const std::vector<double>& aCrossIm) noexcept
{
    const size_t L = m_nLines;
    for (size_t i = 0; i < m_nCh; ++i) {
        double* pRe = Row(m_aXfrRe, i);
        double* pIm = Row(m_aXfrIm, i);
        const double* pCrRe = Row(aCrossRe, i);
        const double* pCrIm = Row(aCrossIm, i);
        for (size_t k = 0; k < L; ++k) {
            const double d = aDrive[k];
            pRe[k] = d != 0.0 ? pCrRe[k] / d : 0.0;
            pIm[k] = d != 0.0 ? pCrIm[k] / d : 0.0;
        }
    }
}

void CRandomHwPsdCtrl::LclCalcXfrAll() noexcept
{
    LclCalcXfr(m_aLtDrive, m_aLtCrossRe, m_aLtCrossIm);
}

void CRandomHwPsdCtrl::LongTermAverage(double a, double b) noexcept
{
    const size_t L = m_nLines;
    for (size_t k = 0; k < L; ++k) {
        if (m_aMask[k] != 0)
            m_aLtDrive[k] = b * m_aLtDrive[k] + a * m_aBlkDrive[k];
    }
    for (size_t i = 0; i < m_nCh; ++i) {
        double* pLtRe = Row(m_aLtCrossRe, i);
        double* pLtIm = Row(m_aLtCrossIm, i);
        const double* pRe = Row(m_aBlkCrossRe, i);
        const double* pIm = Row(m_aBlkCrossIm, i);
        for (size_t k = 0; k < L; ++k) {
            if (m_aMask[k] == 0)
                continue;
            pLtRe[k] = b * pLtRe[k] + a * pRe[k];
            pLtIm[k] = b * pLtIm[k] + a * pIm[k];
        }
    }
}

void CRandomHwPsdCtrl::XfrUpdateMask(uint32_t n, std::span<const uint8_t> aSorMask) noexcept
{
    const size_t L = m_nLines;
    if (n == 0)
        return;
    double sum = 0.0;
    double sMax = 0.0;
    for (size_t k = 0; k < L; ++k) {
        sum += m_aBlkDrive[k];
        sMax = std::max(sMax, m_aBlkDrive[k]);
    }
    const double pr = std::sqrt(std::max(0.0, sum / static_cast<double>(n)));
    if (pr == 0.0)
        return;
    const double t = kXfrMaskFloor * (3.0 / pr) * (3.0 / pr) * sMax;
    const bool bSor = m_iTestKind == 2 && aSorMask.size() == L;
    for (size_t k = 0; k < L; ++k) {
        const bool bIn = k >= m_nMaskBeg && k <= m_nMaskEnd;
        const bool bTone = bSor && aSorMask[k] != 0;
        m_aMask[k] = (bIn && !bTone && m_aBlkDrive[k] > t) ? 1 : 0;
    }
}

double CRandomHwPsdCtrl::MeanLogGain(std::span<const double> aRe, std::span<const double> aIm) noexcept
{
    const size_t n = std::min(aRe.size(), aIm.size());
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const double h2 = aRe[k] * aRe[k] + aIm[k] * aIm[k];
        if (h2 > 0.0)
            sum += std::log(h2);
    }
    return sum / static_cast<double>(n);
}

double CRandomHwPsdCtrl::MeanLogGainMasked(const double* pGxx, const double* pGxyRe,
                                           const double* pGxyIm) const noexcept
{
    double sum = 0.0;
    size_t nMasked = 0;
    for (size_t k = 0; k < m_nLines; ++k) {
        if (m_aMask[k] == 0)
            continue;
        ++nMasked;
        if (pGxx[k] == 0.0)
            continue;
        const double hr = pGxyRe[k] / pGxx[k];
        const double hi = pGxyIm[k] / pGxx[k];
        const double h2 = hr * hr + hi * hi;
        if (h2 > 0.0)
            sum += std::log(h2);
    }
    return nMasked != 0 ? sum / static_cast<double>(nMasked) : 0.0;
}

void CRandomHwPsdCtrl::CombineCtrlPsd() noexcept
{
    const size_t L = m_nLines;
    std::fill(m_aCtrlSpec.begin(), m_aCtrlSpec.end(), 0.0);
    double wSum = 0.0;
    for (size_t i = 0; i < m_nCh; ++i) {
        if (m_aCh[i].iInpChMode != 2)
            continue;
        const double w = m_aCh[i].dAveWeight;
        const double* p = Row(m_aCtrlPsd, i);
        for (size_t k = 0; k < L; ++k)
            m_aCtrlSpec[k] += w * p[k];
        wSum += w;
    }
    if (wSum != 0.0) {
        for (double& v : m_aCtrlSpec)
            v /= wSum;
    }
    for (size_t i = 0; i < m_nCh; ++i) {
        if (m_aCh[i].iInpChMode != 2)
            continue;
        const double* p = Row(m_aCtrlPsd, i);
        if (m_aCh[i].iCtrlType == 2) {
            for (size_t k = 0; k < L; ++k)
                m_aCtrlSpec[k] = std::max(m_aCtrlSpec[k], p[k]);
        } else if (m_aCh[i].iCtrlType == 3) {
            for (size_t k = 0; k < L; ++k)
                m_aCtrlSpec[k] = std::min(m_aCtrlSpec[k], p[k]);
        }
    }
    m_dCtrlRms = CMatSpec::CalcPsdRms(m_aCtrlSpec.data(), L, m_dDeltaF, 0, L - 1);
    m_refStat.dCtrlRms = m_dCtrlRms;
}

void CRandomHwPsdCtrl::CombineCtrlXfr() noexcept
{
    if (m_bInhibit)
        return;
    const size_t L = m_nLines;
    // The weighted mean is taken over |H|², the power the drive produces per line.
    std::fill(m_aCtrlXfr.begin(), m_aCtrlXfr.end(), 0.0);
    double wSum = 0.0;
    for (size_t i = 0; i < m_nCh; ++i) {
        if (m_aCh[i].iInpChMode != 2)
            continue;
        const double w = m_aCh[i].dAveWeight;
        const double* pRe = Row(m_aXfrRe, i);
        const double* pIm = Row(m_aXfrIm, i);
        for (size_t k = 0; k < L; ++k)
            m_aCtrlXfr[k] += w * (pRe[k] * pRe[k] + pIm[k] * pIm[k]);
        wSum += w;
    }
    for (double& v : m_aCtrlXfr)
        v = std::sqrt(std::max(0.0, wSum != 0.0 ? v / wSum : v));
    for (size_t i = 0; i < m_nCh; ++i) {
        if (m_aCh[i].iInpChMode != 2 || (m_aCh[i].iCtrlType != 2 && m_aCh[i].iCtrlType != 3))
            continue;
        const double* pRe = Row(m_aXfrRe, i);
        const double* pIm = Row(m_aXfrIm, i);
        for (size_t k = 0; k < L; ++k) {
            const double h = std::hypot(pRe[k], pIm[k]);
            m_aCtrlXfr[k] = m_aCh[i].iCtrlType == 2 ? std::max(m_aCtrlXfr[k], h) : std::min(m_aCtrlXfr[k], h);
        }
    }
}
