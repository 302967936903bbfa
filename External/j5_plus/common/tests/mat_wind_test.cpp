#include "common/mat_wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CMatWIND;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr double kEps = std::numeric_limits<double>::epsilon();

Arr MakeArr(std::vector<double> v)
{
    Arr a;
    a.SetSize(v.size(), v.data());
    return a;
}

TEST(MatWindHanning, PeriodicValuesAtKnownPoints)
{
    // 0.5 - 0.5*cos(2*pi*j/4): cos(pi/2) rounds to 6e-17, so the quarter points are 0.5 within
    // one unit.
    Arr w = MakeArr({9, 9, 9, 9});
    ASSERT_TRUE(CMatWIND::GeneHanning(&w));
    EXPECT_EQ(w[0], 0.0);
    EXPECT_NEAR(w[1], 0.5, kEps);
    EXPECT_EQ(w[2], 1.0);
    EXPECT_NEAR(w[3], 0.5, kEps);

    Arr one = MakeArr({7});
    ASSERT_TRUE(CMatWIND::GeneHanning(&one));
    EXPECT_EQ(one[0], 0.0);
}

TEST(MatWindHanning, LongWindowIsSymmetricWithItsPeakInTheMiddle)
{
    Arr w;
    w.SetSize(1024, 3.0);
    ASSERT_TRUE(CMatWIND::GeneHanning(&w));
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[512], 1.0);
    for (size_t j = 1; j < 1024; ++j) {
        // The cosine of the rounded angle: within a few units of the exact value.
        ASSERT_NEAR(w[j], 0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / 1024), 4 * kEps) << j;
        ASSERT_NEAR(w[j], w[1024 - j], 4 * kEps) << j;
    }
}

TEST(MatWindHanning, RefusesNullAndEmpty)
{
    Arr empty;
    EXPECT_FALSE(CMatWIND::GeneHanning(&empty));
    EXPECT_FALSE(CMatWIND::GeneHanning(nullptr));
}

struct EnbwCase {
    const char* name;
    Arr window;
    double mean, enbw, tol;
};
class MatWindEnbw : public ::testing::TestWithParam<EnbwCase> {};

TEST_P(MatWindEnbw, MeanAndNoiseBandwidth)
{
    const EnbwCase& c = GetParam();
    double enbw = 0;
    double mean = 0;
    ASSERT_TRUE(CMatWIND::CalcWindENBW(c.window, &enbw, &mean));
    EXPECT_NEAR(mean, c.mean, c.tol);
    EXPECT_NEAR(enbw, c.enbw, c.tol);
}

Arr Hanning(size_t n)
{
    Arr w;
    w.SetSize(n);
    CMatWIND::GeneHanning(&w);
    return w;
}

// Periodic triangle 1 - |2j/n - 1|: S1 = n/2, S2 = n/3 + 2/(3n), so enbw = 4/3 + 8/(3n^2).
Arr Triangle(size_t n)
{
    Arr w;
    w.SetSize(n);
    for (size_t j = 0; j < n; ++j)
        w[j] = 1.0 - std::fabs(2.0 * j / n - 1.0);
    return w;
}

// Sums of n values carry about n*eps of rounding relative to the sum; the tolerances are a few
// times that.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatWindEnbw,
    ::testing::Values(EnbwCase{"Rectangular", MakeArr(std::vector<double>(256, 1.0)), 1.0, 1.0, 0},
                      EnbwCase{"ScaledRectangular", MakeArr(std::vector<double>(10, 2.0)), 2.0, 1.0,
                               4 * kEps},
                      EnbwCase{"Hanning1024", Hanning(1024), 0.5, 1.5, 1e-12},
                      EnbwCase{"Hanning3", Hanning(3), 0.5, 1.5, 8 * kEps},
                      EnbwCase{"Hanning2", Hanning(2), 0.5, 2.0, 8 * kEps},
                      EnbwCase{"Triangle1000", Triangle(1000), 0.5, 4.0 / 3.0 + 8.0 / 3.0 / 1e6, 1e-12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatWindEnbwEdges, OutputsOptionalAndDegenerateWindowsRefused)
{
    const Arr w = Hanning(64);
    EXPECT_TRUE(CMatWIND::CalcWindENBW(w, nullptr, nullptr));
    double mean = 0;
    EXPECT_TRUE(CMatWIND::CalcWindENBW(w, nullptr, &mean));
    EXPECT_NEAR(mean, 0.5, 1e-15);

    double enbw = 7;
    mean = 7;
    EXPECT_FALSE(CMatWIND::CalcWindENBW(Arr(), &enbw, &mean));
    // A one-point Hanning window is 0: its bandwidth would be 0/0.
    EXPECT_FALSE(CMatWIND::CalcWindENBW(Hanning(1), &enbw, &mean));
    EXPECT_FALSE(CMatWIND::CalcWindENBW(MakeArr({1, -1}), &enbw, &mean));
    EXPECT_EQ(enbw, 7);
    EXPECT_EQ(mean, 7);
}

}  // namespace
