#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "random_hw/random_hw_frame_link.h"
#include "random_hw/random_hw_real_fft.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace j5_plus::random_hw {

// What the drive generator takes from the definition and the board set-up.
struct CRandomHwDrvGenSetup {
    int32_t iTestKind = 1;      // 1 to 4
    double dFs = 0.0;           // control sampling rate, Hz
    size_t nFftSize = 0;        // m, a power of two
    size_t nFirstLine = 0;      // first observation line
    size_t nLineNum = 0;        // observation lines
    int32_t iClipType = 0;      // 0 none, 1 sigma clipping, 2 crest-factor control
    double dClipSigma = 0.0;    // type 1
    double dClipVoltage = 0.0;  // V
    double dClipAbortRat = 0.0;
    double dSoftCfIni = 0.0;   // type 2: initial crest factor
    double dFirstLevel = 0.0;  // dB
    double dIniDrv = 0.0;      // initial drive rms, V
    // Latency of a new drive through the board: the response delay (board samples), the board
    // frame length (board samples) and the over-sampling ratio.
    uint64_t ui64RespDelay = 0;
    uint64_t ui64BoardFrame = 0;
    uint64_t ui64OvsRatio = 1;
};

// Turns the drive amplitude spectrum of the control into a continuous random drive: one block of
// m samples per hop with random phases, windowed and overlap-added with its neighbours, so each
// hop yields m/d new samples. Spectrum changes are ramped line by line; the output is limited
// by sigma clipping and the 10 V range, or, with crest-factor control, each block is shaped by
// clipping with the line amplitudes restored and placed at a random circular shift so the sum
// stays below a peak limit. A drive rms above the clip-abort level latches a stop.
//
// Threads: `Setup`, `Reset` and `Prefill` run on the control thread while the board is not
// streaming. `Generate` runs on the board's output thread; it never allocates, never waits for a
// lock and bounds its crest-factor search, so one call never takes long. `SetDriveSpec`
// (control thread) stages the new spectrum under a short lock; the output thread takes it at the
// start of its next hop when the lock is free at that moment, else one hop later. The status
// values are atomics that any thread may read.
class CRandomHwDrvGen final : public CRandomHwDriveSource {
public:
    // The crest-factor search of one hop is bounded so that a hop never holds the output
    // thread for long: one round of block shaping (at most 5 attempts of 12 transform pairs)
    // and shift trials that together look at no more than 16 blocks' worth
    // of samples (a trial stops at the first sample over the limit or over the best placement
    // so far). A search that finds no fit raises the crest-factor target by 0.1 for the
    // following hops; when the search ends without a fit the best placement found is taken and its sum
    // clamped to the peak limit.
    static constexpr int kSoftClipMaxRounds = 1;
    static constexpr size_t kSoftClipShiftBlocks = 16;
    static constexpr size_t kSoftClipMaxShiftTrials = 4096;  // per round, as the shaping allows
    static constexpr int kSoftClipBlockAttempts = 5;
    static constexpr int kSoftClipBlockIterations = 12;

    CRandomHwDrvGen() = default;
    CRandomHwDrvGen(const CRandomHwDrvGen&) = delete;
    CRandomHwDrvGen& operator=(const CRandomHwDrvGen&) = delete;
    ~CRandomHwDrvGen() override;

    // Sizes the generator (allocates); false, with the generator empty, for a test kind outside
    // 1 to 4, a transform size that is not a power of two, no observation lines or lines beyond
    // half the transform, no sampling rate, an over-sampling ratio or board frame of 0, or a
    // window without mean or bandwidth. The random sequence continues across set-ups.
    [[nodiscard]] bool Setup(const CRandomHwDrvGenSetup& setup);
    // Before each excitation: clears the synthesis state, takes the requested spectrum as the
    // current one and restarts the crest-factor control (keeping its limits when resuming).
    void Reset(bool bResume) noexcept;
    // Fills the overlap with d hops before the board starts, so the first served samples are
    // whole overlap-adds.
    void Prefill() noexcept;
    // Ends the crest-factor search of the running hop and of every later hop until `Reset`.
    void MarkEnded() noexcept { m_bStop.store(true, std::memory_order_relaxed); }

    // Control thread: a new amplitude spectrum (L lines from the first observation line) with
    // its narrow-band map (L values or empty), whether to ramp to it, whether the settling count
    // restarts, the level as an amplitude ratio and whether the crest-factor control refreshes
    // its rms estimate. False for spans of the wrong length.
    bool SetDriveSpec(std::span<const double> aAmp, std::span<const int64_t> aBandMap, bool bRamp,
                      bool bSettleRestart, double dLevelRatio, bool bCrestRefresh) noexcept;

    // Output thread: n drive samples (V) and n level-base samples (0 settled, 10 not), with the
    // drive rms, the limited flag of the last hop, the over-limit latch and whether the drive
    // settled during this call. False, nothing produced, for a missing output or no set-up.
    [[nodiscard]] bool Generate(size_t n, double* pDrive, double* pLevelBase, double* pRms, bool* pLimited,
                                bool* pOverLimit, bool* pNewlySettled, bool bPaused,
                                bool bStopping) noexcept override;

    // Crest-factor state carried by the control data of a resumed run.
    bool GetClipLimits(double* pPeakLimit, double* pCfTarget) const noexcept;
    void SetClipLimits(double dPeakLimit, double dCfTarget) noexcept;

    // Status (any thread).
    double GetDriveRms() const noexcept { return m_dDriveRms.load(std::memory_order_relaxed); }
    double GetCrestFactor() const noexcept { return m_dCrest.load(std::memory_order_relaxed); }
    bool IsReady() const noexcept { return m_bSettled.load(std::memory_order_acquire); }
    bool IsOverLimit() const noexcept { return m_bOverLimit.load(std::memory_order_relaxed); }
    // Shift trials and rounds of the last crest-factor search.
    size_t GetLastShiftTrials() const noexcept { return m_nLastTrials.load(std::memory_order_relaxed); }
    int GetLastRounds() const noexcept { return m_iLastRounds.load(std::memory_order_relaxed); }
    double GetPeakLimit() const noexcept { return m_dPeakLimitPub.load(std::memory_order_relaxed); }
    size_t GetHopSize() const noexcept { return m_nHop; }
    size_t GetSegmentNum() const noexcept { return m_nSeg; }
    double GetRampFactor() const noexcept { return m_dRampUp; }
    size_t GetSettleHops() const noexcept { return m_nSettleHops; }

    // One ramp step of the current spectrum c towards the requested r, each line by at most
    // the factor v; lines whose band changed or that lie in a band jump. True when no line
    // changed (the ramp is complete).
    static bool RampSpec(std::span<double> aCur, std::span<const double> aReq, std::span<int64_t> aOldMap,
                         std::span<const int64_t> aNewMap, double dRampUp) noexcept;

private:
    void LclTakeStaged() noexcept;
    void LclApplySpec(bool bRamp, bool bSettleRestart, double dLevelRatio, bool bCrestRefresh) noexcept;
    bool LclHop(bool bPaused, bool bStopping, bool bToRing) noexcept;
    bool LclRandomHop() noexcept;
    void LclFinishHop(bool bPaused, bool bStopping) noexcept;
    void UpdateClipLevel(bool bForced) noexcept;
    void LclPublishClip() noexcept;
    void LclRefreshSoftSpec() noexcept;
    bool SoftClipHop() noexcept;
    bool SoftClipBlock() noexcept;
    void RandomPhaseBlock() noexcept;
    bool TryShifts(size_t* pBudget, double* pBestPeak, size_t* pBestShift) noexcept;
    // Largest |overlap + shifted windowed candidate| over the overlap part, stopping once it
    // passes dStopAbove; *pSamples receives the samples looked at.
    double LclOverlapPeak(size_t nShift, double dStopAbove, size_t* pSamples) const noexcept;
    static void LclBlockStats(const double* p, size_t n, double* pPeak, double* pCrest) noexcept;

    // Set-up.
    int32_t m_iTestKind = 1;
    double m_dFs = 0.0;
    size_t m_nFft = 0;
    size_t m_nFirst = 0;
    size_t m_nLines = 0;
    size_t m_nSeg = 8;
    size_t m_nHop = 0;
    double m_dRampUp = 1.0;
    size_t m_nSettleHops = 0;
    int32_t m_iClipType = 0;
    double m_dClipSigma = 0.0;
    double m_dClipVoltage = 0.0;
    double m_dClipAbortRat = 0.0;
    double m_dSoftCfIni = 0.0;
    double m_dFirstLevelRatio = 1.0;
    double m_dIniDrv = 0.0;
    std::vector<double> m_aWindow;  // Hanning × the scale that makes the overlap-add power-true
    CRandomHwRealFft m_fft;

    // Synthesis (output thread after set-up).
    std::vector<double> m_aReq, m_aCur;  // L
    std::vector<int64_t> m_aMapNew, m_aMapOld;
    common::CDataArrayFloatT<double> m_aAmp;  // L: current amplitudes for the phase draw
    common::CDataArrayCplxT<double> m_aSpec;  // L
    std::vector<double> m_aBlock;             // N
    std::vector<double> m_aOverlap;           // N, circular
    std::vector<double> m_aRing;              // N, circular
    size_t m_nRot = 0;
    size_t m_nOvlPos = 0;
    size_t m_nWrite = 0;
    size_t m_nRead = 0;
    size_t m_nAvail = 0;
    std::vector<double> m_aHistRms, m_aHistPeak;  // 2d hops, newest first
    bool m_bLimited = false;
    bool m_bRampPending = false;
    size_t m_nSettleCount = 0;
    unsigned int m_uiSeed = 6;  // one sequence for the life of the process

    // Crest-factor control (clipping type 2).
    std::vector<double> m_aSoft;  // lines 0 … last observation line
    std::vector<double> m_aSoftRe, m_aSoftIm;
    std::vector<double> m_aCand;         // unwindowed candidate block
    std::vector<double> m_aBestCand;     // the candidate of the best placement so far
    bool m_bSoftClamped = false;         // the last hop's sum was clamped to the peak limit
    std::vector<double> m_aX0, m_aWork;  // N
    std::vector<double> m_aLineRe, m_aLineIm;
    double m_dRmsEst = 0.0;
    double m_dCfTarget = 0.0;
    double m_dLevelRatio = 1.0;
    double m_dPeakLimit = 0.0;
    double m_dHeldLimit = 0.0;
    int m_iLowerCount = 0;
    double m_dClipFactor = 1.5;
    double m_dClipThreshold = 0.0;
    bool m_bRmsRefresh = false;

    // Hand-over from the control thread: staged under the lock, taken with try_lock.
    std::mutex m_mtxStage;
    bool m_bStaged = false;
    std::vector<double> m_aStageAmp;
    std::vector<int64_t> m_aStageMap;
    bool m_bStageMap = false;
    bool m_bStageNoRamp = false;
    bool m_bStageSettle = false;
    bool m_bStageCrest = false;
    double m_dStageLevel = 1.0;

    // Status.
    std::atomic<double> m_dDriveRms{0.0};
    std::atomic<double> m_dCrest{0.0};
    std::atomic<bool> m_bSettled{false};
    std::atomic<bool> m_bOverLimit{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dPeakLimitPub{0.0};
    std::atomic<double> m_dHeldLimitPub{0.0};
    std::atomic<double> m_dCfTargetPub{0.0};
    std::atomic<size_t> m_nLastTrials{0};
    std::atomic<int> m_iLastRounds{0};
};

}  // namespace j5_plus::random_hw
