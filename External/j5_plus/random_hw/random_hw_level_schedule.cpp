#include "random_hw/random_hw_level_schedule.h"

#include "random/random_def_base.h"
#include "random/random_def_level_schedule.h"
#include "random/random_ope_stat.h"

#include <algorithm>

using namespace j5_plus::random_hw;

bool CRandomHwLevelSchedule::Setup(const random::CRandomDefBase& def, const random::CRandomOpeStat* pStat)
{
    LclClear();
    if (!def.GetLevelScheduleEnable())
        return false;
    const random::CRandomDefLevelSchedule& sched = def.GetDefLevelSchedule();
    if (sched.GetElmNum() == 0)
        return true;
    std::vector<ELM> aElm;
    aElm.reserve(sched.GetElmNum());
    for (const random::CRandomDefLevelScheduleElm& e : sched.GetDefLevelScheduleElmList())
        aElm.push_back(ELM{static_cast<double>(e.GetTime()), e.GetLevel(), e.GetTolLooseAdj()});

    uint64_t ui64Index = 0;
    double dElmElapsed = 0.0;
    if (pStat != nullptr) {
        // A stored run continues where it stopped; an element the schedule does not have
        // cannot be continued.
        const random::CRandomOpeStatHead& head = pStat->GetOpeStatHead();
        ui64Index = head.GetLevelScheduleElmIndex();
        if (ui64Index >= aElm.size())
            return false;
        dElmElapsed = std::min(static_cast<double>(head.GetLevelScheduleElmElpTime()), aElm[ui64Index].dTime);
    }
    m_aElm = std::move(aElm);
    m_bEnable = true;
    m_ui64Index = ui64Index;
    for (uint64_t i = 0; i < ui64Index; ++i)
        m_dFinishedTime += m_aElm[i].dTime;
    m_tcElm.Reset(dElmElapsed);
    return true;
}

void CRandomHwLevelSchedule::Rewind()
{
    m_ui64Index = 0;
    m_eState = ELM_STAT_NOT_STARTED;
    m_tcElm.Reset(0.0);
    m_dFinishedTime = 0.0;
}

CRandomHwLevelSchedule::ELM_STAT CRandomHwLevelSchedule::Query(uint64_t* pui64Index, double* pdElmElapsed,
                                                               double* pdTotalElapsed, double* pdLevel,
                                                               double* pdTolLooseAdj)
{
    if (m_aElm.empty())
        return m_eState;
    const ELM& elm = m_aElm[m_ui64Index];
    if (m_eState == ELM_STAT_RUNNING && m_tcElm.GetElapsed() >= elm.dTime) {
        m_tcElm.Reset(elm.dTime);
        m_eState = m_ui64Index + 1 < m_aElm.size() ? ELM_STAT_DONE : ELM_STAT_DONE_LAST;
    }
    // A finished element reports exactly its time (the timer counts in nanoseconds).
    const bool bDone = m_eState == ELM_STAT_DONE || m_eState == ELM_STAT_DONE_LAST;
    const double dElapsed = bDone ? elm.dTime : m_tcElm.GetElapsed();
    if (pui64Index != nullptr)
        *pui64Index = m_ui64Index;
    if (pdElmElapsed != nullptr)
        *pdElmElapsed = dElapsed;
    if (pdTotalElapsed != nullptr)
        *pdTotalElapsed = m_dFinishedTime + dElapsed;
    if (pdLevel != nullptr)
        *pdLevel = elm.dLevel;
    if (pdTolLooseAdj != nullptr)
        *pdTolLooseAdj = elm.dTolLooseAdj;
    return m_eState;
}

bool CRandomHwLevelSchedule::Advance()
{
    if (m_eState != ELM_STAT_DONE)
        return false;
    m_dFinishedTime += m_aElm[m_ui64Index].dTime;
    ++m_ui64Index;
    m_eState = ELM_STAT_NOT_STARTED;
    m_tcElm.Reset(0.0);
    return true;
}

bool CRandomHwLevelSchedule::Start()
{
    if (m_aElm.empty() || m_eState != ELM_STAT_NOT_STARTED)
        return false;
    m_eState = ELM_STAT_RUNNING;
    m_tcElm.Start();
    return true;
}

bool CRandomHwLevelSchedule::Hold()
{
    if (m_eState != ELM_STAT_RUNNING)
        return false;
    m_tcElm.Stop();
    m_eState = ELM_STAT_NOT_STARTED;
    return true;
}

double CRandomHwLevelSchedule::GetTotalTime() const noexcept
{
    double dTotal = 0.0;
    for (const ELM& elm : m_aElm)
        dTotal += elm.dTime;
    return dTotal;
}

void CRandomHwLevelSchedule::LclClear()
{
    m_bEnable = false;
    m_aElm.clear();
    m_ui64Index = 0;
    m_eState = ELM_STAT_NOT_STARTED;
    m_tcElm.Reset(0.0);
    m_dFinishedTime = 0.0;
}

bool CRandomHwAutoLevelUp::Setup(const random::CRandomDefBase& def)
{
    if (m_eState == STATE_RUN || m_eState > STATE_PAUSE)
        return false;
    m_bEnable = def.GetAutoStart();
    m_ui32IncTime = m_bEnable ? def.GetIncTime() : 0;
    m_dIncLevel = m_bEnable ? def.GetAutoIncLvl() : 0.0;
    m_tc.Reset(0.0);
    m_eState = STATE_WAIT;
    return true;
}

bool CRandomHwAutoLevelUp::Start()
{
    if (!m_bEnable || m_eState != STATE_WAIT)
        return false;
    m_tc.Reset(0.0);
    m_tc.Start();
    m_eState = STATE_RUN;
    return true;
}

bool CRandomHwAutoLevelUp::Pause()
{
    if (m_eState != STATE_RUN)
        return false;
    m_tc.Stop();
    m_eState = STATE_PAUSE;
    return true;
}

bool CRandomHwAutoLevelUp::Resume()
{
    if (m_eState != STATE_PAUSE)
        return false;
    m_tc.Start();
    m_eState = STATE_RUN;
    return true;
}

void CRandomHwAutoLevelUp::ToWait()
{
    m_tc.Reset(0.0);
    m_eState = m_eState == STATE_NONE ? STATE_NONE : STATE_WAIT;
}

bool CRandomHwAutoLevelUp::IsStepDue(double dLevel, double* pdNewLevel)
{
    if (pdNewLevel == nullptr || !m_bEnable || m_eState != STATE_RUN || m_ui32IncTime == 0 || !(dLevel < 0.0))
        return false;
    if (m_tc.GetElapsed() < static_cast<double>(m_ui32IncTime))
        return false;
    *pdNewLevel = std::min(0.0, dLevel + m_dIncLevel);
    m_tc.Reset(0.0);
    m_tc.Start();
    return true;
}
