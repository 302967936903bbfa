#pragma once

#include <cstddef>

namespace j5_plus::common {

// The plain transform `CMatFFT` must agree with: radix 2, one stage at a time, every twiddle read
// from the sine table, `WaveRfft` on a working copy of its input. It has `CMatFFT`'s interface,
// argument checks and results (to rounding), and is kept to test and benchmark the fast
// transform against; the engines call `CMatFFT`.
class CMatFFTReference {
public:
    static bool WaveRfft(const double* pWave, double* pWork, size_t n, double* pOutRe, double* pOutIm,
                         size_t nLines) noexcept;
    static bool WaveIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe, const double* pSpecIm,
                         size_t nLines) noexcept;
    static bool XfrRfft(double* pRe, double* pIm, size_t n, double* pOutRe, double* pOutIm,
                        size_t nLines) noexcept;
    static bool XfrIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe, const double* pSpecIm,
                        size_t nLines) noexcept;
    // In place, natural order, unscaled; the forward direction clears im (real input).
    static bool FftCore(double* pRe, double* pIm, size_t n, bool bInverse) noexcept;
};

}  // namespace j5_plus::common
