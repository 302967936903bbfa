#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <cstddef>
#include <cstdint>

namespace j5_plus::common {

// One stage of the sample-rate converters: a streaming FIR filter that takes one input
// sample at a time and collects its outputs in a ring, optionally interpolating or
// decimating by an integer ratio. In "through" operation it only delays, repeats or picks
// samples over the same delay as the filter it stands for. Reached through `CMatMrf`, which
// owns its stages; one engine thread feeds and reads it.
//
// Configure (`SetCoef` or `SetStdCoef`, `SetRateConv`, `SetOutBufSize`), then `PrepFir`,
// then feed and read. `PrepFir` sizes every buffer; feeding and reading never allocate and
// refuse to run on a filter that is not prepared. No feedback: a subnormal value can only
// enter with the input, so the delay line is not snapped.
class CMatFir final {
public:
    enum RATE_CONV : int32_t {
        RATE_CONV_NONE = 1,
        RATE_CONV_UP = 2,    // each input yields `ratio` outputs
        RATE_CONV_DOWN = 3,  // one output for every `ratio` inputs
    };

    // Built-in low-pass designs; frequencies as fractions of the input rate (of the output
    // rate when up-sampling). 1 and 2 serve a ratio of 2, 3 and 4 a ratio of 4, 5 and 6 a
    // ratio of 5; the longer one of each pair is the sharp last stage.
    enum FIR_COEF : int32_t {
        FIR_COEF_1 = 1,  // 37 taps: -0.1 dB to 0.203, -3 dB at 0.234, >= 60 dB from 0.300
        FIR_COEF_2 = 2,  // 13 taps: -0.1 dB to 0.118, -3 dB at 0.198, >= 60 dB from 0.383
        FIR_COEF_3 = 3,  // 75 taps: -0.1 dB to 0.102, -3 dB at 0.117, >= 60 dB from 0.150
        FIR_COEF_4 = 4,  // 27 taps: -0.1 dB to 0.060, -3 dB at 0.102, >= 60 dB from 0.195
        FIR_COEF_5 = 5,  // 93 taps: -0.1 dB to 0.081, -3 dB at 0.093, >= 60 dB from 0.120
        FIR_COEF_6 = 6,  // 33 taps: -0.1 dB to 0.048, -3 dB at 0.082, >= 60 dB from 0.156
    };

    static constexpr size_t kDefaultOutBufSize = 1024;

    CMatFir() = default;
    CMatFir(const CMatFir&) = default;
    CMatFir& operator=(const CMatFir&) = default;
    // The source is left with empty arrays and every setting and counter zero.
    CMatFir(CMatFir&& other) noexcept;
    CMatFir& operator=(CMatFir&& other) noexcept;
    ~CMatFir() = default;

    bool operator==(const CMatFir& other) const noexcept;
    bool operator!=(const CMatFir& other) const noexcept { return !(*this == other); }

    // Copies n coefficients (h[0] weighs the oldest sample); the delay in input samples is
    // `delay` when positive, else (n - 1) / 2. False for a null `pCoef` or n = 0.
    [[nodiscard]] bool SetCoef(const double* pCoef, size_t n, double delay);
    // Loads a built-in design; with `bThrough` a unit impulse over the same delay instead.
    // False, with nothing changed, for an unknown kind.
    [[nodiscard]] bool SetStdCoef(FIR_COEF eKind, bool bThrough);
    // A ratio below 2, or mode none, stores mode none with ratio 1.
    void SetRateConv(RATE_CONV eMode, size_t nRatio) noexcept;
    void SetOutBufSize(size_t nSize) noexcept;
    // Sizes the delay line and the output ring and restarts from silence.
    void PrepFir();

    // One input sample (per-sample path). False when the filter is not prepared (or was set up
    // with no coefficients or an output ring of 0), and false when the unread outputs now
    // exceed the ring: the oldest unread outputs have then been overwritten.
    [[nodiscard]] bool SetInputData(double x) noexcept;
    // The oldest unread output; 0.0 when there is none.
    double GetOutputData() noexcept;
    size_t GetNumOutputData() const noexcept { return m_nUnread; }
    // How many outputs the next `nIn` inputs would write, from the present state.
    size_t GetNumOutputOfInputs(size_t nIn) const noexcept;
    size_t GetOutBufSize() const noexcept { return m_nOutBufSize; }
    double GetDelay() const noexcept { return m_dDelay; }
    // The ratio; the mode goes to `pMode` when it is not null.
    size_t GetRateConv(RATE_CONV* pMode) const noexcept;

    // Σ_{i<n} h[i]·line[(w + i) mod n].
    static double LclFirCore1(const double* pH, const double* pLine, size_t n, size_t w) noexcept;
    // The k-th polyphase output of the up-sampling path: only the products with the
    // non-zero samples of the zero-stuffed stream.
    static double LclFirCore2(const double* pH, const double* pLine, size_t n, size_t w, size_t phase,
                              size_t k, size_t ratio) noexcept;

private:
    void LclPushOutput(double v) noexcept;

    CDataArrayFloatT<double> m_aCoef;
    double m_dDelay = 0.0;  // input samples
    RATE_CONV m_eRateConv = RATE_CONV_NONE;
    size_t m_nRatio = 1;
    size_t m_nOutBufSize = kDefaultOutBufSize;
    bool m_bThrough = false;
    bool m_bPrepared = false;
    size_t m_nTaps = 0;
    CDataArrayFloatT<double> m_aDelayLine;  // a ring of m_nTaps samples
    CDataArrayFloatT<double> m_aOutBuf;     // a ring of m_nOutBufSize outputs
    bool m_bUp = false;
    bool m_bDown = false;
    double m_dUpGain = 1.0;
    size_t m_nUpPhase = 0;
    size_t m_nDownCnt = 0;
    size_t m_iLineWrite = 0;  // slot of the next input; after it, the oldest sample
    size_t m_nUnread = 0;
    size_t m_iOutRead = 0;
    size_t m_iOutWrite = 0;
};

}  // namespace j5_plus::common
