#include "com_random/com_random_def_psd.h"

#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <cmath>
#include <utility>

using namespace j5_plus::com_random;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CSerialData;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

constexpr uint32_t kVersion = 1;

}  // namespace

j5_plus::com_random::CComRandomDefPsd::CComRandomDefPsd(CComRandomDefPsd&& src) noexcept
    : m_ePsdType(src.m_ePsdType), m_defPsdBp(std::move(src.m_defPsdBp)),
      m_defPsdMeasPsd(std::move(src.m_defPsdMeasPsd)), m_defPsdMeasWave(std::move(src.m_defPsdMeasWave))
{
    src.Clear();
}

CComRandomDefPsd& j5_plus::com_random::CComRandomDefPsd::operator=(const CComRandomDefPsd& src)
{
    if (this != &src) {
        Clear();
        m_ePsdType = src.m_ePsdType;
        m_defPsdBp = src.m_defPsdBp;
        m_defPsdMeasPsd = src.m_defPsdMeasPsd;
        m_defPsdMeasWave = src.m_defPsdMeasWave;
    }
    return *this;
}

CComRandomDefPsd& j5_plus::com_random::CComRandomDefPsd::operator=(CComRandomDefPsd&& src) noexcept
{
    if (this != &src) {
        m_ePsdType = src.m_ePsdType;
        m_defPsdBp = std::move(src.m_defPsdBp);
        m_defPsdMeasPsd = std::move(src.m_defPsdMeasPsd);
        m_defPsdMeasWave = std::move(src.m_defPsdMeasWave);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefPsd::~CComRandomDefPsd() = default;

bool j5_plus::com_random::CComRandomDefPsd::operator==(const CComRandomDefPsd& other) const
{
    if (this == &other)
        return true;
    return m_ePsdType == other.m_ePsdType && m_defPsdBp == other.m_defPsdBp &&
           m_defPsdMeasPsd == other.m_defPsdMeasPsd && m_defPsdMeasWave == other.m_defPsdMeasWave;
}

void j5_plus::com_random::CComRandomDefPsd::Clear()
{
    m_ePsdType = PSD_TYPE_NONE;
    m_defPsdBp.Clear();
    m_defPsdMeasPsd.Clear();
    m_defPsdMeasWave.Clear();
}

void j5_plus::com_random::CComRandomDefPsd::SetDefPsdBp(const CComRandomDefPsdBp& bp)
{
    CComRandomDefPsdBp copy(bp);  // `bp` may be this holder's own part
    Clear();
    m_ePsdType = PSD_TYPE_BP;
    m_defPsdBp = std::move(copy);
}

void j5_plus::com_random::CComRandomDefPsd::SetDefPsdMeasPsd(const CComRandomDefPsdMeasPsd& meas)
{
    CComRandomDefPsdMeasPsd copy(meas);
    Clear();
    m_ePsdType = PSD_TYPE_MEAS_PSD;
    m_defPsdMeasPsd = std::move(copy);
}

void j5_plus::com_random::CComRandomDefPsd::SetDefPsdMeasWave(const CComRandomDefPsdMeasWave& meas)
{
    CComRandomDefPsdMeasWave copy(meas);
    Clear();
    m_ePsdType = PSD_TYPE_MEAS_WAVE;
    m_defPsdMeasWave = std::move(copy);
}

bool j5_plus::com_random::CComRandomDefPsd::GetDataArray(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                         CDataArrayFloatT<double>* pFreq,
                                                         CDataArrayFloatT<double>* pLevel) const
{
    switch (m_ePsdType) {
    case PSD_TYPE_BP:
        return m_defPsdBp.GetDataArray(eFmax, eNline, pFreq, pLevel);
    case PSD_TYPE_MEAS_PSD:
        return m_defPsdMeasPsd.GetDataArray(eFmax, eNline, pFreq, pLevel);
    case PSD_TYPE_MEAS_WAVE:
        return m_defPsdMeasWave.GetDataArray(eFmax, eNline, pFreq, pLevel);
    default:
        return false;
    }
}

bool j5_plus::com_random::CComRandomDefPsd::GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const
{
    switch (m_ePsdType) {
    case PSD_TYPE_BP:
        return m_defPsdBp.GetFreqRange(pdFreqLow, pdFreqHigh);
    case PSD_TYPE_MEAS_PSD:
        return m_defPsdMeasPsd.GetFreqRange(pdFreqLow, pdFreqHigh);
    case PSD_TYPE_MEAS_WAVE:
        return m_defPsdMeasWave.GetFreqRange(pdFreqLow, pdFreqHigh);
    default:
        return false;
    }
}

bool j5_plus::com_random::CComRandomDefPsd::GetDataBegAndEndIndex(sysconst::FMAX eFmax,
                                                                  sysconst::NLINE eNline, uint64_t* pui64Beg,
                                                                  uint64_t* pui64End) const
{
    if (pui64Beg == nullptr || pui64End == nullptr)
        return false;
    CDataArrayFloatT<double> aLevel;
    if (!GetDataArray(eFmax, eNline, nullptr, &aLevel) || aLevel.size() < 2)
        return false;
    uint64_t ui64Beg = 0;
    while (ui64Beg < aLevel.size() && aLevel[ui64Beg] == 0.0)
        ++ui64Beg;
    if (ui64Beg == aLevel.size())
        return false;
    uint64_t ui64End = aLevel.size() - 1;
    while (aLevel[ui64End] == 0.0)
        --ui64End;
    *pui64Beg = ui64Beg;
    *pui64End = ui64End;
    return true;
}

double j5_plus::com_random::CComRandomDefPsd::GetRms(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                     comrandom_def_const::HPF_TYPE eHpfType, double dFcFixed,
                                                     bool bAcc, double* pdVelRms, double* pdDispRms) const
{
    CDataArrayFloatT<double> aLevel;
    double dFreqLow = 0.0;
    switch (m_ePsdType) {
    case PSD_TYPE_BP:
        if (!m_defPsdBp.GetFreqRange(&dFreqLow, nullptr) ||
            !m_defPsdBp.GetDataArray(eFmax, eNline, nullptr, &aLevel))
            return 0.0;
        break;
    case PSD_TYPE_MEAS_PSD:
    case PSD_TYPE_MEAS_WAVE:
        // The measured kinds pass the first grid line, 0 Hz, as their lowest frequency.
        if (!GetDataArray(eFmax, eNline, nullptr, &aLevel))
            return 0.0;
        break;
    default:
        return 0.0;
    }
    return comrandom_def_const::GetRms(aLevel, eFmax, eNline, eHpfType, dFcFixed, dFreqLow, bAcc, pdVelRms,
                                       pdDispRms);
}

bool j5_plus::com_random::CComRandomDefPsd::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && common::WriteEnum64(*pSerial, m_ePsdType) &&
               m_defPsdBp.Serialize(pSerial) && m_defPsdMeasPsd.Serialize(pSerial) &&
               m_defPsdMeasWave.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && common::ReadEnum64(*pSerial, &m_ePsdType) &&
        m_defPsdBp.Serialize(pSerial) && m_defPsdMeasPsd.Serialize(pSerial) &&
        m_defPsdMeasWave.Serialize(pSerial))
        return true;
    Clear();
    return false;
}
