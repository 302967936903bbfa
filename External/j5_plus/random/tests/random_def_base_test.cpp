#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "random/random_def_base.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using j5_plus::random::CRandomDefBase;
using j5_plus::random::CRandomDefInitEqSor;
using j5_plus::random::CRandomDefLevelSchedule;
using j5_plus::random::CRandomDefLevelScheduleElm;
using FMAX = CRandomDefBase::FMAX;
using NLINE = CRandomDefBase::NLINE;

constexpr FMAX kFmax1600 = FMAX(12);
constexpr NLINE kNline1600 = NLINE(5);  // with 1600 Hz: Δf 1 Hz
constexpr FMAX kFmax2000 = FMAX(11);
constexpr NLINE kNline800 = NLINE(6);  // with 2000 Hz: Δf 2.5 Hz

j5_test::Bytes Written(const CRandomDefBase& base)
{
    CRandomDefBase writer(base);
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(writer.Serialize(&out));
    return j5_test::Content(out);
}

TEST(RandomDefBase, DefaultByteForm)
{
    j5_test::ExpectSerialForm(CRandomDefBase(), j5_test::DataFile("base_default.hex"));
}

// A base with every field set, every optional part present, the values that do not travel
// while their flags are off (test time, increments) set as well.
CRandomDefBase Populated()
{
    CRandomDefBase base;
    base.SetFreqRange(kFmax2000);
    base.SetNline(kNline800);
    base.SetObsFreq(1000.0);
    base.SetCtrlAveM(8);
    base.SetCtrlAveE(4);
    base.SetTestTime(600);
    base.SetFirstLevel(-12.0);
    base.SetIncLevel(3.0);
    EXPECT_TRUE(base.SetAutoStart(true, 30, 6.0));
    base.SetShutdownTime(1.5);
    base.SetObsFreqRefRange(true);
    base.SetSorRorStart0dB(true);
    j5_plus::com_def::CComDefCtrlUnitInfo unit;
    unit.SetCtrlUnitType(j5_plus::common::CUnitCtrl::DIM_CODE_ACC);
    base.SetCtrlUnitInfo(unit);
    j5_plus::random::CRandomDefLoopCheck chk;
    EXPECT_TRUE(chk.SetLoopCheck(CRandomDefBase().GetDefLoopCheck().CHECK_MODE_LOOSE));
    base.SetDefLoopCheck(chk);
    j5_plus::random::CRandomDefEquMode equ;
    EXPECT_TRUE(equ.SetEquMode(equ.EQU_MODE_FAST));
    base.SetDefEquMode(equ);
    CRandomDefLevelSchedule sched;
    CRandomDefLevelScheduleElm step;
    step.SetLevel(-6.0);
    step.SetTime(60);
    sched.Add(step);
    base.SetDefLevelSchedule(sched);
    j5_plus::random::CRandomDefEqModeSor sor;
    EXPECT_TRUE(sor.SetEquMode(sor.EQU_MODE_SLOW));
    base.SetDefEqModeSor(sor);
    CRandomDefInitEqSor ini;
    ini.SetSwEqIniLvl(-20.0);
    ini.SetEqMaxLvl(-3.0);
    base.SetDefInitEqSor(ini);
    base.SetOpePause(true);
    return base;
}

TEST(RandomDefBase, PopulatedRoundTripAndCuts)
{
    const CRandomDefBase base = Populated();
    const j5_test::Bytes bytes = Written(base);
    // The default form's 337 bytes, the increments (4 + 8), the one-step schedule (36) and the
    // initial tone equalisation (20).
    EXPECT_EQ(bytes.size(), 337u + 12 + 36 + 20);
    j5_test::ExpectSerialForm(base, bytes);
}

// Values that do not travel read back as 0 whatever the sender held.
struct BaseCondCase {
    const char* name;
    void (*change)(CRandomDefBase&);
    int sizeChange;  // bytes against the populated form
    bool (*unsentIsZero)(const CRandomDefBase&);
};

class RandomDefBaseConditional : public ::testing::TestWithParam<BaseCondCase> {};

TEST_P(RandomDefBaseConditional, OmitsTheFieldsOfAnOffFlag)
{
    const BaseCondCase& c = GetParam();
    CRandomDefBase base = Populated();
    const size_t nFull = Written(base).size();
    c.change(base);
    const j5_test::Bytes bytes = Written(base);
    EXPECT_EQ(static_cast<int>(bytes.size()) - static_cast<int>(nFull), c.sizeChange);
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomDefBase back = Populated();
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(in.GetRemainSize(), 0u);
    EXPECT_TRUE(c.unsentIsZero(back));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefBaseConditional,
    ::testing::Values(
        BaseCondCase{"InfiniteDropsTestTime", [](CRandomDefBase& b) { b.SetInfinite(true); }, -4,
                     [](const CRandomDefBase& b) { return b.GetInfinite() && b.GetTestTime() == 0u; }},
        BaseCondCase{
            "NoAutoStartDropsIncrements", [](CRandomDefBase& b) { (void)b.SetAutoStart(false, 30, 6.0); },
            -12, [](const CRandomDefBase& b) { return b.GetIncTime() == 0u && b.GetAutoIncLvl() == 0.0; }},
        BaseCondCase{"NoScheduleDropsIt", [](CRandomDefBase& b) { b.ReleaseDefLevelSchedule(); }, -36,
                     [](const CRandomDefBase& b) {
                         return !b.GetLevelScheduleEnable() && b.GetDefLevelSchedule().GetElmNum() == 0u;
                     }},
        BaseCondCase{"NoInitialToneEqualisationDropsIt", [](CRandomDefBase& b) { b.ReleaseDefInitEqSor(); },
                     -20,
                     [](const CRandomDefBase& b) {
                         return !b.GetInitEqSorEnable() && b.GetDefInitEqSor() == CRandomDefInitEqSor();
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefBase, InfiniteTestTimeIsNotSentEvenWhenHeld)
{
    CRandomDefBase base;
    base.SetInfinite(true);
    base.SetTestTime(3600);
    j5_plus::common::CSerialData in = j5_test::Received(Written(base));
    CRandomDefBase back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back.GetTestTime(), 0u);
}

TEST(RandomDefBase, AutoStartSetter)
{
    CRandomDefBase base;
    ASSERT_TRUE(base.SetAutoStart(true, 30, 1.0));
    ASSERT_TRUE(base.SetAutoStart(false, 30, 1.0));
    EXPECT_FALSE(base.GetAutoStart());
    EXPECT_EQ(base.GetIncTime(), 0u);
    EXPECT_EQ(base.GetAutoIncLvl(), 0.0);

    ASSERT_TRUE(base.SetAutoStart(true, 20, 2.0));
    EXPECT_FALSE(base.SetAutoStart(true, 0, 1.0));
    EXPECT_TRUE(base.GetAutoStart());
    EXPECT_EQ(base.GetIncTime(), 20u);
    EXPECT_FALSE(base.SetAutoStart(true, 10, 0.0));
    EXPECT_EQ(base.GetAutoIncLvl(), 2.0);
}

TEST(RandomDefBase, DeltaF)
{
    CRandomDefBase base;
    base.SetFreqRange(kFmax2000);
    base.SetNline(kNline800);
    double dDeltaF = 0.0, dFrame = 0.0;
    ASSERT_TRUE(base.GetDeltaF(&dDeltaF, &dFrame));
    EXPECT_EQ(dDeltaF, 2.5);
    EXPECT_EQ(dFrame, 0.4);
    EXPECT_TRUE(base.GetDeltaF(nullptr, nullptr));
    EXPECT_EQ(base.GetNlineValue(), 800u);

    base.SetNline(NLINE(12));
    dDeltaF = -1.0;
    EXPECT_FALSE(base.GetDeltaF(&dDeltaF, nullptr));
    EXPECT_EQ(dDeltaF, -1.0);
    EXPECT_EQ(base.GetNlineValue(), 0u);
    base.SetNline(kNline800);
    base.SetFreqRange(FMAX(25));
    EXPECT_FALSE(base.GetDeltaF(&dDeltaF, nullptr));
}

struct ObsCase {
    const char* name;
    FMAX fmax;
    NLINE nline;
    double obsFreq;
    bool ok;
    uint64_t beg, end;
};

class RandomDefBaseObsRange : public ::testing::TestWithParam<ObsCase> {};

TEST_P(RandomDefBaseObsRange, LinesFromOneToTheObservedFrequency)
{
    const ObsCase& c = GetParam();
    CRandomDefBase base;
    base.SetFreqRange(c.fmax);
    base.SetNline(c.nline);
    base.SetObsFreq(c.obsFreq);
    uint64_t beg = 777, end = 777;
    ASSERT_EQ(base.GetObsFreqRange(&beg, &end), c.ok);
    EXPECT_EQ(beg, c.ok ? c.beg : 777u);
    EXPECT_EQ(end, c.ok ? c.end : 777u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDefBaseObsRange,
    ::testing::Values(ObsCase{"OnALine", kFmax1600, kNline1600, 1000.0, true, 1, 1000},
                      ObsCase{"JustBelowALineWithinTolerance", kFmax1600, kNline1600, 999.9995, true, 1,
                              1000},
                      ObsCase{"BelowALineBeyondTolerance", kFmax1600, kNline1600, 999.99, true, 1, 999},
                      ObsCase{"AboveTheRangeIsCapped", kFmax1600, kNline1600, 5000.0, true, 1, 1600},
                      ObsCase{"OnTheFirstLineIsWidened", kFmax2000, kNline800, 2.5, true, 1, 2},
                      ObsCase{"BetweenTheFirstTwoLines", kFmax2000, kNline800, 4.0, true, 1, 2},
                      // No line lies at or below the observed frequency: nothing to observe,
                      // never a range whose last line comes before its first.
                      ObsCase{"BelowTheFirstLineIsRefused", kFmax2000, kNline800, 2.0, false, 0, 0},
                      ObsCase{"ZeroIsRefused", kFmax2000, kNline800, 0.0, false, 0, 0},
                      ObsCase{"NegativeIsRefused", kFmax2000, kNline800, -100.0, false, 0, 0},
                      ObsCase{"NotANumberIsRefused", kFmax2000, kNline800,
                              std::numeric_limits<double>::quiet_NaN(), false, 0, 0},
                      ObsCase{"InfinityIsCapped", kFmax2000, kNline800,
                              std::numeric_limits<double>::infinity(), true, 1, 800},
                      ObsCase{"UnknownFmaxCode", FMAX(0), kNline800, 1000.0, false, 0, 0},
                      ObsCase{"UnknownNlineCode", kFmax2000, NLINE(99), 1000.0, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomDefBase, ObsRangeRefusesNullOutputs)
{
    CRandomDefBase base;
    base.SetFreqRange(kFmax1600);
    base.SetNline(kNline1600);
    base.SetObsFreq(100.0);
    uint64_t v = 0;
    EXPECT_FALSE(base.GetObsFreqRange(nullptr, &v));
    EXPECT_FALSE(base.GetObsFreqRange(&v, nullptr));
}

TEST(RandomDefBase, EqualityAndMoves)
{
    const CRandomDefBase full = Populated();
    CRandomDefBase a(full);
    EXPECT_TRUE(a == full);
    a.ReleaseDefLevelSchedule();
    EXPECT_TRUE(a != full);
    a = full;
    a.SetShutdownTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(CRandomDefBase(a) != a);

    CRandomDefBase b(full);
    CRandomDefBase moved(std::move(b));
    EXPECT_TRUE(moved == full);
    EXPECT_TRUE(b == CRandomDefBase());  // NOLINT(bugprone-use-after-move): moves leave it cleared
    CRandomDefBase assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == full);
    EXPECT_TRUE(moved == CRandomDefBase());  // NOLINT(bugprone-use-after-move)
    const CRandomDefBase& self = assigned;
    assigned = self;
    EXPECT_TRUE(assigned == full);
}

}  // namespace
