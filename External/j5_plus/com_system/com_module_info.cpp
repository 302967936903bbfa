#include "com_system/com_module_info.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

using j5_plus::com_system::CComModuleInfo;
using j5_plus::com_system::CComModuleInfoElm;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

namespace {

// The kind in the low byte of a known module code (1, 2 or 3), or 0.
uint32_t ModuleKind(CComModuleInfoElm::MODULE_TYPE eType)
{
    const uint32_t ui32Code = static_cast<uint32_t>(eType);
    const uint32_t ui32Gen = (ui32Code >> 8) & 0xFFU;
    const uint32_t ui32Kind = ui32Code & 0xFFU;
    if ((ui32Code & ~0xFFFFU) != 0x20000U || ui32Gen > 3 || ui32Kind < 1 || ui32Kind > 3)
        return 0;
    return ui32Kind;
}

}  // namespace

bool CComModuleInfoElm::operator==(const CComModuleInfoElm& other) const
{
    return m_i32ModuleID == other.m_i32ModuleID && m_eModuleType == other.m_eModuleType;
}

void CComModuleInfoElm::Clear()
{
    *this = CComModuleInfoElm();
}

uint64_t CComModuleInfoElm::GetInpChNum(MODULE_TYPE eType)
{
    static constexpr uint64_t kInpNum[] = {0, 4, 2, 8};
    return kInpNum[ModuleKind(eType)];
}

uint64_t CComModuleInfoElm::GetOutChNum(MODULE_TYPE eType)
{
    static constexpr uint64_t kOutNum[] = {0, 4, 2, 0};
    return kOutNum[ModuleKind(eType)];
}

bool CComModuleInfoElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_i32ModuleID) &&
               common::WriteEnum64(*pSerial, m_eModuleType);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_i32ModuleID) &&
        common::ReadEnum64(*pSerial, &m_eModuleType))
        return true;
    Clear();
    return false;
}

bool CComModuleInfo::operator==(const CComModuleInfo& other) const
{
    return this == &other || m_lstModule == other.m_lstModule;
}

bool CComModuleInfo::Insert(uint64_t ui64Index, const CComModuleInfoElm& elm)
{
    return priv::InsertAt(m_lstModule, ui64Index, elm);
}

bool CComModuleInfo::Insert(uint64_t ui64Index, CComModuleInfoElm&& elm)
{
    return priv::InsertAt(m_lstModule, ui64Index, std::move(elm));
}

bool CComModuleInfo::Change(uint64_t ui64Index, const CComModuleInfoElm& elm)
{
    return priv::ChangeAt(m_lstModule, ui64Index, elm);
}

void CComModuleInfo::DeleteElmByIndex(uint64_t ui64Index)
{
    priv::EraseAt(m_lstModule, ui64Index);
}

const CComModuleInfoElm& CComModuleInfo::GetElmByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstModule, ui64Index);
}

CComModuleInfoElm& CComModuleInfo::GetElmByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstModule, ui64Index);
}

int64_t CComModuleInfo::GetElmIndexByModuleID(int32_t i32ModuleID) const
{
    return priv::FindIndex(m_lstModule,
                           [&](const CComModuleInfoElm& elm) { return elm.GetModuleID() == i32ModuleID; });
}

const CComModuleInfoElm& CComModuleInfo::GetElmByModuleID(int32_t i32ModuleID) const
{
    return priv::ElmAt(m_lstModule, static_cast<uint64_t>(GetElmIndexByModuleID(i32ModuleID)));
}

CComModuleInfoElm& CComModuleInfo::GetElmByModuleID(int32_t i32ModuleID)
{
    return priv::ElmAt(m_lstModule, static_cast<uint64_t>(GetElmIndexByModuleID(i32ModuleID)));
}

bool CComModuleInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && priv::WriteList(m_lstModule, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && priv::ReadList(m_lstModule, pSerial, priv::kModuleElmMinSize))
        return true;
    Clear();
    return false;
}
