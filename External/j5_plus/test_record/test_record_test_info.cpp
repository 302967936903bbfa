#include "test_record/test_record_test_info.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <utility>

using namespace j5_plus::test_record;
using j5_plus::common::CSerialData;
using j5_plus::common::ReadEnum64;
using j5_plus::common::WriteEnum64;

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

j5_plus::test_record::CTestRecordTestInfo::CTestRecordTestInfo(const CTestRecordTestInfo& src) = default;

j5_plus::test_record::CTestRecordTestInfo::CTestRecordTestInfo(CTestRecordTestInfo&& src) noexcept
    : m_eIndustryCode(src.m_eIndustryCode), m_eTestProductType(src.m_eTestProductType),
      m_strTestProductName(std::move(src.m_strTestProductName)),
      m_strSpecimenID(std::move(src.m_strSpecimenID)), m_strTestName(std::move(src.m_strTestName)),
      m_strOperatorName(std::move(src.m_strOperatorName)), m_eAxisDirection(src.m_eAxisDirection),
      m_strMemo(std::move(src.m_strMemo))
{
    src.Clear();
}

CTestRecordTestInfo& j5_plus::test_record::CTestRecordTestInfo::operator=(const CTestRecordTestInfo& src)
{
    if (this == &src)
        return *this;
    Clear();
    m_eIndustryCode = src.m_eIndustryCode;
    m_eTestProductType = src.m_eTestProductType;
    m_strTestProductName = src.m_strTestProductName;
    m_strSpecimenID = src.m_strSpecimenID;
    m_strTestName = src.m_strTestName;
    m_strOperatorName = src.m_strOperatorName;
    m_eAxisDirection = src.m_eAxisDirection;
    m_strMemo = src.m_strMemo;
    return *this;
}

CTestRecordTestInfo& j5_plus::test_record::CTestRecordTestInfo::operator=(CTestRecordTestInfo&& src) noexcept
{
    if (this == &src)
        return *this;
    m_eIndustryCode = src.m_eIndustryCode;
    m_eTestProductType = src.m_eTestProductType;
    m_strTestProductName = std::move(src.m_strTestProductName);
    m_strSpecimenID = std::move(src.m_strSpecimenID);
    m_strTestName = std::move(src.m_strTestName);
    m_strOperatorName = std::move(src.m_strOperatorName);
    m_eAxisDirection = src.m_eAxisDirection;
    m_strMemo = std::move(src.m_strMemo);
    src.Clear();
    return *this;
}

j5_plus::test_record::CTestRecordTestInfo::~CTestRecordTestInfo() = default;

bool j5_plus::test_record::CTestRecordTestInfo::operator==(const CTestRecordTestInfo& other) const
{
    if (this == &other)
        return true;
    return m_eIndustryCode == other.m_eIndustryCode && m_eTestProductType == other.m_eTestProductType &&
           m_strTestProductName == other.m_strTestProductName && m_strSpecimenID == other.m_strSpecimenID &&
           m_strTestName == other.m_strTestName && m_strOperatorName == other.m_strOperatorName &&
           m_eAxisDirection == other.m_eAxisDirection && m_strMemo == other.m_strMemo;
}

void j5_plus::test_record::CTestRecordTestInfo::Clear()
{
    m_eIndustryCode = INDUSTRY_CODE_NONE;
    m_eTestProductType = TEST_PRODUCT_CODE_NONE;
    m_strTestProductName.clear();
    m_strSpecimenID.clear();
    m_strTestName.clear();
    m_strOperatorName.clear();
    m_eAxisDirection = AXIS_DIRECTION_NONE;
    m_strMemo.clear();
}

bool j5_plus::test_record::CTestRecordTestInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return LclWrite(*pSerial);
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

bool j5_plus::test_record::CTestRecordTestInfo::LclWrite(CSerialData& serial) const
{
    return serial.Write(kVersion) && WriteEnum64(serial, m_eIndustryCode) &&
           WriteEnum64(serial, m_eTestProductType) && serial.Write(m_strTestProductName) &&
           serial.Write(m_strSpecimenID) && serial.Write(m_strTestName) && serial.Write(m_strOperatorName) &&
           WriteEnum64(serial, m_eAxisDirection) && serial.Write(m_strMemo);
}

bool j5_plus::test_record::CTestRecordTestInfo::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    return serial.Read(&ui32Version) && ReadEnum64(serial, &m_eIndustryCode) &&
           ReadEnum64(serial, &m_eTestProductType) && serial.Read(&m_strTestProductName) &&
           serial.Read(&m_strSpecimenID) && serial.Read(&m_strTestName) && serial.Read(&m_strOperatorName) &&
           ReadEnum64(serial, &m_eAxisDirection) && serial.Read(&m_strMemo);
}
