// Decoding of a sensor's data-sheet memory image into `CComTedsDataElm`.

#include "com_system/com_teds_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

using namespace j5_plus::com_system;

namespace {

// The memory chip family whose images put the stored checksum first (the 1-Kbit chip).
constexpr uint8_t kFamilyCheckSumFirst = 45;

// Every layout holds its template id 8 bits wide from bit 2 of this byte ...
constexpr uint32_t kTemplatePeekByte = 9;
// ... except the 0.9 form of the checksum-first chip, recognised by 0xFF in bytes 1 and 2.
constexpr uint32_t kTemplatePeekByteSkipped = 17;
constexpr uint32_t kSkippedBytes = 8;

// The checksum covers this many bytes after the stored checksum.
constexpr uint32_t kCheckSumAreaSize = 31;
// The 1.0 form without the checksum first also covers the basic data sheet in bytes 0-7.
constexpr uint32_t kBasicSheetSize = 8;

constexpr uint32_t kMaxUserBytes = 32;
// Bits the reader looks at: far more than any template and its user data need, and small
// enough that the bit count of any image length stays within 32 bits.
constexpr uint32_t kMaxReadBytes = 1024;

// Template ids.
constexpr uint32_t kTemplateV09_0 = 0;
constexpr uint32_t kTemplateV09_1 = 1;
constexpr uint32_t kTemplateV09_24 = 24;
constexpr uint32_t kTemplateV10 = 25;

// Reads a field of at most 32 bits, least significant bit first, cut to the bits that remain.
// A cut field has no trustworthy value: it sets `bShort`, and the image is refused.
uint32_t ReadBits(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft, uint32_t& ui32BitOffset,
                  uint32_t ui32Width, bool& bShort)
{
    if (ui32Width > ui32BitsLeft)
        bShort = true;
    const uint32_t ui32Take = ui32Width < ui32BitsLeft ? ui32Width : ui32BitsLeft;
    uint32_t ui32Val = 0;
    for (uint32_t i = 0; i < ui32Take; ++i) {
        ui32Val |= static_cast<uint32_t>((*pui8Pos >> ui32BitOffset) & 1U) << i;
        if (++ui32BitOffset == 8) {
            ui32BitOffset = 0;
            ++pui8Pos;
        }
    }
    ui32BitsLeft -= ui32Take;
    return ui32Val;
}

double Ratio(double dStart, double dRatio, uint32_t ui32N)
{
    return dStart * std::pow(dRatio, static_cast<double>(ui32N));
}

double Linear(double dStart, double dStep, uint32_t ui32N)
{
    return dStart + dStep * static_cast<double>(ui32N);
}

// 1 January 1998, 00:00:00 local standard time, plus n days.
int64_t DateFromDays(uint32_t ui32Days)
{
    std::tm tmBase{};
    tmBase.tm_year = 1998 - 1900;
    tmBase.tm_mon = 0;
    tmBase.tm_mday = 1;
    tmBase.tm_isdst = 0;
    const int64_t i64Base = static_cast<int64_t>(std::mktime(&tmBase));
    return i64Base + static_cast<int64_t>(ui32Days) * 86400;
}

// 0: no letter; 1-26: 'A'-'Z'; 27-31 are not letters.
bool Letter(uint32_t ui32N, char* pcOut)
{
    if (ui32N > 26)
        return false;
    *pcOut = ui32N == 0 ? '\0' : static_cast<char>(ui32N + 64);
    return true;
}

// 0-2: X, Y, Z; 3 is not a direction.
bool Direction(uint32_t ui32N, tedsdataconst::SENSOR_DIRECTION* peOut)
{
    if (ui32N > 2)
        return false;
    *peOut = static_cast<tedsdataconst::SENSOR_DIRECTION>(ui32N + 1);
    return true;
}

bool Polarity(uint32_t ui32N)
{
    return ui32N == 0;
}

// The byte that makes the byte sum of the run from `ui32Start` on, `ui32Count` bytes long, a
// multiple of 256. An image that ends earlier has its run cut at its end.
uint8_t CheckSumOf(const uint8_t* pui8Data, uint32_t ui32Len, uint32_t ui32Start, uint32_t ui32Count)
{
    uint32_t ui32Sum = 0;
    for (uint32_t i = ui32Start; i < ui32Len && i - ui32Start < ui32Count; ++i)
        ui32Sum += pui8Data[i];
    return static_cast<uint8_t>((256U - (ui32Sum % 256U)) % 256U);
}

// The bits left after the last field, packed 8 at a time in stream order, at most 32 bytes.
template <typename TRec>
void StoreUserData(TRec& rec, const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft, uint32_t& ui32BitOffset)
{
    std::array<uint8_t, kMaxUserBytes> aUser{};
    bool bShort = false;
    for (uint32_t i = 0; i < kMaxUserBytes && ui32BitsLeft > 0; ++i)
        aUser[i] = static_cast<uint8_t>(ReadBits(pui8Pos, ui32BitsLeft, ui32BitOffset, 8, bShort));
    rec.SetUserData(aUser.data(), kMaxUserBytes);
}

}  // namespace

bool CComTedsDataElm::ConvertToTedsDataElm(uint8_t ui8Family, const uint8_t* pui8Data, uint32_t ui32Len)
{
    if (pui8Data == nullptr || ui32Len == 0)
        return false;
    Clear();
    m_ui8Family = ui8Family;

    const bool bSkipped = ui32Len > 2 && pui8Data[1] == 0xFF && pui8Data[2] == 0xFF;
    const uint32_t ui32Peek = bSkipped ? kTemplatePeekByteSkipped : kTemplatePeekByte;
    if (ui32Len < ui32Peek + 2)
        return false;
    const uint32_t ui32TemplateID =
        static_cast<uint32_t>((pui8Data[ui32Peek] >> 2) | ((pui8Data[ui32Peek + 1] & 0x03U) << 6));

    if (ui32TemplateID == kTemplateV09_0 || ui32TemplateID == kTemplateV09_1 ||
        ui32TemplateID == kTemplateV09_24) {
        m_eTedsVersion = tedsdataconst::TEDS_VERSION_V09;
        LclAllocTedsData();
        return LclConvertToTedsDataElmV09(pui8Data, ui32Len);
    }
    if (ui32TemplateID == kTemplateV10) {
        m_eTedsVersion = tedsdataconst::TEDS_VERSION_V10;
        LclAllocTedsData();
        return LclConvertToTedsDataElmV10(pui8Data, ui32Len, ui8Family == kFamilyCheckSumFirst);
    }
    return false;
}

bool CComTedsDataElm::LclConvertToTedsDataElmV09(const uint8_t* pui8Data, uint32_t ui32Len)
{
    CComTedsDataElmV09& rec = *m_pTedsDataElmV09;
    const uint8_t* pPos = pui8Data;
    uint32_t ui32Left = std::min(ui32Len, kMaxReadBytes) * 8;
    uint32_t ui32Off = 0;
    bool bShort = false;
    const auto read = [&](uint32_t ui32Width) {
        return ReadBits(pPos, ui32Left, ui32Off, ui32Width, bShort);
    };

    rec.SetCheckSum(static_cast<uint8_t>(read(8)));
    if (m_ui8Family == kFamilyCheckSumFirst) {
        // Bytes the 0.9 form leaves to the chip; fields are at most 32 bits wide.
        for (uint32_t i = 0; i < kSkippedBytes; ++i)
            (void)read(8);
    }
    const uint32_t ui32Area = static_cast<uint32_t>(pPos - pui8Data);

    rec.SetManufacturerID(read(12));
    rec.SetModelNumber(read(16));
    char cVersion = 0;
    if (!Letter(read(5), &cVersion))
        return false;
    rec.SetVersion(cVersion);
    rec.SetVersionNumber(read(6));
    rec.SetSerialNumber(read(24));
    (void)read(3);  // not used by this form
    const uint32_t ui32TemplateID = read(8);
    rec.SetTemplateID(ui32TemplateID);
    if (bShort)
        return false;

    bool bOk = false;
    if (ui32TemplateID == kTemplateV09_0)
        bOk = LclConvertToTempleteV09_0(pPos, ui32Left, ui32Off);
    else if (ui32TemplateID == kTemplateV09_1)
        bOk = LclConvertToTempleteV09_1(pPos, ui32Left, ui32Off);
    else if (ui32TemplateID == kTemplateV09_24)
        bOk = LclConvertToTempleteV09_24(pPos, ui32Left, ui32Off);
    if (!bOk)
        return false;

    StoreUserData(rec, pPos, ui32Left, ui32Off);
    m_ui8CheckSum = CheckSumOf(pui8Data, ui32Len, ui32Area, kCheckSumAreaSize);
    return true;
}

bool CComTedsDataElm::LclConvertToTempleteV09_0(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                uint32_t& ui32BitOffset)
{
    CComTedsDataElmV09& rec = *m_pTedsDataElmV09;
    bool bShort = false;
    const auto read = [&](uint32_t ui32Width) {
        return ReadBits(pui8Pos, ui32BitsLeft, ui32BitOffset, ui32Width, bShort);
    };
    rec.SetCalibration(DateFromDays(read(16)));
    rec.SetSensitivity(Ratio(1e-4, 1.0002, read(16)));
    rec.SetRefFreq(Ratio(10.0, 1.03, read(8)));
    rec.SetHighPassFc(Ratio(0.01, 1.002, read(12)));
    rec.SetSensPolarity(Polarity(read(1)));
    tedsdataconst::SENSOR_DIRECTION eDir = tedsdataconst::SENSOR_DIRECTION_NONE;
    if (!Direction(read(2), &eDir))
        return false;
    rec.SetSensDirection(eDir);
    rec.SetMeasLcationID(read(9));
    return !bShort;
}

bool CComTedsDataElm::LclConvertToTempleteV09_1(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                uint32_t& ui32BitOffset)
{
    CComTedsDataElmV09& rec = *m_pTedsDataElmV09;
    bool bShort = false;
    const auto read = [&](uint32_t ui32Width) {
        return ReadBits(pui8Pos, ui32BitsLeft, ui32BitOffset, ui32Width, bShort);
    };
    rec.SetCalibration(DateFromDays(read(16)));
    rec.SetSensitivity(Ratio(1e-4, 1.0002, read(16)));
    rec.SetRefFreq(Ratio(8.0, 1.03, read(8)));
    rec.SetHighPassFc(Ratio(0.01, 1.003, read(12)));
    rec.SetSensPolarity(Polarity(read(1)));
    rec.SetLowPassFc(Ratio(20.0, 1.003, read(12)));
    rec.SetResonanceFreq(Ratio(100.0, 1.02, read(9)));
    rec.SetQualityFactor(Ratio(0.3, 1.06, read(8)));
    rec.SetAmpSlope(Ratio(0.85, 1.02, read(7)));
    rec.SetPhaseCorrect(Linear(-3.2, 0.1, read(6)));
    rec.SetTempCoeff(Ratio(1e-6, 1.02, read(9)));
    tedsdataconst::SENSOR_DIRECTION eDir = tedsdataconst::SENSOR_DIRECTION_NONE;
    if (!Direction(read(2), &eDir))
        return false;
    rec.SetSensDirection(eDir);
    rec.SetMeasLcationID(read(9));
    return !bShort;
}

bool CComTedsDataElm::LclConvertToTempleteV09_24(const uint8_t*& pui8Pos, uint32_t& ui32BitsLeft,
                                                 uint32_t& ui32BitOffset)
{
    CComTedsDataElmV09& rec = *m_pTedsDataElmV09;
    bool bShort = false;
    const auto read = [&](uint32_t ui32Width) {
        return ReadBits(pui8Pos, ui32BitsLeft, ui32BitOffset, ui32Width, bShort);
    };
    rec.SetCalibration(DateFromDays(read(16)));
    rec.SetSensitivity(Ratio(5e-7, 1.0003, read(16)));
    rec.SetRefFreq(Ratio(8.0, 1.03, read(8)));
    rec.SetSensPolarity(Polarity(read(1)));
    rec.SetHighPassFc(Ratio(0.01, 1.003, read(12)));
    rec.SetLowPassFc(Ratio(20.0, 1.003, read(12)));
    rec.SetResonanceFreq(Ratio(100.0, 1.02, read(9)));
    rec.SetQualityFactor(Ratio(0.3, 1.06, read(7)));
    rec.SetAmpSlope(Linear(-6.3, 0.1, read(7)));
    rec.SetTempCoeff(Linear(-0.5, 0.002, read(9)));
    rec.SetRefTemp(Linear(15.0, 0.5, read(5)));
    tedsdataconst::SENSOR_DIRECTION eDir = tedsdataconst::SENSOR_DIRECTION_NONE;
    if (!Direction(read(2), &eDir))
        return false;
    rec.SetSensDirection(eDir);
    rec.SetMeasLcationID(read(11));
    return !bShort;
}

bool CComTedsDataElm::LclConvertToTedsDataElmV10(const uint8_t* pui8Data, uint32_t ui32Len,
                                                 bool bCheckSumFirst)
{
    CComTedsDataElmV10& rec = *m_pTedsDataElmV10;
    const uint8_t* pPos = pui8Data;
    uint32_t ui32Left = std::min(ui32Len, kMaxReadBytes) * 8;
    uint32_t ui32Off = 0;
    bool bShort = false;
    const auto read = [&](uint32_t ui32Width) {
        return ReadBits(pPos, ui32Left, ui32Off, ui32Width, bShort);
    };

    uint32_t ui32Area = 0;
    if (bCheckSumFirst) {
        rec.SetCheckSum(static_cast<uint8_t>(read(8)));
        ui32Area = static_cast<uint32_t>(pPos - pui8Data);
    }
    // The basic data sheet.
    rec.SetManufacturerID(read(14));
    rec.SetModelNumber(read(15));
    char cVersion = 0;
    if (!Letter(read(5), &cVersion))
        return false;
    rec.SetVersion(cVersion);
    rec.SetVersionNumber(read(6));
    rec.SetSerialNumber(read(24));
    if (!bCheckSumFirst) {
        rec.SetCheckSum(static_cast<uint8_t>(read(8)));
        ui32Area = static_cast<uint32_t>(pPos - pui8Data);
    }
    (void)read(2);  // template selector
    const uint32_t ui32TemplateID = read(8);
    rec.SetTemplateID(ui32TemplateID);
    if (bShort || ui32TemplateID != kTemplateV10)
        return false;

    // Only the accelerometer case of the template is decoded. A force sensor's data sheet
    // carries its sensitivity in a layout this decoder does not read; reporting it as decoded
    // would hand the caller a sheet without a sensitivity.
    if (read(1) != 0) {
        rec.SetSensType(tedsdataconst::SENSOR_TYPE_FORCE);
        return false;
    }
    rec.SetSensType(tedsdataconst::SENSOR_TYPE_ACC);

    const uint32_t ui32Extend = read(1);
    if (ui32Extend == 0) {
        rec.SetSensitivity(Ratio(5e-7, 1.0003, read(16)));
        rec.SetHighPassFc(Ratio(0.005, 1.06, read(8)));
    } else {
        const uint32_t ui32Default = read(2);
        if (ui32Default > 2)
            return false;
        rec.SetDefaultSens(static_cast<tedsdataconst::DEFAULT_SENSOR>(ui32Default));
        rec.SetMultiMode(read(1) == 1);
        rec.SetLowSensitivity(Ratio(5e-7, 1.0003, read(16)));
        rec.SetHighSensitivity(Ratio(5e-7, 1.0003, read(16)));
        rec.SetLowSensHighPassFc(Ratio(0.005, 1.06, read(8)));
        rec.SetHighSensHighPassFc(Ratio(0.005, 1.06, read(8)));
    }
    rec.SetExtendFunc(static_cast<tedsdataconst::EXTEND_FUNC>(ui32Extend));

    tedsdataconst::SENSOR_DIRECTION eDir = tedsdataconst::SENSOR_DIRECTION_NONE;
    if (!Direction(read(2), &eDir))
        return false;
    rec.SetSensDirection(eDir);
    rec.SetTransWeight(Ratio(0.1, 1.2, read(6)));
    rec.SetSensPolarity(Polarity(read(1)));
    const uint32_t ui32TransFunc = read(1);
    rec.SetTransFunc(static_cast<tedsdataconst::TRANS_FUNC>(ui32TransFunc));
    if (ui32TransFunc == 1) {
        rec.SetLowPassFc(Ratio(10.0, 1.1, read(7)));
        rec.SetResonanceFreq(Ratio(100.0, 1.02, read(9)));
        rec.SetQualityFactor(Ratio(0.4, 1.02, read(9)));
        rec.SetAmpSlope(Linear(-6.3, 0.1, read(7)));
        rec.SetTempCoeff(Linear(-0.8, 0.025, read(6)));
    }
    rec.SetRefFreq(Ratio(0.35, 1.035, read(8)));
    rec.SetRefTemp(Linear(15.0, 0.5, read(5)));
    rec.SetCalibration(DateFromDays(read(16)));

    // Three letters; the initials end at the first letter that is 0.
    std::string strInitial;
    bool bEnded = false;
    for (int i = 0; i < 3; ++i) {
        char cLetter = 0;
        if (!Letter(read(5), &cLetter))
            return false;
        bEnded = bEnded || cLetter == '\0';
        if (!bEnded)
            strInitial.push_back(cLetter);
    }
    rec.SetCalibInitial(strInitial);
    rec.SetCalibPeriod(read(12));
    rec.SetMeasLcationID(read(11));
    if (bShort)
        return false;

    StoreUserData(rec, pPos, ui32Left, ui32Off);
    if (bCheckSumFirst) {
        m_ui8CheckSum = CheckSumOf(pui8Data, ui32Len, ui32Area, kCheckSumAreaSize);
    } else {
        const uint32_t ui32Sum = CheckSumOf(pui8Data, ui32Len, 0, kBasicSheetSize) +
                                 CheckSumOf(pui8Data, ui32Len, ui32Area, kCheckSumAreaSize);
        m_ui8CheckSum = static_cast<uint8_t>(ui32Sum % 256U);
    }
    return true;
}
