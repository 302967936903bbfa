#include "com_random/com_random_def_psd_meas.h"

#include "com_random/com_random_def_psd_bp.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <utility>

using namespace j5_plus::com_random;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CSerialData;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

namespace {

constexpr uint32_t kVersion = 1;

bool TableFreqRange(const CDataArrayFloatT<double>& aFreq, double* pdFreqLow, double* pdFreqHigh)
{
    if (aFreq.empty())
        return false;
    if (pdFreqLow != nullptr)
        *pdFreqLow = aFreq.front();
    if (pdFreqHigh != nullptr)
        *pdFreqHigh = aFreq.back();
    return true;
}

// A measured table is a breakpoint profile of level points, one per table entry. Tables of
// different lengths do not pair up: refused rather than read past the shorter one.
bool TableDataArray(const CDataArrayFloatT<double>& aFreq, const CDataArrayFloatT<double>& aLevel,
                    sysconst::FMAX eFmax, sysconst::NLINE eNline, CDataArrayFloatT<double>* pFreq,
                    CDataArrayFloatT<double>* pLevel)
{
    if (aFreq.size() != aLevel.size())
        return false;
    CComRandomDefPsdBp prof;
    for (uint64_t i = 0; i < aFreq.size(); ++i) {
        CComRandomDefPsdBpElm elm;
        elm.SetBpFreq(aFreq[i]);
        elm.SetBpLevel(aLevel[i]);
        prof.Add(std::move(elm));
    }
    return prof.GetDataArray(eFmax, eNline, pFreq, pLevel);
}

}  // namespace

j5_plus::com_random::CComRandomDefPsdMeasPsd::CComRandomDefPsdMeasPsd(CComRandomDefPsdMeasPsd&& src) noexcept
    : m_aFreqTbl(std::move(src.m_aFreqTbl)), m_aLevelTbl(std::move(src.m_aLevelTbl)),
      m_strMeasPsdPath(std::move(src.m_strMeasPsdPath)), m_dataEditLog(std::move(src.m_dataEditLog))
{
    src.Clear();
}

CComRandomDefPsdMeasPsd&
j5_plus::com_random::CComRandomDefPsdMeasPsd::operator=(const CComRandomDefPsdMeasPsd& src)
{
    if (this != &src) {
        Clear();
        m_aFreqTbl = src.m_aFreqTbl;
        m_aLevelTbl = src.m_aLevelTbl;
        m_strMeasPsdPath = src.m_strMeasPsdPath;
        m_dataEditLog = src.m_dataEditLog;
    }
    return *this;
}

CComRandomDefPsdMeasPsd&
j5_plus::com_random::CComRandomDefPsdMeasPsd::operator=(CComRandomDefPsdMeasPsd&& src) noexcept
{
    if (this != &src) {
        m_aFreqTbl = std::move(src.m_aFreqTbl);
        m_aLevelTbl = std::move(src.m_aLevelTbl);
        m_strMeasPsdPath = std::move(src.m_strMeasPsdPath);
        m_dataEditLog = std::move(src.m_dataEditLog);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefPsdMeasPsd::~CComRandomDefPsdMeasPsd() = default;

bool j5_plus::com_random::CComRandomDefPsdMeasPsd::operator==(const CComRandomDefPsdMeasPsd& other) const
{
    if (this == &other)
        return true;
    return m_aFreqTbl == other.m_aFreqTbl && m_aLevelTbl == other.m_aLevelTbl &&
           m_strMeasPsdPath == other.m_strMeasPsdPath && !(m_dataEditLog != other.m_dataEditLog);
}

void j5_plus::com_random::CComRandomDefPsdMeasPsd::Clear()
{
    m_aFreqTbl.clear();
    m_aLevelTbl.clear();
    m_strMeasPsdPath.clear();
    m_dataEditLog.Clear();
}

bool j5_plus::com_random::CComRandomDefPsdMeasPsd::GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const
{
    return TableFreqRange(m_aFreqTbl, pdFreqLow, pdFreqHigh);
}

bool j5_plus::com_random::CComRandomDefPsdMeasPsd::GetDataArray(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                                CDataArrayFloatT<double>* pFreq,
                                                                CDataArrayFloatT<double>* pLevel) const
{
    return TableDataArray(m_aFreqTbl, m_aLevelTbl, eFmax, eNline, pFreq, pLevel);
}

bool j5_plus::com_random::CComRandomDefPsdMeasPsd::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && m_aFreqTbl.Serialize(pSerial) && m_aLevelTbl.Serialize(pSerial) &&
               pSerial->Write(m_strMeasPsdPath) && m_dataEditLog.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && m_aFreqTbl.Serialize(pSerial) && m_aLevelTbl.Serialize(pSerial) &&
        pSerial->Read(&m_strMeasPsdPath) && m_dataEditLog.Serialize(pSerial))
        return true;
    Clear();
    return false;
}

j5_plus::com_random::CComRandomDefPsdMeasWave::CComRandomDefPsdMeasWave(
    CComRandomDefPsdMeasWave&& src) noexcept
    : m_aFreqTbl(std::move(src.m_aFreqTbl)), m_aLevelTbl(std::move(src.m_aLevelTbl)),
      m_dWaveFsamp(src.m_dWaveFsamp), m_eUnitWave(src.m_eUnitWave), m_dWaveKurtosis(src.m_dWaveKurtosis),
      m_dWaveSkewness(src.m_dWaveSkewness), m_aWaveData(std::move(src.m_aWaveData)),
      m_strMeasWavePath(std::move(src.m_strMeasWavePath)), m_dataEditLog(std::move(src.m_dataEditLog)),
      m_aPsdLogIndex(std::move(src.m_aPsdLogIndex))
{
    src.Clear();
}

CComRandomDefPsdMeasWave&
j5_plus::com_random::CComRandomDefPsdMeasWave::operator=(const CComRandomDefPsdMeasWave& src)
{
    if (this != &src) {
        Clear();
        m_aFreqTbl = src.m_aFreqTbl;
        m_aLevelTbl = src.m_aLevelTbl;
        m_dWaveFsamp = src.m_dWaveFsamp;
        m_eUnitWave = src.m_eUnitWave;
        m_dWaveKurtosis = src.m_dWaveKurtosis;
        m_dWaveSkewness = src.m_dWaveSkewness;
        m_aWaveData = src.m_aWaveData;
        m_strMeasWavePath = src.m_strMeasWavePath;
        m_dataEditLog = src.m_dataEditLog;
        m_aPsdLogIndex = src.m_aPsdLogIndex;
    }
    return *this;
}

CComRandomDefPsdMeasWave&
j5_plus::com_random::CComRandomDefPsdMeasWave::operator=(CComRandomDefPsdMeasWave&& src) noexcept
{
    if (this != &src) {
        m_aFreqTbl = std::move(src.m_aFreqTbl);
        m_aLevelTbl = std::move(src.m_aLevelTbl);
        m_dWaveFsamp = src.m_dWaveFsamp;
        m_eUnitWave = src.m_eUnitWave;
        m_dWaveKurtosis = src.m_dWaveKurtosis;
        m_dWaveSkewness = src.m_dWaveSkewness;
        m_aWaveData = std::move(src.m_aWaveData);
        m_strMeasWavePath = std::move(src.m_strMeasWavePath);
        m_dataEditLog = std::move(src.m_dataEditLog);
        m_aPsdLogIndex = std::move(src.m_aPsdLogIndex);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefPsdMeasWave::~CComRandomDefPsdMeasWave() = default;

bool j5_plus::com_random::CComRandomDefPsdMeasWave::operator==(const CComRandomDefPsdMeasWave& other) const
{
    if (this == &other)
        return true;
    return m_aFreqTbl == other.m_aFreqTbl && m_aLevelTbl == other.m_aLevelTbl &&
           m_dWaveFsamp == other.m_dWaveFsamp && m_eUnitWave == other.m_eUnitWave &&
           m_dWaveKurtosis == other.m_dWaveKurtosis && m_dWaveSkewness == other.m_dWaveSkewness &&
           m_aWaveData == other.m_aWaveData && m_strMeasWavePath == other.m_strMeasWavePath &&
           !(m_dataEditLog != other.m_dataEditLog) && m_aPsdLogIndex == other.m_aPsdLogIndex;
}

void j5_plus::com_random::CComRandomDefPsdMeasWave::Clear()
{
    m_aFreqTbl.clear();
    m_aLevelTbl.clear();
    m_dWaveFsamp = 0.0;
    m_eUnitWave = common::CUnitCtrl::UNIT_CODE_NONE;
    m_dWaveKurtosis = 0.0;
    m_dWaveSkewness = 0.0;
    m_aWaveData.clear();
    m_strMeasWavePath.clear();
    m_dataEditLog.Clear();
    m_aPsdLogIndex.clear();
}

bool j5_plus::com_random::CComRandomDefPsdMeasWave::GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const
{
    return TableFreqRange(m_aFreqTbl, pdFreqLow, pdFreqHigh);
}

bool j5_plus::com_random::CComRandomDefPsdMeasWave::GetDataArray(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                                 CDataArrayFloatT<double>* pFreq,
                                                                 CDataArrayFloatT<double>* pLevel) const
{
    return TableDataArray(m_aFreqTbl, m_aLevelTbl, eFmax, eNline, pFreq, pLevel);
}

bool j5_plus::com_random::CComRandomDefPsdMeasWave::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && m_aFreqTbl.Serialize(pSerial) && m_aLevelTbl.Serialize(pSerial) &&
               pSerial->Write(m_dWaveFsamp) && common::WriteEnum64(*pSerial, m_eUnitWave) &&
               pSerial->Write(m_dWaveKurtosis) && pSerial->Write(m_dWaveSkewness) &&
               m_aWaveData.Serialize(pSerial) && pSerial->Write(m_strMeasWavePath) &&
               m_dataEditLog.Serialize(pSerial) && m_aPsdLogIndex.Serialize(pSerial);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && m_aFreqTbl.Serialize(pSerial) && m_aLevelTbl.Serialize(pSerial) &&
        pSerial->Read(&m_dWaveFsamp) && common::ReadEnum64(*pSerial, &m_eUnitWave) &&
        pSerial->Read(&m_dWaveKurtosis) && pSerial->Read(&m_dWaveSkewness) &&
        m_aWaveData.Serialize(pSerial) && pSerial->Read(&m_strMeasWavePath) &&
        m_dataEditLog.Serialize(pSerial) && m_aPsdLogIndex.Serialize(pSerial))
        return true;
    Clear();
    return false;
}
