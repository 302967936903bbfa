#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_cplx/data_mtx_cplx_t_private.h"
#include "mxfr_func/mxfr_data.h"
#include "mxfr_func/mxfr_loop_stat.h"
#include "mxfr_func/mxfr_ope_param.h"

#include <array>
#include <cstdint>

namespace j5_plus::mxfr_func {

// The numerics of the white-noise transfer-function measurement, as static functions over the
// parameters and the measurement data: ambient noise and its check, the white-noise passes and
// the loop check, the drives of the averaged measurement, the averaging of cross spectra, the
// transfer-function matrix with its partial coherence and the regularised inverse with its
// convolution coefficients.
//
// Every function first requires its pointers, `CMxfrOpeParam::Check`, `CMxfrData::Check` and an
// output index below the output count, and returns false otherwise. A row or work array the
// call needs that is missing or shorter than the parameters say also gives false, before
// anything is read past it. Loop-check failures return false with the finding filled in (or
// appended, `LoopCheckInput`).
//
// All run on the measurement thread between acquisitions; no locks, and two calls must not work
// on one `CMxfrData` at once (they share its work arrays). They allocate little: scratch in
// `LclRdrSetWhite2`, the pseudo-random synthesis and `MakeIxfr`.
class CMxfrFunc final {
public:
    static constexpr uint64_t sm_uipRmsOffset = 2;  // first line of every response and noise RMS
    // Applied to every response and noise RMS: 1/√0.375.
    static constexpr double sm_dRmsCal = 1.6329931618554523;
    static constexpr double sm_dMaxDrive = 10.0;     // V, drive full scale of the drive-level judgement
    static constexpr double sm_dMxfrRatAgts = 0.02;  // smallest initial drive, fraction of full scale
    static constexpr double sm_dCrestfact = 3.0;
    static constexpr double sm_dMinCtrlW = 1e-8;  // smallest channel weight of the inverse
    static constexpr double sm_dEqMax = 2.0;      // shaped drive amplitude clamp, relative to the band mean
    static constexpr double sm_dEqMin = 0.1;
    static constexpr double sm_dDrvMax = 10.0;   // V, largest drive sample
    static constexpr double sm_dDrvMin = -10.0;  // V
    // Limits by loop-check level: 0 the most lenient, 2 the strictest.
    static constexpr std::array<double, 3> sm_vctdMxfrRatAntl = {0.05, 0.02, 0.01};
    static constexpr std::array<double, 3> sm_vctdMxfrRatLop = {1.18920712, 1.41421356, 2.0};
    static constexpr std::array<double, 3> sm_vctdMxfrRatLcvts = {0.5, 1.5, 7.07};
    static constexpr std::array<double, 3> sm_vctdMxfrRatLop2 = {1.0, 0.5, 0.2};
    static constexpr std::array<double, 3> sm_vctdMxfrRatLop3 = {1.1091, 1.1892, 1.41421356};

    // Ambient noise of every taking-part channel from an acquisition without drive, into its
    // `m_dAmbNoise`. False with `*pStat` filled (code 1) when a control channel's noise exceeds
    // its share of the reference level; every channel's noise is still measured and stored.
    [[nodiscard]] static bool MeasAmbNoise(CMxfrOpeParam* pParam, CMxfrData* pData, CMxfrLoopStat* pStat);
    // White noise on output `uipOut` at `dLevel` × its initial drive: the played frame and the
    // drive spectrum. Advances the generator state.
    [[nodiscard]] static bool MakeWhite(uint64_t uipOut, CMxfrOpeParam* pParam, CMxfrData* pData,
                                        double dLevel);
    // Response RMS of the half-level pass of output `uipOut` into the real parts of `*pRms`.
    [[nodiscard]] static bool AnaWhiteRms(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                                          common::CDataMtxCplxT<double>* pRms);
    // The full-level pass: response RMS, spectra and single-path inverses. False with `*pStat`
    // filled (code 2, 3 or 4) when no control channel answers the output well enough.
    [[nodiscard]] static bool AnaWhite(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                                       common::CDataMtxCplxT<double>* pRms, CMxfrLoopStat* pStat);
    // Codes 5 to 7 for every control channel against the outputs of its group, appended to
    // `*pList`; true when the list is empty afterwards. False, nothing added, for a level above 2.
    [[nodiscard]] static bool LoopCheckInput(const CMxfrOpeParam& param, const CMxfrData& data,
                                             CMxfrLoopStatList* pList);
    // After the n-th averaged acquisition (n ≥ 1): response spectra of the windowed blocks, and
    // each cross-spectral matrix becomes the mean of the n products. False when the update fails.
    [[nodiscard]] static bool AddaCtrlAfter(CMxfrOpeParam* pParam, CMxfrData* pData, uint32_t ui32AveCnt);
    // Transfer-function matrix and partial coherence from the averaged matrices. False when
    // either cannot be computed.
    [[nodiscard]] static bool GenXfr(const CMxfrOpeParam& param, CMxfrData* pData);
    // Regularised inverse of H and its convolution coefficients, band-limited to the observation
    // band when `bBandLimit`. False when the inverse or the coefficients cannot be computed.
    [[nodiscard]] static bool MakeIxfr(const CMxfrOpeParam& param, CMxfrData* pData, bool bBandLimit);

    // Drive amplitude of output `uipOut` for the averaged measurement: per line the smallest
    // single-path inverse among its group's control channels, filled outside the band, clamped
    // to 0.1 … 2 × the band mean and scaled to the output's measurement drive. `pWork` needs
    // L + 1 values.
    [[nodiscard]] static bool MakeDrv(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                                      common::CDataArrayFloatT<double>* pWork);
    // The shaped amplitude times a flat band shape scaled to the measurement drive.
    [[nodiscard]] static bool MakeDrv2(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData);
    // A flat band-limited amplitude whose RMS is the measurement drive.
    [[nodiscard]] static bool MakeDrvWhiteNoise(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData* pData,
                                                common::CDataArrayFloatT<double>* pWork);
    // Before each averaged acquisition: a new pseudo-random block per output, phases tied within
    // groups, the played frames and the windowed drive spectra. False when a block cannot be
    // made or a played sample leaves ±10 V.
    [[nodiscard]] static bool MakeCtrl(CMxfrOpeParam* pParam, CMxfrData* pData);

private:
    [[nodiscard]] static bool LclChkParamAndData(const CMxfrOpeParam& param, const CMxfrData& data);
    [[nodiscard]] static bool LclChkParamAndData(const CMxfrOpeParam* pParam, const CMxfrData* pData);
    [[nodiscard]] static bool LclCtrlGetRms(uint64_t uipL, uint64_t uipFirst, const double* pRe,
                                            const double* pIm, double* pRms);
    [[nodiscard]] static bool LclGetAmp(uint64_t uipL, const double* pRe, const double* pIm, double* pAmp);
    [[nodiscard]] static bool LclGetAmpRms(uint64_t uipL, const double* pAmp, double* pRms);
    [[nodiscard]] static bool LclGetpowAuto(uint64_t uipL, double dAve, const double* pRe, const double* pIm,
                                            double* pPow);
    [[nodiscard]] static bool LclGetpowCross(uint64_t uipL, double dAve, const double* pReA,
                                             const double* pImA, const double* pReB, const double* pImB,
                                             double* pPowRe, double* pPowIm);
    [[nodiscard]] static bool LclGetpowAll(uint64_t uipL, double dAve, const double* pReA, const double* pImA,
                                           const double* pReB, const double* pImB, double* pPowA,
                                           double* pPowB, double* pPowAbRe, double* pPowAbIm);
    [[nodiscard]] static bool LclGetixfr(uint64_t uipL, const double* pGyy, const double* pGxyRe,
                                         const double* pGxyIm, double* pHRe, double* pHIm);
    [[nodiscard]] static bool LclGetCtrlW(const CMxfrOpeParam& param, common::CDataArrayFloatT<double>* pW);
    [[nodiscard]] static bool LclRdrSetWhite2(uint64_t uipL, double dLow, double dHigh, bool bSmooth,
                                              double dRms, double* pAmp);
    [[nodiscard]] static bool LclCtrlExtndWblkdat(uint64_t uipN, common::CDataArrayFloatT<double>* pFrame);
    // Per line 1 … L the smallest non-zero |IH(out, c)| over the control channels of the
    // output's group into `pAmp` (line 0 and lines without one: 0); `pMag` is scratch of L + 1.
    [[nodiscard]] static bool LclGetGroupAmp(uint64_t uipOut, const CMxfrOpeParam& param, CMxfrData& data,
                                             double* pMag, double* pAmp);
    [[nodiscard]] static bool LclGetPseudoDrv(CMxfrOpeParam* pParam, CMxfrData* pData, uint64_t uipOut);
};

}  // namespace j5_plus::mxfr_func
