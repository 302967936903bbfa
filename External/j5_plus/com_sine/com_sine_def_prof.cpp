#include "com_sine/com_sine_def_prof.h"

#include "com_sine/com_sine_list_private.h"
#include "common/mat_basic.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <cmath>
#include <limits>
#include <utility>

using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::common::CMatBasic;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

// Breakpoint frequencies closer than this ratio count as the same frequency.
constexpr double kFreqRatio = 1e-5;

// Version, end mark, frequency, quantity, level and slope flag: the wire size of one breakpoint.
constexpr uint64_t kBpWireSize = 4 + 1 + 8 + 8 + 8 + 1;

bool IsLogLevel(CComSineDefProf::LOGLIN_TYPE eType)
{
    return eType == CComSineDefProf::LOGLIN_TYPE_LOG_LOG || eType == CComSineDefProf::LOGLIN_TYPE_LIN_LOG;
}

}  // namespace

// --- CComSineDefProfBp ---

CComSineDefProfBp::~CComSineDefProfBp() = default;

bool CComSineDefProfBp::operator==(const CComSineDefProfBp& other) const
{
    return this == &other ||
           (m_bEndBp == other.m_bEndBp && m_dBpFreq == other.m_dBpFreq && m_eSelAVD == other.m_eSelAVD &&
            m_dBpLevel == other.m_dBpLevel && m_bSlope == other.m_bSlope);
}

void CComSineDefProfBp::Clear()
{
    *this = CComSineDefProfBp();
}

bool CComSineDefProfBp::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_bEndBp) && pSerial->Write(m_dBpFreq) &&
               common::WriteEnum64(*pSerial, m_eSelAVD) && pSerial->Write(m_dBpLevel) &&
               pSerial->Write(m_bSlope);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_bEndBp) && pSerial->Read(&m_dBpFreq) &&
        common::ReadEnum64(*pSerial, &m_eSelAVD) && pSerial->Read(&m_dBpLevel) && pSerial->Read(&m_bSlope))
        return true;
    Clear();
    return false;
}

// --- CComSineDefProf ---

CComSineDefProf::CComSineDefProf() = default;
CComSineDefProf::CComSineDefProf(const CComSineDefProf& src) = default;

CComSineDefProf::CComSineDefProf(CComSineDefProf&& src) noexcept
    : m_eProfType(src.m_eProfType), m_bDrive(src.m_bDrive), m_vctDefProfBp(std::move(src.m_vctDefProfBp)),
      m_bAccSpecify(src.m_bAccSpecify), m_bVelSpecify(src.m_bVelSpecify), m_bDispSpecify(src.m_bDispSpecify),
      m_bConstant(src.m_bConstant), m_eSlopeUnit(src.m_eSlopeUnit), m_eLogLinType(src.m_eLogLinType),
      m_strMeasPath(std::move(src.m_strMeasPath)), m_dataEditLog(std::move(src.m_dataEditLog))
{
    src.Clear();
}

CComSineDefProf& CComSineDefProf::operator=(const CComSineDefProf& src)
{
    if (this != &src) {
        m_eProfType = src.m_eProfType;
        m_bDrive = src.m_bDrive;
        m_vctDefProfBp = src.m_vctDefProfBp;
        m_bAccSpecify = src.m_bAccSpecify;
        m_bVelSpecify = src.m_bVelSpecify;
        m_bDispSpecify = src.m_bDispSpecify;
        m_bConstant = src.m_bConstant;
        m_eSlopeUnit = src.m_eSlopeUnit;
        m_eLogLinType = src.m_eLogLinType;
        m_strMeasPath = src.m_strMeasPath;
        m_dataEditLog = src.m_dataEditLog;
    }
    return *this;
}

CComSineDefProf& CComSineDefProf::operator=(CComSineDefProf&& src) noexcept
{
    if (this != &src) {
        m_eProfType = src.m_eProfType;
        m_bDrive = src.m_bDrive;
        m_vctDefProfBp = std::move(src.m_vctDefProfBp);
        m_bAccSpecify = src.m_bAccSpecify;
        m_bVelSpecify = src.m_bVelSpecify;
        m_bDispSpecify = src.m_bDispSpecify;
        m_bConstant = src.m_bConstant;
        m_eSlopeUnit = src.m_eSlopeUnit;
        m_eLogLinType = src.m_eLogLinType;
        m_strMeasPath = std::move(src.m_strMeasPath);
        m_dataEditLog = std::move(src.m_dataEditLog);
        src.Clear();
    }
    return *this;
}

CComSineDefProf::~CComSineDefProf() = default;

bool CComSineDefProf::operator==(const CComSineDefProf& other) const
{
    return this == &other ||
           (m_eProfType == other.m_eProfType && m_bDrive == other.m_bDrive &&
            m_bAccSpecify == other.m_bAccSpecify && m_bVelSpecify == other.m_bVelSpecify &&
            m_bDispSpecify == other.m_bDispSpecify && m_bConstant == other.m_bConstant &&
            m_eSlopeUnit == other.m_eSlopeUnit && m_eLogLinType == other.m_eLogLinType &&
            m_strMeasPath == other.m_strMeasPath && !(m_dataEditLog != other.m_dataEditLog) &&
            m_vctDefProfBp == other.m_vctDefProfBp);
}

void CComSineDefProf::Clear()
{
    m_eProfType = PROF_TYPE_NONE;
    m_bDrive = false;
    m_vctDefProfBp.clear();
    m_bAccSpecify = false;
    m_bVelSpecify = false;
    m_bDispSpecify = false;
    m_bConstant = false;
    m_eSlopeUnit = com_def::comdefconst::SLOPE_UNIT_NONE;
    m_eLogLinType = LOGLIN_TYPE_NONE;
    m_strMeasPath.clear();
    m_dataEditLog.Clear();
}

bool CComSineDefProf::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (pSerial->IsFinalize()) {
        Clear();
        if (LclRead(*pSerial))
            return true;
        Clear();
        return false;
    }
    if (!pSerial->Write(kVersion) || !common::WriteEnum64(*pSerial, m_eProfType) ||
        !pSerial->Write(m_bDrive) || !pSerial->Write(static_cast<uint64_t>(m_vctDefProfBp.size())))
        return false;
    for (CComSineDefProfBp& bp : m_vctDefProfBp)
        if (!bp.Serialize(pSerial))
            return false;
    return pSerial->Write(m_bAccSpecify) && pSerial->Write(m_bVelSpecify) && pSerial->Write(m_bDispSpecify) &&
           pSerial->Write(m_bConstant) && common::WriteEnum64(*pSerial, m_eSlopeUnit) &&
           common::WriteEnum64(*pSerial, m_eLogLinType) && pSerial->Write(m_strMeasPath) &&
           m_dataEditLog.Serialize(pSerial);
}

bool CComSineDefProf::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    uint64_t ui64Num = 0;
    if (!serial.Read(&ui32Version) || !common::ReadEnum64(serial, &m_eProfType) || !serial.Read(&m_bDrive) ||
        !serial.Read(&ui64Num))
        return false;
    // The count comes from outside: it must fit the bytes that remain before anything is reserved.
    if (ui64Num > serial.GetRemainSize() / kBpWireSize)
        return false;
    m_vctDefProfBp.reserve(ui64Num);
    for (uint64_t i = 0; i < ui64Num; ++i) {
        CComSineDefProfBp bp;
        if (!bp.Serialize(&serial))
            return false;
        m_vctDefProfBp.push_back(bp);
    }
    return serial.Read(&m_bAccSpecify) && serial.Read(&m_bVelSpecify) && serial.Read(&m_bDispSpecify) &&
           serial.Read(&m_bConstant) && common::ReadEnum64(serial, &m_eSlopeUnit) &&
           common::ReadEnum64(serial, &m_eLogLinType) && serial.Read(&m_strMeasPath) &&
           m_dataEditLog.Serialize(&serial);
}

void CComSineDefProf::SetDefProfBpList(const std::vector<CComSineDefProfBp>& vctBp)
{
    if (&vctBp != &m_vctDefProfBp)
        m_vctDefProfBp = vctBp;
}

void CComSineDefProf::Add(const CComSineDefProfBp& bp)
{
    m_vctDefProfBp.push_back(bp);
}

void CComSineDefProf::Add(CComSineDefProfBp&& bp)
{
    m_vctDefProfBp.push_back(std::move(bp));
}

bool CComSineDefProf::Insert(uint64_t ui64Index, const CComSineDefProfBp& bp)
{
    return Insert(ui64Index, CComSineDefProfBp(bp));
}

bool CComSineDefProf::Insert(uint64_t ui64Index, CComSineDefProfBp&& bp)
{
    return list_private::InsertAt(m_vctDefProfBp, ui64Index, std::move(bp));
}

bool CComSineDefProf::Change(uint64_t ui64Index, const CComSineDefProfBp& bp)
{
    return list_private::ChangeAt(m_vctDefProfBp, ui64Index, bp);
}

bool CComSineDefProf::DeleteElmByIndex(uint64_t ui64Index)
{
    return list_private::EraseAt(m_vctDefProfBp, ui64Index);
}

void CComSineDefProf::DeleteAll()
{
    m_vctDefProfBp.clear();
}

bool CComSineDefProf::GetElmByIndex(uint64_t ui64Index, CComSineDefProfBp* pBp) const
{
    return list_private::CopyAt(m_vctDefProfBp, ui64Index, pBp);
}

void CComSineDefProf::GetMaxMinFreq(double* pdFreqLow, double* pdFreqHigh) const
{
    double dLow = std::numeric_limits<double>::max();
    double dHigh = 0.0;
    for (const CComSineDefProfBp& bp : m_vctDefProfBp) {
        const double f = bp.GetBpFreq();
        if (!(f >= 0.0))  // negative frequencies (and NaN) take no part
            continue;
        if (f > dHigh)
            dHigh = f;
        if (f < dLow)
            dLow = f;
    }
    if (pdFreqLow != nullptr)
        *pdFreqLow = dLow;
    if (pdFreqHigh != nullptr)
        *pdFreqHigh = dHigh;
}

int64_t CComSineDefProf::GetElmIndexBySelAVD(common::CUnitCtrl::DIM_CODE eDim, uint64_t ui64Start) const
{
    for (uint64_t i = ui64Start; i < m_vctDefProfBp.size(); ++i)
        if (m_vctDefProfBp[i].GetSelAVD() == eDim)
            return static_cast<int64_t>(i);
    return -1;
}

bool CComSineDefProf::GetSlopeAndIntercept(double dFreqA, double dFreqB, double dLevelA, double dLevelB,
                                           double* pdSlope, double* pdIntercept) const
{
    if (pdSlope == nullptr || pdIntercept == nullptr)
        return false;
    if (CMatBasic::DoubleCmpByRatio(dFreqA, dFreqB, kFreqRatio) >= 0)
        return false;
    if (dLevelA < 0.0 || dLevelB < 0.0 || dFreqA <= 0.0 || dFreqB <= 0.0)
        return false;
    // A level of 0 has no logarithm: the line would come out infinite and every level on it NaN.
    if (IsLogLevel(m_eLogLinType) && (dLevelA == 0.0 || dLevelB == 0.0))
        return false;
    double dSlope = 0.0;
    double dIntercept = 0.0;
    switch (m_eLogLinType) {
    case LOGLIN_TYPE_LOG_LOG:
        dSlope = std::log(dLevelB / dLevelA) / std::log(dFreqB / dFreqA);
        dIntercept = std::log(dLevelA);
        break;
    case LOGLIN_TYPE_LOG_LIN:
        dSlope = (dLevelB - dLevelA) / std::log(dFreqB / dFreqA);
        dIntercept = dLevelA - dSlope * std::log(dFreqA);
        break;
    case LOGLIN_TYPE_LIN_LOG:
        dSlope = std::log(dLevelB / dLevelA) / (dFreqB - dFreqA);
        dIntercept = std::log(dLevelA) - dSlope * dFreqA;
        break;
    case LOGLIN_TYPE_LIN_LIN:
        dSlope = (dLevelB - dLevelA) / (dFreqB - dFreqA);
        dIntercept = dLevelA;
        break;
    default:
        return false;
    }
    *pdSlope = dSlope;
    *pdIntercept = dIntercept;
    return true;
}

bool CComSineDefProf::GetLogLinLevel(double dSlope, double dIntercept, double dFreqA, double dFreq,
                                     double* pdLevel) const
{
    if (pdLevel == nullptr || dFreqA <= 0.0 || dFreq <= 0.0)
        return false;
    double dLevel = 0.0;
    switch (m_eLogLinType) {
    case LOGLIN_TYPE_LOG_LOG:
        dLevel = std::exp(dSlope * std::log(dFreq / dFreqA) + dIntercept);
        break;
    case LOGLIN_TYPE_LOG_LIN:
        dLevel = dSlope * std::log(dFreq) + dIntercept;
        break;
    case LOGLIN_TYPE_LIN_LOG:
        dLevel = std::exp(dSlope * dFreq + dIntercept);
        break;
    case LOGLIN_TYPE_LIN_LIN:
        dLevel = dSlope * (dFreq - dFreqA) + dIntercept;
        break;
    default:
        return false;
    }
    *pdLevel = dLevel;
    return true;
}

bool CComSineDefProf::LclConvSlopeToLevel(const CComSineDefProfBp& bp1, const CComSineDefProfBp& bp2,
                                          bool bBackward, double* pdLevel) const
{
    if (pdLevel == nullptr)
        return false;
    *pdLevel = 0.0;
    const double dSlope = bBackward ? bp1.GetBpLevel() : bp2.GetBpLevel();
    const double dKnown = bBackward ? bp2.GetBpLevel() : bp1.GetBpLevel();
    const double fa = bp1.GetBpFreq();
    const double fb = bp2.GetBpFreq();
    if (CMatBasic::DoubleCmpByRatio(fa, fb, kFreqRatio) > 0 || !(dKnown > 0.0) || !(fa > 0.0) || !(fb > 0.0))
        return false;
    // Slopes are per decade on a log frequency axis and per Hz on a linear one; in dB on a log
    // level axis (a ratio) and in level units on a linear one (a difference).
    double dRatio = 1.0;
    double dDiff = 0.0;
    switch (m_eLogLinType) {
    case LOGLIN_TYPE_LOG_LOG:
        dRatio = std::exp(std::log(fb / fa) * dSlope / 20.0);
        break;
    case LOGLIN_TYPE_LOG_LIN:
        dDiff = std::log(fb / fa) * dSlope / std::log(10.0);
        break;
    case LOGLIN_TYPE_LIN_LOG:
        dRatio = std::exp(std::log(10.0) * (dSlope / 20.0) * (fb - fa));
        break;
    case LOGLIN_TYPE_LIN_LIN:
        dDiff = (fb - fa) * dSlope;
        break;
    default:
        return false;
    }
    if (IsLogLevel(m_eLogLinType))
        *pdLevel = bBackward ? dKnown / dRatio : dKnown * dRatio;
    else
        *pdLevel = bBackward ? dKnown - dDiff : dKnown + dDiff;
    return true;
}

bool CComSineDefProf::ConvSlopeToLevel(CComSineDefProf* pOut) const
{
    if (pOut == nullptr || m_vctDefProfBp.empty())
        return false;
    CComSineDefProf work(*this);
    std::vector<CComSineDefProfBp>& aBp = work.m_vctDefProfBp;
    const size_t n = aBp.size();
    size_t k = 0;
    while (k < n && aBp[k].GetSlope())
        ++k;
    if (k == n)
        k = 0;
    // Before the first level breakpoint a slope describes the segment to its right ...
    for (size_t i = k; i-- > 0;) {
        double dLevel = 0.0;
        if (!LclConvSlopeToLevel(aBp[i], aBp[i + 1], true, &dLevel))
            return false;
        aBp[i].SetBpLevel(dLevel);
        aBp[i].SetSlope(false);
    }
    // ... and after it the segment to its left.
    for (size_t j = 1; j < n; ++j) {
        if (!aBp[j].GetSlope())
            continue;
        double dLevel = 0.0;
        if (!LclConvSlopeToLevel(aBp[j - 1], aBp[j], false, &dLevel))
            return false;
        aBp[j].SetBpLevel(dLevel);
        aBp[j].SetSlope(false);
    }
    *pOut = std::move(work);
    return true;
}

bool CComSineDefProf::NormalizeProf(CComSineDefProf* pOut) const
{
    if (pOut == nullptr)
        return false;
    *pOut = *this;
    switch (m_eProfType) {
    case PROF_TYPE_BP:
        return ConvSlopeToLevel(pOut);
    case PROF_TYPE_SIMPLE:
        std::erase_if(pOut->m_vctDefProfBp,
                      [](const CComSineDefProfBp& bp) { return !(bp.GetBpFreq() > 0.0); });
        return true;
    case PROF_TYPE_AVD:
    case PROF_TYPE_MEAS:
        return true;
    default:
        return false;
    }
}
