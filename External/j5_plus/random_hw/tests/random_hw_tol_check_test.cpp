#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_psd_bp.h"
#include "random_hw/random_hw_tol_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace j5_plus::random_hw;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_random::CComRandomDefPsd;
using j5_plus::com_random::CComRandomDefPsdBp;
using j5_plus::com_random::CComRandomDefPsdBpElm;
using j5_plus::com_random::CComRandomDefTol;
using j5_plus::com_random::CComRandomDefTolExt;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

Arr Flat(size_t n, double v)
{
    Arr a;
    a.SetSize(n, v);
    return a;
}

// Limits around a flat level of 1 on n lines: abort ×2/×0.5, alarm ×1.5/×0.75.
CComDefDataTol Limits(size_t n, bool bLower = true, bool bAlarm = true)
{
    CComDefDataTol tol;
    tol.SetAbortUpper(Flat(n, 2.0));
    if (bLower)
        tol.SetAbortLower(Flat(n, 0.5));
    if (bAlarm)
        tol.SetAlarmUpper(Flat(n, 1.5));
    if (bAlarm && bLower)
        tol.SetAlarmLower(Flat(n, 0.75));
    return tol;
}

// A check of 20 lines at 2.5 Hz: alarm after `alarmWidth` Hz outside, abort after `abortWidth`.
CRandomHwTolCheck Checker(double alarmWidth, double abortWidth, bool bMultiplyLevel = true)
{
    CRandomHwTolCheck chk;
    const std::vector<int64_t> seg(20, -1);
    EXPECT_TRUE(chk.SetupLines(CRandomHwTolCheck::kReference, 2.5, Limits(20), seg, {alarmWidth, abortWidth},
                               {}, bMultiplyLevel));
    return chk;
}

struct WidthCase {
    const char* name;
    size_t nOut;    // lines above the abort line
    double dWidth;  // allowed width, Hz
    bool bTrips;
};

class RandomHwTolCheckWidth : public ::testing::TestWithParam<WidthCase> {};

// Lines outside add their line width (2.5 Hz); the record trips once the sum reaches the width.
TEST_P(RandomHwTolCheckWidth, TripsWhenTheOutOfToleranceWidthReachesTheAllowedWidth)
{
    const WidthCase& c = GetParam();
    CRandomHwTolCheck chk = Checker(c.dWidth, c.dWidth);
    std::vector<double> x(20, 1.0);
    for (size_t i = 0; i < c.nOut; ++i)
        x[3 + 2 * i] = 2.5;  // scattered lines count as well as adjacent ones
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_EQ(bAbort, c.bTrips);
    EXPECT_EQ(bAlarm, c.bTrips) << "a line over the abort line is over the alarm line too";
    EXPECT_EQ(chk.GetStatTol().GetAbort(), c.bTrips);
    EXPECT_DOUBLE_EQ(chk.GetStatTol().GetOutAbort(), 2.5 * static_cast<double>(c.nOut));
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwTolCheckWidth,
                         ::testing::Values(WidthCase{"NoLineOut", 0, 5.0, false},
                                           WidthCase{"OneLineOfTwoNeeded", 1, 5.0, false},
                                           WidthCase{"TwoLinesReachWidth", 2, 5.0, true},
                                           WidthCase{"ThreeLinesPastWidth", 3, 5.0, true},
                                           WidthCase{"ZeroWidthTripsOnFirstLine", 1, 0.0, true},
                                           WidthCase{"WidthJustAboveTwoLines", 2, 5.0001, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limits are scaled by the level factor and opened by the widening factor; a value exactly
// on a limit is inside; a lower excursion counts like an upper one.
TEST(RandomHwTolCheck, LimitsFollowLevelAndWideningAndALineOnALimitIsInside)
{
    struct Case {
        const char* name;
        double x, level, widen;
        bool alarm, abort;
    };
    const Case cases[] = {
        {"OnAbortUpper", 2.0, 1.0, 1.0, true, false},
        {"OverAbortUpper", 2.0000001, 1.0, 1.0, true, true},
        {"OnAlarmUpper", 1.5, 1.0, 1.0, false, false},
        {"UnderAbortLower", 0.4999999, 1.0, 1.0, true, true},
        {"OnAlarmLower", 0.75, 1.0, 1.0, false, false},
        {"LevelHalvesTheLimits", 1.01, 0.5, 1.0, true, true},
        {"LevelZeroCountsAsOne", 1.9, 0.0, 1.0, true, false},
        {"WideningOpensUpper", 2.9, 1.0, 1.5, true, false},
        {"WideningOpensLower", 0.34, 1.0, 1.5, true, false},
        {"WideningBelowOneIgnored", 1.6, 1.0, 0.5, true, false},
    };
    for (const Case& c : cases) {
        CRandomHwTolCheck chk = Checker(2.5, 2.5);
        std::vector<double> x(20, 1.0);
        x[7] = c.x;
        bool bAlarm = false;
        bool bAbort = false;
        ASSERT_TRUE(chk.Check(c.level, c.widen, x.data(), x.size(), &bAlarm, &bAbort)) << c.name;
        EXPECT_EQ(bAlarm, c.alarm) << c.name;
        EXPECT_EQ(bAbort, c.abort) << c.name;
    }
}

TEST(RandomHwTolCheck, ChannelWithoutMultiplyLevelIsCheckedAtLevelOneAndRecordsRestartEachPass)
{
    CRandomHwTolCheck chk = Checker(0.0, 0.0, false);
    std::vector<double> x(20, 1.0);
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(chk.Check(0.01, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_FALSE(bAbort) << "a level of -20 dB must not scale a channel's own limits";
    x[0] = 3.0;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    x[0] = 1.0;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_FALSE(bAbort);
    EXPECT_FALSE(chk.GetStatTol().GetAbort()) << "records describe the last spectrum only";
    EXPECT_EQ(chk.GetStatTol().GetOutAbort(), 0.0);
}

// Lines of an extended segment go to the segment's record with the segment's widths, and a
// line inside a narrow band goes to the band's record: a small band width trips the band's
// abort before the reference's own width is reached.
TEST(RandomHwTolCheck, SegmentsAndBandsAccumulateInTheirOwnRecords)
{
    CRandomHwTolCheck chk;
    std::vector<int64_t> seg(20, -1);
    for (size_t i = 10; i < 14; ++i)
        seg[i] = 0;
    const std::vector<CRandomHwTolWidth> ext{{20.0, 7.5}};
    ASSERT_TRUE(chk.SetupLines(-1, 2.5, Limits(20), seg, {10.0, 10.0}, ext, true));
    std::vector<int64_t> band(20, -1);
    band[3] = band[4] = 1;
    const std::vector<CRandomHwTolWidth> bandWidth{{100.0, 100.0}, {2.5, 2.5}};
    ASSERT_TRUE(chk.SetBands(Limits(20), band, bandWidth, false));

    std::vector<double> x(20, 1.0);
    x[3] = 5.0;                   // band 1: one line reaches its 2.5 Hz width
    x[10] = x[11] = x[12] = 5.0;  // segment 0: 7.5 Hz reaches its abort width
    x[0] = 5.0;                   // the tolerance's own record: 2.5 of 10 Hz
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    EXPECT_TRUE(chk.GetStatBand()[1].GetAbort());
    EXPECT_FALSE(chk.GetStatBand()[0].GetAbort());
    EXPECT_TRUE(chk.GetStatTolExt()[0].GetAbort());
    EXPECT_FALSE(chk.GetStatTolExt()[0].GetAlarm()) << "7.5 of 20 Hz";
    EXPECT_FALSE(chk.GetStatTol().GetAbort());
    EXPECT_DOUBLE_EQ(chk.GetStatTol().GetOutAbort(), 2.5);
    EXPECT_TRUE(chk.IsAbortExist());
}

TEST(RandomHwTolCheck, BandIndexWithoutItsRecordIsSkippedForOneBandSetAndFailsForBandGroups)
{
    std::vector<int64_t> band(20, -1);
    band[5] = 4;  // no such band
    std::vector<double> x(20, 1.0);
    x[5] = 9.0;
    for (const bool bExtended : {false, true}) {
        CRandomHwTolCheck chk = Checker(0.0, 0.0);
        ASSERT_TRUE(chk.SetBands(Limits(20), band, std::vector<CRandomHwTolWidth>(2), bExtended));
        bool bAlarm = true;
        bool bAbort = true;
        EXPECT_EQ(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort), !bExtended);
        EXPECT_FALSE(bAbort);
        EXPECT_FALSE(bAlarm);
    }
}

TEST(RandomHwTolCheck, RefusesMalformedSetUpAndChecksNothingWithoutIt)
{
    CRandomHwTolCheck chk;
    const std::vector<int64_t> seg(20, -1);
    std::vector<int64_t> badSeg(20, -1);
    badSeg[3] = 2;  // only one segment given
    const std::vector<CRandomHwTolWidth> ext(1);
    EXPECT_FALSE(chk.SetupLines(-1, 2.5, Limits(20), badSeg, {}, ext, true));
    EXPECT_FALSE(chk.SetupLines(-1, 2.5, Limits(20), std::vector<int64_t>(19, -1), {}, {}, true));
    EXPECT_FALSE(chk.SetupLines(-1, 0.0, Limits(20), seg, {}, {}, true));
    CComDefDataTol shortLower = Limits(20);
    shortLower.SetAbortLower(Flat(19, 0.5));
    EXPECT_FALSE(chk.SetupLines(-1, 2.5, shortLower, seg, {}, {}, true));
    EXPECT_FALSE(chk.IsSetup());
    std::vector<double> x(20, 100.0);
    bool bAbort = true;
    EXPECT_FALSE(chk.Check(1.0, 1.0, x.data(), x.size(), nullptr, &bAbort));
    EXPECT_FALSE(bAbort);

    CRandomHwTolCheck ok = Checker(1.0, 1.0);
    EXPECT_FALSE(ok.SetBands(Limits(19), std::vector<int64_t>(19, -1), {}, false));
    EXPECT_FALSE(ok.Check(1.0, 1.0, x.data(), 0, nullptr, &bAbort));
}

// From a profile and its tolerance: the limits are the tolerance factors times the profile's
// levels on the observation lines, and a segment band of the tolerance gets its own record.
TEST(RandomHwTolCheck, SetupTakesTheProfileLevelsTimesTheToleranceOnTheObservationLines)
{
    // 200 Hz over 400 lines: Δf 0.5 Hz; a flat profile of 0.04 from 10 to 150 Hz.
    const auto eFmax = sysconst::FMAX(18);
    const auto eNline = sysconst::NLINE(7);
    CComRandomDefPsdBp bp;
    for (const double f : {10.0, 150.0}) {
        CComRandomDefPsdBpElm e;
        e.SetBpFreq(f);
        e.SetBpLevel(0.04);
        bp.Add(e);
    }
    CComRandomDefPsd psd;
    psd.SetDefPsdBp(bp);
    CComRandomDefTol tol;
    tol.SetAbortUpper(2.0);
    tol.SetAbortWidth(1.0);
    tol.SetAlarmUsed(true);
    tol.SetAlarmUpper(1.41);
    tol.SetAlarmWidth(3.0);
    CComRandomDefTolExt ext;
    ext.SetFreqMin(50.0);
    ext.SetFreqMax(60.0);
    ext.SetAbortUpper(4.0);
    ext.SetAlarmUpper(2.0);
    ext.SetAbortWidth(0.5);
    tol.Add(ext);

    CRandomHwTolCheck chk;
    ASSERT_TRUE(chk.Setup(CRandomHwTolCheck::kReference, psd, tol, eFmax, eNline, 1, 400, nullptr, true));
    ASSERT_EQ(chk.GetLineNum(), 400u);
    EXPECT_FALSE(chk.GetAbortLowerEnable());
    EXPECT_TRUE(chk.GetAlarmUpperEnable());
    EXPECT_DOUBLE_EQ(chk.GetAbortUpper()[39], 2.0 * 0.04) << "line 40, 20 Hz";
    EXPECT_DOUBLE_EQ(chk.GetAbortUpper()[109], 4.0 * 0.04) << "line 110, 55 Hz in the segment";
    EXPECT_EQ(chk.GetAbortUpper()[399], 0.0) << "200 Hz is outside the profile";
    ASSERT_EQ(chk.GetStatTolExt().size(), 1u);

    std::vector<double> x(400, 0.04);
    x[109] = 0.2;  // in the segment, over 4 × 0.04
    bool bAlarm = false;
    bool bAbort = false;
    ASSERT_TRUE(chk.Check(1.0, 1.0, x.data(), x.size(), &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    EXPECT_TRUE(chk.GetStatTolExt()[0].GetAbort());
    EXPECT_FALSE(chk.GetStatTol().GetAbort());

    // The merged reference replaces the profile's levels on the observation lines.
    std::vector<double> merged(400, 0.1);
    ASSERT_TRUE(chk.Setup(-1, psd, tol, eFmax, eNline, 1, 400, merged.data(), true));
    EXPECT_DOUBLE_EQ(chk.GetAbortUpper()[399], 0.2);

    EXPECT_FALSE(chk.Setup(-1, psd, tol, eFmax, eNline, 1, 401, nullptr, true)) << "past the grid";
    EXPECT_FALSE(chk.Setup(-1, CComRandomDefPsd(), tol, eFmax, eNline, 1, 400, nullptr, true))
        << "no profile";
    EXPECT_FALSE(chk.IsSetup());
}

TEST(RandomHwTolCheckSet, ChannelsAreCheckedOnTheirRowsAndAnyTripIsReported)
{
    CRandomHwTolCheckSet set;
    const std::vector<int64_t> seg(20, -1);
    CRandomHwTolCheck a;
    ASSERT_TRUE(a.SetupLines(3, 2.5, Limits(20), seg, {0.0, 0.0}, {}, false));
    CRandomHwTolCheck b;
    ASSERT_TRUE(b.SetupLines(5, 2.5, Limits(20), seg, {0.0, 0.0}, {}, true));
    ASSERT_TRUE(set.AddChannel(a, 0));
    ASSERT_TRUE(set.AddChannel(b, 2));
    EXPECT_FALSE(set.AddChannel(CRandomHwTolCheck(), 1));
    std::vector<double> r0(20, 1.0), r1(20, 99.0), r2(20, 1.0);
    r2[4] = 1.9;
    const double* rows[] = {r0.data(), r1.data(), r2.data()};
    bool bAlarm = false;
    bool bAbort = false;
    // At half level only the channel that follows the level sees 1.9 over its limit of 1.0.
    ASSERT_TRUE(set.CheckChannels(0.5, 1.0, rows, 20, &bAlarm, &bAbort));
    EXPECT_TRUE(bAbort);
    EXPECT_FALSE(set.FindCh(3)->IsAbortExist());
    EXPECT_TRUE(set.FindCh(5)->IsAbortExist());
    EXPECT_EQ(set.FindCh(4), nullptr);
    const double* shortRows[] = {r0.data()};
    EXPECT_FALSE(set.CheckChannels(1.0, 1.0, shortRows, 20, &bAlarm, &bAbort));
}

}  // namespace
