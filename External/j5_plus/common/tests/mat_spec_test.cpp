#include "common/mat_fft.h"
#include "common/mat_spec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kPi = std::numbers::pi;

CDataArrayFloatT<double> Arr(const std::vector<double>& v)
{
    CDataArrayFloatT<double> a;
    a.SetSize(v.size(), v.data(), true);
    return a;
}

CDataArrayCplxT<double> Cplx(const std::vector<double>& re, const std::vector<double>& im)
{
    CDataArrayCplxT<double> a;
    EXPECT_TRUE(a.Create(true, re.size(), 1));
    for (size_t k = 0; k < re.size(); ++k) {
        a.GetReal()[k] = re[k];
        a.GetImag()[k] = im[k];
    }
    return a;
}

CDataArrayCplxT<double> Real(const std::vector<double>& re)
{
    CDataArrayCplxT<double> a;
    EXPECT_TRUE(a.Create(false, re.size(), 1));
    for (size_t k = 0; k < re.size(); ++k)
        a.GetReal()[k] = re[k];
    return a;
}

std::vector<double> Values(const CDataArrayFloatT<double>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

TEST(CnvAmpToPsd, ScalesLinesAndTheDcLine)
{
    // Power of a line A²/2, of the DC line A²; per hertz of 0.5 Hz spacing.
    std::vector<double> out(2);
    const std::vector<double> amp = {2, 2};
    ASSERT_TRUE(CMatSpec::CnvAmpToPsd(out.data(), amp.data(), 2, 0.5, 0));
    EXPECT_EQ(out, (std::vector<double>{8, 4}));
    ASSERT_TRUE(CMatSpec::CnvAmpToPsd(out.data(), amp.data(), 2, 0.5, -1));
    EXPECT_EQ(out, (std::vector<double>{4, 4}));
    ASSERT_TRUE(CMatSpec::CnvAmpToPsd(out.data(), amp.data(), 2, 0.5, 7));
    EXPECT_EQ(out, (std::vector<double>{4, 4}));

    CDataArrayFloatT<double> back = Arr({0, 0});
    ASSERT_TRUE(CMatSpec::CnvPsdToAmp(&back, Arr({8, 4}), 0.5, 0));
    EXPECT_EQ(Values(back), (std::vector<double>{2, 2}));

    CDataArrayFloatT<double> pow = Arr({0, 0});
    ASSERT_TRUE(CMatSpec::CnvAmpToPow(&pow, Arr({2, 4})));
    EXPECT_EQ(Values(pow), (std::vector<double>{2, 8}));
    ASSERT_TRUE(CMatSpec::CnvPowToAmp(&pow, Arr({2, 8})));
    EXPECT_EQ(Values(pow), (std::vector<double>{2, 4}));
}

TEST(CnvAmpToPsd, RefusesBadShapesAndLeavesTheOutputAlone)
{
    const std::vector<double> amp = {2, 2};
    std::vector<double> out = {-1, -1};
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(out.data(), amp.data(), 2, 0.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(out.data(), amp.data(), 0, 1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(nullptr, amp.data(), 2, 1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvPsdToAmp(out.data(), nullptr, 2, 1.0, 0));
    EXPECT_EQ(out, (std::vector<double>{-1, -1}));

    CDataArrayFloatT<double> o = Arr({-1, -1});
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(&o, Arr({1, 2, 3}), 1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(&o, CDataArrayFloatT<double>{}, 1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(&o, Arr({1, 2}), -1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(nullptr, Arr({1, 2}), 1.0, 0));
    EXPECT_FALSE(CMatSpec::CnvPsdToAmp(&o, Arr({1, 2}), 0.0, 0));
    EXPECT_FALSE(CMatSpec::CnvAmpToPow(&o, Arr({1})));
    EXPECT_FALSE(CMatSpec::CnvPowToAmp(nullptr, Arr({1, 2})));
    EXPECT_EQ(Values(o), (std::vector<double>{-1, -1}));
}

TEST(CnvAmpToPsd, ComplexFormsClearTheImaginaryPartOrLetARealTargetReportItself)
{
    CDataArrayCplxT<double> out = Cplx({9, 9}, {5, 5});
    ASSERT_TRUE(CMatSpec::CnvAmpToPsd(&out, Cplx({2, 2}, {7, 7}), 0.5, 0));
    EXPECT_EQ(Values(out.GetReal()), (std::vector<double>{8, 4}));
    EXPECT_EQ(Values(out.GetImag()), (std::vector<double>{0, 0}));
    out.GetImag()[1] = 3;
    ASSERT_TRUE(CMatSpec::CnvPsdToAmp(&out, Real({8, 4}), 0.5, 0));
    EXPECT_EQ(Values(out.GetReal()), (std::vector<double>{2, 2}));
    EXPECT_EQ(Values(out.GetImag()), (std::vector<double>{0, 0}));

    CDataArrayCplxT<double> real = Real({9, 9});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CMatSpec::CnvAmpToPsd(&real, Real({2, 2}), 0.5, 0));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Error] "), std::string::npos);
    EXPECT_NE(err.find("複素数ではない"), std::string::npos) << err;
    EXPECT_EQ(Values(real.GetReal()), (std::vector<double>{9, 9}));
}

TEST(CnvCplxToPsd, ACosineOfKnownAmplitudeBecomesItsPsdLine)
{
    // x[t] = 0.5 + 3·cos(2π·37t/n + 0.7) sampled at fs = 2048 Hz, n = 1024: df = 2 Hz.
    const size_t n = 1024;
    const double fs = 2048;
    const double df = fs / static_cast<double>(n);
    const double mean = 0.5;
    const double amp = 3;
    std::vector<double> wave(n);
    for (size_t t = 0; t < n; ++t)
        wave[t] = mean + amp * std::cos(2 * kPi * 37 * static_cast<double>(t) / static_cast<double>(n) + 0.7);
    std::vector<double> work(n);
    CDataArrayCplxT<double> lines = Cplx(std::vector<double>(n / 2), std::vector<double>(n / 2));
    ASSERT_TRUE(CMatFFT::WaveRfft(wave.data(), work.data(), n, lines.GetReal().data(), lines.GetImag().data(),
                                  n / 2));

    CDataArrayFloatT<double> psd = Arr(std::vector<double>(n / 2));
    ASSERT_TRUE(CMatSpec::CnvCplxToPsd(&psd, lines, df, 0));
    // A radix-2 transform of length n carries about log2(n) roundings per line on the scale
    // of the largest sample (3.5): |error| ≲ 10·2.2e-16·3.5·(2 terms) ≈ 2e-14 in a line, and a
    // PSD line A²/(2·df) then carries 2·A·2e-14/(2·df) ≈ 3e-14. 1e-12 leaves a margin for the
    // table twiddles.
    EXPECT_NEAR(psd[37], amp * amp / (2 * df), 1e-12);
    EXPECT_NEAR(psd[0], mean * mean / df, 1e-12);
    for (size_t k = 1; k < n / 2; ++k) {
        if (k != 37) {
            EXPECT_NEAR(psd[k], 0.0, 1e-12) << k;
        }
    }
    // The PSD's rms is the wave's rms: sqrt(mean² + A²/2).
    EXPECT_NEAR(CMatSpec::CalcPsdRms(psd, df, 0, 0), std::sqrt(mean * mean + amp * amp / 2), 1e-12);
    std::vector<double> mag(n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        mag[k] = std::hypot(lines.GetReal()[k], lines.GetImag()[k]);
    EXPECT_NEAR(CMatSpec::CalcAmpRms(Arr(mag), 0, 0, 0), std::sqrt(mean * mean + amp * amp / 2), 1e-12);

    // Exponential average with a = 1, b = 0 gives the power spectrum itself.
    std::vector<double> acc(n / 2, 99.0);
    CMatSpec::CnvCplxToPowAveEx(acc.data(), lines.GetReal().data(), lines.GetImag().data(), n / 2, 1, 0, 0);
    EXPECT_NEAR(acc[37], amp * amp / 2, 1e-12);
    EXPECT_NEAR(acc[0], mean * mean, 1e-12);
    // Then b = 0.5, a = 0.5 averages the same spectrum into itself: unchanged.
    CMatSpec::CnvCplxToPowAveEx(acc.data(), lines.GetReal().data(), lines.GetImag().data(), n / 2, 0.5, 0.5,
                                0);
    EXPECT_NEAR(acc[37], amp * amp / 2, 1e-12);

    CDataArrayFloatT<double> shortOut = Arr({0});
    EXPECT_FALSE(CMatSpec::CnvCplxToPsd(&shortOut, lines, df, 0));
    EXPECT_FALSE(CMatSpec::CnvCplxToPsd(&psd, Real(std::vector<double>(n / 2)), df, 0));
    EXPECT_FALSE(CMatSpec::CnvCplxToPsd(&psd, lines, 0, 0));
}

TEST(LineSums, RmsOverRangesAndTheDcLine)
{
    const std::vector<double> amp = {1, 2};
    EXPECT_NEAR(CMatSpec::CalcAmpRms(amp.data(), 2, 0, 0, 0), std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcAmpRms(amp.data(), 2, 0, 0, -1), std::sqrt(2.5), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcAmpRms(Arr(amp), 1, 1, 0), std::sqrt(2.0), 1e-15);

    const std::vector<double> p = {1, 2, 3, 4};
    EXPECT_NEAR(CMatSpec::CalcPowRms(p.data(), 4, 0, 0), std::sqrt(10.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcPowRms(p.data(), 4, 1, 2), std::sqrt(5.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcPsdRms(p.data(), 4, 0.5, 2, 0), std::sqrt(3.5), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcPsdRms(Real(p), 0.5, 0, 0), std::sqrt(5.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcPowRms(Real(p), 3, 3), 2.0, 1e-15);
    EXPECT_EQ(CMatSpec::CalcPowRms(p.data(), 4, 3, 2), 0.0);
    EXPECT_EQ(CMatSpec::CalcPowRms(p.data(), 0, 0, 0), 0.0);
    EXPECT_EQ(CMatSpec::CalcPowRms(nullptr, 4, 0, 0), 0.0);
    EXPECT_EQ(CMatSpec::CalcPsdRms(CDataArrayFloatT<double>{}, 1.0, 0, 0), 0.0);
}

TEST(LineSums, ALastLineBeyondTheArrayStopsAtItsEnd)
{
    // The arrays are exactly their size: summing past the end would be reported by the
    // address sanitizer, and the range ends at the last line instead.
    const CDataArrayFloatT<double> p = Arr({1, 2, 3, 4});
    EXPECT_NEAR(CMatSpec::CalcPowRms(p, 1, 10), std::sqrt(9.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcPsdRms(p, 2.0, 2, 4), std::sqrt(14.0), 1e-15);
    EXPECT_NEAR(CMatSpec::CalcAmpRms(p, 0, 100, 0), std::sqrt((2 * 1 + 4 + 9 + 16) / 2.0), 1e-15);
    EXPECT_EQ(CMatSpec::CalcPowRms(p, 5, 10), 0.0);
}

struct BreakpointCase {
    const char* name;
    std::vector<double> psd;
    std::vector<double> freq;
    size_t first;
    size_t last;
    double expected;
};

class BreakpointPsdRms : public ::testing::TestWithParam<BreakpointCase> {};

// Each segment is a closed form of a power law; pow and log carry a few roundings: 1e-13.
TEST_P(BreakpointPsdRms, IntegratesPowerLawsExactly)
{
    const BreakpointCase& c = GetParam();
    EXPECT_NEAR(CMatSpec::CalcPsdRms(Arr(c.psd), Arr(c.freq), c.first, c.last), c.expected,
                1e-13 * (1 + c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakpointPsdRms,
    ::testing::Values(
        BreakpointCase{"Flat", {0.01, 0.01}, {10, 1000}, 0, 0, std::sqrt(9.9)},
        // 1/f from 0.1 at 10 Hz: ∫ = 0.1·10·ln 10.
        BreakpointCase{"MinusOneSlope", {0.1, 0.01}, {10, 100}, 0, 0, std::sqrt(std::log(10.0))},
        // psd = 1e-4·f from 10 to 100 Hz: ∫ = 1e-4·(100² − 10²)/2.
        BreakpointCase{"RisingSlope", {1e-3, 1e-2}, {10, 100}, 0, 0, std::sqrt(1e-4 * 9900 / 2)},
        // Rise, flat, fall: 1e-4·f to 100 Hz, 0.01 to 400 Hz, 0.01·(400/f)² to 800 Hz.
        BreakpointCase{"Trapezoid",
                       {1e-3, 1e-2, 1e-2, 2.5e-3},
                       {10, 100, 400, 800},
                       0,
                       0,
                       std::sqrt(1e-4 * 9900 / 2 + 3 + 0.01 * 400 * 400 * (1 / 400.0 - 1 / 800.0))},
        BreakpointCase{"SecondSegmentOnly", {1e-3, 1e-2, 1e-2}, {10, 100, 400}, 1, 2, std::sqrt(3.0)},
        BreakpointCase{"LastBeyondTheArray", {1e-2, 1e-2}, {100, 400}, 0, 9, std::sqrt(3.0)},
        // A zero end value is taken as flat at the start value.
        BreakpointCase{"ZeroEnd", {1e-2, 0}, {100, 400}, 0, 0, std::sqrt(3.0)},
        BreakpointCase{"FirstNotBelowLast", {1e-2, 1e-2}, {100, 400}, 1, 0, 0.0},
        BreakpointCase{"DifferentSizes", {1e-2, 1e-2}, {100}, 0, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcCrossPow, HalvesTheProductWithTheConjugateExceptOnDc)
{
    const CDataArrayCplxT<double> x = Cplx({3, 1}, {4, 2});
    const CDataArrayCplxT<double> y = Cplx({3, 3}, {4, -1});
    CDataArrayCplxT<double> out = Cplx({0, 0}, {0, 0});
    ASSERT_TRUE(CMatSpec::CalcCrossPow(&out, x, x, 0));
    EXPECT_EQ(out.GetReal()[0], 25);  // |x₀|², the DC line not halved
    EXPECT_EQ(out.GetImag()[0], 0);
    EXPECT_EQ(out.GetReal()[1], 2.5);  // |x₁|²/2
    EXPECT_EQ(out.GetImag()[1], 0);
    // (1 + 2i)·conj(3 − i) = 1 + 7i.
    ASSERT_TRUE(CMatSpec::CalcCrossPow(&out, x, y, -1));
    EXPECT_EQ(out.GetReal()[1], 0.5);
    EXPECT_EQ(out.GetImag()[1], 3.5);

    CDataArrayCplxT<double> shortOut = Cplx({0}, {0});
    EXPECT_FALSE(CMatSpec::CalcCrossPow(&shortOut, x, y, 0));
    CDataArrayCplxT<double> realOut = Real({0, 0});
    EXPECT_FALSE(CMatSpec::CalcCrossPow(&realOut, x, y, 0));
    EXPECT_FALSE(CMatSpec::CalcCrossPow(&out, x, Real({1, 1}), 0));
    EXPECT_FALSE(CMatSpec::CalcCrossPow(nullptr, x, y, 0));
}

TEST(CalcXfr, DividesByTheRealPartAndZeroesWhereItIsZero)
{
    const CDataArrayCplxT<double> den = Cplx({2, 0, -4}, {100, 100, 100});
    const CDataArrayCplxT<double> num = Cplx({1, 5, 8}, {3, 5, 2});
    CDataArrayCplxT<double> out = Cplx({9, 9, 9}, {9, 9, 9});
    ASSERT_TRUE(CMatSpec::CalcXfr(&out, den, num));
    EXPECT_EQ(Values(out.GetReal()), (std::vector<double>{0.5, 0, -2}));
    EXPECT_EQ(Values(out.GetImag()), (std::vector<double>{1.5, 0, -0.5}));
    // A real denominator is enough.
    ASSERT_TRUE(CMatSpec::CalcXfr(&out, Real({2, 0, -4}), num));
    EXPECT_FALSE(CMatSpec::CalcXfr(&out, Real({2, 0}), num));
    EXPECT_FALSE(CMatSpec::CalcXfr(&out, den, Real({1, 5, 8})));
}

TEST(LineArithmetic, ConjugateAndProductsInPlace)
{
    std::vector<double> re = {1, -2};
    std::vector<double> im = {0, 3};
    CMatSpec::Conj(re.data(), im.data(), re.data(), im.data(), 2);
    EXPECT_TRUE(std::signbit(im[0]));  // the sign bit flips even on 0
    EXPECT_EQ(im[1], -3);

    // (1 + 2i)(3 + 4i) = −5 + 10i, computed into the first factor.
    std::vector<double> aRe = {1};
    std::vector<double> aIm = {2};
    const std::vector<double> bRe = {3};
    const std::vector<double> bIm = {4};
    CMatSpec::Mul(aRe.data(), aIm.data(), aRe.data(), aIm.data(), bRe.data(), bIm.data(), 1);
    EXPECT_EQ(aRe[0], -5);
    EXPECT_EQ(aIm[0], 10);
    std::vector<double> oRe = {1};
    std::vector<double> oIm = {1};
    const std::vector<double> cRe = {1};
    const std::vector<double> cIm = {2};
    CMatSpec::MulAdd(oRe.data(), oIm.data(), cRe.data(), cIm.data(), bRe.data(), bIm.data(), 1);
    EXPECT_EQ(oRe[0], -4);
    EXPECT_EQ(oIm[0], 11);

    std::vector<double> acc = {1, 1};
    CMatSpec::ArrRSqAdd(acc.data(), bRe.data(), bIm.data(), 1);
    EXPECT_EQ(acc[0], 26);
    CMatSpec::ArrRSqAdd(nullptr, bRe.data(), bIm.data(), 1);
}

TEST(SplitSlopes, HighAndLowPassAndTruncation)
{
    // f0 = 0, df = 1, fc = 10, order 1: line 0 → 0, line 5 halved, line 10 on the cut-off kept.
    std::vector<double> re(16, 1.0);
    std::vector<double> im(16, 2.0);
    CMatSpec::LinHPFN(re.data(), im.data(), 16, 0, 1, 10, 1);
    EXPECT_EQ(re[0], 0);
    EXPECT_DOUBLE_EQ(re[5], 0.5);
    EXPECT_DOUBLE_EQ(im[5], 1.0);
    EXPECT_EQ(re[10], 1);
    EXPECT_EQ(re[15], 1);
    std::fill(re.begin(), re.end(), 1.0);
    CMatSpec::LinHPFN(re.data(), nullptr, 16, 0, 1, 10.5, 1);
    EXPECT_DOUBLE_EQ(re[10], 10 / 10.5);
    EXPECT_EQ(re[11], 1);

    // Low-pass below the first line scales every line; at or above the last line none.
    std::fill(re.begin(), re.end(), 1.0);
    CMatSpec::LinLPFN(re.data(), nullptr, 16, 10, 1, 5, 2);
    EXPECT_DOUBLE_EQ(re[0], 0.25);
    EXPECT_DOUBLE_EQ(re[15], 1 / 25.0);
    std::fill(re.begin(), re.end(), 1.0);
    CMatSpec::LinLPFN(re.data(), nullptr, 16, 0, 1, 15, 2);
    CMatSpec::LinLPFN(re.data(), nullptr, 16, 0, 1, 40, 2);
    EXPECT_EQ(re, std::vector<double>(16, 1.0));
    CMatSpec::LinLPFN(re.data(), nullptr, 16, 0, 1, 12, 1);
    EXPECT_EQ(re[12], 1);
    EXPECT_DOUBLE_EQ(re[13], 12 / 13.0);

    std::fill(re.begin(), re.end(), 1.0);
    std::fill(im.begin(), im.end(), 1.0);
    CMatSpec::TrancHPF(re.data(), im.data(), 16, 0, 1, 4);
    CMatSpec::TrancLPF(re.data(), im.data(), 16, 0, 1, 12);
    for (size_t k = 0; k < 16; ++k) {
        const double expected = (k >= 4 && k <= 12) ? 1.0 : 0.0;
        EXPECT_EQ(re[k], expected) << k;
        EXPECT_EQ(im[k], expected) << k;
    }
    // No lines, or a cut-off that is not a number, change nothing.
    CMatSpec::LinHPFN(re.data(), im.data(), 0, 0, 1, 4, 1);
    CMatSpec::LinHPFN(re.data(), im.data(), 16, 0, 1, std::nan(""), 1);
    CMatSpec::TrancLPF(re.data(), im.data(), 16, 0, 1, std::nan(""));
    EXPECT_EQ(re[5], 1);
    EXPECT_EQ(re[15], 0);
}

TEST(GenRandomPhaseSpec, KeepsEveryAmplitudeAndRepeatsForTheSameSeed)
{
    const size_t n = 64;
    std::vector<double> a(n);
    for (size_t k = 0; k < n; ++k)
        a[k] = 0.1 + 0.05 * static_cast<double>(k);
    const CDataArrayFloatT<double> amp = Arr(a);
    CDataArrayCplxT<double> out = Cplx(std::vector<double>(n), std::vector<double>(n));
    unsigned int seed = 0;
    ASSERT_TRUE(CMatSpec::GenRandomPhaseSpec(&out, amp, &seed));
    // The first draw from seed 0 is 351750/1664501.
    const double ph0 = 2 * kPi * (351750.0 / 1664501.0);
    EXPECT_DOUBLE_EQ(out.GetReal()[0], a[0] * std::cos(ph0));
    EXPECT_DOUBLE_EQ(out.GetImag()[0], a[0] * std::sin(ph0));
    // cos² + sin² = 1 within two roundings: each magnitude within 4e-16 relative.
    for (size_t k = 0; k < n; ++k)
        EXPECT_NEAR(std::hypot(out.GetReal()[k], out.GetImag()[k]), a[k], a[k] * 4e-16) << k;
    EXPECT_NE(seed, 0u);

    unsigned int seed2 = 0;
    CDataArrayCplxT<double> again = Cplx(std::vector<double>(n), std::vector<double>(n));
    ASSERT_TRUE(CMatSpec::GenRandomPhaseSpec(&again, amp, &seed2));
    EXPECT_EQ(seed2, seed);
    EXPECT_EQ(Values(again.GetReal()), Values(out.GetReal()));
    EXPECT_EQ(Values(again.GetImag()), Values(out.GetImag()));

    unsigned int seed3 = 0;
    ASSERT_TRUE(CMatSpec::GenRandomPhaseSpec(&again, 2.0, &seed3));
    EXPECT_DOUBLE_EQ(again.GetReal()[0], 2 * std::cos(ph0));
    EXPECT_NEAR(std::hypot(again.GetReal()[n - 1], again.GetImag()[n - 1]), 2.0, 8e-16);
}

TEST(GenRandomPhaseSpec, RefusesAnAmplitudeArrayShorterThanTheSpectrum)
{
    // Every line of out takes an amplitude; the short array is exactly its size, so an
    // over-read would be reported by the address sanitizer.
    CDataArrayCplxT<double> out = Cplx({7, 7, 7}, {7, 7, 7});
    unsigned int seed = 5;
    EXPECT_FALSE(CMatSpec::GenRandomPhaseSpec(&out, Arr({1, 1}), &seed));
    EXPECT_EQ(seed, 5u);
    EXPECT_EQ(Values(out.GetReal()), (std::vector<double>{7, 7, 7}));
    EXPECT_FALSE(CMatSpec::GenRandomPhaseSpec(&out, CDataArrayFloatT<double>{}, &seed));
    EXPECT_FALSE(CMatSpec::GenRandomPhaseSpec(&out, Arr({1, 1, 1}), nullptr));
    CDataArrayCplxT<double> realOut = Real({7, 7, 7});
    EXPECT_FALSE(CMatSpec::GenRandomPhaseSpec(&realOut, Arr({1, 1, 1}), &seed));
    EXPECT_FALSE(CMatSpec::GenRandomPhaseSpec(&realOut, 1.0, &seed));
    // A longer amplitude array is fine: the extra values are not used.
    EXPECT_TRUE(CMatSpec::GenRandomPhaseSpec(&out, Arr({1, 1, 1, 1}), &seed));
}

TEST(GenRandomPhaseSpec, SynthesisOfAFlatPsdKeepsItsRmsAndItsLines)
{
    // 0.02 (m/s²)²/Hz on lines 1 … 511 of 2 Hz (fs = 2048 Hz, nfft = 1024), no DC.
    const size_t nfft = 1024;
    const size_t lines = nfft / 2;
    const double df = 2;
    const double level = 0.02;
    std::vector<double> p(lines, level);
    p[0] = 0;
    CDataArrayFloatT<double> amp = Arr(std::vector<double>(lines));
    ASSERT_TRUE(CMatSpec::CnvPsdToAmp(&amp, Arr(p), df, 0));

    CDataArrayCplxT<double> spec = Cplx(std::vector<double>(lines), std::vector<double>(lines));
    unsigned int seed = 12345;
    ASSERT_TRUE(CMatSpec::GenRandomPhaseSpec(&spec, amp, &seed));
    std::vector<double> frame(nfft);
    std::vector<double> resid(nfft);
    ASSERT_TRUE(CMatFFT::WaveIfft(frame.data(), resid.data(), nfft, spec.GetReal().data(),
                                  spec.GetImag().data(), lines));

    // Parseval: the frame's mean square is Σ A²/2 = level·bandwidth. The transform's rounding
    // is about log2(nfft)·eps relative on each sample: 1e-12 relative is a wide margin.
    double ms = 0;
    for (const double x : frame)
        ms += x * x;
    ms /= static_cast<double>(nfft);
    const double rms = std::sqrt(level * df * static_cast<double>(lines - 1));
    EXPECT_NEAR(std::sqrt(ms), rms, rms * 1e-12);
    EXPECT_NEAR(CMatSpec::CalcPsdRms(Arr(p), df, 0, 0), rms, rms * 1e-14);

    // Analysing the frame again gives every line's amplitude back, whatever its phase.
    std::vector<double> work(nfft);
    std::vector<double> re(lines);
    std::vector<double> im(lines);
    ASSERT_TRUE(CMatFFT::WaveRfft(frame.data(), work.data(), nfft, re.data(), im.data(), lines));
    const double a = std::sqrt(2 * df * level);
    EXPECT_NEAR(std::hypot(re[0], im[0]), 0.0, 1e-13);
    for (size_t k = 1; k < lines; ++k)
        EXPECT_NEAR(std::hypot(re[k], im[k]), a, a * 1e-12) << k;
}

TEST(LimitRandom, PullsPhasesTowardsTheReferenceByLine)
{
    // Four lines of magnitude 2 at phase π/2 against a reference at phase 0: line k ends at
    // (k/4)·π/2. Line 3 at 350° against 10° takes the short way round (−20°).
    std::vector<double> re = {0, 0, 0, 2 * std::cos(350 * kPi / 180)};
    std::vector<double> im = {2, 2, 2, 2 * std::sin(350 * kPi / 180)};
    const std::vector<double> refRe = {1, 1, 1, std::cos(10 * kPi / 180)};
    const std::vector<double> refIm = {0, 0, 0, std::sin(10 * kPi / 180)};
    CMatSpec::LimitRandom(re.data(), im.data(), refRe.data(), refIm.data(), 4);
    for (size_t k = 0; k < 3; ++k) {
        const double ph = (static_cast<double>(k) / 4) * kPi / 2;
        EXPECT_NEAR(re[k], 2 * std::cos(ph), 1e-15) << k;
        EXPECT_NEAR(im[k], 2 * std::sin(ph), 1e-15) << k;
    }
    const double ph3 = (10 + 0.75 * -20) * kPi / 180;
    EXPECT_NEAR(re[3], 2 * std::cos(ph3), 1e-14);
    EXPECT_NEAR(im[3], 2 * std::sin(ph3), 1e-14);
}

}  // namespace
