#include "common/millisecond_date.h"

#include <time.h>

bool j5_plus::common::millisecond_date::GetMilloSecDate(int64_t* pi64Sec, uint32_t* pui32MilliSec)
{
    if (pi64Sec == nullptr || pui32MilliSec == nullptr)
        return false;
    timespec ts{};
    if (::clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return false;
    // The seconds come straight from the clock. Turning the local broken-down time back into
    // seconds with the daylight-saving flag forced clear put every reading taken in summer
    // time an hour late, and letting the library guess the flag is ambiguous in the hour that
    // repeats when summer time ends.
    *pi64Sec = static_cast<int64_t>(ts.tv_sec);
    *pui32MilliSec = static_cast<uint32_t>(ts.tv_nsec / 1000000);
    return true;
}
