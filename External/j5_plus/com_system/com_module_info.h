#pragma once

#include <cstdint>
#include <list>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One input/output module of the controller: its id, which the channel records refer to, and
// its type, from which its channel counts follow.
class CComModuleInfoElm {
public:
    // 0x20000 + 0x100 x generation (0-3) + kind (1: 4 inputs and 4 outputs; 2: compact unit
    // with 2 and 2; 3: 8 inputs). Any other code has no channels.
    enum MODULE_TYPE : int32_t {
        MODULE_TYPE_NONE = 0,
        MODULE_TYPE_IO4_GEN0 = 0x20001,
        MODULE_TYPE_COMPACT_GEN0 = 0x20002,
        MODULE_TYPE_INP8_GEN0 = 0x20003,
        MODULE_TYPE_IO4_GEN1 = 0x20101,
        MODULE_TYPE_COMPACT_GEN1 = 0x20102,
        MODULE_TYPE_INP8_GEN1 = 0x20103,
        MODULE_TYPE_IO4_GEN2 = 0x20201,
        MODULE_TYPE_COMPACT_GEN2 = 0x20202,
        MODULE_TYPE_INP8_GEN2 = 0x20203,
        MODULE_TYPE_IO4_GEN3 = 0x20301,
        MODULE_TYPE_COMPACT_GEN3 = 0x20302,
        MODULE_TYPE_INP8_GEN3 = 0x20303,
    };

    CComModuleInfoElm() = default;
    CComModuleInfoElm(const CComModuleInfoElm&) = default;
    CComModuleInfoElm(CComModuleInfoElm&&) noexcept = default;
    CComModuleInfoElm& operator=(const CComModuleInfoElm&) = default;
    CComModuleInfoElm& operator=(CComModuleInfoElm&&) noexcept = default;
    virtual ~CComModuleInfoElm() = default;

    bool operator==(const CComModuleInfoElm& other) const;
    bool operator!=(const CComModuleInfoElm& other) const { return !(*this == other); }

    void Clear();

    int32_t GetModuleID() const { return m_i32ModuleID; }
    void SetModuleID(int32_t i32ModuleID) { m_i32ModuleID = i32ModuleID; }
    MODULE_TYPE GetModuleType() const { return m_eModuleType; }
    void SetModuleType(MODULE_TYPE eType) { m_eModuleType = eType; }

    // Channel counts of this module's type, or of any type; 0 for an unknown type.
    uint64_t GetInpChNum() const { return GetInpChNum(m_eModuleType); }
    uint64_t GetOutChNum() const { return GetOutChNum(m_eModuleType); }
    static uint64_t GetInpChNum(MODULE_TYPE eType);
    static uint64_t GetOutChNum(MODULE_TYPE eType);

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the module cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    int32_t m_i32ModuleID = 0;
    MODULE_TYPE m_eModuleType = MODULE_TYPE_NONE;
};

// The modules of the controller in insertion order; the first part of the system environment.
class CComModuleInfo {
public:
    using ModuleInfoList = std::list<CComModuleInfoElm>;

    CComModuleInfo() = default;
    CComModuleInfo(const CComModuleInfo&) = default;
    CComModuleInfo(CComModuleInfo&&) noexcept = default;
    CComModuleInfo& operator=(const CComModuleInfo&) = default;
    CComModuleInfo& operator=(CComModuleInfo&&) noexcept = default;
    virtual ~CComModuleInfo() = default;

    bool operator==(const CComModuleInfo& other) const;
    bool operator!=(const CComModuleInfo& other) const { return !(*this == other); }

    void Add(const CComModuleInfoElm& elm) { m_lstModule.push_back(elm); }
    void Add(CComModuleInfoElm&& elm) { m_lstModule.push_back(std::move(elm)); }
    // Before the element at the index; false, nothing changed, when the index is not below
    // the count.
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComModuleInfoElm& elm);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComModuleInfoElm&& elm);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComModuleInfoElm& elm);
    // An index not below the count changes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_lstModule.clear(); }
    void Clear() { m_lstModule.clear(); }

    // An index not below the count throws `std::out_of_range`.
    const CComModuleInfoElm& GetElmByIndex(uint64_t ui64Index) const;
    CComModuleInfoElm& GetElmByIndex(uint64_t ui64Index);
    const CComModuleInfoElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CComModuleInfoElm& operator[](uint64_t ui64Index) { return GetElmByIndex(ui64Index); }

    // Index of the first module with that id, or -1.
    int64_t GetElmIndexByModuleID(int32_t i32ModuleID) const;
    // That module; an absent id throws `std::out_of_range` (check with the index lookup).
    const CComModuleInfoElm& GetElmByModuleID(int32_t i32ModuleID) const;
    CComModuleInfoElm& GetElmByModuleID(int32_t i32ModuleID);

    const ModuleInfoList& GetModuleInfo() const { return m_lstModule; }
    void SetModuleInfo(const ModuleInfoList& lst) { m_lstModule = lst; }
    uint64_t GetElmNum() const { return m_lstModule.size(); }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the list empty.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    ModuleInfoList m_lstModule;
};

}  // namespace j5_plus::com_system
