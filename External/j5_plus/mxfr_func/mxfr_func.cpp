#include "mxfr_func/mxfr_func.h"

#include "common/mat_ctrl.h"
#include "common/mat_fft.h"
#include "common/mat_mtxp.h"
#include "common/mat_rdr.h"
#include "common/mat_spec.h"
#include "mxfr_func/mxfr_func_private.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace j5_plus::mxfr_func;
using namespace j5_plus::mxfr_func::mxfr_private;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataMtxCplxT;
using j5_plus::common::CMatCtrl;
using j5_plus::common::CMatFFT;
using j5_plus::common::CMatMtxp;
using j5_plus::common::CMatSpec;

namespace {

// The slopes of the band edges: 36 dB per octave.
constexpr double kSlopeOrder = 6.0;

// A finding on a channel: an input (codes 1, 5 to 7) or an output (codes 2 to 4).
template <typename Channel>
CMxfrLoopStat Finding(const Channel& ch, bool bOutch, uint32_t ui32Code, double dValue, double dLimit,
                      bool bLarge)
{
    CMxfrLoopStat stat;
    stat.m_bLoopErr = true;
    stat.m_ui32LoopErrCode = ui32Code;
    stat.m_bOutch = bOutch;
    stat.m_ui32ModuleID = static_cast<uint32_t>(ch.m_i32ModuleID);
    stat.m_ui32ChNo = static_cast<uint32_t>(ch.m_i32ChNo);
    stat.m_ui32GroupNo = static_cast<uint32_t>(ch.m_i32GroupNo);
    stat.m_dRespLevel = dValue;
    stat.m_dError = dLimit;
    stat.m_bErrLarge = bLarge;
    return stat;
}

CMxfrLoopStat InputFinding(const CMxfrFuncInpCh& ch, uint32_t ui32Code, double dValue, double dLimit,
                           bool bLarge)
{
    return Finding(ch, false, ui32Code, dValue, dLimit, bLarge);
}

// Output findings always report a value that fell below its limit.
CMxfrLoopStat OutputFinding(const CMxfrFuncOutCh& ch, uint32_t ui32Code, double dValue, double dLimit)
{
    return Finding(ch, true, ui32Code, dValue, dLimit, true);
}

// One-sided spectrum of n samples of `pSrc` into lines 0 … L of `dst`, through `tmp` (the
// transform's input and its scratch half: at least 2n values).
bool Spectrum(const double* pSrc, uint64_t n, uint64_t uipL, CDataArrayFloatT<double>& tmp, CplxPart dst)
{
    double* pTmp = Values(tmp, 2 * n);
    if (pSrc == nullptr || pTmp == nullptr || !dst)
        return false;
    std::copy(pSrc, pSrc + n, pTmp);
    return CMatFFT::WaveRfft(pTmp, pTmp + n, n, dst.re, dst.im, uipL + 1);
}

}  // namespace

bool CMxfrFunc::MeasAmbNoise(CMxfrOpeParam* pParam, CMxfrData* pData, CMxfrLoopStat* pStat)
{
    if (pStat == nullptr || !LclChkParamAndData(pParam, pData))
        return false;
    CMxfrOpeParam& p = *pParam;
    CMxfrData& d = *pData;
    const uint64_t lv = p.m_uipLoopCheckLevel;
    if (lv >= sm_vctdMxfrRatAntl.size())
        return false;
    const uint64_t n = p.m_uipNsamp;
    const uint64_t l = p.m_uipNline;
    // Every channel's noise is measured and stored even after one has failed: what the engine
    // shows for the other channels is then this acquisition's noise, not an earlier one's.
    bool bPassed = true;
    CMxfrLoopStat first;
    uint64_t c = 0;
    for (uint64_t j = 0; j < p.m_vctInpCh.size(); ++j) {
        CMxfrFuncInpCh& ch = p.m_vctInpCh[j];
        if (!TakesPart(p, ch))
            continue;
        const double* pIn = RealRow(d.m_InpWave, j, 2 * n);
        const CplxPart spec = CplxElm(d.m_WorkSpec, c, 0, l + 1);
        double rms = 0.0;
        if (pIn == nullptr || !Spectrum(pIn + n, n, l, d.m_Tmp2, spec) ||
            !LclCtrlGetRms(l, sm_uipRmsOffset, spec.re, spec.im, &rms))
            return false;
        ch.m_dAmbNoise = rms * sm_dRmsCal;
        const double r = ch.m_dAbortLevel != 0.0 ? ch.m_dAmbNoise / ch.m_dAbortLevel : ch.m_dAmbNoise;
        if (bPassed && ch.m_bCtrlCh && r > sm_vctdMxfrRatAntl[lv]) {
            first = InputFinding(ch, 1, r, sm_vctdMxfrRatAntl[lv], false);
            bPassed = false;
        }
        ++c;
    }
    if (!bPassed)
        *pStat = first;
    return bPassed;
}

bool CMxfrFunc::MakeWhite(uint64_t uipOut, CMxfrOpeParam* pParam, CMxfrData* pData, double dLevel)
{
    if (!LclChkParamAndData(pParam, pData) || uipOut >= pParam->m_uipOutChNum ||
        uipOut >= pParam->m_vctOutCh.size() || pParam->m_dDeltaF == 0.0)
        return false;
    CMxfrOpeParam& p = *pParam;
    CMxfrData& d = *pData;
    const uint64_t n = p.m_uipNsamp;
    const uint64_t l = p.m_uipNline;
    const CplxPart amp = CplxElm(d.m_WorkSpec, 0, 0, l + 1);
    double* pBlock = Values(d.m_Tmp1, n);
    double* pWork = Values(d.m_Tmp2, n);
    CDataArrayFloatT<double>* pFrame = d.m_DrvFrame.GetElmPtr(uipOut, 0);
    if (!amp || pBlock == nullptr || pWork == nullptr || pFrame == nullptr || pFrame->size() < 2 * n)
        return false;
    d.m_DrvFrame.SetZero();
    if (!LclRdrSetWhite2(l, p.m_dObsFreqLow / p.m_dDeltaF, p.m_dObsFreqHigh / p.m_dDeltaF, true,
                         dLevel * p.m_vctOutCh[uipOut].m_dIniDrv, amp.re))
        return false;
    if (!common::CMatRdr::GetPseudo(l, n, &p.m_i32RanCoreEcnt, amp.re, pBlock, pWork))
        return false;
    std::copy(pBlock, pBlock + n, pFrame->data());
    if (!LclCtrlExtndWblkdat(n, pFrame))
        return false;
    return Spectrum(pBlock, n, l, d.m_Tmp2, CplxElm(d.m_DrvSpec, uipOut, 0, l + 1));
}

bool CMxfrFunc::AnaWhiteRms(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                            CDataMtxCplxT<double>* pRms)
{
    if (pRms == nullptr || !LclChkParamAndData(&param, pData) || uipOut >= param.m_uipOutChNum)
        return false;
    CMxfrData& d = *pData;
    const uint64_t n = param.m_uipNsamp;
    const uint64_t l = param.m_uipNline;
    uint64_t c = 0;
    for (uint64_t j = 0; j < param.m_vctInpCh.size(); ++j) {
        if (!TakesPart(param, param.m_vctInpCh[j]))
            continue;
        const double* pIn = RealRow(d.m_InpWave, j, n / 2 + n);
        const CplxPart spec = CplxElm(d.m_RespSpec, c, 0, l + 1);
        double rms = 0.0;
        if (pIn == nullptr || !Spectrum(pIn + n / 2, n, l, d.m_Tmp2, spec) ||
            !LclCtrlGetRms(l, sm_uipRmsOffset, spec.re, spec.im, &rms) ||
            !pRms->SetReal(uipOut, c, rms * sm_dRmsCal))
            return false;
        ++c;
    }
    return true;
}

bool CMxfrFunc::AnaWhite(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                         CDataMtxCplxT<double>* pRms, CMxfrLoopStat* pStat)
{
    if (pRms == nullptr || pStat == nullptr || !LclChkParamAndData(&param, pData) ||
        uipOut >= param.m_uipOutChNum || uipOut >= param.m_vctOutCh.size())
        return false;
    const uint64_t lv = param.m_uipLoopCheckLevel;
    if (lv >= sm_vctdMxfrRatLop.size())
        return false;
    CMxfrData& d = *pData;
    const uint64_t n = param.m_uipNsamp;
    const uint64_t l = param.m_uipNline;
    const double dAve = static_cast<double>(param.m_ui32AveCnt) + 1.0;
    const CplxPart x = CplxElm(d.m_DrvSpec, uipOut, 0, l + 1);
    const CplxPart gxx = CplxElm(d.m_Gxx, uipOut, uipOut, l + 1);
    if (!x || !gxx)
        return false;
    double best = 0.0;
    uint64_t c = 0;
    for (uint64_t j = 0; j < param.m_vctInpCh.size(); ++j) {
        const CMxfrFuncInpCh& ch = param.m_vctInpCh[j];
        if (!TakesPart(param, ch))
            continue;
        const double* pIn = RealRow(d.m_InpWave, j, n / 2 + n);
        const CplxPart y = CplxElm(d.m_RespSpec, c, 0, l + 1);
        const CplxPart gyy = CplxElm(d.m_Gyy, c, c, l + 1);
        const CplxPart gxy = CplxElm(d.m_Gxy, uipOut, c, l + 1);
        const CplxPart ih = CplxElm(d.m_IXfr, uipOut, c, l + 1);
        double rms = 0.0;
        if (pIn == nullptr || !gyy || !gxy || !ih || !Spectrum(pIn + n / 2, n, l, d.m_Tmp2, y) ||
            !LclCtrlGetRms(l, sm_uipRmsOffset, y.re, y.im, &rms))
            return false;
        rms *= sm_dRmsCal;
        if (!pRms->SetReal(uipOut, c, rms))
            return false;
        const double snr = ch.m_dAmbNoise != 0.0 ? rms / ch.m_dAmbNoise : 1000.0;
        if (!LclGetpowAll(l, dAve, x.re, x.im, y.re, y.im, gxx.re, gyy.re, gxy.re, gxy.im) ||
            !LclGetixfr(l, gyy.re, gxy.re, gxy.im, ih.re, ih.im))
            return false;
        if (ch.m_bCtrlCh)
            best = std::max(best, snr);
        ++c;
    }

    const CMxfrFuncOutCh& out = param.m_vctOutCh[uipOut];
    if (best < sm_vctdMxfrRatLop[lv]) {
        *pStat = OutputFinding(out, 2, best, sm_vctdMxfrRatLop[lv]);
        return false;
    }
    if (best < sm_vctdMxfrRatLcvts[lv]) {
        // A marginal answer from an output driven at a very low level is blamed on the level.
        *pStat = out.m_dIniDrv / sm_dMaxDrive >= sm_dMxfrRatAgts
                     ? OutputFinding(out, 3, best, sm_vctdMxfrRatLcvts[lv])
                     : OutputFinding(out, 4, out.m_dIniDrv / sm_dMaxDrive, sm_dMxfrRatAgts);
        return false;
    }
    return true;
}

bool CMxfrFunc::LoopCheckInput(const CMxfrOpeParam& param, const CMxfrData& data, CMxfrLoopStatList* pList)
{
    if (pList == nullptr || !LclChkParamAndData(param, data))
        return false;
    const uint64_t lv = param.m_uipLoopCheckLevel;
    if (lv >= sm_vctdMxfrRatLop.size())
        return false;
    const uint64_t nOut = std::min<uint64_t>(param.m_uipOutChNum, param.m_vctOutCh.size());
    uint64_t c = 0;
    for (uint64_t j = 0; j < param.m_vctInpCh.size(); ++j) {
        const CMxfrFuncInpCh& ch = param.m_vctInpCh[j];
        if (!TakesPart(param, ch))
            continue;
        for (uint64_t k = 0; k < nOut && ch.m_bCtrlCh; ++k) {
            if (param.m_vctOutCh[k].m_i32GroupNo != ch.m_i32GroupNo)
                continue;
            const auto* pFull = data.m_RmsFull.GetPtr(k, c);
            const auto* pHalf = data.m_RmsHalf.GetPtr(k, c);
            if (pFull == nullptr || pHalf == nullptr)
                return false;
            const double f = pFull->real();
            const double g = ch.m_dAbortLevel != 0.0 ? f / ch.m_dAbortLevel : 0.0;
            if (g > sm_vctdMxfrRatLop2[lv] / sm_dCrestfact) {
                pList->AppendMxfrLoopStat(
                    InputFinding(ch, 7, g, sm_vctdMxfrRatLop2[lv] / sm_dCrestfact, false));
                break;
            }
            const double m = ch.m_dAmbNoise != 0.0 ? f / ch.m_dAmbNoise : 1000.0;
            if (m < sm_vctdMxfrRatLop[lv]) {
                pList->AppendMxfrLoopStat(InputFinding(ch, 5, m, sm_vctdMxfrRatLop[lv], true));
                break;
            }
            const double r = pHalf->real() != 0.0 ? f / pHalf->real() : 0.0;
            if (r < sm_vctdMxfrRatLop3[lv]) {
                pList->AppendMxfrLoopStat(InputFinding(ch, 6, r, sm_vctdMxfrRatLop3[lv], true));
                break;
            }
        }
        ++c;
    }
    return pList->GetMxfrLoopStatNum() == 0;
}

bool CMxfrFunc::AddaCtrlAfter(CMxfrOpeParam* pParam, CMxfrData* pData, uint32_t ui32AveCnt)
{
    if (ui32AveCnt == 0 || !LclChkParamAndData(pParam, pData))
        return false;
    CMxfrOpeParam& p = *pParam;
    CMxfrData& d = *pData;
    const uint64_t n = p.m_uipNsamp;
    const uint64_t l = p.m_uipNline;
    const double* pWindow = Values(d.m_Window, n);
    double* pTmp = Values(d.m_Tmp2, 2 * n);
    if (pWindow == nullptr || pTmp == nullptr)
        return false;
    p.m_ui32AveCnt = ui32AveCnt;
    uint64_t c = 0;
    for (uint64_t j = 0; j < p.m_vctInpCh.size(); ++j) {
        if (!TakesPart(p, p.m_vctInpCh[j]))
            continue;
        const double* pIn = RealRow(d.m_InpWave, j, n / 2 + n);
        const CplxPart y = CplxElm(d.m_RespSpec, c, 0, l + 1);
        if (pIn == nullptr || !y)
            return false;
        d.m_Tmp2.SetZero();
        for (uint64_t k = 0; k < n; ++k)
            pTmp[k] = pIn[n / 2 + k] * pWindow[k];
        if (!CMatFFT::WaveRfft(pTmp, pTmp + n, n, y.re, y.im, l + 1))
            return false;
        ++c;
    }
    // Weights 1/n and 1 − 1/n keep each matrix the plain mean of the n products.
    const double dN = static_cast<double>(ui32AveCnt);
    return CMatMtxp::UpdCross(&d.m_Gxx, &d.m_Gxy, &d.m_Gyy, d.m_DrvSpec, d.m_RespSpec, 1.0 / dN,
                              ui32AveCnt == 1 ? 0.0 : 1.0 - 1.0 / dN, 0.0);
}

bool CMxfrFunc::GenXfr(const CMxfrOpeParam& param, CMxfrData* pData)
{
    if (!LclChkParamAndData(&param, pData))
        return false;
    CMxfrData& d = *pData;
    const uint64_t nCtrl = param.m_uipCtrlChNum;
    // Line 0 (DC) carries no drive; it takes line 1's power so that the matrices stay invertible.
    auto dcFromLine1 = [](common::CDataArrayMtxCplxT<double>& m, uint64_t rowEnd, uint64_t colEnd) {
        for (uint64_t r = 0; r < std::min(rowEnd, m.GetRow()); ++r) {
            for (uint64_t c = 0; c < std::min(colEnd, m.GetCol()); ++c) {
                const CplxPart e = CplxElm(m, r, c, 2);
                if (!e)
                    return false;
                e.re[0] = e.re[1];
                e.im[0] = 0.0;
            }
        }
        return true;
    };
    if (!dcFromLine1(d.m_Gxx, d.m_Gxx.GetRow(), d.m_Gxx.GetCol()) ||
        !dcFromLine1(d.m_Gxy, d.m_Gxy.GetRow(), nCtrl) || !dcFromLine1(d.m_Gyy, nCtrl, nCtrl))
        return false;
    if (!CMatMtxp::CalcXfr(&d.m_Xfr, d.m_Gxx, d.m_Gxy))
        return false;
    for (uint64_t r = 0; r < std::min(nCtrl, d.m_Xfr.GetRow()); ++r) {
        for (uint64_t c = 0; c < d.m_Xfr.GetCol(); ++c) {
            const CplxPart h = CplxElm(d.m_Xfr, r, c, 2);
            if (!h)
                return false;
            h.re[0] = h.re[1];
            h.im[0] = h.im[1];
        }
    }
    return CMatMtxp::GetPartialCoherence1(&d.m_Coh, d.m_Gxx, d.m_Gxy, d.m_Gyy, d.m_Xfr);
}

bool CMxfrFunc::MakeIxfr(const CMxfrOpeParam& param, CMxfrData* pData, bool bBandLimit)
{
    if (!LclChkParamAndData(&param, pData))
        return false;
    CMxfrData& d = *pData;
    CDataArrayFloatT<double> w;
    if (!LclGetCtrlW(param, &w) || w.empty() || w.size() < d.m_Xfr.GetRow())
        return false;
    if (!CMatMtxp::CalcIXfr(&d.m_IXfr, d.m_Xfr, param.m_dDriveSave, w.data()))
        return false;
    if (param.m_dDeltaF <= 0.0)
        return false;

    // Band edges in lines per row (output) and per column (channel) of the inverse; all 0 when
    // the coefficients are not band-limited.
    std::vector<double> lowOut(d.m_IXfr.GetRow(), 0.0);
    std::vector<double> highOut(d.m_IXfr.GetRow(), 0.0);
    std::vector<double> lowCh(d.m_IXfr.GetCol(), 0.0);
    std::vector<double> highCh(d.m_IXfr.GetCol(), 0.0);
    unsigned int uiMode = 0;
    if (bBandLimit) {
        std::fill(highCh.begin(), highCh.end(), param.m_dObsFreq / param.m_dDeltaF);
        std::fill(lowOut.begin(), lowOut.end(), param.m_dObsFreqLow / param.m_dDeltaF);
        std::fill(highOut.begin(), highOut.end(), param.m_dObsFreqHigh / param.m_dDeltaF);
        // A band reaching down to the lowest lines keeps no DC: the response's mean is removed.
        uiMode = param.m_dObsFreqLow / param.m_dDeltaF < 3.5 ? 2 : 0;
    }
    const uint64_t n = param.m_uipNsamp;
    const uint64_t l = param.m_uipNline;
    double* pWorkRe = Values(d.m_Tmp1, l + 1);
    double* pTmp2 = Values(d.m_Tmp2, 3 * n);
    double* pTimeRe = Values(d.m_Tmp3, 2 * n);
    if (pWorkRe == nullptr || pTmp2 == nullptr || pTimeRe == nullptr || l + 1 > n)
        return false;
    return CMatCtrl::CalcConvolCoefMtxpEx2(d.m_IXfr, &d.m_ConvCoef, pWorkRe, pTmp2, pTimeRe, pTmp2 + n, l, n,
                                           0.5, param.m_dStratage, uiMode, lowOut.data(), highOut.data(),
                                           lowCh.data(), highCh.data());
}

bool CMxfrFunc::LclChkParamAndData(const CMxfrOpeParam& param, const CMxfrData& data)
{
    return param.Check() && data.Check();
}

bool CMxfrFunc::LclChkParamAndData(const CMxfrOpeParam* pParam, const CMxfrData* pData)
{
    return pParam != nullptr && pData != nullptr && LclChkParamAndData(*pParam, *pData);
}

bool CMxfrFunc::LclCtrlGetRms(uint64_t uipL, uint64_t uipFirst, const double* pRe, const double* pIm,
                              double* pRms)
{
    if (uipL == 0 || uipFirst >= uipL || pRms == nullptr || pRe == nullptr || pIm == nullptr)
        return false;
    double sum = 0.0;
    for (uint64_t k = uipFirst; k <= uipL; ++k)
        sum += pRe[k] * pRe[k] + pIm[k] * pIm[k];
    *pRms = std::sqrt(0.5 * sum);
    return true;
}

bool CMxfrFunc::LclGetAmp(uint64_t uipL, const double* pRe, const double* pIm, double* pAmp)
{
    if (uipL == 0 || pAmp == nullptr || pRe == nullptr || pIm == nullptr)
        return false;
    for (uint64_t k = 0; k <= uipL; ++k)
        pAmp[k] = std::sqrt(pRe[k] * pRe[k] + pIm[k] * pIm[k]);
    return true;
}

bool CMxfrFunc::LclGetAmpRms(uint64_t uipL, const double* pAmp, double* pRms)
{
    if (uipL == 0 || pRms == nullptr || pAmp == nullptr)
        return false;
    double sum = 0.0;
    for (uint64_t k = 1; k <= uipL; ++k)
        sum += pAmp[k] * pAmp[k];
    *pRms = std::sqrt(0.5 * sum);
    return true;
}

bool CMxfrFunc::LclGetpowAuto(uint64_t uipL, double dAve, const double* pRe, const double* pIm, double* pPow)
{
    if (uipL == 0 || dAve < 0.0 || pPow == nullptr || pRe == nullptr || pIm == nullptr)
        return false;
    const bool bFresh = std::lround(dAve) == 1;
    const double w = bFresh ? 1.0 : 1.0 / dAve;
    for (uint64_t k = 0; k <= uipL; ++k) {
        // The DC line is a mean, not a sinusoid: its power is not halved.
        const double v = k == 0 ? pRe[0] * pRe[0] : 0.5 * (pRe[k] * pRe[k] + pIm[k] * pIm[k]);
        pPow[k] = bFresh ? v : w * v + (1.0 - w) * pPow[k];
    }
    return true;
}

bool CMxfrFunc::LclGetpowCross(uint64_t uipL, double dAve, const double* pReA, const double* pImA,
                               const double* pReB, const double* pImB, double* pPowRe, double* pPowIm)
{
    if (uipL == 0 || dAve < 0.0 || pPowRe == nullptr || pPowIm == nullptr || pReA == nullptr ||
        pImA == nullptr || pReB == nullptr || pImB == nullptr)
        return false;
    const bool bFresh = std::lround(dAve) == 1;
    const double w = bFresh ? 1.0 : 1.0 / dAve;
    for (uint64_t k = 0; k <= uipL; ++k) {
        // ½·conj(A)·B; the DC line as a product of means.
        const double re = k == 0 ? pReB[0] * pReA[0] : 0.5 * (pImB[k] * pImA[k] + pReB[k] * pReA[k]);
        const double im = k == 0 ? 0.0 : 0.5 * (pImB[k] * pReA[k] - pReB[k] * pImA[k]);
        pPowRe[k] = bFresh ? re : w * re + (1.0 - w) * pPowRe[k];
        pPowIm[k] = k == 0 ? 0.0 : (bFresh ? im : w * im + (1.0 - w) * pPowIm[k]);
    }
    return true;
}

bool CMxfrFunc::LclGetpowAll(uint64_t uipL, double dAve, const double* pReA, const double* pImA,
                             const double* pReB, const double* pImB, double* pPowA, double* pPowB,
                             double* pPowAbRe, double* pPowAbIm)
{
    return LclGetpowAuto(uipL, dAve, pReA, pImA, pPowA) && LclGetpowAuto(uipL, dAve, pReB, pImB, pPowB) &&
           LclGetpowCross(uipL, dAve, pReA, pImA, pReB, pImB, pPowAbRe, pPowAbIm);
}

bool CMxfrFunc::LclGetixfr(uint64_t uipL, const double* pGyy, const double* pGxyRe, const double* pGxyIm,
                           double* pHRe, double* pHIm)
{
    if (uipL == 0 || pHIm == nullptr || pHRe == nullptr || pGyy == nullptr || pGxyRe == nullptr ||
        pGxyIm == nullptr)
        return false;
    for (uint64_t k = 0; k <= uipL; ++k) {
        const double s = pGyy[k] != 0.0 ? 1.0 / pGyy[k] : 1.0;
        pHRe[k] = s * pGxyRe[k];
        pHIm[k] = s * pGxyIm[k];
    }
    return true;
}

bool CMxfrFunc::LclGetCtrlW(const CMxfrOpeParam& param, CDataArrayFloatT<double>* pW)
{
    if (pW == nullptr)
        return false;
    const uint64_t nCh = param.m_bAllInpCh ? param.m_uipInpChNum : param.m_uipCtrlChNum;
    if (pW->size() != nCh)
        pW->resize(nCh, 0.0);
    uint64_t c = 0;
    for (const CMxfrFuncInpCh& ch : param.m_vctInpCh) {
        if (!TakesPart(param, ch))
            continue;
        // More taking-part channels than the matrices have columns: the records do not fit.
        if (c >= nCh)
            return false;
        (*pW)[c++] = std::max(ch.m_dDriveWeight, sm_dMinCtrlW);
    }
    return true;
}

bool CMxfrFunc::LclRdrSetWhite2(uint64_t uipL, double dLow, double dHigh, bool bSmooth, double dRms,
                                double* pAmp)
{
    if (uipL == 0 || pAmp == nullptr)
        return false;
    std::vector<double> scratch(uipL + 1, 0.0);
    pAmp[0] = 0.0;
    std::fill(pAmp + 1, pAmp + uipL + 1, 1.0);
    // Frequencies in line units: line spacing 1.
    if (bSmooth) {
        CMatSpec::LinLPFN(pAmp, scratch.data(), uipL + 1, 0.0, 1.0, dHigh + 0.5, kSlopeOrder);
        CMatSpec::LinHPFN(pAmp, scratch.data(), uipL + 1, 0.0, 1.0, dLow - 0.4, kSlopeOrder);
    } else {
        CMatSpec::TrancLPF(pAmp, scratch.data(), uipL + 1, 0.0, 1.0, dHigh + 0.5);
        CMatSpec::TrancHPF(pAmp, scratch.data(), uipL + 1, 0.0, 1.0, dLow - 0.4);
    }
    double sum = 0.0;
    for (uint64_t k = 0; k <= uipL; ++k)
        sum += pAmp[k] * pAmp[k];
    const double s = std::sqrt(0.5 * sum);
    const double g = s != 0.0 ? dRms / s : 0.0;
    for (uint64_t k = 0; k <= uipL; ++k)
        pAmp[k] *= g;
    return true;
}

bool CMxfrFunc::LclCtrlExtndWblkdat(uint64_t uipN, CDataArrayFloatT<double>* pFrame)
{
    if (uipN == 0 || pFrame == nullptr || pFrame->size() < 2 * uipN)
        return false;
    double* p = pFrame->data();
    const uint64_t h = uipN / 2;
    // The block rotated by half its length, twice: the output starts and ends mid-block, and
    // samples h … h + N − 1 hold the block exactly once.
    std::rotate(p, p + h, p + uipN);
    std::copy(p, p + uipN, p + uipN);
    for (uint64_t i = 0; i < h; ++i) {
        const double c =
            0.5 *
            (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(uipN)));
        p[i] *= c;
        p[2 * uipN - 1 - i] *= c;
    }
    return true;
}
