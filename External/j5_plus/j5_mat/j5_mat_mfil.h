#pragma once

#include "common/data_array/data_array_float_t_private.h"

#include <array>
#include <cstdint>
#include <vector>

namespace j5_plus::j5_mat {

class CJ5MatMfilTestAccess;

// Converts one channel's samples between a test's analysis rate and the board's rate by an
// integer ratio R: as a decimator it low-pass filters board samples and keeps every R-th one,
// as an interpolator it turns each analysis sample into R board samples. The plan (up to three
// FIR stages, their factors, lengths and tables) depends only on the analysis rate; stage 1 is
// always the low-rate side. The cascade's delay is compensated: decimator output k lines up
// with input k·R, and the interpolator drops the first D board samples, so neither shifts the
// signal in time.
//
// Converted samples collect in an output ring that the caller empties with
// `GetOutputWaveData`; the ring does not guard against overrun, so the caller takes the output
// out before more than the ring's size has collected (every user does so after each frame or
// block). A decimator keeps its delay lines across calls, so consecutive board frames form one
// stream; its tail comes out through `GetAddPointData`. An interpolator is used block-wise and
// flushes its tail in the same call (`bAddLasts`).
//
// One filter belongs to one thread at a time; no locks. `SetMfilParam` allocates; decimating
// and reading out never do, so a decimator runs on the board's frame path. The interpolator
// computes only the products with the non-zero samples of the zero-inserted stream (polyphase);
// its output is that of the zero-inserting form.
class CJ5MatMfil final {
public:
    static constexpr int64_t kMaxStage = 4;

    // The filter cascade. The pointers observe tables and buffers owned elsewhere: the
    // coefficient tables are static, the delay lines and stage buffers belong to the filter.
    struct MFILFIR_TAG {
        bool m_bInterpolation = false;  // true: interpolator; false: decimator
        bool m_bDelayComp = false;      // the cascade's delay is compensated
        int64_t m_iStageNum = 0;        // FIR stages, 0 … 3
        int64_t m_iRatio = 0;           // total conversion ratio R (0: never configured)
        std::array<int64_t, kMaxStage> m_iStageRatio{};
        uint64_t m_uipTapProduct = 0;  // product of the stage lengths
        std::array<int64_t, kMaxStage> m_iTapNum{};
        int64_t m_iDelayPoints = 0;                 // group delay D of the cascade, board-rate samples
        int64_t m_iAddLastsLow = 0;                 // ⌈D / R⌉: analysis samples that flush the tail
        int64_t m_iAddLastsHigh = 0;                // D: board samples that flush the tail
        std::array<int64_t, kMaxStage> m_iPhase{};  // phase counter of each decimating stage
        // Decimator: −1 after a step without output, 0 after one with output. Interpolator:
        // negative while board samples are still to be dropped, else the first delivered
        // output of the last step.
        int64_t m_iOutState = 0;
        std::array<const double*, kMaxStage> m_pCoef{};
        std::array<double*, kMaxStage> m_pHist{};      // delay lines, newest value last
        std::array<double*, kMaxStage> m_pStageOut{};  // interpolator: one input's outputs

        bool operator==(const MFILFIR_TAG&) const = default;
    };

    CJ5MatMfil() = default;
    CJ5MatMfil(double dFsamp, bool bInterpolation, uint64_t uipPoints, bool bNoLpf, bool bHighRate);
    // Configuration and pending output are copied; the filter history starts afresh.
    CJ5MatMfil(const CJ5MatMfil& other);
    CJ5MatMfil& operator=(const CJ5MatMfil& other);
    // As the copy, taking over the source's storage; the source is left empty.
    CJ5MatMfil(CJ5MatMfil&& other) noexcept;
    CJ5MatMfil& operator=(CJ5MatMfil&& other) noexcept;
    ~CJ5MatMfil() = default;

    // Identical cascades (buffer addresses included, so two filters with delay lines of their
    // own never compare equal), equal parameters and equal rings.
    bool operator==(const CJ5MatMfil& other) const;
    bool operator!=(const CJ5MatMfil& other) const { return !(*this == other); }

    // Plans the cascade for the analysis rate `dFsamp` (Hz), sizes the delay lines and the ring
    // and resets everything. `bNoLpf` replaces the low-pass by picking every R-th sample
    // (decimator) or repeating each sample R times (interpolator). The ring holds
    // `uipPoints` + D samples (decimator) or R·(⌈D/R⌉ + D + `uipPoints`) (interpolator).
    void SetMfilParam(double dFsamp, bool bInterpolation, uint64_t uipPoints, bool bNoLpf, bool bHighRate);
    // With `bClear` the cascade restarts from silence and the ring is zeroed; in every case the
    // ring is emptied.
    void Init(bool bClear);

    // Converts `uipCount` samples of `cdaIn` (0: all of them) from `ipStart` on (a negative
    // start counts from the end), wrapping at its end; the outputs go to the ring. An
    // interpolator with `bAddLasts` flushes the block's tail in the same call. False, nothing
    // converted, for a filter that was never configured, an empty input or (interpolator) a
    // ratio of 0. Decimating never allocates.
    [[nodiscard]] bool SetInputWaveData(const common::CDataArrayFloatT<double>& cdaIn, uint64_t uipCount,
                                        int64_t ipStart, bool bAddLasts);
    uint64_t GetOutputPointNum() const noexcept { return m_uipOutNum; }
    // Takes up to `uipCount` samples (0: all available) into `pOut` from `ipOffset` on (a
    // negative offset counts from the end), wrapping at its end. Returns how many; 0, nothing
    // taken, for a missing or empty `pOut`, nothing available, or a `pOut` shorter than the
    // count (the container writes its error line).
    uint64_t GetOutputWaveData(common::CDataArrayFloatT<double>* pOut, uint64_t uipCount, int64_t ipOffset);
    // Decimator: feeds D zeros through the cascade and writes what comes out straight into
    // `pOut` from `ipOffset` on (not through the ring); room for ⌈D/R⌉ samples is the caller's,
    // samples past the end are dropped. False for an interpolator, a missing or empty `pOut` or
    // a negative offset.
    [[nodiscard]] bool GetAddPointData(common::CDataArrayFloatT<double>* pOut, int64_t ipOffset) noexcept;
    // True when the plan has a stage, so a tail exists.
    bool IsAddLastsAvl() const noexcept
    {
        return m_stMfil.m_iAddLastsLow > 0 || m_stMfil.m_iAddLastsHigh > 0;
    }
    int64_t GetMfilDelayPointNum() const noexcept { return m_stMfil.m_iDelayPoints; }
    int64_t GetMfilRatio() const noexcept { return m_stMfil.m_iRatio; }
    // R for an analysis rate: the board runs at 5120 or 8192 Hz below 5120 Hz, or with
    // `bHighRate` at 40960 or 51200 Hz from 409.6 to 25600 Hz; 100 below the tables.
    static int64_t GetMfilRatio(double dFsamp, bool bHighRate) noexcept;

private:
    friend class CJ5MatMfilTestAccess;  // the unit tests and the benchmark read the plan

    // Plans the stages for R with the chosen coefficient family and derives D and the tails.
    void LclSetMfilStruct(int64_t iRatio, bool bInterpolation, bool bNoLpf) noexcept;
    void LclAllocMfilStruct();
    void LclFreeMfilStruct() noexcept;
    // Zeroes the delay lines and stage buffers and restarts the phase counters.
    void LclInitMfilStruct() noexcept;
    // The filter as default-constructed.
    void LclReset() noexcept;

    // One board sample through the decimating stages; true with `*pOut` when the step gave an
    // analysis sample.
    bool LclDecimationMs(double x, double* pOut) noexcept;
    bool LclDecimationStage(int64_t s, double x, double* pOut) noexcept;
    // One analysis sample through the interpolating stages: R board samples into `pOut`.
    void LclInterpolationMs(double x, double* pOut) noexcept;
    double* LclInterpolationStage(int64_t s, double x, double* pOut) noexcept;
    bool LclDecimation(const common::CDataArrayFloatT<double>& cdaIn, uint64_t uipCount,
                       int64_t ipStart) noexcept;
    bool LclInterpolation(const common::CDataArrayFloatT<double>& cdaIn, uint64_t uipCount, int64_t ipStart,
                          bool bAddLasts);
    // Runs the delay compensation of one interpolation step and puts its delivered samples into
    // the ring.
    void LclDeliverInterpolationStep() noexcept;
    void LclPushOut(double v) noexcept;

    static double LclWaveConvolution(const double* pCoef, const double* pHist, int64_t n) noexcept;
    static void LclRenewData(double* pHist, int64_t n, double x) noexcept;
    void LclPostOutputDataCopyProc(uint64_t n) noexcept;

    MFILFIR_TAG m_stMfil;
    double m_dFsamp = 0.0;  // Hz
    uint64_t m_uipPoints = 0;
    bool m_bNoLpf = false;
    common::CDataArrayFloatT<double> m_cdaOut;  // the output ring
    int64_t m_ipOutCapacity = 0;
    int64_t m_ipOutWrite = 0;
    int64_t m_ipOutRead = 0;
    uint64_t m_uipOutNum = 0;
    common::CDataArrayFloatT<double> m_cdaWork;  // R board samples of one interpolation step
    bool m_bHighRate = false;
    // Storage of every delay line and stage buffer; `m_stMfil` points into it. Its heap block
    // moves with the vector, so the pointers stay valid when a filter is moved.
    std::vector<double> m_vctdStageBuf;
};

}  // namespace j5_plus::j5_mat
