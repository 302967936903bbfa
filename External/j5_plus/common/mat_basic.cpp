#include "common/mat_basic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using j5_plus::common::CMatBasic;

constexpr double kHuge = std::numeric_limits<double>::max();

// A point takes part in a search unless it is the missing-value marker or not a number.
inline bool TakesPart(double v) noexcept
{
    return v != CMatBasic::kMissingValue && !std::isnan(v);
}

// Step trims treat a value within 0.001 of a step of a grid point as on it.
constexpr double kStepTolerance = 0.001;
// Power-of-ten and 1-2-5 trims treat a value within a relative 1e-6 of a grid point as on it.
constexpr double kLadderTolerance = 1.000001;

inline double Pow10(double dExp) noexcept
{
    return std::pow(10.0, dExp);
}

// Runs a ring-buffer walk in contiguous chunks: op(iDst, iSrc, nLen) for each chunk.
template <typename Op>
void WalkRing(size_t nDstLen, size_t iDstPos, size_t nSrcLen, size_t iSrcPos, size_t nCount, Op op) noexcept
{
    size_t d = iDstPos % nDstLen;
    size_t s = iSrcPos % nSrcLen;
    while (nCount > 0) {
        const size_t nRun = std::min({nCount, nDstLen - d, nSrcLen - s});
        op(d, s, nRun);
        nCount -= nRun;
        d += nRun;
        s += nRun;
        if (d == nDstLen)
            d = 0;
        if (s == nSrcLen)
            s = 0;
    }
}

// A trim works on the magnitude of v: rounding a negative value up (towards +inf) shrinks its
// magnitude, so up and down are exchanged for it, and the sign is put back at the end. The
// caller fills both candidates; `Result` picks by the mode.
struct MagnitudeTrim {
    bool bKeep = false;
    bool bUp = false;
    bool bDown = false;
    bool bNeg = false;
    bool bTookDown = false;
    double v = 0.0;
    double m = 0.0;
    double dUp = 0.0;
    double dDown = 0.0;

    // The flags are those of the mode's table, for a value of either sign.
    MagnitudeTrim(double dValue, bool bKeepFlag, bool bUpFlag, bool bDownFlag) noexcept
        : bKeep(bKeepFlag), bUp(bUpFlag), bDown(bDownFlag), bNeg(dValue < 0.0), v(dValue),
          m(std::fabs(dValue))
    {
        if (bNeg)
            std::swap(bUp, bDown);
    }
    bool IsActive() const noexcept { return bUp || bDown; }
    // bDownIsNearer decides between the candidates when the mode takes the nearer one.
    double Result(bool bDownIsNearer) noexcept
    {
        if (!IsActive())
            return v;  // not a trim mode: the value as it is
        bTookDown = bUp && bDown ? bDownIsNearer : bDown;
        const double r = bTookDown ? dDown : dUp;
        return bNeg ? -r : r;
    }
};

}  // namespace

void j5_plus::common::CMatBasic::AddArr(double* pOut, const double* pA, const double* pB, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        pOut[i] = pA[i] + pB[i];
}

void j5_plus::common::CMatBasic::AddArrS(double* pOut, const double* pA, double s, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        pOut[i] = pA[i] + s;
}

void j5_plus::common::CMatBasic::DivArr(double* pOut, const double* pNum, const double* pDen,
                                        size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        pOut[i] = pDen[i] == 0.0 ? 0.0 : pNum[i] / pDen[i];
}

bool j5_plus::common::CMatBasic::MulArr(double* pX, double s, size_t n) noexcept
{
    if (pX == nullptr || n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        pX[i] *= s;
    return true;
}

void j5_plus::common::CMatBasic::SetDouble(double* pX, double v, size_t n) noexcept
{
    std::fill_n(pX, n, v);
}

void j5_plus::common::CMatBasic::ClrDouble(double* pX, size_t n) noexcept
{
    std::fill_n(pX, n, 0.0);
}

bool j5_plus::common::CMatBasic::ZeroArr(double* pX, size_t n) noexcept
{
    if (pX == nullptr || n == 0)
        return false;
    std::fill_n(pX, n, 0.0);
    return true;
}

void j5_plus::common::CMatBasic::CpyDouble(double* pDst, const double* pSrc, size_t n) noexcept
{
    if (n > 0)
        std::memmove(pDst, pSrc, n * sizeof(double));
}

bool j5_plus::common::CMatBasic::CopyArr(double* pDst, const double* pSrc, size_t n) noexcept
{
    if (pDst == nullptr || pSrc == nullptr || n == 0)
        return false;
    std::memmove(pDst, pSrc, n * sizeof(double));
    return true;
}

bool j5_plus::common::CMatBasic::AddCirBuf(double* pDst, size_t nDstLen, size_t iDstPos, const double* pSrc,
                                           size_t nSrcLen, size_t iSrcPos, size_t nCount) noexcept
{
    if (pDst == nullptr || pSrc == nullptr || nDstLen == 0 || nSrcLen == 0)
        return false;
    WalkRing(nDstLen, iDstPos, nSrcLen, iSrcPos, nCount, [&](size_t d, size_t s, size_t nRun) {
        for (size_t i = 0; i < nRun; ++i)
            pDst[d + i] += pSrc[s + i];
    });
    return true;
}

bool j5_plus::common::CMatBasic::CopyCirBuf(double* pDst, size_t nDstLen, size_t iDstPos, const double* pSrc,
                                            size_t nSrcLen, size_t iSrcPos, size_t nCount) noexcept
{
    if (pDst == nullptr || pSrc == nullptr || nDstLen == 0 || nSrcLen == 0)
        return false;
    // Element by element in walking order, so that a ring copied onto itself behaves as the
    // plain loop would.
    WalkRing(nDstLen, iDstPos, nSrcLen, iSrcPos, nCount, [&](size_t d, size_t s, size_t nRun) {
        for (size_t i = 0; i < nRun; ++i)
            pDst[d + i] = pSrc[s + i];
    });
    return true;
}

bool j5_plus::common::CMatBasic::CreateSeqLin(double dStart, double dStep, size_t n, double* pOut) noexcept
{
    if (pOut == nullptr || n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        pOut[i] = static_cast<double>(i) * dStep + dStart;
    return true;
}

int64_t j5_plus::common::CMatBasic::GreaterEqPow2(int64_t n) noexcept
{
    if (n <= 1)
        return 1;
    if (n > (int64_t{1} << 62))
        return 0;
    return static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(n)));
}

double j5_plus::common::CMatBasic::GetArrMax(const double* pX, size_t n) noexcept
{
    if (pX == nullptr || n == 0)
        return 0.0;
    double dMax = -kHuge;
    for (size_t i = 0; i < n; ++i)
        if (pX[i] > dMax)  // the marker never exceeds the start value, NaN never compares
            dMax = pX[i];
    return dMax;
}

double j5_plus::common::CMatBasic::GetArrMin(const double* pX, size_t n) noexcept
{
    if (pX == nullptr || n == 0)
        return 0.0;
    double dMin = kHuge;
    bool bTaken = false;
    for (size_t i = 0; i < n; ++i) {
        if (!TakesPart(pX[i]))
            continue;
        bTaken = true;
        if (pX[i] < dMin)
            dMin = pX[i];
    }
    return bTaken ? dMin : kMissingValue;
}

bool j5_plus::common::CMatBasic::GetMinMax(size_t n, const double* pX, size_t iStart, double* pMin,
                                           double* pMax) noexcept
{
    return GetMinMaxValueAndPos(n, pX, iStart, pMin, nullptr, pMax, nullptr);
}

bool j5_plus::common::CMatBasic::GetMinMaxValueAndPos(size_t n, const double* pX, size_t iStart, double* pMin,
                                                      size_t* pMinPos, double* pMax, size_t* pMaxPos) noexcept
{
    if (n == 0 || pX == nullptr || iStart >= n)
        return false;
    double dMin = kHuge;
    double dMax = -kHuge;
    size_t iMin = n;
    size_t iMax = n;
    for (size_t i = iStart; i < n; ++i) {
        const double v = pX[i];
        if (!TakesPart(v))
            continue;
        // Strict comparisons keep the first position of equal extremes; the first element
        // taken always sets both, even when it equals a start value.
        if (iMin == n || v < dMin) {
            dMin = v;
            iMin = i;
        }
        if (iMax == n || v > dMax) {
            dMax = v;
            iMax = i;
        }
    }
    if (iMin == n)
        return false;
    if (pMin != nullptr)
        *pMin = dMin;
    if (pMinPos != nullptr)
        *pMinPos = iMin;
    if (pMax != nullptr)
        *pMax = dMax;
    if (pMaxPos != nullptr)
        *pMaxPos = iMax;
    return true;
}

int64_t j5_plus::common::CMatBasic::BinarySearchFwInd(const CDataArrayFloatT<double>& values,
                                                      const CDataArrayIntegerT<unsigned long long>& order,
                                                      double x) noexcept
{
    const size_t n = values.size();
    if (n == 0 || order.size() != n || values.data() == nullptr || order.data() == nullptr)
        return -1;
    // The order array comes with the values from the caller; an entry pointing outside them
    // ends the search instead of reading past the array.
    bool bBad = false;
    auto at = [&](size_t p) {
        const unsigned long long i = order[p];
        if (i >= n) {
            bBad = true;
            return 0.0;
        }
        return values[static_cast<size_t>(i)];
    };
    constexpr double kRatio = 1e-5;
    const double dFirst = at(0);
    const double dLast = at(n - 1);
    if (bBad)
        return -1;
    if (x < dFirst)
        return 0;
    if (x > dLast)
        return static_cast<int64_t>(n - 1);

    const size_t a = std::bit_ceil(n);
    size_t p = a / 2;
    for (size_t step = a / 4; step > 0; step /= 2) {
        if (p < n) {
            const int c = DoubleCmpByRatio(at(p), x, kRatio);
            if (bBad)
                return -1;
            if (c == 0)
                return static_cast<int64_t>(p);
            if (c < 0) {
                p += step;
                continue;
            }
        }
        p -= step;
    }
    // Sorted values always end inside; unsorted ones must not lead the neighbours outside.
    p = std::min(p, n - 1);
    const double v = at(p);
    const int c = DoubleCmpByRatio(v, x, kRatio);
    size_t r = p;
    if (c < 0 && p + 1 < n) {
        if (x - v > at(p + 1) - x)
            r = p + 1;
    } else if (c > 0 && p > 0) {
        if (v - x > x - at(p - 1))
            r = p - 1;
    }
    return bBad ? -1 : static_cast<int64_t>(r);
}

int j5_plus::common::CMatBasic::DoubleCmpByRatio(double a, double b, double dRatio) noexcept
{
    double dSmaller = 0.0;
    double dLarger = 0.0;
    int iSign = 0;
    LclGetMinMax(a, b, &dSmaller, &dLarger, &iSign);
    const double dTol = std::min(1.0, std::fabs(dRatio)) * std::fabs(dSmaller);
    return LclDoubleCmp(dLarger, dSmaller - dTol, dSmaller + dTol, iSign);
}

int j5_plus::common::CMatBasic::DoubleCmpByValue(double a, double b, double dTol) noexcept
{
    double dSmaller = 0.0;
    double dLarger = 0.0;
    int iSign = 0;
    LclGetMinMax(a, b, &dSmaller, &dLarger, &iSign);
    const double dAbsTol = std::fabs(dTol);
    return LclDoubleCmp(dLarger, dSmaller - dAbsTol, dSmaller + dAbsTol, iSign);
}

double j5_plus::common::CMatBasic::TrimValStep(double v, double dStep, TRIM_MODE mode) noexcept
{
    if (dStep == 0.0)
        return 0.0;
    const double s = std::fabs(dStep);
    bool bKeep = false, bUp = false, bDown = false;
    LclSetFlagByTrimMode(mode, &bKeep, &bUp, &bDown);
    MagnitudeTrim trim(v, bKeep, bUp, bDown);
    const double q = trim.m / s;
    trim.dUp = std::ceil(trim.bKeep ? q - kStepTolerance : q + kStepTolerance) * s;
    trim.dDown = std::floor(trim.bKeep ? q + kStepTolerance : q - kStepTolerance) * s;
    return trim.Result(std::fabs(trim.dDown - trim.m) <= std::fabs(trim.dUp - trim.m));
}

double j5_plus::common::CMatBasic::TrimValPow10(double v, TRIM_MODE mode) noexcept
{
    if (v == 0.0)
        return 0.0;
    bool bKeep = false, bUp = false, bDown = false;
    LclSetFlagByTrimMode(mode, &bKeep, &bUp, &bDown);
    MagnitudeTrim trim(v, bKeep, bUp, bDown);
    const double m = trim.m;
    const double t = kLadderTolerance;
    trim.dUp = Pow10(std::ceil(std::log10(trim.bKeep ? m / t : m * t)));
    trim.dDown = Pow10(std::floor(std::log10(trim.bKeep ? m * t : m / t)));
    return trim.Result(std::fabs(std::log10(trim.dDown / m)) <= std::fabs(std::log10(trim.dUp / m)));
}

double j5_plus::common::CMatBasic::TrimVal125(double v, TRIM_MODE mode, unsigned int* pMantissa) noexcept
{
    if (v == 0.0) {
        if (pMantissa != nullptr)
            *pMantissa = 0;
        return 0.0;
    }
    bool bKeep = false, bUp = false, bDown = false;
    LclSetFlagByTrimMode(mode, &bKeep, &bUp, &bDown);
    MagnitudeTrim trim(v, bKeep, bUp, bDown);
    const double m = trim.m;
    const double t = kLadderTolerance;
    // Up: the next of 2, 5, 10 times the decade at or above; down: the last of 1, 2, 5 times
    // the decade at or below.
    unsigned int uUp = 1;
    {
        const double p = Pow10(std::floor(std::log10(trim.bKeep ? m / t : m * t)));
        const double r = trim.bKeep ? (m / p) / t : (m / p) * t;
        uUp = r <= 2.0 ? 2 : r <= 5.0 ? 5 : 1;
        trim.dUp = (uUp == 1 ? 10.0 : uUp) * p;
    }
    unsigned int uDown = 1;
    {
        const double p = Pow10(std::floor(std::log10(trim.bKeep ? m * t : m / t)));
        const double r = trim.bKeep ? (m / p) * t : (m / p) / t;
        uDown = r >= 5.0 ? 5 : r >= 2.0 ? 2 : 1;
        trim.dDown = uDown * p;
    }
    const double r =
        trim.Result(std::fabs(std::log10(trim.dDown / m)) <= std::fabs(std::log10(trim.dUp / m)));
    if (pMantissa != nullptr)
        *pMantissa = !trim.IsActive() ? 1 : trim.bTookDown ? uDown : uUp;
    return r;
}

double j5_plus::common::CMatBasic::GenRandom(unsigned int* pState) noexcept
{
    if (pState == nullptr)
        return 0.0;
    // 64-bit arithmetic: a state handed in from outside the generator's range must not wrap.
    const uint64_t s = (uint64_t{1229} * *pState + uint64_t{351750}) % uint64_t{1664501};
    *pState = static_cast<unsigned int>(s);
    return static_cast<double>(s) * (1.0 / 1664501.0);
}

int j5_plus::common::CMatBasic::LclDoubleCmp(double a, double dLo, double dHi, int iSign) noexcept
{
    if (a < dLo)
        return iSign;
    if (a > dHi)
        return -iSign;
    return 0;
}

void j5_plus::common::CMatBasic::LclGetMinMax(double a, double b, double* pSmaller, double* pLarger,
                                              int* pSign) noexcept
{
    if (pSmaller == nullptr || pLarger == nullptr || pSign == nullptr)
        return;
    if (std::fabs(b) > std::fabs(a)) {
        *pSmaller = a;
        *pLarger = b;
        *pSign = 1;
    } else {
        *pSmaller = b;
        *pLarger = a;
        *pSign = -1;
    }
}

void j5_plus::common::CMatBasic::LclSetFlagByTrimMode(TRIM_MODE mode, bool* pKeep, bool* pUp,
                                                      bool* pDown) noexcept
{
    if (pKeep == nullptr || pUp == nullptr || pDown == nullptr)
        return;
    *pKeep = mode == TRIM_NEAR || mode == TRIM_UP || mode == TRIM_DOWN;
    *pUp = mode == TRIM_NEAR || mode == TRIM_UP || mode == TRIM_UP_NEXT;
    *pDown = mode == TRIM_NEAR || mode == TRIM_DOWN || mode == TRIM_DOWN_NEXT;
}
