#include "common/spec_edit_param.h"

#include "common/serial_data.h"

#include <cstdint>

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

j5_plus::common::CSpecEditParamFilter::CSpecEditParamFilter(CSpecEditParamFilter&& src) noexcept
    : CSpecEditParamFilter(static_cast<const CSpecEditParamFilter&>(src))
{
    src.Clear();
}

j5_plus::common::CSpecEditParamFilter&
j5_plus::common::CSpecEditParamFilter::operator=(CSpecEditParamFilter&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CSpecEditParamFilter&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CSpecEditParamFilter::~CSpecEditParamFilter() = default;

bool j5_plus::common::CSpecEditParamFilter::operator==(const CSpecEditParamFilter& other) const
{
    return this == &other ||
           (m_dFc == other.m_dFc && m_bSlope == other.m_bSlope && m_dSlopeVal == other.m_dSlopeVal);
}

void j5_plus::common::CSpecEditParamFilter::Clear()
{
    m_dFc = 0.0;
    m_bSlope = false;
    m_dSlopeVal = 0.0;
}

void j5_plus::common::CSpecEditParamFilter::SetSlope(bool bSlope, double dSlopeVal)
{
    m_bSlope = bSlope;
    m_dSlopeVal = bSlope ? dSlopeVal : 0.0;
}

bool j5_plus::common::CSpecEditParamFilter::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_dFc) && pSerial->Write(m_bSlope) &&
               pSerial->Write(m_dSlopeVal);
    Clear();
    uint32_t ui32Version = 0;
    const bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_dFc) && pSerial->Read(&m_bSlope) &&
                     pSerial->Read(&m_dSlopeVal);
    if (!bOk)
        Clear();
    return bOk;
}

j5_plus::common::CSpecEditParamLevel::CSpecEditParamLevel(CSpecEditParamLevel&& src) noexcept
    : CSpecEditParamLevel(static_cast<const CSpecEditParamLevel&>(src))
{
    src.Clear();
}

j5_plus::common::CSpecEditParamLevel&
j5_plus::common::CSpecEditParamLevel::operator=(CSpecEditParamLevel&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CSpecEditParamLevel&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CSpecEditParamLevel::~CSpecEditParamLevel() = default;

bool j5_plus::common::CSpecEditParamLevel::operator==(const CSpecEditParamLevel& other) const
{
    return this == &other ||
           (m_dBegFreq == other.m_dBegFreq && m_dEndFreq == other.m_dEndFreq && m_bRatio == other.m_bRatio &&
            m_dValue == other.m_dValue && m_bSlope == other.m_bSlope && m_dSlopeVal == other.m_dSlopeVal);
}

void j5_plus::common::CSpecEditParamLevel::Clear()
{
    m_dBegFreq = 0.0;
    m_dEndFreq = 0.0;
    m_bRatio = false;
    m_dValue = 0.0;
    m_bSlope = false;
    m_dSlopeVal = 0.0;
}

void j5_plus::common::CSpecEditParamLevel::SetSlope(bool bSlope, double dSlopeVal)
{
    m_bSlope = bSlope;
    m_dSlopeVal = bSlope ? dSlopeVal : 0.0;
}

bool j5_plus::common::CSpecEditParamLevel::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_dBegFreq) && pSerial->Write(m_dEndFreq) &&
               pSerial->Write(m_bRatio) && pSerial->Write(m_dValue) && pSerial->Write(m_bSlope) &&
               (!m_bSlope || pSerial->Write(m_dSlopeVal));
    Clear();
    uint32_t ui32Version = 0;
    const bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_dBegFreq) &&
                     pSerial->Read(&m_dEndFreq) && pSerial->Read(&m_bRatio) && pSerial->Read(&m_dValue) &&
                     pSerial->Read(&m_bSlope) && (!m_bSlope || pSerial->Read(&m_dSlopeVal));
    if (!bOk)
        Clear();
    return bOk;
}

j5_plus::common::CSpecEditParamRms::CSpecEditParamRms(CSpecEditParamRms&& src) noexcept
    : CSpecEditParamRms(static_cast<const CSpecEditParamRms&>(src))
{
    src.Clear();
}

j5_plus::common::CSpecEditParamRms&
j5_plus::common::CSpecEditParamRms::operator=(CSpecEditParamRms&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CSpecEditParamRms&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CSpecEditParamRms::~CSpecEditParamRms() = default;

bool j5_plus::common::CSpecEditParamRms::operator==(const CSpecEditParamRms& other) const
{
    return this == &other || (m_bRatio == other.m_bRatio && m_dValue == other.m_dValue);
}

void j5_plus::common::CSpecEditParamRms::Clear()
{
    m_bRatio = false;
    m_dValue = 0.0;
}

bool j5_plus::common::CSpecEditParamRms::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_bRatio) && pSerial->Write(m_dValue);
    Clear();
    uint32_t ui32Version = 0;
    const bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_bRatio) && pSerial->Read(&m_dValue);
    if (!bOk)
        Clear();
    return bOk;
}
