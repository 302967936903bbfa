#include "random/random_def_inp_ch.h"

#include "random/random_paired_private.h"
#include "random/random_record_private.h"

#include <tuple>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_random::CComRandomDefInpChPsd;
using j5_plus::com_system::CComEnvInpChInfo;
using j5_plus::com_system::CComEnvInpInfo;
using j5_plus::common::CSerialData;
using j5_plus::random::paired_private::SetPaired;
using j5_plus::random::record_private::CRecordIo;

namespace {

// The smallest channel on the wire: version, a channel record with an empty name and no
// calibration (42 bytes), mode, `Detail`, `AveSpecify`, M, E, and the three flags that end it.
constexpr uint64_t kElmMinWireSize = 4 + 42 + 8 + 1 + 1 + 4 + 4 + 1 + 1 + 1;

bool IsUsed(const CRandomDefInpChElm& elm)
{
    return elm.GetInpChMode() == CRandomDefInpChElm::INPCH_MODE_MONITOR ||
           elm.GetInpChMode() == CRandomDefInpChElm::INPCH_MODE_CONTROL;
}

bool IsCtrl(const CRandomDefInpChElm& elm)
{
    return elm.GetInpChMode() == CRandomDefInpChElm::INPCH_MODE_CONTROL;
}

bool HasMonPsd(const CRandomDefInpChElm& elm)
{
    return IsUsed(elm) && elm.GetDefInpChPsdEnable();
}

template <typename FPred>
bool IndexesOf(const CRandomDefInpChList::ElmList& aElm, CRandomDefInpChList::IndexList* pIndex, FPred&& pred)
{
    if (pIndex == nullptr)
        return false;
    pIndex->clear();
    for (uint64_t i = 0; i < aElm.size(); ++i)
        if (pred(aElm[i]))
            pIndex->push_back(i);
    return true;
}

}  // namespace

// --- CRandomDefInpChElm ---

j5_plus::random::CRandomDefInpChElm::CRandomDefInpChElm(CRandomDefInpChElm&& src) noexcept
    : CComEnvInpChInfo(std::move(static_cast<CComEnvInpChInfo&>(src))), m_eInpChMode(src.m_eInpChMode),
      m_bDetail(src.m_bDetail), m_dAveWeight(src.m_dAveWeight), m_eCtrlType(src.m_eCtrlType),
      m_bAveSpecify(src.m_bAveSpecify), m_ui32MonitAveM(src.m_ui32MonitAveM),
      m_ui32MonitAveE(src.m_ui32MonitAveE), m_bRmsCheck(src.m_bRmsCheck),
      m_bAlarmRelUEnable(src.m_bAlarmRelUEnable), m_dAlarmRelU(src.m_dAlarmRelU),
      m_bAlarmRelLEnable(src.m_bAlarmRelLEnable), m_dAlarmRelL(src.m_dAlarmRelL),
      m_bAlarmAbsRmsEnable(src.m_bAlarmAbsRmsEnable), m_dAlarmAbsRms(src.m_dAlarmAbsRms),
      m_bAbortRelUEnable(src.m_bAbortRelUEnable), m_dAbortRelU(src.m_dAbortRelU),
      m_bAbortRelLEnable(src.m_bAbortRelLEnable), m_dAbortRelL(src.m_dAbortRelL),
      m_bAbortAbsRmsEnable(src.m_bAbortAbsRmsEnable), m_dAbortAbsRms(src.m_dAbortAbsRms),
      m_bDefInpChPsdEnable(src.m_bDefInpChPsdEnable), m_defInpChPsd(std::move(src.m_defInpChPsd)),
      m_bAbort(src.m_bAbort), m_dAbortLevelP(src.m_dAbortLevelP), m_dAbortLevelM(src.m_dAbortLevelM)
{
    src.Clear();
}

CRandomDefInpChElm& j5_plus::random::CRandomDefInpChElm::operator=(const CRandomDefInpChElm& src)
{
    if (this != &src) {
        CRandomDefInpChElm copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefInpChElm& j5_plus::random::CRandomDefInpChElm::operator=(CRandomDefInpChElm&& src) noexcept
{
    if (this == &src)
        return *this;
    CComEnvInpChInfo::operator=(std::move(static_cast<CComEnvInpChInfo&>(src)));
    m_eInpChMode = src.m_eInpChMode;
    m_bDetail = src.m_bDetail;
    m_dAveWeight = src.m_dAveWeight;
    m_eCtrlType = src.m_eCtrlType;
    m_bAveSpecify = src.m_bAveSpecify;
    m_ui32MonitAveM = src.m_ui32MonitAveM;
    m_ui32MonitAveE = src.m_ui32MonitAveE;
    m_bRmsCheck = src.m_bRmsCheck;
    m_bAlarmRelUEnable = src.m_bAlarmRelUEnable;
    m_dAlarmRelU = src.m_dAlarmRelU;
    m_bAlarmRelLEnable = src.m_bAlarmRelLEnable;
    m_dAlarmRelL = src.m_dAlarmRelL;
    m_bAlarmAbsRmsEnable = src.m_bAlarmAbsRmsEnable;
    m_dAlarmAbsRms = src.m_dAlarmAbsRms;
    m_bAbortRelUEnable = src.m_bAbortRelUEnable;
    m_dAbortRelU = src.m_dAbortRelU;
    m_bAbortRelLEnable = src.m_bAbortRelLEnable;
    m_dAbortRelL = src.m_dAbortRelL;
    m_bAbortAbsRmsEnable = src.m_bAbortAbsRmsEnable;
    m_dAbortAbsRms = src.m_dAbortAbsRms;
    m_bDefInpChPsdEnable = src.m_bDefInpChPsdEnable;
    m_defInpChPsd = std::move(src.m_defInpChPsd);
    m_bAbort = src.m_bAbort;
    m_dAbortLevelP = src.m_dAbortLevelP;
    m_dAbortLevelM = src.m_dAbortLevelM;
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDefInpChElm::~CRandomDefInpChElm() = default;

bool j5_plus::random::CRandomDefInpChElm::operator==(const CRandomDefInpChElm& other) const
{
    if (this == &other)
        return true;
    if (CComEnvInpChInfo::operator!=(other))
        return false;
    const auto tie = [](const CRandomDefInpChElm& r) {
        return std::tie(r.m_eInpChMode, r.m_bDetail, r.m_dAveWeight, r.m_eCtrlType, r.m_bAveSpecify,
                        r.m_ui32MonitAveM, r.m_ui32MonitAveE, r.m_bRmsCheck, r.m_bAlarmRelUEnable,
                        r.m_dAlarmRelU, r.m_bAlarmRelLEnable, r.m_dAlarmRelL, r.m_bAlarmAbsRmsEnable,
                        r.m_dAlarmAbsRms, r.m_bAbortRelUEnable, r.m_dAbortRelU, r.m_bAbortRelLEnable,
                        r.m_dAbortRelL, r.m_bAbortAbsRmsEnable, r.m_dAbortAbsRms, r.m_bDefInpChPsdEnable,
                        r.m_defInpChPsd, r.m_bAbort, r.m_dAbortLevelP, r.m_dAbortLevelM);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefInpChElm::Clear()
{
    CComEnvInpChInfo::Clear();
    m_eInpChMode = INPCH_MODE_NONE;
    m_bDetail = false;
    m_dAveWeight = 1.0;
    m_eCtrlType = CTRL_TYPE(0);
    m_bAveSpecify = false;
    m_ui32MonitAveM = 0;
    m_ui32MonitAveE = 0;
    m_bRmsCheck = false;
    m_bAlarmRelUEnable = false;
    m_dAlarmRelU = 0.0;
    m_bAlarmRelLEnable = false;
    m_dAlarmRelL = 0.0;
    m_bAlarmAbsRmsEnable = false;
    m_dAlarmAbsRms = 0.0;
    m_bAbortRelUEnable = false;
    m_dAbortRelU = 0.0;
    m_bAbortRelLEnable = false;
    m_dAbortRelL = 0.0;
    m_bAbortAbsRmsEnable = false;
    m_dAbortAbsRms = 0.0;
    m_bDefInpChPsdEnable = false;
    m_defInpChPsd.Clear();
    m_bAbort = false;
    m_dAbortLevelP = 0.0;
    m_dAbortLevelM = 0.0;
}

bool j5_plus::random::CRandomDefInpChElm::SetAveSpecify(bool bSpecify, uint32_t ui32AveM, uint32_t ui32AveE)
{
    if (ui32AveM == 0 || ui32AveE == 0)
        return false;
    m_bAveSpecify = bSpecify;
    m_ui32MonitAveM = ui32AveM;
    m_ui32MonitAveE = ui32AveE;
    return true;
}

bool j5_plus::random::CRandomDefInpChElm::SetAlarmRelU(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmRelUEnable, &m_dAlarmRelU, bEnable, dValue);
}

bool j5_plus::random::CRandomDefInpChElm::SetAlarmRelL(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmRelLEnable, &m_dAlarmRelL, bEnable, dValue);
}

bool j5_plus::random::CRandomDefInpChElm::SetAlarmAbsRms(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmAbsRmsEnable, &m_dAlarmAbsRms, bEnable, dValue);
}

bool j5_plus::random::CRandomDefInpChElm::SetAbortRelU(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortRelUEnable, &m_dAbortRelU, bEnable, dValue);
}

bool j5_plus::random::CRandomDefInpChElm::SetAbortRelL(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortRelLEnable, &m_dAbortRelL, bEnable, dValue);
}

bool j5_plus::random::CRandomDefInpChElm::SetAbortAbsRms(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortAbsRmsEnable, &m_dAbortAbsRms, bEnable, dValue);
}

void j5_plus::random::CRandomDefInpChElm::SetDefInpChPsd(const CComRandomDefInpChPsd& psd)
{
    m_defInpChPsd = psd;
    m_bDefInpChPsdEnable = true;
}

void j5_plus::random::CRandomDefInpChElm::ReleaseDefInpChPsd()
{
    m_bDefInpChPsdEnable = false;
    m_defInpChPsd.Clear();
}

bool j5_plus::random::CRandomDefInpChElm::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version();
            if (io.IsOk())
                io.Require(CComEnvInpChInfo::Serialize(&io.Serial()));
            io.Enum(m_eInpChMode).Val(m_bDetail);
            if (!io.IsOk())
                return;
            if (m_eInpChMode != INPCH_MODE_NONE && m_eInpChMode != INPCH_MODE_MONITOR && !IsCtrl(*this)) {
                io.Fail();
                return;
            }
            if (IsCtrl(*this))
                io.Val(m_dAveWeight).Enum(m_eCtrlType);
            io.Val(m_bAveSpecify).Val(m_ui32MonitAveM).Val(m_ui32MonitAveE).Val(m_bRmsCheck);
            if (io.IsOk() && m_bRmsCheck) {
                io.Optional(m_bAlarmRelUEnable, m_dAlarmRelU).Optional(m_bAlarmRelLEnable, m_dAlarmRelL);
                io.Optional(m_bAlarmAbsRmsEnable, m_dAlarmAbsRms).Optional(m_bAbortRelUEnable, m_dAbortRelU);
                io.Optional(m_bAbortRelLEnable, m_dAbortRelL).Optional(m_bAbortAbsRmsEnable, m_dAbortAbsRms);
            }
            io.Optional(m_bDefInpChPsdEnable, m_defInpChPsd).Val(m_bAbort);
            if (io.IsOk() && m_bAbort)
                io.Val(m_dAbortLevelP).Val(m_dAbortLevelM);
        });
}

// --- CRandomDefInpChList ---

j5_plus::random::CRandomDefInpChList::CRandomDefInpChList(CRandomDefInpChList&& src) noexcept
    : m_aElm(std::move(src.m_aElm))
{
    src.m_aElm.clear();
}

CRandomDefInpChList& j5_plus::random::CRandomDefInpChList::operator=(const CRandomDefInpChList& src)
{
    if (this != &src) {
        Clear();
        m_aElm = src.m_aElm;
    }
    return *this;
}

CRandomDefInpChList& j5_plus::random::CRandomDefInpChList::operator=(CRandomDefInpChList&& src) noexcept
{
    if (this != &src) {
        m_aElm = std::move(src.m_aElm);
        src.m_aElm.clear();
    }
    return *this;
}

j5_plus::random::CRandomDefInpChList::~CRandomDefInpChList() = default;

bool j5_plus::random::CRandomDefInpChList::operator==(const CRandomDefInpChList& other) const
{
    return this == &other || m_aElm == other.m_aElm;
}

const CRandomDefInpChElm& j5_plus::random::CRandomDefInpChList::GetElmByIndex(uint64_t ui64Index) const
{
    return record_private::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefInpChElm& j5_plus::random::CRandomDefInpChList::operator[](uint64_t ui64Index)
{
    return record_private::ElmOrDetached(m_aElm, ui64Index);
}

const CRandomDefInpChElm& j5_plus::random::CRandomDefInpChList::GetInpCh(uint32_t ui32ModuleID,
                                                                         uint32_t ui32ChNo,
                                                                         uint64_t* pui64Index) const
{
    uint64_t i = 0;
    for (; i < m_aElm.size(); ++i)
        if (static_cast<uint32_t>(m_aElm[i].GetModuleID()) == ui32ModuleID &&
            static_cast<uint32_t>(m_aElm[i].GetChNo()) == ui32ChNo)
            break;
    if (pui64Index != nullptr)
        *pui64Index = i;
    return GetElmByIndex(i);
}

bool j5_plus::random::CRandomDefInpChList::Insert(uint64_t ui64Index, const CRandomDefInpChElm& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, CRandomDefInpChElm(elm));
}

bool j5_plus::random::CRandomDefInpChList::Insert(uint64_t ui64Index, CRandomDefInpChElm&& elm)
{
    return record_private::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool j5_plus::random::CRandomDefInpChList::Change(uint64_t ui64Index, const CRandomDefInpChElm& elm)
{
    return record_private::ChangeAt(m_aElm, ui64Index, elm);
}

void j5_plus::random::CRandomDefInpChList::DeleteElmByIndex(uint64_t ui64Index)
{
    record_private::EraseAt(m_aElm, ui64Index);
}

uint64_t j5_plus::random::CRandomDefInpChList::GetCtrlChNum() const
{
    uint64_t n = 0;
    for (const CRandomDefInpChElm& elm : m_aElm)
        n += IsCtrl(elm) ? 1 : 0;
    return n;
}

uint64_t j5_plus::random::CRandomDefInpChList::GetUseChNum() const
{
    uint64_t n = 0;
    for (const CRandomDefInpChElm& elm : m_aElm)
        n += IsUsed(elm) ? 1 : 0;
    return n;
}

uint64_t j5_plus::random::CRandomDefInpChList::GetLimitChNum() const
{
    uint64_t n = 0;
    for (const CRandomDefInpChElm& elm : m_aElm)
        n += HasMonPsd(elm) && elm.GetDefInpChPsd().GetLimit() ? 1 : 0;
    return n;
}

bool j5_plus::random::CRandomDefInpChList::GetCtrlInpChIndexList(IndexList* pIndex) const
{
    return IndexesOf(m_aElm, pIndex, IsCtrl);
}

bool j5_plus::random::CRandomDefInpChList::GetUseInpChIndexList(IndexList* pIndex) const
{
    return IndexesOf(m_aElm, pIndex, IsUsed);
}

bool j5_plus::random::CRandomDefInpChList::GetMonPsdDefChIndexList(IndexList* pIndex) const
{
    return IndexesOf(m_aElm, pIndex, HasMonPsd);
}

bool j5_plus::random::CRandomDefInpChList::CreateComEnvInpInfo(CComEnvInpInfo* pInfo) const
{
    if (pInfo == nullptr)
        return false;
    CComEnvInpInfo info;
    for (const CRandomDefInpChElm& elm : m_aElm)
        if (IsUsed(elm))
            info.Add(static_cast<const CComEnvInpChInfo&>(elm));
    *pInfo = std::move(info);
    return true;
}

bool j5_plus::random::CRandomDefInpChList::MakeNewEnvInpInfo(std::string strName, CComEnvInpInfo* pInfo,
                                                             bool bUsedOnly) const
{
    if (pInfo == nullptr || m_aElm.empty())
        return false;
    pInfo->Clear();
    pInfo->SetName(strName);
    for (const CRandomDefInpChElm& elm : m_aElm)
        if (!bUsedOnly || elm.GetInpChMode() != CRandomDefInpChElm::INPCH_MODE_NONE)
            pInfo->Add(static_cast<const CComEnvInpChInfo&>(elm));
    return true;
}

bool j5_plus::random::CRandomDefInpChList::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); }, [this](CRecordIo& io) { io.Version().List(m_aElm, kElmMinWireSize); });
}
