#include "common/scaled_clock.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::GetTimeScale;
using j5_plus::common::ScaledClock;
using j5_plus::common::ScopedFrozenClock;
using j5_plus::common::ScopedTimeScale;

int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t ScaledNs()
{
    return ScaledClock::now().time_since_epoch().count();
}

TEST(ScaledClock, DurationsConvertByTheScale)
{
    ScopedTimeScale scale(4.0);
    ASSERT_TRUE(scale.IsSet());
    EXPECT_EQ(j5_plus::common::ToRealDuration(5000ms), 1250ms);
    EXPECT_EQ(j5_plus::common::ToScaledDuration(1250ms), 5000ms);
    EXPECT_EQ(j5_plus::common::RealTimeoutMs(5000ms), 1250);
    // A real wait never comes out shorter than the scaled one asked for.
    EXPECT_EQ(j5_plus::common::ToRealDuration(5ns), 2ns);
    EXPECT_EQ(j5_plus::common::RealTimeoutMs(1ns), 1);
    EXPECT_EQ(j5_plus::common::ToRealDuration(-1ms), 0ns);
    EXPECT_EQ(j5_plus::common::ToScaledDuration(-1ms), 0ns);
    EXPECT_EQ(j5_plus::common::RealTimeoutMs(0ns), 0);
    EXPECT_EQ(j5_plus::common::RealTimeoutMs(std::chrono::hours(24 * 365)),
              std::numeric_limits<int32_t>::max());
}

TEST(ScaledClock, HugeDurationsSaturate)
{
    ScopedTimeScale scale(0.5);
    ASSERT_TRUE(scale.IsSet());
    EXPECT_EQ(j5_plus::common::ToRealDuration(std::chrono::nanoseconds::max()),
              std::chrono::nanoseconds::max());
    // The deadline of an endless time-out still lies ahead and is usable by the library.
    const auto deadline = j5_plus::common::RealDeadlineAfter(std::chrono::nanoseconds::max());
    EXPECT_GT(deadline, std::chrono::steady_clock::now() + std::chrono::hours(24 * 365 * 50));
}

TEST(ScaledClock, RefusesScalesThatAreNotUsable)
{
    ScopedTimeScale scale(2.0);
    ASSERT_TRUE(scale.IsSet());
    for (double d : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 0.0009, 2000000.0}) {
        EXPECT_FALSE(j5_plus::common::SetTimeScale(d)) << d;
        EXPECT_EQ(GetTimeScale(), 2.0) << d;
    }
    ScopedTimeScale refused(0.0);
    EXPECT_FALSE(refused.IsSet());
}

TEST(ScaledClock, ScopedScaleRestoresThePreviousOne)
{
    const double dBefore = GetTimeScale();
    {
        ScopedTimeScale scale(7.0);
        EXPECT_EQ(GetTimeScale(), 7.0);
    }
    EXPECT_EQ(GetTimeScale(), dBefore);
}

// Bracketing the scaled readings between real ones (and the other way round) bounds the
// ratio of the two clocks whatever the machine's speed.
TEST(ScaledClock, RunsScaleTimesFasterThanRealTime)
{
    ScopedTimeScale scale(4.0);
    ASSERT_TRUE(scale.IsSet());
    const int64_t r0 = SteadyNs();
    const int64_t s0 = ScaledNs();
    const int64_t r0Late = SteadyNs();
    j5_plus::common::SleepFor(40ms);
    const int64_t r1Early = SteadyNs();
    const int64_t s1 = ScaledNs();
    const int64_t r1 = SteadyNs();
    EXPECT_LE(s1 - s0, 4 * (r1 - r0) + 4);
    EXPECT_GE(s1 - s0, 4 * (r1Early - r0Late) - 4);
    EXPECT_GE(s1 - s0, (40ms).count() * 1000000 - 4);
}

TEST(ScaledClock, StaysMonotonicAcrossScaleChanges)
{
    int64_t last = ScaledNs();
    for (double d : {1000.0, 0.001, 3.0, 1.0, 250.0}) {
        ScopedTimeScale scale(d);
        for (int i = 0; i < 1000; ++i) {
            const int64_t now = ScaledNs();
            ASSERT_GE(now, last) << "scale " << d;
            last = now;
        }
    }
}

TEST(ScaledClock, ReadersOnOtherThreadsNeverSeeItGoBack)
{
    ScopedTimeScale keep(GetTimeScale());
    std::atomic<bool> bStop{false};
    std::atomic<bool> bBackwards{false};
    std::thread reader([&] {
        int64_t last = ScaledNs();
        while (!bStop.load()) {
            const int64_t now = ScaledNs();
            if (now < last)
                bBackwards = true;
            last = now;
        }
    });
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(j5_plus::common::SetTimeScale(i % 2 == 0 ? 0.01 : 100.0));
    bStop = true;
    reader.join();
    EXPECT_FALSE(bBackwards.load());
}

TEST(ScaledClock, SleepLastsAtLeastTheScaledTime)
{
    ScopedTimeScale scale(1000.0);
    ASSERT_TRUE(scale.IsSet());
    const auto t0 = ScaledClock::now();
    j5_plus::common::SleepFor(5s);
    EXPECT_GE(ScaledClock::now() - t0, 5s);
    const auto target = ScaledClock::now() + 3s;
    j5_plus::common::SleepUntil(target);
    EXPECT_GE(ScaledClock::now(), target);
}

TEST(ScaledClock, ConditionWaitsTimeOutAndSeeThePredicate)
{
    ScopedTimeScale scale(1000.0);
    ASSERT_TRUE(scale.IsSet());
    std::mutex mtx;
    std::condition_variable cv;
    bool bReady = false;
    std::unique_lock<std::mutex> lock(mtx);
    const auto t0 = ScaledClock::now();
    EXPECT_FALSE(j5_plus::common::CondWaitFor(cv, lock, 2s, [&] { return bReady; }));
    EXPECT_GE(ScaledClock::now() - t0, 2s);
    EXPECT_FALSE(j5_plus::common::CondWaitUntil(cv, lock, ScaledClock::now() + 1s, [&] { return bReady; }));

    std::thread setter([&] {
        std::lock_guard<std::mutex> guard(mtx);
        bReady = true;
        cv.notify_one();
    });
    EXPECT_TRUE(j5_plus::common::CondWaitFor(cv, lock, 3600s, [&] { return bReady; }));
    lock.unlock();
    setter.join();
}

TEST(ScaledClock, FrozenClockHoldsItsReading)
{
    const auto tp = ScaledClock::time_point(123456789s);
    {
        ScopedFrozenClock frozen(tp);
        EXPECT_EQ(ScaledClock::now(), tp);
        j5_plus::common::SleepFor(1ms);
        EXPECT_EQ(ScaledClock::now(), tp);
        frozen.Advance(1500ms);
        EXPECT_EQ(ScaledClock::now(), tp + 1500ms);
        frozen.Set(tp + 1h);
        EXPECT_EQ(ScaledClock::now(), tp + 1h);
        j5_plus::common::SleepUntil(tp + 1h);  // already there: returns at once
    }
    EXPECT_NE(ScaledClock::now(), tp + 1h);
}

TEST(ScaledClock, WaitUntilReportsThePredicate)
{
    ScopedTimeScale scale(1000.0);
    ASSERT_TRUE(scale.IsSet());
    EXPECT_FALSE(j5_test::WaitUntil([] { return false; }, 100ms));
    int n = 0;
    EXPECT_TRUE(j5_test::WaitUntil([&] { return ++n == 5; }, 3600s));
    EXPECT_EQ(n, 5);
}

// The scale comes from the environment at the first use of the clock, so these run in a
// fresh copy of the test program.
class ScaledClockEnvironment : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ScaledClockEnvironment, ScaleIsTakenFromTheEnvironment)
{
    ASSERT_EQ(::setenv("J5_TIME_SCALE", "2.5", 1), 0);
    EXPECT_EXIT(std::exit(GetTimeScale() == 2.5 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScaledClockEnvironment, MalformedScaleRunsAtRealTimeAndSaysSoOnce)
{
    for (const char* psz : {"4x", "fast", "0", "-2", "nan", "1e9"}) {
        ASSERT_EQ(::setenv("J5_TIME_SCALE", psz, 1), 0);
        EXPECT_EXIT(
            {
                (void)ScaledClock::now();
                std::exit(GetTimeScale() == 1.0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "J5_TIME_SCALE=\"[^\"]*\" is not a time scale; the clock runs at real time")
            << psz;
    }
}

TEST_F(ScaledClockEnvironment, UnsetMeansRealTime)
{
    ASSERT_EQ(::unsetenv("J5_TIME_SCALE"), 0);
    EXPECT_EXIT(std::exit(GetTimeScale() == 1.0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
