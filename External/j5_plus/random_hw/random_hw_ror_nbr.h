#pragma once

#include "common/time_count.h"

#include <cstdint>

namespace j5_plus::random {
class CRandomCtrlDataRorNbr;
class CRandomDef;
class CRandomDefRorNbrExElm;
}  // namespace j5_plus::random

namespace j5_plus::random_hw {

class CRandomHwRorNbrTestAccess;

// One sweep of random-on-random narrow bands: the single band set of test kind 3 or one band of
// test kind 4, moving through its frequency range with its own step, pause and test-time timers.
// The band set-up fills the sweep conditions and starts each sweep; the run loop advances it
// with `Step`, and the operator's sweep switches pause, resume, reverse, cancel, enable and
// disable it.
//
// Owned by the engine. `Step` runs on the control thread; the switches run on the caller's
// thread and only set request flags that `Step` takes at its next call, except `Pause`,
// `Disable` and the timers they stop, which the engine serialises with the run loop through its
// command lock. A band is copied member by member, its timers included.
class CRandomHwRorNbr final {
public:
    // Direction of the sweep.
    static constexpr int32_t sm_i32DirUp = 1;
    static constexpr int32_t sm_i32DirDown = 2;
    // Direction modes: one-way up, one-way down, round trip starting up, round trip starting down.
    static constexpr int32_t sm_i32ModeUp = 17;
    static constexpr int32_t sm_i32ModeDown = 18;
    static constexpr int32_t sm_i32ModeUpDown = 33;
    static constexpr int32_t sm_i32ModeDownUp = 34;
    // Smallest relative step of a linear sweep and smallest factor of a logarithmic one.
    static constexpr double sm_dMinLinStep = 1e-4;
    static constexpr double sm_dMinLogFactor = 1.0001;

    // The conditions of the sweep, as the band set-up derives them from the definition.
    struct SWEEP_COND {
        int32_t i32Kind = 3;  // test kind 3 or 4
        bool bFixed = false;
        double dFixedFreq = 0.0;   // Hz
        double dFreqLow = 0.0;     // Hz
        double dFreqHigh = 0.0;    // Hz
        int32_t i32SweepMode = 1;  // 1 linear, 2 logarithmic, 3 fixed
        int32_t i32DirectMode = sm_i32ModeUp;
        // Linear: Hz per second; logarithmic: natural logarithm of the frequency factor per second.
        double dSweepRate = 0.0;
        bool bBeginFreq = false;
        double dBeginFreq = 0.0;      // Hz
        double dTurnInterval = 0.0;   // s
        int32_t i32TestTimeMode = 1;  // 1 infinite, 2 sweeps, 3 round trips, 4 seconds
        uint32_t ui32TestTime = 0;    // count (modes 2, 3) or seconds (mode 4)
        double dTotalSec = 0.0;       // s of the whole test
        double dOneSweepSec = 0.0;    // s of one sweep
    };

    CRandomHwRorNbr() = default;
    CRandomHwRorNbr(const CRandomHwRorNbr&) = default;
    CRandomHwRorNbr& operator=(const CRandomHwRorNbr&) = default;
    ~CRandomHwRorNbr() = default;

    // --- Band set-up (test begin, control thread for the next sweeps). ---

    // Test kind 3: the band set of the definition (base frequency range, sweep, direction, begin
    // frequency, turn interval, test time) at `dSwSpeedMag` times its sweep speed, then its
    // first start. Always true.
    bool Setup(const random::CRandomDef& def, double dSwSpeedMag);
    // Test kind 4: one independently sweeping band; sweep mode 3 stands still at the middle of
    // its range. Always true.
    bool SetupEx(const random::CRandomDefRorNbrExElm& elm, double dSwSpeedMag);
    // First start (`bContinue` false, or the test time was up): the counters from 0 and the
    // band at its begin frequency or the start end of its range. Next sweep after a turn: round
    // trips reverse, the band goes to the start end and the sweep counts (a forced end counts
    // only as a start). Then the timers continue from the elapsed test time. Returns the
    // frequency (Hz).
    double NextSweep(bool bContinue);
    // The sweep state a stored run keeps, and its restore (a band stored in its turn completes
    // the turn at once).
    void ToCtrlData(random::CRandomCtrlDataRorNbr* pData) const;
    void FromCtrlData(const random::CRandomCtrlDataRorNbr& data);
    // Seconds left of the band's test time, never below 0; −1 for a test without end.
    int64_t GetRemainTime() const noexcept;

    // One advance of the sweep, once per pass of the run loop; `bMayAdvance` tells that a
    // control block was processed since the last call. Outputs: whether the input ring must
    // start afresh (`pbRestartReq`), whether the frequency stepped and to what, whether the band
    // is in a turn and its end code (the turn interval in s; 0 for a turn without interval that
    // ends the sweep as completed; −1 for a round trip to reverse at once; 0 without a turn),
    // and the resumed notice (which clears). Returns whether the band's test time is up. Every
    // output may be null.
    bool Step(bool* pbRestartReq, bool* pbStepped, double* pdFreq, bool* pbTurn, double* pdEndCode,
              bool* pbResumed, bool bMayAdvance);
    // The frequency after `dDt` seconds of sweep from `dFreq` in direction `i32Dir`, within
    // the range; true when it moved (a step below the smallest relative step does not move).
    bool NextFreq(double* pdFreq, int32_t i32Dir, double dFreq, double dDt) const noexcept;

    // Switches; each returns whether it was accepted.
    bool Pause();
    bool Resume();
    bool RequestReverse();
    bool RequestCancel();
    bool Enable();
    bool Disable();

    void SetSweepCond(const SWEEP_COND& cond) { m_cond = cond; }
    const SWEEP_COND& GetSweepCond() const noexcept { return m_cond; }
    void SetSwSpeedMag(double d) { m_dSwSpeedMag = d; }
    double GetSwSpeedMag() const noexcept { return m_dSwSpeedMag; }

    int32_t GetDirection() const noexcept { return m_i32Direction; }
    double GetFreq() const noexcept { return m_dFreq; }
    bool IsDisabled() const noexcept { return m_bDisabled; }
    bool IsPause() const noexcept { return m_bPause; }
    bool IsTurn() const noexcept { return m_bTurn; }
    bool IsTimeUp() const noexcept { return m_bTimeUp; }
    bool IsSweeping() const noexcept { return m_bSweeping; }
    bool IsForceReverse() const noexcept { return m_bForceReverse; }
    bool IsForceNextSweep() const noexcept { return m_bForceNextSweep; }
    uint32_t GetSwTimes() const noexcept { return m_ui32SwTimes; }
    uint32_t GetSwTimesAll() const noexcept { return m_ui32SwTimesAll; }
    double GetElpTime() const noexcept { return m_dElpTime; }            // s
    double GetPauseElapsed() const noexcept { return m_dPauseElapsed; }  // s
    // A band that must stand still: paused, disabled, in a turn or with its time up.
    bool IsStandStill() const noexcept { return m_bPause || m_bDisabled || m_bTurn || m_bTimeUp; }

private:
    friend class CRandomHwRorNbrTestAccess;  // the unit tests set a band's sweep position

    // End of the sweep or of the test time: timers held, the turn's end code.
    void LclEndSweep(double* pdEndCode);

    SWEEP_COND m_cond;
    double m_dSwSpeedMag = 1.0;
    bool m_bReverseReq = false;
    bool m_bCancelReq = false;
    bool m_bPause = false;
    bool m_bResumed = false;
    bool m_bDisabled = false;
    bool m_bForceReverse = false;
    bool m_bForceNextSweep = false;
    int32_t m_i32Direction = sm_i32DirUp;
    double m_dFreq = 0.0;           // Hz
    uint32_t m_ui32SwTimes = 0;     // completed sweeps
    uint32_t m_ui32SwTimesAll = 0;  // sweep starts
    double m_dElpTime = 0.0;        // s of the test-time timer
    double m_dPauseElapsed = 0.0;   // s
    double m_dSweepTimeBase = 0.0;  // s: one sweep × completed sweeps
    bool m_bSweeping = false;
    bool m_bRestartReq = false;
    bool m_bTurn = false;
    bool m_bTimeUp = false;
    double m_dStepStamp = 0.0;  // s of the step timer at the last step
    common::CTimeCount m_tcStep;
    common::CTimeCount m_tcPause;
    common::CTimeCount m_tcTestTime;
};

}  // namespace j5_plus::random_hw
