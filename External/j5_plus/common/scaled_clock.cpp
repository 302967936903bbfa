#include "common/scaled_clock.h"

#include "common/log_line.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace {

using std::chrono::nanoseconds;
using std::chrono::steady_clock;

constexpr int64_t kMaxNs = std::numeric_limits<int64_t>::max();
// Longest real wait handed to the standard library: about a century, far from any overflow
// of the steady clock's representation.
constexpr int64_t kMaxRealWaitNs = INT64_C(100) * 365 * 24 * 3600 * 1000000000;

int64_t RealNowNs() noexcept
{
    return std::chrono::duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Converts a non-negative real value of nanoseconds to an integer count, saturating.
int64_t SaturatedNs(double dNs) noexcept
{
    if (!(dNs > 0.0))
        return 0;
    if (dNs >= 9.2e18)
        return kMaxNs;
    return static_cast<int64_t>(dNs);
}

bool IsAcceptedScale(double dScale) noexcept
{
    return std::isfinite(dScale) && dScale >= j5_plus::common::kMinTimeScale &&
           dScale <= j5_plus::common::kMaxTimeScale;
}

// The scaled reading is sysAnchor + (real - realAnchor) x scale. The three values change
// together under a sequence lock: readers retry while `seq` is odd or moved, so a reading
// never mixes an old anchor with a new scale and stays lock-free for time-critical threads.
struct ClockState {
    ClockState()
    {
        const int64_t real = RealNowNs();
        realAnchor.store(real);
        sysAnchor.store(real);
        scale.store(ScaleFromEnvironment());
    }

    static double ScaleFromEnvironment()
    {
        const char* psz = std::getenv("J5_TIME_SCALE");
        if (psz == nullptr || *psz == '\0')
            return 1.0;
        double d = 0.0;
        const char* pEnd = psz + std::strlen(psz);
        const auto res = std::from_chars(psz, pEnd, d);
        if (res.ec == std::errc() && res.ptr == pEnd && IsAcceptedScale(d))
            return d;
        J5_LOG_ERROR(std::string("J5_TIME_SCALE=\"") + psz +
                     "\" is not a time scale; the clock runs at real time");
        return 1.0;
    }

    std::mutex mtxWrite;  // serializes writers of the anchors and of the frozen reading
    std::atomic<uint64_t> seq{0};
    std::atomic<int64_t> realAnchor{0};
    std::atomic<int64_t> sysAnchor{0};
    std::atomic<double> scale{1.0};
    std::atomic<bool> frozen{false};
    std::atomic<int64_t> frozenNs{0};
};

ClockState& State()
{
    static ClockState state;
    return state;
}

int64_t ScaledAt(int64_t real, int64_t realAnchor, int64_t sysAnchor, double dScale) noexcept
{
    const int64_t d = real > realAnchor ? real - realAnchor : 0;
    if (dScale == 1.0)
        return sysAnchor + d;
    return sysAnchor + SaturatedNs(static_cast<double>(d) * dScale);
}

int64_t ScaledNowNs() noexcept
{
    ClockState& st = State();
    if (st.frozen.load(std::memory_order_acquire))  // pairs with the release in ScopedFrozenClock
        return st.frozenNs.load();
    for (;;) {
        const uint64_t s1 = st.seq.load(std::memory_order_acquire);  // pairs with the writer's release
        if ((s1 & 1U) != 0)
            continue;
        const int64_t realAnchor = st.realAnchor.load(std::memory_order_relaxed);
        const int64_t sysAnchor = st.sysAnchor.load(std::memory_order_relaxed);
        const double dScale = st.scale.load(std::memory_order_relaxed);
        // The real reading belongs inside the window: a reading taken after a new anchor was
        // published but computed with the old one could run ahead of the new formula.
        const int64_t real = RealNowNs();
        std::atomic_thread_fence(std::memory_order_acquire);
        if (st.seq.load(std::memory_order_relaxed) == s1)
            return ScaledAt(real, realAnchor, sysAnchor, dScale);
    }
}

}  // namespace

j5_plus::common::ScaledClock::time_point j5_plus::common::ScaledClock::now() noexcept
{
    return time_point(duration(ScaledNowNs()));
}

double j5_plus::common::GetTimeScale() noexcept
{
    return State().scale.load();
}

bool j5_plus::common::SetTimeScale(double dScale) noexcept
{
    if (!IsAcceptedScale(dScale))
        return false;
    ClockState& st = State();
    std::lock_guard<std::mutex> lock(st.mtxWrite);
    const uint64_t s = st.seq.load(std::memory_order_relaxed);
    st.seq.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const int64_t real = RealNowNs();
    const int64_t sys =
        ScaledAt(real, st.realAnchor.load(std::memory_order_relaxed),
                 st.sysAnchor.load(std::memory_order_relaxed), st.scale.load(std::memory_order_relaxed));
    st.realAnchor.store(real, std::memory_order_relaxed);
    st.sysAnchor.store(sys, std::memory_order_relaxed);
    st.scale.store(dScale, std::memory_order_relaxed);
    st.seq.store(s + 2, std::memory_order_release);  // pairs with the readers' acquire
    return true;
}

std::chrono::nanoseconds j5_plus::common::ToRealDuration(std::chrono::nanoseconds sysDuration) noexcept
{
    if (sysDuration.count() <= 0)
        return nanoseconds(0);
    const double dScale = GetTimeScale();
    if (dScale == 1.0)
        return sysDuration;
    // Rounded up, so that a thread that waited the real time has seen the whole scaled time.
    return nanoseconds(SaturatedNs(std::ceil(static_cast<double>(sysDuration.count()) / dScale)));
}

std::chrono::nanoseconds j5_plus::common::ToScaledDuration(std::chrono::nanoseconds realDuration) noexcept
{
    if (realDuration.count() <= 0)
        return nanoseconds(0);
    const double dScale = GetTimeScale();
    if (dScale == 1.0)
        return realDuration;
    return nanoseconds(SaturatedNs(static_cast<double>(realDuration.count()) * dScale));
}

std::chrono::steady_clock::time_point
j5_plus::common::RealDeadlineAfter(std::chrono::nanoseconds sysTimeout) noexcept
{
    const int64_t real = std::min(ToRealDuration(sysTimeout).count(), kMaxRealWaitNs);
    return steady_clock::now() + nanoseconds(real);
}

int32_t j5_plus::common::RealTimeoutMs(std::chrono::nanoseconds sysTimeout) noexcept
{
    const int64_t real = ToRealDuration(sysTimeout).count();
    if (real <= 0)
        return 0;
    const int64_t ms = real / 1000000 + (real % 1000000 != 0 ? 1 : 0);
    return static_cast<int32_t>(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
}

void j5_plus::common::SleepFor(std::chrono::nanoseconds sysDuration) noexcept
{
    if (sysDuration.count() <= 0)
        return;
    // The one place where the controller really sleeps; sleep_until resumes after signals.
    std::this_thread::sleep_until(RealDeadlineAfter(sysDuration));
}

void j5_plus::common::SleepUntil(ScaledClock::time_point tp) noexcept
{
    // Rounding between the two clocks can leave a nanosecond to go; a frozen clock never
    // gets there, so it gets one sleep only.
    for (;;) {
        const auto now = ScaledClock::now();
        if (now >= tp)
            return;
        SleepFor(tp - now);
        if (State().frozen.load())
            return;
    }
}

j5_plus::common::ScopedTimeScale::ScopedTimeScale(double dScale) noexcept : m_dPrevious(GetTimeScale())
{
    m_bSet = SetTimeScale(dScale);
}

j5_plus::common::ScopedTimeScale::~ScopedTimeScale()
{
    if (m_bSet)
        (void)SetTimeScale(m_dPrevious);  // the previous scale was accepted once, so it is again
}

j5_plus::common::ScopedFrozenClock::ScopedFrozenClock(ScaledClock::time_point tpStart) noexcept
{
    ClockState& st = State();
    std::lock_guard<std::mutex> lock(st.mtxWrite);
    st.frozenNs.store(tpStart.time_since_epoch().count());
    st.frozen.store(true, std::memory_order_release);  // pairs with the acquire in ScaledNowNs
}

j5_plus::common::ScopedFrozenClock::~ScopedFrozenClock()
{
    ClockState& st = State();
    std::lock_guard<std::mutex> lock(st.mtxWrite);
    st.frozen.store(false);
}

void j5_plus::common::ScopedFrozenClock::Advance(std::chrono::nanoseconds d) noexcept
{
    State().frozenNs.fetch_add(d.count());
}

void j5_plus::common::ScopedFrozenClock::Set(ScaledClock::time_point tp) noexcept
{
    State().frozenNs.store(tp.time_since_epoch().count());
}
