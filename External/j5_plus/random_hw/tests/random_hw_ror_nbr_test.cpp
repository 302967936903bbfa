#include "common/scaled_clock.h"
#include "random_hw/random_hw_ror_nbr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace j5_plus::random_hw {

// Places a band on its sweep as a started sweep leaves it.
class CRandomHwRorNbrTestAccess {
public:
    static void Place(CRandomHwRorNbr& band, int32_t i32Dir, double dFreq, uint32_t ui32SwTimes = 0)
    {
        band.m_i32Direction = i32Dir;
        band.m_dFreq = dFreq;
        band.m_ui32SwTimes = ui32SwTimes;
        band.m_tcStep.Reset(0.0);
        band.m_tcTestTime.Reset(0.0);
        band.m_dStepStamp = 0.0;
    }
};

}  // namespace j5_plus::random_hw

namespace {

using namespace std::chrono_literals;
using j5_plus::common::ScopedFrozenClock;
using j5_plus::random_hw::CRandomHwRorNbr;
using j5_plus::random_hw::CRandomHwRorNbrTestAccess;

CRandomHwRorNbr::SWEEP_COND LinearCond(int32_t i32DirectMode, double dRate)
{
    CRandomHwRorNbr::SWEEP_COND cond;
    cond.i32Kind = 3;
    cond.dFreqLow = 10.0;
    cond.dFreqHigh = 2000.0;
    cond.i32SweepMode = 1;
    cond.i32DirectMode = i32DirectMode;
    cond.dSweepRate = dRate;
    cond.i32TestTimeMode = 1;
    cond.dOneSweepSec = (2000.0 - 10.0) / dRate;
    return cond;
}

struct StepOut {
    bool bRestart = false;
    bool bStepped = false;
    double dFreq = 0.0;
    bool bTurn = false;
    double dEndCode = 0.0;
    bool bResumed = false;
    bool bTimeUp = false;
};

StepOut Step(CRandomHwRorNbr& band, bool bMayAdvance = true)
{
    StepOut o;
    o.bTimeUp =
        band.Step(&o.bRestart, &o.bStepped, &o.dFreq, &o.bTurn, &o.dEndCode, &o.bResumed, bMayAdvance);
    return o;
}

// A linear sweep moves by rate × time from its step timer; without a processed block it does
// not move; a step below 1e-4 of the frequency leaves frequency and time stamp, so the time
// adds up into the next step.
TEST(RandomHwRorNbr, LinearStepsFollowTheStepTimer)
{
    ScopedFrozenClock clock;
    CRandomHwRorNbr band;
    band.SetSweepCond(LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, 10.0));
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 100.0);
    StepOut o = Step(band);  // starts the timers
    EXPECT_FALSE(o.bStepped);
    EXPECT_FALSE(band.IsSweeping());
    clock.Advance(500ms);
    o = Step(band, false);
    EXPECT_FALSE(o.bStepped);
    o = Step(band);
    EXPECT_TRUE(o.bStepped);
    EXPECT_DOUBLE_EQ(o.dFreq, 105.0);
    EXPECT_TRUE(band.IsSweeping());
    // 0.0009 s × 10 Hz/s = 0.009 Hz: below 1e-4 of 105 Hz.
    clock.Advance(900us);
    o = Step(band);
    EXPECT_FALSE(o.bStepped);
    EXPECT_EQ(o.dFreq, 105.0);
    clock.Advance(900us);
    o = Step(band);
    EXPECT_TRUE(o.bStepped);
    EXPECT_NEAR(o.dFreq, 105.018, 1e-9);
}

// A logarithmic sweep multiplies by exp(rate × time) and divides going down.
TEST(RandomHwRorNbr, LogarithmicStepAndRangeLimits)
{
    CRandomHwRorNbr band;
    CRandomHwRorNbr::SWEEP_COND cond = LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, std::log(2.0));
    cond.i32SweepMode = 2;
    band.SetSweepCond(cond);
    double dFreq = 0.0;
    EXPECT_TRUE(band.NextFreq(&dFreq, CRandomHwRorNbr::sm_i32DirUp, 100.0, 1.0));
    EXPECT_NEAR(dFreq, 200.0, 1e-9);
    EXPECT_TRUE(band.NextFreq(&dFreq, CRandomHwRorNbr::sm_i32DirDown, 100.0, 2.0));
    EXPECT_NEAR(dFreq, 25.0, 1e-9);
    EXPECT_TRUE(band.NextFreq(&dFreq, CRandomHwRorNbr::sm_i32DirDown, 12.0, 2.0));
    EXPECT_EQ(dFreq, 10.0);
    EXPECT_FALSE(band.NextFreq(&dFreq, CRandomHwRorNbr::sm_i32DirUp, 2000.0, 2.0));  // at the top
    EXPECT_FALSE(band.NextFreq(&dFreq, CRandomHwRorNbr::sm_i32DirUp, 100.0, 1e-5));  // factor below 1.0001
}

// Reaching the end of the range turns the band; a round trip without turn interval reports −1
// (reverse at once), a turn interval reports itself, and the timers hold during the turn.
TEST(RandomHwRorNbr, EndOfRangeTurnsWithItsEndCode)
{
    ScopedFrozenClock clock;
    CRandomHwRorNbr band;
    band.SetSweepCond(LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, 10.0));
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 1995.0);
    (void)Step(band);
    clock.Advance(1s);
    StepOut o = Step(band);
    EXPECT_EQ(o.dFreq, 2000.0);
    EXPECT_FALSE(o.bTurn);
    clock.Advance(1s);
    o = Step(band);
    EXPECT_TRUE(o.bTurn);
    EXPECT_EQ(o.dEndCode, -1.0);
    EXPECT_FALSE(o.bTimeUp);
    EXPECT_TRUE(band.IsStandStill());

    CRandomHwRorNbr::SWEEP_COND cond = LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, 10.0);
    cond.dTurnInterval = 5.0;
    CRandomHwRorNbr band2;
    band2.SetSweepCond(cond);
    CRandomHwRorNbrTestAccess::Place(band2, CRandomHwRorNbr::sm_i32DirDown, 10.0);
    o = Step(band2);
    EXPECT_TRUE(o.bTurn);
    EXPECT_EQ(o.dEndCode, 5.0);
}

// In sweep-count mode with a count of 3, the end of the third sweep (two completed) ends the
// test instead of turning.
TEST(RandomHwRorNbr, LastCountedSweepSetsTimeUpInsteadOfATurn)
{
    ScopedFrozenClock clock;
    CRandomHwRorNbr::SWEEP_COND cond = LinearCond(CRandomHwRorNbr::sm_i32ModeUp, 10.0);
    cond.i32TestTimeMode = 2;
    cond.ui32TestTime = 3;
    CRandomHwRorNbr band;
    band.SetSweepCond(cond);
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 2000.0, 1);
    StepOut o = Step(band);
    EXPECT_TRUE(o.bTurn);  // second sweep done: a turn
    EXPECT_FALSE(o.bTimeUp);
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 2000.0, 2);
    CRandomHwRorNbr band3;
    band3.SetSweepCond(cond);
    CRandomHwRorNbrTestAccess::Place(band3, CRandomHwRorNbr::sm_i32DirUp, 2000.0, 2);
    o = Step(band3);
    EXPECT_FALSE(o.bTurn);
    EXPECT_TRUE(o.bTimeUp);
}

// In test-time mode the elapsed time stops at the test time and the band is time-up.
TEST(RandomHwRorNbr, TestTimeModeCapsTheElapsedTime)
{
    ScopedFrozenClock clock;
    CRandomHwRorNbr::SWEEP_COND cond = LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, 1.0);
    cond.i32TestTimeMode = 4;
    cond.ui32TestTime = 30;
    CRandomHwRorNbr band;
    band.SetSweepCond(cond);
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 100.0);
    (void)Step(band);
    clock.Advance(29s);
    EXPECT_FALSE(Step(band).bTimeUp);
    clock.Advance(3s);
    EXPECT_TRUE(Step(band).bTimeUp);
    EXPECT_EQ(band.GetElpTime(), 30.0);
}

// Switches: a one-way band refuses reverse; cancel ends the sweep as completed (end code 0
// without turn interval); pause holds the band and resume raises the resumed notice once; a
// round-trip reverse flips the direction at the next processed block.
TEST(RandomHwRorNbr, SweepSwitches)
{
    ScopedFrozenClock clock;
    CRandomHwRorNbr band;
    band.SetSweepCond(LinearCond(CRandomHwRorNbr::sm_i32ModeUp, 10.0));
    CRandomHwRorNbrTestAccess::Place(band, CRandomHwRorNbr::sm_i32DirUp, 500.0);
    (void)Step(band);
    EXPECT_FALSE(band.RequestReverse());
    ASSERT_TRUE(band.RequestCancel());
    EXPECT_FALSE(band.RequestCancel());
    EXPECT_FALSE(band.Pause());
    StepOut o = Step(band, false);
    EXPECT_FALSE(o.bTurn);  // waits for a processed block
    o = Step(band);
    EXPECT_TRUE(o.bTurn);
    EXPECT_EQ(o.dEndCode, 0.0);
    EXPECT_TRUE(band.IsForceNextSweep());
    EXPECT_FALSE(band.Pause());  // in a turn (kind 3)

    CRandomHwRorNbr rt;
    rt.SetSweepCond(LinearCond(CRandomHwRorNbr::sm_i32ModeUpDown, 10.0));
    CRandomHwRorNbrTestAccess::Place(rt, CRandomHwRorNbr::sm_i32DirUp, 500.0);
    (void)Step(rt);
    ASSERT_TRUE(rt.Pause());
    clock.Advance(10s);
    o = Step(rt);
    EXPECT_FALSE(o.bStepped);
    EXPECT_EQ(o.dFreq, 500.0);
    EXPECT_EQ(rt.GetPauseElapsed(), 0.0);  // the pause timer starts at the first paused step
    clock.Advance(2s);
    (void)Step(rt);
    EXPECT_EQ(rt.GetPauseElapsed(), 2.0);
    EXPECT_FALSE(rt.RequestReverse());
    ASSERT_TRUE(rt.Resume());
    EXPECT_FALSE(rt.Resume());
    o = Step(rt);
    EXPECT_TRUE(o.bResumed);
    EXPECT_FALSE(Step(rt).bResumed);
    ASSERT_TRUE(rt.RequestReverse());
    o = Step(rt);
    EXPECT_EQ(rt.GetDirection(), CRandomHwRorNbr::sm_i32DirDown);
    EXPECT_TRUE(rt.IsForceReverse());

    ASSERT_TRUE(rt.Disable());
    EXPECT_FALSE(rt.Disable());
    EXPECT_FALSE(rt.Pause());
    clock.Advance(10s);
    o = Step(rt);
    EXPECT_FALSE(o.bStepped);
    ASSERT_TRUE(rt.Enable());
    EXPECT_FALSE(rt.Enable());
}

}  // namespace
