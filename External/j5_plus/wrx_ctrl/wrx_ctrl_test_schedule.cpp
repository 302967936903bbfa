#include "wrx_ctrl/wrx_ctrl_test_schedule.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::wrx_ctrl;

j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::CWrxCtrlTestSchedule(CWrxCtrlTestSchedule&& src) noexcept
{
    *this = std::move(src);
}

CWrxCtrlTestSchedule& j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::operator=(CWrxCtrlTestSchedule&& src) noexcept
{
    if (this == &src)
        return *this;
    m_eTestType = src.m_eTestType;
    m_dMinFreq = src.m_dMinFreq;
    m_dMaxFreq = src.m_dMaxFreq;
    m_i64AveragPeriod = src.m_i64AveragPeriod;
    m_i64ExcutionTime = src.m_i64ExcutionTime;
    m_bOptBlower = src.m_bOptBlower;
    m_bOptFC = src.m_bOptFC;
    m_dVelHvMax = src.m_dVelHvMax;
    src.Clear();
    return *this;
}

bool j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::operator==(const CWrxCtrlTestSchedule& other) const
{
    return m_eTestType == other.m_eTestType && m_dMinFreq == other.m_dMinFreq &&
           m_dMaxFreq == other.m_dMaxFreq && m_i64AveragPeriod == other.m_i64AveragPeriod &&
           m_i64ExcutionTime == other.m_i64ExcutionTime && m_bOptBlower == other.m_bOptBlower &&
           m_bOptFC == other.m_bOptFC && m_dVelHvMax == other.m_dVelHvMax;
}

void j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::Clear()
{
    m_eTestType = TEST_TYPE_NONE;
    m_dMinFreq = 0.0;
    m_dMaxFreq = 0.0;
    m_i64AveragPeriod = -1;
    m_i64ExcutionTime = -1;
    m_bOptBlower = false;
    m_bOptFC = false;
    m_dVelHvMax = 0.0;
}

const char* j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::GetTestTypeText(TEST_TYPE eType)
{
    switch (eType) {
    case TEST_TYPE_RANDOM:
        return "RANDOM";
    case TEST_TYPE_RANDOM_LS:
        return "RANDOM_LS";
    case TEST_TYPE_SOR:
        return "SOR";
    case TEST_TYPE_ROR:
        return "ROR";
    case TEST_TYPE_A_DWELL:
        return "A_DWELL";
    case TEST_TYPE_SHOCK:
        return "SHOCK";
    case TEST_TYPE_HV_SHOCK:
        return "HV_SHOCK";
    case TEST_TYPE_SWEEP:
        return "SWEEP";
    case TEST_TYPE_SPOT:
        return "SPOT";
    case TEST_TYPE_MANUAL:
        return "MANUAL";
    case TEST_TYPE_NONE:
        break;
    }
    return nullptr;
}

bool j5_plus::wrx_ctrl::CWrxCtrlTestSchedule::Serialize(common::CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(sm_ui32Version) && pSerial->Write(static_cast<uint32_t>(m_eTestType)) &&
               pSerial->Write(m_dMinFreq) && pSerial->Write(m_dMaxFreq) &&
               pSerial->Write(m_i64AveragPeriod) && pSerial->Write(m_i64ExcutionTime) &&
               pSerial->Write(m_bOptBlower) && pSerial->Write(m_bOptFC) && pSerial->Write(m_dVelHvMax);
    Clear();
    uint32_t ui32Version = 0;
    uint32_t ui32TestType = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&ui32TestType) && pSerial->Read(&m_dMinFreq) &&
        pSerial->Read(&m_dMaxFreq) && pSerial->Read(&m_i64AveragPeriod) &&
        pSerial->Read(&m_i64ExcutionTime) && pSerial->Read(&m_bOptBlower) && pSerial->Read(&m_bOptFC) &&
        pSerial->Read(&m_dVelHvMax)) {
        m_eTestType = static_cast<TEST_TYPE>(ui32TestType);  // an unknown kind is refused when sent
        return true;
    }
    Clear();
    return false;
}
