#include "common/calc_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CCalcWave;

TEST(CalcWaveIntegTime, RunningRectangleSum)
{
    const std::vector<double> aIn(5, 1.0);
    std::vector<double> aOut(5, -1.0);
    ASSERT_TRUE(CCalcWave::IntegTime(aIn.size(), aOut.data(), aIn.data(), 10.0));
    for (size_t i = 0; i < aOut.size(); ++i)
        EXPECT_NEAR(aOut[i], 0.1 * static_cast<double>(i + 1), 1e-15);  // rounding of a few additions

    // In place: each sample is read before its slot is written.
    std::vector<double> aInPlace = {1.0, 2.0, 3.0};
    ASSERT_TRUE(CCalcWave::IntegTime(aInPlace.size(), aInPlace.data(), aInPlace.data(), 1.0));
    EXPECT_EQ(aInPlace, (std::vector<double>{1.0, 3.0, 6.0}));
}

TEST(CalcWaveIntegTime, RefusesWithoutTouchingTheOutput)
{
    const double in[2] = {1.0, 1.0};
    double out[2] = {7.0, 7.0};
    EXPECT_FALSE(CCalcWave::IntegTime(0, out, in, 1.0));
    EXPECT_FALSE(CCalcWave::IntegTime(2, nullptr, in, 1.0));
    EXPECT_FALSE(CCalcWave::IntegTime(2, out, nullptr, 1.0));
    EXPECT_FALSE(CCalcWave::IntegTime(2, out, in, 0.0));
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[1], 7.0);
}

TEST(CalcWaveVelDisp, ConstantAccelerationWithAndWithoutMeanRemoval)
{
    const std::vector<double> aAcc(4, 1.0);
    std::vector<double> aVel(4);
    std::vector<double> aDisp(4);
    ASSERT_TRUE(CCalcWave::CalcVelDisp(4, aAcc.data(), aVel.data(), aDisp.data(), 1.0, false, false, false,
                                       0.0, 0.0, 0.0, 1));
    EXPECT_EQ(aVel, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(aDisp, (std::vector<double>{1, 3, 6, 10}));

    ASSERT_TRUE(CCalcWave::CalcVelDisp(4, aAcc.data(), aVel.data(), aDisp.data(), 1.0, true, false, false,
                                       0.0, 0.0, 0.0, 1));
    EXPECT_EQ(aVel, (std::vector<double>{-1.5, -0.5, 0.5, 1.5}));
    EXPECT_EQ(aDisp, (std::vector<double>{-1.5, -2.0, -1.5, 0.0}));
}

// A sine acceleration A·sin(ωt) over whole periods. The running rectangle sum of a sampled
// sine has a closed form: with θ = ω/fs and g = (θ/2)/sin(θ/2), after the mean is removed
//   v[i] = -(A·g/ω)·cos(ω·t[i] + θ/2),   d[i] = -(A·g²/ω²)·sin(ω·t[i+1]),
// that is the continuous -A·cos(ωt)/ω and -A·sin(ωt)/ω², half a sample early and scaled by g.
// (Whole periods make the discrete mean of the cosine exactly zero.)
TEST(CalcWaveVelDisp, SineIntegratesToItsClosedForm)
{
    const double fs = 1000.0;
    const double f = 12.5;  // 80 samples per period
    const size_t n = 800;   // 10 periods
    const double amp = 9.80665;
    const double w = 2.0 * std::numbers::pi * f;
    const double theta = w / fs;
    const double g = (theta / 2.0) / std::sin(theta / 2.0);

    std::vector<double> aAcc(n);
    for (size_t i = 0; i < n; ++i)
        aAcc[i] = amp * std::sin(w * static_cast<double>(i) / fs);
    std::vector<double> aVel(n);
    std::vector<double> aDisp(n);
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), fs, true, false, false, 0.0,
                                       0.0, 0.0, 1));

    const double vPeak = amp / w;
    const double dPeak = amp / (w * w);
    double errDiscreteV = 0.0;
    double errDiscreteD = 0.0;
    double errContinuousV = 0.0;
    double errContinuousD = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        errDiscreteV = std::max(errDiscreteV, std::fabs(aVel[i] + vPeak * g * std::cos(w * t + theta / 2.0)));
        errDiscreteD =
            std::max(errDiscreteD, std::fabs(aDisp[i] + dPeak * g * g * std::sin(w * (t + 1.0 / fs))));
        errContinuousV = std::max(errContinuousV, std::fabs(aVel[i] + vPeak * std::cos(w * t)));
        errContinuousD = std::max(errContinuousD, std::fabs(aDisp[i] + dPeak * std::sin(w * t)));
    }
    // Against the closed form only rounding remains: n additions of terms up to A/fs, about
    // n·ε·A/fs·(a few), far below 1e-10 of the peak.
    EXPECT_LT(errDiscreteV, 1e-10 * vPeak);
    EXPECT_LT(errDiscreteD, 1e-10 * dPeak);
    // Against the continuous integral the half-sample shift and the scale g bound the error:
    // |v - v_exact| <= peak·(θ/2 + (g - 1)), and the displacement adds its own half sample.
    EXPECT_LT(errContinuousV, vPeak * (theta / 2.0 + (g - 1.0)) * 1.001);
    EXPECT_LT(errContinuousD, dPeak * (theta + (g * g - 1.0)) * 1.001);
    EXPECT_GT(errContinuousV, vPeak * theta / 4.0) << "the half-sample shift is real; the bound is not empty";
}

// Coefficients of the displacement high-pass, as the drift treatment defines them (cut-off
// used as the analogue frequency directly, no prewarping).
struct HpfCase {
    const char* name;
    unsigned int order;
};

class CalcWaveHighPass : public ::testing::TestWithParam<HpfCase> {};

TEST_P(CalcWaveHighPass, DisplacementFollowsTheDifferenceEquation)
{
    // A unit acceleration impulse gives a velocity step and a displacement ramp; the high-pass
    // output is checked against the difference equation run here on that ramp.
    const double fs = 100.0;
    const double fc = 2.0;
    const size_t n = 400;
    std::vector<double> aAcc(n, 0.0);
    aAcc[0] = fs;  // velocity 1 from the first sample on
    std::vector<double> aDisp(n);
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), nullptr, aDisp.data(), fs, false, true, true, fc, 0.0,
                                       0.0, GetParam().order));

    const double u = std::numbers::pi * fc / fs;
    std::vector<double> aRef(n);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i + 1) / fs;  // the ramp
        double y = 0.0;
        if (GetParam().order == 1) {
            y = (x - x1) / (1.0 + u) + (1.0 - u) / (1.0 + u) * y1;
        } else {
            const double d = 1.0 + std::sqrt(2.0) * u + u * u;
            y = (x - 2.0 * x1 + x2) / d + 2.0 * (1.0 - u * u) / d * y1 -
                (1.0 - std::sqrt(2.0) * u + u * u) / d * y2;
        }
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        aRef[i] = y;
    }
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(aDisp[i], aRef[i], 1e-12) << i;  // same recursion, terms grouped differently

    // A high-pass of a ramp settles to a constant (order 1: slope/(ωc), here 1/(2π·2) m) or
    // to zero (order 2); either way the drift no longer grows.
    if (GetParam().order == 1)
        EXPECT_NEAR(aDisp[n - 1], 1.0 / (2.0 * fs * u), 1e-3);
    else
        EXPECT_NEAR(aDisp[n - 1], 0.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Orders, CalcWaveHighPass,
                         ::testing::Values(HpfCase{"FirstOrder", 1}, HpfCase{"SecondOrder", 2},
                                           HpfCase{"AnyOtherIsSecondOrder", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalcWaveVelDisp, CutOffFromLineSpacingOrLowestFrequency)
{
    std::vector<double> aAcc(256);
    for (size_t i = 0; i < aAcc.size(); ++i)
        aAcc[i] = std::sin(0.3 * static_cast<double>(i)) + 0.01;
    auto disp = [&](bool bFixed, double cutoff, double df, double minFreq) {
        std::vector<double> aDisp(aAcc.size());
        EXPECT_TRUE(CCalcWave::CalcVelDisp(aAcc.size(), aAcc.data(), nullptr, aDisp.data(), 100.0, true, true,
                                           bFixed, cutoff, df, minFreq, 2));
        return aDisp;
    };
    EXPECT_EQ(disp(false, 0.0, 1.0, 5.0), disp(true, 5.0, 0.0, 0.0));  // max(2·df, minFreq) = 5
    EXPECT_EQ(disp(false, 0.0, 1.0, 1.5), disp(true, 2.0, 0.0, 0.0));  // 2·df = 2 wins
    EXPECT_NE(disp(true, 2.0, 0.0, 0.0), disp(true, 5.0, 0.0, 0.0));
}

TEST(CalcWaveVelDisp, FilterRecordSelectsTheTreatment)
{
    std::vector<double> aAcc(64);
    for (size_t i = 0; i < aAcc.size(); ++i)
        aAcc[i] = std::cos(0.2 * static_cast<double>(i)) + 0.5;
    const size_t n = aAcc.size();
    std::vector<double> aVel(n), aDisp(n), aVelRef(n), aDispRef(n);

    CCalcWave::VELDISP_FILTER_TAG tag;
    tag.FilterType = 0;
    tag.bRemoveMean = true;  // ignored by type 0
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), 50.0, &tag));
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVelRef.data(), aDispRef.data(), 50.0, false, false,
                                       false, 0.0, 0.0, 0.0, 1));
    EXPECT_EQ(aVel, aVelRef);
    EXPECT_EQ(aDisp, aDispRef);

    tag = {1, true, true, 3.0, 1};
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), 50.0, &tag));
    ASSERT_TRUE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVelRef.data(), aDispRef.data(), 50.0, true, true,
                                       true, 3.0, 0.0, 0.0, 1));
    EXPECT_EQ(aVel, aVelRef);
    EXPECT_EQ(aDisp, aDispRef);

    tag.FilterType = 2;  // the engine resolves "automatic" before calling
    EXPECT_FALSE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), 50.0, &tag));
    tag.FilterType = 3;
    EXPECT_FALSE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), 50.0, &tag));
    EXPECT_FALSE(CCalcWave::CalcVelDisp(n, aAcc.data(), aVel.data(), aDisp.data(), 50.0, nullptr));
}

TEST(CalcWaveVelDisp, RefusesBadArgumentsAndAcceptsNullOutputs)
{
    const double acc[3] = {1.0, 2.0, 3.0};
    double vel[3] = {9.0, 9.0, 9.0};
    double disp[3] = {9.0, 9.0, 9.0};
    EXPECT_FALSE(CCalcWave::CalcVelDisp(0, acc, vel, disp, 1.0, false, false, false, 0, 0, 0, 1));
    EXPECT_FALSE(CCalcWave::CalcVelDisp(3, nullptr, vel, disp, 1.0, false, false, false, 0, 0, 0, 1));
    EXPECT_FALSE(CCalcWave::CalcVelDisp(3, acc, vel, disp, 0.0, false, false, false, 0, 0, 0, 1));
    EXPECT_EQ(vel[0], 9.0);
    EXPECT_EQ(disp[0], 9.0);
    EXPECT_TRUE(CCalcWave::CalcVelDisp(3, acc, nullptr, nullptr, 1.0, true, true, true, 0.1, 0, 0, 2));
    EXPECT_TRUE(CCalcWave::CalcVelDisp(3, acc, vel, nullptr, 1.0, false, false, false, 0, 0, 0, 1));
    EXPECT_EQ(vel[2], 6.0);
    EXPECT_EQ(disp[0], 9.0);
}

}  // namespace
