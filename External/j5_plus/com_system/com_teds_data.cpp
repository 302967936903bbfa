#include "com_system/com_teds_data.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <algorithm>
#include <cstring>

using namespace j5_plus::com_system;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComTedsDataElmHdr::GetUserData(uint8_t* pDst, uint32_t ui32Len) const
{
    if (pDst == nullptr || ui32Len < sm_ui32UserDataSize)
        return false;
    std::memset(pDst, 0, ui32Len);
    std::memcpy(pDst, m_aUserData.data(), sm_ui32UserDataSize);
    return true;
}

void CComTedsDataElmHdr::SetUserData(const uint8_t* pSrc, uint32_t ui32Len)
{
    m_aUserData.fill(0);
    if (pSrc != nullptr)
        std::memcpy(m_aUserData.data(), pSrc, std::min(ui32Len, sm_ui32UserDataSize));
}

bool CComTedsDataElmHdr::LclHdrEqual(const CComTedsDataElmHdr& other) const
{
    return m_ui8CheckSum == other.m_ui8CheckSum && m_ui32ManufacturerID == other.m_ui32ManufacturerID &&
           m_ui32ModelNumber == other.m_ui32ModelNumber && m_cVersion == other.m_cVersion &&
           m_ui32VersionNumber == other.m_ui32VersionNumber &&
           m_ui32SerialNumber == other.m_ui32SerialNumber && m_ui32TemplateID == other.m_ui32TemplateID;
}

void CComTedsDataElmHdr::LclClearHdr()
{
    *this = CComTedsDataElmHdr();
}

bool CComTedsDataElmHdr::LclWriteHdr(CSerialData& serial) const
{
    return serial.Write(m_ui8CheckSum) && serial.Write(m_ui32ManufacturerID) &&
           serial.Write(m_ui32ModelNumber) && serial.Write(&m_cVersion, 1) &&
           serial.Write(m_ui32VersionNumber) && serial.Write(m_ui32SerialNumber) &&
           serial.Write(m_ui32TemplateID);
}

bool CComTedsDataElmHdr::LclReadHdr(CSerialData& serial)
{
    return serial.Read(&m_ui8CheckSum) && serial.Read(&m_ui32ManufacturerID) &&
           serial.Read(&m_ui32ModelNumber) && serial.Read(&m_cVersion, 1) &&
           serial.Read(&m_ui32VersionNumber) && serial.Read(&m_ui32SerialNumber) &&
           serial.Read(&m_ui32TemplateID);
}

bool CComTedsDataElmHdr::LclWriteUserData(CSerialData& serial) const
{
    return serial.Write(m_aUserData.data(), sm_ui32UserDataSize);
}

bool CComTedsDataElmHdr::LclReadUserData(CSerialData& serial)
{
    return serial.Read(m_aUserData.data(), sm_ui32UserDataSize);
}

CComTedsDataElmV09::CComTedsDataElmV09(CComTedsDataElmV09&& src) noexcept : CComTedsDataElmV09(src)
{
    src.Clear();
}

CComTedsDataElmV09& CComTedsDataElmV09::operator=(CComTedsDataElmV09&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CComTedsDataElmV09&>(src);
        src.Clear();
    }
    return *this;
}

bool CComTedsDataElmV09::operator==(const CComTedsDataElmV09& other) const
{
    if (this == &other)
        return true;
    return LclHdrEqual(other) && m_i64Calibration == other.m_i64Calibration &&
           m_dSensitivity == other.m_dSensitivity && m_dRefFreq == other.m_dRefFreq &&
           m_bSensPolarity == other.m_bSensPolarity && m_dHighPassFc == other.m_dHighPassFc &&
           m_dLowPassFc == other.m_dLowPassFc && m_dResonanceFreq == other.m_dResonanceFreq &&
           m_dQualityFactor == other.m_dQualityFactor && m_dAmpSlope == other.m_dAmpSlope &&
           m_dTempCoeff == other.m_dTempCoeff && m_dRefTemp == other.m_dRefTemp &&
           m_eSensDirection == other.m_eSensDirection && m_ui32MeasLcationID == other.m_ui32MeasLcationID &&
           m_dPhaseCorrect == other.m_dPhaseCorrect && LclUserDataEqual(other);
}

void CComTedsDataElmV09::Clear()
{
    // A copy: the move assignment clears its source through this function.
    const CComTedsDataElmV09 empty;
    *this = empty;
}

bool CComTedsDataElmV09::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        return s.Write(priv::kFormVersion) && LclWriteHdr(s) && s.Write(m_i64Calibration) &&
               s.Write(m_dSensitivity) && s.Write(m_dRefFreq) && s.Write(m_bSensPolarity) &&
               s.Write(m_dHighPassFc) && s.Write(m_dLowPassFc) && s.Write(m_dResonanceFreq) &&
               s.Write(m_dQualityFactor) && s.Write(m_dAmpSlope) && s.Write(m_dTempCoeff) &&
               s.Write(m_dRefTemp) && common::WriteEnum64(s, m_eSensDirection) &&
               s.Write(m_ui32MeasLcationID) && s.Write(m_dPhaseCorrect) && LclWriteUserData(s);
    }
    Clear();
    uint32_t ui32Version = 0;
    if (s.Read(&ui32Version) && LclReadHdr(s) && s.Read(&m_i64Calibration) && s.Read(&m_dSensitivity) &&
        s.Read(&m_dRefFreq) && s.Read(&m_bSensPolarity) && s.Read(&m_dHighPassFc) && s.Read(&m_dLowPassFc) &&
        s.Read(&m_dResonanceFreq) && s.Read(&m_dQualityFactor) && s.Read(&m_dAmpSlope) &&
        s.Read(&m_dTempCoeff) && s.Read(&m_dRefTemp) && common::ReadEnum64(s, &m_eSensDirection) &&
        s.Read(&m_ui32MeasLcationID) && s.Read(&m_dPhaseCorrect) && LclReadUserData(s))
        return true;
    Clear();
    return false;
}

CComTedsDataElmV10::CComTedsDataElmV10(CComTedsDataElmV10&& src) noexcept
{
    *this = std::move(src);
}

CComTedsDataElmV10& CComTedsDataElmV10::operator=(CComTedsDataElmV10&& src) noexcept
{
    if (this != &src) {
        // The initials are the one member that owns storage: take it over, copy the rest.
        std::string strInitial = std::move(src.m_strCalibInitial);
        src.m_strCalibInitial.clear();
        *this = static_cast<const CComTedsDataElmV10&>(src);
        m_strCalibInitial = std::move(strInitial);
        src.Clear();
    }
    return *this;
}

bool CComTedsDataElmV10::operator==(const CComTedsDataElmV10& other) const
{
    if (this == &other)
        return true;
    return LclHdrEqual(other) && m_eSensType == other.m_eSensType && m_eExtendFunc == other.m_eExtendFunc &&
           m_dSensitivity == other.m_dSensitivity && m_dHighPassFc == other.m_dHighPassFc &&
           m_eDefaultSens == other.m_eDefaultSens && m_bMultiMode == other.m_bMultiMode &&
           m_dLowSensitivity == other.m_dLowSensitivity && m_dHighSensitivity == other.m_dHighSensitivity &&
           m_dLowSensHighPassFc == other.m_dLowSensHighPassFc &&
           m_dHighSensHighPassFc == other.m_dHighSensHighPassFc &&
           m_eSensDirection == other.m_eSensDirection && m_dTransWeight == other.m_dTransWeight &&
           m_bSensPolarity == other.m_bSensPolarity && m_eTransFunc == other.m_eTransFunc &&
           m_dLowPassFc == other.m_dLowPassFc && m_dResonanceFreq == other.m_dResonanceFreq &&
           m_dQualityFactor == other.m_dQualityFactor && m_dAmpSlope == other.m_dAmpSlope &&
           m_dTempCoeff == other.m_dTempCoeff && m_dRefFreq == other.m_dRefFreq &&
           m_dRefTemp == other.m_dRefTemp && m_i64Calibration == other.m_i64Calibration &&
           m_strCalibInitial == other.m_strCalibInitial && m_ui32CalibPeriod == other.m_ui32CalibPeriod &&
           m_ui32MeasLcationID == other.m_ui32MeasLcationID && LclUserDataEqual(other);
}

void CComTedsDataElmV10::Clear()
{
    LclClearHdr();
    m_eSensType = tedsdataconst::SENSOR_TYPE_NONE;
    m_eExtendFunc = tedsdataconst::EXTEND_FUNC_STANDARD;
    m_dSensitivity = 0.0;
    m_dHighPassFc = 0.0;
    m_eDefaultSens = tedsdataconst::DEFAULT_SENSOR_0;
    m_bMultiMode = false;
    m_dLowSensitivity = 0.0;
    m_dHighSensitivity = 0.0;
    m_dLowSensHighPassFc = 0.0;
    m_dHighSensHighPassFc = 0.0;
    m_eSensDirection = tedsdataconst::SENSOR_DIRECTION_NONE;
    m_dTransWeight = 0.0;
    m_bSensPolarity = true;
    m_eTransFunc = tedsdataconst::TRANS_FUNC_NONE;
    m_dLowPassFc = 0.0;
    m_dResonanceFreq = 0.0;
    m_dQualityFactor = 0.0;
    m_dAmpSlope = 0.0;
    m_dTempCoeff = 0.0;
    m_dRefFreq = 0.0;
    m_dRefTemp = 0.0;
    m_i64Calibration = 0;
    m_strCalibInitial.clear();
    m_ui32CalibPeriod = 0;
    m_ui32MeasLcationID = 0;
}

bool CComTedsDataElmV10::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        return s.Write(priv::kFormVersion) && LclWriteHdr(s) && common::WriteEnum64(s, m_eSensType) &&
               common::WriteEnum64(s, m_eExtendFunc) && s.Write(m_dSensitivity) && s.Write(m_dHighPassFc) &&
               common::WriteEnum64(s, m_eDefaultSens) && s.Write(m_bMultiMode) &&
               s.Write(m_dLowSensitivity) && s.Write(m_dHighSensitivity) && s.Write(m_dLowSensHighPassFc) &&
               s.Write(m_dHighSensHighPassFc) && common::WriteEnum64(s, m_eSensDirection) &&
               s.Write(m_dTransWeight) && s.Write(m_bSensPolarity) && common::WriteEnum64(s, m_eTransFunc) &&
               s.Write(m_dLowPassFc) && s.Write(m_dResonanceFreq) && s.Write(m_dQualityFactor) &&
               s.Write(m_dAmpSlope) && s.Write(m_dTempCoeff) && s.Write(m_dRefFreq) && s.Write(m_dRefTemp) &&
               s.Write(m_i64Calibration) && s.Write(m_strCalibInitial) && s.Write(m_ui32CalibPeriod) &&
               s.Write(m_ui32MeasLcationID) && LclWriteUserData(s);
    }
    Clear();
    uint32_t ui32Version = 0;
    if (s.Read(&ui32Version) && LclReadHdr(s) && common::ReadEnum64(s, &m_eSensType) &&
        common::ReadEnum64(s, &m_eExtendFunc) && s.Read(&m_dSensitivity) && s.Read(&m_dHighPassFc) &&
        common::ReadEnum64(s, &m_eDefaultSens) && s.Read(&m_bMultiMode) && s.Read(&m_dLowSensitivity) &&
        s.Read(&m_dHighSensitivity) && s.Read(&m_dLowSensHighPassFc) && s.Read(&m_dHighSensHighPassFc) &&
        common::ReadEnum64(s, &m_eSensDirection) && s.Read(&m_dTransWeight) && s.Read(&m_bSensPolarity) &&
        common::ReadEnum64(s, &m_eTransFunc) && s.Read(&m_dLowPassFc) && s.Read(&m_dResonanceFreq) &&
        s.Read(&m_dQualityFactor) && s.Read(&m_dAmpSlope) && s.Read(&m_dTempCoeff) && s.Read(&m_dRefFreq) &&
        s.Read(&m_dRefTemp) && s.Read(&m_i64Calibration) && s.Read(&m_strCalibInitial) &&
        s.Read(&m_ui32CalibPeriod) && s.Read(&m_ui32MeasLcationID) && LclReadUserData(s))
        return true;
    Clear();
    return false;
}

CComTedsDataElm::CComTedsDataElm(const CComTedsDataElm& src)
    : m_i32ModuleID(src.m_i32ModuleID), m_i32ChNo(src.m_i32ChNo), m_eTedsVersion(src.m_eTedsVersion),
      m_ui8CheckSum(src.m_ui8CheckSum), m_ui8Family(src.m_ui8Family)
{
    if (src.m_pTedsDataElmV09)
        m_pTedsDataElmV09 = std::make_unique<CComTedsDataElmV09>(*src.m_pTedsDataElmV09);
    if (src.m_pTedsDataElmV10)
        m_pTedsDataElmV10 = std::make_unique<CComTedsDataElmV10>(*src.m_pTedsDataElmV10);
}

CComTedsDataElm& CComTedsDataElm::operator=(const CComTedsDataElm& src)
{
    if (this != &src) {
        CComTedsDataElm copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CComTedsDataElm::CComTedsDataElm(CComTedsDataElm&& src) noexcept
{
    *this = std::move(src);
}

CComTedsDataElm& CComTedsDataElm::operator=(CComTedsDataElm&& src) noexcept
{
    if (this != &src) {
        m_i32ModuleID = src.m_i32ModuleID;
        m_i32ChNo = src.m_i32ChNo;
        m_eTedsVersion = src.m_eTedsVersion;
        m_pTedsDataElmV09 = std::move(src.m_pTedsDataElmV09);
        m_pTedsDataElmV10 = std::move(src.m_pTedsDataElmV10);
        m_ui8CheckSum = src.m_ui8CheckSum;
        m_ui8Family = src.m_ui8Family;
        src.Clear();
    }
    return *this;
}

CComTedsDataElm::~CComTedsDataElm() = default;

bool CComTedsDataElm::operator==(const CComTedsDataElm& other) const
{
    if (this == &other)
        return true;
    if (m_i32ModuleID != other.m_i32ModuleID || m_i32ChNo != other.m_i32ChNo ||
        m_eTedsVersion != other.m_eTedsVersion || m_ui8CheckSum != other.m_ui8CheckSum ||
        m_ui8Family != other.m_ui8Family)
        return false;
    if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V09)
        return m_pTedsDataElmV09 && other.m_pTedsDataElmV09 && *m_pTedsDataElmV09 == *other.m_pTedsDataElmV09;
    if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V10)
        return m_pTedsDataElmV10 && other.m_pTedsDataElmV10 && *m_pTedsDataElmV10 == *other.m_pTedsDataElmV10;
    return true;
}

void CComTedsDataElm::Clear()
{
    m_i32ModuleID = -1;
    m_i32ChNo = -1;
    m_eTedsVersion = tedsdataconst::TEDS_VERSION_NONE;
    m_pTedsDataElmV09.reset();
    m_pTedsDataElmV10.reset();
    m_ui8CheckSum = 0;
    m_ui8Family = 0;
}

bool CComTedsDataElm::SetTedsVersion(tedsdataconst::TEDS_VERSION eVersion)
{
    m_eTedsVersion = eVersion;
    LclAllocTedsData();
    return m_pTedsDataElmV09 || m_pTedsDataElmV10;
}

const CComTedsDataElmV09& CComTedsDataElm::GetTedsDataElmV09() const
{
    static const CComTedsDataElmV09 kEmpty;
    return m_pTedsDataElmV09 ? *m_pTedsDataElmV09 : kEmpty;
}

const CComTedsDataElmV10& CComTedsDataElm::GetTedsDataElmV10() const
{
    static const CComTedsDataElmV10 kEmpty;
    return m_pTedsDataElmV10 ? *m_pTedsDataElmV10 : kEmpty;
}

bool CComTedsDataElm::SetTedsDataElmV09(const CComTedsDataElmV09& rec)
{
    if (m_eTedsVersion != tedsdataconst::TEDS_VERSION_V09 || !m_pTedsDataElmV09)
        return false;
    *m_pTedsDataElmV09 = rec;
    return true;
}

bool CComTedsDataElm::SetTedsDataElmV10(const CComTedsDataElmV10& rec)
{
    if (m_eTedsVersion != tedsdataconst::TEDS_VERSION_V10 || !m_pTedsDataElmV10)
        return false;
    *m_pTedsDataElmV10 = rec;
    return true;
}

double CComTedsDataElm::GetSensitivity() const
{
    if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V09 && m_pTedsDataElmV09)
        return m_pTedsDataElmV09->GetSensitivity();
    if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V10 && m_pTedsDataElmV10)
        return m_pTedsDataElmV10->GetSensitivity();
    return 0.0;
}

void CComTedsDataElm::LclAllocTedsData()
{
    m_pTedsDataElmV09.reset();
    m_pTedsDataElmV10.reset();
    if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V09)
        m_pTedsDataElmV09 = std::make_unique<CComTedsDataElmV09>();
    else if (m_eTedsVersion == tedsdataconst::TEDS_VERSION_V10)
        m_pTedsDataElmV10 = std::make_unique<CComTedsDataElmV10>();
}

bool CComTedsDataElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(priv::kFormVersion) || !s.Write(m_i32ModuleID) || !s.Write(m_i32ChNo) ||
            !common::WriteEnum64(s, m_eTedsVersion))
            return false;
        bool bBody = false;
        switch (m_eTedsVersion) {
        case tedsdataconst::TEDS_VERSION_NONE:
            bBody = true;
            break;
        case tedsdataconst::TEDS_VERSION_V09:
            bBody = m_pTedsDataElmV09 && m_pTedsDataElmV09->Serialize(pSerial);
            break;
        case tedsdataconst::TEDS_VERSION_V10:
            bBody = m_pTedsDataElmV10 && m_pTedsDataElmV10->Serialize(pSerial);
            break;
        }
        return bBody && s.Write(m_ui8CheckSum) && s.Write(m_ui8Family);
    }
    Clear();
    const auto fail = [this] {
        Clear();
        return false;
    };
    uint32_t ui32Version = 0;
    if (!s.Read(&ui32Version) || !s.Read(&m_i32ModuleID) || !s.Read(&m_i32ChNo) ||
        !common::ReadEnum64(s, &m_eTedsVersion))
        return fail();
    if (m_eTedsVersion != tedsdataconst::TEDS_VERSION_NONE &&
        m_eTedsVersion != tedsdataconst::TEDS_VERSION_V09 &&
        m_eTedsVersion != tedsdataconst::TEDS_VERSION_V10)
        return fail();
    LclAllocTedsData();
    if (m_pTedsDataElmV09 && !m_pTedsDataElmV09->Serialize(pSerial))
        return fail();
    if (m_pTedsDataElmV10 && !m_pTedsDataElmV10->Serialize(pSerial))
        return fail();
    if (!s.Read(&m_ui8CheckSum) || !s.Read(&m_ui8Family))
        return fail();
    return true;
}

bool CComTedsDataInfo::operator==(const CComTedsDataInfo& other) const
{
    return this == &other || m_lstElm == other.m_lstElm;
}

bool CComTedsDataInfo::Insert(uint64_t ui64Index, const CComTedsDataElm& elm)
{
    return priv::InsertAt(m_lstElm, ui64Index, elm);
}

bool CComTedsDataInfo::Change(uint64_t ui64Index, const CComTedsDataElm& elm)
{
    return priv::ChangeAt(m_lstElm, ui64Index, elm);
}

const CComTedsDataElm& CComTedsDataInfo::GetElmByIndex(uint64_t ui64Index) const
{
    return priv::ElmAt(m_lstElm, ui64Index);
}

CComTedsDataElm& CComTedsDataInfo::GetElmByIndex(uint64_t ui64Index)
{
    return priv::ElmAt(m_lstElm, ui64Index);
}

bool CComTedsDataInfo::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(priv::kFormVersion) && priv::WriteList(m_lstElm, pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && priv::ReadList(m_lstElm, pSerial, priv::kTedsElmMinSize))
        return true;
    Clear();
    return false;
}
