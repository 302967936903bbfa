#include "random/random_def_ror_nbr_ex.h"

#include "common/serial_data.h"
#include "random/random_def_nbr_private.h"
#include "random/random_paired_private.h"
#include "random/random_record_private.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace j5_plus::random;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;
namespace np = j5_plus::random::nbr_private;
using j5_plus::random::paired_private::SetPaired;
namespace csc = j5_plus::com_sine::comsine_def_const;

namespace {

// Smallest wire forms: a band without begin frequency or profile; a band data element and an
// empty tolerance (version, empty reference array, empty abort upper band, three flags).
constexpr uint64_t kElmWireSize = 4 + 8 * 6 + 4 * 2 + 1 + 8 * 6 + 1;
constexpr uint64_t kDataElmWireSize = 4 + 12 + 4 + 12 + 3;

constexpr int32_t kDirectForward = 17;
constexpr int32_t kDirectReverse = 18;
constexpr int32_t kDirectRoundTripForward = 33;
constexpr int32_t kDirectRoundTripReverse = 34;

// The entry of a per-line table at the line nearest to the frequency; 0 outside the table.
double TableAt(const j5_plus::common::CDataArrayFloatT<double>& aTbl, double dFreq, double dDeltaF)
{
    if (!(dFreq > 0.0) || !(dDeltaF > 0.0))
        return 0.0;
    int64_t i64Line = 0;
    if (!np::RoundLine(dFreq / dDeltaF, &i64Line) || i64Line < 0 ||
        static_cast<uint64_t>(i64Line) >= aTbl.size())
        return 0.0;
    return aTbl[static_cast<size_t>(i64Line)];
}

}  // namespace

// ---- CRandomDefRorNbrExElm ----

CRandomDefRorNbrExElm::CRandomDefRorNbrExElm(CRandomDefRorNbrExElm&& src) noexcept
    : m_eSweepMode(src.m_eSweepMode), m_eDirectMode(src.m_eDirectMode), m_dBandWidth(src.m_dBandWidth),
      m_eSwSpeedMode(src.m_eSwSpeedMode), m_dSweepSpeed(src.m_dSweepSpeed),
      m_eTestTimeMode(src.m_eTestTimeMode), m_ui32TestTime(src.m_ui32TestTime),
      m_ui32TurnInterval(src.m_ui32TurnInterval), m_bBeginFreqEnable(src.m_bBeginFreqEnable),
      m_dBeginFreq(src.m_dBeginFreq), m_dAlarmUpper(src.m_dAlarmUpper), m_dAlarmLower(src.m_dAlarmLower),
      m_dAlarmWidth(src.m_dAlarmWidth), m_dAbortUpper(src.m_dAbortUpper), m_dAbortLower(src.m_dAbortLower),
      m_dAbortWidth(src.m_dAbortWidth), m_bDefPsdBpEnable(src.m_bDefPsdBpEnable),
      m_defPsdBp(std::move(src.m_defPsdBp)), m_aFreqTbl(std::move(src.m_aFreqTbl)),
      m_aLevelTbl(std::move(src.m_aLevelTbl))
{
    src.Clear();
}

CRandomDefRorNbrExElm& CRandomDefRorNbrExElm::operator=(const CRandomDefRorNbrExElm& src)
{
    if (this != &src) {
        CRandomDefRorNbrExElm copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefRorNbrExElm& CRandomDefRorNbrExElm::operator=(CRandomDefRorNbrExElm&& src) noexcept
{
    if (this != &src) {
        m_eSweepMode = src.m_eSweepMode;
        m_eDirectMode = src.m_eDirectMode;
        m_dBandWidth = src.m_dBandWidth;
        m_eSwSpeedMode = src.m_eSwSpeedMode;
        m_dSweepSpeed = src.m_dSweepSpeed;
        m_eTestTimeMode = src.m_eTestTimeMode;
        m_ui32TestTime = src.m_ui32TestTime;
        m_ui32TurnInterval = src.m_ui32TurnInterval;
        m_bBeginFreqEnable = src.m_bBeginFreqEnable;
        m_dBeginFreq = src.m_dBeginFreq;
        m_dAlarmUpper = src.m_dAlarmUpper;
        m_dAlarmLower = src.m_dAlarmLower;
        m_dAlarmWidth = src.m_dAlarmWidth;
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        m_dAbortWidth = src.m_dAbortWidth;
        m_bDefPsdBpEnable = src.m_bDefPsdBpEnable;
        m_defPsdBp = std::move(src.m_defPsdBp);
        m_aFreqTbl = std::move(src.m_aFreqTbl);
        m_aLevelTbl = std::move(src.m_aLevelTbl);
        src.Clear();
    }
    return *this;
}

CRandomDefRorNbrExElm::~CRandomDefRorNbrExElm() = default;

bool CRandomDefRorNbrExElm::operator==(const CRandomDefRorNbrExElm& other) const
{
    return this == &other ||
           (m_eSweepMode == other.m_eSweepMode && m_eDirectMode == other.m_eDirectMode &&
            m_dBandWidth == other.m_dBandWidth && m_eSwSpeedMode == other.m_eSwSpeedMode &&
            m_dSweepSpeed == other.m_dSweepSpeed && m_eTestTimeMode == other.m_eTestTimeMode &&
            m_ui32TestTime == other.m_ui32TestTime && m_ui32TurnInterval == other.m_ui32TurnInterval &&
            m_bBeginFreqEnable == other.m_bBeginFreqEnable && m_dBeginFreq == other.m_dBeginFreq &&
            m_dAlarmUpper == other.m_dAlarmUpper && m_dAlarmLower == other.m_dAlarmLower &&
            m_dAlarmWidth == other.m_dAlarmWidth && m_dAbortUpper == other.m_dAbortUpper &&
            m_dAbortLower == other.m_dAbortLower && m_dAbortWidth == other.m_dAbortWidth &&
            m_bDefPsdBpEnable == other.m_bDefPsdBpEnable && m_defPsdBp == other.m_defPsdBp &&
            m_aFreqTbl == other.m_aFreqTbl && m_aLevelTbl == other.m_aLevelTbl);
}

void CRandomDefRorNbrExElm::Clear()
{
    m_eSweepMode = SWEEP_MODE(0);
    m_eDirectMode = SWDIRECT_MODE(0);
    m_dBandWidth = 0.0;
    m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    m_dSweepSpeed = 0.0;
    m_eTestTimeMode = TESTTIME_MODE(0);
    m_ui32TestTime = 0;
    m_ui32TurnInterval = 0;
    m_bBeginFreqEnable = false;
    m_dBeginFreq = 0.0;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAlarmWidth = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_dAbortWidth = 0.0;
    ReleaseDefPsdBp();
}

bool CRandomDefRorNbrExElm::SetBeginFreq(bool bEnable, double dFreq)
{
    return SetPaired(&m_bBeginFreqEnable, &m_dBeginFreq, bEnable, dFreq);
}

bool CRandomDefRorNbrExElm::SetDefPsdBp(com_def::comdefsystemconst::FMAX eFmax,
                                        com_def::comdefsystemconst::NLINE eNline,
                                        const com_random::CComRandomDefPsdBp& prof)
{
    CDataArray aFreq;
    CDataArray aLevel;
    if (!prof.GetDataArray(eFmax, eNline, &aFreq, &aLevel))
        return false;
    m_defPsdBp = prof;
    m_bDefPsdBpEnable = true;
    m_aFreqTbl = std::move(aFreq);
    m_aLevelTbl = std::move(aLevel);
    return true;
}

void CRandomDefRorNbrExElm::ReleaseDefPsdBp()
{
    m_bDefPsdBpEnable = false;
    m_defPsdBp.Clear();
    m_aFreqTbl.clear();
    m_aLevelTbl.clear();
}

bool CRandomDefRorNbrExElm::GetFreqRange(double* pdLow, double* pdHigh) const
{
    return m_defPsdBp.GetFreqRange(pdLow, pdHigh);
}

double CRandomDefRorNbrExElm::GetBegFreq() const
{
    double dFirst = 0.0;
    double dLast = 0.0;
    if (!m_defPsdBp.GetFreqRange(&dFirst, &dLast)) {
        dFirst = 0.0;
        dLast = 0.0;
    }
    if (m_eSweepMode == 0)
        return dFirst;
    if (m_bBeginFreqEnable)
        return m_dBeginFreq;
    if (m_eDirectMode == kDirectForward || m_eDirectMode == kDirectRoundTripForward)
        return dFirst;
    if (m_eDirectMode == kDirectReverse || m_eDirectMode == kDirectRoundTripReverse)
        return dLast;
    return 0.0;
}

double CRandomDefRorNbrExElm::GetFreqByDeltaF(double dFreq, double dDeltaF) const
{
    return TableAt(m_aFreqTbl, dFreq, dDeltaF);
}

double CRandomDefRorNbrExElm::GetPsdLevel(double dFreq, double dDeltaF) const
{
    return TableAt(m_aLevelTbl, dFreq, dDeltaF);
}

bool CRandomDefRorNbrExElm::GenerateNbrSpec(CDataArray* pNbr, double dFreq, double dDeltaF, double dFreq0,
                                            uint64_t ui64Num, bool bMinEnable, double dMin, bool bMaxEnable,
                                            double dMax) const
{
    if (pNbr == nullptr)
        return false;
    pNbr->SetZero();
    int64_t i64Low = 0;
    int64_t i64High = 0;
    if (!np::GetLineWindow(ui64Num, dFreq0, dDeltaF, bMinEnable, dMin, bMaxEnable, dMax, &i64Low, &i64High))
        return false;
    // Lines past the caller's array are not written.
    i64High = std::min(i64High, static_cast<int64_t>(pNbr->size()) - 1);

    const bool bFixed = m_eSweepMode == csc::SWEEP_MODE_NONE;
    double dLower = 0.0;
    double dUpper = 0.0;
    if (bFixed) {
        if (!m_defPsdBp.GetFreqRange(&dLower, &dUpper)) {
            dLower = 0.0;
            dUpper = 0.0;
        }
    } else {
        dLower = dFreq - m_dBandWidth / 2.0;
        dUpper = dFreq + m_dBandWidth / 2.0;
    }
    int64_t i64First = 0;
    int64_t i64Last = 0;
    if (!np::RoundLine((dLower - dFreq0) / dDeltaF, &i64First) ||
        !np::RoundLine((dUpper - dFreq0) / dDeltaF, &i64Last))
        return true;
    if (i64First > i64High || i64Last < i64Low)
        return true;

    int64_t i64TblFirst = 0;
    if (bFixed && !np::RoundLine(dLower / dDeltaF, &i64TblFirst))
        return true;
    const double dCentreLevel = bFixed ? 0.0 : GetPsdLevel(dFreq, dDeltaF);
    for (int64_t j = std::max(i64First, i64Low); j <= std::min(i64Last, i64High); ++j) {
        double dVal = dCentreLevel;
        if (bFixed) {
            // Each line takes the profile level of its own frequency.
            const int64_t i64Tbl = i64TblFirst + (j - i64First);
            dVal = i64Tbl >= 0 && static_cast<uint64_t>(i64Tbl) < m_aLevelTbl.size()
                       ? m_aLevelTbl[static_cast<size_t>(i64Tbl)]
                       : 0.0;
        }
        (*pNbr)[static_cast<size_t>(j)] = dVal;
    }
    return true;
}

bool CRandomDefRorNbrExElm::GetTestTimeSec(uint32_t* pui32Total, bool bTurn, uint32_t* pui32SweepTime) const
{
    double dLow = 0.0;
    double dHigh = 0.0;
    if (!m_defPsdBp.GetFreqRange(&dLow, &dHigh)) {
        dLow = 0.0;
        dHigh = 0.0;
    }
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

bool CRandomDefRorNbrExElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eSweepMode).Enum(m_eDirectMode).Val(m_dBandWidth).Enum(m_eSwSpeedMode);
            io.Val(m_dSweepSpeed).Enum(m_eTestTimeMode).Val(m_ui32TestTime).Val(m_ui32TurnInterval);
            io.Val(m_bBeginFreqEnable);
            if (m_bBeginFreqEnable)
                io.Val(m_dBeginFreq);
            io.Val(m_dAlarmUpper).Val(m_dAlarmLower).Val(m_dAlarmWidth);
            io.Val(m_dAbortUpper).Val(m_dAbortLower).Val(m_dAbortWidth);
            io.Val(m_bDefPsdBpEnable);
            if (m_bDefPsdBpEnable)
                io.Part(m_defPsdBp).Part(m_aFreqTbl).Part(m_aLevelTbl);
        });
}

// ---- CRandomDefRorNbrEx ----

CRandomDefRorNbrEx::CRandomDefRorNbrEx(CRandomDefRorNbrEx&& src) noexcept
    : m_eNbrLevelMode(src.m_eNbrLevelMode), m_bNbrFreqMinLimitEnable(src.m_bNbrFreqMinLimitEnable),
      m_dNbrFreqMinLimit(src.m_dNbrFreqMinLimit), m_bNbrFreqMaxLimitEnable(src.m_bNbrFreqMaxLimitEnable),
      m_dNbrFreqMaxLimit(src.m_dNbrFreqMaxLimit), m_bAlarmUsed(src.m_bAlarmUsed),
      m_bLowerUsed(src.m_bLowerUsed), m_bSymmetry(src.m_bSymmetry), m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CRandomDefRorNbrEx& CRandomDefRorNbrEx::operator=(const CRandomDefRorNbrEx& src)
{
    if (this != &src) {
        CRandomDefRorNbrEx copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefRorNbrEx& CRandomDefRorNbrEx::operator=(CRandomDefRorNbrEx&& src) noexcept
{
    if (this != &src) {
        m_eNbrLevelMode = src.m_eNbrLevelMode;
        m_bNbrFreqMinLimitEnable = src.m_bNbrFreqMinLimitEnable;
        m_dNbrFreqMinLimit = src.m_dNbrFreqMinLimit;
        m_bNbrFreqMaxLimitEnable = src.m_bNbrFreqMaxLimitEnable;
        m_dNbrFreqMaxLimit = src.m_dNbrFreqMaxLimit;
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bSymmetry = src.m_bSymmetry;
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

CRandomDefRorNbrEx::~CRandomDefRorNbrEx() = default;

bool CRandomDefRorNbrEx::operator==(const CRandomDefRorNbrEx& other) const
{
    return this == &other ||
           (m_eNbrLevelMode == other.m_eNbrLevelMode &&
            m_bNbrFreqMinLimitEnable == other.m_bNbrFreqMinLimitEnable &&
            m_dNbrFreqMinLimit == other.m_dNbrFreqMinLimit &&
            m_bNbrFreqMaxLimitEnable == other.m_bNbrFreqMaxLimitEnable &&
            m_dNbrFreqMaxLimit == other.m_dNbrFreqMaxLimit && m_bAlarmUsed == other.m_bAlarmUsed &&
            m_bLowerUsed == other.m_bLowerUsed && m_bSymmetry == other.m_bSymmetry && m_aElm == other.m_aElm);
}

void CRandomDefRorNbrEx::Clear()
{
    m_eNbrLevelMode = NBR_LEVEL_MODE(0);
    m_bNbrFreqMinLimitEnable = false;
    m_dNbrFreqMinLimit = 0.0;
    m_bNbrFreqMaxLimitEnable = false;
    m_dNbrFreqMaxLimit = 0.0;
    m_bAlarmUsed = false;
    m_bLowerUsed = false;
    m_bSymmetry = false;
    m_aElm.clear();
}

bool CRandomDefRorNbrEx::SetNbrFreqMinLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bNbrFreqMinLimitEnable, &m_dNbrFreqMinLimit, bEnable, dFreq);
}

bool CRandomDefRorNbrEx::SetNbrFreqMaxLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bNbrFreqMaxLimitEnable, &m_dNbrFreqMaxLimit, bEnable, dFreq);
}

bool CRandomDefRorNbrEx::Insert(uint64_t ui64Index, const CRandomDefRorNbrExElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomDefRorNbrExElm(elm));
}

bool CRandomDefRorNbrEx::Insert(uint64_t ui64Index, CRandomDefRorNbrExElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomDefRorNbrEx::Change(uint64_t ui64Index, const CRandomDefRorNbrExElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomDefRorNbrEx::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

const CRandomDefRorNbrExElm& CRandomDefRorNbrEx::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefRorNbrExElm& CRandomDefRorNbrEx::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

bool CRandomDefRorNbrEx::GetBegFreq(CDataArray* pBegFreq) const
{
    if (pBegFreq == nullptr || m_aElm.empty())
        return false;
    pBegFreq->clear();
    for (const CRandomDefRorNbrExElm& elm : m_aElm)
        pBegFreq->push_back(elm.GetBegFreq());
    return true;
}

void CRandomDefRorNbrEx::GetFreqRange(double* pdLow, double* pdHigh, int64_t i64Index) const
{
    double dLow = 0.0;
    double dHigh = 0.0;
    bool bAny = false;
    for (size_t i = 0; i < m_aElm.size(); ++i) {
        if (i64Index >= 0 && static_cast<uint64_t>(i64Index) != i)
            continue;
        double dL = 0.0;
        double dH = 0.0;
        if (!m_aElm[i].GetFreqRange(&dL, &dH))
            continue;
        dL -= m_aElm[i].GetBandWidth() / 2.0;
        dH += m_aElm[i].GetBandWidth() / 2.0;
        dLow = bAny ? std::min(dLow, dL) : dL;
        dHigh = bAny ? std::max(dHigh, dH) : dH;
        bAny = true;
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

bool CRandomDefRorNbrEx::MakeMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                                          const CDataArray& centre, const CDataArrayBool& active,
                                          double dDeltaF, double dFreq0) const
{
    CDataArrayMtxFloatT<double> nbr;
    return LclGenerateNbrSpec(&nbr, centre, active, dDeltaF, dFreq0, base.size()) &&
           LclMargeNbrSpec(pMarge, pIndex, base, nbr);
}

bool CRandomDefRorNbrEx::LclGenerateNbrSpec(CDataArrayMtxFloatT<double>* pNbr, const CDataArray& centre,
                                            const CDataArrayBool& active, double dDeltaF, double dFreq0,
                                            uint64_t ui64Num) const
{
    if (pNbr == nullptr || centre.size() != m_aElm.size() || active.GetNum() != m_aElm.size())
        return false;
    // Without bands the matrix has no row; a band row is made even over no lines.
    pNbr->Clear();
    if (!m_aElm.empty() && !pNbr->Create(m_aElm.size(), 1))
        return false;
    for (size_t i = 0; i < m_aElm.size(); ++i) {
        CDataArray& row = pNbr->GetElm(i, 0);
        row.SetSize(ui64Num, 0.0);
        if (!active[i])
            continue;
        if (!m_aElm[i].GenerateNbrSpec(&row, centre[i], dDeltaF, dFreq0, ui64Num, m_bNbrFreqMinLimitEnable,
                                       m_dNbrFreqMinLimit, m_bNbrFreqMaxLimitEnable, m_dNbrFreqMaxLimit))
            return false;
    }
    return true;
}

bool CRandomDefRorNbrEx::LclMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                                         const CDataArrayMtxFloatT<double>& nbr) const
{
    if (pMarge == nullptr || pIndex == nullptr)
        return false;
    const size_t n = base.size();
    const uint64_t ui64Bands = nbr.GetCol() == 0 ? 0 : nbr.GetRow();
    for (uint64_t j = 0; j < ui64Bands; ++j)
        if (nbr.GetElm(j, 0).size() < n)
            return false;
    if (pMarge != &base)
        pMarge->SetSize(n, 0.0);
    pIndex->SetSize(n, -1);
    const bool bAdd = m_eNbrLevelMode == NBR_LEVEL_MODE_ADD;
    for (size_t i = 0; i < n; ++i) {
        double dVal = base[i];
        int64_t i64Band = -1;
        for (uint64_t j = 0; j < ui64Bands; ++j) {
            const double r = nbr.GetElm(j, 0)[i];
            if (bAdd) {
                if (r > 0.0) {
                    dVal += r;
                    if (i64Band < 0)
                        i64Band = static_cast<int64_t>(j);
                }
            } else if (r > dVal) {
                // Strictly above: the reference wins ties, and among equal bands the first.
                dVal = r;
                i64Band = static_cast<int64_t>(j);
            }
        }
        (*pMarge)[i] = dVal;
        (*pIndex)[i] = i64Band;
    }
    return true;
}

bool CRandomDefRorNbrEx::GetNbrTolData(const CDataArray& marge, const CIndexArray& index,
                                       CComDefDataTol* pTol) const
{
    std::vector<np::NbrTolFactor> aFactor;
    aFactor.reserve(m_aElm.size());
    for (const CRandomDefRorNbrExElm& elm : m_aElm)
        aFactor.push_back(
            {elm.GetAbortUpper(), elm.GetAbortLower(), elm.GetAlarmUpper(), elm.GetAlarmLower()});
    return np::GetNbrTolData(marge, index, aFactor, pTol);
}

bool CRandomDefRorNbrEx::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eNbrLevelMode).Val(m_bNbrFreqMinLimitEnable);
            if (m_bNbrFreqMinLimitEnable)
                io.Val(m_dNbrFreqMinLimit);
            io.Val(m_bNbrFreqMaxLimitEnable);
            if (m_bNbrFreqMaxLimitEnable)
                io.Val(m_dNbrFreqMaxLimit);
            io.Val(m_bAlarmUsed).Val(m_bLowerUsed).Val(m_bSymmetry).List(m_aElm, kElmWireSize);
        });
}

// ---- CRandomDefDataRorNbrExElm ----

CRandomDefDataRorNbrExElm::CRandomDefDataRorNbrExElm(CRandomDefDataRorNbrExElm&& src) noexcept
    : m_aNbrRef(std::move(src.m_aNbrRef)), m_defDataTol(std::move(src.m_defDataTol))
{
    src.Clear();
}

CRandomDefDataRorNbrExElm& CRandomDefDataRorNbrExElm::operator=(const CRandomDefDataRorNbrExElm& src)
{
    if (this != &src) {
        Clear();
        m_aNbrRef = src.m_aNbrRef;
        m_defDataTol = src.m_defDataTol;
    }
    return *this;
}

CRandomDefDataRorNbrExElm& CRandomDefDataRorNbrExElm::operator=(CRandomDefDataRorNbrExElm&& src) noexcept
{
    if (this != &src) {
        m_aNbrRef = std::move(src.m_aNbrRef);
        m_defDataTol = std::move(src.m_defDataTol);
        src.Clear();
    }
    return *this;
}

CRandomDefDataRorNbrExElm::~CRandomDefDataRorNbrExElm() = default;

bool CRandomDefDataRorNbrExElm::operator==(const CRandomDefDataRorNbrExElm& other) const
{
    return this == &other || (m_aNbrRef == other.m_aNbrRef && m_defDataTol == other.m_defDataTol);
}

void CRandomDefDataRorNbrExElm::Clear()
{
    m_aNbrRef.clear();
    m_defDataTol.Clear();
}

bool CRandomDefDataRorNbrExElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Part(m_aNbrRef).Part(m_defDataTol); });
}

// ---- CRandomDefDataRorNbrEx ----

CRandomDefDataRorNbrEx::CRandomDefDataRorNbrEx(CRandomDefDataRorNbrEx&& src) noexcept
    : m_aMargeNbrRef(std::move(src.m_aMargeNbrRef)), m_defDataMargeTol(std::move(src.m_defDataMargeTol)),
      m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CRandomDefDataRorNbrEx& CRandomDefDataRorNbrEx::operator=(const CRandomDefDataRorNbrEx& src)
{
    if (this != &src) {
        CRandomDefDataRorNbrEx copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefDataRorNbrEx& CRandomDefDataRorNbrEx::operator=(CRandomDefDataRorNbrEx&& src) noexcept
{
    if (this != &src) {
        m_aMargeNbrRef = std::move(src.m_aMargeNbrRef);
        m_defDataMargeTol = std::move(src.m_defDataMargeTol);
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

CRandomDefDataRorNbrEx::~CRandomDefDataRorNbrEx() = default;

bool CRandomDefDataRorNbrEx::operator==(const CRandomDefDataRorNbrEx& other) const
{
    return this == &other || (m_aMargeNbrRef == other.m_aMargeNbrRef &&
                              m_defDataMargeTol == other.m_defDataMargeTol && m_aElm == other.m_aElm);
}

void CRandomDefDataRorNbrEx::Clear()
{
    m_aMargeNbrRef.clear();
    m_defDataMargeTol.Clear();
    m_aElm.clear();
}

bool CRandomDefDataRorNbrEx::Insert(uint64_t ui64Index, const CRandomDefDataRorNbrExElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomDefDataRorNbrExElm(elm));
}

bool CRandomDefDataRorNbrEx::Insert(uint64_t ui64Index, CRandomDefDataRorNbrExElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomDefDataRorNbrEx::Change(uint64_t ui64Index, const CRandomDefDataRorNbrExElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomDefDataRorNbrEx::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

const CRandomDefDataRorNbrExElm& CRandomDefDataRorNbrEx::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefDataRorNbrExElm& CRandomDefDataRorNbrEx::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

bool CRandomDefDataRorNbrEx::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Part(m_aMargeNbrRef).Part(m_defDataMargeTol).List(m_aElm, kDataElmWireSize);
        });
}
