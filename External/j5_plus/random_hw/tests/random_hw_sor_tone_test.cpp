#include "random_hw/random_hw_sor_tone.h"
#include "random_hw/tests/random_hw_sor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using namespace j5_plus::random_hw::test;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The shared sine table returns the value at the step below the phase: an error of at most one
// step, 2π / 65536, per unit amplitude.
constexpr double kTableErr = kTwoPi / 65536.0;

struct ToneRig {
    explicit ToneRig(const SorSpec& spec = SorSpec{}) : def(MakeSorDef(spec))
    {
        EXPECT_TRUE(tone.Init(def, 0, kFs, kDf, kFirstLine, kLines));
    }

    // One frame of constant frequency and level, with the control point's magnitude g.
    CRandomHwSorTone::ENV_STAT Frame(size_t n, double f, double dLevel, double g, double s,
                                     bool bHold = false, bool* pbSettled = nullptr)
    {
        freq.assign(n, f);
        level.assign(n, dLevel);
        env.assign(n, -1.0);
        drive.assign(n, -1.0);
        sum.assign(n, 0.0);
        const std::vector<double> xfr(kLines, g);
        bool bSettled = false;
        const auto e = tone.Synthesize(env, drive, sum, &bSettled, freq, level, xfr, s, bHold, {}, -1);
        if (pbSettled != nullptr)
            *pbSettled = bSettled;
        return e;
    }

    j5_plus::random::CRandomDef def;
    CRandomHwSorTone tone;
    std::vector<double> freq, level, env, drive, sum;
};

TEST(RandomHwSorTone, SynthesisIsOneContinuousCosineAcrossFrames)
{
    // Level 2 through a control point of magnitude 4: drive amplitude 0.5, starting at the
    // tone's initial phase and rising by 1/256 per sample. Frames of uneven length must join
    // into one cosine.
    SorSpec spec;
    spec.aTone[0].dIniPhase = 0.3;
    ToneRig rig(spec);
    rig.tone.RestartTone(100.0, 2.0);
    const double s = 1.0 / 256.0;
    size_t j0 = 0;
    double dMaxErr = 0.0;
    for (size_t n : {100, 37, 256, 64, 301, 1, 512, 999}) {
        rig.Frame(n, 100.0, 2.0, 4.0, s);
        for (size_t j = 0; j < n; ++j) {
            const double dEnv = std::min(1.0, static_cast<double>(j0 + j + 1) * s);
            const double dExpect =
                0.5 * dEnv * std::cos(0.3 + kTwoPi * 100.0 * static_cast<double>(j0 + j) / kFs);
            EXPECT_NEAR(rig.env[j], dEnv, 1e-12);
            dMaxErr = std::max(dMaxErr, std::fabs(rig.sum[j] - dExpect));
        }
        j0 += n;
    }
    EXPECT_LT(dMaxErr, 0.5 * kTableErr + 1e-9);
    EXPECT_EQ(rig.tone.GetEnvState(), CRandomHwSorTone::ENV_ON);
}

TEST(RandomHwSorTone, HoldFadesOutOverOneOverStepAndSettlesTheAmplitude)
{
    ToneRig rig;
    rig.tone.RestartTone(100.0, 1.0);
    const double s = 1.0 / 100.0;
    rig.Frame(200, 100.0, 1.0, 1.0, s);
    ASSERT_EQ(rig.tone.GetEnvState(), CRandomHwSorTone::ENV_ON);
    // The level jumps while the tone fades: the amplitude takes its target once off.
    EXPECT_EQ(rig.Frame(50, 100.0, 3.0, 1.0, s, true), CRandomHwSorTone::ENV_FALLING);
    EXPECT_NEAR(rig.env[49], 0.5, 1e-12);
    EXPECT_EQ(rig.Frame(50, 100.0, 3.0, 1.0, s, true), CRandomHwSorTone::ENV_OFF);
    EXPECT_NEAR(rig.env[48], 0.01, 1e-12);
    EXPECT_EQ(rig.env[49], 0.0);
    EXPECT_EQ(rig.tone.GetCurrentAmp(), rig.tone.GetTargetAmp());
    // Held, the target did not follow the new level. Released, the tone fades in again over
    // the same 100 samples, at its new level: the envelope does the fading.
    EXPECT_EQ(rig.tone.GetTargetAmp(), 1.0);
    EXPECT_EQ(rig.Frame(99, 100.0, 3.0, 1.0, s), CRandomHwSorTone::ENV_RISING);
    EXPECT_NEAR(rig.drive[0], 3.0 * 0.01, 1e-12);
    EXPECT_EQ(rig.Frame(1, 100.0, 3.0, 1.0, s), CRandomHwSorTone::ENV_ON);
    EXPECT_EQ(rig.drive[0], 3.0);
}

TEST(RandomHwSorTone, AmplitudeRampTakesTheRatioOverTheSpeedInSeconds)
{
    // 20 dB per cycle at 100 Hz is 1000 per second, held to the maximum of 40 dB/s (100 per
    // second): doubling the level takes 2 / 100 s = 51.2 samples, so the amplitude stands at
    // its new target from the 52nd sample on.
    SorSpec spec;
    spec.dLvlChgSpeed = 20.0;
    spec.dMaxLvlSpeed = 40.0;
    spec.dMinLvlSpeed = 0.0;
    ToneRig rig(spec);
    rig.tone.RestartTone(100.0, 1.0);
    rig.Frame(10, 100.0, 1.0, 1.0, 0.0);  // step 0: on at once
    bool bSettled = true;
    rig.Frame(51, 100.0, 2.0, 1.0, 0.0, false, &bSettled);
    EXPECT_FALSE(bSettled);
    EXPECT_NEAR(rig.drive[0], 1.0 + 1.0 / 51.2, 1e-12);
    EXPECT_LT(rig.drive[50], 2.0);
    rig.Frame(1, 100.0, 2.0, 1.0, 0.0, false, &bSettled);
    EXPECT_EQ(rig.drive[0], 2.0);
    EXPECT_TRUE(bSettled);
}

TEST(RandomHwSorTone, FrequencyWindowFadesTheToneOutAndBackIn)
{
    SorSpec spec;
    spec.dFreqMinLimit = 150.0;
    ToneRig rig(spec);
    rig.tone.RestartTone(160.0, 1.0);
    const double s = 1.0 / 64.0;
    rig.Frame(64, 160.0, 1.0, 1.0, s);
    EXPECT_EQ(rig.env[63], 1.0);
    rig.Frame(32, 140.0, 1.0, 1.0, s);  // outside: the window envelope falls
    EXPECT_NEAR(rig.env[31], 0.5, 1e-12);
    rig.Frame(32, 140.0, 1.0, 1.0, s);
    EXPECT_EQ(rig.env[31], 0.0);
    EXPECT_EQ(rig.tone.GetEnvState(), CRandomHwSorTone::ENV_ON);  // the on/off envelope stays on
    rig.Frame(64, 160.0, 1.0, 1.0, s);
    EXPECT_EQ(rig.env[63], 1.0);
}

TEST(RandomHwSorTone, ResponseAtFollowsThePowerLawBetweenLines)
{
    // Magnitudes e² on lines 1 … 10 (line 0 unused): between lines the power law through both
    // neighbours is exact for a power law.
    std::vector<double> xfr(10);
    for (size_t k = 0; k < xfr.size(); ++k)
        xfr[k] = std::pow(static_cast<double>(k + 1), 2.0);
    const double df = 2.0;
    EXPECT_NEAR(CRandomHwSorTone::ResponseAt(xfr, 7.3 * df, df, 1), 7.3 * 7.3, 1e-9);
    EXPECT_NEAR(CRandomHwSorTone::ResponseAt(xfr, 3.0 * df, df, 1), 9.0, 1e-12);
    EXPECT_EQ(CRandomHwSorTone::ResponseAt(xfr, 0.4 * df, df, 1), 1.0);     // below the first line
    EXPECT_EQ(CRandomHwSorTone::ResponseAt(xfr, 10.0 * df, df, 1), 100.0);  // at the last line
    EXPECT_EQ(CRandomHwSorTone::ResponseAt(xfr, 99.0 * df, df, 1), 100.0);
    // Lines counted from 0: line 0 does not take part, line 1 stands in below it.
    std::vector<double> withDc = {123.0, 1.0, 4.0};
    EXPECT_EQ(CRandomHwSorTone::ResponseAt(withDc, 0.5 * df, df, 0), 1.0);
    xfr[4] = 0.0;
    EXPECT_EQ(CRandomHwSorTone::ResponseAt(xfr, 4.5 * df, df, 1), 0.0);
    EXPECT_EQ(CRandomHwSorTone::ResponseAt({}, 4.5, df, 1), 0.0);
}

// --- Detection ---

struct DetectRig {
    explicit DetectRig(const SorSpec& spec = SorSpec{}) : def(MakeSorDef(spec))
    {
        EXPECT_TRUE(tone.Init(def, 0, kFs, kDf, kFirstLine, kLines));
        tone.RestartTone(100.0, 1.0);
        nCh = spec.aCtrlWeight.size() + spec.nMonitor;
        x.assign(nCh, std::vector<double>(kBlock, 0.0));
        freq.assign(kBlock, 97.3);
        level.assign(kBlock, 1.0);
        drive.assign(kBlock, 1.0);
        env.assign(kBlock, 1.0);
        driveLine.assign(kLines, 0.0);
        chXfr.assign(nCh, std::vector<double>(kLines, 1.0));
    }

    // Channel c carries a·cos(2π f t + θ) plus Gaussian noise of rms σ.
    void Signal(size_t c, double a, double theta, double sigma = 0.0, uint32_t seed = 7)
    {
        std::mt19937 gen(seed);
        std::normal_distribution<double> noise(0.0, 1.0);
        for (size_t j = 0; j < kBlock; ++j)
            x[c][j] = a * std::cos(kTwoPi * 97.3 * static_cast<double>(j) / kFs + theta) + sigma * noise(gen);
    }

    bool Detect(bool bUpdate = true, bool bRunning = false)
    {
        std::vector<double*> rows;
        for (auto& r : x)
            rows.push_back(r.data());
        std::vector<const double*> xfr;
        for (auto& r : chXfr)
            xfr.push_back(r.data());
        CRandomHwSorToneRows tr{freq, level, drive, env};
        return tone.Detect(&out, rows, kBlock, tr, driveLine, xfr, bUpdate, bRunning);
    }

    double ChAmp(size_t c)
    {
        CRandomHwSorToneStatus st;
        std::vector<double> amp(nCh);
        tone.GetStatus(&st, amp);
        return amp[c];
    }

    j5_plus::random::CRandomDef def;
    CRandomHwSorTone tone;
    size_t nCh = 0;
    std::vector<std::vector<double>> x;
    std::vector<double> freq, level, drive, env, driveLine;
    std::vector<std::vector<double>> chXfr;
    CRandomHwSorToneDetect out;
};

TEST(RandomHwSorTone, DetectsAndRemovesAKnownSine)
{
    // 97.3 Hz over 512 samples: 19.46 cycles, so the last cycle is cut off inside the block.
    // Without noise the estimate is limited by the table and by the rectangle rule at the
    // fractional end of the last cycle.
    DetectRig rig;
    rig.Signal(0, 1.5, 0.7);
    ASSERT_TRUE(rig.Detect());
    EXPECT_TRUE(rig.out.bMeasured);
    EXPECT_TRUE(rig.out.bDone);
    EXPECT_NEAR(rig.ChAmp(0), 1.5, 1.5 * 2e-3);
    EXPECT_NEAR(rig.out.dCtrl, rig.ChAmp(0), 1e-15);
    double dResidual = 0.0;
    for (double v : rig.x[0])
        dResidual = std::max(dResidual, std::fabs(v));
    EXPECT_LT(dResidual, 1.5 * 5e-3);
}

TEST(RandomHwSorTone, DetectionInNoiseStaysWithinItsEstimatorBound)
{
    // Noise of rms σ leaves each quadrature sum with a standard deviation of σ·sqrt(2/N) (N the
    // samples of the whole cycles): the amplitude is within 4 of those of the truth for these
    // seeds, and taking the tone out leaves the noise (rms σ within 10 %).
    constexpr double kSigma = 0.5;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        DetectRig rig;
        rig.Signal(0, 1.0, -1.2, kSigma, seed);
        ASSERT_TRUE(rig.Detect());
        const double dBound = 4.0 * kSigma * std::sqrt(2.0 / 500.0);
        EXPECT_NEAR(rig.ChAmp(0), 1.0, dBound) << "seed " << seed;
        double dSq = 0.0;
        for (double v : rig.x[0])
            dSq += v * v;
        EXPECT_NEAR(std::sqrt(dSq / kBlock), kSigma, 0.1 * kSigma) << "seed " << seed;
    }
}

TEST(RandomHwSorTone, BlockWithARampingEnvelopeIsNotMeasured)
{
    DetectRig rig;
    rig.Signal(0, 1.0, 0.0);
    const std::vector<double> before = rig.x[0];
    rig.env[100] = 0.5;
    EXPECT_FALSE(rig.Detect());
    EXPECT_EQ(rig.x[0], before);
    // Off throughout: not measured, nothing removed, and no failure.
    rig.env.assign(kBlock, 0.0);
    EXPECT_TRUE(rig.Detect());
    EXPECT_FALSE(rig.out.bMeasured);
    EXPECT_EQ(rig.x[0], before);
}

struct BackgroundCase {
    const char* name;
    double dBackground;  // drive amplitude on the crossed lines (magnitude 1)
    double dExpect;      // amplitude after the background is taken off
};

class RandomHwSorToneBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(RandomHwSorToneBackground, RandomBackgroundIsTakenOffDownToFortyPercent)
{
    DetectRig rig;
    rig.Signal(0, 1.0, 0.0);
    rig.driveLine.assign(kLines, GetParam().dBackground);
    ASSERT_TRUE(rig.Detect());
    EXPECT_NEAR(rig.ChAmp(0), GetParam().dExpect, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwSorToneBackground,
                         ::testing::Values(BackgroundCase{"None", 0.0, 1.0}, BackgroundCase{"Some", 0.3, 0.7},
                                           BackgroundCase{"MoreThanTheTone", 1.5, 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StrategyCase {
    const char* name;
    std::vector<double> aWeight;
    std::vector<int32_t> aType;
    std::vector<double> aAmp;  // per control channel
    double dExpect;
};

class RandomHwSorToneStrategy : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(RandomHwSorToneStrategy, ControlAmplitudeFromTheControlChannels)
{
    const StrategyCase& c = GetParam();
    SorSpec spec;
    spec.aCtrlWeight = c.aWeight;
    spec.aCtrlType = c.aType;
    spec.nMonitor = 1;
    DetectRig rig(spec);
    for (size_t ch = 0; ch < c.aAmp.size(); ++ch)
        rig.Signal(ch, c.aAmp[ch], 0.1 * static_cast<double>(ch));
    rig.Signal(c.aAmp.size(), 10.0, 0.0);  // a monitor channel does not count
    ASSERT_TRUE(rig.Detect());
    EXPECT_NEAR(rig.out.dCtrl, c.dExpect, 2e-3 * c.dExpect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwSorToneStrategy,
    ::testing::Values(StrategyCase{"WeightedMean", {1.0, 3.0}, {1, 1}, {1.0, 2.0}, 1.75},
                      StrategyCase{"MaximumRaises", {1.0, 1.0, 1.0}, {1, 1, 2}, {1.0, 1.0, 3.0}, 3.0},
                      StrategyCase{"MinimumLowers", {1.0, 1.0, 1.0}, {1, 1, 3}, {1.0, 2.0, 0.5}, 0.5},
                      StrategyCase{"NoWeight", {0.0}, {1}, {1.0}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomHwSorTone, CorrectionIsBoundedByTheRatioLimits)
{
    // The limits of one correction are ratios (here the standard 0.3 dB): a response at half the
    // reference asks for a factor of 2 and gets 10^(0.3/20), not e^1.035.
    DetectRig rig;
    rig.Signal(0, 0.5, 0.0);
    ASSERT_TRUE(rig.Detect());
    EXPECT_NEAR(rig.tone.GetCorrectionFactor(), std::pow(10.0, 0.3 / 20.0), 1e-12);
}

TEST(RandomHwSorTone, CorrectionStandsAloneBeforeTheSweepAndIntegratesAfter)
{
    SorSpec spec;
    spec.dMaxCtrlLvl = 10.0;
    spec.dMinCtrlLvl = 10.0;
    spec.dSharpness = 0.5;
    DetectRig rig(spec);
    rig.Signal(0, 0.5, 0.0);
    ASSERT_TRUE(rig.Detect(true, false));
    const double x0 = std::log(1.0 / rig.out.dCtrl);
    EXPECT_NEAR(rig.tone.GetCorrectionFactor(), std::exp(x0), 1e-12);
    rig.Signal(0, 0.5, 0.0);               // the detection took the tone out of the block
    ASSERT_TRUE(rig.Detect(true, false));  // not running: the same again, not accumulated
    EXPECT_NEAR(rig.tone.GetCorrectionFactor(), std::exp(x0), 1e-12);
    rig.Signal(0, 0.5, 0.0);
    ASSERT_TRUE(rig.Detect(true, true));
    EXPECT_NEAR(rig.tone.GetCorrectionFactor(), std::exp(x0 * 0.5 + x0), 1e-9);
    // Without a control amplitude the ratio counts as 1: the correction keeps its value.
    rig.x[0].assign(kBlock, 0.0);
    ASSERT_TRUE(rig.Detect(true, true));
    EXPECT_NEAR(rig.tone.GetCorrectionFactor(), std::exp(x0 * 1.5), 1e-9);
    // A restart drops the correction; the synthesis uses 1.0 until the next measurement.
    rig.tone.RestartTone(100.0, 1.0);
    EXPECT_EQ(rig.tone.GetCorrectionFactor(), 1.0);
}

TEST(RandomHwSorTone, SmoothingWeighsTheNewAmplitudeAgainstThePrevious)
{
    SorSpec spec;
    spec.iSmoothMode = 1;  // weight 0.25
    DetectRig rig(spec);
    rig.Signal(0, 1.0, 0.0);
    ASSERT_TRUE(rig.Detect());
    const double a1 = rig.out.dCtrl;
    rig.Signal(0, 2.0, 0.0);
    ASSERT_TRUE(rig.Detect());
    // Same reference in both blocks: control = 0.75 × previous + 0.25 × new.
    EXPECT_NEAR(rig.out.dCtrl, 0.75 * a1 + 0.25 * 2.0 * a1, 1e-12);
}

TEST(RandomHwSorTone, AlarmAndAbortCountOnlyOnceTheSweepRuns)
{
    SorSpec spec;
    spec.bAlarmUsed = true;
    spec.bLowerUsed = true;
    spec.aTone[0].dAlarmUpper = 1.2;
    spec.aTone[0].dAlarmLower = 0.8;
    spec.aTone[0].dAbortUpper = 1.5;
    spec.aTone[0].dAbortLower = 0.5;
    DetectRig rig(spec);
    rig.Signal(0, 1.3, 0.0);
    ASSERT_TRUE(rig.Detect(true, false));
    EXPECT_FALSE(rig.out.bAlarm);
    rig.Signal(0, 1.3, 0.0);
    ASSERT_TRUE(rig.Detect(true, true));
    EXPECT_TRUE(rig.out.bAlarm);
    EXPECT_FALSE(rig.out.bAbort);
    rig.Signal(0, 0.4, 0.0);
    ASSERT_TRUE(rig.Detect(true, true));
    EXPECT_TRUE(rig.out.bAlarm);
    EXPECT_TRUE(rig.out.bAbort);
    CRandomHwSorToneStatus st;
    rig.tone.GetStatus(&st, {});
    EXPECT_EQ(st.dAlarmUpper, 1.2);
    EXPECT_EQ(st.dAbortLower, 0.5);
}

}  // namespace
