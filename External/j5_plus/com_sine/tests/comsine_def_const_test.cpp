#include "com_sine/comsine_def_const.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace j5_plus::com_sine::comsine_def_const;

constexpr double kNoValue = -1.7976931348623157e308;

// The conversions go through the unit table (a factor of 60, log2 as log10 over log10 2):
// a few units in the last place.
::testing::AssertionResult Near(double dExpected, double dActual)
{
    if (std::fabs(dExpected - dActual) <= 1e-12 * std::max(1.0, std::fabs(dExpected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << dExpected << ", got " << dActual;
}

struct SpeedCase {
    const char* name;
    int32_t i32Sweep;
    int32_t i32Speed;
    double dInternal;
    double dDisplay;  // worked out by hand; 0 where the combination has no conversion
};

class SweepSpeedConv : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SweepSpeedConv, ConvertsBothWays)
{
    const SpeedCase& c = GetParam();
    const auto eSweep = static_cast<SWEEP_MODE>(c.i32Sweep);
    const auto eSpeed = static_cast<SWEEP_SPEED_MODE>(c.i32Speed);
    EXPECT_TRUE(Near(c.dDisplay, ConvSweepSpeedDtoI(eSweep, eSpeed, c.dInternal)));
    if (c.dDisplay != 0.0)
        EXPECT_TRUE(Near(c.dInternal, ConvSweepSpeedItoD(eSweep, eSpeed, c.dDisplay)));
    else
        EXPECT_EQ(ConvSweepSpeedItoD(eSweep, eSpeed, 5.0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepSpeedConv,
    ::testing::Values(SpeedCase{"TimeLinear", 1, 1, 600.0, 10.0},
                      // The time form ignores the sweep mode, even a fixed frequency.
                      SpeedCase{"TimeNoSweep", 3, 1, 600.0, 10.0},
                      SpeedCase{"TimeUnknownSweep", 7, 1, 90.0, 1.5},
                      SpeedCase{"RateLinear", 1, 2, 3.25, 3.25},
                      SpeedCase{"RateLogOneOctavePerMinute", 2, 2, std::pow(2.0, 1.0 / 60.0), 1.0},
                      SpeedCase{"RateLogHalving", 2, 2, std::pow(2.0, -2.0 / 60.0), -2.0},
                      SpeedCase{"RateNoSweep", 3, 2, 1.5, 0.0}, SpeedCase{"SpeedMode0", 1, 0, 600.0, 0.0},
                      SpeedCase{"SpeedMode3", 2, 3, 600.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepSpeedConvEdges, ZeroRatioAndMissingValue)
{
    EXPECT_EQ(ConvSweepSpeedDtoI(SWEEP_MODE_LOG, SWEEP_SPEED_MODE_RATE, 0.0), 0.0);
    EXPECT_NEAR(ConvSweepSpeedItoD(SWEEP_MODE_LOG, SWEEP_SPEED_MODE_RATE, 1.0), 1.011619, 1e-6);
    for (int32_t i32Sweep : {1, 2})
        for (int32_t i32Speed : {1, 2}) {
            const auto eSweep = static_cast<SWEEP_MODE>(i32Sweep);
            const auto eSpeed = static_cast<SWEEP_SPEED_MODE>(i32Speed);
            EXPECT_EQ(ConvSweepSpeedDtoI(eSweep, eSpeed, kNoValue), kNoValue);
            EXPECT_EQ(ConvSweepSpeedItoD(eSweep, eSpeed, kNoValue), kNoValue);
        }
}

struct OtherCase {
    const char* name;
    int32_t i32Sweep;
    int32_t i32Speed;
    double fa;
    double fb;
    double v;
    double dExpected;
};

class OtherSweepSpeed : public ::testing::TestWithParam<OtherCase> {};

TEST_P(OtherSweepSpeed, GivesTheOtherForm)
{
    const OtherCase& c = GetParam();
    EXPECT_TRUE(
        Near(c.dExpected, GetOtherSweepSpeed(static_cast<SWEEP_MODE>(c.i32Sweep),
                                             static_cast<SWEEP_SPEED_MODE>(c.i32Speed), c.fa, c.fb, c.v)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherSweepSpeed,
    ::testing::Values(OtherCase{"LinearTimeToRate", 1, 1, 10.0, 2010.0, 10.0, 2000.0 / 600.0},
                      OtherCase{"LinearRateToTime", 1, 2, 10.0, 2010.0, 2000.0 / 600.0, 10.0},
                      OtherCase{"LinearDownward", 1, 1, 2010.0, 10.0, 10.0, -2000.0 / 600.0},
                      OtherCase{"LinearUnknownSpeedMode", 1, 3, 10.0, 2010.0, 10.0, 0.0},
                      // Eight octaves in eight minutes, either way round.
                      OtherCase{"LogTime", 2, 1, 10.0, 2560.0, 8.0, 1.0},
                      OtherCase{"LogRate", 2, 2, 10.0, 2560.0, 8.0, 1.0},
                      OtherCase{"LogAnySpeedMode", 2, 9, 10.0, 2560.0, 8.0, 1.0},
                      OtherCase{"LogDownward", 2, 1, 2560.0, 10.0, 8.0, -1.0},
                      OtherCase{"NoSweep", 3, 1, 10.0, 2560.0, 8.0, 0.0},
                      OtherCase{"ZeroStart", 1, 1, 0.0, 2010.0, 10.0, 0.0},
                      OtherCase{"ZeroEnd", 2, 1, 10.0, 0.0, 8.0, 0.0},
                      OtherCase{"ZeroValue", 1, 2, 10.0, 2010.0, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
