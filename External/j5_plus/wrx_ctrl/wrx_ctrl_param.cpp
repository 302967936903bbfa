#include "wrx_ctrl/wrx_ctrl_param.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::wrx_ctrl;

j5_plus::wrx_ctrl::CWrxCtrlParam::CWrxCtrlParam(CWrxCtrlParam&& src) noexcept
{
    *this = std::move(src);
}

CWrxCtrlParam& j5_plus::wrx_ctrl::CWrxCtrlParam::operator=(CWrxCtrlParam&& src) noexcept
{
    if (this == &src)
        return *this;
    m_bUseWrx = src.m_bUseWrx;
    m_strURI = std::move(src.m_strURI);
    m_ui32PortNo = src.m_ui32PortNo;
    m_strJ5ID = std::move(src.m_strJ5ID);
    m_strEmID = std::move(src.m_strEmID);
    m_ui32HeartbeatTimeout = src.m_ui32HeartbeatTimeout;
    m_bLowFreqFcCtrl = src.m_bLowFreqFcCtrl;
    m_bMBEnable = src.m_bMBEnable;
    m_bSysMonEnable = src.m_bSysMonEnable;
    m_bSelfCheckEnable = src.m_bSelfCheckEnable;
    m_ui32WStartTimeout = src.m_ui32WStartTimeout;
    src.Clear();
    return *this;
}

bool j5_plus::wrx_ctrl::CWrxCtrlParam::operator==(const CWrxCtrlParam& other) const
{
    if (m_bMBEnable != other.m_bMBEnable)
        return false;
    if (!m_bMBEnable)
        return true;
    if (m_strURI != other.m_strURI || m_ui32PortNo != other.m_ui32PortNo || m_strJ5ID != other.m_strJ5ID ||
        m_bUseWrx != other.m_bUseWrx || m_ui32HeartbeatTimeout != other.m_ui32HeartbeatTimeout ||
        m_bLowFreqFcCtrl != other.m_bLowFreqFcCtrl || m_bSysMonEnable != other.m_bSysMonEnable ||
        m_bSelfCheckEnable != other.m_bSelfCheckEnable || m_ui32WStartTimeout != other.m_ui32WStartTimeout)
        return false;
    return !m_bUseWrx || m_strEmID == other.m_strEmID;
}

void j5_plus::wrx_ctrl::CWrxCtrlParam::Clear()
{
    m_bUseWrx = false;
    m_strURI.clear();
    m_ui32PortNo = 0;
    m_strJ5ID.clear();
    m_strEmID.clear();
    m_ui32HeartbeatTimeout = 0;
    m_bLowFreqFcCtrl = false;
    m_bMBEnable = false;
    m_bSysMonEnable = false;
    m_bSelfCheckEnable = false;
    m_ui32WStartTimeout = 0;
}

void j5_plus::wrx_ctrl::CWrxCtrlParam::SetDefault()
{
    m_strURI = sm_pszDefaultURI;
    m_ui32PortNo = sm_ui32DefaultPortNo;
    m_strJ5ID = sm_pszDefaultJ5ID;
    m_strEmID = sm_pszDefaultEmID;
    m_ui32HeartbeatTimeout = sm_ui32DefaultHeartbeatTimeout;
    m_ui32WStartTimeout = sm_ui32DefaultWStartTimeout;
}

bool j5_plus::wrx_ctrl::CWrxCtrlParam::Serialize(common::CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(sm_ui32Version) && pSerial->Write(m_bUseWrx) && pSerial->Write(m_strURI) &&
               pSerial->Write(m_ui32PortNo) && pSerial->Write(m_strJ5ID) && pSerial->Write(m_strEmID) &&
               pSerial->Write(m_ui32HeartbeatTimeout) && pSerial->Write(m_bLowFreqFcCtrl) &&
               pSerial->Write(m_bMBEnable) && pSerial->Write(m_bSysMonEnable) &&
               pSerial->Write(m_bSelfCheckEnable) && pSerial->Write(m_ui32WStartTimeout);
    Clear();
    uint32_t ui32Version = 0;
    bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_bUseWrx) && pSerial->Read(&m_strURI) &&
               pSerial->Read(&m_ui32PortNo) && pSerial->Read(&m_strJ5ID) && pSerial->Read(&m_strEmID) &&
               pSerial->Read(&m_ui32HeartbeatTimeout) && pSerial->Read(&m_bLowFreqFcCtrl);
    if (bOk && ui32Version > 1)
        bOk = pSerial->Read(&m_bMBEnable) && pSerial->Read(&m_bSysMonEnable) &&
              pSerial->Read(&m_bSelfCheckEnable);
    if (bOk && ui32Version >= 3)
        bOk = pSerial->Read(&m_ui32WStartTimeout);
    if (bOk)
        return true;
    Clear();
    return false;
}
