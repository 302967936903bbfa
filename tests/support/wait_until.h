#pragma once

#include "common/scaled_clock.h"

#include <chrono>

namespace j5_test {

// Polls `pred` until it holds or `timeout` (foundation-clock time, so `J5_TIME_SCALE`
// shortens it) has passed; the predicate's last value. For test programs that link
// `j5_plus_common`:
//   ASSERT_TRUE(WaitUntil([&] { return srv.IsListening(); }, 10s)) << "server never listened";
template <typename Pred>
bool WaitUntil(Pred&& pred, std::chrono::nanoseconds timeout,
               std::chrono::nanoseconds pollInterval = std::chrono::milliseconds(1))
{
    using j5_plus::common::ScaledClock;
    const ScaledClock::time_point deadline = ScaledClock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (ScaledClock::now() >= deadline)
            return static_cast<bool>(pred());
        j5_plus::common::SleepFor(pollInterval);
    }
}

}  // namespace j5_test
