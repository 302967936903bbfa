#pragma once

#include "com_sine/com_sine_sine_tbl.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace j5_plus::random {
class CRandomDef;
}

namespace j5_plus::random_hw {

// What the status shows of one tone.
struct CRandomHwSorToneStatus {
    bool bInRange = false;  // inside the tone frequency window
    double dFreq = 0.0;     // Hz, at the middle of the last measured block
    double dRef = 0.0;      // reference amplitude there (limited tones: times the limit factor)
    double dAlarmUpper = 0.0;
    double dAlarmLower = 0.0;
    double dAbortUpper = 0.0;
    double dAbortLower = 0.0;
    double dDrive = 0.0;  // drive amplitude at the middle of the last measured block
    double dCtrl = 0.0;   // smoothed control amplitude
    bool bAlarm = false;
    bool bAbort = false;
    bool bLimit = false;       // the drive-limit spectrum holds the tone down
    double dLimitRatio = 1.0;  // its factor
};

// The rows of one tone over one response block, as they travelled with the drive that produced
// the block; all of the block's length.
struct CRandomHwSorToneRows {
    std::span<const double> aFreq;      // Hz per sample
    std::span<const double> aLevel;     // reference amplitude per sample
    std::span<const double> aDriveAmp;  // drive amplitude per sample
    std::span<const double> aEnvelope;  // 0 … 1 per sample
};

// What one detection reported.
struct CRandomHwSorToneDetect {
    bool bMeasured = false;  // the tone was found in the block and taken out of it
    bool bAlarm = false;
    bool bAbort = false;
    bool bDone = false;       // the control amplitude and the correction were updated
    double dFreqFirst = 0.0;  // Hz, first and last sample of the block
    double dFreqLast = 0.0;
    double dCtrl = 0.0;  // control amplitude after smoothing
};

// One sine tone of a sine-on-random test: its drive synthesis (on/off envelope, frequency-window
// envelope, amplitude ramp, feed-forward through the control point's transfer magnitude and a
// closed-loop correction factor) and its synchronous detection in the response (over whole
// cycles, removed from the block, control amplitude from the control channels, smoothing,
// correction, alarm and abort).
//
// Owned by `CRandomHwSorTones`. `Synthesize` runs on the board's output thread, `Detect` on the
// thread that measures the response blocks; each keeps its own half of the state, and the
// halves meet only through atomics (the correction factor, the limit factor, the window flag
// and the restart generation). `Init` runs at test begin and `RestartTone` while no frame is
// being synthesized, or on the output thread itself; the measuring side takes a restart over
// at its next block. All per-sample sines and cosines come from the shared sine table; nothing
// here allocates after `Init`.
class CRandomHwSorTone final {
public:
    enum ENV_STAT : int32_t {
        ENV_OFF = 1,
        ENV_RISING = 2,
        ENV_ON = 3,
        ENV_FALLING = 4,
    };

    CRandomHwSorTone();
    CRandomHwSorTone(const CRandomHwSorTone&) = delete;
    CRandomHwSorTone& operator=(const CRandomHwSorTone&) = delete;
    ~CRandomHwSorTone() = default;

    // Takes the analysis frame (fs and df in Hz, the first analysis line and the line count),
    // the used channels and their control roles, the level speeds, smoothing, limit ratios,
    // the frequency window and the drive-limit flag of tone `ui64Tone`. Always true.
    bool Init(const random::CRandomDef& def, uint64_t ui64Tone, double dFs, double dDeltaF,
              uint64_t ui64FirstLine, uint64_t ui64LineNum);

    // Starts the tone afresh at `dFreq` Hz with reference `dLevel`: envelopes off, amplitude
    // at the level without a ramp, phase at the tone's initial phase (taken at `Init`), no
    // correction, limits at their ratios of the level, no measured values.
    void RestartTone(double dFreq, double dLevel);

    // Adds the tone to `aToneSum` for one drive frame of K samples (every span of K values):
    // `aFreq` and `aLevel` are its frequency and reference rows, `aCtrlXfr` the transfer
    // magnitude of the control point on the analysis lines, `dEnvStep` the envelope step per
    // sample (0 or less switches at once), `bHold` takes the tone out. `aLimitSpec` (per
    // analysis line, may be empty) and `i64ToneLine` (the tone's absolute analysis line) hold
    // the tone down when its drive-limit flag is set. Writes the envelope and drive-amplitude
    // rows; `*pbSettled` tells whether the amplitude stood at its target on every sample
    // inside the tone's window. Returns the on/off envelope state.
    ENV_STAT Synthesize(std::span<double> aEnvelope, std::span<double> aDriveAmp, std::span<double> aToneSum,
                        bool* pbSettled, std::span<const double> aFreq, std::span<const double> aLevel,
                        std::span<const double> aCtrlXfr, double dEnvStep, bool bHold,
                        std::span<const double> aLimitSpec, int64_t i64ToneLine) noexcept;

    // Detects the tone in one response block: `aResp` holds one row of `nLen` samples per used
    // channel (in used-channel order), from which the detected tone is subtracted; `rows` are the
    // tone's rows of the block; `aDriveLine` the drive amplitude per analysis line and
    // `aChXfr` one transfer-magnitude row per used channel (both for the random background of
    // each channel). With `bUpdate` the control amplitude, correction and alarms follow;
    // `bSweepRunning` makes the correction integrate and the alarms count. False when the
    // block is unusable for this tone (its envelope ramps inside the block, or the rows are
    // shorter than the block); the block then keeps the tone.
    bool Detect(CRandomHwSorToneDetect* pOut, std::span<double* const> aResp, size_t nLen,
                const CRandomHwSorToneRows& rows, std::span<const double> aDriveLine,
                std::span<const double* const> aChXfr, bool bUpdate, bool bSweepRunning) noexcept;

    // The status values and, in `aChAmp` (up to one per used channel), the smoothed amplitude
    // of each used channel. Call from the measuring thread, or while no block is measured.
    void GetStatus(CRandomHwSorToneStatus* pStatus, std::span<double> aChAmp) const noexcept;

    // The correction factor the synthesis applies now.
    double GetCorrectionFactor() const noexcept;
    // The current amplitude and its target (output thread).
    double GetCurrentAmp() const noexcept { return m_dCurAmp; }
    double GetTargetAmp() const noexcept { return m_dTargetAmp; }
    ENV_STAT GetEnvState() const noexcept { return m_eEnv; }

    // The transfer magnitude at `dFreq` Hz from one value per analysis line: below the first
    // line (line 0 does not count) the first value, at or past the last line the last value,
    // between lines e and e + 1 the power law through both, 0 when one of them is not positive.
    static double ResponseAt(std::span<const double> aXfr, double dFreq, double dDeltaF,
                             uint64_t ui64FirstLine) noexcept;
    // Amplitude step per sample towards a new target b from the old target c and the current
    // amplitude d: the change takes max(b/c, c/b) / speed seconds, the speed being the change
    // speed times the frequency within the minimum and maximum speeds (ratios per second).
    // The previous step when the target did not change or one of them is 0.
    static double RampStep(double dFreq, double dNew, double dOld, double dCur, double dPrevStep,
                           double dChgSpeed, double dMaxSpeed, double dMinSpeed, double dFs) noexcept;

private:
    // The measuring side takes over a restart of the output side.
    void LclSyncRestart() noexcept;

    com_sine::CComSineSineTbl m_tbl;

    // --- Set at `Init`. ---
    double m_dFs = 0.0;
    double m_dDeltaF = 0.0;
    double m_dPhaseStep = 0.0;  // 2π / fs
    uint64_t m_ui64FirstLine = 0;
    uint64_t m_ui64LastLine = 0;
    uint64_t m_ui64LineNum = 0;
    struct CChRole {
        bool bCtrl = false;
        int32_t iCtrlType = 1;  // 1 average, 2 maximum, 3 minimum
        double dWeight = 0.0;
    };
    std::vector<CChRole> m_aCh;  // per used channel
    double m_dFreqMin = 0.0;     // tone frequency window; 0 is open
    double m_dFreqMax = 0.0;
    double m_dChgSpeed = 0.0;  // ratios
    double m_dMaxSpeed = 0.0;
    double m_dMinSpeed = 0.0;
    double m_dSmoothWeight = 1.0;
    double m_dSharpness = 0.0;
    double m_dCorrLo = 0.0;  // bounds of the logarithmic correction
    double m_dCorrHi = 0.0;
    double m_dAlarmUpperRat = 0.0;
    double m_dAlarmLowerRat = 0.0;
    double m_dAbortUpperRat = 0.0;
    double m_dAbortLowerRat = 0.0;
    bool m_bLimitCtrl = false;
    double m_dIniPhase = 0.0;  // rad

    // --- Output side. ---
    double m_dEnv = 0.0;
    ENV_STAT m_eEnv = ENV_OFF;
    bool m_bFromOff = true;  // the on/off envelope has not been on since it was off
    double m_dWinEnv = 0.0;
    ENV_STAT m_eWinEnv = ENV_OFF;
    double m_dTargetAmp = 0.0;
    double m_dCurAmp = 0.0;
    double m_dAmpStep = 0.0;
    double m_dPhase = 0.0;
    uint64_t m_ui64Gen = 0;  // restarts made by this side
    std::atomic<bool> m_bInside{false};
    std::atomic<bool> m_bLimited{false};
    std::atomic<double> m_dLimitFactor{1.0};

    // --- Hand-over. A restart stores its frequency and level, then the generation (release);
    // the measuring side reads the generation (acquire), then the values. The correction
    // factor is stored before the generation it belongs to (release), and the output side
    // uses it only when that generation is its own, 1.0 otherwise. ---
    std::atomic<uint64_t> m_ui64RestartGen{0};
    std::atomic<double> m_dRestartFreq{0.0};
    std::atomic<double> m_dRestartLevel{0.0};
    std::atomic<double> m_dCorrFactor{1.0};
    std::atomic<uint64_t> m_ui64CorrGen{0};

    // --- Measuring side. ---
    uint64_t m_ui64SeenGen = 0;
    double m_dCorrection = 0.0;  // logarithmic
    double m_dFreq = 0.0;
    double m_dRef = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    double m_dDrive = 0.0;
    double m_dCtrl = 0.0;
    double m_dPrevRef = 0.0;
    double m_dPrevCtrl = 0.0;
    bool m_bAlarm = false;
    bool m_bAbort = false;
    std::vector<double> m_aChSmooth;
    std::vector<double> m_aChPrev;
    std::vector<double> m_aChRaw;
};

}  // namespace j5_plus::random_hw
