#include "common/tests/dsp_test_util.h"
#include "j5_mat/j5_mat_mfil.h"
#include "j5_mat/tests/j5_mat_mfil_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::j5_mat::CJ5MatMfil;
using j5_plus::j5_mat::CJ5MatMfilTestAccess;

using Arr = CDataArrayFloatT<double>;

Arr ToArr(const std::vector<double>& a)
{
    Arr out;
    (void)out.SetSize(a.size(), a.data());
    return out;
}

std::vector<double> TakeAll(CJ5MatMfil& mfil)
{
    Arr out;
    (void)out.SetSize(mfil.GetOutputPointNum());
    if (out.empty())
        return {};
    EXPECT_EQ(mfil.GetOutputWaveData(&out, 0, 0), out.size());
    return std::vector<double>(out.begin(), out.end());
}

std::vector<double> Random(size_t n, uint32_t seed)
{
    return j5_test::RandomSignal(n, seed);
}

// An analysis rate for each planned ratio (normal table), with its plan's delay D.
struct RatioCase {
    const char* name;
    double dFsamp;
    bool bHighRate;
    int64_t iRatio;
    int64_t iDelay;
};

class J5MatMfilPlan : public ::testing::TestWithParam<RatioCase> {};

TEST_P(J5MatMfilPlan, RatioDelayAndTailFollowTheTables)
{
    const RatioCase& rc = GetParam();
    EXPECT_EQ(CJ5MatMfil::GetMfilRatio(rc.dFsamp, rc.bHighRate), rc.iRatio);
    const CJ5MatMfil mfil(rc.dFsamp, true, 64, false, rc.bHighRate);
    EXPECT_EQ(mfil.GetMfilRatio(), rc.iRatio);
    EXPECT_EQ(mfil.GetMfilDelayPointNum(), rc.iDelay);
    EXPECT_EQ(mfil.IsAddLastsAvl(), rc.iDelay > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, J5MatMfilPlan,
    ::testing::Values(
        RatioCase{"Fs102400PassesThrough", 102400.0, false, 1, 0},
        RatioCase{"Fs5120Normal", 5120.0, false, 1, 0},
        RatioCase{"Fs5000RoundsUpToTheRow4096", 5000.0, false, 2, 18},
        RatioCase{"JustBelow5120", 5119.985, false, 2, 18},
        RatioCase{"WithinTheHundredthOf5120", 5119.995, false, 1, 0},
        RatioCase{"Fs2048", 2048.0, false, 4, 37}, RatioCase{"Fs1024", 1024.0, false, 5, 46},
        RatioCase{"Fs512", 512.0, false, 10, 106}, RatioCase{"Fs256", 256.0, false, 20, 201},
        RatioCase{"Fs204_8", 204.8, false, 25, 246}, RatioCase{"Fs128", 128.0, false, 40, 441},
        RatioCase{"Fs102_4", 102.4, false, 50, 546}, RatioCase{"Fs81_92", 81.92, false, 100, 1021},
        RatioCase{"BelowTheTables", 10.0, false, 100, 1021}, RatioCase{"HighRate25600", 25600.0, true, 2, 18},
        RatioCase{"HighRate8192", 8192.0, true, 5, 46}, RatioCase{"HighRate5120", 5120.0, true, 10, 106},
        RatioCase{"HighRate1024", 1024.0, true, 40, 441}, RatioCase{"HighRate409_6", 409.6, true, 100, 1021},
        RatioCase{"HighRateBelow409_6", 300.0, true, 100, 1021}),
    [](const auto& info) { return std::string(info.param.name); });

// The planned ratios with an analysis rate that yields each; 8 and 16 have no table row.
const double kRatioRates[] = {5000.0, 2048.0, 1024.0, 512.0, 256.0, 204.8, 128.0, 102.4, 81.92};

TEST(J5MatMfil, RatioOnePassesSamplesUnchanged)
{
    const std::vector<double> a = Random(300, 1);
    for (bool bInterp : {false, true}) {
        CJ5MatMfil mfil(102400.0, bInterp, a.size(), false, false);
        ASSERT_TRUE(mfil.SetInputWaveData(ToArr(a), 0, 0, true));
        EXPECT_EQ(TakeAll(mfil), a) << (bInterp ? "interpolator" : "decimator");
    }
    CJ5MatMfil dec(102400.0, false, 8, false, false);
    Arr out;
    (void)out.SetSize(4, 7.0);
    EXPECT_TRUE(dec.GetAddPointData(&out, 0));
    EXPECT_EQ(out[0], 7.0) << "no tail to write";
}

// A decimator keeps every R-th sample unfiltered with the pick family, and its outputs line
// up with inputs k·R exactly: the delay of the cascade is compensated. Fed N·R samples and
// its tail, it has delivered exactly N.
TEST(J5MatMfil, PickingDecimatorKeepsEveryRthSampleInPlace)
{
    for (double fs : kRatioRates) {
        CJ5MatMfil mfil(fs, false, 4096, true, false);
        const int64_t r = mfil.GetMfilRatio();
        const size_t n = 40;
        const std::vector<double> a = Random(n * static_cast<size_t>(r), 2);
        ASSERT_TRUE(mfil.SetInputWaveData(ToArr(a), 0, 0, false));
        std::vector<double> out = TakeAll(mfil);
        const int64_t tail = (mfil.GetMfilDelayPointNum() + r - 1) / r;
        EXPECT_LE(out.size(), n) << fs;
        EXPECT_GE(out.size() + static_cast<size_t>(tail), n) << fs;
        Arr rest;
        (void)rest.SetSize(static_cast<uint64_t>(tail), -99.0);
        ASSERT_TRUE(mfil.GetAddPointData(&rest, 0));
        for (size_t i = 0; out.size() < n; ++i)
            out.push_back(rest[i]);
        for (size_t k = 0; k < n; ++k)
            ASSERT_EQ(out[k], a[k * static_cast<size_t>(r)]) << "fs " << fs << " output " << k;
    }
}

// The hold family repeats each sample R times, aligned with the board samples it stands for.
TEST(J5MatMfil, HoldingInterpolatorRepeatsEachSampleRTimes)
{
    for (double fs : kRatioRates) {
        CJ5MatMfil mfil(fs, true, 64, true, false);
        const size_t r = static_cast<size_t>(mfil.GetMfilRatio());
        const std::vector<double> a = Random(64, 3);
        ASSERT_TRUE(mfil.SetInputWaveData(ToArr(a), 0, 0, true));
        const std::vector<double> out = TakeAll(mfil);
        ASSERT_GE(out.size(), a.size() * r) << fs;
        for (size_t k = 0; k < a.size() * r; ++k)
            ASSERT_DOUBLE_EQ(out[k], a[k / r]) << "fs " << fs << " board sample " << k;
        for (size_t k = a.size() * r; k < out.size(); ++k)
            EXPECT_EQ(out[k], 0.0) << "the flushed tail holds the zeros fed after the block";
    }
}

// The interpolator evaluates only the non-zero products of the zero-inserted stream; its output
// must be that of the full convolution, sample for sample.
TEST(J5MatMfil, InterpolatorEqualsTheZeroInsertingForm)
{
    for (double fs : kRatioRates) {
        for (bool bNoLpf : {false, true}) {
            CJ5MatMfil mfil(fs, true, 200, bNoLpf, false);
            j5_test::ZeroInsertingInterpolator ref(CJ5MatMfilTestAccess::Plan(mfil));
            const std::vector<double> a = Random(200, 4);
            ASSERT_TRUE(mfil.SetInputWaveData(ToArr(a), 0, 0, true));
            std::vector<double> expect;
            ref.Run(a.data(), a.size(), true, expect);
            const std::vector<double> got = TakeAll(mfil);
            ASSERT_EQ(got.size(), expect.size()) << fs;
            // The same products in the same order: only the zero terms are left out.
            for (size_t k = 0; k < got.size(); ++k)
                ASSERT_EQ(got[k], expect[k]) << "fs " << fs << " noLpf " << bNoLpf << " sample " << k;
        }
    }
}

// A cosine of f cycles per board sample through the decimator or the interpolator. Returns the
// steady-state output (after the cascade's start) and, in `*pFirst`, the output index it starts
// at; output k stands for board sample k (interpolator) or k·R (decimator).
std::vector<double> ToneThrough(double fs, bool bInterp, double f, size_t nOut, size_t* pFirst)
{
    CJ5MatMfil probe(fs, bInterp, 0, false, false);
    const size_t r = static_cast<size_t>(probe.GetMfilRatio());
    const size_t d = static_cast<size_t>(probe.GetMfilDelayPointNum());
    const size_t first = bInterp ? 2 * d + r : 2 * d / r + 2;
    const size_t nIn = bInterp ? (first + nOut) / r + d / r + 2 : (first + nOut + d / r + 2) * r;
    const double fIn = bInterp ? f * static_cast<double>(r) : f;
    std::vector<double> a(nIn);
    for (size_t i = 0; i < nIn; ++i)
        a[i] = std::cos(2.0 * std::numbers::pi * fIn * static_cast<double>(i));
    CJ5MatMfil mfil(fs, bInterp, nIn, false, false);
    EXPECT_TRUE(mfil.SetInputWaveData(ToArr(a), 0, 0, false));
    std::vector<double> out = TakeAll(mfil);
    EXPECT_GE(out.size(), first + nOut);
    out.resize(first + nOut);
    *pFirst = first;
    return std::vector<double>(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

// Least-squares amplitude and phase of y[i] ≈ A·cos(2π·f·(i0 + i) + φ).
void FitCos(const std::vector<double>& y, size_t i0, double f, double* pAmp, double* pPhase)
{
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double ph = 2.0 * std::numbers::pi * f * static_cast<double>(i0 + i);
        const double c = std::cos(ph);
        const double s = std::sin(ph);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        yc += y[i] * c;
        ys += y[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (yc * ss - ys * cs) / det;  // y ≈ a·cos + b·sin
    const double b = (ys * cc - yc * cs) / det;
    *pAmp = std::hypot(a, b);
    *pPhase = std::atan2(-b, a);
}

// Pass band: a tone below 0.8 × the analysis Nyquist frequency comes out of either direction
// with the cascade's amplitude at that frequency, which lies within the stages' ripple of 1,
// and with no phase shift: with its delay compensated the linear-phase cascade has zero phase.
TEST(J5MatMfil, PassBandTonesKeepAmplitudeWithinRippleAndZeroPhase)
{
    for (double fs : kRatioRates) {
        const CJ5MatMfil probe(fs, false, 0, false, false);
        const auto& plan = CJ5MatMfilTestAccess::Plan(probe);
        const double r = static_cast<double>(plan.m_iRatio);
        const double ripple = std::pow(10.0, 0.05 * static_cast<double>(plan.m_iStageNum) / 20.0);
        for (double rel : {0.1, 0.5, 0.8}) {
            const double f = rel * 0.5 / r;  // cycles per board sample
            const double expect = j5_test::CascadeAmplitude(plan, f);
            ASSERT_GT(expect, 1.0 / ripple);
            ASSERT_LT(expect, ripple);
            for (bool bInterp : {false, true}) {
                SCOPED_TRACE("fs " + std::to_string(fs) + " at " + std::to_string(rel) +
                             (bInterp ? " interpolating" : " decimating"));
                size_t first = 0;
                const std::vector<double> y = ToneThrough(fs, bInterp, f, 400, &first);
                double amp = 0.0;
                double phase = 0.0;
                FitCos(y, first, bInterp ? f : f * r, &amp, &phase);
                // Decimating a tone below the output Nyquist frequency is exact. The
                // interpolator adds images at least 48 dB (0.4 %) down; a fit over 400 samples
                // sees them only through their leakage, well below that.
                EXPECT_NEAR(amp, expect, bInterp ? 4e-3 : 1e-9);
                EXPECT_NEAR(phase, 0.0, bInterp ? 4e-3 : 1e-9);
            }
        }
    }
}

// Stop band: tones that the decimation folds into the analysis band (below 0.8 × its Nyquist
// frequency) are at least 58 dB down through one stage, and at least 48 dB through a cascade,
// whose stages near the board guard only what would fold into the sharp stage's band. Checked
// on a dense grid through the cascade's folding, and by running the worst tones of each plan
// through the filter itself.
TEST(J5MatMfil, TonesFoldingIntoTheBandAreSuppressed)
{
    for (double fs : kRatioRates) {
        const CJ5MatMfil probe(fs, false, 0, false, false);
        const auto& plan = CJ5MatMfilTestAccess::Plan(probe);
        const double r = static_cast<double>(plan.m_iRatio);
        const double nyqOut = 0.5 / r;
        const double limit = std::pow(10.0, (plan.m_iStageNum == 1 ? -58.0 : -48.0) / 20.0);
        std::vector<std::pair<double, double>> worst;  // amplitude, frequency
        for (double f = 1.2 * nyqOut; f <= 0.5; f += 1e-5) {
            const double fold = std::fabs(f * r - std::round(f * r)) / r;
            if (fold <= 0.8 * nyqOut)
                worst.emplace_back(j5_test::FoldedCascadeAmplitude(plan, f), f);
        }
        std::sort(worst.rbegin(), worst.rend());
        ASSERT_FALSE(worst.empty());
        EXPECT_LE(worst.front().first, limit) << "fs " << fs << ": " << 20.0 * std::log10(worst.front().first)
                                              << " dB at " << worst.front().second;
        for (size_t i = 0; i < 3 && i < worst.size(); ++i) {
            size_t first = 0;
            const std::vector<double> y = ToneThrough(fs, false, worst[i].second, 300, &first);
            const double fold = std::fabs(worst[i].second * r - std::round(worst[i].second * r));
            double amp = 0.0;
            double phase = 0.0;
            FitCos(y, first, fold, &amp, &phase);
            EXPECT_NEAR(amp, worst[i].first, 1e-9) << "fs " << fs << " tone " << worst[i].second;
        }
    }
}

// Decimate, then interpolate back: a signal inside the analysis band returns in place (no
// delay left over) within what the two passes' ripple and suppression allow. Each pass keeps
// the band within ±0.05 dB per stage of 1, and the images and aliases are at least 48 dB down.
TEST(J5MatMfil, DecimateThenInterpolateReturnsABandLimitedSignal)
{
    for (double fs : kRatioRates) {
        CJ5MatMfil dec(fs, false, 0, false, false);
        const auto& plan = CJ5MatMfilTestAccess::Plan(dec);
        const size_t r = static_cast<size_t>(plan.m_iRatio);
        const size_t nLow = 600;
        const size_t n = nLow * r;
        std::mt19937 gen(5);
        std::uniform_real_distribution<double> ph(0.0, 2.0 * std::numbers::pi);
        std::vector<double> a(n, 0.0);
        for (int t = 0; t < 6; ++t) {
            const double f = (0.05 + 0.13 * t) * 0.5 / static_cast<double>(r);  // up to 0.7 × Nyquist
            const double p = ph(gen);
            for (size_t i = 0; i < n; ++i)
                a[i] += std::cos(2.0 * std::numbers::pi * f * static_cast<double>(i) + p) / 6.0;
        }
        dec.SetMfilParam(fs, false, n, false, false);
        ASSERT_TRUE(dec.SetInputWaveData(ToArr(a), 0, 0, false));
        std::vector<double> low = TakeAll(dec);
        Arr tail;
        (void)tail.SetSize(static_cast<uint64_t>(plan.m_iAddLastsLow));
        ASSERT_TRUE(dec.GetAddPointData(&tail, 0));
        low.insert(low.end(), tail.begin(), tail.end());
        low.resize(nLow);

        CJ5MatMfil inter(fs, true, nLow, false, false);
        ASSERT_TRUE(inter.SetInputWaveData(ToArr(low), 0, 0, true));
        const std::vector<double> back = TakeAll(inter);
        ASSERT_GE(back.size(), n);

        // Away from both ends, where the block starts and stops from silence.
        const size_t edge = 4 * static_cast<size_t>(plan.m_iDelayPoints) + r;
        double err = 0.0;
        double sig = 0.0;
        for (size_t i = edge; i < n - edge; ++i) {
            err += (back[i] - a[i]) * (back[i] - a[i]);
            sig += a[i] * a[i];
        }
        const double gain = std::pow(10.0, 2.0 * 0.05 * static_cast<double>(plan.m_iStageNum) / 20.0) - 1.0;
        const double leak = 2.0 * std::pow(10.0, -48.0 / 20.0);
        EXPECT_LE(std::sqrt(err / sig), gain + leak) << "fs " << fs;
    }
}

// A decimator is one stream across calls: frames of any size give what one call gives. Fed a
// constant, it outputs the constant (its DC gain) once the start has passed.
TEST(J5MatMfil, DecimatorStreamsAcrossCalls)
{
    for (double fs : {1024.0, 102.4}) {
        CJ5MatMfil whole(fs, false, 20000, false, false);
        CJ5MatMfil framed(fs, false, 20000, false, false);
        const std::vector<double> a = Random(12000, 6);
        ASSERT_TRUE(whole.SetInputWaveData(ToArr(a), 0, 0, false));
        std::vector<double> got;
        for (size_t pos = 0, len = 1; pos < a.size(); pos += len, len = len * 3 % 997 + 1) {
            const size_t n = std::min(len, a.size() - pos);
            ASSERT_TRUE(framed.SetInputWaveData(
                ToArr(std::vector<double>(a.begin() + static_cast<std::ptrdiff_t>(pos),
                                          a.begin() + static_cast<std::ptrdiff_t>(pos + n))),
                0, 0, false));
            const std::vector<double> part = TakeAll(framed);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_EQ(got, TakeAll(whole)) << fs;

        CJ5MatMfil dc(fs, false, 20000, false, false);
        ASSERT_TRUE(dc.SetInputWaveData(ToArr(std::vector<double>(12000, 1.0)), 0, 0, false));
        const std::vector<double> y = TakeAll(dc);
        const size_t settle = static_cast<size_t>(dc.GetMfilDelayPointNum() / dc.GetMfilRatio()) + 1;
        for (size_t k = settle; k < y.size(); ++k)
            ASSERT_NEAR(y[k], 1.0, 1e-3) << "fs " << fs << " output " << k;
    }
}

// n analysis samples give n·R − D board samples, and ⌈D/R⌉·R more when the tail is flushed.
TEST(J5MatMfil, InterpolatorDeliversTheBlockAndItsTail)
{
    for (double fs : kRatioRates) {
        const size_t n = 120;
        for (bool bAddLasts : {false, true}) {
            CJ5MatMfil mfil(fs, true, n, false, false);
            const int64_t r = mfil.GetMfilRatio();
            const int64_t d = mfil.GetMfilDelayPointNum();
            ASSERT_TRUE(mfil.SetInputWaveData(ToArr(Random(n, 7)), 0, 0, bAddLasts));
            const int64_t tail = bAddLasts ? (d + r - 1) / r : 0;
            EXPECT_EQ(static_cast<int64_t>(mfil.GetOutputPointNum()),
                      (static_cast<int64_t>(n) + tail) * r - d)
                << fs;
        }
    }
}

// Start and count pick the samples, wrapping at the input's end; a negative start counts from
// the end.
TEST(J5MatMfil, StartAndCountWrapOverTheInput)
{
    const std::vector<double> a = {1, 2, 3, 4, 5, 6, 7};
    struct Case {
        int64_t start;
        uint64_t count;
        std::vector<double> want;
    };
    for (const Case& c : {Case{0, 0, {1, 2, 3, 4, 5, 6, 7}}, Case{5, 4, {6, 7, 1, 2}}, Case{-2, 3, {6, 7, 1}},
                          Case{9, 2, {3, 4}}}) {
        for (bool bInterp : {false, true}) {
            CJ5MatMfil mfil(102400.0, bInterp, 16, false, false);
            ASSERT_TRUE(mfil.SetInputWaveData(ToArr(a), c.count, c.start, false));
            EXPECT_EQ(TakeAll(mfil), c.want) << "start " << c.start << " count " << c.count;
        }
    }
}

TEST(J5MatMfil, OutputIsTakenWithCountAndOffset)
{
    CJ5MatMfil mfil(102400.0, false, 12, false, false);
    ASSERT_TRUE(mfil.SetInputWaveData(ToArr({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0, 0, false));
    Arr out;
    (void)out.SetSize(5, 0.0);
    EXPECT_EQ(mfil.GetOutputWaveData(&out, 3, 0), 3u);
    EXPECT_EQ(mfil.GetOutputPointNum(), 7u);
    EXPECT_EQ(std::vector<double>(out.begin(), out.end()), (std::vector<double>{1, 2, 3, 0, 0}));

    // A negative offset counts from the end; the destination wraps.
    EXPECT_EQ(mfil.GetOutputWaveData(&out, 3, -1), 3u);
    EXPECT_EQ(std::vector<double>(out.begin(), out.end()), (std::vector<double>{5, 6, 3, 0, 4}));
    // An offset one size too far is brought back once.
    EXPECT_EQ(mfil.GetOutputWaveData(&out, 1, 7), 1u);
    EXPECT_EQ(out[2], 7.0);

    // Too small a destination takes nothing.
    Arr small;
    (void)small.SetSize(2, 0.0);
    EXPECT_EQ(mfil.GetOutputWaveData(&small, 0, 0), 0u);
    EXPECT_EQ(mfil.GetOutputPointNum(), 3u);
    EXPECT_EQ(mfil.GetOutputWaveData(nullptr, 0, 0), 0u);
    Arr empty;
    EXPECT_EQ(mfil.GetOutputWaveData(&empty, 0, 0), 0u);
    EXPECT_EQ(mfil.GetOutputPointNum(), 3u);

    // The ring wraps: more samples than its size pass through when taken in time.
    ASSERT_TRUE(mfil.SetInputWaveData(ToArr({11, 12, 13, 14, 15}), 0, 0, false));
    Arr all;
    (void)all.SetSize(mfil.GetOutputPointNum());
    EXPECT_EQ(mfil.GetOutputWaveData(&all, 0, 0), 8u);
    EXPECT_EQ(std::vector<double>(all.begin(), all.end()),
              (std::vector<double>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(mfil.GetOutputWaveData(&all, 0, 0), 0u) << "nothing left";

    mfil.Init(false);
    ASSERT_TRUE(mfil.SetInputWaveData(ToArr({1}), 0, 0, false));
    EXPECT_EQ(mfil.GetOutputPointNum(), 1u);
}

TEST(J5MatMfil, RefusesWhatItCannotConvert)
{
    CJ5MatMfil never;
    EXPECT_FALSE(never.SetInputWaveData(ToArr({1, 2}), 0, 0, false)) << "never configured";
    EXPECT_EQ(never.GetMfilRatio(), 0);
    EXPECT_FALSE(never.IsAddLastsAvl());

    CJ5MatMfil inter(1024.0, true, 16, false, false);
    EXPECT_FALSE(inter.SetInputWaveData(Arr(), 0, 0, true));
    Arr out;
    (void)out.SetSize(16);
    EXPECT_FALSE(inter.GetAddPointData(&out, 0)) << "an interpolator flushes through bAddLasts";

    CJ5MatMfil dec(1024.0, false, 16, false, false);
    EXPECT_FALSE(dec.SetInputWaveData(Arr(), 0, 0, false));
    EXPECT_FALSE(dec.GetAddPointData(&out, -1));
    EXPECT_FALSE(dec.GetAddPointData(nullptr, 0));
    Arr empty;
    EXPECT_FALSE(dec.GetAddPointData(&empty, 0));
    // Samples past the array's end are dropped, not written.
    Arr two;
    (void)two.SetSize(2);
    ASSERT_TRUE(dec.SetInputWaveData(ToArr(std::vector<double>(100, 1.0)), 0, 0, false));
    EXPECT_TRUE(dec.GetAddPointData(&two, 1));
}

// Copies and moves keep configuration and pending output and restart the history; a filter
// that was never configured stays so when copied.
TEST(J5MatMfil, CopiesRestartTheirHistory)
{
    CJ5MatMfil a(1024.0, false, 4096, false, false);
    ASSERT_TRUE(a.SetInputWaveData(ToArr(Random(1000, 8)), 0, 0, false));
    const uint64_t pending = a.GetOutputPointNum();
    ASSERT_GT(pending, 0u);

    CJ5MatMfil b(a);
    EXPECT_EQ(b.GetOutputPointNum(), pending);
    EXPECT_EQ(b.GetMfilRatio(), 5);
    EXPECT_NE(a, b) << "delay lines of their own never compare equal";
    EXPECT_EQ(TakeAll(b), TakeAll(a));

    // History: the copy continues like a fresh filter, the original like a stream.
    const std::vector<double> next = Random(500, 9);
    CJ5MatMfil c(a);
    CJ5MatMfil fresh(1024.0, false, 4096, false, false);
    ASSERT_TRUE(c.SetInputWaveData(ToArr(next), 0, 0, false));
    ASSERT_TRUE(fresh.SetInputWaveData(ToArr(next), 0, 0, false));
    ASSERT_TRUE(a.SetInputWaveData(ToArr(next), 0, 0, false));
    const std::vector<double> fromCopy = TakeAll(c);
    EXPECT_EQ(fromCopy, TakeAll(fresh));
    EXPECT_NE(fromCopy, TakeAll(a));

    CJ5MatMfil moved(std::move(c));
    EXPECT_EQ(moved.GetMfilRatio(), 5);
    EXPECT_EQ(c.GetMfilRatio(), 0);  // NOLINT(bugprone-use-after-move): a moved-from filter is empty
    EXPECT_FALSE(c.SetInputWaveData(ToArr(next), 0, 0, false));
    ASSERT_TRUE(moved.SetInputWaveData(ToArr(next), 0, 0, false));
    CJ5MatMfil fresh2(1024.0, false, 4096, false, false);
    ASSERT_TRUE(fresh2.SetInputWaveData(ToArr(next), 0, 0, false));
    EXPECT_EQ(TakeAll(moved), TakeAll(fresh2));

    const CJ5MatMfil empty;
    CJ5MatMfil copyOfEmpty(a);
    copyOfEmpty = empty;
    EXPECT_EQ(copyOfEmpty.GetMfilRatio(), 0);
    EXPECT_EQ(copyOfEmpty, empty);
    EXPECT_FALSE(copyOfEmpty.SetInputWaveData(ToArr(next), 0, 0, false));
    EXPECT_EQ(a, a);
}

}  // namespace
