#include "common/ptimer.h"

#include "common/performance_counter.h"

namespace {

constexpr double kNSecPerSec = 1000000000.0;

double NSecToSec(uint64_t ui64NSec)
{
    return static_cast<double>(ui64NSec) / kNSecPerSec;
}

// The interval from the stamp to now; 0 if the clock stands before the stamp.
uint64_t Since(uint64_t ui64Start, uint64_t ui64Now)
{
    return ui64Now > ui64Start ? ui64Now - ui64Start : 0;
}

}  // namespace

void j5_plus::common::CPtimer::Reset()
{
    m_bActive = false;
    m_ui64AccumNSec = 0;
    m_ui64StartNSec = 0;
}

bool j5_plus::common::CPtimer::Start()
{
    if (m_bActive)
        return true;
    uint64_t ui64Now = 0;
    if (!performance_counter::QueryPerformanceCounter(&ui64Now))
        return false;
    m_ui64StartNSec = ui64Now;
    m_bActive = true;
    return true;
}

double j5_plus::common::CPtimer::Stop()
{
    if (m_bActive) {
        uint64_t ui64Now = 0;
        if (performance_counter::QueryPerformanceCounter(&ui64Now))
            m_ui64AccumNSec += Since(m_ui64StartNSec, ui64Now);
        m_bActive = false;
    }
    return NSecToSec(m_ui64AccumNSec);
}

double j5_plus::common::CPtimer::GetElapsed() const
{
    if (!m_bActive)
        return NSecToSec(m_ui64AccumNSec);
    uint64_t ui64Now = 0;
    if (!performance_counter::QueryPerformanceCounter(&ui64Now))
        return 0.0;
    return NSecToSec(m_ui64AccumNSec + Since(m_ui64StartNSec, ui64Now));
}

bool j5_plus::common::CPtimer::Restart(double dPeriod, double* pdElapsed)
{
    uint64_t ui64Now = 0;
    const bool bClock = performance_counter::QueryPerformanceCounter(&ui64Now);
    double dElapsed = 0.0;
    bool bRestarted = false;
    if (!m_bActive) {
        m_ui64StartNSec = ui64Now;
        m_bActive = bClock;
    } else if (bClock) {
        dElapsed = NSecToSec(m_ui64AccumNSec + Since(m_ui64StartNSec, ui64Now));
        if (dElapsed > dPeriod) {
            m_ui64StartNSec = ui64Now;
            m_ui64AccumNSec = 0;
            bRestarted = true;
        }
    }
    if (pdElapsed != nullptr)
        *pdElapsed = dElapsed;
    return bRestarted;
}
