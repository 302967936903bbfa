#include "common/performance_counter.h"
#include "common/ptimer.h"
#include "common/scaled_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::CPtimer;
using j5_plus::common::ScaledClock;
using j5_plus::common::ScopedFrozenClock;

TEST(PerformanceCounter, ReadsTheFoundationClockInNanoseconds)
{
    EXPECT_FALSE(j5_plus::common::performance_counter::QueryPerformanceCounter(nullptr));
    ScopedFrozenClock frozen(ScaledClock::time_point(std::chrono::nanoseconds(987654321012)));
    uint64_t ui64Ns = 0;
    ASSERT_TRUE(j5_plus::common::performance_counter::QueryPerformanceCounter(&ui64Ns));
    EXPECT_EQ(ui64Ns, 987654321012u);
    frozen.Advance(5ms);
    ASSERT_TRUE(j5_plus::common::performance_counter::QueryPerformanceCounter(&ui64Ns));
    EXPECT_EQ(ui64Ns, 987659321012u);
}

class PtimerTest : public ::testing::Test {
protected:
    ScopedFrozenClock m_clock{ScaledClock::time_point(1000s)};
};

TEST_F(PtimerTest, AccumulatesOnlyWhileRunning)
{
    CPtimer timer;
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(timer.GetElapsed(), 0.0);
    ASSERT_TRUE(timer.Start());
    EXPECT_TRUE(timer.IsActive());
    m_clock.Advance(1500ms);
    EXPECT_EQ(timer.GetElapsed(), 1.5);
    EXPECT_EQ(timer.Stop(), 1.5);
    EXPECT_FALSE(timer.IsActive());
    m_clock.Advance(10s);
    EXPECT_EQ(timer.GetElapsed(), 1.5);
    EXPECT_EQ(timer.Stop(), 1.5);
    ASSERT_TRUE(timer.Start());
    m_clock.Advance(250ms);
    EXPECT_EQ(timer.GetElapsed(), 1.75);
    timer.Reset();
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(timer.GetElapsed(), 0.0);
}

TEST_F(PtimerTest, StartWhileRunningKeepsTheStamp)
{
    CPtimer timer;
    ASSERT_TRUE(timer.Start());
    m_clock.Advance(1s);
    ASSERT_TRUE(timer.Start());
    m_clock.Advance(1s);
    EXPECT_EQ(timer.GetElapsed(), 2.0);
}

TEST_F(PtimerTest, RestartOnlyAfterMoreThanThePeriod)
{
    CPtimer timer;
    double dElapsed = -1.0;
    EXPECT_FALSE(timer.Restart(1.0, &dElapsed));  // not running: starts it
    EXPECT_EQ(dElapsed, 0.0);
    EXPECT_TRUE(timer.IsActive());

    m_clock.Advance(2s);
    const double dNow = timer.GetElapsed();
    EXPECT_FALSE(timer.Restart(dNow, &dElapsed));  // equal is not more
    EXPECT_EQ(dElapsed, dNow);
    EXPECT_EQ(timer.GetElapsed(), 2.0);

    EXPECT_TRUE(timer.Restart(1.999, &dElapsed));
    EXPECT_EQ(dElapsed, 2.0);
    EXPECT_EQ(timer.GetElapsed(), 0.0);
    m_clock.Advance(300ms);
    EXPECT_TRUE(timer.Restart(0.1, nullptr));
    EXPECT_EQ(timer.GetElapsed(), 0.0);
}

TEST_F(PtimerTest, CopiesCarryTheRunningState)
{
    CPtimer timer;
    ASSERT_TRUE(timer.Start());
    m_clock.Advance(3s);
    CPtimer copy = timer;
    CPtimer assigned;
    assigned = timer;
    m_clock.Advance(1s);
    EXPECT_EQ(copy.GetElapsed(), 4.0);
    EXPECT_EQ(assigned.GetElapsed(), 4.0);
    EXPECT_TRUE(assigned.IsActive());
}

}  // namespace
