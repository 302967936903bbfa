#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace j5_plus::common::thread_event;

constexpr uint64_t kNoIndex = 0xDEADBEEFULL;

TEST(ThreadEvent, RefusesNullAndDeadHandles)
{
    EXPECT_EQ(WaitForEvent(nullptr, 0), WAIT_RETURN_ERROR);
    EXPECT_EQ(WaitForEvent(nullptr, INFINITE_WAIT), WAIT_RETURN_ERROR);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_FALSE(ResetEvent(nullptr));
    EXPECT_FALSE(DestroyEvent(nullptr));

    uint64_t ui64Index = kNoIndex;
    EXPECT_EQ(WaitForMultipleEvents({}, false, INFINITE_WAIT, &ui64Index), WAIT_RETURN_ERROR);
    UniqueEvent ev(CreateEventW(true, true));
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(WaitForMultipleEvents({ev.get(), nullptr}, false, INFINITE_WAIT, &ui64Index),
              WAIT_RETURN_ERROR);
    EXPECT_EQ(WaitForMultipleEvents({ev.get(), nullptr}, true, INFINITE_WAIT, &ui64Index), WAIT_RETURN_ERROR);
    EXPECT_EQ(ui64Index, kNoIndex);

    // A destroyed handle fails cleanly instead of reaching freed memory.
    void* hDead = CreateEventW(false, true);
    ASSERT_TRUE(DestroyEvent(hDead));
    EXPECT_FALSE(SetEvent(hDead));
    EXPECT_FALSE(ResetEvent(hDead));
    EXPECT_FALSE(DestroyEvent(hDead));
    EXPECT_EQ(WaitForEvent(hDead, 0), WAIT_RETURN_ERROR);
    int iNotAnEvent = 0;
    EXPECT_FALSE(SetEvent(&iNotAnEvent));
}

struct ResetCase {
    const char* name;
    bool bManual;
    bool bInitial;
    WAIT_RETURN_CODE first;
    WAIT_RETURN_CODE second;  // right after the first wait
};

class ThreadEventReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ThreadEventReset, ZeroTimeOutLooksWithoutWaiting)
{
    const ResetCase& c = GetParam();
    UniqueEvent ev(CreateEventW(c.bManual, c.bInitial));
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(WaitForEvent(ev.get(), 0), c.first);
    EXPECT_EQ(WaitForEvent(ev.get(), 0), c.second);
    ASSERT_TRUE(SetEvent(ev.get()));
    EXPECT_EQ(WaitForEvent(ev.get(), 0), WAIT_RETURN_SIGNALED);
    ASSERT_TRUE(ResetEvent(ev.get()));
    EXPECT_EQ(WaitForEvent(ev.get(), 0), WAIT_RETURN_TIMEOUT);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadEventReset,
    ::testing::Values(
        ResetCase{"AutoUnsignalled", false, false, WAIT_RETURN_TIMEOUT, WAIT_RETURN_TIMEOUT},
        ResetCase{"AutoSignalledIsConsumed", false, true, WAIT_RETURN_SIGNALED, WAIT_RETURN_TIMEOUT},
        ResetCase{"ManualUnsignalled", true, false, WAIT_RETURN_TIMEOUT, WAIT_RETURN_TIMEOUT},
        ResetCase{"ManualSignalledStays", true, true, WAIT_RETURN_SIGNALED, WAIT_RETURN_SIGNALED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadEvent, TimedWaitOnAnUnsignalledEventTimesOut)
{
    j5_plus::common::ScopedTimeScale scale(1000.0);
    UniqueEvent ev(CreateEventW(false, false));
    const auto t0 = j5_plus::common::ScaledClock::now();
    EXPECT_EQ(WaitForEvent(ev.get(), 2000), WAIT_RETURN_TIMEOUT);
    EXPECT_GE(j5_plus::common::ScaledClock::now() - t0, 2000ms);
}

TEST(ThreadEvent, AutoResetReleasesOneWaiterPerSet)
{
    UniqueEvent ev(CreateEventW(false, false));
    std::atomic<int> nSignalled{0};
    std::atomic<int> nTimedOut{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            const WAIT_RETURN_CODE r = WaitForEvent(ev.get(), 400);
            (r == WAIT_RETURN_SIGNALED ? nSignalled : nTimedOut)++;
        });
    ASSERT_TRUE(SetEvent(ev.get()));
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(nSignalled.load(), 1);
    EXPECT_EQ(nTimedOut.load(), 2);
    EXPECT_EQ(WaitForEvent(ev.get(), 0), WAIT_RETURN_TIMEOUT);
}

TEST(ThreadEvent, ManualResetReleasesEveryWaiter)
{
    UniqueEvent ev(CreateEventW(true, false));
    std::atomic<int> nStarted{0};
    std::atomic<int> nSignalled{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            ++nStarted;
            if (WaitForEvent(ev.get(), 60000) == WAIT_RETURN_SIGNALED)
                ++nSignalled;
        });
    ASSERT_TRUE(j5_test::WaitUntil([&] { return nStarted.load() == 4; }, 10s));
    ASSERT_TRUE(SetEvent(ev.get()));
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(nSignalled.load(), 4);
    EXPECT_EQ(WaitForEvent(ev.get(), 0), WAIT_RETURN_SIGNALED);
}

// Two threads hand a token back and forth many times; a lost wake-up ends as a time-out.
TEST(ThreadEvent, PingPongLosesNoWakeUp)
{
    UniqueEvent ping(CreateEventW(false, false));
    UniqueEvent pong(CreateEventW(false, false));
    constexpr int kRounds = 3000;
    std::atomic<int> nFailures{0};
    std::thread partner([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (WaitForEvent(ping.get(), 60000) != WAIT_RETURN_SIGNALED) {
                ++nFailures;
                return;
            }
            (void)SetEvent(pong.get());
        }
    });
    for (int i = 0; i < kRounds && nFailures.load() == 0; ++i) {
        ASSERT_TRUE(SetEvent(ping.get()));
        if (WaitForEvent(pong.get(), 60000) != WAIT_RETURN_SIGNALED)
            ++nFailures;
    }
    partner.join();
    EXPECT_EQ(nFailures.load(), 0);
}

TEST(ThreadEvent, EndlessWaitEndsWhenSet)
{
    UniqueEvent ev(CreateEventW(false, false));
    std::atomic<int> result{0};
    std::thread waiter([&] { result = WaitForEvent(ev.get(), INFINITE_WAIT); });
    ASSERT_TRUE(SetEvent(ev.get()));
    EXPECT_TRUE(j5_test::WaitUntil([&] { return result.load() != 0; }, 30s))
        << "the endless wait never ended";
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_RETURN_SIGNALED);
}

TEST(ThreadEvent, TimeOutsBeyond32BitsAreNotErrors)
{
    UniqueEvent ev(CreateEventW(true, true));
    EXPECT_EQ(WaitForEvent(ev.get(), 0x100000000ULL), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(WaitForEvent(ev.get(), 0xFFFFFFFFFFFFFFFFULL), WAIT_RETURN_SIGNALED);
    UniqueEvent later(CreateEventW(false, false));
    std::thread setter([&] { (void)SetEvent(later.get()); });
    EXPECT_EQ(WaitForEvent(later.get(), 0x123456789ABCULL), WAIT_RETURN_SIGNALED);
    setter.join();
}

TEST(ThreadEvent, WaitForAnyTakesTheLowestSignalledPosition)
{
    UniqueEvent a(CreateEventW(false, false));
    UniqueEvent b(CreateEventW(true, false));
    UniqueEvent c(CreateEventW(false, false));
    const std::vector<void*> all = {a.get(), b.get(), c.get()};
    uint64_t ui64Index = kNoIndex;
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, &ui64Index), WAIT_RETURN_TIMEOUT);
    EXPECT_EQ(ui64Index, kNoIndex);

    ASSERT_TRUE(SetEvent(c.get()));
    ASSERT_TRUE(SetEvent(b.get()));
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, &ui64Index), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(ui64Index, 1u);
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, &ui64Index), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(ui64Index, 1u);  // manual reset: still signalled
    ASSERT_TRUE(ResetEvent(b.get()));
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, &ui64Index), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(ui64Index, 2u);
    ui64Index = kNoIndex;
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, &ui64Index), WAIT_RETURN_TIMEOUT);
    EXPECT_EQ(ui64Index, kNoIndex);
    EXPECT_EQ(WaitForMultipleEvents(all, false, 0, nullptr), WAIT_RETURN_TIMEOUT);

    std::thread setter([&] { (void)SetEvent(a.get()); });
    EXPECT_EQ(WaitForMultipleEvents(all, false, 60000, &ui64Index), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(ui64Index, 0u);
    setter.join();
}

TEST(ThreadEvent, WaitForAllTakesEveryEventOrNone)
{
    UniqueEvent a(CreateEventW(false, true));
    UniqueEvent b(CreateEventW(true, false));
    UniqueEvent c(CreateEventW(false, false));
    const std::vector<void*> all = {a.get(), b.get(), c.get()};
    uint64_t ui64Index = kNoIndex;
    EXPECT_EQ(WaitForMultipleEvents(all, true, 0, &ui64Index), WAIT_RETURN_TIMEOUT);
    // The failed wait took nothing: the auto-reset event is still signalled.
    EXPECT_EQ(WaitForEvent(a.get(), 0), WAIT_RETURN_SIGNALED);

    ASSERT_TRUE(SetEvent(a.get()));
    ASSERT_TRUE(SetEvent(b.get()));
    std::thread setter([&] { (void)SetEvent(c.get()); });
    EXPECT_EQ(WaitForMultipleEvents(all, true, 60000, &ui64Index), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(ui64Index, 0u);
    setter.join();
    EXPECT_EQ(WaitForEvent(a.get(), 0), WAIT_RETURN_TIMEOUT);
    EXPECT_EQ(WaitForEvent(b.get(), 0), WAIT_RETURN_SIGNALED);
    EXPECT_EQ(WaitForEvent(c.get(), 0), WAIT_RETURN_TIMEOUT);
}

TEST(ThreadEvent, DestroyingAnEventThatIsWaitedOnIsSafe)
{
    j5_plus::common::ScopedTimeScale scale(20.0);
    void* hDoomed = CreateEventW(false, false);
    UniqueEvent other(CreateEventW(false, false));
    std::atomic<int> single{0};
    std::atomic<int> multiple{0};
    uint64_t ui64Index = kNoIndex;
    std::thread waiterSingle([&] { single = WaitForEvent(hDoomed, 2000); });
    std::thread waiterMulti([&] {
        multiple = WaitForMultipleEvents({hDoomed, other.get()}, false, 60000, &ui64Index);
    });
    ASSERT_TRUE(DestroyEvent(hDoomed));
    EXPECT_FALSE(SetEvent(hDoomed));
    ASSERT_TRUE(SetEvent(other.get()));
    waiterSingle.join();
    waiterMulti.join();
    // A waiter that came too late finds the handle gone; one that was waiting runs into its
    // time-out, as nothing can signal the event any more.
    EXPECT_TRUE(single.load() == WAIT_RETURN_TIMEOUT || single.load() == WAIT_RETURN_ERROR) << single.load();
    if (multiple.load() == WAIT_RETURN_SIGNALED) {
        EXPECT_EQ(ui64Index, 1u);
    } else {
        EXPECT_EQ(multiple.load(), WAIT_RETURN_ERROR);
    }
}

TEST(ThreadEvent, UniqueEventDestroysItsEvent)
{
    void* hEvent = nullptr;
    {
        UniqueEvent ev(CreateEventW(true, false));
        hEvent = ev.get();
        EXPECT_TRUE(SetEvent(hEvent));
    }
    EXPECT_FALSE(SetEvent(hEvent));
}

}  // namespace
