#include "common/mat_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kPi = std::numbers::pi;
// Half the spacing of the transform's cosine table (131072 points per period): the largest
// angle error of a table lookup.
constexpr double kTableStep = kPi / 131072;

// A short impulse response h[t] (t < 0 wraps to the end of the period).
using Taps = std::vector<std::pair<int, double>>;

// Caller buffers sized exactly as documented, so that any access outside them is an
// address-sanitizer error.
struct ConvolBuffers {
    ConvolBuffers(size_t lines, size_t nfft)
        : re(lines + 1), im(lines + 1), outRe(2 * lines + 1), outIm(2 * lines + 1),
          workRe(std::make_unique<double[]>(lines + 1)), workIm(std::make_unique<double[]>(lines + 1)),
          timeRe(std::make_unique<double[]>(2 * nfft)), timeIm(std::make_unique<double[]>(2 * nfft)),
          lines(lines), nfft(nfft)
    {
    }

    bool Run(double head, double tail, unsigned int type, double hpf = 0, double lpf = 0)
    {
        return CMatCtrl::CalcConvolCoefEx(re.data(), im.data(), outRe.data(), outIm.data(), workRe.get(),
                                          workIm.get(), timeRe.get(), timeIm.get(), lines, nfft, head, tail,
                                          type, hpf, lpf);
    }

    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> outRe;
    std::vector<double> outIm;
    std::unique_ptr<double[]> workRe;
    std::unique_ptr<double[]> workIm;
    std::unique_ptr<double[]> timeRe;
    std::unique_ptr<double[]> timeIm;
    size_t lines;
    size_t nfft;
};

// H[k] = Σ h[t]·e^(−2πikt/n).
std::complex<double> Response(const Taps& h, double k, double n)
{
    std::complex<double> s = 0;
    for (const auto& [t, v] : h)
        s += v * std::polar(1.0, -2 * kPi * k * t / n);
    return s;
}

// The two half-cosine tapers: 1 at time zero, falling over `head` samples after it and over
// `tail` samples before it; 0 outside.
double Taper(int t, size_t head, size_t tail)
{
    if (t >= 0)
        return t < static_cast<int>(head) ? 0.5 + 0.5 * std::cos(kPi * t / static_cast<double>(head)) : 0.0;
    return -t <= static_cast<int>(tail) ? 0.5 + 0.5 * std::cos(kPi * t / static_cast<double>(tail)) : 0.0;
}

// Largest error of one taper factor read from the table: 0.5·|cos θq − cos θ| with |θq − θ| ≤ δ
// is at most 0.5·(|sin θ|·δ + δ²/2).
double TaperTableError(int t, size_t head, size_t tail)
{
    const double theta = kPi * t / static_cast<double>(t >= 0 ? head : tail);
    return 0.5 * (std::fabs(std::sin(theta)) * kTableStep + kTableStep * kTableStep / 2);
}

void FillResponse(ConvolBuffers& b, const Taps& h)
{
    for (size_t k = 0; k <= b.lines; ++k) {
        const std::complex<double> v = Response(h, static_cast<double>(k), static_cast<double>(b.nfft));
        b.re[k] = v.real();
        b.im[k] = v.imag();
    }
}

// g * (1 − z⁻²): no DC and no Nyquist content, so lines 0 … nfft/2 − 1 describe it exactly
// and the inverse transform gives the taps back.
const Taps kBandPassTaps = {{-1, 0.3}, {0, 1.0}, {1, 0.1}, {2, -1.0}, {3, -0.4}};

// The 2·nfft transforms see (head + tail) kept samples, each carrying about log2(nfft)·eps of
// the response's scale (Σ|h| ≈ 3) from the inverse transform; their sum over ≤ 3072 samples
// stays below 3072·10·2.2e-16·3 ≈ 2e-11 even when every rounding adds up.
constexpr double kRounding = 2e-11;

// Checks every coefficient line against the 2·nfft-point transform of the kept response
// (h[t] + offset)·taper(t), t = −tail … head − 1: `offset` is what the DC treatment adds to
// every sample of the nfft-point response. The bound adds the table error of each taper factor.
void ExpectCoefficients(const ConvolBuffers& b, const Taps& h, double offset, size_t head, size_t tail)
{
    Taps kept;
    double tableBound = 0;
    for (int t = -static_cast<int>(tail); t < static_cast<int>(head); ++t) {
        double v = offset;
        for (const auto& tap : h)
            if (tap.first == t)
                v += tap.second;
        kept.emplace_back(t, v * Taper(t, head, tail));
        tableBound += std::fabs(v) * TaperTableError(t, head, tail);
    }
    const double n2 = 2.0 * static_cast<double>(b.nfft);
    for (size_t k = 0; k <= 2 * b.lines; ++k) {
        const std::complex<double> e = Response(kept, static_cast<double>(k), n2);
        EXPECT_NEAR(b.outRe[k], e.real(), tableBound + kRounding) << k;
        EXPECT_NEAR(b.outIm[k], e.imag(), tableBound + kRounding) << k;
    }
}

TEST(CalcConvolCoefEx, KnownResponseComesBackAsItsTaperedImpulseResponse)
{
    const size_t nfft = 1024;
    const size_t lines = nfft / 2 - 1;
    ConvolBuffers b(lines, nfft);
    FillResponse(b, kBandPassTaps);
    // Head and tail each short of the taps of the other side, so that each tap is kept once.
    const double headRatio = 0.75;
    const double tailRatio = 0.25;
    const size_t head = 768;
    const size_t tail = 256;
    ASSERT_TRUE(b.Run(headRatio, tailRatio, 0));

    ExpectCoefficients(b, kBandPassTaps, 0, head, tail);

    double tableBound = 0;
    double taperBound = 0;
    for (const auto& [t, v] : kBandPassTaps) {
        tableBound += std::fabs(v) * TaperTableError(t, head, tail);
        taperBound += std::fabs(v) * (1 - Taper(t, head, tail));
    }
    // Every other coefficient line lies on the response's own grid and gives the response
    // back, short only of what the tapers take from the taps.
    for (size_t k = 0; k <= lines; ++k) {
        EXPECT_NEAR(b.outRe[2 * k], b.re[k], taperBound + tableBound + kRounding) << k;
        EXPECT_NEAR(b.outIm[2 * k], b.im[k], taperBound + tableBound + kRounding) << k;
    }
    EXPECT_LT(taperBound, 1e-4);
}

TEST(CalcConvolCoefEx, ShortWindowsKeepOnlyTheTaperedTaps)
{
    // Head 4 and tail 2 samples: t = 3 keeps 0.5 + 0.5·cos(3π/4), t = −1 keeps 0.5, t = −2 is
    // cut to 0 by the tail taper's first point.
    const size_t nfft = 256;
    const size_t lines = nfft / 2 - 1;
    ConvolBuffers b(lines, nfft);
    FillResponse(b, kBandPassTaps);
    ASSERT_TRUE(b.Run(4.0 / 256, 2.0 / 256, 0));
    ExpectCoefficients(b, kBandPassTaps, 0, 4, 2);

    // No head and no tail keep nothing.
    ASSERT_TRUE(b.Run(0, 0, 0));
    for (size_t k = 0; k <= 2 * lines; ++k) {
        EXPECT_EQ(b.outRe[k], 0) << k;
        EXPECT_EQ(b.outIm[k], 0) << k;
    }
}

TEST(CalcConvolCoefEx, DcTreatmentFollowsTheTypeAndTheHighPass)
{
    // h has DC 2.5 and no Nyquist content. Replacing the DC line D by D' adds (D' − D)/nfft to
    // every sample of the response: type 0 adds −2.5/nfft, type 1 (line 1's real part L₁ as
    // DC) adds (L₁ − 2.5)/nfft. Up to 1.5 lines no high-pass applies and type 1 stays.
    const size_t nfft = 64;
    const size_t lines = nfft / 2 - 1;
    const Taps h = {{0, 1.0}, {1, 0.5}, {2, 0.25}, {3, 0.75}};
    const double dc = 2.5;
    const double line1 = Response(h, 1, nfft).real();
    const size_t head = 32;
    const size_t tail = 16;
    for (const double hpf : {0.0, 1.5}) {
        ConvolBuffers b0(lines, nfft);
        FillResponse(b0, h);
        ASSERT_TRUE(b0.Run(0.5, 0.25, 0, hpf));
        ExpectCoefficients(b0, h, -dc / nfft, head, tail);
        ConvolBuffers b1(lines, nfft);
        FillResponse(b1, h);
        ASSERT_TRUE(b1.Run(0.5, 0.25, 1, hpf));
        ExpectCoefficients(b1, h, (line1 - dc) / nfft, head, tail);
    }

    // From 2 lines on the high-pass applies and type 1 behaves as type 0.
    ConvolBuffers b0(lines, nfft);
    FillResponse(b0, h);
    ASSERT_TRUE(b0.Run(0.5, 0.25, 0, 2));
    ConvolBuffers b1(lines, nfft);
    FillResponse(b1, h);
    ASSERT_TRUE(b1.Run(0.5, 0.25, 1, 2));
    EXPECT_EQ(b1.outRe, b0.outRe);
    EXPECT_EQ(b1.outIm, b0.outIm);
    ConvolBuffers bNoHpf(lines, nfft);
    FillResponse(bNoHpf, h);
    ASSERT_TRUE(bNoHpf.Run(0.5, 0.25, 0));
    EXPECT_NE(b0.outRe, bNoHpf.outRe);
}

TEST(CalcConvolCoefEx, Type2RemovesTheOffsetThatZeroingDcLeaves)
{
    // h = δ[t] + δ[t−1] has DC 2 and no Nyquist content. Zeroing DC spreads −2/nfft over the
    // whole response; type 2 measures it at the response's end and takes it away again, so
    // the coefficients are those of the tapered taps alone.
    const size_t nfft = 256;
    const size_t lines = nfft / 2 - 1;
    const Taps h = {{0, 1.0}, {1, 1.0}};
    const size_t head = 64;
    for (const double tailRatio : {0.25, 0.0}) {
        const size_t tail = static_cast<size_t>(std::floor(nfft * tailRatio + 0.5));
        ConvolBuffers b(lines, nfft);
        FillResponse(b, h);
        // What the time buffer held before must not matter: with no tail the mean is taken
        // from the response's last samples, not from the buffer beyond them.
        for (size_t i = 0; i < 2 * nfft; ++i)
            b.timeRe[i] = 1e9;
        ASSERT_TRUE(b.Run(64.0 / 256, tailRatio, 2));
        SCOPED_TRACE(tailRatio);
        ExpectCoefficients(b, h, 0, head, tail);
    }
    // Type 0 keeps the offset.
    ConvolBuffers b0(lines, nfft);
    FillResponse(b0, h);
    ASSERT_TRUE(b0.Run(64.0 / 256, 0.25, 0));
    ExpectCoefficients(b0, h, -2.0 / nfft, head, 64);
}

TEST(CalcConvolCoefEx, Type2WithATailLongerThanTheResponseStaysInside)
{
    // Head 0.25 and tail 1.5 response lengths fit the 2·nfft buffer; the mean stretch would
    // start before the response and is taken from its first samples instead.
    const size_t nfft = 64;
    const size_t lines = nfft / 2 - 1;
    ConvolBuffers b(lines, nfft);
    FillResponse(b, kBandPassTaps);
    ASSERT_TRUE(b.Run(0.25, 1.5, 2));
    for (size_t k = 0; k <= 2 * lines; ++k)
        ASSERT_TRUE(std::isfinite(b.outRe[k]) && std::isfinite(b.outIm[k])) << k;
}

struct BadConvol {
    const char* name;
    size_t lines;
    size_t nfft;
    double head;
    double tail;
    unsigned int type;
};

class CalcConvolCoefExRefuses : public ::testing::TestWithParam<BadConvol> {};

// Sizes and ratios that would take the transforms or the tapers outside the caller's buffers
// (all exactly their documented size) are refused before anything is written.
TEST_P(CalcConvolCoefExRefuses, InputsThatWouldLeaveTheBuffers)
{
    const BadConvol& c = GetParam();
    ConvolBuffers b(c.lines, c.nfft == 0 ? 1 : c.nfft);
    b.nfft = c.nfft;
    b.outRe[0] = 42;
    EXPECT_FALSE(b.Run(c.head, c.tail, c.type));
    EXPECT_EQ(b.outRe[0], 42);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalcConvolCoefExRefuses,
                         ::testing::Values(BadConvol{"NegativeHead", 31, 64, -0.1, 0.1, 0},
                                           BadConvol{"NegativeTail", 31, 64, 0.1, -0.1, 0},
                                           BadConvol{"NanHead", 31, 64, std::nan(""), 0.1, 0},
                                           BadConvol{"HeadAndTailLongerThanTheBuffer", 31, 64, 1.5, 0.6, 0},
                                           BadConvol{"HeadAloneLongerThanTheBuffer", 31, 64, 2.5, 0, 0},
                                           BadConvol{"TooManyLines", 32, 64, 0.5, 0.25, 0},
                                           BadConvol{"NotAPowerOfTwo", 31, 96, 0.5, 0.25, 0},
                                           BadConvol{"DoubleLengthBeyondTheTable", 31, 131072, 0.5, 0.25, 0},
                                           BadConvol{"NoLength", 0, 0, 0.5, 0.25, 0},
                                           BadConvol{"DcFromALineThatIsNotThere", 0, 4, 0.5, 0.25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalcConvolCoefEx, RefusesNullPointers)
{
    ConvolBuffers b(3, 8);
    double* const ptrs[] = {b.re.data(),    b.im.data(),    b.outRe.data(), b.outIm.data(),
                            b.workRe.get(), b.workIm.get(), b.timeRe.get(), b.timeIm.get()};
    for (size_t skip = 0; skip < 8; ++skip) {
        double* p[8];
        for (size_t i = 0; i < 8; ++i)
            p[i] = i == skip ? nullptr : ptrs[i];
        EXPECT_FALSE(
            CMatCtrl::CalcConvolCoef(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 3, 8, 0.5, 0.25, 0))
            << skip;
    }
    EXPECT_TRUE(CMatCtrl::CalcConvolCoef(ptrs[0], ptrs[1], ptrs[2], ptrs[3], ptrs[4], ptrs[5], ptrs[6],
                                         ptrs[7], 3, 8, 0.5, 0.25, 0));
}

CDataArrayMtxCplxT<double> Matrix(size_t rows, size_t cols, size_t n, bool complex = true)
{
    CDataArrayMtxCplxT<double> m;
    EXPECT_TRUE(m.Create(complex, rows, cols, n, 1));
    return m;
}

// Fills element (r, c) with a response that differs per element.
void FillMatrix(CDataArrayMtxCplxT<double>& m, size_t lines, size_t nfft)
{
    for (size_t r = 0; r < m.GetRow(); ++r) {
        for (size_t c = 0; c < m.GetCol(); ++c) {
            const Taps h = {
                {0, 1.0 + static_cast<double>(r)}, {1, 0.5 * static_cast<double>(c + 1)}, {2, -0.3}};
            CDataArrayCplxT<double>* e = m.GetElmPtr(r, c);
            for (size_t k = 0; k <= lines; ++k) {
                const std::complex<double> v = Response(h, static_cast<double>(k), static_cast<double>(nfft));
                e->GetReal()[k] = v.real();
                e->GetImag()[k] = v.imag();
            }
        }
    }
}

TEST(CalcConvolCoefMtxpEx2, EachElementTakesTheStricterFilterOfItsRowAndColumn)
{
    const size_t nfft = 128;
    const size_t lines = 50;
    CDataArrayMtxCplxT<double> in = Matrix(2, 1, lines + 1);
    FillMatrix(in, lines, nfft);
    CDataArrayMtxCplxT<double> out = Matrix(2, 1, 2 * lines + 1);
    std::vector<double> workRe(lines + 1);
    std::vector<double> workIm(lines + 1);
    std::vector<double> timeRe(2 * nfft);
    std::vector<double> timeIm(2 * nfft);
    const double rowHpf[] = {3, 5};
    const double colHpf[] = {4};
    const double rowLpf[] = {100, 80};
    const double colLpf[] = {40};
    ASSERT_TRUE(CMatCtrl::CalcConvolCoefMtxpEx2(in, &out, workRe.data(), workIm.data(), timeRe.data(),
                                                timeIm.data(), lines, nfft, 0.5, 0.25, 1, rowHpf, rowLpf,
                                                colHpf, colLpf));
    // (0, 0): high-pass max(3, 4) = 4, low-pass min(100, 40) = 40; (1, 0): 5 and 40.
    const std::pair<double, double> expected[] = {{4, 40}, {5, 40}};
    for (size_t r = 0; r < 2; ++r) {
        std::vector<double> oRe(2 * lines + 1);
        std::vector<double> oIm(2 * lines + 1);
        const CDataArrayCplxT<double>* src = in.GetElmPtr(r, 0);
        ASSERT_TRUE(CMatCtrl::CalcConvolCoefEx(src->GetReal().data(), src->GetImag().data(), oRe.data(),
                                               oIm.data(), workRe.data(), workIm.data(), timeRe.data(),
                                               timeIm.data(), lines, nfft, 0.5, 0.25, 1, expected[r].first,
                                               expected[r].second));
        const CDataArrayCplxT<double>* dst = out.GetElmPtr(r, 0);
        EXPECT_EQ(std::vector<double>(dst->GetReal().begin(), dst->GetReal().end()), oRe) << r;
        EXPECT_EQ(std::vector<double>(dst->GetImag().begin(), dst->GetImag().end()), oIm) << r;
    }

    // The plain matrix form is the same with one filter pair for every element.
    CDataArrayMtxCplxT<double> out2 = Matrix(2, 1, 2 * lines + 1);
    ASSERT_TRUE(CMatCtrl::CalcConvolCoefMtxpEx(in, &out2, workRe.data(), workIm.data(), timeRe.data(),
                                               timeIm.data(), lines, nfft, 0.5, 0.25, 1, 5, 40));
    EXPECT_EQ(
        std::vector<double>(out2.GetElmPtr(1, 0)->GetReal().begin(), out2.GetElmPtr(1, 0)->GetReal().end()),
        std::vector<double>(out.GetElmPtr(1, 0)->GetReal().begin(), out.GetElmPtr(1, 0)->GetReal().end()));

    EXPECT_FALSE(CMatCtrl::CalcConvolCoefMtxpEx2(in, &out, workRe.data(), workIm.data(), timeRe.data(),
                                                 timeIm.data(), lines, nfft, 0.5, 0.25, 1, rowHpf, nullptr,
                                                 colHpf, colLpf));
    EXPECT_FALSE(CMatCtrl::CalcConvolCoefMtxpEx(in, nullptr, workRe.data(), workIm.data(), timeRe.data(),
                                                timeIm.data(), lines, nfft, 0.5, 0.25, 1, 0, 0));
}

TEST(CalcConvolCoefMtxpEx, RefusesElementsTooShortForTheLinesAndForeignShapes)
{
    const size_t nfft = 64;
    const size_t lines = 20;
    std::vector<double> workRe(lines + 1);
    std::vector<double> workIm(lines + 1);
    std::vector<double> timeRe(2 * nfft);
    std::vector<double> timeIm(2 * nfft);
    auto run = [&](const CDataArrayMtxCplxT<double>& in, CDataArrayMtxCplxT<double>& out) {
        return CMatCtrl::CalcConvolCoefMtxpEx(in, &out, workRe.data(), workIm.data(), timeRe.data(),
                                              timeIm.data(), lines, nfft, 0.5, 0.25, 0, 0, 0);
    };
    CDataArrayMtxCplxT<double> in = Matrix(1, 2, lines + 1);
    FillMatrix(in, lines, nfft);
    CDataArrayMtxCplxT<double> out = Matrix(1, 2, 2 * lines + 1);
    ASSERT_TRUE(run(in, out));

    // Responses one line short, or coefficient elements one line short: each would be read
    // or written one value past its end.
    CDataArrayMtxCplxT<double> shortIn = Matrix(1, 2, lines);
    EXPECT_FALSE(run(shortIn, out));
    CDataArrayMtxCplxT<double> shortOut = Matrix(1, 2, 2 * lines);
    EXPECT_FALSE(run(in, shortOut));
    CDataArrayMtxCplxT<double> realIn = Matrix(1, 2, lines + 1, false);
    EXPECT_FALSE(run(realIn, out));
    CDataArrayMtxCplxT<double> realOut = Matrix(1, 2, 2 * lines + 1, false);
    EXPECT_FALSE(run(in, realOut));

    // An out matrix smaller than in: its accessor reports the position and the call fails.
    CDataArrayMtxCplxT<double> smallOut = Matrix(1, 1, 2 * lines + 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(run(in, smallOut));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Error] "), std::string::npos) << err;
}

TEST(MakeErrAmpl, WeighsLinesAboveTheThreshold)
{
    // |16 + 0i| against 4: sqrt(16/4) = 2; ref 0.5 is not above the threshold: 1;
    // |3 + 4i| against 1.25: sqrt(5/1.25) = 2; |0 + 9i| against 1 (not above 1): 1.
    const std::vector<double> ref = {4, 0.5, 1.25, 1};
    const std::vector<double> re = {16, 16, 3, 0};
    const std::vector<double> im = {0, 0, 4, 9};
    std::vector<double> out(4);
    ASSERT_TRUE(CMatCtrl::MakeErrAmpl(out.data(), ref.data(), re.data(), im.data(), 1.0, 4));
    EXPECT_EQ(out, (std::vector<double>{2, 1, 2, 1}));
    EXPECT_FALSE(CMatCtrl::MakeErrAmpl(nullptr, ref.data(), re.data(), im.data(), 1.0, 4));
    EXPECT_FALSE(CMatCtrl::MakeErrAmpl(out.data(), ref.data(), re.data(), nullptr, 1.0, 4));
}

}  // namespace
