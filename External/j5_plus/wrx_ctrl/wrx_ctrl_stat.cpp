#include "wrx_ctrl/wrx_ctrl_stat.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::wrx_ctrl;

j5_plus::wrx_ctrl::CWrxCtrlStat::CWrxCtrlStat(CWrxCtrlStat&& src) noexcept
{
    *this = std::move(src);
}

CWrxCtrlStat& j5_plus::wrx_ctrl::CWrxCtrlStat::operator=(CWrxCtrlStat&& src) noexcept
{
    if (this == &src)
        return *this;
    m_eWrxError = src.m_eWrxError;
    m_eEmState = src.m_eEmState;
    m_bEnableStartExcite = src.m_bEnableStartExcite;
    m_bErrorInfoAvailable = src.m_bErrorInfoAvailable;
    m_ErrorInfo = std::move(src.m_ErrorInfo);
    m_bWaitStartExcite = src.m_bWaitStartExcite;
    src.Clear();
    return *this;
}

bool j5_plus::wrx_ctrl::CWrxCtrlStat::operator==(const CWrxCtrlStat& other) const
{
    return m_eWrxError == other.m_eWrxError && m_eEmState == other.m_eEmState &&
           m_bEnableStartExcite == other.m_bEnableStartExcite &&
           m_bErrorInfoAvailable == other.m_bErrorInfoAvailable && m_ErrorInfo == other.m_ErrorInfo &&
           m_bWaitStartExcite == other.m_bWaitStartExcite;
}

void j5_plus::wrx_ctrl::CWrxCtrlStat::Clear()
{
    m_eWrxError = wrxctrldef::WRX_ERROR_NONE;
    m_eEmState = wrxctrldef::EM_STATE_NONE;
    m_bEnableStartExcite = false;
    m_bErrorInfoAvailable = false;
    m_ErrorInfo.Clear();
    m_bWaitStartExcite = false;
}

void j5_plus::wrx_ctrl::CWrxCtrlStat::ClearErrorInfo()
{
    m_eWrxError = wrxctrldef::WRX_ERROR_NONE;
    m_bErrorInfoAvailable = false;
    m_ErrorInfo.Clear();
}

void j5_plus::wrx_ctrl::CWrxCtrlStat::SetErrorInfo(const CWrxCtrlErrorInfo& info)
{
    m_ErrorInfo = info;
    m_bErrorInfoAvailable = true;
}

bool j5_plus::wrx_ctrl::CWrxCtrlStat::Serialize(common::CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(sm_ui32Version) && pSerial->Write(static_cast<uint32_t>(m_eWrxError)) &&
               pSerial->Write(static_cast<uint32_t>(m_eEmState)) && pSerial->Write(m_bEnableStartExcite) &&
               pSerial->Write(m_bErrorInfoAvailable) && m_ErrorInfo.Serialize(pSerial) &&
               pSerial->Write(m_bWaitStartExcite);
    Clear();
    uint32_t ui32Version = 0;
    uint32_t ui32WrxError = 0;
    uint32_t ui32EmState = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&ui32WrxError) && pSerial->Read(&ui32EmState) &&
        pSerial->Read(&m_bEnableStartExcite) && pSerial->Read(&m_bErrorInfoAvailable) &&
        m_ErrorInfo.Serialize(pSerial) && pSerial->Read(&m_bWaitStartExcite)) {
        // Codes are carried as they come: the PC side maps and checks them.
        m_eWrxError = static_cast<wrxctrldef::WRX_ERROR>(ui32WrxError);
        m_eEmState = static_cast<wrxctrldef::EM_STATE>(ui32EmState);
        return true;
    }
    Clear();
    return false;
}
