#pragma once

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// Numeric helpers of the control engines and the engine data models: element-wise array
// operations, ring-buffer copies, minimum/maximum searches, tolerant comparisons, rounding to
// steps, powers of ten and the 1-2-5 series, and the controller's pseudo-random generator.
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

private:
    static int LclDoubleCmp(double a, double dLo, double dHi, int iSign) noexcept;
    static void LclGetMinMax(double a, double b, double* pSmaller, double* pLarger, int* pSign) noexcept;
    static void LclSetFlagByTrimMode(TRIM_MODE mode, bool* pKeep, bool* pUp, bool* pDown) noexcept;
};

}  // namespace j5_plus::common
