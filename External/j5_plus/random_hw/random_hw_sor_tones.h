#pragma once

#include "com_def/com_def_ctrl_unit_info.h"
#include "com_sine/com_sine_def_prof.h"
#include "common/unit_ctrl.h"
#include "random_hw/random_hw_sor_tone.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace j5_plus::random {
class CRandomDef;
class CRandomCtrlDataSorTones;
}  // namespace j5_plus::random

namespace j5_plus::random_hw {

// The tone rows of one drive frame, written by `OutputFrame`: one row per tone of the frame's
// length for frequency, reference level, drive amplitude and envelope, the sum of the tones
// and the level tag of every sample. The output path carries them with the drive (through its
// rate converters and frame store) so that each response block can be measured with the rows
// that produced it.
struct CRandomHwSorFrame {
    size_t nLen = 0;
    std::span<double* const> aFreq;
    std::span<double* const> aLevel;
    std::span<double* const> aDriveAmp;
    std::span<double* const> aEnvelope;
    double* pToneSum = nullptr;
    uint32_t* pLevelTag = nullptr;
};

// The rings that `MeasureFrame` reads one response block from: the response of every used
// channel (in used-channel order) and the tone rows as they came back with it, each a ring of
// `nRingLen` samples.
struct CRandomHwSorRing {
    size_t nRingLen = 0;
    std::span<const double* const> aResp;
    std::span<const double* const> aFreq;
    std::span<const double* const> aLevel;
    std::span<const double* const> aDriveAmp;
    std::span<const double* const> aEnvelope;
    const uint32_t* pLevelTag = nullptr;
};

// The tones' part of the run-time status.
struct CRandomHwSorTonesStatus {
    bool bActive = false;         // started by the run loop and enabled by the operator
    double dBaseFreq = 0.0;       // Hz: the first tone's frequency over its ratio
    uint32_t ui32SwTimes = 0;     // completed sweeps
    uint32_t ui32SwTimesAll = 0;  // sweep starts, reversals and cancellations included
    int32_t iDirection = 1;       // 1 up, 2 down
    uint32_t ui32Elapsed = 0;     // s of counted test time
    bool bCounting = false;       // the test time advanced in the last frame
    bool bTurn = false;
    int32_t iTurnElapsed = 0;  // s of the turn interval gone
    double dSwSpeedMag = 1.0;
    bool bPause = false;
    uint64_t ui64PausedSamples = 0;
    bool bAlarm = false;
    bool bAbort = false;
    bool bForceReverse = false;
    bool bForceNextSweep = false;
    bool bFixed = false;  // tones that do not sweep
    common::CUnitCtrl::UNIT_CODE eUnitCode = common::CUnitCtrl::UNIT_CODE_NONE;
    int32_t iCtrlState = 5;  // equalisation state, 5 when none runs
};

// The sine tones of a sine-on-random test: one sweep of a base frequency shared by every tone
// (each at its own frequency ratio, with its own amplitude profile), the level ramps and the
// tone equalisation, the synthesis of the tone sum that the output path adds to each random
// drive frame, the measurement and removal of the tones in each response block, the lines the
// tones cross (which the random control leaves out), and the tone alarms and aborts.
//
// Owned by the engine object. Threads: `OutputFrame` runs on the board's output thread;
// `MeasureFrame`, `SetDriveResponse`, `SetDriveSpectrum` and `SetMeasureRequest` on the
// thread that takes the response blocks (the control thread); the switches, the deferred level
// request and the status reads on the server's threads. `Setup`, `Reset`, `SetLevel` (not
// deferred), `FromCtrlData` and `SetEqRestart` run while no frame is produced. The two frame
// paths meet through atomics (level tag, measured frequencies, equalisation hand-shake, flags)
// and the control point's transfer magnitude, which the output side copies under `m_mtxXfr`
// with a `try_lock` that gives up (it then keeps its previous copy). `Setup` allocates; every
// other member works in the buffers it sized.
class CRandomHwSorTones final {
public:
    // The level tag is 28 bits; this bit marks a sample whose tones have not settled after a
    // level change.
    static constexpr uint32_t kTagMask = 0x0FFFFFFF;
    static constexpr uint32_t kTagUnsettled = 0x10000000;

    CRandomHwSorTones();
    CRandomHwSorTones(const CRandomHwSorTones&) = delete;
    CRandomHwSorTones& operator=(const CRandomHwSorTones&) = delete;
    ~CRandomHwSorTones();

    // Builds the tones of `def` on the analysis frame (fs and df in Hz, first analysis line,
    // line count) and starts the sweep from its beginning at the applied level. False on a bad
    // frame or a tone profile of fewer than two points; the component is then reset.
    [[nodiscard]] bool Setup(const random::CRandomDef& def, double dFs, double dDeltaF,
                             uint64_t ui64FirstLine, uint64_t ui64LineNum);
    // Empties everything: direction 1, level ratios and speed magnification 1.0, enabled, all
    // tones off, equalisation state 1, level tag kept to its lowest bit.
    void Reset();

    // Sets the requested and applied level ratio and starts the tones again (stopped until the
    // run loop starts them). With `bRestart` the sweep starts from its beginning; otherwise
    // the tones stay where they are with the levels of the new ratio.
    void SetLevel(bool bRestart, double dRatio);
    // A level command: deferred while the excitation runs (the next output frame ramps to it),
    // otherwise `SetLevel` without restart.
    void SetRequestedLevel(double dRatio, bool bDeferred);
    // The next `SetLevel` without restart ends a running equalisation (a run resumed from
    // control data).
    void SetEqRestart() { m_bEqRestart = true; }

    // One drive frame: the tone rows, the tone sum and the level tags of `frame`. `bHold` takes
    // the tones out (the output is not at full steady level, or a stop or clip is pending).
    // `aLimitSpec` (per analysis line, may be empty) and `aToneLine` (each tone's absolute
    // analysis line, may be empty: then taken from its frequency) feed the drive limit.
    // `*pbTestOver` reports that the test time of the tones is over. False, nothing written,
    // when the frame's rows are missing or shorter than its length.
    bool OutputFrame(const CRandomHwSorFrame& frame, bool bHold, bool* pbTestOver,
                     std::span<const double> aLimitSpec, std::span<const int64_t> aToneLine) noexcept;

    // One response block of `nLen` samples from sample `nStart` of the rings: copies the
    // response rows into `aRespOut` (one row of at least `nLen` per used channel) and takes
    // the tones out of it, marks the lines the tones crossed in `aLineMask` (one per analysis
    // line; cleared first with `bUpdate`), and with `bUpdate` updates the control amplitudes,
    // corrections, alarms and the equalisation. False, when a sample was produced under
    // another level than the present one or before the tones settled (the caller then has no
    // block), or when the rings do not fit.
    [[nodiscard]] bool MeasureFrame(std::span<double* const> aRespOut, std::span<uint8_t> aLineMask,
                                    const CRandomHwSorRing& ring, size_t nStart, size_t nLen,
                                    bool bUpdate) noexcept;

    // After a control step with a new measurement: the control point's transfer magnitude (L
    // values) and the transfer functions of the used channels (C × L, row by row, real and
    // imaginary parts). False, nothing kept, on other lengths.
    bool SetDriveResponse(std::span<const double> aCtrlXfr, std::span<const double> aXfrRe,
                          std::span<const double> aXfrIm);
    // The drive amplitude per analysis line, whenever the drive synthesis takes a new spectrum.
    bool SetDriveSpectrum(std::span<const double> aDriveAmp);
    // The control produced a new measurement, which the equalisation waits for.
    void SetMeasureRequest(bool bNew) noexcept;

    // --- Switches (server threads); each returns whether it was taken. All but
    // `SetSweepEnable` and `Resume` are refused for tones that do not sweep, and unless the
    // tones are started and enabled, not paused, without a pending reverse or cancel and
    // outside a turn. ---
    bool RequestCancel() noexcept;
    // Only for the round-trip direction modes.
    bool RequestReverse() noexcept;
    bool RequestPause() noexcept;
    // Whenever paused (sweeping tones).
    bool Resume() noexcept;
    // The operator's bit (`bOperator`) or the run loop's; refused when already so.
    bool SetSweepEnable(bool bOperator, bool bEnable) noexcept;

    // --- Reads. ---
    void GetStatus(CRandomHwSorTonesStatus* pStatus) const noexcept;
    // One tone's status (its window flag shows only while the sweep is armed) and its per-channel
    // amplitudes. False for a tone that does not exist.
    bool GetToneStatus(size_t nTone, CRandomHwSorToneStatus* pStatus,
                       std::span<double> aChAmp) const noexcept;
    bool IsAlarm() const noexcept { return m_bAlarm.load(std::memory_order_relaxed); }
    bool IsAbort() const noexcept { return m_bAbort.load(std::memory_order_relaxed); }
    // Stepped since the last `SetLevel`.
    bool IsSweepRunning() const noexcept { return m_bSweepRunning.load(std::memory_order_relaxed); }
    bool IsPause() const noexcept { return m_bPause.load(std::memory_order_relaxed); }
    bool IsTestTimeOver() const noexcept { return m_bTestOver.load(std::memory_order_relaxed); }
    bool IsFixed() const noexcept { return m_iSweepMode == 3; }
    // The first sweep started from the begin frequency; excitation start clears the mark.
    bool IsBeginFreqUsed() const noexcept { return m_bBeginFreqUsed.load(std::memory_order_relaxed); }
    void ClearBeginFreqUsed() noexcept { m_bBeginFreqUsed.store(false, std::memory_order_relaxed); }
    // Elapsed test seconds and whether the last frame counted them.
    uint32_t GetElapsed(bool* pbCounted) const noexcept;
    int32_t GetEqState() const noexcept { return m_iEqState.load(std::memory_order_relaxed); }
    // Every tone of the last measured block was either absent or found and taken out.
    bool IsLastBlockClean() const noexcept { return m_bLastClean.load(std::memory_order_relaxed); }
    int32_t GetDirection() const noexcept { return m_iDirection.load(std::memory_order_relaxed); }
    uint32_t GetSwTimes() const noexcept { return m_ui32SwTimes.load(std::memory_order_relaxed); }
    uint32_t GetSwTimesAll() const noexcept { return m_ui32SwTimesAll.load(std::memory_order_relaxed); }
    double GetBaseFreq() const noexcept { return m_dBaseFreqPub.load(std::memory_order_relaxed); }
    size_t GetToneNum() const noexcept { return m_nTone; }
    size_t GetChNum() const noexcept { return m_nCh; }
    uint32_t GetLevelTag() const noexcept { return m_ui32Tag.load(std::memory_order_relaxed); }
    double GetAppliedLevel() const noexcept { return m_dApplied; }

    // The sweep state for a stored run, and its restore (false when fs truncates to 0).
    bool ToCtrlData(random::CRandomCtrlDataSorTones* pData) const;
    bool FromCtrlData(const random::CRandomCtrlDataSorTones& data);

    // Sweep rate: (ln(high / low) for a logarithmic sweep, high − low otherwise) / speed with
    // speed mode 1 (s per sweep); ln(speed) or speed with speed mode 2; 0 when low or high is 0.
    static double SweepRate(int32_t iSweepMode, int32_t iSpeedMode, double dLow, double dHigh,
                            double dSpeed) noexcept;
    // One step of the tone equalisation from level o towards x (maximum step B as a ratio);
    // true when x is reached.
    static bool RampEqLevel(double* pdLevel, double dTarget, double dMaxStep, bool* pbNear) noexcept;

private:
    struct CToneSweep {
        double dRatio = 0.0;     // frequency ratio to the base
        double dLevelRat = 0.0;  // level ratio (tones that do not sweep)
        double dIniPhase = 0.0;
        std::vector<double> aProfFreq;  // breakpoint rows of the profile
        std::vector<double> aProfLevel;
        com_sine::CComSineDefProf prof;  // carries the interpolation kind
        double dBegin = 0.0;
        double dLow = 0.0;
        double dHigh = 0.0;
        size_t nSegLo = 0;
        size_t nSegHi = 1;
        double dNext = 0.0;
        double dTarget = 0.0;  // profile level at the next frequency
        double dCur = 0.0;
        double dCurLevel = 0.0;
        double dEqLevel = 0.0;
        double dSavedNext = 0.0;
        double dSavedLevel = 0.0;
        double dCtrlAmp = 0.0;  // measuring side
        double dExpect = 0.0;   // measuring side: expected amplitude of the last acceptance test
    };

    void LclRestart() noexcept;
    // Every tone at the end of its range that the present direction starts from.
    void LclToStartEnd() noexcept;
    void LclFindSegments() noexcept;
    bool LclProfileLevels() noexcept;
    // Returns true when the sweep stepped; `*pbEnd` tells that it reached its end.
    bool LclStepSweep(uint64_t ui64Samples, bool* pbEnd) noexcept;
    void LclSweepEnd() noexcept;
    void LclStartTurnOrRestart() noexcept;
    void LclEqualize(bool* pbMark) noexcept;
    double LclShutdownStep() const noexcept;
    void LclPublish() noexcept;
    bool LclSwitchAllowed() const noexcept;
    void LclMarkToneLines(std::span<uint8_t> aMask, double dLow, double dHigh) const noexcept;

    // --- Set-up. ---
    double m_dFs = 0.0;
    uint64_t m_ui64Fs = 0;  // fs truncated, for whole seconds
    double m_dDeltaF = 0.0;
    uint64_t m_ui64FirstLine = 0;
    uint64_t m_ui64LineNum = 0;
    size_t m_nCh = 0;
    size_t m_nTone = 0;
    size_t m_nBlockMax = 0;  // longest response block: fs / df
    int32_t m_iSweepMode = 0;
    int32_t m_iDirectMode = 0;
    int32_t m_iTestTimeMode = 0;
    uint32_t m_ui32TestTime = 0;
    uint32_t m_ui32TurnInterval = 0;
    bool m_bBeginFreqEnable = false;
    double m_dFixedBaseFreq = 0.0;  // tones that do not sweep
    double m_dFixedBaseLevel = 0.0;
    double m_dRate = 0.0;
    double m_dShutdownCycle = 0.0;
    double m_dShutdownMin = 0.0;
    double m_dShutdownMax = 0.0;
    bool m_bEqEnable = false;
    double m_dEqMaxStep = 1.0;  // ratio
    double m_dEqIniLevel = 1.0;
    com_def::CComDefCtrlUnitInfo m_unitInfo;
    std::vector<common::CUnitCtrl::DIM_CODE> m_aDim;  // per breakpoint of tone 0's profile
    std::vector<CToneSweep> m_aSweep;
    std::unique_ptr<CRandomHwSorTone[]> m_pTone;

    // --- Output side. ---
    double m_dApplied = 1.0;
    double m_dSwSpeedMag = 1.0;
    uint64_t m_ui64ElpSamples = 0;
    uint64_t m_ui64Accum = 0;
    uint64_t m_ui64TurnSamples = 0;
    bool m_bArmed = false;
    bool m_bReversalHold = false;
    bool m_bLevelChanged = false;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    bool m_bTurn = false;
    bool m_bAllSteady = false;
    bool m_bAllOff = true;
    bool m_bNear = false;
    bool m_bEqRestart = false;
    std::vector<double> m_aXfrOut;  // the output side's copy of the control point's magnitude

    // --- Shared between the threads. ---
    std::atomic<double> m_dRequested{1.0};
    std::atomic<uint32_t> m_ui32Tag{0};
    std::atomic<uint32_t> m_ui32Confirmed{0};
    std::atomic<bool> m_bToneEnb{true};
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bReverseReq{false};
    std::atomic<bool> m_bCancelReq{false};
    std::atomic<bool> m_bMeasured{false};  // a measurement completed since the last frame
    std::atomic<bool> m_bAlarm{false};
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bTestOver{false};
    std::atomic<bool> m_bSweepRunning{false};
    std::atomic<bool> m_bBeginFreqUsed{false};
    std::atomic<bool> m_bStepPending{false};
    std::atomic<bool> m_bNewMeasEq{false};      // for the next equalisation step
    std::atomic<bool> m_bNewMeasAccept{false};  // for the next acceptance test
    std::atomic<int32_t> m_iEqState{1};
    std::atomic<int32_t> m_iDirection{1};
    std::atomic<uint32_t> m_ui32SwTimes{0};
    std::atomic<uint32_t> m_ui32SwTimesAll{0};
    std::atomic<uint32_t> m_ui32ElpSec{0};
    std::atomic<bool> m_bCounted{false};
    std::atomic<bool> m_bLastClean{false};
    std::atomic<bool> m_bTurnPub{false};
    std::atomic<bool> m_bArmedPub{false};
    std::atomic<uint64_t> m_ui64TurnSamplesPub{0};
    std::atomic<uint64_t> m_ui64ElpSamplesPub{0};
    std::atomic<uint64_t> m_ui64PausedSamples{0};
    std::atomic<bool> m_bForceReversePub{false};
    std::atomic<bool> m_bForceNextSweepPub{false};
    std::atomic<double> m_dBaseFreqPub{0.0};
    std::atomic<size_t> m_nSeg0Pub{0};
    std::unique_ptr<std::atomic<double>[]> m_pMeasFreq;  // per tone
    // Per tone, published with each equalisation step (before `m_bStepPending`, release): the
    // amplitude the step should bring (0: nothing to test) and how far the step has come
    // towards the tone's level (expected / level).
    std::unique_ptr<std::atomic<double>[]> m_pExpect;
    std::unique_ptr<std::atomic<double>[]> m_pProgress;

    // --- Measuring side. ---
    uint32_t m_ui32AcceptCount = 0;
    std::vector<double> m_aDriveLine;  // L
    std::vector<double> m_aChXfr;      // C × L
    std::vector<const double*> m_aChXfrRow;
    std::vector<double> m_aWork;  // 4 × N × block
    std::vector<const double*> m_aRespRowTmp;

    // The control point's transfer magnitude handed from the control thread to the output side.
    mutable std::mutex m_mtxXfr;       // guards `m_aXfrShared` and `m_bXfrNew`
    std::vector<double> m_aXfrShared;  // L
    bool m_bXfrNew = false;
};

}  // namespace j5_plus::random_hw
