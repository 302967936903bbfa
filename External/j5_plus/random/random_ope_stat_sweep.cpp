#include "random/random_ope_stat_sweep.h"

#include "common/serial_data.h"
#include "random/random_def.h"
#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;

namespace {

constexpr uint64_t kTolStatWireSize = 22;
constexpr uint64_t kRorNbrExElmWireSize = 70;
constexpr uint64_t kSorToneElmWireSize = 48;

template <typename T>
T* ElmPtr(std::vector<T>& aElm, uint64_t ui64Index)
{
    return ui64Index < aElm.size() ? &aElm[ui64Index] : nullptr;
}

template <typename T>
const T* ElmPtr(const std::vector<T>& aElm, uint64_t ui64Index)
{
    return ui64Index < aElm.size() ? &aElm[ui64Index] : nullptr;
}

}  // namespace

// ---- CRandomOpeStatRorNbr ----

CRandomOpeStatRorNbr::CRandomOpeStatRorNbr(CRandomOpeStatRorNbr&& src) noexcept
    : m_aTolNbr(std::move(src.m_aTolNbr))
{
    m_bNbrActive = src.m_bNbrActive;
    m_dNbrBaseFreq = src.m_dNbrBaseFreq;
    m_bTurn = src.m_bTurn;
    m_bTurnPause = src.m_bTurnPause;
    m_i32TurnPauseElp = src.m_i32TurnPauseElp;
    m_ui32SwTimes = src.m_ui32SwTimes;
    m_ui32SwTimesAll = src.m_ui32SwTimesAll;
    m_eDirection = src.m_eDirection;
    m_dSwSpeedMag = src.m_dSwSpeedMag;
    m_bSwFix = src.m_bSwFix;
    m_ui64SwFixElp = src.m_ui64SwFixElp;
    m_bForceReverse = src.m_bForceReverse;
    m_bForceNextSweep = src.m_bForceNextSweep;
    m_bNbrAlarm = src.m_bNbrAlarm;
    m_bNbrAbort = src.m_bNbrAbort;
    m_ui32Elapsed = src.m_ui32Elapsed;
    m_i32RemainTime = src.m_i32RemainTime;
    src.Free();
}

CRandomOpeStatRorNbr& CRandomOpeStatRorNbr::operator=(CRandomOpeStatRorNbr&& src) noexcept
{
    if (this != &src) {
        // The list is taken over, the values copied (the source's list is empty by then).
        std::vector<CTolStat> aTaken = std::move(src.m_aTolNbr);
        src.m_aTolNbr.clear();
        *this = static_cast<const CRandomOpeStatRorNbr&>(src);
        m_aTolNbr = std::move(aTaken);
        src.Free();
    }
    return *this;
}

CRandomOpeStatRorNbr::~CRandomOpeStatRorNbr() = default;

bool CRandomOpeStatRorNbr::operator==(const CRandomOpeStatRorNbr& other) const
{
    return this == &other ||
           (m_bNbrActive == other.m_bNbrActive && m_dNbrBaseFreq == other.m_dNbrBaseFreq &&
            m_bTurn == other.m_bTurn && m_bTurnPause == other.m_bTurnPause &&
            m_i32TurnPauseElp == other.m_i32TurnPauseElp && m_ui32SwTimes == other.m_ui32SwTimes &&
            m_ui32SwTimesAll == other.m_ui32SwTimesAll && m_eDirection == other.m_eDirection &&
            m_dSwSpeedMag == other.m_dSwSpeedMag && m_bSwFix == other.m_bSwFix &&
            m_ui64SwFixElp == other.m_ui64SwFixElp && m_bForceReverse == other.m_bForceReverse &&
            m_bForceNextSweep == other.m_bForceNextSweep && m_bNbrAlarm == other.m_bNbrAlarm &&
            m_bNbrAbort == other.m_bNbrAbort && m_ui32Elapsed == other.m_ui32Elapsed &&
            m_i32RemainTime == other.m_i32RemainTime && m_aTolNbr == other.m_aTolNbr);
}

void CRandomOpeStatRorNbr::LclClearValues()
{
    m_bNbrActive = false;
    m_dNbrBaseFreq = 0.0;
    m_bTurn = false;
    m_bTurnPause = false;
    m_i32TurnPauseElp = 0;
    m_ui32SwTimes = 0;
    m_ui32SwTimesAll = 0;
    m_eDirection = DIRECTION(0);
    m_dSwSpeedMag = 0.0;
    m_bSwFix = false;
    m_ui64SwFixElp = 0;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bNbrAlarm = false;
    m_bNbrAbort = false;
    m_ui32Elapsed = 0;
    m_i32RemainTime = 0;
}

void CRandomOpeStatRorNbr::Clear()
{
    LclClearValues();
    for (CTolStat& stat : m_aTolNbr)
        stat.Clear();
}

void CRandomOpeStatRorNbr::Free()
{
    LclClearValues();
    m_aTolNbr.clear();
}

bool CRandomOpeStatRorNbr::CreateOpeStat(const CRandomDef& def)
{
    Free();
    if (!def.GetDefRorNbrEnable())
        return false;
    m_aTolNbr.resize(def.GetDefRorNbr().GetElmNum());
    return true;
}

const CRandomOpeStatRorNbr::CTolStat& CRandomOpeStatRorNbr::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aTolNbr, ui64Index);
}

CRandomOpeStatRorNbr::CTolStat& CRandomOpeStatRorNbr::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aTolNbr, ui64Index);
}

CRandomOpeStatRorNbr::CTolStat* CRandomOpeStatRorNbr::GetOpeStatTolNbrPtr(uint64_t ui64Index)
{
    return ElmPtr(m_aTolNbr, ui64Index);
}

const CRandomOpeStatRorNbr::CTolStat* CRandomOpeStatRorNbr::GetOpeStatTolNbrPtr(uint64_t ui64Index) const
{
    return ElmPtr(m_aTolNbr, ui64Index);
}

bool CRandomOpeStatRorNbr::Insert(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::InsertAt(m_aTolNbr, ui64Index, CTolStat(stat));
}

bool CRandomOpeStatRorNbr::Insert(uint64_t ui64Index, CTolStat&& stat)
{
    return rp::InsertAt(m_aTolNbr, ui64Index, std::move(stat));
}

bool CRandomOpeStatRorNbr::Change(uint64_t ui64Index, const CTolStat& stat)
{
    return rp::ChangeAt(m_aTolNbr, ui64Index, stat);
}

void CRandomOpeStatRorNbr::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aTolNbr, ui64Index);
}

bool CRandomOpeStatRorNbr::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bNbrActive).Val(m_dNbrBaseFreq).Val(m_bTurn).Val(m_bTurnPause);
            io.Val(m_i32TurnPauseElp).Val(m_ui32SwTimes).Val(m_ui32SwTimesAll).Enum(m_eDirection);
            io.Val(m_dSwSpeedMag)
                .Val(m_bSwFix)
                .Val(m_ui64SwFixElp)
                .Val(m_bForceReverse)
                .Val(m_bForceNextSweep);
            io.Val(m_bNbrAlarm).Val(m_bNbrAbort).Val(m_ui32Elapsed).Val(m_i32RemainTime);
            io.List(m_aTolNbr, kTolStatWireSize);
        });
}

// ---- CRandomOpeStatRorNbrExElm ----

CRandomOpeStatRorNbrExElm::CRandomOpeStatRorNbrExElm(CRandomOpeStatRorNbrExElm&& src) noexcept
    : CRandomOpeStatRorNbrExElm(static_cast<const CRandomOpeStatRorNbrExElm&>(src))
{
    src.Clear();
}

CRandomOpeStatRorNbrExElm& CRandomOpeStatRorNbrExElm::operator=(CRandomOpeStatRorNbrExElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomOpeStatRorNbrExElm&>(src);
        src.Clear();
    }
    return *this;
}

CRandomOpeStatRorNbrExElm::~CRandomOpeStatRorNbrExElm() = default;

bool CRandomOpeStatRorNbrExElm::operator==(const CRandomOpeStatRorNbrExElm& other) const
{
    return this == &other ||
           (m_bNbrActive == other.m_bNbrActive && m_dNbrFreq == other.m_dNbrFreq &&
            m_dNbrPsd == other.m_dNbrPsd && m_bTurn == other.m_bTurn && m_bTurnPause == other.m_bTurnPause &&
            m_i32TurnPauseElp == other.m_i32TurnPauseElp && m_ui32SwTimes == other.m_ui32SwTimes &&
            m_ui32SwTimesAll == other.m_ui32SwTimesAll && m_eDirection == other.m_eDirection &&
            m_bTimeup == other.m_bTimeup && m_ui32Elapsed == other.m_ui32Elapsed &&
            m_opeStatTolNbr == other.m_opeStatTolNbr);
}

void CRandomOpeStatRorNbrExElm::Clear()
{
    m_bNbrActive = false;
    m_dNbrFreq = 0.0;
    m_dNbrPsd = 0.0;
    m_bTurn = false;
    m_bTurnPause = false;
    m_i32TurnPauseElp = 0;
    m_ui32SwTimes = 0;
    m_ui32SwTimesAll = 0;
    m_eDirection = DIRECTION(0);
    m_bTimeup = false;
    m_ui32Elapsed = 0;
    m_opeStatTolNbr.Clear();
}

bool CRandomOpeStatRorNbrExElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bNbrActive).Val(m_dNbrFreq).Val(m_dNbrPsd).Val(m_bTurn).Val(m_bTurnPause);
            io.Val(m_i32TurnPauseElp).Val(m_ui32SwTimes).Val(m_ui32SwTimesAll).Enum(m_eDirection);
            io.Val(m_bTimeup).Val(m_ui32Elapsed).Part(m_opeStatTolNbr);
        });
}

// ---- CRandomOpeStatRorNbrEx ----

CRandomOpeStatRorNbrEx::CRandomOpeStatRorNbrEx(CRandomOpeStatRorNbrEx&& src) noexcept
    : m_aElm(std::move(src.m_aElm))
{
    m_bNbrActive = src.m_bNbrActive;
    m_dSwSpeedMag = src.m_dSwSpeedMag;
    m_bSwFix = src.m_bSwFix;
    m_ui64SwFixElp = src.m_ui64SwFixElp;
    m_bForceReverse = src.m_bForceReverse;
    m_bForceNextSweep = src.m_bForceNextSweep;
    m_bNbrAlarm = src.m_bNbrAlarm;
    m_bNbrAbort = src.m_bNbrAbort;
    m_bTimeup = src.m_bTimeup;
    m_ui32Elapsed = src.m_ui32Elapsed;
    m_i32RemainTime = src.m_i32RemainTime;
    src.Free();
}

CRandomOpeStatRorNbrEx& CRandomOpeStatRorNbrEx::operator=(CRandomOpeStatRorNbrEx&& src) noexcept
{
    if (this != &src) {
        // The list is taken over, the values copied (the source's list is empty by then).
        std::vector<CRandomOpeStatRorNbrExElm> aTaken = std::move(src.m_aElm);
        src.m_aElm.clear();
        *this = static_cast<const CRandomOpeStatRorNbrEx&>(src);
        m_aElm = std::move(aTaken);
        src.Free();
    }
    return *this;
}

CRandomOpeStatRorNbrEx::~CRandomOpeStatRorNbrEx() = default;

bool CRandomOpeStatRorNbrEx::operator==(const CRandomOpeStatRorNbrEx& other) const
{
    return this == &other ||
           (m_bNbrActive == other.m_bNbrActive && m_dSwSpeedMag == other.m_dSwSpeedMag &&
            m_bSwFix == other.m_bSwFix && m_ui64SwFixElp == other.m_ui64SwFixElp &&
            m_bForceReverse == other.m_bForceReverse && m_bForceNextSweep == other.m_bForceNextSweep &&
            m_bNbrAlarm == other.m_bNbrAlarm && m_bNbrAbort == other.m_bNbrAbort &&
            m_bTimeup == other.m_bTimeup && m_ui32Elapsed == other.m_ui32Elapsed &&
            m_i32RemainTime == other.m_i32RemainTime && m_aElm == other.m_aElm);
}

void CRandomOpeStatRorNbrEx::LclClearValues()
{
    m_bNbrActive = false;
    m_dSwSpeedMag = 0.0;
    m_bSwFix = false;
    m_ui64SwFixElp = 0;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bNbrAlarm = false;
    m_bNbrAbort = false;
    m_bTimeup = false;
    m_ui32Elapsed = 0;
    m_i32RemainTime = 0;
}

void CRandomOpeStatRorNbrEx::Clear()
{
    LclClearValues();
    for (CRandomOpeStatRorNbrExElm& elm : m_aElm)
        elm.Clear();
}

void CRandomOpeStatRorNbrEx::Free()
{
    LclClearValues();
    m_aElm.clear();
}

bool CRandomOpeStatRorNbrEx::CreateOpeStat(const CRandomDef& def)
{
    Free();
    if (!def.GetDefRorNbrExEnable())
        return false;
    m_aElm.resize(def.GetDefRorNbrEx().GetElmNum());
    return true;
}

const CRandomOpeStatRorNbrExElm& CRandomOpeStatRorNbrEx::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomOpeStatRorNbrExElm& CRandomOpeStatRorNbrEx::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

CRandomOpeStatRorNbrExElm* CRandomOpeStatRorNbrEx::GetOpeStatRorNbrExElmPtr(uint64_t ui64Index)
{
    return ElmPtr(m_aElm, ui64Index);
}

const CRandomOpeStatRorNbrExElm* CRandomOpeStatRorNbrEx::GetOpeStatRorNbrExElmPtr(uint64_t ui64Index) const
{
    return ElmPtr(m_aElm, ui64Index);
}

bool CRandomOpeStatRorNbrEx::Insert(uint64_t ui64Index, const CRandomOpeStatRorNbrExElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomOpeStatRorNbrExElm(elm));
}

bool CRandomOpeStatRorNbrEx::Insert(uint64_t ui64Index, CRandomOpeStatRorNbrExElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomOpeStatRorNbrEx::Change(uint64_t ui64Index, const CRandomOpeStatRorNbrExElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomOpeStatRorNbrEx::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

bool CRandomOpeStatRorNbrEx::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bNbrActive).Val(m_dSwSpeedMag).Val(m_bSwFix).Val(m_ui64SwFixElp);
            io.Val(m_bForceReverse).Val(m_bForceNextSweep).Val(m_bNbrAlarm).Val(m_bNbrAbort).Val(m_bTimeup);
            io.Val(m_ui32Elapsed).Val(m_i32RemainTime).List(m_aElm, kRorNbrExElmWireSize);
        });
}

// ---- CRandomOpeStatSorToneElm ----

CRandomOpeStatSorToneElm::CRandomOpeStatSorToneElm(CRandomOpeStatSorToneElm&& src) noexcept
    : CRandomOpeStatSorToneElm(static_cast<const CRandomOpeStatSorToneElm&>(src))
{
    src.Clear();
}

CRandomOpeStatSorToneElm& CRandomOpeStatSorToneElm::operator=(CRandomOpeStatSorToneElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomOpeStatSorToneElm&>(src);
        src.Clear();
    }
    return *this;
}

CRandomOpeStatSorToneElm::~CRandomOpeStatSorToneElm() = default;

bool CRandomOpeStatSorToneElm::operator==(const CRandomOpeStatSorToneElm& other) const
{
    return this == &other ||
           (m_bInRange == other.m_bInRange && m_dRef == other.m_dRef && m_dResp == other.m_dResp &&
            m_dDrive == other.m_dDrive && m_bAlarm == other.m_bAlarm && m_bAbort == other.m_bAbort &&
            m_i32ToneB4Index == other.m_i32ToneB4Index && m_i32ToneIndex == other.m_i32ToneIndex &&
            m_bLimit == other.m_bLimit && m_dLimtRatio == other.m_dLimtRatio);
}

void CRandomOpeStatSorToneElm::Clear()
{
    m_bInRange = false;
    m_dRef = 0.0;
    m_dResp = 0.0;
    m_dDrive = 0.0;
    m_bAlarm = false;
    m_bAbort = false;
    m_i32ToneB4Index = 0;
    m_i32ToneIndex = 0;
    m_bLimit = false;
    m_dLimtRatio = 0.0;
}

bool CRandomOpeStatSorToneElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bInRange).Val(m_dRef).Val(m_dResp).Val(m_dDrive).Val(m_bAlarm).Val(m_bAbort);
            io.Val(m_i32ToneB4Index).Val(m_i32ToneIndex).Val(m_bLimit).Val(m_dLimtRatio);
        });
}

// ---- CRandomOpeStatSorTones ----

CRandomOpeStatSorTones::CRandomOpeStatSorTones(CRandomOpeStatSorTones&& src) noexcept
    : m_aElm(std::move(src.m_aElm))
{
    m_bTonesActive = src.m_bTonesActive;
    m_dTonesBaseFreq = src.m_dTonesBaseFreq;
    m_bTurn = src.m_bTurn;
    m_bTurnPause = src.m_bTurnPause;
    m_i32TurnPauseElp = src.m_i32TurnPauseElp;
    m_ui32SwTimes = src.m_ui32SwTimes;
    m_ui32SwTimesAll = src.m_ui32SwTimesAll;
    m_eDirection = src.m_eDirection;
    m_dSwSpeedMag = src.m_dSwSpeedMag;
    m_bSwFix = src.m_bSwFix;
    m_ui64SwFixElp = src.m_ui64SwFixElp;
    m_bForceReverse = src.m_bForceReverse;
    m_bForceNextSweep = src.m_bForceNextSweep;
    m_bTonesAlarm = src.m_bTonesAlarm;
    m_bTonesAbort = src.m_bTonesAbort;
    m_eUnitCode = src.m_eUnitCode;
    m_eCtrlState = src.m_eCtrlState;
    src.Free();
}

CRandomOpeStatSorTones& CRandomOpeStatSorTones::operator=(CRandomOpeStatSorTones&& src) noexcept
{
    if (this != &src) {
        // The list is taken over, the values copied (the source's list is empty by then).
        std::vector<CRandomOpeStatSorToneElm> aTaken = std::move(src.m_aElm);
        src.m_aElm.clear();
        *this = static_cast<const CRandomOpeStatSorTones&>(src);
        m_aElm = std::move(aTaken);
        src.Free();
    }
    return *this;
}

CRandomOpeStatSorTones::~CRandomOpeStatSorTones() = default;

bool CRandomOpeStatSorTones::operator==(const CRandomOpeStatSorTones& other) const
{
    return this == &other ||
           (m_bTonesActive == other.m_bTonesActive && m_dTonesBaseFreq == other.m_dTonesBaseFreq &&
            m_bTurn == other.m_bTurn && m_bTurnPause == other.m_bTurnPause &&
            m_i32TurnPauseElp == other.m_i32TurnPauseElp && m_ui32SwTimes == other.m_ui32SwTimes &&
            m_ui32SwTimesAll == other.m_ui32SwTimesAll && m_eDirection == other.m_eDirection &&
            m_dSwSpeedMag == other.m_dSwSpeedMag && m_bSwFix == other.m_bSwFix &&
            m_ui64SwFixElp == other.m_ui64SwFixElp && m_bForceReverse == other.m_bForceReverse &&
            m_bForceNextSweep == other.m_bForceNextSweep && m_bTonesAlarm == other.m_bTonesAlarm &&
            m_bTonesAbort == other.m_bTonesAbort && m_eUnitCode == other.m_eUnitCode &&
            m_eCtrlState == other.m_eCtrlState && m_aElm == other.m_aElm);
}

void CRandomOpeStatSorTones::LclClearValues()
{
    m_bTonesActive = false;
    m_dTonesBaseFreq = 0.0;
    m_bTurn = false;
    m_bTurnPause = false;
    m_i32TurnPauseElp = 0;
    m_ui32SwTimes = 0;
    m_ui32SwTimesAll = 0;
    m_eDirection = DIRECTION(0);
    m_dSwSpeedMag = 0.0;
    m_bSwFix = false;
    m_ui64SwFixElp = 0;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bTonesAlarm = false;
    m_bTonesAbort = false;
    m_eUnitCode = common::CUnitCtrl::UNIT_CODE_NONE;
    m_eCtrlState = CTRL_STAT_NONE;
}

void CRandomOpeStatSorTones::Clear()
{
    LclClearValues();
    for (CRandomOpeStatSorToneElm& elm : m_aElm)
        elm.Clear();
}

void CRandomOpeStatSorTones::Free()
{
    LclClearValues();
    m_aElm.clear();
}

bool CRandomOpeStatSorTones::CreateOpeStat(const CRandomDef& def)
{
    Free();
    if (!def.GetDefSorTonesEnable())
        return false;
    m_aElm.resize(def.GetDefSorTones().GetElmNum());
    return true;
}

const CRandomOpeStatSorToneElm& CRandomOpeStatSorTones::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomOpeStatSorToneElm& CRandomOpeStatSorTones::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

CRandomOpeStatSorToneElm* CRandomOpeStatSorTones::GetOpeStatSorToneElmPtr(uint64_t ui64Index)
{
    return ElmPtr(m_aElm, ui64Index);
}

const CRandomOpeStatSorToneElm* CRandomOpeStatSorTones::GetOpeStatSorToneElmPtr(uint64_t ui64Index) const
{
    return ElmPtr(m_aElm, ui64Index);
}

bool CRandomOpeStatSorTones::Insert(uint64_t ui64Index, const CRandomOpeStatSorToneElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomOpeStatSorToneElm(elm));
}

bool CRandomOpeStatSorTones::Insert(uint64_t ui64Index, CRandomOpeStatSorToneElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomOpeStatSorTones::Change(uint64_t ui64Index, const CRandomOpeStatSorToneElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

void CRandomOpeStatSorTones::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aElm, ui64Index);
}

bool CRandomOpeStatSorTones::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bTonesActive).Val(m_dTonesBaseFreq).Val(m_bTurn).Val(m_bTurnPause);
            io.Val(m_i32TurnPauseElp).Val(m_ui32SwTimes).Val(m_ui32SwTimesAll).Enum(m_eDirection);
            io.Val(m_dSwSpeedMag)
                .Val(m_bSwFix)
                .Val(m_ui64SwFixElp)
                .Val(m_bForceReverse)
                .Val(m_bForceNextSweep);
            io.Val(m_bTonesAlarm).Val(m_bTonesAbort).Enum(m_eUnitCode).Enum(m_eCtrlState);
            io.List(m_aElm, kSorToneElmWireSize);
        });
}
