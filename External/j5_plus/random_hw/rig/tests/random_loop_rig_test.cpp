// The rig's own numerics against closed forms and against the emulator's plant.

#include "random_hw/rig/random_loop_rig.h"

#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace random_loop_rig;

struct ChiCase {
    const char* name;
    double dNu;
    double dDb;
    double dExpect;
};

// χ²_2 / 2 is exponential: P(< r) = 1 - exp(-r); χ²_4 / 4 < r has 1 - exp(-2r)(1 + 2r).
double Exp2(double r)
{
    return 1.0 - std::exp(-r);
}
double Erl4(double r)
{
    return 1.0 - std::exp(-2.0 * r) * (1.0 + 2.0 * r);
}
const double kLo3 = std::pow(10.0, -0.3);
const double kHi3 = std::pow(10.0, 0.3);
const double kLo1 = std::pow(10.0, -0.1);
const double kHi1 = std::pow(10.0, 0.1);

class ChiSquare : public ::testing::TestWithParam<ChiCase> {};

TEST_P(ChiSquare, OutsideFractionMatchesTheClosedForm)
{
    EXPECT_NEAR(ChiSquareOutsideFraction(GetParam().dNu, GetParam().dDb), GetParam().dExpect, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChiSquare,
                         ::testing::Values(ChiCase{"Nu2At3dB", 2.0, 3.0, Exp2(kLo3) + 1.0 - Exp2(kHi3)},
                                           ChiCase{"Nu2At1dB", 2.0, 1.0, Exp2(kLo1) + 1.0 - Exp2(kHi1)},
                                           ChiCase{"Nu4At3dB", 4.0, 3.0, Erl4(kLo3) + 1.0 - Erl4(kHi3)},
                                           ChiCase{"Nu4At1dB", 4.0, 1.0, Erl4(kLo1) + 1.0 - Erl4(kHi1)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Large ν: χ²_ν/ν is nearly normal with variance 2/ν, so ±1 dB at ν = 2000 (8.2 standard
// deviations of 0.0316 up, 6.5 down) is practically never left, and ±0.1 dB (0.73 sd) often.
TEST(ChiSquareLarge, ApproachesTheNormalLimit)
{
    EXPECT_LT(ChiSquareOutsideFraction(2000.0, 1.0), 1e-9);
    const double dSd = std::sqrt(2.0 / 2000.0);
    const double dUp = (std::pow(10.0, 0.01) - 1.0) / dSd;
    const double dLow = (1.0 - std::pow(10.0, -0.01)) / dSd;
    const double dNormal = 0.5 * std::erfc(dUp / std::sqrt(2.0)) + 0.5 * std::erfc(dLow / std::sqrt(2.0));
    EXPECT_NEAR(ChiSquareOutsideFraction(2000.0, 0.1), dNormal, 0.01);
}

// One segment is one periodogram (2 dof); many Hann segments overlapping by half approach
// 2K / (1 + 2/36). An engine that averages one frame per block without memory has 2 dof; one
// frame with E = 4 has 2 (2E - 1) = 14 (geometric weights 1/E (1 - 1/E)^j: Σw² = 1 / (2E - 1)).
TEST(DegreesOfFreedom, FollowTheWeightsOfTheAverage)
{
    EXPECT_DOUBLE_EQ(WelchDof(1), 2.0);
    EXPECT_NEAR(WelchDof(10000) / 10000.0, 2.0 / (1.0 + 2.0 / 36.0), 1e-4);
    EXPECT_NEAR(EngineCtrlDof(1, 1), 2.0, 1e-12);
    EXPECT_NEAR(EngineCtrlDof(4, 1), WelchDof(4), 1e-12);
    // With one frame per block the chain of blocks overlaps too: 2 / (Σw² + 2 c Σ w_j w_j+1).
    const double b = 0.25;
    const double dSq = b * b / (1.0 - (1.0 - b) * (1.0 - b));
    EXPECT_NEAR(EngineCtrlDof(1, 4), 2.0 / (dSq + 2.0 / 36.0 * (1.0 - b) * dSq), 1e-6);
}

// At least one line is always allowed, and a large count allows its mean and three standard
// deviations (doubled variance).
TEST(DegreesOfFreedom, AllowedOutsideNeverDemandsZero)
{
    EXPECT_EQ(AllowedOutside(400, 0.0), 1u);
    EXPECT_EQ(AllowedOutside(1000, 0.1), static_cast<size_t>(std::ceil(100.0 + 3.0 * std::sqrt(180.0))));
}

// The analytic response of the rig is what the emulator's plant does: a cosine at a handful of
// frequencies through the plant comes out with |G| times its amplitude, after the transients.
TEST(LoopRigPlant, AnalyticResponseMatchesTheEmulatedPlant)
{
    LoopRigSetup setup;
    setup.dNoise1Db = -300.0;  // no noise: the comparison is exact up to the input counts
    const std::string strText = LoopRigPlantText(setup);
    plat_emu::PlantFile file;
    std::string strWhy;
    ASSERT_TRUE(plat_emu::ParsePlantFile(strText, &file, &strWhy)) << strWhy << "\n" << strText;
    const double dFs = LoopRigBoardFs(setup);
    ASSERT_EQ(dFs, 5120.0);  // 500 Hz runs at 1280 Hz, over-sampled by 4
    constexpr uint32_t kFrame = 512;
    for (const double dHz : {25.0, 150.0, 156.0, 300.0, 380.0}) {
        auto pPlant = plat_emu::CreatePlant(file);
        ASSERT_TRUE(pPlant->Prepare(dFs, kFrame, 1, 2));
        std::vector<int32_t> aiOut(kFrame), aiIn(2 * kFrame);
        // Ten seconds settle every mode (the slowest, Q 10 at 150 Hz, decays in 0.02 s), the
        // last second is compared: amplitude by the mean of x², which a whole number of periods
        // gives exactly.
        const size_t nTotal = static_cast<size_t>(10.0 * dFs);
        const size_t nFrames = nTotal / kFrame;
        double adSq[2] = {0.0, 0.0};
        size_t nSq = 0;
        for (size_t f = 0; f < nFrames; ++f) {
            for (uint32_t s = 0; s < kFrame; ++s)
                aiOut[s] = static_cast<int32_t>(
                    std::lround(0.5 * std::cos(2.0 * std::numbers::pi * dHz * (f * kFrame + s) / dFs) *
                                plat_emu::kOutCountsPerVolt));
            pPlant->ProcessFrame(aiOut.data(), aiIn.data(), nullptr);
            if (f + 10 < nFrames)
                continue;
            for (uint32_t s = 0; s < kFrame; ++s)
                for (int c = 0; c < 2; ++c) {
                    const double v = aiIn[2 * s + c] * plat_emu::kInpVoltsPerCount;
                    adSq[c] += v * v;
                }
            nSq += kFrame;
        }
        for (uint32_t c = 0; c < 2; ++c) {
            const double dAmp = std::sqrt(2.0 * adSq[c] / static_cast<double>(nSq));
            // 5120 samples of a tone at 25 Hz steps hold whole periods; the 0.1 % covers the
            // counts' rounding and a fraction of a period at 156 Hz.
            EXPECT_NEAR(dAmp / (0.5 * std::sqrt(LoopRigGain2(setup, c, dHz, dFs))), 1.0, 1e-3)
                << dHz << " Hz, input " << c;
        }
    }
}

}  // namespace
