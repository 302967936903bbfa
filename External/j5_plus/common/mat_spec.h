#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// Static spectrum toolkit of the control engines. Spectra are one-sided, line k at f0 + k·df:
// an amplitude spectrum holds 0-to-peak values (the DC line the mean), a power spectrum A²/2
// per line (A² on the DC line), a PSD power per Hz. A `dc` index names the line treated as DC;
// an index outside the array treats every line as an AC line. Nothing here allocates except
// where a function says so; nothing prints.
class CMatSpec {
public:
    // Amplitude to PSD: amp²/(2·df), amp²/df on the DC line. False, nothing written, for a
    // null or empty input, differing sizes or df ≤ 0. The complex form writes the PSD into
    // out's real part and zeroes its imaginary part (one zero block); out must be complex.
    [[nodiscard]] static bool CnvAmpToPsd(double* out, const double* amp, size_t n, double df,
                                          int64_t dc) noexcept;
    [[nodiscard]] static bool CnvAmpToPsd(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& amp,
                                          double df, int64_t dc) noexcept;
    [[nodiscard]] static bool CnvAmpToPsd(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& amp,
                                          double df, int64_t dc) noexcept;
    // PSD to amplitude: sqrt(2·df·psd), sqrt(df·psd) on the DC line. The pointer form does
    // not check df; the array forms refuse as `CnvAmpToPsd` does.
    [[nodiscard]] static bool CnvPsdToAmp(double* out, const double* psd, size_t n, double df,
                                          int64_t dc) noexcept;
    [[nodiscard]] static bool CnvPsdToAmp(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& psd,
                                          double df, int64_t dc) noexcept;
    [[nodiscard]] static bool CnvPsdToAmp(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& psd,
                                          double df, int64_t dc) noexcept;
    // amp²/2 and sqrt(2·pow) on every line, DC included.
    [[nodiscard]] static bool CnvAmpToPow(CDataArrayFloatT<double>* out,
                                          const CDataArrayFloatT<double>& amp) noexcept;
    [[nodiscard]] static bool CnvPowToAmp(CDataArrayFloatT<double>* out,
                                          const CDataArrayFloatT<double>& pow) noexcept;
    // PSD of complex lines: (re² + im²)/(2·df), not halved on the DC line. x must be complex.
    [[nodiscard]] static bool CnvCplxToPsd(CDataArrayFloatT<double>* out, const CDataArrayCplxT<double>& x,
                                           double df, int64_t dc) noexcept;
    // Exponential power average acc = b·acc + a·power of the lines. Per frame: checks nothing.
    static void CnvCplxToPowAveEx(double* acc, const double* re, const double* im, size_t n, double a,
                                  double b, int64_t dc) noexcept;

    // acc += re² + im²; nothing for a null pointer or n = 0.
    static void ArrRSqAdd(double* acc, const double* re, const double* im, size_t n) noexcept;

    // Rms over lines first … last. A null array or n = 0 gives 0; last = 0 means the last
    // line, and a last line beyond the array is taken as the last line; first > last gives 0.
    // The complex-array forms use the real part.
    static double CalcPowRms(const double* pow, size_t n, size_t first, size_t last) noexcept;
    static double CalcPowRms(const CDataArrayFloatT<double>& pow, size_t first, size_t last) noexcept;
    static double CalcPowRms(const CDataArrayCplxT<double>& pow, size_t first, size_t last) noexcept;
    // sqrt(Σ A²/2 + A₀²): the DC line counts as a mean, not as a sinusoid.
    static double CalcAmpRms(const double* amp, size_t n, size_t first, size_t last, int64_t dc) noexcept;
    static double CalcAmpRms(const CDataArrayFloatT<double>& amp, size_t first, size_t last,
                             int64_t dc) noexcept;
    static double CalcAmpRms(const CDataArrayCplxT<double>& amp, size_t first, size_t last,
                             int64_t dc) noexcept;
    static double CalcPsdRms(const double* psd, size_t n, double df, size_t first, size_t last) noexcept;
    static double CalcPsdRms(const CDataArrayFloatT<double>& psd, double df, size_t first,
                             size_t last) noexcept;
    static double CalcPsdRms(const CDataArrayCplxT<double>& psd, double df, size_t first,
                             size_t last) noexcept;
    // Rms of a PSD given at breakpoints `freq` (Hz), straight lines on log-log axes between
    // them. 0 for arrays of differing or zero size.
    static double CalcPsdRms(const CDataArrayFloatT<double>& psd, const CDataArrayFloatT<double>& freq,
                             size_t first, size_t last) noexcept;

    // Cross power x·conj(y)/2 per line, not halved on the DC line. All three arrays complex.
    [[nodiscard]] static bool CalcCrossPow(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& x,
                                           const CDataArrayCplxT<double>& y, int64_t dc) noexcept;
    // num / den.re per line (den's imaginary part is not read); 0 + 0i where den.re is 0.
    [[nodiscard]] static bool CalcXfr(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& den,
                                      const CDataArrayCplxT<double>& num) noexcept;

    // Line arithmetic on split arrays; no checks. The output may be one of the inputs.
    static void Conj(double* outRe, double* outIm, const double* re, const double* im, size_t n) noexcept;
    static void Mul(double* outRe, double* outIm, const double* aRe, const double* aIm, const double* bRe,
                    const double* bIm, size_t n) noexcept;
    static void MulAdd(double* outRe, double* outIm, const double* aRe, const double* aIm, const double* bRe,
                       const double* bIm, size_t n) noexcept;

    // Slopes of 6·order dB per octave below (HPF) or above (LPF) fc on split arrays; im may be
    // null. A line within 1 % of a line spacing of fc counts as pass band. The `Tranc` forms
    // zero the lines the slopes would scale.
    static void LinHPFN(double* re, double* im, size_t n, double f0, double df, double fc,
                        double order) noexcept;
    static void LinLPFN(double* re, double* im, size_t n, double f0, double df, double fc,
                        double order) noexcept;
    static void TrancHPF(double* re, double* im, size_t n, double f0, double df, double fc) noexcept;
    static void TrancLPF(double* re, double* im, size_t n, double f0, double df, double fc) noexcept;

    // Every line of out gets its amplitude and a random phase from `seed` (the generator of
    // `CMatBasic::GenRandom`), the DC line too. False, nothing written, for null or empty
    // arrays, a real out, or an amplitude array shorter than out.
    [[nodiscard]] static bool GenRandomPhaseSpec(CDataArrayCplxT<double>* out,
                                                 const CDataArrayFloatT<double>& amp,
                                                 unsigned int* seed) noexcept;
    [[nodiscard]] static bool GenRandomPhaseSpec(CDataArrayCplxT<double>* out, double amp,
                                                 unsigned int* seed) noexcept;
    // Pulls each line's phase towards the reference phase by (1 − k/n), keeping magnitudes:
    // line 0 takes the reference phase. No checks.
    static void LimitRandom(double* re, double* im, const double* refRe, const double* refIm,
                            size_t n) noexcept;
};

}  // namespace j5_plus::common
