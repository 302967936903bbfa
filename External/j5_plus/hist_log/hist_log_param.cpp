#include "hist_log/hist_log_param.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <iterator>
#include <stdexcept>
#include <utility>

using namespace j5_plus::hist_log;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;

namespace {

constexpr uint32_t kFormVersion = 1;

// Smallest wire size of one per-channel element: a name (its count), a unit image (version and
// nine 64-bit fields) and its doubles. A count the remaining bytes cannot hold is refused.
constexpr uint64_t kUnitImageSize = 4 + 9 * 8;
constexpr uint64_t kAbortErrorMinSize = 4 + kUnitImageSize + 2 * 8;
constexpr uint64_t kResultMinSize = 4 + kUnitImageSize + 4 * 8;

// The common shape of every record's `Serialize`: version 1 then the fields when writing; clear,
// any version, the fields, and clear again on failure when reading.
template <typename TRec, typename TWrite, typename TRead>
bool SerializeRecord(TRec& rec, CSerialData* pSerial, TWrite write, TRead read)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kFormVersion) && write(*pSerial);
    rec.Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && read(*pSerial))
        return true;
    rec.Clear();
    return false;
}

template <typename TList>
auto& ListAt(const TList& list, uint64_t ui64Index)
{
    if (ui64Index >= list.size())
        throw std::out_of_range("list index out of range");
    return *std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index));
}

// The value arrays answer an index past their end as the standard vector's checked access does.
double ValueAt(const CHistLogParamEndStat::ValueArray& aVal, uint64_t ui64Index)
{
    if (ui64Index >= aVal.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return aVal[ui64Index];
}

// Writes one element per name: the name, its unit image and the element of each value array.
template <typename TNames, typename TUnits, typename... TArrays>
bool WriteChannels(CSerialData& s, const TNames& lstName, TUnits& lstUnit, const TArrays&... aVal)
{
    const uint64_t ui64Count = lstName.size();
    if (!s.Write(ui64Count))
        return false;
    auto itName = lstName.begin();
    auto itUnit = lstUnit.begin();
    for (uint64_t i = 0; i < ui64Count; ++i, ++itName, ++itUnit) {
        if (!s.Write(*itName) || !itUnit->Serialize(&s))
            return false;
        if (!(s.Write(aVal[i]) && ...))
            return false;
    }
    return true;
}

}  // namespace

CHistLogParam::~CHistLogParam() = default;

// ---- CHistLogParamString

CHistLogParamString::CHistLogParamString(CHistLogParamString&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamString& CHistLogParamString::operator=(CHistLogParamString&& src) noexcept
{
    if (this != &src) {
        m_strString = std::move(src.m_strString);
        src.Clear();
    }
    return *this;
}

bool CHistLogParamString::operator==(const CHistLogParamString& other) const
{
    return m_strString == other.m_strString;
}

void CHistLogParamString::Clear()
{
    m_strString.clear();
}

bool CHistLogParamString::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial, [&](CSerialData& s) { return s.Write(m_strString); },
        [&](CSerialData& s) { return s.Read(&m_strString); });
}

// ---- CHistLogParamInteger

CHistLogParamInteger::CHistLogParamInteger(CHistLogParamInteger&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamInteger& CHistLogParamInteger::operator=(CHistLogParamInteger&& src) noexcept
{
    if (this != &src) {
        m_ui64Integer = src.m_ui64Integer;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamInteger::operator==(const CHistLogParamInteger& other) const
{
    return m_ui64Integer == other.m_ui64Integer;
}

void CHistLogParamInteger::Clear()
{
    m_ui64Integer = 0;
}

bool CHistLogParamInteger::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial, [&](CSerialData& s) { return s.Write(m_ui64Integer); },
        [&](CSerialData& s) { return s.Read(&m_ui64Integer); });
}

// ---- CHistLogParamFloating

CHistLogParamFloating::CHistLogParamFloating(CHistLogParamFloating&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamFloating& CHistLogParamFloating::operator=(CHistLogParamFloating&& src) noexcept
{
    if (this != &src) {
        m_dFloating = src.m_dFloating;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamFloating::operator==(const CHistLogParamFloating& other) const
{
    return this == &other || m_dFloating == other.m_dFloating;
}

void CHistLogParamFloating::Clear()
{
    m_dFloating = 0.0;
}

bool CHistLogParamFloating::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial, [&](CSerialData& s) { return s.Write(m_dFloating); },
        [&](CSerialData& s) { return s.Read(&m_dFloating); });
}

// ---- CHistLogParamErrorDef

CHistLogParamErrorDef::CHistLogParamErrorDef(CHistLogParamErrorDef&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorDef& CHistLogParamErrorDef::operator=(CHistLogParamErrorDef&& src) noexcept
{
    if (this != &src) {
        m_eDefError = src.m_eDefError;
        m_strName = std::move(src.m_strName);
        m_ui64SubCode = src.m_ui64SubCode;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorDef::operator==(const CHistLogParamErrorDef& other) const
{
    return m_eDefError == other.m_eDefError && m_strName == other.m_strName &&
           m_ui64SubCode == other.m_ui64SubCode;
}

void CHistLogParamErrorDef::Clear()
{
    m_eDefError = DEF_ERROR{};
    m_strName.clear();
    m_ui64SubCode = 0;
}

bool CHistLogParamErrorDef::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return common::WriteEnum64(s, m_eDefError) && s.Write(m_strName) && s.Write(m_ui64SubCode);
        },
        [&](CSerialData& s) {
            return common::ReadEnum64(s, &m_eDefError) && s.Read(&m_strName) && s.Read(&m_ui64SubCode);
        });
}

// ---- CHistLogParamErrorCtrl

CHistLogParamErrorCtrl::CHistLogParamErrorCtrl(CHistLogParamErrorCtrl&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorCtrl& CHistLogParamErrorCtrl::operator=(CHistLogParamErrorCtrl&& src) noexcept
{
    if (this != &src) {
        m_eCtrlError = src.m_eCtrlError;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorCtrl::operator==(const CHistLogParamErrorCtrl& other) const
{
    return m_eCtrlError == other.m_eCtrlError;
}

void CHistLogParamErrorCtrl::Clear()
{
    m_eCtrlError = CTRL_ERROR{};
}

bool CHistLogParamErrorCtrl::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial, [&](CSerialData& s) { return common::WriteEnum64(s, m_eCtrlError); },
        [&](CSerialData& s) { return common::ReadEnum64(s, &m_eCtrlError); });
}

// ---- CHistLogParamEndStat

CHistLogParamEndStat::CHistLogParamEndStat(CHistLogParamEndStat&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamEndStat& CHistLogParamEndStat::operator=(CHistLogParamEndStat&& src) noexcept
{
    if (this != &src) {
        m_ui64EndStatCode = src.m_ui64EndStatCode;
        m_dLevel = src.m_dLevel;
        m_lstCtrlChName = std::move(src.m_lstCtrlChName);
        m_lstCtrlUnit = std::move(src.m_lstCtrlUnit);
        m_aRefMax = std::move(src.m_aRefMax);
        m_aRefMin = std::move(src.m_aRefMin);
        m_aRespMax = std::move(src.m_aRespMax);
        m_aRespMin = std::move(src.m_aRespMin);
        src.Clear();
    }
    return *this;
}

bool CHistLogParamEndStat::operator==(const CHistLogParamEndStat& other) const
{
    if (this == &other)
        return true;
    if (m_ui64EndStatCode != other.m_ui64EndStatCode || m_dLevel != other.m_dLevel)
        return false;
    const size_t n = m_lstCtrlChName.size();
    if (other.m_lstCtrlChName.size() != n || m_lstCtrlUnit.size() != n || other.m_lstCtrlUnit.size() != n ||
        m_aRefMax.size() != n || other.m_aRefMax.size() != n || m_aRefMin.size() != n ||
        other.m_aRefMin.size() != n || m_aRespMax.size() != n || other.m_aRespMax.size() != n ||
        m_aRespMin.size() != n || other.m_aRespMin.size() != n)
        return false;
    auto itUnit = other.m_lstCtrlUnit.begin();
    for (const CUnitCtrl& unit : m_lstCtrlUnit)
        if (unit != *itUnit++)
            return false;
    return m_lstCtrlChName == other.m_lstCtrlChName && m_aRefMax == other.m_aRefMax &&
           m_aRefMin == other.m_aRefMin && m_aRespMax == other.m_aRespMax && m_aRespMin == other.m_aRespMin;
}

void CHistLogParamEndStat::Clear()
{
    m_ui64EndStatCode = 0;
    m_dLevel = 0.0;
    DeleteAllResult();
}

void CHistLogParamEndStat::AddResult(const std::string& strCtrlChName, const CUnitCtrl& unit, double dRefMax,
                                     double dRefMin, double dRespMax, double dRespMin)
{
    m_lstCtrlChName.push_back(strCtrlChName);
    m_lstCtrlUnit.push_back(unit);
    m_aRefMax.push_back(dRefMax);
    m_aRefMin.push_back(dRefMin);
    m_aRespMax.push_back(dRespMax);
    m_aRespMin.push_back(dRespMin);
}

void CHistLogParamEndStat::DeleteAllResult()
{
    m_lstCtrlChName.clear();
    m_lstCtrlUnit.clear();
    m_aRefMax.clear();
    m_aRefMin.clear();
    m_aRespMax.clear();
    m_aRespMin.clear();
}

const std::string& CHistLogParamEndStat::GetCtrlChNameByIndex(uint64_t ui64Index) const
{
    return ListAt(m_lstCtrlChName, ui64Index);
}

const CUnitCtrl& CHistLogParamEndStat::GetCtrlUnitByIndex(uint64_t ui64Index) const
{
    return ListAt(m_lstCtrlUnit, ui64Index);
}

double CHistLogParamEndStat::GetRefMaxByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aRefMax, ui64Index);
}

double CHistLogParamEndStat::GetRefMinByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aRefMin, ui64Index);
}

double CHistLogParamEndStat::GetRespMaxByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aRespMax, ui64Index);
}

double CHistLogParamEndStat::GetRespMinByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aRespMin, ui64Index);
}

bool CHistLogParamEndStat::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return s.Write(m_ui64EndStatCode) && s.Write(m_dLevel) &&
                   WriteChannels(s, m_lstCtrlChName, m_lstCtrlUnit, m_aRefMax, m_aRefMin, m_aRespMax,
                                 m_aRespMin);
        },
        [&](CSerialData& s) {
            uint64_t ui64Count = 0;
            if (!s.Read(&m_ui64EndStatCode) || !s.Read(&m_dLevel) || !s.Read(&ui64Count) ||
                ui64Count > s.GetRemainSize() / kResultMinSize)
                return false;
            for (uint64_t i = 0; i < ui64Count; ++i) {
                std::string strName;
                CUnitCtrl unit;
                double dRefMax = 0.0;
                double dRefMin = 0.0;
                double dRespMax = 0.0;
                double dRespMin = 0.0;
                if (!s.Read(&strName) || !unit.Serialize(&s) || !s.Read(&dRefMax) || !s.Read(&dRefMin) ||
                    !s.Read(&dRespMax) || !s.Read(&dRespMin))
                    return false;
                AddResult(strName, unit, dRefMax, dRefMin, dRespMax, dRespMin);
            }
            return true;
        });
}

// ---- CHistLogParamErrorLoopCheck

CHistLogParamErrorLoopCheck::CHistLogParamErrorLoopCheck(CHistLogParamErrorLoopCheck&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorLoopCheck&
CHistLogParamErrorLoopCheck::operator=(CHistLogParamErrorLoopCheck&& src) noexcept
{
    if (this != &src) {
        m_eLoopCheckError = src.m_eLoopCheckError;
        m_strCtrlChName = std::move(src.m_strCtrlChName);
        m_dValue = src.m_dValue;
        m_dLimit = src.m_dLimit;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorLoopCheck::operator==(const CHistLogParamErrorLoopCheck& other) const
{
    if (this == &other)
        return true;
    return m_eLoopCheckError == other.m_eLoopCheckError && m_strCtrlChName == other.m_strCtrlChName &&
           m_dValue == other.m_dValue && m_dLimit == other.m_dLimit;
}

void CHistLogParamErrorLoopCheck::Clear()
{
    m_eLoopCheckError = LOOP_CHECK_ERROR{};
    m_strCtrlChName.clear();
    m_dValue = 0.0;
    m_dLimit = 0.0;
}

bool CHistLogParamErrorLoopCheck::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return common::WriteEnum64(s, m_eLoopCheckError) && s.Write(m_strCtrlChName) &&
                   s.Write(m_dValue) && s.Write(m_dLimit);
        },
        [&](CSerialData& s) {
            return common::ReadEnum64(s, &m_eLoopCheckError) && s.Read(&m_strCtrlChName) &&
                   s.Read(&m_dValue) && s.Read(&m_dLimit);
        });
}

// ---- CHistLogParamErrorAbortCheck

CHistLogParamErrorAbortCheck::CHistLogParamErrorAbortCheck(CHistLogParamErrorAbortCheck&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorAbortCheck&
CHistLogParamErrorAbortCheck::operator=(CHistLogParamErrorAbortCheck&& src) noexcept
{
    if (this != &src) {
        m_eAbortCheckError = src.m_eAbortCheckError;
        m_strCtrlChName = std::move(src.m_strCtrlChName);
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorAbortCheck::operator==(const CHistLogParamErrorAbortCheck& other) const
{
    if (this == &other)
        return true;
    return m_eAbortCheckError == other.m_eAbortCheckError && m_strCtrlChName == other.m_strCtrlChName &&
           m_dAbortUpper == other.m_dAbortUpper && m_dAbortLower == other.m_dAbortLower;
}

void CHistLogParamErrorAbortCheck::Clear()
{
    m_eAbortCheckError = ABORT_CHECK_ERROR{};
    m_strCtrlChName.clear();
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
}

bool CHistLogParamErrorAbortCheck::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return common::WriteEnum64(s, m_eAbortCheckError) && s.Write(m_strCtrlChName) &&
                   s.Write(m_dAbortUpper) && s.Write(m_dAbortLower);
        },
        [&](CSerialData& s) {
            return common::ReadEnum64(s, &m_eAbortCheckError) && s.Read(&m_strCtrlChName) &&
                   s.Read(&m_dAbortUpper) && s.Read(&m_dAbortLower);
        });
}

// ---- CHistLogParamErrorBeforeExc

CHistLogParamErrorBeforeExc::CHistLogParamErrorBeforeExc(CHistLogParamErrorBeforeExc&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorBeforeExc&
CHistLogParamErrorBeforeExc::operator=(CHistLogParamErrorBeforeExc&& src) noexcept
{
    if (this != &src) {
        m_eBeforeExcError = src.m_eBeforeExcError;
        m_lstCtrlChName = std::move(src.m_lstCtrlChName);
        m_lstCtrlUnit = std::move(src.m_lstCtrlUnit);
        m_aAbortUpper = std::move(src.m_aAbortUpper);
        m_aAbortLower = std::move(src.m_aAbortLower);
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorBeforeExc::operator==(const CHistLogParamErrorBeforeExc& other) const
{
    if (this == &other)
        return true;
    if (m_eBeforeExcError != other.m_eBeforeExcError)
        return false;
    const size_t n = m_lstCtrlChName.size();
    if (other.m_lstCtrlChName.size() != n || m_lstCtrlUnit.size() != n || other.m_lstCtrlUnit.size() != n ||
        m_aAbortUpper.size() != n || other.m_aAbortUpper.size() != n || m_aAbortLower.size() != n ||
        other.m_aAbortLower.size() != n)
        return false;
    auto itUnit = other.m_lstCtrlUnit.begin();
    for (const CUnitCtrl& unit : m_lstCtrlUnit)
        if (unit != *itUnit++)
            return false;
    return m_lstCtrlChName == other.m_lstCtrlChName && m_aAbortUpper == other.m_aAbortUpper &&
           m_aAbortLower == other.m_aAbortLower;
}

void CHistLogParamErrorBeforeExc::Clear()
{
    m_eBeforeExcError = BEFORE_EXC_ERROR{};
    DeleteAllAbortError();
}

void CHistLogParamErrorBeforeExc::AddAbortError(const std::string& strCtrlChName, const CUnitCtrl& unit,
                                                double dAbortUpper, double dAbortLower)
{
    m_lstCtrlChName.push_back(strCtrlChName);
    m_lstCtrlUnit.push_back(unit);
    m_aAbortUpper.push_back(dAbortUpper);
    m_aAbortLower.push_back(dAbortLower);
}

void CHistLogParamErrorBeforeExc::DeleteAllAbortError()
{
    m_lstCtrlChName.clear();
    m_lstCtrlUnit.clear();
    m_aAbortUpper.clear();
    m_aAbortLower.clear();
}

const std::string& CHistLogParamErrorBeforeExc::GetCtrlChNameByIndex(uint64_t ui64Index) const
{
    return ListAt(m_lstCtrlChName, ui64Index);
}

const CUnitCtrl& CHistLogParamErrorBeforeExc::GetCtrlUnitByIndex(uint64_t ui64Index) const
{
    return ListAt(m_lstCtrlUnit, ui64Index);
}

double CHistLogParamErrorBeforeExc::GetAbortUpperByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aAbortUpper, ui64Index);
}

double CHistLogParamErrorBeforeExc::GetAbortLowerByIndex(uint64_t ui64Index) const
{
    return ValueAt(m_aAbortLower, ui64Index);
}

bool CHistLogParamErrorBeforeExc::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return common::WriteEnum64(s, m_eBeforeExcError) &&
                   WriteChannels(s, m_lstCtrlChName, m_lstCtrlUnit, m_aAbortUpper, m_aAbortLower);
        },
        [&](CSerialData& s) {
            uint64_t ui64Count = 0;
            if (!common::ReadEnum64(s, &m_eBeforeExcError) || !s.Read(&ui64Count) ||
                ui64Count > s.GetRemainSize() / kAbortErrorMinSize)
                return false;
            for (uint64_t i = 0; i < ui64Count; ++i) {
                std::string strName;
                CUnitCtrl unit;
                double dUpper = 0.0;
                double dLower = 0.0;
                if (!s.Read(&strName) || !unit.Serialize(&s) || !s.Read(&dUpper) || !s.Read(&dLower))
                    return false;
                AddAbortError(strName, unit, dUpper, dLower);
            }
            return true;
        });
}

// ---- CHistLogParamRepeat

CHistLogParamRepeat::CHistLogParamRepeat(CHistLogParamRepeat&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamRepeat& CHistLogParamRepeat::operator=(CHistLogParamRepeat&& src) noexcept
{
    if (this != &src) {
        m_ui32RepeatCount = src.m_ui32RepeatCount;
        m_ui32RepeatNum = src.m_ui32RepeatNum;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamRepeat::operator==(const CHistLogParamRepeat& other) const
{
    return m_ui32RepeatCount == other.m_ui32RepeatCount && m_ui32RepeatNum == other.m_ui32RepeatNum;
}

void CHistLogParamRepeat::Clear()
{
    m_ui32RepeatCount = 0;
    m_ui32RepeatNum = 0;
}

bool CHistLogParamRepeat::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) { return s.Write(m_ui32RepeatCount) && s.Write(m_ui32RepeatNum); },
        [&](CSerialData& s) { return s.Read(&m_ui32RepeatCount) && s.Read(&m_ui32RepeatNum); });
}

// ---- CHistLogParamLevelSchedule

CHistLogParamLevelSchedule::CHistLogParamLevelSchedule(CHistLogParamLevelSchedule&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamLevelSchedule& CHistLogParamLevelSchedule::operator=(CHistLogParamLevelSchedule&& src) noexcept
{
    if (this != &src) {
        m_ui32ScheduleNo = src.m_ui32ScheduleNo;
        m_ui32ScheduleNum = src.m_ui32ScheduleNum;
        m_dLevel = src.m_dLevel;
        m_ui32Time = src.m_ui32Time;
        m_dAdjustTol = src.m_dAdjustTol;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamLevelSchedule::operator==(const CHistLogParamLevelSchedule& other) const
{
    if (this == &other)
        return true;
    return m_ui32ScheduleNo == other.m_ui32ScheduleNo && m_ui32ScheduleNum == other.m_ui32ScheduleNum &&
           m_dLevel == other.m_dLevel && m_ui32Time == other.m_ui32Time && m_dAdjustTol == other.m_dAdjustTol;
}

void CHistLogParamLevelSchedule::Clear()
{
    m_ui32ScheduleNo = 0;
    m_ui32ScheduleNum = 0;
    m_dLevel = 0.0;
    m_ui32Time = 0;
    m_dAdjustTol = 0.0;
}

bool CHistLogParamLevelSchedule::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) {
            return s.Write(m_ui32ScheduleNo) && s.Write(m_ui32ScheduleNum) && s.Write(m_dLevel) &&
                   s.Write(m_ui32Time) && s.Write(m_dAdjustTol);
        },
        [&](CSerialData& s) {
            return s.Read(&m_ui32ScheduleNo) && s.Read(&m_ui32ScheduleNum) && s.Read(&m_dLevel) &&
                   s.Read(&m_ui32Time) && s.Read(&m_dAdjustTol);
        });
}

// ---- CHistLogParamErrorEco

CHistLogParamErrorEco::CHistLogParamErrorEco(CHistLogParamErrorEco&& src) noexcept
{
    *this = std::move(src);
}

CHistLogParamErrorEco& CHistLogParamErrorEco::operator=(CHistLogParamErrorEco&& src) noexcept
{
    if (this != &src) {
        m_ui64ErrorCode = src.m_ui64ErrorCode;
        m_strError = std::move(src.m_strError);
        m_dMaxVel = src.m_dMaxVel;
        src.Clear();
    }
    return *this;
}

bool CHistLogParamErrorEco::operator==(const CHistLogParamErrorEco& other) const
{
    if (this == &other)
        return true;
    return m_ui64ErrorCode == other.m_ui64ErrorCode && m_dMaxVel == other.m_dMaxVel;
}

void CHistLogParamErrorEco::Clear()
{
    m_ui64ErrorCode = 0;
    m_strError.clear();
    m_dMaxVel = 0.0;
}

bool CHistLogParamErrorEco::Serialize(CSerialData* pSerial)
{
    return SerializeRecord(
        *this, pSerial,
        [&](CSerialData& s) { return s.Write(m_ui64ErrorCode) && s.Write(m_strError) && s.Write(m_dMaxVel); },
        [&](CSerialData& s) {
            return s.Read(&m_ui64ErrorCode) && s.Read(&m_strError) && s.Read(&m_dMaxVel);
        });
}
