#include "mxfr_func/mxfr_loop_stat.h"

#include <algorithm>
#include <iterator>

using namespace j5_plus::mxfr_func;

bool CMxfrLoopStat::operator==(const CMxfrLoopStat& other) const
{
    if (this == &other)
        return true;
    return m_bLoopErr == other.m_bLoopErr && m_ui32LoopErrCode == other.m_ui32LoopErrCode &&
           m_bOutch == other.m_bOutch && m_ui32ModuleID == other.m_ui32ModuleID &&
           m_ui32ChNo == other.m_ui32ChNo && m_ui32GroupNo == other.m_ui32GroupNo &&
           m_dRespLevel == other.m_dRespLevel && m_dError == other.m_dError &&
           m_bErrLarge == other.m_bErrLarge;
}

bool CMxfrLoopStatList::operator==(const CMxfrLoopStatList& other) const
{
    return this == &other || (m_lstStat.size() == other.m_lstStat.size() &&
                              std::equal(m_lstStat.begin(), m_lstStat.end(), other.m_lstStat.begin()));
}

void CMxfrLoopStatList::DeleteMxfrLoopStat(uint64_t uipIndex)
{
    if (uipIndex >= m_lstStat.size())
        return;
    m_lstStat.erase(std::next(m_lstStat.begin(), static_cast<std::ptrdiff_t>(uipIndex)));
}

const CMxfrLoopStat& CMxfrLoopStatList::GetMxfrLoopStat(uint64_t uipIndex) const
{
    if (uipIndex >= m_lstStat.size()) {
        static const CMxfrLoopStat kNone;
        return kNone;
    }
    return *std::next(m_lstStat.begin(), static_cast<std::ptrdiff_t>(uipIndex));
}
