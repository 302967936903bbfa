#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_equ_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using j5_plus::random::CRandomDefEqModeSor;
using j5_plus::random::CRandomDefEquMode;
using j5_plus::random::CRandomDefInitEqSor;
using EquMode = CRandomDefEquMode::EQU_MODE;
using SpeedMode = CRandomDefEqModeSor::SPEED_MODE;

// The presets are dB values; the stored ratios must be 10^(dB/10) and 10^(dB/20) to rounding.
double Pow(double dDb)
{
    return std::pow(10.0, dDb / 10.0);
}
double Amp(double dDb)
{
    return std::pow(10.0, dDb / 20.0);
}

struct EquPreset {
    const char* name;
    int32_t mode;
    double limUpDb, limDownDb, xfr, sharp, maxDb, minDb;
};

class RandomDefEquModePreset : public ::testing::TestWithParam<EquPreset> {};

TEST_P(RandomDefEquModePreset, StoresRatiosOfTheDbPresets)
{
    const EquPreset& c = GetParam();
    CRandomDefEquMode equ;
    ASSERT_TRUE(equ.SetEquMode(EquMode(c.mode)));
    EXPECT_TRUE(equ.GetOverlap());
    EXPECT_EQ(equ.GetMaxOverlapRat(), 0.5);
    EXPECT_EQ(equ.GetCtrlOldRat(), 1.0);
    EXPECT_DOUBLE_EQ(equ.GetIniEqLimUp(), Pow(c.limUpDb));
    EXPECT_DOUBLE_EQ(equ.GetIniEqLimDown(), Pow(c.limDownDb));
    EXPECT_EQ(equ.GetXfrUpdRat(), c.xfr);
    EXPECT_EQ(equ.GetCtrlSharpness(), c.sharp);
    EXPECT_DOUBLE_EQ(equ.GetMaxCtrlLvl(), Pow(c.maxDb));
    EXPECT_DOUBLE_EQ(equ.GetMinCtrlLvl(), Pow(c.minDb));
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDefEquModePreset,
                         ::testing::Values(EquPreset{"Standard", 1, 10, 15, 0.5, 0.5, 4, 5},
                                           EquPreset{"Slow", 2, 5, 10, 0.3, 0.2, 2, 3},
                                           EquPreset{"Fast", 3, 20, 20, 0.8, 0.8, 5, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefEquMode, ClearSpecifyAndUnknownModes)
{
    CRandomDefEquMode equ;
    ASSERT_TRUE(equ.SetEquMode(EquMode(1)));
    ASSERT_TRUE(equ.SetEquMode(EquMode(4)));
    EXPECT_EQ(equ.GetEquMode(), EquMode(4));
    EXPECT_EQ(equ.GetXfrUpdRat(), 0.5);

    EXPECT_FALSE(equ.SetEquMode(EquMode(5)));
    EXPECT_EQ(equ.GetEquMode(), EquMode(5));
    EXPECT_EQ(equ.GetXfrUpdRat(), 0.5);

    ASSERT_TRUE(equ.SetEquMode(EquMode(0)));
    EXPECT_TRUE(equ == CRandomDefEquMode());
}

TEST(RandomDefEquMode, RoundTripAndCuts)
{
    CRandomDefEquMode equ;
    ASSERT_TRUE(equ.SetEquMode(EquMode(3)));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefEquMode(equ).Serialize(&out));
    const j5_test::Bytes bytes = j5_test::Content(out);
    ASSERT_EQ(bytes.size(), 4u + 8 + 1 + 8 * 8);
    EXPECT_EQ(bytes[12], 0x01) << "Overlap travels as one byte";
    j5_test::ExpectSerialForm(equ, bytes);
}

struct SorPreset {
    const char* name;
    int32_t mode;
    double chg, maxSpeed, minSpeed, sharp, lvlDb;
};

class RandomDefEqModeSorPreset : public ::testing::TestWithParam<SorPreset> {};

TEST_P(RandomDefEqModeSorPreset, FillsLevelsSmoothingAndStandardShutdown)
{
    const SorPreset& c = GetParam();
    CRandomDefEqModeSor sor;
    ASSERT_TRUE(sor.SetShutdownMode(SpeedMode(3)));
    ASSERT_TRUE(sor.SetEquMode(EquMode(c.mode)));
    EXPECT_EQ(sor.GetLvlChgSpeed(), c.chg);
    EXPECT_EQ(sor.GetMaxLvlSpeed(), c.maxSpeed);
    EXPECT_EQ(sor.GetMinLvlSpeed(), c.minSpeed);
    EXPECT_EQ(sor.GetCtrlSharpness(), c.sharp);
    EXPECT_DOUBLE_EQ(sor.GetMaxCtrlLvl(), Amp(c.lvlDb));
    EXPECT_EQ(sor.GetMinCtrlLvl(), sor.GetMaxCtrlLvl());
    EXPECT_EQ(sor.GetSmoothMode(), CRandomDefEqModeSor::SMOOTH_MODE(1));
    // The tone preset brings the standard shutdown whatever shutdown was set before.
    EXPECT_EQ(sor.GetShutdownMode(), SpeedMode(1));
    EXPECT_EQ(sor.GetShutdownCycle(), 20.0);
    EXPECT_EQ(sor.GetShutdownMaxTime(), 2.0);
    EXPECT_EQ(sor.GetShutdownMinTime(), 0.2);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDefEqModeSorPreset,
                         ::testing::Values(SorPreset{"Standard", 1, 10, 150, 20, 0.05, 0.3},
                                           SorPreset{"Slow", 2, 5, 100, 10, 0.04, 0.1},
                                           SorPreset{"Fast", 3, 10, 200, 30, 0.06, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShutdownPreset {
    const char* name;
    int32_t mode;
    double cycle, maxTime, minTime;
};

class RandomDefShutdownPreset : public ::testing::TestWithParam<ShutdownPreset> {};

TEST_P(RandomDefShutdownPreset, TouchesOnlyTheShutdownValues)
{
    const ShutdownPreset& c = GetParam();
    CRandomDefEqModeSor sor;
    ASSERT_TRUE(sor.SetEquMode(EquMode(2)));
    ASSERT_TRUE(sor.SetShutdownMode(SpeedMode(c.mode)));
    EXPECT_EQ(sor.GetShutdownCycle(), c.cycle);
    EXPECT_EQ(sor.GetShutdownMaxTime(), c.maxTime);
    EXPECT_EQ(sor.GetShutdownMinTime(), c.minTime);
    EXPECT_EQ(sor.GetEquMode(), EquMode(2));
    EXPECT_EQ(sor.GetLvlChgSpeed(), 5.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDefShutdownPreset,
                         ::testing::Values(ShutdownPreset{"Standard", 1, 20, 2.0, 0.2},
                                           ShutdownPreset{"Fast", 2, 10, 1.0, 0.1},
                                           ShutdownPreset{"Slow", 3, 50, 5.0, 0.5},
                                           ShutdownPreset{"Specified", 4, 20, 2.0, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefEqModeSor, ModeZeroOfEitherSetterClearsTheWholeRecord)
{
    CRandomDefEqModeSor sor;
    ASSERT_TRUE(sor.SetEquMode(EquMode(2)));
    ASSERT_TRUE(sor.SetShutdownMode(SpeedMode(0)));
    EXPECT_TRUE(sor == CRandomDefEqModeSor());
    EXPECT_EQ(sor.GetEquMode(), EquMode(0));

    ASSERT_TRUE(sor.SetShutdownMode(SpeedMode(3)));
    ASSERT_TRUE(sor.SetEquMode(EquMode(0)));
    EXPECT_TRUE(sor == CRandomDefEqModeSor());

    EXPECT_FALSE(sor.SetShutdownMode(SpeedMode(7)));
    EXPECT_EQ(sor.GetShutdownMode(), SpeedMode(7));
    EXPECT_EQ(sor.GetShutdownCycle(), 0.0);
}

TEST(RandomDefEqModeSor, ByteForm)
{
    CRandomDefEqModeSor sor;
    ASSERT_TRUE(sor.SetEquMode(EquMode(4)));
    sor.SetLvlChgSpeed(1.5);
    sor.SetMaxLvlSpeed(2.0);
    sor.SetMinLvlSpeed(0.5);
    sor.SetCtrlSharpness(0.4);
    sor.SetMaxCtrlLvl(0.7);
    sor.SetMinCtrlLvl(0.435);
    sor.SetSmoothMode(CRandomDefEqModeSor::SMOOTH_MODE(3));
    EXPECT_FALSE(sor.SetShutdownMode(SpeedMode(-2)));
    sor.SetShutdownCycle(60.0);
    sor.SetShutdownMaxTime(-3.0);
    sor.SetShutdownMinTime(-6.0);
    j5_test::ExpectSerialForm(sor, j5_test::DataFile("eq_mode_sor.hex"));
}

TEST(RandomDefInitEqSor, ByteFormAndMove)
{
    CRandomDefInitEqSor ini;
    ini.SetSwEqIniLvl(0.5);
    ini.SetEqMaxLvl(2.0);
    j5_test::ExpectSerialForm(
        ini, j5_test::HexBytes("01 00 00 00  00 00 00 00 00 00 E0 3F  00 00 00 00 00 00 00 40"));
    CRandomDefInitEqSor moved(std::move(ini));
    EXPECT_EQ(moved.GetEqMaxLvl(), 2.0);
    EXPECT_TRUE(ini == CRandomDefInitEqSor());  // NOLINT(bugprone-use-after-move): moves leave it cleared
}

}  // namespace
