#include "common/scaled_clock.h"
#include "random/random_def_base.h"
#include "random/random_def_level_schedule.h"
#include "random/random_ope_stat.h"
#include "random_hw/random_hw_level_schedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::ScopedFrozenClock;
using j5_plus::random::CRandomDefBase;
using j5_plus::random::CRandomDefLevelSchedule;
using j5_plus::random::CRandomDefLevelScheduleElm;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random_hw::CRandomHwAutoLevelUp;
using j5_plus::random_hw::CRandomHwLevelSchedule;

// (time s, level dB, adjustment dB) per element.
CRandomDefBase MakeBase(std::initializer_list<std::tuple<uint32_t, double, double>> elms)
{
    CRandomDefLevelSchedule sched;
    for (const auto& [time, level, adj] : elms) {
        CRandomDefLevelScheduleElm elm;
        elm.SetTime(time);
        elm.SetLevel(level);
        elm.SetTolLooseAdj(adj);
        sched.Add(elm);
    }
    CRandomDefBase base;
    base.SetDefLevelSchedule(sched);
    return base;
}

// One element of 60 s ends at the first query after 60 s, with the element held at exactly
// its time.
TEST(RandomHwLevelSchedule, SingleElementEndsAfterItsTime)
{
    ScopedFrozenClock clock;
    CRandomHwLevelSchedule sched;
    ASSERT_TRUE(sched.Setup(MakeBase({{60, -6.0, 1.5}}), nullptr));
    uint64_t ui64Index = 9;
    double dElm = -1, dTotal = -1, dLevel = 0, dAdj = 0;
    EXPECT_EQ(sched.Query(&ui64Index, &dElm, &dTotal, &dLevel, &dAdj),
              CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED);
    EXPECT_EQ(std::make_tuple(ui64Index, dElm, dLevel, dAdj), std::make_tuple(uint64_t{0}, 0.0, -6.0, 1.5));
    ASSERT_TRUE(sched.Start());
    clock.Advance(59s);
    EXPECT_EQ(sched.Query(nullptr, nullptr, nullptr, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_RUNNING);
    clock.Advance(2500ms);
    EXPECT_EQ(sched.Query(nullptr, &dElm, &dTotal, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_DONE_LAST);
    EXPECT_EQ(dElm, 60.0);
    EXPECT_EQ(dTotal, 60.0);
    EXPECT_FALSE(sched.Advance());
}

// Three elements: time counts only while started, each finished element adds its time to the
// total, and advancing moves to the next element not yet started.
TEST(RandomHwLevelSchedule, ElementsFollowOneAnotherAndHoldStopsTheTime)
{
    ScopedFrozenClock clock;
    CRandomHwLevelSchedule sched;
    ASSERT_TRUE(sched.Setup(MakeBase({{10, -12.0, 0.0}, {20, -6.0, 0.5}, {30, 0.0, 1.0}}), nullptr));
    EXPECT_EQ(sched.GetTotalTime(), 60.0);
    ASSERT_TRUE(sched.Start());
    clock.Advance(4s);
    ASSERT_TRUE(sched.Hold());
    clock.Advance(100s);  // held: not counted
    ASSERT_TRUE(sched.Start());
    clock.Advance(6s);
    EXPECT_EQ(sched.Query(nullptr, nullptr, nullptr, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_DONE);
    ASSERT_TRUE(sched.Advance());
    uint64_t ui64Index = 0;
    double dElm = -1, dTotal = -1, dLevel = 0, dAdj = 0;
    EXPECT_EQ(sched.Query(&ui64Index, &dElm, &dTotal, &dLevel, &dAdj),
              CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED);
    EXPECT_EQ(std::make_tuple(ui64Index, dElm, dTotal, dLevel, dAdj),
              std::make_tuple(uint64_t{1}, 0.0, 10.0, -6.0, 0.5));
    ASSERT_TRUE(sched.Start());
    clock.Advance(5s);
    EXPECT_EQ(sched.Query(nullptr, &dElm, &dTotal, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_RUNNING);
    EXPECT_EQ(dElm, 5.0);
    EXPECT_EQ(dTotal, 15.0);
    sched.Rewind();
    EXPECT_EQ(sched.Query(&ui64Index, nullptr, &dTotal, &dLevel, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED);
    EXPECT_EQ(std::make_tuple(ui64Index, dTotal, dLevel), std::make_tuple(uint64_t{0}, 0.0, -12.0));
}

// A resumed run continues at the stored element and element time; a stored element that the
// schedule does not have is refused, and a disabled schedule is refused.
TEST(RandomHwLevelSchedule, ResumesFromTheStoredHeadAndRefusesWhatCannotContinue)
{
    ScopedFrozenClock clock;
    CRandomOpeStat stat;
    stat.GetOpeStatHeadPtr()->SetLevelScheduleElmIndex(2);
    stat.GetOpeStatHeadPtr()->SetLevelScheduleElmElpTime(12);
    CRandomHwLevelSchedule sched;
    ASSERT_TRUE(sched.Setup(MakeBase({{10, -12.0, 0.0}, {20, -6.0, 0.0}, {30, 0.0, 0.0}}), &stat));
    uint64_t ui64Index = 0;
    double dElm = -1, dTotal = -1;
    EXPECT_EQ(sched.Query(&ui64Index, &dElm, &dTotal, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_NOT_STARTED);
    EXPECT_EQ(std::make_tuple(ui64Index, dElm, dTotal), std::make_tuple(uint64_t{2}, 12.0, 42.0));
    ASSERT_TRUE(sched.Start());
    clock.Advance(18s);
    EXPECT_EQ(sched.Query(nullptr, nullptr, &dTotal, nullptr, nullptr),
              CRandomHwLevelSchedule::ELM_STAT_DONE_LAST);
    EXPECT_EQ(dTotal, 60.0);

    stat.GetOpeStatHeadPtr()->SetLevelScheduleElmIndex(3);
    EXPECT_FALSE(sched.Setup(MakeBase({{10, -12.0, 0.0}, {20, -6.0, 0.0}, {30, 0.0, 0.0}}), &stat));
    EXPECT_FALSE(sched.IsEnabled());
    EXPECT_FALSE(sched.Setup(CRandomDefBase{}, nullptr));
    EXPECT_TRUE(sched.Setup(MakeBase({}), nullptr));
    EXPECT_FALSE(sched.Start());
}

// The automatic increase steps the level every increase time while it runs, never above 0 dB,
// and stands still while paused or waiting.
TEST(RandomHwAutoLevelUp, StepsEveryIncreaseTimeUpToZeroDecibel)
{
    ScopedFrozenClock clock;
    CRandomDefBase base;
    ASSERT_TRUE(base.SetAutoStart(true, 10, 4.0));
    CRandomHwAutoLevelUp up;
    ASSERT_TRUE(up.Setup(base));
    EXPECT_EQ(up.GetState(), CRandomHwAutoLevelUp::STATE_WAIT);
    double dNew = 0.0;
    clock.Advance(30s);
    EXPECT_FALSE(up.IsStepDue(-10.0, &dNew));  // waiting
    ASSERT_TRUE(up.Start());
    EXPECT_FALSE(up.Setup(base));  // refused while running
    clock.Advance(9s);
    EXPECT_FALSE(up.IsStepDue(-10.0, &dNew));
    ASSERT_TRUE(up.Pause());
    clock.Advance(60s);
    ASSERT_TRUE(up.Resume());
    clock.Advance(1s);
    ASSERT_TRUE(up.IsStepDue(-10.0, &dNew));
    EXPECT_EQ(dNew, -6.0);
    clock.Advance(10s);
    ASSERT_TRUE(up.IsStepDue(-2.0, &dNew));
    EXPECT_EQ(dNew, 0.0);
    clock.Advance(10s);
    EXPECT_FALSE(up.IsStepDue(0.0, &dNew));
    up.ToWait();
    EXPECT_EQ(up.GetState(), CRandomHwAutoLevelUp::STATE_WAIT);

    CRandomHwAutoLevelUp off;
    ASSERT_TRUE(off.Setup(CRandomDefBase{}));
    EXPECT_FALSE(off.Start());
    EXPECT_EQ(off.GetIncTime(), 0U);
}

}  // namespace
