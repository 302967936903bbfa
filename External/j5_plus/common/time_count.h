#pragma once

#include <cstdint>

namespace j5_plus::common {

// A stopwatch on the foundation clock (`performance_counter`), in seconds of scaled time,
// that can also be preset to a time. Used by the thread that owns it; copyable by value.
class CTimeCount {
public:
    static constexpr double sm_dConvSecToNSec = 1000000000.0;
    static constexpr double sm_dConvNSecToSec = 1e-09;

    CTimeCount() = default;
    CTimeCount(const CTimeCount& other) = default;
    CTimeCount(CTimeCount&& other) noexcept;  // the source is left not running with all 0
    CTimeCount& operator=(const CTimeCount& other) = default;
    CTimeCount& operator=(CTimeCount&& other) noexcept;
    ~CTimeCount() = default;

    bool operator==(const CTimeCount& other) const;
    bool operator!=(const CTimeCount& other) const { return !(*this == other); }

    // Starts from now; a running counter drops its running interval and starts again.
    void Start();

    // Adds the running interval to the accumulated time and stops.
    void Stop();

    // Accumulated time plus the running interval: in seconds, and in whole seconds truncated.
    double GetElapsed() const;
    uint64_t GetElapsed64() const;

    // Stops and presets the accumulated time; a negative or non-finite time presets 0.
    void Reset(double dSec);
    void Reset(uint64_t ui64Sec);

    // Running with `dPeriod` > 0: the elapsed time goes to `pdElapsed` (when given); when it
    // has reached `dPeriod` seconds the counter runs again from now with nothing accumulated
    // and the result is true. Not running, or `dPeriod` <= 0: it runs again from now, the
    // elapsed time is 0 and the result is true.
    bool Restart(double dPeriod, double* pdElapsed);

    bool IsActive() const { return m_bActive; }

private:
    // Now minus the stamp when running, else 0; `pui64Now` gets the clock reading (0 when
    // not running).
    uint64_t LclGetElapsedNSec(uint64_t* pui64Now) const;

    bool m_bActive = false;
    uint64_t m_ui64StartNSec = 0;
    uint64_t m_ui64AccumNSec = 0;
};

}  // namespace j5_plus::common
