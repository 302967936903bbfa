#pragma once

#include "common/ptimer.h"

#include <cstdint>

namespace j5_plus::common {

// Paces a busy loop so that it cannot starve the other threads of the controller: after it
// has run for the busy threshold it gives up the processor for the sleep time. Times are in
// seconds of the foundation clock (`J5_TIME_SCALE` applies). Used by the thread that owns it.
class CWaitTimer {
public:
    static constexpr double sm_dInitTimer = 0.01;   // default of both times, seconds
    static constexpr uint32_t sm_ui32MinTime = 10;  // shortest sleep, milliseconds

    CWaitTimer();  // starts its stopwatch
    CWaitTimer(const CWaitTimer&) = default;
    CWaitTimer& operator=(const CWaitTimer&) = default;
    ~CWaitTimer();

    void SetLoadControlCondition(double dBusyThreshold, double dSleepTime);
    // Null pointers are skipped.
    void GetLoadControlCondition(double* pdBusyThreshold, double* pdSleepTime) const;

    // Once per pass of the busy loop: when the loop has run longer than the busy threshold,
    // sleeps the sleep time, starts timing again and returns true; otherwise false.
    bool LoadControlWait();

    // Sleeps `dSec` seconds as whole milliseconds (truncated), never less than 10 ms.
    void NormalWait(double dSec);

    // Spins without sleeping until `dSec` seconds have passed, for waits shorter than the
    // 10 ms that a sleep takes at least.
    void ShortWait(double dSec);

private:
    double m_dBusyThreshold = sm_dInitTimer;
    double m_dSleepTime = sm_dInitTimer;
    CPtimer m_timer;
};

}  // namespace j5_plus::common
