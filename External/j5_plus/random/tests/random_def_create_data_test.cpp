#include "com_def/com_def_data_tol.h"
#include "com_sine/com_sine_def_prof.h"
#include "common/mat_basic.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def.h"
#include "random_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using j5_plus::com_random::CComRandomDefInpChPsd;
using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::common::CMatBasic;
using j5_plus::common::CUnitCtrl;
using namespace j5_plus::random;
using Kind = CRandomDefTestKind::TEST_KIND;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr uint64_t kLines = 800;  // 2000 Hz over 800 lines: Δf 2.5 Hz
constexpr double kMissing = CMatBasic::kMissingValue;

// A definition of the given kind on 800 lines of 2.5 Hz, with a flat reference of 20 …
// 1000 Hz and an abort band of ±3 dB. The parts are set without their flags where
// `CreateDefData` does not look at the flags.
CRandomDef Def(int32_t kind)
{
    CRandomDef def;
    CRandomDefTestKind part;
    part.SetTestKind(Kind(kind));
    def.SetDefTestKind(part);
    CRandomDefBase base;
    base.SetFreqRange(CRandomDefBase::FMAX(11));
    base.SetNline(CRandomDefBase::NLINE(6));
    j5_plus::com_def::CComDefCtrlUnitInfo unit;
    unit.SetCtrlUnitType(CUnitCtrl::DIM_CODE_ACC);
    base.SetCtrlUnitInfo(unit);
    def.SetDefBase(base);
    CRandomDefRef ref;
    ref.SetDefPsd(random_test::FlatPsd(20, 1000, 0.01));
    ref.SetDefTol(random_test::AbortTol(2.0));
    def.SetDefRef(ref);
    return def;
}

CRandomDefInpChElm Channel(int32_t mode, bool bPsd, bool bTol)
{
    CRandomDefInpChElm ch;
    ch.SetInpChMode(CRandomDefInpChElm::INPCH_MODE(mode));
    CComRandomDefInpChPsd psd;
    if (bPsd)
        psd.SetDefPsd(random_test::FlatPsd(50, 500, 0.04));
    if (bTol)
        psd.SetDefTol(random_test::AbortTol(4.0));
    ch.SetDefInpChPsd(psd);
    return ch;
}

CComSineDefProf Prof(double dLow, double dHigh, double dLevel)
{
    CComSineDefProf prof;
    prof.SetProfType(CComSineDefProf::PROF_TYPE_BP);
    prof.SetLogLinType(CComSineDefProf::LOGLIN_TYPE_LOG_LOG);
    CComSineDefProfBp bp;
    bp.SetSelAVD(CUnitCtrl::DIM_CODE_ACC);
    bp.SetBpLevel(dLevel);
    bp.SetBpFreq(dLow);
    prof.Add(bp);
    bp.SetBpFreq(dHigh);
    bp.SetEndBp(true);
    prof.Add(bp);
    return prof;
}

CRandomDefSorToneElm Tone(double dFreqRat, double dLevelRat)
{
    CRandomDefSorToneElm tone;
    tone.SetFreqRat(dFreqRat);
    tone.SetLevelRat(dLevelRat);
    tone.SetAbortUpper(2.0);
    tone.SetAbortLower(0.5);
    tone.SetAlarmUpper(1.5);
    tone.SetAlarmLower(0.75);
    return tone;
}

// Lines holding a value, as (first, last, value) when every such line holds the same value.
struct ValueRun {
    uint64_t first = 0, last = 0, count = 0;
    double value = 0.0;
    bool uniform = true;
};

ValueRun ValuesOf(const Arr& a)
{
    ValueRun r;
    for (uint64_t j = 0; j < a.size(); ++j) {
        if (a[j] == kMissing)
            continue;
        if (r.count == 0) {
            r.first = j;
            r.value = a[j];
        }
        r.uniform = r.uniform && a[j] == r.value;
        r.last = j;
        ++r.count;
    }
    return r;
}

TEST(RandomDefCreateData, PlainRandomHoldsTheLineFrequenciesAlone)
{
    CRandomDef def = Def(1);
    ASSERT_TRUE(def.CreateDefData());
    ASSERT_TRUE(def.GetDefDataEnable());
    const CRandomDefData& data = def.GetDefData();
    ASSERT_EQ(data.GetTblNum(), kLines + 1);
    EXPECT_EQ(data.GetFreq()[0], 0.0);
    EXPECT_EQ(data.GetFreq()[400], 1000.0);
    EXPECT_EQ(data.GetFreq()[kLines], 2000.0);
    EXPECT_EQ(data.GetInpChNum(), 0u);

    // The form ends with the entry count 0 and the two absent parts.
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(CRandomDefData(data).Serialize(&out));
    const j5_test::Bytes bytes = j5_test::Content(out);
    const j5_test::Bytes tail(bytes.end() - 10, bytes.end());
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("00 00 00 00 00 00 00 00  00 00"), tail));
}

TEST(RandomDefCreateData, ChannelsWithTheirOwnProfile)
{
    CRandomDef def = Def(1);
    CRandomDefInpChList list;
    list.Add(Channel(0, true, true));  // unused: skipped
    list.Add(Channel(1, true, true));  // one entry
    CRandomDefInpChElm plain;
    plain.SetInpChMode(CRandomDefInpChElm::INPCH_MODE_CONTROL);
    list.Add(plain);  // no profile of its own: skipped
    def.SetDefInpChList(list);
    ASSERT_TRUE(def.CreateDefData());
    ASSERT_EQ(def.GetDefData().GetInpChNum(), 1u);
    const j5_plus::com_def::CComDefDataProfTol& entry = def.GetDefData()[0];
    const ValueRun obs = ValuesOf(entry.GetObserve());
    // 0.04 (unit)²/Hz from 50 to 500 Hz is lines 20 … 200; the abort upper line is 4 times it.
    EXPECT_EQ(entry.GetObserve().size(), kLines + 1);
    EXPECT_EQ(entry.GetObserve()[20], 0.04);
    EXPECT_EQ(entry.GetObserve()[200], 0.04);
    EXPECT_EQ(entry.GetObserve()[201], 0.0);
    EXPECT_EQ(entry.GetAbortUpper()[100], 0.16);
    EXPECT_TRUE(entry.GetAbortLowerEnable());
    EXPECT_EQ(entry.GetAbortLower()[100], 0.01);
    EXPECT_EQ(obs.count, kLines + 1) << "the observation holds every line";
}

TEST(RandomDefCreateData, FailuresLeaveTheDerivedDataAbsent)
{
    CRandomDef noTol = Def(1);
    CRandomDefInpChList list;
    list.Add(Channel(2, true, false));
    noTol.SetDefInpChList(list);
    EXPECT_FALSE(noTol.CreateDefData());
    EXPECT_FALSE(noTol.GetDefDataEnable());

    CRandomDef noPsd = Def(1);
    list.DeleteAll();
    list.Add(Channel(1, false, true));
    noPsd.SetDefInpChList(list);
    EXPECT_FALSE(noPsd.CreateDefData());

    CRandomDef noRef = Def(1);
    noRef.SetDefRef(CRandomDefRef());
    EXPECT_FALSE(noRef.CreateDefData());

    for (int32_t kind : {0, 5}) {
        CRandomDef def = Def(kind);
        EXPECT_FALSE(def.CreateDefData()) << "kind " << kind;
        EXPECT_FALSE(def.GetDefDataEnable());
        EXPECT_EQ(def.GetDefData().GetTblNum(), kLines + 1) << "filled before the failure, kept";
    }

    // A second call starts from nothing.
    CRandomDef def = Def(1);
    ASSERT_TRUE(def.CreateDefData());
    def.SetDefRef(CRandomDefRef());
    EXPECT_FALSE(def.CreateDefData());
    EXPECT_EQ(def.GetDefData().GetTblNum(), 0u);
}

TEST(RandomDefCreateData, FixedTonesGetOneValueEach)
{
    CRandomDef def = Def(2);
    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(3));
    tones.SetBaseFreq(100.0);
    tones.SetBaseLevel(4.0);
    tones.SetAlarmUsed(true);
    tones.SetLowerUsed(true);
    tones.Add(Tone(1.0, 1.0));
    tones.Add(Tone(2.0, 0.5));
    def.SetDefSorTones(tones);
    ASSERT_TRUE(def.CreateDefData());
    ASSERT_TRUE(def.GetDefData().GetDefDataSorTonesEnable());
    const CRandomDefDataSorTones& data = def.GetDefData().GetDefDataSorTones();
    ASSERT_EQ(data.GetFreq().size(), 2u);
    EXPECT_EQ(data.GetFreq()[0], 100.0);
    EXPECT_EQ(data.GetFreq()[1], 200.0);
    ASSERT_EQ(data.GetElmNum(), 2u);
    const CRandomDefDataSorToneElm& second = data[1];
    EXPECT_EQ(second.GetBegIndex(), 0u);
    EXPECT_EQ(second.GetEndIndex(), 0u);
    ASSERT_EQ(second.GetToneRef().size(), 1u);
    EXPECT_EQ(second.GetToneRef()[0], 2.0);
    EXPECT_EQ(second.GetDefDataTol().GetAbortUpper()[0], 4.0);
    EXPECT_EQ(second.GetDefDataTol().GetAbortLower()[0], 1.0);
    EXPECT_EQ(second.GetDefDataTol().GetAlarmUpper()[0], 3.0);
    EXPECT_EQ(second.GetDefDataTol().GetAlarmLower()[0], 1.5);
}

struct LimitFlagsCase {
    const char* name;
    bool alarmUsed, lowerUsed;
    bool abortLower, alarmUpper, alarmLower;
};

class RandomDefCreateDataToneLimits : public ::testing::TestWithParam<LimitFlagsCase> {};

TEST_P(RandomDefCreateDataToneLimits, OnlyTheLimitsInUseAreSet)
{
    const LimitFlagsCase& c = GetParam();
    for (int32_t sweep : {3, 1}) {
        CRandomDef def = Def(2);
        CRandomDefSorTones tones;
        tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(sweep));
        tones.SetBaseFreq(100.0);
        tones.SetBaseLevel(1.0);
        tones.SetDefProf(Prof(10, 100, 9.8));
        tones.SetAlarmUsed(c.alarmUsed);
        tones.SetLowerUsed(c.lowerUsed);
        tones.Add(Tone(1.0, 1.0));
        def.SetDefSorTones(tones);
        ASSERT_TRUE(def.CreateDefData()) << "sweep mode " << sweep;
        const j5_plus::com_def::CComDefDataTol& tol =
            def.GetDefData().GetDefDataSorTones()[0].GetDefDataTol();
        EXPECT_FALSE(tol.GetAbortUpper().empty());
        EXPECT_EQ(tol.GetAbortLowerEnable(), c.abortLower) << "sweep mode " << sweep;
        EXPECT_EQ(tol.GetAlarmUpperEnable(), c.alarmUpper) << "sweep mode " << sweep;
        EXPECT_EQ(tol.GetAlarmLowerEnable(), c.alarmLower) << "sweep mode " << sweep;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, RandomDefCreateDataToneLimits,
                         ::testing::Values(LimitFlagsCase{"None", false, false, false, false, false},
                                           LimitFlagsCase{"LowerOnly", false, true, true, false, false},
                                           LimitFlagsCase{"AlarmOnly", true, false, false, true, false},
                                           LimitFlagsCase{"Both", true, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sweeping tone follows its profile line by line: the tone table's line j lies at (j + 1) ×
// 2.5 Hz; lines outside the profile keep the no-value mark.
struct SweepCase {
    const char* name;
    double low, high, freqRat;
    uint64_t beg, end;  // first and last line of the tone
    uint64_t count;     // lines with a value
};

class RandomDefCreateDataSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(RandomDefCreateDataSweep, FollowsTheProfileOnTheLines)
{
    const SweepCase& c = GetParam();
    CRandomDef def = Def(2);
    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(1));
    tones.SetDefProf(Prof(c.low, c.high, 9.8));
    tones.Add(Tone(c.freqRat, 0.5));
    def.SetDefSorTones(tones);
    ASSERT_TRUE(def.CreateDefData());
    const CRandomDefDataSorTones& data = def.GetDefData().GetDefDataSorTones();
    ASSERT_EQ(data.GetFreq().size(), kLines);
    EXPECT_EQ(data.GetFreq()[0], 2.5);
    EXPECT_EQ(data.GetFreq()[kLines - 1], 2000.0);
    const CRandomDefDataSorToneElm& tone = data[0];
    EXPECT_EQ(tone.GetBegIndex(), c.beg);
    EXPECT_EQ(tone.GetEndIndex(), c.end);
    const ValueRun ref = ValuesOf(tone.GetToneRef());
    EXPECT_EQ(ref.count, c.count);
    if (c.count > 0) {
        EXPECT_EQ(ref.first, c.beg);
        EXPECT_TRUE(ref.uniform);
        EXPECT_DOUBLE_EQ(ref.value, 4.9) << "the profile's level times the tone's ratio";
        EXPECT_DOUBLE_EQ(tone.GetDefDataTol().GetAbortUpper()[c.beg], 9.8);
    }
    EXPECT_EQ(ValuesOf(tone.GetDefDataTol().GetAbortUpper()).count, c.count)
        << "limits only where the tone is";
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RandomDefCreateDataSweep,
    ::testing::Values(
        // 10 … 100 Hz on the lines: lines 3 (10 Hz) … 39 (100 Hz).
        SweepCase{"OnTheLines", 10, 100, 1.0, 3, 39, 37},
        // 11 … 99 Hz: the off-line start is skipped; the off-line end is taken on the next line.
        SweepCase{"BetweenTheLines", 11, 99, 1.0, 4, 39, 36},
        // The tone at twice the profile frequency: 20 … 200 Hz.
        SweepCase{"FrequencyRatio", 10, 100, 2.0, 7, 79, 73},
        // Beyond the last line (2000 Hz) the lines run out first: the tone ends at the last line.
        SweepCase{"BeyondTheLastLine", 1000, 3000, 1.0, 399, 799, 401},
        // Never reaching a line: first line 0, last line the last.
        SweepCase{"AboveEveryLine", 2500, 3000, 1.0, 0, 799, 0},
        // Below the first line (2.5 Hz) there is no line below to interpolate from; the tone's
        // level is taken on the first line instead of failing the definition.
        SweepCase{"BelowTheFirstLine", 1, 2, 1.0, 0, 0, 1},
        SweepCase{"ScaledBelowTheFirstLine", 10, 100, 0.01, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefCreateData, SweepingTonesNeedASampledProfile)
{
    CRandomDef def = Def(2);
    CRandomDefSorTones tones;
    tones.SetSweepMode(CRandomDefSorTones::SWEEP_MODE(2));
    tones.Add(Tone(1.0, 1.0));
    def.SetDefSorTones(tones);
    EXPECT_FALSE(def.CreateDefData()) << "no profile";

    tones.SetDefProf(Prof(10, 100, 9.8));
    CRandomDefSorToneElm still = Tone(0.0, 1.0);  // a frequency ratio of 0 samples nothing
    tones.Add(still);
    def.SetDefSorTones(tones);
    EXPECT_FALSE(def.CreateDefData());
    EXPECT_FALSE(def.GetDefDataEnable());
}

CRandomDefRorNbr Bands(int32_t directMode)
{
    CRandomDefRorNbr nbr;
    nbr.SetBaseFreqMin(40.0);
    nbr.SetBaseFreqMax(100.0);
    nbr.SetDirectMode(CRandomDefRorNbr::SWDIRECT_MODE(directMode));
    CRandomDefRorNbrElm band;
    band.SetFreqRat(1.0);
    band.SetLevelRat(1.0);
    band.SetBandWidth(10.0);
    band.SetAbortUpper(2.0);
    band.SetAbortLower(0.5);
    nbr.Add(band);
    return nbr;
}

TEST(RandomDefCreateData, NarrowBandsOnlyDecideSuccess)
{
    for (int32_t mode : {17, 18, 33, 34}) {
        CRandomDef def = Def(3);
        def.SetDefRorNbr(Bands(mode));
        EXPECT_TRUE(def.CreateDefData()) << "direction " << mode;
        EXPECT_FALSE(def.GetDefData().GetDefDataRorNbrExEnable());
        EXPECT_FALSE(def.GetDefData().GetDefDataSorTonesEnable());
    }
    CRandomDef bad = Def(3);
    bad.SetDefRorNbr(Bands(5));
    EXPECT_FALSE(bad.CreateDefData());
    CRandomDefRorNbr begin = Bands(5);
    ASSERT_TRUE(begin.SetBeginFreq(true, 60.0));
    bad.SetDefRorNbr(begin);
    EXPECT_TRUE(bad.CreateDefData()) << "a begin frequency needs no direction";

    CRandomDef ex = Def(4);
    EXPECT_FALSE(ex.CreateDefData()) << "extended bands without a band have no start";
}

}  // namespace
