#pragma once

#include <cstddef>
#include <vector>

namespace j5_plus::random_hw {

// Real transform of one analysis or synthesis block of the random engine, over the
// foundation's `CMatFFT`. Lines are single-sided amplitudes: a cosine of amplitude A on line k
// reads |X[k]| = A, and `Inverse` turns lines back into the sum of those cosines. Only a window
// of lines [first, first + count) is read or written, so the engine keeps just its observation
// range. `SetSize` allocates; `Forward` and `Inverse` work in the buffers it sized and are
// called on the control thread and the board's output thread, one object per thread.
class CRandomHwRealFft final {
public:
    CRandomHwRealFft() = default;
    CRandomHwRealFft(const CRandomHwRealFft&) = default;
    CRandomHwRealFft& operator=(const CRandomHwRealFft&) = default;
    CRandomHwRealFft(CRandomHwRealFft&&) noexcept = default;
    CRandomHwRealFft& operator=(CRandomHwRealFft&&) noexcept = default;
    ~CRandomHwRealFft() = default;

    // Sizes the work buffers for n samples; false (size 0, buffers released) when n is not a
    // power of two from 2 to the foundation's largest transform.
    [[nodiscard]] bool SetSize(size_t n);
    size_t GetSize() const noexcept { return m_n; }

    // Lines first … first + count − 1 of the N samples at pIn into re/im; on line 0 the
    // imaginary part is 0. False, nothing written, for a null pointer, count 0, no size, or
    // lines beyond N/2.
    [[nodiscard]] bool Forward(const double* pIn, size_t nFirst, size_t nCount, double* pRe,
                               double* pIm) noexcept;
    // N samples at pOut from the lines first … first + count − 1 (every other line 0, the DC
    // line always 0). Same refusals as `Forward`.
    [[nodiscard]] bool Inverse(const double* pRe, const double* pIm, size_t nFirst, size_t nCount,
                               double* pOut) noexcept;

private:
    bool LclLinesFit(size_t nFirst, size_t nCount) const noexcept;

    size_t m_n = 0;
    std::vector<double> m_aWork;    // N: imaginary scratch of the transform
    std::vector<double> m_aSpecRe;  // N/2: lines 0 … first + count − 1
    std::vector<double> m_aSpecIm;
};

}  // namespace j5_plus::random_hw
