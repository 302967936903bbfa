#pragma once

#include <cstdint>

namespace j5_plus::common::performance_counter {

// The foundation clock (`scaled_clock.h`) in nanoseconds: monotonic, scaled by
// `J5_TIME_SCALE`, with an arbitrary origin. False for a null pointer.
bool QueryPerformanceCounter(uint64_t* pui64NSec);

}  // namespace j5_plus::common::performance_counter
