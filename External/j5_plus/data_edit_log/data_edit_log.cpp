#include "data_edit_log/data_edit_log.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <iterator>
#include <type_traits>
#include <utility>

using namespace j5_plus::data_edit_log;
using j5_plus::common::CSerialData;
using j5_plus::common::ReadEnum64;
using j5_plus::common::WriteEnum64;

namespace {

using EDIT_TYPE = CDataEditLogElm::EDIT_TYPE;

constexpr uint32_t kVersion = 1;
// Version, date and type: the least an entry takes on the wire.
constexpr uint64_t kMinElmSize = 4 + 8 + 8;

// Calls `fn(std::type_identity<T>{})` with the parameter class of an edit type and returns its
// result; false for type 0 and for a type outside the table.
template <typename Fn>
bool VisitParamClass(EDIT_TYPE eType, Fn&& fn)
{
    switch (eType) {
    case CDataEditLogElm::EDIT_TYPE_SPEC_HPF:
    case CDataEditLogElm::EDIT_TYPE_SPEC_LPF:
    case CDataEditLogElm::EDIT_TYPE_SPEC_LEVEL:
        return fn(std::type_identity<CDataEditLogParamSpec>{});
    case CDataEditLogElm::EDIT_TYPE_PSD_HPF:
    case CDataEditLogElm::EDIT_TYPE_PSD_LPF:
        return fn(std::type_identity<CDataEditLogParamPsdFilter>{});
    case CDataEditLogElm::EDIT_TYPE_PSD_LEVEL:
        return fn(std::type_identity<CDataEditLogParamPsdLevel>{});
    case CDataEditLogElm::EDIT_TYPE_PSD_RMS:
        return fn(std::type_identity<CDataEditLogParamPsdRms>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_CALC:
        return fn(std::type_identity<CDataEditLogParamWaveCalc>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_DATA_POINT:
        return fn(std::type_identity<CDataEditLogParamWaveDataPoint>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_FREQ:
        return fn(std::type_identity<CDataEditLogParamWaveFreq>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_CLIPPING:
        return fn(std::type_identity<CDataEditLogParamWaveClipping>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_FILTER:
        return fn(std::type_identity<CDataEditLogParamWaveFilter>{});
    case CDataEditLogElm::EDIT_TYPE_WAVE_ADD_COMP:
        return fn(std::type_identity<CDataEditLogParamWaveAddComp>{});
    default:
        return false;
    }
}

// A copy of `param` as the class of `eType`; null when the type has no class or `param` is of
// another class.
std::unique_ptr<CDataEditLogParam> CopyAsClassOf(EDIT_TYPE eType, const CDataEditLogParam* pParam)
{
    std::unique_ptr<CDataEditLogParam> pCopy;
    if (pParam == nullptr)
        return pCopy;
    VisitParamClass(eType, [&]<typename T>(std::type_identity<T>) {
        if (const T* pTyped = dynamic_cast<const T*>(pParam))
            pCopy = std::make_unique<T>(*pTyped);
        return true;
    });
    return pCopy;
}

bool IsSpecType(EDIT_TYPE eType)
{
    return eType == CDataEditLogElm::EDIT_TYPE_SPEC_HPF || eType == CDataEditLogElm::EDIT_TYPE_SPEC_LPF ||
           eType == CDataEditLogElm::EDIT_TYPE_SPEC_LEVEL;
}

bool IsPsdFilterType(EDIT_TYPE eType)
{
    return eType == CDataEditLogElm::EDIT_TYPE_PSD_HPF || eType == CDataEditLogElm::EDIT_TYPE_PSD_LPF;
}

// The rvalue setters clear the given object once the entry holds its copy.
template <typename TParam>
bool ClearIfStored(bool bStored, TParam& param)
{
    if (bStored)
        param.Clear();
    return bStored;
}

}  // namespace

j5_plus::data_edit_log::CDataEditLogElm::CDataEditLogElm(const CDataEditLogElm& src)
    : m_i64Date(src.m_i64Date), m_eEditType(src.m_eEditType),
      m_pParam(CopyAsClassOf(src.m_eEditType, src.m_pParam.get()))
{
}

j5_plus::data_edit_log::CDataEditLogElm::CDataEditLogElm(CDataEditLogElm&& src) noexcept
    : m_i64Date(src.m_i64Date), m_eEditType(src.m_eEditType), m_pParam(std::move(src.m_pParam))
{
    src.Clear();
}

CDataEditLogElm& j5_plus::data_edit_log::CDataEditLogElm::operator=(const CDataEditLogElm& src)
{
    if (this == &src)
        return *this;
    // The copy is made first, so a failed allocation leaves this entry as it was.
    std::unique_ptr<CDataEditLogParam> pCopy = CopyAsClassOf(src.m_eEditType, src.m_pParam.get());
    m_i64Date = src.m_i64Date;
    m_eEditType = src.m_eEditType;
    m_pParam = std::move(pCopy);
    return *this;
}

CDataEditLogElm& j5_plus::data_edit_log::CDataEditLogElm::operator=(CDataEditLogElm&& src) noexcept
{
    if (this == &src)
        return *this;
    m_i64Date = src.m_i64Date;
    m_eEditType = src.m_eEditType;
    m_pParam = std::move(src.m_pParam);
    src.Clear();
    return *this;
}

j5_plus::data_edit_log::CDataEditLogElm::~CDataEditLogElm() = default;

bool j5_plus::data_edit_log::CDataEditLogElm::operator==(const CDataEditLogElm& other) const
{
    if (this == &other)
        return true;
    if (m_i64Date != other.m_i64Date || m_eEditType != other.m_eEditType)
        return false;
    if (m_eEditType == EDIT_TYPE_NONE)
        return m_pParam == nullptr && other.m_pParam == nullptr;
    return VisitParamClass(m_eEditType, [&]<typename T>(std::type_identity<T>) {
        const T* pA = dynamic_cast<const T*>(m_pParam.get());
        const T* pB = dynamic_cast<const T*>(other.m_pParam.get());
        return pA != nullptr && pB != nullptr && *pA == *pB;
    });
}

void j5_plus::data_edit_log::CDataEditLogElm::Clear()
{
    m_i64Date = 0;
    LclDeleteEditLogParam();
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamSpec(EDIT_TYPE eType,
                                                                      const CDataEditLogParamSpec& param)
{
    return IsSpecType(eType) && LclSetEditLogParam(eType, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamSpec(EDIT_TYPE eType,
                                                                      CDataEditLogParamSpec&& param)
{
    return ClearIfStored(SetDataEditLogParamSpec(eType, static_cast<const CDataEditLogParamSpec&>(param)),
                         param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdFilter(
    EDIT_TYPE eType, const CDataEditLogParamPsdFilter& param)
{
    return IsPsdFilterType(eType) && LclSetEditLogParam(eType, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdFilter(EDIT_TYPE eType,
                                                                           CDataEditLogParamPsdFilter&& param)
{
    return ClearIfStored(
        SetDataEditLogParamPsdFilter(eType, static_cast<const CDataEditLogParamPsdFilter&>(param)), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdLevel(
    const CDataEditLogParamPsdLevel& param)
{
    return LclSetEditLogParam(EDIT_TYPE_PSD_LEVEL, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdLevel(CDataEditLogParamPsdLevel&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_PSD_LEVEL, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdRms(const CDataEditLogParamPsdRms& param)
{
    return LclSetEditLogParam(EDIT_TYPE_PSD_RMS, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamPsdRms(CDataEditLogParamPsdRms&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_PSD_RMS, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveCalc(
    const CDataEditLogParamWaveCalc& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_CALC, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveCalc(CDataEditLogParamWaveCalc&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_CALC, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveDataPoint(
    const CDataEditLogParamWaveDataPoint& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_DATA_POINT, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveDataPoint(
    CDataEditLogParamWaveDataPoint&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_DATA_POINT, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveFreq(
    const CDataEditLogParamWaveFreq& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_FREQ, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveFreq(CDataEditLogParamWaveFreq&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_FREQ, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveClipping(
    const CDataEditLogParamWaveClipping& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_CLIPPING, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveClipping(
    CDataEditLogParamWaveClipping&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_CLIPPING, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveFilter(
    const CDataEditLogParamWaveFilter& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_FILTER, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveFilter(
    CDataEditLogParamWaveFilter&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_FILTER, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveAddComp(
    const CDataEditLogParamWaveAddComp& param)
{
    return LclSetEditLogParam(EDIT_TYPE_WAVE_ADD_COMP, param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::SetDataEditLogParamWaveAddComp(
    CDataEditLogParamWaveAddComp&& param)
{
    return ClearIfStored(LclSetEditLogParam(EDIT_TYPE_WAVE_ADD_COMP, param), param);
}

bool j5_plus::data_edit_log::CDataEditLogElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion) || !pSerial->Write(m_i64Date) || !WriteEnum64(*pSerial, m_eEditType))
            return false;
        if (m_eEditType == EDIT_TYPE_NONE)
            return true;
        return VisitParamClass(m_eEditType, [&]<typename T>(std::type_identity<T>) {
            T* pTyped = dynamic_cast<T*>(m_pParam.get());
            return pTyped != nullptr && pTyped->Serialize(pSerial);
        });
    }
    Clear();
    uint32_t ui32Version = 0;
    EDIT_TYPE eType = EDIT_TYPE_NONE;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&m_i64Date) || !ReadEnum64(*pSerial, &eType)) {
        Clear();
        return false;
    }
    if (eType == EDIT_TYPE_NONE)
        return true;
    std::unique_ptr<CDataEditLogParam> pParam;
    const bool bOk = VisitParamClass(eType, [&]<typename T>(std::type_identity<T>) {
        auto pTyped = std::make_unique<T>();
        if (!pTyped->Serialize(pSerial))
            return false;
        pParam = std::move(pTyped);
        return true;
    });
    if (!bOk) {
        Clear();
        return false;
    }
    m_eEditType = eType;
    m_pParam = std::move(pParam);
    return true;
}

bool j5_plus::data_edit_log::CDataEditLogElm::LclSetEditLogParam(EDIT_TYPE eType,
                                                                 const CDataEditLogParam& param)
{
    if (eType == EDIT_TYPE_NONE) {
        LclDeleteEditLogParam();
        return true;
    }
    // Checked and copied before the present parameters go, so a refused call changes nothing.
    std::unique_ptr<CDataEditLogParam> pCopy = CopyAsClassOf(eType, &param);
    if (pCopy == nullptr)
        return false;
    m_eEditType = eType;
    m_pParam = std::move(pCopy);
    return true;
}

void j5_plus::data_edit_log::CDataEditLogElm::LclDeleteEditLogParam()
{
    m_pParam.reset();
    m_eEditType = EDIT_TYPE_NONE;
}

j5_plus::data_edit_log::CDataEditLog::CDataEditLog(CDataEditLog&& src) noexcept
    : m_lstElm(std::move(src.m_lstElm))
{
    src.m_lstElm.clear();
}

CDataEditLog& j5_plus::data_edit_log::CDataEditLog::operator=(const CDataEditLog& src)
{
    if (this != &src)
        m_lstElm = src.m_lstElm;
    return *this;
}

CDataEditLog& j5_plus::data_edit_log::CDataEditLog::operator=(CDataEditLog&& src) noexcept
{
    if (this != &src) {
        m_lstElm = std::move(src.m_lstElm);
        src.m_lstElm.clear();
    }
    return *this;
}

j5_plus::data_edit_log::CDataEditLog::~CDataEditLog() = default;

bool j5_plus::data_edit_log::CDataEditLog::operator==(const CDataEditLog& other) const
{
    return this == &other || m_lstElm == other.m_lstElm;
}

void j5_plus::data_edit_log::CDataEditLog::Add(const CDataEditLogElm& elm, int64_t i64Max)
{
    m_lstElm.push_back(elm);
    LclAdjustMaxNum(i64Max);
}

void j5_plus::data_edit_log::CDataEditLog::Add(CDataEditLogElm&& elm, int64_t i64Max)
{
    m_lstElm.push_back(std::move(elm));
    LclAdjustMaxNum(i64Max);
}

namespace {

// An entry dated `i64Date` holding `param`, added to `log` when the entry took it.
template <typename TSet>
bool AddBuilt(CDataEditLog& log, int64_t i64Date, int64_t i64Max, TSet set)
{
    CDataEditLogElm elm;
    elm.SetDate(i64Date);
    if (!set(elm))
        return false;
    log.Add(std::move(elm), i64Max);
    return true;
}

}  // namespace

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogPsdFilter(bool bHighPass, int64_t i64Date,
                                                               const common::CSpecEditParamFilter& param,
                                                               int64_t i64Max)
{
    CDataEditLogParamPsdFilter p;
    p.SetParamFilter(param);
    const EDIT_TYPE eType =
        bHighPass ? CDataEditLogElm::EDIT_TYPE_PSD_HPF : CDataEditLogElm::EDIT_TYPE_PSD_LPF;
    return AddBuilt(*this, i64Date, i64Max, [&](CDataEditLogElm& elm) {
        return elm.SetDataEditLogParamPsdFilter(eType, std::move(p));
    });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogPsdLevel(int64_t i64Date,
                                                              const common::CSpecEditParamLevel& param,
                                                              const common::CUnitCtrl& unit, int64_t i64Max)
{
    CDataEditLogParamPsdLevel p;
    p.SetParamLevel(param);
    p.SetUnitData(unit);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamPsdLevel(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogPsdRms(int64_t i64Date,
                                                            const common::CSpecEditParamRms& param,
                                                            const common::CUnitCtrl& unit, int64_t i64Max)
{
    CDataEditLogParamPsdRms p;
    p.SetParamRms(param);
    p.SetUnitData(unit);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamPsdRms(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogSpec(int64_t i64Date, CDataEditLogElm::EDIT_TYPE eType,
                                                          double dValue, int64_t i64Max)
{
    CDataEditLogParamSpec p;
    p.SetValue(dValue);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamSpec(eType, std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveCalc(int64_t i64Date,
                                                              const common::CWaveEditParamCalc& param,
                                                              const common::CUnitCtrl& unit, int64_t i64Max)
{
    CDataEditLogParamWaveCalc p;
    p.SetParamCalc(param);
    p.SetUnitData(unit);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveCalc(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveDataPoint(
    int64_t i64Date, const common::CWaveEditParamDataPoint& param, int64_t i64Max)
{
    CDataEditLogParamWaveDataPoint p;
    p.SetParamDataPoint(param);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveDataPoint(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveFreq(int64_t i64Date,
                                                              const common::CWaveEditParamFreq& param,
                                                              int64_t i64Max)
{
    CDataEditLogParamWaveFreq p;
    p.SetParamFreq(param);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveFreq(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveClipping(int64_t i64Date,
                                                                  const common::CWaveEditParamClipping& param,
                                                                  const common::CUnitCtrl& unit,
                                                                  int64_t i64Max)
{
    CDataEditLogParamWaveClipping p;
    p.SetParamClipping(param);
    p.SetUnitData(unit);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveClipping(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveFilter(int64_t i64Date,
                                                                const common::CWaveEditParamFilter& param,
                                                                int64_t i64Max)
{
    CDataEditLogParamWaveFilter p;
    p.SetParamFilter(param);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveFilter(std::move(p)); });
}

bool j5_plus::data_edit_log::CDataEditLog::AddEditLogWaveAddComp(int64_t i64Date,
                                                                 const common::CWaveEditParamAddComp& param,
                                                                 const common::CUnitCtrl& unit,
                                                                 int64_t i64Max)
{
    CDataEditLogParamWaveAddComp p;
    p.SetParamAddComp(param);
    p.SetUnitData(unit);
    return AddBuilt(*this, i64Date, i64Max,
                    [&](CDataEditLogElm& elm) { return elm.SetDataEditLogParamWaveAddComp(std::move(p)); });
}

void j5_plus::data_edit_log::CDataEditLog::Append(const CDataEditLog& other, bool bSort, int64_t i64Max)
{
    // Copied aside first, so a log may append itself.
    std::list<CDataEditLogElm> lstCopy = other.m_lstElm;
    m_lstElm.splice(m_lstElm.end(), lstCopy);
    if (bSort)
        SortDate();
    LclAdjustMaxNum(i64Max);
}

bool j5_plus::data_edit_log::CDataEditLog::Insert(uint64_t ui64Index, const CDataEditLogElm& elm,
                                                  int64_t i64Max)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    m_lstElm.insert(LclAt(ui64Index), elm);
    LclAdjustMaxNum(i64Max);
    return true;
}

bool j5_plus::data_edit_log::CDataEditLog::Insert(uint64_t ui64Index, CDataEditLogElm&& elm, int64_t i64Max)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    m_lstElm.insert(LclAt(ui64Index), std::move(elm));
    LclAdjustMaxNum(i64Max);
    return true;
}

bool j5_plus::data_edit_log::CDataEditLog::Change(uint64_t ui64Index, const CDataEditLogElm& elm)
{
    if (ui64Index >= m_lstElm.size())
        return false;
    *LclAt(ui64Index) = elm;
    return true;
}

void j5_plus::data_edit_log::CDataEditLog::DeleteElmByIndex(uint64_t ui64Index)
{
    if (ui64Index < m_lstElm.size())
        m_lstElm.erase(LclAt(ui64Index));
}

const CDataEditLogElm& j5_plus::data_edit_log::CDataEditLog::GetElmByIndex(uint64_t ui64Index) const
{
    static const CDataEditLogElm s_empty;
    if (ui64Index >= m_lstElm.size())
        return s_empty;
    return *std::next(m_lstElm.begin(), static_cast<std::ptrdiff_t>(ui64Index));
}

void j5_plus::data_edit_log::CDataEditLog::SortDate()
{
    m_lstElm.sort();  // stable: equal dates keep their order
}

bool j5_plus::data_edit_log::CDataEditLog::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion) || !pSerial->Write(static_cast<uint64_t>(m_lstElm.size())))
            return false;
        for (CDataEditLogElm& elm : m_lstElm)
            if (!elm.Serialize(pSerial))
                return false;
        return true;
    }
    Clear();
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count) ||
        ui64Count > pSerial->GetRemainSize() / kMinElmSize)
        return false;
    for (uint64_t i = 0; i < ui64Count; ++i) {
        CDataEditLogElm elm;
        if (!elm.Serialize(pSerial)) {
            Clear();
            return false;
        }
        m_lstElm.push_back(std::move(elm));
    }
    return true;
}

void j5_plus::data_edit_log::CDataEditLog::LclAdjustMaxNum(int64_t i64Max)
{
    if (i64Max < 0)
        return;
    while (m_lstElm.size() > static_cast<uint64_t>(i64Max))
        m_lstElm.pop_front();
}

std::list<CDataEditLogElm>::iterator j5_plus::data_edit_log::CDataEditLog::LclAt(uint64_t ui64Index)
{
    return std::next(m_lstElm.begin(), static_cast<std::ptrdiff_t>(ui64Index));
}
