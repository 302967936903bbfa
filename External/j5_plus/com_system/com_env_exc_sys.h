#pragma once

#include "com_system/com_env_out_ch_info.h"
#include "common/unit_ctrl.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_system {

// One excitation group: an exciter with its amplifier, its drive limits, ratings and drive
// outputs. Control engines take their drive limits and rating checks from here. Random
// velocity and displacement ratings are 0-peak while random force, acceleration and
// engineering-unit ratings are rms, as the names say.
class CComEnvExcGrp {
public:
    enum AXIS_DIRECTION : int32_t {
        AXIS_DIRECTION_NONE = 0,  // only before it is set
        AXIS_DIRECTION_X = 1,
        AXIS_DIRECTION_Y = 2,
        AXIS_DIRECTION_Z = 3,
    };
    using UNIT_CODE = common::CUnitCtrl::UNIT_CODE;
    using OutChInfoList = std::list<CComEnvOutChInfo>;

    CComEnvExcGrp() = default;
    CComEnvExcGrp(const CComEnvExcGrp&) = default;
    CComEnvExcGrp(CComEnvExcGrp&&) noexcept = default;
    CComEnvExcGrp& operator=(const CComEnvExcGrp&) = default;
    CComEnvExcGrp& operator=(CComEnvExcGrp&&) noexcept = default;
    virtual ~CComEnvExcGrp() = default;

    // Every field takes part, the frequency range and engineering-unit limits also while their
    // flags are off (so two groups with the same wire form may differ); doubles exactly.
    bool operator==(const CComEnvExcGrp& other) const;
    bool operator!=(const CComEnvExcGrp& other) const { return !(*this == other); }

    uint32_t GetGroupNo() const { return m_ui32GroupNo; }
    void SetGroupNo(uint32_t ui32GroupNo) { m_ui32GroupNo = ui32GroupNo; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }
    // Drive output voltage at the start of a test, and its upper limit, in the PC side's units.
    double GetInitDrive() const { return m_dInitDrive; }
    void SetInitDrive(double dVal) { m_dInitDrive = dVal; }
    double GetMaxDrive() const { return m_dMaxDrive; }
    void SetMaxDrive(double dVal) { m_dMaxDrive = dVal; }
    // The group's own frequency range; the limits are meaningful only while it is set.
    bool GetFreqRange() const { return m_bFreqRange; }
    void SetFreqRange(bool bVal) { m_bFreqRange = bVal; }
    double GetMaxFreq() const { return m_dMaxFreq; }
    void SetMaxFreq(double dVal) { m_dMaxFreq = dVal; }
    double GetMinFreq() const { return m_dMinFreq; }
    void SetMinFreq(double dVal) { m_dMinFreq = dVal; }
    AXIS_DIRECTION GetAxisDirection() const { return m_eAxisDirection; }
    void SetAxisDirection(AXIS_DIRECTION eVal) { m_eAxisDirection = eVal; }

    UNIT_CODE GetUnitArmatureMass() const { return m_eUnitArmatureMass; }
    void SetUnitArmatureMass(UNIT_CODE eVal) { m_eUnitArmatureMass = eVal; }
    double GetArmatureMass() const { return m_dArmatureMass; }
    void SetArmatureMass(double dVal) { m_dArmatureMass = dVal; }

    UNIT_CODE GetUnitForce() const { return m_eUnitForce; }
    void SetUnitForce(UNIT_CODE eVal) { m_eUnitForce = eVal; }
    double GetForceMaxSin0P() const { return m_dForceMaxSin0P; }
    void SetForceMaxSin0P(double dVal) { m_dForceMaxSin0P = dVal; }
    double GetForceMaxRanRMS() const { return m_dForceMaxRanRMS; }
    void SetForceMaxRanRMS(double dVal) { m_dForceMaxRanRMS = dVal; }
    double GetForceMaxShock0P() const { return m_dForceMaxShock0P; }
    void SetForceMaxShock0P(double dVal) { m_dForceMaxShock0P = dVal; }

    UNIT_CODE GetUnitAcc() const { return m_eUnitAcc; }
    void SetUnitAcc(UNIT_CODE eVal) { m_eUnitAcc = eVal; }
    double GetAccMaxSin0P() const { return m_dAccMaxSin0P; }
    void SetAccMaxSin0P(double dVal) { m_dAccMaxSin0P = dVal; }
    double GetAccMaxRanRMS() const { return m_dAccMaxRanRMS; }
    void SetAccMaxRanRMS(double dVal) { m_dAccMaxRanRMS = dVal; }
    double GetAccMaxShock0P() const { return m_dAccMaxShock0P; }
    void SetAccMaxShock0P(double dVal) { m_dAccMaxShock0P = dVal; }

    UNIT_CODE GetUnitVel() const { return m_eUnitVel; }
    void SetUnitVel(UNIT_CODE eVal) { m_eUnitVel = eVal; }
    double GetVelMaxSin0P() const { return m_dVelMaxSin0P; }
    void SetVelMaxSin0P(double dVal) { m_dVelMaxSin0P = dVal; }
    double GetVelMaxRan0P() const { return m_dVelMaxRan0P; }
    void SetVelMaxRan0P(double dVal) { m_dVelMaxRan0P = dVal; }
    double GetVelMaxShock0P() const { return m_dVelMaxShock0P; }
    void SetVelMaxShock0P(double dVal) { m_dVelMaxShock0P = dVal; }

    UNIT_CODE GetUnitDisp() const { return m_eUnitDisp; }
    void SetUnitDisp(UNIT_CODE eVal) { m_eUnitDisp = eVal; }
    double GetDispMaxSin0P() const { return m_dDispMaxSin0P; }
    void SetDispMaxSin0P(double dVal) { m_dDispMaxSin0P = dVal; }
    double GetDispMaxRan0P() const { return m_dDispMaxRan0P; }
    void SetDispMaxRan0P(double dVal) { m_dDispMaxRan0P = dVal; }
    double GetDispMaxShock0P() const { return m_dDispMaxShock0P; }
    void SetDispMaxShock0P(double dVal) { m_dDispMaxShock0P = dVal; }

    // Limits in an engineering unit of the group's own; meaningful only while set.
    bool GetCtrlEU() const { return m_bCtrlEU; }
    void SetCtrlEU(bool bVal) { m_bCtrlEU = bVal; }
    UNIT_CODE GetUnitEU() const { return m_eUnitEU; }
    void SetUnitEU(UNIT_CODE eVal) { m_eUnitEU = eVal; }
    double GetEUMaxSin0P() const { return m_dEUMaxSin0P; }
    void SetEUMaxSin0P(double dVal) { m_dEUMaxSin0P = dVal; }
    double GetEUMaxRanRMS() const { return m_dEUMaxRanRMS; }
    void SetEUMaxRanRMS(double dVal) { m_dEUMaxRanRMS = dVal; }
    double GetEUMaxShock0P() const { return m_dEUMaxShock0P; }
    void SetEUMaxShock0P(double dVal) { m_dEUMaxShock0P = dVal; }

    // High-velocity shock limits, 0-peak, in the units above.
    double GetForceMaxHVShock0P() const { return m_dForceMaxHVShock0P; }
    void SetForceMaxHVShock0P(double dVal) { m_dForceMaxHVShock0P = dVal; }
    double GetAccMaxHVShock0P() const { return m_dAccMaxHVShock0P; }
    void SetAccMaxHVShock0P(double dVal) { m_dAccMaxHVShock0P = dVal; }
    double GetVelMaxHVShock0P() const { return m_dVelMaxHVShock0P; }
    void SetVelMaxHVShock0P(double dVal) { m_dVelMaxHVShock0P = dVal; }
    double GetDispMaxHVShock0P() const { return m_dDispMaxHVShock0P; }
    void SetDispMaxHVShock0P(double dVal) { m_dDispMaxHVShock0P = dVal; }
    double GetEUMaxHVShock0P() const { return m_dEUMaxHVShock0P; }
    void SetEUMaxHVShock0P(double dVal) { m_dEUMaxHVShock0P = dVal; }

    void Add(const CComEnvOutChInfo& ch) { m_lstOutCh.push_back(ch); }
    void Add(CComEnvOutChInfo&& ch) { m_lstOutCh.push_back(std::move(ch)); }
    // Before the channel at the index; false, nothing changed, when the index is not below
    // the count.
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComEnvOutChInfo& ch);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComEnvOutChInfo&& ch);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComEnvOutChInfo& ch);
    // Every property back to its default and the channels removed.
    void Clear();
    // The channels only.
    void DeleteAll() { m_lstOutCh.clear(); }

    // An index not below the count throws `std::out_of_range`.
    const CComEnvOutChInfo& GetOutChInfoByIndex(uint64_t ui64Index) const;
    CComEnvOutChInfo& GetOutChInfoByIndex(uint64_t ui64Index);
    const CComEnvOutChInfo& operator[](uint64_t ui64Index) const { return GetOutChInfoByIndex(ui64Index); }
    CComEnvOutChInfo& operator[](uint64_t ui64Index) { return GetOutChInfoByIndex(ui64Index); }

    // Index of the first channel with that module id and channel number, or -1.
    int64_t GetOutChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    // That channel; an absent pair throws `std::out_of_range`.
    const CComEnvOutChInfo& GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    CComEnvOutChInfo& GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo);

    const OutChInfoList& GetOutChInfoList() const { return m_lstOutCh; }
    void SetOutChInfoList(const OutChInfoList& lst) { m_lstOutCh = lst; }
    uint64_t GetOutChInfoNum() const { return m_lstOutCh.size(); }

    // Writes in writing mode, reads once finalized. The frequency limits travel only with the
    // frequency range, the engineering-unit items only with `CtrlEU`. False for a null buffer
    // or at the first failed item; a failed read leaves the group cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32GroupNo = 0;
    std::string m_strName;
    double m_dInitDrive = 0.0;
    double m_dMaxDrive = 0.0;
    bool m_bFreqRange = false;
    double m_dMaxFreq = 0.0;
    double m_dMinFreq = 0.0;
    AXIS_DIRECTION m_eAxisDirection = AXIS_DIRECTION_NONE;
    UNIT_CODE m_eUnitArmatureMass = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dArmatureMass = 0.0;
    UNIT_CODE m_eUnitForce = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dForceMaxSin0P = 0.0;
    double m_dForceMaxRanRMS = 0.0;
    double m_dForceMaxShock0P = 0.0;
    UNIT_CODE m_eUnitAcc = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dAccMaxSin0P = 0.0;
    double m_dAccMaxRanRMS = 0.0;
    double m_dAccMaxShock0P = 0.0;
    UNIT_CODE m_eUnitVel = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dVelMaxSin0P = 0.0;
    double m_dVelMaxRan0P = 0.0;
    double m_dVelMaxShock0P = 0.0;
    UNIT_CODE m_eUnitDisp = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dDispMaxSin0P = 0.0;
    double m_dDispMaxRan0P = 0.0;
    double m_dDispMaxShock0P = 0.0;
    bool m_bCtrlEU = false;
    UNIT_CODE m_eUnitEU = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dEUMaxSin0P = 0.0;
    double m_dEUMaxRanRMS = 0.0;
    double m_dEUMaxShock0P = 0.0;
    double m_dForceMaxHVShock0P = 0.0;
    double m_dAccMaxHVShock0P = 0.0;
    double m_dVelMaxHVShock0P = 0.0;
    double m_dDispMaxHVShock0P = 0.0;
    double m_dEUMaxHVShock0P = 0.0;
    OutChInfoList m_lstOutCh;
};

// One excitation system: a named list of excitation groups.
class CComEnvExcSys {
public:
    using EnvExcGrpList = std::list<CComEnvExcGrp>;

    CComEnvExcSys() = default;
    CComEnvExcSys(const CComEnvExcSys&) = default;
    CComEnvExcSys(CComEnvExcSys&&) noexcept = default;
    CComEnvExcSys& operator=(const CComEnvExcSys&) = default;
    CComEnvExcSys& operator=(CComEnvExcSys&&) noexcept = default;
    virtual ~CComEnvExcSys() = default;

    bool operator==(const CComEnvExcSys& other) const;
    bool operator!=(const CComEnvExcSys& other) const { return !(*this == other); }

    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& strName) { m_strName = strName; }

    void Add(const CComEnvExcGrp& grp) { m_lstExcGrp.push_back(grp); }
    void Add(CComEnvExcGrp&& grp) { m_lstExcGrp.push_back(std::move(grp)); }
    // Before the group at the index; false, nothing changed, when the index is not below the
    // count.
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComEnvExcGrp& grp);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComEnvExcGrp&& grp);
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComEnvExcGrp& grp);
    // The name and the groups.
    void Clear();
    // The groups only.
    void DeleteAll() { m_lstExcGrp.clear(); }
    // An index not below the count changes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);

    // An index not below the count throws `std::out_of_range`.
    const CComEnvExcGrp& GetEnvExcGrpByIndex(uint64_t ui64Index) const;
    CComEnvExcGrp& GetEnvExcGrpByIndex(uint64_t ui64Index);
    const CComEnvExcGrp& operator[](uint64_t ui64Index) const { return GetEnvExcGrpByIndex(ui64Index); }
    CComEnvExcGrp& operator[](uint64_t ui64Index) { return GetEnvExcGrpByIndex(ui64Index); }

    // Index of the first group with that number, or -1.
    int64_t GetIndexByGroupNo(uint32_t ui32GroupNo) const;
    // That group; an absent number throws `std::out_of_range`.
    const CComEnvExcGrp& GetEnvExcGrpByGroupNo(uint32_t ui32GroupNo) const;
    CComEnvExcGrp& GetEnvExcGrpByGroupNo(uint32_t ui32GroupNo);

    // Position of the output channel counted through the channels of all groups in order, or -1.
    int64_t GetOutChInfoIndexByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    // That channel, from the first group that holds it; absent, it throws `std::out_of_range`.
    const CComEnvOutChInfo& GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo) const;
    CComEnvOutChInfo& GetOutChInfoByModuleID(int32_t i32ModuleID, int32_t i32ChNo);

    const EnvExcGrpList& GetEnvExcGrpList() const { return m_lstExcGrp; }
    void SetEnvExcGrpList(const EnvExcGrpList& lst) { m_lstExcGrp = lst; }
    uint64_t GetEnvExcGrpNum() const { return m_lstExcGrp.size(); }

    // Writes in writing mode, reads once finalized. False for a null buffer or at the first
    // failed item; a failed read leaves the system cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    std::string m_strName;
    EnvExcGrpList m_lstExcGrp;
};

}  // namespace j5_plus::com_system
