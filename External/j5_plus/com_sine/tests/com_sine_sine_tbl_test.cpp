#include "com_sine/com_sine_sine_tbl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

using j5_plus::com_sine::CComSineSineTbl;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The table is process-wide and only grows, and the test program may run every case in one
// process: each case works from the size it finds.
uint64_t PointsNow()
{
    return CComSineSineTbl::GetMaxPoints();
}

// The phase in the middle of step k of a table of n points: no rounding of the product can
// move it to a neighbouring step.
double MidStep(double k, uint64_t n)
{
    return (k + 0.5) * kTwoPi / static_cast<double>(n);
}

// The value the quarter-wave table of n points holds for sin at step k (reduced by the
// quarter symmetries); the table entry is sin(j · 2π/n) in double precision.
double TableSin(uint64_t k, uint64_t n)
{
    const uint64_t q = n / 4;
    uint64_t j = k & (q - 1);
    if ((k & q) != 0)
        j = q - j;
    const double v = std::sin(static_cast<double>(j) * (kTwoPi / static_cast<double>(n)));
    return (k & (n / 2)) != 0 ? -v : v;
}

TEST(ComSineSineTbl, ExactValuesAtTheQuarterPoints)
{
    const CComSineSineTbl tbl;
    ASSERT_GE(PointsNow(), CComSineSineTbl::sm_uipCyclePoint);
    EXPECT_EQ(tbl.Sin(0.0), 0.0);
    EXPECT_EQ(tbl.Sin(kPi / 2), 1.0);  // the final entry of the quarter wave
    EXPECT_EQ(tbl.Cos(0.0), 1.0);
    EXPECT_EQ(tbl.Sin(kPi), 0.0);
    EXPECT_TRUE(std::signbit(tbl.Sin(kPi))) << "entry 0 negated by the half-cycle bit";
    EXPECT_EQ(tbl.Sin(3 * kPi / 2), -1.0);
    EXPECT_EQ(tbl.Sin(kTwoPi), 0.0);
    EXPECT_FALSE(std::signbit(tbl.Sin(kTwoPi)));
}

TEST(ComSineSineTbl, NoInterpolationBelowOneStep)
{
    const CComSineSineTbl tbl;
    const double dStep = kTwoPi / static_cast<double>(PointsNow());
    EXPECT_EQ(tbl.Sin(0.999 * dStep), 0.0);
    EXPECT_EQ(tbl.Cos(0.999 * dStep), 1.0);
    EXPECT_EQ(tbl.Sin(1.5 * dStep), TableSin(1, PointsNow()));
}

TEST(ComSineSineTbl, WholeCyclesWrapAndNegativePhasesMirror)
{
    const CComSineSineTbl tbl;
    const uint64_t n = PointsNow();
    for (double k : {0.0, 1.0, 7.0, n / 4.0 - 1, n / 4.0 + 3, n / 2.0 + 11, n - 2.0}) {
        const double x = MidStep(k, n);
        SCOPED_TRACE(k);
        EXPECT_EQ(tbl.Sin(x + kTwoPi), tbl.Sin(x));
        EXPECT_EQ(tbl.Cos(x + 2 * kTwoPi), tbl.Cos(x));
        // Truncated toward zero, so -x falls on step -k: sine odd, cosine even.
        EXPECT_EQ(tbl.Sin(-x), -tbl.Sin(x));
        EXPECT_EQ(tbl.Cos(-x), tbl.Cos(x));
    }
}

// |table - exact| <= |phase error| <= one step (2π/N): the lookup truncates the phase to the
// step below and sin and cos have slope at most 1. The product phase · N/2π carries a
// relative rounding of a few 2^-53, far below the 1e-9 of a step allowed on top.
TEST(ComSineSineTbl, WithinOneStepOfTheLibrarySine)
{
    const CComSineSineTbl tbl;
    const double dBound = kTwoPi / static_cast<double>(PointsNow()) * (1.0 + 1e-9);
    std::mt19937_64 rng(0x51AE0001u);
    std::uniform_real_distribution<double> phase(0.0, kTwoPi);
    double dWorst = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double x = phase(rng);
        double s = 0.0;
        double c = 0.0;
        tbl.GetSinCos(x, &s, &c);
        ASSERT_EQ(s, tbl.Sin(x));
        ASSERT_EQ(c, tbl.Cos(x));
        dWorst = std::max({dWorst, std::fabs(s - std::sin(x)), std::fabs(c - std::cos(x))});
    }
    EXPECT_LE(dWorst, dBound);
    EXPECT_GT(dWorst, dBound / 4)
        << "the table is no finer than asked, so the error is of the order of a step";
}

TEST(ComSineSineTbl, GetSinCosWritesOnlyGivenOutputs)
{
    const CComSineSineTbl tbl;
    double c = 7.0;
    tbl.GetSinCos(0.0, nullptr, &c);
    EXPECT_EQ(c, 1.0);
    double s = 7.0;
    tbl.GetSinCos(kPi / 2, &s, nullptr);
    EXPECT_EQ(s, 1.0);
    tbl.GetSinCos(1.0, nullptr, nullptr);
}

TEST(ComSineSineTbl, OnlyGrowsAndEveryObjectReadsTheFinestTable)
{
    const CComSineSineTbl first;
    const uint64_t n = PointsNow();
    const CComSineSineTbl same(n);
    const CComSineSineTbl smaller(16);
    EXPECT_EQ(PointsNow(), n);

    // Halfway between two steps of the current table lies an odd step of the doubled one.
    const double x = MidStep(2 * 1001 + 1, 2 * n);
    EXPECT_EQ(first.Sin(x), TableSin(1001, n));
    const CComSineSineTbl finer(2 * n);
    EXPECT_EQ(PointsNow(), 2 * n);
    EXPECT_EQ(first.Sin(x), TableSin(2 * 1001 + 1, 2 * n));
    EXPECT_EQ(same.Cos(x), TableSin(2 * 1001 + 1 + n / 2, 2 * n));
}

TEST(ComSineSineTbl, RequestsRoundUpToAPowerOfTwo)
{
    const CComSineSineTbl tbl;
    const uint64_t n = PointsNow();
    CComSineSineTbl::GenerateSinTbl(n + 1);
    EXPECT_EQ(PointsNow(), 2 * n);
    CComSineSineTbl::GenerateSinTbl(0);
    EXPECT_EQ(PointsNow(), 2 * n);
}

TEST(ComSineSineTbl, HugeAndNonFinitePhasesStayInsideTheTable)
{
    const CComSineSineTbl tbl;
    for (double x : {1e30, -1e30, 1e19, -1e19, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        const double s = tbl.Sin(x);
        const double c = tbl.Cos(x);
        EXPECT_LE(std::fabs(s), 1.0) << x;
        EXPECT_LE(std::fabs(c), 1.0) << x;
    }
}

// Readers look up while a writer grows the table. A reader must see one whole table: the
// sine and cosine of one call both come from the table of one size, and are within a step of
// that size of the library's values. Nothing here depends on how the threads interleave.
TEST(ComSineSineTbl, LookupsWhileATableGrowsSeeOneWholeTable)
{
    const CComSineSineTbl base;
    const uint64_t n0 = PointsNow();
    std::vector<uint64_t> aSizes;
    for (uint64_t n = n0; n <= 16 * n0; n *= 2)
        aSizes.push_back(n);

    std::atomic<bool> bDone{false};
    std::atomic<uint64_t> ui64Bad{0};
    std::atomic<uint64_t> ui64Lookups{0};
    const auto reader = [&](uint32_t uSeed) {
        const CComSineSineTbl tbl;
        std::mt19937_64 rng(uSeed);
        std::uniform_real_distribution<double> phase(0.0, kTwoPi);
        uint64_t ui64Count = 0;
        // Keep going a little after the writer so lookups on the final table are included.
        for (uint64_t ui64After = 0; ui64After < 2000; ++ui64Count) {
            if (bDone.load())
                ++ui64After;
            const double x = phase(rng);
            double s = 0.0;
            double c = 0.0;
            tbl.GetSinCos(x, &s, &c);
            bool bMatch = false;
            for (uint64_t n : aSizes) {
                const auto k = static_cast<uint64_t>(x * (static_cast<double>(n) / kTwoPi));
                if (s == TableSin(k, n) && c == TableSin(k + n / 4, n)) {
                    bMatch = std::fabs(s - std::sin(x)) <= kTwoPi / static_cast<double>(n) * (1.0 + 1e-9);
                    break;
                }
            }
            if (!bMatch)
                ui64Bad.fetch_add(1);
        }
        ui64Lookups.fetch_add(ui64Count);
    };

    std::vector<std::thread> aReaders;
    for (uint32_t i = 0; i < 8; ++i)
        aReaders.emplace_back(reader, 0xC0FFEE00u + i);
    for (size_t i = 1; i < aSizes.size(); ++i)
        CComSineSineTbl::GenerateSinTbl(aSizes[i]);
    bDone.store(true);
    for (std::thread& t : aReaders)
        t.join();

    EXPECT_EQ(PointsNow(), aSizes.back());
    EXPECT_EQ(ui64Bad.load(), 0u) << "of " << ui64Lookups.load() << " lookups";
}

}  // namespace
