#include "random/random_def_ref.h"

#include "random/random_paired_private.h"
#include "random/random_record_private.h"

#include <tuple>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_random::CComRandomDefPsd;
using j5_plus::com_random::CComRandomDefTol;
using j5_plus::common::CSerialData;
using j5_plus::random::paired_private::SetPaired;
using j5_plus::random::record_private::CRecordIo;

j5_plus::random::CRandomDefRef::CRandomDefRef(CRandomDefRef&& src) noexcept
    : m_bAlarmRelUEnable(src.m_bAlarmRelUEnable), m_dAlarmRelU(src.m_dAlarmRelU),
      m_bAlarmRelLEnable(src.m_bAlarmRelLEnable), m_dAlarmRelL(src.m_dAlarmRelL),
      m_bAlarmAbsRmsEnable(src.m_bAlarmAbsRmsEnable), m_dAlarmAbsRms(src.m_dAlarmAbsRms),
      m_bAbortRelUEnable(src.m_bAbortRelUEnable), m_dAbortRelU(src.m_dAbortRelU),
      m_bAbortRelLEnable(src.m_bAbortRelLEnable), m_dAbortRelL(src.m_dAbortRelL),
      m_bAbortAbsRmsEnable(src.m_bAbortAbsRmsEnable), m_dAbortAbsRms(src.m_dAbortAbsRms),
      m_bDefPsdDef(src.m_bDefPsdDef), m_defPsd(std::move(src.m_defPsd)), m_bDefTolDef(src.m_bDefTolDef),
      m_defTol(std::move(src.m_defTol))
{
    src.Clear();
}

CRandomDefRef& j5_plus::random::CRandomDefRef::operator=(const CRandomDefRef& src)
{
    if (this != &src) {
        CRandomDefRef copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefRef& j5_plus::random::CRandomDefRef::operator=(CRandomDefRef&& src) noexcept
{
    if (this == &src)
        return *this;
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
    m_bDefPsdDef = src.m_bDefPsdDef;
    m_defPsd = std::move(src.m_defPsd);
    m_bDefTolDef = src.m_bDefTolDef;
    m_defTol = std::move(src.m_defTol);
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDefRef::~CRandomDefRef() = default;

bool j5_plus::random::CRandomDefRef::operator==(const CRandomDefRef& other) const
{
    if (this == &other)
        return true;
    const auto tie = [](const CRandomDefRef& r) {
        return std::tie(r.m_bAlarmRelUEnable, r.m_dAlarmRelU, r.m_bAlarmRelLEnable, r.m_dAlarmRelL,
                        r.m_bAlarmAbsRmsEnable, r.m_dAlarmAbsRms, r.m_bAbortRelUEnable, r.m_dAbortRelU,
                        r.m_bAbortRelLEnable, r.m_dAbortRelL, r.m_bAbortAbsRmsEnable, r.m_dAbortAbsRms,
                        r.m_bDefPsdDef, r.m_defPsd, r.m_bDefTolDef, r.m_defTol);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefRef::Clear()
{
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
    m_bDefPsdDef = false;
    m_defPsd.Clear();
    m_bDefTolDef = false;
    m_defTol.Clear();
}

bool j5_plus::random::CRandomDefRef::SetAlarmRelU(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmRelUEnable, &m_dAlarmRelU, bEnable, dValue);
}

bool j5_plus::random::CRandomDefRef::SetAlarmRelL(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmRelLEnable, &m_dAlarmRelL, bEnable, dValue);
}

bool j5_plus::random::CRandomDefRef::SetAlarmAbsRms(bool bEnable, double dValue)
{
    return SetPaired(&m_bAlarmAbsRmsEnable, &m_dAlarmAbsRms, bEnable, dValue);
}

bool j5_plus::random::CRandomDefRef::SetAbortRelU(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortRelUEnable, &m_dAbortRelU, bEnable, dValue);
}

bool j5_plus::random::CRandomDefRef::SetAbortRelL(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortRelLEnable, &m_dAbortRelL, bEnable, dValue);
}

bool j5_plus::random::CRandomDefRef::SetAbortAbsRms(bool bEnable, double dValue)
{
    return SetPaired(&m_bAbortAbsRmsEnable, &m_dAbortAbsRms, bEnable, dValue);
}

void j5_plus::random::CRandomDefRef::SetDefPsd(const CComRandomDefPsd& psd)
{
    m_defPsd = psd;
    m_bDefPsdDef = true;
}

void j5_plus::random::CRandomDefRef::SetDefTol(const CComRandomDefTol& tol)
{
    m_defTol = tol;
    m_bDefTolDef = true;
}

bool j5_plus::random::CRandomDefRef::GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const
{
    return m_bDefPsdDef && m_defPsd.GetFreqRange(pdFreqLow, pdFreqHigh);
}

bool j5_plus::random::CRandomDefRef::GetDataBegAndEndIndex(FMAX eFmax, NLINE eNline, uint64_t* pui64Beg,
                                                           uint64_t* pui64End) const
{
    if (pui64Beg == nullptr || pui64End == nullptr)
        return false;
    uint64_t ui64Beg = 0, ui64End = 0;
    if (!m_defPsd.GetDataBegAndEndIndex(eFmax, eNline, &ui64Beg, &ui64End) || ui64End < ui64Beg)
        return false;
    *pui64Beg = ui64Beg;
    *pui64End = ui64End;
    return true;
}

double j5_plus::random::CRandomDefRef::GetMaxRefRms(FMAX eFmax, NLINE eNline, HPF_TYPE eHpfType,
                                                    double dHpfCutoff) const
{
    if (!m_bDefPsdDef)
        return 0.0;
    return m_defPsd.GetRms(eFmax, eNline, eHpfType, dHpfCutoff, true, nullptr, nullptr);
}

bool j5_plus::random::CRandomDefRef::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version();
            io.Optional(m_bAlarmRelUEnable, m_dAlarmRelU).Optional(m_bAlarmRelLEnable, m_dAlarmRelL);
            io.Optional(m_bAlarmAbsRmsEnable, m_dAlarmAbsRms).Optional(m_bAbortRelUEnable, m_dAbortRelU);
            io.Optional(m_bAbortRelLEnable, m_dAbortRelL).Optional(m_bAbortAbsRmsEnable, m_dAbortAbsRms);
            io.Optional(m_bDefPsdDef, m_defPsd).Optional(m_bDefTolDef, m_defTol);
        });
}
