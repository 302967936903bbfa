#include "com_sine/com_sine_def_inp_ch_prof.h"

#include "common/serial_data.h"

#include <utility>

using j5_plus::com_sine::CComSineDefInpChProf;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

CComSineDefInpChProf::CComSineDefInpChProf(CComSineDefInpChProf&& src) noexcept
    : m_bLimit(src.m_bLimit), m_bDefProfEnable(src.m_bDefProfEnable), m_defProf(std::move(src.m_defProf)),
      m_bDefTolEnable(src.m_bDefTolEnable), m_defTol(std::move(src.m_defTol))
{
    src.Clear();
}

CComSineDefInpChProf& CComSineDefInpChProf::operator=(const CComSineDefInpChProf& src)
{
    if (this != &src) {
        Clear();
        m_bLimit = src.m_bLimit;
        m_bDefProfEnable = src.m_bDefProfEnable;
        if (m_bDefProfEnable)
            m_defProf = src.m_defProf;
        m_bDefTolEnable = src.m_bDefTolEnable;
        if (m_bDefTolEnable)
            m_defTol = src.m_defTol;
    }
    return *this;
}

CComSineDefInpChProf& CComSineDefInpChProf::operator=(CComSineDefInpChProf&& src) noexcept
{
    if (this != &src) {
        Clear();
        m_bLimit = src.m_bLimit;
        m_bDefProfEnable = src.m_bDefProfEnable;
        if (m_bDefProfEnable)
            m_defProf = std::move(src.m_defProf);
        m_bDefTolEnable = src.m_bDefTolEnable;
        if (m_bDefTolEnable)
            m_defTol = std::move(src.m_defTol);
        src.Clear();
    }
    return *this;
}

CComSineDefInpChProf::~CComSineDefInpChProf() = default;

bool CComSineDefInpChProf::operator==(const CComSineDefInpChProf& other) const
{
    if (this == &other)
        return true;
    return m_bLimit == other.m_bLimit && m_bDefProfEnable == other.m_bDefProfEnable &&
           m_bDefTolEnable == other.m_bDefTolEnable && (!m_bDefProfEnable || m_defProf == other.m_defProf) &&
           (!m_bDefTolEnable || m_defTol == other.m_defTol);
}

void CComSineDefInpChProf::Clear()
{
    m_bLimit = false;
    m_bDefProfEnable = false;
    m_defProf.Clear();
    m_bDefTolEnable = false;
    m_defTol.Clear();
}

bool CComSineDefInpChProf::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return LclWrite(*pSerial);
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

void CComSineDefInpChProf::SetDefProf(const CComSineDefProf& prof)
{
    m_bDefProfEnable = true;
    m_defProf = prof;
}

void CComSineDefInpChProf::ReleaseDefProf()
{
    m_bDefProfEnable = false;
    m_defProf.Clear();
}

void CComSineDefInpChProf::SetDefTol(const CComSineDefTol& tol)
{
    m_bDefTolEnable = true;
    m_defTol = tol;
}

void CComSineDefInpChProf::ReleaseDefTol()
{
    m_bDefTolEnable = false;
    m_defTol.Clear();
}

void CComSineDefInpChProf::GetMaxMinFreq(double* pdFreqLow, double* pdFreqHigh) const
{
    m_defProf.GetMaxMinFreq(pdFreqLow, pdFreqHigh);
}

bool CComSineDefInpChProf::LclWrite(CSerialData& serial)
{
    return serial.Write(kVersion) && serial.Write(m_bLimit) && serial.Write(m_bDefProfEnable) &&
           (!m_bDefProfEnable || m_defProf.Serialize(&serial)) && serial.Write(m_bDefTolEnable) &&
           (!m_bDefTolEnable || m_defTol.Serialize(&serial));
}

bool CComSineDefInpChProf::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    return serial.Read(&ui32Version) && serial.Read(&m_bLimit) && serial.Read(&m_bDefProfEnable) &&
           (!m_bDefProfEnable || m_defProf.Serialize(&serial)) && serial.Read(&m_bDefTolEnable) &&
           (!m_bDefTolEnable || m_defTol.Serialize(&serial));
}
