#include "Platform/BoardEmulator/gauss_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using plat_emu::CGaussNoise;

// The ziggurat gives the normal law everywhere, its tail beyond the base layer (3.44) included:
// the share of samples beyond 1, 2, 3 and 3.5 standard deviations matches erfc within five
// binomial standard errors, and the moments match 0, 1 and 3 within five standard errors.
TEST(GaussNoise, FollowsTheNormalLaw)
{
    constexpr size_t kN = 2000000;
    CGaussNoise noise;
    noise.Seed(12345, 0);
    const std::vector<double> adLimits = {1.0, 2.0, 3.0, 3.5};
    std::vector<size_t> auBeyond(adLimits.size(), 0);
    double s1 = 0.0;
    double s2 = 0.0;
    double s4 = 0.0;
    for (size_t i = 0; i < kN; ++i) {
        const double x = noise.Next();
        ASSERT_TRUE(std::isfinite(x));
        s1 += x;
        s2 += x * x;
        s4 += x * x * x * x;
        for (size_t k = 0; k < adLimits.size(); ++k)
            auBeyond[k] += std::fabs(x) > adLimits[k] ? 1 : 0;
    }
    const double dN = static_cast<double>(kN);
    EXPECT_NEAR(s1 / dN, 0.0, 5.0 / std::sqrt(dN));
    EXPECT_NEAR(s2 / dN, 1.0, 5.0 * std::sqrt(2.0 / dN));
    EXPECT_NEAR(s4 / dN, 3.0, 5.0 * std::sqrt(96.0 / dN));
    for (size_t k = 0; k < adLimits.size(); ++k) {
        const double p = std::erfc(adLimits[k] / std::sqrt(2.0));
        EXPECT_NEAR(static_cast<double>(auBeyond[k]) / dN, p, 5.0 * std::sqrt(p * (1.0 - p) / dN))
            << "beyond " << adLimits[k];
    }
}

// Seed and stream fix the sequence; neighbouring streams of one seed are uncorrelated.
TEST(GaussNoise, SeedAndStreamFixTheSequence)
{
    constexpr size_t kN = 100000;
    CGaussNoise a;
    CGaussNoise b;
    CGaussNoise c;
    a.Seed(7, 3);
    b.Seed(7, 3);
    c.Seed(7, 4);
    double dCross = 0.0;
    for (size_t i = 0; i < kN; ++i) {
        const double x = a.Next();
        ASSERT_EQ(x, b.Next()) << "sample " << i;
        dCross += x * c.Next();
    }
    EXPECT_LT(std::fabs(dCross / kN), 5.0 / std::sqrt(static_cast<double>(kN)));
    a.Seed(7, 3);
    b.Seed(7, 3);
    EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
