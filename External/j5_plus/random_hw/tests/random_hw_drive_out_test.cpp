#include "frame_path_rig.h"
#include "random_hw/random_hw_drive_out.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace random_hw_test;
using j5_plus::common::matmrf::OVS_RAT_1;
using j5_plus::common::matmrf::OVS_RAT_2;
using j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_ACTIVE;
using j5_plus::j5_hw::j5_hw_const_def::DRV_STAT_REST;

struct CodeCase {
    const char* name;
    double dVolt;
    int32_t i32Code;
};
class RandomHwDriveOutCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RandomHwDriveOutCode, RoundsAndLimits)
{
    EXPECT_EQ(CRandomHwDriveOut::ConvVoltToCode(GetParam().dVolt), GetParam().i32Code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwDriveOutCode,
    ::testing::Values(CodeCase{"PlusTenVolt", 10.0, 2147483647}, CodeCase{"MinusTenVolt", -10.0, -2147483647},
                      CodeCase{"JustBelowMinusTen", -10.0000001, -2147483647},
                      CodeCase{"FarAboveRange", 25.0, 2147483647}, CodeCase{"Zero", 0.0, 0},
                      CodeCase{"HalfCodeRoundsUp", 0.5 / 214748364.7, 1},
                      CodeCase{"MinusHalfCodeRoundsUp", -0.5 / 214748364.7, 0},
                      CodeCase{"OneVolt", 1.0, 214748365}, CodeCase{"NotANumber", std::nan(""), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A drive that touches the clip voltage passes unchanged; one sample above it clamps the whole
// block to the clip voltage and reports the block limited.
TEST(RandomHwDriveOut, ClipsOnlyAboveTheClipVoltage)
{
    constexpr double kClip = 2.0;
    CFramePathRig rig(5120.0, OVS_RAT_1, 0, 1, 256, 0.0, kClip);
    const size_t n = rig.FrameLen();
    rig.source.fnValue = [](uint64_t k) { return k % 2 == 0 ? kClip : -3.0 * kClip / 4.0; };
    rig.Step();
    EXPECT_FALSE(rig.out.IsLimited());
    EXPECT_EQ(rig.BoardOut()[0], CRandomHwDriveOut::ConvVoltToCode(kClip));
    EXPECT_EQ(rig.BoardOut()[1], CRandomHwDriveOut::ConvVoltToCode(-1.5));

    rig.source.fnValue = [n](uint64_t k) {
        if (k == n + 7)
            return kClip * 1.0000001;
        return k % 2 == 0 ? 1.0 : -3.0;
    };
    rig.Step();
    EXPECT_TRUE(rig.out.IsLimited());
    for (size_t j = n; j < 2 * n; ++j) {
        const double dExpect = j == n + 7 ? kClip : (j % 2 == 0 ? 1.0 : -kClip);
        ASSERT_EQ(rig.BoardOut()[j], CRandomHwDriveOut::ConvVoltToCode(dExpect)) << "sample " << j;
    }
}

// The ramp rises over fs × T samples from the first settled block, and a pause during the rise
// falls from the level reached, in as many samples as it rose; the board hears of rest only
// when the level is 0.
TEST(RandomHwDriveOut, RampRisesOverTheShutdownTimeAndFallsFromWhereItWas)
{
    constexpr double kFs = 5120.0;
    constexpr double kShutdown = 0.05;  // 256 samples
    CFramePathRig rig(kFs, OVS_RAT_1, 0, 1, 256, kShutdown);
    const size_t n = rig.FrameLen();
    ASSERT_EQ(n, 144U);
    rig.source.fnValue = [](uint64_t) { return 1.0; };
    rig.source.nSettleAt = n;  // the first frame is not settled: silence, ramp stopped

    EXPECT_EQ(rig.Step(), DRV_STAT_REST);
    EXPECT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_STOP);
    rig.Step();
    EXPECT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_RISE);
    rig.Step();
    EXPECT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_FULL);
    for (size_t k = 0; k < 2 * n; ++k) {
        const double dLevel = k < 256 ? static_cast<double>(k + 1) / 256.0 : 1.0;
        ASSERT_EQ(rig.BoardOut()[n + k], CRandomHwDriveOut::ConvVoltToCode(dLevel)) << "sample " << k;
    }
    for (size_t k = 0; k < n; ++k)
        ASSERT_EQ(rig.BoardOut()[k], 0);

    // A second rig pauses after 100 samples of rise.
    CFramePathRig rig2(kFs, OVS_RAT_1, 0, 1, 256, kShutdown);
    rig2.source.fnValue = [](uint64_t) { return 1.0; };
    rig2.Step();  // rises to 144/256
    EXPECT_EQ(rig2.Step(true), DRV_STAT_REST);
    EXPECT_EQ(rig2.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_STOP);
    for (size_t k = 0; k < n; ++k) {
        const double dLevel = k < 143 ? static_cast<double>(143 - k) / 256.0 : 0.0;
        ASSERT_EQ(rig2.BoardOut()[n + k], CRandomHwDriveOut::ConvVoltToCode(dLevel)) << "sample " << k;
    }
}

// A stopping board hears "active" while the drive falls and "at rest" once it is down.
TEST(RandomHwDriveOut, StoppingReportsActiveUntilTheLevelIsDown)
{
    CFramePathRig rig(5120.0, OVS_RAT_1, 0, 1, 256, 0.1);  // 512 samples of ramp
    rig.source.fnValue = [](uint64_t) { return 0.5; };
    for (int i = 0; i < 5; ++i)
        rig.Step();
    ASSERT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_FULL);
    std::vector<DRV_STAT> aStat;
    std::vector<int32_t> aRamp;
    for (int i = 0; i < 5; ++i) {
        aStat.push_back(rig.Step(false, true));
        aRamp.push_back(rig.out.GetRampState());
    }
    // 512 samples of fall over 144-sample frames: down within the fourth frame.
    EXPECT_EQ(aStat, (std::vector<DRV_STAT>{DRV_STAT_ACTIVE, DRV_STAT_ACTIVE, DRV_STAT_ACTIVE, DRV_STAT_REST,
                                            DRV_STAT_REST}));
    EXPECT_EQ(aRamp, (std::vector<int32_t>{4, 4, 4, 1, 1}));
}

// An over-limit drive (the generator's latch, or the drive with its tones reaching the clip
// abort level) takes the output down and stays latched until the next reset.
TEST(RandomHwDriveOut, OverLimitLatchesAndRampsDown)
{
    CFramePathRig rig(5120.0, OVS_RAT_1, 0, 1, 256, 0.0);
    rig.source.fnValue = [](uint64_t) { return 1.0; };
    rig.Step();
    ASSERT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_FULL);
    rig.source.bOverLimit = true;
    EXPECT_EQ(rig.Step(), DRV_STAT_REST);
    rig.source.bOverLimit = false;
    rig.Step();
    EXPECT_TRUE(rig.out.IsOverLimit());
    EXPECT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_STOP);
    rig.out.Reset();
    EXPECT_FALSE(rig.out.IsOverLimit());
    rig.Step();
    EXPECT_EQ(rig.out.GetRampState(), CRandomHwDriveOut::RAMP_STATE_FULL);
}

// Missing arguments are refused without touching the frame; a set-up without a ratio or size
// is refused.
TEST(RandomHwDriveOut, RefusesMissingPartsAndBadSetups)
{
    CFramePathRig rig(5120.0, OVS_RAT_1, 0, 1, 256, 0.0);
    std::vector<int32_t> aDma(16 * rig.FrameLen(), 77);
    DRV_STAT eStat = DRV_STAT_ACTIVE;
    EXPECT_FALSE(
        rig.out.PutFrame(nullptr, 0, false, false, &eStat, &rig.store, &rig.source, nullptr, nullptr));
    EXPECT_FALSE(
        rig.out.PutFrame(aDma.data(), 0, false, false, nullptr, &rig.store, &rig.source, nullptr, nullptr));
    EXPECT_FALSE(
        rig.out.PutFrame(aDma.data(), 0, false, false, &eStat, nullptr, &rig.source, nullptr, nullptr));
    EXPECT_FALSE(
        rig.out.PutFrame(aDma.data(), 0, false, false, &eStat, &rig.store, nullptr, nullptr, nullptr));
    EXPECT_EQ(aDma.front(), 77);

    CRandomHwDriveOut out;
    EXPECT_FALSE(out.Setup(5120.0, static_cast<j5_plus::common::matmrf::OVS_RAT>(0), 16, 144, false, 0, false,
                           0, 0.1, 10, 2));
    EXPECT_FALSE(out.Setup(0.0, OVS_RAT_2, 16, 144, false, 0, false, 0, 0.1, 10, 2));
    EXPECT_FALSE(out.Setup(5120.0, OVS_RAT_2, 16, 0, false, 0, false, 0, 0.1, 10, 2));
    EXPECT_TRUE(out.Setup(5120.0, OVS_RAT_2, 16, 145, false, 0, false, 0, 0.1, 10, 2));
    EXPECT_EQ(out.GetBlockLen(), 73U);  // ceil(145 / 2)
}

// Every drive output of the board frame gets the drive.
TEST(RandomHwDriveOut, WritesTheDriveToEveryOutputOfTheFrame)
{
    CRandomHwFrameStore store;
    ASSERT_TRUE(store.Setup(16, 144, 0, false, 0));
    CRandomHwDriveOut out;
    ASSERT_TRUE(out.Setup(5120.0, OVS_RAT_1, 16, 144, false, 0, false, 0, 0.0, 10, 2, 2));
    CFakeDriveSource source;
    source.fnValue = [](uint64_t k) { return static_cast<double>(k) * 1e-3; };
    std::vector<int32_t> aDma(16 * 144 * 2, 0);
    DRV_STAT eStat = DRV_STAT_ACTIVE;
    ASSERT_TRUE(out.PutFrame(aDma.data(), 3, false, false, &eStat, &store, &source, nullptr, nullptr));
    for (size_t j = 0; j < 144; ++j) {
        const int32_t i32Code = CRandomHwDriveOut::ConvVoltToCode(static_cast<double>(j) * 1e-3);
        ASSERT_EQ(aDma[(3 * 144 + j) * 2], i32Code);
        ASSERT_EQ(aDma[(3 * 144 + j) * 2 + 1], i32Code);
    }
    EXPECT_EQ(aDma[3 * 144 * 2 - 1], 0);
    EXPECT_EQ(aDma[4 * 144 * 2], 0);
}

// The frame path runs on the board's threads: once set up it allocates nothing per frame.
TEST(RandomHwDriveOut, FramePathAllocatesNothing)
{
    CFramePathRig rig(4096.0, OVS_RAT_2, 52, 2, 512, 0.05);
    rig.source.fnValue = [](uint64_t k) { return std::sin(0.1 * static_cast<double>(k)); };
    for (int i = 0; i < 10; ++i)
        rig.Step();
    j5_test::CAllocWatch watch;
    for (int i = 0; i < 20; ++i)
        rig.Step();
    EXPECT_EQ(watch.Largest(), 0U);
}

}  // namespace

namespace {

// The drive side of the amplitude probability counts the drive only at full level: a ramp that
// passes through every class on its way up leaves no trace, and a steady 1.2 V drive (0.4 of the
// scale of 3 V) fills its one class.
TEST(RandomHwDriveOut, AmplitudeProbabilityCountsOnlyAtFullLevel)
{
    CFramePathRig rig(5120.0, OVS_RAT_1, 0, 1, 256, 0.05);
    ASSERT_TRUE(rig.out.SetupAmpProb(6.0, -6.0, 60, 1));
    rig.out.SetAmpProbEnable(true);
    rig.source.fnValue = [](uint64_t) { return 1.2; };
    for (int i = 0; i < 60; ++i)  // 8640 samples: the rise, then more than one second at level
        rig.Step();
    j5_plus::common::CDataArrayFloatT<double> aNorm;
    ASSERT_TRUE(rig.out.GetAmpProb(&aNorm));
    ASSERT_EQ(aNorm.size(), 61U);
    for (size_t i = 0; i < aNorm.size(); ++i) {
        if (i == 32)
            EXPECT_GT(aNorm[i], 0.0);
        else
            EXPECT_EQ(aNorm[i], 0.0) << "class " << i;
    }
    rig.out.ClearAmpProb();
    EXPECT_FALSE(rig.out.GetAmpProb(&aNorm));
}

}  // namespace
