#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace j5_plus::common {

class CSerialData;

// One coded, named, selectable item (an endurance schedule's entry, for example). A plain
// value; used by one thread at a time.
class CItemInfo {
public:
    CItemInfo() = default;
    CItemInfo(const CItemInfo& src);
    CItemInfo(CItemInfo&& src) noexcept;  // the source keeps code 0, no name, flag false
    CItemInfo& operator=(const CItemInfo& src);
    CItemInfo& operator=(CItemInfo&& src) noexcept;
    virtual ~CItemInfo();

    // Codes equal, names equal byte for byte, flags equal.
    bool operator==(const CItemInfo& other) const;
    bool operator!=(const CItemInfo& other) const { return !(*this == other); }

    uint32_t GetItemCode() const { return m_ui32ItemCode; }
    void SetItemCode(uint32_t ui32ItemCode) { m_ui32ItemCode = ui32ItemCode; }
    std::string GetName() const { return m_strName; }
    void SetName(std::string strName) { m_strName = std::move(strName); }
    bool GetEnable() const { return m_bEnable; }
    void SetEnable(bool bEnable) { m_bEnable = bEnable; }

    virtual void Clear();

    // Version 1, code, name, flag. Reading clears first and clears again on failure. False
    // for a null buffer.
    bool Serialize(CSerialData* pSerial);

private:
    uint32_t m_ui32ItemCode = 0;
    std::string m_strName;
    bool m_bEnable = false;
};

// Items in the order they were added; codes may repeat (there is no lookup by code).
class CItemInfoList {
public:
    CItemInfoList() = default;
    CItemInfoList(const CItemInfoList& src) = default;
    CItemInfoList(CItemInfoList&& src) noexcept;  // the source is left empty
    CItemInfoList& operator=(const CItemInfoList& src);
    CItemInfoList& operator=(CItemInfoList&& src) noexcept;
    virtual ~CItemInfoList();

    bool operator==(const CItemInfoList& other) const;
    bool operator!=(const CItemInfoList& other) const { return !(*this == other); }

    void Add(const CItemInfo& item);
    void Add(CItemInfo&& item);
    uint64_t GetNum() const { return m_aItem.size(); }

    // The item at a position below `GetNum()`. A position past the end is refused with
    // std::out_of_range (callers keep positions in range); the bool form below refuses it
    // with false instead.
    const CItemInfo& GetElmByIndex(uint64_t ui64Index) const { return m_aItem.at(ui64Index); }
    CItemInfo& GetElmByIndex(uint64_t ui64Index) { return m_aItem.at(ui64Index); }
    const CItemInfo& operator[](uint64_t ui64Index) const { return m_aItem.at(ui64Index); }
    CItemInfo& operator[](uint64_t ui64Index) { return m_aItem.at(ui64Index); }
    // A copy of the item at that position; false (nothing stored) for a null pointer or a
    // position not below `GetNum()`.
    bool GetElmByIndex(uint64_t ui64Index, CItemInfo* pItem) const;

    void Clear();

    // Version 1, count (64-bit), the items. Reading clears first and clears again on
    // failure; a count that the remaining bytes cannot hold is refused before anything is
    // allocated. False for a null buffer.
    bool Serialize(CSerialData* pSerial);

private:
    std::vector<CItemInfo> m_aItem;
};

}  // namespace j5_plus::common
