#include "common/mat_fft.h"
#include "mxfr_func/mxfr_func.h"
#include "mxfr_func/tests/mxfr_test_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataMtxCplxT;
using j5_plus::mxfr_func::CMxfrData;
using j5_plus::mxfr_func::CMxfrFunc;
using j5_plus::mxfr_func::CMxfrLoopStat;
using j5_plus::mxfr_func::CMxfrLoopStatList;
using j5_plus::mxfr_func::CMxfrOpeParam;

using Cplx = std::complex<double>;

constexpr uint64_t kN = 512;
constexpr uint64_t kL = 200;

// Writes `n` samples of seeded Gaussian noise of RMS `sigma`, added to what row `j` holds.
void AddNoise(CMxfrData& d, uint64_t j, double sigma, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, sigma);
    for (double& v : *d.m_InpWave.GetElmPtr(j, 0))
        v += dist(gen);
}

// Input row j = gain × the played frame of output o (its first 2N samples).
void RespondTo(CMxfrData& d, uint64_t o, uint64_t j, double gain)
{
    CDataArrayFloatT<double>& in = *d.m_InpWave.GetElmPtr(j, 0);
    const CDataArrayFloatT<double>& drv = *d.m_DrvFrame.GetElmPtr(o, 0);
    for (uint64_t k = 0; k < 2 * kN; ++k)
        in[k] = gain * drv[k];
}

Cplx At(const j5_plus::common::CDataArrayMtxCplxT<double>& m, uint64_t r, uint64_t c, uint64_t k)
{
    const auto& e = m.GetElm(r, c);
    return {e.GetReal()[k], e.GetImag()[k]};
}

// ---- The loop check, end to end on synthetic acquisitions ----

// One input channel of a loop-check case: its response gain at the half- and full-level passes
// (the drive doubles between them), its ambient noise and its reference level.
struct Channel {
    double gainHalf;
    double gainFull;
    double noise;  // RMS of the Gaussian noise on every acquisition
    double abortLevel;
};

struct LoopCase {
    const char* name;
    std::vector<Channel> channels;
    double iniDrv;     // V RMS of the white noise
    uint64_t level;    // loop-check level
    uint32_t code;     // 0: the loop is sound
    bool outch;        // the finding names the output
    uint64_t channel;  // the input channel it names, when not the output
};

// Runs the steps of the loop check on one output: ambient noise, the half-level and the
// full-level white-noise passes, the input check. Returns the findings.
CMxfrLoopStatList RunLoopCheck(const LoopCase& lc)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(1, lc.channels.size());
    p.m_uipLoopCheckLevel = lc.level;
    p.m_vctOutCh[0].m_dIniDrv = lc.iniDrv;
    for (size_t j = 0; j < lc.channels.size(); ++j)
        p.m_vctInpCh[j].m_dAbortLevel = lc.channels[j].abortLevel;
    CMxfrData d;
    EXPECT_TRUE(d.Create(p));
    CMxfrLoopStatList list;

    for (size_t j = 0; j < lc.channels.size(); ++j)
        AddNoise(d, j, lc.channels[j].noise, 100 + static_cast<uint32_t>(j));
    CMxfrLoopStat stat;
    if (!CMxfrFunc::MeasAmbNoise(&p, &d, &stat)) {
        list.AppendMxfrLoopStat(stat);
        return list;
    }
    EXPECT_TRUE(CMxfrFunc::MakeWhite(0, &p, &d, 0.5));
    for (size_t j = 0; j < lc.channels.size(); ++j) {
        RespondTo(d, 0, j, lc.channels[j].gainHalf);
        AddNoise(d, j, lc.channels[j].noise, 200 + static_cast<uint32_t>(j));
    }
    EXPECT_TRUE(CMxfrFunc::AnaWhiteRms(0, p, &d, &d.m_RmsHalf));
    EXPECT_TRUE(CMxfrFunc::MakeWhite(0, &p, &d, 1.0));
    for (size_t j = 0; j < lc.channels.size(); ++j) {
        RespondTo(d, 0, j, lc.channels[j].gainFull);
        AddNoise(d, j, lc.channels[j].noise, 300 + static_cast<uint32_t>(j));
    }
    if (!CMxfrFunc::AnaWhite(0, p, &d, &d.m_RmsFull, &stat)) {
        list.AppendMxfrLoopStat(stat);
        return list;
    }
    const bool bOk = CMxfrFunc::LoopCheckInput(p, d, &list);
    EXPECT_EQ(bOk, list.GetMxfrLoopStatNum() == 0);
    return list;
}

class MxfrLoopCheck : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MxfrLoopCheck, ReportsTheFailingCheck)
{
    const LoopCase& lc = GetParam();
    const CMxfrLoopStatList list = RunLoopCheck(lc);
    if (lc.code == 0) {
        EXPECT_EQ(list.GetMxfrLoopStatNum(), 0u);
        return;
    }
    ASSERT_EQ(list.GetMxfrLoopStatNum(), 1u);
    const CMxfrLoopStat& s = list.GetMxfrLoopStat(0);
    EXPECT_TRUE(s.m_bLoopErr);
    EXPECT_EQ(s.m_ui32LoopErrCode, lc.code);
    EXPECT_EQ(s.m_bOutch, lc.outch);
    EXPECT_EQ(s.m_ui32ModuleID, lc.outch ? 20u : 10u + lc.channel);
    // Codes 1 and 7 report a value above its limit, the others one below it.
    const bool bAbove = lc.code == 1 || lc.code == 7;
    EXPECT_EQ(s.m_bErrLarge, !bAbove);
    if (bAbove) {
        EXPECT_GT(s.m_dRespLevel, s.m_dError);
    } else {
        EXPECT_LT(s.m_dRespLevel, s.m_dError);
    }
    if (lc.code == 4) {
        EXPECT_DOUBLE_EQ(s.m_dRespLevel, lc.iniDrv / 10.0);
        EXPECT_DOUBLE_EQ(s.m_dError, 0.02);
    }
}

// The white noise at IniDrv V RMS gives a response of about 1.63 × gain × IniDrv (the RMS
// calibration), the ambient noise reads about 1.44 × its RMS over lines 2 … L.
INSTANTIATE_TEST_SUITE_P(
    Cases, MxfrLoopCheck,
    ::testing::Values(
        LoopCase{"SoundLoop", {{1.0, 1.0, 0.001, 10.0}}, 0.5, 1, 0, false, 0},
        LoopCase{"HighAmbientNoise", {{1.0, 1.0, 0.5, 10.0}}, 0.5, 1, 1, false, 0},
        LoopCase{"CutPath", {{0.0, 0.0, 0.001, 10.0}}, 0.5, 1, 2, true, 0},
        LoopCase{"MarginalSignalToNoise", {{1.0, 1.0, 0.14, 100.0}}, 0.5, 2, 3, true, 0},
        LoopCase{"InitialDriveTooSmall", {{1.0, 1.0, 0.028, 100.0}}, 0.1, 2, 4, true, 0},
        LoopCase{"WeakChannelBesideAStrongOne",
                 {{1.0, 1.0, 0.001, 10.0}, {0.0, 0.0, 0.001, 10.0}},
                 0.5,
                 1,
                 5,
                 false,
                 1},
        LoopCase{"Saturation", {{1.0, 0.525, 0.001, 10.0}}, 0.5, 1, 6, false, 0},
        LoopCase{"ExcessiveGain", {{1.0, 1.0, 0.001, 1.0}}, 0.5, 1, 7, false, 0},
        LoopCase{"ExcessiveGainAtTheLenientLevel", {{2.0, 2.0, 0.001, 1.0}}, 0.5, 0, 7, false, 0},
        LoopCase{"NoReferenceLevelNeverTooLarge", {{10.0, 10.0, 0.001, 0.0}}, 0.5, 1, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every channel's ambient noise is measured, also after an earlier channel has failed: the
// engine reports the noise of all of them.
TEST(MxfrFunc, AmbientNoiseOfEveryChannelIsCurrentAfterAFailure)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(1, 3);
    p.m_vctInpCh[1].m_dAmbNoise = 123.0;  // left from an earlier measurement
    p.m_vctInpCh[2].m_dAmbNoise = 123.0;
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    AddNoise(d, 0, 0.5, 1);  // fails: 0.72 / 10 > 0.02
    AddNoise(d, 1, 0.001, 2);
    AddNoise(d, 2, 0.5, 3);  // would fail too; only the first is reported
    CMxfrLoopStat stat;
    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(&p, &d, &stat));
    EXPECT_EQ(stat.m_ui32LoopErrCode, 1u);
    EXPECT_EQ(stat.m_ui32ModuleID, 10u);
    EXPECT_NEAR(p.m_vctInpCh[1].m_dAmbNoise, 0.001 * 1.44, 0.0003);
    EXPECT_NEAR(p.m_vctInpCh[2].m_dAmbNoise, 0.5 * 1.44, 0.15);
    EXPECT_NEAR(stat.m_dRespLevel, p.m_vctInpCh[0].m_dAmbNoise / 10.0, 1e-15);
}

// Level 3 has no limits: the checks refuse instead of reading past their tables.
TEST(MxfrFunc, ALevelOutsideTheTablesIsRefused)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(1, 1);
    p.m_uipLoopCheckLevel = 3;
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CMxfrLoopStatList list;
    EXPECT_FALSE(CMxfrFunc::LoopCheckInput(p, d, &list));
    EXPECT_EQ(list.GetMxfrLoopStatNum(), 0u);
    CMxfrLoopStat stat;
    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(&p, &d, &stat));
    EXPECT_FALSE(CMxfrFunc::AnaWhite(0, p, &d, &d.m_RmsFull, &stat));
    EXPECT_EQ(stat, CMxfrLoopStat());
}

// Every function refuses missing arguments, an output index of O or more, and parameters or
// data that fail their checks, without a finding.
TEST(MxfrFunc, RefusesMissingOrUncheckedArguments)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam();
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CMxfrOpeParam bad = p;
    bad.m_dDeltaF = 0.0;
    CMxfrData empty;
    CMxfrLoopStat stat;
    CMxfrLoopStatList list;
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    CDataArrayFloatT<double> shortWork;
    (void)shortWork.SetSize(kL);

    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(nullptr, &d, &stat));
    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(&p, &d, nullptr));
    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(&bad, &d, &stat));
    EXPECT_FALSE(CMxfrFunc::MeasAmbNoise(&p, &empty, &stat));
    EXPECT_FALSE(CMxfrFunc::MakeWhite(2, &p, &d, 1.0));
    EXPECT_FALSE(CMxfrFunc::MakeWhite(0, &p, nullptr, 1.0));
    EXPECT_FALSE(CMxfrFunc::AnaWhiteRms(2, p, &d, &d.m_RmsHalf));
    EXPECT_FALSE(CMxfrFunc::AnaWhiteRms(0, p, &d, nullptr));
    EXPECT_FALSE(CMxfrFunc::AnaWhite(2, p, &d, &d.m_RmsFull, &stat));
    EXPECT_FALSE(CMxfrFunc::AnaWhite(0, p, &d, &d.m_RmsFull, nullptr));
    EXPECT_FALSE(CMxfrFunc::LoopCheckInput(p, d, nullptr));
    EXPECT_FALSE(CMxfrFunc::LoopCheckInput(bad, d, &list));
    EXPECT_FALSE(CMxfrFunc::AddaCtrlAfter(&p, &d, 0)) << "average number 0";
    EXPECT_FALSE(CMxfrFunc::AddaCtrlAfter(&p, &empty, 1));
    EXPECT_FALSE(CMxfrFunc::GenXfr(bad, &d));
    EXPECT_FALSE(CMxfrFunc::MakeIxfr(p, nullptr, false));
    EXPECT_FALSE(CMxfrFunc::MakeDrv(2, p, &d, &work));
    EXPECT_FALSE(CMxfrFunc::MakeDrv(0, p, &d, nullptr));
    EXPECT_FALSE(CMxfrFunc::MakeDrv(0, p, &d, &shortWork)) << "the slopes would write past the work array";
    EXPECT_FALSE(CMxfrFunc::MakeDrvWhiteNoise(0, p, &d, &shortWork));
    EXPECT_FALSE(CMxfrFunc::MakeDrv2(2, p, &d));
    EXPECT_FALSE(CMxfrFunc::MakeCtrl(&bad, &d));
    EXPECT_EQ(stat, CMxfrLoopStat());
    EXPECT_EQ(list.GetMxfrLoopStatNum(), 0u);
}

// ---- Averaging, transfer function and inverse ----

// A frequency-independent 3 × 2 mixing matrix: every response is a weighted sum of the drives.
const double kH[3][2] = {{1.0, 0.5}, {-0.3, 2.0}, {0.7, -1.2}};

// Runs n averaged acquisitions of white drives (flat in the band) through kH, with Gaussian
// noise of RMS sigma on every response.
void MeasureThroughH(CMxfrOpeParam& p, CMxfrData& d, uint32_t nAve, double sigma)
{
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    for (uint64_t o = 0; o < 2; ++o)
        ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(o, p, &d, &work));
    for (uint32_t n = 1; n <= nAve; ++n) {
        ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
        for (uint64_t c = 0; c < 3; ++c) {
            CDataArrayFloatT<double>& in = *d.m_InpWave.GetElmPtr(c, 0);
            in.SetZero();
            for (uint64_t k = 0; k < kN; ++k)
                in[kN / 2 + k] = kH[c][0] * (*d.m_DrvWave.GetElmPtr(0, 0))[k] +
                                 kH[c][1] * (*d.m_DrvWave.GetElmPtr(1, 0))[k];
            if (sigma > 0.0)
                AddNoise(d, c, sigma, 1000 * n + static_cast<uint32_t>(c));
        }
        ASSERT_TRUE(CMxfrFunc::AddaCtrlAfter(&p, &d, n));
    }
}

// [Gxx⁻¹] and its smallest eigenvalue at line k, for the 2 × 2 drive matrix.
struct Inv2 {
    Cplx a[2][2];
    double lambdaMin;
};

Inv2 InverseOfGxx(const CMxfrData& d, uint64_t k)
{
    const Cplx g00 = At(d.m_Gxx, 0, 0, k), g01 = At(d.m_Gxx, 0, 1, k);
    const Cplx g10 = At(d.m_Gxx, 1, 0, k), g11 = At(d.m_Gxx, 1, 1, k);
    const Cplx det = g00 * g11 - g01 * g10;
    Inv2 inv{{{g11 / det, -g01 / det}, {-g10 / det, g00 / det}}, 0.0};
    const double tr = (g00 + g11).real();
    inv.lambdaMin = 0.5 * (tr - std::sqrt(tr * tr - 4.0 * det.real()));
    return inv;
}

TEST(MxfrFunc, AveragedMatricesAreTheMeanOfTheProducts)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    CDataArrayFloatT<double> work;
    (void)work.SetSize(kL + 1);
    for (uint64_t o = 0; o < 2; ++o)
        ASSERT_TRUE(CMxfrFunc::MakeDrvWhiteNoise(o, p, &d, &work));
    std::vector<std::vector<Cplx>> x(3), y(3);
    const uint64_t k = 37;
    for (uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(CMxfrFunc::MakeCtrl(&p, &d));
        for (uint64_t c = 0; c < 3; ++c)
            AddNoise(d, c, 1.0, 50 * n + static_cast<uint32_t>(c));
        ASSERT_TRUE(CMxfrFunc::AddaCtrlAfter(&p, &d, n));
        EXPECT_EQ(p.m_ui32AveCnt, n);
        for (uint64_t o = 0; o < 2; ++o)
            x[n - 1].push_back(At(d.m_DrvSpec, o, 0, k));
        for (uint64_t c = 0; c < 3; ++c)
            y[n - 1].push_back(At(d.m_RespSpec, c, 0, k));
    }
    auto mean = [&](const std::vector<std::vector<Cplx>>& a, uint64_t i,
                    const std::vector<std::vector<Cplx>>& b, uint64_t j) {
        Cplx s = 0.0;
        for (int n = 0; n < 3; ++n)
            s += 0.5 * std::conj(a[n][i]) * b[n][j];
        return s / 3.0;
    };
    for (uint64_t a = 0; a < 2; ++a)
        for (uint64_t b = 0; b < 2; ++b)
            EXPECT_LT(std::abs(At(d.m_Gxx, a, b, k) - mean(x, a, x, b)), 1e-12 * std::abs(mean(x, a, x, a)));
    for (uint64_t a = 0; a < 2; ++a)
        for (uint64_t c = 0; c < 3; ++c)
            EXPECT_LT(std::abs(At(d.m_Gxy, a, c, k) - mean(x, a, y, c)), 1e-12 * std::abs(mean(y, c, y, c)));
    for (uint64_t a = 0; a < 3; ++a)
        for (uint64_t c = 0; c < 3; ++c)
            EXPECT_LT(std::abs(At(d.m_Gyy, a, c, k) - mean(y, a, y, c)), 1e-12 * std::abs(mean(y, a, y, a)));
}

// Expected spectral matrices of uncorrelated white drives of power P per line through a known,
// frequency-dependent complex H (3 × 2) with noise power σ² per channel: Gxx = P·I,
// Gxy = Gxx·Hᵀ, Gyy = conj(H)·Gxx·Hᵀ + σ²·I. The estimate is H, up to the diagonal load
// ε = 1e-6·‖Gxx‖ (relative ε/P), and the partial coherence of channel c with output o is
// P·|H|² / (P·|H|² + σ²), up to what the load changes in the other outputs' share of the
// response: 2ε·Σ_{q≠o}|H_cq|² over the denominator.
TEST(MxfrFunc, TransferMatrixAndCoherenceFromWhiteNoiseSpectra)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    const double pw[2] = {2.0, 0.5};
    const double sigma2[3] = {0.0, 0.1, 0.4};
    auto h = [](uint64_t c, uint64_t o, uint64_t k) {
        const double delay = 0.01 * static_cast<double>(1 + c + 3 * o);  // cycles per line
        return kH[c][o] * std::polar(1.0, -2.0 * std::numbers::pi * delay * static_cast<double>(k));
    };
    auto put = [](j5_plus::common::CDataArrayMtxCplxT<double>& m, uint64_t r, uint64_t c, uint64_t k,
                  Cplx v) {
        m.GetElmPtr(r, c)->GetReal()[k] = v.real();
        m.GetElmPtr(r, c)->GetImag()[k] = v.imag();
    };
    for (uint64_t k = 0; k <= kL; ++k) {
        for (uint64_t o = 0; o < 2; ++o) {
            put(d.m_Gxx, o, o, k, pw[o]);
            for (uint64_t c = 0; c < 3; ++c)
                put(d.m_Gxy, o, c, k, pw[o] * h(c, o, k));
        }
        for (uint64_t c1 = 0; c1 < 3; ++c1) {
            for (uint64_t c2 = 0; c2 < 3; ++c2) {
                Cplx v = c1 == c2 ? sigma2[c1] : 0.0;
                for (uint64_t o = 0; o < 2; ++o)
                    v += std::conj(h(c1, o, k)) * pw[o] * h(c2, o, k);
                put(d.m_Gyy, c1, c2, k, v);
            }
        }
    }
    ASSERT_TRUE(CMxfrFunc::GenXfr(p, &d));
    const double rel = 1e-6 * std::hypot(pw[0], pw[1]) / pw[1];  // ε over the smaller power
    for (uint64_t k = 1; k <= kL; ++k) {
        for (uint64_t c = 0; c < 3; ++c) {
            for (uint64_t o = 0; o < 2; ++o) {
                ASSERT_LT(std::abs(At(d.m_Xfr, c, o, k) - h(c, o, k)), 2.0 * rel * std::abs(kH[c][o]) + 1e-12)
                    << "line " << k;
                const double sig = pw[o] * std::norm(kH[c][o]);
                const double other = std::norm(kH[c][1 - o]);
                const double tol =
                    1.5 * 2.0 * 1e-6 * std::hypot(pw[0], pw[1]) * other / (sig + sigma2[c]) + 1e-12;
                ASSERT_NEAR((*d.m_Coh.GetElmPtr(c, o))[k], sig / (sig + sigma2[c]), tol)
                    << "line " << k << " channel " << c << " output " << o;
            }
        }
    }
    // Line 0 carries no drive; it takes line 1's values.
    EXPECT_EQ(At(d.m_Xfr, 1, 1, 0), At(d.m_Xfr, 1, 1, 1));
}

// Without noise the estimate is H itself, up to the diagonal load ε = 1e-6 · max ‖Gxx‖ that the
// estimator adds (relative error at most ε / λmin(Gxx) per line), and the coherence is 1.
TEST(MxfrFunc, TransferMatrixOfANoiseFreeLoopIsExact)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    MeasureThroughH(p, d, 8, 0.0);
    ASSERT_TRUE(CMxfrFunc::GenXfr(p, &d));
    double maxNorm = 0.0;
    for (uint64_t k = 0; k <= kL; ++k) {
        double s = 0.0;
        for (uint64_t a = 0; a < 2; ++a)
            for (uint64_t b = 0; b < 2; ++b)
                s += std::norm(At(d.m_Gxx, a, b, k));
        maxNorm = std::max(maxNorm, std::sqrt(s));
    }
    for (uint64_t k = 6; k < 200; ++k) {  // the band: lines 5 … 200, edges left out
        // |ΔH| <= δ × the largest row norm of H (2.02), δ = ε/λmin the relative load.
        const double delta = 1e-6 * maxNorm / InverseOfGxx(d, k).lambdaMin;
        const double bound = delta * 2.1 + 1e-12;
        for (uint64_t c = 0; c < 3; ++c) {
            for (uint64_t o = 0; o < 2; ++o) {
                ASSERT_LT(std::abs(At(d.m_Xfr, c, o, k) - kH[c][o]), bound) << "line " << k;
                // The partial coherence takes the drives as uncorrelated; eight averages of random
                // phases leave them slightly correlated, so it is only bounded here.
                const double coh = (*d.m_Coh.GetElmPtr(c, o))[k];
                ASSERT_GT(coh, 0.99) << "line " << k;
                ASSERT_LE(coh, 1.0) << "line " << k;
            }
        }
    }
}

// With noise the H1 estimate scatters as the estimator says: per line
// E|Ĥ − H|² = (Gnn / n) · [Gxx⁻¹]ₒₒ, with Gnn = 0.75·σ²/N the noise power per line of a
// Hann-windowed block in the amplitude convention (½|X|², Σw² = 3N/8). The mean of the
// normalised squared errors over the band must be about 1.
TEST(MxfrFunc, TransferMatrixScattersWithinTheEstimatorBound)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    const uint32_t nAve = 16;
    const double sigma = 0.05;
    MeasureThroughH(p, d, nAve, sigma);
    ASSERT_TRUE(CMxfrFunc::GenXfr(p, &d));
    const double gnn = 0.75 * sigma * sigma / static_cast<double>(kN);
    double sum = 0.0;
    int count = 0;
    for (uint64_t k = 6; k < 200; ++k) {
        const Inv2 inv = InverseOfGxx(d, k);
        for (uint64_t c = 0; c < 3; ++c) {
            for (uint64_t o = 0; o < 2; ++o) {
                const double expect = gnn / nAve * inv.a[o][o].real();
                sum += std::norm(At(d.m_Xfr, c, o, k) - kH[c][o]) / expect;
                ++count;
                const double coh = (*d.m_Coh.GetElmPtr(c, o))[k];
                ASSERT_GE(coh, 0.0);
                ASSERT_LE(coh, 1.0);
            }
        }
    }
    // About 1160 terms, neighbouring lines correlated through the window: the mean stays well
    // within ±25 %.
    EXPECT_NEAR(sum / count, 1.0, 0.25);
}

// The regularised inverse: IH = (Hᴴ·W·H + μI)⁻¹·Hᴴ·W with μ = (drive save · max ‖H‖)². Near the
// estimate, IH·H departs from I by μ(HᴴWH + μI)⁻¹.
TEST(MxfrFunc, InverseTimesTransferMatrixIsIdentityInBand)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    p.m_dDriveSave = 1e-3;
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    MeasureThroughH(p, d, 8, 0.0);
    ASSERT_TRUE(CMxfrFunc::GenXfr(p, &d));
    for (bool bBand : {false, true}) {
        ASSERT_TRUE(CMxfrFunc::MakeIxfr(p, &d, bBand));
        // ‖H‖_F of the true matrix: the estimate differs by far less than what is asserted.
        double h2 = 0.0;
        for (const auto& row : kH)
            for (double v : row)
                h2 += v * v;
        const double mu = 1e-6 * h2;
        // σmin² of H: the smaller eigenvalue of HᵀH.
        double a = 0, b = 0, c2 = 0;
        for (const auto& row : kH) {
            a += row[0] * row[0];
            b += row[0] * row[1];
            c2 += row[1] * row[1];
        }
        const double sMin2 = 0.5 * (a + c2 - std::sqrt((a - c2) * (a - c2) + 4 * b * b));
        for (uint64_t k = 6; k < 200; ++k) {
            for (uint64_t o1 = 0; o1 < 2; ++o1) {
                for (uint64_t o2 = 0; o2 < 2; ++o2) {
                    Cplx s = 0.0;
                    for (uint64_t c = 0; c < 3; ++c)
                        s += At(d.m_IXfr, o1, c, k) * kH[c][o2];
                    ASSERT_LT(std::abs(s - (o1 == o2 ? 1.0 : 0.0)), mu / (sMin2 + mu) + 1e-4) << "line " << k;
                }
            }
        }
    }
}

// An ill-conditioned H (singular values 1 and 1e-6) inverts to the Tikhonov solution instead
// of blowing up; with no regularisation an exactly singular H is reported as a failure.
TEST(MxfrFunc, RegularisedInverseOfAnIllConditionedMatrix)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    p.m_dDriveSave = 0.01;
    p.m_vctInpCh[0].m_dDriveWeight = 1.0;
    p.m_vctInpCh[1].m_dDriveWeight = 2.0;
    p.m_vctInpCh[2].m_dDriveWeight = 0.0;  // below the smallest weight: 1e-8 is used
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    // H = U·diag(1, 1e-6)·Vᵀ with orthonormal columns U and a rotation V.
    const double u[3][2] = {{2.0 / 3, -2.0 / 3}, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}};
    const double th = 0.3;
    const double v[2][2] = {{std::cos(th), -std::sin(th)}, {std::sin(th), std::cos(th)}};
    const double sv[2] = {1.0, 1e-6};
    double h[3][2] = {};
    for (int c = 0; c < 3; ++c)
        for (int o = 0; o < 2; ++o)
            for (int s = 0; s < 2; ++s)
                h[c][o] += u[c][s] * sv[s] * v[o][s];
    for (uint64_t c = 0; c < 3; ++c)
        for (uint64_t o = 0; o < 2; ++o)
            for (uint64_t k = 0; k <= kL; ++k)
                d.m_Xfr.GetElmPtr(c, o)->GetReal()[k] = h[c][o];
    ASSERT_TRUE(CMxfrFunc::MakeIxfr(p, &d, false));

    const double w[3] = {1.0, 2.0, 1e-8};
    const double mu = 0.01 * 0.01 * (1.0 + 1e-12);
    double a[2][2] = {};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int c = 0; c < 3; ++c)
                a[i][j] += h[c][i] * w[c] * h[c][j];
    a[0][0] += mu;
    a[1][1] += mu;
    const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const double ai[2][2] = {{a[1][1] / det, -a[0][1] / det}, {-a[1][0] / det, a[0][0] / det}};
    for (uint64_t o = 0; o < 2; ++o) {
        for (uint64_t c = 0; c < 3; ++c) {
            const double expect = (ai[o][0] * h[c][0] + ai[o][1] * h[c][1]) * w[c];
            for (uint64_t k : {0, 100, 200}) {
                const Cplx got = At(d.m_IXfr, o, c, k);
                EXPECT_NEAR(got.real(), expect, 1e-9) << o << "," << c;
                EXPECT_NEAR(got.imag(), 0.0, 1e-12);
                EXPECT_LT(std::abs(got), 100.0) << "unregularised it would reach 1e6";
            }
        }
    }

    // The weak direction removed altogether, and no regularisation: the matrix cannot be inverted.
    for (uint64_t c = 0; c < 3; ++c)
        for (uint64_t o = 0; o < 2; ++o)
            for (uint64_t k = 0; k <= kL; ++k)
                d.m_Xfr.GetElmPtr(c, o)->GetReal()[k] = u[c][0] * v[o][0];
    p.m_dDriveSave = 0.0;
    EXPECT_FALSE(CMxfrFunc::MakeIxfr(p, &d, false));
}

// A transfer estimate that cannot be computed is a failure, not a success with a stale matrix.
TEST(MxfrFunc, FailedTransferEstimateIsReported)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 3);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    MeasureThroughH(p, d, 4, 0.0);
    ASSERT_TRUE(d.m_Xfr.Create(true, 3, 2, 5));  // fewer lines than the cross spectra
    ASSERT_TRUE(d.Check());
    EXPECT_FALSE(CMxfrFunc::GenXfr(p, &d));
}

// The white-noise excitation: the played frame holds the block exactly once in its middle,
// faded in and out at its ends; the block's RMS is the requested level (Parseval over lines
// 1 … L of the normalised amplitude) and the drive spectrum is the block's.
TEST(MxfrFunc, WhiteNoiseFrameHoldsTheBlockOnceAtItsLevel)
{
    CMxfrOpeParam p = j5_test::SmallMxfrParam(2, 1);
    CMxfrData d;
    ASSERT_TRUE(d.Create(p));
    ASSERT_TRUE(CMxfrFunc::MakeWhite(1, &p, &d, 0.5));
    const std::vector<double> block(d.m_Tmp1.begin(), d.m_Tmp1.end());
    const CDataArrayFloatT<double>& frame = *d.m_DrvFrame.GetElmPtr(1, 0);
    double sq = 0.0;
    for (uint64_t k = 0; k < kN; ++k) {
        ASSERT_EQ(frame[kN / 2 + k], block[k]) << k;
        sq += block[k] * block[k];
    }
    EXPECT_NEAR(std::sqrt(sq / kN), 0.5 * 0.5, 1e-12);
    EXPECT_EQ(frame[0], 0.0) << "faded in from silence";
    EXPECT_EQ(frame[2 * kN - 1], 0.0) << "faded out to silence";
    EXPECT_DOUBLE_EQ(frame[kN / 4], block[kN / 2 + kN / 4] * 0.5) << "half-way through the fade";
    for (double v : *d.m_DrvFrame.GetElmPtr(0, 0))
        ASSERT_EQ(v, 0.0) << "the other output stays silent";

    std::vector<double> re(kL + 1), im(kL + 1), work(kN);
    ASSERT_TRUE(
        j5_plus::common::CMatFFT::WaveRfft(block.data(), work.data(), kN, re.data(), im.data(), kL + 1));
    for (uint64_t k = 0; k <= kL; ++k)
        ASSERT_EQ(At(d.m_DrvSpec, 1, 0, k), Cplx(re[k], im[k])) << k;

    // The same generator state gives the same block.
    ASSERT_TRUE(CMxfrFunc::MakeWhite(1, &p, &d, 0.5));
    EXPECT_NE(std::vector<double>(d.m_Tmp1.begin(), d.m_Tmp1.end()), block);
    p.ClearRanCoreEcnt();
    ASSERT_TRUE(CMxfrFunc::MakeWhite(1, &p, &d, 0.5));
    EXPECT_EQ(std::vector<double>(d.m_Tmp1.begin(), d.m_Tmp1.end()), block);
}

}  // namespace
