#include "com_sine/com_sine_sub.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::com_sine::com_sine_sub;
using namespace j5_plus::com_sine::comsine_def_const;
using j5_plus::common::CDataArrayFloatT;

// Counts, sizes an exact buffer (an overrun is an AddressSanitizer report) and fills, as the
// data models do; the two calls must agree.
std::vector<double> Table(double fs, double fe, DATA_RES eRes, double dStep, int32_t i32Mode = 0)
{
    const auto eMode = static_cast<DATAREC_MODE>(i32Mode);
    const uint64_t n = CreateFreqTable(fs, fe, eRes, dStep, eMode, nullptr);
    if (n == 0)
        return {};
    auto pBuf = std::make_unique<double[]>(n);
    EXPECT_EQ(CreateFreqTable(fs, fe, eRes, dStep, eMode, pBuf.get()), n) << "the filling call disagrees";
    return std::vector<double>(pBuf.get(), pBuf.get() + n);
}

// The points k·step + from for k = 0 … count-1, as the walk accumulates them.
void ExpectRun(const std::vector<double>& a, size_t i0, double dFrom, double dStep, size_t nCount)
{
    double f = dFrom;
    for (size_t k = 0; k < nCount; ++k, f += dStep)
        ASSERT_EQ(a.at(i0 + k), f) << "point " << i0 + k;
}

void ExpectAscending(const std::vector<double>& a)
{
    for (size_t i = 1; i < a.size(); ++i)
        ASSERT_LT(a[i - 1], a[i]) << "at " << i;
}

TEST(SineFreqTableDecade, CoarseDecadeIsRowThree)
{
    const std::vector<double> a = Table(10.0, 100.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_COARSE);
    ASSERT_EQ(a.size(), 76u);
    ExpectRun(a, 0, 10.0, 0.5, 20);   // 10, 10.5 … 19.5
    ExpectRun(a, 20, 20.0, 1.0, 30);  // 20, 21 … 49
    ExpectRun(a, 50, 50.0, 2.0, 25);  // 50, 52 … 98
    EXPECT_EQ(a[75], 100.0);
}

TEST(SineFreqTableDecade, StartOffTheGridComesFirst)
{
    const std::vector<double> a = Table(7.3, 100.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_COARSE);
    ASSERT_EQ(a.size(), 90u);
    EXPECT_EQ(a[0], 7.3);
    EXPECT_NEAR(a[1], 7.4, 1e-12);
    EXPECT_NEAR(a[2], 7.6, 1e-12);
    EXPECT_NEAR(a[3], 7.8, 1e-12);
    EXPECT_EQ(a[14], 10.0);
    EXPECT_EQ(a.back(), 100.0);
    ExpectAscending(a);
}

// 16000 per decade over 2.6 decades: the estimate allows row 7 (1600 · 2.6 · 0.7 - 5 = 2909),
// whose walk passes the 3200-point cap, so row 6 serves.
TEST(SineFreqTableDecade, DenseRowOverTheCapFallsBackOneRow)
{
    const std::vector<double> a = Table(5.0, 2000.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_DENSE);
    ASSERT_EQ(a.size(), 1951u);
    EXPECT_EQ(a.front(), 5.0);
    EXPECT_NEAR(a[1], 5.02, 1e-12);  // row 6 steps by 0.004 of the base 5
    EXPECT_EQ(a.back(), 2000.0);
    ExpectAscending(a);
}

// The table of spot and manual sine tests.
TEST(SineFreqTableDecade, StandardTableOfSpotTests)
{
    const std::vector<double> a = Table(0.1, 20000.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_STANDARD);
    ASSERT_EQ(a.size(), 1851u);
    EXPECT_EQ(a[0], 0.1);
    EXPECT_NEAR(a[1], 0.101, 1e-15);
    EXPECT_NEAR(a[2], 0.102, 1e-15);
    EXPECT_NEAR(a[a.size() - 2], 19900.0, 1e-9);
    EXPECT_EQ(a.back(), 20000.0);
    ExpectAscending(a);
}

TEST(SineFreqTableDecade, ZeroStartGivesBothEnds)
{
    EXPECT_EQ(Table(0.0, 100.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_COARSE),
              (std::vector<double>{0.0, 100.0}));
}

TEST(SineFreqTableDecade, EveryDensityIsAscendingAndWithinTheCap)
{
    for (int32_t i32Mode = DATAREC_MODE_COARSE; i32Mode <= DATAREC_MODE_DENSE; ++i32Mode)
        for (const auto& range : {std::pair{1.0, 10.0}, std::pair{5.0, 2000.0}, std::pair{0.37, 1234.5},
                                  std::pair{2.0, 2.0}, std::pair{1e-3, 1e5}}) {
            SCOPED_TRACE(std::to_string(i32Mode) + " " + std::to_string(range.first));
            const std::vector<double> a = Table(range.first, range.second, DATA_RES_DECADE, 0.0, i32Mode);
            ASSERT_FALSE(a.empty());
            EXPECT_LE(a.size(), 3200u);
            // An end that lies on the grid (within 5e-4 of a grid value) is that grid value.
            EXPECT_NEAR(a.front(), range.first, 5e-4 * range.first);
            EXPECT_NEAR(a.back(), range.second, 5e-4 * range.second);
            ExpectAscending(a);
        }
}

TEST(SineFreqTableDecade, RefusedModesAndRanges)
{
    for (int32_t i32Mode : {0, 6, 7, -1})
        EXPECT_EQ(
            CreateFreqTable(10.0, 100.0, DATA_RES_DECADE, 0.0, static_cast<DATAREC_MODE>(i32Mode), nullptr),
            0u)
            << i32Mode;
    EXPECT_EQ(CreateFreqTable(-1.0, 100.0, DATA_RES_DECADE, 0.0, DATAREC_MODE_COARSE, nullptr), 0u);
    EXPECT_EQ(CreateFreqTable(10.0, 100.0, static_cast<DATA_RES>(4), 1.0, DATAREC_MODE_COARSE, nullptr), 0u);
}

// Definitions come from the PC side: a NaN or infinite end would otherwise keep the walks
// going without end or convert a non-finite grid index.
TEST(SineFreqTableDecade, NonFiniteFrequenciesGiveNoTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (DATA_RES eRes : {DATA_RES_DECADE, DATA_RES_LINEAR, DATA_RES_OCTAVE})
        for (const auto& range :
             {std::pair{nan, 100.0}, std::pair{10.0, nan}, std::pair{10.0, inf}, std::pair{-inf, 100.0}}) {
            EXPECT_EQ(CreateFreqTable(range.first, range.second, eRes, 1.0, DATAREC_MODE_COARSE, nullptr), 0u)
                << eRes << " " << range.first << " " << range.second;
        }
    EXPECT_EQ(CreateFreqTable(10.0, 100.0, DATA_RES_LINEAR, nan, DATAREC_MODE_VALUE, nullptr), 0u);
    EXPECT_EQ(CreateFreqTable(10.0, 100.0, DATA_RES_OCTAVE, inf, DATAREC_MODE_VALUE, nullptr), 0u);
}

TEST(SineFreqTableLinear, ExtraStartThenMultiplesOfTheStep)
{
    std::vector<double> aExpected{5.0};
    for (int k = 1; k <= 10; ++k)
        aExpected.push_back(10.0 * k);
    EXPECT_EQ(Table(5.0, 100.0, DATA_RES_LINEAR, 10.0), aExpected);
    EXPECT_EQ(Table(10.0, 95.0, DATA_RES_LINEAR, 10.0),
              (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 95}));
    // Ends within a twentieth of a step of the grid are replaced by the grid point.
    EXPECT_EQ(Table(9.8, 40.3, DATA_RES_LINEAR, 10.0), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(Table(10.6, 39.4, DATA_RES_LINEAR, 10.0), (std::vector<double>{10.6, 20, 30, 39.4}));
}

TEST(SineFreqTableLinear, StepBeyondTheEnd)
{
    EXPECT_EQ(Table(5.0, 8.0, DATA_RES_LINEAR, 10.0), (std::vector<double>{5.0, 8.0}));
    EXPECT_EQ(Table(8.0, 8.00004, DATA_RES_LINEAR, 10.0), (std::vector<double>{8.0}));
}

// A range shorter than one step and off the grid holds no multiple; counting and filling
// agree on its two end frequencies.
TEST(SineFreqTableLinear, RangeWithoutAMultipleGivesBothEnds)
{
    EXPECT_EQ(Table(12.0, 18.0, DATA_RES_LINEAR, 10.0), (std::vector<double>{12.0, 18.0}));
}

TEST(SineFreqTableLinear, RefusedSteps)
{
    EXPECT_EQ(CreateFreqTable(5.0, 100.0, DATA_RES_LINEAR, 0.0, DATAREC_MODE_VALUE, nullptr), 0u);
    EXPECT_EQ(CreateFreqTable(100.0, 5.0, DATA_RES_LINEAR, 10.0, DATAREC_MODE_VALUE, nullptr), 0u);
    // A negative step would make a negative grid index.
    EXPECT_EQ(CreateFreqTable(5.0, 100.0, DATA_RES_LINEAR, -10.0, DATAREC_MODE_VALUE, nullptr), 0u);
    // A grid index beyond 64 bits.
    EXPECT_EQ(CreateFreqTable(5.0, 1e300, DATA_RES_LINEAR, 1e-300, DATAREC_MODE_VALUE, nullptr), 0u);
}

TEST(SineFreqTableOctave, ThreePerOctaveFromTwentyHertz)
{
    const std::vector<double> a = Table(20.0, 2000.0, DATA_RES_OCTAVE, 3.0);
    ASSERT_EQ(a.size(), 21u);
    EXPECT_EQ(a[0], 20.0);
    EXPECT_NEAR(a[1], 25.1189, 1e-4);
    EXPECT_NEAR(a[2], 31.6228, 1e-4);
    EXPECT_NEAR(a[7], 100.0, 1e-9);
    EXPECT_NEAR(a[17], 1000.0, 1e-9);
    EXPECT_NEAR(a[18], 1258.93, 1e-2);
    EXPECT_NEAR(a[19], 1584.89, 1e-2);
    EXPECT_EQ(a[20], 2000.0);  // 1995.26 lies within the tolerance of the end and is left out
    ExpectAscending(a);
}

TEST(SineFreqTableOctave, PointsPerDecade)
{
    // 1 per octave gives 4 per decade: 1, 1.78, 3.16, 5.62, 10.
    EXPECT_EQ(Table(1.0, 10.0, DATA_RES_OCTAVE, 1.0).size(), 5u);
    // 6 per octave gives 20 per decade, 12 gives 40.
    EXPECT_EQ(Table(10.0, 100.0, DATA_RES_OCTAVE, 6.0).size(), 21u);
    EXPECT_EQ(Table(10.0, 100.0, DATA_RES_OCTAVE, 12.0).size(), 41u);
}

TEST(SineFreqTableOctave, RefusedAndDegenerate)
{
    EXPECT_EQ(CreateFreqTable(20.0, 2000.0, DATA_RES_OCTAVE, 0.0, DATAREC_MODE_VALUE, nullptr), 0u);
    EXPECT_EQ(CreateFreqTable(20.0, 2000.0, DATA_RES_OCTAVE, -3.0, DATAREC_MODE_VALUE, nullptr), 0u);
    EXPECT_EQ(CreateFreqTable(0.0, 2000.0, DATA_RES_OCTAVE, 3.0, DATAREC_MODE_VALUE, nullptr), 0u);
    // A negative start has no decade to anchor on.
    EXPECT_EQ(CreateFreqTable(-20.0, 2000.0, DATA_RES_OCTAVE, 3.0, DATAREC_MODE_VALUE, nullptr), 0u);
    // A start decades above the end: the end alone.
    EXPECT_EQ(Table(1000.0, 50.0, DATA_RES_OCTAVE, 3.0), (std::vector<double>{50.0}));
}

struct NumCase {
    const char* name;
    int32_t i32Mode;
    int32_t i32Sweep;
    int64_t i64Expected;
    int32_t i32Res;  // 0: not stored
};

class SineFreqTblNum : public ::testing::TestWithParam<NumCase> {};

TEST_P(SineFreqTblNum, ChoosesTheSpacing)
{
    const NumCase& c = GetParam();
    DATA_RES eRes = static_cast<DATA_RES>(99);
    EXPECT_EQ(GetFreqTblNum(20.0, 2000.0, static_cast<DATAREC_MODE>(c.i32Mode),
                            static_cast<SWEEP_MODE>(c.i32Sweep),
                            c.i32Mode == 6 && c.i32Sweep == 1 ? 10.0 : 3.0, &eRes),
              c.i64Expected);
    EXPECT_EQ(eRes, c.i32Res == 0 ? 99 : c.i32Res);
    EXPECT_EQ(GetFreqTblNum(20.0, 2000.0, static_cast<DATAREC_MODE>(c.i32Mode),
                            static_cast<SWEEP_MODE>(c.i32Sweep),
                            c.i32Mode == 6 && c.i32Sweep == 1 ? 10.0 : 3.0, nullptr),
              c.i64Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SineFreqTblNum,
    ::testing::Values(NumCase{"Coarse", 1, 3, 151, 1}, NumCase{"ValueLinear", 6, 1, 199, 2},
                      NumCase{"ValueLog", 6, 2, 21, 3}, NumCase{"ValueNoSweep", 6, 3, -1, 0},
                      NumCase{"ModeZero", 0, 1, -1, 0}, NumCase{"ModeSeven", 7, 2, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

CDataArrayFloatT<double> Freqs(std::initializer_list<double> values)
{
    CDataArrayFloatT<double> a;
    a.assign(values.begin(), values.end());
    return a;
}

std::vector<unsigned long long> Order(const CFreqIdxTbl& idx)
{
    return std::vector<unsigned long long>(idx.begin(), idx.end());
}

TEST(SineFreqIdxTbl, EqualFrequenciesKeepTheirOrder)
{
    CFreqIdxTbl idx;
    ASSERT_TRUE(CreateFreqIdxTbl(Freqs({5, 1, 3, 1}), &idx));
    EXPECT_EQ(Order(idx), (std::vector<unsigned long long>{1, 3, 2, 0}));
    // Within 1e-5 counts as equal.
    ASSERT_TRUE(CreateFreqIdxTbl(Freqs({100.0005, 50, 100.0, 99.0}), &idx));
    EXPECT_EQ(Order(idx), (std::vector<unsigned long long>{1, 3, 0, 2}));
}

TEST(SineFreqIdxTbl, AscendingAndDescendingTables)
{
    CFreqIdxTbl idx;
    ASSERT_TRUE(CreateFreqIdxTbl(Freqs({1, 2, 2, 3}), &idx));
    EXPECT_EQ(Order(idx), (std::vector<unsigned long long>{0, 1, 2, 3}));
    CDataArrayFloatT<double> desc;
    for (int i = 0; i < 40; ++i)
        desc.push_back(1000.0 - 10.0 * i);
    ASSERT_TRUE(CreateFreqIdxTbl(desc, &idx));
    ASSERT_EQ(idx.size(), 40u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(idx[i], 39 - i);
}

TEST(SineFreqIdxTbl, ShuffledTablesComeOutSorted)
{
    std::vector<double> a;
    for (int i = 0; i < 500; ++i)
        a.push_back(std::fmod(i * 7919.0, 503.0) + 1.0);
    CDataArrayFloatT<double> freq;
    freq.assign(a.begin(), a.end());
    CFreqIdxTbl idx;
    ASSERT_TRUE(CreateFreqIdxTbl(freq, &idx));
    ASSERT_EQ(idx.size(), a.size());
    std::vector<bool> seen(a.size());
    for (size_t i = 0; i < idx.size(); ++i) {
        ASSERT_LT(idx[i], a.size());
        EXPECT_FALSE(seen[idx[i]]);
        seen[idx[i]] = true;
        if (i > 0) {
            EXPECT_LE(a[idx[i - 1]], a[idx[i]]);
        }
    }
}

TEST(SineFreqIdxTbl, RefusesEmptyTableAndNullOutput)
{
    CFreqIdxTbl idx;
    EXPECT_FALSE(CreateFreqIdxTbl(CDataArrayFloatT<double>(), &idx));
    EXPECT_FALSE(CreateFreqIdxTbl(Freqs({1.0}), nullptr));
    EXPECT_EQ(GetDataMaxNum(), 16384u);
}

}  // namespace
