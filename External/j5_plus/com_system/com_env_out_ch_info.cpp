#include "com_system/com_env_out_ch_info.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

using j5_plus::com_system::CComEnvOutChInfo;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComEnvOutChInfo::operator==(const CComEnvOutChInfo& other) const
{
    if (this == &other)
        return true;
    return m_strName == other.m_strName && m_i32ModuleID == other.m_i32ModuleID &&
           m_i32ChNo == other.m_i32ChNo && m_bPolarity == other.m_bPolarity &&
           m_eOutChType == other.m_eOutChType;
}

void CComEnvOutChInfo::Clear()
{
    *this = CComEnvOutChInfo();
}

bool CComEnvOutChInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_strName) &&
               pSerial->Write(m_i32ModuleID) && pSerial->Write(m_i32ChNo) && pSerial->Write(m_bPolarity) &&
               common::WriteEnum64(*pSerial, m_eOutChType);
    }
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_strName) && pSerial->Read(&m_i32ModuleID) &&
        pSerial->Read(&m_i32ChNo) && pSerial->Read(&m_bPolarity) &&
        common::ReadEnum64(*pSerial, &m_eOutChType))
        return true;
    Clear();
    return false;
}
