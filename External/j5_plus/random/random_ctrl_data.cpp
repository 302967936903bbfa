#include "random/random_ctrl_data.h"

#include "com_random/comrandom_def_const.h"
#include "common/serial_data.h"
#include "random/random_def.h"
#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;

namespace {

constexpr uint64_t kExElmWireSize = 33;

// The sweep direction of the control data travels as a signed 32-bit value, unlike the
// 64-bit enumerations of the other records.
void Direction32(CRecordIo& io, j5_plus::com_def::comdefconst::DIRECTION& eDirection)
{
    int32_t i32 = static_cast<int32_t>(eDirection);
    io.Val(i32);
    if (io.IsOk() && !io.IsWrite())
        eDirection = static_cast<j5_plus::com_def::comdefconst::DIRECTION>(i32);
}

}  // namespace

// ---- CRandomCtrlDataRorNbr ----

CRandomCtrlDataRorNbr::CRandomCtrlDataRorNbr(CRandomCtrlDataRorNbr&& src) noexcept
    : CRandomCtrlDataRorNbr(static_cast<const CRandomCtrlDataRorNbr&>(src))
{
    src.Clear();
}

CRandomCtrlDataRorNbr& CRandomCtrlDataRorNbr::operator=(CRandomCtrlDataRorNbr&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomCtrlDataRorNbr&>(src);
        src.Clear();
    }
    return *this;
}

CRandomCtrlDataRorNbr::~CRandomCtrlDataRorNbr() = default;

bool CRandomCtrlDataRorNbr::operator==(const CRandomCtrlDataRorNbr& other) const
{
    return this == &other ||
           (m_ui32SwTimes == other.m_ui32SwTimes && m_eDirection == other.m_eDirection &&
            m_dFreq == other.m_dFreq && m_bSwPause == other.m_bSwPause &&
            m_bForceReverse == other.m_bForceReverse && m_bForceNextSweep == other.m_bForceNextSweep &&
            m_bTurn == other.m_bTurn && m_ui64ElpTime == other.m_ui64ElpTime &&
            m_dSwSpeedMag == other.m_dSwSpeedMag && m_ui32SwTimesAll == other.m_ui32SwTimesAll);
}

void CRandomCtrlDataRorNbr::Clear()
{
    m_ui32SwTimes = 0;
    m_eDirection = DIRECTION(0);
    m_dFreq = 0.0;
    m_bSwPause = false;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bTurn = false;
    m_ui64ElpTime = 0;
    m_dSwSpeedMag = 0.0;
    m_ui32SwTimesAll = 0;
}

bool CRandomCtrlDataRorNbr::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui32SwTimes);
            Direction32(io, m_eDirection);
            io.Val(m_dFreq).Val(m_bSwPause).Val(m_bForceReverse).Val(m_bForceNextSweep).Val(m_bTurn);
            io.Val(m_ui64ElpTime).Val(m_dSwSpeedMag).Val(m_ui32SwTimesAll);
        });
}

// ---- CRandomCtrlDataRorNbrExElm ----

CRandomCtrlDataRorNbrExElm::CRandomCtrlDataRorNbrExElm(CRandomCtrlDataRorNbrExElm&& src) noexcept
    : CRandomCtrlDataRorNbrExElm(static_cast<const CRandomCtrlDataRorNbrExElm&>(src))
{
    src.Clear();
}

CRandomCtrlDataRorNbrExElm& CRandomCtrlDataRorNbrExElm::operator=(CRandomCtrlDataRorNbrExElm&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomCtrlDataRorNbrExElm&>(src);
        src.Clear();
    }
    return *this;
}

CRandomCtrlDataRorNbrExElm::~CRandomCtrlDataRorNbrExElm() = default;

bool CRandomCtrlDataRorNbrExElm::operator==(const CRandomCtrlDataRorNbrExElm& other) const
{
    return this == &other ||
           (m_ui32SwTimes == other.m_ui32SwTimes && m_eDirection == other.m_eDirection &&
            m_dFreq == other.m_dFreq && m_bTurn == other.m_bTurn && m_ui64ElpTime == other.m_ui64ElpTime &&
            m_ui32SwTimesAll == other.m_ui32SwTimesAll);
}

void CRandomCtrlDataRorNbrExElm::Clear()
{
    m_ui32SwTimes = 0;
    m_eDirection = DIRECTION(0);
    m_dFreq = 0.0;
    m_bTurn = false;
    m_ui64ElpTime = 0;
    m_ui32SwTimesAll = 0;
}

bool CRandomCtrlDataRorNbrExElm::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui32SwTimes);
            Direction32(io, m_eDirection);
            io.Val(m_dFreq).Val(m_bTurn).Val(m_ui64ElpTime).Val(m_ui32SwTimesAll);
        });
}

// ---- CRandomCtrlDataRorNbrEx ----

CRandomCtrlDataRorNbrEx::CRandomCtrlDataRorNbrEx(CRandomCtrlDataRorNbrEx&& src) noexcept
    : m_bSwPause(src.m_bSwPause), m_bForceReverse(src.m_bForceReverse),
      m_bForceNextSweep(src.m_bForceNextSweep), m_ui64ElpTime(src.m_ui64ElpTime),
      m_dSwSpeedMag(src.m_dSwSpeedMag), m_aElm(std::move(src.m_aElm))
{
    src.Free();
}

CRandomCtrlDataRorNbrEx& CRandomCtrlDataRorNbrEx::operator=(CRandomCtrlDataRorNbrEx&& src) noexcept
{
    if (this != &src) {
        m_bSwPause = src.m_bSwPause;
        m_bForceReverse = src.m_bForceReverse;
        m_bForceNextSweep = src.m_bForceNextSweep;
        m_ui64ElpTime = src.m_ui64ElpTime;
        m_dSwSpeedMag = src.m_dSwSpeedMag;
        m_aElm = std::move(src.m_aElm);
        src.Free();
    }
    return *this;
}

CRandomCtrlDataRorNbrEx::~CRandomCtrlDataRorNbrEx() = default;

bool CRandomCtrlDataRorNbrEx::operator==(const CRandomCtrlDataRorNbrEx& other) const
{
    return this == &other ||
           (m_bSwPause == other.m_bSwPause && m_bForceReverse == other.m_bForceReverse &&
            m_bForceNextSweep == other.m_bForceNextSweep && m_ui64ElpTime == other.m_ui64ElpTime &&
            m_dSwSpeedMag == other.m_dSwSpeedMag && m_aElm == other.m_aElm);
}

void CRandomCtrlDataRorNbrEx::LclClearValues()
{
    m_bSwPause = false;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_ui64ElpTime = 0;
    m_dSwSpeedMag = 0.0;
}

void CRandomCtrlDataRorNbrEx::Clear()
{
    LclClearValues();
    for (CRandomCtrlDataRorNbrExElm& elm : m_aElm)
        elm.Clear();
}

void CRandomCtrlDataRorNbrEx::Free()
{
    LclClearValues();
    m_aElm.clear();
}

const CRandomCtrlDataRorNbrExElm& CRandomCtrlDataRorNbrEx::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aElm, ui64Index);
}

CRandomCtrlDataRorNbrExElm& CRandomCtrlDataRorNbrEx::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aElm, ui64Index);
}

CRandomCtrlDataRorNbrExElm* CRandomCtrlDataRorNbrEx::GetCtrlDataRorNbrExElmPtr(uint64_t ui64Index)
{
    return ui64Index < m_aElm.size() ? &m_aElm[ui64Index] : nullptr;
}

const CRandomCtrlDataRorNbrExElm* CRandomCtrlDataRorNbrEx::GetCtrlDataRorNbrExElmPtr(uint64_t ui64Index) const
{
    return ui64Index < m_aElm.size() ? &m_aElm[ui64Index] : nullptr;
}

bool CRandomCtrlDataRorNbrEx::Insert(uint64_t ui64Index, const CRandomCtrlDataRorNbrExElm& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, CRandomCtrlDataRorNbrExElm(elm));
}

bool CRandomCtrlDataRorNbrEx::Insert(uint64_t ui64Index, CRandomCtrlDataRorNbrExElm&& elm)
{
    return rp::InsertAt(m_aElm, ui64Index, std::move(elm));
}

bool CRandomCtrlDataRorNbrEx::Change(uint64_t ui64Index, const CRandomCtrlDataRorNbrExElm& elm)
{
    return rp::ChangeAt(m_aElm, ui64Index, elm);
}

bool CRandomCtrlDataRorNbrEx::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_bSwPause).Val(m_bForceReverse).Val(m_bForceNextSweep).Val(m_ui64ElpTime);
            io.Val(m_dSwSpeedMag).List(m_aElm, kExElmWireSize);
        });
}

// ---- CRandomCtrlDataSorTones ----

CRandomCtrlDataSorTones::CRandomCtrlDataSorTones(CRandomCtrlDataSorTones&& src) noexcept
    : CRandomCtrlDataSorTones(static_cast<const CRandomCtrlDataSorTones&>(src))
{
    src.Clear();
}

CRandomCtrlDataSorTones& CRandomCtrlDataSorTones::operator=(CRandomCtrlDataSorTones&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomCtrlDataSorTones&>(src);
        src.Clear();
    }
    return *this;
}

CRandomCtrlDataSorTones::~CRandomCtrlDataSorTones() = default;

bool CRandomCtrlDataSorTones::operator==(const CRandomCtrlDataSorTones& other) const
{
    return this == &other ||
           (m_ui32SwTimes == other.m_ui32SwTimes && m_eDirection == other.m_eDirection &&
            m_dFreq == other.m_dFreq && m_bToneEnb == other.m_bToneEnb &&
            m_bForceReverse == other.m_bForceReverse && m_bForceNextSweep == other.m_bForceNextSweep &&
            m_bTurn == other.m_bTurn && m_ui64ElpTime == other.m_ui64ElpTime &&
            m_dSwSpeedMag == other.m_dSwSpeedMag && m_ui32SwTimesAll == other.m_ui32SwTimesAll &&
            m_bEnablePauseTicks == other.m_bEnablePauseTicks &&
            m_ui64TurnPauseTicks == other.m_ui64TurnPauseTicks);
}

void CRandomCtrlDataSorTones::Clear()
{
    m_ui32SwTimes = 0;
    m_eDirection = DIRECTION(0);
    m_dFreq = 0.0;
    m_bToneEnb = false;
    m_bForceReverse = false;
    m_bForceNextSweep = false;
    m_bTurn = false;
    m_ui64ElpTime = 0;
    m_dSwSpeedMag = 0.0;
    m_ui32SwTimesAll = 0;
    m_bEnablePauseTicks = false;
    m_ui64TurnPauseTicks = 0;
}

bool CRandomCtrlDataSorTones::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_ui32SwTimes);
            Direction32(io, m_eDirection);
            io.Val(m_dFreq).Val(m_bToneEnb).Val(m_bForceReverse).Val(m_bForceNextSweep).Val(m_bTurn);
            io.Val(m_ui64ElpTime).Val(m_dSwSpeedMag).Val(m_ui32SwTimesAll).Val(m_bEnablePauseTicks);
            io.Val(m_ui64TurnPauseTicks);
        });
}

// ---- CRandomCtrlData ----

CRandomCtrlData::CRandomCtrlData(CRandomCtrlData&& src) noexcept
    : m_dManopLevel(src.m_dManopLevel), m_dManopLevelInc(src.m_dManopLevelInc),
      m_ui32LoopCnt(src.m_ui32LoopCnt), m_bInElpCount(src.m_bInElpCount),
      m_ui64SampleCnt(src.m_ui64SampleCnt), m_ui64ElpTime(src.m_ui64ElpTime), m_bCtrlUnit(src.m_bCtrlUnit),
      m_dManopLevelIncCtrl(src.m_dManopLevelIncCtrl), m_dDrvLimitPeak(src.m_dDrvLimitPeak),
      m_dDrvLimitCFSpec(src.m_dDrvLimitCFSpec), m_rorNbr(std::move(src.m_rorNbr)),
      m_rorNbrEx(std::move(src.m_rorNbrEx)), m_sorTones(std::move(src.m_sorTones))
{
    src.Free();
}

CRandomCtrlData& CRandomCtrlData::operator=(CRandomCtrlData&& src) noexcept
{
    if (this != &src) {
        m_dManopLevel = src.m_dManopLevel;
        m_dManopLevelInc = src.m_dManopLevelInc;
        m_ui32LoopCnt = src.m_ui32LoopCnt;
        m_bInElpCount = src.m_bInElpCount;
        m_ui64SampleCnt = src.m_ui64SampleCnt;
        m_ui64ElpTime = src.m_ui64ElpTime;
        m_bCtrlUnit = src.m_bCtrlUnit;
        m_dManopLevelIncCtrl = src.m_dManopLevelIncCtrl;
        m_dDrvLimitPeak = src.m_dDrvLimitPeak;
        m_dDrvLimitCFSpec = src.m_dDrvLimitCFSpec;
        m_rorNbr = std::move(src.m_rorNbr);
        m_rorNbrEx = std::move(src.m_rorNbrEx);
        m_sorTones = std::move(src.m_sorTones);
        src.Free();
    }
    return *this;
}

CRandomCtrlData::~CRandomCtrlData() = default;

bool CRandomCtrlData::operator==(const CRandomCtrlData& other) const
{
    return this == &other ||
           (m_dManopLevel == other.m_dManopLevel && m_dManopLevelInc == other.m_dManopLevelInc &&
            m_ui32LoopCnt == other.m_ui32LoopCnt && m_bInElpCount == other.m_bInElpCount &&
            m_ui64SampleCnt == other.m_ui64SampleCnt && m_ui64ElpTime == other.m_ui64ElpTime &&
            m_bCtrlUnit == other.m_bCtrlUnit && m_dManopLevelIncCtrl == other.m_dManopLevelIncCtrl &&
            m_dDrvLimitPeak == other.m_dDrvLimitPeak && m_dDrvLimitCFSpec == other.m_dDrvLimitCFSpec &&
            m_rorNbr == other.m_rorNbr && m_rorNbrEx == other.m_rorNbrEx && m_sorTones == other.m_sorTones);
}

void CRandomCtrlData::LclClearValues()
{
    m_dManopLevel = 0.0;
    m_dManopLevelInc = 0.0;
    m_ui32LoopCnt = 0;
    m_bInElpCount = false;
    m_ui64SampleCnt = 0;
    m_ui64ElpTime = 0;
    m_bCtrlUnit = false;
    m_dManopLevelIncCtrl = 0.0;
    m_dDrvLimitPeak = 0.0;
    m_dDrvLimitCFSpec = 0.0;
}

void CRandomCtrlData::Clear()
{
    LclClearValues();
    m_rorNbr.Clear();
    m_rorNbrEx.Clear();
    m_sorTones.Clear();
}

void CRandomCtrlData::Free()
{
    LclClearValues();
    m_rorNbr.Clear();
    m_rorNbrEx.Free();
    m_sorTones.Clear();
}

bool CRandomCtrlData::CreateData(const CRandomDef& def)
{
    LclClearValues();
    m_rorNbr.Clear();
    m_sorTones.Clear();
    m_rorNbrEx.Free();
    if (!def.GetDefTestKindEnable())
        return false;
    if (def.GetDefTestKind().GetTestKind() != com_random::comrandom_def_const::TEST_KIND_EXT_RANDOM_ON_RANDOM)
        return true;
    if (!def.GetDefRorNbrExEnable())
        return false;
    for (uint64_t i = 0; i < def.GetDefRorNbrEx().GetElmNum(); ++i)
        m_rorNbrEx.Add(CRandomCtrlDataRorNbrExElm());
    return true;
}

bool CRandomCtrlData::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Val(m_dManopLevel).Val(m_dManopLevelInc).Val(m_ui32LoopCnt).Val(m_bInElpCount);
            io.Val(m_ui64SampleCnt).Val(m_ui64ElpTime).Val(m_bCtrlUnit).Val(m_dManopLevelIncCtrl);
            io.Val(m_dDrvLimitPeak).Val(m_dDrvLimitCFSpec).Part(m_rorNbr).Part(m_rorNbrEx).Part(m_sorTones);
        });
}
