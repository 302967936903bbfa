#include "common/item_info.h"

#include "common/serial_data.h"

#include <utility>

namespace {

constexpr uint32_t kVersion = 1;
// The shortest item on the wire: version, code, an empty name's count, flag.
constexpr uint64_t kMinItemSize = 4 + 4 + 4 + 1;

}  // namespace

j5_plus::common::CItemInfo::CItemInfo(const CItemInfo& src) = default;

j5_plus::common::CItemInfo::CItemInfo(CItemInfo&& src) noexcept
    : m_ui32ItemCode(src.m_ui32ItemCode), m_strName(std::move(src.m_strName)), m_bEnable(src.m_bEnable)
{
    src.m_ui32ItemCode = 0;
    src.m_strName.clear();
    src.m_bEnable = false;
}

j5_plus::common::CItemInfo& j5_plus::common::CItemInfo::operator=(const CItemInfo& src)
{
    if (this == &src)
        return *this;
    m_ui32ItemCode = src.m_ui32ItemCode;
    m_strName = src.m_strName;
    m_bEnable = src.m_bEnable;
    return *this;
}

j5_plus::common::CItemInfo& j5_plus::common::CItemInfo::operator=(CItemInfo&& src) noexcept
{
    if (this == &src)
        return *this;
    m_ui32ItemCode = src.m_ui32ItemCode;
    m_strName = std::move(src.m_strName);
    m_bEnable = src.m_bEnable;
    src.m_ui32ItemCode = 0;
    src.m_strName.clear();
    src.m_bEnable = false;
    return *this;
}

j5_plus::common::CItemInfo::~CItemInfo() = default;

bool j5_plus::common::CItemInfo::operator==(const CItemInfo& other) const
{
    if (this == &other)
        return true;
    return m_ui32ItemCode == other.m_ui32ItemCode && m_strName == other.m_strName &&
           m_bEnable == other.m_bEnable;
}

void j5_plus::common::CItemInfo::Clear()
{
    m_ui32ItemCode = 0;
    m_strName.clear();
    m_bEnable = false;
}

bool j5_plus::common::CItemInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_ui32ItemCode) && pSerial->Write(m_strName) &&
               pSerial->Write(m_bEnable);
    Clear();
    uint32_t ui32Version = 0;
    const bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_ui32ItemCode) &&
                     pSerial->Read(&m_strName) && pSerial->Read(&m_bEnable);
    if (!bOk)
        Clear();
    return bOk;
}

j5_plus::common::CItemInfoList::CItemInfoList(CItemInfoList&& src) noexcept : m_aItem(std::move(src.m_aItem))
{
    src.m_aItem.clear();
}

j5_plus::common::CItemInfoList& j5_plus::common::CItemInfoList::operator=(const CItemInfoList& src)
{
    if (this == &src)
        return *this;
    m_aItem = src.m_aItem;
    return *this;
}

j5_plus::common::CItemInfoList& j5_plus::common::CItemInfoList::operator=(CItemInfoList&& src) noexcept
{
    if (this == &src)
        return *this;
    m_aItem = std::move(src.m_aItem);
    src.m_aItem.clear();
    return *this;
}

j5_plus::common::CItemInfoList::~CItemInfoList() = default;

bool j5_plus::common::CItemInfoList::operator==(const CItemInfoList& other) const
{
    return this == &other || m_aItem == other.m_aItem;
}

void j5_plus::common::CItemInfoList::Add(const CItemInfo& item)
{
    m_aItem.push_back(item);
}

void j5_plus::common::CItemInfoList::Add(CItemInfo&& item)
{
    m_aItem.push_back(std::move(item));
}

bool j5_plus::common::CItemInfoList::GetElmByIndex(uint64_t ui64Index, CItemInfo* pItem) const
{
    if (pItem == nullptr || ui64Index >= m_aItem.size())
        return false;
    *pItem = m_aItem[ui64Index];
    return true;
}

void j5_plus::common::CItemInfoList::Clear()
{
    m_aItem.clear();
    m_aItem.shrink_to_fit();
}

bool j5_plus::common::CItemInfoList::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion) || !pSerial->Write(static_cast<uint64_t>(m_aItem.size())))
            return false;
        for (CItemInfo& item : m_aItem)
            if (!item.Serialize(pSerial))
                return false;
        return true;
    }
    Clear();
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count))
        return false;
    if (ui64Count > pSerial->GetRemainSize() / kMinItemSize)
        return false;
    m_aItem.reserve(ui64Count);
    for (uint64_t i = 0; i < ui64Count; ++i) {
        CItemInfo item;
        if (!item.Serialize(pSerial)) {
            Clear();
            return false;
        }
        m_aItem.push_back(std::move(item));
    }
    return true;
}
