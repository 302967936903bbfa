#include "wrx_ctrl/wrx_ctrl_error_info.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::wrx_ctrl;

j5_plus::wrx_ctrl::CWrxCtrlErrorInfo::CWrxCtrlErrorInfo(CWrxCtrlErrorInfo&& src) noexcept
    : m_strError(std::move(src.m_strError)), m_ui32ErrorID(src.m_ui32ErrorID),
      m_ui64ErrorTime(src.m_ui64ErrorTime), m_dAuxValue(src.m_dAuxValue)
{
    src.Clear();
}

CWrxCtrlErrorInfo& j5_plus::wrx_ctrl::CWrxCtrlErrorInfo::operator=(CWrxCtrlErrorInfo&& src) noexcept
{
    if (this == &src)
        return *this;
    m_strError = std::move(src.m_strError);
    m_ui32ErrorID = src.m_ui32ErrorID;
    m_ui64ErrorTime = src.m_ui64ErrorTime;
    m_dAuxValue = src.m_dAuxValue;
    src.Clear();
    return *this;
}

bool j5_plus::wrx_ctrl::CWrxCtrlErrorInfo::operator==(const CWrxCtrlErrorInfo& other) const
{
    return m_strError == other.m_strError && m_ui32ErrorID == other.m_ui32ErrorID &&
           m_ui64ErrorTime == other.m_ui64ErrorTime && m_dAuxValue == other.m_dAuxValue;
}

void j5_plus::wrx_ctrl::CWrxCtrlErrorInfo::Clear()
{
    m_strError.clear();
    m_ui32ErrorID = 0;
    m_ui64ErrorTime = 0;
    m_dAuxValue = 0.0;
}

bool j5_plus::wrx_ctrl::CWrxCtrlErrorInfo::Serialize(common::CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(sm_ui32Version) && pSerial->Write(m_strError) &&
               pSerial->Write(m_ui32ErrorID) && pSerial->Write(m_ui64ErrorTime) &&
               pSerial->Write(m_dAuxValue);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_strError) && pSerial->Read(&m_ui32ErrorID) &&
        pSerial->Read(&m_ui64ErrorTime) && pSerial->Read(&m_dAuxValue))
        return true;
    Clear();
    return false;
}
