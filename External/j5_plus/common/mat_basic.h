#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "common/unit_ctrl.h"

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// Numeric helpers of the control engines and the engine data models: element-wise array
// operations, ring-buffer copies, minimum/maximum searches, tolerant comparisons, rounding to
// steps, powers of ten and the 1-2-5 series, the controller's pseudo-random generator, and the
// vibration quantities: sinusoid conversions, PSD rms values, polar lines and spectral slopes.
// Static functions only; no state, reentrant. The array operations run in the engines'
// per-frame loops: they allocate nothing, and the unchecked forms leave every check to the caller.
class CMatBasic {
public:
    // Rounding direction of the trim functions. "Up" and "down" are signed directions (towards
    // +inf and -inf). The tolerant modes keep a value that is already on the grid; the strict
    // ones move it to the neighbouring grid point.
    enum TRIM_MODE : int32_t {
        TRIM_NEAR = 1,       // nearer of the grid points below and above; a tie goes to the lower magnitude
        TRIM_UP = 2,         // up, tolerant
        TRIM_UP_NEXT = 3,    // up, strict
        TRIM_DOWN = 4,       // down, tolerant
        TRIM_DOWN_NEXT = 5,  // down, strict
    };

    // Marks a point without data in controller-side arrays (the lowest finite double).
    static constexpr double kMissingValue = -1.7976931348623157e308;

    // --- Array operations (n elements). ---
    static void AddArr(double* pOut, const double* pA, const double* pB, size_t n) noexcept;
    static void AddArrS(double* pOut, const double* pA, double s, size_t n) noexcept;
    // Quotient, 0 where the denominator is 0.
    static void DivArr(double* pOut, const double* pNum, const double* pDen, size_t n) noexcept;
    // False for a null pointer or n = 0.
    static bool MulArr(double* pX, double s, size_t n) noexcept;
    static void SetDouble(double* pX, double v, size_t n) noexcept;
    static void ClrDouble(double* pX, size_t n) noexcept;
    // False for a null pointer or n = 0.
    static bool ZeroArr(double* pX, size_t n) noexcept;
    static void CpyDouble(double* pDst, const double* pSrc, size_t n) noexcept;
    // False for a null pointer or n = 0.
    static bool CopyArr(double* pDst, const double* pSrc, size_t n) noexcept;

    // Ring buffers: dst[dstPos] += (or =) src[srcPos], count times, both positions advancing and
    // wrapping at their own lengths; the start positions are reduced modulo the lengths first.
    // False (nothing written) for a null pointer or a zero length.
    static bool AddCirBuf(double* pDst, size_t nDstLen, size_t iDstPos, const double* pSrc, size_t nSrcLen,
                          size_t iSrcPos, size_t nCount) noexcept;
    static bool CopyCirBuf(double* pDst, size_t nDstLen, size_t iDstPos, const double* pSrc, size_t nSrcLen,
                           size_t iSrcPos, size_t nCount) noexcept;

    // out[i] = i*step + start; false for a null pointer or n = 0.
    static bool CreateSeqLin(double dStart, double dStep, size_t n, double* pOut) noexcept;
    // Smallest power of two >= n (1 for n <= 1); 0 when it does not fit in 63 bits (n > 2^62).
    static int64_t GreaterEqPow2(int64_t n) noexcept;

    // --- Searches. Missing values and NaN never take part. ---
    // Largest or smallest element; 0.0 for n = 0 or a null pointer, `kMissingValue` when no
    // element took part.
    static double GetArrMax(const double* pX, size_t n) noexcept;
    static double GetArrMin(const double* pX, size_t n) noexcept;
    // Scans x[start ... n-1]. False when n = 0, x is null, start >= n or no element took part;
    // outputs are written only when not null (and only on success).
    static bool GetMinMax(size_t n, const double* pX, size_t iStart, double* pMin, double* pMax) noexcept;
    // As `GetMinMax`, with the first position of the minimum and the first of the maximum.
    static bool GetMinMaxValueAndPos(size_t n, const double* pX, size_t iStart, double* pMin, size_t* pMinPos,
                                     double* pMax, size_t* pMaxPos) noexcept;
    // Position in `order` of the value nearest to x (a tie keeps the position the search ended
    // at), values within a relative 1e-5 counting as equal; `order` lists positions of `values`
    // in ascending value order. -1 when values is empty, the sizes differ, or an entry of order
    // that the search reaches points outside values.
    static int64_t BinarySearchFwInd(const CDataArrayFloatT<double>& values,
                                     const CDataArrayIntegerT<unsigned long long>& order, double x) noexcept;

    // --- Comparisons: 0 when equal within the tolerance (both boundaries count as equal), else
    // -1 when a < b and +1 when a > b. A NaN operand gives 0. ---
    // Tolerance min(1, |ratio|) * min(|a|, |b|).
    static int DoubleCmpByRatio(double a, double b, double dRatio) noexcept;
    // Tolerance |tol|.
    static int DoubleCmpByValue(double a, double b, double dTol) noexcept;

    // --- Trimming. A mode outside `TRIM_MODE` returns the value unchanged. ---
    // v moved to a multiple of |step|; 0 when step = 0.
    static double TrimValStep(double v, double dStep, TRIM_MODE mode) noexcept;
    // v moved to a power of ten with v's sign; 0 when v = 0.
    static double TrimValPow10(double v, TRIM_MODE mode) noexcept;
    // v moved to 1, 2 or 5 times a power of ten with v's sign; the mantissa (when not null)
    // receives 1, 2 or 5, or 0 when v = 0 (result 0).
    static double TrimVal125(double v, TRIM_MODE mode, unsigned int* pMantissa) noexcept;

    // s = (1229*s + 351750) mod 1664501; returns s/1664501, in [0, 1). 0.0 for a null pointer.
    static double GenRandom(unsigned int* pState) noexcept;

    // --- Vibration quantities of a sinusoid. Values are in consistent units (m/s², m/s, m, Hz);
    // nothing here converts units. With `dispPeakToPeak` set, displacements are peak-to-peak.

    // The `target` quantity (acceleration, velocity, displacement or frequency) of a sinusoid
    // from two known ones; 0 for a pair that cannot give it or a value that is not positive.
    static double ConvAmpFAVD(double value1, CUnitCtrl::DIM_CODE dim1, double value2,
                              CUnitCtrl::DIM_CODE dim2, CUnitCtrl::DIM_CODE target,
                              bool dispPeakToPeak) noexcept;
    // The phase (rad) of the same sinusoid in another quantity, kept within [−π, π].
    static double ConvPhaseFAVD(double phase, CUnitCtrl::DIM_CODE from, CUnitCtrl::DIM_CODE to) noexcept;

    // Acceleration, velocity and displacement rms of an acceleration PSD whose line k lies at
    // f0 + k·df Hz. Lines at 0 Hz and missing lines do not count. False (outputs untouched) for
    // a null output or an empty PSD.
    [[nodiscard]] static bool AccPsdSpToRmsAVD(const CDataArrayFloatT<double>& psd, double f0, double df,
                                               double* accRms, double* velRms, double* dispRms) noexcept;
    // Adds to `*velRms` and `*dispRms` the part of the first PSD lines that a Hanning analysis
    // leaks below the first line, weighed by a high-pass of `hpfOrder` at `hpfCutoff` Hz and a
    // shaker roll-off of `shakerOrder`. False (outputs untouched) for a null output or an empty PSD.
    [[nodiscard]] static bool AddHanLeakToRmsVD(const CDataArrayFloatT<double>& psd, double f0, double df,
                                                double hpfCutoff, double hpfOrder, double shakerOrder,
                                                double* velRms, double* dispRms) noexcept;
    // sqrt(df·Σ psd) over the lines that are not missing; 0 for an empty PSD.
    static double GetPsdRms(const CDataArrayFloatT<double>& psd, double df) noexcept;

    // Mean-square value (re² + im²)/2 of one spectral line.
    static double CnvCplxToPow(double re, double im) noexcept;
    // Lines to amplitude and phase (rad, or degrees with `degrees` set); missing lines stay
    // missing. False for a null pointer or n = 0; a negative n writes nothing and is true.
    static bool FouToAmpFltN(const double* re, const double* im, double* amp, double* phase, int64_t n,
                             bool degrees) noexcept;
    // Amplitude and phase back to lines; same results as `FouToAmpFltN`.
    static bool AmpToFouFltN(double* re, double* im, const double* amp, const double* phase, int64_t n,
                             bool degrees) noexcept;

    // Slopes of 6·order dB per octave below (`SpecLinHPFN`) or above (`SpecLinLPFN`) `fc` Hz on
    // a spectrum whose line k lies at f0 + k·df. False, and nothing changed, when the array is
    // null or empty or when no line beyond line 0 (high-pass) or no line at all (low-pass) lies
    // in the stop band.
    static bool SpecLinHPFN(CDataArrayCplxT<double>* spec, double f0, double df, double fc,
                            double order) noexcept;
    static bool SpecLinLPFN(CDataArrayCplxT<double>* spec, double f0, double df, double fc,
                            double order) noexcept;

private:
    static int LclDoubleCmp(double a, double dLo, double dHi, int iSign) noexcept;
    static void LclGetMinMax(double a, double b, double* pSmaller, double* pLarger, int* pSign) noexcept;
    static void LclSetFlagByTrimMode(TRIM_MODE mode, bool* pKeep, bool* pUp, bool* pDown) noexcept;

    // Conversions between two known quantities of a sinusoid; D is a displacement, halved
    // first when `pp` is set; 0 when a divisor is not positive.
    static double LclConvADtoF(double A, double D, bool pp) noexcept;
    static double LclConvADtoV(double A, double D, bool pp) noexcept;
    static double LclConvAVtoD(double A, double V, bool pp) noexcept;
    static double LclConvAVtoF(double A, double V) noexcept;
    static double LclConvVDtoA(double V, double D, bool pp) noexcept;
    static double LclConvVDtoF(double V, double D, bool pp) noexcept;
    // Amplitude gain at f of a high-pass of `order` at fc; 1 when there is none.
    static double LclCalcHpfGain(double f, double fc, double order) noexcept;
    // (f/fRef)^order, the relative level of a shaker roll-off; 1 when there is none.
    static double LclCalcShakerCutoff(double f, double fRef, double order) noexcept;
};

}  // namespace j5_plus::common
