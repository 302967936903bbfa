#include "com_system/com_env_inp_info.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComEnvInpChInfo::operator==(const CComEnvInpChInfo& other) const
{
    if (this == &other)
        return true;
    return m_strName == other.m_strName && m_i32ModuleID == other.m_i32ModuleID &&
           m_i32ChNo == other.m_i32ChNo && m_eInpUnit == other.m_eInpUnit &&
           m_eInpChType == other.m_eInpChType && m_dSens == other.m_dSens &&
           m_bPolarity == other.m_bPolarity && m_bCalib == other.m_bCalib &&
           m_dSensCalib == other.m_dSensCalib && m_i64SensCal == other.m_i64SensCal;
}

void CComEnvInpChInfo::Clear()
{
    *this = CComEnvInpChInfo();
}

void CComEnvInpChInfo::SetCalib(bool bCalib, double dSensCalib, int64_t i64SensCal)
{
    m_bCalib = bCalib;
    m_dSensCalib = bCalib ? dSensCalib : 0.0;
    m_i64SensCal = bCalib ? i64SensCal : 0;
}

double CComEnvInpChInfo::GetInpSens(double dSens) const
{
    const double dBase = (dSens == 0.0) ? m_dSens : dSens;
    return m_bCalib ? dBase * m_dSensCalib : dBase;
}

bool CComEnvInpChInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(priv::kFormVersion) || !pSerial->Write(m_strName) ||
            !pSerial->Write(m_i32ModuleID) || !pSerial->Write(m_i32ChNo) ||
            !common::WriteEnum64(*pSerial, m_eInpUnit) || !common::WriteEnum64(*pSerial, m_eInpChType) ||
            !pSerial->Write(m_dSens) || !pSerial->Write(m_bPolarity) || !pSerial->Write(m_bCalib))
            return false;
        return !m_bCalib || (pSerial->Write(m_dSensCalib) && pSerial->Write(m_i64SensCal));
    }
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_strName) && pSerial->Read(&m_i32ModuleID) &&
        pSerial->Read(&m_i32ChNo) && common::ReadEnum64(*pSerial, &m_eInpUnit) &&
        common::ReadEnum64(*pSerial, &m_eInpChType) && pSerial->Read(&m_dSens) &&
        pSerial->Read(&m_bPolarity) && pSerial->Read(&m_bCalib) &&
        (!m_bCalib || (pSerial->Read(&m_dSensCalib) && pSerial->Read(&m_i64SensCal))))
        return true;
    Clear();
    return false;
}

bool CComEnvInpInfo::operator==(const CComEnvInpInfo& other) const
{
    if (this == &other)
        return true;
    return m_strName == other.m_strName && m_lstInpCh == other.m_lstInpCh;
}

bool CComEnvInpInfo::Insert(uint64_t ui64Index, const CComEnvInpChInfo& ch)
{
    return priv::InsertAt(m_lstInpCh, ui64Index, ch);
}

bool CComEnvInpInfo::Insert(uint64_t ui64Index, CComEnvInpChInfo&& ch)
{
    return priv::InsertAt(m_lstInpCh, ui64Index, std::move(ch));
}

bool CComEnvInpInfo::Change(uint64_t ui64Index, const CComEnvInpChInfo& ch)
{
    return priv::ChangeAt(m_lstInpCh, ui64Index, ch);
}

void CComEnvInpInfo::Clear()
{
    m_strName.clear();
    m_lstInpCh.clear();
}

const CComEnvInpChInfo& CComEnvInpInfo::GetInpChInfoByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstInpCh, ui64Index);
}

CComEnvInpChInfo& CComEnvInpInfo::GetInpChInfoByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstInpCh, ui64Index);
}

int64_t CComEnvInpInfo::GetInpChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    return priv::FindIndex(m_lstInpCh, [&](const CComEnvInpChInfo& ch) {
        return ch.GetModuleID() == i32ModuleID && ch.GetChNo() == i32ChNo;
    });
}

const CComEnvInpChInfo& CComEnvInpInfo::GetInpChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    return priv::ElmAt(m_lstInpCh, static_cast<uint64_t>(GetInpChInfoIndexByModuleID(i32ModuleID, i32ChNo)));
}

CComEnvInpChInfo& CComEnvInpInfo::GetInpChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo)
{
    return priv::ElmAt(m_lstInpCh, static_cast<uint64_t>(GetInpChInfoIndexByModuleID(i32ModuleID, i32ChNo)));
}

bool CComEnvInpInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_strName) &&
               priv::WriteList(m_lstInpCh, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_strName) &&
        priv::ReadList(m_lstInpCh, pSerial, priv::kInpChMinSize))
        return true;
    Clear();
    return false;
}
