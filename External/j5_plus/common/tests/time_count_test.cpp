#include "common/scaled_clock.h"
#include "common/time_count.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace {

using namespace std::chrono_literals;
using j5_plus::common::CTimeCount;
using j5_plus::common::ScaledClock;
using j5_plus::common::ScopedFrozenClock;

class TimeCountTest : public ::testing::Test {
protected:
    ScopedFrozenClock m_clock{ScaledClock::time_point(5000s)};
};

TEST_F(TimeCountTest, StartWhileRunningTakesANewStamp)
{
    CTimeCount count;
    count.Start();
    m_clock.Advance(1s);
    count.Start();
    m_clock.Advance(1s);
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 1.0);
    count.Stop();
    count.Stop();
    m_clock.Advance(7s);
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 1.0);
    EXPECT_FALSE(count.IsActive());
    count.Start();  // from a stop: the accumulated time stays
    m_clock.Advance(2500ms);
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 3.5);
    EXPECT_EQ(count.GetElapsed64(), 3u);
}

TEST_F(TimeCountTest, StopAccumulates)
{
    CTimeCount count;
    count.Reset(2.0);
    count.Restart(0.0, nullptr);  // runs from now with nothing accumulated
    m_clock.Advance(1s);
    count.Stop();
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 1.0);
}

TEST_F(TimeCountTest, ResetPresetsTheTime)
{
    CTimeCount count;
    count.Start();
    count.Reset(1.5);
    EXPECT_FALSE(count.IsActive());
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 1.5);
    EXPECT_EQ(count.GetElapsed64(), 1u);
    count.Reset(uint64_t{3});
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 3.0);
    EXPECT_EQ(count.GetElapsed64(), 3u);
    count.Reset(1e-10);  // rounds to the nearest nanosecond
    EXPECT_EQ(count.GetElapsed(), 0.0);
    count.Reset(-2.0);
    EXPECT_EQ(count.GetElapsed(), 0.0);
    count.Reset(0.0000000016);
    EXPECT_DOUBLE_EQ(count.GetElapsed(), 0.000000002);
}

TEST_F(TimeCountTest, RestartWhenThePeriodIsReached)
{
    CTimeCount count;
    double dElapsed = -1.0;
    EXPECT_TRUE(count.Restart(5.0, &dElapsed));  // not running: restarts
    EXPECT_EQ(dElapsed, 0.0);
    EXPECT_TRUE(count.IsActive());

    m_clock.Advance(2s);
    EXPECT_FALSE(count.Restart(2.5, &dElapsed));
    EXPECT_DOUBLE_EQ(dElapsed, 2.0);
    const double dNow = count.GetElapsed();
    EXPECT_TRUE(count.Restart(dNow, &dElapsed));  // reaching the period is enough
    EXPECT_EQ(dElapsed, dNow);
    EXPECT_EQ(count.GetElapsed(), 0.0);

    m_clock.Advance(1s);
    EXPECT_TRUE(count.Restart(-1.0, &dElapsed));  // no period: restarts
    EXPECT_EQ(dElapsed, 0.0);
    EXPECT_EQ(count.GetElapsed(), 0.0);
}

TEST_F(TimeCountTest, CopyMoveAndCompare)
{
    CTimeCount count;
    count.Start();
    m_clock.Advance(4s);
    EXPECT_TRUE(count == count);
    CTimeCount copy(count);
    EXPECT_TRUE(copy == count);
    EXPECT_FALSE(copy != count);
    copy.Stop();
    EXPECT_TRUE(copy != count);

    CTimeCount moved(std::move(copy));
    EXPECT_TRUE(copy == CTimeCount());
    EXPECT_DOUBLE_EQ(moved.GetElapsed(), 4.0);
    CTimeCount target;
    target = std::move(moved);
    EXPECT_TRUE(moved == CTimeCount());
    EXPECT_DOUBLE_EQ(target.GetElapsed(), 4.0);
    CTimeCount assigned;
    assigned = count;
    EXPECT_TRUE(assigned == count);
}

}  // namespace
