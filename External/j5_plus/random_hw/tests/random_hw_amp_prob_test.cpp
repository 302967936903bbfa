#include "random_hw/random_hw_amp_prob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using j5_plus::random_hw::CRandomHwAmpProb;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

// The engine's classes: ±6 in 60 classes, so 61 bins of width 0.2 centred at −6 … 6.
constexpr double kUpper = 6.0;
constexpr double kLower = -6.0;
constexpr uint32_t kClasses = 60;
constexpr double kWidth = 0.2;

// Counts one series through the ring layout: row 0 is not watched, row 1 is.
void Feed(CRandomHwAmpProb& ap, const std::vector<double>& x)
{
    const std::vector<double> other(x.size(), 1e9);  // would land nowhere, but must not be read
    const double* rows[] = {other.data(), x.data()};
    ap.Count(rows, 0, x.size());
}

CRandomHwAmpProb Response(double dScale, uint32_t ui32Seconds, double dFs)
{
    CRandomHwAmpProb ap;
    const uint64_t watched[] = {1};
    EXPECT_TRUE(ap.SetupResponse(dScale, kUpper, kLower, kClasses, ui32Seconds, dFs, watched));
    ap.SetEnable(true);
    return ap;
}

// The window's count of bin k, recovered from the density (count / n / w).
double CountOf(const CRandomHwAmpProb& ap, size_t k, double dSamples)
{
    Arr norm;
    Arr dens;
    EXPECT_TRUE(ap.GetAmpProb(0, &norm, &dens, nullptr, nullptr));
    return dens[k] * dSamples * kWidth;
}

TEST(RandomHwAmpProb, BinEdgesAtTheOuterClassesFollowTheScale)
{
    // Scale 2: 12.0 is the top centre (bin 60), 12.4 lies past its upper edge (12.2); −12.0 the
    // bottom centre, −12.4 below −12.2.
    CRandomHwAmpProb ap = Response(2.0, 1, 4.0);
    Feed(ap, {12.0, 12.4, -12.0, -12.4});
    ASSERT_EQ(ap.GetCompletedSeconds(), 1u);
    EXPECT_NEAR(CountOf(ap, 60, 4.0), 1.0, 1e-12);
    EXPECT_NEAR(CountOf(ap, 0, 4.0), 1.0, 1e-12);
    double dTotal = 0.0;
    for (size_t k = 0; k <= kClasses; ++k)
        dTotal += CountOf(ap, k, 4.0);
    EXPECT_NEAR(dTotal, 2.0, 1e-12);
}

TEST(RandomHwAmpProb, WindowHoldsTheLastCompletedSecondsOnly)
{
    // Second k (1-based) is filled with the centre of bin k; after 25 s of a 10 s window the
    // bins of seconds 16 … 25 hold one second each and nothing else is left.
    constexpr double kFs = 10.0;
    CRandomHwAmpProb ap = Response(1.0, 10, kFs);
    Arr norm;
    Arr dens;
    double dRms = -1.0;
    for (int k = 1; k <= 25; ++k) {
        Feed(ap, std::vector<double>(9, kLower + k * kWidth));
        if (k == 1) {
            // Before the first full second: nothing yet.
            ASSERT_TRUE(ap.GetAmpProb(0, &norm, &dens, nullptr, &dRms));
            EXPECT_EQ(dRms, 0.0);
            for (double v : dens)
                EXPECT_EQ(v, 0.0);
        }
        Feed(ap, {kLower + k * kWidth});
    }
    ASSERT_EQ(ap.GetCompletedSeconds(), 10u);
    for (size_t k = 0; k <= kClasses; ++k) {
        const double dExpect = (k >= 16 && k <= 25) ? kFs : 0.0;
        EXPECT_NEAR(CountOf(ap, k, 10 * kFs), dExpect, 1e-9) << "bin " << k;
    }
    double dSq = 0.0;
    for (int k = 16; k <= 25; ++k)
        dSq += std::pow(kLower + k * kWidth, 2);
    ASSERT_TRUE(ap.GetAmpProb(0, &norm, &dens, nullptr, &dRms));
    EXPECT_NEAR(dRms, std::sqrt(dSq / 10.0), 1e-12);
}

TEST(RandomHwAmpProb, GaussianNoiseMatchesTheAnalyticBinProbabilities)
{
    // 20 000 samples of Gaussian noise whose rms is the scale. The bin counts are tested with
    // χ² against the exact bin probabilities of a unit normal (bins with at least 5 expected);
    // the bound df + 4·sqrt(2·df) lies beyond the 0.999 quantile for these df.
    constexpr double kScale = 2.0;
    constexpr double kFs = 1000.0;
    CRandomHwAmpProb ap = Response(kScale, 20, kFs);
    std::mt19937 gen(20240611);
    std::normal_distribution<double> dist(0.0, kScale);
    std::vector<double> x(static_cast<size_t>(kFs));
    for (int s = 0; s < 20; ++s) {
        for (double& v : x)
            v = dist(gen);
        Feed(ap, x);
    }
    const double n = 20 * kFs;
    Arr norm;
    Arr dens;
    Arr phys;
    double dRms = 0.0;
    ASSERT_TRUE(ap.GetAmpProb(0, &norm, &dens, &phys, &dRms));
    EXPECT_NEAR(dRms, kScale, kScale * 0.02);

    const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    double dChi2 = 0.0;
    int nDf = -1;
    double dSum = 0.0;
    for (size_t k = 0; k <= kClasses; ++k) {
        const double c = kLower + static_cast<double>(k) * kWidth;
        const double dExpect = n * (phi(c + kWidth / 2) - phi(c - kWidth / 2));
        const double dCount = dens[k] * n * kWidth;
        dSum += dens[k] * kWidth;
        EXPECT_NEAR(phys[k], dens[k] / kScale, 1e-15);
        if (dExpect < 5.0)
            continue;
        dChi2 += (dCount - dExpect) * (dCount - dExpect) / dExpect;
        ++nDf;
        // Mapped onto the standard Gaussian, the measured density lands on the reference.
        EXPECT_NEAR(norm[k], ap.GetReference()[k], 0.15 * ap.GetReference()[k] + 0.01) << "bin " << k;
    }
    ASSERT_GT(nDf, 30);
    EXPECT_LT(dChi2, nDf + 4.0 * std::sqrt(2.0 * nDf));
    EXPECT_NEAR(dSum, 1.0, 1e-3);  // mass beyond ±6.1σ is below 1e-8
}

TEST(RandomHwAmpProb, DriveWithoutScaleCountsOnlyItsEnergy)
{
    CRandomHwAmpProb ap;
    ASSERT_TRUE(ap.SetupDrive(kUpper, kLower, kClasses, 2, 8.0));
    EXPECT_EQ(ap.GetScale(), 3.0);
    ap.Reset(0.0, true);  // as the output stage does before each excitation
    ap.SetEnable(true);
    const std::vector<double> x = {1, -1, 1, -1, 1, -1, 1, -1};
    const double* rows[] = {x.data()};
    ap.Count(rows, 0, x.size());
    Arr norm;
    Arr dens;
    double dRms = 0.0;
    ASSERT_TRUE(ap.GetAmpProb(0, &norm, &dens, nullptr, &dRms));
    EXPECT_DOUBLE_EQ(dRms, 1.0);
    for (size_t k = 0; k <= kClasses; ++k)
        EXPECT_EQ(dens[k], 0.0);
    // The drive keeps no peaks, so it has no crest factor.
    double cf = 0.0;
    EXPECT_FALSE(ap.GetCrestFactors({&cf, 1}));
}

TEST(RandomHwAmpProb, CrestFactorNeedsFourSamplesInTheWindow)
{
    double cf = -1.0;
    CRandomHwAmpProb three = Response(1.0, 1, 3.0);
    Feed(three, {1, -1, 3});
    EXPECT_FALSE(three.GetCrestFactors({&cf, 1}));
    EXPECT_EQ(cf, -1.0);

    // peak 3, sum of squares 12 over n = 4: 3 / sqrt(12 / 3) = 1.5.
    CRandomHwAmpProb four = Response(1.0, 1, 4.0);
    Feed(four, {1, -1, 1, -3});
    ASSERT_TRUE(four.GetCrestFactors({&cf, 1}));
    EXPECT_DOUBLE_EQ(cf, 1.5);
    // The peak leaves the window with its second.
    Feed(four, {0.5, -0.5, 0.5, -0.5});
    ASSERT_TRUE(four.GetCrestFactors({&cf, 1}));
    EXPECT_DOUBLE_EQ(cf, 0.5 / std::sqrt(1.0 / 3.0));
}

TEST(RandomHwAmpProb, RescalingKeepsCompletedSecondsUnlessCleared)
{
    CRandomHwAmpProb ap = Response(1.0, 4, 4.0);
    Feed(ap, {0.0, 0.0, 0.0, 0.0});  // one second in bin 30
    Feed(ap, {2.0, 2.0});            // half a second counted at scale 1
    ap.Reset(2.0, false);
    Feed(ap, {2.0, 2.0, 2.0, 2.0});  // a whole second at scale 2: bin 35
    ASSERT_EQ(ap.GetCompletedSeconds(), 2u);
    EXPECT_NEAR(CountOf(ap, 30, 8.0), 4.0, 1e-12);
    EXPECT_NEAR(CountOf(ap, 35, 8.0), 4.0, 1e-12);
    EXPECT_NEAR(CountOf(ap, 40, 8.0), 0.0, 1e-12);  // the dropped half second at scale 1

    ap.Reset(2.0, true);
    EXPECT_EQ(ap.GetCompletedSeconds(), 0u);
    Feed(ap, {2.0, 2.0, 2.0, 2.0});
    EXPECT_NEAR(CountOf(ap, 35, 4.0), 4.0, 1e-12);
    EXPECT_NEAR(CountOf(ap, 30, 4.0), 0.0, 1e-12);
}

TEST(RandomHwAmpProb, CountsOnlyWhileEnabledAndReadsOnlyWhenConfigured)
{
    CRandomHwAmpProb ap;
    Arr norm;
    Arr dens;
    EXPECT_FALSE(ap.GetAmpProb(0, &norm, &dens, nullptr, nullptr));
    ap.SetEnable(true);
    EXPECT_FALSE(ap.IsEnabled());

    ap = Response(1.0, 1, 2.0);
    ap.SetEnable(false);
    Feed(ap, {0.0, 0.0});
    EXPECT_EQ(ap.GetCompletedSeconds(), 0u);
    EXPECT_FALSE(ap.GetAmpProb(1, &norm, &dens, nullptr, nullptr));
    EXPECT_FALSE(ap.GetAmpProb(0, nullptr, &dens, nullptr, nullptr));
    EXPECT_TRUE(norm.empty());
}

struct SetupCase {
    const char* name;
    double dScale, dUpper, dLower;
    uint32_t ui32Classes, ui32Seconds;
    double dFs;
    std::vector<uint64_t> aWatched;
};

class RandomHwAmpProbSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(RandomHwAmpProbSetup, RefusesAndStaysUnconfigured)
{
    const SetupCase& c = GetParam();
    CRandomHwAmpProb ap;
    EXPECT_FALSE(
        ap.SetupResponse(c.dScale, c.dUpper, c.dLower, c.ui32Classes, c.ui32Seconds, c.dFs, c.aWatched));
    EXPECT_FALSE(ap.IsConfigured());
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwAmpProbSetup,
                         ::testing::Values(SetupCase{"ZeroScale", 0.0, 6, -6, 60, 10, 100, {0}},
                                           SetupCase{"NaNScale", NAN, 6, -6, 60, 10, 100, {0}},
                                           SetupCase{"UpperNotAboveLower", 1.0, -6, -6, 60, 10, 100, {0}},
                                           SetupCase{"NoClasses", 1.0, 6, -6, 0, 10, 100, {0}},
                                           SetupCase{"NoAnalysisTime", 1.0, 6, -6, 60, 0, 100, {0}},
                                           SetupCase{"RateBelowOnePerSecond", 1.0, 6, -6, 60, 10, 0.5, {0}},
                                           SetupCase{"NoChannels", 1.0, 6, -6, 60, 10, 100, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
