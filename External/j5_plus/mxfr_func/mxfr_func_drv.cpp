// Drive generation of the averaged transfer-function measurement.
#include "common/mat_fft.h"
#include "common/mat_rdr.h"
#include "common/mat_spec.h"
#include "mxfr_func/mxfr_func.h"
#include "mxfr_func/mxfr_func_private.h"

#include <algorithm>
#include <cmath>

using namespace j5_plus::mxfr_func;
using namespace j5_plus::mxfr_func::mxfr_private;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatFFT;
using j5_plus::common::CMatSpec;

namespace {

constexpr double kSlopeOrder = 6.0;  // 36 dB per octave outside the band

// Mean amplitude over the band lines lo … hi − 1; 0 for an empty band or a zero sum.
double BandMean(const double* pAmp, const BandLines& band)
{
    if (band.hi <= band.lo)
        return 0.0;
    double sum = 0.0;
    for (uint64_t k = band.lo; k < band.hi; ++k)
        sum += pAmp[k];
    return sum != 0.0 ? sum / static_cast<double>(band.hi - band.lo) : 0.0;
}

// Lines below the band take the smaller of the mean and the band's first line, lines above it
// the smaller of the mean and the band's last line.
void FillOutsideBand(double* pAmp, uint64_t uipL, const BandLines& band, double dMean)
{
    for (uint64_t k = 1; k < band.lo; ++k)
        pAmp[k] = std::min(dMean, pAmp[band.lo]);
    for (uint64_t k = band.hi; k <= uipL; ++k)
        pAmp[k] = std::min(dMean, pAmp[band.hi - 1]);
}

// Band lines kept within 0.1 … 2 × the mean, so that no line is driven far harder or softer
// than the rest.
void ClampToMean(double* pAmp, const BandLines& band, double dMean, double dMax, double dMin)
{
    for (uint64_t k = band.lo; k < band.hi; ++k) {
        if (pAmp[k] / dMean > dMax)
            pAmp[k] = dMax * dMean;
        if (pAmp[k] / dMean < dMin)
            pAmp[k] = dMin * dMean;
    }
}

void BandSlopes(double* pRe, double* pIm, const j5_plus::mxfr_func::CMxfrOpeParam& param)
{
    const uint64_t n = param.m_uipNline + 1;
    CMatSpec::LinLPFN(pRe, pIm, n, 0.0, param.m_dDeltaF, param.m_dObsFreqHigh + 0.5, kSlopeOrder);
    CMatSpec::LinHPFN(pRe, pIm, n, 0.0, param.m_dDeltaF, param.m_dObsFreqLow - 0.4, kSlopeOrder);
}

// √(½·Σ a²) over lines 1 … L.
double AmpRms(const double* pAmp, uint64_t uipL)
{
    double sum = 0.0;
    for (uint64_t k = 1; k <= uipL; ++k)
        sum += pAmp[k] * pAmp[k];
    return std::sqrt(0.5 * sum);
}

}  // namespace

bool CMxfrFunc::MakeDrv(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                        CDataArrayFloatT<double>* pWork)
{
    if (pWork == nullptr || !LclChkParamAndData(&param, pData) || uipOut >= param.m_uipOutChNum ||
        uipOut >= param.m_vctOutCh.size())
        return false;
    CMxfrData& d = *pData;
    const uint64_t l = param.m_uipNline;
    double* pAmp = RealRow(d.m_DrvAmp, uipOut, l + 1);
    const CplxPart shape = CplxElm(d.m_DrvShape, uipOut, 0, l + 1);
    // The work array is the imaginary part of the band slopes over lines 0 … L.
    double* pIm = Values(*pWork, l + 1);
    if (pAmp == nullptr || !shape || pIm == nullptr)
        return false;

    if (!LclGetGroupAmp(uipOut, param, d, shape.re, pAmp))
        return false;
    std::fill(pIm, pIm + l + 1, 0.0);
    const BandLines band = ObservationBand(param);
    const double mean = BandMean(pAmp, band);
    FillOutsideBand(pAmp, l, band, mean);
    BandSlopes(pAmp, pIm, param);
    if (mean != 0.0)
        ClampToMean(pAmp, band, mean, sm_dEqMax, sm_dEqMin);
    const double s = AmpRms(pAmp, l);
    const double g = s != 0.0 ? param.m_vctOutCh[uipOut].m_dMeasDrv / s : 0.0;
    for (uint64_t k = 0; k <= l; ++k)
        pAmp[k] *= g;
    return true;
}

bool CMxfrFunc::MakeDrv2(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData)
{
    if (!LclChkParamAndData(&param, pData) || uipOut >= param.m_uipOutChNum ||
        uipOut >= param.m_vctOutCh.size())
        return false;
    CMxfrData& d = *pData;
    const uint64_t l = param.m_uipNline;
    double* pAmp = RealRow(d.m_DrvAmp, uipOut, l + 1);
    const CplxPart shape = CplxElm(d.m_DrvShape, uipOut, 0, l + 1);
    if (pAmp == nullptr || !shape)
        return false;

    std::fill(shape.im, shape.im + l + 1, 0.0);
    // Combined as `MakeDrv` does.
    if (!LclGetGroupAmp(uipOut, param, d, shape.re, pAmp))
        return false;
    std::fill(shape.re + 1, shape.re + l + 1, 1.0);
    const BandLines band = ObservationBand(param);
    const double mean = BandMean(pAmp, band);
    FillOutsideBand(pAmp, l, band, mean);
    BandSlopes(shape.re, shape.im, param);
    const double s = AmpRms(shape.re, l);
    const double w = s != 0.0 ? param.m_vctOutCh[uipOut].m_dMeasDrv / s : 1.0;
    for (uint64_t k = 1; k <= l; ++k)
        shape.re[k] *= w;
    if (mean == 0.0)
        return true;
    ClampToMean(pAmp, band, mean, sm_dEqMax, sm_dEqMin);
    for (uint64_t k = 1; k <= l; ++k)
        pAmp[k] *= shape.re[k];
    return true;
}

bool CMxfrFunc::MakeDrvWhiteNoise(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                                  CDataArrayFloatT<double>* pWork)
{
    if (pWork == nullptr || !LclChkParamAndData(&param, pData) || uipOut >= param.m_uipOutChNum ||
        uipOut >= param.m_vctOutCh.size() || param.m_dDeltaF <= 0.0)
        return false;
    const uint64_t l = param.m_uipNline;
    double* pAmp = RealRow(pData->m_DrvAmp, uipOut, l + 1);
    double* pIm = Values(*pWork, l + 1);
    if (pAmp == nullptr || pIm == nullptr)
        return false;
    std::fill(pAmp, pAmp + l + 1, 1.0);
    std::fill(pIm, pIm + l + 1, 0.0);
    BandSlopes(pAmp, pIm, param);
    double s = 0.0;
    if (!LclGetAmpRms(l, pAmp, &s))
        return false;
    const double g = s != 0.0 ? param.m_vctOutCh[uipOut].m_dMeasDrv / s : 0.0;
    for (uint64_t k = 0; k <= l; ++k)
        pAmp[k] *= g;
    return true;
}

bool CMxfrFunc::MakeCtrl(CMxfrOpeParam* pParam, CMxfrData* pData)
{
    if (!LclChkParamAndData(pParam, pData))
        return false;
    CMxfrOpeParam& p = *pParam;
    CMxfrData& d = *pData;
    const uint64_t n = p.m_uipNsamp;
    const uint64_t l = p.m_uipNline;
    const uint64_t nOut = p.m_uipOutChNum;
    if (p.m_vctOutCh.size() < nOut)
        return false;
    for (uint64_t o = 0; o < nOut; ++o)
        if (!LclGetPseudoDrv(pParam, pData, o))
            return false;

    // Tied phases: within each group the outputs marked for it follow the first such output,
    // released line by line over their line count.
    for (uint64_t g = 0; g < p.m_uipExcSysNum; ++g) {
        bool bHaveRef = false;
        uint64_t uipRef = 0;
        for (uint64_t k = 0; k < nOut; ++k) {
            const CMxfrFuncOutCh& out = p.m_vctOutCh[k];
            if (out.m_i32GroupNo < 0 || static_cast<uint64_t>(out.m_i32GroupNo) != g || !out.m_bLimitRandom)
                continue;
            if (!bHaveRef) {
                bHaveRef = true;
                uipRef = k;
                continue;
            }
            // The line count comes from the test definition; lines past the spectra would be
            // read and written outside them.
            const uint64_t nLines = out.m_ui32LimitRandomLines;
            const CplxPart x = CplxElm(d.m_DrvSpec, k, 0, std::max<uint64_t>(nLines, l + 1));
            const CplxPart ref = CplxElm(d.m_DrvSpec, uipRef, 0, std::max<uint64_t>(nLines, l + 1));
            if (!x || !ref)
                return false;
            CMatSpec::LimitRandom(x.re, x.im, ref.re, ref.im, nLines);
        }
    }

    double* pWindowed = Values(d.m_Tmp1, n);
    double* pTmp = Values(d.m_Tmp2, 3 * n);
    const double* pWindow = Values(d.m_Window, n);
    if (pWindowed == nullptr || pTmp == nullptr || pWindow == nullptr)
        return false;
    for (uint64_t j = 0; j < nOut; ++j) {
        const CplxPart x = CplxElm(d.m_DrvSpec, j, 0, l + 1);
        double* pBlock = RealRow(d.m_DrvWave, j, n);
        CDataArrayFloatT<double>* pFrame = d.m_DrvFrame.GetElmPtr(j, 0);
        if (!x || pBlock == nullptr || pFrame == nullptr || pFrame->size() < 2 * n)
            return false;
        d.m_Tmp2.SetZero();
        if (!CMatFFT::WaveIfft(pBlock, pTmp, n, x.re, x.im, l + 1))
            return false;
        for (uint64_t k = 0; k < n; ++k)
            pWindowed[k] = pWindow[k] * pBlock[k];
        std::copy(pBlock, pBlock + n, pFrame->data());
        if (!LclCtrlExtndWblkdat(n, pFrame))
            return false;
        // Every played sample is judged: the frame holds the whole block at full level in its
        // middle, the block's second half only after its first N samples.
        const auto [pMin, pMax] = std::minmax_element(pFrame->data(), pFrame->data() + 2 * n);
        if (*pMax > sm_dDrvMax || *pMin < sm_dDrvMin)
            return false;
        // The spectrum of the windowed block, as the responses of `AddaCtrlAfter` are windowed.
        if (!CMatFFT::WaveRfft(pWindowed, pTmp + 2 * n, n, x.re, x.im, l + 1))
            return false;
    }
    return true;
}

bool CMxfrFunc::LclGetGroupAmp(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData& data, double* pMag,
                               double* pAmp)
{
    const uint64_t l = param.m_uipNline;
    std::fill(pAmp, pAmp + l + 1, 0.0);
    const int32_t i32Group = param.m_vctOutCh[uipOut].m_i32GroupNo;
    uint64_t c = 0;
    for (const CMxfrFuncInpCh& ch : param.m_vctInpCh) {
        if (!TakesPart(param, ch))
            continue;
        if (ch.m_bCtrlCh && ch.m_i32GroupNo == i32Group) {
            // Per line the smallest single-path inverse among the group's control channels: the
            // drive that brings the most sensitive channel to a unit response. A zero inverse
            // (no measured path) does not count.
            const CplxPart ih = CplxElm(data.m_IXfr, uipOut, c, l + 1);
            if (!ih || !LclGetAmp(l, ih.re, ih.im, pMag))
                return false;
            for (uint64_t k = 1; k <= l; ++k) {
                const double a = pMag[k];
                if (a != 0.0 && (pAmp[k] == 0.0 || a < pAmp[k]))
                    pAmp[k] = a;
            }
        }
        ++c;
    }
    return true;
}

bool CMxfrFunc::LclGetPseudoDrv(CMxfrOpeParam* pParam, CMxfrData* pData, uint64_t uipOut)
{
    if (!LclChkParamAndData(pParam, pData) || uipOut >= pParam->m_uipOutChNum)
        return false;
    CMxfrData& d = *pData;
    const uint64_t n = pParam->m_uipNsamp;
    const uint64_t l = pParam->m_uipNline;
    const double* pAmp = RealRow(d.m_DrvAmp, uipOut, l + 1);
    double* pBlock = RealRow(d.m_PseudoWave, uipOut, n);
    double* pTmp = Values(d.m_Tmp2, 2 * n);
    const CplxPart x = CplxElm(d.m_DrvSpec, uipOut, 0, l + 1);
    if (pAmp == nullptr || pBlock == nullptr || pTmp == nullptr || !x)
        return false;
    if (!common::CMatRdr::GetPseudo(l, n, &pParam->m_i32RanCoreEcnt, pAmp, pBlock, pTmp))
        return false;
    std::copy(pBlock, pBlock + n, pTmp);
    return CMatFFT::WaveRfft(pTmp, pTmp + n, n, x.re, x.im, l + 1);
}
