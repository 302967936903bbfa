#include "com_system/com_env_system_info.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"

using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::com_system::CComEnvSystemInfo;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComEnvSystemInfo::operator==(const CComEnvSystemInfo& other) const
{
    if (this == &other)
        return true;
    return m_moduleInfo == other.m_moduleInfo && m_lstExcSys == other.m_lstExcSys &&
           m_lstInpInfo == other.m_lstInpInfo && m_lstRmtCtrl == other.m_lstRmtCtrl;
}

bool CComEnvSystemInfo::InsertEnvExcSys(uint64_t ui64Index, const CComEnvExcSys& sys)
{
    return priv::InsertAt(m_lstExcSys, ui64Index, sys);
}

bool CComEnvSystemInfo::InsertEnvExcSys(uint64_t ui64Index, CComEnvExcSys&& sys)
{
    return priv::InsertAt(m_lstExcSys, ui64Index, std::move(sys));
}

bool CComEnvSystemInfo::InsertEnvInpInfo(uint64_t ui64Index, const CComEnvInpInfo& inp)
{
    return priv::InsertAt(m_lstInpInfo, ui64Index, inp);
}

bool CComEnvSystemInfo::InsertEnvInpInfo(uint64_t ui64Index, CComEnvInpInfo&& inp)
{
    return priv::InsertAt(m_lstInpInfo, ui64Index, std::move(inp));
}

bool CComEnvSystemInfo::InsertEnvRmtCtrl(uint64_t ui64Index, const CComEnvRmtCtrl& rmt)
{
    return priv::InsertAt(m_lstRmtCtrl, ui64Index, rmt);
}

bool CComEnvSystemInfo::InsertEnvRmtCtrl(uint64_t ui64Index, CComEnvRmtCtrl&& rmt)
{
    return priv::InsertAt(m_lstRmtCtrl, ui64Index, std::move(rmt));
}

bool CComEnvSystemInfo::ChangeEnvExcSys(uint64_t ui64Index, const CComEnvExcSys& sys)
{
    return priv::ChangeAt(m_lstExcSys, ui64Index, sys);
}

bool CComEnvSystemInfo::ChangeEnvInpInfo(uint64_t ui64Index, const CComEnvInpInfo& inp)
{
    return priv::ChangeAt(m_lstInpInfo, ui64Index, inp);
}

bool CComEnvSystemInfo::ChangeEnvRmtCtrl(uint64_t ui64Index, const CComEnvRmtCtrl& rmt)
{
    return priv::ChangeAt(m_lstRmtCtrl, ui64Index, rmt);
}

void CComEnvSystemInfo::Clear()
{
    m_moduleInfo.Clear();
    m_lstExcSys.clear();
    m_lstInpInfo.clear();
    m_lstRmtCtrl.clear();
}

const CComEnvExcSys& CComEnvSystemInfo::GetEnvExcSysByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstExcSys, ui64Index);
}

CComEnvExcSys& CComEnvSystemInfo::GetEnvExcSysByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstExcSys, ui64Index);
}

const CComEnvInpInfo& CComEnvSystemInfo::GetEnvInpInfoByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstInpInfo, ui64Index);
}

CComEnvInpInfo& CComEnvSystemInfo::GetEnvInpInfoByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstInpInfo, ui64Index);
}

const CComEnvRmtCtrl& CComEnvSystemInfo::GetEnvRmtCtrlByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstRmtCtrl, ui64Index);
}

CComEnvRmtCtrl& CComEnvSystemInfo::GetEnvRmtCtrlByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstRmtCtrl, ui64Index);
}

bool CComEnvSystemInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && m_moduleInfo.Serialize(pSerial) &&
               priv::WriteList(m_lstExcSys, pSerial) && priv::WriteList(m_lstInpInfo, pSerial) &&
               priv::WriteList(m_lstRmtCtrl, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && m_moduleInfo.Serialize(pSerial) &&
        priv::ReadList(m_lstExcSys, pSerial, priv::kExcSysMinSize) &&
        priv::ReadList(m_lstInpInfo, pSerial, priv::kInpInfoMinSize) &&
        priv::ReadList(m_lstRmtCtrl, pSerial, priv::kRmtCtrlSize))
        return true;
    Clear();
    return false;
}
