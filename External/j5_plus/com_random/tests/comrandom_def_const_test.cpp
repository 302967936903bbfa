#include "com_random/comrandom_def_const.h"
#include "common/mat_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace j5_plus::com_random::comrandom_def_const;
using j5_plus::com_def::comdefconst::SLOPE_UNIT;
using j5_plus::com_def::comdefsystemconst::FMAX;
using j5_plus::com_def::comdefsystemconst::NLINE;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr FMAX kFmax2000 = FMAX(11);
constexpr FMAX kFmax1000 = FMAX(13);
constexpr NLINE kNline800 = NLINE(6);

TEST(ComRandomCalcGaussian, NormalDensityOnTheGrid)
{
    Arr a;
    ASSERT_TRUE(CalcGaussian(2.0, -2.0, 2.0, 3, &a));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a.capacity(), 3u);
    // The normal density of deviation 2 at -2, 0 and 2: exp(-1/2) / (2 sqrt(2 pi)) and 1 / (2 sqrt(2 pi)).
    EXPECT_NEAR(a[0], 0.12098536225957168, 1e-15);
    EXPECT_NEAR(a[1], 0.19947114020071635, 1e-15);
    EXPECT_NEAR(a[2], 0.12098536225957168, 1e-15);
}

TEST(ComRandomCalcGaussian, EdgeArguments)
{
    Arr a;
    a.SetSize(2, 7.0);
    ASSERT_TRUE(CalcGaussian(0.0, 0.0, 1.0, 4, &a));
    ASSERT_EQ(a.size(), 4u);
    for (double v : a)
        EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(CalcGaussian(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, 2, &a));
    EXPECT_FALSE(CalcGaussian(1.0, 0.0, 1.0, 0, &a));
    a.SetSize(2, 7.0);
    EXPECT_FALSE(CalcGaussian(1.0, 0.0, 0.0, 3, &a));
    EXPECT_FALSE(CalcGaussian(1.0, 0.0, -1.0, 3, &a));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], 7.0);
    EXPECT_FALSE(CalcGaussian(1.0, 0.0, 1.0, 3, nullptr));
}

struct SlopeCase {
    const char* name;
    double dSlope;
    int32_t unit;
    bool bLimit;
    bool bWide;
    double dExpected;
};

class ComRandomConvSlopeUnit : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ComRandomConvSlopeUnit, ConvertsAndClamps)
{
    const SlopeCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ConvSlopeUnit(c.dSlope, SLOPE_UNIT(c.unit), c.bLimit, c.bWide), c.dExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComRandomConvSlopeUnit,
                         ::testing::Values(SlopeCase{"OctToDec", 3, 2, false, false, 9.965784284662087},
                                           SlopeCase{"DecToOct", 10, 1, false, false, 3.010299956639812},
                                           SlopeCase{"DecClampedAt60", 100, 2, true, false, 60},
                                           SlopeCase{"DecClampedAtMinus60", -100, 2, true, false, -60},
                                           SlopeCase{"OctWideInside", -400, 1, true, true,
                                                     -120.41199826559247},
                                           SlopeCase{"OctClampedAt18", 100, 1, true, false, 18.06},
                                           SlopeCase{"OctWideClamped", 2000, 1, true, true, 301.03},
                                           SlopeCase{"DecWideClamped", -400, 2, true, true, -1000},
                                           SlopeCase{"UnitZero", 3, 0, false, false, 0},
                                           SlopeCase{"UnitThree", 3, 3, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComRandomGetDeltaF, SpacingAndFrameDuration)
{
    double dDf = -1, dT = -1;
    ASSERT_TRUE(GetDeltaF(2000, 800, &dDf, &dT));
    EXPECT_EQ(dDf, 2.5);
    EXPECT_EQ(dT, 0.4);
    EXPECT_TRUE(GetDeltaF(2000, 800, nullptr, nullptr));
    dDf = dT = -1;
    EXPECT_FALSE(GetDeltaF(0, 800, &dDf, &dT));
    EXPECT_FALSE(GetDeltaF(2000, 0, &dDf, &dT));
    EXPECT_EQ(dDf, -1);
    EXPECT_EQ(dT, -1);
}

Arr Flat(uint64_t n, double v)
{
    Arr a;
    a.SetSize(n, v);
    return a;
}

TEST(ComRandomGetRms, PlainRmsCountsLineZero)
{
    // 801 lines of 1 (g²/Hz) at 2.5 Hz spacing.
    double dVel = -1;
    EXPECT_DOUBLE_EQ(GetRms(Flat(801, 1.0), kFmax2000, kNline800, HPF_TYPE_NONE, 0, 0, false, &dVel, nullptr),
                     std::sqrt(2.5 * 801));
    EXPECT_EQ(dVel, -1);  // the plain rms writes no outputs
}

TEST(ComRandomGetRms, AccelerationDropsLineZero)
{
    Arr a = Flat(801, 1.0);
    a[0] = 1e6;  // must not count
    double dVel = -1, dDisp = -1;
    const double dAcc = GetRms(a, kFmax2000, kNline800, HPF_TYPE_NONE, 0, 0, true, &dVel, &dDisp);
    EXPECT_DOUBLE_EQ(dAcc, std::sqrt(2.5 * 800));
    EXPECT_GT(dVel, 0.0);
    EXPECT_GT(dDisp, 0.0);
}

TEST(ComRandomGetRms, CutOffFollowsTheHighPassType)
{
    // Δf = 1000 / 800 = 1.25 Hz; a profile starting at 5 Hz lies below five lines, so the
    // automatic cut-off is 5 + 0.625 Hz, which a fixed cut-off of that value reproduces.
    const Arr a = Flat(801, 0.01);
    double dVelAuto = 0, dDispAuto = 0, dVelFixed = 0, dDispFixed = 0, dVelNone = 0, dDispNone = 0;
    const double dAccAuto =
        GetRms(a, kFmax1000, kNline800, HPF_TYPE_AUTO, 0, 5.0, true, &dVelAuto, &dDispAuto);
    const double dAccFixed =
        GetRms(a, kFmax1000, kNline800, HPF_TYPE_FIXED, 5.625, 99.0, true, &dVelFixed, &dDispFixed);
    const double dAccNone =
        GetRms(a, kFmax1000, kNline800, HPF_TYPE_NONE, 5.625, 5.0, true, &dVelNone, &dDispNone);
    EXPECT_EQ(dAccAuto, dAccFixed);
    EXPECT_EQ(dVelAuto, dVelFixed);
    EXPECT_EQ(dDispAuto, dDispFixed);
    EXPECT_EQ(dAccNone, dAccAuto);
    // Without a high-pass filter more of the leakage below the first line counts.
    EXPECT_GT(dDispNone, dDispAuto);

    double dVel = 0, dDisp = 0;
    const double dAccZero = GetRms(a, kFmax1000, kNline800, HPF_TYPE_FIXED, 0.0, 5.0, true, &dVel, &dDisp);
    EXPECT_EQ(dAccZero, dAccNone);
    EXPECT_EQ(dVel, dVelNone);
    EXPECT_EQ(dDisp, dDispNone);
}

TEST(ComRandomGetRms, FailuresGiveZeroAndLeaveTheOutputs)
{
    const Arr a = Flat(801, 1.0);
    double dVel = -1, dDisp = -1;
    EXPECT_EQ(GetRms(a, FMAX(0), kNline800, HPF_TYPE_NONE, 0, 0, true, &dVel, &dDisp), 0.0);
    EXPECT_EQ(GetRms(a, kFmax2000, NLINE(12), HPF_TYPE_NONE, 0, 0, false, &dVel, &dDisp), 0.0);
    EXPECT_EQ(GetRms(a, kFmax2000, kNline800, HPF_TYPE(3), 0, 0, true, &dVel, &dDisp), 0.0);
    EXPECT_EQ(GetRms(Arr(), kFmax2000, kNline800, HPF_TYPE_NONE, 0, 0, true, &dVel, &dDisp), 0.0);
    EXPECT_EQ(GetRms(Flat(1, 1.0), kFmax2000, kNline800, HPF_TYPE_NONE, 0, 0, true, &dVel, &dDisp), 0.0);
    EXPECT_EQ(dVel, -1);
    EXPECT_EQ(dDisp, -1);
    EXPECT_GT(GetRms(a, kFmax2000, kNline800, HPF_TYPE_NONE, 0, 0, true, nullptr, nullptr), 0.0);
}

}  // namespace
