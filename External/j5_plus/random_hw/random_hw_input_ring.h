#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/mat_mrf.h"
#include "common/thread_event.h"
#include "random_hw/random_hw_amp_prob.h"
#include "random_hw/random_hw_frame_link.h"
#include "random_hw/random_hw_rate_conv_set.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace j5_plus::random_hw {

class CRandomHwFrameStore;

// One analysis block as the input ring hands it to the control, sized once by
// `CRandomHwInputRing::SizeBlock`. Rows are stored one after another.
struct CRandomHwInputBlock {
    size_t nCh = 0;
    size_t nLen = 0;
    std::vector<double> aResp;         // channels × B, physical units
    std::vector<double> aRespCtrl;     // channels × B, the response for the control (tones removed)
    std::vector<double> aInLevel;      // channels: rms over the block at the input, V
    std::vector<double> aDrive;        // B: the drive that left the board, V
    std::vector<double> aRandomDrive;  // B: the random drive before filter, tones, clipping and ramp
    std::vector<double> aLevelCheck;   // B: the level signal of the block
    std::vector<double*> apResp;       // row pointers into `aResp`
    std::vector<double*> apRespCtrl;   // row pointers into `aRespCtrl`
};

// The input side of the random engine's frame path: takes every response frame from the board,
// converts its codes to physical units, pairs it with the drive that produced it (from the frame
// store), decimates both to the control rate into a ring, and hands the control overlapping
// analysis blocks of B samples, a new one every H = B − floor(B·r + 0.5) samples.
//
// A block is handed out only when the level signal that travelled with its drive shows the
// drive settled and at full level on every sample; anything else (ramping, pausing, a drive
// not yet settled after a change) is refused, so the control never sees such data.
//
// Owned by the engine. `Setup`, `SizeBlock` and `Clear` run on the control thread while the
// board does not stream; `PutFrame` runs on the board's wave-in thread, `RequestDiscard` on the
// wave-out thread, `GetBlock` on the control thread. `m_mtxRing` guards the write and read
// positions, the fill count, the reading and discard flags and the response side of the
// amplitude probability (`m_ampProb`); every holder keeps it for a few copies only, at time-critical
// priority. A block is copied out without the lock: the reading flag and the read position
// keep the writer out of it.
class CRandomHwInputRing final {
public:
    // Volts per input code (10 V = 2124800000).
    static constexpr double sm_dCoefConvADToV = 4.7063253012048196e-09;
    // Longest wait of `GetBlock` for a block (ms of the foundation clock).
    static constexpr uint64_t sm_ui64BlockWaitMs = 6;
    // The level signal of a usable block is 1 (full ramp level, settled drive). It travels
    // through converters that only repeat and pick samples, so it comes back exact; the
    // tolerance only absorbs rounding and lies far below the smallest ramp step.
    static constexpr double sm_dLevelMarkTol = 1e-9;

    CRandomHwInputRing();
    CRandomHwInputRing(const CRandomHwInputRing&) = delete;
    CRandomHwInputRing& operator=(const CRandomHwInputRing&) = delete;
    ~CRandomHwInputRing() = default;

    // Sizes the ring for the control rate `dFs` (Hz), the board's over-sampling code, C response
    // channels, F frames of N board samples, blocks of B samples overlapping by the ratio
    // `dOverlapRat` (0 ≤ r < 1), `nTone` tones when `bTone`, the C channel factors (physical
    // units per volt) and the channel-index list: entry i names the row that the i-th channel of
    // the board's input frame feeds. False, with the ring emptied, for a code without a ratio, a
    // rate or size of 0, an overlap that leaves no hop, or lists that do not match C.
    [[nodiscard]] bool Setup(double dFs, common::matmrf::OVS_RAT eCode, size_t nCh, size_t nFrames,
                             size_t nFrameLen, size_t nBlockLen, double dOverlapRat, bool bTone, size_t nTone,
                             std::span<const double> aFactor, std::span<const size_t> aChIndex);
    // Sizes a block for this ring (allocates). False before `Setup` or for a null block.
    [[nodiscard]] bool SizeBlock(CRandomHwInputBlock* pBlock) const;
    // Empties the ring and restarts the converters; before each excitation.
    void Clear() noexcept;

    // Takes input frame `uipFrame` of the DMA ring `pi32Buf` (C interleaved channels) and the
    // drive of the same frame from the store. A frame that finds no room is dropped and the
    // converters restart, so the control sees a gap, not corrupt data. False, with nothing
    // done, without buffer or store or when the store does not match. Board's wave-in thread.
    bool PutFrame(const int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop,
                  CRandomHwFrameStore* pStore) noexcept;
    // Waits up to 6 ms for a block and copies it into `pBlock`; with tones, `pTone` measures them
    // and removes them from the response for the control. False when no block was ready, the
    // block was not made at full level with a settled drive, the tones refused it, or `pBlock`
    // was not sized for this ring. `bDiscardReq` drops what has collected (a band moved).
    // Control thread.
    bool GetBlock(CRandomHwInputBlock* pBlock, CRandomHwToneLink* pTone, bool bDiscardReq) noexcept;
    // Drops what has collected: the next block starts from an empty ring. Wave-out thread.
    void RequestDiscard() noexcept;

    // Volts of one input code.
    static double ConvCodeToVolt(int32_t i32Code) noexcept { return i32Code * sm_dCoefConvADToV; }

    // Control-rate samples written since `Clear`.
    uint64_t GetTotalSamples() const noexcept { return m_ui64Total.load(); }
    size_t GetChNum() const noexcept { return m_nCh; }
    size_t GetBlockLen() const noexcept { return m_nBlockLen; }
    size_t GetHop() const noexcept { return m_nHop; }
    size_t GetRingLen() const noexcept { return m_nRingLen; }
    size_t GetCtrlFrameLen() const noexcept { return m_nCtrlFrameLen; }

    // The response side of the amplitude-probability measurement (every new sample of the
    // watched rows that is neither paused nor stopping): classes multiples of `dScale`, limits,
    // class count, window (s) and the watched rows; false as the measurement refuses. Under the
    // ring's mutex like every member below.
    [[nodiscard]] bool SetupAmpProb(double dScale, double dUpper, double dLower, uint32_t ui32Classes,
                                    uint32_t ui32Seconds, std::span<const uint64_t> aWatched);
    // Switched off: unconfigured, nothing counts.
    void ClearAmpProb();
    void SetAmpProbEnable(bool bEnable);
    // A new scale; everything counted is dropped.
    void ResetAmpProb(double dScale);
    // Watched series i: the distribution mapped onto the standard Gaussian, the density per
    // class, the density per physical unit and the rms (the last two may be null); false when
    // not configured, without the arrays or for a series not watched.
    [[nodiscard]] bool GetAmpProb(size_t i, common::CDataArrayFloatT<double>* pNormalized,
                                  common::CDataArrayFloatT<double>* pDensity,
                                  common::CDataArrayFloatT<double>* pPhysical, double* pRms);
    // Crest factor of every watched series over the window; false when not yet known.
    [[nodiscard]] bool GetCrestFactors(std::span<double> aOut);

private:
    CRandomHwRateSignals LclRingSignals() noexcept;
    void LclFree();

    // Set-up.
    double m_dFs = 0.0;
    size_t m_nCh = 0;
    size_t m_nFrames = 0;
    size_t m_nFrameLen = 0;      // N
    size_t m_nCtrlFrameLen = 0;  // M
    size_t m_nBlockLen = 0;      // B
    size_t m_nHop = 0;           // H
    size_t m_nRingLen = 0;       // L
    bool m_bTone = false;
    size_t m_nTone = 0;
    std::vector<double> m_aFactor;
    std::vector<size_t> m_aChIndex;
    CRandomHwRateConvSet m_conv;

    // Buffers.
    common::CDataArrayMtxFloatT<double> m_mtxFrame;     // C × N of the frame in hand
    common::CDataArrayMtxFloatT<double> m_mtxRespRing;  // C × L
    common::CDataArrayFloatT<double> m_aRingDrive;
    common::CDataArrayFloatT<double> m_aRingRandomDrive;
    common::CDataArrayFloatT<double> m_aRingLevel;
    CRandomHwToneBuffers m_ringTone;
    std::vector<const double*> m_apRingRow;  // C rows of the ring, for the amplitude probability

    // Ring state, under `m_mtxRing`.
    std::mutex m_mtxRing;
    size_t m_iWrite = 0;
    size_t m_nFill = 0;
    size_t m_iRead = 0;
    bool m_bReading = false;
    bool m_bDiscard = false;
    std::atomic<uint64_t> m_ui64Total{0};
    common::thread_event::UniqueEvent m_evBlockReady;  // auto reset
    CRandomHwAmpProb m_ampProb;
};

}  // namespace j5_plus::random_hw
