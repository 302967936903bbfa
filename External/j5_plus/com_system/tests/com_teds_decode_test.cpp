// Memory images are laid out here field by field from the data-sheet templates by a bit writer
// of the test's own, and the decoded records are checked against the templates' encodings.

#include "com_system/com_teds_data.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace j5_plus::com_system;
using Bytes = std::vector<uint8_t>;

// Bit k of the stream is bit (k mod 8) of byte (k div 8); a field goes least significant bit
// first.
class CBitImage {
public:
    explicit CBitImage(size_t nBytes) : m_aBytes(nBytes, 0) {}

    CBitImage& Put(uint64_t ui64Val, uint32_t ui32Width)
    {
        for (uint32_t i = 0; i < ui32Width; ++i, ++m_nPos) {
            if (m_nPos >= m_aBytes.size() * 8) {
                ADD_FAILURE() << "image too small for its fields";
                return *this;
            }
            if ((ui64Val >> i) & 1U)
                m_aBytes[m_nPos / 8] |= static_cast<uint8_t>(1U << (m_nPos % 8));
        }
        return *this;
    }
    CBitImage& SetByte(size_t nIndex, uint8_t ui8Val)
    {
        m_aBytes[nIndex] = ui8Val;
        return *this;
    }
    size_t BitPos() const { return m_nPos; }
    const Bytes& Image() const { return m_aBytes; }

private:
    Bytes m_aBytes;
    size_t m_nPos = 0;
};

// Raw field values of a template-25 image (the basic data sheet and the template).
struct V10Fields {
    uint32_t ui32StoredCheckSum = 0x33;
    uint32_t ui32Manufacturer = 0x2A5;
    uint32_t ui32Model = 0x1234;
    uint32_t ui32Version = 2;  // 'B'
    uint32_t ui32VersionNumber = 3;
    uint32_t ui32Serial = 999999;
    uint32_t ui32Selector = 1;
    uint32_t ui32Template = 25;
    uint32_t ui32SensorType = 0;
    uint32_t ui32Extend = 0;
    uint32_t ui32Sens = 1000;
    uint32_t ui32Hp = 20;
    uint32_t ui32DefaultSens = 2;
    uint32_t ui32Multi = 1;
    uint32_t ui32LowSens = 100;
    uint32_t ui32HighSens = 200;
    uint32_t ui32LowHp = 10;
    uint32_t ui32HighHp = 30;
    uint32_t ui32Direction = 1;  // Y
    uint32_t ui32Weight = 5;
    uint32_t ui32Polarity = 1;  // inverted
    uint32_t ui32TransFunc = 1;
    uint32_t ui32Lp = 50;
    uint32_t ui32Res = 100;
    uint32_t ui32Q = 90;
    uint32_t ui32Slope = 60;
    uint32_t ui32Temp = 40;
    uint32_t ui32RefFreq = 128;
    uint32_t ui32RefTemp = 16;
    uint32_t ui32CalibDays = 365;
    uint32_t aui32Initials[3] = {11, 20, 0};  // "KT"
    uint32_t ui32Period = 365;
    uint32_t ui32Location = 1025;
};

CBitImage V10Image(const V10Fields& f, bool bCheckSumFirst, size_t nBytes)
{
    CBitImage img(nBytes);
    if (bCheckSumFirst)
        img.Put(f.ui32StoredCheckSum, 8);
    img.Put(f.ui32Manufacturer, 14).Put(f.ui32Model, 15).Put(f.ui32Version, 5).Put(f.ui32VersionNumber, 6);
    img.Put(f.ui32Serial, 24);
    if (!bCheckSumFirst)
        img.Put(f.ui32StoredCheckSum, 8);
    img.Put(f.ui32Selector, 2).Put(f.ui32Template, 8).Put(f.ui32SensorType, 1);
    if (f.ui32SensorType == 1)
        return img;
    img.Put(f.ui32Extend, 1);
    if (f.ui32Extend == 0) {
        img.Put(f.ui32Sens, 16).Put(f.ui32Hp, 8);
    } else {
        img.Put(f.ui32DefaultSens, 2).Put(f.ui32Multi, 1).Put(f.ui32LowSens, 16).Put(f.ui32HighSens, 16);
        img.Put(f.ui32LowHp, 8).Put(f.ui32HighHp, 8);
    }
    img.Put(f.ui32Direction, 2).Put(f.ui32Weight, 6).Put(f.ui32Polarity, 1).Put(f.ui32TransFunc, 1);
    if (f.ui32TransFunc == 1)
        img.Put(f.ui32Lp, 7).Put(f.ui32Res, 9).Put(f.ui32Q, 9).Put(f.ui32Slope, 7).Put(f.ui32Temp, 6);
    img.Put(f.ui32RefFreq, 8).Put(f.ui32RefTemp, 5).Put(f.ui32CalibDays, 16);
    for (uint32_t ui32Letter : f.aui32Initials)
        img.Put(ui32Letter, 5);
    img.Put(f.ui32Period, 12).Put(f.ui32Location, 11);
    return img;
}

// Raw field values of a version 0.9 image; each template uses the fields it carries.
struct V09Fields {
    uint32_t ui32StoredCheckSum = 0x5A;
    uint32_t ui32Manufacturer = 0x123;
    uint32_t ui32Model = 4321;
    uint32_t ui32Version = 3;  // 'C'
    uint32_t ui32VersionNumber = 7;
    uint32_t ui32Serial = 0xABCDEF;
    uint32_t ui32Template = 1;
    uint32_t ui32CalibDays = 100;
    uint32_t ui32Sens = 2000;
    uint32_t ui32RefFreq = 100;
    uint32_t ui32Hp = 300;
    uint32_t ui32Polarity = 0;
    uint32_t ui32Lp = 1000;
    uint32_t ui32Res = 300;
    uint32_t ui32Q = 40;
    uint32_t ui32Slope = 70;
    uint32_t ui32Phase = 20;
    uint32_t ui32Temp = 250;
    uint32_t ui32RefTemp = 17;
    uint32_t ui32Direction = 2;  // Z
    uint32_t ui32Location = 300;
};

// `bSkip`: the layout of the checksum-first chip, eight 0xFF bytes before the header.
CBitImage V09Image(const V09Fields& f, bool bSkip, size_t nBytes)
{
    CBitImage img(nBytes);
    img.Put(f.ui32StoredCheckSum, 8);
    if (bSkip)
        img.Put(UINT64_MAX, 64);
    img.Put(f.ui32Manufacturer, 12).Put(f.ui32Model, 16).Put(f.ui32Version, 5).Put(f.ui32VersionNumber, 6);
    img.Put(f.ui32Serial, 24).Put(0, 3).Put(f.ui32Template, 8);
    switch (f.ui32Template) {
    case 0:
        img.Put(f.ui32CalibDays, 16).Put(f.ui32Sens, 16).Put(f.ui32RefFreq, 8).Put(f.ui32Hp, 12);
        img.Put(f.ui32Polarity, 1).Put(f.ui32Direction, 2).Put(f.ui32Location, 9);
        break;
    case 1:
        img.Put(f.ui32CalibDays, 16).Put(f.ui32Sens, 16).Put(f.ui32RefFreq, 8).Put(f.ui32Hp, 12);
        img.Put(f.ui32Polarity, 1).Put(f.ui32Lp, 12).Put(f.ui32Res, 9).Put(f.ui32Q, 8).Put(f.ui32Slope, 7);
        img.Put(f.ui32Phase, 6).Put(f.ui32Temp, 9).Put(f.ui32Direction, 2).Put(f.ui32Location, 9);
        break;
    case 24:
        img.Put(f.ui32CalibDays, 16).Put(f.ui32Sens, 16).Put(f.ui32RefFreq, 8).Put(f.ui32Polarity, 1);
        img.Put(f.ui32Hp, 12).Put(f.ui32Lp, 12).Put(f.ui32Res, 9).Put(f.ui32Q, 7).Put(f.ui32Slope, 7);
        img.Put(f.ui32Temp, 9).Put(f.ui32RefTemp, 5).Put(f.ui32Direction, 2).Put(f.ui32Location, 11);
        break;
    default:
        break;
    }
    return img;
}

double Ratio(double dStart, double dRatio, uint32_t ui32N)
{
    return dStart * std::pow(dRatio, ui32N);
}

double Linear(double dStart, double dStep, uint32_t ui32N)
{
    return dStart + dStep * ui32N;
}

// 1 January 1998 00:00:00 UTC.
constexpr int64_t kEpoch1998Utc = 883612800;

// The byte that brings the sum of bytes [first, first + count) to a multiple of 256.
uint8_t CheckSum(const Bytes& img, size_t nFirst, size_t nCount)
{
    const uint32_t ui32Sum = std::accumulate(img.begin() + static_cast<std::ptrdiff_t>(nFirst),
                                             img.begin() + static_cast<std::ptrdiff_t>(nFirst + nCount), 0U);
    return static_cast<uint8_t>((256U - ui32Sum % 256U) % 256U);
}

// The decoder dates sheets in the controller's local standard time; each test names its zone.
class TedsDecode : public ::testing::Test {
protected:
    void SetUp() override { SetZone("UTC0"); }
    void TearDown() override
    {
        if (m_bHadTz)
            setenv("TZ", m_strOldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void SetZone(const char* pszZone)
    {
        setenv("TZ", pszZone, 1);
        tzset();
    }

    static bool Decode(CComTedsDataElm& elm, uint8_t ui8Family, const Bytes& img)
    {
        // An exact-size copy, so that reading past the image is caught.
        const Bytes exact(img);
        return elm.ConvertToTedsDataElm(ui8Family, exact.data(), static_cast<uint32_t>(exact.size()));
    }

private:
    const char* m_pszOldTz = std::getenv("TZ");
    bool m_bHadTz = m_pszOldTz != nullptr;
    std::string m_strOldTz = m_pszOldTz != nullptr ? m_pszOldTz : "";
};

TEST_F(TedsDecode, StandardAccelerometerWithTransferFunction)
{
    const V10Fields f;
    CBitImage img = V10Image(f, false, 40);
    ASSERT_EQ(img.BitPos(), 223u);
    // 97 bits remain: the user data takes 12 bytes and one more bit.
    img.SetByte(39, 0x81);
    const Bytes& bytes = img.Image();

    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, bytes));
    EXPECT_EQ(elm.GetTedsVersion(), tedsdataconst::TEDS_VERSION_V10);
    EXPECT_EQ(elm.GetFamily(), 20);
    EXPECT_EQ(elm.GetModuleID(), -1) << "the board sets the channel";
    const CComTedsDataElmV10& rec = elm.GetTedsDataElmV10();
    EXPECT_EQ(rec.GetCheckSum(), 0x33);
    EXPECT_EQ(rec.GetManufacturerID(), 0x2A5u);
    EXPECT_EQ(rec.GetModelNumber(), 0x1234u);
    EXPECT_EQ(rec.GetVersion(), 'B');
    EXPECT_EQ(rec.GetVersionNumber(), 3u);
    EXPECT_EQ(rec.GetSerialNumber(), 999999u);
    EXPECT_EQ(rec.GetTemplateID(), 25u);
    EXPECT_EQ(rec.GetSensType(), tedsdataconst::SENSOR_TYPE_ACC);
    EXPECT_EQ(rec.GetExtendFunc(), tedsdataconst::EXTEND_FUNC_STANDARD);
    EXPECT_DOUBLE_EQ(rec.GetSensitivity(), Ratio(5e-7, 1.0003, 1000));
    EXPECT_DOUBLE_EQ(elm.GetSensitivity(), Ratio(5e-7, 1.0003, 1000));
    EXPECT_DOUBLE_EQ(rec.GetHighPassFc(), Ratio(0.005, 1.06, 20));
    EXPECT_EQ(rec.GetLowSensitivity(), 0.0);
    EXPECT_EQ(rec.GetSensDirection(), tedsdataconst::SENSOR_DIRECTION_Y);
    EXPECT_DOUBLE_EQ(rec.GetTransWeight(), Ratio(0.1, 1.2, 5));
    EXPECT_FALSE(rec.GetSensPolarity());
    EXPECT_EQ(rec.GetTransFunc(), tedsdataconst::TRANS_FUNC_PRESENT);
    EXPECT_DOUBLE_EQ(rec.GetLowPassFc(), Ratio(10.0, 1.1, 50));
    EXPECT_DOUBLE_EQ(rec.GetResonanceFreq(), Ratio(100.0, 1.02, 100));
    EXPECT_DOUBLE_EQ(rec.GetQualityFactor(), Ratio(0.4, 1.02, 90));
    EXPECT_DOUBLE_EQ(rec.GetAmpSlope(), Linear(-6.3, 0.1, 60));
    EXPECT_DOUBLE_EQ(rec.GetTempCoeff(), Linear(-0.8, 0.025, 40));
    EXPECT_DOUBLE_EQ(rec.GetRefFreq(), Ratio(0.35, 1.035, 128));
    EXPECT_DOUBLE_EQ(rec.GetRefTemp(), Linear(15.0, 0.5, 16));
    EXPECT_EQ(rec.GetCalibration(), kEpoch1998Utc + 365 * 86400);
    EXPECT_EQ(rec.GetCalibInitial(), "KT");
    EXPECT_EQ(rec.GetCalibPeriod(), 365u);
    EXPECT_EQ(rec.GetMeasLcationID(), 1025u);

    uint8_t aUser[32];
    ASSERT_TRUE(rec.GetUserData(aUser, 32));
    // Bits 223-319: the first user byte is bit 7 of byte 27 followed by bits 0-6 of byte 28,
    // and so on; user byte 12 holds the top bit of byte 39 alone.
    for (size_t i = 0; i < 32; ++i) {
        const size_t nBit = 223 + i * 8;
        uint32_t ui32Expected = 0;
        for (size_t k = 0; k < 8 && nBit + k < 320; ++k)
            ui32Expected |= ((bytes[(nBit + k) / 8] >> ((nBit + k) % 8)) & 1U) << k;
        EXPECT_EQ(aUser[i], ui32Expected) << "user byte " << i;
    }
    EXPECT_EQ(aUser[11], 0x02) << "bit 0 of byte 39 lands in bit 1 of user byte 11";
    EXPECT_EQ(aUser[12], 0x01) << "bit 7 of byte 39 is the last bit";
    EXPECT_EQ(aUser[13], 0x00);
    EXPECT_EQ(elm.GetCheckSum(),
              static_cast<uint8_t>((CheckSum(bytes, 0, 8) + CheckSum(bytes, 9, 31)) % 256));
}

TEST_F(TedsDecode, HandLaidImage)
{
    const Bytes bytes = j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/teds_image_v10.hex");
    CBitImage img = V10Image(V10Fields(), false, 40);
    img.Put(0x78563412, 32);
    EXPECT_TRUE(j5_test::SameBytes(bytes, img.Image())) << "the two layouts agree";

    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, bytes));
    const CComTedsDataElmV10& rec = elm.GetTedsDataElmV10();
    EXPECT_DOUBLE_EQ(rec.GetSensitivity(), Ratio(5e-7, 1.0003, 1000));
    EXPECT_EQ(rec.GetCalibInitial(), "KT");
    uint8_t aUser[32];
    ASSERT_TRUE(rec.GetUserData(aUser, 32));
    EXPECT_EQ(aUser[0], 0x12);
    EXPECT_EQ(aUser[3], 0x78);
    EXPECT_EQ(aUser[4], 0x00);
    EXPECT_EQ(elm.GetCheckSum(),
              static_cast<uint8_t>((CheckSum(bytes, 0, 8) + CheckSum(bytes, 9, 31)) % 256));
}

TEST_F(TedsDecode, ExtendedSensorWithTheChecksumFirst)
{
    V10Fields f;
    f.ui32Extend = 1;
    f.ui32TransFunc = 0;
    f.ui32Multi = 0;
    f.ui32Polarity = 0;
    f.ui32Direction = 2;
    const Bytes bytes = V10Image(f, true, 32).Image();

    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 45, bytes));
    const CComTedsDataElmV10& rec = elm.GetTedsDataElmV10();
    EXPECT_EQ(rec.GetCheckSum(), 0x33);
    EXPECT_EQ(rec.GetSerialNumber(), 999999u);
    EXPECT_EQ(rec.GetExtendFunc(), tedsdataconst::EXTEND_FUNC_EXTENDED);
    EXPECT_EQ(rec.GetDefaultSens(), tedsdataconst::DEFAULT_SENSOR_2);
    EXPECT_FALSE(rec.GetMultiMode());
    EXPECT_DOUBLE_EQ(rec.GetLowSensitivity(), Ratio(5e-7, 1.0003, 100));
    EXPECT_DOUBLE_EQ(rec.GetHighSensitivity(), Ratio(5e-7, 1.0003, 200));
    EXPECT_DOUBLE_EQ(rec.GetLowSensHighPassFc(), Ratio(0.005, 1.06, 10));
    EXPECT_DOUBLE_EQ(rec.GetHighSensHighPassFc(), Ratio(0.005, 1.06, 30));
    EXPECT_EQ(rec.GetSensitivity(), 0.0);
    EXPECT_EQ(elm.GetSensitivity(), 0.0) << "the two sensitivities are elsewhere";
    EXPECT_EQ(rec.GetSensDirection(), tedsdataconst::SENSOR_DIRECTION_Z);
    EXPECT_TRUE(rec.GetSensPolarity());
    EXPECT_EQ(rec.GetTransFunc(), tedsdataconst::TRANS_FUNC_NONE);
    EXPECT_EQ(rec.GetLowPassFc(), 0.0);
    EXPECT_DOUBLE_EQ(rec.GetRefFreq(), Ratio(0.35, 1.035, 128));
    EXPECT_EQ(rec.GetMeasLcationID(), 1025u);
    EXPECT_EQ(elm.GetCheckSum(), CheckSum(bytes, 1, 31));
}

struct V09Case {
    const char* name;
    uint32_t ui32Template;
    bool bFamily45;
};

class TedsDecodeV09 : public TedsDecode, public ::testing::WithParamInterface<V09Case> {};

TEST_P(TedsDecodeV09, TemplateFields)
{
    V09Fields f;
    f.ui32Template = GetParam().ui32Template;
    const bool b45 = GetParam().bFamily45;
    const Bytes bytes = V09Image(f, b45, 40).Image();

    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, b45 ? 45 : 20, bytes));
    ASSERT_EQ(elm.GetTedsVersion(), tedsdataconst::TEDS_VERSION_V09);
    const CComTedsDataElmV09& rec = elm.GetTedsDataElmV09();
    EXPECT_EQ(rec.GetCheckSum(), 0x5A);
    EXPECT_EQ(rec.GetManufacturerID(), 0x123u);
    EXPECT_EQ(rec.GetModelNumber(), 4321u);
    EXPECT_EQ(rec.GetVersion(), 'C');
    EXPECT_EQ(rec.GetVersionNumber(), 7u);
    EXPECT_EQ(rec.GetSerialNumber(), 0xABCDEFu);
    EXPECT_EQ(rec.GetTemplateID(), f.ui32Template);
    EXPECT_EQ(rec.GetCalibration(), kEpoch1998Utc + 100 * 86400);
    EXPECT_TRUE(rec.GetSensPolarity());
    EXPECT_EQ(rec.GetSensDirection(), tedsdataconst::SENSOR_DIRECTION_Z);
    switch (f.ui32Template) {
    case 0:
        EXPECT_DOUBLE_EQ(rec.GetSensitivity(), Ratio(1e-4, 1.0002, 2000));
        EXPECT_DOUBLE_EQ(rec.GetRefFreq(), Ratio(10.0, 1.03, 100));
        EXPECT_DOUBLE_EQ(rec.GetHighPassFc(), Ratio(0.01, 1.002, 300));
        EXPECT_EQ(rec.GetLowPassFc(), 0.0) << "not carried";
        EXPECT_EQ(rec.GetPhaseCorrect(), 0.0) << "not carried";
        EXPECT_EQ(rec.GetMeasLcationID(), 300u);
        break;
    case 1:
        EXPECT_DOUBLE_EQ(rec.GetSensitivity(), Ratio(1e-4, 1.0002, 2000));
        EXPECT_DOUBLE_EQ(rec.GetRefFreq(), Ratio(8.0, 1.03, 100));
        EXPECT_DOUBLE_EQ(rec.GetHighPassFc(), Ratio(0.01, 1.003, 300));
        EXPECT_DOUBLE_EQ(rec.GetLowPassFc(), Ratio(20.0, 1.003, 1000));
        EXPECT_DOUBLE_EQ(rec.GetResonanceFreq(), Ratio(100.0, 1.02, 300));
        EXPECT_DOUBLE_EQ(rec.GetQualityFactor(), Ratio(0.3, 1.06, 40));
        EXPECT_DOUBLE_EQ(rec.GetAmpSlope(), Ratio(0.85, 1.02, 70));
        EXPECT_DOUBLE_EQ(rec.GetPhaseCorrect(), Linear(-3.2, 0.1, 20));
        EXPECT_DOUBLE_EQ(rec.GetTempCoeff(), Ratio(1e-6, 1.02, 250));
        EXPECT_EQ(rec.GetRefTemp(), 0.0) << "not carried";
        EXPECT_EQ(rec.GetMeasLcationID(), 300u);
        break;
    case 24:
        EXPECT_DOUBLE_EQ(rec.GetSensitivity(), Ratio(5e-7, 1.0003, 2000));
        EXPECT_DOUBLE_EQ(rec.GetRefFreq(), Ratio(8.0, 1.03, 100));
        EXPECT_DOUBLE_EQ(rec.GetHighPassFc(), Ratio(0.01, 1.003, 300));
        EXPECT_DOUBLE_EQ(rec.GetLowPassFc(), Ratio(20.0, 1.003, 1000));
        EXPECT_DOUBLE_EQ(rec.GetResonanceFreq(), Ratio(100.0, 1.02, 300));
        EXPECT_DOUBLE_EQ(rec.GetQualityFactor(), Ratio(0.3, 1.06, 40));
        EXPECT_DOUBLE_EQ(rec.GetAmpSlope(), Linear(-6.3, 0.1, 70));
        EXPECT_DOUBLE_EQ(rec.GetTempCoeff(), Linear(-0.5, 0.002, 250));
        EXPECT_DOUBLE_EQ(rec.GetRefTemp(), Linear(15.0, 0.5, 17));
        EXPECT_EQ(rec.GetPhaseCorrect(), 0.0) << "not carried";
        EXPECT_EQ(rec.GetMeasLcationID(), 300u);
        break;
    default:
        FAIL();
    }
    EXPECT_EQ(elm.GetCheckSum(), CheckSum(bytes, b45 ? 9 : 1, 31));
}

INSTANTIATE_TEST_SUITE_P(Templates, TedsDecodeV09,
                         ::testing::Values(V09Case{"Template0", 0, false}, V09Case{"Template1", 1, false},
                                           V09Case{"Template24", 24, false},
                                           V09Case{"Template1Family45", 1, true},
                                           V09Case{"Template24Family45", 24, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TedsDecode, SensitivityExamples)
{
    for (uint32_t ui32Raw : {0U, 1000U, 65535U}) {
        V10Fields f;
        f.ui32Sens = ui32Raw;
        CComTedsDataElm elm;
        ASSERT_TRUE(Decode(elm, 20, V10Image(f, false, 40).Image()));
        EXPECT_DOUBLE_EQ(elm.GetSensitivity(), 5e-7 * std::pow(1.0003, ui32Raw)) << ui32Raw;
    }
    V10Fields f;
    f.ui32Sens = 0;
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, V10Image(f, false, 40).Image()));
    EXPECT_EQ(elm.GetSensitivity(), 5e-7);
}

struct DateCase {
    const char* name;
    const char* pszZone;
    uint32_t ui32Days;
    int64_t i64Expected;
};

class TedsDecodeDate : public TedsDecode, public ::testing::WithParamInterface<DateCase> {};

TEST_P(TedsDecodeDate, DaysFromNewYear1998LocalStandardTime)
{
    SetZone(GetParam().pszZone);
    V10Fields f;
    f.ui32CalibDays = GetParam().ui32Days;
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, V10Image(f, false, 40).Image()));
    EXPECT_EQ(elm.GetTedsDataElmV10().GetCalibration(), GetParam().i64Expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, TedsDecodeDate,
                         ::testing::Values(DateCase{"Utc", "UTC0", 0, kEpoch1998Utc},
                                           DateCase{"UtcNextYear", "UTC0", 365, 915148800},  // 1 January 1999
                                           DateCase{"UtcLastDay", "UTC0", 65535,
                                                    kEpoch1998Utc + int64_t{65535} * 86400},
                                           DateCase{"Tokyo", "JST-9", 0, kEpoch1998Utc - 9 * 3600},
                                           // January is summer time there; the sheet counts in standard time.
                                           DateCase{"SydneyStandardTime", "AEST-10AEDT,M10.1.0,M4.1.0/3", 0,
                                                    kEpoch1998Utc - 10 * 3600}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InitialCase {
    const char* name;
    uint32_t a[3];
    const char* pszExpected;
};

class TedsDecodeInitials : public TedsDecode, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(TedsDecodeInitials, EndAtTheFirstEmptyLetter)
{
    V10Fields f;
    for (int i = 0; i < 3; ++i)
        f.aui32Initials[i] = GetParam().a[i];
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, V10Image(f, false, 40).Image()));
    EXPECT_EQ(elm.GetTedsDataElmV10().GetCalibInitial(), GetParam().pszExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TedsDecodeInitials,
                         ::testing::Values(InitialCase{"GapEnds", {1, 0, 3}, "A"},
                                           InitialCase{"Empty", {0, 5, 5}, ""},
                                           InitialCase{"Three", {1, 2, 26}, "ABZ"},
                                           InitialCase{"Two", {25, 26, 0}, "YZ"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TedsDecode, TwentyBitsLeftMakeThreeUserBytes)
{
    // An extended sensor without transfer-function data has 212 bits of fields; 29 bytes leave
    // 20. The checksummed area is cut at the end of the image.
    V10Fields f;
    f.ui32Extend = 1;
    f.ui32TransFunc = 0;
    CBitImage img = V10Image(f, false, 29);
    ASSERT_EQ(img.BitPos(), 212u);
    img.Put(0xA5, 8).Put(0x3C, 8).Put(0x9, 4);
    const Bytes& bytes = img.Image();
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, bytes));
    uint8_t aUser[32];
    ASSERT_TRUE(elm.GetTedsDataElmV10().GetUserData(aUser, 32));
    EXPECT_EQ(aUser[0], 0xA5);
    EXPECT_EQ(aUser[1], 0x3C);
    EXPECT_EQ(aUser[2], 0x09);
    for (size_t i = 3; i < 32; ++i)
        EXPECT_EQ(aUser[i], 0) << i;
    EXPECT_EQ(elm.GetCheckSum(),
              static_cast<uint8_t>((CheckSum(bytes, 0, 8) + CheckSum(bytes, 9, 20)) % 256));
}

TEST_F(TedsDecode, LastUserByteTakesTheRemainingBitsLow)
{
    V10Fields f;
    f.ui32Extend = 0;
    f.ui32TransFunc = 0;
    CBitImage img = V10Image(f, true, 24);
    ASSERT_EQ(img.BitPos(), 185u);
    img.Put(0x7F, 7);  // the 7 bits left
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 45, img.Image()));
    uint8_t aUser[32];
    ASSERT_TRUE(elm.GetTedsDataElmV10().GetUserData(aUser, 32));
    EXPECT_EQ(aUser[0], 0x7F);
    for (size_t i = 1; i < 32; ++i)
        EXPECT_EQ(aUser[i], 0) << i;
}

TEST_F(TedsDecode, WholeChipMemoryKeepsOnly32UserBytes)
{
    CBitImage img = V10Image(V10Fields(), true, 128);
    for (size_t i = 32; i < 128; ++i)
        img.SetByte(i, static_cast<uint8_t>(i));
    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 45, img.Image()));
    uint8_t aUser[32];
    ASSERT_TRUE(elm.GetTedsDataElmV10().GetUserData(aUser, 32));
    // 223 bits of fields: the user data starts at bit 7 of byte 27 and its last byte ends at
    // bit 6 of byte 59; what follows is dropped.
    EXPECT_EQ(aUser[31], static_cast<uint8_t>((img.Image()[58] >> 7) | (img.Image()[59] << 1)));
}

TEST_F(TedsDecode, ChecksumExample)
{
    // Bytes 0-7 sum to 0x1F0 (their version letter field reads 17, a valid letter), bytes 9-39
    // to 0x301: the record checksum is (0x10 + 0xFF) mod 256. The template fields are zero but
    // for the template id, so the user data in bytes 32-39 can bring the area to its sum.
    V10Fields f;
    f.ui32Selector = 0;
    f.ui32Sens = 0;
    f.ui32Hp = 0;
    f.ui32Direction = 0;
    f.ui32Weight = 0;
    f.ui32Polarity = 0;
    f.ui32TransFunc = 0;
    f.ui32RefFreq = 0;
    f.ui32RefTemp = 0;
    f.ui32CalibDays = 0;
    f.aui32Initials[0] = 0;
    f.aui32Initials[1] = 0;
    f.ui32Period = 0;
    f.ui32Location = 0;
    CBitImage img = V10Image(f, false, 40);
    for (size_t i = 0; i < 8; ++i)
        img.SetByte(i, 0x3E);
    img.SetByte(8, 0x77);
    Bytes bytes = img.Image();
    uint32_t ui32Rest = 0x301 - std::accumulate(bytes.begin() + 9, bytes.begin() + 32, 0U);
    ASSERT_LE(ui32Rest, 8u * 255u);
    for (size_t i = 32; i < 40; ++i) {
        bytes[i] = static_cast<uint8_t>(std::min(ui32Rest, 255U));
        ui32Rest -= bytes[i];
    }
    ASSERT_EQ(std::accumulate(bytes.begin(), bytes.begin() + 8, 0U), 0x1F0u);
    ASSERT_EQ(std::accumulate(bytes.begin() + 9, bytes.end(), 0U), 0x301u);

    CComTedsDataElm elm;
    ASSERT_TRUE(Decode(elm, 20, bytes));
    EXPECT_EQ(elm.GetTedsDataElmV10().GetVersion(), 'Q');
    EXPECT_EQ(elm.GetTedsDataElmV10().GetCheckSum(), 0x77) << "the stored byte is kept apart";
    EXPECT_EQ(elm.GetCheckSum(), 0x0F);
}

TEST_F(TedsDecode, ForceSensorIsNotReportedAsDecoded)
{
    // The force case of the template carries its sensitivity in a layout the decoder does not
    // read: a sheet without sensitivity must not pass as decoded.
    V10Fields f;
    f.ui32SensorType = 1;
    const Bytes bytes = V10Image(f, false, 40).Image();
    EXPECT_EQ(bytes[9] >> 2 | (bytes[10] & 0x03) << 6, 25) << "template id at bit 2 of byte 9";
    EXPECT_EQ(bytes[10] & 0x04, 0x04) << "the sensor-type bit";

    CComTedsDataElm elm;
    EXPECT_FALSE(Decode(elm, 20, bytes));
    EXPECT_EQ(elm.GetTedsVersion(), tedsdataconst::TEDS_VERSION_V10);
    const CComTedsDataElmV10& rec = elm.GetTedsDataElmV10();
    EXPECT_EQ(rec.GetSensType(), tedsdataconst::SENSOR_TYPE_FORCE);
    EXPECT_EQ(rec.GetSerialNumber(), 999999u);
    EXPECT_EQ(rec.GetTemplateID(), 25u);
    EXPECT_EQ(rec.GetSensitivity(), 0.0);
    EXPECT_EQ(elm.GetCheckSum(), 0);
}

struct RejectCase {
    const char* name;
    uint8_t ui8Family;
    Bytes image;
};

class TedsDecodeReject : public TedsDecode, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(TedsDecodeReject, Refused)
{
    CComTedsDataElm elm;
    EXPECT_FALSE(Decode(elm, GetParam().ui8Family, GetParam().image));
    EXPECT_EQ(elm.GetFamily(), GetParam().ui8Family) << "the family is kept";
    EXPECT_EQ(elm.GetCheckSum(), 0);
}

Bytes V10With(void (*edit)(V10Fields&), bool bCheckSumFirst = false)
{
    V10Fields f;
    edit(f);
    return V10Image(f, bCheckSumFirst, 40).Image();
}

Bytes V09With(void (*edit)(V09Fields&), bool bSkip = false)
{
    V09Fields f;
    edit(f);
    return V09Image(f, bSkip, 40).Image();
}

// The same 0.9 image with the checksum-first chip's family but no 0xFF marker: the peek sees
// template 1 at byte 9, while the decoder skips eight bytes and finds another id.
Bytes V09WithoutMarker()
{
    Bytes bytes = V09With([](V09Fields&) {});
    bytes[17] = 0x14;  // template 5 at bit 2
    bytes[18] = 0x00;
    return bytes;
}

// A 0.9 layout of the checksum-first chip whose byte 17 names template 25, decoded as family 20:
// the peek goes to byte 17, the decoder reads the template id at byte 9. Bytes 3-8 are cleared so
// that the basic data sheet read from them is valid.
Bytes MarkerWithTemplate25()
{
    Bytes bytes = V09With([](V09Fields& f) { f.ui32Template = 25; }, true);
    for (size_t i = 3; i < 9; ++i)
        bytes[i] = 0;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TedsDecodeReject,
    ::testing::Values(RejectCase{"UnknownTemplate", 20, V10With([](V10Fields& f) { f.ui32Template = 26; })},
                      RejectCase{"Template2", 20, V09With([](V09Fields& f) { f.ui32Template = 2; })},
                      RejectCase{"VersionLetter27", 20, V10With([](V10Fields& f) { f.ui32Version = 27; })},
                      RejectCase{"VersionLetter31V09", 20, V09With([](V09Fields& f) { f.ui32Version = 31; })},
                      RejectCase{"InitialLetter28", 20,
                                 V10With([](V10Fields& f) { f.aui32Initials[2] = 28; })},
                      RejectCase{"Direction3", 20, V10With([](V10Fields& f) { f.ui32Direction = 3; })},
                      RejectCase{"Direction3Template0", 20, V09With([](V09Fields& f) {
                                     f.ui32Template = 0;
                                     f.ui32Direction = 3;
                                 })},
                      RejectCase{"Direction3Template24", 20, V09With([](V09Fields& f) {
                                     f.ui32Template = 24;
                                     f.ui32Direction = 3;
                                 })},
                      RejectCase{"DefaultSensor3", 45,
                                 V10With(
                                     [](V10Fields& f) {
                                         f.ui32Extend = 1;
                                         f.ui32DefaultSens = 3;
                                     },
                                     true)},
                      RejectCase{"DecodedTemplateDiffersV09", 45, V09WithoutMarker()},
                      RejectCase{"DecodedTemplateDiffersV10", 20, MarkerWithTemplate25()},
                      RejectCase{"TooShortForThePeek", 20,
                                 Bytes{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x64}},
                      RejectCase{"TooShortForTheSkippedPeek", 45,
                                 Bytes{0x00, 0xFF, 0xFF, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                       0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x64}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TedsDecode, NullOrEmptyImageChangesNothing)
{
    CComTedsDataElm elm;
    elm.SetModuleID(3);
    const uint8_t aByte[1] = {0};
    EXPECT_FALSE(elm.ConvertToTedsDataElm(20, nullptr, 40));
    EXPECT_FALSE(elm.ConvertToTedsDataElm(20, aByte, 0));
    EXPECT_EQ(elm.GetModuleID(), 3);
}

TEST_F(TedsDecode, ImagesShorterThanTheirFieldsAreRefusedWithoutOverRead)
{
    // 146 bits of template-0 fields need 19 bytes; longer prefixes decode with a checksum over
    // the bytes present.
    V09Fields f09;
    f09.ui32Template = 0;
    const Bytes v09 = V09Image(f09, false, 40).Image();
    j5_test::ForEachTruncation(v09, [&](const Bytes& cut, size_t n) {
        CComTedsDataElm elm;
        const bool bOk = elm.ConvertToTedsDataElm(20, cut.data(), static_cast<uint32_t>(cut.size()));
        EXPECT_EQ(bOk, n >= 19) << n << " bytes";
        if (bOk) {
            EXPECT_EQ(elm.GetCheckSum(), CheckSum(cut, 1, std::min<size_t>(31, n - 1))) << n << " bytes";
        }
    });
    // 250 bits of template-25 fields with everything present need 32 bytes.
    V10Fields f10;
    f10.ui32Extend = 1;
    const Bytes v10 = V10Image(f10, false, 40).Image();
    j5_test::ForEachTruncation(v10, [&](const Bytes& cut, size_t n) {
        CComTedsDataElm elm;
        EXPECT_EQ(elm.ConvertToTedsDataElm(20, cut.data(), static_cast<uint32_t>(cut.size())), n >= 32)
            << n << " bytes";
    });
}

}  // namespace
