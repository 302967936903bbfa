#include "common/mat_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CMatEdit;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr double kEps = std::numeric_limits<double>::epsilon();

Arr Ones(size_t n)
{
    Arr a;
    a.SetSize(n, 1.0);
    return a;
}

std::vector<double> Values(const Arr& a)
{
    return std::vector<double>(a.begin(), a.end());
}

TEST(MatEditHalfHanning, RisingOverTheFirstPoints)
{
    Arr a = Ones(1000);
    ASSERT_TRUE(CMatEdit::HalfHanning(1024.0, &a, CMatEdit::HALFHANNING_LEFT, 1.0, 0, 100));
    EXPECT_EQ(a[0], 0.0);
    EXPECT_NEAR(a[50], 0.5, kEps);
    for (size_t i = 1; i < 100; ++i)
        ASSERT_NEAR(a[i], 0.5 * (1 - std::cos(std::numbers::pi * i / 100)), 2 * kEps) << i;
    for (size_t i = 100; i < 1000; ++i)
        ASSERT_EQ(a[i], 1.0) << i;
}

TEST(MatEditHalfHanning, FallingOverTheLastPointsWithLevel)
{
    Arr a = Ones(1000);
    ASSERT_TRUE(CMatEdit::HalfHanning(1.0, &a, CMatEdit::HALFHANNING_RIGHT, 2.0, 899, 999));
    EXPECT_EQ(a[999], 0.0);
    EXPECT_EQ(a[899], 2.0);
    EXPECT_NEAR(a[949], 1.0, 2 * kEps);
    for (size_t i = 0; i < 899; ++i)
        ASSERT_EQ(a[i], 1.0) << i;
}

TEST(MatEditRamp, RisesAndFallsLinearly)
{
    Arr up = Ones(5);
    ASSERT_TRUE(CMatEdit::RampFunction(100.0, &up, true, 1.0, 0, 4));
    EXPECT_EQ(Values(up), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    Arr down = Ones(5);
    ASSERT_TRUE(CMatEdit::RampFunction(-100.0, &down, false, 1.0, 0, 4));
    EXPECT_EQ(Values(down), (std::vector<double>{1, 0.75, 0.5, 0.25, 0}));
    // Inside a longer array, with a level: the others stay.
    Arr mid = Ones(8);
    ASSERT_TRUE(CMatEdit::RampFunction(1.0, &mid, true, 4.0, 2, 6));
    EXPECT_EQ(Values(mid), (std::vector<double>{1, 1, 0, 1, 2, 3, 4, 1}));
}

struct BadTaper {
    const char* name;
    double fs;
    int direction;
    int64_t start, end;
    size_t size;
    bool nullData;
};
class MatEditRefuse : public ::testing::TestWithParam<BadTaper> {};

TEST_P(MatEditRefuse, LeavesTheArrayUnchanged)
{
    const BadTaper& c = GetParam();
    Arr a;
    a.SetSize(c.size, 3.0);
    Arr* p = c.nullData ? nullptr : &a;
    EXPECT_FALSE(CMatEdit::HalfHanning(c.fs, p, static_cast<CMatEdit::HALFHANNING_DIRECT>(c.direction), 1.0,
                                       c.start, c.end));
    if (c.direction == 1 || c.direction == 2) {
        EXPECT_FALSE(CMatEdit::RampFunction(c.fs, p, c.direction == 1, 1.0, c.start, c.end));
    }
    for (double v : a)
        ASSERT_EQ(v, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatEditRefuse,
                         ::testing::Values(BadTaper{"StartEqualsEnd", 1, 1, 5, 5, 10, false},
                                           BadTaper{"EndIsTheCount", 1, 1, 0, 10, 10, false},
                                           BadTaper{"NegativeStart", 1, 2, -1, 5, 10, false},
                                           BadTaper{"StartAfterEnd", 1, 1, 6, 5, 10, false},
                                           BadTaper{"ZeroFs", 0, 1, 0, 5, 10, false},
                                           BadTaper{"DirectionThree", 1, 3, 0, 5, 10, false},
                                           BadTaper{"DirectionZero", 1, 0, 0, 5, 10, false},
                                           BadTaper{"EmptyArray", 1, 1, 0, 1, 0, false},
                                           BadTaper{"NullArray", 1, 1, 0, 5, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
