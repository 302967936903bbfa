#pragma once

// The layer's virtual clock for a test: while a `CVirtualClock` lives, tick counts, the
// performance counter, the wall clock and every wait and `Sleep` of the Windows-shaped layer
// follow virtual time, which moves only when the test advances it. One at a time.

#include "Platform/Win/win_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat_testdriver {

class CVirtualClock final {
public:
    // 2024-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultWallUnixMs = 1704067200000LL;

    // Starts virtual time at `startTickMs` on the tick count and `wallUnixMs` on the wall clock.
    explicit CVirtualClock(uint64_t startTickMs = 0, int64_t wallUnixMs = kDefaultWallUnixMs);
    // Back to real time; waits still pending continue on the real clock.
    ~CVirtualClock();
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    // Moves time on by `ms` at once: every wait and sleep whose time has come completes.
    void Advance(uint64_t ms);
    // Moves time on in steps of `stepMs` until `done()` holds (checked before each step) or
    // `maxMs` have passed; for threads that wait again after each wake-up. After each step it
    // lets the threads the step woke run until they are asleep again, so every step reaches
    // them. Returns `done()`.
    bool AdvanceUntil(const std::function<bool()>& done, uint64_t stepMs, uint64_t maxMs);
    // Makes the 32-bit tick count wrap to 0 after `msBeforeWrap` more milliseconds.
    void SetTickWrapIn(uint32_t msBeforeWrap);
    // Milliseconds of virtual time since the clock's start value (`GetTickCount64` without the wrap set-up).
    uint64_t NowMs() const;

    // Waits in real time, at most `realTimeoutMs`, until at least `n` threads sleep in a wait of
    // the layer (a timed or untimed wait, `Sleep`, or a suspension), so that advancing time
    // next is sure to be seen by them. False when that never happened.
    static bool WaitForBlockedThreads(size_t n, uint32_t realTimeoutMs = 10000);
    // Waits in real time, at most `realTimeoutMs`, until every thread asleep in the layer has
    // looked at its state since the clock last moved. False when that never happened.
    static bool WaitUntilSettled(uint32_t realTimeoutMs = 10000);

private:
    // Real time that `AdvanceUntil` gives a woken thread to sleep again (or end) before moving on.
    static constexpr uint32_t kSettleBoundMs = 2000;
};

}  // namespace plat_testdriver
