#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <cstddef>
#include <vector>

namespace j5_plus::common {

// Recursive filters designed by the bilinear transform with prewarping; cut-offs are
// normalised (fn = fc / fs). Feedback coefficients are stored with the sign that makes the
// difference equation a pure sum. Each object belongs to one channel of one engine thread.
// The per-sample and pointer forms of `Filtering` allocate nothing; a state that decays into
// the subnormal range is snapped to zero so an idle channel never runs on subnormal numbers.

// First order: y = b0·x + b1·x1 + a1·y1. An unconfigured filter outputs 0.
class CMatIir1th final {
public:
    CMatIir1th() = default;
    CMatIir1th(const CMatIir1th&) = default;
    CMatIir1th& operator=(const CMatIir1th&) = default;
    CMatIir1th(CMatIir1th&& other) noexcept;
    CMatIir1th& operator=(CMatIir1th&& other) noexcept;
    ~CMatIir1th() = default;

    bool operator==(const CMatIir1th& other) const noexcept;
    bool operator!=(const CMatIir1th& other) const noexcept { return !(*this == other); }

    // Coefficients only; the state stays.
    void CalcCoefLPF(double fn) noexcept;
    void CalcCoefHPF(double fn) noexcept;

    // State as if the filter had seen `v` for ever and answered `v`.
    void ClearBuf(double v) noexcept;

    double Filtering(double x) noexcept;
    // False for a null pointer or n = 0; `pOut` may equal `pIn`.
    [[nodiscard]] bool Filtering(double* pOut, const double* pIn, size_t n) noexcept;
    // False for a null `pOut` or an empty input; another output array is resized to the input.
    [[nodiscard]] bool Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in);

private:
    double m_dB0 = 0.0;
    double m_dB1 = 0.0;
    double m_dA1 = 0.0;
    double m_dX1 = 0.0;
    double m_dY1 = 0.0;
};

// One second-order section: y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2. An unconfigured
// section outputs 0.
class CMatIir2th final {
public:
    CMatIir2th() = default;
    CMatIir2th(const CMatIir2th&) = default;
    CMatIir2th& operator=(const CMatIir2th&) = default;
    CMatIir2th(CMatIir2th&& other) noexcept;
    CMatIir2th& operator=(CMatIir2th&& other) noexcept;
    ~CMatIir2th() = default;

    bool operator==(const CMatIir2th& other) const noexcept;
    bool operator!=(const CMatIir2th& other) const noexcept { return !(*this == other); }

    // Coefficients only, for quality factor `q`; the state stays.
    void CalcCoefLPF(double fn, double q) noexcept;
    void CalcCoefHPF(double fn, double q) noexcept;

    void ClearBuf(double v) noexcept;

    double Filtering(double x) noexcept;
    [[nodiscard]] bool Filtering(double* pOut, const double* pIn, size_t n) noexcept;
    [[nodiscard]] bool Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in);

private:
    double m_dB0 = 0.0;
    double m_dB1 = 0.0;
    double m_dB2 = 0.0;
    double m_dA1 = 0.0;
    double m_dA2 = 0.0;
    double m_dX1 = 0.0;
    double m_dX2 = 0.0;
    double m_dY1 = 0.0;
    double m_dY2 = 0.0;
};

// Butterworth filter of any order: an optional first-order section (odd orders) followed by
// second-order sections in order. An unconfigured filter passes samples through unchanged.
class CMatIirNth final {
public:
    CMatIirNth() = default;
    CMatIirNth(const CMatIirNth&) = default;
    CMatIirNth& operator=(const CMatIirNth&) = default;
    CMatIirNth(CMatIirNth&& other) noexcept;
    CMatIirNth& operator=(CMatIirNth&& other) noexcept;
    ~CMatIirNth() = default;

    bool operator==(const CMatIirNth& other) const noexcept;
    bool operator!=(const CMatIirNth& other) const noexcept { return !(*this == other); }

    // Always true. Order 0 gives a pass-through filter. New second-order sections start with
    // zero state; the first-order section keeps its state. Not for a time-critical thread:
    // the section list is rebuilt.
    bool CalcCoefBwLPF(double fn, unsigned int order);
    bool CalcCoefBwHPF(double fn, unsigned int order);

    void ClearBuf(double v) noexcept;

    double Filtering(double x) noexcept;
    [[nodiscard]] bool Filtering(double* pOut, const double* pIn, size_t n) noexcept;
    [[nodiscard]] bool Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in);

private:
    void LclCalcCoefBw(double fn, unsigned int order, bool bLowPass);
    void LclFree() noexcept;

    bool m_b1stOrder = false;
    CMatIir1th m_iir1st;
    std::vector<CMatIir2th> m_aIir2nd;
};

}  // namespace j5_plus::common
