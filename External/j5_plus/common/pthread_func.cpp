#include "common/pthread_func.h"

#include "common/log_line.h"

#include <algorithm>
#include <atomic>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Tells once per process that priorities are not ours to raise; later refusals are silent,
// because every time-critical thread asks again at every start.
void NoteFallbackOnce()
{
    static std::atomic<bool> bNoted{false};
    if (!bNoted.exchange(true))
        J5_LOG_TRACE("thread priority could not be raised (no rights); threads run at normal priority");
}

pid_t CurrentTid()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

}  // namespace

uint32_t j5_plus::common::pthread_func::GetThreadId()
{
    return static_cast<uint32_t>(CurrentTid());
}

bool j5_plus::common::pthread_func::SetThreadPriorityFifo(PRIORITY_FIFO ePriority)
{
    const int iMin = ::sched_get_priority_min(SCHED_FIFO);
    const int iMax = ::sched_get_priority_max(SCHED_FIFO);
    sched_param param{};
    param.sched_priority = std::clamp(static_cast<int>(ePriority), iMin, iMax);
    if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) != 0)
        NoteFallbackOnce();
    return true;
}

bool j5_plus::common::pthread_func::SetThreadPriorityOther(PRIORITY_OTHER ePriority)
{
    sched_param param{};
    param.sched_priority = 0;
    (void)::pthread_setschedparam(::pthread_self(), SCHED_OTHER,
                                  &param);  // leaving real time is always allowed
    // On Linux the nice value belongs to the thread when set through its id.
    const int iNice = std::clamp(static_cast<int>(ePriority), -20, 19);
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid()), iNice) != 0) {
        NoteFallbackOnce();
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid()), 0);
    }
    return true;
}

bool j5_plus::common::pthread_func::SetThreadSigMask()
{
    return true;
}
