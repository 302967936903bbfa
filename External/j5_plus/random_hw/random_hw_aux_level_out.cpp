#include "random_hw/random_hw_aux_level_out.h"

#include "random/random_def_aux.h"

#include <cmath>

using namespace j5_plus::random_hw;
using j5_plus::random::CRandomDefAuxElm;

void CRandomHwAuxLevelOut::Setup(const random::CRandomDefAux& aux)
{
    m_aElm.clear();
    m_aElm.reserve(aux.GetElmNum());
    for (const CRandomDefAuxElm& def : aux.GetDefAuxElmList()) {
        AUX_ELM elm;
        elm.ui32ModuleId = def.GetModuleID();
        elm.ui32Ch = def.GetChNo();
        elm.i32InfoType = def.GetAuxInfoType();
        elm.ui32InpChIndex = def.GetInpChIndex();
        elm.bLog = def.GetLog();
        elm.dMinData = elm.bLog ? std::log(def.GetMinData()) : def.GetMinData();
        elm.dMaxData = elm.bLog ? std::log(def.GetMaxData()) : def.GetMaxData();
        elm.dMinDrive = def.GetMinDrive();
        elm.dMaxDrive = def.GetMaxDrive();
        m_aElm.push_back(elm);
    }
}

bool CRandomHwAuxLevelOut::Output(const CRandomHwAuxValues& values, WriteFunc pfnWrite,
                                  void* pUser) const noexcept
{
    if (m_aElm.empty())
        return true;
    if (pfnWrite == nullptr)
        return false;
    for (const AUX_ELM& elm : m_aElm) {
        double dValue = 0.0;
        switch (elm.i32InfoType) {
        case CRandomDefAuxElm::AUXINFO_TYPE_REF_RMS:
            dValue = values.dRefRms;
            break;
        case CRandomDefAuxElm::AUXINFO_TYPE_RESP_RMS:
            dValue = values.dRespRms;
            break;
        case CRandomDefAuxElm::AUXINFO_TYPE_DRIVE_RMS:
            dValue = values.dDriveRms;
            break;
        case CRandomDefAuxElm::AUXINFO_TYPE_INPCH_RMS:
            if (elm.ui32InpChIndex >= values.aInpChRms.size())
                return false;
            dValue = values.aInpChRms[elm.ui32InpChIndex];
            break;
        default:
            return false;
        }
        const uint16_t ui16Code = ConvVoltToCode(CalcDriveVolt(elm, dValue));
        if (!pfnWrite(elm.ui32ModuleId, elm.ui32Ch, ui16Code, pUser))
            return false;
    }
    return true;
}

bool CRandomHwAuxLevelOut::Clear(WriteFunc pfnWrite, void* pUser) const noexcept
{
    if (m_aElm.empty())
        return true;
    if (pfnWrite == nullptr)
        return false;
    for (const AUX_ELM& elm : m_aElm)
        if (!pfnWrite(elm.ui32ModuleId, elm.ui32Ch, 0, pUser))
            return false;
    return true;
}

double CRandomHwAuxLevelOut::CalcDriveVolt(const AUX_ELM& elm, double dValue) noexcept
{
    if (elm.bLog) {
        if (!(dValue > 0.0))
            return elm.dMinDrive;
        dValue = std::log(dValue);
    }
    if (dValue <= elm.dMinData)
        return elm.dMinDrive;
    if (dValue >= elm.dMaxData)
        return elm.dMaxDrive;
    return elm.dMinDrive +
           (dValue - elm.dMinData) / (elm.dMaxData - elm.dMinData) * (elm.dMaxDrive - elm.dMinDrive);
}

uint16_t CRandomHwAuxLevelOut::ConvVoltToCode(double dVolt) noexcept
{
    // A range that cannot be formed (a log range with a bound of 0 or less) gives no number;
    // such an output stays at 0 V rather than at an undefined code.
    if (std::isnan(dVolt) || dVolt < 0.0)
        return 0;
    if (dVolt > 10.0)
        return 0xFFFF;
    return static_cast<uint16_t>(std::floor(dVolt / 10.0 * 65535.0 + 0.5));
}
