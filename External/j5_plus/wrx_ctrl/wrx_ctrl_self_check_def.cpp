#include "wrx_ctrl/wrx_ctrl_self_check_def.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::wrx_ctrl;

j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef::CWrxCtrlSelfCheckDef(CWrxCtrlSelfCheckDef&& src) noexcept
{
    *this = std::move(src);
}

CWrxCtrlSelfCheckDef& j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef::operator=(CWrxCtrlSelfCheckDef&& src) noexcept
{
    if (this == &src)
        return *this;
    m_ui32AppType = src.m_ui32AppType;
    m_dMinFreq = src.m_dMinFreq;
    m_dMaxFreq = src.m_dMaxFreq;
    m_ui32AxisDirection = src.m_ui32AxisDirection;
    m_BpFreq = std::move(src.m_BpFreq);
    m_BpSlop = std::move(src.m_BpSlop);
    m_BpValue = std::move(src.m_BpValue);
    m_BpAVD = std::move(src.m_BpAVD);
    m_BpEnd = std::move(src.m_BpEnd);
    m_ui32SineTestKind = src.m_ui32SineTestKind;
    m_ui32SweepMode = src.m_ui32SweepMode;
    m_ui32SweepSpeedMode = src.m_ui32SweepSpeedMode;
    m_ui32SweepDirectMode = src.m_ui32SweepDirectMode;
    m_dSweepSpeed = src.m_dSweepSpeed;
    m_bConstatnt = src.m_bConstatnt;
    m_bResonanceDwell = src.m_bResonanceDwell;
    m_ui32SpotElmNum = src.m_ui32SpotElmNum;
    m_ui32RandomTestKind = src.m_ui32RandomTestKind;
    m_ui32PsdType = src.m_ui32PsdType;
    m_dRefRms = src.m_dRefRms;
    src.Clear();
    return *this;
}

bool j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef::operator==(const CWrxCtrlSelfCheckDef& other) const
{
    return m_ui32AppType == other.m_ui32AppType && m_dMinFreq == other.m_dMinFreq &&
           m_dMaxFreq == other.m_dMaxFreq && m_ui32AxisDirection == other.m_ui32AxisDirection &&
           m_BpFreq == other.m_BpFreq && m_BpSlop == other.m_BpSlop && m_BpValue == other.m_BpValue &&
           m_BpAVD == other.m_BpAVD && m_BpEnd == other.m_BpEnd &&
           m_ui32SineTestKind == other.m_ui32SineTestKind && m_ui32SweepMode == other.m_ui32SweepMode &&
           m_ui32SweepSpeedMode == other.m_ui32SweepSpeedMode &&
           m_ui32SweepDirectMode == other.m_ui32SweepDirectMode && m_dSweepSpeed == other.m_dSweepSpeed &&
           m_bConstatnt == other.m_bConstatnt && m_bResonanceDwell == other.m_bResonanceDwell &&
           m_ui32SpotElmNum == other.m_ui32SpotElmNum && m_ui32RandomTestKind == other.m_ui32RandomTestKind &&
           m_ui32PsdType == other.m_ui32PsdType && m_dRefRms == other.m_dRefRms;
}

void j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef::Clear()
{
    m_ui32AppType = 0;
    m_dMinFreq = 0.0;
    m_dMaxFreq = 0.0;
    m_ui32AxisDirection = 0;
    m_BpFreq.clear();
    m_BpSlop.Free();
    m_BpValue.clear();
    m_BpAVD.clear();
    m_BpEnd.Free();
    m_ui32SineTestKind = 0;
    m_ui32SweepMode = 0;
    m_ui32SweepSpeedMode = 0;
    m_ui32SweepDirectMode = 0;
    m_dSweepSpeed = 0.0;
    m_bConstatnt = false;
    m_bResonanceDwell = false;
    m_ui32SpotElmNum = 0;
    m_ui32RandomTestKind = 0;
    m_ui32PsdType = 0;
    m_dRefRms = 0.0;
}

bool j5_plus::wrx_ctrl::CWrxCtrlSelfCheckDef::Serialize(common::CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(sm_ui32Version) && pSerial->Write(m_ui32AppType) &&
               pSerial->Write(m_dMinFreq) && pSerial->Write(m_dMaxFreq) &&
               pSerial->Write(m_ui32AxisDirection) && m_BpFreq.Serialize(pSerial) &&
               m_BpSlop.Serialize(pSerial) && m_BpValue.Serialize(pSerial) && m_BpAVD.Serialize(pSerial) &&
               m_BpEnd.Serialize(pSerial) && pSerial->Write(m_ui32SineTestKind) &&
               pSerial->Write(m_ui32SweepMode) && pSerial->Write(m_ui32SweepSpeedMode) &&
               pSerial->Write(m_ui32SweepDirectMode) && pSerial->Write(m_dSweepSpeed) &&
               pSerial->Write(m_bConstatnt) && pSerial->Write(m_bResonanceDwell) &&
               pSerial->Write(m_ui32SpotElmNum) && pSerial->Write(m_ui32RandomTestKind) &&
               pSerial->Write(m_ui32PsdType) && pSerial->Write(m_dRefRms);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_ui32AppType) && pSerial->Read(&m_dMinFreq) &&
        pSerial->Read(&m_dMaxFreq) && pSerial->Read(&m_ui32AxisDirection) && m_BpFreq.Serialize(pSerial) &&
        m_BpSlop.Serialize(pSerial) && m_BpValue.Serialize(pSerial) && m_BpAVD.Serialize(pSerial) &&
        m_BpEnd.Serialize(pSerial) && pSerial->Read(&m_ui32SineTestKind) && pSerial->Read(&m_ui32SweepMode) &&
        pSerial->Read(&m_ui32SweepSpeedMode) && pSerial->Read(&m_ui32SweepDirectMode) &&
        pSerial->Read(&m_dSweepSpeed) && pSerial->Read(&m_bConstatnt) && pSerial->Read(&m_bResonanceDwell) &&
        pSerial->Read(&m_ui32SpotElmNum) && pSerial->Read(&m_ui32RandomTestKind) &&
        pSerial->Read(&m_ui32PsdType) && pSerial->Read(&m_dRefRms))
        return true;
    Clear();
    return false;
}
