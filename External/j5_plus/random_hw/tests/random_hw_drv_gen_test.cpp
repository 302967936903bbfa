#include "random_hw/random_hw_drv_gen.h"
#include "random_hw/random_hw_real_fft.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::random_hw;

// 1600 Hz at 4096 samples: 1600 lines of 1.25 Hz from line 1.
constexpr double kFs = 5120.0;
constexpr size_t kM = 4096;
constexpr size_t kL = 1600;
constexpr double kDf = kFs / kM;

CRandomHwDrvGenSetup GenSetup(int32_t iClipType = 0)
{
    CRandomHwDrvGenSetup s;
    s.iTestKind = 1;
    s.dFs = kFs;
    s.nFftSize = kM;
    s.nFirstLine = 1;
    s.nLineNum = kL;
    s.iClipType = iClipType;
    s.dClipSigma = 4.0;
    s.dClipVoltage = 10.0;
    s.dClipAbortRat = 1.2;
    s.dSoftCfIni = 4.5;
    s.dFirstLevel = 0.0;
    s.dIniDrv = 0.5;
    s.ui64RespDelay = 52;
    s.ui64BoardFrame = 410;
    s.ui64OvsRatio = 4;
    return s;
}

// A smooth amplitude spectrum: a plateau with a broad bump, zero outside lines 100 … 1400.
std::vector<double> Spectrum(double rms)
{
    std::vector<double> a(kL, 0.0);
    double sum = 0.0;
    for (size_t k = 100; k <= 1400; ++k) {
        const double x = (static_cast<double>(k) - 700.0) / 150.0;
        a[k] = 1.0 + 2.0 * std::exp(-x * x);
        sum += a[k] * a[k] / 2;
    }
    for (double& v : a)
        v *= rms / std::sqrt(sum);
    return a;
}

// n samples out of the generator in board-sized pieces, as the output stage asks for them.
std::vector<double> Draw(CRandomHwDrvGen& gen, size_t n, bool bPaused = false, bool* pLimited = nullptr,
                         bool* pOverLimit = nullptr)
{
    std::vector<double> out(n), base(103);
    size_t i = 0;
    while (i < n) {
        const size_t take = std::min<size_t>(103, n - i);
        double rms = 0.0;
        bool bLimited = false;
        bool bOver = false;
        bool bSettled = false;
        EXPECT_TRUE(gen.Generate(take, out.data() + i, base.data(), &rms, &bLimited, &bOver, &bSettled,
                                 bPaused, false));
        if (pLimited != nullptr)
            *pLimited = *pLimited || bLimited;
        if (pOverLimit != nullptr)
            *pOverLimit = bOver;
        i += take;
    }
    return out;
}

// Wilson–Hilferty quantile of χ²_ν/ν at the normal quantile z.
double Chi2Ratio(double nu, double z)
{
    const double c = 2.0 / (9.0 * nu);
    const double v = 1.0 - c + z * std::sqrt(c);
    return v * v * v;
}

TEST(RandomHwDrvGen, SetupDerivesHopRampAndSettlingFromTheRates)
{
    struct Case {
        const char* name;
        double fs;
        size_t m;
        int32_t clip;
        size_t hop;
        double rampDb;
    };
    const Case cases[] = {
        {"Fs5120M4096", 5120.0, 4096, 1, 512, 2.0},  // 20·512/5120 = 2 dB per hop
        {"Fs512M1024", 512.0, 1024, 0, 128, 2.5},    // 20·128/1024 = 2.5 dB, not 5 dB
        {"CrestControlHalvesTheOverlap", 5120.0, 4096, 2, 1024, 4.0},
    };
    for (const Case& c : cases) {
        CRandomHwDrvGenSetup s = GenSetup(c.clip);
        s.dFs = c.fs;
        s.nFftSize = c.m;
        s.nLineNum = c.m / 4;
        CRandomHwDrvGen gen;
        ASSERT_TRUE(gen.Setup(s)) << c.name;
        EXPECT_EQ(gen.GetHopSize(), c.hop) << c.name;
        EXPECT_EQ(gen.GetSegmentNum(), c.clip == 2 ? 4u : 8u) << c.name;
        EXPECT_NEAR(10 * std::log10(gen.GetRampFactor()), c.rampDb, 1e-12) << c.name;
        // ceil(ceil((52 + 16·410) / 4) / hop): the DMA ring and the response delay.
        EXPECT_EQ(gen.GetSettleHops(), (1653 + c.hop - 1) / c.hop) << c.name;
    }
    CRandomHwDrvGen gen;
    CRandomHwDrvGenSetup s = GenSetup();
    s.ui64OvsRatio = 0;
    EXPECT_FALSE(gen.Setup(s));
    s = GenSetup();
    s.nFftSize = 3000;
    EXPECT_FALSE(gen.Setup(s));
    s = GenSetup();
    s.iTestKind = 5;
    EXPECT_FALSE(gen.Setup(s));
    double out = 0.0;
    double base = 0.0;
    double rms = 0.0;
    bool b1 = false, b2 = false, b3 = false;
    EXPECT_FALSE(gen.Generate(1, &out, &base, &rms, &b1, &b2, &b3, false, false)) << "not set up";
}

// A line 100 times below its request reaches it after 10 steps of 2 dB (rounding may need an
// 11th), and the ramp reports completion at the step after, the first that changes nothing.
// A line at 0 rises from a floor below the smallest requested line, also when other lines are
// requested at 0; a line that leaves the request falls to 0 at once; band lines jump.
TEST(RandomHwDrvGen, RampStepsByTheFactorAndCompletesOnlyWhenEveryLineArrived)
{
    const double v = std::pow(10.0, 0.2);
    std::vector<double> cur{0.01, 0.0, 5.0, 1.0};
    const std::vector<double> req{1.0, 0.5, 0.0, 0.0};
    int steps = 0;
    while (!CRandomHwDrvGen::RampSpec(cur, req, {}, {}, v) && steps < 100)
        ++steps;
    EXPECT_EQ(cur, req) << "the ramp completed with lines short of their request";
    // The silent line: 8e-8 of 0.5, then 2 dB steps: 36 steps to reach 0.5.
    EXPECT_EQ(steps, 37);

    std::vector<double> one{0.01};
    const std::vector<double> target{1.0};
    int n = 0;
    while (!CRandomHwDrvGen::RampSpec(one, target, {}, {}, v))
        ++n;
    EXPECT_GE(n, 10);
    EXPECT_LE(n, 11);

    std::vector<double> bandCur{0.1, 0.1, 0.1};
    const std::vector<double> bandReq{1.0, 1.0, 1.0};
    std::vector<int64_t> oldMap{-1, -1, 0};
    const std::vector<int64_t> newMap{-1, 2, 0};
    EXPECT_FALSE(CRandomHwDrvGen::RampSpec(bandCur, bandReq, oldMap, newMap, v));
    EXPECT_DOUBLE_EQ(bandCur[0], 0.1 * v);
    EXPECT_EQ(bandCur[1], 1.0) << "its band changed";
    EXPECT_EQ(bandCur[2], 1.0) << "inside a band";
    EXPECT_EQ(oldMap[1], 2);
}

// The synthesized drive, analysed in independent frames with a power-true Hanning window, has
// the requested PSD A²/(2Δf): each line's estimate over K frames is χ²_2K/(2K) times the truth,
// so almost every line lies within the 99.9 % band of that distribution and their mean is 1.
TEST(RandomHwDrvGen, LongAverageOfTheDriveHasTheRequestedSpectrum)
{
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(GenSetup(0)));
    const std::vector<double> amp = Spectrum(1.0);
    ASSERT_TRUE(gen.SetDriveSpec(amp, {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();

    constexpr int kFrames = 200;
    CRandomHwRealFft fft;
    ASSERT_TRUE(fft.SetSize(kM));
    std::vector<double> win(kM);
    for (size_t j = 0; j < kM; ++j)
        win[j] =
            1.632993161855452 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / kM));
    std::vector<double> psd(kL, 0.0), re(kL), im(kL);
    double sumSq = 0.0;
    {
        for (int f = 0; f < kFrames; ++f) {
            // Frames one frame apart share no synthesis block: their estimates are independent.
            std::vector<double> x;
            {
                const std::vector<double> skip = Draw(gen, kM);
                x = Draw(gen, kM);
            }
            for (double v : x)
                sumSq += v * v;
            for (size_t j = 0; j < kM; ++j)
                x[j] *= win[j];
            ASSERT_TRUE(fft.Forward(x.data(), 1, kL, re.data(), im.data()));
            for (size_t k = 0; k < kL; ++k)
                psd[k] += (re[k] * re[k] + im[k] * im[k]) / 2 / kDf / kFrames;
        }
    }
    const double nu = 2.0 * kFrames;
    const double lo = Chi2Ratio(nu, -3.29);
    const double hi = Chi2Ratio(nu, 3.29);
    int outside = 0;
    int lines = 0;
    double ratioSum = 0.0;
    // Lines next to the band ends see the window's leak from one side only.
    for (size_t k = 103; k <= 1397; ++k) {
        const double want = amp[k] * amp[k] / 2 / kDf;
        const double r = psd[k] / want;
        ratioSum += r;
        ++lines;
        if (r < lo || r > hi)
            ++outside;
    }
    // 1e-3 per line, so about 1.3 of 1295 lines; adjacent lines share the window's leak.
    EXPECT_LE(outside, 6) << "lines outside the 99.9 % band [" << lo << ", " << hi << "]";
    // Mean of 1295 ratios each of deviation √(2/ν) = 0.07, at most three neighbours correlated:
    // standard error 0.07·√(3/1295) = 0.0034.
    EXPECT_NEAR(ratioSum / lines, 1.0, 4 * 0.0034);
    EXPECT_NEAR(std::sqrt(sumSq / (kFrames * kM)), 1.0, 0.02) << "the drive's rms is the spectrum's";
    EXPECT_NEAR(gen.GetDriveRms(), 1.0, 0.1);
    EXPECT_LT(psd[20], 1e-6 * amp[700] * amp[700] / 2 / kDf) << "no drive where none is requested";
}

// The drive rms the generator reports is the rms of what it sent. A narrow band in short hops
// is where an average of per-hop rms values falls short: 85 Hz of lines at 1280 Hz in hops of
// 32 samples give each hop only a few degrees of freedom, and the mean of their square roots
// lies over 4 % below the rms. The rms over the 16 hops of the history (512 samples, some 70
// degrees of freedom) lies about 0.3 % below it on average (the square root's own bias).
TEST(RandomHwDrvGen, ReportedDriveRmsIsTheRmsOfTheDriveOfANarrowBand)
{
    CRandomHwDrvGenSetup s = GenSetup(0);
    s.dFs = 1280.0;
    s.nFftSize = 256;
    s.nLineNum = 100;
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(s));
    ASSERT_EQ(gen.GetHopSize(), 32u);
    std::vector<double> amp(100, 0.0);
    for (size_t k = 3; k <= 19; ++k)  // 20 to 100 Hz, lines counted from line 1
        amp[k] = std::sqrt(2.0 / 17.0);
    ASSERT_TRUE(gen.SetDriveSpec(amp, {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    (void)Draw(gen, 4096);  // the hop history fills

    double sumSq = 0.0;
    double sumReported = 0.0;
    constexpr int kPieces = 8000;
    for (int i = 0; i < kPieces; ++i) {
        for (double v : Draw(gen, 32))
            sumSq += v * v;
        sumReported += gen.GetDriveRms();
    }
    const double rms = std::sqrt(sumSq / (32.0 * kPieces));
    EXPECT_NEAR(rms, 1.0, 0.02) << "the drive's rms is the spectrum's";
    EXPECT_NEAR(sumReported / kPieces / rms, 1.0, 0.015);
}

TEST(RandomHwDrvGen, DriveIsLimitedToTheOutputRangeAndLatchesAnAbortAboveTheClipLevel)
{
    CRandomHwDrvGenSetup s = GenSetup(0);
    s.dClipVoltage = 5.0;
    s.dClipAbortRat = 1.2;
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(s));
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(7.0), {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    bool bLimited = false;
    bool bOver = false;
    std::vector<double> x = Draw(gen, 20 * kM, true, &bLimited, &bOver);
    EXPECT_FALSE(bOver) << "not while paused";
    EXPECT_TRUE(bLimited);
    for (double v : x)
        ASSERT_LE(std::abs(v), 10.0);
    x = Draw(gen, kM, false, &bLimited, &bOver);
    EXPECT_TRUE(bOver) << "rms 7 V ≥ 1.2 × 5 V";
    x = Draw(gen, kM, true, &bLimited, &bOver);
    EXPECT_TRUE(bOver) << "the latch holds until the next reset";
    gen.Reset(false);
    EXPECT_FALSE(gen.IsOverLimit());
}

TEST(RandomHwDrvGen, SigmaClippingKeepsPeaksWithinSigmaTimesTheRms)
{
    CRandomHwDrvGenSetup s = GenSetup(1);
    s.dClipSigma = 2.5;
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(s));
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(1.0), {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    bool bLimited = false;
    const std::vector<double> x = Draw(gen, 30 * kM, false, &bLimited);
    EXPECT_TRUE(bLimited) << "Gaussian drive passes 2.5 sigma";
    double peak = 0.0;
    for (size_t i = 4 * kM; i < x.size(); ++i)
        peak = std::max(peak, std::abs(x[i]));
    EXPECT_LE(peak, 2.5 * 1.1) << "the running rms is within 10 % of 1 V";
}

// Crest-factor control: every sample stays within the peak limit, which follows the drive rms
// times the crest-factor target, and the spectrum keeps its level.
TEST(RandomHwDrvGen, CrestFactorControlKeepsEverySampleWithinThePeakLimit)
{
    CRandomHwDrvGenSetup s = GenSetup(2);
    s.dSoftCfIni = 3.5;
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(s));
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(1.0), {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    // The hand-over that refreshes the rms estimate from the spectrum: limit = 1 V × 3.5.
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(1.0), {}, true, false, 1.0, true));
    const std::vector<double> warm = Draw(gen, 4 * kM);
    const std::vector<double> x = Draw(gen, 40 * kM);
    double peak = 0.0;
    double sq = 0.0;
    for (double v : x) {
        peak = std::max(peak, std::abs(v));
        sq += v * v;
    }
    double cfAfter = 0.0;
    double limitAfter = 0.0;
    ASSERT_TRUE(gen.GetClipLimits(&limitAfter, &cfAfter));
    EXPECT_LE(peak, limitAfter * (1 + 1e-12));
    const double rms = std::sqrt(sq / static_cast<double>(x.size()));
    EXPECT_NEAR(rms, 1.0, 0.1);
    EXPECT_LE(peak / rms, cfAfter * 1.1);
    EXPECT_LT(cfAfter, 3.5 + 1.0) << "the target loosened far beyond its start";
}

// An unreachable limit (a crest-factor target below 1) cannot be met: each hop stops after its
// rounds and shift trials, raises the target by 0.1 per round, and clamps what it puts out.
TEST(RandomHwDrvGen, CrestFactorSearchStopsAtItsBound)
{
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(GenSetup(2)));
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(1.0), {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    // A target of 0.3 for a drive of 1 V rms: no block can peak below its rms, and four rounds
    // of +0.1 still leave the limit below 1 V.
    gen.SetClipLimits(0.3, 0.3);
    ASSERT_TRUE(gen.SetDriveSpec(Spectrum(1.0), {}, true, false, 1.0, true));
    const double cf0 = 0.3;
    const size_t u = gen.GetHopSize();
    bool bLimited = false;
    const std::vector<double> x = Draw(gen, u, false, &bLimited);  // exactly one hop
    EXPECT_EQ(gen.GetLastRounds(), CRandomHwDrvGen::kSoftClipMaxRounds);
    EXPECT_LE(gen.GetLastShiftTrials(), CRandomHwDrvGen::kSoftClipMaxShiftTrials);
    double cf1 = 0.0;
    double limit1 = 0.0;
    ASSERT_TRUE(gen.GetClipLimits(&limit1, &cf1));
    EXPECT_NEAR(cf1, cf0 + 0.1 * CRandomHwDrvGen::kSoftClipMaxRounds, 1e-12);
    EXPECT_TRUE(bLimited);
    for (double v : x)
        ASSERT_LE(std::abs(v), gen.GetPeakLimit() * (1 + 1e-12));

    gen.MarkEnded();
    (void)Draw(gen, u);
    EXPECT_EQ(gen.GetLastRounds(), 0) << "an ended run searches no more";
}

// p 5 % below the held limit at five hops in a row lowers the held limit by 3 %.
TEST(RandomHwDrvGen, HeldPeakLimitLowersAfterFiveLowerEstimates)
{
    CRandomHwDrvGenSetup s = GenSetup(2);
    s.dSoftCfIni = 6.0;  // every hop fits at once: nothing else moves the limit
    CRandomHwDrvGen gen;
    ASSERT_TRUE(gen.Setup(s));
    std::vector<double> amp = Spectrum(1.0);
    ASSERT_TRUE(gen.SetDriveSpec(amp, {}, false, true, 1.0, false));
    gen.Reset(false);
    gen.Prefill();
    ASSERT_TRUE(gen.SetDriveSpec(amp, {}, true, false, 1.0, true));  // refresh: held = rms × 6
    const size_t u = gen.GetHopSize();
    (void)Draw(gen, u);
    double held0 = 0.0;
    double cf = 0.0;
    ASSERT_TRUE(gen.GetClipLimits(&held0, &cf));
    EXPECT_NEAR(held0, 6.0, 1e-9);
    for (int hop = 1; hop <= 5; ++hop) {
        for (double& v : amp)
            v *= 0.95;
        ASSERT_TRUE(gen.SetDriveSpec(amp, {}, true, false, 1.0, false));
        (void)Draw(gen, u);
        double held = 0.0;
        ASSERT_TRUE(gen.GetClipLimits(&held, &cf));
        EXPECT_NEAR(held, hop < 5 ? held0 : 0.97 * held0, 1e-9) << "hop " << hop;
    }
}

// The output thread's path, through the output stage's drive-source seam, allocates nothing,
// also while a new spectrum is taken over.
TEST(RandomHwDrvGen, GenerateAllocatesNothing)
{
    for (const int32_t clip : {0, 2}) {
        CRandomHwDrvGen gen;
        ASSERT_TRUE(gen.Setup(GenSetup(clip)));
        const std::vector<double> amp = Spectrum(1.0);
        ASSERT_TRUE(gen.SetDriveSpec(amp, {}, false, true, 1.0, true));
        gen.Reset(false);
        gen.Prefill();
        std::vector<double> out(103), base(103);
        double rms = 0.0;
        bool b1 = false, b2 = false, b3 = false;
        CRandomHwDriveSource& source = gen;
        j5_test::CAllocWatch watch;
        for (int i = 0; i < 400; ++i) {
            if (i == 200)
                (void)gen.SetDriveSpec(amp, {}, true, true, 1.0, true);
            ASSERT_TRUE(
                source.Generate(out.size(), out.data(), base.data(), &rms, &b1, &b2, &b3, false, false));
        }
        EXPECT_EQ(watch.Largest(), 0u) << "clip type " << clip;
    }
}

}  // namespace
