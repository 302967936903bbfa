#include "common/mat_fft.h"
#include "common/mat_rdr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(GetPseudo, OneLineGivesTheRandomCosineOfTheDcAmplitude)
{
    const std::vector<double> amp = {1.5};
    std::vector<double> re(8, 99.0);
    std::vector<double> im(8, 99.0);
    int seed = 0;
    ASSERT_TRUE(CMatRdr::GetPseudo(0, 8, &seed, amp.data(), re.data(), im.data()));
    EXPECT_EQ(seed, 351750);
    const double expected = 1.5 * std::cos(2 * kPi * (351750.0 / 1664501.0));
    for (const double x : re)
        EXPECT_NEAR(x, expected, 1e-15);
}

TEST(GetPseudo, FrameCarriesTheAmplitudeSpectrumWithRandomPhases)
{
    // Lines 1 … 255 of amplitude 0.1·k^-0.5 in a 1024-sample frame, DC 0.
    const size_t nfft = 1024;
    const size_t lines = 255;
    std::vector<double> amp(lines + 1, 0.0);
    double ms = 0;
    for (size_t k = 1; k <= lines; ++k) {
        amp[k] = 0.1 / std::sqrt(static_cast<double>(k));
        ms += amp[k] * amp[k] / 2;
    }
    std::vector<double> re(nfft);
    std::vector<double> im(nfft);
    int seed = 777;
    ASSERT_TRUE(CMatRdr::GetPseudo(lines, nfft, &seed, amp.data(), re.data(), im.data()));

    // Parseval within the transform's rounding (log2(nfft)·eps relative): 1e-12.
    double got = 0;
    for (const double x : re)
        got += x * x;
    got /= static_cast<double>(nfft);
    EXPECT_NEAR(std::sqrt(got), std::sqrt(ms), std::sqrt(ms) * 1e-12);

    std::vector<double> work(nfft);
    std::vector<double> sRe(nfft / 2);
    std::vector<double> sIm(nfft / 2);
    ASSERT_TRUE(CMatFFT::WaveRfft(re.data(), work.data(), nfft, sRe.data(), sIm.data(), nfft / 2));
    for (size_t k = 1; k <= lines; ++k)
        EXPECT_NEAR(std::hypot(sRe[k], sIm[k]), amp[k], 1e-14) << k;
    for (size_t k = lines + 1; k < nfft / 2; ++k)
        EXPECT_NEAR(std::hypot(sRe[k], sIm[k]), 0.0, 1e-14) << k;

    // The same seed gives the same frame; the next call another one.
    std::vector<double> re2(nfft);
    int seed2 = 777;
    ASSERT_TRUE(CMatRdr::GetPseudo(lines, nfft, &seed2, amp.data(), re2.data(), im.data()));
    EXPECT_EQ(re2, re);
    EXPECT_EQ(seed2, seed);
    ASSERT_TRUE(CMatRdr::GetPseudo(lines, nfft, &seed2, amp.data(), re2.data(), im.data()));
    EXPECT_NE(re2, re);
}

TEST(GetPseudo, ASeedOutsideTheGeneratorRangeStaysDefined)
{
    // 1229·s overflows 32 bits for s above 1747342; the state is brought into the generator's
    // range instead (the undefined-behaviour sanitizer would report an overflow).
    const std::vector<double> amp = {1.0, 1.0};
    std::vector<double> re(8);
    std::vector<double> im(8);
    for (int seed : {std::numeric_limits<int>::max(), -5, 1664501}) {
        ASSERT_TRUE(CMatRdr::GetPseudo(1, 8, &seed, amp.data(), re.data(), im.data()));
        EXPECT_GE(seed, 0);
        EXPECT_LT(seed, 1664501);
    }
}

struct PseudoSize {
    size_t lines;
    size_t nfft;
};

class GetPseudoRefuses : public ::testing::TestWithParam<PseudoSize> {};

// Sizes the inverse transform cannot take would have it write outside the nfft-sample frame
// (exact-size buffers here, so the address sanitizer would see it); they are refused untouched.
TEST_P(GetPseudoRefuses, SizesTheTransformCannotTake)
{
    const PseudoSize s = GetParam();
    const size_t n = s.nfft == 0 ? 1 : s.nfft;
    std::vector<double> amp(s.lines + 1, 1.0);
    auto re = std::make_unique<double[]>(n);
    auto im = std::make_unique<double[]>(n);
    re[0] = 42;
    int seed = 3;
    EXPECT_FALSE(CMatRdr::GetPseudo(s.lines, s.nfft, &seed, amp.data(), re.get(), im.get()));
    EXPECT_EQ(seed, 3);
    EXPECT_EQ(re[0], 42);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetPseudoRefuses,
                         ::testing::Values(PseudoSize{512, 1024},  // lines + 1 above nfft/2
                                           PseudoSize{1, 2},       // two lines in a two-sample frame
                                           PseudoSize{0, 1}, PseudoSize{0, 0},
                                           PseudoSize{10, 1000},  // not a power of two
                                           PseudoSize{10, 262144}));

TEST(GetPseudo, RefusesNullPointers)
{
    std::vector<double> amp(2, 1.0);
    std::vector<double> re(8);
    std::vector<double> im(8);
    int seed = 0;
    EXPECT_FALSE(CMatRdr::GetPseudo(1, 8, nullptr, amp.data(), re.data(), im.data()));
    EXPECT_FALSE(CMatRdr::GetPseudo(1, 8, &seed, nullptr, re.data(), im.data()));
    EXPECT_FALSE(CMatRdr::GetPseudo(1, 8, &seed, amp.data(), nullptr, im.data()));
    EXPECT_FALSE(CMatRdr::GetPseudo(1, 8, &seed, amp.data(), re.data(), nullptr));
}

}  // namespace
