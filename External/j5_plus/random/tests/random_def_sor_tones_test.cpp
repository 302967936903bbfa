#include "common/tests/serial_form_check.h"
#include "random/random_def_sor_tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::common::CUnitCtrl;
using j5_test::DataFile;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using SWEEP_MODE = CRandomDefSorTones::SWEEP_MODE;
using SWDIRECT_MODE = CRandomDefSorTones::SWDIRECT_MODE;
using SWEEP_SPEED_MODE = CRandomDefSorTones::SWEEP_SPEED_MODE;
using TESTTIME_MODE = CRandomDefSorTones::TESTTIME_MODE;
using DIRECTION = CRandomDefSorTones::DIRECTION;

CComSineDefProf Profile(double dLow, double dHigh)
{
    CComSineDefProf prof;
    prof.SetProfType(CComSineDefProf::PROF_TYPE_BP);
    prof.SetLogLinType(CComSineDefProf::LOGLIN_TYPE_LOG_LOG);
    CComSineDefProfBp bp;
    bp.SetBpFreq(dLow);
    bp.SetSelAVD(CUnitCtrl::DIM_CODE_ACC);
    bp.SetBpLevel(1.0);
    prof.Add(bp);
    bp.SetEndBp(true);
    bp.SetBpFreq(dHigh);
    prof.Add(bp);
    return prof;
}

// The group of sor_tones_sweep.hex.
CRandomDefSorTones SweepGroup()
{
    CRandomDefSorTones group;
    group.SetSweepMode(SWEEP_MODE(2));
    group.SetRefType(CRandomDefSorTones::REF_TYPE_CTRL);
    group.SetLevelRatLog(true);
    group.SetAlarmUsed(true);
    group.SetTestTimeMode(TESTTIME_MODE(2));
    group.SetTestTime(3);
    group.SetLimitCtrl(true);
    EXPECT_TRUE(group.SetToneFreqMinLimit(true, 15.0));
    CRandomDefSorToneElm tone;
    tone.SetFreqRat(2.0);
    tone.SetLevelRat(0.5);
    tone.SetIniPhase(1.5707963267948966);
    tone.SetAlarmUpper(1.5);
    tone.SetAlarmLower(0.5);
    tone.SetAbortUpper(2.0);
    tone.SetAbortLower(0.25);
    group.Add(tone);
    group.SetDirectMode(SWDIRECT_MODE(33));
    group.SetSwSpeedMode(SWEEP_SPEED_MODE(1));
    group.SetSweepSpeed(100.0);
    group.SetTurnInterval(5);
    group.SetDefProf(Profile(10.0, 1010.0));
    return group;
}

TEST(RandomDefSorTonesForm, SweepGroupMatchesFixture)
{
    j5_test::ExpectSerialForm(SweepGroup(), DataFile("sor_tones_sweep.hex"));
}

TEST(RandomDefSorTonesForm, ToneWithItsProfileRoundTrips)
{
    CRandomDefSorToneElm tone;
    tone.SetFreqRat(3.0);
    tone.SetDefProf(Profile(20.0, 200.0));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(tone.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 61u + 117u);
    j5_test::ExpectSerialForm(tone, j5_test::Content(out));
}

// Clearing keeps a profile's content behind its cleared flag; a received group or tone holds
// only what the stream held.
TEST(RandomDefSorTonesForm, ReadingDropsTheProfileOfTheObjectReadInto)
{
    CRandomDefSorTones group = SweepGroup();
    group.Clear();
    EXPECT_FALSE(group.GetDefProfEnable());
    EXPECT_EQ(group.GetDefProf(), Profile(10.0, 1010.0));
    EXPECT_EQ(group.GetElmNum(), 0u);

    CRandomDefSorTones plain;
    plain.SetSweepMode(SWEEP_MODE(1));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(plain.Serialize(&out));
    j5_plus::common::CSerialData in = j5_test::Received(j5_test::Content(out));
    CRandomDefSorTones target = SweepGroup();
    ASSERT_TRUE(target.Serialize(&in));
    EXPECT_EQ(target, plain);
    EXPECT_EQ(target.GetDefProf(), CComSineDefProf());

    CRandomDefSorToneElm tone;
    tone.SetDefProf(Profile(20.0, 200.0));
    CRandomDefSorToneElm bare;
    j5_plus::common::CSerialData toneOut;
    ASSERT_TRUE(bare.Serialize(&toneOut));
    j5_plus::common::CSerialData toneIn = j5_test::Received(j5_test::Content(toneOut));
    ASSERT_TRUE(tone.Serialize(&toneIn));
    EXPECT_EQ(tone, bare);
    tone.SetDefProf(Profile(20.0, 200.0));
    tone.ReleaseDefProf();
    EXPECT_EQ(tone.GetDefProf(), CComSineDefProf());
}

TEST(RandomDefSorTones, SettersListAndRange)
{
    CRandomDefSorTones group;
    EXPECT_FALSE(group.SetBeginFreq(true, 0.0));
    EXPECT_TRUE(group.GetBeginFreqEnable());
    EXPECT_EQ(group.GetBeginFreq(), 0.0);
    EXPECT_TRUE(group.SetBeginFreq(true, 40.0));
    EXPECT_FALSE(group.SetBeginFreq(true, 0.0));
    EXPECT_EQ(group.GetBeginFreq(), 40.0);
    EXPECT_TRUE(group.SetBeginFreq(false, 123.0));
    EXPECT_EQ(group.GetBeginFreq(), 0.0);

    CRandomDefSorToneElm tone;
    EXPECT_FALSE(group.Insert(0, tone));
    group.Add(tone);
    tone.SetFreqRat(2.0);
    EXPECT_FALSE(group.Insert(1, tone));
    EXPECT_TRUE(group.Insert(0, tone));
    EXPECT_EQ(group[0].GetFreqRat(), 2.0);
    EXPECT_EQ(group.GetElmByIndex(2), CRandomDefSorToneElm());
    EXPECT_FALSE(group.Change(2, tone));

    double dLow = -1.0;
    double dHigh = -1.0;
    group.GetMaxMinFreq(&dLow, &dHigh);
    EXPECT_EQ(dLow, 0.0);
    EXPECT_EQ(dHigh, 0.0);
    group.SetDefProf(Profile(20.0, 2000.0));
    group.GetMaxMinFreq(&dLow, nullptr);
    group.GetMaxMinFreq(nullptr, &dHigh);
    EXPECT_EQ(dLow, 20.0);
    EXPECT_EQ(dHigh, 2000.0);
}

struct LeftCase {
    const char* name;
    int32_t i32SweepMode;
    int32_t i32SpeedMode;
    double dSweepSpeed;
    double dLow;  // profile range; 0 and 0: no profile
    double dHigh;
    int32_t i32TestTimeMode;
    uint32_t ui32TestTime;
    uint32_t ui32TurnInterval;
    double dFreq;
    int32_t i32Direction;
    double dSpeedMag;
    uint32_t ui32Sweeps;
    bool bTurn;
    uint32_t ui32TurnElapsed;
    bool bOk;
    int64_t i64Left;
};

class RandomDefSorTonesLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(RandomDefSorTonesLeft, RemainingSecondsOfASweepCountTest)
{
    const LeftCase& c = GetParam();
    CRandomDefSorTones group;
    group.SetSweepMode(SWEEP_MODE(c.i32SweepMode));
    group.SetSwSpeedMode(SWEEP_SPEED_MODE(c.i32SpeedMode));
    group.SetSweepSpeed(c.dSweepSpeed);
    if (c.dHigh != 0.0)
        group.SetDefProf(Profile(c.dLow, c.dHigh));
    group.SetTestTimeMode(TESTTIME_MODE(c.i32TestTimeMode));
    group.SetTestTime(c.ui32TestTime);
    group.SetTurnInterval(c.ui32TurnInterval);
    int64_t i64Left = -12345;
    ASSERT_EQ(group.CalcLeftTestTimeSweep(&i64Left, c.dFreq, DIRECTION(c.i32Direction), c.dSpeedMag,
                                          c.ui32Sweeps, c.bTurn, c.ui32TurnElapsed),
              c.bOk);
    EXPECT_EQ(i64Left, c.bOk ? c.i64Left : -12345);
}

constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();
const double kOctavePerMinute = std::pow(2.0, 1.0 / 60.0);

// A linear sweep of 10 Hz to 1010 Hz in 100 s runs at 10 Hz/s.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefSorTonesLeft,
    ::testing::Values(
        LeftCase{"RestOfSweepAndOneMore", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, 510.0, 1, 1.0, 1, false, 0,
                 true, 150},
        LeftCase{"WithTheTurnStillToCome", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 5, 510.0, 1, 1.0, 1, false, 0,
                 true, 155},
        LeftCase{"InTheTurn", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 5, 510.0, 1, 1.0, 1, true, 2, true, 153},
        LeftCase{"Downwards", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, 510.0, 2, 1.0, 1, false, 0, true, 150},
        LeftCase{"DownwardsAtTheBottom", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, 10.0, 2, 1.0, 1, false, 0, true,
                 100},
        LeftCase{"BelowTheRangeCountsFromItsStart", 1, 1, 100.0, 10.0, 1010.0, 3, 3, 0, 1.0, 1, 1.0, 1, false,
                 0, true, 200},
        LeftCase{"TwiceAsFast", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, 510.0, 1, 2.0, 1, false, 0, true, 75},
        LeftCase{"AllSweepsDone", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 5, 777.0, 1, 1.0, 3, true, 2, true, 0},
        LeftCase{"MoreSweepsThanTheTest", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, 510.0, 1, 1.0, 4, false, 0,
                 false, 0},
        LeftCase{"NotASweepCount", 1, 1, 100.0, 10.0, 1010.0, 4, 3, 0, 510.0, 1, 1.0, 1, false, 0, false, 0},
        LeftCase{"NegativeFrequency", 1, 1, 100.0, 10.0, 1010.0, 2, 3, 0, -1.0, 1, 1.0, 1, false, 0, false,
                 0},
        LeftCase{"UnknownSpeedMode", 1, 3, 100.0, 10.0, 1010.0, 2, 3, 0, 510.0, 1, 1.0, 1, false, 0, false,
                 0},
        LeftCase{"NoProfileNoFiniteTime", 1, 1, 100.0, 0.0, 0.0, 2, 3, 5, 510.0, 1, 1.0, 1, true, 2, true,
                 kUnbounded},
        LeftCase{"NoProfileAllSweepsDone", 1, 1, 100.0, 0.0, 0.0, 2, 3, 0, 510.0, 1, 1.0, 3, false, 0, true,
                 0},
        // log2(100) octaves at one octave per minute: 398.6 s, rounded.
        LeftCase{"LogarithmicWholeSweep", 2, 2, kOctavePerMinute, 20.0, 2000.0, 2, 2, 0, 20.0, 2, 1.0, 0,
                 false, 0, true, 399},
        LeftCase{"LogarithmicTwoSweeps", 2, 2, kOctavePerMinute, 20.0, 2000.0, 2, 2, 0, 20.0, 1, 1.0, 0,
                 false, 0, true, 798}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefDataSorTones, IndexesRoundTripAndCutStreams)
{
    CRandomDefDataSorTones data;
    Arr freq;
    freq.SetSize(2, 100.0);
    freq[1] = 200.0;
    data.SetFreq(freq);
    CRandomDefDataSorToneElm elm;
    elm.SetBegIndex(3);
    elm.SetEndIndex(9);
    Arr ref;
    ref.SetSize(2, Arr::kNoValue);
    elm.SetToneRef(ref);
    CComDefDataTol tol;
    tol.SetAbortUpper(ref);
    elm.SetDefDataTol(tol);
    data.Add(elm);
    elm.SetBegIndex(4);
    elm.SetEndIndex(7);
    data.Add(elm);

    CRandomDefDataSorTones::CIndexArray beg;
    CRandomDefDataSorTones::CIndexArray end;
    data.GetEnableDataIndex(&beg, &end);
    ASSERT_EQ(beg.size(), 2u);
    EXPECT_EQ(beg[1], 4u);
    EXPECT_EQ(end[0], 9u);
    data.GetEnableDataIndex(nullptr, &end);

    j5_plus::common::CSerialData out;
    ASSERT_TRUE(data.Serialize(&out));
    j5_test::ExpectSerialForm(data, j5_test::Content(out));
}

}  // namespace
