#include "common/mat_fft.h"
#include "mxfr_func/mxfr_func.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrFunc;
using j5_plus::mxfr_func::CMxfrOpeParam;

// 1 Hz per line, 400 lines on 1024-sample blocks, band 5 … 200 Hz: band lines 5 … 200.
CMxfrOpeParam OneHertzParam(uint64_t nOut, uint64_t nInp)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(nOut, nInp);
    p.m_dDeltaF = 1.0;
    p.m_dObsFreq = 200.0;
    p.m_dObsFreqHigh = 200.0;
    p.m_dObsFreqLow = 5.0;
    p.m_uipNline = 400;
    p.m_uipNline1 = 401;
    p.m_uipNline2 = 801;
    p.m_uipNsamp = 1024;
    p.m_uipNsamp2 = 2048;
    p.m_uipNsamp4 = 4096;
    p.m_uipNsampBuf = 2048;
    p.m_uipNsampHalf = 512;
    return p;
}

constexpr uint64_t kL = 400;

std::vector<double> Amp(const CMxfrData& d, uint64_t o)
{
    const auto& a = *d.m_DrvAmp.GetElmPtr(o, 0);
    return std::vector<double>(a.begin(), a.begin() + kL + 1);
}

double Rms(const std::vector<double>& amp)
{
    double s = 0.0;
    for (size_t k = 1; k < amp.size(); ++k)
        s += amp[k] * amp[k];
    return std::sqrt(0.5 * s);
}

TEST(MxfrFuncDrv, WhiteNoiseDriveIsFlatInTheBandAtTheMeasurementLevel)
{
    CMxfrOpeParam p = OneHertzParam(1, 1);
    p.m_vctOutCh[0].m_dMeasDrv = 0.7;
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1, 5.0);
    ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
    const std::vector<double> a = Amp(d, 0);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_NEAR(Rms(a), 0.7, 1e-12);
    for (uint64_t k = 5; k <= 200; ++k)
        ASSERT_EQ(a[k], a[100]) << k;
    // 36 dB per octave outside: below 4.6 Hz and above 200.5 Hz.
    EXPECT_NEAR(a[2] / a[100], std::pow(2.0 / 4.6, 6), 1e-12);
    EXPECT_NEAR(a[300] / a[100], std::pow(200.5 / 300.0, 6), 1e-12);
}

// The shaped drive: per line the smallest non-zero single-path inverse among the control
// channels of the output's group, filled outside the band, clamped to 0.1 … 2 × the band mean
// and scaled to the measurement drive.
class MxfrShapedDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        p = OneHertzParam(2, 3);
        p.m_vctInpCh[2].m_i32GroupNo = 1;  // another group: ignored by output 0
        p.m_vctOutCh[1].m_i32GroupNo = 2;  // no control channel in its group
        p.m_uipExcSysNum = 3;
        p.m_vctOutCh[0].m_dMeasDrv = 2.0;
        ASSERT_TRUE(d.Create(p));
        for (uint64_t k = 0; k <= kL; ++k) {
            Set(0, k, k < 5 ? 7.0 : k > 200 ? 9.0 : k == 50 ? 3.0 : k == 60 ? 0.05 : 1.0);
            Set(1, k, k == 70 ? 0.5 : k == 80 ? 0.0 : 5.0);
            Set(2, k, 0.01);
        }
        // Before the clamps, the band mean over lines 5 … 200.
        mean = (193.0 + 3.0 + 0.05 + 0.5) / 196.0;
    }

    // |IH(0, c)| = m at line k, with a phase that must not matter.
    void Set(uint64_t c, uint64_t k, double m)
    {
        auto* e = d.m_IXfr.GetElmPtr(0, c);
        e->GetReal()[k] = m * std::cos(0.1 * static_cast<double>(k));
        e->GetImag()[k] = m * std::sin(0.1 * static_cast<double>(k));
    }

    CMxfrOpeParam p;
    CMxfrData d;
    double mean = 0.0;
};

TEST_F(MxfrShapedDrive, FollowsTheWeakestInverseWithinItsClamps)
{
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    ASSERT_TRUE(CMxfrFunc::MakeDrv(0, p, &d, &work));
    const std::vector<double> a = Amp(d, 0);
    const double g = a[100];  // an unclamped line of magnitude 1
    EXPECT_NEAR(Rms(a), 2.0, 1e-12);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_NEAR(a[50] / g, 2.0 * mean, 1e-12) << "3 × mean cut to 2 × mean";
    EXPECT_NEAR(a[60] / g, 0.1 * mean, 1e-12) << "0.05 × mean raised to 0.1 × mean";
    EXPECT_NEAR(a[70] / g, 0.5, 1e-12) << "the other channel's smaller inverse";
    EXPECT_NEAR(a[80] / g, 1.0, 1e-12) << "a zero inverse does not count";
    // Outside the band: min(mean, edge line) = 1, then the slopes.
    EXPECT_NEAR(a[3] / g, std::pow(3.0 / 4.6, 6), 1e-12);
    EXPECT_NEAR(a[5] / g, 1.0, 1e-12);
    EXPECT_NEAR(a[200] / g, 1.0, 1e-12);
    EXPECT_NEAR(a[250] / g, std::pow(200.5 / 250.0, 6), 1e-12);

    ASSERT_TRUE(CMxfrFunc::MakeDrv(1, p, &d, &work));
    for (double v : Amp(d, 1))
        ASSERT_EQ(v, 0.0) << "an output whose group has no control channel is not driven";
}

TEST_F(MxfrShapedDrive, SecondFormShapesAFlatBandDrive)
{
    ASSERT_TRUE(CMxfrFunc::MakeDrv2(0, p, &d));
    const std::vector<double> a = Amp(d, 0);
    // The flat shape: 1 in the band, the slopes outside, scaled to the measurement drive.
    std::vector<double> shape(kL + 1, 1.0);
    for (uint64_t k = 1; k <= 4; ++k)
        shape[k] = std::pow(static_cast<double>(k) / 4.6, 6);
    for (uint64_t k = 201; k <= kL; ++k)
        shape[k] = std::pow(200.5 / static_cast<double>(k), 6);
    const double w = 2.0 / Rms(shape);
    EXPECT_NEAR(a[100], w, 1e-12);
    EXPECT_NEAR(a[50], 2.0 * mean * w, 1e-12);
    EXPECT_NEAR(a[3], std::pow(3.0 / 4.6, 6) * w, 1e-12);
    EXPECT_NEAR(a[250], std::pow(200.5 / 250.0, 6) * w, 1e-12);
}

// Phases of a block's lines, from its unwindowed spectrum.
std::vector<std::complex<double>> Lines(const CMxfrData& d, uint64_t o, uint64_t n, uint64_t l)
{
    std::vector<double> re(l + 1), im(l + 1), work(n);
    const double* pBlock = d.m_DrvWave.GetElmPtr(o, 0)->data();
    EXPECT_TRUE(j5_plus::common::CMatFFT::WaveRfft(pBlock, work.data(), n, re.data(), im.data(), l + 1));
    std::vector<std::complex<double>> x(l + 1);
    for (uint64_t k = 0; k <= l; ++k)
        x[k] = {re[k], im[k]};
    return x;
}

// Two outputs of one group with flat drives; `lines` > 0 ties the second to the first.
CMxfrData TiedDrives(uint32_t lines, bool bTie)
{
    CMxfrOpeParam p = OneHertzParam(2, 1);
    p.m_vctOutCh[0].m_bLimitRandom = bTie;
    p.m_vctOutCh[1].m_bLimitRandom = bTie;
    p.m_vctOutCh[1].m_ui32LimitRandomLines = lines;
    CMxfrData d;
    EXPECT_TRUE(d.Create(p));
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    EXPECT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
    EXPECT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(1, p, &d, &work));
    EXPECT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
    return d;
}

TEST(MxfrFuncDrv, TiedPhasesFollowTheGroupsFirstOutput)
{
    const CMxfrData free = TiedDrives(0, false);
    EXPECT_EQ(TiedDrives(0, true).m_DrvFrame, free.m_DrvFrame) << "no lines: nothing tied";

    const uint32_t count = 100;
    const CMxfrData tied = TiedDrives(count, true);
    EXPECT_EQ(*tied.m_DrvFrame.GetElmPtr(0, 0), *free.m_DrvFrame.GetElmPtr(0, 0)) << "the reference is kept";
    const auto ref = Lines(free, 0, 1024, kL);
    const auto before = Lines(free, 1, 1024, kL);
    const auto after = Lines(tied, 1, 1024, kL);
    for (uint64_t i = 5; i <= kL; ++i) {
        EXPECT_NEAR(std::abs(after[i]), std::abs(before[i]), 1e-12) << "magnitudes kept, line " << i;
        if (i >= count) {
            EXPECT_LT(std::abs(after[i] - before[i]), 1e-12) << "released beyond the count, line " << i;
            continue;
        }
        const double diff = std::remainder(std::arg(before[i]) - std::arg(ref[i]), 2.0 * std::numbers::pi);
        const double expect = std::arg(ref[i]) + static_cast<double>(i) / count * diff;
        EXPECT_NEAR(std::remainder(std::arg(after[i]) - expect, 2.0 * std::numbers::pi), 0.0, 1e-9)
            << "line " << i;
    }
}

TEST(MxfrFuncDrv, ATieCountBeyondTheSpectrumIsRefused)
{
    CMxfrOpeParam p = OneHertzParam(2, 1);
    p.m_vctOutCh[0].m_bLimitRandom = true;
    p.m_vctOutCh[1].m_bLimitRandom = true;
    p.m_vctOutCh[1].m_ui32LimitRandomLines = 5000;  // the spectra hold 801 values
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    EXPECT_FALSE(CMxfrFunc::MakeCtrl(&p, &d));
}

// Each average sees a new block of the same amplitude; the generator state alone decides it.
TEST(MxfrFuncDrv, EachAverageDrawsANewRepeatableBlock)
{
    CMxfrOpeParam p = OneHertzParam(1, 1);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
    ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
    const auto first = *d.m_DrvFrame.GetElmPtr(0, 0);
    ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
    EXPECT_NE(*d.m_DrvFrame.GetElmPtr(0, 0), first);
    p.ClearRanCoreEcnt();
    ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
    EXPECT_EQ(*d.m_DrvFrame.GetElmPtr(0, 0), first);
    const auto& frame = *d.m_DrvFrame.GetElmPtr(0, 0);
    const auto& block = *d.m_DrvWave.GetElmPtr(0, 0);
    for (uint64_t k = 0; k < 1024; ++k)
        ASSERT_EQ(frame[512 + k], block[k]) << "the block is played once, whole, mid-frame";
}

// Every played sample is judged, also those of the block's second half, which the frame's
// first N samples hold only faded in.
TEST(MxfrFuncDrv, ADriveBeyondTenVoltsAnywhereInTheFrameFails)
{
    CMxfrOpeParam p = OneHertzParam(1, 1);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    const uint64_t n = 1024;
    const uint64_t h = n / 2;

    // A generator state whose block peaks early in its second half, well above its first half.
    int32_t seed = 0;
    double peak = 0.0;
    for (int32_t s = 1; s < 400 && seed == 0; ++s) {
        p.m_i32RanCoreEcnt = s;
        ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
        ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
        const auto& b = *d.m_DrvWave.GetElmPtr(0, 0);
        uint64_t iPeak = 0;
        double firstHalf = 0.0;
        for (uint64_t k = 0; k < n; ++k) {
            if (std::fabs(b[k]) > std::fabs(b[iPeak]))
                iPeak = k;
            if (k < h)
                firstHalf = std::max(firstHalf, std::fabs(b[k]));
        }
        if (iPeak >= h && iPeak < h + n / 4 && firstHalf < 0.9 * std::fabs(b[iPeak])) {
            seed = s;
            peak = std::fabs(b[iPeak]);
        }
    }
    ASSERT_NE(seed, 0);

    // Scaled so that the peak is 10.5 V: the frame's first N samples stay within ±10 V.
    p.m_vctOutCh[0].m_dMeasDrv = 10.5 / peak;
    p.m_i32RanCoreEcnt = seed;
    ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
    EXPECT_FALSE(CMxfrFunc::MakeCtrl(&p, &d));
    const auto& frame = *d.m_DrvFrame.GetElmPtr(0, 0);
    const auto [lo, hi] = std::minmax_element(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_LE(std::max(-*lo, *hi), 10.0) << "the first N samples alone would have passed";

    p.m_vctOutCh[0].m_dMeasDrv = 9.0 / peak;
    p.m_i32RanCoreEcnt = seed;
    ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &work));
    EXPECT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
}

}  // namespace
