#include "common/tests/serial_form_check.h"
#include "random/random_def_ror_nbr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataTol;
using j5_test::DataFile;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using Idx = j5_plus::common::CDataArrayIntegerT<int64_t>;
using SWEEP_MODE = CRandomDefRorNbr::SWEEP_MODE;
using SWDIRECT_MODE = CRandomDefRorNbr::SWDIRECT_MODE;
using SWEEP_SPEED_MODE = CRandomDefRorNbr::SWEEP_SPEED_MODE;
using TESTTIME_MODE = CRandomDefRorNbr::TESTTIME_MODE;

CRandomDefRorNbrElm Band(double dFreqRat, double dLevelRat, double dBandWidth)
{
    CRandomDefRorNbrElm elm;
    elm.SetFreqRat(dFreqRat);
    elm.SetLevelRat(dLevelRat);
    elm.SetBandWidth(dBandWidth);
    return elm;
}

// The set of ror_nbr_one_band.hex.
CRandomDefRorNbr OneBandSet()
{
    CRandomDefRorNbr set;
    set.SetAlarmUsed(true);
    set.SetSymmetry(true);
    set.SetBaseFreqMin(20.0);
    set.SetBaseFreqMax(200.0);
    set.SetSweepMode(SWEEP_MODE(2));
    set.SetDirectMode(SWDIRECT_MODE(34));
    set.SetSwSpeedMode(SWEEP_SPEED_MODE(1));
    set.SetSweepSpeed(60.0);
    EXPECT_TRUE(set.SetBeginFreq(true, 100.0));
    set.SetTurnInterval(10);
    set.SetTestTimeMode(TESTTIME_MODE(3));
    set.SetTestTime(5);
    set.SetLevelVal(0.5);
    set.SetLevelSlope(-3.0);
    set.SetLevelSlopeUnit(j5_plus::com_def::comdefconst::SLOPE_UNIT_DB_DEC);
    EXPECT_TRUE(set.SetNbrFreqMaxLimit(true, 500.0));
    CRandomDefRorNbrElm elm = Band(1.0, 2.0, 10.0);
    elm.SetAlarmUpper(1.5);
    elm.SetAlarmLower(0.5);
    elm.SetAlarmWidth(4.0);
    elm.SetAbortUpper(2.0);
    elm.SetAbortLower(0.25);
    elm.SetAbortWidth(8.0);
    set.Add(elm);
    return set;
}

TEST(RandomDefRorNbrForm, OneBandSetMatchesFixture)
{
    j5_test::ExpectSerialForm(OneBandSet(), DataFile("ror_nbr_one_band.hex"));
}

TEST(RandomDefRorNbrForm, MovedFromSetIsClearedAndCopiesCompareEqual)
{
    CRandomDefRorNbr src = OneBandSet();
    CRandomDefRorNbr copy;
    copy = src;
    EXPECT_EQ(copy, src);
    CRandomDefRorNbr moved(std::move(src));
    EXPECT_EQ(moved, copy);
    EXPECT_EQ(src, CRandomDefRorNbr());
    CRandomDefRorNbrElm nan = Band(std::nan(""), 1.0, 1.0);
    EXPECT_NE(nan, Band(std::nan(""), 1.0, 1.0));
}

TEST(RandomDefRorNbrSetters, PairedValuesFollowTheirFlag)
{
    CRandomDefRorNbr set;
    EXPECT_TRUE(set.SetBeginFreq(true, 50.0));
    EXPECT_FALSE(set.SetBeginFreq(true, 0.0));
    EXPECT_TRUE(set.GetBeginFreqEnable());
    EXPECT_EQ(set.GetBeginFreq(), 50.0);
    EXPECT_TRUE(set.SetNbrFreqMaxLimit(false, 123.0));
    EXPECT_FALSE(set.GetNbrFreqMaxLimitEnable());
    EXPECT_EQ(set.GetNbrFreqMaxLimit(), 0.0);
}

TEST(RandomDefRorNbrList, IndexesOutsideTheListAreRefused)
{
    CRandomDefRorNbr set;
    EXPECT_FALSE(set.Insert(0, Band(1.0, 1.0, 1.0)));
    set.Add(Band(1.0, 1.0, 1.0));
    EXPECT_TRUE(set.Insert(0, Band(2.0, 1.0, 1.0)));
    EXPECT_FALSE(set.Insert(2, Band(3.0, 1.0, 1.0)));
    EXPECT_FALSE(set.Change(2, Band(3.0, 1.0, 1.0)));
    EXPECT_EQ(set.GetElmByIndex(0).GetFreqRat(), 2.0);
    EXPECT_EQ(set.GetElmByIndex(7), CRandomDefRorNbrElm());
    set[7].SetFreqRat(9.0);  // lost: the index names no band
    set.DeleteElmByIndex(7);
    ASSERT_EQ(set.GetElmNum(), 2u);
    EXPECT_EQ(set[1].GetFreqRat(), 1.0);
}

TEST(RandomDefRorNbrRange, BandsOverTheSweepNarrowedByTheWindow)
{
    CRandomDefRorNbr set;
    set.SetBaseFreqMin(20.0);
    set.SetBaseFreqMax(200.0);
    set.Add(Band(1.0, 1.0, 10.0));
    set.Add(Band(2.0, 1.0, 4.0));
    double dLow = -1.0;
    double dHigh = -1.0;
    set.GetFreqRange(&dLow, &dHigh, -1);
    EXPECT_EQ(dLow, 15.0);
    EXPECT_EQ(dHigh, 402.0);
    set.GetFreqRange(&dLow, &dHigh, 1);
    EXPECT_EQ(dLow, 38.0);
    EXPECT_EQ(dHigh, 402.0);
    set.GetFreqRange(&dLow, &dHigh, 5);
    EXPECT_EQ(dLow, 0.0);
    EXPECT_EQ(dHigh, 0.0);
    ASSERT_TRUE(set.SetNbrFreqMinLimit(true, 30.0));
    ASSERT_TRUE(set.SetNbrFreqMaxLimit(true, 300.0));
    set.GetFreqRange(&dLow, &dHigh, -1);
    EXPECT_EQ(dLow, 30.0);
    EXPECT_EQ(dHigh, 300.0);
    set.SetBaseFreqMin(0.0);
    set.GetFreqRange(&dLow, nullptr, -1);
    EXPECT_EQ(dLow, 30.0);  // no band range without a sweep; the window still applies
}

// The lines [iFrom, iTo] hold `dVal` and band `i64Band`.
::testing::AssertionResult Lines(const Arr& marge, const Idx& index, size_t iFrom, size_t iTo, double dVal,
                                 int64_t i64Band)
{
    for (size_t i = iFrom; i <= iTo; ++i)
        if (std::abs(marge[i] - dVal) > 1e-12 || index[i] != i64Band)
            return ::testing::AssertionFailure() << "line " << i << ": " << marge[i] << " band " << index[i]
                                                 << ", expected " << dVal << " band " << i64Band;
    return ::testing::AssertionSuccess();
}

// One set of bands merged over a base of 0.1 on 201 lines of 1 Hz from 0 Hz; the expected lines
// are runs of (first, last, value, band), every other line holding the base and band −1.
struct LineRun {
    size_t iFrom;
    size_t iTo;
    double dVal;
    int64_t i64Band;
};
struct MergeCase {
    const char* name;
    std::vector<CRandomDefRorNbrElm> aBand;
    double dLevelVal;
    double dLevelSlope;
    double dWindowMin;  // 0: no window edge
    double dWindowMax;
    double dBaseFreq;
    bool bAdd;
    std::vector<LineRun> aRun;
};

class RandomDefRorNbrMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RandomDefRorNbrMerge, BandsOverrideTheBaseOnTheirLines)
{
    const MergeCase& c = GetParam();
    CRandomDefRorNbr set;
    set.SetBaseFreqMin(10.0);
    set.SetLevelVal(c.dLevelVal);
    set.SetLevelSlope(c.dLevelSlope);
    ASSERT_TRUE(set.SetNbrFreqMinLimit(c.dWindowMin != 0.0, c.dWindowMin));
    ASSERT_TRUE(set.SetNbrFreqMaxLimit(c.dWindowMax != 0.0, c.dWindowMax));
    for (const CRandomDefRorNbrElm& elm : c.aBand)
        set.Add(elm);
    Arr base;
    base.SetSize(201, 0.1);
    Arr marge;
    Idx index;
    ASSERT_TRUE(set.MakeMargeNbrSpec(&marge, &index, base, c.dBaseFreq, 1.0, 0.0, c.bAdd));
    ASSERT_EQ(marge.size(), 201u);
    ASSERT_EQ(index.size(), 201u);
    size_t iNext = 0;
    for (const LineRun& run : c.aRun) {
        if (run.iFrom > iNext) {
            EXPECT_TRUE(Lines(marge, index, iNext, run.iFrom - 1, 0.1, -1));
        }
        EXPECT_TRUE(Lines(marge, index, run.iFrom, run.iTo, run.dVal, run.i64Band));
        iNext = run.iTo + 1;
    }
    if (iNext <= 200) {
        EXPECT_TRUE(Lines(marge, index, iNext, 200, 0.1, -1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefRorNbrMerge,
    ::testing::Values(
        MergeCase{"OneBand", {Band(1.0, 1.0, 10.0)}, 0.5, 0.0, 0.0, 0.0, 100.0, false, {{95, 105, 0.5, 0}}},
        MergeCase{
            "OneBandAdded", {Band(1.0, 1.0, 10.0)}, 0.5, 0.0, 0.0, 0.0, 100.0, true, {{95, 105, 0.6, 0}}},
        MergeCase{"EqualBandLeavesTheBase", {Band(1.0, 1.0, 10.0)}, 0.1, 0.0, 0.0, 0.0, 100.0, false, {}},
        // 10 dB per decade over one decade of base frequency (BaseFreqMin 10 Hz) is a factor 10.
        MergeCase{"SlopeOverOneDecade",
                  {Band(1.0, 1.0, 10.0)},
                  0.5,
                  10.0,
                  0.0,
                  0.0,
                  100.0,
                  false,
                  {{95, 105, 5.0, 0}}},
        MergeCase{
            "ClippedAtLineZero", {Band(1.0, 1.0, 10.0)}, 0.5, 0.0, 0.0, 0.0, 2.0, false, {{0, 7, 0.5, 0}}},
        MergeCase{"BelowLineZeroSkipped", {Band(1.0, 1.0, 4.0)}, 0.5, 0.0, 0.0, 0.0, -10.0, false, {}},
        MergeCase{"AboveTheLastLineSkipped", {Band(1.0, 1.0, 10.0)}, 0.5, 0.0, 0.0, 0.0, 300.0, false, {}},
        MergeCase{"WindowEdgeBeyondTheLastLine",
                  {Band(1.0, 1.0, 10.0)},
                  0.5,
                  0.0,
                  0.0,
                  1000.0,
                  100.0,
                  false,
                  {{95, 105, 0.5, 0}}},
        MergeCase{"WindowCutsTheBand",
                  {Band(1.0, 1.0, 10.0)},
                  0.5,
                  0.0,
                  98.0,
                  103.0,
                  100.0,
                  false,
                  {{98, 103, 0.5, 0}}},
        MergeCase{"LaterBandWinsSharedLines",
                  {Band(1.0, 1.0, 10.0), Band(1.04, 2.0, 10.0)},
                  0.5,
                  0.0,
                  0.0,
                  0.0,
                  100.0,
                  false,
                  {{95, 98, 0.5, 0}, {99, 109, 1.0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefRorNbrMerge, EmptyWindowOrUnusableSpacingFails)
{
    CRandomDefRorNbr set;
    set.SetLevelVal(0.5);
    set.Add(Band(1.0, 1.0, 10.0));
    ASSERT_TRUE(set.SetNbrFreqMinLimit(true, 150.0));
    ASSERT_TRUE(set.SetNbrFreqMaxLimit(true, 120.0));
    Arr base;
    base.SetSize(201, 0.1);
    Arr marge;
    marge.SetSize(3, 7.0);
    Idx index;
    EXPECT_FALSE(set.MakeMargeNbrSpec(&marge, &index, base, 100.0, 1.0, 0.0, false));
    ASSERT_EQ(marge.size(), 3u);
    EXPECT_EQ(marge[0], 7.0);
    ASSERT_EQ(index.size(), 201u);
    for (int64_t i : index)
        EXPECT_EQ(i, -1);

    CRandomDefRorNbr plain;
    plain.Add(Band(1.0, 1.0, 10.0));
    for (double dDeltaF : {0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(plain.MakeMargeNbrSpec(&marge, &index, base, 100.0, dDeltaF, 0.0, false)) << dDeltaF;
    EXPECT_FALSE(plain.MakeMargeNbrSpec(nullptr, &index, base, 100.0, 1.0, 0.0, false));
    // A base frequency that is not a number places no band.
    ASSERT_TRUE(plain.MakeMargeNbrSpec(&marge, &index, base, std::nan(""), 1.0, 0.0, false));
    EXPECT_EQ(marge, base);
    EXPECT_FALSE(plain.MakeMargeNbrSpec(&marge, nullptr, base, 100.0, 1.0, 0.0, false));
}

TEST(RandomDefRorNbrMerge, MergedSpectrumMayBeTheBaseItself)
{
    CRandomDefRorNbr set;
    set.SetLevelVal(0.5);
    set.Add(Band(1.0, 1.0, 2.0));
    Arr spec;
    spec.SetSize(21, 0.1);
    Idx index;
    ASSERT_TRUE(set.MakeMargeNbrSpec(&spec, &index, spec, 10.0, 1.0, 0.0, false));
    EXPECT_TRUE(Lines(spec, index, 9, 11, 0.5, 0));
    EXPECT_TRUE(Lines(spec, index, 12, 20, 0.1, -1));
}

// Lines 9 to 12 of a 13-line spectrum: 10 is a band line, 11 a base line beside it, 12 a base
// line without level.
struct TolFixture {
    Arr marge;
    Idx index;
    CComDefDataTol tol;
    TolFixture()
    {
        marge.SetSize(13, 0.0);
        marge[10] = 1.0;
        marge[11] = 0.5;
        index.SetSize(13, -1);
        index[10] = 0;
        Arr aAbortUpper;
        aAbortUpper.SetSize(13, 0.8);
        tol.SetAbortUpper(aAbortUpper);
        Arr aAbortLower;
        aAbortLower.SetSize(13, 0.1);
        tol.SetAbortLower(aAbortLower);
        Arr aAlarmUpper;
        aAlarmUpper.SetSize(13, 0.6);
        tol.SetAlarmUpper(aAlarmUpper);
    }
};

CRandomDefRorNbr TolSet()
{
    CRandomDefRorNbr set;
    CRandomDefRorNbrElm elm = Band(1.0, 1.0, 1.0);
    elm.SetAbortUpper(2.0);
    elm.SetAbortLower(0.25);
    elm.SetAlarmUpper(1.5);
    elm.SetAlarmLower(0.75);
    set.Add(elm);
    return set;
}

TEST(RandomDefRorNbrTol, BandLinesTakeTheBandFactorsAndUpperLimitsBridgeToTheBase)
{
    TolFixture f;
    ASSERT_TRUE(TolSet().GetNbrTolData(f.marge, f.index, &f.tol));
    const Arr& au = f.tol.GetAbortUpper();
    EXPECT_EQ(au[9], 0.8);   // base line without level: not bridged
    EXPECT_EQ(au[10], 2.0);  // band line: 1.0 × 2.0
    EXPECT_EQ(au[11], 2.0);  // base line beside the band: raised to the band's limit
    EXPECT_EQ(au[12], 0.8);  // no level: unchanged
    EXPECT_EQ(f.tol.GetAlarmUpper()[10], 1.5);
    EXPECT_EQ(f.tol.GetAlarmUpper()[11], 1.5);
    EXPECT_EQ(f.tol.GetAbortLower()[10], 0.25);
    EXPECT_EQ(f.tol.GetAbortLower()[11], 0.1);  // lower limits are not bridged
    EXPECT_FALSE(f.tol.GetAlarmLowerEnable());  // a disabled line stays disabled
    EXPECT_TRUE(f.tol.GetAlarmLower().empty());
}

TEST(RandomDefRorNbrTol, LinesThatDoNotFitAreRefusedAndTheToleranceKept)
{
    const CRandomDefRorNbr set = TolSet();
    {
        TolFixture f;
        const CComDefDataTol before = f.tol;
        f.index[10] = 1;  // names no band
        EXPECT_FALSE(set.GetNbrTolData(f.marge, f.index, &f.tol));
        EXPECT_EQ(f.tol, before);
    }
    {
        TolFixture f;
        const CComDefDataTol before = f.tol;
        f.index.pop_back();
        EXPECT_FALSE(set.GetNbrTolData(f.marge, f.index, &f.tol));
        EXPECT_EQ(f.tol, before);
    }
    {
        TolFixture f;
        Arr aShort;
        aShort.SetSize(5, 0.8);
        f.tol.SetAbortUpper(aShort);
        const CComDefDataTol before = f.tol;
        EXPECT_FALSE(set.GetNbrTolData(f.marge, f.index, &f.tol));
        EXPECT_EQ(f.tol, before);
    }
    TolFixture f;
    EXPECT_FALSE(set.GetNbrTolData(f.marge, f.index, nullptr));
    EXPECT_FALSE(set.GetNbrTolData(Arr(), f.index, &f.tol));
}

struct TimeCase {
    const char* name;
    int32_t i32SweepMode;
    int32_t i32SpeedMode;
    double dSweepSpeed;
    double dBaseMax;  // the bands run from 20 Hz to here
    int32_t i32Direct;
    double dBeginFreq;  // 0: none
    int32_t i32TestTimeMode;
    uint32_t ui32TestTime;
    bool bTurn;
    bool bOk;
    uint32_t ui32Total;
    uint32_t ui32Sweep;
};

class RandomDefRorNbrTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RandomDefRorNbrTime, TotalAndOneSweep)
{
    const TimeCase& c = GetParam();
    CRandomDefRorNbr set;
    set.SetBaseFreqMin(20.0);
    set.SetBaseFreqMax(c.dBaseMax);
    set.Add(Band(1.0, 1.0, 0.0));
    set.SetSweepMode(SWEEP_MODE(c.i32SweepMode));
    set.SetSwSpeedMode(SWEEP_SPEED_MODE(c.i32SpeedMode));
    set.SetSweepSpeed(c.dSweepSpeed);
    set.SetDirectMode(SWDIRECT_MODE(c.i32Direct));
    ASSERT_TRUE(set.SetBeginFreq(c.dBeginFreq != 0.0, c.dBeginFreq));
    set.SetTurnInterval(10);
    set.SetTestTimeMode(TESTTIME_MODE(c.i32TestTimeMode));
    set.SetTestTime(c.ui32TestTime);
    uint32_t ui32Total = 12345;
    uint32_t ui32Sweep = 12345;
    ASSERT_EQ(set.GetTestTimeSec(&ui32Total, c.bTurn, &ui32Sweep), c.bOk);
    if (!c.bOk)
        return;
    EXPECT_EQ(ui32Total, c.ui32Total);
    EXPECT_EQ(ui32Sweep, c.ui32Sweep);
}

const double kOctavePerMinute = std::pow(2.0, 1.0 / 60.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefRorNbrTime,
    ::testing::Values(
        // Three sweeps of 60 s with two turns of 10 s between them.
        TimeCase{"SweepsWithTurns", 1, 1, 60.0, 200.0, 17, 0.0, 2, 3, true, true, 200, 60},
        TimeCase{"SweepsWithoutTurns", 1, 1, 60.0, 200.0, 17, 0.0, 2, 3, false, true, 180, 60},
        // 300 s plus a turn after each of the round(300 / 60 - 1 + 0.5) = 4 whole sweeps that follow the
        // first.
        TimeCase{"DurationWithTurns", 1, 1, 60.0, 200.0, 17, 0.0, 4, 300, true, true, 340, 60},
        TimeCase{"NoSweepToRun", 1, 1, 60.0, 200.0, 17, 0.0, 2, 0, true, true, 0, 60},
        // Durations the 32-bit count cannot hold stay at its top instead of wrapping.
        TimeCase{"BeyondTheCount", 1, 1, 1e10, 200.0, 17, 0.0, 2, 3, false, true, 4294967295u, 4294967295u},
        TimeCase{"Unlimited", 1, 1, 60.0, 200.0, 17, 0.0, 1, 3, true, true, 0, 60},
        // 180 Hz at 2 Hz/s.
        TimeCase{"LinearRate", 1, 2, 2.0, 200.0, 17, 0.0, 2, 2, false, true, 180, 90},
        // Two decades at one octave per minute: log2(100) minutes.
        TimeCase{"LogRate", 2, 2, kOctavePerMinute, 2000.0, 17, 0.0, 2, 1, false, true, 399, 399},
        // Half of the 180 Hz range is left from 110 Hz upwards.
        TimeCase{"BeginFreqLinear", 1, 1, 60.0, 200.0, 17, 110.0, 2, 2, false, true, 90, 60},
        // From 200 Hz down to 20 Hz at one octave per minute: log2(10) minutes.
        TimeCase{"BeginFreqLogRate", 2, 2, kOctavePerMinute, 2000.0, 18, 200.0, 2, 1, false, true, 199, 399},
        TimeCase{"BeginFreqUnknownSweepMode", 5, 1, 60.0, 200.0, 17, 110.0, 2, 2, false, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefRorNbrTime, BeginFreqNeedsABandRange)
{
    CRandomDefRorNbr set;
    set.Add(Band(1.0, 1.0, 0.0));
    set.SetSweepMode(SWEEP_MODE(1));
    set.SetSwSpeedMode(SWEEP_SPEED_MODE(1));
    set.SetSweepSpeed(60.0);
    ASSERT_TRUE(set.SetBeginFreq(true, 50.0));
    uint32_t ui32Total = 0;
    EXPECT_FALSE(set.GetTestTimeSec(&ui32Total, false, nullptr));
    EXPECT_FALSE(set.GetTestTimeSec(nullptr, false, nullptr));
}

TEST(RandomDefDataRorNbrForm, RoundTripAndCutStreamsClear)
{
    CRandomDefDataRorNbr data;
    Arr ref;
    ref.SetSize(2, 0.5);
    data.SetMargeNbrRef(ref);
    CComDefDataTol tol;
    tol.SetAbortUpper(ref);
    data.SetDefDataMargeTol(tol);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(data.Serialize(&out));
    // version, the array (12 + 16), the tolerance (4 + 28 + 3)
    EXPECT_EQ(out.GetDataSize(), 4u + 28u + 35u);
    j5_test::ExpectSerialForm(data, j5_test::Content(out));
}

}  // namespace
