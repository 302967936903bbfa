#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace j5_plus::random_hw {

// Amplitude distribution of one or more sample series over a sliding window of whole seconds,
// against the Gaussian of the same rms. The random engine keeps one for the watched response
// channels (in the input ring, with peaks for the crest factors) and one for the drive (in the
// drive output stage).
//
// Classes: for the lower limit L, upper limit U and K classes of width w = (U − L) / K there
// are K + 1 bins centred at L + i·w, i = 0 … K; a sample x counts in bin
// floor((x / s − (L − w/2)) / w) when that lies in 0 … K, s being the scale, so classes are
// multiples of s. Samples are collected in slots of one second (fs truncated to whole samples)
// in a ring of T + 1 slots; the window is the last T completed slots (fewer at the start).
//
// Not synchronised: the owner holds its own mutex around every call (the ring's mutex on the
// response side, the output stage's on the drive side). `Setup` allocates; every other member
// works in the buffers it sized and never allocates, blocks or logs, so counting may run on the
// board's frame threads.
class CRandomHwAmpProb final {
public:
    CRandomHwAmpProb() = default;
    CRandomHwAmpProb(const CRandomHwAmpProb&) = default;
    CRandomHwAmpProb& operator=(const CRandomHwAmpProb&) = default;
    CRandomHwAmpProb(CRandomHwAmpProb&&) noexcept = default;
    CRandomHwAmpProb& operator=(CRandomHwAmpProb&&) noexcept = default;
    ~CRandomHwAmpProb() = default;

    // The response side: rows `aWatched` of the ring (indexes into the rows handed to
    // `Count`) at fs samples per second, classes multiples of `dScale` (the largest reference
    // rms), with peaks for the crest factors. False, unconfigured, when the scale is not above
    // 0, U ≤ L, K = 0, T = 0, fs is below one sample per second or no row is watched.
    [[nodiscard]] bool SetupResponse(double dScale, double dUpper, double dLower, uint32_t ui32Classes,
                                     uint32_t ui32Seconds, double dFs, std::span<const uint64_t> aWatched);
    // The drive side: one series (row 0), scale 3, no peaks. Same refusals but for the scale.
    [[nodiscard]] bool SetupDrive(double dUpper, double dLower, uint32_t ui32Classes, uint32_t ui32Seconds,
                                  double dFs);
    // Both set-ups size everything, compute the standard Gaussian at the bin centres and leave
    // the measurement configured, not enabled, at slot index 0.

    // Back to unconfigured, buffers released.
    void Clear();

    bool IsConfigured() const noexcept { return m_bConfigured; }
    // Counting runs only while configured and enabled; the run loop switches it.
    void SetEnable(bool bEnable) noexcept { m_bEnabled = bEnable && m_bConfigured; }
    bool IsEnabled() const noexcept { return m_bEnabled; }
    double GetScale() const noexcept { return m_dScale; }

    // A new scale for the samples still to come. With `bClear` everything counted so far is
    // dropped: the window, every slot and the completed-slot count. Without it the window
    // keeps its completed seconds, and only the second in progress, counted at the old scale,
    // is dropped and restarted. A negative or non-finite scale counts as 0.
    void Reset(double dScale, bool bClear) noexcept;

    // Counts n new samples of every watched series: row `aWatched[i]` of `aRows`, from
    // `nOffset` on. Does nothing unless enabled; a watched row missing from `aRows` (index
    // past its end or a null pointer) is skipped. With scale 0 the sums of squares and peaks
    // still grow but no bin counts.
    void Count(std::span<const double* const> aRows, size_t nOffset, size_t n) noexcept;

    // For watched series i: the density over the classes (count / samples / w, K + 1 values),
    // the distribution mapped onto the standard Gaussian (reference / Gaussian of the measured
    // rms × density), the density per physical unit (density / s; may be null) and the rms
    // over the window (may be null). Before the first completed second every value is 0. False,
    // outputs untouched, when unconfigured, an array output is null or i is not watched.
    // Outputs already holding K + 1 values are filled without allocating.
    [[nodiscard]] bool GetAmpProb(size_t i, common::CDataArrayFloatT<double>* pNormalized,
                                  common::CDataArrayFloatT<double>* pDensity,
                                  common::CDataArrayFloatT<double>* pPhysical, double* pRms) const;
    // Crest factor of every watched series over the window: peak / sqrt(sum of squares /
    // (n − 1)), 0 for a series without energy. False, nothing written, when unconfigured,
    // without peaks, with 3 samples or fewer in the window, or when `aOut` is shorter than the
    // watched list.
    [[nodiscard]] bool GetCrestFactors(std::span<double> aOut) const noexcept;

    size_t GetSeriesNum() const noexcept { return m_aWatched.size(); }
    size_t GetBinNum() const noexcept { return m_nBins; }
    // The standard Gaussian at the bin centres (K + 1 values).
    const common::CDataArrayFloatT<double>& GetReference() const noexcept { return m_aRef; }
    // Completed seconds in the window (at most T).
    uint32_t GetCompletedSeconds() const noexcept { return m_ui32Completed; }

private:
    bool LclSetup(double dScale, double dUpper, double dLower, uint32_t ui32Classes, uint32_t ui32Seconds,
                  double dFs, std::span<const uint64_t> aWatched, bool bPeak);
    // Closes the current second: into the window, the oldest slot out, the next slot cleared.
    void LclRollSlot() noexcept;
    void LclClearSlot(size_t nSlot) noexcept;

    bool m_bConfigured = false;
    bool m_bEnabled = false;
    bool m_bPeak = false;
    double m_dScale = 0.0;
    double m_dLower = 0.0;
    double m_dWidth = 0.0;
    size_t m_nBins = 0;              // K + 1
    uint32_t m_ui32Seconds = 0;      // T
    uint64_t m_ui64SlotSamples = 0;  // fs truncated
    std::vector<uint64_t> m_aWatched;
    common::CDataArrayFloatT<double> m_aRef;            // standard Gaussian at the bin centres
    mutable common::CDataArrayFloatT<double> m_aGauss;  // work: Gaussian of the measured rms

    // Slots: (T + 1) × series × bins counts, (T + 1) × series sums and peaks.
    std::vector<uint32_t> m_aSlotCount;
    std::vector<double> m_aSlotSum;
    std::vector<double> m_aSlotPeak;
    // Window: series × bins counts, series sums and peaks.
    std::vector<uint64_t> m_aWinCount;
    std::vector<double> m_aWinSum;
    std::vector<double> m_aWinPeak;

    size_t m_nSlot = 0;
    uint64_t m_ui64InSlot = 0;
    uint32_t m_ui32Completed = 0;
};

}  // namespace j5_plus::random_hw
