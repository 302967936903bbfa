// The band set-up, sweep starts, stored state and merged reference of random-on-random.
#include "common/scaled_clock.h"
#include "random/random_ctrl_data.h"
#include "random_hw/random_hw_meas_setup.h"
#include "random_hw/random_hw_psd_ctrl.h"
#include "random_hw/random_hw_ror_merge.h"
#include "random_hw/random_hw_ror_nbr.h"
#include "random_hw/random_hw_ror_parts.h"
#include "random_hw/tests/random_hw_engine_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::ScopedFrozenClock;
using j5_plus::random_hw::CRandomHwMeasSetup;
using j5_plus::random_hw::CRandomHwPsdCtrl;
using j5_plus::random_hw::CRandomHwRorMerge;
using j5_plus::random_hw::CRandomHwRorNbr;
using j5_plus::random_hw::CRandomHwRorPartsNbr;
using namespace random_hw_test;

constexpr double kBandLevel = 0.1;  // the reference is 0.01 from 20 to 100 Hz
constexpr double kBandWidth = 4.0;  // Hz

CRandomDefRorNbrElm BandElm(double dRatio, double dAbortWidth = 100.0)
{
    CRandomDefRorNbrElm elm;
    elm.SetFreqRat(dRatio);
    elm.SetLevelRat(1.0);
    elm.SetBandWidth(kBandWidth);
    elm.SetAbortUpper(2.0);
    elm.SetAbortWidth(dAbortWidth);
    return elm;
}

// The engine tests' plain definition (200 Hz on 400 lines, reference 20 to 100 Hz) with the
// standard equalisation, which the control core needs.
CRandomDef BaseDef()
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    CRandomDefEquMode equ;
    (void)equ.SetEquMode(CRandomDefEquMode::EQU_MODE_STANDARD);
    base.SetDefEquMode(equ);
    def.SetDefBase(base);
    return def;
}

// A random-on-random test: one band set sweeping its base from 40 to 80 Hz in 40 s (1 Hz/s).
CRandomDef RorDef(int32_t iDirectMode = 33, int32_t iSweepMode = 1, bool bBegin = false, double dBegin = 0.0)
{
    CRandomDef def = BaseDef();
    CRandomDefTestKind kind = def.GetDefTestKind();
    kind.SetTestKind(rdc::TEST_KIND(3));
    def.SetDefTestKind(kind);
    CRandomDefRorNbr nbr;
    nbr.SetBaseFreqMin(40.0);
    nbr.SetBaseFreqMax(80.0);
    nbr.SetSweepMode(CRandomDefRorNbr::SWEEP_MODE(iSweepMode));
    nbr.SetDirectMode(CRandomDefRorNbr::SWDIRECT_MODE(iDirectMode));
    nbr.SetSwSpeedMode(CRandomDefRorNbr::SWEEP_SPEED_MODE(1));
    nbr.SetSweepSpeed(40.0);
    nbr.SetTestTimeMode(CRandomDefRorNbr::TESTTIME_MODE(1));
    nbr.SetLevelVal(kBandLevel);
    if (bBegin)
        (void)nbr.SetBeginFreq(true, dBegin);
    nbr.Add(BandElm(1.0));
    def.SetDefRorNbr(nbr);
    return def;
}

// Two independent bands: 30 to 50 Hz and 60 to 90 Hz profiles, the second standing still.
CRandomDef RorExDef()
{
    CRandomDef def = BaseDef();
    CRandomDefTestKind kind = def.GetDefTestKind();
    kind.SetTestKind(rdc::TEST_KIND(4));
    def.SetDefTestKind(kind);
    CRandomDefRorNbrEx ex;
    ex.SetNbrLevelMode(CRandomDefRorNbrEx::NBR_LEVEL_MODE_MAX);
    for (const auto& [dLow, dHigh, iSweep] : {std::tuple{30.0, 50.0, 1}, std::tuple{60.0, 90.0, 3}}) {
        CRandomDefRorNbrExElm elm;
        elm.SetSweepMode(CRandomDefRorNbrExElm::SWEEP_MODE(iSweep));
        elm.SetDirectMode(CRandomDefRorNbrExElm::SWDIRECT_MODE(17));
        elm.SetBandWidth(kBandWidth);
        elm.SetSwSpeedMode(CRandomDefRorNbrExElm::SWEEP_SPEED_MODE(1));
        elm.SetSweepSpeed(20.0);
        elm.SetTestTimeMode(CRandomDefRorNbrExElm::TESTTIME_MODE(1));
        elm.SetAbortUpper(2.0);
        elm.SetAbortWidth(100.0);
        j5_plus::com_random::CComRandomDefPsdBp bp;
        j5_plus::com_random::CComRandomDefPsdBpElm bpElm;
        bpElm.SetBpLevel(kBandLevel);
        bpElm.SetBpFreq(dLow);
        bp.Add(bpElm);
        bpElm.SetBpFreq(dHigh);
        bp.Add(bpElm);
        EXPECT_TRUE(elm.SetDefPsdBp(def.GetDefBase().GetFreqRange(), def.GetDefBase().GetNline(), bp));
        ex.Add(elm);
    }
    def.SetDefRorNbrEx(ex);
    return def;
}

struct StartCase {
    const char* name;
    int32_t iDirectMode;
    bool bBegin;
    double dBegin;
    int32_t iDirection;
    double dFreq;
};

class RandomHwRorBandStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(RandomHwRorBandStart, FirstSweepStartsWhereTheDirectionSays)
{
    const StartCase& c = GetParam();
    CRandomHwRorNbr band;
    CRandomHwRorPartsNbr parts;
    ASSERT_TRUE(parts.Setup(&band, RorDef(c.iDirectMode, 1, c.bBegin, c.dBegin)));
    EXPECT_EQ(band.GetDirection(), c.iDirection);
    EXPECT_EQ(band.GetFreq(), c.dFreq);
    EXPECT_EQ(band.GetSweepCond().dFreqLow, 40.0);
    EXPECT_EQ(band.GetSweepCond().dFreqHigh, 80.0);
    EXPECT_EQ(band.GetSweepCond().dSweepRate, 1.0);
    EXPECT_EQ(band.GetSwTimes(), 0u);
    EXPECT_EQ(band.GetSwTimesAll(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwRorBandStart,
                         ::testing::Values(StartCase{"OneWayUp", 17, false, 0.0, 1, 40.0},
                                           StartCase{"OneWayDown", 18, false, 0.0, 2, 80.0},
                                           StartCase{"RoundTripUp", 33, false, 0.0, 1, 40.0},
                                           StartCase{"RoundTripDown", 34, false, 0.0, 2, 80.0},
                                           StartCase{"BeginFrequency", 34, true, 55.0, 2, 55.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomHwRorBand, FixedExtendedBandStandsAtTheMiddleOfItsRange)
{
    const CRandomDef def = RorExDef();
    CRandomHwRorPartsNbr parts;
    CRandomHwRorNbr sweeping;
    CRandomHwRorNbr fixed;
    ASSERT_TRUE(parts.SetupEx(&sweeping, def, 0));
    ASSERT_TRUE(parts.SetupEx(&fixed, def, 1));
    CRandomHwRorNbr none;
    EXPECT_FALSE(parts.SetupEx(&none, def, 2));
    EXPECT_FALSE(parts.Setup(nullptr, def));
    EXPECT_EQ(sweeping.GetFreq(), 30.0);
    EXPECT_EQ(sweeping.GetSweepCond().dSweepRate, 1.0);  // 20 Hz in 20 s
    EXPECT_TRUE(fixed.GetSweepCond().bFixed);
    EXPECT_EQ(fixed.GetFreq(), 75.0);
}

TEST(RandomHwRorBand, RoundTripTurnsAndCountsItsSweeps)
{
    // Direction mode 34: the first sweep runs down from the top; every next one reverses.
    ScopedFrozenClock clock;
    CRandomHwRorNbr band;
    CRandomHwRorPartsNbr parts;
    ASSERT_TRUE(parts.Setup(&band, RorDef(34)));
    bool bTurn = false;
    double dEnd = 0.0;
    double dFreq = 0.0;
    for (int s = 0; s < 100 && !bTurn; ++s) {
        (void)band.Step(nullptr, nullptr, &dFreq, &bTurn, &dEnd, nullptr, true);
        clock.Advance(1s);
    }
    ASSERT_TRUE(bTurn);
    EXPECT_EQ(dFreq, 40.0);
    EXPECT_EQ(dEnd, -1.0);  // a round trip without interval reverses at once
    EXPECT_EQ(parts.NextSweep(&band, true), 40.0);
    EXPECT_EQ(band.GetDirection(), 1);
    EXPECT_EQ(band.GetSwTimes(), 1u);
    EXPECT_EQ(band.GetSwTimesAll(), 3u);
    // A cancelled sweep ends as if complete but counts only as a start.
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    ASSERT_TRUE(band.RequestCancel());
    (void)band.Step(nullptr, nullptr, nullptr, &bTurn, nullptr, nullptr, true);
    ASSERT_TRUE(bTurn);
    EXPECT_EQ(parts.NextSweep(&band, true), 80.0);
    EXPECT_EQ(band.GetDirection(), 2);
    EXPECT_EQ(band.GetSwTimes(), 1u);
    EXPECT_EQ(band.GetSwTimesAll(), 4u);
}

TEST(RandomHwRorBand, PositionsFollowTheAnalyticSweep)
{
    // Linear: 1 Hz/s from 40 Hz. Logarithmic: a factor of 2 over the 40 s, 2^(t/40).
    for (int32_t iSweep : {1, 2}) {
        ScopedFrozenClock clock;
        CRandomHwRorNbr band;
        CRandomHwRorPartsNbr parts;
        ASSERT_TRUE(parts.Setup(&band, RorDef(17, iSweep)));
        (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);  // starts the timers
        for (int t = 1; t <= 39; ++t) {
            clock.Advance(1s);
            double dFreq = 0.0;
            (void)band.Step(nullptr, nullptr, &dFreq, nullptr, nullptr, nullptr, true);
            const double dExpect = iSweep == 1 ? 40.0 + t : 40.0 * std::pow(2.0, t / 40.0);
            ASSERT_NEAR(dFreq, dExpect, 1e-9 * dExpect) << "sweep " << iSweep << " at " << t << " s";
        }
    }
}

TEST(RandomHwRorBand, StoredStateRestoresAndCompletesATurn)
{
    ScopedFrozenClock clock;
    CRandomHwRorPartsNbr parts;
    CRandomHwRorNbr band;
    ASSERT_TRUE(parts.Setup(&band, RorDef(33)));
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    clock.Advance(12s);
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    j5_plus::random::CRandomCtrlDataRorNbr data;
    parts.ToCtrlData(band, &data);
    EXPECT_EQ(data.GetFreq(), 52.0);
    EXPECT_EQ(data.GetElpTime(), 12u);

    CRandomHwRorNbr resumed;
    ASSERT_TRUE(parts.Setup(&resumed, RorDef(33)));
    parts.FromCtrlData(&resumed, data);
    j5_plus::random::CRandomCtrlDataRorNbr again;
    parts.ToCtrlData(resumed, &again);
    EXPECT_EQ(again, data);
    EXPECT_EQ(resumed.GetElpTime(), 12.0);

    // Stored in its turn at the top: the round trip turns down from the top at once.
    data.SetTurn(true);
    data.SetFreq(80.0);
    data.SetSwTimes(2);
    parts.FromCtrlData(&resumed, data);
    EXPECT_FALSE(resumed.IsTurn());
    EXPECT_EQ(resumed.GetDirection(), 2);
    EXPECT_EQ(resumed.GetFreq(), 80.0);
    EXPECT_EQ(resumed.GetSwTimes(), 3u);
}

TEST(RandomHwRorBand, RemainingTimeCountsDownTheTestTime)
{
    CRandomDef def = RorDef(17);
    CRandomDefRorNbr nbr = def.GetDefRorNbr();
    nbr.SetTestTimeMode(CRandomDefRorNbr::TESTTIME_MODE(4));
    nbr.SetTestTime(30);
    def.SetDefRorNbr(nbr);
    ScopedFrozenClock clock;
    CRandomHwRorNbr band;
    ASSERT_TRUE(band.Setup(def, 1.0));
    EXPECT_EQ(band.GetRemainTime(), 30);
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    clock.Advance(10s);
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(band.GetRemainTime(), 20);
    CRandomHwRorNbr endless;
    ASSERT_TRUE(endless.Setup(RorDef(17), 1.0));
    EXPECT_EQ(endless.GetRemainTime(), -1);
}

// --- The merged reference ---

struct MergeRig {
    explicit MergeRig(const CRandomDef& d) : def(d)
    {
        EXPECT_TRUE(CRandomHwMeasSetup::SetupCtrlCore(ctrl, def));
        EXPECT_TRUE(merge.Setup(def, ctrl.GetLineNum()));
        ctrl.SetBandMerger(&merge);
    }

    // Line k of the core's range and its frequency (Hz).
    double FreqOf(size_t k) const { return static_cast<double>(ctrl.GetFirstLine() + k) * ctrl.GetDeltaF(); }

    // Every line within a band centred at one of `aCentre` holds the band level and names the
    // band; every other line holds the plain reference and names none.
    void ExpectBandsAt(const std::vector<double>& aCentre, const std::vector<int64_t>& aIndex)
    {
        const auto ref = ctrl.GetCtrlRef();
        const auto map = ctrl.GetBandMap();
        const auto base = ctrl.GetRefPsd();
        for (size_t k = 0; k < ref.size(); ++k) {
            const double f = FreqOf(k);
            int64_t iBand = -1;
            for (size_t b = 0; b < aCentre.size(); ++b) {
                if (std::fabs(f - aCentre[b]) <= kBandWidth / 2.0 + 1e-9)
                    iBand = aIndex[b];
            }
            ASSERT_EQ(map[k], iBand) << f << " Hz";
            ASSERT_EQ(ref[k], iBand >= 0 ? kBandLevel : base[k]) << f << " Hz";
        }
    }

    CRandomDef def;
    CRandomHwPsdCtrl ctrl;
    CRandomHwRorMerge merge;
};

TEST(RandomHwRorMerge, MergedReferenceFollowsTheBandOverItsSweep)
{
    ScopedFrozenClock clock;
    MergeRig rig(RorDef(17));
    CRandomHwRorNbr band;
    ASSERT_TRUE(band.Setup(rig.def, 1.0));
    (void)band.Step(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    for (int t = 0; t <= 38; t += 2) {
        double dFreq = band.GetFreq();
        ASSERT_TRUE(rig.ctrl.Restart(false, 0.0, 0.0, dFreq, {}));
        rig.ExpectBandsAt({dFreq}, {0});
        // The reference checker follows: its band records exist for the one band.
        EXPECT_TRUE(rig.ctrl.GetTolCheck().GetRef().IsSetup());
        clock.Advance(2s);
        (void)band.Step(nullptr, nullptr, &dFreq, nullptr, nullptr, nullptr, true);
    }
}

TEST(RandomHwRorMerge, RefusedMergeLeavesThePlainReference)
{
    // A band window that holds no line: the band definition refuses to merge.
    CRandomDef def = RorDef(17);
    CRandomDefRorNbr nbr = def.GetDefRorNbr();
    ASSERT_TRUE(nbr.SetNbrFreqMinLimit(true, 150.0));
    ASSERT_TRUE(nbr.SetNbrFreqMaxLimit(true, 100.0));
    def.SetDefRorNbr(nbr);
    MergeRig rig(def);
    ASSERT_TRUE(rig.ctrl.Restart(false, 0.0, 0.0, 60.0, {}));
    rig.ExpectBandsAt({}, {});
    EXPECT_TRUE(rig.ctrl.GetTolCheck().GetRef().IsSetup());
}

TEST(RandomHwRorMerge, IndependentBandsMergeWhereTheyStandAndWhileActive)
{
    MergeRig rig(RorExDef());
    const std::vector<double> aFreq = {42.0, 75.0};
    ASSERT_TRUE(rig.ctrl.Restart(false, 0.0, 0.0, 0.0, aFreq));
    const auto map = rig.ctrl.GetBandMap();
    const auto ref = rig.ctrl.GetCtrlRef();
    // The sweeping band at 42 Hz; the fixed band lays its whole 60 to 90 Hz profile.
    for (size_t k = 0; k < ref.size(); ++k) {
        const double f = rig.FreqOf(k);
        const int64_t iExpect = std::fabs(f - 42.0) <= 2.0               ? 0
                                : (f >= 60.0 - 1e-9 && f <= 90.0 + 1e-9) ? 1
                                                                         : -1;
        ASSERT_EQ(map[k], iExpect) << f << " Hz";
    }
}

}  // namespace
