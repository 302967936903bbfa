#pragma once

#include <cstdint>

// The enumerations that every sine-family record of the controller side shares (sine,
// resonance dwell, multi-sine, multi-sweep-sine and the sine tones of the random family), and
// the sweep-speed conversions between the engines' units and the operator's. The records give
// the values their effect; nothing here holds state.
namespace j5_plus::com_sine::comsine_def_const {

// How the frequency moves during a sweep.
enum SWEEP_MODE : int32_t {
    SWEEP_MODE_LIN = 1,   // constant Hz per second
    SWEEP_MODE_LOG = 2,   // constant octaves per minute
    SWEEP_MODE_NONE = 3,  // fixed frequency
};

// The form in which a definition gives its sweep speed.
enum SWEEP_SPEED_MODE : int32_t {
    SWEEP_SPEED_MODE_TIME = 1,  // one single (one-way) sweep: s inside, minutes shown
    SWEEP_SPEED_MODE_RATE = 2,  // Hz/s (linear); frequency ratio per s inside, octaves/min shown (log)
};

// How the duration of a sweep test, a spot, a dwell or a sine tone is counted.
enum TESTTIME_MODE : int32_t {
    TESTTIME_MODE_INFINITE = 1,   // runs until stopped
    TESTTIME_MODE_SGL_SWEEP = 2,  // single (one-way) sweeps
    TESTTIME_MODE_DBL_SWEEP = 3,  // double (up-and-down) sweeps
    TESTTIME_MODE_TIME = 4,
    TESTTIME_MODE_CYCLE = 5,   // vibration cycles
    TESTTIME_MODE_KCYCLE = 6,  // thousands of vibration cycles
};

// How the amplitude of a response channel is estimated from its signal.
enum PEAKESTIM_MODE : int32_t {
    PEAKESTIM_MODE_AVERAGE = 1,
    PEAKESTIM_MODE_RMS = 2,
    PEAKESTIM_MODE_TRACKING = 3,
    PEAKESTIM_MODE_MAX_PEAK = 4,
    PEAKESTIM_MODE_AVERAGE_PEAK = 5,
};

// Density of the frequency table on which sweep data are recorded (`com_sine_sub` turns it
// into a table spacing).
enum DATAREC_MODE : int32_t {
    DATAREC_MODE_COARSE = 1,
    DATAREC_MODE_SLIGHTLY_COARSE = 2,
    DATAREC_MODE_STANDARD = 3,
    DATAREC_MODE_SLIGHTLY_DENSE = 4,
    DATAREC_MODE_DENSE = 5,
    DATAREC_MODE_VALUE = 6,  // a frequency step (linear sweep) or points per octave (log sweep)
};

// Repetition of a list of spots or resonance dwells; unlike the others it starts at 0.
enum REPEAT_MODE : int32_t {
    REPEAT_MODE_NONE = 0,
    REPEAT_MODE_COUNT = 1,
    REPEAT_MODE_INFINITE = 2,
};

// The kind of a sine or multi-sine test.
enum TEST_KIND : int32_t {
    TEST_KIND_SWEEP = 1,
    TEST_KIND_SPOT = 2,
    TEST_KIND_MANUAL = 3,
};

// A sweep speed from the engines' unit (s per single sweep, Hz/s, or frequency ratio per s)
// into the operator's (minutes, Hz/s, octaves/min). 0 for a combination of modes without a
// conversion; the missing-value mark passes through unchanged.
double ConvSweepSpeedDtoI(SWEEP_MODE eSweepMode, SWEEP_SPEED_MODE eSpeedMode, double dVal);
// The inverse of `ConvSweepSpeedDtoI`.
double ConvSweepSpeedItoD(SWEEP_MODE eSweepMode, SWEEP_SPEED_MODE eSpeedMode, double dVal);
// The sweep speed in the other form (time <-> rate) for a sweep from fa to fb Hz, both in
// the operator's units. 0 when fa, fb or the value is 0 or the modes have no conversion; a
// downward sweep (fb < fa) gives a negative result.
double GetOtherSweepSpeed(SWEEP_MODE eSweepMode, SWEEP_SPEED_MODE eSpeedMode, double dFreqA, double dFreqB,
                          double dVal);

}  // namespace j5_plus::com_sine::comsine_def_const
