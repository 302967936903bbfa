#pragma once

#include <cstdint>

namespace j5_plus::common::millisecond_date {

// The wall-clock time now: calendar seconds since 1970-01-01 00:00:00 UTC (what the local
// date and time convert to, daylight-saving time included) and the milliseconds within that
// second. Not scaled by `J5_TIME_SCALE`: it dates records. False, storing nothing, when a
// pointer is null or the clock cannot be read.
bool GetMilloSecDate(int64_t* pi64Sec, uint32_t* pui32MilliSec);

}  // namespace j5_plus::common::millisecond_date
