#include "common/time_count.h"

#include "common/performance_counter.h"

#include <cmath>

namespace {

uint64_t NowNSec()
{
    uint64_t ui64Now = 0;
    (void)j5_plus::common::performance_counter::QueryPerformanceCounter(
        &ui64Now);  // never fails with a pointer
    return ui64Now;
}

}  // namespace

j5_plus::common::CTimeCount::CTimeCount(CTimeCount&& other) noexcept
    : m_bActive(other.m_bActive), m_ui64StartNSec(other.m_ui64StartNSec),
      m_ui64AccumNSec(other.m_ui64AccumNSec)
{
    other.m_bActive = false;
    other.m_ui64StartNSec = 0;
    other.m_ui64AccumNSec = 0;
}

j5_plus::common::CTimeCount& j5_plus::common::CTimeCount::operator=(CTimeCount&& other) noexcept
{
    if (this == &other)
        return *this;
    m_bActive = other.m_bActive;
    m_ui64StartNSec = other.m_ui64StartNSec;
    m_ui64AccumNSec = other.m_ui64AccumNSec;
    other.m_bActive = false;
    other.m_ui64StartNSec = 0;
    other.m_ui64AccumNSec = 0;
    return *this;
}

bool j5_plus::common::CTimeCount::operator==(const CTimeCount& other) const
{
    if (this == &other)
        return true;
    return m_bActive == other.m_bActive && m_ui64StartNSec == other.m_ui64StartNSec &&
           m_ui64AccumNSec == other.m_ui64AccumNSec;
}

void j5_plus::common::CTimeCount::Start()
{
    m_ui64StartNSec = NowNSec();
    m_bActive = true;
}

void j5_plus::common::CTimeCount::Stop()
{
    if (!m_bActive)
        return;
    m_ui64AccumNSec += LclGetElapsedNSec(nullptr);
    m_bActive = false;
}

double j5_plus::common::CTimeCount::GetElapsed() const
{
    return static_cast<double>(m_ui64AccumNSec + LclGetElapsedNSec(nullptr)) * sm_dConvNSecToSec;
}

uint64_t j5_plus::common::CTimeCount::GetElapsed64() const
{
    return (m_ui64AccumNSec + LclGetElapsedNSec(nullptr)) / 1000000000U;
}

void j5_plus::common::CTimeCount::Reset(double dSec)
{
    m_bActive = false;
    m_ui64StartNSec = 0;
    const double dNSec = std::round(dSec * sm_dConvSecToNSec);
    // Beyond 2^64 ns (585 years) the preset saturates instead of wrapping.
    if (!(dNSec > 0.0))
        m_ui64AccumNSec = 0;
    else if (dNSec >= 18446744073709551615.0)
        m_ui64AccumNSec = UINT64_MAX;
    else
        m_ui64AccumNSec = static_cast<uint64_t>(dNSec);
}

void j5_plus::common::CTimeCount::Reset(uint64_t ui64Sec)
{
    m_bActive = false;
    m_ui64StartNSec = 0;
    m_ui64AccumNSec = ui64Sec <= UINT64_MAX / 1000000000U ? ui64Sec * 1000000000U : UINT64_MAX;
}

bool j5_plus::common::CTimeCount::Restart(double dPeriod, double* pdElapsed)
{
    double dElapsed = 0.0;
    bool bRestart = true;
    uint64_t ui64Now = 0;
    if (m_bActive && dPeriod > 0.0) {
        const uint64_t ui64Running = LclGetElapsedNSec(&ui64Now);
        dElapsed = static_cast<double>(m_ui64AccumNSec + ui64Running) * sm_dConvNSecToSec;
        bRestart = dElapsed >= dPeriod;
    } else {
        ui64Now = NowNSec();
    }
    if (bRestart) {
        m_bActive = true;
        m_ui64StartNSec = ui64Now;
        m_ui64AccumNSec = 0;
    }
    if (pdElapsed != nullptr)
        *pdElapsed = dElapsed;
    return bRestart;
}

uint64_t j5_plus::common::CTimeCount::LclGetElapsedNSec(uint64_t* pui64Now) const
{
    if (!m_bActive) {
        if (pui64Now != nullptr)
            *pui64Now = 0;
        return 0;
    }
    const uint64_t ui64Now = NowNSec();
    if (pui64Now != nullptr)
        *pui64Now = ui64Now;
    return ui64Now > m_ui64StartNSec ? ui64Now - m_ui64StartNSec : 0;
}
