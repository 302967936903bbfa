#pragma once

#include "common/unit_ctrl.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One auxiliary level output: a measured rms value (reference, response, drive voltage or one
// input channel) mapped from `MinData` … `MaxData` onto `MinDrive` … `MaxDrive` (clamped
// outside, on natural logarithms with `Log`) and sent to an output channel.
class CRandomDefAuxElm {
public:
    enum AUXINFO_TYPE : int32_t {
        AUXINFO_TYPE_NONE = 0,
        AUXINFO_TYPE_REF_RMS = 1,
        AUXINFO_TYPE_RESP_RMS = 2,
        AUXINFO_TYPE_DRIVE_RMS = 3,  // volts: no unit travels
        AUXINFO_TYPE_INPCH_RMS = 4,  // the input channel at `InpChIndex`
    };

    CRandomDefAuxElm() = default;
    CRandomDefAuxElm(const CRandomDefAuxElm&) = default;
    // The source is left cleared.
    CRandomDefAuxElm(CRandomDefAuxElm&& src) noexcept;
    CRandomDefAuxElm& operator=(const CRandomDefAuxElm&) = default;
    CRandomDefAuxElm& operator=(CRandomDefAuxElm&& src) noexcept;
    virtual ~CRandomDefAuxElm();

    bool operator==(const CRandomDefAuxElm& other) const;
    bool operator!=(const CRandomDefAuxElm& other) const { return !(*this == other); }

    void Clear();

    uint32_t GetModuleID() const { return m_ui32ModuleID; }
    void SetModuleID(uint32_t ui32) { m_ui32ModuleID = ui32; }
    uint32_t GetChNo() const { return m_ui32ChNo; }
    void SetChNo(uint32_t ui32) { m_ui32ChNo = ui32; }
    // Types outside 0 to 4 cannot be sent.
    AUXINFO_TYPE GetAuxInfoType() const { return m_eAuxInfoType; }
    void SetAuxInfoType(AUXINFO_TYPE e) { m_eAuxInfoType = e; }
    // Position in the input-channel list; sent only with type 4. The engine checks it against
    // the list before using it.
    uint32_t GetInpChIndex() const { return m_ui32InpChIndex; }
    void SetInpChIndex(uint32_t ui32) { m_ui32InpChIndex = ui32; }
    // Dimension of the source value; sent only with types 1, 2 and 4.
    common::CUnitCtrl::DIM_CODE GetUnitMode() const { return m_eUnitMode; }
    void SetUnitMode(common::CUnitCtrl::DIM_CODE e) { m_eUnitMode = e; }
    double GetMinData() const { return m_dMinData; }
    void SetMinData(double d) { m_dMinData = d; }
    double GetMaxData() const { return m_dMaxData; }
    void SetMaxData(double d) { m_dMaxData = d; }
    double GetMinDrive() const { return m_dMinDrive; }
    void SetMinDrive(double d) { m_dMinDrive = d; }
    double GetMaxDrive() const { return m_dMaxDrive; }
    void SetMaxDrive(double d) { m_dMaxDrive = d; }
    bool GetLog() const { return m_bLog; }
    void SetLog(bool b) { m_bLog = b; }

    // Version 1, module, channel, type (64-bit), the input position (type 4), the unit (types
    // 1, 2, 4), the four range values, `Log`. A type outside 0 to 4 stops writing after it and
    // makes reading fail. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32ModuleID = 0;
    uint32_t m_ui32ChNo = 0;
    AUXINFO_TYPE m_eAuxInfoType = AUXINFO_TYPE_NONE;
    uint32_t m_ui32InpChIndex = 0;
    common::CUnitCtrl::DIM_CODE m_eUnitMode = common::CUnitCtrl::DIM_CODE_NONE;
    double m_dMinData = 0.0;
    double m_dMaxData = 0.0;
    double m_dMinDrive = 0.0;
    double m_dMaxDrive = 0.0;
    bool m_bLog = false;
};

// The auxiliary level outputs of a random test, and whether they stop while the test pauses.
// `ModuleID` and `ChNo` are the PC side's choice of output; the engine takes each output's
// channel from its element. A plain value used by one thread at a time.
class CRandomDefAux {
public:
    using ElmList = std::vector<CRandomDefAuxElm>;

    CRandomDefAux() = default;
    CRandomDefAux(const CRandomDefAux&) = default;
    // The source is left cleared.
    CRandomDefAux(CRandomDefAux&& src) noexcept;
    CRandomDefAux& operator=(const CRandomDefAux& src);
    CRandomDefAux& operator=(CRandomDefAux&& src) noexcept;
    virtual ~CRandomDefAux();

    // The three fields and the outputs in order.
    bool operator==(const CRandomDefAux& other) const;
    bool operator!=(const CRandomDefAux& other) const { return !(*this == other); }

    uint32_t GetModuleID() const { return m_ui32ModuleID; }
    void SetModuleID(uint32_t ui32) { m_ui32ModuleID = ui32; }
    uint32_t GetChNo() const { return m_ui32ChNo; }
    void SetChNo(uint32_t ui32) { m_ui32ChNo = ui32; }
    bool GetStopAuxOutInPause() const { return m_bStopAuxOutInPause; }
    void SetStopAuxOutInPause(bool b) { m_bStopAuxOutInPause = b; }

    const ElmList& GetDefAuxElmList() const { return m_aElm; }
    void SetDefAuxElmList(const ElmList& aElm) { m_aElm = aElm; }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // An index at or past the count gives a default output that belongs to no list (a write
    // through the non-const form is lost).
    const CRandomDefAuxElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefAuxElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefAuxElm& operator[](uint64_t ui64Index);
    void Add(const CRandomDefAuxElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefAuxElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the output at the index; false (nothing changes) unless the index is below the
    // count.
    bool Insert(uint64_t ui64Index, const CRandomDefAuxElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefAuxElm&& elm);
    // Copies over the output at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefAuxElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    // The outputs only.
    void DeleteAll() { m_aElm.clear(); }
    // The three fields and the outputs.
    void Clear();

    // Version 1, module, channel, `StopAuxOutInPause`, the output count (64-bit), each output.
    // Reading clears first and again when an output fails. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32ModuleID = 0;
    uint32_t m_ui32ChNo = 0;
    bool m_bStopAuxOutInPause = false;
    ElmList m_aElm;
};

}  // namespace j5_plus::random
