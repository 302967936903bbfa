#include "com_system/com_iepe_stablevolt_info.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"

#include <algorithm>
#include <cmath>

using j5_plus::com_system::CComIepeStablevoltInfo;
using j5_plus::com_system::CComIepeStablevoltInfoElm;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

namespace {

// 2^-23, the resolution of a float's mantissa: voltages read back through a float still match.
constexpr double kVoltTolerance = 1.1920928955078125e-7;

bool VoltClose(double dA, double dB)
{
    const double dScale = std::max({1.0, std::fabs(dA), std::fabs(dB)});
    return std::fabs(dA - dB) <= dScale * kVoltTolerance;
}

}  // namespace

CComIepeStablevoltInfoElm&
CComIepeStablevoltInfoElm::operator=(CComIepeStablevoltInfoElm&& src) noexcept = default;
CComIepeStablevoltInfoElm&
CComIepeStablevoltInfoElm::operator=(const CComIepeStablevoltInfoElm& src) = default;

bool CComIepeStablevoltInfoElm::operator==(const CComIepeStablevoltInfoElm& other) const
{
    if (this == &other)
        return true;
    return m_ui32ModuleID == other.m_ui32ModuleID && m_ui32ChIndex == other.m_ui32ChIndex &&
           m_bReadyFlag == other.m_bReadyFlag && VoltClose(m_dVolt, other.m_dVolt);
}

void CComIepeStablevoltInfoElm::Clear()
{
    m_ui32ModuleID = 0;
    m_ui32ChIndex = 0;
    m_bReadyFlag = false;
    m_dVolt = 0.0;
}

bool CComIepeStablevoltInfoElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_ui32ModuleID) &&
               pSerial->Write(m_ui32ChIndex) && pSerial->Write(m_bReadyFlag) && pSerial->Write(m_dVolt);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_ui32ModuleID) && pSerial->Read(&m_ui32ChIndex) &&
        pSerial->Read(&m_bReadyFlag) && pSerial->Read(&m_dVolt))
        return true;
    Clear();
    return false;
}

CComIepeStablevoltInfo& CComIepeStablevoltInfo::operator=(CComIepeStablevoltInfo&& src) noexcept = default;
CComIepeStablevoltInfo& CComIepeStablevoltInfo::operator=(const CComIepeStablevoltInfo& src) = default;

bool CComIepeStablevoltInfo::operator==(const CComIepeStablevoltInfo& other) const
{
    if (this == &other)
        return true;
    return m_eStatusKind == other.m_eStatusKind && m_eFinishKind == other.m_eFinishKind &&
           m_aElm == other.m_aElm;
}

const CComIepeStablevoltInfoElm& CComIepeStablevoltInfo::operator[](uint64_t ui64Index) const
{
    return m_aElm.at(ui64Index);
}

CComIepeStablevoltInfoElm& CComIepeStablevoltInfo::operator[](uint64_t ui64Index)
{
    return m_aElm.at(ui64Index);
}

void CComIepeStablevoltInfo::Clear()
{
    m_eStatusKind = STATUS_KIND_NONE;
    m_eFinishKind = FINISH_KIND_NONE;
    m_aElm.clear();
}

bool CComIepeStablevoltInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(static_cast<int32_t>(m_eStatusKind)) &&
               pSerial->Write(static_cast<int32_t>(m_eFinishKind)) && priv::WriteList(m_aElm, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    int32_t i32Status = 0;
    int32_t i32Finish = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&i32Status) && pSerial->Read(&i32Finish) &&
        priv::ReadList(m_aElm, pSerial, priv::kIepeElmMinSize)) {
        m_eStatusKind = static_cast<STATUS_KIND>(i32Status);
        m_eFinishKind = static_cast<FINISH_KIND>(i32Finish);
        return true;
    }
    Clear();
    return false;
}
