#include "com_random/com_random_def_inp_ch_psd.h"

#include "common/serial_data.h"

#include <utility>

using namespace j5_plus::com_random;
using j5_plus::common::CSerialData;

namespace {

// Version 2 added MultiplyLevel at the end.
constexpr uint32_t kVersion = 2;

}  // namespace

j5_plus::com_random::CComRandomDefInpChPsd::CComRandomDefInpChPsd(CComRandomDefInpChPsd&& src) noexcept
    : m_bLimit(src.m_bLimit), m_bDefPsdEnable(src.m_bDefPsdEnable), m_defPsd(std::move(src.m_defPsd)),
      m_bDefTolEnable(src.m_bDefTolEnable), m_defTol(std::move(src.m_defTol)),
      m_bMultiplyLevel(src.m_bMultiplyLevel)
{
    src.Clear();
}

CComRandomDefInpChPsd& j5_plus::com_random::CComRandomDefInpChPsd::operator=(const CComRandomDefInpChPsd& src)
{
    if (this != &src) {
        Clear();
        m_bLimit = src.m_bLimit;
        m_bDefPsdEnable = src.m_bDefPsdEnable;
        if (m_bDefPsdEnable)
            m_defPsd = src.m_defPsd;
        m_bDefTolEnable = src.m_bDefTolEnable;
        if (m_bDefTolEnable)
            m_defTol = src.m_defTol;
        m_bMultiplyLevel = src.m_bMultiplyLevel;
    }
    return *this;
}

CComRandomDefInpChPsd&
j5_plus::com_random::CComRandomDefInpChPsd::operator=(CComRandomDefInpChPsd&& src) noexcept
{
    if (this != &src) {
        Clear();
        m_bLimit = src.m_bLimit;
        m_bDefPsdEnable = src.m_bDefPsdEnable;
        if (m_bDefPsdEnable)
            m_defPsd = std::move(src.m_defPsd);
        m_bDefTolEnable = src.m_bDefTolEnable;
        if (m_bDefTolEnable)
            m_defTol = std::move(src.m_defTol);
        m_bMultiplyLevel = src.m_bMultiplyLevel;
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefInpChPsd::~CComRandomDefInpChPsd() = default;

bool j5_plus::com_random::CComRandomDefInpChPsd::operator==(const CComRandomDefInpChPsd& other) const
{
    if (this == &other)
        return true;
    return m_bLimit == other.m_bLimit && m_bDefPsdEnable == other.m_bDefPsdEnable &&
           m_bDefTolEnable == other.m_bDefTolEnable && m_bMultiplyLevel == other.m_bMultiplyLevel &&
           (!m_bDefPsdEnable || m_defPsd == other.m_defPsd) &&
           (!m_bDefTolEnable || m_defTol == other.m_defTol);
}

void j5_plus::com_random::CComRandomDefInpChPsd::Clear()
{
    m_bLimit = false;
    m_bDefPsdEnable = false;
    m_defPsd.Clear();
    m_bDefTolEnable = false;
    m_defTol.Clear();
    m_bMultiplyLevel = false;
}

void j5_plus::com_random::CComRandomDefInpChPsd::SetDefPsd(const CComRandomDefPsd& psd)
{
    m_bDefPsdEnable = true;
    m_defPsd = psd;
}

void j5_plus::com_random::CComRandomDefInpChPsd::ReleaseDefPsd()
{
    m_bDefPsdEnable = false;
    m_defPsd.Clear();
}

void j5_plus::com_random::CComRandomDefInpChPsd::SetDefTol(const CComRandomDefTol& tol)
{
    m_bDefTolEnable = true;
    m_defTol = tol;
}

void j5_plus::com_random::CComRandomDefInpChPsd::ReleaseDefTol()
{
    m_bDefTolEnable = false;
    m_defTol.Clear();
}

bool j5_plus::com_random::CComRandomDefInpChPsd::Serialize(CSerialData* pSerial)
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

bool j5_plus::com_random::CComRandomDefInpChPsd::LclWrite(CSerialData& serial)
{
    return serial.Write(kVersion) && serial.Write(m_bLimit) && serial.Write(m_bDefPsdEnable) &&
           (!m_bDefPsdEnable || m_defPsd.Serialize(&serial)) && serial.Write(m_bDefTolEnable) &&
           (!m_bDefTolEnable || m_defTol.Serialize(&serial)) && serial.Write(m_bMultiplyLevel);
}

bool j5_plus::com_random::CComRandomDefInpChPsd::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    if (!serial.Read(&ui32Version) || !serial.Read(&m_bLimit) || !serial.Read(&m_bDefPsdEnable) ||
        (m_bDefPsdEnable && !m_defPsd.Serialize(&serial)) || !serial.Read(&m_bDefTolEnable) ||
        (m_bDefTolEnable && !m_defTol.Serialize(&serial)))
        return false;
    return ui32Version < 2 || serial.Read(&m_bMultiplyLevel);
}
