#pragma once

#include <cstdint>
#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::test_record {

// What the operator entered about a test run. The TCP client serializes it into every
// start-of-excitation request; the server keeps the latest copy and hands it to the engine's
// start operation. The strings are bytes in whatever encoding the sender used; the codes are
// stored and passed on as they come, unchecked. A plain value used by one thread at a time.
class CTestRecordTestInfo {
public:
    enum INDUSTRY_CODE : int32_t {
        INDUSTRY_CODE_NONE = 0,
        INDUSTRY_CODE_AUTO_POWERTRAIN = 1,
        INDUSTRY_CODE_AUTO_DRIVE_MOTOR = 2,
        INDUSTRY_CODE_AUTO_EV_BATTERY = 3,
        INDUSTRY_CODE_AUTO_TRANSMISSION = 4,
        INDUSTRY_CODE_AUTO_ELECTRICAL = 5,
        INDUSTRY_CODE_AUTO_INTERIOR = 6,
        INDUSTRY_CODE_AUTO_CHASSIS_BODY = 7,
        INDUSTRY_CODE_AUTO_OTHER = 8,
        INDUSTRY_CODE_MOTORCYCLE = 9,
        INDUSTRY_CODE_ELECTRICAL_MACHINERY = 10,
        INDUSTRY_CODE_AEROSPACE_DEFENCE = 11,
        INDUSTRY_CODE_FOOD_PHARMA_DAILY = 12,
        INDUSTRY_CODE_MATERIALS = 13,
        INDUSTRY_CODE_AGRI_CONSTRUCTION = 14,
        INDUSTRY_CODE_MEDICAL = 15,
        INDUSTRY_CODE_ROBOT = 16,
        INDUSTRY_CODE_RAILWAY_PARTS = 17,
        INDUSTRY_CODE_RAILWAY_SIGNAL = 18,
        INDUSTRY_CODE_AUTO_EXTERIOR = 19,
        INDUSTRY_CODE_OTHER = 20,
    };

    // 1 to 139 name entries of the product list kept on the PC side; opaque here.
    enum TEST_PRODUCT_CODE : int32_t {
        TEST_PRODUCT_CODE_NONE = 0,
    };

    enum AXIS_DIRECTION : int32_t {
        AXIS_DIRECTION_NONE = 0,
        AXIS_DIRECTION_X = 1,
        AXIS_DIRECTION_Y = 2,
        AXIS_DIRECTION_Z = 3,
        AXIS_DIRECTION_OTHER = 4,
    };

    CTestRecordTestInfo() = default;
    CTestRecordTestInfo(const CTestRecordTestInfo& src);
    // The source is left as a default record.
    CTestRecordTestInfo(CTestRecordTestInfo&& src) noexcept;
    CTestRecordTestInfo& operator=(const CTestRecordTestInfo& src);
    CTestRecordTestInfo& operator=(CTestRecordTestInfo&& src) noexcept;
    virtual ~CTestRecordTestInfo();

    bool operator==(const CTestRecordTestInfo& other) const;
    bool operator!=(const CTestRecordTestInfo& other) const { return !(*this == other); }

    void Clear();

    // Version 1, the three codes as sign-extended 64-bit values and the five strings. Reading
    // keeps the low 32 bits of each code and leaves the record cleared on failure; a failed
    // write stops where it failed. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    INDUSTRY_CODE GetIndustryCode() const { return m_eIndustryCode; }
    void SetIndustryCode(INDUSTRY_CODE eCode) { m_eIndustryCode = eCode; }
    TEST_PRODUCT_CODE GetTestProductType() const { return m_eTestProductType; }
    void SetTestProductType(TEST_PRODUCT_CODE eCode) { m_eTestProductType = eCode; }
    const std::string& GetTestProductName() const { return m_strTestProductName; }
    void SetTestProductName(const std::string& str) { m_strTestProductName = str; }
    const std::string& GetSpecimenID() const { return m_strSpecimenID; }
    void SetSpecimenID(const std::string& str) { m_strSpecimenID = str; }
    const std::string& GetTestName() const { return m_strTestName; }
    void SetTestName(const std::string& str) { m_strTestName = str; }
    const std::string& GetOperatorName() const { return m_strOperatorName; }
    void SetOperatorName(const std::string& str) { m_strOperatorName = str; }
    AXIS_DIRECTION GetAxisDirection() const { return m_eAxisDirection; }
    void SetAxisDirection(AXIS_DIRECTION eAxis) { m_eAxisDirection = eAxis; }
    const std::string& GetMemo() const { return m_strMemo; }
    void SetMemo(const std::string& str) { m_strMemo = str; }

private:
    bool LclWrite(common::CSerialData& serial) const;
    bool LclRead(common::CSerialData& serial);

    INDUSTRY_CODE m_eIndustryCode = INDUSTRY_CODE_NONE;
    TEST_PRODUCT_CODE m_eTestProductType = TEST_PRODUCT_CODE_NONE;
    std::string m_strTestProductName;
    std::string m_strSpecimenID;
    std::string m_strTestName;
    std::string m_strOperatorName;
    AXIS_DIRECTION m_eAxisDirection = AXIS_DIRECTION_NONE;
    std::string m_strMemo;
};

}  // namespace j5_plus::test_record
