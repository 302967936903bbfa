#pragma once

#include "common/unit_ctrl.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_def {

// The units in which a test is controlled and shown: the controlled quantity, the unit of
// each motion quantity, and an optional engineering unit for any other quantity. A plain value
// used by one thread at a time.
class CComDefCtrlUnitInfo {
public:
    using DIM_CODE = common::CUnitCtrl::DIM_CODE;
    using UNIT_CODE = common::CUnitCtrl::UNIT_CODE;

    CComDefCtrlUnitInfo() = default;
    CComDefCtrlUnitInfo(const CComDefCtrlUnitInfo& src) = default;
    CComDefCtrlUnitInfo(CComDefCtrlUnitInfo&& src) noexcept = default;
    CComDefCtrlUnitInfo& operator=(const CComDefCtrlUnitInfo& src) = default;
    CComDefCtrlUnitInfo& operator=(CComDefCtrlUnitInfo&& src) noexcept = default;
    virtual ~CComDefCtrlUnitInfo();

    // The EU unit counts only while the EU flag is set.
    bool operator==(const CComDefCtrlUnitInfo& other) const;
    bool operator!=(const CComDefCtrlUnitInfo& other) const { return !(*this == other); }

    void Clear();

    DIM_CODE GetCtrlUnitType() const { return m_eCtrlUnitType; }
    void SetCtrlUnitType(DIM_CODE eDim) { m_eCtrlUnitType = eDim; }
    UNIT_CODE GetUnitAcc() const { return m_eUnitAcc; }
    void SetUnitAcc(UNIT_CODE eUnit) { m_eUnitAcc = eUnit; }
    UNIT_CODE GetUnitVel() const { return m_eUnitVel; }
    void SetUnitVel(UNIT_CODE eUnit) { m_eUnitVel = eUnit; }
    UNIT_CODE GetUnitDisp() const { return m_eUnitDisp; }
    void SetUnitDisp(UNIT_CODE eUnit) { m_eUnitDisp = eUnit; }
    bool GetEU() const { return m_bEU; }
    UNIT_CODE GetUnitEU() const { return m_eUnitEU; }
    // Without the flag the EU unit is 1 (no unit), whatever code is given.
    void SetEU(bool bEU, UNIT_CODE eUnit);

    // The unit in which values of `eDim` are shown: the motion units for acceleration, velocity
    // and displacement, the EU unit for a dimension it belongs to while the flag is set,
    // otherwise 1 (no unit).
    UNIT_CODE GetUnitCode(DIM_CODE eDim) const;
    UNIT_CODE GetCtrlUnitCode() const { return GetUnitCode(m_eCtrlUnitType); }

    // Version 1, the four codes as sign-extended 64-bit values, the EU flag (one byte), the EU
    // unit (64-bit). Reading restores the defaults first and again on failure. False for a
    // null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool LclRead(common::CSerialData& serial);

    DIM_CODE m_eCtrlUnitType = common::CUnitCtrl::DIM_CODE_NONE;
    UNIT_CODE m_eUnitAcc = common::CUnitCtrl::UNIT_CODE_NONE;
    UNIT_CODE m_eUnitVel = common::CUnitCtrl::UNIT_CODE_NONE;
    UNIT_CODE m_eUnitDisp = common::CUnitCtrl::UNIT_CODE_NONE;
    bool m_bEU = false;
    UNIT_CODE m_eUnitEU = common::CUnitCtrl::UNIT_CODE_NONE;
};

}  // namespace j5_plus::com_def
