#include "com_sine/com_sine_def_prof.h"
#include "com_sine/com_sine_def_tol.h"
#include "com_sine/com_sine_sub.h"
#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/unit_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::com_sine::com_sine_sub;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::com_sine::CComSineDefTol;
using j5_plus::com_sine::CComSineDefTolExt;
using j5_plus::com_sine::comsine_def_const::DATAREC_MODE;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CUnitCtrl;
using Dim = CUnitCtrl::DIM_CODE;
using Array = CDataArrayFloatT<double>;

constexpr Dim kNone = CUnitCtrl::DIM_CODE_NONE;
constexpr Dim kAcc = CUnitCtrl::DIM_CODE_ACC;
constexpr Dim kVel = CUnitCtrl::DIM_CODE_VEL;
constexpr Dim kDisp = CUnitCtrl::DIM_CODE_DISP;
constexpr Dim kForce = CUnitCtrl::DIM_CODE_FORCE;
constexpr Dim kFreq = CUnitCtrl::DIM_CODE_FREQ;
constexpr CUnitCtrl::UNIT_CODE kUnitNone = CUnitCtrl::UNIT_CODE_NONE;
constexpr auto kUnitVel = static_cast<CUnitCtrl::UNIT_CODE>(0x20004);    // m/s
constexpr auto kUnitForce = static_cast<CUnitCtrl::UNIT_CODE>(0x40001);  // N
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Levels pass through exp and log: a few ulps of the values.
constexpr double kRel = 1e-12;

CComSineDefProfBp Bp(double f, double dLevel, Dim eDim = kAcc)
{
    CComSineDefProfBp bp;
    bp.SetBpFreq(f);
    bp.SetBpLevel(dLevel);
    bp.SetSelAVD(eDim);
    return bp;
}

CComSineDefProf Prof(std::vector<CComSineDefProfBp> aBp, bool bConstant = false,
                     CComSineDefProf::PROF_TYPE eType = CComSineDefProf::PROF_TYPE_BP,
                     CComSineDefProf::LOGLIN_TYPE eLogLin = CComSineDefProf::LOGLIN_TYPE_LOG_LOG)
{
    CComSineDefProf prof;
    prof.SetProfType(eType);
    prof.SetLogLinType(eLogLin);
    prof.SetConstant(bConstant);
    prof.SetDefProfBpList(aBp);
    return prof;
}

Array Freq(std::vector<double> a)
{
    Array out;
    out.assign(a.begin(), a.end());
    return out;
}

CFreqIdxTbl Index(const Array& freq)
{
    CFreqIdxTbl idx;
    EXPECT_TRUE(CreateFreqIdxTbl(freq, &idx));
    return idx;
}

std::vector<double> Values(const Array& a)
{
    return std::vector<double>(a.begin(), a.end());
}

std::vector<bool> Flags(const CDataArrayBool& a)
{
    return std::vector<bool>(a.begin(), a.end());
}

void ExpectLevels(const Array& actual, const std::vector<double>& expected, const char* what = "")
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kRel * std::fabs(expected[i])) << what << " point " << i;
}

// --- Ranges of a constant acceleration, velocity and displacement ---

struct RangeCase {
    const char* name;
    double fmin, fmax, A, V, D;
    double adRange[6];  // acceleration, velocity, displacement: low and high
};

class SineAvdRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SineAvdRange, EachQuantityGovernsFromItsCrossover)
{
    const RangeCase& c = GetParam();
    double ad[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(
        AVDtoFreqRange(c.fmin, c.fmax, c.A, c.V, c.D, &ad[0], &ad[1], &ad[2], &ad[3], &ad[4], &ad[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(ad[i], c.adRange[i], 1e-9 * c.adRange[i] + 1e-6) << i;
}

// Crossovers with the displacement peak-to-peak (amplitude D/2): A = (2πf)²·D/2, A = 2πf·V,
// V = 2πf·D/2.
const double kFAV = 100.0 / (kTwoPi * 0.5);             // A 100, V 0.5: 31.83 Hz
const double kFVD = 0.5 / (kTwoPi * 0.005);             // V 0.5, D 0.01: 15.92 Hz
const double kFAD = std::sqrt(1973.92 / 0.5) / kTwoPi;  // A 1973.92, D 1: 10.0 Hz

INSTANTIATE_TEST_SUITE_P(
    Cases, SineAvdRange,
    ::testing::Values(
        RangeCase{"AccelerationAboveDisplacement", 5, 2000, 1973.92, 0, 1, {kFAD, 2000, 0, 0, 5, kFAD}},
        // velocity 40 lies above the 31.4 at which acceleration and displacement meet
        RangeCase{"VelocityAboveTheMeetingIsDropped", 5, 2000, 1973.92, 40, 1, {kFAD, 2000, 0, 0, 5, kFAD}},
        RangeCase{"AllThree", 1, 1000, 100, 0.5, 0.01, {kFAV, 1000, kFVD, kFAV, 1, kFVD}},
        RangeCase{"AccelerationOnly", 5, 2000, 10, 0, 0, {5, 2000, 0, 0, 0, 0}},
        RangeCase{"AccelerationAboveTheSpan", 1, 20, 100, 0.5, 0, {0, 0, 1, 20, 0, 0}},
        RangeCase{"VelocityBelowTheSpan", 50, 1000, 100, 0.5, 0, {50, 1000, 0, 0, 0, 0}},
        RangeCase{"DisplacementBelowTheSpan", 20, 1000, 0, 0.5, 0.01, {0, 0, 20, 1000, 0, 0}},
        RangeCase{"DisplacementOnly", 5, 2000, 0, 0, 3, {0, 0, 0, 0, 5, 2000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SineAvdRangeRefusal, NoLevelOrNoOutput)
{
    double ad[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(AVDtoFreqRange(5, 2000, 0, -1, 0, &ad[0], &ad[1], &ad[2], &ad[3], &ad[4], &ad[5]));
    EXPECT_FALSE(AVDtoFreqRange(5, 2000, 1, 0, 0, &ad[0], &ad[1], &ad[2], &ad[3], &ad[4], nullptr));
    for (double d : ad)
        EXPECT_EQ(d, 7.0);
}

TEST(SineAvdDims, AccVelDispAreOneFamily)
{
    EXPECT_TRUE(IsAccOrVelOrDispOrSame(kAcc, kDisp));
    EXPECT_TRUE(IsAccOrVelOrDispOrSame(kVel, kVel));
    EXPECT_FALSE(IsAccOrVelOrDispOrSame(kAcc, kFreq));
    EXPECT_FALSE(IsAccOrVelOrDispOrSame(kFreq, kAcc));
    EXPECT_TRUE(IsAccOrVelOrDispOrSame(kFreq, kFreq));
    EXPECT_FALSE(IsAccOrVelOrDispOrSame(kFreq, kForce));
}

// --- Levels on a given table ---

struct LevelOut {
    CDataArrayBool settled;
    Array level;
    std::vector<Dim> dim;
};

bool Levels(const CComSineDefProf& prof, const Array& freq, Dim eTarget, LevelOut* pOut,
            CUnitCtrl::UNIT_CODE eUnit = kUnitNone)
{
    return CreateLevelDataTbl(prof, freq, Index(freq), eTarget, &pOut->settled, &pOut->level, &pOut->dim,
                              eUnit);
}

// The table is given out of order: every point gets the level of its own frequency.
TEST(SineLevelTbl, ContinuousLogLogFollowsTheLine)
{
    const Array freq = Freq({100, 10, 50, 20, 70, 99.9});
    LevelOut out;
    ASSERT_TRUE(Levels(Prof({Bp(10, 1), Bp(100, 10, kVel)}, false, CComSineDefProf::PROF_TYPE_MEAS), freq,
                       kForce, &out));
    ExpectLevels(out.level, {10, 1, 5, 2, 7, 9.99});
    EXPECT_EQ(Flags(out.settled), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(out.dim, std::vector<Dim>(6, kVel));  // a continuous profile names its last breakpoint's
}

// Levels are kept on the segment's line just beyond its ends, on the nearest table points.
TEST(SineLevelTbl, NearestPointsOutsideTheProfileTakeTheSegmentLine)
{
    const Array freq = Freq({5, 9, 50, 101, 200});
    LevelOut out;
    ASSERT_TRUE(Levels(Prof({Bp(10, 1), Bp(100, 10)}), freq, kForce, &out));
    ExpectLevels(out.level, {0, 0.9, 5, 10.1, 0});
    EXPECT_EQ(Flags(out.settled), (std::vector<bool>{false, false, true, false, false}));
}

TEST(SineLevelTbl, StaircaseHoldsEachLevelUpToTheNextBreakpoint)
{
    const Array freq = Freq({10, 20, 30, 40, 49.99, 50, 60, 70, 80, 90, 100});
    LevelOut out;
    ASSERT_TRUE(
        Levels(Prof({Bp(10, 1, kAcc), Bp(50, 2, kVel), Bp(100, 123, kDisp)}, true), freq, kForce, &out));
    ExpectLevels(out.level, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2});
    EXPECT_EQ(out.dim, (std::vector<Dim>{kAcc, kAcc, kAcc, kAcc, kAcc, kVel, kVel, kVel, kVel, kVel, kVel}));
    std::vector<bool> settled(11, true);
    settled[10] = false;  // the last frequency closes the last step
    EXPECT_EQ(Flags(out.settled), settled);
}

// A reference in velocity becomes an acceleration of 2πf·V at every point: the converted
// ends lie on one log-log line.
TEST(SineLevelTbl, ConvertsIntoTheTargetWhereTheUnitAllows)
{
    const Array freq = Freq({10, 25, 60, 100});
    const CComSineDefProf vel = Prof({Bp(10, 1, kVel), Bp(100, 1, kVel)});
    const std::vector<double> acc{kTwoPi * 10, kTwoPi * 25, kTwoPi * 60, kTwoPi * 100};
    LevelOut out;
    ASSERT_TRUE(Levels(vel, freq, kAcc, &out));
    ExpectLevels(out.level, acc, "reference");

    CComSineDefProf drive = vel;
    drive.SetDrive(true);
    ASSERT_TRUE(Levels(drive, freq, kAcc, &out));
    ExpectLevels(out.level, {1, 1, 1, 1}, "drive reference");
    ASSERT_TRUE(Levels(drive, freq, kAcc, &out, kUnitVel));
    ExpectLevels(out.level, acc, "drive channel in m/s");
    ASSERT_TRUE(Levels(vel, freq, kAcc, &out, kUnitForce));
    ExpectLevels(out.level, {1, 1, 1, 1}, "channel in N");
    ASSERT_TRUE(Levels(vel, freq, kForce, &out));
    ExpectLevels(out.level, {1, 1, 1, 1}, "force target");
}

TEST(SineLevelTbl, RefusesMissingOutputsAndTablesThatDoNotBelongTogether)
{
    const CComSineDefProf prof = Prof({Bp(10, 1), Bp(100, 10)});
    const Array freq = Freq({10, 50, 100});
    const CFreqIdxTbl idx = Index(freq);
    CFreqIdxTbl shortIdx = idx;
    shortIdx.pop_back();
    CFreqIdxTbl outsideIdx = idx;
    outsideIdx[2] = 3;
    CDataArrayBool settled;
    Array level = Freq({7});
    std::vector<Dim> dim{kForce};
    const struct {
        const char* name;
        CComSineDefProf prof;
        Array freq;
        CFreqIdxTbl idx;
    } cases[] = {
        {"NoBreakpoints", CComSineDefProf(), freq, idx},  {"EmptyTable", prof, Array(), CFreqIdxTbl()},
        {"EmptyIndex", prof, freq, CFreqIdxTbl()},        {"ShortIndex", prof, freq, shortIdx},
        {"IndexOutsideTheTable", prof, freq, outsideIdx},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CreateLevelDataTbl(c.prof, c.freq, c.idx, kAcc, &settled, &level, &dim, kUnitNone))
            << c.name;
        EXPECT_EQ(Values(level), std::vector<double>{7}) << c.name;
        EXPECT_EQ(dim, std::vector<Dim>{kForce}) << c.name;
    }
    EXPECT_FALSE(CreateLevelDataTbl(prof, freq, idx, kAcc, nullptr, &level, &dim, kUnitNone));
    EXPECT_FALSE(CreateLevelDataTbl(prof, freq, idx, kAcc, &settled, nullptr, &dim, kUnitNone));
    ASSERT_TRUE(CreateLevelDataTbl(prof, freq, idx, kAcc, &settled, &level, nullptr, kUnitNone));
}

TEST(SineLevelTbl, SegmentsWithoutALineFail)
{
    const Array freq = Freq({10, 50, 100});
    const std::vector<std::pair<const char*, CComSineDefProf>> cases = {
        {"ZeroLevel", Prof({Bp(10, 0), Bp(100, 10)})},
        {"Descending", Prof({Bp(100, 10), Bp(10, 1)})},
        {"EqualOnlyByRatio", Prof({Bp(10, 1), Bp(100, 10), Bp(100.0005, 10)})},
        {"NoInterpolationKind", Prof({Bp(10, 1), Bp(100, 10)}, false, CComSineDefProf::PROF_TYPE_BP,
                                     CComSineDefProf::LOGLIN_TYPE_NONE)},
        {"QuantityWithoutConversion", Prof({Bp(10, 1, kForce), Bp(100, 10, kForce)})},
    };
    for (const auto& [name, prof] : cases) {
        LevelOut out;
        EXPECT_FALSE(Levels(prof, freq, kAcc, &out)) << name;
        EXPECT_EQ(out.level.size(), 3u) << name;  // sized before the failure
    }
    LevelOut out;
    EXPECT_TRUE(Levels(Prof({Bp(10, 1), Bp(100, 10), Bp(100, 10)}), freq, kAcc, &out))
        << "exactly equal ends";
}

// --- Levels of a constant acceleration, velocity and displacement profile ---

CComSineDefProf AvdProf(std::vector<CComSineDefProfBp> aBp, bool bAcc, bool bVel, bool bDisp)
{
    CComSineDefProf prof = Prof(aBp, false, CComSineDefProf::PROF_TYPE_AVD);
    prof.SetAccSpecify(bAcc);
    prof.SetVelSpecify(bVel);
    prof.SetDispSpecify(bDisp);
    return prof;
}

// Below the 10 Hz crossover the displacement governs; its level is converted as an amplitude
// (the crossover itself takes it as peak-to-peak).
TEST(SineLevelTblAvd, EachPointTakesTheQuantityThatGovernsIt)
{
    const Array freq = Freq({2000, 5, 8, 10.5, 100});
    LevelOut out;
    ASSERT_TRUE(
        Levels(AvdProf({Bp(0, 1, kDisp), Bp(0, 1973.92, kAcc)}, true, false, true), freq, kAcc, &out));
    const double w5 = kTwoPi * 5;
    const double w8 = kTwoPi * 8;
    ExpectLevels(out.level, {1973.92, w5 * w5, w8 * w8, 1973.92, 1973.92});
    EXPECT_EQ(out.dim, (std::vector<Dim>{kAcc, kDisp, kDisp, kAcc, kAcc}));
    EXPECT_EQ(Flags(out.settled), std::vector<bool>(5, false));

    ASSERT_TRUE(
        Levels(AvdProf({Bp(0, 1, kDisp), Bp(0, 1973.92, kAcc)}, true, false, true), freq, kDisp, &out));
    ExpectLevels(out.level,
                 {1973.92 / (kTwoPi * 2000) / (kTwoPi * 2000), 1, 1,
                  1973.92 / (kTwoPi * 10.5) / (kTwoPi * 10.5), 1973.92 / (kTwoPi * 100) / (kTwoPi * 100)});
}

// Without any quantity marked, breakpoint 0 alone gives the level in its own quantity.
TEST(SineLevelTblAvd, UnmarkedProfileUsesItsFirstBreakpointsQuantity)
{
    const Array freq = Freq({10, 100});
    LevelOut out;
    ASSERT_TRUE(Levels(AvdProf({Bp(0, 0.5, kVel)}, false, false, false), freq, kAcc, &out));
    ExpectLevels(out.level, {kTwoPi * 10 * 0.5, kTwoPi * 100 * 0.5});
    EXPECT_EQ(out.dim, (std::vector<Dim>{kVel, kVel}));

    ASSERT_TRUE(Levels(AvdProf({Bp(0, 3, kForce)}, false, false, false), freq, kAcc, &out));
    ExpectLevels(out.level, {3, 3});
    EXPECT_EQ(out.dim, (std::vector<Dim>{kForce, kForce}));
}

TEST(SineLevelTblAvd, MissingOrNonPositiveLevelsFail)
{
    const Array freq = Freq({10, 100});
    LevelOut out;
    EXPECT_FALSE(Levels(AvdProf({Bp(0, 1, kAcc)}, true, true, false), freq, kAcc, &out))
        << "no velocity breakpoint";
    EXPECT_FALSE(Levels(AvdProf({Bp(0, 0, kAcc), Bp(0, -1, kDisp)}, true, false, true), freq, kAcc, &out))
        << "no positive level";
}

// --- Profile data on its own table ---

struct ProfOut {
    Array freq;
    Array level;
    Array abortUpper;
    Array abortLower;
    Array alarmUpper;
    Array alarmLower;
    std::vector<Dim> dim;
};

uint64_t ProfData(const CComSineDefProf& prof, const CComSineDefTol* pTol, Dim eTarget, ProfOut* pOut,
                  bool bAbsLimit = false, bool bPeakToPeak = false, double dStep = 10.0)
{
    return CreateProfData(prof, pTol, eTarget, DATA_RES_LINEAR, DATAREC_MODE(0), dStep, bAbsLimit,
                          bPeakToPeak, &pOut->freq, &pOut->level, &pOut->abortUpper, &pOut->abortLower,
                          &pOut->alarmUpper, &pOut->alarmLower, &pOut->dim);
}

CComSineDefTol AbortOnly(double dAbortUpper)
{
    CComSineDefTol tol;
    tol.SetAbortUpper(dAbortUpper);
    return tol;
}

CComSineDefTolExt Band(double fLo, double fHi, double dAbortUpper)
{
    CComSineDefTolExt band;
    band.SetFreqMin(fLo);
    band.SetFreqMax(fHi);
    band.SetAbortUpper(dAbortUpper);
    return band;
}

std::vector<double> Scaled(const std::vector<double>& a, double s)
{
    std::vector<double> out;
    for (double v : a)
        out.push_back(v * s);
    return out;
}

const std::vector<double> kTenToHundred{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
const std::vector<double> kTenth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST(SineProfData, LevelsAndRatioLimitsOnTheProfilesSpan)
{
    const CComSineDefProf prof = Prof({Bp(10, 1), Bp(100, 10)});
    const CComSineDefTol tol = AbortOnly(1.41);
    ProfOut out;
    ASSERT_EQ(ProfData(prof, &tol, kAcc, &out), 10u);
    EXPECT_EQ(Values(out.freq), kTenToHundred);
    ExpectLevels(out.level, kTenth);
    ExpectLevels(out.abortUpper, Scaled(kTenth, 1.41));
    EXPECT_EQ(Values(out.abortLower), std::vector<double>(10, 0.0));  // not in use
    EXPECT_EQ(Values(out.alarmUpper), std::vector<double>(10, 0.0));
    EXPECT_EQ(out.dim, std::vector<Dim>(10, kAcc));

    ASSERT_EQ(ProfData(prof, &tol, kAcc, &out, true), 10u);
    EXPECT_EQ(Values(out.abortUpper), std::vector<double>(10, 1.41));
}

TEST(SineProfData, LimitsInUseFollowTheFlags)
{
    // A level of exactly 2 everywhere: the lin-lin line of two equal levels is its intercept.
    const CComSineDefProf flat = Prof({Bp(10, 2), Bp(100, 2)}, false, CComSineDefProf::PROF_TYPE_BP,
                                      CComSineDefProf::LOGLIN_TYPE_LIN_LIN);
    CComSineDefTol tol = AbortOnly(1.4);
    tol.SetAlarmUsed(true);
    tol.SetAlarmUpper(1.2);
    tol.SetAlarmLower(0.8);
    tol.SetAbortLower(0.7);
    ProfOut out;
    ASSERT_EQ(ProfData(flat, &tol, kAcc, &out, true), 10u);
    EXPECT_EQ(Values(out.abortUpper), std::vector<double>(10, 1.4));
    EXPECT_EQ(Values(out.alarmUpper), std::vector<double>(10, 1.2));
    EXPECT_EQ(Values(out.abortLower), std::vector<double>(10, 0.0));
    EXPECT_EQ(Values(out.alarmLower), std::vector<double>(10, 0.0));
    tol.SetLowerUsed(true);
    ASSERT_EQ(ProfData(flat, &tol, kAcc, &out, false), 10u);
    EXPECT_EQ(Values(out.abortLower), std::vector<double>(10, 1.4));
    EXPECT_EQ(Values(out.alarmLower), std::vector<double>(10, 1.6));

    CComSineDefProf drive = flat;
    drive.SetDrive(true);
    ASSERT_EQ(ProfData(drive, &tol, kAcc, &out), 10u);
    EXPECT_EQ(Values(out.abortUpper), std::vector<double>(10, 0.0));  // a drive profile has no limits
    EXPECT_EQ(Values(out.level), std::vector<double>(10, 2.0));
}

// A peak-to-peak displacement doubles the level, and the limits around it with it; limits
// stay on the level's own scale without it.
TEST(SineProfData, PeakToPeakDisplacementDoublesLevelAndLimitsAlike)
{
    const CComSineDefProf prof = Prof({Bp(10, 1, kDisp), Bp(100, 10, kDisp)});
    const CComSineDefTol tol = AbortOnly(1.41);
    ProfOut amp;
    ProfOut pp;
    ASSERT_EQ(ProfData(prof, &tol, kDisp, &amp), 10u);
    ASSERT_EQ(ProfData(prof, &tol, kDisp, &pp, false, true), 10u);
    ExpectLevels(amp.level, kTenth);
    ExpectLevels(pp.level, Scaled(kTenth, 2.0));
    ExpectLevels(amp.abortUpper, Scaled(kTenth, 1.41));
    ExpectLevels(pp.abortUpper, Scaled(kTenth, 2.0 * 1.41));
    ASSERT_EQ(ProfData(prof, &tol, kAcc, &pp, false, true), 10u);  // acceleration: nothing doubled
    const std::vector<double> acc{std::pow(kTwoPi * 10, 2) * 1, std::pow(kTwoPi * 20, 2) * 2};
    EXPECT_NEAR(pp.level[0], acc[0], kRel * acc[0]);
    EXPECT_NEAR(pp.level[1], acc[1], kRel * acc[1]);
}

TEST(SineProfData, BandsAreWalkedInListOrder)
{
    const CComSineDefProf prof = Prof({Bp(10, 1), Bp(100, 1)});
    CComSineDefTol tol = AbortOnly(1.5);
    tol.Add(Band(10, 50, 1.1));
    tol.Add(Band(50, 100, 1.3));
    ProfOut out;
    ASSERT_EQ(ProfData(prof, &tol, kAcc, &out), 10u);
    // The point at 50 Hz lies on both bands' edge and belongs to the first.
    EXPECT_EQ(Values(out.abortUpper),
              (std::vector<double>{1.1, 1.1, 1.1, 1.1, 1.1, 1.3, 1.3, 1.3, 1.3, 1.3}));

    CComSineDefTol swapped = AbortOnly(1.5);
    swapped.Add(Band(50, 100, 1.3));
    swapped.Add(Band(10, 50, 1.1));
    ASSERT_EQ(ProfData(prof, &swapped, kAcc, &out), 10u);
    // Points passed below the first band listed are not examined again.
    EXPECT_EQ(Values(out.abortUpper),
              (std::vector<double>{1.5, 1.5, 1.5, 1.5, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3}));
}

// Consecutive points equal within 1e-5 make no segment here, where the level table of a given
// table fails on them.
TEST(SineProfData, NearlyEqualPointsAreSkipped)
{
    ProfOut out;
    ASSERT_EQ(ProfData(Prof({Bp(10, 1), Bp(100, 10), Bp(100.0005, 10)}), nullptr, kAcc, &out), 10u);
    EXPECT_EQ(Values(out.freq), kTenToHundred);
    ExpectLevels(out.level, kTenth);
}

TEST(SineProfData, StaircaseOnItsOwnTable)
{
    ProfOut out;
    ASSERT_EQ(
        ProfData(Prof({Bp(10, 1, kAcc), Bp(50, 2, kVel), Bp(100, 5, kAcc)}, true), nullptr, kForce, &out),
        10u);
    ExpectLevels(out.level, {1, 1, 1, 1, 2, 2, 2, 2, 2, 2});
    EXPECT_EQ(out.dim, (std::vector<Dim>{kAcc, kAcc, kAcc, kAcc, kVel, kVel, kVel, kVel, kVel, kVel}));
}

// Failures leave every output but the dimension list as it was.
TEST(SineProfData, FailuresLeaveTheOutputsUntouched)
{
    const CComSineDefTol tol = AbortOnly(1.41);
    const struct {
        const char* name;
        CComSineDefProf prof;
        double dStep;
    } cases[] = {
        {"NonPositiveLevel", Prof({Bp(10, 1), Bp(50, 0), Bp(100, 1)}), 10.0},
        {"UnresolvableSlope",
         [] {
             CComSineDefProf p = Prof({Bp(10, 0), Bp(100, 20)});
             p[1].SetSlope(true);
             return p;
         }(),
         10.0},
        {"NoBreakpoints", Prof({}), 10.0},
        {"NoTable", Prof({Bp(10, 1), Bp(100, 10)}), 0.0},
        // a span and step from outside that ask for a million points
        {"TableLongerThanAnyRecord", Prof({Bp(1, 1), Bp(1000, 1)}), 0.001},
    };
    for (const auto& c : cases) {
        ProfOut out;
        out.freq = Freq({7});
        out.level = Freq({7});
        out.abortUpper = Freq({7});
        EXPECT_EQ(ProfData(c.prof, &tol, kAcc, &out, false, false, c.dStep), 0u) << c.name;
        EXPECT_EQ(Values(out.freq), std::vector<double>{7}) << c.name;
        EXPECT_EQ(Values(out.level), std::vector<double>{7}) << c.name;
        EXPECT_EQ(Values(out.abortUpper), std::vector<double>{7}) << c.name;
    }
}

TEST(SineProfData, LongestTableARecordHolds)
{
    const uint64_t n = CreateProfData(Prof({Bp(1, 1), Bp(16384, 1)}, false, CComSineDefProf::PROF_TYPE_BP,
                                           CComSineDefProf::LOGLIN_TYPE_LIN_LIN),
                                      nullptr, kAcc, DATA_RES_LINEAR, DATAREC_MODE(0), 1.0, false, false,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(n, GetDataMaxNum());
}

}  // namespace
