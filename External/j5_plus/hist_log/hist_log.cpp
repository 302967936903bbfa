#include "hist_log/hist_log.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <array>
#include <iterator>
#include <stdexcept>
#include <utility>

using namespace j5_plus::hist_log;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kFormVersion = 1;
// Version, date, code and type: the smallest entry on the wire.
constexpr uint64_t kElmMinSize = 4 + 8 + 8 + 8;

// What the entry needs of the record class of each parameter type.
struct ParamClass {
    std::unique_ptr<CHistLogParam> (*create)();
    bool (*copy)(CHistLogParam& dst, const CHistLogParam& src);  // false when src is of another class
    bool (*is)(const CHistLogParam* p);
    bool (*equal)(const CHistLogParam& a, const CHistLogParam& b);  // both of the class
};

template <typename T>
constexpr ParamClass ClassOf()
{
    return ParamClass{
        [] { return std::unique_ptr<CHistLogParam>(std::make_unique<T>()); },
        [](CHistLogParam& dst, const CHistLogParam& src) {
            const T* pSrc = dynamic_cast<const T*>(&src);
            if (pSrc == nullptr)
                return false;
            static_cast<T&>(dst) = *pSrc;
            return true;
        },
        [](const CHistLogParam* p) { return dynamic_cast<const T*>(p) != nullptr; },
        [](const CHistLogParam& a, const CHistLogParam& b) {
            return !(static_cast<const T&>(a) != static_cast<const T&>(b));
        },
    };
}

// Indexed by parameter type; type 0 has no class.
constexpr std::array<ParamClass, 13> kParamClass = {
    ParamClass{nullptr, nullptr, nullptr, nullptr},
    ClassOf<CHistLogParamString>(),
    ClassOf<CHistLogParamInteger>(),
    ClassOf<CHistLogParamFloating>(),
    ClassOf<CHistLogParamErrorDef>(),
    ClassOf<CHistLogParamErrorCtrl>(),
    ClassOf<CHistLogParamEndStat>(),
    ClassOf<CHistLogParamErrorLoopCheck>(),
    ClassOf<CHistLogParamErrorAbortCheck>(),
    ClassOf<CHistLogParamErrorBeforeExc>(),
    ClassOf<CHistLogParamRepeat>(),
    ClassOf<CHistLogParamLevelSchedule>(),
    ClassOf<CHistLogParamErrorEco>(),
};

// The class of a type 1-12, or null.
const ParamClass* ClassOfType(CHistLogElm::PARAM_TYPE eType)
{
    if (eType < CHistLogElm::PARAM_TYPE_STRING || eType > CHistLogElm::PARAM_TYPE_ERROR_ECO)
        return nullptr;
    return &kParamClass[static_cast<size_t>(eType)];
}

template <typename TList>
auto& ElmAt(TList& list, uint64_t ui64Index)
{
    if (ui64Index >= list.size())
        throw std::out_of_range("list index out of range");
    return *std::next(list.begin(), static_cast<std::ptrdiff_t>(ui64Index));
}

}  // namespace

CHistLogElm::CHistLogElm(const CHistLogElm& src)
{
    LclCopyFrom(src);
}

CHistLogElm& CHistLogElm::operator=(const CHistLogElm& src)
{
    if (this != &src) {
        Clear();
        LclCopyFrom(src);
    }
    return *this;
}

CHistLogElm::CHistLogElm(CHistLogElm&& src) noexcept
{
    *this = std::move(src);
}

CHistLogElm& CHistLogElm::operator=(CHistLogElm&& src) noexcept
{
    if (this != &src) {
        m_i64Date = src.m_i64Date;
        m_eLogCode = src.m_eLogCode;
        m_eParamType = src.m_eParamType;
        m_pHistLogParam = std::move(src.m_pHistLogParam);
        src.Clear();
    }
    return *this;
}

CHistLogElm::~CHistLogElm() = default;

void CHistLogElm::LclCopyFrom(const CHistLogElm& src)
{
    m_i64Date = src.m_i64Date;
    m_eLogCode = src.m_eLogCode;
    if (src.m_pHistLogParam) {
        (void)LclSetHistLogParam(src.m_eParamType, *src.m_pHistLogParam);  // same class: cannot fail
        return;
    }
    LclDeleteHistLogParam();
    // A type this library does not know travels on unchanged, so that a log read from a newer
    // writer can be copied and written back as it was read.
    if (ClassOfType(src.m_eParamType) == nullptr)
        m_eParamType = src.m_eParamType;
}

bool CHistLogElm::operator==(const CHistLogElm& other) const
{
    if (this == &other)
        return true;
    if (m_i64Date != other.m_i64Date || m_eLogCode != other.m_eLogCode || m_eParamType != other.m_eParamType)
        return false;
    if (m_eParamType == PARAM_TYPE_NONE)
        return true;
    const ParamClass* pClass = ClassOfType(m_eParamType);
    if (pClass == nullptr || !pClass->is(m_pHistLogParam.get()) || !pClass->is(other.m_pHistLogParam.get()))
        return false;
    return pClass->equal(*m_pHistLogParam, *other.m_pHistLogParam);
}

void CHistLogElm::Clear()
{
    m_i64Date = 0;
    m_eLogCode = LOG_CODE{};
    LclDeleteHistLogParam();
}

bool CHistLogElm::LclSetHistLogParam(PARAM_TYPE eType, const CHistLogParam& param)
{
    LclDeleteHistLogParam();
    if (eType == PARAM_TYPE_NONE)
        return true;
    const ParamClass* pClass = ClassOfType(eType);
    if (pClass == nullptr)
        return false;
    std::unique_ptr<CHistLogParam> pNew = pClass->create();
    if (!pClass->copy(*pNew, param))
        return false;
    m_pHistLogParam = std::move(pNew);
    m_eParamType = eType;
    return true;
}

void CHistLogElm::LclDeleteHistLogParam()
{
    m_pHistLogParam.reset();
    m_eParamType = PARAM_TYPE_NONE;
}

bool CHistLogElm::SetHistLogParamString(const CHistLogParamString& param)
{
    return LclSetHistLogParam(PARAM_TYPE_STRING, param);
}

bool CHistLogElm::SetHistLogParamString(const CHistLogParamString&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_STRING, param);
}

bool CHistLogElm::SetHistLogParamInteger(const CHistLogParamInteger& param)
{
    return LclSetHistLogParam(PARAM_TYPE_INTEGER, param);
}

bool CHistLogElm::SetHistLogParamInteger(const CHistLogParamInteger&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_INTEGER, param);
}

bool CHistLogElm::SetHistLogParamFloating(const CHistLogParamFloating& param)
{
    return LclSetHistLogParam(PARAM_TYPE_FLOATING, param);
}

bool CHistLogElm::SetHistLogParamFloating(const CHistLogParamFloating&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_FLOATING, param);
}

bool CHistLogElm::SetHistLogParamErrorDef(const CHistLogParamErrorDef& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_DEF, param);
}

bool CHistLogElm::SetHistLogParamErrorDef(const CHistLogParamErrorDef&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_DEF, param);
}

bool CHistLogElm::SetHistLogParamErrorCtrl(const CHistLogParamErrorCtrl& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_CTRL, param);
}

bool CHistLogElm::SetHistLogParamErrorCtrl(const CHistLogParamErrorCtrl&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_CTRL, param);
}

bool CHistLogElm::SetHistLogParamEndStat(const CHistLogParamEndStat& param)
{
    return LclSetHistLogParam(PARAM_TYPE_END_STAT, param);
}

bool CHistLogElm::SetHistLogParamEndStat(const CHistLogParamEndStat&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_END_STAT, param);
}

bool CHistLogElm::SetHistLogParamErrorLoopCheck(const CHistLogParamErrorLoopCheck& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_LOOP_CHECK, param);
}

bool CHistLogElm::SetHistLogParamErrorLoopCheck(const CHistLogParamErrorLoopCheck&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_LOOP_CHECK, param);
}

bool CHistLogElm::SetHistLogParamErrorAbortCheck(const CHistLogParamErrorAbortCheck& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_ABORT_CHECK, param);
}

bool CHistLogElm::SetHistLogParamErrorAbortCheck(const CHistLogParamErrorAbortCheck&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_ABORT_CHECK, param);
}

bool CHistLogElm::SetHistLogParamErrorBeforeExc(const CHistLogParamErrorBeforeExc& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_BEFORE_EXC, param);
}

bool CHistLogElm::SetHistLogParamErrorBeforeExc(const CHistLogParamErrorBeforeExc&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_BEFORE_EXC, param);
}

bool CHistLogElm::SetHistLogParamRepeat(const CHistLogParamRepeat& param)
{
    return LclSetHistLogParam(PARAM_TYPE_REPEAT, param);
}

bool CHistLogElm::SetHistLogParamRepeat(const CHistLogParamRepeat&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_REPEAT, param);
}

bool CHistLogElm::SetHistLogParamLevelSchedule(const CHistLogParamLevelSchedule& param)
{
    return LclSetHistLogParam(PARAM_TYPE_LEVEL_SCHEDULE, param);
}

bool CHistLogElm::SetHistLogParamLevelSchedule(const CHistLogParamLevelSchedule&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_LEVEL_SCHEDULE, param);
}

bool CHistLogElm::SetHistLogParamErrorEco(const CHistLogParamErrorEco& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_ECO, param);
}

bool CHistLogElm::SetHistLogParamErrorEco(const CHistLogParamErrorEco&& param)
{
    return LclSetHistLogParam(PARAM_TYPE_ERROR_ECO, param);
}

bool CHistLogElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    CSerialData& s = *pSerial;
    const ParamClass* pClass = ClassOfType(m_eParamType);
    if (!s.IsFinalize()) {
        if (pClass != nullptr && !pClass->is(m_pHistLogParam.get()))
            return false;
        if (!s.Write(kFormVersion) || !s.Write(m_i64Date) || !common::WriteEnum64(s, m_eLogCode) ||
            !common::WriteEnum64(s, m_eParamType))
            return false;
        return pClass == nullptr || m_pHistLogParam->Serialize(pSerial);
    }
    Clear();
    uint32_t ui32Version = 0;
    PARAM_TYPE eType = PARAM_TYPE_NONE;
    if (!s.Read(&ui32Version) || !s.Read(&m_i64Date) || !common::ReadEnum64(s, &m_eLogCode) ||
        !common::ReadEnum64(s, &eType)) {
        Clear();
        return false;
    }
    m_eParamType = eType;
    pClass = ClassOfType(eType);
    if (pClass == nullptr)
        return true;
    m_pHistLogParam = pClass->create();
    if (m_pHistLogParam->Serialize(pSerial))
        return true;
    Clear();
    return false;
}

CHistLog::CHistLog(CHistLog&& src) noexcept : m_lstElm(std::move(src.m_lstElm))
{
    src.m_lstElm.clear();
}

CHistLog& CHistLog::operator=(CHistLog&& src) noexcept
{
    if (this != &src) {
        m_lstElm = std::move(src.m_lstElm);
        src.m_lstElm.clear();
    }
    return *this;
}

CHistLog::~CHistLog() = default;

bool CHistLog::operator==(const CHistLog& other) const
{
    return this == &other || m_lstElm == other.m_lstElm;
}

bool CHistLog::Insert(uint64_t ui64Index, const CHistLogElm& elm)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    m_lstElm.insert(std::next(m_lstElm.begin(), static_cast<std::ptrdiff_t>(ui64Index)), elm);
    return true;
}

bool CHistLog::Insert(uint64_t ui64Index, CHistLogElm&& elm)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    m_lstElm.insert(std::next(m_lstElm.begin(), static_cast<std::ptrdiff_t>(ui64Index)), std::move(elm));
    return true;
}

bool CHistLog::Change(uint64_t ui64Index, const CHistLogElm& elm)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    ElmAt(m_lstElm, ui64Index) = elm;
    return true;
}

void CHistLog::DeleteElmByIndex(uint64_t ui64Index)
{
    if (ui64Index < m_lstElm.size())
        m_lstElm.erase(std::next(m_lstElm.begin(), static_cast<std::ptrdiff_t>(ui64Index)));
}

const CHistLogElm& CHistLog::GetElmByIndex(uint64_t ui64Index) const
{
    return ElmAt(m_lstElm, ui64Index);
}

CHistLogElm& CHistLog::operator[](uint64_t ui64Index)
{
    return ElmAt(m_lstElm, ui64Index);
}

void CHistLog::Append(const CHistLog& other, bool bSort)
{
    HistLogElmList lstCopy(other.m_lstElm);  // copied first: `other` may be this log
    m_lstElm.splice(m_lstElm.end(), lstCopy);
    if (bSort)
        SortDate();
}

void CHistLog::SortDate()
{
    m_lstElm.sort();  // a list sort is stable
}

bool CHistLog::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kFormVersion) || !pSerial->Write(static_cast<uint64_t>(m_lstElm.size())))
            return false;
        for (CHistLogElm& elm : m_lstElm)
            if (!elm.Serialize(pSerial))
                return false;
        return true;
    }
    Clear();
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count) ||
        ui64Count > pSerial->GetRemainSize() / kElmMinSize) {
        Clear();
        return false;
    }
    for (uint64_t i = 0; i < ui64Count; ++i) {
        CHistLogElm elm;
        if (!elm.Serialize(pSerial)) {
            Clear();
            return false;
        }
        m_lstElm.push_back(std::move(elm));
    }
    return true;
}
