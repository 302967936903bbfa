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
    uint64_t passed = 0;
    while (!done()) {
        if (passed >= maxMs)
            return false;
        const uint64_t step = stepMs == 0 ? 1 : stepMs;
        plat_win::AdvanceVirtualClock(step);
        passed += step;
        // Give the woken threads a moment of real time to run before the next look.
        std::this_thread::yield();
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
