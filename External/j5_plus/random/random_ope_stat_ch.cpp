#include "random/random_ope_stat_ch.h"

#include "common/serial_data.h"
#include "random/random_def.h"
#include "random/random_def_inp_ch.h"
#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;

namespace {

// The wire form of a tolerance state: version, two doubles, two flags.
constexpr uint64_t kTolStatWireSize = 22;

}  // namespace

// ---- CRandomOpeStatRef ----

CRandomOpeStatRef::CRandomOpeStatRef(CRandomOpeStatRef&& src) noexcept
    : m_dRms(src.m_dRms), m_bLimit(src.m_bLimit), m_dRmsLimted(src.m_dRmsLimted)
{
    src.Clear();
}

CRandomOpeStatRef& CRandomOpeStatRef::operator=(CRandomOpeStatRef&& src) noexcept
{
    if (this != &src) {
        m_dRms = src.m_dRms;
        m_bLimit = src.m_bLimit;
        m_dRmsLimted = src.m_dRmsLimted;
        src.Clear();
    }
    return *this;
}

CRandomOpeStatRef::~CRandomOpeStatRef() = default;

bool CRandomOpeStatRef::operator==(const CRandomOpeStatRef& other) const
{
    return this == &other ||
           (m_dRms == other.m_dRms && m_bLimit == other.m_bLimit && m_dRmsLimted == other.m_dRmsLimted);
}

void CRandomOpeStatRef::Clear()
{
    m_dRms = 0.0;
    m_bLimit = false;
    m_dRmsLimted = 0.0;
}

bool CRandomOpeStatRef::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Val(m_dRms).Val(m_bLimit).Val(m_dRmsLimted); });
}

// ---- CRandomOpeStatResp ----

CRandomOpeStatResp::CRandomOpeStatResp(CRandomOpeStatResp&& src) noexcept
    : m_dRms(src.m_dRms), m_bAlarmU(src.m_bAlarmU), m_bAlarmL(src.m_bAlarmL), m_bAlarmR(src.m_bAlarmR),
      m_bAbortU(src.m_bAbortU), m_bAbortL(src.m_bAbortL), m_bAbortR(src.m_bAbortR),
      m_opeStatTol(std::move(src.m_opeStatTol)), m_aTolExt(std::move(src.m_aTolExt))
{
    src.Free();
}

CRandomOpeStatResp& CRandomOpeStatResp::operator=(CRandomOpeStatResp&& src) noexcept
{
    if (this != &src) {
        m_dRms = src.m_dRms;
        m_bAlarmU = src.m_bAlarmU;
        m_bAlarmL = src.m_bAlarmL;
        m_bAlarmR = src.m_bAlarmR;
        m_bAbortU = src.m_bAbortU;
        m_bAbortL = src.m_bAbortL;
        m_bAbortR = src.m_bAbortR;
        m_opeStatTol = std::move(src.m_opeStatTol);
        m_aTolExt = std::move(src.m_aTolExt);
        src.Free();
    }
    return *this;
}

CRandomOpeStatResp::~CRandomOpeStatResp() = default;

bool CRandomOpeStatResp::operator==(const CRandomOpeStatResp& other) const
{
    return this == &other ||
           (m_dRms == other.m_dRms && m_bAlarmU == other.m_bAlarmU && m_bAlarmL == other.m_bAlarmL &&
            m_bAlarmR == other.m_bAlarmR && m_bAbortU == other.m_bAbortU && m_bAbortL == other.m_bAbortL &&
            m_bAbortR == other.m_bAbortR && m_opeStatTol == other.m_opeStatTol &&
            m_aTolExt == other.m_aTolExt);
}

void CRandomOpeStatResp::LclClearValues()
{
    m_dRms = 0.0;
    m_bAlarmU = false;
    m_bAlarmL = false;
    m_bAlarmR = false;
    m_bAbortU = false;
    m_bAbortL = false;
    m_bAbortR = false;
    m_opeStatTol.Clear();
}

void CRandomOpeStatResp::Clear()
{
    LclClearValues();
    for (CTolStat& stat : m_aTolExt)
        stat.Clear();
}

void CRandomOpeStatResp::Free()
{
    LclClearValues();
    m_aTolExt.clear();
}

bool CRandomOpeStatResp::CreateOpeStat(const CRandomDef& def)
{
    Free();
    if (!def.GetDefRefEnable() || !def.GetDefRef().GetDefTolDef())
        return false;
    m_aTolExt.resize(def.GetDefRef().GetDefTol().GetElmNum());
    return true;
}

const CRandomOpeStatResp::CTolStat& CRandomOpeStatResp::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aTolExt, ui64Index);
}

CRandomOpeStatResp::CTolStat& CRandomOpeStatResp::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aTolExt, ui64Index);
}

CRandomOpeStatResp::CTolStat* CRandomOpeStatResp::GetOpeStatTolExtPtr(uint64_t ui64Index)
{
    return ui64Index < m_aTolExt.size() ? &m_aTolExt[ui64Index] : nullptr;
}

const CRandomOpeStatResp::CTolStat* CRandomOpeStatResp::GetOpeStatTolExtPtr(uint64_t ui64Index) const
{
    return ui64Index < m_aTolExt.size() ? &m_aTolExt[ui64Index] : nullptr;
}

bool CRandomOpeStatResp::Insert(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::InsertAt(m_aTolExt, ui64Index, CTolStat(stat));
}

bool CRandomOpeStatResp::Insert(uint64_t ui64Index, CTolStat&& stat)
{
    return rp::InsertAt(m_aTolExt, ui64Index, std::move(stat));
}

bool CRandomOpeStatResp::Change(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::ChangeAt(m_aTolExt, ui64Index, stat);
}

void CRandomOpeStatResp::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aTolExt, ui64Index);
}

bool CRandomOpeStatResp::Serialize(CSerialData* pSerial)
{
    // A cut stream leaves no half-read list of states behind.
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_dRms).Val(m_bAlarmU).Val(m_bAlarmL).Val(m_bAlarmR);
            io.Val(m_bAbortU)
                .Val(m_bAbortL)
                .Val(m_bAbortR)
                .Part(m_opeStatTol)
                .List(m_aTolExt, kTolStatWireSize);
        });
}

// ---- CRandomOpeStatDrive ----

CRandomOpeStatDrive::CRandomOpeStatDrive(CRandomOpeStatDrive&& src) noexcept
    : m_dRms(src.m_dRms), m_dCf(src.m_dCf), m_bOverClip(src.m_bOverClip)
{
    src.Clear();
}

CRandomOpeStatDrive& CRandomOpeStatDrive::operator=(CRandomOpeStatDrive&& src) noexcept
{
    if (this != &src) {
        m_dRms = src.m_dRms;
        m_dCf = src.m_dCf;
        m_bOverClip = src.m_bOverClip;
        src.Clear();
    }
    return *this;
}

CRandomOpeStatDrive::~CRandomOpeStatDrive() = default;

bool CRandomOpeStatDrive::operator==(const CRandomOpeStatDrive& other) const
{
    return this == &other ||
           (m_dRms == other.m_dRms && m_dCf == other.m_dCf && m_bOverClip == other.m_bOverClip);
}

void CRandomOpeStatDrive::Clear()
{
    m_dRms = 0.0;
    m_dCf = 0.0;
    m_bOverClip = false;
}

bool CRandomOpeStatDrive::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Val(m_dRms).Val(m_dCf).Val(m_bOverClip); });
}

// ---- CRandomOpeStatInpCh ----

CRandomOpeStatInpCh::CRandomOpeStatInpCh(CRandomOpeStatInpCh&& src) noexcept
    : m_ui32ChIndex(src.m_ui32ChIndex), m_dRms(src.m_dRms), m_bAlarmU(src.m_bAlarmU),
      m_bAlarmL(src.m_bAlarmL), m_bAlarmR(src.m_bAlarmR), m_bAbortU(src.m_bAbortU), m_bAbortL(src.m_bAbortL),
      m_bAbortR(src.m_bAbortR), m_bLimitU(src.m_bLimitU), m_bLimitR(src.m_bLimitR), m_bLimitP(src.m_bLimitP),
      m_eInpChStat(src.m_eInpChStat), m_bAnaCh(src.m_bAnaCh), m_dRespCf(src.m_dRespCf),
      m_opeStatTol(std::move(src.m_opeStatTol)), m_aTolExt(std::move(src.m_aTolExt)), m_bAbort(src.m_bAbort),
      m_bShorted(src.m_bShorted)
{
    src.Free();
}

CRandomOpeStatInpCh& CRandomOpeStatInpCh::operator=(CRandomOpeStatInpCh&& src) noexcept
{
    if (this != &src) {
        m_ui32ChIndex = src.m_ui32ChIndex;
        m_dRms = src.m_dRms;
        m_bAlarmU = src.m_bAlarmU;
        m_bAlarmL = src.m_bAlarmL;
        m_bAlarmR = src.m_bAlarmR;
        m_bAbortU = src.m_bAbortU;
        m_bAbortL = src.m_bAbortL;
        m_bAbortR = src.m_bAbortR;
        m_bLimitU = src.m_bLimitU;
        m_bLimitR = src.m_bLimitR;
        m_bLimitP = src.m_bLimitP;
        m_eInpChStat = src.m_eInpChStat;
        m_bAnaCh = src.m_bAnaCh;
        m_dRespCf = src.m_dRespCf;
        m_opeStatTol = std::move(src.m_opeStatTol);
        m_aTolExt = std::move(src.m_aTolExt);
        m_bAbort = src.m_bAbort;
        m_bShorted = src.m_bShorted;
        src.Free();
    }
    return *this;
}

CRandomOpeStatInpCh::~CRandomOpeStatInpCh() = default;

bool CRandomOpeStatInpCh::operator==(const CRandomOpeStatInpCh& other) const
{
    return this == &other ||
           (m_ui32ChIndex == other.m_ui32ChIndex && m_dRms == other.m_dRms && m_bAlarmU == other.m_bAlarmU &&
            m_bAlarmL == other.m_bAlarmL && m_bAlarmR == other.m_bAlarmR && m_bAbortU == other.m_bAbortU &&
            m_bAbortL == other.m_bAbortL && m_bAbortR == other.m_bAbortR && m_bLimitU == other.m_bLimitU &&
            m_bLimitR == other.m_bLimitR && m_bLimitP == other.m_bLimitP &&
            m_eInpChStat == other.m_eInpChStat && m_bAnaCh == other.m_bAnaCh &&
            m_dRespCf == other.m_dRespCf && m_opeStatTol == other.m_opeStatTol &&
            m_aTolExt == other.m_aTolExt && m_bAbort == other.m_bAbort && m_bShorted == other.m_bShorted);
}

void CRandomOpeStatInpCh::LclClearValues()
{
    m_dRms = 0.0;
    m_bAlarmU = false;
    m_bAlarmL = false;
    m_bAlarmR = false;
    m_bAbortU = false;
    m_bAbortL = false;
    m_bAbortR = false;
    m_bLimitU = false;
    m_bLimitR = false;
    m_bLimitP = false;
    m_eInpChStat = INPCH_STAT(0);
    m_bAnaCh = false;
    m_dRespCf = 0.0;
    m_opeStatTol.Clear();
    m_bAbort = false;
    m_bShorted = false;
}

void CRandomOpeStatInpCh::Clear()
{
    LclClearValues();
    for (CTolStat& stat : m_aTolExt)
        stat.Clear();
}

void CRandomOpeStatInpCh::Free()
{
    LclClearValues();
    m_ui32ChIndex = 0;
    m_aTolExt.clear();
}

bool CRandomOpeStatInpCh::CreateOpeStat(const CRandomDefInpChElm& elm)
{
    Free();
    if (!elm.GetDefInpChPsdEnable())
        return true;
    const com_random::CComRandomDefInpChPsd& psd = elm.GetDefInpChPsd();
    if (!psd.GetDefTolEnable())
        return false;
    m_aTolExt.resize(psd.GetDefTol().GetElmNum());
    return true;
}

bool CRandomOpeStatInpCh::IsAlarmExist() const
{
    if (m_bAlarmU || m_bAlarmL || m_bAlarmR || m_opeStatTol.GetAlarm())
        return true;
    for (const CTolStat& stat : m_aTolExt)
        if (stat.GetAlarm())
            return true;
    return false;
}

bool CRandomOpeStatInpCh::IsAbortExist() const
{
    if (m_bAbortU || m_bAbortL || m_bAbortR || m_opeStatTol.GetAbort())
        return true;
    for (const CTolStat& stat : m_aTolExt)
        if (stat.GetAbort())
            return true;
    return false;
}

const CRandomOpeStatInpCh::CTolStat& CRandomOpeStatInpCh::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aTolExt, ui64Index);
}

CRandomOpeStatInpCh::CTolStat& CRandomOpeStatInpCh::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aTolExt, ui64Index);
}

CRandomOpeStatInpCh::CTolStat* CRandomOpeStatInpCh::GetOpeStatTolExtPtr(uint64_t ui64Index)
{
    return ui64Index < m_aTolExt.size() ? &m_aTolExt[ui64Index] : nullptr;
}

const CRandomOpeStatInpCh::CTolStat* CRandomOpeStatInpCh::GetOpeStatTolExtPtr(uint64_t ui64Index) const
{
    return ui64Index < m_aTolExt.size() ? &m_aTolExt[ui64Index] : nullptr;
}

bool CRandomOpeStatInpCh::Insert(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::InsertAt(m_aTolExt, ui64Index, CTolStat(stat));
}

bool CRandomOpeStatInpCh::Insert(uint64_t ui64Index, CTolStat&& stat)
{
    return rp::InsertAt(m_aTolExt, ui64Index, std::move(stat));
}

bool CRandomOpeStatInpCh::Change(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::ChangeAt(m_aTolExt, ui64Index, stat);
}

void CRandomOpeStatInpCh::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aTolExt, ui64Index);
}

bool CRandomOpeStatInpCh::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui32ChIndex).Val(m_dRms);
            io.Val(m_bAlarmU).Val(m_bAlarmL).Val(m_bAlarmR).Val(m_bAbortU).Val(m_bAbortL).Val(m_bAbortR);
            io.Val(m_bLimitU).Val(m_bLimitR).Val(m_bLimitP).Enum(m_eInpChStat).Val(m_bAnaCh).Val(m_dRespCf);
            io.Part(m_opeStatTol).List(m_aTolExt, kTolStatWireSize).Val(m_bAbort).Val(m_bShorted);
        });
}
