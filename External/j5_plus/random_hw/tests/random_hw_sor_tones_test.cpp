#include "random/random_ctrl_data.h"
#include "random_hw/random_hw_sor_tones.h"
#include "random_hw/tests/random_hw_sor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using namespace j5_plus::random_hw::test;

constexpr size_t kFrame = 256;  // 0.1 s
constexpr double kFrameSec = kFrame / kFs;

// The frequency of the first tone at the last sample of every frame so far.
std::vector<double> FrameEnds(const CSorRig& rig)
{
    std::vector<double> a;
    for (size_t j = kFrame - 1; j < rig.m_aFreq0.size(); j += kFrame)
        a.push_back(rig.m_aFreq0[j]);
    return a;
}

// Runs until the first tone has left its start frequency; returns the frame of its first step.
size_t RunToFirstStep(CSorRig& rig, double dStart)
{
    rig.Start();
    EXPECT_TRUE(rig.RunUntil([&] { return !rig.m_aFreq0.empty() && rig.m_aFreq0.back() != dStart; }, 200));
    return rig.m_aFreq0.size() / kFrame - 1;
}

TEST(RandomHwSorTones, LinearSweepFollowsTheAnalyticLine)
{
    // 20 → 200 Hz in 36 s: 5 Hz/s. Every counted frame moves the frequency by 0.5 Hz, within the
    // frame on a straight line, until the range end after 360 such frames.
    SorSpec spec;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    const size_t n0 = RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() >= 200.0; }, 400));
    const std::vector<double> ends = FrameEnds(rig);
    const size_t nLast = ends.size() - 1;
    EXPECT_EQ(nLast - n0 + 1, 360u);
    for (size_t n = n0; n <= nLast; ++n) {
        const double dExpect = std::min(200.0, 20.0 + 5.0 * kFrameSec * static_cast<double>(n - n0 + 1));
        ASSERT_NEAR(ends[n], dExpect, 1e-9) << "frame " << n;
        const double dPrev = ends[n - 1];
        for (size_t j = 0; j < kFrame; ++j) {
            const double f = rig.m_aFreq0[n * kFrame + j];
            ASSERT_NEAR(f, dPrev + (ends[n] - dPrev) * static_cast<double>(j + 1) / kFrame, 1e-9);
        }
    }
    // The one-way sweep ends in a turn: the tone fades out, jumps back and fades in again.
    EXPECT_EQ(rig.Tones().GetSwTimes(), 0u);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetSwTimes() == 1; }, 200));
    EXPECT_EQ(rig.m_aEnv0.back(), 0.0);
    ASSERT_TRUE(rig.Frame());
    EXPECT_EQ(rig.m_aFreq0.back(), 20.0);
    EXPECT_GT(rig.m_aEnv0.back(), 0.0);
    EXPECT_LT(rig.m_aEnv0.back(), 1.0);
    EXPECT_EQ(rig.Tones().GetSwTimesAll(), 1u);
    EXPECT_EQ(rig.Tones().GetDirection(), 1);
}

TEST(RandomHwSorTones, LinearSweepTimeHoldsForTonesAtOtherRatios)
{
    // Two tones at ratios 1 and 2, each with its profile over its own frequencies (the second
    // over 40 to 400 Hz): the base still sweeps 20 → 200 Hz in 36 s.
    SorSpec spec;
    spec.aTone = {ToneSpec{1.0}, ToneSpec{2.0}};
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    const size_t n0 = RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() >= 200.0; }, 400));
    EXPECT_EQ(FrameEnds(rig).size() - n0, 360u);
}

TEST(RandomHwSorTones, LogarithmicSweepFollowsTheAnalyticExponential)
{
    // 20 → 200 Hz in 36 s: f(t) = 20·exp(t·ln(10)/36) at the end of every counted frame.
    SorSpec spec;
    spec.iSweepMode = 2;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    const size_t n0 = RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() >= 200.0; }, 400));
    const std::vector<double> ends = FrameEnds(rig);
    const double r = std::log(10.0) / 36.0;
    for (size_t n = n0; n + 1 < ends.size(); ++n)
        ASSERT_NEAR(ends[n], 20.0 * std::exp(r * kFrameSec * static_cast<double>(n - n0 + 1)),
                    1e-9 * ends[n]);
    // 360 frames, or one more when the rounding of the products leaves the last just short.
    EXPECT_NEAR(static_cast<double>(ends.size() - n0), 360.0, 1.0);
}

TEST(RandomHwSorTones, SlowLogarithmicStepsWaitForAFactorAboveTheThreshold)
{
    // A factor of 1.0002 per second moves 1.00002 per frame: no step until six frames have
    // accumulated (1.00012 > 1.0001), then one step of their whole time.
    SorSpec spec;
    spec.iSweepMode = 2;
    spec.iSpeedMode = 2;
    spec.dSpeed = 1.0002;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    const size_t n0 = RunToFirstStep(rig, 20.0);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(rig.Frame());
    const std::vector<double> ends = FrameEnds(rig);
    const double dStep = std::exp(6.0 * kFrameSec * std::log(1.0002));
    EXPECT_NEAR(ends[n0], 20.0 * dStep, 1e-12);
    for (size_t n = n0 + 1; n < n0 + 6; ++n)
        EXPECT_EQ(ends[n], ends[n0]);
    EXPECT_NEAR(ends[n0 + 6], 20.0 * dStep * dStep, 1e-12);
}

TEST(RandomHwSorTones, RoundTripWithoutTurnIntervalReversesWithoutFading)
{
    SorSpec spec;
    spec.iDirectMode = 33;
    spec.dSpeed = 2.0;  // s per sweep
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetDirection() == 2; }, 300));
    EXPECT_EQ(rig.Tones().GetSwTimes(), 1u);
    const size_t nTurn = rig.m_aEnv0.size();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetDirection() == 1; }, 300));
    EXPECT_EQ(rig.Tones().GetSwTimes(), 2u);
    EXPECT_EQ(rig.Tones().GetSwTimesAll(), 2u);
    for (size_t j = nTurn; j < rig.m_aEnv0.size(); ++j)
        ASSERT_EQ(rig.m_aEnv0[j], 1.0) << "sample " << j;
    const std::vector<double> ends = FrameEnds(rig);
    EXPECT_NEAR(*std::min_element(ends.end() - 30, ends.end()), 20.0, 1e-9);
}

TEST(RandomHwSorTones, SweepCountEndsTheTestAtTheEndOfTheLastSweep)
{
    SorSpec spec;
    spec.dSpeed = 2.0;
    spec.iTestTimeMode = 2;
    spec.ui32TestTime = 3;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_bTestOver; }, 600));
    EXPECT_EQ(rig.Tones().GetSwTimes(), 2u);
    EXPECT_TRUE(rig.Tones().IsTestTimeOver());
    EXPECT_EQ(rig.m_aFreq0.back(), 200.0);
}

TEST(RandomHwSorTones, FixedTonesStandAtTheirRatiosAndRefuseTheSweepSwitches)
{
    SorSpec spec;
    spec.iSweepMode = 3;
    spec.dBaseFreq = 100.0;
    spec.dBaseLevel = 2.0;
    spec.aTone = {ToneSpec{1.0, 1.0}, ToneSpec{2.5, 0.5}};
    CSorRig rig(MakeSorDef(spec), kFrame, 2.0);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > 20; }, 100));
    EXPECT_EQ(rig.m_aFreq0.back(), 100.0);
    for (size_t i = 0; i < 2; ++i) {
        CRandomHwSorToneStatus st;
        ASSERT_TRUE(rig.Tones().GetToneStatus(i, &st, {}));
        EXPECT_EQ(st.dFreq, i == 0 ? 100.0 : 250.0);
        EXPECT_EQ(st.dRef, i == 0 ? 2.0 : 1.0);
        EXPECT_NEAR(st.dCtrl, st.dRef, 0.01 * st.dRef);  // the loopback measures the level
    }
    EXPECT_FALSE(rig.Tones().RequestReverse());
    EXPECT_FALSE(rig.Tones().RequestCancel());
    EXPECT_FALSE(rig.Tones().RequestPause());
    EXPECT_FALSE(rig.Tones().Resume());
    EXPECT_TRUE(rig.Tones().IsFixed());
}

TEST(RandomHwSorTones, ClosedLoopBringsTheResponseToTheReference)
{
    // The control point's magnitude says 2, the plant answers 2.4: uncorrected the response is
    // 20 % high; the correction takes it to the reference.
    SorSpec spec;
    spec.iSweepMode = 3;
    spec.dBaseLevel = 1.0;
    spec.dMaxCtrlLvl = 2.0;
    spec.dMinCtrlLvl = 2.0;
    spec.dSharpness = 0.5;
    CSorRig rig(MakeSorDef(spec), kFrame, 2.0);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > 4; }, 100));
    rig.SetPlantGain(2.4);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > 80; }, 200));
    CRandomHwSorToneStatus st;
    ASSERT_TRUE(rig.Tones().GetToneStatus(0, &st, {}));
    EXPECT_NEAR(st.dCtrl, 1.0, 0.01);
}

TEST(RandomHwSorTones, LevelChangeIsMeasuredOnlyOnceTheTonesSettled)
{
    // A slow amplitude ramp (0.1 per cycle at 100 Hz, at least 1 per second: halving takes
    // 0.2 s) keeps the tone unsettled over two frames after the level change.
    SorSpec spec;
    spec.iSweepMode = 3;
    spec.dLvlChgSpeed = -20.0;
    spec.dMinLvlSpeed = 0.0;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > 4; }, 100));
    ASSERT_TRUE(rig.Frame());  // half a block pending: the next block mixes both levels
    const uint32_t ui32Tag = rig.Tones().GetLevelTag();
    const size_t nRefused = rig.m_nBlocksRefused;
    rig.Tones().SetRequestedLevel(0.5, true);
    ASSERT_TRUE(rig.Frame());
    EXPECT_EQ(rig.Tones().GetLevelTag(), ui32Tag + 1);
    EXPECT_EQ(rig.m_ui32LastTag, (ui32Tag + 1) | CRandomHwSorTones::kTagUnsettled);
    EXPECT_EQ(rig.Tones().GetAppliedLevel(), 0.5);
    EXPECT_EQ(rig.m_nBlocksRefused, nRefused + 1);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_ui32LastTag == ui32Tag + 1; }, 10));
    const size_t nBlocks = rig.m_nBlocks;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > nBlocks + 4; }, 100));
    CRandomHwSorToneStatus st;
    ASSERT_TRUE(rig.Tones().GetToneStatus(0, &st, {}));
    EXPECT_EQ(st.dRef, 0.5);
    EXPECT_NEAR(st.dCtrl, 0.5, 0.02);
}

TEST(RandomHwSorTones, ReverseTurnsTheSweepWithoutCountingIt)
{
    SorSpec spec;
    spec.iDirectMode = 33;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() > 50.0; }, 200));
    ASSERT_TRUE(rig.Tones().RequestReverse());
    EXPECT_FALSE(rig.Tones().RequestReverse());  // one pending at a time
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetDirection() == 2; }, 50));
    EXPECT_EQ(rig.Tones().GetSwTimesAll(), 1u);
    CRandomHwSorTonesStatus st;
    rig.Tones().GetStatus(&st);
    EXPECT_TRUE(st.bForceReverse);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetDirection() == 1; }, 400));
    EXPECT_EQ(rig.Tones().GetSwTimes(), 0u);  // the reversed sweep does not count
    EXPECT_EQ(rig.Tones().GetSwTimesAll(), 2u);
    rig.Tones().GetStatus(&st);
    EXPECT_FALSE(st.bForceReverse);
}

TEST(RandomHwSorTones, CancelEndsTheSweepThroughATurn)
{
    SorSpec spec;  // one-way: reverse is refused
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    RunToFirstStep(rig, 20.0);
    EXPECT_FALSE(rig.Tones().RequestReverse());
    ASSERT_TRUE(rig.Tones().RequestCancel());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetSwTimesAll() == 1; }, 100));
    EXPECT_EQ(rig.Tones().GetSwTimes(), 0u);
    ASSERT_TRUE(rig.Frame());
    EXPECT_EQ(rig.m_aFreq0.back(), 20.0);
}

TEST(RandomHwSorTones, PauseStopsTheSweepAndTheTestTime)
{
    SorSpec spec;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.Tones().RequestPause());
    const double f = rig.m_aFreq0.back();
    bool bCounted = true;
    const uint32_t ui32Elapsed = rig.Tones().GetElapsed(&bCounted);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(rig.Frame());
    EXPECT_EQ(rig.m_aFreq0.back(), f);
    EXPECT_EQ(rig.Tones().GetElapsed(&bCounted), ui32Elapsed);
    EXPECT_FALSE(bCounted);
    CRandomHwSorTonesStatus st;
    rig.Tones().GetStatus(&st);
    EXPECT_EQ(st.ui64PausedSamples, 20 * kFrame);
    ASSERT_TRUE(rig.Tones().Resume());
    ASSERT_TRUE(rig.Frame());
    EXPECT_GT(rig.m_aFreq0.back(), f);
}

TEST(RandomHwSorTones, EqualisationRaisesTheLevelsInStepsBeforeTheSweep)
{
    // From −12 dB in steps of at most 6 dB; the sweep waits until the levels stand.
    SorSpec spec;
    spec.bInitEq = true;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    EXPECT_EQ(rig.Tones().GetEqState(), 1);
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Tones().GetEqState() == 5; }, 400));
    EXPECT_EQ(rig.m_aFreq0.back(), 20.0);
    CRandomHwSorToneStatus st;
    ASSERT_TRUE(rig.Tones().GetToneStatus(0, &st, {}));
    EXPECT_EQ(st.dRef, 1.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() > 20.0; }, 100));
}

TEST(RandomHwSorTones, ControlDataRestoresTheSweepPosition)
{
    SorSpec spec;
    spec.iDirectMode = 33;
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    RunToFirstStep(rig, 20.0);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_aFreq0.back() > 60.0; }, 200));
    ASSERT_TRUE(rig.Tones().SetSweepEnable(true, false));  // the operator switches the tones off
    j5_plus::random::CRandomCtrlDataSorTones data;
    ASSERT_TRUE(rig.Tones().ToCtrlData(&data));
    EXPECT_EQ(data.GetFreq(), rig.m_aFreq0.back());
    EXPECT_FALSE(data.GetToneEnb());

    CSorRig resumed(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(resumed.Tones().FromCtrlData(data));
    EXPECT_EQ(resumed.Tones().GetBaseFreq(), data.GetFreq());
    bool bCounted = false;
    EXPECT_EQ(resumed.Tones().GetElapsed(&bCounted), rig.Tones().GetElapsed(&bCounted));
    j5_plus::random::CRandomCtrlDataSorTones again;
    ASSERT_TRUE(resumed.Tones().ToCtrlData(&again));
    EXPECT_EQ(again, data);
}

TEST(RandomHwSorTones, SetupRefusesABadFrameOrAOnePointProfile)
{
    const j5_plus::random::CRandomDef def = MakeSorDef(SorSpec{});
    CRandomHwSorTones tones;
    EXPECT_FALSE(tones.Setup(def, 0.0, kDf, kFirstLine, kLines));
    EXPECT_FALSE(tones.Setup(def, kFs, 0.0, kFirstLine, kLines));
    EXPECT_FALSE(tones.Setup(def, kFs, kDf, kFirstLine, 0));
    SorSpec spec;
    spec.dHigh = spec.dLow;  // both breakpoints at one frequency: a profile of one point
    EXPECT_FALSE(tones.Setup(MakeSorDef(spec), kFs, kDf, kFirstLine, kLines));
    EXPECT_EQ(tones.GetToneNum(), 0u);
    EXPECT_TRUE(tones.Setup(def, kFs, kDf, kFirstLine, kLines));
}

TEST(RandomHwSorTones, TonesMarkTheLinesTheyCrossed)
{
    SorSpec spec;
    spec.iSweepMode = 3;
    spec.dBaseFreq = 102.0;  // line 20.4: lines 18 … 23 (floor − 2 … ceil + 2)
    CSorRig rig(MakeSorDef(spec), kFrame);
    ASSERT_TRUE(rig.IsSetup());
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.m_nBlocks > 6; }, 100));
    for (uint64_t line = kFirstLine; line < kFirstLine + kLines; ++line)
        EXPECT_EQ(rig.m_mask[line - kFirstLine], (line >= 18 && line <= 23) ? 1 : 0) << "line " << line;
}

}  // namespace
