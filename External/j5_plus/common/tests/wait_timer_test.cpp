#include "common/scaled_clock.h"
#include "common/wait_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::CWaitTimer;
using j5_plus::common::ScaledClock;

TEST(WaitTimer, TimesAreSetAndReadTogether)
{
    CWaitTimer timer;
    double dBusy = -1.0;
    double dSleep = -1.0;
    timer.GetLoadControlCondition(&dBusy, &dSleep);
    EXPECT_EQ(dBusy, 0.01);
    EXPECT_EQ(dSleep, 0.01);
    timer.SetLoadControlCondition(0.2, 0.05);
    timer.GetLoadControlCondition(nullptr, &dSleep);
    EXPECT_EQ(dSleep, 0.05);
    timer.GetLoadControlCondition(&dBusy, nullptr);
    EXPECT_EQ(dBusy, 0.2);
    timer.GetLoadControlCondition(nullptr, nullptr);

    CWaitTimer copy;
    copy = timer;
    copy.GetLoadControlCondition(&dBusy, &dSleep);
    EXPECT_EQ(dBusy, 0.2);
    EXPECT_EQ(dSleep, 0.05);
}

TEST(WaitTimer, LoadControlSleepsAfterTheBusyThreshold)
{
    j5_plus::common::ScopedTimeScale scale(100.0);
    j5_plus::common::ScopedFrozenClock clock(ScaledClock::time_point(100s));
    CWaitTimer timer;
    EXPECT_FALSE(timer.LoadControlWait());
    clock.Advance(10ms);
    EXPECT_FALSE(timer.LoadControlWait());  // exactly the threshold is not more
    clock.Advance(1ms);
    EXPECT_TRUE(timer.LoadControlWait());
    EXPECT_FALSE(timer.LoadControlWait());  // timing begins again after the sleep
    clock.Advance(11ms);
    EXPECT_TRUE(timer.LoadControlWait());

    timer.SetLoadControlCondition(1.0, 0.01);
    clock.Advance(900ms);
    EXPECT_FALSE(timer.LoadControlWait());
    clock.Advance(200ms);
    EXPECT_TRUE(timer.LoadControlWait());
}

struct SleepCase {
    const char* name;
    double dSec;
    std::chrono::milliseconds atLeast;
};

class WaitTimerNormalWait : public ::testing::TestWithParam<SleepCase> {};

TEST_P(WaitTimerNormalWait, SleepsAtLeastTheWholeMillisecondsAndNeverUnderTen)
{
    j5_plus::common::ScopedTimeScale scale(1000.0);
    CWaitTimer timer;
    const auto t0 = ScaledClock::now();
    timer.NormalWait(GetParam().dSec);
    EXPECT_GE(ScaledClock::now() - t0, GetParam().atLeast);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTimerNormalWait,
                         ::testing::Values(SleepCase{"OneMillisecondBecomesTen", 0.001, 10ms},
                                           SleepCase{"FiftyMilliseconds", 0.05, 50ms},
                                           SleepCase{"TwoSeconds", 2.0, 2000ms},
                                           SleepCase{"NegativeBecomesTen", -3.0, 10ms},
                                           SleepCase{"NotANumberBecomesTen", std::nan(""), 10ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaitTimer, ShortWaitSpinsUntilTheTimeHasPassed)
{
    j5_plus::common::ScopedTimeScale scale(1000.0);
    CWaitTimer timer;
    const auto t0 = ScaledClock::now();
    timer.ShortWait(0.02);
    EXPECT_GE(ScaledClock::now() - t0, 20ms);
    timer.ShortWait(0.0);
    timer.ShortWait(-1.0);
}

}  // namespace
