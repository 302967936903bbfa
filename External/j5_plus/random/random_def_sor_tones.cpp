#include "random/random_def_sor_tones.h"

#include "common/serial_data.h"
#include "common/unit_ctrl.h"
#include "random/random_paired_private.h"
#include "random/random_record_private.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using j5_plus::random::paired_private::SetPaired;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;
namespace csc = j5_plus::com_sine::comsine_def_const;

namespace {

// Smallest wire forms: a tone without profile; a tone data element with empty arrays and an
// empty tolerance (version, empty abort upper band, three flags).
constexpr uint64_t kToneWireSize = 4 + 7 * 8 + 1;
constexpr uint64_t kToneDataWireSize = 4 + 8 + 8 + 12 + (4 + 12 + 3);

constexpr int64_t kLeftUnbounded = std::numeric_limits<int64_t>::max();
// 2^63: the first double that no int64 holds.
constexpr double kInt64Span = 9.223372036854775808e18;

// log2 as the engine's unit conversion gives it (the octave unit): 0 for an argument of 0.
double Octaves(double dRatio)
{
    static const CUnitCtrl s_octave(static_cast<CUnitCtrl::UNIT_CODE>(0xE0005), CUnitCtrl::UNIT_CODE_NONE,
                                    false);
    return s_octave.ConvDtoI(dRatio);
}

// Seconds rounded to the nearest whole second, halves away from zero; −1 for a value that no
// int64 holds or that is not a number.
int64_t RoundSeconds(double dSec)
{
    if (!(dSec < kInt64Span) || !(dSec > -kInt64Span))
        return -1;
    return static_cast<int64_t>(std::round(dSec));
}

}  // namespace

// ---- CRandomDefSorToneElm ----

CRandomDefSorToneElm::CRandomDefSorToneElm(CRandomDefSorToneElm&& src) noexcept
    : m_dFreqRat(src.m_dFreqRat), m_dLevelRat(src.m_dLevelRat), m_dIniPhase(src.m_dIniPhase),
      m_dAlarmUpper(src.m_dAlarmUpper), m_dAlarmLower(src.m_dAlarmLower), m_dAbortUpper(src.m_dAbortUpper),
      m_dAbortLower(src.m_dAbortLower), m_bDefProfEnable(src.m_bDefProfEnable),
      m_defProf(std::move(src.m_defProf))
{
    src.Clear();
}

CRandomDefSorToneElm& CRandomDefSorToneElm::operator=(const CRandomDefSorToneElm& src)
{
    if (this != &src) {
        CRandomDefSorToneElm copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefSorToneElm& CRandomDefSorToneElm::operator=(CRandomDefSorToneElm&& src) noexcept
{
    if (this != &src) {
        m_dFreqRat = src.m_dFreqRat;
        m_dLevelRat = src.m_dLevelRat;
        m_dIniPhase = src.m_dIniPhase;
        m_dAlarmUpper = src.m_dAlarmUpper;
        m_dAlarmLower = src.m_dAlarmLower;
        m_dAbortUpper = src.m_dAbortUpper;
        m_dAbortLower = src.m_dAbortLower;
        m_bDefProfEnable = src.m_bDefProfEnable;
        m_defProf = std::move(src.m_defProf);
        src.Clear();
    }
    return *this;
}

CRandomDefSorToneElm::~CRandomDefSorToneElm() = default;

bool CRandomDefSorToneElm::operator==(const CRandomDefSorToneElm& other) const
{
    return this == &other || (m_dFreqRat == other.m_dFreqRat && m_dLevelRat == other.m_dLevelRat &&
                              m_dIniPhase == other.m_dIniPhase && m_dAlarmUpper == other.m_dAlarmUpper &&
                              m_dAlarmLower == other.m_dAlarmLower && m_dAbortUpper == other.m_dAbortUpper &&
                              m_dAbortLower == other.m_dAbortLower &&
                              m_bDefProfEnable == other.m_bDefProfEnable && m_defProf == other.m_defProf);
}

void CRandomDefSorToneElm::Clear()
{
    m_dFreqRat = 0.0;
    m_dLevelRat = 0.0;
    m_dIniPhase = 0.0;
    m_dAlarmUpper = 0.0;
    m_dAlarmLower = 0.0;
    m_dAbortUpper = 0.0;
    m_dAbortLower = 0.0;
    m_bDefProfEnable = false;
}

void CRandomDefSorToneElm::SetDefProf(const com_sine::CComSineDefProf& prof)
{
    m_defProf = prof;
    m_bDefProfEnable = true;
}

void CRandomDefSorToneElm::ReleaseDefProf()
{
    m_bDefProfEnable = false;
    m_defProf.Clear();
}

void CRandomDefSorToneElm::GetMaxMinFreq(double* pdLow, double* pdHigh) const
{
    double dLow = 0.0;
    double dHigh = 0.0;
    if (m_bDefProfEnable)
        m_defProf.GetMaxMinFreq(&dLow, &dHigh);
    if (pdLow != nullptr)
        *pdLow = dLow;
    if (pdHigh != nullptr)
        *pdHigh = dHigh;
}

void CRandomDefSorToneElm::LclReset()
{
    Clear();
    m_defProf.Clear();
}

bool CRandomDefSorToneElm::Serialize(CSerialData* pSerial)
{
    // A received tone must not keep the profile of what the object held before.
    return rp::SerializeRecord(
        pSerial, [this] { LclReset(); },
        [this](CRecordIo& io) {
            io.Version()
                .Val(m_dFreqRat)
                .Val(m_dLevelRat)
                .Val(m_dIniPhase)
                .Val(m_dAlarmUpper)
                .Val(m_dAlarmLower)
                .Val(m_dAbortUpper)
                .Val(m_dAbortLower)
                .Optional(m_bDefProfEnable, m_defProf);
        });
}

// ---- CRandomDefSorTones ----

CRandomDefSorTones::CRandomDefSorTones(CRandomDefSorTones&& src) noexcept
    : m_eSweepMode(src.m_eSweepMode), m_eRefType(src.m_eRefType), m_dBaseFreq(src.m_dBaseFreq),
      m_dBaseLevel(src.m_dBaseLevel), m_bLevelRatLog(src.m_bLevelRatLog), m_bAlarmUsed(src.m_bAlarmUsed),
      m_bLowerUsed(src.m_bLowerUsed), m_bSymmetry(src.m_bSymmetry), m_eTestTimeMode(src.m_eTestTimeMode),
      m_ui32TestTime(src.m_ui32TestTime), m_bLimitCtrl(src.m_bLimitCtrl),
      m_bToneFreqMinLimitEnable(src.m_bToneFreqMinLimitEnable), m_dToneFreqMinLimit(src.m_dToneFreqMinLimit),
      m_bToneFreqMaxLimitEnable(src.m_bToneFreqMaxLimitEnable), m_dToneFreqMaxLimit(src.m_dToneFreqMaxLimit),
      m_aElm(std::move(src.m_aElm)), m_eDirectMode(src.m_eDirectMode), m_eSwSpeedMode(src.m_eSwSpeedMode),
      m_dSweepSpeed(src.m_dSweepSpeed), m_bBeginFreqEnable(src.m_bBeginFreqEnable),
      m_dBeginFreq(src.m_dBeginFreq), m_ui32TurnInterval(src.m_ui32TurnInterval),
      m_bDefProfEnable(src.m_bDefProfEnable), m_defProf(std::move(src.m_defProf))
{
    src.Clear();
}

CRandomDefSorTones& CRandomDefSorTones::operator=(const CRandomDefSorTones& src)
{
    if (this != &src) {
        CRandomDefSorTones copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefSorTones& CRandomDefSorTones::operator=(CRandomDefSorTones&& src) noexcept
{
    if (this != &src) {
        m_eSweepMode = src.m_eSweepMode;
        m_eRefType = src.m_eRefType;
        m_dBaseFreq = src.m_dBaseFreq;
        m_dBaseLevel = src.m_dBaseLevel;
        m_bLevelRatLog = src.m_bLevelRatLog;
        m_bAlarmUsed = src.m_bAlarmUsed;
        m_bLowerUsed = src.m_bLowerUsed;
        m_bSymmetry = src.m_bSymmetry;
        m_eTestTimeMode = src.m_eTestTimeMode;
        m_ui32TestTime = src.m_ui32TestTime;
        m_bLimitCtrl = src.m_bLimitCtrl;
        m_bToneFreqMinLimitEnable = src.m_bToneFreqMinLimitEnable;
        m_dToneFreqMinLimit = src.m_dToneFreqMinLimit;
        m_bToneFreqMaxLimitEnable = src.m_bToneFreqMaxLimitEnable;
        m_dToneFreqMaxLimit = src.m_dToneFreqMaxLimit;
        m_aElm = std::move(src.m_aElm);
        m_eDirectMode = src.m_eDirectMode;
        m_eSwSpeedMode = src.m_eSwSpeedMode;
        m_dSweepSpeed = src.m_dSweepSpeed;
        m_bBeginFreqEnable = src.m_bBeginFreqEnable;
        m_dBeginFreq = src.m_dBeginFreq;
        m_ui32TurnInterval = src.m_ui32TurnInterval;
        m_bDefProfEnable = src.m_bDefProfEnable;
        m_defProf = std::move(src.m_defProf);
        src.Clear();
    }
    return *this;
}

CRandomDefSorTones::~CRandomDefSorTones() = default;

bool CRandomDefSorTones::operator==(const CRandomDefSorTones& other) const
{
    return this == &other ||
           (m_eSweepMode == other.m_eSweepMode && m_eRefType == other.m_eRefType &&
            m_dBaseFreq == other.m_dBaseFreq && m_dBaseLevel == other.m_dBaseLevel &&
            m_bLevelRatLog == other.m_bLevelRatLog && m_bAlarmUsed == other.m_bAlarmUsed &&
            m_bLowerUsed == other.m_bLowerUsed && m_bSymmetry == other.m_bSymmetry &&
            m_eTestTimeMode == other.m_eTestTimeMode && m_ui32TestTime == other.m_ui32TestTime &&
            m_bLimitCtrl == other.m_bLimitCtrl &&
            m_bToneFreqMinLimitEnable == other.m_bToneFreqMinLimitEnable &&
            m_dToneFreqMinLimit == other.m_dToneFreqMinLimit &&
            m_bToneFreqMaxLimitEnable == other.m_bToneFreqMaxLimitEnable &&
            m_dToneFreqMaxLimit == other.m_dToneFreqMaxLimit && m_eDirectMode == other.m_eDirectMode &&
            m_eSwSpeedMode == other.m_eSwSpeedMode && m_dSweepSpeed == other.m_dSweepSpeed &&
            m_bBeginFreqEnable == other.m_bBeginFreqEnable && m_dBeginFreq == other.m_dBeginFreq &&
            m_ui32TurnInterval == other.m_ui32TurnInterval && m_bDefProfEnable == other.m_bDefProfEnable &&
            m_defProf == other.m_defProf && m_aElm == other.m_aElm);
}

void CRandomDefSorTones::Clear()
{
    m_eSweepMode = SWEEP_MODE(0);
    m_eRefType = REF_TYPE(0);
    m_dBaseFreq = 0.0;
    m_dBaseLevel = 0.0;
    m_bLevelRatLog = false;
    m_bAlarmUsed = false;
    m_bLowerUsed = false;
    m_bSymmetry = false;
    m_eTestTimeMode = TESTTIME_MODE(0);
    m_ui32TestTime = 0;
    m_bLimitCtrl = false;
    m_bToneFreqMinLimitEnable = false;
    m_dToneFreqMinLimit = 0.0;
    m_bToneFreqMaxLimitEnable = false;
    m_dToneFreqMaxLimit = 0.0;
    m_aElm.clear();
    m_eDirectMode = SWDIRECT_MODE(0);
    m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    m_dSweepSpeed = 0.0;
    m_bBeginFreqEnable = false;
    m_dBeginFreq = 0.0;
    m_ui32TurnInterval = 0;
    m_bDefProfEnable = false;
}

bool CRandomDefSorTones::SetToneFreqMinLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bToneFreqMinLimitEnable, &m_dToneFreqMinLimit, bEnable, dFreq);
}

bool CRandomDefSorTones::SetToneFreqMaxLimit(bool bEnable, double dFreq)
{
    return SetPaired(&m_bToneFreqMaxLimitEnable, &m_dToneFreqMaxLimit, bEnable, dFreq);
}

bool CRandomDefSorTones::SetBeginFreq(bool bEnable, double dFreq)
{
    return SetPaired(&m_bBeginFreqEnable, &m_dBeginFreq, bEnable, dFreq);
}

void CRandomDefSorTones::SetDefProf(const com_sine::CComSineDefProf& prof)
{
    m_defProf = prof;
    m_bDefProfEnable = true;
}

void CRandomDefSorTones::ReleaseDefProf()
{
    m_bDefProfEnable = false;
    m_defProf.Clear();
}

bool CRandomDefSorTones::Insert(uint64_t ui64Index, const CRandomDefSorToneElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomDefSorToneElm(elm));
}

bool CRandomDefSorTones::Insert(uint64_t ui64Index, CRandomDefSorToneElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomDefSorTones::Change(uint64_t ui64Index, const CRandomDefSorToneElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomDefSorTones::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

const CRandomDefSorToneElm& CRandomDefSorTones::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefSorToneElm& CRandomDefSorTones::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

void CRandomDefSorTones::GetMaxMinFreq(double* pdLow, double* pdHigh) const
{
    double dLow = 0.0;
    double dHigh = 0.0;
    if (m_bDefProfEnable)
        m_defProf.GetMaxMinFreq(&dLow, &dHigh);
    if (pdLow != nullptr)
        *pdLow = dLow;
    if (pdHigh != nullptr)
        *pdHigh = dHigh;
}

bool CRandomDefSorTones::LclCalcSweepSpeed(double* pdRate, double dLowest, double dHighest) const
{
    const bool bLinear = m_eSweepMode == csc::SWEEP_MODE_LIN;
    double dRate = 0.0;
    if (m_eSwSpeedMode == csc::SWEEP_SPEED_MODE_TIME)
        dRate = (bLinear ? dHighest - dLowest : Octaves(dHighest / dLowest)) / m_dSweepSpeed;
    else if (m_eSwSpeedMode == csc::SWEEP_SPEED_MODE_RATE)
        dRate = bLinear ? m_dSweepSpeed : Octaves(m_dSweepSpeed);
    else
        return false;
    if (pdRate != nullptr)
        *pdRate = dRate;
    return true;
}

bool CRandomDefSorTones::LclCalcSweepTime(double* pdTime, double dFrom, double dTo, double dRate) const
{
    const double dExtent =
        m_eSweepMode == csc::SWEEP_MODE_LIN ? dTo - dFrom : std::log(dTo / dFrom) / std::log(2.0);
    if (pdTime != nullptr)
        *pdTime = dExtent / dRate;
    return true;
}

bool CRandomDefSorTones::CalcLeftTestTimeSweep(int64_t* pi64Left, double dFreq, DIRECTION eDirection,
                                               double dSpeedMag, uint32_t ui32Sweeps, bool bTurn,
                                               uint32_t ui32TurnElapsed) const
{
    if (m_eTestTimeMode != csc::TESTTIME_MODE_SGL_SWEEP && m_eTestTimeMode != csc::TESTTIME_MODE_DBL_SWEEP)
        return false;
    double dLowest = 0.0;
    double dHighest = 0.0;
    GetMaxMinFreq(&dLowest, &dHighest);
    if (ui32Sweeps > m_ui32TestTime || dFreq < 0.0 || dSpeedMag < 0.0 || dLowest < 0.0 || dHighest < 0.0)
        return false;
    const double f = dFreq < dLowest ? dLowest : std::min(dHighest, dFreq);
    if (ui32Sweeps == m_ui32TestTime) {
        if (pi64Left != nullptr)
            *pi64Left = 0;
        return true;
    }
    double dRate = 0.0;
    if (!LclCalcSweepSpeed(&dRate, dLowest, dHighest))
        return false;
    const double r = dRate * dSpeedMag;
    double dFull = 0.0;
    double dPart = 0.0;
    (void)LclCalcSweepTime(&dFull, dLowest, dHighest, r);  // always succeeds
    if (eDirection == 2)
        (void)LclCalcSweepTime(&dPart, dLowest, f, r);
    else
        (void)LclCalcSweepTime(&dPart, f, dHighest, r);

    const int64_t a = RoundSeconds(dPart);
    const int64_t b = RoundSeconds(static_cast<double>(m_ui32TestTime - ui32Sweeps - 1) * dFull);
    int64_t i64Left = a < 0 || b < 0 || a >= kLeftUnbounded - b ? kLeftUnbounded : a + b;
    if (m_ui32TurnInterval != 0) {
        // Turn intervals still to come: one after each remaining whole sweep.
        const int64_t n = static_cast<int64_t>(m_ui32TestTime - ui32Sweeps - 1);
        const int64_t t = static_cast<int64_t>(m_ui32TurnInterval);
        if ((n != 0 && t >= kLeftUnbounded / n) || i64Left >= kLeftUnbounded - t * n)
            i64Left = kLeftUnbounded;
        else
            i64Left += t * n;
    }
    if (i64Left < kLeftUnbounded && bTurn)
        i64Left -= static_cast<int64_t>(ui32TurnElapsed);
    if (pi64Left != nullptr)
        *pi64Left = i64Left;
    return true;
}

void CRandomDefSorTones::LclReset()
{
    Clear();
    m_defProf.Clear();
}

bool CRandomDefSorTones::Serialize(CSerialData* pSerial)
{
    // A received group must not keep the profile of what the object held before.
    return rp::SerializeRecord(
        pSerial, [this] { LclReset(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eSweepMode).Enum(m_eRefType).Val(m_dBaseFreq).Val(m_dBaseLevel);
            io.Val(m_bLevelRatLog).Val(m_bAlarmUsed).Val(m_bLowerUsed).Val(m_bSymmetry);
            io.Enum(m_eTestTimeMode).Val(m_ui32TestTime).Val(m_bLimitCtrl);
            io.Val(m_bToneFreqMinLimitEnable);
            if (m_bToneFreqMinLimitEnable)
                io.Val(m_dToneFreqMinLimit);
            io.Val(m_bToneFreqMaxLimitEnable);
            if (m_bToneFreqMaxLimitEnable)
                io.Val(m_dToneFreqMaxLimit);
            io.List(m_aElm, kToneWireSize);
            // Tones that do not sweep carry no sweep.
            if (!io.IsOk() || m_eSweepMode == csc::SWEEP_MODE_NONE)
                return;
            io.Enum(m_eDirectMode).Enum(m_eSwSpeedMode).Val(m_dSweepSpeed).Val(m_bBeginFreqEnable);
            if (m_bBeginFreqEnable)
                io.Val(m_dBeginFreq);
            io.Val(m_ui32TurnInterval).Optional(m_bDefProfEnable, m_defProf);
        });
}

// ---- CRandomDefDataSorToneElm ----

CRandomDefDataSorToneElm::CRandomDefDataSorToneElm(CRandomDefDataSorToneElm&& src) noexcept
    : m_ui64BegIndex(src.m_ui64BegIndex), m_ui64EndIndex(src.m_ui64EndIndex),
      m_aToneRef(std::move(src.m_aToneRef)), m_defDataTol(std::move(src.m_defDataTol))
{
    src.Clear();
}

CRandomDefDataSorToneElm& CRandomDefDataSorToneElm::operator=(const CRandomDefDataSorToneElm& src)
{
    if (this != &src) {
        CRandomDefDataSorToneElm copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefDataSorToneElm& CRandomDefDataSorToneElm::operator=(CRandomDefDataSorToneElm&& src) noexcept
{
    if (this != &src) {
        m_ui64BegIndex = src.m_ui64BegIndex;
        m_ui64EndIndex = src.m_ui64EndIndex;
        m_aToneRef = std::move(src.m_aToneRef);
        m_defDataTol = std::move(src.m_defDataTol);
        src.Clear();
    }
    return *this;
}

CRandomDefDataSorToneElm::~CRandomDefDataSorToneElm() = default;

bool CRandomDefDataSorToneElm::operator==(const CRandomDefDataSorToneElm& other) const
{
    return this == &other ||
           (m_ui64BegIndex == other.m_ui64BegIndex && m_ui64EndIndex == other.m_ui64EndIndex &&
            m_aToneRef == other.m_aToneRef && m_defDataTol == other.m_defDataTol);
}

void CRandomDefDataSorToneElm::Clear()
{
    m_ui64BegIndex = 0;
    m_ui64EndIndex = 0;
    m_aToneRef.clear();
    m_defDataTol.Clear();
}

bool CRandomDefDataSorToneElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui64BegIndex).Val(m_ui64EndIndex).Part(m_aToneRef).Part(m_defDataTol);
        });
}

// ---- CRandomDefDataSorTones ----

CRandomDefDataSorTones::CRandomDefDataSorTones(CRandomDefDataSorTones&& src) noexcept
    : m_aFreq(std::move(src.m_aFreq)), m_aElm(std::move(src.m_aElm))
{
    src.Clear();
}

CRandomDefDataSorTones& CRandomDefDataSorTones::operator=(const CRandomDefDataSorTones& src)
{
    if (this != &src) {
        CRandomDefDataSorTones copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefDataSorTones& CRandomDefDataSorTones::operator=(CRandomDefDataSorTones&& src) noexcept
{
    if (this != &src) {
        m_aFreq = std::move(src.m_aFreq);
        m_aElm = std::move(src.m_aElm);
        src.Clear();
    }
    return *this;
}

CRandomDefDataSorTones::~CRandomDefDataSorTones() = default;

bool CRandomDefDataSorTones::operator==(const CRandomDefDataSorTones& other) const
{
    return this == &other || (m_aFreq == other.m_aFreq && m_aElm == other.m_aElm);
}

void CRandomDefDataSorTones::Clear()
{
    m_aFreq.clear();
    m_aElm.clear();
}

bool CRandomDefDataSorTones::Insert(uint64_t ui64Index, const CRandomDefDataSorToneElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomDefDataSorToneElm(elm));
}

bool CRandomDefDataSorTones::Insert(uint64_t ui64Index, CRandomDefDataSorToneElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomDefDataSorTones::Change(uint64_t ui64Index, const CRandomDefDataSorToneElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomDefDataSorTones::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

const CRandomDefDataSorToneElm& CRandomDefDataSorTones::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomDefDataSorToneElm& CRandomDefDataSorTones::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

void CRandomDefDataSorTones::GetEnableDataIndex(CIndexArray* pBeg, CIndexArray* pEnd) const
{
    CIndexArray aBeg;
    CIndexArray aEnd;
    for (const CRandomDefDataSorToneElm& elm : m_aElm) {
        aBeg.push_back(elm.GetBegIndex());
        aEnd.push_back(elm.GetEndIndex());
    }
    if (pBeg != nullptr)
        *pBeg = aBeg;
    if (pEnd != nullptr)
        *pEnd = std::move(aEnd);
}

bool CRandomDefDataSorTones::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Part(m_aFreq).List(m_aElm, kToneDataWireSize); });
}
