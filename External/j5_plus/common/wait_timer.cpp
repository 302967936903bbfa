#include "common/wait_timer.h"

#include "common/scaled_clock.h"
#include "common/unit_ctrl.h"

#include <chrono>
#include <cmath>

namespace {

// Seconds to whole milliseconds of the time dimension, truncated to 32 bits like the sleep
// call's argument; a negative or non-finite time gives 0.
uint32_t SecToMilliSec32(double dSec)
{
    const j5_plus::common::CUnitCtrl unitMs(static_cast<j5_plus::common::CUnitCtrl::UNIT_CODE>(0x90001),
                                            j5_plus::common::CUnitCtrl::UNIT_CODE_NONE, false);
    const double dMs = std::trunc(unitMs.ConvDtoI(dSec));
    if (!(dMs > 0.0) || dMs >= 18446744073709551616.0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(dMs));
}

}  // namespace

j5_plus::common::CWaitTimer::CWaitTimer()
{
    m_timer.Reset();
    (void)m_timer.Start();  // the foundation clock is always readable
}

j5_plus::common::CWaitTimer::~CWaitTimer()
{
    m_timer.Reset();
}

void j5_plus::common::CWaitTimer::SetLoadControlCondition(double dBusyThreshold, double dSleepTime)
{
    m_dBusyThreshold = dBusyThreshold;
    m_dSleepTime = dSleepTime;
}

void j5_plus::common::CWaitTimer::GetLoadControlCondition(double* pdBusyThreshold, double* pdSleepTime) const
{
    if (pdBusyThreshold != nullptr)
        *pdBusyThreshold = m_dBusyThreshold;
    if (pdSleepTime != nullptr)
        *pdSleepTime = m_dSleepTime;
}

bool j5_plus::common::CWaitTimer::LoadControlWait()
{
    if (m_timer.GetElapsed() > m_dBusyThreshold) {
        NormalWait(m_dSleepTime);
        m_timer.Reset();
        (void)m_timer.Start();
        return true;
    }
    if (!m_timer.IsActive())
        (void)m_timer.Start();
    return false;
}

void j5_plus::common::CWaitTimer::NormalWait(double dSec)
{
    uint32_t ui32Ms = SecToMilliSec32(dSec);
    if (ui32Ms < sm_ui32MinTime)
        ui32Ms = sm_ui32MinTime;
    SleepFor(std::chrono::milliseconds(ui32Ms));
}

void j5_plus::common::CWaitTimer::ShortWait(double dSec)
{
    if (!m_timer.IsActive())
        (void)m_timer.Start();
    const double dStart = m_timer.GetElapsed();
    while (m_timer.GetElapsed() - dStart < dSec) {
    }
}
