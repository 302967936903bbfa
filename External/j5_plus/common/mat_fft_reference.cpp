#include "common/mat_fft_reference.h"

#include "common/mat_basic.h"
#include "common/mat_fft_private.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

namespace tb = j5_plus::common::fft_tables;
using j5_plus::common::CMatBasic;
using j5_plus::common::CMatFFTReference;

bool IsValidLength(size_t n) noexcept
{
    return n >= 1 && n <= tb::kCircle && std::has_single_bit(n);
}

bool ArgsOk(const void* p1, const void* p2, const void* p3, const void* p4, size_t n, size_t nLines) noexcept
{
    return p1 != nullptr && p2 != nullptr && p3 != nullptr && p4 != nullptr && nLines != 0 &&
           IsValidLength(n);
}

bool InverseLinesOk(size_t n, size_t nLines) noexcept
{
    return n == 1 ? nLines == 1 : nLines <= n / 2;
}

// Hermitian spectrum from one-sided lines (line 0 scaled by s0, the others by s), then the
// inverse core.
bool HermitianInverse(double* re, double* im, size_t n, const double* pSpecRe, const double* pSpecIm,
                      size_t nLines, double s0, double s) noexcept
{
    re[0] = pSpecRe[0] * s0;
    im[0] = 0.0;
    for (size_t k = 1; k < nLines; ++k) {
        re[k] = pSpecRe[k] * s;
        re[n - k] = re[k];
        im[k] = pSpecIm[k] * s;
        im[n - k] = -pSpecIm[k] * s;
    }
    // Indices lines ... n-lines: none for n = 1 (ZeroArr then refuses an empty range).
    CMatBasic::ZeroArr(re + nLines, n + 1 - 2 * nLines);
    CMatBasic::ZeroArr(im + nLines, n + 1 - 2 * nLines);
    return CMatFFTReference::FftCore(re, im, n, true);
}

}  // namespace

bool j5_plus::common::CMatFFTReference::FftCore(double* pRe, double* pIm, size_t n, bool bInverse) noexcept
{
    if (pRe == nullptr || pIm == nullptr || n == 0 || static_cast<int64_t>(n) < 0 || !IsValidLength(n))
        return false;
    tb::FillBitReversal();
    const int32_t* pRev = tb::BitReversal();
    const double* pSine = tb::Sine();
    int nShift = 0;
    for (size_t m = n; m < tb::kCircle; m *= 2)
        ++nShift;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = static_cast<size_t>(pRev[i]) >> nShift;
        if (!bInverse)
            pIm[i] = 0.0;
        if (i < j) {
            std::swap(pRe[i], pRe[j]);
            if (bInverse)
                std::swap(pIm[i], pIm[j]);
        }
    }
    for (size_t c = 1; c < n; c *= 2) {
        const size_t m = tb::kHalf / c;
        for (size_t g = 0; g < n; g += 2 * c) {
            for (size_t k = 0; k < c; ++k) {
                const double cs = pSine[k * m + tb::kQuarter];
                const double sn = pSine[k * m];
                const size_t u = g + k;
                const size_t v = g + k + c;
                double tr = 0.0;
                double ti = 0.0;
                if (bInverse) {
                    tr = pRe[v] * cs - pIm[v] * sn;
                    ti = pRe[v] * sn + pIm[v] * cs;
                } else {
                    tr = pRe[v] * cs + pIm[v] * sn;
                    ti = pIm[v] * cs - pRe[v] * sn;
                }
                pRe[v] = pRe[u] - tr;
                pIm[v] = pIm[u] - ti;
                pRe[u] += tr;
                pIm[u] += ti;
            }
        }
    }
    return true;
}

bool j5_plus::common::CMatFFTReference::WaveRfft(const double* pWave, double* pWork, size_t n, double* pOutRe,
                                                 double* pOutIm, size_t nLines) noexcept
{
    if (!ArgsOk(pWave, pWork, pOutRe, pOutIm, n, nLines) || nLines > n)
        return false;
    tb::FillBitReversal();
    std::unique_ptr<double[]> copy(new (std::nothrow) double[n]);
    if (!copy)
        return false;
    CMatBasic::CpyDouble(copy.get(), pWave, n);
    if (!FftCore(copy.get(), pWork, n, false))
        return false;
    const double dn = static_cast<double>(n);
    pOutRe[0] = copy[0] / dn;
    pOutIm[0] = pWork[0] / dn;
    for (size_t k = 1; k < nLines; ++k) {
        pOutRe[k] = 2.0 / dn * copy[k];
        pOutIm[k] = 2.0 / dn * pWork[k];
    }
    return true;
}

bool j5_plus::common::CMatFFTReference::WaveIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe,
                                                 const double* pSpecIm, size_t nLines) noexcept
{
    if (!ArgsOk(pRe, pIm, pSpecRe, pSpecIm, n, nLines) || !InverseLinesOk(n, nLines))
        return false;
    tb::FillBitReversal();
    return HermitianInverse(pRe, pIm, n, pSpecRe, pSpecIm, nLines, 1.0, 0.5);
}

bool j5_plus::common::CMatFFTReference::XfrRfft(double* pRe, double* pIm, size_t n, double* pOutRe,
                                                double* pOutIm, size_t nLines) noexcept
{
    if (!ArgsOk(pRe, pIm, pOutRe, pOutIm, n, nLines) || nLines > n)
        return false;
    tb::FillBitReversal();
    if (!FftCore(pRe, pIm, n, false))
        return false;
    pOutRe[0] = pRe[0];
    pOutIm[0] = 0.0;
    if (nLines > 1) {
        CMatBasic::CopyArr(pOutRe + 1, pRe + 1, nLines - 1);
        CMatBasic::CopyArr(pOutIm + 1, pIm + 1, nLines - 1);
    }
    return true;
}

bool j5_plus::common::CMatFFTReference::XfrIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe,
                                                const double* pSpecIm, size_t nLines) noexcept
{
    if (!ArgsOk(pRe, pIm, pSpecRe, pSpecIm, n, nLines) || !InverseLinesOk(n, nLines))
        return false;
    tb::FillBitReversal();
    const double s = 1.0 / static_cast<double>(n);
    return HermitianInverse(pRe, pIm, n, pSpecRe, pSpecIm, nLines, s, s);
}
