#include "Platform/TestDriver/virtual_clock.h"

#include "Platform/Win/win_time.h"

#include <chrono>
#include <thread>

plat_testdriver::CVirtualClock::CVirtualClock(uint64_t startTickMs, int64_t wallUnixMs)
{
    plat_win::InstallVirtualClock(startTickMs, wallUnixMs);
}

plat_testdriver::CVirtualClock::~CVirtualClock()
{
    plat_win::RemoveVirtualClock();
}

void plat_testdriver::CVirtualClock::Advance(uint64_t ms)
{
    plat_win::AdvanceVirtualClock(ms);
}

bool plat_testdriver::CVirtualClock::AdvanceUntil(const std::function<bool()>& done, uint64_t stepMs,
                                                  uint64_t maxMs)
{
    const uint64_t step = stepMs == 0 ? 1 : stepMs;
    uint64_t passed = 0;
    while (!done()) {
        if (passed >= maxMs)
            return false;
        const size_t nAsleep = plat_win::BlockedThreadCount();
        plat_win::AdvanceVirtualClock(step);
        passed += step;
        // The threads this step woke run until they sleep again, so none misses the next step;
        // one that ends instead is waited for only up to the bound.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleBoundMs);
        while (!done() && !(plat_win::BlockedThreadsSettled() && plat_win::BlockedThreadCount() >= nAsleep) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

bool plat_testdriver::CVirtualClock::WaitUntilSettled(uint32_t realTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    while (!plat_win::BlockedThreadsSettled()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void plat_testdriver::CVirtualClock::SetTickWrapIn(uint32_t msBeforeWrap)
{
    plat_win::SetTickCount64Now(0x100000000ULL - msBeforeWrap);
}

uint64_t plat_testdriver::CVirtualClock::NowMs() const
{
    return plat_win::ClockMs();
}

bool plat_testdriver::CVirtualClock::WaitForBlockedThreads(size_t n, uint32_t realTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    while (plat_win::BlockedThreadCount() < n) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
