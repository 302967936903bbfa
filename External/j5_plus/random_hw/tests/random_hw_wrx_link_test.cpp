#include "com_def/comdef_system_const.h"
#include "random/random_def_level_schedule.h"
#include "random/random_def_ror_nbr.h"
#include "random_hw/random_hw_wrx_link.h"
#include "random_hw_engine_test_support.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using namespace random_hw_test;
using j5_plus::random_hw::CRandomHwWrxLink;
using j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef;
using j5_plus::wrx_ctrl::CWrxCtrlTestSchedule;
namespace csc = j5_plus::com_sine::comsine_def_const;
namespace cdsc = j5_plus::com_def::comdefsystemconst;

// The plain definition on 400 lines up to 500 Hz: frames of 0.8 s.
CRandomDef Def(bool bInfinite, uint32_t ui32TestTime)
{
    CRandomDef def = Definition();
    CRandomDefBase base = def.GetDefBase();
    base.SetFreqRange(cdsc::FMAX(15));  // 500 Hz
    base.SetNline(cdsc::ConvNlineToCode(400));
    base.SetObsFreq(500.0);
    base.SetCtrlAveM(64);
    base.SetInfinite(bInfinite);
    base.SetTestTime(ui32TestTime);
    def.SetDefBase(base);
    return def;
}

// A random test of 3600 s averaging 64 frames of 0.8 s: one entry, averaging period
// ceil(51.2) = 52 s, the test time; an infinite test runs for −1; the reference's range.
TEST(RandomHwWrxLink, ScheduleOfAPlainRandomTest)
{
    std::list<CWrxCtrlTestSchedule> aSchedule;
    CWrxCtrlSelfCheckDef selfCheck;
    ASSERT_TRUE(CRandomHwWrxLink::MakeTestSchedule(Def(false, 3600), true, &aSchedule, &selfCheck));
    ASSERT_EQ(aSchedule.size(), 1U);
    const CWrxCtrlTestSchedule& e = aSchedule.front();
    EXPECT_EQ(e.GetTestType(), CWrxCtrlTestSchedule::TEST_TYPE_RANDOM);
    EXPECT_EQ(e.GetAveragPeriod(), 52000);
    EXPECT_EQ(e.GetExcutionTime(), 3600000);
    EXPECT_EQ(e.GetMinFreq(), 20.0);
    EXPECT_EQ(e.GetMaxFreq(), 100.0);
    EXPECT_TRUE(e.GetOptBlower());
    EXPECT_TRUE(e.GetOptFC());
    EXPECT_EQ(selfCheck.GetAppType(), 0x40000U);
    EXPECT_EQ(selfCheck.GetPsdType(), 1U);
    ASSERT_EQ(selfCheck.GetBpFreq().size(), 2U);
    EXPECT_EQ(selfCheck.GetBpFreq()[1], 100.0);

    ASSERT_TRUE(CRandomHwWrxLink::MakeTestSchedule(Def(true, 0), false, &aSchedule, &selfCheck));
    EXPECT_EQ(aSchedule.front().GetExcutionTime(), -1);
    EXPECT_FALSE(aSchedule.front().GetOptFC());
}

// A level schedule of three elements sends one entry per element with the element's time.
TEST(RandomHwWrxLink, ScheduleOfALevelSchedule)
{
    CRandomDef def = Def(false, 3600);
    CRandomDefBase base = def.GetDefBase();
    CRandomDefLevelSchedule sched;
    for (uint32_t t : {30U, 60U, 90U}) {
        CRandomDefLevelScheduleElm elm;
        elm.SetTime(t);
        sched.Add(elm);
    }
    base.SetDefLevelSchedule(sched);
    def.SetDefBase(base);
    std::list<CWrxCtrlTestSchedule> aSchedule;
    CWrxCtrlSelfCheckDef selfCheck;
    ASSERT_TRUE(CRandomHwWrxLink::MakeTestSchedule(def, false, &aSchedule, &selfCheck));
    std::vector<int64_t> aTime;
    for (const CWrxCtrlTestSchedule& e : aSchedule) {
        EXPECT_EQ(e.GetTestType(), CWrxCtrlTestSchedule::TEST_TYPE_RANDOM_LS);
        aTime.push_back(e.GetExcutionTime());
    }
    EXPECT_EQ(aTime, (std::vector<int64_t>{30000, 60000, 90000}));
}

CRandomDefRorNbr Band(int32_t i32Direct, int32_t i32TimeMode, uint32_t ui32Count, uint32_t ui32Turn)
{
    CRandomDefRorNbr band;
    band.SetBaseFreqMin(10.0);
    band.SetBaseFreqMax(2000.0);
    band.SetSweepMode(csc::SWEEP_MODE_LIN);
    band.SetSwSpeedMode(csc::SWEEP_SPEED_MODE_RATE);
    band.SetSweepSpeed(10.0);
    band.SetDirectMode(CRandomDefRorNbr::SWDIRECT_MODE(i32Direct));
    band.SetTestTimeMode(CRandomDefRorNbr::TESTTIME_MODE(i32TimeMode));
    band.SetTestTime(ui32Count);
    band.SetTurnInterval(ui32Turn);
    return band;
}

struct TimesCase {
    const char* name;
    int32_t i32Direct;
    int32_t i32TimeMode;
    uint32_t ui32Count;
    uint32_t ui32Turn;
    double dPeriod;
    double dTotal;
};
class RandomHwWrxLinkTimes : public ::testing::TestWithParam<TimesCase> {};

// A band from 10 to 2000 Hz at 10 Hz/s sweeps once in 199 s.
TEST_P(RandomHwWrxLinkTimes, PeriodAndTotal)
{
    const TimesCase& c = GetParam();
    double dPeriod = 0.0;
    double dTotal = 0.0;
    ASSERT_TRUE(CRandomHwWrxLink::RorTestTimes(Band(c.i32Direct, c.i32TimeMode, c.ui32Count, c.ui32Turn),
                                               &dPeriod, &dTotal));
    EXPECT_EQ(dPeriod, c.dPeriod);
    EXPECT_EQ(dTotal, c.dTotal);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomHwWrxLinkTimes,
                         ::testing::Values(TimesCase{"OneWayThreeSweeps", 17, 2, 3, 5, 204.0, 607.0},
                                           TimesCase{"RoundTripThreeSweeps", 33, 2, 3, 5, 408.0,
                                                     408.0 + 199.0},
                                           TimesCase{"RoundTripFourSweeps", 33, 2, 4, 5, 408.0, 816.0 - 5.0},
                                           TimesCase{"Infinite", 17, 1, 0, 5, 204.0, -1.0},
                                           // 1000 s with 199 s sweeps: five turn intervals fall inside.
                                           TimesCase{"TestTime", 17, 4, 1000, 5, 204.0, 1025.0},
                                           TimesCase{"ShortTestTime", 17, 4, 100, 5, 100.0, 100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomHwWrxLink, RefusesBandsItCannotTime)
{
    double dPeriod = 0.0;
    double dTotal = 0.0;
    EXPECT_FALSE(CRandomHwWrxLink::RorTestTimes(Band(5, 2, 3, 0), &dPeriod, &dTotal));
    CRandomDefRorNbr band = Band(17, 2, 3, 0);
    band.SetSweepSpeed(0.0);
    EXPECT_FALSE(CRandomHwWrxLink::RorTestTimes(band, &dPeriod, &dTotal));
}

}  // namespace
