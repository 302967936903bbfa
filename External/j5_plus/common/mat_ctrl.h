#pragma once

#include "common/data_cplx/data_array_mtx_cplx_t_private.h"

#include <cstddef>

namespace j5_plus::common {

// Control-side computations of the engines that shape their drive through an inverse transfer
// function: convolution coefficients for overlap-save block convolution and the weights of a
// drive correction. Called after each transfer-function update, never per sample: no allocation,
// every scratch buffer comes from the caller and is reused for every element of a matrix.
class CMatCtrl {
public:
    // Turns a frequency response of lines + 1 lines (line k at k·fs/nfft) into the spectrum of
    // its time-limited impulse response: 2·lines + 1 lines on the grid of a 2·nfft-point
    // transform, keeping ⌊nfft·headRatio + 0.5⌋ samples after time zero and
    // ⌊nfft·tailRatio + 0.5⌋ before it, both with half-cosine tapers. `type` treats the DC line:
    // 0 zero, 1 line 1's real part (0 under a high-pass), 2 zero and the mean of the response's
    // end removed. `hpfLine` above 1.5 and a non-zero `lpfLine` add 36 dB/octave slopes at those
    // lines. Buffers: work lines + 1 values each, time 2·nfft, out 2·lines + 1. False, nothing
    // reliable written, for a null pointer, a negative ratio, head and tail together longer than
    // 2·nfft, type 1 without a line 1, or sizes the transform cannot take (nfft a power of two,
    // 2·nfft up to 131072, lines + 1 up to nfft/2).
    [[nodiscard]] static bool CalcConvolCoefEx(const double* re, const double* im, double* outRe,
                                               double* outIm, double* workRe, double* workIm, double* timeRe,
                                               double* timeIm, size_t lines, size_t nfft, double headRatio,
                                               double tailRatio, unsigned int type, double hpfLine,
                                               double lpfLine) noexcept;
    // `CalcConvolCoefEx` without slopes.
    [[nodiscard]] static bool CalcConvolCoef(const double* re, const double* im, double* outRe, double* outIm,
                                             double* workRe, double* workIm, double* timeRe, double* timeIm,
                                             size_t lines, size_t nfft, double headRatio, double tailRatio,
                                             unsigned int type) noexcept;
    // `CalcConvolCoefEx` on every element of `in` (row by row) into the element of `out` at the
    // same position. Each element of `in` must be complex with lines + 1 values and each of
    // `out` complex with 2·lines + 1 values. Stops at the first element that fails; elements
    // already done keep their new coefficients.
    [[nodiscard]] static bool CalcConvolCoefMtxpEx(const CDataArrayMtxCplxT<double>& in,
                                                   CDataArrayMtxCplxT<double>* out, double* workRe,
                                                   double* workIm, double* timeRe, double* timeIm,
                                                   size_t lines, size_t nfft, double headRatio,
                                                   double tailRatio, unsigned int type, double hpfLine,
                                                   double lpfLine) noexcept;
    // As `CalcConvolCoefMtxpEx` with slopes per row (control channel) and per column (drive
    // channel): element (i, j) takes the higher high-pass max(rowHpf[i], colHpf[j]) and the
    // lower low-pass min(rowLpf[i], colLpf[j]). False for a null slope array.
    [[nodiscard]] static bool CalcConvolCoefMtxpEx2(const CDataArrayMtxCplxT<double>& in,
                                                    CDataArrayMtxCplxT<double>* out, double* workRe,
                                                    double* workIm, double* timeRe, double* timeIm,
                                                    size_t lines, size_t nfft, double headRatio,
                                                    double tailRatio, unsigned int type, const double* rowHpf,
                                                    const double* rowLpf, const double* colHpf,
                                                    const double* colLpf) noexcept;

    // Drive-correction weights: sqrt(|x|/ref) per line where ref exceeds `threshold`, else 1.
    // False for a null pointer.
    [[nodiscard]] static bool MakeErrAmpl(double* out, const double* ref, const double* re, const double* im,
                                          double threshold, size_t n) noexcept;
};

}  // namespace j5_plus::common
