#pragma once

#include "common/unit_ctrl.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One input channel: a sensor on a module's channel, with the unit it measures, the kind of
// input, its sensitivity, polarity and an optional calibration. Control engines take their
// sensitivities and polarities from here; the board access sets up its inputs from it.
class CComEnvInpChInfo {
public:
    // The PC side's codes 1001-1007 map onto 1-7; 0 only before the kind is set.
    enum INPCH_TYPE : int32_t {
        INPCH_TYPE_NONE = 0,
        INPCH_TYPE_VOLT_AC = 1,   // voltage input, AC coupled
        INPCH_TYPE_VOLT_DC = 2,   // voltage input, DC coupled
        INPCH_TYPE_CHARGE_1 = 3,  // charge input, first charge-amplifier gain
        INPCH_TYPE_CHARGE_2 = 4,  // charge input, second charge-amplifier gain
        INPCH_TYPE_IEPE = 5,      // constant-current-powered sensor
        INPCH_TYPE_DIFF_AC = 6,   // differential input, AC coupled
        INPCH_TYPE_DIFF_DC = 7,   // differential input, DC coupled
    };

    CComEnvInpChInfo() = default;
    CComEnvInpChInfo(const CComEnvInpChInfo&) = default;
    CComEnvInpChInfo(CComEnvInpChInfo&&) noexcept = default;
    CComEnvInpChInfo& operator=(const CComEnvInpChInfo&) = default;
    CComEnvInpChInfo& operator=(CComEnvInpChInfo&&) noexcept = default;
    virtual ~CComEnvInpChInfo() = default;

    // Every field takes part, the calibration factor and time also while no calibration is in
    // force; doubles compare exactly.
    bool operator==(const CComEnvInpChInfo& other) const;
    bool operator!=(const CComEnvInpChInfo& other) const { return !(*this == other); }

    void Clear();

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }
    int32_t GetModuleID() const { return m_i32ModuleID; }
    void SetModuleID(int32_t i32ModuleID) { m_i32ModuleID = i32ModuleID; }
    int32_t GetChNo() const { return m_i32ChNo; }
    void SetChNo(int32_t i32ChNo) { m_i32ChNo = i32ChNo; }
    common::CUnitCtrl::UNIT_CODE GetInpUnit() const { return m_eInpUnit; }
    void SetInpUnit(common::CUnitCtrl::UNIT_CODE eUnit) { m_eInpUnit = eUnit; }
    INPCH_TYPE GetInpChType() const { return m_eInpChType; }
    void SetInpChType(INPCH_TYPE eType) { m_eInpChType = eType; }
    // Electrical output per unit of `GetInpUnit()` as the PC side stores it: V/unit for
    // voltage, IEPE and differential inputs, C/unit for charge inputs.
    double GetSens() const { return m_dSens; }
    void SetSens(double dSens) { m_dSens = dSens; }
    // True: normal polarity; false: the signal is inverted.
    bool GetPolarity() const { return m_bPolarity; }
    void SetPolarity(bool bPolarity) { m_bPolarity = bPolarity; }

    bool GetCalib() const { return m_bCalib; }
    double GetSensCalib() const { return m_dSensCalib; }
    // Calendar time of the calibration, in seconds.
    int64_t GetSensCal() const { return m_i64SensCal; }
    // The flag, the factor applied to the sensitivity and the calibration time together;
    // without a calibration the factor and time are stored as 0 whatever is passed.
    void SetCalib(bool bCalib, double dSensCalib, int64_t i64SensCal);

    // The sensitivity in force: `dSens`, or the stored one when `dSens` is exactly 0, times
    // the calibration factor while a calibration is in force.
    double GetInpSens(double dSens) const;

    // Writes in writing mode, reads once finalized. The calibration factor and time travel
    // only with a calibration. False for a null buffer or at the first failed item; a failed
    // read leaves the channel cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::string m_strName;
    int32_t m_i32ModuleID = 0;
    int32_t m_i32ChNo = 0;
    common::CUnitCtrl::UNIT_CODE m_eInpUnit = common::CUnitCtrl::UNIT_CODE_NONE;
    INPCH_TYPE m_eInpChType = INPCH_TYPE_NONE;
    double m_dSens = 0.0;
    bool m_bPolarity = true;
    bool m_bCalib = false;
    double m_dSensCalib = 0.0;
    int64_t m_i64SensCal = 0;
};

// One input environment: a named list of input channels in insertion order.
class CComEnvInpInfo {
public:
    using InpChInfoList = std::list<CComEnvInpChInfo>;

    CComEnvInpInfo() = default;
    CComEnvInpInfo(const CComEnvInpInfo&) = default;
    CComEnvInpInfo(CComEnvInpInfo&&) noexcept = default;
    CComEnvInpInfo& operator=(const CComEnvInpInfo&) = default;
    CComEnvInpInfo& operator=(CComEnvInpInfo&&) noexcept = default;
    virtual ~CComEnvInpInfo() = default;

    bool operator==(const CComEnvInpInfo& other) const;
    bool operator!=(const CComEnvInpInfo& other) const { return !(*this == other); }

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }

    void Add(const CComEnvInpChInfo& ch) { m_lstInpCh.push_back(ch); }
    void Add(CComEnvInpChInfo&& ch) { m_lstInpCh.push_back(std::move(ch)); }
    // Before the channel at the index; false, nothing changed, when the index is not below
    // the count (appending goes through `Add`).
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComEnvInpChInfo& ch);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComEnvInpChInfo&& ch);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComEnvInpChInfo& ch);
    // The name and the channels.
    void Clear();
    // The channels only.
    void DeleteAll() { m_lstInpCh.clear(); }

    // The channel at the index; an index not below the count throws `std::out_of_range`.
    const CComEnvInpChInfo& GetInpChInfoByIndex(uint64_t ui64Index) const;
    CComEnvInpChInfo& GetInpChInfoByIndex(uint64_t ui64Index);
    const CComEnvInpChInfo& operator[](uint64_t ui64Index) const { return GetInpChInfoByIndex(ui64Index); }
    CComEnvInpChInfo& operator[](uint64_t ui64Index) { return GetInpChInfoByIndex(ui64Index); }

    // Index of the first channel with that module id and channel number, or -1.
    int64_t GetInpChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    // That channel; an absent pair throws `std::out_of_range` (check with the index lookup).
    const CComEnvInpChInfo& GetInpChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    CComEnvInpChInfo& GetInpChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo);

    const InpChInfoList& GetInpChInfoList() const { return m_lstInpCh; }
    void SetInpChInfoList(const InpChInfoList& lst) { m_lstInpCh = lst; }
    uint64_t GetInpChInfoNum() const { return m_lstInpCh.size(); }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the environment cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::string m_strName;
    InpChInfoList m_lstInpCh;
};

}  // namespace j5_plus::com_system
