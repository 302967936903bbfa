#include "com_def/com_def_safety_check_info.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::com_def;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

j5_plus::com_def::CComDefSafetyCheckInfo::CComDefSafetyCheckInfo(CComDefSafetyCheckInfo&& src) noexcept
    : m_strName(std::move(src.m_strName)), m_bFreqRange(src.m_bFreqRange), m_dMaxFreq(src.m_dMaxFreq),
      m_dMinFreq(src.m_dMinFreq), m_bCheckForce(src.m_bCheckForce), m_dTestItemMass(src.m_dTestItemMass),
      m_dTableMass(src.m_dTableMass), m_dJigMass(src.m_dJigMass), m_dOtherMass(src.m_dOtherMass)
{
    src.Clear();
}

CComDefSafetyCheckInfo& j5_plus::com_def::CComDefSafetyCheckInfo::operator=(const CComDefSafetyCheckInfo& src)
{
    if (this == &src)
        return *this;
    Clear();
    m_strName = src.m_strName;
    m_bFreqRange = src.m_bFreqRange;
    m_dMaxFreq = src.m_dMaxFreq;
    m_dMinFreq = src.m_dMinFreq;
    m_bCheckForce = src.m_bCheckForce;
    m_dTestItemMass = src.m_dTestItemMass;
    m_dTableMass = src.m_dTableMass;
    m_dJigMass = src.m_dJigMass;
    m_dOtherMass = src.m_dOtherMass;
    return *this;
}

CComDefSafetyCheckInfo&
j5_plus::com_def::CComDefSafetyCheckInfo::operator=(CComDefSafetyCheckInfo&& src) noexcept
{
    if (this == &src)
        return *this;
    Clear();
    m_strName = std::move(src.m_strName);
    m_bFreqRange = src.m_bFreqRange;
    m_dMaxFreq = src.m_dMaxFreq;
    m_dMinFreq = src.m_dMinFreq;
    m_bCheckForce = src.m_bCheckForce;
    m_dTestItemMass = src.m_dTestItemMass;
    m_dTableMass = src.m_dTableMass;
    m_dJigMass = src.m_dJigMass;
    m_dOtherMass = src.m_dOtherMass;
    src.Clear();
    return *this;
}

bool j5_plus::com_def::CComDefSafetyCheckInfo::operator==(const CComDefSafetyCheckInfo& other) const
{
    if (this == &other)
        return true;
    return m_strName == other.m_strName && m_bFreqRange == other.m_bFreqRange &&
           m_dMaxFreq == other.m_dMaxFreq && m_dMinFreq == other.m_dMinFreq &&
           m_bCheckForce == other.m_bCheckForce && m_dTestItemMass == other.m_dTestItemMass &&
           m_dTableMass == other.m_dTableMass && m_dJigMass == other.m_dJigMass &&
           m_dOtherMass == other.m_dOtherMass;
}

void j5_plus::com_def::CComDefSafetyCheckInfo::Clear()
{
    m_strName.clear();
    m_bFreqRange = false;
    m_dMaxFreq = 0.0;
    m_dMinFreq = 0.0;
    m_bCheckForce = false;
    m_dTestItemMass = 0.0;
    m_dTableMass = 0.0;
    m_dJigMass = 0.0;
    m_dOtherMass = 0.0;
}

bool j5_plus::com_def::CComDefSafetyCheckInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_strName) && pSerial->Write(m_bFreqRange) &&
               pSerial->Write(m_dMaxFreq) && pSerial->Write(m_dMinFreq) && pSerial->Write(m_bCheckForce) &&
               pSerial->Write(m_dTestItemMass) && pSerial->Write(m_dTableMass) &&
               pSerial->Write(m_dJigMass) && pSerial->Write(m_dOtherMass);
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

bool j5_plus::com_def::CComDefSafetyCheckInfo::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    return serial.Read(&ui32Version) && serial.Read(&m_strName) && serial.Read(&m_bFreqRange) &&
           serial.Read(&m_dMaxFreq) && serial.Read(&m_dMinFreq) && serial.Read(&m_bCheckForce) &&
           serial.Read(&m_dTestItemMass) && serial.Read(&m_dTableMass) && serial.Read(&m_dJigMass) &&
           serial.Read(&m_dOtherMass);
}
