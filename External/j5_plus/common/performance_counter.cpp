#include "common/performance_counter.h"

#include "common/scaled_clock.h"

bool j5_plus::common::performance_counter::QueryPerformanceCounter(uint64_t* pui64NSec)
{
    if (pui64NSec == nullptr)
        return false;
    const int64_t ns = ScaledClock::now().time_since_epoch().count();
    *pui64NSec = ns > 0 ? static_cast<uint64_t>(ns) : 0;
    return true;
}
