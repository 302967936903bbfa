#pragma once

#include <cstdint>

namespace j5_plus::common {

// A stopwatch on the foundation clock (`performance_counter`), in seconds of scaled time.
// Used by the thread that owns it; copyable by value.
class CPtimer {
public:
    CPtimer() = default;
    CPtimer(const CPtimer&) = default;
    CPtimer& operator=(const CPtimer&) = default;
    ~CPtimer() = default;

    // Back to not running with nothing accumulated.
    void Reset();

    // Starts from now; a running stopwatch keeps its stamp (true). False, not running, when
    // the clock cannot be read.
    bool Start();

    // Adds the running interval and stops; the accumulated time in seconds.
    double Stop();

    // Accumulated time plus the running interval, in seconds; 0 when the clock cannot be read.
    double GetElapsed() const;

    // Running: the elapsed time goes to `pdElapsed` (when given); when it is greater than
    // `dPeriod` seconds the stopwatch begins again from now and the result is true.
    // Not running: it starts from now, the elapsed time is 0 and the result is false.
    bool Restart(double dPeriod, double* pdElapsed);

    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive = false;
    uint64_t m_ui64AccumNSec = 0;
    uint64_t m_ui64StartNSec = 0;
};

}  // namespace j5_plus::common
