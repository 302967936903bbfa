#include "mxfr_func/mxfr_ope_param.h"

#include <utility>

using namespace j5_plus::mxfr_func;

void CMxfrOpeParam::Init()
{
    // Assigning a fresh record would release the storage of the arrays; they are emptied instead.
    CMxfrOpeParam fresh;
    fresh.m_cdaInpCoef = std::move(m_cdaInpCoef);
    fresh.m_cdaInpChIndex = std::move(m_cdaInpChIndex);
    fresh.m_cdaOutChIndex = std::move(m_cdaOutChIndex);
    fresh.m_vctOutCh = std::move(m_vctOutCh);
    fresh.m_vctInpCh = std::move(m_vctInpCh);
    fresh.m_cdaInpCoef.clear();
    fresh.m_cdaInpChIndex.clear();
    fresh.m_cdaOutChIndex.clear();
    fresh.m_vctOutCh.clear();
    fresh.m_vctInpCh.clear();
    *this = std::move(fresh);
}

bool CMxfrOpeParam::Check() const
{
    if (!(m_dFsamp > 0.0) || !(m_dObsFreq > 0.0) || !(m_dObsFreqHigh > 0.0) || !(m_dObsFreqLow > 0.0) ||
        !(m_dDeltaF > 0.0))
        return false;
    if (m_uipNline == 0 || m_uipNline1 == 0 || m_uipNline2 == 0 || m_uipNsamp == 0 || m_uipNsamp2 == 0 ||
        m_uipNsamp4 == 0 || m_uipNsampBuf == 0 || m_uipNsampHalf == 0)
        return false;
    if (m_dStratage <= 0.0)
        return false;
    if (m_uipExcSysNum == 0 || m_uipOutChNum == 0 || m_uipCtrlChNum == 0 || m_uipInpChNum == 0 ||
        m_ui32XfrMeasNum == 0)
        return false;
    if (m_dDriveSave < 0.0)
        return false;
    return m_uipFramePoints != 0 && m_uipEndWaitFrames != 0;
}
