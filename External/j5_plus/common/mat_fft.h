#pragma once

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// The controller's Fourier transform, over caller-owned double arrays. Lengths are powers of two
// from 1 to 131072. Twiddles and window cosines are reads of one fixed table of
// sin(2*pi*k/131072), so no trigonometric function is called per frame; the tables are filled
// once, thread-safely, by the first transform of the process.
//
// Spectra are one-sided: line 0 is DC, line k the frequency k*fs/n. `WaveRfft` scales to 0-to-peak
// amplitudes (a real frame A*cos(2*pi*k0*t/n + phi) gives line k0 = A*cos(phi) + i*A*sin(phi), and
// line 0 the mean); `XfrRfft` leaves the transform unscaled. The inverse functions take lines
// 0 ... lines-1 (lines <= n/2; the Nyquist line is never set) and treat every further line as 0.
//
// All functions are reentrant on distinct buffers and allocate nothing, so the engines call them
// on their control threads every frame. A false result means that nothing reliable was written;
// invalid lengths are refused before any array is touched.
class CMatFFT {
public:
    static constexpr size_t kMaxLength = 131072;

    // One-sided amplitude spectrum of n real samples into lines 0 ... lines-1 (lines <= n).
    // wave is not modified; work (n values) receives the imaginary part of the full transform.
    static bool WaveRfft(const double* pWave, double* pWork, size_t n, double* pOutRe, double* pOutIm,
                         size_t nLines) noexcept;
    // n real samples into re from amplitude lines 0 ... lines-1 (1 <= lines <= n/2; for n = 1,
    // lines = 1); the inverse of `WaveRfft`. im (n values) is working space and ends at 0.
    static bool WaveIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe, const double* pSpecIm,
                         size_t nLines) noexcept;
    // Unscaled transform of the real frame in re, in place: re and im receive the full n-point
    // transform (im's input is ignored), and lines 0 ... lines-1 (lines <= n) are copied out.
    static bool XfrRfft(double* pRe, double* pIm, size_t n, double* pOutRe, double* pOutIm,
                        size_t nLines) noexcept;
    // As `WaveIfft` for the unscaled lines of `XfrRfft` (scaled by 1/n).
    static bool XfrIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe, const double* pSpecIm,
                        size_t nLines) noexcept;

    // x[i] *= a - b*cos(i*d + c) for i < n, the cosine taken at the nearest of 131072 points per
    // period. Hanning over n points: (0.5, 0.5, 0, 2*pi/n). False only for a null array; n = 0 is
    // a successful no-op. A non-finite angle gives a NaN factor.
    static bool WindowCore(double a, double b, double c, double d, size_t n, double* pX) noexcept;
    // Cosine and sine of 2*pi*i/n for a power of two n > 0 (i taken modulo n, also for negative
    // i), read exactly from the table so that a phase generator stepping i stays periodic.
    // False for a null output or an n that is not a positive power of two.
    static bool GetCosSinI(int64_t i, int64_t n, double* pCos, double* pSin) noexcept;

private:
    friend class CMatFFTTestAccess;  // the unit tests and the benchmark reach the core

    // Complex transform in place, natural order, unscaled in both directions. The forward
    // direction treats its input as real (im is cleared first). False for a null pointer or an
    // n that is not a power of two up to 131072.
    static bool LclFftCore(double* pRe, double* pIm, size_t n, bool bInverse) noexcept;
    // Fills the bit-reversal table once; cheap when it is filled.
    static void LclGenerateTable() noexcept;
    // cos(angle) by the nearest table point of the given sine table.
    static double LclGetCosData(const double* pSinTable, double dAngle) noexcept;
    // floor(log2 n) for n >= 1, -1 for n <= 0.
    static int64_t LclGetNumStage(int64_t n) noexcept;
};

}  // namespace j5_plus::common
