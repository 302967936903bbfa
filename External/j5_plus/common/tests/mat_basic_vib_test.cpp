#include "common/mat_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMissing = -1.7976931348623157e308;  // a point without data

constexpr CUnitCtrl::DIM_CODE kAcc = CUnitCtrl::DIM_CODE_ACC;
constexpr CUnitCtrl::DIM_CODE kVel = CUnitCtrl::DIM_CODE_VEL;
constexpr CUnitCtrl::DIM_CODE kDisp = CUnitCtrl::DIM_CODE_DISP;
constexpr CUnitCtrl::DIM_CODE kFreq = CUnitCtrl::DIM_CODE_FREQ;
constexpr CUnitCtrl::DIM_CODE kForce = CUnitCtrl::DIM_CODE_FORCE;

CDataArrayFloatT<double> Arr(const std::vector<double>& v)
{
    CDataArrayFloatT<double> a;
    a.SetSize(v.size(), v.data(), true);
    return a;
}

// A sinusoid at 50 Hz with 1 mm 0-to-peak displacement: V = ωD, A = ω²D.
constexpr double kF = 50.0;
constexpr double kW = 2 * kPi * kF;
constexpr double kD = 1e-3;
constexpr double kV = kW * kD;
constexpr double kA = kW * kW * kD;

struct AmpCase {
    const char* name;
    double v1;
    CUnitCtrl::DIM_CODE d1;
    double v2;
    CUnitCtrl::DIM_CODE d2;
    CUnitCtrl::DIM_CODE target;
    bool pp;
    double expected;
};

class ConvAmpFAVDTruth : public ::testing::TestWithParam<AmpCase> {};

// Each formula is a handful of operations on values that carry one rounding each, so the
// result lies within some ten units in the last place of the analytic value: 1e-14 relative.
TEST_P(ConvAmpFAVDTruth, MatchesTheSinusoid)
{
    const AmpCase& c = GetParam();
    const double got = CMatBasic::ConvAmpFAVD(c.v1, c.d1, c.v2, c.d2, c.target, c.pp);
    EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-14 + 1e-300) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvAmpFAVDTruth,
    ::testing::Values(AmpCase{"AccFreqToVel", kA, kAcc, kF, kFreq, kVel, false, kV},
                      AmpCase{"FreqAccToVel", kF, kFreq, kA, kAcc, kVel, false, kV},
                      AmpCase{"AccFreqToDisp", kA, kAcc, kF, kFreq, kDisp, false, kD},
                      AmpCase{"AccFreqToDispPeakToPeak", kA, kAcc, kF, kFreq, kDisp, true, 2 * kD},
                      AmpCase{"VelFreqToAcc", kV, kVel, kF, kFreq, kAcc, false, kA},
                      AmpCase{"VelFreqToDisp", kV, kVel, kF, kFreq, kDisp, false, kD},
                      AmpCase{"VelFreqToDispPeakToPeak", kV, kVel, kF, kFreq, kDisp, true, 2 * kD},
                      AmpCase{"DispFreqToAcc", kD, kDisp, kF, kFreq, kAcc, false, kA},
                      AmpCase{"DispPeakToPeakFreqToAcc", 2 * kD, kDisp, kF, kFreq, kAcc, true, kA},
                      AmpCase{"DispFreqToVel", kD, kDisp, kF, kFreq, kVel, false, kV},
                      AmpCase{"DispPeakToPeakFreqToVel", 2 * kD, kDisp, kF, kFreq, kVel, true, kV},
                      AmpCase{"AccVelToDisp", kA, kAcc, kV, kVel, kDisp, false, kD},
                      AmpCase{"VelAccToDispPeakToPeak", kV, kVel, kA, kAcc, kDisp, true, 2 * kD},
                      AmpCase{"AccVelToFreq", kA, kAcc, kV, kVel, kFreq, false, kF},
                      AmpCase{"AccDispToVel", kA, kAcc, kD, kDisp, kVel, false, kV},
                      AmpCase{"AccDispPeakToPeakToVel", kA, kAcc, 2 * kD, kDisp, kVel, true, kV},
                      AmpCase{"DispAccToFreq", kD, kDisp, kA, kAcc, kFreq, false, kF},
                      AmpCase{"VelDispToAcc", kV, kVel, kD, kDisp, kAcc, false, kA},
                      AmpCase{"VelDispPeakToPeakToAcc", kV, kVel, 2 * kD, kDisp, kAcc, true, kA},
                      AmpCase{"VelDispToFreq", kV, kVel, kD, kDisp, kFreq, false, kF},
                      AmpCase{"DispPeakToPeakVelToFreq", 2 * kD, kDisp, kV, kVel, kFreq, true, kF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvAmpFAVD, WorkedExamplesOfTheSineFamily)
{
    // 628.3185307 m/s² at 100 Hz is 1 m/s within the 1e-10 truncation of 2π·100.
    EXPECT_NEAR(CMatBasic::ConvAmpFAVD(628.3185307, kAcc, 100, kFreq, kVel, false), 1.0, 1e-9);
    EXPECT_NEAR(CMatBasic::ConvAmpFAVD(628.3185307, kAcc, 100, kFreq, kDisp, false), 0.0015915494, 1e-10);
    EXPECT_NEAR(CMatBasic::ConvAmpFAVD(628.3185307, kAcc, 100, kFreq, kDisp, true), 0.0031830989, 1e-10);
    // 9.8 m/s² with 2 mm peak-to-peak crosses over at sqrt(9.8/0.001)/(2π).
    EXPECT_NEAR(CMatBasic::ConvAmpFAVD(9.8, kAcc, 0.002, kDisp, kFreq, true), std::sqrt(9800.0) / (2 * kPi),
                1e-14);
}

TEST(ConvAmpFAVD, PairsThatCannotGiveTheTargetGiveZero)
{
    // A known target comes back as given, even when it is not positive.
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(-3.0, kAcc, 10, kFreq, kAcc, false), -3.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(10, kFreq, 0.0, kVel, kVel, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kAcc, 0.0, kFreq, kVel, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kAcc, -1.0, kFreq, kVel, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(10, kFreq, 20, kFreq, kAcc, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kAcc, 2 * kA, kAcc, kVel, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kAcc, kF, kFreq, kForce, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kForce, kF, kFreq, kVel, false), 0.0);
    EXPECT_EQ(CMatBasic::ConvAmpFAVD(kA, kAcc, kV, kVel, kForce, false), 0.0);
}

struct PhaseCase {
    const char* name;
    double phase;
    CUnitCtrl::DIM_CODE from;
    CUnitCtrl::DIM_CODE to;
    double expected;
};

class ConvPhaseFAVDTruth : public ::testing::TestWithParam<PhaseCase> {};

// d/dt cos(ωt + φ) = ω·cos(ωt + φ + π/2): each derivative leads by π/2, wrapped into [−π, π].
TEST_P(ConvPhaseFAVDTruth, ShiftsByTheDerivativeLead)
{
    const PhaseCase& c = GetParam();
    EXPECT_NEAR(CMatBasic::ConvPhaseFAVD(c.phase, c.from, c.to), c.expected, 1e-15) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvPhaseFAVDTruth,
    ::testing::Values(PhaseCase{"VelToAccWraps", 3.0, kVel, kAcc, 3.0 + kPi / 2 - 2 * kPi},
                      PhaseCase{"VelToAcc", 0.25, kVel, kAcc, 0.25 + kPi / 2},
                      PhaseCase{"DispToAcc", -0.5, kDisp, kAcc, -0.5 + kPi},
                      PhaseCase{"DispToAccWraps", 0.5, kDisp, kAcc, 0.5 + kPi - 2 * kPi},
                      PhaseCase{"DispToVel", 1.0, kDisp, kVel, 1.0 + kPi / 2},
                      PhaseCase{"AccToVel", 1.0, kAcc, kVel, 1.0 - kPi / 2},
                      PhaseCase{"AccToVelWraps", -3.0, kAcc, kVel, -3.0 - kPi / 2 + 2 * kPi},
                      PhaseCase{"AccToDisp", 0.5, kAcc, kDisp, 0.5 - kPi},
                      PhaseCase{"AccToDispWraps", -0.5, kAcc, kDisp, -0.5 - kPi + 2 * kPi},
                      PhaseCase{"VelToDisp", 0.0, kVel, kDisp, -kPi / 2},
                      PhaseCase{"SameQuantity", 2.5, kAcc, kAcc, 2.5},
                      PhaseCase{"OtherQuantity", 2.5, kFreq, kAcc, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccPsdSpToRmsAVD, FlatPsdGivesSqrtOfLevelTimesBandwidth)
{
    // 0.01 (m/s²)²/Hz on 200 lines of 2 Hz from 10 Hz: a 400 Hz band.
    const double level = 0.01;
    const double f0 = 10;
    const double df = 2;
    const size_t n = 200;
    const CDataArrayFloatT<double> psd = Arr(std::vector<double>(n, level));
    double a = 0;
    double v = 0;
    double d = 0;
    ASSERT_TRUE(CMatBasic::AccPsdSpToRmsAVD(psd, f0, df, &a, &v, &d));
    // The sum of 200 equal terms carries at most 200 roundings: 1e-13 relative.
    EXPECT_NEAR(a, std::sqrt(level * n * df), 1e-13);
    // Velocity and displacement integrate level/ω² and level/ω⁴ line by line.
    double v2 = 0;
    double d2 = 0;
    for (size_t k = 0; k < n; ++k) {
        const double w = 2 * kPi * (f0 + static_cast<double>(k) * df);
        v2 += level * df / (w * w);
        d2 += level * df / (w * w * w * w);
    }
    EXPECT_NEAR(v, std::sqrt(v2), std::sqrt(v2) * 1e-13);
    EXPECT_NEAR(d, std::sqrt(d2), std::sqrt(d2) * 1e-13);
    EXPECT_NEAR(CMatBasic::GetPsdRms(psd, df), std::sqrt(level * n * df), 1e-13);
}

TEST(AccPsdSpToRmsAVD, SkipsTheDcLineAndMissingLines)
{
    // Lines at 0, 1 and 2 Hz: line 0 has no velocity, so only lines 1 and 2 count anywhere.
    double a = 0;
    double v = 0;
    double d = 0;
    ASSERT_TRUE(CMatBasic::AccPsdSpToRmsAVD(Arr({1, 1, 1}), 0, 1, &a, &v, &d));
    EXPECT_NEAR(a, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(v, std::sqrt(1 / std::pow(2 * kPi, 2) + 1 / std::pow(4 * kPi, 2)), 1e-15);
    EXPECT_NEAR(d, std::sqrt(1 / std::pow(2 * kPi, 4) + 1 / std::pow(4 * kPi, 4)), 1e-15);

    // A line without data counts as no power.
    ASSERT_TRUE(CMatBasic::AccPsdSpToRmsAVD(Arr({1, kMissing, 1}), 1, 1, &a, &v, &d));
    EXPECT_NEAR(a, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(CMatBasic::GetPsdRms(Arr({1, kMissing, 3}), 0.5), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(CMatBasic::GetPsdRms(CDataArrayFloatT<double>{}, 1), 0.0);
}

TEST(AccPsdSpToRmsAVD, RefusesNullOutputsAndEmptyPsd)
{
    double a = 7;
    double v = 8;
    double d = 9;
    EXPECT_FALSE(CMatBasic::AccPsdSpToRmsAVD(CDataArrayFloatT<double>{}, 0, 1, &a, &v, &d));
    EXPECT_FALSE(CMatBasic::AccPsdSpToRmsAVD(Arr({1}), 0, 1, nullptr, &v, &d));
    EXPECT_FALSE(CMatBasic::AccPsdSpToRmsAVD(Arr({1}), 0, 1, &a, nullptr, &d));
    EXPECT_FALSE(CMatBasic::AccPsdSpToRmsAVD(Arr({1}), 0, 1, &a, &v, nullptr));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(d, 9);
}

struct LeakCase {
    const char* name;
    std::vector<double> psd;
    double f0;
    double hpfCutoff;
    double hpfOrder;
    double shakerOrder;
    double vel;  // expected, from the leakage table applied by hand (20 or 10 points)
    double disp;
};

class AddHanLeakToRmsVDCases : public ::testing::TestWithParam<LeakCase> {};

// The references were evaluated independently of this code from the leakage table and its
// weights; the same 20 terms in double precision differ by a few roundings: 1e-12 relative.
TEST_P(AddHanLeakToRmsVDCases, AddsTheTabulatedLeakage)
{
    const LeakCase& c = GetParam();
    const CDataArrayFloatT<double> psd = Arr(c.psd);
    double vel = 0.5;
    double disp = 0.25;
    ASSERT_TRUE(
        CMatBasic::AddHanLeakToRmsVD(psd, c.f0, 1.0, c.hpfCutoff, c.hpfOrder, c.shakerOrder, &vel, &disp));
    EXPECT_NEAR(vel, c.vel, c.vel * 1e-12);
    EXPECT_NEAR(disp, c.disp, c.disp * 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddHanLeakToRmsVDCases,
    ::testing::Values(
        // First positive line 2 Hz: 20 points from 1.95 down to 0.05 Hz.
        LeakCase{"TwentyPointsWithFilters",
                 {0, 4, 1, 0, 0, 0},
                 1,
                 1.0,
                 1,
                 1,
                 0.5120005027352316,
                 0.2502732402969395},
        LeakCase{"TwentyPointsUnweighted",
                 {0, 4, 1, 0, 0, 0},
                 1,
                 0,
                 1,
                 0,
                 0.5353111960128828,
                 0.26394448483953636},
        // First positive line at 1 Hz = df: the low case with 10 points.
        LeakCase{"TenPointsLowCase", {3, 2, 0, 0}, 1, 0.5, 1, 1, 0.528555813308886, 0.2545692948530548},
        // A PSD that ends at its first positive line: nothing lies beyond it.
        LeakCase{"OneLine", {2}, 1, 0.5, 1, 1, 0.5181548824285607, 0.25296613905385706},
        LeakCase{"TwoLinesEndingAtTheFirstPositive",
                 {0, 3},
                 0.5,
                 0.5,
                 1,
                 1,
                 0.5176813505490692,
                 0.25083856692617984}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddHanLeakToRmsVD, ShortPsdReadsNothingBeyondItsEnd)
{
    // One and two lines whose first positive line is the last: the result equals that of the
    // same PSD followed by a zero line (each array is exactly its size, so an over-read of
    // the next line is caught by the address sanitizer).
    for (const auto& [shortPsd, padded, f0] :
         {std::tuple{std::vector<double>{2}, std::vector<double>{2, 0}, 1.0},
          std::tuple{std::vector<double>{0, 3}, std::vector<double>{0, 3, 0}, 0.5}}) {
        double v1 = 0.5;
        double d1 = 0.25;
        double v2 = 0.5;
        double d2 = 0.25;
        ASSERT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr(shortPsd), f0, 1, 0.5, 1, 1, &v1, &d1));
        ASSERT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr(padded), f0, 1, 0.5, 1, 1, &v2, &d2));
        EXPECT_EQ(v1, v2);
        EXPECT_EQ(d1, d2);
        EXPECT_TRUE(std::isfinite(v1) && v1 > 0.5);
    }
    // A missing line after the first positive line carries no power either.
    double v1 = 0.5;
    double d1 = 0.25;
    double v2 = 0.5;
    double d2 = 0.25;
    ASSERT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr({0, 4, kMissing, 0}), 1, 1, 1, 1, 1, &v1, &d1));
    ASSERT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr({0, 4, 0, 0}), 1, 1, 1, 1, 1, &v2, &d2));
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(d1, d2);
}

TEST(AddHanLeakToRmsVD, LeavesHighOrLateSpectraAlone)
{
    double vel = 0.5;
    double disp = 0.25;
    // First positive line at 101 Hz.
    EXPECT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr({1, 1, 1}), 101, 1, 0, 1, 1, &vel, &disp));
    // First positive line beyond the middle of the array.
    EXPECT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr({0, 0, 0, 1, 1}), 1, 1, 0, 1, 1, &vel, &disp));
    // No positive line at all.
    EXPECT_TRUE(CMatBasic::AddHanLeakToRmsVD(Arr({0, 0, 0}), 1, 1, 0, 1, 1, &vel, &disp));
    EXPECT_EQ(vel, 0.5);
    EXPECT_EQ(disp, 0.25);

    EXPECT_FALSE(CMatBasic::AddHanLeakToRmsVD(CDataArrayFloatT<double>{}, 1, 1, 0, 1, 1, &vel, &disp));
    EXPECT_FALSE(CMatBasic::AddHanLeakToRmsVD(Arr({1}), 1, 1, 0, 1, 1, nullptr, &disp));
    EXPECT_FALSE(CMatBasic::AddHanLeakToRmsVD(Arr({1}), 1, 1, 0, 1, 1, &vel, nullptr));
    EXPECT_EQ(vel, 0.5);
}

TEST(PolarLines, ConvertBothWaysAndPassMissingValuesOn)
{
    const std::vector<double> re = {0, 3, 0, -1, kMissing};
    const std::vector<double> im = {1, 4, 0, -1, 2};
    std::vector<double> amp(5);
    std::vector<double> ph(5);
    ASSERT_TRUE(CMatBasic::FouToAmpFltN(re.data(), im.data(), amp.data(), ph.data(), 5, false));
    EXPECT_DOUBLE_EQ(amp[0], 1);
    EXPECT_DOUBLE_EQ(ph[0], kPi / 2);
    EXPECT_DOUBLE_EQ(amp[1], 5);
    EXPECT_DOUBLE_EQ(ph[1], std::atan2(4.0, 3.0));
    EXPECT_EQ(amp[2], 0);
    EXPECT_EQ(ph[2], 0);
    EXPECT_DOUBLE_EQ(ph[3], -3 * kPi / 4);
    EXPECT_EQ(amp[4], kMissing);
    EXPECT_EQ(ph[4], kMissing);

    ASSERT_TRUE(CMatBasic::FouToAmpFltN(re.data(), im.data(), amp.data(), ph.data(), 2, true));
    EXPECT_DOUBLE_EQ(ph[0], 90);

    // Back from degrees: each part within a few roundings of the original line.
    std::vector<double> re2(5);
    std::vector<double> im2(5);
    ASSERT_TRUE(CMatBasic::FouToAmpFltN(re.data(), im.data(), amp.data(), ph.data(), 5, true));
    ASSERT_TRUE(CMatBasic::AmpToFouFltN(re2.data(), im2.data(), amp.data(), ph.data(), 5, true));
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(re2[k], re[k], 1e-15 * 5) << k;
        EXPECT_NEAR(im2[k], im[k], 1e-15 * 5) << k;
    }
    EXPECT_EQ(re2[2], 0);
    EXPECT_EQ(im2[2], 0);
    EXPECT_EQ(re2[4], kMissing);
}

TEST(PolarLines, RefuseNullOrEmptyAndIgnoreNegativeCounts)
{
    double a = 1;
    double b = 2;
    double c = 3;
    double d = 4;
    EXPECT_FALSE(CMatBasic::FouToAmpFltN(&a, &b, &c, &d, 0, false));
    EXPECT_FALSE(CMatBasic::FouToAmpFltN(nullptr, &b, &c, &d, 1, false));
    EXPECT_FALSE(CMatBasic::AmpToFouFltN(&a, &b, &c, nullptr, 1, false));
    EXPECT_FALSE(CMatBasic::AmpToFouFltN(&a, &b, &c, &d, 0, false));
    EXPECT_TRUE(CMatBasic::FouToAmpFltN(&a, &b, &c, &d, -3, false));
    EXPECT_TRUE(CMatBasic::AmpToFouFltN(&a, &b, &c, &d, -3, false));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(CMatBasic::CnvCplxToPow(3, 4), 12.5);
}

CDataArrayCplxT<double> Ones(size_t n, bool complex)
{
    CDataArrayCplxT<double> a;
    EXPECT_TRUE(a.Create(complex, n, 1));
    for (size_t k = 0; k < n; ++k) {
        a.GetReal()[k] = 1;
        if (complex)
            a.GetImag()[k] = 2;
    }
    return a;
}

TEST(SpecLinHPFN, ScalesTheStopBandOrRefuses)
{
    // f0 = 0, df = 1, fc = 5, order 2: line 0 zeroed, lines 1 … 4 by (k/5)², line 5 on the
    // cut-off kept as pass band.
    CDataArrayCplxT<double> s = Ones(8, true);
    ASSERT_TRUE(CMatBasic::SpecLinHPFN(&s, 0, 1, 5, 2));
    EXPECT_EQ(s.GetReal()[0], 0);
    EXPECT_EQ(s.GetImag()[0], 0);
    for (size_t k = 1; k <= 4; ++k) {
        EXPECT_NEAR(s.GetReal()[k], std::pow(k / 5.0, 2), 1e-15) << k;
        EXPECT_NEAR(s.GetImag()[k], 2 * std::pow(k / 5.0, 2), 2e-15) << k;
    }
    EXPECT_EQ(s.GetReal()[5], 1);
    EXPECT_EQ(s.GetImag()[7], 2);

    // Only line 0, or no line, below the cut-off: refused, nothing changed.
    CDataArrayCplxT<double> t = Ones(4, true);
    EXPECT_FALSE(CMatBasic::SpecLinHPFN(&t, 0, 1, 1, 1));
    EXPECT_FALSE(CMatBasic::SpecLinHPFN(&t, 0, 1, 0.005, 1));
    EXPECT_FALSE(CMatBasic::SpecLinHPFN(&t, 0, 1, std::nan(""), 1));
    EXPECT_EQ(t.GetReal()[0], 1);
    EXPECT_FALSE(CMatBasic::SpecLinHPFN(nullptr, 0, 1, 5, 1));
    CDataArrayCplxT<double> empty;
    EXPECT_FALSE(CMatBasic::SpecLinHPFN(&empty, 0, 1, 5, 1));

    // A cut-off above the last line scales every line; a real array only in its real part.
    CDataArrayCplxT<double> r = Ones(3, false);
    ASSERT_TRUE(CMatBasic::SpecLinHPFN(&r, 1, 1, 10, 1));
    EXPECT_NEAR(r.GetReal()[2], 0.3, 1e-15);
    EXPECT_TRUE(r.GetImag().empty());
}

TEST(SpecLinLPFN, ScalesTheStopBandOrRefuses)
{
    // f0 = 0, df = 1, fc = 4, order 1: lines 4 … 7 by 4/k (line 4 on the cut-off stays).
    CDataArrayCplxT<double> s = Ones(8, true);
    ASSERT_TRUE(CMatBasic::SpecLinLPFN(&s, 0, 1, 4, 1));
    EXPECT_EQ(s.GetReal()[3], 1);
    for (size_t k = 4; k < 8; ++k) {
        EXPECT_NEAR(s.GetReal()[k], 4.0 / k, 1e-15) << k;
        EXPECT_NEAR(s.GetImag()[k], 8.0 / k, 2e-15) << k;
    }
    // Cut-off at or beyond the last line, or below the first: refused and unchanged.
    CDataArrayCplxT<double> t = Ones(4, true);
    EXPECT_FALSE(CMatBasic::SpecLinLPFN(&t, 0, 1, 3, 1));
    EXPECT_FALSE(CMatBasic::SpecLinLPFN(&t, 10, 1, 5, 1));
    EXPECT_EQ(t.GetReal()[3], 1);
    EXPECT_FALSE(CMatBasic::SpecLinLPFN(nullptr, 0, 1, 3, 1));
}

}  // namespace
