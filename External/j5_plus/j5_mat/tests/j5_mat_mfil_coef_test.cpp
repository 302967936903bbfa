#include "j5_mat/j5_mat_mfil_coef.h"
#include "j5_mat/tests/j5_mat_mfil_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

namespace {

using j5_plus::j5_mat::J5MatMfilCoef;
using j5_plus::j5_mat::MFIL_COEF_FAMILY;

// The figures each low-pass prototype must meet; frequencies as fractions of the stage's
// output Nyquist frequency (input rate / 2·factor).
struct LpfCase {
    const char* name;
    int64_t iFactor;
    int64_t iTaps;
    double dPassEdge;   // within ±0.05 dB from 0 to here
    double d3dB;        // the -3 dB point, 0 when the design leaves it free
    double dStopEdge1;  // at least dAtt1 dB down from here
    double dAtt1;
    double dStopEdge2;  // at least 80 dB down from here
    double dCentre;     // the centre tap of the system's own table, an approximate check only
};

class J5MatMfilLpfBands : public ::testing::TestWithParam<LpfCase> {};

TEST_P(J5MatMfilLpfBands, MeetsItsBandFigures)
{
    const LpfCase& lc = GetParam();
    const std::span<const double> h = J5MatMfilCoef(MFIL_COEF_FAMILY::LPF, lc.iFactor, lc.iTaps);
    ASSERT_EQ(static_cast<int64_t>(h.size()), lc.iTaps);
    for (size_t i = 0; i < h.size(); ++i)
        ASSERT_EQ(h[i], h[h.size() - 1 - i]) << "tap " << i << ": linear phase needs exact symmetry";
    double dc = 0.0;
    for (double v : h)
        dc += v;
    EXPECT_NEAR(dc, 1.0, 1e-3);
    // Another design meeting the same figures has other taps; the centre tap (about twice the
    // cut-off as a fraction of the rate) still lands close to the system's own.
    EXPECT_NEAR(h[h.size() / 2], lc.dCentre, 0.05 * lc.dCentre);

    // An extremum between grid points has A' = 0 there, so it exceeds the nearest grid point by
    // at most |A''|·(step/2)²/2, with |A''(f)| <= 8π²·Σ k²·|h[c+k]|; every figure keeps that
    // margin, so no lobe hides between grid points (range ends are evaluated exactly).
    const double nyq = 0.5 / static_cast<double>(lc.iFactor);
    const int64_t c = lc.iTaps / 2;
    double curve = 0.0;
    for (int64_t k = 1; k <= c; ++k)
        curve += 8.0 * std::numbers::pi * std::numbers::pi * static_cast<double>(k * k) *
                 std::fabs(h[static_cast<size_t>(c + k)]);
    const double step = 1e-5;
    const double margin = curve * step * step / 8.0;
    auto amp = [&](double f) { return j5_test::StageAmplitude(h.data(), lc.iTaps, f); };

    double lo = 1e300;
    double hi = -1e300;
    for (double f = 0.0; f <= lc.dPassEdge * nyq + step; f += step) {
        const double a = amp(std::min(f, lc.dPassEdge * nyq));
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_GE(lo - margin, std::pow(10.0, -0.05 / 20.0)) << "pass band below -0.05 dB";
    EXPECT_LE(hi + margin, std::pow(10.0, 0.05 / 20.0)) << "pass band above +0.05 dB";

    auto worstFrom = [&](double fFrom) {
        double w = 0.0;
        for (double f = fFrom; f < 0.5 + step; f += step)
            w = std::max(w, std::fabs(amp(std::min(f, 0.5))));
        return w + margin;
    };
    EXPECT_LE(worstFrom(lc.dStopEdge1 * nyq), std::pow(10.0, -lc.dAtt1 / 20.0));
    EXPECT_LE(worstFrom(lc.dStopEdge2 * nyq), 1e-4) << "less than 80 dB down";

    if (lc.d3dB > 0.0) {
        double a = lc.dPassEdge * nyq;
        double b = lc.dStopEdge1 * nyq;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (a + b);
            (amp(mid) > std::sqrt(0.5) ? a : b) = mid;
        }
        EXPECT_NEAR(a / nyq, lc.d3dB, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prototypes, J5MatMfilLpfBands,
    ::testing::Values(LpfCase{"Factor2Taps37", 2, 37, 0.8, 0.93, 1.2, 58.0, 1.5, 0.4906080175},
                      LpfCase{"Factor4Taps75", 4, 75, 0.8, 0.93, 1.2, 58.0, 1.5, 0.2447229504},
                      LpfCase{"Factor5Taps93", 5, 93, 0.8, 0.93, 1.2, 58.0, 1.5, 0.1959117765},
                      LpfCase{"Factor4Taps27", 4, 27, 0.5, 0.0, 1.5, 48.0, 2.0, 0.2355712374},
                      LpfCase{"Factor5Taps33", 5, 33, 0.5, 0.0, 1.5, 48.0, 2.0, 0.1893121991}),
    [](const auto& info) { return std::string(info.param.name); });

// The other families share the prototypes' lengths and centre, so a plan's delay is the same
// whichever family it takes.
TEST(J5MatMfilCoef, PickHoldAndLinearFamiliesKeepTheCentre)
{
    const int64_t aProto[][2] = {{2, 37}, {4, 75}, {5, 93}, {4, 27}, {5, 33}};
    for (const auto& p : aProto) {
        const int64_t m = p[0];
        const size_t c = static_cast<size_t>(p[1] / 2);
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(p[1]));
        const auto pick = J5MatMfilCoef(MFIL_COEF_FAMILY::PICK, m, p[1]);
        const auto hold = J5MatMfilCoef(MFIL_COEF_FAMILY::HOLD, m, p[1]);
        const auto lin = J5MatMfilCoef(MFIL_COEF_FAMILY::LINEAR, m, p[1]);
        ASSERT_EQ(pick.size(), static_cast<size_t>(p[1]));
        ASSERT_EQ(hold.size(), static_cast<size_t>(p[1]));
        ASSERT_EQ(lin.size(), static_cast<size_t>(p[1]));
        for (size_t k = 0; k < pick.size(); ++k) {
            EXPECT_EQ(pick[k], k == c ? 1.0 : 0.0) << k;
            EXPECT_EQ(hold[k], k + static_cast<size_t>(m) > c && k <= c ? 1.0 / static_cast<double>(m) : 0.0)
                << k;
            const int64_t d = std::abs(static_cast<int64_t>(k) - static_cast<int64_t>(c));
            EXPECT_DOUBLE_EQ(lin[k], d < m ? static_cast<double>(m - d) / static_cast<double>(m * m) : 0.0)
                << k;
        }
    }
    EXPECT_TRUE(J5MatMfilCoef(MFIL_COEF_FAMILY::LPF, 3, 37).empty());
    EXPECT_TRUE(J5MatMfilCoef(MFIL_COEF_FAMILY::PICK, 2, 38).empty());
}

}  // namespace
