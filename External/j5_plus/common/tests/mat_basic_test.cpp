#include "common/mat_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CMatBasic;
using TM = CMatBasic::TRIM_MODE;

constexpr double kMiss = -1.7976931348623157e308;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- Comparisons -------------------------------------------------------------------------

struct CmpCase {
    const char* name;
    bool byRatio;
    double a, b, tol;
    int expected;
};
class MatBasicCompare : public ::testing::TestWithParam<CmpCase> {};

TEST_P(MatBasicCompare, GivesSignOutsideTheTolerance)
{
    const CmpCase& c = GetParam();
    const int r = c.byRatio ? CMatBasic::DoubleCmpByRatio(c.a, c.b, c.tol)
                            : CMatBasic::DoubleCmpByValue(c.a, c.b, c.tol);
    EXPECT_EQ(r, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatBasicCompare,
    ::testing::Values(CmpCase{"RatioInside", true, 100, 100.0009, 1e-5, 0},
                      CmpCase{"RatioOutsideBelow", true, 100, 100.002, 1e-5, -1},
                      CmpCase{"RatioOutsideAbove", true, 100.002, 100, 1e-5, 1},
                      // The tolerance scales with the smaller magnitude: here 0, so exact.
                      CmpCase{"RatioZeroOperandIsExact", true, 0, 1e-300, 0.5, -1},
                      CmpCase{"RatioZeroOperandFirstSwapped", true, 1e-300, 0, 0.5, 1},
                      // A ratio above 1 counts as 1: 1 and 2 are equal with ratio 1, 2.5 is not.
                      CmpCase{"RatioAboveOneCapped", true, 1, 2, 5, 0},
                      CmpCase{"RatioAboveOneCappedOutside", true, 1, 2.5, 5, -1},
                      CmpCase{"RatioNegativeUsesMagnitude", true, 100, 100.0009, -1e-5, 0},
                      CmpCase{"RatioNegativeOperands", true, -100, -100.002, 1e-5, 1},
                      CmpCase{"RatioNaNIsEqual", true, kNaN, 1, 1e-5, 0},
                      CmpCase{"ValueBoundaryIsEqual", false, 1.0, 1.5, 0.5, 0},
                      CmpCase{"ValueBoundaryIsEqualSwapped", false, 1.5, 1.0, 0.5, 0},
                      CmpCase{"ValueNegativeTolerance", false, 1.0, 1.75, -0.5, -1},
                      CmpCase{"ValueAbove", false, 2.0, 1.0, 0.5, 1},
                      CmpCase{"ValueAcrossZero", false, -0.25, 0.25, 0.5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Trimming ------------------------------------------------------------------------------

struct TrimCase {
    const char* name;
    char kind;  // 's' step, 'p' power of ten, '5' 1-2-5
    double v, step;
    int mode;
    double expected;
    unsigned int mantissa;  // 1-2-5 only
};
class MatBasicTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(MatBasicTrim, MovesToTheGrid)
{
    const TrimCase& c = GetParam();
    const TM mode = static_cast<TM>(c.mode);
    unsigned int m = 99;
    double r = 0;
    switch (c.kind) {
    case 's':
        r = CMatBasic::TrimValStep(c.v, c.step, mode);
        break;
    case 'p':
        r = CMatBasic::TrimValPow10(c.v, mode);
        break;
    default:
        r = CMatBasic::TrimVal125(c.v, mode, &m);
        EXPECT_EQ(m, c.mantissa);
        break;
    }
    // Grid values are products of a power of ten from pow() and a small integer: within a
    // few ulp of the decimal literal, far below any grid spacing.
    EXPECT_NEAR(r, c.expected, 4 * std::numeric_limits<double>::epsilon() * std::fabs(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatBasicTrim,
    ::testing::Values(
        TrimCase{"StepDownKeepsNearGrid", 's', 2.9995, 1, 4, 3, 0},
        TrimCase{"StepDownStrictLeavesGrid", 's', 3.0, 1, 5, 2, 0},
        TrimCase{"StepUpStrictLeavesGrid", 's', 3.0, 1, 3, 4, 0},
        TrimCase{"StepUpKeepsGrid", 's', 3.0, 1, 2, 3, 0},
        TrimCase{"StepUpToleranceBoundary", 's', 3.0009, 1, 2, 3, 0},
        TrimCase{"StepUpPastTolerance", 's', 3.002, 1, 2, 4, 0},
        TrimCase{"StepNearTieGoesDown", 's', 2.5, 1, 1, 2, 0}, TrimCase{"StepNearUp", 's', 2.6, 1, 1, 3, 0},
        TrimCase{"StepNegativeUpShrinksMagnitude", 's', -2.5, 1, 2, -2, 0},
        TrimCase{"StepNegativeDownGrowsMagnitude", 's', -2.5, 1, 4, -3, 0},
        TrimCase{"StepNegativeNearTieToLowerMagnitude", 's', -2.5, 1, 1, -2, 0},
        TrimCase{"StepNegativeStep", 's', 12.3, -5, 2, 15, 0},
        TrimCase{"StepZeroStep", 's', 12.3, 0, 2, 0, 0},
        TrimCase{"StepBadModeKeepsValue", 's', 12.3, 5, 9, 12.3, 0},
        TrimCase{"Pow10NearDown", 'p', 0.03, 0, 1, 0.01, 0}, TrimCase{"Pow10NearUp", 'p', 0.04, 0, 1, 0.1, 0},
        TrimCase{"Pow10UpKeeps", 'p', 100, 0, 2, 100, 0}, TrimCase{"Pow10UpStrict", 'p', 100, 0, 3, 1000, 0},
        TrimCase{"Pow10DownStrict", 'p', 100, 0, 5, 10, 0},
        TrimCase{"Pow10DownKeepsWithinRelativeTolerance", 'p', 99.99995, 0, 4, 100, 0},
        TrimCase{"Pow10NegativeUp", 'p', -0.03, 0, 2, -0.01, 0}, TrimCase{"Pow10Zero", 'p', 0, 0, 2, 0, 0},
        TrimCase{"Ladder31Near", '5', 3.1, 0, 1, 2, 2}, TrimCase{"Ladder31Up", '5', 3.1, 0, 2, 5, 5},
        TrimCase{"Ladder31Down", '5', 3.1, 0, 4, 2, 2}, TrimCase{"Ladder4Near", '5', 4.0, 0, 1, 5, 5},
        TrimCase{"Ladder1UpKeeps", '5', 1.0, 0, 2, 1, 1}, TrimCase{"Ladder1DownKeeps", '5', 1.0, 0, 4, 1, 1},
        TrimCase{"Ladder1UpStrict", '5', 1.0, 0, 3, 2, 2},
        TrimCase{"Ladder1DownStrict", '5', 1.0, 0, 5, 0.5, 5},
        TrimCase{"Ladder2UpStrict", '5', 2.0, 0, 3, 5, 5},
        TrimCase{"Ladder10UpStrict", '5', 10.0, 0, 3, 20, 2},
        TrimCase{"LadderJustAboveGridKeeps", '5', 2.0000019, 0, 2, 2, 2},
        TrimCase{"Ladder960Up", '5', 960, 0, 2, 1000, 1}, TrimCase{"Ladder96Down", '5', 9.6, 0, 4, 5, 5},
        TrimCase{"LadderSmall", '5', 0.0031, 0, 2, 0.005, 5},
        TrimCase{"LadderNegativeUp", '5', -3.1, 0, 2, -2, 2},
        TrimCase{"LadderNegativeDown", '5', -3.1, 0, 4, -5, 5}, TrimCase{"LadderZero", '5', 0, 0, 2, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatBasicTrimNull, LadderWithoutMantissaPointer)
{
    EXPECT_DOUBLE_EQ(CMatBasic::TrimVal125(3.1, CMatBasic::TRIM_UP, nullptr), 5.0);
}

// --- Searches ------------------------------------------------------------------------------

TEST(MatBasicSearch, MinMaxSkipsMissingValues)
{
    const std::vector<double> x = {kMiss, 3, -2};
    double mn = 0;
    double mx = 0;
    ASSERT_TRUE(CMatBasic::GetMinMax(x.size(), x.data(), 0, &mn, &mx));
    EXPECT_EQ(mn, -2);
    EXPECT_EQ(mx, 3);
}

TEST(MatBasicSearch, MinMaxFailsWithoutData)
{
    const std::vector<double> missing = {kMiss, kMiss, kNaN};
    double mn = 7;
    double mx = 7;
    EXPECT_FALSE(CMatBasic::GetMinMax(missing.size(), missing.data(), 0, &mn, &mx));
    EXPECT_EQ(mn, 7);  // untouched on failure
    EXPECT_EQ(mx, 7);
    const std::vector<double> x = {1, 2};
    EXPECT_FALSE(CMatBasic::GetMinMax(0, x.data(), 0, &mn, &mx));
    EXPECT_FALSE(CMatBasic::GetMinMax(2, nullptr, 0, &mn, &mx));
    EXPECT_FALSE(CMatBasic::GetMinMax(2, x.data(), 2, &mn, &mx));
    EXPECT_TRUE(CMatBasic::GetMinMax(2, x.data(), 1, nullptr, nullptr));
}

TEST(MatBasicSearch, MinMaxPositionsAreTheFirstOccurrences)
{
    const std::vector<double> x = {9, 4, -1, 8, -1, 9, 4};
    double mn = 0;
    double mx = 0;
    size_t iMin = 99;
    size_t iMax = 99;
    ASSERT_TRUE(CMatBasic::GetMinMaxValueAndPos(x.size(), x.data(), 1, &mn, &iMin, &mx, &iMax));
    EXPECT_EQ(mn, -1);
    EXPECT_EQ(iMin, 2u);
    EXPECT_EQ(mx, 9);
    EXPECT_EQ(iMax, 5u);  // scan starts at 1, so the 9 at 0 does not count
}

TEST(MatBasicSearch, ExtremesOfValuesAtTheSearchBounds)
{
    // Values equal to the search's start values must still be found and positioned.
    const double big = std::numeric_limits<double>::max();
    const std::vector<double> x = {big, big, 1};
    double mx = 0;
    size_t iMax = 99;
    ASSERT_TRUE(CMatBasic::GetMinMaxValueAndPos(x.size(), x.data(), 0, nullptr, nullptr, &mx, &iMax));
    EXPECT_EQ(mx, big);
    EXPECT_EQ(iMax, 0u);
}

TEST(MatBasicSearch, ArrMaxMinSkipNaNAndMissing)
{
    const std::vector<double> x = {kNaN, 3, kMiss, -2, kNaN};
    EXPECT_EQ(CMatBasic::GetArrMax(x.data(), x.size()), 3);
    EXPECT_EQ(CMatBasic::GetArrMin(x.data(), x.size()), -2);
    EXPECT_EQ(CMatBasic::GetArrMax(x.data(), 0), 0.0);
    EXPECT_EQ(CMatBasic::GetArrMin(nullptr, 3), 0.0);
    const std::vector<double> none = {kNaN, kMiss};
    EXPECT_EQ(CMatBasic::GetArrMax(none.data(), none.size()), kMiss);
    EXPECT_EQ(CMatBasic::GetArrMin(none.data(), none.size()), kMiss);
}

using Values = j5_plus::common::CDataArrayFloatT<double>;
using Order = j5_plus::common::CDataArrayIntegerT<unsigned long long>;

Values MakeValues(std::vector<double> v)
{
    Values a;
    a.SetSize(v.size(), v.data());
    return a;
}

Order MakeOrder(std::vector<unsigned long long> v)
{
    Order a;
    a.SetSize(v.size(), v.data());
    return a;
}

struct NearCase {
    const char* name;
    double x;
    int64_t expected;
};
class MatBasicNearest : public ::testing::TestWithParam<NearCase> {};

TEST_P(MatBasicNearest, FindsTheNearestValueThroughTheOrder)
{
    // The same values in natural order and shuffled behind an order array give the same answer.
    const Values sorted = MakeValues({10, 20, 30});
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(sorted, MakeOrder({0, 1, 2}), GetParam().x), GetParam().expected);
    const Values shuffled = MakeValues({30, 10, 20});
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(shuffled, MakeOrder({1, 2, 0}), GetParam().x),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatBasicNearest,
                         ::testing::Values(NearCase{"Below", 5, 0}, NearCase{"NearFirst", 14, 0},
                                           NearCase{"NearSecond", 16, 1},
                                           NearCase{"TieStaysWhereTheSearchEnded", 15, 1},
                                           NearCase{"TieAboveStays", 25, 1}, NearCase{"Above", 35, 2},
                                           NearCase{"WithinRatioIsEqual", 20.0001, 1},
                                           NearCase{"Exact", 30, 2}, NearCase{"NaNEndsAtTheFirstProbe", kNaN, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatBasicNearest, AgreesWithAScanOverManySizes)
{
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> gap(1.0, 3.0);
    for (size_t n = 1; n <= 70; ++n) {
        std::vector<double> v(n);
        double acc = 100;
        for (double& x : v)
            x = acc += gap(gen);
        const Values values = MakeValues(v);
        std::vector<unsigned long long> o(n);
        for (size_t i = 0; i < n; ++i)
            o[i] = i;
        const Order order = MakeOrder(o);
        std::uniform_real_distribution<double> probe(90, acc + 10);
        for (int t = 0; t < 50; ++t) {
            const double x = probe(gen);
            const int64_t r = CMatBasic::BinarySearchFwInd(values, order, x);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, static_cast<int64_t>(n));
            // Nearest: no other value is strictly closer (gaps of at least 1 keep ties away).
            for (size_t i = 0; i < n; ++i)
                ASSERT_LE(std::fabs(v[static_cast<size_t>(r)] - x), std::fabs(v[i] - x) + 1e-9)
                    << "n " << n << " x " << x << " got " << r;
        }
    }
}

TEST(MatBasicNearest, RefusesInconsistentArrays)
{
    const Values values = MakeValues({10, 20, 30});
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(Values(), Order(), 1.0), -1);
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(values, MakeOrder({0, 1}), 1.0), -1);
    // An order entry pointing outside the values must not be followed.
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(values, MakeOrder({0, 7, 2}), 20.0), -1);
    EXPECT_EQ(CMatBasic::BinarySearchFwInd(values, MakeOrder({0, 1, 99}), 20.0), -1);
    // Unsorted data gives some position inside, never a read outside.
    const Values jumbled = MakeValues({50, 10, 40, 20, 30});
    const int64_t r = CMatBasic::BinarySearchFwInd(jumbled, MakeOrder({0, 1, 2, 3, 4}), 35.0);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 5);
}

// --- Array operations ------------------------------------------------------------------------

TEST(MatBasicArray, ElementWiseOperations)
{
    const std::vector<double> a = {1, 2, 3, 4};
    const std::vector<double> b = {4, 0, -3, 2};
    std::vector<double> out(4);
    CMatBasic::AddArr(out.data(), a.data(), b.data(), 4);
    EXPECT_EQ(out, (std::vector<double>{5, 2, 0, 6}));
    CMatBasic::AddArrS(out.data(), a.data(), 0.5, 4);
    EXPECT_EQ(out, (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
    CMatBasic::DivArr(out.data(), a.data(), b.data(), 4);
    EXPECT_EQ(out, (std::vector<double>{0.25, 0, -1, 2}));  // division by 0 gives 0
    ASSERT_TRUE(CMatBasic::MulArr(out.data(), 2, 4));
    EXPECT_EQ(out, (std::vector<double>{0.5, 0, -2, 4}));
    CMatBasic::SetDouble(out.data(), 7, 3);
    EXPECT_EQ(out, (std::vector<double>{7, 7, 7, 4}));
    CMatBasic::CpyDouble(out.data(), a.data(), 2);
    EXPECT_EQ(out, (std::vector<double>{1, 2, 7, 4}));
    CMatBasic::ClrDouble(out.data(), 1);
    EXPECT_EQ(out, (std::vector<double>{0, 2, 7, 4}));
    ASSERT_TRUE(CMatBasic::CopyArr(out.data(), b.data(), 4));
    EXPECT_EQ(out, b);
    ASSERT_TRUE(CMatBasic::ZeroArr(out.data(), 4));
    EXPECT_EQ(out, (std::vector<double>(4, 0.0)));
    ASSERT_TRUE(CMatBasic::CreateSeqLin(10, 0.5, 4, out.data()));
    EXPECT_EQ(out, (std::vector<double>{10, 10.5, 11, 11.5}));
}

TEST(MatBasicArray, CheckedFormsRefuseNullAndEmpty)
{
    std::vector<double> x = {1, 2};
    EXPECT_FALSE(CMatBasic::MulArr(nullptr, 2, 2));
    EXPECT_FALSE(CMatBasic::MulArr(x.data(), 2, 0));
    EXPECT_FALSE(CMatBasic::ZeroArr(nullptr, 2));
    EXPECT_FALSE(CMatBasic::ZeroArr(x.data(), 0));
    EXPECT_FALSE(CMatBasic::CopyArr(nullptr, x.data(), 2));
    EXPECT_FALSE(CMatBasic::CopyArr(x.data(), nullptr, 2));
    EXPECT_FALSE(CMatBasic::CopyArr(x.data(), x.data(), 0));
    EXPECT_FALSE(CMatBasic::CreateSeqLin(0, 1, 0, x.data()));
    EXPECT_FALSE(CMatBasic::CreateSeqLin(0, 1, 2, nullptr));
    EXPECT_EQ(x, (std::vector<double>{1, 2}));
}

TEST(MatBasicArray, RingBuffersWrapBothPositions)
{
    // Destination of 5 starting at 3 (reduced from 8), source of 3 starting at 2 (from 5):
    // d = 3 4 0 1 2 3 ..., s = 2 0 1 2 0 ...
    const std::vector<double> src = {10, 20, 30};
    std::vector<double> dst = {1, 1, 1, 1, 1};
    ASSERT_TRUE(CMatBasic::AddCirBuf(dst.data(), 5, 8, src.data(), 3, 5, 6));
    // d3 += 30, d4 += 10, d0 += 20, d1 += 30, d2 += 10, d3 += 20
    EXPECT_EQ(dst, (std::vector<double>{21, 31, 11, 51, 11}));
    std::vector<double> copy(5, 0.0);
    ASSERT_TRUE(CMatBasic::CopyCirBuf(copy.data(), 5, 4, src.data(), 3, 1, 4));
    // d4 = 20, d0 = 30, d1 = 10, d2 = 20
    EXPECT_EQ(copy, (std::vector<double>{30, 10, 20, 0, 20}));
    EXPECT_FALSE(CMatBasic::AddCirBuf(dst.data(), 0, 0, src.data(), 3, 0, 1));
    EXPECT_FALSE(CMatBasic::CopyCirBuf(copy.data(), 5, 0, src.data(), 0, 0, 1));
    EXPECT_FALSE(CMatBasic::CopyCirBuf(nullptr, 5, 0, src.data(), 3, 0, 1));
}

struct Pow2Case {
    int64_t n, expected;
};
class MatBasicPow2 : public ::testing::TestWithParam<Pow2Case> {};
TEST_P(MatBasicPow2, SmallestPowerOfTwoAtLeastN)
{
    EXPECT_EQ(CMatBasic::GreaterEqPow2(GetParam().n), GetParam().expected) << GetParam().n;
}
INSTANTIATE_TEST_SUITE_P(Cases, MatBasicPow2,
                         ::testing::Values(Pow2Case{-5, 1}, Pow2Case{0, 1}, Pow2Case{1, 1}, Pow2Case{2, 2},
                                           Pow2Case{3, 4}, Pow2Case{1000, 1024}, Pow2Case{1024, 1024},
                                           Pow2Case{1025, 2048}, Pow2Case{int64_t{1} << 62, int64_t{1} << 62},
                                           // No 64-bit signed power of two is larger.
                                           Pow2Case{(int64_t{1} << 62) + 1, 0}));

// --- Random generator -------------------------------------------------------------------------

TEST(MatBasicRandom, DocumentedSequenceFromZero)
{
    // s' = (1229 s + 351750) mod 1664501, worked out by hand from s = 0.
    const unsigned int states[] = {351750, 1546741, 436297, 591441, 1510303};
    unsigned int s = 0;
    for (unsigned int expected : states) {
        const double r = CMatBasic::GenRandom(&s);
        EXPECT_EQ(s, expected);
        EXPECT_DOUBLE_EQ(r, expected / 1664501.0);
    }
    s = 0;
    EXPECT_NEAR(CMatBasic::GenRandom(&s), 0.21132459517897556, 1e-16);
    EXPECT_EQ(CMatBasic::GenRandom(nullptr), 0.0);
}

TEST(MatBasicRandom, StaysInUnitIntervalOverAFullCycle)
{
    // From 0 the generator returns to 0 after 832,250 steps; no value reaches 1.
    unsigned int s = 0;
    size_t steps = 0;
    do {
        const double r = CMatBasic::GenRandom(&s);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++steps;
    } while (s != 0 && steps < 2000000);
    EXPECT_EQ(steps, 832250u);
}

TEST(MatBasicRandom, StateOutsideTheRangeDoesNotWrap)
{
    // 1229 * 4e9 overflows 32 bits; the generator must still land in its range.
    unsigned int s = 4000000000u;
    const double r = CMatBasic::GenRandom(&s);
    EXPECT_EQ(s, (1229ull * 4000000000ull + 351750ull) % 1664501ull);
    EXPECT_LT(r, 1.0);
}

}  // namespace
