#include "com_system/com_env_exc_sys.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <stdexcept>

using j5_plus::com_system::CComEnvExcGrp;
using j5_plus::com_system::CComEnvExcSys;
using j5_plus::com_system::CComEnvOutChInfo;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComEnvExcGrp::operator==(const CComEnvExcGrp& other) const
{
    if (this == &other)
        return true;
    return m_ui32GroupNo == other.m_ui32GroupNo && m_strName == other.m_strName &&
           m_dInitDrive == other.m_dInitDrive && m_dMaxDrive == other.m_dMaxDrive &&
           m_bFreqRange == other.m_bFreqRange && m_dMaxFreq == other.m_dMaxFreq &&
           m_dMinFreq == other.m_dMinFreq && m_eAxisDirection == other.m_eAxisDirection &&
           m_eUnitArmatureMass == other.m_eUnitArmatureMass && m_dArmatureMass == other.m_dArmatureMass &&
           m_eUnitForce == other.m_eUnitForce && m_dForceMaxSin0P == other.m_dForceMaxSin0P &&
           m_dForceMaxRanRMS == other.m_dForceMaxRanRMS && m_dForceMaxShock0P == other.m_dForceMaxShock0P &&
           m_eUnitAcc == other.m_eUnitAcc && m_dAccMaxSin0P == other.m_dAccMaxSin0P &&
           m_dAccMaxRanRMS == other.m_dAccMaxRanRMS && m_dAccMaxShock0P == other.m_dAccMaxShock0P &&
           m_eUnitVel == other.m_eUnitVel && m_dVelMaxSin0P == other.m_dVelMaxSin0P &&
           m_dVelMaxRan0P == other.m_dVelMaxRan0P && m_dVelMaxShock0P == other.m_dVelMaxShock0P &&
           m_eUnitDisp == other.m_eUnitDisp && m_dDispMaxSin0P == other.m_dDispMaxSin0P &&
           m_dDispMaxRan0P == other.m_dDispMaxRan0P && m_dDispMaxShock0P == other.m_dDispMaxShock0P &&
           m_bCtrlEU == other.m_bCtrlEU && m_eUnitEU == other.m_eUnitEU &&
           m_dEUMaxSin0P == other.m_dEUMaxSin0P && m_dEUMaxRanRMS == other.m_dEUMaxRanRMS &&
           m_dEUMaxShock0P == other.m_dEUMaxShock0P && m_dForceMaxHVShock0P == other.m_dForceMaxHVShock0P &&
           m_dAccMaxHVShock0P == other.m_dAccMaxHVShock0P && m_dVelMaxHVShock0P == other.m_dVelMaxHVShock0P &&
           m_dDispMaxHVShock0P == other.m_dDispMaxHVShock0P && m_dEUMaxHVShock0P == other.m_dEUMaxHVShock0P &&
           m_lstOutCh == other.m_lstOutCh;
}

bool CComEnvExcGrp::Insert(uint64_t ui64Index, const CComEnvOutChInfo& ch)
{
    return priv::InsertAt(m_lstOutCh, ui64Index, ch);
}

bool CComEnvExcGrp::Insert(uint64_t ui64Index, CComEnvOutChInfo&& ch)
{
    return priv::InsertAt(m_lstOutCh, ui64Index, std::move(ch));
}

bool CComEnvExcGrp::Change(uint64_t ui64Index, const CComEnvOutChInfo& ch)
{
    return priv::ChangeAt(m_lstOutCh, ui64Index, ch);
}

void CComEnvExcGrp::Clear()
{
    *this = CComEnvExcGrp();
}

const CComEnvOutChInfo& CComEnvExcGrp::GetOutChInfoByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstOutCh, ui64Index);
}

CComEnvOutChInfo& CComEnvExcGrp::GetOutChInfoByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstOutCh, ui64Index);
}

int64_t CComEnvExcGrp::GetOutChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    return priv::FindIndex(m_lstOutCh, [&](const CComEnvOutChInfo& ch) {
        return ch.GetModuleID() == i32ModuleID && ch.GetChNo() == i32ChNo;
    });
}

const CComEnvOutChInfo& CComEnvExcGrp::GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    return priv::ElmAt(m_lstOutCh, static_cast<uint64_t>(GetOutChInfoIndexByModuleID(i32ModuleID, i32ChNo)));
}

CComEnvOutChInfo& CComEnvExcGrp::GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo)
{
    return priv::ElmAt(m_lstOutCh, static_cast<uint64_t>(GetOutChInfoIndexByModuleID(i32ModuleID, i32ChNo)));
}

bool CComEnvExcGrp::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(priv::kFormVersion) || !s.Write(m_ui32GroupNo) || !s.Write(m_strName) ||
            !s.Write(m_dInitDrive) || !s.Write(m_dMaxDrive) || !s.Write(m_bFreqRange))
            return false;
        if (m_bFreqRange && (!s.Write(m_dMaxFreq) || !s.Write(m_dMinFreq)))
            return false;
        if (!common::WriteEnum64(s, m_eAxisDirection) || !common::WriteEnum64(s, m_eUnitArmatureMass) ||
            !s.Write(m_dArmatureMass) || !common::WriteEnum64(s, m_eUnitForce) ||
            !s.Write(m_dForceMaxSin0P) || !s.Write(m_dForceMaxRanRMS) || !s.Write(m_dForceMaxShock0P) ||
            !common::WriteEnum64(s, m_eUnitAcc) || !s.Write(m_dAccMaxSin0P) || !s.Write(m_dAccMaxRanRMS) ||
            !s.Write(m_dAccMaxShock0P) || !common::WriteEnum64(s, m_eUnitVel) || !s.Write(m_dVelMaxSin0P) ||
            !s.Write(m_dVelMaxRan0P) || !s.Write(m_dVelMaxShock0P) || !common::WriteEnum64(s, m_eUnitDisp) ||
            !s.Write(m_dDispMaxSin0P) || !s.Write(m_dDispMaxRan0P) || !s.Write(m_dDispMaxShock0P) ||
            !s.Write(m_bCtrlEU))
            return false;
        if (m_bCtrlEU && (!common::WriteEnum64(s, m_eUnitEU) || !s.Write(m_dEUMaxSin0P) ||
                          !s.Write(m_dEUMaxRanRMS) || !s.Write(m_dEUMaxShock0P)))
            return false;
        if (!s.Write(m_dForceMaxHVShock0P) || !s.Write(m_dAccMaxHVShock0P) || !s.Write(m_dVelMaxHVShock0P) ||
            !s.Write(m_dDispMaxHVShock0P))
            return false;
        if (m_bCtrlEU && !s.Write(m_dEUMaxHVShock0P))
            return false;
        return priv::WriteList(m_lstOutCh, pSerial);
    }

    Clear();
    const auto fail = [this] {
        Clear();
        return false;
    };
    uint32_t ui32Version = 0;
    if (!s.Read(&ui32Version) || !s.Read(&m_ui32GroupNo) || !s.Read(&m_strName) || !s.Read(&m_dInitDrive) ||
        !s.Read(&m_dMaxDrive) || !s.Read(&m_bFreqRange))
        return fail();
    if (m_bFreqRange && (!s.Read(&m_dMaxFreq) || !s.Read(&m_dMinFreq)))
        return fail();
    if (!common::ReadEnum64(s, &m_eAxisDirection) || !common::ReadEnum64(s, &m_eUnitArmatureMass) ||
        !s.Read(&m_dArmatureMass) || !common::ReadEnum64(s, &m_eUnitForce) || !s.Read(&m_dForceMaxSin0P) ||
        !s.Read(&m_dForceMaxRanRMS) || !s.Read(&m_dForceMaxShock0P) || !common::ReadEnum64(s, &m_eUnitAcc) ||
        !s.Read(&m_dAccMaxSin0P) || !s.Read(&m_dAccMaxRanRMS) || !s.Read(&m_dAccMaxShock0P) ||
        !common::ReadEnum64(s, &m_eUnitVel) || !s.Read(&m_dVelMaxSin0P) || !s.Read(&m_dVelMaxRan0P) ||
        !s.Read(&m_dVelMaxShock0P) || !common::ReadEnum64(s, &m_eUnitDisp) || !s.Read(&m_dDispMaxSin0P) ||
        !s.Read(&m_dDispMaxRan0P) || !s.Read(&m_dDispMaxShock0P) || !s.Read(&m_bCtrlEU))
        return fail();
    if (m_bCtrlEU && (!common::ReadEnum64(s, &m_eUnitEU) || !s.Read(&m_dEUMaxSin0P) ||
                      !s.Read(&m_dEUMaxRanRMS) || !s.Read(&m_dEUMaxShock0P)))
        return fail();
    if (!s.Read(&m_dForceMaxHVShock0P) || !s.Read(&m_dAccMaxHVShock0P) || !s.Read(&m_dVelMaxHVShock0P) ||
        !s.Read(&m_dDispMaxHVShock0P))
        return fail();
    if (m_bCtrlEU && !s.Read(&m_dEUMaxHVShock0P))
        return fail();
    if (!priv::ReadList(m_lstOutCh, pSerial, priv::kOutChMinSize))
        return fail();
    return true;
}

bool CComEnvExcSys::operator==(const CComEnvExcSys& other) const
{
    if (this == &other)
        return true;
    return m_strName == other.m_strName && m_lstExcGrp == other.m_lstExcGrp;
}

bool CComEnvExcSys::Insert(uint64_t ui64Index, const CComEnvExcGrp& grp)
{
    return priv::InsertAt(m_lstExcGrp, ui64Index, grp);
}

bool CComEnvExcSys::Insert(uint64_t ui64Index, CComEnvExcGrp&& grp)
{
    return priv::InsertAt(m_lstExcGrp, ui64Index, std::move(grp));
}

bool CComEnvExcSys::Change(uint64_t ui64Index, const CComEnvExcGrp& grp)
{
    return priv::ChangeAt(m_lstExcGrp, ui64Index, grp);
}

void CComEnvExcSys::Clear()
{
    m_strName.clear();
    m_lstExcGrp.clear();
}

void CComEnvExcSys::DeleteElmByIndex(uint64_t ui64Index)
{
    priv::EraseAt(m_lstExcGrp, ui64Index);
}

const CComEnvExcGrp& CComEnvExcSys::GetEnvExcGrpByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstExcGrp, ui64Index);
}

CComEnvExcGrp& CComEnvExcSys::GetEnvExcGrpByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstExcGrp, ui64Index);
}

int64_t CComEnvExcSys::GetIndexByGroupNo(uint32_t ui32GroupNo) const
{
    return priv::FindIndex(m_lstExcGrp,
                           [&](const CComEnvExcGrp& grp) { return grp.GetGroupNo() == ui32GroupNo; });
}

const CComEnvExcGrp& CComEnvExcSys::GetEnvExcGrpByGroupNo(uint32_t ui32GroupNo) const
{
    return priv::ElmAt(m_lstExcGrp, static_cast<uint64_t>(GetIndexByGroupNo(ui32GroupNo)));
}

CComEnvExcGrp& CComEnvExcSys::GetEnvExcGrpByGroupNo(uint32_t ui32GroupNo)
{
    return priv::ElmAt(m_lstExcGrp, static_cast<uint64_t>(GetIndexByGroupNo(ui32GroupNo)));
}

int64_t CComEnvExcSys::GetOutChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    int64_t i64Offset = 0;
    for (const CComEnvExcGrp& grp : m_lstExcGrp) {
        const int64_t i64Index = grp.GetOutChInfoIndexByModuleID(i32ModuleID, i32ChNo);
        if (i64Index >= 0)
            return i64Offset + i64Index;
        i64Offset += static_cast<int64_t>(grp.GetOutChInfoNum());
    }
    return -1;
}

const CComEnvOutChInfo& CComEnvExcSys::GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const
{
    for (const CComEnvExcGrp& grp : m_lstExcGrp)
        if (grp.GetOutChInfoIndexByModuleID(i32ModuleID, i32ChNo) >= 0)
            return grp.GetOutChInfoByModuleID(i32ModuleID, i32ChNo);
    throw std::out_of_range("no output channel with that module id and channel number");
}

CComEnvOutChInfo& CComEnvExcSys::GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo)
{
    const CComEnvExcSys& self = *this;
    return const_cast<CComEnvOutChInfo&>(self.GetOutChInfoByModuleID(i32ModuleID, i32ChNo));
}

bool CComEnvExcSys::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_strName) &&
               priv::WriteList(m_lstExcGrp, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_strName) &&
        priv::ReadList(m_lstExcGrp, pSerial, priv::kExcGrpMinSize))
        return true;
    Clear();
    return false;
}
