#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/mat_iir.h"
#include "common/mat_mrf.h"
#include "j5_hw/j5_hw_const_def.h"
#include "random_hw/random_hw_amp_prob.h"
#include "random_hw/random_hw_frame_link.h"
#include "random_hw/random_hw_rate_conv_set.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace j5_plus::random_hw {

class CRandomHwFrameStore;

// The output stage of the random engine: turns the control-rate drive blocks of the drive
// generator into board-rate drive codes, one DMA frame per call. Per block it high-passes the
// random drive, adds the sine-on-random tones, clips at the clip voltage, applies the start and
// stop ramp, and interpolates the drive and the signals that travel with it into the frame
// store, from which the frame's drive codes are written.
//
// The ramp starts stopped at level 0, rises over the shutdown time once the drive generator
// reports its drive settled, and falls over the same time on pause, stop, an over-limit drive
// or the end of the tones' test time. Its state (1 stopped, 2 rising, 3 full level, 4 falling)
// is what the run loop reads; the board is told only whether the drive is at rest.
//
// Owned by the engine. `Setup` and `Reset` run on the control thread while the board does not
// stream; `PutFrame` runs on the board's wave-out thread and never allocates or blocks. The
// flags the run loop reads are atomics written by the wave-out thread only. `m_mtxAmpProb`
// guards the drive side of the amplitude-probability measurement and nothing else.
class CRandomHwDriveOut final {
public:
    using DRV_STAT = j5_hw::j5_hw_const_def::DRV_STAT;

    enum RAMP_STATE : int32_t {
        RAMP_STATE_STOP = 1,
        RAMP_STATE_RISE = 2,
        RAMP_STATE_FULL = 3,
        RAMP_STATE_FALL = 4,
    };

    // Damping of the drive's high-pass filter (second order, Butterworth).
    static constexpr double sm_dHpfDamping = 0.7071067811865476;
    // Output codes per volt (2147483647 at 10 V) and the largest code.
    static constexpr double sm_dCoefConvVToDA = 214748364.7;
    static constexpr int32_t sm_i32MaxCode = 2147483647;

    CRandomHwDriveOut() = default;
    CRandomHwDriveOut(const CRandomHwDriveOut&) = delete;
    CRandomHwDriveOut& operator=(const CRandomHwDriveOut&) = delete;
    ~CRandomHwDriveOut() = default;

    // Sizes the stage for the control rate `dFs` (Hz), the board's over-sampling code, F frames
    // of N board samples, the high-pass filter (`dHpfCutoff` Hz when `bHpf`), `nTone` tones when
    // `bTone`, the shutdown time (s; 0 or less: the ramp jumps), the clip voltage (V) and the
    // clip-abort ratio, and `nOutCh` drive outputs in each board frame (every one gets the
    // drive). The control-rate block is M = ceil(N / R) samples. False, with the stage emptied,
    // for a code without a ratio, a rate of 0 or sizes of 0. Control thread.
    [[nodiscard]] bool Setup(double dFs, common::matmrf::OVS_RAT eCode, size_t nFrames, size_t nFrameLen,
                             bool bHpf, double dHpfCutoff, bool bTone, size_t nTone, double dShutdownTime,
                             double dClipVoltage, double dClipAbortRat, size_t nOutCh = 1);
    // Ramp stopped at level 0, latches and flags cleared, filter and converters restarted;
    // before each excitation, while the board does not stream.
    void Reset() noexcept;

    // Fills output frame `uipFrame` of the DMA ring `pi32Buf` (board order: `nOutCh` words per
    // sample) and reports the drive status to the board (at rest only in ramp state 1).
    // `*pbNewlySettled` tells whether the drive generator reported its drive newly settled while
    // making the frame. False, with nothing written, when the buffer, the status, the store,
    // the drive source or (with tones) the tone part is missing, or the stage is not set up.
    // Board's wave-out thread.
    bool PutFrame(int32_t* pi32Buf, size_t uipFrame, bool bPause, bool bStop, DRV_STAT* peStat,
                  CRandomHwFrameStore* pStore, CRandomHwDriveSource* pSource, CRandomHwToneLink* pTone,
                  bool* pbNewlySettled) noexcept;

    // Volts to a board code: floor(v × 214748364.7 + 0.5) within ±2147483647.
    static int32_t ConvVoltToCode(double dVolt) noexcept;

    int32_t GetRampState() const noexcept { return m_i32RampState.load(); }
    double GetRampLevel() const noexcept { return m_dRampLevel.load(); }
    // The last block was limited (by the drive generator or by the clip voltage).
    bool IsLimited() const noexcept { return m_bLimited.load(); }
    // The drive rms reached the abort limit; latched until `Reset`.
    bool IsOverLimit() const noexcept { return m_bOverLimit.load(); }
    // The tones reported their test time over; latched until `Reset`.
    bool IsToneTestOver() const noexcept { return m_bToneTestOver.load(); }
    // Drive rms (V) of the last block, as the drive generator reported it.
    double GetDriveRms() const noexcept { return m_dDriveRms.load(); }
    size_t GetBlockLen() const noexcept { return m_nBlockLen; }
    size_t GetFrameLen() const noexcept { return m_nFrameLen; }

    // The drive side of the amplitude-probability measurement (the control-rate drive of every
    // block at full level that is neither paused nor stopping): set up with the upper and lower
    // class limits, the class count and the window (s), scale 3; false as the measurement
    // refuses. Control thread, under `m_mtxAmpProb` like every member below.
    [[nodiscard]] bool SetupAmpProb(double dUpper, double dLower, uint32_t ui32Classes, uint32_t ui32Seconds);
    // Switched off: unconfigured, nothing counts.
    void ClearAmpProb();
    void SetAmpProbEnable(bool bEnable);
    // A new scale; with `bClear` everything counted is dropped.
    void ResetAmpProb(double dScale, bool bClear);
    // The drive's distribution mapped onto the standard Gaussian; false when not configured or
    // without the array.
    [[nodiscard]] bool GetAmpProb(common::CDataArrayFloatT<double>* pNormalized) const;

private:
    // One control-rate block of M samples into the interpolating converters.
    bool LclMakeBlock(bool bPause, bool bStop, CRandomHwDriveSource& source, CRandomHwToneLink* pTone,
                      bool* pbNewlySettled) noexcept;
    // Ramp command and per-sample ramp over the block; the level goes into the level signal.
    // Returns the first sample of the block at full level (M: none).
    size_t LclRamp(bool bPause, bool bStop, bool bSettled) noexcept;
    void LclFree();

    // Set-up.
    double m_dFs = 0.0;
    common::matmrf::OVS_RAT m_eOvsRat = common::matmrf::OVS_RAT_1;
    size_t m_nFrames = 0;
    size_t m_nFrameLen = 0;  // N
    size_t m_nStoreLen = 0;  // F·N
    size_t m_nBlockLen = 0;  // M
    size_t m_nOutCh = 1;
    bool m_bTone = false;
    size_t m_nTone = 0;
    double m_dClipVoltage = 0.0;
    double m_dClipAbortRat = 0.0;
    bool m_bHpf = false;
    double m_dHpfCutoff = 0.0;
    common::CMatIir2th m_hpf;
    double m_dRampLen = 0.0;  // samples of a full rise or fall: fs × shutdown time

    // Block buffers (M samples; tone rows of M).
    common::CDataArrayFloatT<double> m_aDrive;
    common::CDataArrayFloatT<double> m_aRandomDrive;
    common::CDataArrayFloatT<double> m_aLevel;
    CRandomHwToneBuffers m_tone;
    CRandomHwRateConvSet m_conv;

    // Ramp: the position counts samples from 0 (level 0) to `m_dRampLen` (level 1).
    double m_dRampPos = 0.0;
    std::atomic<int32_t> m_i32RampState{RAMP_STATE_STOP};
    std::atomic<double> m_dRampLevel{0.0};
    std::atomic<bool> m_bLimited{false};
    std::atomic<bool> m_bOverLimit{false};
    std::atomic<bool> m_bToneTestOver{false};
    std::atomic<double> m_dDriveRms{0.0};

    mutable std::mutex m_mtxAmpProb;  // guards `m_ampProb`
    CRandomHwAmpProb m_ampProb;
};

}  // namespace j5_plus::random_hw
