#pragma once

#include "com_def/comdef_system_const.h"
#include "common/mat_mrf.h"
#include "random_hw/random_hw_ope_cmd.h"
#include "random_hw/random_hw_ror_nbr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace j5_plus::j5_hw {
class CJ5HwDevCtrl;
}

namespace j5_plus::random {
class CRandomCtrlDataRorNbr;
class CRandomCtrlDataSorTones;
class CRandomData;
class CRandomDef;
class CRandomOpeStat;
}  // namespace j5_plus::random

// The components that the random engine runs frame by frame, as the engine object
// `CJ5RandomOpeCtrl` sees them: the control numerics with the frame path, the sine-on-random
// tones and what the random-on-random bands take from their definition. The engine owns one set
// (`CRandomHwOpeParts`) and calls them from the threads named on each operation; a component
// that a test needs but the set lacks makes that test refuse to begin (or to set up), never
// crash. Per-frame operations are `noexcept` and must not allocate, lock for long or log.
namespace j5_plus::random_hw {

// The settings a test derives from its definition at test begin, plus the board sizes that
// the control thread's board set-up adds. Filled by the engine; read-only for the parts.
struct CRandomHwRunSettings {
    int32_t iTestKind = 1;  // 1 random, 2 sine-on-random, 3 random-on-random, 4 extended
    bool bInfinite = false;
    uint32_t ui32TestTime = 0;  // s; 0 when infinite
    int32_t iClipType = 0;      // 1 sigma clipping, 2 crest-factor control
    double dClipVoltage = 0.0;  // V
    double dClipAbortRat = 0.0;
    double dMaxOverlapRat = 0.0;
    double dShutdownTime = 0.0;  // s
    bool bHpf = false;
    double dHpfCutoff = 0.0;  // Hz
    size_t nUseCh = 0;
    std::vector<uint64_t> aUseChIndex;  // used channels by position in the definition's list
    std::vector<double> aSensFactor;    // per used channel: 1 / sensitivity, with polarity
    com_def::comdefsystemconst::FSAMP eFsamp{};
    double dFs = 0.0;           // control sampling rate, Hz
    double dDeltaF = 0.0;       // line spacing, Hz
    uint64_t ui64Nline = 0;     // analysis lines
    size_t nNsamp = 0;          // analysis frame length, samples
    uint64_t ui64ObsFirst = 0;  // observation range, line indices, both included
    uint64_t ui64ObsLast = 0;
    size_t nObsWidth = 0;
    bool bRmtCtrl = false;
    bool bLevelSchedule = false;
    bool bSor = false;
    size_t nTones = 0;
    size_t nBands = 0;  // extended random-on-random: band groups

    // Board set-up (control thread), before the set-ups of the drive source and frame path.
    common::matmrf::OVS_RAT eOvsRat{};
    size_t nFrames = 16;            // DMA ring frames
    size_t nFrameLen = 0;           // board frame length, board-rate samples (20 ms, at least 144)
    size_t nRespDelay = 0;          // board-rate samples between a drive sample and its response
    std::vector<size_t> aInpOrder;  // element k: input configuration index of board input k
};

// One analysis block, from the input ring to the control step. The engine sizes it at test
// begin (one row of the analysis frame length per used channel) and reuses it every block.
struct CRandomHwBlock {
    std::vector<std::vector<double>> aResp;      // raw response, per used channel
    std::vector<std::vector<double>> aRespCtrl;  // response for the control (tones taken out)
    std::vector<double> aInLevel;                // per used channel: block rms / channel factor
    std::vector<double> aLevelCheck;             // ramp level plus settling mark per sample
    std::vector<double> aDrive;                  // drive as sent
    std::vector<double> aRandDrive;              // random drive before filter, tones and ramp
};

// What one drive update reported.
struct CRandomHwOpeDriveResult {
    bool bCtrlRunning = false;    // control phase 5: the stable flag
    bool bSettleRestart = false;  // the new drive must settle before blocks count again
    bool bInitialDrive = false;   // take the output down and hand the drive over first
    bool bFullLevel = false;      // control phase 5 at 0 dB
};

// What one control step reported.
struct CRandomHwOpeFrameResult {
    bool bLoopCheck = false;  // either loop-check flag of the control step
    bool bOverload = false;   // an input overloaded
    bool bAbort = false;      // rms or tolerance abort of the control step
    bool bAlarm = false;      // rms or tolerance alarm
    bool bChAbort = false;    // an input channel reached its abort level
};

// One used input channel as the status shows it.
struct CRandomHwChCheck {
    int32_t iInpChStat = 1;  // 1 normal
    double dRms = 0.0;
    bool bAlarmU = false, bAlarmL = false, bAlarmR = false;
    bool bAbortU = false, bAbortL = false, bAbortR = false;
    bool bLimitU = false, bLimitR = false, bLimitP = false;
};

// The check results and drive values that the status writer publishes. The engine sizes
// `aCh` to the used channels once; the parts fill it in place.
struct CRandomHwCheckStatus {
    bool bAlarm = false;  // any alarm of the control step
    bool bAbort = false;  // any abort of the control step
    bool bLimit = false;  // a monitor limit lowers the target
    double dRefRms = 0.0;
    double dRefRmsLimited = 0.0;
    double dRespRms = 0.0;
    bool bAlarmU = false, bAlarmL = false, bAlarmR = false;
    bool bAbortU = false, bAbortL = false, bAbortR = false;
    double dDriveRms = 0.0;
    double dDriveCf = 0.0;
    bool bOverClip = false;
    bool bBandAlarm = false;  // a random-on-random band's tolerance
    bool bBandAbort = false;
    std::vector<CRandomHwChCheck> aCh;
};

// Control numerics and frame path of a random run: the measurement set-up, the PSD control
// core with its checks, the drive generator, the input ring, the drive output stage with its
// frame store, the auxiliary level outputs and the amplitude probability.
//
// Threads: set-up calls from the caller's thread (test begin) or the control thread (board
// set-up); run calls from the control thread; `OnOutFrame` from the board's wave-out thread and
// `OnInFrame` from its wave-in thread; `SetLevel` from any thread.
class CRandomHwCtrlParts {
public:
    CRandomHwCtrlParts() = default;
    CRandomHwCtrlParts(const CRandomHwCtrlParts&) = delete;
    CRandomHwCtrlParts& operator=(const CRandomHwCtrlParts&) = delete;
    virtual ~CRandomHwCtrlParts();

    // ---- Set-up ----

    // Test begin: the control core from the definition, the engine's status and data (a
    // resumed run hands its stored status in). False refuses the test.
    [[nodiscard]] virtual bool SetupCtrlCore(const random::CRandomDef& def, const CRandomHwRunSettings& set,
                                             const random::CRandomOpeStat& stat,
                                             const random::CRandomData& data) = 0;
    // Board set-up: the drive source, then the frame path, with the board sizes in `set`.
    [[nodiscard]] virtual bool SetupDriveSource(const random::CRandomDef& def,
                                                const CRandomHwRunSettings& set, bool bResume) = 0;
    [[nodiscard]] virtual bool SetupFramePath(const random::CRandomDef& def,
                                              const CRandomHwRunSettings& set) = 0;
    // Amplitude probability of the responses and the drive: on with the amplitude axis scaled
    // by `dMaxRefRms`, the analysis time (s) and the analysed channels (positions among the used
    // channels); off when `bEnable` is false.
    virtual void SetupAmpProb(bool bEnable, double dMaxRefRms, uint32_t ui32AnalysisTime,
                              std::span<const size_t> aAnaCh) = 0;

    // ---- Control core (control thread, except `SetLevel`) ----

    // Starts a run in its first control phase, or in equalisation with a held transfer
    // function; `bKeep` keeps the band flags. False before set-up.
    [[nodiscard]] virtual bool Restart(bool bKeep, double dLevel, double dWiden, double dBaseFreq,
                                       std::span<const double> aBandFreq) = 0;
    // Resumes from the correction and long-term spectra of stored measured data.
    [[nodiscard]] virtual bool Resume(const random::CRandomData& data) = 0;
    // Level (dB) and tolerance widening (dB) requested; any thread.
    virtual void SetLevel(double dLevel, double dWiden) = 0;
    // The level and widening the core holds (a posted request included).
    virtual void GetLevel(double* pdLevel, double* pdWiden) const = 0;
    virtual void DropXfr() = 0;
    virtual bool IsXfrHeld() const = 0;
    virtual int32_t GetPhase() const = 0;
    virtual bool IsFullLevelCtrl() const = 0;
    // Zeroes the averaged spectra of the control step before a run.
    virtual void ClearAverages() = 0;
    // The core's drive amplitude and band index over the observation lines.
    virtual void GetObsRange(std::span<double> aDriveAmp, std::span<int64_t> aBandMap) const = 0;
    // Once per pass: true when a new drive amplitude spectrum was computed into the spans.
    [[nodiscard]] virtual bool UpdateDrive(std::span<double> aDriveAmp, std::span<int64_t> aBandMap,
                                           bool bNewResult, bool bBandMoved,
                                           CRandomHwOpeDriveResult* pResult) noexcept = 0;
    // One analysis block; true when it completed a control step. `aSorMask` marks the lines the
    // tones sweep (empty without tones); `bToneReady` tells whether the tones are ready.
    [[nodiscard]] virtual bool CtrlFrame(const random::CRandomDef& def, CRandomHwBlock& block, bool bInhibit,
                                         std::span<const uint8_t> aSorMask, bool bToneReady,
                                         CRandomHwOpeFrameResult* pResult) noexcept = 0;
    virtual void ResetBandK() = 0;
    // Random-on-random: where the bands stand, which may move, and the reference without them.
    virtual void SetBaseFreq(double dHz) = 0;
    virtual void SetBandFreq(size_t nBand, double dHz) = 0;
    virtual void SetBandActive(size_t nBand, bool bActive) = 0;
    virtual void SetSweepEnableEngine(bool bEnable) = 0;
    virtual void SetSweepEnableOperator(bool bEnable) = 0;
    virtual bool GetSweepEnableOperator() const = 0;
    virtual void MergeWithoutBands() = 0;
    // Sine-on-random: the control transfer magnitude and transfer functions of the last step.
    virtual void GetCtrlXfr(std::span<double> aCtrlXfr, std::span<double> aXfrRe,
                            std::span<double> aXfrIm) const = 0;

    // ---- Drive source (control thread) ----

    // Clears the synthesis state before a run; `bResume` keeps the crest-factor state.
    virtual void ResetDriveSource(bool bResume) = 0;
    // Hands a new drive spectrum to the drive generator, at the level `dLevel` (dB); `bRamp`
    // false replaces the drive at once (the output is down), true ramps towards it.
    virtual void SetDriveSpec(std::span<const double> aDriveAmp, std::span<const int64_t> aBandMap,
                              bool bRamp, bool bSettleRestart, double dLevel) noexcept = 0;
    // The level changed: the next hand-over refreshes the drive level.
    virtual void MarkLevelChanged() = 0;
    virtual void ForceDriveRefresh() = 0;
    virtual void ClearCachedPhase() = 0;
    // Fills the synthesis ahead of the first output frames.
    virtual void Prefill() = 0;
    virtual bool IsDriveReady() const noexcept = 0;
    virtual void MarkDriveEnded() = 0;
    // Crest-factor control: the held peak limit and the crest-factor target.
    virtual void GetClipLimits(double* pdPeak, double* pdCf) const = 0;
    virtual void SetClipLimits(double dPeak, double dCf) = 0;

    // ---- Frame path ----

    // Before each run: frame store, output stage and input ring back to their start.
    virtual void ResetFramePath() = 0;
    // Board wave-out thread: fills frame `nFrame` of the output ring and reports the ramp
    // state of the output stage (1 stopped, 2 rising, 3 full level, 4 falling).
    virtual bool OnOutFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop,
                            int32_t* piRampState) noexcept = 0;
    // Board wave-in thread: takes frame `nFrame` of the input ring.
    virtual bool OnInFrame(int32_t* pi32Buf, size_t nFrame, bool bPause, bool bStop) noexcept = 0;
    // The ramp state the output stage reported last (1 to 4).
    virtual int32_t GetRampState() const noexcept = 0;
    // The next analysis block, waiting for it a few milliseconds; false without one.
    [[nodiscard]] virtual bool GetBlock(const random::CRandomDef& def, CRandomHwBlock& block,
                                        bool bDiscard) noexcept = 0;
    // Control-rate samples taken so far.
    virtual uint64_t GetSampleCount() const noexcept = 0;
    // Drive output stage: over-clip and abort (drive rms at the abort limit) flags.
    virtual void GetDriveFlags(bool* pbOverClip, bool* pbAbort) const noexcept = 0;
    // Auxiliary level outputs from the status (`LclAuxLevelOut`) and all back to 0.
    [[nodiscard]] virtual bool AuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef& def,
                                           const random::CRandomOpeStat& stat) = 0;
    [[nodiscard]] virtual bool ClearAuxLevelOut(j5_hw::CJ5HwDevCtrl& dev, const random::CRandomDef& def) = 0;

    // ---- Amplitude probability ----

    virtual void SetAmpProbAccum(bool bOn) = 0;
    // Rescales the amplitude axis to the linear level times the maximum reference rms.
    virtual void RescaleAmpProb(double dLinLevel) = 0;
    // Response crest factors of the analysed channels, in list order.
    virtual void GetCrestFactors(std::span<double> aCf) = 0;

    // ---- Results ----

    // Any thread: a consistent copy of what the control step published last.
    virtual void GetCheckStatus(CRandomHwCheckStatus* pStatus) const = 0;
    // Any thread: the tolerance records of the reference, its bands and the channels into the
    // status (the caller holds the status's lock).
    virtual void CopyTolStatus(random::CRandomOpeStat* pStat) const = 0;
    // Measured data from the control: spectra, channel rows, long-term spectra and control
    // ratio; with `bWithRef` the moving reference and its tolerance lines too.
    [[nodiscard]] virtual bool FillOpeData(random::CRandomData* pData, bool bWithRef) = 0;
    // Amplitude-probability data at the level ratio.
    [[nodiscard]] virtual bool FillAmpProb(random::CRandomData* pData, double dLevelRatio) = 0;
};

// What the tones report for the status, once per status refresh (control thread).
struct CRandomHwSorStatus {
    bool bActive = false;
    double dBaseFreq = 0.0;
    uint32_t ui32SwTimes = 0;
    uint32_t ui32SwTimesAll = 0;
    int32_t iDirection = 1;
    uint32_t ui32Elapsed = 0;  // s
    bool bInElpCount = false;
    bool bTurn = false;
    bool bTurnPause = false;
    uint32_t ui32TurnPauseElp = 0;
    double dSwSpeedMag = 1.0;
    bool bSwFix = false;
    uint32_t ui32SwFixElp = 0;
    bool bForceReverse = false;
    bool bForceNextSweep = false;
    bool bAlarm = false;
    bool bAbort = false;
    int32_t iUnitCode = 0;
    int32_t iCtrlState = 0;
    struct CTone {
        bool bInRange = false;
        double dFreq = 0.0;
        double dRef = 0.0;
        double dResp = 0.0;
        double dDrive = 0.0;
        bool bAlarm = false;
        bool bAbort = false;
        bool bLimit = false;
        double dLimitRatio = 0.0;
    };
    std::vector<CTone> aTone;
    std::vector<std::vector<double>> aToneCh;  // per tone, per used channel: amplitude
};

// The swept sine tones of a sine-on-random test; their sweep switches are those of
// `CRandomHwToneSwitch`, which the operator commands and contacts use.
class CRandomHwSorParts : public CRandomHwToneSwitch {
public:
    CRandomHwSorParts() = default;
    CRandomHwSorParts(const CRandomHwSorParts&) = delete;
    CRandomHwSorParts& operator=(const CRandomHwSorParts&) = delete;
    ~CRandomHwSorParts() override;

    virtual void Reset() = 0;
    [[nodiscard]] virtual bool Setup(const random::CRandomDef& def, double dFs, double dDeltaF,
                                     uint64_t ui64FirstLine, size_t nLines) = 0;
    virtual void SetLevel(const random::CRandomDef& def, bool bRestart, double dLinLevel) = 0;
    virtual void SetRequestedLevel(const random::CRandomDef& def, double dLinLevel, bool bDeferred) = 0;
    virtual void SetEqRestart() = 0;
    // The run loop's start and stop of the sweep.
    virtual void SetSweepEnable(bool bEnable) = 0;
    virtual bool GetBeginFreqUsed() const = 0;
    virtual void ClearBeginFreqUsed() = 0;
    virtual bool GetAlarm() const = 0;
    virtual bool GetAbort() const = 0;
    virtual bool IsTestOver() const = 0;
    virtual void SetDriveResponse(std::span<const double> aCtrlXfr, std::span<const double> aXfrRe,
                                  std::span<const double> aXfrIm) = 0;
    virtual void SetMeasureRequest(bool bNew) = 0;
    virtual void CopyLastResponse() = 0;
    // Lines the tones sweep, for the control step (observation width).
    virtual std::span<const uint8_t> GetLineMask() const = 0;
    virtual bool IsReady() const = 0;
    virtual void GetStatus(CRandomHwSorStatus* pStatus) const = 0;
    [[nodiscard]] virtual bool ToCtrlData(random::CRandomCtrlDataSorTones* pData) const = 0;
    [[nodiscard]] virtual bool FromCtrlData(const random::CRandomCtrlDataSorTones& data) = 0;
};

// What the bands of a random-on-random test take from their definition. The engine holds the
// bands (`CRandomHwRorNbr`, whose sweep step and switches the run loop and the operator commands
// drive) and asks this part to set them up, to start their sweeps and to carry their state into
// and out of the control data. Calls come from the caller's thread at test begin and from the
// control thread, with the engine's command mutex held.
class CRandomHwRorParts {
public:
    CRandomHwRorParts() = default;
    CRandomHwRorParts(const CRandomHwRorParts&) = delete;
    CRandomHwRorParts& operator=(const CRandomHwRorParts&) = delete;
    virtual ~CRandomHwRorParts();

    // Kind 3: the band from the definition's band part; kind 4: band `ui64Index` of the
    // extended part. Both end with the first start. False refuses the test.
    [[nodiscard]] virtual bool Setup(CRandomHwRorNbr* pBand, const random::CRandomDef& def) = 0;
    [[nodiscard]] virtual bool SetupEx(CRandomHwRorNbr* pBand, const random::CRandomDef& def,
                                       uint64_t ui64Index) = 0;
    // First start (`bContinue` false) or the next sweep after a turn; the band's frequency.
    virtual double NextSweep(CRandomHwRorNbr* pBand, bool bContinue) = 0;
    virtual void ToCtrlData(const CRandomHwRorNbr& band, random::CRandomCtrlDataRorNbr* pData) const = 0;
    virtual void FromCtrlData(CRandomHwRorNbr* pBand, const random::CRandomCtrlDataRorNbr& data) = 0;
};

// The set the engine runs with. Members may be null (see the namespace comment).
struct CRandomHwOpeParts {
    std::unique_ptr<CRandomHwCtrlParts> pCtrl;
    std::unique_ptr<CRandomHwSorParts> pSor;
    std::unique_ptr<CRandomHwRorParts> pRor;
};

// The parts the library is built with, for the engine of the process.
CRandomHwOpeParts MakeRandomHwOpeParts();

}  // namespace j5_plus::random_hw
