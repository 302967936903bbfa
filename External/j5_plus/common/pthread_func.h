#pragma once

#include <cstdint>

// Thread identity and priority of the controller side's threads.
namespace j5_plus::common::pthread_func {

// Real-time (first-in, first-out) levels for time-critical threads: board frame callbacks
// above the control threads, the control threads above their helpers.
enum PRIORITY_FIFO : int32_t {
    PRIORITY_FIFO_LOW = 10,
    PRIORITY_FIFO_MIDDLE = 50,
    PRIORITY_FIFO_HIGH = 80,
    PRIORITY_FIFO_MAX = 99,
};

// Time-shared levels (the scheduler's nice values) for every other thread.
enum PRIORITY_OTHER : int32_t {
    PRIORITY_OTHER_HIGH = -10,
    PRIORITY_OTHER_NORMAL = 0,
    PRIORITY_OTHER_LOW = 10,
};

// The calling thread's numeric id, as the thread lines of the log show it.
uint32_t GetThreadId();

// Moves the calling thread to real-time scheduling at that level (clamped to what the system
// offers). Without the rights the thread carries on at normal priority: one trace line per
// process says so, and the result is true either way, so callers never branch on it.
bool SetThreadPriorityFifo(PRIORITY_FIFO ePriority);

// Moves the calling thread back to time-shared scheduling with that nice value; a level
// above normal that is not permitted falls back to normal as above. True either way.
bool SetThreadPriorityOther(PRIORITY_OTHER ePriority);

// Leaves the thread's signal mask as it is; true.
bool SetThreadSigMask();

}  // namespace j5_plus::common::pthread_func
