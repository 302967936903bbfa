#include "common/mat_fft.h"
#include "common/mat_fft_reference.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace j5_plus::common {

// Reaches the private core of the transform.
class CMatFFTTestAccess {
public:
    static bool FftCore(double* re, double* im, size_t n, bool inverse)
    {
        return CMatFFT::LclFftCore(re, im, n, inverse);
    }
    static int64_t NumStage(int64_t n) { return CMatFFT::LclGetNumStage(n); }
    static double CosData(const double* table, double angle) { return CMatFFT::LclGetCosData(table, angle); }
};

}  // namespace j5_plus::common

namespace {

using j5_plus::common::CMatFFT;
using j5_plus::common::CMatFFTReference;
using j5_plus::common::CMatFFTTestAccess;
using Vec = std::vector<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kEps = std::numeric_limits<double>::epsilon();

// A radix-2 transform of n points rounds each output with an error that grows with the number of
// stages: |error| <= c * eps * log2(n) * (sum of |x|), c of order 1 (each stage adds at most a
// few roundings of values no larger than the running sums). Relative to the scaled amplitudes
// that is c * eps * log2(n) * max|x| per line; c = 8 keeps a margin for the table twiddles'
// own rounding.
double LineTolerance(size_t n, double dMaxAbs)
{
    return 8.0 * kEps * (std::log2(static_cast<double>(n)) + 1.0) * dMaxAbs;
}

Vec RandomFrame(size_t n, uint32_t seed, double amp = 1.0)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> d(-amp, amp);
    Vec x(n);
    for (double& v : x)
        v = d(gen);
    return x;
}

double MaxAbs(const Vec& v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

double MaxDiff(const double* a, const double* b, size_t n)
{
    double m = 0;
    for (size_t i = 0; i < n; ++i)
        m = std::max(m, std::fabs(a[i] - b[i]));
    return m;
}

// --- The sine table, read through `GetCosSinI` ----------------------------------------------

TEST(MatFftTable, SineTableHoldsTheSineOfEveryPoint)
{
    // Entry k is the sine of the double angle k*fl(2*pi)/131072, within one unit in the last
    // place. Against the exact angle that adds the angle's rounding times |cos|: half a unit of
    // the angle from the product plus k/131072*|fl(2*pi) - 2*pi| <= 2.5e-16; and half a unit
    // for rounding the long double truth to double.
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    for (int64_t k = 0; k < 65536; ++k) {
        double c = 0;
        double s = 0;
        ASSERT_TRUE(CMatFFT::GetCosSinI(k, 131072, &c, &s));
        const long double exact = std::sin(twoPi * static_cast<long double>(k) / 131072.0L);
        const double angle = 2 * kPi * static_cast<double>(k) / 131072.0;
        const double ulpS = std::nextafter(std::fabs(s), 2.0) - std::fabs(s);
        const double ulpAngle = std::nextafter(angle, 8.0) - angle;
        const double tol = 1.5 * ulpS + (0.5 * ulpAngle + 2.5e-16) * std::fabs(c);
        ASSERT_NEAR(s, static_cast<double>(exact), tol) << "entry " << k;
    }
}

struct CosSinCase {
    const char* name;
    int64_t i, n;
    double cos, sin;
    double tol;
};
class MatFftCosSin : public ::testing::TestWithParam<CosSinCase> {};

TEST_P(MatFftCosSin, ReadsTheTable)
{
    const CosSinCase& c = GetParam();
    double co = 9;
    double si = 9;
    ASSERT_TRUE(CMatFFT::GetCosSinI(c.i, c.n, &co, &si));
    EXPECT_NEAR(co, c.cos, c.tol);
    EXPECT_NEAR(si, c.sin, c.tol);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatFftCosSin,
    ::testing::Values(CosSinCase{"Zero", 0, 1024, 1, 0, 0},
                      CosSinCase{"HalfExactlyMinusOne", 512, 1024, -1, 0, 0},
                      // sin of the double nearest pi/2 is 1; the cosine is sin(fl(pi)).
                      CosSinCase{"Quarter", 256, 1024, 1.2246467991473532e-16, 1, 1e-31},
                      CosSinCase{"MinusOneEighth", -1, 8, std::sqrt(0.5), -std::sqrt(0.5), 2e-16},
                      CosSinCase{"ThreeEighths", 3, 8, -std::sqrt(0.5), std::sqrt(0.5), 2e-16},
                      CosSinCase{"WrapsModuloN", 1024 + 256, 1024, 1.2246467991473532e-16, 1, 1e-31},
                      CosSinCase{"NegativeWraps", -256, 1024, 1.2246467991473532e-16, -1, 1e-31},
                      CosSinCase{"LengthOne", 7, 1, 1, 0, 0},
                      // Longer than the table: i*131072/n rounds down to a table point.
                      CosSinCase{"LongerThanTable", 3, int64_t{1} << 40, 1, 0, 0},
                      CosSinCase{"LongerThanTableQuarter", int64_t{1} << 38, int64_t{1} << 40,
                                 1.2246467991473532e-16, 1, 1e-31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatFftCosSin, PhaseGeneratorStaysPeriodic)
{
    // Values are table entries, so stepping through two periods repeats them bit for bit.
    for (int64_t i = 0; i < 64; ++i) {
        double c1, s1, c2, s2;
        ASSERT_TRUE(CMatFFT::GetCosSinI(i, 64, &c1, &s1));
        ASSERT_TRUE(CMatFFT::GetCosSinI(i + 64, 64, &c2, &s2));
        EXPECT_EQ(c1, c2);
        EXPECT_EQ(s1, s2);
    }
}

TEST(MatFftCosSin, RefusesBadLengthsAndOutputs)
{
    double c = 9;
    double s = 9;
    EXPECT_FALSE(CMatFFT::GetCosSinI(1, 0, &c, &s));     // would divide by zero
    EXPECT_FALSE(CMatFFT::GetCosSinI(1, -8, &c, &s));    // would index before the table
    EXPECT_FALSE(CMatFFT::GetCosSinI(1, 1000, &c, &s));  // not a power of two
    EXPECT_FALSE(CMatFFT::GetCosSinI(1, 8, nullptr, &s));
    EXPECT_FALSE(CMatFFT::GetCosSinI(1, 8, &c, nullptr));
    EXPECT_EQ(c, 9);
    EXPECT_EQ(s, 9);
}

// --- Analytic spectra --------------------------------------------------------------------------

struct ToneCase {
    const char* name;
    size_t n;
    size_t line;
    double amp, phase, mean;
};
class MatFftTone : public ::testing::TestWithParam<ToneCase> {};

Vec ToneFrame(const ToneCase& c)
{
    Vec x(c.n);
    for (size_t t = 0; t < c.n; ++t)
        x[t] = c.mean +
               c.amp * std::cos(2 * kPi * static_cast<double>(c.line * t % c.n) / static_cast<double>(c.n) +
                                c.phase);
    return x;
}

// x[t] = mean + A*cos(2*pi*k0*t/n + phi): line 0 = mean, line k0 = A*(cos phi, sin phi), the rest 0.
TEST_P(MatFftTone, WaveRfftGivesZeroToPeakAmplitudeAndPhase)
{
    const ToneCase& c = GetParam();
    const size_t n = c.n;
    const Vec x = ToneFrame(c);
    const size_t lines = std::min(n, n / 2 + 1);
    Vec work(n), re(lines), im(lines);
    const Vec xCopy = x;
    ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), lines));
    EXPECT_EQ(x, xCopy) << "the input frame must stay untouched";
    // The synthesised frame itself carries one rounding per sample (cos of a rounded angle).
    const double tol = LineTolerance(n, c.amp + std::fabs(c.mean)) + 4 * kEps * c.amp;
    for (size_t k = 0; k < lines; ++k) {
        double er = 0;
        double ei = 0;
        if (k == 0)
            er = c.mean;
        if (k == c.line && k != 0) {
            // The Nyquist line holds the cosine part only, doubled as every line k >= 1.
            er = c.amp * std::cos(c.phase) * (2 * k == n ? 2.0 : 1.0);
            ei = 2 * k == n ? 0.0 : c.amp * std::sin(c.phase);
        }
        EXPECT_NEAR(re[k], er, tol) << "line " << k;
        EXPECT_NEAR(im[k], ei, tol) << "line " << k;
    }
}

TEST_P(MatFftTone, ReferenceGivesTheSameLines)
{
    const ToneCase& c = GetParam();
    const size_t n = c.n;
    const Vec x = ToneFrame(c);
    const size_t lines = std::min(n, n / 2 + 1);
    Vec work1(n), re1(lines), im1(lines), work2(n), re2(lines), im2(lines);
    ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work1.data(), n, re1.data(), im1.data(), lines));
    ASSERT_TRUE(CMatFFTReference::WaveRfft(x.data(), work2.data(), n, re2.data(), im2.data(), lines));
    const double tol = 2 * LineTolerance(n, c.amp + std::fabs(c.mean));
    EXPECT_LE(MaxDiff(re1.data(), re2.data(), lines), tol);
    EXPECT_LE(MaxDiff(im1.data(), im2.data(), lines), tol);
    // work holds the unscaled imaginary part of the full transform in both.
    EXPECT_LE(MaxDiff(work1.data(), work2.data(), n), tol * static_cast<double>(n));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatFftTone,
    ::testing::Values(ToneCase{"Cos1024Line10", 1024, 10, 3, 0, 0},
                      ToneCase{"Sin1024Line10", 1024, 10, 3, -kPi / 2, 0},
                      ToneCase{"Constant1024", 1024, 0, 0, 0, 2.5},
                      ToneCase{"PhaseAndMean2048", 2048, 333, 1.5, 0.7, -0.25},
                      ToneCase{"Nyquist64", 64, 32, 1, 0, 0}, ToneCase{"QuarterRate16", 16, 4, 1, 1.1, 0.5},
                      ToneCase{"TwoPoints", 2, 1, 1, 0, 0.5}, ToneCase{"FourPoints", 4, 1, 2, 0.3, 0},
                      ToneCase{"EightPoints", 8, 3, 1, -2, 1}, ToneCase{"Longest", 131072, 4097, 2, 0.2, 0.1},
                      ToneCase{"AboveBlock", 16384, 5000, 1, 2.5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatFftTone, SineGivesMinusImaginaryAmplitude)
{
    const size_t n = 1024;
    Vec x(n), work(n), re(20), im(20);
    for (size_t t = 0; t < n; ++t)
        x[t] = 3 * std::sin(2 * kPi * 10 * static_cast<double>(t) / n);
    ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), 20));
    EXPECT_NEAR(re[10], 0, LineTolerance(n, 3));
    EXPECT_NEAR(im[10], -3, LineTolerance(n, 3));
}

TEST(MatFftTone, OnePointIsItsOwnMean)
{
    double x = 4.25, work = 7, re = 9, im = 9;
    ASSERT_TRUE(CMatFFT::WaveRfft(&x, &work, 1, &re, &im, 1));
    EXPECT_EQ(re, 4.25);
    EXPECT_EQ(im, 0);
    double back = 0, backIm = 5;
    ASSERT_TRUE(CMatFFT::WaveIfft(&back, &backIm, 1, &re, &im, 1));
    EXPECT_EQ(back, 4.25);
}

// Parseval with the amplitude convention: the mean square of a frame is A0^2 + sum A_k^2/2 over
// lines 1 ... n/2-1, plus (A_{n/2}/2)^2 for the Nyquist line (which holds twice its cosine).
TEST(MatFftParseval, PowerOfTheLinesIsTheMeanSquare)
{
    for (size_t n : {8u, 256u, 4096u, 32768u}) {
        const Vec x = RandomFrame(n, 11 + static_cast<uint32_t>(n));
        const size_t lines = n / 2 + 1;
        Vec work(n), re(lines), im(lines);
        ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), lines));
        long double ms = 0;
        for (double v : x)
            ms += static_cast<long double>(v) * v;
        ms /= static_cast<long double>(n);
        long double power = static_cast<long double>(re[0]) * re[0];
        for (size_t k = 1; k < n / 2; ++k)
            power +=
                0.5L * (static_cast<long double>(re[k]) * re[k] + static_cast<long double>(im[k]) * im[k]);
        power += 0.25L * static_cast<long double>(re[n / 2]) * re[n / 2];
        // Each line is off by LineTolerance at most; the power sums n/2 products of such lines
        // with amplitudes of order sqrt(1/n): relative error about 2*LineTolerance*sqrt(n).
        EXPECT_NEAR(static_cast<double>(power), static_cast<double>(ms),
                    2 * LineTolerance(n, 1.0) * std::sqrt(static_cast<double>(n)))
            << "n = " << n;
    }
}

// --- Round trips -------------------------------------------------------------------------------

// A frame with lines 0 ... n/2-1 only (no Nyquist component), built by direct synthesis in long
// double from random lines, so both directions can be checked against it.
struct BandLimited {
    Vec x, re, im;
};
BandLimited MakeBandLimited(size_t n, size_t lines, uint32_t seed)
{
    BandLimited b;
    b.re = RandomFrame(lines, seed);
    b.im = RandomFrame(lines, seed + 1);
    b.im[0] = 0;
    b.x.assign(n, 0);
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    for (size_t t = 0; t < n; ++t) {
        long double s = b.re[0];
        for (size_t k = 1; k < lines; ++k) {
            const long double a = twoPi * static_cast<long double>(k * t % n) / static_cast<long double>(n);
            s += b.re[k] * std::cos(a) - b.im[k] * std::sin(a);
        }
        b.x[t] = static_cast<double>(s);
    }
    return b;
}

class MatFftRoundTrip : public ::testing::TestWithParam<size_t> {};

TEST_P(MatFftRoundTrip, WaveIfftInvertsWaveRfft)
{
    const size_t n = GetParam();
    const size_t lines = std::max<size_t>(1, n / 2);
    const BandLimited b = MakeBandLimited(n, lines, 5);
    Vec work(n), re(lines), im(lines);
    ASSERT_TRUE(CMatFFT::WaveRfft(b.x.data(), work.data(), n, re.data(), im.data(), lines));
    // Amplitudes up to 1 on n/2 lines: the frame's samples reach about sqrt(n/2), which scales
    // the rounding of the transform.
    const double scale = std::sqrt(static_cast<double>(n));
    EXPECT_LE(MaxDiff(re.data(), b.re.data(), lines), LineTolerance(n, scale));
    EXPECT_LE(MaxDiff(im.data(), b.im.data(), lines), LineTolerance(n, scale));

    Vec back(n), backIm(n, 123.0);
    ASSERT_TRUE(CMatFFT::WaveIfft(back.data(), backIm.data(), n, re.data(), im.data(), lines));
    EXPECT_LE(MaxDiff(back.data(), b.x.data(), n), 2 * LineTolerance(n, scale) * static_cast<double>(lines));
    EXPECT_EQ(MaxAbs(backIm), 0.0);
}

TEST_P(MatFftRoundTrip, XfrIfftInvertsXfrRfft)
{
    const size_t n = GetParam();
    const size_t lines = std::max<size_t>(1, n / 2);
    const BandLimited b = MakeBandLimited(n, lines, 9);
    Vec re = b.x, im(n, -77.0), outRe(lines), outIm(lines);
    ASSERT_TRUE(CMatFFT::XfrRfft(re.data(), im.data(), n, outRe.data(), outIm.data(), lines));
    // Unscaled lines are n/2 times the amplitudes (n times for line 0).
    for (size_t k = 1; k < lines; ++k) {
        ASSERT_NEAR(outRe[k], b.re[k] * static_cast<double>(n) / 2, LineTolerance(n, 1.0) * n * n);
        ASSERT_NEAR(outIm[k], b.im[k] * static_cast<double>(n) / 2, LineTolerance(n, 1.0) * n * n);
    }
    Vec back(n), backIm(n);
    ASSERT_TRUE(CMatFFT::XfrIfft(back.data(), backIm.data(), n, outRe.data(), outIm.data(), lines));
    const double scale = std::sqrt(static_cast<double>(n));
    EXPECT_LE(MaxDiff(back.data(), b.x.data(), n), 2 * LineTolerance(n, scale) * static_cast<double>(lines));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatFftRoundTrip, ::testing::Values(1, 2, 4, 8, 32, 128, 512, 1024, 2048));

TEST(MatFftRoundTrip, InverseMayWriteOverItsOwnLines)
{
    // The lines may be handed in the very arrays that receive the frame.
    const size_t n = 256;
    const size_t lines = 100;
    const BandLimited b = MakeBandLimited(n, lines, 3);
    Vec re(n, 0.0), im(n, 0.0);
    std::copy(b.re.begin(), b.re.end(), re.begin());
    std::copy(b.im.begin(), b.im.end(), im.begin());
    ASSERT_TRUE(CMatFFT::WaveIfft(re.data(), im.data(), n, re.data(), im.data(), lines));
    EXPECT_LE(MaxDiff(re.data(), b.x.data(), n), LineTolerance(n, 16) * lines);
}

TEST(MatFftRoundTrip, ForwardIgnoresTheImaginaryInput)
{
    const size_t n = 512;
    const Vec x = RandomFrame(n, 21);
    Vec re1 = x, im1(n, 0.0), re2 = x, im2 = RandomFrame(n, 22, 1e6);
    Vec o1r(n), o1i(n), o2r(n), o2i(n);
    ASSERT_TRUE(CMatFFT::XfrRfft(re1.data(), im1.data(), n, o1r.data(), o1i.data(), n));
    ASSERT_TRUE(CMatFFT::XfrRfft(re2.data(), im2.data(), n, o2r.data(), o2i.data(), n));
    EXPECT_EQ(o1r, o2r);
    EXPECT_EQ(o1i, o2i);
    // The full transform of a real frame is Hermitian: line n-k is the conjugate of line k.
    for (size_t k = 1; k < n; ++k) {
        EXPECT_EQ(o1r[n - k], o1r[k]);
        EXPECT_EQ(o1i[n - k], -o1i[k]);
    }
}

// --- The fast transform against the reference -----------------------------------------------

class MatFftAgainstReference : public ::testing::TestWithParam<size_t> {};

// Both transforms do the same arithmetic in a different order; their difference is bounded by
// twice the rounding bound of one, relative to the largest output (1e-12 relative at worst).
TEST_P(MatFftAgainstReference, ComplexCoreAgreesBothWays)
{
    const size_t n = GetParam();
    for (bool inverse : {false, true}) {
        Vec re1 = RandomFrame(n, 31), im1 = RandomFrame(n, 32);
        Vec re2 = re1, im2 = im1;
        ASSERT_TRUE(CMatFFTTestAccess::FftCore(re1.data(), im1.data(), n, inverse));
        ASSERT_TRUE(CMatFFTReference::FftCore(re2.data(), im2.data(), n, inverse));
        const double scale = std::max(MaxAbs(re2), MaxAbs(im2));
        const double tol = std::min(1e-12, 2 * LineTolerance(n, 1.0)) * scale;
        EXPECT_LE(MaxDiff(re1.data(), re2.data(), n), tol) << (inverse ? "inverse" : "forward");
        EXPECT_LE(MaxDiff(im1.data(), im2.data(), n), tol) << (inverse ? "inverse" : "forward");
    }
}

TEST_P(MatFftAgainstReference, RealFrontEndsAgree)
{
    const size_t n = GetParam();
    const Vec x = RandomFrame(n, 41);
    const size_t lines = std::min(n, n / 2 + 1);
    {
        Vec w1(n), r1(lines), i1(lines), w2(n), r2(lines), i2(lines);
        ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), w1.data(), n, r1.data(), i1.data(), lines));
        ASSERT_TRUE(CMatFFTReference::WaveRfft(x.data(), w2.data(), n, r2.data(), i2.data(), lines));
        const double scale = std::max(MaxAbs(r2), MaxAbs(i2));
        EXPECT_LE(MaxDiff(r1.data(), r2.data(), lines), 1e-12 * scale);
        EXPECT_LE(MaxDiff(i1.data(), i2.data(), lines), 1e-12 * scale);
        EXPECT_LE(MaxDiff(w1.data(), w2.data(), n), 1e-12 * scale * static_cast<double>(n));
    }
    {
        Vec re1 = x, im1(n), re2 = x, im2(n), r1(n), i1(n), r2(n), i2(n);
        ASSERT_TRUE(CMatFFT::XfrRfft(re1.data(), im1.data(), n, r1.data(), i1.data(), n));
        ASSERT_TRUE(CMatFFTReference::XfrRfft(re2.data(), im2.data(), n, r2.data(), i2.data(), n));
        const double scale = std::max(MaxAbs(r2), MaxAbs(i2));
        EXPECT_LE(MaxDiff(re1.data(), re2.data(), n), 1e-12 * scale);
        EXPECT_LE(MaxDiff(im1.data(), im2.data(), n), 1e-12 * scale);
        EXPECT_LE(MaxDiff(r1.data(), r2.data(), n), 1e-12 * scale);
    }
    const size_t inLines = std::max<size_t>(1, n / 2);
    const Vec sr = RandomFrame(inLines, 43), si = RandomFrame(inLines, 44);
    for (bool xfr : {false, true}) {
        Vec re1(n), im1(n), re2(n), im2(n);
        auto fast = xfr ? &CMatFFT::XfrIfft : &CMatFFT::WaveIfft;
        auto ref = xfr ? &CMatFFTReference::XfrIfft : &CMatFFTReference::WaveIfft;
        ASSERT_TRUE(fast(re1.data(), im1.data(), n, sr.data(), si.data(), inLines));
        ASSERT_TRUE(ref(re2.data(), im2.data(), n, sr.data(), si.data(), inLines));
        EXPECT_LE(MaxDiff(re1.data(), re2.data(), n), 1e-12 * MaxAbs(re2)) << (xfr ? "XfrIfft" : "WaveIfft");
        // The reference leaves rounding residue in im; the fast inverse leaves exact zeros.
        EXPECT_LE(MaxAbs(im2), 1e-12 * MaxAbs(re2));
        EXPECT_EQ(MaxAbs(im1), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatFftAgainstReference,
                         ::testing::Values(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192,
                                           16384, 32768, 65536, 131072),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(MatFftAgainstReference, CoreAgreesWithDirectTransform)
{
    // Independent of both: a direct DFT in long double of a random complex frame.
    const size_t n = 256;
    const Vec xr = RandomFrame(n, 51), xi = RandomFrame(n, 52);
    Vec re = xr, im = xi;
    ASSERT_TRUE(CMatFFTTestAccess::FftCore(re.data(), im.data(), n, true));
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    double worst = 0;
    for (size_t k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        for (size_t t = 0; t < n; ++t) {
            const long double a = twoPi * static_cast<long double>(k * t % n) / n;
            sr += xr[t] * std::cos(a) - xi[t] * std::sin(a);
            si += xr[t] * std::sin(a) + xi[t] * std::cos(a);
        }
        worst = std::max(
            {worst, std::fabs(re[k] - static_cast<double>(sr)), std::fabs(im[k] - static_cast<double>(si))});
    }
    EXPECT_LE(worst, LineTolerance(n, 1.0) * n);
}

// --- Guards ---------------------------------------------------------------------------------

// Arrays of exactly the sizes the call states, filled with a marker: a guard that fails lets
// AddressSanitizer see the over-read or the marker see the write.
struct GuardCase {
    const char* name;
    int fn;  // 0 WaveRfft, 1 WaveIfft, 2 XfrRfft, 3 XfrIfft, 4 core
    size_t n, lines;
    int nullArg;  // 0 none, 1 ... 4 that argument null
};
class MatFftGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(MatFftGuard, RefusesBeforeTouchingAnything)
{
    const GuardCase& c = GetParam();
    const size_t nAlloc = std::max<size_t>(c.n, 1);
    const size_t lAlloc = std::max<size_t>(c.lines, 1);
    Vec a(nAlloc, 42.0), b(nAlloc, 42.0), d(lAlloc, 42.0), e(lAlloc, 42.0);
    double* p1 = c.nullArg == 1 ? nullptr : a.data();
    double* p2 = c.nullArg == 2 ? nullptr : b.data();
    double* p3 = c.nullArg == 3 ? nullptr : d.data();
    double* p4 = c.nullArg == 4 ? nullptr : e.data();
    bool ok = true;
    switch (c.fn) {
    case 0:
        ok = CMatFFT::WaveRfft(p1, p2, c.n, p3, p4, c.lines);
        break;
    case 1:
        ok = CMatFFT::WaveIfft(p1, p2, c.n, p3, p4, c.lines);
        break;
    case 2:
        ok = CMatFFT::XfrRfft(p1, p2, c.n, p3, p4, c.lines);
        break;
    case 3:
        ok = CMatFFT::XfrIfft(p1, p2, c.n, p3, p4, c.lines);
        break;
    default:
        ok = CMatFFTTestAccess::FftCore(p1, p2, c.n, c.lines != 0);
        break;
    }
    EXPECT_FALSE(ok);
    for (const Vec* v : {&a, &b, &d, &e})
        for (double x : *v)
            ASSERT_EQ(x, 42.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatFftGuard,
    ::testing::Values(
        GuardCase{"RfftNullWave", 0, 8, 4, 1}, GuardCase{"RfftNullWork", 0, 8, 4, 2},
        GuardCase{"RfftNullRe", 0, 8, 4, 3}, GuardCase{"RfftNullIm", 0, 8, 4, 4},
        GuardCase{"RfftZeroLength", 0, 0, 4, 0}, GuardCase{"RfftZeroLines", 0, 8, 0, 0},
        GuardCase{"RfftNotPowerOfTwo", 0, 12, 4, 0}, GuardCase{"RfftTooLong", 0, 262144, 4, 0},
        GuardCase{"RfftMoreLinesThanPoints", 0, 8, 9, 0}, GuardCase{"IfftNullRe", 1, 8, 4, 1},
        GuardCase{"IfftNullSpecIm", 1, 8, 4, 4}, GuardCase{"IfftZeroLines", 1, 8, 0, 0},
        // n/2 + 1 lines would mirror onto themselves and clear a negative range.
        GuardCase{"IfftNyquistLine", 1, 8, 5, 0}, GuardCase{"IfftLinesBeyondN", 1, 8, 12, 0},
        GuardCase{"IfftTwoLinesOfTwoPoints", 1, 2, 2, 0}, GuardCase{"IfftNotPowerOfTwo", 1, 24, 4, 0},
        GuardCase{"XfrNullIm", 2, 8, 4, 2}, GuardCase{"XfrNotPowerOfTwo", 2, 1000, 4, 0},
        GuardCase{"XfrMoreLinesThanPoints", 2, 16, 17, 0}, GuardCase{"XfrIfftNyquistLine", 3, 16, 9, 0},
        GuardCase{"XfrIfftZeroLength", 3, 0, 1, 0}, GuardCase{"CoreNotPowerOfTwo", 4, 6, 0, 0},
        GuardCase{"CoreInverseNotPowerOfTwo", 4, 6, 1, 0}, GuardCase{"CoreTooLong", 4, 262144, 0, 0},
        GuardCase{"CoreZero", 4, 0, 0, 0}, GuardCase{"CoreNullIm", 4, 8, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatFftGuard, CoreRefusesALengthWithTheTopBitSet)
{
    double re = 1, im = 1;
    EXPECT_FALSE(CMatFFTTestAccess::FftCore(&re, &im, size_t{1} << 63, false));
    EXPECT_EQ(re, 1);
}

TEST(MatFftGuard, WaveRfftRefusesOverlappingWorkArray)
{
    Vec buf(16, 1.0), re(4, 42.0), im(4, 42.0);
    EXPECT_FALSE(CMatFFT::WaveRfft(buf.data(), buf.data() + 4, 8, re.data(), im.data(), 4));
    EXPECT_EQ(re, Vec(4, 42.0));
    // Adjacent halves of one buffer are fine.
    EXPECT_TRUE(CMatFFT::WaveRfft(buf.data(), buf.data() + 8, 8, re.data(), im.data(), 4));
    EXPECT_EQ(re[0], 1.0);
}

// --- Windows ---------------------------------------------------------------------------------

TEST(MatFftWindow, HanningAtTablePoints)
{
    // With d = 2*pi/1024 every angle falls on a table point (128 points per step), so the factor
    // is 0.5 - 0.5*cos to the table's accuracy.
    const size_t n = 1024;
    Vec x(n, 2.0);
    ASSERT_TRUE(CMatFFT::WindowCore(0.5, 0.5, 0, 2 * kPi / n, n, x.data()));
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(x[i], 2.0 * (0.5 - 0.5 * std::cos(2 * kPi * i / n)), 4 * kEps) << i;
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[n / 2], 2.0);
}

TEST(MatFftWindow, HalfCosineTapersBothWays)
{
    // Falling from 1 (phase pi) and rising from 0 over m points; angles between table points are
    // quantised to the nearest of 131072 per period: error <= b * pi/131072.
    const size_t m = 100;
    const double quant = 0.5 * kPi / 131072.0;
    Vec fall(m, 1.0), rise(m, 1.0);
    ASSERT_TRUE(CMatFFT::WindowCore(0.5, 0.5, kPi, kPi / m, m, fall.data()));
    ASSERT_TRUE(CMatFFT::WindowCore(0.5, 0.5, 0, kPi / m, m, rise.data()));
    for (size_t i = 0; i < m; ++i) {
        EXPECT_NEAR(fall[i], 0.5 + 0.5 * std::cos(kPi * i / m), quant);
        EXPECT_NEAR(rise[i], 0.5 - 0.5 * std::cos(kPi * i / m), quant);
    }
    EXPECT_EQ(fall[0], 1.0);
    EXPECT_EQ(rise[0], 0.0);
}

TEST(MatFftWindow, NegativeAndHugeAnglesWrapOnTheCircle)
{
    // cos is even and periodic: the table lookup must agree for -theta and theta + 2*pi*k, even
    // when the point number no longer fits 32 bits.
    const double quant = kPi / 131072.0;
    for (double theta : {0.3, 1.7, 2.9, 4.4, 6.0}) {
        double a = 1, b = 1, c = 1;
        ASSERT_TRUE(CMatFFT::WindowCore(0, -1, -theta, 0, 1, &a));
        ASSERT_TRUE(CMatFFT::WindowCore(0, -1, theta + 2 * kPi * 1e6, 0, 1, &b));
        ASSERT_TRUE(CMatFFT::WindowCore(0, -1, theta - 2 * kPi * 1e12, 0, 1, &c));
        EXPECT_NEAR(a, std::cos(theta), quant);
        EXPECT_NEAR(b, std::cos(theta), quant + 1e-9);  // the angle itself carries ~1e-9 rounding
        EXPECT_NEAR(c, std::cos(theta), quant + 1e-3);
    }
    double x = 1;
    ASSERT_TRUE(CMatFFT::WindowCore(0.5, 0.5, std::numeric_limits<double>::infinity(), 0, 1, &x));
    EXPECT_TRUE(std::isnan(x));
}

TEST(MatFftWindow, EdgeArguments)
{
    Vec x = {1, 2, 3};
    ASSERT_TRUE(CMatFFT::WindowCore(2.5, 0, 1.0, 0.3, 3, x.data()));  // b = 0 scales by a
    EXPECT_EQ(x, (Vec{2.5, 5, 7.5}));
    EXPECT_TRUE(CMatFFT::WindowCore(0.5, 0.5, 0, 1, 0, x.data()));
    EXPECT_TRUE(CMatFFT::WindowCore(0.5, 0.5, 0, 1, 0, nullptr) == false);
    EXPECT_FALSE(CMatFFT::WindowCore(0.5, 0.5, 0, 1, 3, nullptr));
    EXPECT_EQ(x, (Vec{2.5, 5, 7.5}));
}

TEST(MatFftHelpers, CosDataAndStageCount)
{
    double c = 0, s = 0;
    ASSERT_TRUE(CMatFFT::GetCosSinI(0, 4, &c, &s));
    // Any sine table works; read one through `GetCosSinI`'s table by rebuilding its first 3/4.
    Vec table(98304);
    for (int64_t k = 0; k < 65536; ++k)
        ASSERT_TRUE(CMatFFT::GetCosSinI(k, 131072, &c, &table[static_cast<size_t>(k)]));
    for (int64_t k = 65536; k < 98304; ++k) {
        ASSERT_TRUE(CMatFFT::GetCosSinI(k, 131072, &c, &s));
        table[static_cast<size_t>(k)] = s;
    }
    EXPECT_EQ(CMatFFTTestAccess::CosData(table.data(), 0), 1.0);
    EXPECT_EQ(CMatFFTTestAccess::CosData(table.data(), kPi), -1.0);
    EXPECT_NEAR(CMatFFTTestAccess::CosData(table.data(), -kPi / 3), 0.5, kPi / 131072);
    EXPECT_TRUE(std::isnan(CMatFFTTestAccess::CosData(nullptr, 1.0)));
    EXPECT_EQ(CMatFFTTestAccess::NumStage(1024), 10);
    EXPECT_EQ(CMatFFTTestAccess::NumStage(1000), 9);
    EXPECT_EQ(CMatFFTTestAccess::NumStage(1), 0);
    EXPECT_EQ(CMatFFTTestAccess::NumStage(0), -1);
    EXPECT_EQ(CMatFFTTestAccess::NumStage(-4), -1);
}

// --- Real-time behaviour ------------------------------------------------------------------------

TEST(MatFftRealTime, TransformsAllocateNothing)
{
    const size_t n = 4096;
    const Vec x = RandomFrame(n, 61);
    Vec work(n), re(n / 2), im(n / 2), t(n), ti(n);
    ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), n / 2));  // tables ready
    j5_test::CAllocWatch watch;
    ASSERT_TRUE(CMatFFT::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), n / 2));
    ASSERT_TRUE(CMatFFT::WaveIfft(t.data(), ti.data(), n, re.data(), im.data(), n / 2));
    t = x;
    ASSERT_TRUE(CMatFFT::XfrRfft(t.data(), ti.data(), n, re.data(), im.data(), n / 2));
    ASSERT_TRUE(CMatFFT::XfrIfft(t.data(), ti.data(), n, re.data(), im.data(), n / 2));
    EXPECT_EQ(watch.Largest(), 0u);
    // The watch does see the reference's working copy.
    ASSERT_TRUE(CMatFFTReference::WaveRfft(x.data(), work.data(), n, re.data(), im.data(), n / 2));
    EXPECT_EQ(watch.Largest(), n * sizeof(double));
}

TEST(MatFftRealTime, ConcurrentFirstUseSeesCompleteTables)
{
    // Each test runs in its own process, so here the tables are still empty: several threads make
    // the process's first transforms at the same moment and must all get the right spectrum.
    const size_t n = 2048;
    Vec x(n);
    for (size_t t = 0; t < n; ++t)
        x[t] = std::cos(2 * kPi * 100 * static_cast<double>(t) / n);
    std::atomic<int> ready{0};
    std::vector<Vec> results(8, Vec(n / 2));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            Vec work(n), im(n / 2);
            ready.fetch_add(1);
            while (ready.load() < static_cast<int>(results.size())) {
            }
            CMatFFT::WaveRfft(x.data(), work.data(), n, results[i].data(), im.data(), n / 2);
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (const Vec& r : results) {
        EXPECT_NEAR(r[100], 1.0, LineTolerance(n, 1.0));
        EXPECT_NEAR(r[99], 0.0, LineTolerance(n, 1.0));
    }
}

}  // namespace
