#pragma once

#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::wrx_ctrl {

// The self-check definition an engine sends to the energy manager at the start of a test: the
// application type, frequency range (Hz) and axis, the break-point profile (frequency, level or
// slope, and for sine tests acceleration/velocity/displacement and end flags, one element per
// break point), and the sine or random settings that go with it. Handed to the link in memory.
class CWrxCtrlSelfCheckDef {
public:
    static constexpr uint32_t sm_ui32Version = 1;

    CWrxCtrlSelfCheckDef() = default;
    CWrxCtrlSelfCheckDef(const CWrxCtrlSelfCheckDef& src) = default;
    CWrxCtrlSelfCheckDef(CWrxCtrlSelfCheckDef&& src) noexcept;  // the source is left cleared
    CWrxCtrlSelfCheckDef& operator=(const CWrxCtrlSelfCheckDef& src) = default;
    CWrxCtrlSelfCheckDef& operator=(CWrxCtrlSelfCheckDef&& src) noexcept;  // the source is left cleared
    virtual ~CWrxCtrlSelfCheckDef() = default;

    bool operator==(const CWrxCtrlSelfCheckDef& other) const;
    bool operator!=(const CWrxCtrlSelfCheckDef& other) const { return !(*this == other); }

    // Empty arrays, every other field 0 or false.
    void Clear();

    uint32_t GetAppType() const { return m_ui32AppType; }
    void SetAppType(uint32_t ui32AppType) { m_ui32AppType = ui32AppType; }
    double GetMinFreq() const { return m_dMinFreq; }
    void SetMinFreq(double dMinFreq) { m_dMinFreq = dMinFreq; }
    double GetMaxFreq() const { return m_dMaxFreq; }
    void SetMaxFreq(double dMaxFreq) { m_dMaxFreq = dMaxFreq; }
    uint32_t GetAxisDirection() const { return m_ui32AxisDirection; }
    void SetAxisDirection(uint32_t ui32AxisDirection) { m_ui32AxisDirection = ui32AxisDirection; }
    const common::CDataArrayFloatT<double>& GetBpFreq() const { return m_BpFreq; }
    void SetBpFreq(const common::CDataArrayFloatT<double>& bpFreq) { m_BpFreq = bpFreq; }
    const common::CDataArrayBool& GetBpSlop() const { return m_BpSlop; }
    void SetBpSlop(const common::CDataArrayBool& bpSlop) { m_BpSlop = bpSlop; }
    const common::CDataArrayFloatT<double>& GetBpValue() const { return m_BpValue; }
    void SetBpValue(const common::CDataArrayFloatT<double>& bpValue) { m_BpValue = bpValue; }
    const common::CDataArrayIntegerT<unsigned int>& GetBpAVD() const { return m_BpAVD; }
    void SetBpAVD(const common::CDataArrayIntegerT<unsigned int>& bpAVD) { m_BpAVD = bpAVD; }
    const common::CDataArrayBool& GetBpEnd() const { return m_BpEnd; }
    void SetBpEnd(const common::CDataArrayBool& bpEnd) { m_BpEnd = bpEnd; }
    uint32_t GetSineTestKind() const { return m_ui32SineTestKind; }
    void SetSineTestKind(uint32_t ui32SineTestKind) { m_ui32SineTestKind = ui32SineTestKind; }
    uint32_t GetSweepMode() const { return m_ui32SweepMode; }
    void SetSweepMode(uint32_t ui32SweepMode) { m_ui32SweepMode = ui32SweepMode; }
    uint32_t GetSweepSpeedMode() const { return m_ui32SweepSpeedMode; }
    void SetSweepSpeedMode(uint32_t ui32SweepSpeedMode) { m_ui32SweepSpeedMode = ui32SweepSpeedMode; }
    uint32_t GetSweepDirectMode() const { return m_ui32SweepDirectMode; }
    void SetSweepDirectMode(uint32_t ui32SweepDirectMode) { m_ui32SweepDirectMode = ui32SweepDirectMode; }
    double GetSweepSpeed() const { return m_dSweepSpeed; }
    void SetSweepSpeed(double dSweepSpeed) { m_dSweepSpeed = dSweepSpeed; }
    bool GetConstatnt() const { return m_bConstatnt; }
    void SetConstatnt(bool bConstatnt) { m_bConstatnt = bConstatnt; }
    bool GetResonanceDwell() const { return m_bResonanceDwell; }
    void SetResonanceDwell(bool bResonanceDwell) { m_bResonanceDwell = bResonanceDwell; }
    uint32_t GetSpotElmNum() const { return m_ui32SpotElmNum; }
    void SetSpotElmNum(uint32_t ui32SpotElmNum) { m_ui32SpotElmNum = ui32SpotElmNum; }
    uint32_t GetRandomTestKind() const { return m_ui32RandomTestKind; }
    void SetRandomTestKind(uint32_t ui32RandomTestKind) { m_ui32RandomTestKind = ui32RandomTestKind; }
    uint32_t GetPsdType() const { return m_ui32PsdType; }
    void SetPsdType(uint32_t ui32PsdType) { m_ui32PsdType = ui32PsdType; }
    double GetRefRms() const { return m_dRefRms; }
    void SetRefRms(double dRefRms) { m_dRefRms = dRefRms; }

    // Version 1 and the twenty fields, each array as its own image. A failed read leaves the
    // definition cleared.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint32_t m_ui32AppType = 0;
    double m_dMinFreq = 0.0;
    double m_dMaxFreq = 0.0;
    uint32_t m_ui32AxisDirection = 0;
    common::CDataArrayFloatT<double> m_BpFreq;
    common::CDataArrayBool m_BpSlop;  // true: `m_BpValue` holds a slope, not a level
    common::CDataArrayFloatT<double> m_BpValue;
    common::CDataArrayIntegerT<unsigned int> m_BpAVD;
    common::CDataArrayBool m_BpEnd;
    uint32_t m_ui32SineTestKind = 0;  // 0: not a sine-family test
    uint32_t m_ui32SweepMode = 0;
    uint32_t m_ui32SweepSpeedMode = 0;
    uint32_t m_ui32SweepDirectMode = 0;
    double m_dSweepSpeed = 0.0;
    bool m_bConstatnt = false;
    bool m_bResonanceDwell = false;
    uint32_t m_ui32SpotElmNum = 0;
    uint32_t m_ui32RandomTestKind = 0;  // 0: not a random-family test
    uint32_t m_ui32PsdType = 0;
    double m_dRefRms = 0.0;
};

}  // namespace j5_plus::wrx_ctrl
