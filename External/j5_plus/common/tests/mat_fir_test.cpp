#include "common/mat_fir.h"
#include "common/mat_fir_std_coef.h"
#include "common/tests/dsp_test_util.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CMatFir;
using j5_plus::common::MatFirStdCoef;

CMatFir Prepared(const std::vector<double>& aCoef, CMatFir::RATE_CONV eMode, size_t nRatio)
{
    CMatFir fir;
    EXPECT_TRUE(fir.SetCoef(aCoef.data(), aCoef.size(), 0.0));
    fir.SetRateConv(eMode, nRatio);
    fir.PrepFir();
    return fir;
}

// The textbook FIR at one rate: y[t] = Σ h[i]·x[t - (N-1) + i], h[0] on the oldest sample.
std::vector<double> DirectFir(const std::vector<double>& aH, const std::vector<double>& aX)
{
    std::vector<double> aY(aX.size(), 0.0);
    const size_t n = aH.size();
    for (size_t t = 0; t < aX.size(); ++t)
        for (size_t i = 0; i < n; ++i)
            if (t + i + 1 >= n)
                aY[t] += aH[i] * aX[t + i + 1 - n];
    return aY;
}

class MatFirStdImpulse : public ::testing::TestWithParam<int32_t> {};

// The impulse response of a built-in design is its coefficient table (reversed, which a
// symmetric table does not show); the through variant is a pure delay of (taps - 1)/2.
TEST_P(MatFirStdImpulse, ImpulseResponseIsTheTableOrItsDelay)
{
    const auto eKind = static_cast<CMatFir::FIR_COEF>(GetParam());
    const std::span<const double> h = MatFirStdCoef(eKind);
    std::vector<double> aImpulse(h.size() + 5, 0.0);
    aImpulse[0] = 1.0;

    CMatFir fir;
    ASSERT_TRUE(fir.SetStdCoef(eKind, false));
    EXPECT_EQ(fir.GetDelay(), static_cast<double>(h.size() - 1) / 2.0);
    fir.PrepFir();
    const std::vector<double> aOut = j5_test::FeedAndTake(fir, aImpulse);
    ASSERT_EQ(aOut.size(), aImpulse.size());
    for (size_t i = 0; i < aOut.size(); ++i)
        EXPECT_EQ(aOut[i], i < h.size() ? h[h.size() - 1 - i] : 0.0) << i;

    CMatFir through;
    ASSERT_TRUE(through.SetStdCoef(eKind, true));
    EXPECT_EQ(through.GetDelay(), fir.GetDelay());
    through.PrepFir();
    const std::vector<double> aDelayed = j5_test::FeedAndTake(through, aImpulse);
    for (size_t i = 0; i < aDelayed.size(); ++i)
        EXPECT_EQ(aDelayed[i], i == (h.size() - 1) / 2 ? 1.0 : 0.0) << i;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatFirStdImpulse, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST(MatFir, ThroughStageOfKindOneDelaysByEighteen)
{
    CMatFir fir;
    ASSERT_TRUE(fir.SetStdCoef(CMatFir::FIR_COEF_1, true));
    EXPECT_EQ(fir.GetDelay(), 18.0);
    fir.PrepFir();
    std::vector<double> aIn(30);
    for (size_t i = 0; i < aIn.size(); ++i)
        aIn[i] = static_cast<double>(i + 1);
    const std::vector<double> aOut = j5_test::FeedAndTake(fir, aIn);
    for (size_t i = 0; i < aOut.size(); ++i)
        EXPECT_EQ(aOut[i], i < 18 ? 0.0 : static_cast<double>(i - 17)) << i;
}

TEST(MatFir, SettersValidateAndNormalise)
{
    CMatFir fir;
    const double h[2] = {0.5, 0.5};
    EXPECT_FALSE(fir.SetCoef(nullptr, 2, 0.0));
    EXPECT_FALSE(fir.SetCoef(h, 0, 0.0));
    ASSERT_TRUE(fir.SetCoef(h, 2, 0.0));
    EXPECT_EQ(fir.GetDelay(), 0.5);
    ASSERT_TRUE(fir.SetCoef(h, 2, 7.25));
    EXPECT_EQ(fir.GetDelay(), 7.25);

    const CMatFir before = fir;
    EXPECT_FALSE(fir.SetStdCoef(static_cast<CMatFir::FIR_COEF>(7), false));
    EXPECT_FALSE(fir.SetStdCoef(static_cast<CMatFir::FIR_COEF>(0), true));
    EXPECT_EQ(fir, before) << "an unknown kind changes nothing";

    CMatFir::RATE_CONV eMode = CMatFir::RATE_CONV_UP;
    fir.SetRateConv(CMatFir::RATE_CONV_DOWN, 1);
    EXPECT_EQ(fir.GetRateConv(&eMode), 1u);
    EXPECT_EQ(eMode, CMatFir::RATE_CONV_NONE);
    fir.SetRateConv(CMatFir::RATE_CONV_NONE, 4);
    EXPECT_EQ(fir.GetRateConv(&eMode), 1u);
    EXPECT_EQ(eMode, CMatFir::RATE_CONV_NONE);
    fir.SetRateConv(CMatFir::RATE_CONV_UP, 0);
    EXPECT_EQ(fir.GetRateConv(nullptr), 1u);
    fir.SetRateConv(CMatFir::RATE_CONV_DOWN, 5);
    EXPECT_EQ(fir.GetRateConv(&eMode), 5u);
    EXPECT_EQ(eMode, CMatFir::RATE_CONV_DOWN);

    EXPECT_EQ(fir.GetOutBufSize(), CMatFir::kDefaultOutBufSize);
    fir.SetOutBufSize(16);
    EXPECT_EQ(fir.GetOutBufSize(), 16u);
}

TEST(MatFir, DownSamplingPicksFromTheFirstInput)
{
    CMatFir fir = Prepared({1.0}, CMatFir::RATE_CONV_DOWN, 2);
    EXPECT_EQ(j5_test::FeedAndTake(fir, {1, 2, 3, 4, 5}), (std::vector<double>{1, 3, 5}));
}

TEST(MatFir, ThroughUpSamplingRepeatsEachInput)
{
    CMatFir fir;
    const double one = 1.0;
    ASSERT_TRUE(fir.SetCoef(&one, 1, 0.0));
    fir.SetRateConv(CMatFir::RATE_CONV_UP, 2);
    fir.PrepFir();
    // A one-tap filtering stage sees the zero-stuffed stream with the gain 2: 2x, 0. A through
    // stage holds each input instead.
    EXPECT_EQ(j5_test::FeedAndTake(fir, {3, 4}), (std::vector<double>{6, 0, 8, 0}));

    CMatFir through;
    ASSERT_TRUE(through.SetStdCoef(CMatFir::FIR_COEF_2, true));  // 7 taps: delay 6
    through.SetRateConv(CMatFir::RATE_CONV_UP, 2);
    through.PrepFir();
    const std::vector<double> aOut = j5_test::FeedAndTake(through, {1, 2, 3, 4, 5, 6, 7});
    // Each input held for two output samples, six output samples late.
    EXPECT_EQ(aOut, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
}

struct PolyCase {
    const char* name;
    size_t nTaps;
    size_t nRatio;
};

class MatFirPolyphase : public ::testing::TestWithParam<PolyCase> {};

// Up-sampling equals the textbook FIR at the high rate over the input with ratio - 1 zeros
// after every sample and a gain of ratio; down-sampling equals the full-rate FIR output at
// inputs 0, ratio, 2·ratio, …
TEST_P(MatFirPolyphase, MatchesTheSingleRateFilter)
{
    const PolyCase& pc = GetParam();
    const std::vector<double> aH = j5_test::RandomSignal(pc.nTaps, 7);
    const std::vector<double> aX = j5_test::RandomSignal(97, 11);

    std::vector<double> aStuffed(aX.size() * pc.nRatio, 0.0);
    for (size_t i = 0; i < aX.size(); ++i)
        aStuffed[i * pc.nRatio] = aX[i] * static_cast<double>(pc.nRatio);
    const std::vector<double> aUpRef = DirectFir(aH, aStuffed);
    CMatFir up = Prepared(aH, CMatFir::RATE_CONV_UP, pc.nRatio);
    const std::vector<double> aUp = j5_test::FeedAndTake(up, aX);
    ASSERT_EQ(aUp.size(), aUpRef.size());
    // The same products summed in another order: at most N·ε·Σ|h·x| ≈ 1e-13 apart.
    for (size_t i = 0; i < aUp.size(); ++i)
        ASSERT_NEAR(aUp[i], aUpRef[i], 1e-12) << "output " << i;

    const std::vector<double> aFull = DirectFir(aH, aX);
    CMatFir down = Prepared(aH, CMatFir::RATE_CONV_DOWN, pc.nRatio);
    const std::vector<double> aDown = j5_test::FeedAndTake(down, aX);
    ASSERT_EQ(aDown.size(), (aX.size() + pc.nRatio - 1) / pc.nRatio);
    for (size_t i = 0; i < aDown.size(); ++i)
        ASSERT_NEAR(aDown[i], aFull[i * pc.nRatio], 1e-12) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatFirPolyphase,
                         ::testing::Values(PolyCase{"Taps37Ratio2", 37, 2}, PolyCase{"Taps27Ratio4", 27, 4},
                                           PolyCase{"Taps33Ratio5", 33, 5}, PolyCase{"Taps12Ratio4", 12, 4},
                                           PolyCase{"Taps10Ratio5", 10, 5}, PolyCase{"Taps3Ratio5", 3, 5},
                                           PolyCase{"Taps1Ratio4", 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

class MatFirStdTone : public ::testing::TestWithParam<int32_t> {};

// A sine through a built-in design at pass-band and stop-band frequencies: the measured
// amplitude equals |H(f)| of the coefficients, within the -0.1 dB / -60 dB figures.
TEST_P(MatFirStdTone, SineAmplitudeIsTheResponseMagnitude)
{
    const auto eKind = static_cast<CMatFir::FIR_COEF>(GetParam());
    const std::span<const double> h = MatFirStdCoef(eKind);
    const double passEdge[] = {0, 0.203, 0.118, 0.102, 0.060, 0.081, 0.048};
    const double stopEdge[] = {0, 0.300, 0.383, 0.150, 0.195, 0.120, 0.156};
    const double fPass[] = {0.3 * passEdge[GetParam()], passEdge[GetParam()]};
    const double fStop[] = {stopEdge[GetParam()], 0.5 * (stopEdge[GetParam()] + 0.5), 0.49};
    for (double f : {fPass[0], fPass[1], fStop[0], fStop[1], fStop[2]}) {
        CMatFir fir;
        ASSERT_TRUE(fir.SetStdCoef(eKind, false));
        fir.PrepFir();
        std::vector<double> aIn(h.size() + 2000);
        for (size_t i = 0; i < aIn.size(); ++i)
            aIn[i] = std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) + 0.3);
        // Once the delay line is full the output is exactly the steady state; only the
        // rounding of N products remains (below 1e-14).
        const j5_test::ToneFit fit = j5_test::FitTone(j5_test::FeedAndTake(fir, aIn), h.size(), f);
        const double mag = j5_test::FirMagnitude(h.data(), h.size(), f);
        EXPECT_NEAR(fit.dAmplitude, mag, 1e-12) << "f = " << f;
        EXPECT_LT(fit.dResidualRms, 1e-12) << "f = " << f;
        if (f > passEdge[GetParam()]) {
            EXPECT_LT(20.0 * std::log10(fit.dAmplitude), -60.0) << "f = " << f;
            continue;
        }
        EXPECT_NEAR(20.0 * std::log10(fit.dAmplitude), 0.0, 0.1) << "f = " << f;
        // Linear phase: the output lags by exactly (taps - 1)/2 samples in the pass band.
        const double lag = 2.0 * std::numbers::pi * f * fir.GetDelay();
        EXPECT_NEAR(j5_test::WrapPhase(fit.dPhase - (0.3 - lag)), 0.0, 1e-9) << "f = " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatFirStdTone, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST(MatFir, FullRingReportsOverrunAndKeepsCounting)
{
    CMatFir fir = Prepared({1.0}, CMatFir::RATE_CONV_NONE, 1);
    fir.SetOutBufSize(4);
    fir.PrepFir();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(fir.SetInputData(i));
    EXPECT_FALSE(fir.SetInputData(5.0));
    EXPECT_EQ(fir.GetNumOutputData(), 5u);
}

TEST(MatFir, EmptyRingReadsZeroAndChangesNothing)
{
    CMatFir fir = Prepared({0.25, 0.5, 0.25}, CMatFir::RATE_CONV_NONE, 1);
    ASSERT_TRUE(fir.SetInputData(4.0));
    EXPECT_EQ(fir.GetOutputData(), 1.0);
    const CMatFir before = fir;
    EXPECT_EQ(fir.GetOutputData(), 0.0);
    EXPECT_EQ(fir.GetNumOutputData(), 0u);
    EXPECT_EQ(fir, before);
}

TEST(MatFir, RefusesToRunWhenNotPreparedForItsSettings)
{
    CMatFir fresh;
    EXPECT_FALSE(fresh.SetInputData(1.0)) << "no buffers before the first preparation";

    CMatFir fir = Prepared({0.5, 0.5}, CMatFir::RATE_CONV_NONE, 1);
    const double longer[5] = {0.2, 0.2, 0.2, 0.2, 0.2};
    ASSERT_TRUE(fir.SetCoef(longer, 5, 0.0));
    EXPECT_FALSE(fir.SetInputData(1.0)) << "coefficients no longer match the delay line";
    EXPECT_EQ(fir.GetNumOutputData(), 0u);
    fir.PrepFir();
    EXPECT_TRUE(fir.SetInputData(1.0));

    fir.SetOutBufSize(0);
    fir.PrepFir();
    EXPECT_FALSE(fir.SetInputData(1.0)) << "a ring of no samples holds no output";
    EXPECT_EQ(fir.GetOutputData(), 0.0);
}

TEST(MatFir, EqualityCopyAndMove)
{
    CMatFir a;
    ASSERT_TRUE(a.SetStdCoef(CMatFir::FIR_COEF_4, false));
    a.SetRateConv(CMatFir::RATE_CONV_DOWN, 4);
    a.PrepFir();
    CMatFir b;
    ASSERT_TRUE(b.SetStdCoef(CMatFir::FIR_COEF_4, false));
    b.SetRateConv(CMatFir::RATE_CONV_DOWN, 4);
    b.PrepFir();
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a.SetInputData(1.0));
    EXPECT_NE(a, b);

    CMatFir copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.GetOutputData(), a.GetOutputData()) << "the copy carries the unread output";

    CMatFir moved(std::move(copy));
    EXPECT_EQ(moved, a);
    CMatFir::RATE_CONV eMode = CMatFir::RATE_CONV_UP;
    EXPECT_EQ(copy.GetRateConv(&eMode), 0u);  // NOLINT(bugprone-use-after-move): defined state
    EXPECT_EQ(static_cast<int32_t>(eMode), 0);
    EXPECT_EQ(copy.GetOutBufSize(), 0u);
    EXPECT_EQ(copy.GetDelay(), 0.0);
    EXPECT_EQ(copy.GetNumOutputData(), 0u);
    EXPECT_FALSE(copy.SetInputData(1.0));

    CMatFir assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned, a);
}

TEST(MatFir, FeedingAndReadingDoNotAllocate)
{
    CMatFir up;
    ASSERT_TRUE(up.SetStdCoef(CMatFir::FIR_COEF_3, false));
    up.SetRateConv(CMatFir::RATE_CONV_UP, 4);
    up.PrepFir();
    CMatFir down;
    ASSERT_TRUE(down.SetStdCoef(CMatFir::FIR_COEF_5, false));
    down.SetRateConv(CMatFir::RATE_CONV_DOWN, 5);
    down.PrepFir();
    j5_test::CAllocWatch watch;
    for (int i = 0; i < 200; ++i) {
        (void)up.SetInputData(std::sin(0.1 * i));
        (void)down.SetInputData(std::sin(0.1 * i));
        while (up.GetNumOutputData() > 0)
            (void)up.GetOutputData();
        while (down.GetNumOutputData() > 0)
            (void)down.GetOutputData();
    }
    EXPECT_EQ(watch.Largest(), 0u);
}

}  // namespace
