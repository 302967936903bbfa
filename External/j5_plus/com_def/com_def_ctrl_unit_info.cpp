#include "com_def/com_def_ctrl_unit_info.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

using namespace j5_plus::com_def;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using j5_plus::common::ReadEnum64;
using j5_plus::common::WriteEnum64;

namespace {

constexpr uint32_t kVersion = 1;

// A unit code's dimension is its upper half.
bool BelongsTo(CUnitCtrl::UNIT_CODE eUnit, CUnitCtrl::DIM_CODE eDim)
{
    return (static_cast<uint32_t>(eUnit) & 0xFFFF0000U) == static_cast<uint32_t>(eDim);
}

}  // namespace

j5_plus::com_def::CComDefCtrlUnitInfo::~CComDefCtrlUnitInfo() = default;

bool j5_plus::com_def::CComDefCtrlUnitInfo::operator==(const CComDefCtrlUnitInfo& other) const
{
    if (this == &other)
        return true;
    return m_eCtrlUnitType == other.m_eCtrlUnitType && m_eUnitAcc == other.m_eUnitAcc &&
           m_eUnitVel == other.m_eUnitVel && m_eUnitDisp == other.m_eUnitDisp && m_bEU == other.m_bEU &&
           (!m_bEU || m_eUnitEU == other.m_eUnitEU);
}

void j5_plus::com_def::CComDefCtrlUnitInfo::Clear()
{
    *this = CComDefCtrlUnitInfo();
}

void j5_plus::com_def::CComDefCtrlUnitInfo::SetEU(bool bEU, UNIT_CODE eUnit)
{
    m_bEU = bEU;
    m_eUnitEU = bEU ? eUnit : CUnitCtrl::UNIT_CODE_NONE;
}

CComDefCtrlUnitInfo::UNIT_CODE j5_plus::com_def::CComDefCtrlUnitInfo::GetUnitCode(DIM_CODE eDim) const
{
    switch (eDim) {
    case CUnitCtrl::DIM_CODE_ACC:
        return m_eUnitAcc;
    case CUnitCtrl::DIM_CODE_VEL:
        return m_eUnitVel;
    case CUnitCtrl::DIM_CODE_DISP:
        return m_eUnitDisp;
    default:
        return m_bEU && BelongsTo(m_eUnitEU, eDim) ? m_eUnitEU : CUnitCtrl::UNIT_CODE_NONE;
    }
}

bool j5_plus::com_def::CComDefCtrlUnitInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && WriteEnum64(*pSerial, m_eCtrlUnitType) &&
               WriteEnum64(*pSerial, m_eUnitAcc) && WriteEnum64(*pSerial, m_eUnitVel) &&
               WriteEnum64(*pSerial, m_eUnitDisp) && pSerial->Write(m_bEU) &&
               WriteEnum64(*pSerial, m_eUnitEU);
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

bool j5_plus::com_def::CComDefCtrlUnitInfo::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    return serial.Read(&ui32Version) && ReadEnum64(serial, &m_eCtrlUnitType) &&
           ReadEnum64(serial, &m_eUnitAcc) && ReadEnum64(serial, &m_eUnitVel) &&
           ReadEnum64(serial, &m_eUnitDisp) && serial.Read(&m_bEU) && ReadEnum64(serial, &m_eUnitEU);
}
