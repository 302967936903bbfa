#include "com_sine/com_sine_def_tol.h"

#include "com_def/com_def_data_tol.h"
#include "com_sine/com_sine_list_private.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/mat_basic.h"
#include "common/serial_data.h"

#include <utility>

using j5_plus::com_sine::CComSineDefTol;
using j5_plus::com_sine::CComSineDefTolExt;
using j5_plus::common::CMatBasic;
using j5_plus::common::CSerialData;

namespace {

constexpr uint32_t kVersion = 1;

// Band edges are inclusive within this relative tolerance. The engines' check at the drive
// frequency and the limit lines over the table decide band membership alike, so that the
// lines drawn are the limits checked.
constexpr double kBandEdgeRatio = 1e-5;

// Smallest wire form of one band: version and six doubles.
constexpr uint64_t kBandWireSize = 4 + 6 * 8;

// The limit is in use: its factor, else -1.
double Used(bool bUsed, double dFactor)
{
    return bUsed ? dFactor : -1.0;
}

void Put(double* pdOut, double dVal)
{
    if (pdOut != nullptr)
        *pdOut = dVal;
}

}  // namespace

// --- CComSineDefTolExt ---

CComSineDefTolExt::CComSineDefTolExt(CComSineDefTolExt&& src) noexcept : CComSineDefTolExt(std::as_const(src))
{
    src.Clear();
}

CComSineDefTolExt& CComSineDefTolExt::operator=(CComSineDefTolExt&& src) noexcept
{
    if (this != &src) {
        *this = std::as_const(src);
        src.Clear();
    }
    return *this;
}

CComSineDefTolExt::~CComSineDefTolExt() = default;

bool CComSineDefTolExt::operator==(const CComSineDefTolExt& other) const
{
    return this == &other || (m_dFreqMin == other.m_dFreqMin && m_dFreqMax == other.m_dFreqMax &&
                              m_dAlarmUpper == other.m_dAlarmUpper && m_dAlarmLower == other.m_dAlarmLower &&
                              m_dAbortUpper == other.m_dAbortUpper && m_dAbortLower == other.m_dAbortLower);
}

void CComSineDefTolExt::Clear()
{
    m_dFreqMin = 0.0;
    m_dFreqMax = 0.0;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
}

bool CComSineDefTolExt::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    double* apd[] = {&m_dFreqMin,    &m_dFreqMax,    &m_dAlarmUpper,
                     &m_dAlarmLower, &m_dAbortUpper, &m_dAbortLower};
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion))
            return false;
        for (double* pd : apd)
            if (!pSerial->Write(*pd))
                return false;
        return true;
    }
    Clear();
    uint32_t ui32Version = 0;
    bool bOk = pSerial->Read(&ui32Version);
    for (double* pd : apd)
        bOk = bOk && pSerial->Read(pd);
    if (!bOk)
        Clear();
    return bOk;
}

// --- CComSineDefTol ---

CComSineDefTol::CComSineDefTol() = default;
CComSineDefTol::CComSineDefTol(const CComSineDefTol& src) = default;

CComSineDefTol::CComSineDefTol(CComSineDefTol&& src) noexcept
    : m_bAlarmUsed(src.m_bAlarmUsed), m_bLowerUsed(src.m_bLowerUsed), m_bSymmetry(src.m_bSymmetry),
      m_dAlarmUpper(src.m_dAlarmUpper), m_dAlarmLower(src.m_dAlarmLower), m_dAbortUpper(src.m_dAbortUpper),
      m_dAbortLower(src.m_dAbortLower), m_vctDefTolExt(std::move(src.m_vctDefTolExt))
{
    src.Clear();
}

CComSineDefTol& CComSineDefTol::operator=(const CComSineDefTol& src) = default;

CComSineDefTol& CComSineDefTol::operator=(CComSineDefTol&& src) noexcept
{
    if (this != &src) {
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bSymmetry = src.m_bSymmetry;
        m_dAlarmUpper = src.m_dAlarmUpper;
        m_dAlarmLower = src.m_dAlarmLower;
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        m_vctDefTolExt = std::move(src.m_vctDefTolExt);
        src.Clear();
    }
    return *this;
}

CComSineDefTol::~CComSineDefTol() = default;

bool CComSineDefTol::operator==(const CComSineDefTol& other) const
{
    return this == &other || (m_bAlarmUsed == other.m_bAlarmUsed && m_bLowerUsed == other.m_bLowerUsed &&
                              m_bSymmetry == other.m_bSymmetry && m_dAlarmUpper == other.m_dAlarmUpper &&
                              m_dAlarmLower == other.m_dAlarmLower && m_dAbortUpper == other.m_dAbortUpper &&
                              m_dAbortLower == other.m_dAbortLower && m_vctDefTolExt == other.m_vctDefTolExt);
}

void CComSineDefTol::Clear()
{
    m_bAlarmUsed = false;
    m_bLowerUsed = false;
    m_bSymmetry = false;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_vctDefTolExt.clear();
}

bool CComSineDefTol::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        bool bOk = pSerial->Write(kVersion) && pSerial->Write(m_bAlarmUsed) && pSerial->Write(m_bLowerUsed) &&
                   pSerial->Write(m_bSymmetry);
        if (bOk && m_bAlarmUsed)
            bOk = pSerial->Write(m_dAlarmUpper);
        if (bOk && m_bAlarmUsed && m_bLowerUsed)
            bOk = pSerial->Write(m_dAlarmLower);
        bOk = bOk && pSerial->Write(m_dAbortUpper);
        if (bOk && m_bLowerUsed)
            bOk = pSerial->Write(m_dAbortLower);
        bOk = bOk && pSerial->Write(static_cast<uint64_t>(m_vctDefTolExt.size()));
        for (CComSineDefTolExt& band : m_vctDefTolExt)
            bOk = bOk && band.Serialize(pSerial);
        return bOk;
    }

    Clear();
    uint32_t ui32Version = 0;
    bool bOk = pSerial->Read(&ui32Version) && pSerial->Read(&m_bAlarmUsed) && pSerial->Read(&m_bLowerUsed) &&
               pSerial->Read(&m_bSymmetry);
    if (bOk && m_bAlarmUsed)
        bOk = pSerial->Read(&m_dAlarmUpper);
    if (bOk && m_bAlarmUsed && m_bLowerUsed)
        bOk = pSerial->Read(&m_dAlarmLower);
    bOk = bOk && pSerial->Read(&m_dAbortUpper);
    if (bOk && m_bLowerUsed)
        bOk = pSerial->Read(&m_dAbortLower);
    uint64_t ui64Num = 0;
    bOk = bOk && pSerial->Read(&ui64Num) && ui64Num <= pSerial->GetRemainSize() / kBandWireSize;
    if (bOk) {
        m_vctDefTolExt.reserve(ui64Num);
        for (uint64_t i = 0; i < ui64Num && bOk; ++i) {
            CComSineDefTolExt band;
            bOk = band.Serialize(pSerial);
            m_vctDefTolExt.push_back(std::move(band));
        }
    }
    if (!bOk)
        Clear();
    return bOk;
}

void CComSineDefTol::SetDefTolExt(const std::vector<CComSineDefTolExt>& vctBand)
{
    if (&vctBand != &m_vctDefTolExt)
        m_vctDefTolExt = vctBand;
}

void CComSineDefTol::Add(const CComSineDefTolExt& band)
{
    m_vctDefTolExt.push_back(band);
}

void CComSineDefTol::Add(CComSineDefTolExt&& band)
{
    m_vctDefTolExt.push_back(std::move(band));
}

bool CComSineDefTol::Insert(uint64_t ui64Index, const CComSineDefTolExt& band)
{
    return Insert(ui64Index, CComSineDefTolExt(band));
}

bool CComSineDefTol::Insert(uint64_t ui64Index, CComSineDefTolExt&& band)
{
    return list_private::InsertAt(m_vctDefTolExt, ui64Index, std::move(band));
}

bool CComSineDefTol::Change(uint64_t ui64Index, const CComSineDefTolExt& band)
{
    return list_private::ChangeAt(m_vctDefTolExt, ui64Index, band);
}

bool CComSineDefTol::DeleteElmByIndex(uint64_t ui64Index)
{
    return list_private::EraseAt(m_vctDefTolExt, ui64Index);
}

void CComSineDefTol::DeleteAll()
{
    m_vctDefTolExt.clear();
}

bool CComSineDefTol::GetElmByIndex(uint64_t ui64Index, CComSineDefTolExt* pBand) const
{
    return list_private::CopyAt(m_vctDefTolExt, ui64Index, pBand);
}

void CComSineDefTol::GetTolRatFreq(double dFreq, double* pdAlarmUpper, double* pdAlarmLower,
                                   double* pdAbortUpper, double* pdAbortLower) const
{
    int64_t i64Band = -1;
    for (size_t i = 0; i < m_vctDefTolExt.size(); ++i) {
        const CComSineDefTolExt& band = m_vctDefTolExt[i];
        if (CMatBasic::DoubleCmpByRatio(dFreq, band.GetFreqMin(), kBandEdgeRatio) >= 0 &&
            CMatBasic::DoubleCmpByRatio(dFreq, band.GetFreqMax(), kBandEdgeRatio) <= 0) {
            i64Band = static_cast<int64_t>(i);
            break;
        }
    }
    GetBandFactors(i64Band, pdAlarmUpper, pdAlarmLower, pdAbortUpper, pdAbortLower);
}

void CComSineDefTol::GetBandFactors(int64_t i64Band, double* pdAlarmUpper, double* pdAlarmLower,
                                    double* pdAbortUpper, double* pdAbortLower) const
{
    double dAlarmUpper = m_dAlarmUpper;
    double dAlarmLower = m_dAlarmLower;
    double dAbortUpper = m_dAbortUpper;
    double dAbortLower = m_dAbortLower;
    if (i64Band >= 0 && static_cast<uint64_t>(i64Band) < m_vctDefTolExt.size()) {
        const CComSineDefTolExt& band = m_vctDefTolExt[static_cast<size_t>(i64Band)];
        dAlarmUpper = band.GetAlarmUpper();
        dAlarmLower = band.GetAlarmLower();
        dAbortUpper = band.GetAbortUpper();
        dAbortLower = band.GetAbortLower();
    }
    Put(pdAlarmUpper, Used(m_bAlarmUsed, dAlarmUpper));
    Put(pdAlarmLower, Used(m_bAlarmUsed && m_bLowerUsed, dAlarmLower));
    Put(pdAbortUpper, dAbortUpper);
    Put(pdAbortLower, Used(m_bLowerUsed, dAbortLower));
}

bool CComSineDefTol::GetBandOfPoints(const common::CDataArrayFloatT<double>& freq,
                                     const common::CDataArrayIntegerT<unsigned long long>& idx,
                                     std::vector<int64_t>* pBand) const
{
    const size_t n = freq.size();
    if (pBand == nullptr || idx.size() < n)
        return false;
    for (size_t j = 0; j < n; ++j)
        if (idx[j] >= n)
            return false;
    pBand->assign(n, -1);
    size_t j = 0;
    for (size_t b = 0; b < m_vctDefTolExt.size() && j < n; ++b) {
        const CComSineDefTolExt& band = m_vctDefTolExt[b];
        while (j < n) {
            const size_t p = static_cast<size_t>(idx[j]);
            const int iLo = CMatBasic::DoubleCmpByRatio(freq[p], band.GetFreqMin(), kBandEdgeRatio);
            if (iLo < 0) {
                ++j;
                continue;
            }
            const int iHi = CMatBasic::DoubleCmpByRatio(freq[p], band.GetFreqMax(), kBandEdgeRatio);
            if (iLo == 0 || iHi <= 0)
                (*pBand)[p] = static_cast<int64_t>(b);
            // A point above the band is looked at again by the next band.
            if (iHi > 0)
                break;
            ++j;
        }
    }
    return true;
}

bool CComSineDefTol::CreateTolData(const common::CDataArrayFloatT<double>& freq,
                                   const common::CDataArrayFloatT<double>& level,
                                   const common::CDataArrayIntegerT<unsigned long long>& idx,
                                   com_def::CComDefDataTol* pOut) const
{
    const size_t n = freq.size();
    if (pOut == nullptr || n == 0 || level.size() < n || idx.size() < n)
        return false;
    std::vector<int64_t> vctBand;
    if (!GetBandOfPoints(freq, idx, &vctBand))
        return false;

    const bool bLower = m_bLowerUsed;
    const bool bAlarm = m_bAlarmUsed;
    common::CDataArrayFloatT<double> abortUpper;
    common::CDataArrayFloatT<double> abortLower;
    common::CDataArrayFloatT<double> alarmUpper;
    common::CDataArrayFloatT<double> alarmLower;
    abortUpper.SetSize(n, 0.0);
    if (bLower)
        abortLower.SetSize(n, 0.0);
    if (bAlarm)
        alarmUpper.SetSize(n, 0.0);
    if (bAlarm && bLower)
        alarmLower.SetSize(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double dLevel = level[i];
        if (dLevel == CMatBasic::kMissingValue)
            continue;
        double dAlarmUpper = 0.0;
        double dAlarmLower = 0.0;
        double dAbortUpper = 0.0;
        double dAbortLower = 0.0;
        GetBandFactors(vctBand[i], &dAlarmUpper, &dAlarmLower, &dAbortUpper, &dAbortLower);
        abortUpper[i] = dAbortUpper * dLevel;
        if (bLower)
            abortLower[i] = dAbortLower * dLevel;
        if (bAlarm)
            alarmUpper[i] = dAlarmUpper * dLevel;
        if (bAlarm && bLower)
            alarmLower[i] = dAlarmLower * dLevel;
    }

    // A reused output must not keep the lines and enable flags of an earlier tolerance.
    pOut->Clear();
    pOut->SetAbortUpper(abortUpper);
    if (bLower)
        pOut->SetAbortLower(abortLower);
    if (bAlarm)
        pOut->SetAlarmUpper(alarmUpper);
    if (bAlarm && bLower)
        pOut->SetAlarmLower(alarmLower);
    return true;
}
