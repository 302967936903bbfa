#include "common/mat_fir_std_coef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>

namespace {

using j5_plus::common::MatFirStdCoef;

// The band figures the built-in low-passes promise, frequencies as fractions of the rate.
struct BandCase {
    const char* name;
    int32_t iKind;
    size_t nTaps;
    double dPassEdge;  // -0.1 dB edge
    double d3dB;       // -3 dB point
    double dStopEdge;  // at least 60 dB of attenuation from here to half the rate
};

class MatFirStdCoefBands : public ::testing::TestWithParam<BandCase> {};

// The zero-phase amplitude of a symmetric filter: real, so its sign shows the stop-band lobes.
double Amplitude(std::span<const double> h, double f)
{
    const size_t c = h.size() / 2;
    double a = h[c];
    for (size_t k = 1; k <= c; ++k)
        a += 2.0 * h[c + k] * std::cos(2.0 * std::numbers::pi * f * static_cast<double>(k));
    return a;
}

TEST_P(MatFirStdCoefBands, MeetsItsBandFigures)
{
    const BandCase& bc = GetParam();
    const std::span<const double> h = MatFirStdCoef(bc.iKind);
    ASSERT_EQ(h.size(), bc.nTaps);
    ASSERT_EQ(h.size() % 2, 1u);
    for (size_t i = 0; i < h.size(); ++i)
        ASSERT_EQ(h[i], h[h.size() - 1 - i]) << "tap " << i << ": linear phase needs exact symmetry";

    double dc = 0.0;
    for (double v : h)
        dc += v;
    EXPECT_NEAR(dc, 1.0, 1e-3);

    // Between two grid points the amplitude can move by at most half the spacing times the
    // largest slope, |A'(f)| <= 4π·Σ k·|h[c+k]|; every figure is checked with that margin, so
    // a peak between grid points cannot hide.
    const size_t c = h.size() / 2;
    double slope = 0.0;
    for (size_t k = 1; k <= c; ++k)
        slope += 4.0 * std::numbers::pi * static_cast<double>(k) * std::fabs(h[c + k]);
    const double step = 2e-6;
    const double margin = slope * step / 2.0;

    const double passLo = std::pow(10.0, -0.1 / 20.0);
    const double passHi = std::pow(10.0, 0.1 / 20.0);
    double minPass = 1e300;
    double maxPass = -1e300;
    for (double f = 0.0; f <= bc.dPassEdge; f += step) {
        const double a = Amplitude(h, f);
        minPass = std::min(minPass, a);
        maxPass = std::max(maxPass, a);
    }
    const double aEdge = Amplitude(h, bc.dPassEdge);
    minPass = std::min(minPass, aEdge);
    maxPass = std::max(maxPass, aEdge);
    EXPECT_GE(minPass - margin, passLo) << "pass band falls below -0.1 dB";
    EXPECT_LE(maxPass + margin, passHi) << "pass band rises above +0.1 dB";

    double maxStop = 0.0;
    for (double f = bc.dStopEdge; f <= 0.5; f += step)
        maxStop = std::max(maxStop, std::fabs(Amplitude(h, f)));
    maxStop = std::max(maxStop, std::fabs(Amplitude(h, 0.5)));
    EXPECT_LE(maxStop + margin, 1e-3) << "stop band above -60 dB: " << 20.0 * std::log10(maxStop) << " dB";

    // The half-power crossing lies in the transition band; the table gives it to three
    // decimals, so it must round to the stated value.
    const double half = std::sqrt(0.5);
    double lo = bc.dPassEdge;
    double hi = bc.dStopEdge;
    ASSERT_GT(Amplitude(h, lo), half);
    ASSERT_LT(Amplitude(h, hi), half);
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (Amplitude(h, mid) > half ? lo : hi) = mid;
    }
    EXPECT_NEAR(lo, bc.d3dB, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatFirStdCoefBands,
                         ::testing::Values(BandCase{"Kind1", 1, 37, 0.203, 0.234, 0.300},
                                           BandCase{"Kind2", 2, 13, 0.118, 0.198, 0.383},
                                           BandCase{"Kind3", 3, 75, 0.102, 0.117, 0.150},
                                           BandCase{"Kind4", 4, 27, 0.060, 0.102, 0.195},
                                           BandCase{"Kind5", 5, 93, 0.081, 0.093, 0.120},
                                           BandCase{"Kind6", 6, 33, 0.048, 0.082, 0.156}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatFirStdCoef, UnknownKindsHaveNoCoefficients)
{
    EXPECT_TRUE(MatFirStdCoef(0).empty());
    EXPECT_TRUE(MatFirStdCoef(7).empty());
    EXPECT_TRUE(MatFirStdCoef(-1).empty());
}

}  // namespace
