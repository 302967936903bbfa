#include "random/random_def_ror_nbr.h"

#include "common/serial_data.h"
#include "random/random_def_nbr_private.h"
#include "random/random_paired_private.h"
#include "random/random_record_private.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;
namespace np = j5_plus::random::nbr_private;
using j5_plus::random::paired_private::SetPaired;

namespace {

// The smallest wire form of a band: its version and nine doubles.
constexpr uint64_t kElmWireSize = 4 + 9 * 8;

}  // namespace

// ---- CRandomDefRorNbrElm ----

CRandomDefRorNbrElm::CRandomDefRorNbrElm(CRandomDefRorNbrElm&& src) noexcept : CRandomDefRorNbrElm(src)
{
    src.Clear();
}

CRandomDefRorNbrElm& CRandomDefRorNbrElm::operator=(CRandomDefRorNbrElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefRorNbrElm&>(src);
        src.Clear();
    }
    return *this;
}

CRandomDefRorNbrElm::~CRandomDefRorNbrElm() = default;

bool CRandomDefRorNbrElm::operator==(const CRandomDefRorNbrElm& other) const
{
    return this == &other || (m_dFreqRat == other.m_dFreqRat && m_dLevelRat == other.m_dLevelRat &&
                              m_dBandWidth == other.m_dBandWidth && m_dAlarmUpper == other.m_dAlarmUpper &&
                              m_dAlarmLower == other.m_dAlarmLower && m_dAlarmWidth == other.m_dAlarmWidth &&
                              m_dAbortUpper == other.m_dAbortUpper && m_dAbortLower == other.m_dAbortLower &&
                              m_dAbortWidth == other.m_dAbortWidth);
}

void CRandomDefRorNbrElm::Clear()
{
    m_dFreqRat = 0.0;
    m_dLevelRat = 0.0;
    m_dBandWidth = 0.0;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAlarmWidth = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_dAbortWidth = 0.0;
}

bool CRandomDefRorNbrElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version()
                .Val(m_dFreqRat)
                .Val(m_dLevelRat)
                .Val(m_dBandWidth)
                .Val(m_dAlarmUpper)
                .Val(m_dAlarmLower)
                .Val(m_dAlarmWidth)
                .Val(m_dAbortUpper)
                .Val(m_dAbortLower)
                .Val(m_dAbortWidth);
        });
}

// ---- CRandomDefRorNbr ----

CRandomDefRorNbr::CRandomDefRorNbr(CRandomDefRorNbr&& src) noexcept
    : m_bAlarmUsed(src.m_bAlarmUsed), m_bLowerUsed(src.m_bLowerUsed), m_bSymmetry(src.m_bSymmetry),
      m_dBaseFreqMin(src.m_dBaseFreqMin), m_dBaseFreqMax(src.m_dBaseFreqMax), m_eSweepMode(src.m_eSweepMode),
      m_eDirectMode(src.m_eDirectMode), m_eSwSpeedMode(src.m_eSwSpeedMode), m_dSweepSpeed(src.m_dSweepSpeed),
      m_bBeginFreqEnable(src.m_bBeginFreqEnable), m_dBeginFreq(src.m_dBeginFreq),
      m_ui32TurnInterval(src.m_ui32TurnInterval), m_eTestTimeMode(src.m_eTestTimeMode),
      m_ui32TestTime(src.m_ui32TestTime), m_dLevelVal(src.m_dLevelVal), m_dLevelSlope(src.m_dLevelSlope),
      m_eLevelSlopeUnit(src.m_eLevelSlopeUnit), m_bNbrFreqMinLimitEnable(src.m_bNbrFreqMinLimitEnable),
      m_dNbrFreqMinLimit(src.m_dNbrFreqMinLimit), m_bNbrFreqMaxLimitEnable(src.m_bNbrFreqMaxLimitEnable),
      m_dNbrFreqMaxLimit(src.m_dNbrFreqMaxLimit), m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CRandomDefRorNbr& CRandomDefRorNbr::operator=(const CRandomDefRorNbr& src)
{
    if (this != &src) {
        CRandomDefRorNbr copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefRorNbr& CRandomDefRorNbr::operator=(CRandomDefRorNbr&& src) noexcept
{
    if (this != &src) {
        Clear();
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bSymmetry = src.m_bSymmetry;
        m_dBaseFreqMin = src.m_dBaseFreqMin;
        m_dBaseFreqMax = src.m_dBaseFreqMax;
        m_eSweepMode = src.m_eSweepMode;
        m_eDirectMode = src.m_eDirectMode;
        m_eSwSpeedMode = src.m_eSwSpeedMode;
        m_dSweepSpeed = src.m_dSweepSpeed;
        m_bBeginFreqEnable = src.m_bBeginFreqEnable;
        m_dBeginFreq = src.m_dBeginFreq;
        m_ui32TurnInterval = src.m_ui32TurnInterval;
        m_eTestTimeMode = src.m_eTestTimeMode;
        m_ui32TestTime = src.m_ui32TestTime;
        m_dLevelVal = src.m_dLevelVal;
        m_dLevelSlope = src.m_dLevelSlope;
        m_eLevelSlopeUnit = src.m_eLevelSlopeUnit;
        m_bNbrFreqMinLimitEnable = src.m_bNbrFreqMinLimitEnable;
        m_dNbrFreqMinLimit = src.m_dNbrFreqMinLimit;
        m_bNbrFreqMaxLimitEnable = src.m_bNbrFreqMaxLimitEnable;
        m_dNbrFreqMaxLimit = src.m_dNbrFreqMaxLimit;
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

CRandomDefRorNbr::~CRandomDefRorNbr() = default;

bool CRandomDefRorNbr::operator==(const CRandomDefRorNbr& other) const
{
    return this == &other ||
           (m_bAlarmUsed == other.m_bAlarmUsed && m_bLowerUsed == other.m_bLowerUsed &&
            m_bSymmetry == other.m_bSymmetry && m_dBaseFreqMin == other.m_dBaseFreqMin &&
            m_dBaseFreqMax == other.m_dBaseFreqMax && m_eSweepMode == other.m_eSweepMode &&
            m_eDirectMode == other.m_eDirectMode && m_eSwSpeedMode == other.m_eSwSpeedMode &&
            m_dSweepSpeed == other.m_dSweepSpeed && m_bBeginFreqEnable == other.m_bBeginFreqEnable &&
            m_dBeginFreq == other.m_dBeginFreq && m_ui32TurnInterval == other.m_ui32TurnInterval &&
            m_eTestTimeMode == other.m_eTestTimeMode && m_ui32TestTime == other.m_ui32TestTime &&
            m_dLevelVal == other.m_dLevelVal && m_dLevelSlope == other.m_dLevelSlope &&
            m_eLevelSlopeUnit == other.m_eLevelSlopeUnit &&
            m_bNbrFreqMinLimitEnable == other.m_bNbrFreqMinLimitEnable &&
            m_dNbrFreqMinLimit == other.m_dNbrFreqMinLimit &&
            m_bNbrFreqMaxLimitEnable == other.m_bNbrFreqMaxLimitEnable &&
            m_dNbrFreqMaxLimit == other.m_dNbrFreqMaxLimit && m_aElm == other.m_aElm);
}

void CRandomDefRorNbr::Clear()
{
    m_bAlarmUsed = false;
    m_bLowerUsed = false;
    m_bSymmetry = false;
    m_dBaseFreqMin = 0.0;
    m_dBaseFreqMax = 0.0;
    m_eSweepMode = SWEEP_MODE(0);
    m_eDirectMode = SWDIRECT_MODE(0);
    m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    m_dSweepSpeed = 0.0;
    m_bBeginFreqEnable = false;
    m_dBeginFreq = 0.0;
    m_ui32TurnInterval = 0;
    m_eTestTimeMode = TESTTIME_MODE(0);
    m_ui32TestTime = 0;
    m_dLevelVal = 0.0;
    m_dLevelSlope = 0.0;
    m_eLevelSlopeUnit = com_def::comdefconst::SLOPE_UNIT_NONE;
    m_bNbrFreqMinLimitEnable = false;
    m_dNbrFreqMinLimit = 0.0;
    m_bNbrFreqMaxLimitEnable = false;
    m_dNbrFreqMaxLimit = 0.0;
    m_aElm.clear();
}

bool CRandomDefRorNbr::SetBeginFreq(bool bEnable, double dFreq)
{
    return SetPaired(&m_bBeginFreqEnable, &m_dBeginFreq, bEnable, dFreq);
}

bool CRandomDefRorNbr::SetNbrFreqMinLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bNbrFreqMinLimitEnable, &m_dNbrFreqMinLimit, bEnable, dFreq);
}

bool CRandomDefRorNbr::SetNbrFreqMaxLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bNbrFreqMaxLimitEnable, &m_dNbrFreqMaxLimit, bEnable, dFreq);
}

bool CRandomDefRorNbr::Insert(uint64_t ui64Index, const CRandomDefRorNbrElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomDefRorNbrElm(elm));
}

bool CRandomDefRorNbr::Insert(uint64_t ui64Index, CRandomDefRorNbrElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomDefRorNbr::Change(uint64_t ui64Index, const CRandomDefRorNbrElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomDefRorNbr::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

const CRandomDefRorNbrElm& CRandomDefRorNbr::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefRorNbrElm& CRandomDefRorNbr::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

void CRandomDefRorNbr::GetFreqRange(double* pdLow, double* pdHigh, int64_t i64Index) const
{
    double dLow = 0.0;
    double dHigh = 0.0;
    const auto range = [this](const CRandomDefRorNbrElm& elm, double* pdL, double* pdH) {
        *pdL = elm.GetFreqRat() * m_dBaseFreqMin - elm.GetBandWidth() / 2.0;
        *pdH = elm.GetFreqRat() * m_dBaseFreqMax + elm.GetBandWidth() / 2.0;
    };
    if (m_dBaseFreqMin != 0.0 && m_dBaseFreqMax != 0.0) {
        if (i64Index >= 0) {
            if (static_cast<uint64_t>(i64Index) < m_aElm.size())
                range(m_aElm[static_cast<size_t>(i64Index)], &dLow, &dHigh);
        } else {
            for (size_t i = 0; i < m_aElm.size(); ++i) {
                double dL = 0.0;
                double dH = 0.0;
                range(m_aElm[i], &dL, &dH);
                dLow = i == 0 ? dL : std::min(dLow, dL);
                dHigh = i == 0 ? dH : std::max(dHigh, dH);
            }
        }
    }
    if (m_bNbrFreqMinLimitEnable && m_dNbrFreqMinLimit != 0.0 && m_dNbrFreqMinLimit > dLow)
        dLow = m_dNbrFreqMinLimit;
    if (m_bNbrFreqMaxLimitEnable && m_dNbrFreqMaxLimit != 0.0 && m_dNbrFreqMaxLimit < dHigh)
        dHigh = m_dNbrFreqMaxLimit;
    if (pdLow != nullptr)
        *pdLow = dLow;
    if (pdHigh != nullptr)
        *pdHigh = dHigh;
}

bool CRandomDefRorNbr::MakeMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                                        double dBaseFreq, double dDeltaF, double dFreq0, bool bAdd) const
{
    if (pMarge == nullptr || pIndex == nullptr)
        return false;
    CDataArray aNbr;
    if (!LclGenerateNbrSpec(&aNbr, pIndex, dBaseFreq, dDeltaF, dFreq0, base.size()))
        return false;
    return LclMargeNbrSpec(pMarge, pIndex, base, aNbr, bAdd);
}

bool CRandomDefRorNbr::LclGenerateNbrSpec(CDataArray* pNbr, CIndexArray* pIndex, double dBaseFreq,
                                          double dDeltaF, double dFreq0, uint64_t ui64Num) const
{
    if (pNbr == nullptr || pIndex == nullptr)
        return false;
    pNbr->SetSize(ui64Num, 0.0);
    pIndex->SetSize(ui64Num, -1);

    double dLevel = m_dLevelVal;
    if (m_dLevelSlope != 0.0)
        dLevel = m_dLevelVal * std::exp(std::log(dBaseFreq / m_dBaseFreqMin) * m_dLevelSlope / 10.0);

    int64_t i64Low = 0;
    int64_t i64High = 0;
    if (!np::GetLineWindow(ui64Num, dFreq0, dDeltaF, m_bNbrFreqMinLimitEnable, m_dNbrFreqMinLimit,
                           m_bNbrFreqMaxLimitEnable, m_dNbrFreqMaxLimit, &i64Low, &i64High))
        return false;

    for (size_t k = 0; k < m_aElm.size(); ++k) {
        const CRandomDefRorNbrElm& elm = m_aElm[k];
        const double dCentre = elm.GetFreqRat() * dBaseFreq;
        int64_t i64First = 0;
        int64_t i64Last = 0;
        if (!np::RoundLine((dCentre - elm.GetBandWidth() / 2.0 - dFreq0) / dDeltaF, &i64First) ||
            !np::RoundLine((dCentre + elm.GetBandWidth() / 2.0 - dFreq0) / dDeltaF, &i64Last))
            continue;
        if (i64First > i64High || i64Last < i64Low)
            continue;
        const double dVal = elm.GetLevelRat() * dLevel;
        for (int64_t j = std::max(i64First, i64Low); j <= std::min(i64Last, i64High); ++j) {
            (*pNbr)[static_cast<size_t>(j)] = dVal;
            (*pIndex)[static_cast<size_t>(j)] = static_cast<int64_t>(k);
        }
    }
    return true;
}

bool CRandomDefRorNbr::LclMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                                       const CDataArray& nbr, bool bAdd) const
{
    if (pMarge == nullptr || pIndex == nullptr)
        return false;
    const size_t n = base.size();
    if (nbr.size() < n || pIndex->size() < n)
        return false;
    if (pMarge != &base && pMarge != &nbr)
        pMarge->SetSize(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        if (bAdd) {
            (*pMarge)[i] = nbr[i] + base[i];
        } else if (nbr[i] > base[i]) {
            (*pMarge)[i] = nbr[i];
        } else {
            (*pMarge)[i] = base[i];
            (*pIndex)[i] = -1;
        }
    }
    return true;
}

bool CRandomDefRorNbr::GetNbrTolData(const CDataArray& marge, const CIndexArray& index,
                                     CComDefDataTol* pTol) const
{
    std::vector<np::NbrTolFactor> aFactor;
    aFactor.reserve(m_aElm.size());
    for (const CRandomDefRorNbrElm& elm : m_aElm)
        aFactor.push_back(
            {elm.GetAbortUpper(), elm.GetAbortLower(), elm.GetAlarmUpper(), elm.GetAlarmLower()});
    return np::GetNbrTolData(marge, index, aFactor, pTol);
}

bool CRandomDefRorNbr::GetTestTimeSec(uint32_t* pui32Total, bool bTurn, uint32_t* pui32SweepTime) const
{
    // The sweep runs over the range of the band lines, not over the base frequencies.
    double dLow = 0.0;
    double dHigh = 0.0;
    GetFreqRange(&dLow, &dHigh, -1);
    np::NbrSweep sweep;
    sweep.eSweepMode = m_eSweepMode;
    sweep.eDirectMode = m_eDirectMode;
    sweep.eSwSpeedMode = m_eSwSpeedMode;
    sweep.dSweepSpeed = m_dSweepSpeed;
    sweep.bBeginFreqEnable = m_bBeginFreqEnable;
    sweep.dBeginFreq = m_dBeginFreq;
    sweep.ui32TurnInterval = m_ui32TurnInterval;
    sweep.eTestTimeMode = m_eTestTimeMode;
    sweep.ui32TestTime = m_ui32TestTime;
    return np::GetTestTimeSec(sweep, dLow, dHigh, pui32Total, bTurn, pui32SweepTime);
}

bool CRandomDefRorNbr::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version()
                .Val(m_bAlarmUsed)
                .Val(m_bLowerUsed)
                .Val(m_bSymmetry)
                .Val(m_dBaseFreqMin)
                .Val(m_dBaseFreqMax);
            io.Enum(m_eSweepMode).Enum(m_eDirectMode).Enum(m_eSwSpeedMode).Val(m_dSweepSpeed);
            io.Val(m_bBeginFreqEnable);
            if (m_bBeginFreqEnable)
                io.Val(m_dBeginFreq);
            io.Val(m_ui32TurnInterval).Enum(m_eTestTimeMode).Val(m_ui32TestTime);
            io.Val(m_dLevelVal).Val(m_dLevelSlope).Enum(m_eLevelSlopeUnit);
            io.Val(m_bNbrFreqMinLimitEnable);
            if (m_bNbrFreqMinLimitEnable)
                io.Val(m_dNbrFreqMinLimit);
            io.Val(m_bNbrFreqMaxLimitEnable);
            if (m_bNbrFreqMaxLimitEnable)
                io.Val(m_dNbrFreqMaxLimit);
            io.List(m_aElm, kElmWireSize);
        });
}

// ---- CRandomDefDataRorNbr ----

CRandomDefDataRorNbr::CRandomDefDataRorNbr(CRandomDefDataRorNbr&& src) noexcept
    : m_aMargeNbrRef(std::move(src.m_aMargeNbrRef)), m_defDataMargeTol(std::move(src.m_defDataMargeTol))
{
    src.Clear();
}

CRandomDefDataRorNbr& CRandomDefDataRorNbr::operator=(const CRandomDefDataRorNbr& src)
{
    if (this != &src) {
        Clear();
        m_aMargeNbrRef = src.m_aMargeNbrRef;
        m_defDataMargeTol = src.m_defDataMargeTol;
    }
    return *this;
}

CRandomDefDataRorNbr& CRandomDefDataRorNbr::operator=(CRandomDefDataRorNbr&& src) noexcept
{
    if (this != &src) {
        Clear();
        m_aMargeNbrRef = std::move(src.m_aMargeNbrRef);
        m_defDataMargeTol = std::move(src.m_defDataMargeTol);
        src.Clear();
    }
    return *this;
}

CRandomDefDataRorNbr::~CRandomDefDataRorNbr() = default;

bool CRandomDefDataRorNbr::operator==(const CRandomDefDataRorNbr& other) const
{
    return this == &other ||
           (m_aMargeNbrRef == other.m_aMargeNbrRef && m_defDataMargeTol == other.m_defDataMargeTol);
}

void CRandomDefDataRorNbr::Clear()
{
    m_aMargeNbrRef.clear();
    m_defDataMargeTol.Clear();
}

bool CRandomDefDataRorNbr::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Part(m_aMargeNbrRef).Part(m_defDataMargeTol); });
}
