#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace j5_plus::common {

// The controller side's one clock. Every sleep, wait, time-out and timer of the controller
// (events, stopwatches, load control, board pacing, socket time-outs, scenario tests) reads
// and waits through it, so that the whole controller can run faster than real time.
//
// It runs at real time by default. When the environment variable `J5_TIME_SCALE` holds a
// number (for example 4), every duration handed to the clock is divided by it before the
// thread really waits, and every reading advances that many times faster: a 5000 ms wait
// returns after 1250 ms of real time and a stopwatch around it shows 5000 ms. All durations
// and time points in this interface are in that scaled ("system") time unless their name
// says Real. The scale is read once, at the first use of the clock; `SetTimeScale` changes
// it later without making the clock run backwards.
//
// Readings are monotonic, lock-free and never allocate, so time-critical threads may read
// the clock. The wall-clock date (`millisecond_date`) is not scaled.
class ScaledClock final {
public:
    using rep = int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ScaledClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

// Scales the clock accepts; `J5_TIME_SCALE` outside them (or not a number) is ignored with
// one error line and the clock runs at real time.
inline constexpr double kMinTimeScale = 0.001;
inline constexpr double kMaxTimeScale = 1000000.0;

// The current scale: 1 for real time.
double GetTimeScale() noexcept;

// Changes the scale from now on; readings stay continuous. False (nothing changes) for a
// scale that is not finite or lies outside [kMinTimeScale, kMaxTimeScale].
[[nodiscard]] bool SetTimeScale(double dScale) noexcept;

// Converts a scaled duration into the real time the thread has to wait, and back.
// Negative durations give 0; results saturate instead of overflowing.
std::chrono::nanoseconds ToRealDuration(std::chrono::nanoseconds sysDuration) noexcept;
std::chrono::nanoseconds ToScaledDuration(std::chrono::nanoseconds realDuration) noexcept;

// The real steady-clock instant at which a scaled time-out that starts now ends; capped at
// about a century from now, so it is safe to hand to any timed wait of the standard library.
std::chrono::steady_clock::time_point RealDeadlineAfter(std::chrono::nanoseconds sysTimeout) noexcept;

// A scaled time-out as whole real milliseconds for `poll()` and socket options: rounded
// up (a positive time-out never becomes 0), capped at INT32_MAX, 0 for a negative one.
int32_t RealTimeoutMs(std::chrono::nanoseconds sysTimeout) noexcept;

// Sleeps the calling thread for a scaled duration (nothing for 0 or less); resumes after
// interruptions by signals until the time is up.
void SleepFor(std::chrono::nanoseconds sysDuration) noexcept;

// Sleeps until the clock reads at least `tp`. Under `ScopedFrozenClock` it sleeps the
// remaining difference once and returns.
void SleepUntil(ScaledClock::time_point tp) noexcept;

// Timed condition-variable waits in scaled time: the same results as
// `std::condition_variable::wait_until` with a predicate (the predicate's value at the end).
template <typename Pred>
bool CondWaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 std::chrono::nanoseconds sysTimeout, Pred pred)
{
    return cv.wait_until(lock, RealDeadlineAfter(sysTimeout), std::move(pred));
}

template <typename Pred>
bool CondWaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   ScaledClock::time_point tp, Pred pred)
{
    return cv.wait_until(lock, RealDeadlineAfter(tp - ScaledClock::now()), std::move(pred));
}

// Sets the scale for the life of the object and puts the previous one back afterwards.
// For tools and tests that must run faster (or slower) than the environment says.
class ScopedTimeScale final {
public:
    explicit ScopedTimeScale(double dScale) noexcept;
    ~ScopedTimeScale();
    ScopedTimeScale(const ScopedTimeScale&) = delete;
    ScopedTimeScale& operator=(const ScopedTimeScale&) = delete;

    // False when the scale was refused (the clock then keeps its previous scale).
    bool IsSet() const noexcept { return m_bSet; }

private:
    double m_dPrevious = 1.0;
    bool m_bSet = false;
};

// Holds the clock's reading at a value of the test's choosing for the life of the object
// (stopwatch and load-control arithmetic without a running clock). Sleeps and waits still
// take real time. When it ends the clock shows its real reading again, which lies behind any
// time the test advanced it to: freeze the clock only in tests that own the process.
class ScopedFrozenClock final {
public:
    explicit ScopedFrozenClock(ScaledClock::time_point tpStart = ScaledClock::now()) noexcept;
    ~ScopedFrozenClock();
    ScopedFrozenClock(const ScopedFrozenClock&) = delete;
    ScopedFrozenClock& operator=(const ScopedFrozenClock&) = delete;

    void Advance(std::chrono::nanoseconds d) noexcept;
    void Set(ScaledClock::time_point tp) noexcept;
};

}  // namespace j5_plus::common
