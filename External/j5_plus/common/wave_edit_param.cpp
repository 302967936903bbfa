#include "common/wave_edit_param.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <cstdint>
#include <utility>

namespace {

constexpr uint32_t kVersion = 1;

// Reading: the record starts from its defaults and returns to them when any part fails.
template <typename TRec, typename FnRead>
bool ReadCleared(TRec& rec, FnRead&& fnRead)
{
    rec.Clear();
    if (fnRead())
        return true;
    rec.Clear();
    return false;
}

}  // namespace

j5_plus::common::CWaveEditParamCalc::CWaveEditParamCalc(CWaveEditParamCalc&& src) noexcept
    : CWaveEditParamCalc(static_cast<const CWaveEditParamCalc&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamCalc&
j5_plus::common::CWaveEditParamCalc::operator=(CWaveEditParamCalc&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamCalc&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamCalc::~CWaveEditParamCalc() = default;

bool j5_plus::common::CWaveEditParamCalc::operator==(const CWaveEditParamCalc& other) const
{
    return this == &other || (m_eCalcMode == other.m_eCalcMode && m_eAssignType == other.m_eAssignType &&
                              m_dValue == other.m_dValue && m_dRegionBeg == other.m_dRegionBeg &&
                              m_dRegionEnd == other.m_dRegionEnd);
}

void j5_plus::common::CWaveEditParamCalc::Clear()
{
    m_eCalcMode = static_cast<CMatEdit::CALC_MODE>(0);
    m_eAssignType = static_cast<ASSIGN_TYPE>(0);
    m_dValue = 0.0;
    m_dRegionBeg = 0.0;
    m_dRegionEnd = 0.0;
}

bool j5_plus::common::CWaveEditParamCalc::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize())
        return s.Write(kVersion) && WriteEnum64(s, m_eCalcMode) && WriteEnum64(s, m_eAssignType) &&
               s.Write(m_dValue) && s.Write(m_dRegionBeg) && s.Write(m_dRegionEnd);
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        return s.Read(&ui32Version) && ReadEnum64(s, &m_eCalcMode) && ReadEnum64(s, &m_eAssignType) &&
               s.Read(&m_dValue) && s.Read(&m_dRegionBeg) && s.Read(&m_dRegionEnd);
    });
}

j5_plus::common::CWaveEditParamDataPoint::CWaveEditParamDataPoint(CWaveEditParamDataPoint&& src) noexcept
    : CWaveEditParamDataPoint(static_cast<const CWaveEditParamDataPoint&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamDataPoint&
j5_plus::common::CWaveEditParamDataPoint::operator=(CWaveEditParamDataPoint&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamDataPoint&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamDataPoint::~CWaveEditParamDataPoint() = default;

bool j5_plus::common::CWaveEditParamDataPoint::operator==(const CWaveEditParamDataPoint& other) const
{
    return this == &other || (m_eChangeType == other.m_eChangeType && m_eDataPos == other.m_eDataPos &&
                              m_ui32NewNsamp == other.m_ui32NewNsamp && m_dRegionBeg == other.m_dRegionBeg &&
                              m_dRegionEnd == other.m_dRegionEnd);
}

void j5_plus::common::CWaveEditParamDataPoint::Clear()
{
    m_eChangeType = static_cast<CHANGE_TYPE>(0);
    m_eDataPos = static_cast<CMatEdit::DATA_POS>(0);
    m_ui32NewNsamp = 0;
    m_dRegionBeg = 0.0;
    m_dRegionEnd = 0.0;
}

bool j5_plus::common::CWaveEditParamDataPoint::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(kVersion) || !WriteEnum64(s, m_eChangeType))
            return false;
        switch (m_eChangeType) {
        case CHANGE_NSAMP:
            return WriteEnum64(s, m_eDataPos) && s.Write(m_ui32NewNsamp);
        case CHANGE_CUT:
        case CHANGE_EXTRACT:
            return s.Write(m_dRegionBeg) && s.Write(m_dRegionEnd);
        default:
            return false;
        }
    }
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        if (!s.Read(&ui32Version) || !ReadEnum64(s, &m_eChangeType))
            return false;
        switch (m_eChangeType) {
        case CHANGE_NSAMP:
            return ReadEnum64(s, &m_eDataPos) && s.Read(&m_ui32NewNsamp);
        case CHANGE_CUT:
        case CHANGE_EXTRACT:
            return s.Read(&m_dRegionBeg) && s.Read(&m_dRegionEnd);
        default:
            return false;
        }
    });
}

j5_plus::common::CWaveEditParamFreq::CWaveEditParamFreq(CWaveEditParamFreq&& src) noexcept
    : CWaveEditParamFreq(static_cast<const CWaveEditParamFreq&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamFreq&
j5_plus::common::CWaveEditParamFreq::operator=(CWaveEditParamFreq&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamFreq&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamFreq::~CWaveEditParamFreq() = default;

bool j5_plus::common::CWaveEditParamFreq::operator==(const CWaveEditParamFreq& other) const
{
    return this == &other || (m_dNewFsamp == other.m_dNewFsamp &&
                              m_dSignalFreqRat == other.m_dSignalFreqRat && m_bFilter == other.m_bFilter);
}

void j5_plus::common::CWaveEditParamFreq::Clear()
{
    m_dNewFsamp = 0.0;
    m_dSignalFreqRat = 0.0;
    m_bFilter = false;
}

bool j5_plus::common::CWaveEditParamFreq::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize())
        return s.Write(kVersion) && s.Write(m_dNewFsamp) && s.Write(m_dSignalFreqRat) && s.Write(m_bFilter);
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        return s.Read(&ui32Version) && s.Read(&m_dNewFsamp) && s.Read(&m_dSignalFreqRat) &&
               s.Read(&m_bFilter);
    });
}

j5_plus::common::CWaveEditParamClipping::CWaveEditParamClipping(CWaveEditParamClipping&& src) noexcept
    : CWaveEditParamClipping(static_cast<const CWaveEditParamClipping&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamClipping&
j5_plus::common::CWaveEditParamClipping::operator=(CWaveEditParamClipping&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamClipping&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamClipping::~CWaveEditParamClipping() = default;

bool j5_plus::common::CWaveEditParamClipping::operator==(const CWaveEditParamClipping& other) const
{
    return this == &other || (m_eClippingType == other.m_eClippingType && m_dLevel == other.m_dLevel &&
                              m_eHalfHanningDirect == other.m_eHalfHanningDirect &&
                              m_bSmooth == other.m_bSmooth && m_dRegionBeg == other.m_dRegionBeg &&
                              m_dRegionEnd == other.m_dRegionEnd && m_dWidth == other.m_dWidth);
}

void j5_plus::common::CWaveEditParamClipping::Clear()
{
    m_eClippingType = static_cast<CLIPPING_TYPE>(0);
    m_dLevel = 0.0;
    m_eHalfHanningDirect = static_cast<CMatEdit::HALFHANNING_DIRECT>(0);
    m_bSmooth = false;
    m_dRegionBeg = 0.0;
    m_dRegionEnd = 0.0;
    m_dWidth = 0.0;
}

bool j5_plus::common::CWaveEditParamClipping::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(kVersion) || !WriteEnum64(s, m_eClippingType) || !s.Write(m_dLevel))
            return false;
        switch (m_eClippingType) {
        case CLIPPING_EDGE:
            return s.Write(m_dWidth);
        case CLIPPING_HANNING:
            return s.Write(m_dRegionBeg) && s.Write(m_dRegionEnd);
        case CLIPPING_INV_HANNING:
        case CLIPPING_HALF_HANNING:
            return WriteEnum64(s, m_eHalfHanningDirect) && s.Write(m_dRegionBeg) && s.Write(m_dRegionEnd);
        case CLIPPING_CLIP:
            return s.Write(m_bSmooth) && s.Write(m_dRegionBeg) && s.Write(m_dRegionEnd);
        default:
            return false;
        }
    }
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        if (!s.Read(&ui32Version) || !ReadEnum64(s, &m_eClippingType) || !s.Read(&m_dLevel))
            return false;
        switch (m_eClippingType) {
        case CLIPPING_EDGE:
            return s.Read(&m_dWidth);
        case CLIPPING_HANNING:
            return s.Read(&m_dRegionBeg) && s.Read(&m_dRegionEnd);
        case CLIPPING_INV_HANNING:
        case CLIPPING_HALF_HANNING:
            return ReadEnum64(s, &m_eHalfHanningDirect) && s.Read(&m_dRegionBeg) && s.Read(&m_dRegionEnd);
        case CLIPPING_CLIP:
            return s.Read(&m_bSmooth) && s.Read(&m_dRegionBeg) && s.Read(&m_dRegionEnd);
        default:
            return false;
        }
    });
}

j5_plus::common::CWaveEditParamFilterData::CWaveEditParamFilterData(CWaveEditParamFilterData&& src) noexcept
    : CWaveEditParamFilterData(static_cast<const CWaveEditParamFilterData&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamFilterData&
j5_plus::common::CWaveEditParamFilterData::operator=(CWaveEditParamFilterData&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamFilterData&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamFilterData::~CWaveEditParamFilterData() = default;

bool j5_plus::common::CWaveEditParamFilterData::operator==(const CWaveEditParamFilterData& other) const
{
    return this == &other ||
           (m_eFilterAttr == other.m_eFilterAttr && m_ui32Nline == other.m_ui32Nline &&
            m_dFc == other.m_dFc && m_ui32Order == other.m_ui32Order && m_dSlope == other.m_dSlope);
}

void j5_plus::common::CWaveEditParamFilterData::Clear()
{
    m_eFilterAttr = static_cast<CMatEdit::FILTER_ATTR>(0);
    m_ui32Nline = 0;
    m_dFc = 0.0;
    m_ui32Order = 0;
    m_dSlope = 0.0;
}

bool j5_plus::common::CWaveEditParamFilterData::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(kVersion) || !WriteEnum64(s, m_eFilterAttr) || !s.Write(m_ui32Nline) || !s.Write(m_dFc))
            return false;
        switch (m_eFilterAttr) {
        case CMatEdit::FILTER_BUTTERWORTH:
            return s.Write(m_ui32Order);
        case CMatEdit::FILTER_LINEAR_PHASE:
            return s.Write(m_dSlope);
        case CMatEdit::FILTER_TRUNCATE:
            return true;
        default:
            return false;
        }
    }
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        if (!s.Read(&ui32Version) || !ReadEnum64(s, &m_eFilterAttr) || !s.Read(&m_ui32Nline) ||
            !s.Read(&m_dFc))
            return false;
        switch (m_eFilterAttr) {
        case CMatEdit::FILTER_BUTTERWORTH:
            return s.Read(&m_ui32Order);
        case CMatEdit::FILTER_LINEAR_PHASE:
            return s.Read(&m_dSlope);
        case CMatEdit::FILTER_TRUNCATE:
            return true;
        default:
            return false;
        }
    });
}

j5_plus::common::CWaveEditParamFilter::CWaveEditParamFilter(CWaveEditParamFilter&& src) noexcept
    : m_bLoPass(src.m_bLoPass), m_loPass(std::move(src.m_loPass)), m_bHiPass(src.m_bHiPass),
      m_hiPass(std::move(src.m_hiPass))
{
    src.m_bLoPass = false;
    src.m_bHiPass = false;
}

j5_plus::common::CWaveEditParamFilter&
j5_plus::common::CWaveEditParamFilter::operator=(CWaveEditParamFilter&& src) noexcept
{
    if (this != &src) {
        m_bLoPass = src.m_bLoPass;
        m_loPass = std::move(src.m_loPass);
        m_bHiPass = src.m_bHiPass;
        m_hiPass = std::move(src.m_hiPass);
        src.m_bLoPass = false;
        src.m_bHiPass = false;
    }
    return *this;
}

j5_plus::common::CWaveEditParamFilter::~CWaveEditParamFilter() = default;

bool j5_plus::common::CWaveEditParamFilter::operator==(const CWaveEditParamFilter& other) const
{
    return this == &other || (m_bLoPass == other.m_bLoPass && m_loPass == other.m_loPass &&
                              m_bHiPass == other.m_bHiPass && m_hiPass == other.m_hiPass);
}

void j5_plus::common::CWaveEditParamFilter::Clear()
{
    m_bLoPass = false;
    m_loPass.Clear();
    m_bHiPass = false;
    m_hiPass.Clear();
}

void j5_plus::common::CWaveEditParamFilter::SetLoPassFilter(const CWaveEditParamFilterData* pFilter)
{
    m_bLoPass = pFilter != nullptr;
    if (pFilter != nullptr)
        m_loPass = *pFilter;
    else
        m_loPass.Clear();
}

void j5_plus::common::CWaveEditParamFilter::SetHiPassFilter(const CWaveEditParamFilterData* pFilter)
{
    m_bHiPass = pFilter != nullptr;
    if (pFilter != nullptr)
        m_hiPass = *pFilter;
    else
        m_hiPass.Clear();
}

bool j5_plus::common::CWaveEditParamFilter::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize())
        return s.Write(kVersion) && s.Write(m_bLoPass) && (!m_bLoPass || m_loPass.Serialize(&s)) &&
               s.Write(m_bHiPass) && (!m_bHiPass || m_hiPass.Serialize(&s));
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        return s.Read(&ui32Version) && s.Read(&m_bLoPass) && (!m_bLoPass || m_loPass.Serialize(&s)) &&
               s.Read(&m_bHiPass) && (!m_bHiPass || m_hiPass.Serialize(&s));
    });
}

j5_plus::common::CWaveEditParamAddComp::CWaveEditParamAddComp(CWaveEditParamAddComp&& src) noexcept
    : CWaveEditParamAddComp(static_cast<const CWaveEditParamAddComp&>(src))
{
    src.Clear();
}

j5_plus::common::CWaveEditParamAddComp&
j5_plus::common::CWaveEditParamAddComp::operator=(CWaveEditParamAddComp&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CWaveEditParamAddComp&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::common::CWaveEditParamAddComp::~CWaveEditParamAddComp() = default;

bool j5_plus::common::CWaveEditParamAddComp::operator==(const CWaveEditParamAddComp& other) const
{
    return this == &other ||
           (m_dFsamp == other.m_dFsamp && m_eCompType == other.m_eCompType &&
            m_ui32OptBegPos == other.m_ui32OptBegPos && m_ui32OptEndPos == other.m_ui32OptEndPos &&
            m_dOptDispMax == other.m_dOptDispMax && m_bMunual == other.m_bMunual &&
            m_ui32PreZeroPoint == other.m_ui32PreZeroPoint && m_ui32HalfBegPos == other.m_ui32HalfBegPos &&
            m_ui32Width == other.m_ui32Width && m_dLevel == other.m_dLevel &&
            m_dHalfDispMax == other.m_dHalfDispMax);
}

void j5_plus::common::CWaveEditParamAddComp::Clear()
{
    m_dFsamp = 0.0;
    m_eCompType = static_cast<COMP_TYPE>(0);
    m_ui32OptBegPos = 0;
    m_ui32OptEndPos = 0;
    m_dOptDispMax = 0.0;
    m_bMunual = false;
    m_ui32PreZeroPoint = 0;
    m_ui32HalfBegPos = 0;
    m_ui32Width = 0;
    m_dLevel = 0.0;
    m_dHalfDispMax = 0.0;
}

bool j5_plus::common::CWaveEditParamAddComp::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    if (!s.IsFinalize()) {
        if (!s.Write(kVersion) || !s.Write(m_dFsamp) || !WriteEnum64(s, m_eCompType))
            return false;
        switch (m_eCompType) {
        case COMP_OPTIMIZE:
            return s.Write(m_ui32OptBegPos) && s.Write(m_ui32OptEndPos) && s.Write(m_dOptDispMax);
        case COMP_HALF_SINE:
            return s.Write(m_bMunual) && s.Write(m_ui32PreZeroPoint) && s.Write(m_ui32HalfBegPos) &&
                   s.Write(m_ui32Width) && s.Write(m_dLevel) && s.Write(m_dHalfDispMax);
        default:
            return false;
        }
    }
    return ReadCleared(*this, [&] {
        uint32_t ui32Version = 0;
        if (!s.Read(&ui32Version) || !s.Read(&m_dFsamp) || !ReadEnum64(s, &m_eCompType))
            return false;
        switch (m_eCompType) {
        case COMP_OPTIMIZE:
            return s.Read(&m_ui32OptBegPos) && s.Read(&m_ui32OptEndPos) && s.Read(&m_dOptDispMax);
        case COMP_HALF_SINE:
            return s.Read(&m_bMunual) && s.Read(&m_ui32PreZeroPoint) && s.Read(&m_ui32HalfBegPos) &&
                   s.Read(&m_ui32Width) && s.Read(&m_dLevel) && s.Read(&m_dHalfDispMax);
        default:
            return false;
        }
    });
}
