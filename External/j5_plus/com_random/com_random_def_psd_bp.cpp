#include "com_random/com_random_def_psd_bp.h"

#include "com_random/com_random_list_private.h"
#include "com_random/comrandom_def_const.h"
#include "common/mat_basic.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"

#include <cmath>
#include <utility>

using namespace j5_plus::com_random;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CMatBasic;
using j5_plus::common::CSerialData;
namespace sysconst = j5_plus::com_def::comdefsystemconst;
namespace defconst = j5_plus::com_def::comdefconst;

namespace {

constexpr uint32_t kVersion = 1;
// Version, frequency, flag and level: the wire size of one breakpoint.
constexpr uint64_t kElmWireSize = 4 + 8 + 1 + 8;

// A segment end that the log-log interpolation can use.
bool IsPositiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

j5_plus::com_random::CComRandomDefPsdBpElm::CComRandomDefPsdBpElm(CComRandomDefPsdBpElm&& src) noexcept
    : m_dBpFreq(src.m_dBpFreq), m_bSlope(src.m_bSlope), m_dBpLevel(src.m_dBpLevel)
{
    src.Clear();
}

CComRandomDefPsdBpElm&
j5_plus::com_random::CComRandomDefPsdBpElm::operator=(CComRandomDefPsdBpElm&& src) noexcept
{
    if (this != &src) {
        m_dBpFreq = src.m_dBpFreq;
        m_bSlope = src.m_bSlope;
        m_dBpLevel = src.m_dBpLevel;
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefPsdBpElm::~CComRandomDefPsdBpElm() = default;

bool j5_plus::com_random::CComRandomDefPsdBpElm::operator==(const CComRandomDefPsdBpElm& other) const
{
    return this == &other ||
           (m_dBpFreq == other.m_dBpFreq && m_bSlope == other.m_bSlope && m_dBpLevel == other.m_dBpLevel);
}

void j5_plus::com_random::CComRandomDefPsdBpElm::Clear()
{
    m_dBpFreq = 0.0;
    m_bSlope = false;
    m_dBpLevel = 0.0;
}

bool j5_plus::com_random::CComRandomDefPsdBpElm::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return pSerial->Write(kVersion) && pSerial->Write(m_dBpFreq) && pSerial->Write(m_bSlope) &&
               pSerial->Write(m_dBpLevel);
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_dBpFreq) && pSerial->Read(&m_bSlope) &&
        pSerial->Read(&m_dBpLevel))
        return true;
    Clear();
    return false;
}

j5_plus::com_random::CComRandomDefPsdBp::CComRandomDefPsdBp(CComRandomDefPsdBp&& src) noexcept
    : m_eSlopeUnit(src.m_eSlopeUnit), m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CComRandomDefPsdBp& j5_plus::com_random::CComRandomDefPsdBp::operator=(const CComRandomDefPsdBp& src)
{
    if (this != &src) {
        Clear();
        m_eSlopeUnit = src.m_eSlopeUnit;
        m_aElm = src.m_aElm;
    }
    return *this;
}

CComRandomDefPsdBp& j5_plus::com_random::CComRandomDefPsdBp::operator=(CComRandomDefPsdBp&& src) noexcept
{
    if (this != &src) {
        m_eSlopeUnit = src.m_eSlopeUnit;
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

j5_plus::com_random::CComRandomDefPsdBp::~CComRandomDefPsdBp() = default;

bool j5_plus::com_random::CComRandomDefPsdBp::operator==(const CComRandomDefPsdBp& other) const
{
    return this == &other || (m_eSlopeUnit == other.m_eSlopeUnit && m_aElm == other.m_aElm);
}

bool j5_plus::com_random::CComRandomDefPsdBp::Insert(uint64_t ui64Index, const CComRandomDefPsdBpElm& elm)
{
    return list_private::InsertAt(m_aElm, ui64Index, CComRandomDefPsdBpElm(elm));
}

bool j5_plus::com_random::CComRandomDefPsdBp::Insert(uint64_t ui64Index, CComRandomDefPsdBpElm&& elm)
{
    return list_private::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool j5_plus::com_random::CComRandomDefPsdBp::Change(uint64_t ui64Index, const CComRandomDefPsdBpElm& elm)
{
    return list_private::ChangeAt(m_aElm, ui64Index, elm);
}

void j5_plus::com_random::CComRandomDefPsdBp::DeleteElmByIndex(uint64_t ui64Index)
{
    list_private::EraseAt(m_aElm, ui64Index);
}

void j5_plus::com_random::CComRandomDefPsdBp::Clear()
{
    m_eSlopeUnit = defconst::SLOPE_UNIT_NONE;
    m_aElm.clear();
}

const CComRandomDefPsdBpElm& j5_plus::com_random::CComRandomDefPsdBp::GetElmByIndex(uint64_t ui64Index) const
{
    return list_private::ElmOrDefault(m_aElm, ui64Index);
}

CComRandomDefPsdBpElm& j5_plus::com_random::CComRandomDefPsdBp::operator[](uint64_t ui64Index)
{
    return list_private::ElmOrDetached(m_aElm, ui64Index);
}

bool j5_plus::com_random::CComRandomDefPsdBp::GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const
{
    if (m_aElm.size() < 2)
        return false;
    if (pdFreqLow != nullptr)
        *pdFreqLow = m_aElm.front().GetBpFreq();
    if (pdFreqHigh != nullptr)
        *pdFreqHigh = m_aElm.back().GetBpFreq();
    return true;
}

bool j5_plus::com_random::CComRandomDefPsdBp::GetDataArray(sysconst::FMAX eFmax, sysconst::NLINE eNline,
                                                           CDataArrayFloatT<double>* pFreq,
                                                           CDataArrayFloatT<double>* pLevel) const
{
    if (m_aElm.size() < 2)
        return false;
    const double dFmax = sysconst::ConvCodeToFmax(eFmax);
    const uint64_t ui64Nline = sysconst::ConvCodeToNline(eNline);
    if (dFmax == 0.0 || ui64Nline == 0)
        return false;
    const double dDeltaF = dFmax / static_cast<double>(ui64Nline);

    CComRandomDefPsdBp resolved(*this);
    if (!resolved.LclResolveSlopes())
        return false;
    const std::vector<CComRandomDefPsdBpElm>& aBp = resolved.m_aElm;

    CDataArrayFloatT<double> aGrid;
    aGrid.SetSize(ui64Nline + 1);
    if (!CMatBasic::CreateSeqLin(0.0, dDeltaF, aGrid.size(), aGrid.data()))
        return false;
    CDataArrayFloatT<double> aLevel;
    aLevel.SetSize(ui64Nline + 1);

    uint64_t i = 0;
    double g = 0.0;
    for (size_t j = 1; j < aBp.size() && i <= ui64Nline; ++j) {
        const double f0 = aBp[j - 1].GetBpFreq();
        const double L0 = aBp[j - 1].GetBpLevel();
        const double f1 = aBp[j].GetBpFreq();
        const double L1 = aBp[j].GetBpLevel();
        // Every line up to here lies beyond this segment: nothing to fill, nothing to check.
        if (g > f1)
            continue;
        // A PSD level is a power: the logarithms need positive, finite ends. A negative or
        // non-finite end would give lines that are not numbers.
        if (!IsPositiveFinite(f0) || !IsPositiveFinite(f1) || !IsPositiveFinite(L0) || !IsPositiveFinite(L1))
            return false;
        const double R = std::log(f1 / f0);
        if (R == 0.0)
            return false;
        const double E = std::log(L1 / L0) / R;
        for (; i <= ui64Nline; ++i) {
            g = aGrid[i];
            if (g > f1)
                break;
            if (g >= f0)
                aLevel[i] = std::pow(g / f0, E) * L0;
        }
    }
    if (pFreq != nullptr)
        *pFreq = std::move(aGrid);
    if (pLevel != nullptr)
        *pLevel = std::move(aLevel);
    return true;
}

bool j5_plus::com_random::CComRandomDefPsdBp::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(kVersion) || !common::WriteEnum64(*pSerial, m_eSlopeUnit) ||
            !pSerial->Write(static_cast<uint64_t>(m_aElm.size())))
            return false;
        for (CComRandomDefPsdBpElm& elm : m_aElm)
            if (!elm.Serialize(pSerial))
                return false;
        return true;
    }
    Clear();
    if (LclRead(*pSerial))
        return true;
    Clear();
    return false;
}

bool j5_plus::com_random::CComRandomDefPsdBp::LclResolveSlopes()
{
    const size_t n = m_aElm.size();
    size_t k0 = 0;
    while (k0 < n && m_aElm[k0].GetSlope())
        ++k0;
    if (k0 == n)
        k0 = 0;
    // The slope of a point in dB per decade.
    const auto slopeDec = [this](const CComRandomDefPsdBpElm& elm, double* pdS) {
        switch (m_eSlopeUnit) {
        case defconst::SLOPE_UNIT_DB_DEC:
            *pdS = elm.GetBpLevel();
            return true;
        case defconst::SLOPE_UNIT_DB_OCT:
            *pdS = comrandom_def_const::ConvSlopeUnit(elm.GetBpLevel(), defconst::SLOPE_UNIT_DB_DEC, false,
                                                      false);
            return true;
        default:
            return false;
        }
    };
    // The level ratio from `fFrom` to `fTo` along a slope; 1 where the frequencies give none.
    const auto ratio = [](double dS, double fFrom, double fTo) {
        if (fFrom == 0.0 || fTo == 0.0 || fFrom == fTo)
            return 1.0;
        return std::exp(dS / 10.0 * std::log(fTo / fFrom));
    };
    // Points before the first level point carry the slope toward the following point.
    for (size_t j = k0; j-- > 0;) {
        double dS = 0.0;
        if (!slopeDec(m_aElm[j], &dS))
            return false;
        const double dLevel =
            m_aElm[j + 1].GetBpLevel() / ratio(dS, m_aElm[j].GetBpFreq(), m_aElm[j + 1].GetBpFreq());
        m_aElm[j].SetBpLevel(dLevel);
        m_aElm[j].SetSlope(false);
    }
    // Points after it carry the slope from the preceding point.
    for (size_t i = 1; i < n; ++i) {
        if (!m_aElm[i].GetSlope())
            continue;
        double dS = 0.0;
        if (!slopeDec(m_aElm[i], &dS))
            return false;
        const double dLevel =
            ratio(dS, m_aElm[i - 1].GetBpFreq(), m_aElm[i].GetBpFreq()) * m_aElm[i - 1].GetBpLevel();
        m_aElm[i].SetBpLevel(dLevel);
        m_aElm[i].SetSlope(false);
    }
    return true;
}

bool j5_plus::com_random::CComRandomDefPsdBp::LclRead(CSerialData& serial)
{
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!serial.Read(&ui32Version) || !common::ReadEnum64(serial, &m_eSlopeUnit) || !serial.Read(&ui64Count))
        return false;
    if (ui64Count > serial.GetRemainSize() / kElmWireSize)
        return false;
    m_aElm.reserve(ui64Count);
    CComRandomDefPsdBpElm elm;
    for (uint64_t i = 0; i < ui64Count; ++i) {
        if (!elm.Serialize(&serial))
            return false;
        m_aElm.push_back(elm);
    }
    return true;
}
