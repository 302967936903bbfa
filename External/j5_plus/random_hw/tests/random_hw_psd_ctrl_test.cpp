#include "random_hw/random_hw_psd_ctrl.h"
#include "random_hw/random_hw_real_fft.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using CplxArr = j5_plus::common::CDataArrayCplxT<double>;
using Cplx = std::complex<double>;

constexpr size_t kN = 1024;
constexpr size_t kL = 400;
constexpr double kDf = 1.0;

// A random test of 400 lines from line 1 at 1 Hz, with the standard equalisation and loop-check
// presets, a flat reference of 1e-3 per Hz and one channel per mode given (control first).
CRandomHwCtrlCoreSetup CoreSetup(std::vector<int32_t> aMode = {2})
{
    CRandomHwCtrlCoreSetup s;
    s.iTestKind = 1;
    s.nFftSize = kN;
    s.dDeltaF = kDf;
    s.nFirstLine = 1;
    s.nLineNum = kL;
    s.nRefFirst = 1;
    s.nRefNum = kL;
    s.nMaskBeg = 0;
    s.nMaskEnd = kL - 1;
    s.ui32CtrlAveM = 4;
    s.ui32CtrlAveE = 4;
    s.ui32AveNum = 1;
    s.dIniEqLimUp = 10.0;
    s.dIniEqLimDown = 31.6227766;
    s.dXfrUpdRat = 0.5;
    s.dCtrlSharpness = 0.5;
    s.dCtrlOldRat = 1.0;
    s.dMaxCtrlLvl = 2.51188643;
    s.dMinCtrlLvl = 3.16227766;
    s.dAmbMaxRat = 0.4;
    s.dChkTransIni = 0.7;
    s.dChkTransExec = 0.5;
    s.dChkOverRat = 0.435;
    s.dIniDrv = 0.2;
    s.aRefPsd.assign(kL, 1e-3);
    for (size_t i = 0; i < aMode.size(); ++i) {
        CRandomHwCtrlChSetup ch;
        ch.ui64ChIndex = i;
        ch.iInpChMode = aMode[i];
        s.aCh.push_back(ch);
    }
    return s;
}

// A linear rig for the control core: each frame the drive has the requested amplitude per line
// with a complex Gaussian weight (so every power estimate is χ²-distributed), each response is
// the drive through the channel's frequency response, plus an optional ambient cosine.
class CRig {
public:
    CRig(std::vector<std::vector<Cplx>> aG, uint64_t seed) : m_aG(std::move(aG)), m_rng(seed)
    {
        EXPECT_TRUE(m_fft.SetSize(kN));
        m_aDrive.assign(kN, 0.0);
        m_aResp.assign(m_aG.size(), std::vector<double>(kN, 0.0));
        for (auto& r : m_aResp)
            m_aRows.push_back(r.data());
        m_aLevel.assign(m_aG.size(), 0.0);
    }

    void SetGain(double g) { m_dGain = g; }
    void SetAmbient(double a) { m_dAmbient = a; }

    // One frame driven by the amplitude spectrum (L lines from line 1).
    void Frame(std::span<const double> aAmp)
    {
        std::vector<double> dRe(kL), dIm(kL), yRe(kL), yIm(kL);
        for (size_t k = 0; k < kL; ++k) {
            const double s = aAmp[k] / std::numbers::sqrt2;
            dRe[k] = s * m_norm(m_rng);
            dIm[k] = s * m_norm(m_rng);
        }
        ASSERT_TRUE(m_fft.Inverse(dRe.data(), dIm.data(), 1, kL, m_aDrive.data()));
        for (size_t i = 0; i < m_aG.size(); ++i) {
            for (size_t k = 0; k < kL; ++k) {
                const Cplx y = m_dGain * m_aG[i][k] * Cplx(dRe[k], dIm[k]);
                yRe[k] = y.real();
                yIm[k] = y.imag();
            }
            ASSERT_TRUE(m_fft.Inverse(yRe.data(), yIm.data(), 1, kL, m_aResp[i].data()));
            double sq = 0.0;
            for (size_t j = 0; j < kN; ++j) {
                m_aResp[i][j] +=
                    m_dAmbient * std::cos(2 * std::numbers::pi * 37.0 * static_cast<double>(j) / kN);
                sq += m_aResp[i][j] * m_aResp[i][j];
            }
            m_aLevel[i] = std::sqrt(sq / kN);
        }
    }

    CRandomHwCtrlFrameIn In() const
    {
        CRandomHwCtrlFrameIn in;
        in.aRaw = m_aRows;
        in.aAna = m_aRows;
        in.aInLevel = m_aLevel;
        in.pDrive = m_aDrive.data();
        in.pDriveDisp = m_aDrive.data();
        return in;
    }

    std::vector<double>& Level() { return m_aLevel; }
    std::vector<double>& Resp(size_t i) { return m_aResp[i]; }

private:
    std::vector<std::vector<Cplx>> m_aG;
    std::mt19937_64 m_rng;
    std::normal_distribution<double> m_norm;
    CRandomHwRealFft m_fft;
    std::vector<double> m_aDrive;
    std::vector<std::vector<double>> m_aResp;
    std::vector<const double*> m_aRows;
    std::vector<double> m_aLevel;
    double m_dGain = 1.0;
    double m_dAmbient = 0.0;
};

// The run loop's calls in their order: a drive update, then one frame of the rig.
class CLoop {
public:
    CLoop(CRandomHwPsdCtrl& ctrl, CRig& rig) : m_ctrl(ctrl), m_rig(rig), m_aAmp(kL, 0.0), m_aMap(kL, -1) {}

    // Runs until `nBlocks` blocks completed or a frame reported a failure; false on a failure.
    bool Blocks(int nBlocks)
    {
        for (int done = 0; done < nBlocks;) {
            Pass();
            if (m_out.bLoopCheckFail || m_out.bOverload || m_out.bAbortLevel || m_out.bRmsAbort)
                return false;
            done += m_bNew ? 1 : 0;
        }
        return true;
    }
    void Pass()
    {
        {
            j5_test::CAllocWatch watch;
            (void)m_ctrl.UpdateDrive(m_aAmp, m_aMap, m_bNew, false, &m_upd);
            m_nLargestAlloc = std::max(m_nLargestAlloc, watch.Largest());
        }
        m_rig.Frame(m_aAmp);
        const CRandomHwCtrlFrameIn in = m_rig.In();
        j5_test::CAllocWatch watch;
        m_bNew = m_ctrl.CtrlFrame(in, &m_out);
        m_nLargestAlloc = std::max(m_nLargestAlloc, watch.Largest());
    }
    // The largest allocation the control core made in any pass.
    size_t LargestAlloc() const { return m_nLargestAlloc; }
    const std::vector<double>& Amp() const { return m_aAmp; }
    const CRandomHwCtrlFrameOut& Out() const { return m_out; }
    const CRandomHwDriveUpdate& Upd() const { return m_upd; }

private:
    CRandomHwPsdCtrl& m_ctrl;
    CRig& m_rig;
    std::vector<double> m_aAmp;
    std::vector<int64_t> m_aMap;
    bool m_bNew = false;
    size_t m_nLargestAlloc = 0;
    CRandomHwCtrlFrameOut m_out;
    CRandomHwDriveUpdate m_upd;
};

// A smooth rig: a broad resonance of +12 dB around line 200 and a delay.
std::vector<Cplx> SmoothG()
{
    std::vector<Cplx> g(kL);
    for (size_t k = 0; k < kL; ++k) {
        const double x = (static_cast<double>(k) - 200.0) / 60.0;
        g[k] = (2.0 + 6.0 * std::exp(-x * x)) * std::polar(1.0, -0.02 * static_cast<double>(k));
    }
    return g;
}

// One frame of the given channel rows (raw and analysis alike) with its drive.
CRandomHwCtrlFrameIn FrameIn(std::span<const double* const> aRows, std::span<const double> aLevel,
                             const std::vector<double>& drive)
{
    CRandomHwCtrlFrameIn in;
    in.aRaw = aRows;
    in.aAna = aRows;
    in.aInLevel = aLevel;
    in.pDrive = drive.data();
    in.pDriveDisp = drive.data();
    return in;
}

Arr Sized(size_t n)
{
    Arr a;
    a.SetSize(n, 0.0);
    return a;
}

// --- Initial equalisation and correction ---------------------------------------------------

struct EqCase {
    const char* name;
    double e, t, p;
    double expect;  // new expected response
    bool complete;
};

class RandomHwInitEqStep : public ::testing::TestWithParam<EqCase> {};

// Up = 10 (10 dB), Dn = 1/31.62 (15 dB): the standard preset.
TEST_P(RandomHwInitEqStep, StepsTowardsTheTargetWithinTheLimits)
{
    const EqCase& c = GetParam();
    std::vector<double> e{c.e};
    const std::vector<double> t{c.t};
    const std::vector<double> p{c.p};
    EXPECT_EQ(CRandomHwPsdCtrl::InitEqStep(e, t, p, 10.0, 1.0 / 31.6227766), c.complete);
    EXPECT_NEAR(e[0], c.expect, 1e-12 * std::max(1.0, c.expect));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwInitEqStep,
    ::testing::Values(EqCase{"TwentiethRisesToHalf", 0.05, 1.0, 0.0, 0.5, false},
                      EqCase{"HalfReachesTarget", 0.5, 1.0, 0.0, 1.0, true},
                      EqCase{"StepLandingOnTargetStaysIncomplete", 0.1, 1.0, 0.0, 1.0, false},
                      EqCase{"FortyTimesFallsOneStep", 40.0, 1.0, 0.0, 40.0 / 31.6227766, false},
                      EqCase{"TwentyTimesReachesTarget", 20.0, 1.0, 0.0, 1.0, true},
                      EqCase{"OnTargetUnchanged", 1.0, 1.0, 0.0, 1.0, true},
                      EqCase{"NoTargetClearsLine", 3.0, 0.0, 0.0, 0.0, true},
                      EqCase{"ZeroTakesPrevious", 0.0, 1.0, 0.05, 0.5, false},
                      EqCase{"NothingToScaleDoesNotHoldPhase", 0.0, 1.0, 0.0, 0.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomHwInitEqStep, CompletesOnTheFirstUpdateThatNeedsNoLimitedStep)
{
    std::vector<double> e{0.05, 1.0, 0.0};
    const std::vector<double> t{1.0, 1.0, 2.0};
    const std::vector<double> p{0.0, 0.0, 0.0};  // the third line never had a response
    EXPECT_FALSE(CRandomHwPsdCtrl::InitEqStep(e, t, p, 10.0, 0.1));
    EXPECT_DOUBLE_EQ(e[0], 0.5);
    EXPECT_TRUE(CRandomHwPsdCtrl::InitEqStep(e, t, p, 10.0, 0.1));
    EXPECT_DOUBLE_EQ(e[0], 1.0);
    EXPECT_EQ(e[2], 0.0);
}

// CtrlOldRat 1 and s = 0.5/8: a line held at a quarter of its target grows by 4^0.0625 per
// block until the upper bound; a line far above falls to the lower bound; a line without target
// or without measurement keeps its factor.
TEST(RandomHwCorrectK, GrowsByTheSharpnessPowerUntilItsBounds)
{
    const double s = 0.5 / 8;
    const double maxLvl = 2.51188643;
    const double minInv = 1.0 / 3.16227766;
    std::vector<double> k{1.0, 1.0, 1.7, 1.3};
    std::vector<double> expect(4, 0.0);
    const std::vector<double> notched{2.0, 2.0, 2.0, 2.0};
    const std::vector<double> snap{4.0, 1.0, 0.0, 4.0};
    const std::vector<double> ctrl{1.0, 1e12, 1.0, 0.0};
    double kExpect = 1.0;
    for (int block = 1; block <= 14; ++block) {
        CRandomHwPsdCtrl::CorrectK(expect, k, notched, snap, ctrl, 1.0, s, maxLvl, minInv);
        kExpect = std::min(kExpect * std::pow(4.0, s), maxLvl);
        EXPECT_NEAR(k[0], kExpect, 1e-12) << "block " << block;
    }
    EXPECT_DOUBLE_EQ(k[0], maxLvl);
    EXPECT_DOUBLE_EQ(k[1], minInv);
    EXPECT_DOUBLE_EQ(k[2], 1.7);
    EXPECT_DOUBLE_EQ(k[3], 1.3);
    EXPECT_DOUBLE_EQ(expect[0], 2.0 * maxLvl);
    EXPECT_DOUBLE_EQ(expect[2], 2.0 * 1.7);
}

TEST(RandomHwBandMaps, EdgesMarkTwoBandLinesAndThreeOutsideAndWideningStopsAtCurrentBands)
{
    //                               0   1   2   3  4  5  6   7   8   9  10  11
    const std::vector<int64_t> map{-1, -1, -1, -1, 0, 0, 0, -1, -1, -1, -1, -1};
    std::vector<uint8_t> mask(map.size(), 9);
    CRandomHwPsdCtrl::BandEdgeMask(map, mask);
    EXPECT_EQ(mask, (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));

    const std::vector<int64_t> edge{2, 2, -1, -1, -1};
    std::vector<uint8_t> mask2(edge.size(), 0);
    CRandomHwPsdCtrl::BandEdgeMask(edge, mask2);  // a band from line 0: only its end is an edge
    EXPECT_EQ(mask2, (std::vector<uint8_t>{1, 1, 1, 1, 1}));

    const std::vector<int64_t> prev{-1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1};
    const std::vector<int64_t> base{-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, -1, -1};
    std::vector<int64_t> wide(prev.size());
    CRandomHwPsdCtrl::WidenBandMap(prev, base, wide);
    EXPECT_EQ(wide, (std::vector<int64_t>{-1, -1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1}));
    CRandomHwPsdCtrl::WidenBandMap(wide, base, wide);
    CRandomHwPsdCtrl::WidenBandMap(wide, base, wide);
    // Three passes: three lines each side, except into the current band at lines 8 and 9.
    EXPECT_EQ(wide, (std::vector<int64_t>{1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1}));
}

// --- Set-up ---------------------------------------------------------------------------------

struct SetupCase {
    const char* name;
    void (*edit)(CRandomHwCtrlCoreSetup&);
    bool ok;
};

class RandomHwPsdCtrlSetup : public ::testing::TestWithParam<SetupCase> {};

// Values that would divide by zero, take the logarithm of nothing or index past the lines refuse
// the set-up; ranges that reach past the observation lines are kept inside them.
TEST_P(RandomHwPsdCtrlSetup, RefusesWhatCannotRun)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({2, 1});
    GetParam().edit(s);
    CRandomHwPsdCtrl ctrl;
    EXPECT_EQ(ctrl.Setup(s), GetParam().ok);
    EXPECT_EQ(ctrl.Restart(false, 0.0, 0.0, 0.0, {}), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomHwPsdCtrlSetup,
    ::testing::Values(
        SetupCase{"Valid", [](CRandomHwCtrlCoreSetup&) {}, true},
        SetupCase{"NoFramesPerBlock", [](CRandomHwCtrlCoreSetup& s) { s.ui32CtrlAveM = 0; }, false},
        SetupCase{"NoExponentialAverage", [](CRandomHwCtrlCoreSetup& s) { s.ui32CtrlAveE = 0; }, false},
        SetupCase{"NoLoopCheckBlocks", [](CRandomHwCtrlCoreSetup& s) { s.ui32AveNum = 0; }, false},
        SetupCase{"ChannelOwnAverageZero",
                  [](CRandomHwCtrlCoreSetup& s) {
                      s.aCh[1].bAveSpecify = true;
                      s.aCh[1].ui32MonitAveM = 2;
                  },
                  false},
        SetupCase{"StepLimitZero", [](CRandomHwCtrlCoreSetup& s) { s.dIniEqLimUp = 0.0; }, false},
        SetupCase{"StepLimitOneNeverMoves", [](CRandomHwCtrlCoreSetup& s) { s.dIniEqLimDown = 1.0; }, false},
        SetupCase{"MinCorrectionZero", [](CRandomHwCtrlCoreSetup& s) { s.dMinCtrlLvl = 0.0; }, false},
        SetupCase{"TransferRatioMinusOne", [](CRandomHwCtrlCoreSetup& s) { s.dChkTransExec = -1.0; }, false},
        SetupCase{"NotAPowerOfTwo", [](CRandomHwCtrlCoreSetup& s) { s.nFftSize = 1000; }, false},
        SetupCase{"LinesPastHalfTheTransform", [](CRandomHwCtrlCoreSetup& s) { s.nLineNum = kN / 2; }, false},
        SetupCase{"ReferenceOfOtherLength", [](CRandomHwCtrlCoreSetup& s) { s.aRefPsd.pop_back(); }, false},
        SetupCase{"ControlLinesFromZero", [](CRandomHwCtrlCoreSetup& s) { s.nRefFirst = 0; }, false},
        SetupCase{"ControlLinesPastObservation", [](CRandomHwCtrlCoreSetup& s) { s.nRefNum = kL + 50; },
                  true},
        SetupCase{"ControlLinesAllOutside", [](CRandomHwCtrlCoreSetup& s) { s.nRefFirst = kL + 1; }, false},
        SetupCase{"UpdateRangePastObservation", [](CRandomHwCtrlCoreSetup& s) { s.nMaskEnd = kL + 9; }, true},
        SetupCase{"UpdateRangeEmpty", [](CRandomHwCtrlCoreSetup& s) { s.nMaskBeg = kL; }, false},
        SetupCase{"LimitOfUnusedChannel",
                  [](CRandomHwCtrlCoreSetup& s) {
                      s.aMonLimit.push_back({7, std::vector<double>(kL, 1.0)});
                  },
                  false},
        SetupCase{"LimitOfOtherLength",
                  [](CRandomHwCtrlCoreSetup& s) {
                      s.aMonLimit.push_back({1, std::vector<double>(kL - 1, 1.0)});
                  },
                  false},
        SetupCase{"NoChannel", [](CRandomHwCtrlCoreSetup& s) { s.aCh.clear(); }, false},
        SetupCase{"UnusedChannelMode", [](CRandomHwCtrlCoreSetup& s) { s.aCh[0].iInpChMode = 0; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Spectra and averaging ------------------------------------------------------------------

// A cosine on a line reads, over the line and its two neighbours, as its power A²/2: the
// window is power-true. The first block replaces (after the re-seed), then the exponential
// average approaches the block average as 1 − (1 − 1/E)^k.
TEST(RandomHwPsdCtrlAveraging, ExponentialAverageOfABlockAverageFollowsItsAnalyticCurve)
{
    struct Case {
        uint32_t m, e;
    };
    for (const Case c : {Case{4, 1}, Case{4, 4}, Case{2, 8}}) {
        CRandomHwCtrlCoreSetup s = CoreSetup({1});  // a monitor channel: no loop check stops the run
        s.ui32CtrlAveM = c.m;
        s.ui32CtrlAveE = c.e;
        CRandomHwPsdCtrl ctrl;
        ASSERT_TRUE(ctrl.Setup(s));
        ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
        const double amp = 0.3;
        std::vector<double> frame(kN), drive(kN, 0.0);
        for (size_t j = 0; j < kN; ++j)
            frame[j] = amp * std::cos(2 * std::numbers::pi * 40.0 * static_cast<double>(j) / kN + 0.4);
        const double* rows[] = {frame.data()};
        const double level[] = {0.1};
        const CRandomHwCtrlFrameIn in = FrameIn(rows, level, drive);
        Arr psd = Sized(kL + 1);
        for (int block = 1; block <= 5; ++block) {
            for (uint32_t f = 1; f <= c.m; ++f)
                EXPECT_EQ(ctrl.CtrlFrame(in, nullptr), f == c.m);
            ASSERT_TRUE(ctrl.GetChSpectra(0, nullptr, &psd, nullptr));
            const double power = (psd[39] + psd[40] + psd[41]) * kDf;
            const double share = 1.0 - std::pow(1.0 - 1.0 / c.e, block);
            EXPECT_NEAR(power, share * amp * amp / 2, 1e-12)
                << "M " << c.m << " E " << c.e << " block " << block;
            EXPECT_NEAR(ctrl.GetChState()[0].dRms, std::sqrt(share) * amp / std::numbers::sqrt2, 1e-12);
            EXPECT_LT(psd[45], 1e-25) << "a bin-centred cosine leaks into its neighbours only";
        }
    }
}

// A channel with its own M of 2 in a test of M = 4 averages at frame 2 of each block, and
// again at frame 4 only when a re-seed happens there (the first block after a restart, whose
// earlier frames wait for that re-seed). A channel whose own M is 6 holds the counter to 6.
TEST(RandomHwPsdCtrlAveraging, ChannelOwnBlockLengthsAverageOnTheirOwnFrames)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({1, 1});
    s.ui32CtrlAveM = 4;
    s.ui32CtrlAveE = 1;
    s.aCh[0].bAveSpecify = true;
    s.aCh[0].ui32MonitAveM = 2;
    s.aCh[0].ui32MonitAveE = 1;
    s.aCh[1].bAveSpecify = true;
    s.aCh[1].ui32MonitAveM = 6;
    s.aCh[1].ui32MonitAveE = 1;
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    std::vector<double> drive(kN, 0.0);
    std::vector<double> f0(kN), f1(kN);
    const double* rows[] = {f0.data(), f1.data()};
    const double level[] = {0.0, 0.0};
    const CRandomHwCtrlFrameIn in = FrameIn(rows, level, drive);
    Arr psd = Sized(kL + 1);
    const auto powerOf = [&](size_t ch) {
        EXPECT_TRUE(ctrl.GetChSpectra(ch, nullptr, &psd, nullptr));
        return (psd[39] + psd[40] + psd[41]) * kDf;
    };
    // Frame f carries a cosine of amplitude f on line 40, so the linear average of frames a … b
    // has the power Σ f²/2 over (b − a + 1).
    const auto mean = [](int a, int b) {
        double sum = 0.0;
        for (int f = a; f <= b; ++f)
            sum += f * f / 2.0;
        return sum / (b - a + 1);
    };
    for (int frame = 1; frame <= 12; ++frame) {
        for (size_t j = 0; j < kN; ++j)
            f0[j] = f1[j] = frame * std::cos(2 * std::numbers::pi * 40.0 * static_cast<double>(j) / kN);
        EXPECT_EQ(ctrl.CtrlFrame(in, nullptr), frame % 6 == 0) << "frame " << frame;
        if (frame == 2) {
            EXPECT_EQ(powerOf(0), 0.0) << "the restart's re-seed is still pending";
        } else if (frame == 4) {
            EXPECT_NEAR(powerOf(0), mean(1, 4), 1e-12) << "re-seeded at the block end: all four frames";
            EXPECT_EQ(powerOf(1), 0.0);
        } else if (frame == 6) {
            EXPECT_NEAR(powerOf(1), mean(1, 6), 1e-12);
        } else if (frame == 8 || frame == 10) {
            EXPECT_NEAR(powerOf(0), mean(7, 8), 1e-12) << "frame " << frame;
        } else if (frame == 12) {
            EXPECT_NEAR(powerOf(1), mean(7, 12), 1e-12);
        }
    }
}

// A sensor offset reads as nothing on the lowest line: the window's leak of the mean into line
// 1 is taken out exactly.
TEST(RandomHwPsdCtrlAveraging, FrameMeanLeavesTheFirstLineEmpty)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({1});
    s.ui32CtrlAveM = 1;
    s.ui32CtrlAveE = 1;
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    std::vector<double> frame(kN), drive(kN, 0.0);
    for (size_t j = 0; j < kN; ++j)
        frame[j] = 2.5 + 0.1 * std::cos(2 * std::numbers::pi * 5.0 * static_cast<double>(j) / kN);
    const double* rows[] = {frame.data()};
    const double level[] = {0.0};
    const CRandomHwCtrlFrameIn in = FrameIn(rows, level, drive);
    ASSERT_TRUE(ctrl.CtrlFrame(in, nullptr));
    Arr psd = Sized(kL + 1);
    ASSERT_TRUE(ctrl.GetChSpectra(0, nullptr, &psd, nullptr));
    EXPECT_LT(psd[1], 1e-24) << "line 1";
    EXPECT_NEAR((psd[4] + psd[5] + psd[6]) * kDf, 0.1 * 0.1 / 2, 1e-12);
}

// --- Checks ---------------------------------------------------------------------------------

TEST(RandomHwPsdCtrlChecks, OverloadAndAbortLevelCodesFollowTheirPrecedence)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({2, 1});
    s.aCh[0].bAbort = s.aCh[1].bAbort = true;
    s.aCh[0].dAbortLevelP = s.aCh[1].dAbortLevelP = 5.0;
    s.aCh[0].dAbortLevelM = s.aCh[1].dAbortLevelM = -5.0;
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    CRig rig({SmoothG(), SmoothG()}, 3);
    rig.Frame(std::vector<double>(kL, 0.01));

    // ChkOverRat 0.435: a control input above 4.35 is over-driven; a monitor never.
    rig.Level() = {4.35, 9.0};
    CRandomHwCtrlFrameOut out;
    (void)ctrl.CtrlFrame(rig.In(), &out);
    EXPECT_FALSE(out.bOverload) << "exactly at the limit";
    rig.Level() = {4.36, 9.0};
    (void)ctrl.CtrlFrame(rig.In(), &out);
    EXPECT_TRUE(out.bOverload);
    EXPECT_EQ(ctrl.GetChState()[0].iInpChStat, 8);
    EXPECT_EQ(ctrl.GetChState()[1].iInpChStat, 1);
    CRandomHwCtrlStatus copy;
    ctrl.CopyStatus(&copy);
    EXPECT_EQ(copy.aCh[0].iInpChStat, 8) << "the status shows the over-driven channel";

    // The abort level overrides any code; the raw frame decides, on either side.
    rig.Level() = {0.1, 0.1};
    rig.Resp(0)[100] = 5.5;
    rig.Resp(1)[7] = -5.01;
    (void)ctrl.CtrlFrame(rig.In(), &out);
    EXPECT_TRUE(out.bAbortLevel);
    EXPECT_FALSE(out.bOverload);
    EXPECT_EQ(ctrl.GetChState()[0].iInpChStat, 9);
    EXPECT_EQ(ctrl.GetChState()[1].iInpChStat, 9);
    ctrl.CopyStatus(&copy);
    EXPECT_EQ(copy.aCh[1].iInpChStat, 9) << "the status shows the channels beyond their abort level";
    rig.Resp(0)[100] = rig.Resp(1)[7] = 5.0;  // on the level: inside
    (void)ctrl.CtrlFrame(rig.In(), &out);
    EXPECT_FALSE(out.bAbortLevel);
}

struct LoopCase {
    const char* name;
    double ambient;  // amplitude of an ambient cosine in every response
    double gain2;    // rig gain while the half initial drive is measured
    int32_t code;    // 1 when the loop check passes
};

class RandomHwLoopCheck : public ::testing::TestWithParam<LoopCase> {};

// The loop check with ChkTransIni 0.7 and AmbMaxRat 0.4 after one block each of ambient, half
// and full initial drive. The rig's response at full drive has an rms of about 0.4.
TEST_P(RandomHwLoopCheck, DecidesFromAmbientAndGainChange)
{
    const LoopCase& c = GetParam();
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup({2})));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    std::vector<Cplx> g(kL, Cplx(2.0, 0.0));
    CRig rig({g}, 11);
    rig.SetAmbient(c.ambient);
    CLoop loop(ctrl, rig);
    ASSERT_TRUE(loop.Blocks(1));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseFirstXfr);
    rig.SetGain(c.gain2);
    ASSERT_TRUE(loop.Blocks(1));
    rig.SetGain(1.0);
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseLoopCheck);
    const bool ok = loop.Blocks(1);
    EXPECT_EQ(ok, c.code == 1);
    EXPECT_EQ(loop.Out().bLoopCheckFail, c.code != 1);
    EXPECT_EQ(ctrl.GetChState()[0].iInpChStat, c.code);
    CRandomHwCtrlStatus copy;
    ctrl.CopyStatus(&copy);
    ASSERT_EQ(copy.aCh.size(), 1u);
    EXPECT_EQ(copy.aCh[0].iInpChStat, c.code) << "the status shows the cause of the end";
    EXPECT_EQ(ctrl.GetPhase(),
              c.code == 1 ? CRandomHwPsdCtrl::kPhaseInitEq : CRandomHwPsdCtrl::kPhaseLoopCheck);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwLoopCheck,
                         ::testing::Values(LoopCase{"Linear", 0.0, 1.0, 1},
                                           LoopCase{"GainRose", 0.0, 1.0 / 1.8, 6},  // |H3|/|H2| = 1.8
                                           LoopCase{"GainWithinRatio", 0.0, 1.0 / 1.6, 1},
                                           LoopCase{"GainFell", 0.0, 1.8, 3},
                                           LoopCase{"AmbientTooLarge", 0.4, 1.0, 2},  // A ≈ 0.6·R3
                                           LoopCase{"AmbientAndHalfDriveTooStrong", 0.4, 2.4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// An input that gives nothing back at all (silent or stuck, so that every line is 0) has no
// ambient to compare and gains that look unchanged: the loop check still fails it, since the
// response does not follow the drive.
TEST(RandomHwPsdCtrlChecks, LoopCheckFailsAnInputThatGivesNothingBack)
{
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup({2})));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    CRig rig({std::vector<Cplx>(kL, Cplx(2.0, 0.0))}, 11);
    rig.SetGain(0.0);
    CLoop loop(ctrl, rig);
    ASSERT_TRUE(loop.Blocks(2));
    EXPECT_FALSE(loop.Blocks(1));
    EXPECT_TRUE(loop.Out().bLoopCheckFail);
    EXPECT_EQ(ctrl.GetChState()[0].iInpChStat, 3);
}

// A definition without a loop check leaves its ratios 0. Taken as limits they would reject
// every frame with a signal as over-driven and fail every loop check; without the check an
// input far above the overload ratio, a rig gain that changes between the loop-check blocks and
// then falls by 10 dB in control all pass.
TEST(RandomHwPsdCtrlChecks, NoLoopCheckLetsAnyLevelAndGainChangePass)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({2});
    s.bLoopCheck = false;
    s.dAmbMaxRat = s.dChkTransIni = s.dChkTransExec = s.dChkOverRat = 0.0;
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    CRig rig({std::vector<Cplx>(kL, Cplx(2.0, 0.0))}, 11);
    rig.SetAmbient(0.4);
    CLoop loop(ctrl, rig);
    ASSERT_TRUE(loop.Blocks(1));
    rig.SetGain(2.4);
    ASSERT_TRUE(loop.Blocks(1));
    rig.SetGain(1.0);
    ASSERT_TRUE(loop.Blocks(1)) << "the loop check failed";
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseInitEq);
    ASSERT_TRUE(loop.Blocks(2));
    rig.SetGain(0.316);
    ASSERT_TRUE(loop.Blocks(2)) << "the consistency check failed";
    rig.Level() = {9.0};
    CRandomHwCtrlFrameOut out;
    (void)ctrl.CtrlFrame(rig.In(), &out);
    EXPECT_FALSE(out.bOverload);
    EXPECT_EQ(ctrl.GetChState()[0].iInpChStat, 1);
}

// Rms limits in control: an enabled reference limit follows the control rms (here the control
// sits near its target, above 0.9 of it and far above half of it); a channel limit is relative
// to the reference's target rms or absolute, and a channel alarm raises the reference's alarm.
TEST(RandomHwPsdCtrlChecks, RmsLimitsOfReferenceAndChannels)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({2, 1});
    s.refRms.bAlarmRelL = true;
    s.refRms.dAlarmRelL = 0.9;
    s.refRms.bAbortRelL = true;
    s.refRms.dAbortRelL = 0.5;
    s.aCh[1].bRmsCheck = true;
    s.aCh[1].rms.bAlarmRelU = true;
    s.aCh[1].rms.dAlarmRelU = 1.5;  // the monitor sees 3 times the control's response
    s.aCh[1].rms.bAbortAbsRms = true;
    s.aCh[1].rms.dAbortAbsRms = 100.0;
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    std::vector<Cplx> g3 = SmoothG();
    for (Cplx& v : g3)
        v *= 3.0;
    CRig rig({SmoothG(), g3}, 5);
    CLoop loop(ctrl, rig);
    ASSERT_TRUE(loop.Blocks(60));
    ASSERT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseControl);
    const CRandomHwRefStatus& ref = ctrl.GetRefStatus();
    EXPECT_EQ(ref.bAlarmL, ref.dCtrlRms < 0.9 * ref.dTargetRms);
    EXPECT_FALSE(ref.bAbortL);
    EXPECT_FALSE(ref.bAlarmU) << "a disabled limit is never set";
    const CRandomHwInpChState& mon = ctrl.GetChState()[1];
    EXPECT_TRUE(mon.bAlarmU);
    EXPECT_TRUE(mon.bAlarm);
    EXPECT_FALSE(mon.bAbortR);
    EXPECT_FALSE(mon.bAbort);
    EXPECT_FALSE(ctrl.GetChState()[0].bAlarm) << "no rms check on the control channel";
    EXPECT_TRUE(ref.bAlarm);
    EXPECT_TRUE(loop.Out().bRmsAlarm || !loop.Out().bRmsAbort);

    CRandomHwCtrlStatus copy;
    ctrl.CopyStatus(&copy);
    ASSERT_EQ(copy.aCh.size(), 2u);
    EXPECT_EQ(copy.ref, ref) << "the published copy is the last block's status";
    EXPECT_EQ(copy.aCh[1], mon);
}

// --- Monitor limits -------------------------------------------------------------------------

// Resumed with a transfer function of 1 to the control channel and 2 to a limit channel, whose
// limit lies 3 dB below its expected response on lines 100 to 119: the notch lowers those lines
// by 10^−0.3 and reports the limit on the reference and on the channel.
TEST(RandomHwPsdCtrlNotch, MonitorLimitLowersTheTargetWhereTheChannelWouldExceedIt)
{
    CRandomHwCtrlCoreSetup s = CoreSetup({2, 1, 1});
    s.aCh[1].bPsdEnable = s.aCh[1].bPsdLimit = true;
    s.aCh[2].bPsdEnable = true;  // a monitor reference, not a limit: never notches
    std::vector<double> lim(kL, 1.0);
    for (size_t k = 100; k < 120; ++k)
        lim[k] = 4.0 * 1e-3 * std::pow(10.0, -0.3);
    s.aMonLimit.push_back({1, lim});
    s.aMonLimit.push_back({2, std::vector<double>(kL, 1e-9)});
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(s));
    Arr k1 = Sized(kL + 1);
    std::fill(k1.begin(), k1.end(), 1.0);
    Arr gxx = k1;
    std::vector<CplxArr> gxy(3);
    const double h[] = {1.0, 2.0, 3.0};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(gxy[i].Create(true, kL + 1));
        std::fill(gxy[i].GetReal().begin(), gxy[i].GetReal().end(), h[i]);
    }
    const CplxArr* pGxy[] = {&gxy[0], &gxy[1], &gxy[2]};
    ASSERT_TRUE(ctrl.Resume(k1, gxx, pGxy));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseInitEq);

    Arr notch = Sized(kL + 1);
    Arr drivePsd = Sized(kL + 1);
    ASSERT_TRUE(ctrl.GetCtrlSpectra(nullptr, nullptr, &notch, nullptr, &drivePsd, nullptr, nullptr, nullptr));
    for (size_t k = 0; k < kL; ++k) {
        const double f = k >= 100 && k < 120 ? std::pow(10.0, -0.3) : 1.0;
        EXPECT_NEAR(notch[k + 1], f, 1e-12) << "line " << k + 1;
        EXPECT_NEAR(drivePsd[k + 1], 1e-3 * f, 1e-15) << "expected = notched target × K, over |Hc|² = 1";
    }
    // The drive the core holds for the first frame: the notched target over |Hc| = 1.
    EXPECT_NEAR(ctrl.GetDriveAmp()[110], std::sqrt(2 * kDf * 1e-3 * std::pow(10.0, -0.3)), 1e-15);
    std::vector<double> xfr(kL), re(3 * kL), im(3 * kL);
    ctrl.CopyXfr(xfr, re, im);
    EXPECT_DOUBLE_EQ(xfr[7], 1.0);
    EXPECT_DOUBLE_EQ(re[kL + 7], 2.0) << "the limit channel's row";
    EXPECT_DOUBLE_EQ(re[2 * kL + 7], 3.0);
    EXPECT_TRUE(ctrl.GetRefStatus().bLimit);
    EXPECT_TRUE(ctrl.GetChState()[1].bLimitP);
    EXPECT_FALSE(ctrl.GetChState()[2].bLimitP);
    EXPECT_LT(ctrl.GetRefStatus().dNotchedRms, ctrl.GetRefStatus().dTargetRms);
}

TEST(RandomHwPsdCtrlNotch, ResumeRefusesStoredDataThatCannotDriveAnything)
{
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup({2})));
    Arr k1 = Sized(kL + 1);
    std::fill(k1.begin(), k1.end(), 1.0);
    CplxArr gxy;
    ASSERT_TRUE(gxy.Create(true, kL + 1));
    const CplxArr* pGxy[] = {&gxy};
    Arr kBad = k1;
    kBad[50] = 0.0;
    EXPECT_FALSE(ctrl.Resume(kBad, k1, pGxy)) << "a correction factor of 0";
    kBad[50] = std::nan("");
    EXPECT_FALSE(ctrl.Resume(kBad, k1, pGxy));
    EXPECT_FALSE(ctrl.Resume(Sized(kL), k1, pGxy)) << "shorter than the observation lines";
    EXPECT_FALSE(ctrl.Resume(k1, k1, {})) << "channel count";
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseNone);
    EXPECT_FALSE(ctrl.IsXfrHeld());
    EXPECT_TRUE(ctrl.Resume(k1, k1, pGxy));
}

// --- Closed loop ----------------------------------------------------------------------------

// The whole loop on a linear rig whose power estimates are χ²-distributed: the phases run in
// order with the initial drives of the loop check, the drive converges to reference/|G|², and
// the averaged control spectrum stays within ±3 dB of the target on all lines but the few the
// χ² spread of its estimates explains. The frame and drive paths allocate nothing.
TEST(RandomHwPsdCtrlClosedLoop, DriveConvergesToReferenceOverPlantAndControlStaysInBand)
{
    CRandomHwPsdCtrl ctrl;
    CRandomHwCtrlCoreSetup s = CoreSetup({2});
    ASSERT_TRUE(ctrl.Setup(s));
    ASSERT_TRUE(ctrl.Restart(false, 0.0, 0.0, 0.0, {}));
    const std::vector<Cplx> g = SmoothG();
    CRig rig({g}, 20240611);
    CLoop loop(ctrl, rig);

    ASSERT_TRUE(loop.Blocks(1));  // ambient
    loop.Pass();
    EXPECT_TRUE(loop.Upd().bInitialDrive);
    EXPECT_DOUBLE_EQ(loop.Amp()[0], std::sqrt(2 * 0.1 * 0.1 / kL)) << "half the initial drive, flat";
    ASSERT_TRUE(loop.Blocks(1));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseLoopCheck);
    loop.Pass();
    EXPECT_FALSE(loop.Upd().bInitialDrive);
    EXPECT_DOUBLE_EQ(loop.Amp()[123], std::sqrt(2 * 0.2 * 0.2 / kL));
    ASSERT_TRUE(loop.Blocks(1));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseInitEq);
    int eqBlocks = 0;
    while (ctrl.GetPhase() == CRandomHwPsdCtrl::kPhaseInitEq && eqBlocks < 20) {
        ASSERT_TRUE(loop.Blocks(1));
        ++eqBlocks;
    }
    ASSERT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseControl) << "initial equalisation never ended";
    ASSERT_TRUE(loop.Blocks(60));  // settle the correction

    // Averages of the converged loop.
    constexpr int kBlocks = 200;
    std::vector<double> driveSum(kL, 0.0);
    int outside = 0;
    Arr ctrlSpec = Sized(kL + 1);
    Arr drivePsd = Sized(kL + 1);
    for (int b = 0; b < kBlocks; ++b) {
        ASSERT_TRUE(loop.Blocks(1));
        ASSERT_TRUE(
            ctrl.GetCtrlSpectra(&ctrlSpec, nullptr, nullptr, nullptr, &drivePsd, nullptr, nullptr, nullptr));
        for (size_t k = 0; k < kL; ++k) {
            driveSum[k] += drivePsd[k + 1];
            const double r = ctrlSpec[k + 1] / 1e-3;
            if (r > 2.0 || r < 0.5)
                ++outside;
        }
    }
    EXPECT_EQ(loop.LargestAlloc(), 0u) << "the frame or drive path allocated";

    // The drive: the reference over |G|², within 1 dB on every line but the two at each end of
    // the range (the window's leak has no neighbour line beyond the ends, so the loop drives
    // them a little differently).
    double logSum = 0.0;
    for (size_t k = 0; k < kL; ++k) {
        const double r = 10 * std::log10(driveSum[k] / kBlocks / (1e-3 / std::norm(g[k])));
        if (k >= 2 && k + 2 < kL) {
            EXPECT_NEAR(r, 0.0, 1.0) << "line " << k + 1;
        }
        logSum += r;
    }
    // The correction works on logarithms, so it centres the geometric mean of the estimate on
    // the target; the drive then sits above reference/|G|² by the estimate's log bias,
    // 10·log10(e)·(ln(ν/2) − ψ(ν/2)) = 0.078 dB for ν = 56 degrees of freedom: E = 4 blocks
    // of M = 4 frames, 2 per frame and line, averaged exponentially (ν = 2M·(2E − 1)).
    EXPECT_NEAR(logSum / kL, 0.078, 0.05);

    // The control spectrum: χ²_56/56 leaves [0.5, 2] (±3 dB) with the probability 6.5e-4, so
    // about 52 of the 80000 readings; the readings of one line are correlated over about
    // 2E − 1 blocks, which widens the spread of that count by √7.
    const double expectOut = kBlocks * kL * 6.5e-4;
    EXPECT_LE(outside, static_cast<int>(expectOut + 3 * std::sqrt(expectOut * 7)))
        << outside << " of " << kBlocks * kL << " readings outside ±3 dB";
}

// A level request during the initial equalisation changes the target only at the next drive
// update, and a level change in control re-seeds the averages without a new loop check.
TEST(RandomHwPsdCtrlClosedLoop, LevelRequestTakesEffectAtTheNextDriveUpdate)
{
    CRandomHwPsdCtrl ctrl;
    ASSERT_TRUE(ctrl.Setup(CoreSetup({2})));
    ASSERT_TRUE(ctrl.Restart(false, -6.0, 0.0, 0.0, {}));
    CRig rig({SmoothG()}, 77);
    CLoop loop(ctrl, rig);
    ASSERT_TRUE(loop.Blocks(3));
    ASSERT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseInitEq);
    const double targetBefore = ctrl.GetRefStatus().dTargetRms;
    ctrl.SetLevel(0.0, 0.0);
    EXPECT_DOUBLE_EQ(ctrl.GetRefStatus().dTargetRms, targetBefore) << "not before the next drive update";
    double level = -1.0;
    ctrl.GetLevel(&level, nullptr);
    EXPECT_EQ(level, 0.0) << "the requested level is visible at once";
    ASSERT_TRUE(loop.Blocks(30));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseControl);
    EXPECT_NEAR(ctrl.GetRefStatus().dTargetRms / targetBefore, std::pow(10.0, 6.0 / 20), 1e-12);
    EXPECT_TRUE(ctrl.IsFullLevelCtrl());

    ctrl.SetLevel(-10.0, 0.0);
    loop.Pass();
    EXPECT_TRUE(loop.Upd().bSettleRestart);
    EXPECT_FALSE(ctrl.IsFullLevelCtrl());
    ASSERT_TRUE(loop.Blocks(30));
    EXPECT_EQ(ctrl.GetPhase(), CRandomHwPsdCtrl::kPhaseControl);
    EXPECT_NEAR(ctrl.GetRefStatus().dCtrlRms / ctrl.GetRefStatus().dTargetRms, 1.0, 0.1);
}

}  // namespace
