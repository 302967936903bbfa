#include "random/random_ope_stat.h"

#include "common/serial_data.h"
#include "random/random_def.h"
#include "random/random_record_private.h"

#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace rp = j5_plus::random::record_private;

namespace {

// The smallest wire form of an input-channel entry: no extended tolerance state.
constexpr uint64_t kInpChWireSize = 74;

// One byte, as the DMA figures travel.
void Byte(CRecordIo& io, uint8_t& ui8Val)
{
    if (!io.IsOk())
        return;
    if (!(io.IsWrite() ? io.Serial().Write(ui8Val) : io.Serial().Read(&ui8Val)))
        io.Fail();
}

}  // namespace

// ---- CRandomOpeStatHead ----

CRandomOpeStatHead::CRandomOpeStatHead(CRandomOpeStatHead&& src) noexcept
    : CRandomOpeStatHead(static_cast<const CRandomOpeStatHead&>(src))
{
    src.Clear();
}

CRandomOpeStatHead& CRandomOpeStatHead::operator=(CRandomOpeStatHead&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomOpeStatHead&>(src);
        src.Clear();
    }
    return *this;
}

CRandomOpeStatHead::~CRandomOpeStatHead() = default;

bool CRandomOpeStatHead::operator==(const CRandomOpeStatHead& other) const
{
    return this == &other ||
           (m_eOpeStat == other.m_eOpeStat && m_eEndStat == other.m_eEndStat &&
            m_bLevelRef == other.m_bLevelRef && m_bPause == other.m_bPause &&
            m_i64CurrentTime == other.m_i64CurrentTime && m_ui32LoopCount == other.m_ui32LoopCount &&
            m_ui32Elapsed == other.m_ui32Elapsed && m_bAlarm == other.m_bAlarm &&
            m_bAbort == other.m_bAbort && m_bLimit == other.m_bLimit &&
            m_dRealCpuLoad == other.m_dRealCpuLoad && m_dPeakCpuLoad == other.m_dPeakCpuLoad &&
            m_dCurLevel == other.m_dCurLevel && m_bStable == other.m_bStable && m_dLevel == other.m_dLevel &&
            m_dLevelInc == other.m_dLevelInc && m_bCtrlInhib == other.m_bCtrlInhib &&
            m_bInElpCount == other.m_bInElpCount && m_ui64SampleCount == other.m_ui64SampleCount &&
            m_bRemoteExit == other.m_bRemoteExit && m_bDataCancel == other.m_bDataCancel &&
            m_bLevelSchedule == other.m_bLevelSchedule &&
            m_ui32LevelScheduleTestTime == other.m_ui32LevelScheduleTestTime &&
            m_ui32LevelScheduleElmNum == other.m_ui32LevelScheduleElmNum &&
            m_ui32LevelScheduleElmIndex == other.m_ui32LevelScheduleElmIndex &&
            m_ui32LevelScheduleElmElpTime == other.m_ui32LevelScheduleElmElpTime &&
            m_ui32LevelScheduleElmTime == other.m_ui32LevelScheduleElmTime &&
            m_i64ExcStartTime == other.m_i64ExcStartTime && m_ui32ExcStartMsec == other.m_ui32ExcStartMsec &&
            m_i64ExcStopTime == other.m_i64ExcStopTime && m_ui32ExcStopMsec == other.m_ui32ExcStopMsec &&
            m_ui8ReadFrameMaxNum == other.m_ui8ReadFrameMaxNum &&
            m_ui8ReadFrameCurNum == other.m_ui8ReadFrameCurNum &&
            m_ui8ReadFrameNum == other.m_ui8ReadFrameNum &&
            m_ui8WriteFrameMaxNum == other.m_ui8WriteFrameMaxNum &&
            m_ui8WriteFrameCurNum == other.m_ui8WriteFrameCurNum &&
            m_ui8WriteFrameNum == other.m_ui8WriteFrameNum);
}

void CRandomOpeStatHead::Clear()
{
    m_eOpeStat = OPE_STAT(0);
    m_eEndStat = END_STAT(0);
    m_bLevelRef = false;
    m_bPause = false;
    m_i64CurrentTime = 0;
    m_ui32LoopCount = 0;
    m_ui32Elapsed = 0;
    m_bAlarm = false;
    m_bAbort = false;
    m_bLimit = false;
    m_dRealCpuLoad = 0.0;
    m_dPeakCpuLoad = 0.0;
    m_dCurLevel = 0.0;
    m_bStable = false;
    m_dLevel = 0.0;
    m_dLevelInc = 0.0;
    m_bCtrlInhib = false;
    m_bInElpCount = false;
    m_ui64SampleCount = 0;
    m_bRemoteExit = false;
    m_bDataCancel = false;
    m_bLevelSchedule = false;
    m_ui32LevelScheduleTestTime = 0;
    m_ui32LevelScheduleElmNum = 0;
    m_ui32LevelScheduleElmIndex = 0;
    m_ui32LevelScheduleElmElpTime = 0;
    m_ui32LevelScheduleElmTime = 0;
    m_i64ExcStartTime = 0;
    m_ui32ExcStartMsec = 0;
    m_i64ExcStopTime = 0;
    m_ui32ExcStopMsec = 0;
    m_ui8ReadFrameMaxNum = 0;
    m_ui8ReadFrameCurNum = 0;
    m_ui8ReadFrameNum = 0;
    m_ui8WriteFrameMaxNum = 0;
    m_ui8WriteFrameCurNum = 0;
    m_ui8WriteFrameNum = 0;
}

bool CRandomOpeStatHead::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            uint32_t ui32Version = kVersion;
            io.Val(ui32Version).Enum(m_eOpeStat).Enum(m_eEndStat).Val(m_bLevelRef).Val(m_bPause);
            io.Val(m_i64CurrentTime)
                .Val(m_ui32LoopCount)
                .Val(m_ui32Elapsed)
                .Val(m_bAlarm)
                .Val(m_bAbort)
                .Val(m_bLimit);
            io.Val(m_dRealCpuLoad)
                .Val(m_dPeakCpuLoad)
                .Val(m_dCurLevel)
                .Val(m_bStable)
                .Val(m_dLevel)
                .Val(m_dLevelInc);
            io.Val(m_bCtrlInhib).Val(m_bInElpCount).Val(m_ui64SampleCount);
            io.Val(m_bRemoteExit).Val(m_bDataCancel).Val(m_bLevelSchedule);
            io.Val(m_ui32LevelScheduleTestTime)
                .Val(m_ui32LevelScheduleElmNum)
                .Val(m_ui32LevelScheduleElmIndex);
            io.Val(m_ui32LevelScheduleElmElpTime).Val(m_ui32LevelScheduleElmTime);
            io.Val(m_i64ExcStartTime).Val(m_ui32ExcStartMsec).Val(m_i64ExcStopTime).Val(m_ui32ExcStopMsec);
            // A version-1 head ends here; any later version carries the DMA figures.
            if (ui32Version < 2)
                return;
            for (uint8_t* pui8 : {&m_ui8ReadFrameMaxNum, &m_ui8ReadFrameCurNum, &m_ui8ReadFrameNum,
                                  &m_ui8WriteFrameMaxNum, &m_ui8WriteFrameCurNum, &m_ui8WriteFrameNum})
                Byte(io, *pui8);
        });
}

// ---- CRandomOpeStat ----

CRandomOpeStat::CRandomOpeStat(CRandomOpeStat&& src) noexcept
    : m_head(std::move(src.m_head)), m_ref(std::move(src.m_ref)), m_resp(std::move(src.m_resp)),
      m_drive(std::move(src.m_drive)), m_aInpCh(std::move(src.m_aInpCh)), m_rorNbr(std::move(src.m_rorNbr)),
      m_rorNbrEx(std::move(src.m_rorNbrEx)), m_sorTones(std::move(src.m_sorTones))
{
    src.Free();
}

CRandomOpeStat& CRandomOpeStat::operator=(CRandomOpeStat&& src) noexcept
{
    if (this != &src) {
        m_head = std::move(src.m_head);
        m_ref = std::move(src.m_ref);
        m_resp = std::move(src.m_resp);
        m_drive = std::move(src.m_drive);
        m_aInpCh = std::move(src.m_aInpCh);
        m_rorNbr = std::move(src.m_rorNbr);
        m_rorNbrEx = std::move(src.m_rorNbrEx);
        m_sorTones = std::move(src.m_sorTones);
        src.Free();
    }
    return *this;
}

CRandomOpeStat::~CRandomOpeStat() = default;

bool CRandomOpeStat::operator==(const CRandomOpeStat& other) const
{
    return this == &other ||
           (m_head == other.m_head && m_ref == other.m_ref && m_resp == other.m_resp &&
            m_drive == other.m_drive && m_rorNbr == other.m_rorNbr && m_sorTones == other.m_sorTones &&
            m_rorNbrEx == other.m_rorNbrEx && m_aInpCh == other.m_aInpCh);
}

void CRandomOpeStat::Clear()
{
    m_head.Clear();
    m_ref.Clear();
    m_resp.Clear();
    m_drive.Clear();
    for (CRandomOpeStatInpCh& elm : m_aInpCh)
        elm.Clear();
    m_rorNbr.Clear();
    m_rorNbrEx.Clear();
    m_sorTones.Clear();
}

void CRandomOpeStat::Free()
{
    // The parts' lists go too: a status rebuilt for another definition must not keep the
    // tones or bands of the previous one.
    m_head.Clear();
    m_ref.Clear();
    m_resp.Free();
    m_drive.Clear();
    m_aInpCh.clear();
    m_rorNbr.Free();
    m_rorNbrEx.Free();
    m_sorTones.Free();
}

bool CRandomOpeStat::CreateOpeStat(const CRandomDef& def)
{
    Free();
    if (!m_resp.CreateOpeStat(def))
        return false;
    const CRandomDefInpChList& list = def.GetDefInpChList();
    for (uint64_t k = 0; k < list.GetChNum(); ++k) {
        const CRandomDefInpChElm& elm = list[k];
        if (elm.GetInpChMode() != CRandomDefInpChElm::INPCH_MODE_MONITOR &&
            elm.GetInpChMode() != CRandomDefInpChElm::INPCH_MODE_CONTROL)
            continue;
        CRandomOpeStatInpCh ch;
        if (!ch.CreateOpeStat(elm))
            return false;
        ch.SetChIndex(static_cast<uint32_t>(k));
        m_aInpCh.push_back(std::move(ch));
    }
    // A part the definition lacks stays empty, as `Free()` left it.
    if (def.GetDefRorNbrEnable() && !m_rorNbr.CreateOpeStat(def))
        return false;
    if (def.GetDefRorNbrExEnable() && !m_rorNbrEx.CreateOpeStat(def))
        return false;
    if (def.GetDefSorTonesEnable() && !m_sorTones.CreateOpeStat(def))
        return false;
    return true;
}

const CRandomOpeStatInpCh& CRandomOpeStat::GetElmByIndex(uint64_t ui64Index) const
{
    return rp::ElmOrDefault(m_aInpCh, ui64Index);
}

CRandomOpeStatInpCh& CRandomOpeStat::operator[](uint64_t ui64Index)
{
    return rp::ElmOrDetached(m_aInpCh, ui64Index);
}

CRandomOpeStatInpCh* CRandomOpeStat::GetOpeStatInpChPtr(uint64_t ui64Index)
{
    return ui64Index < m_aInpCh.size() ? &m_aInpCh[ui64Index] : nullptr;
}

const CRandomOpeStatInpCh* CRandomOpeStat::GetOpeStatInpChPtr(uint64_t ui64Index) const
{
    return ui64Index < m_aInpCh.size() ? &m_aInpCh[ui64Index] : nullptr;
}

bool CRandomOpeStat::Insert(uint64_t ui64Index, const CRandomOpeStatInpCh& elm)
{
    return rp::InsertAt(m_aInpCh, ui64Index, CRandomOpeStatInpCh(elm));
}

bool CRandomOpeStat::Insert(uint64_t ui64Index, CRandomOpeStatInpCh&& elm)
{
    return rp::InsertAt(m_aInpCh, ui64Index, std::move(elm));
}

bool CRandomOpeStat::Change(uint64_t ui64Index, const CRandomOpeStatInpCh& elm)
{
    return rp::ChangeAt(m_aInpCh, ui64Index, elm);
}

void CRandomOpeStat::DeleteElmByIndex(uint64_t ui64Index)
{
    rp::EraseAt(m_aInpCh, ui64Index);
}

bool CRandomOpeStat::Serialize(CSerialData* pSerial)
{
    return rp::SerializeRecord(
        pSerial, [this] { Free(); },
        [this](CRecordIo& io) {
            io.Version().Part(m_head).Part(m_ref).Part(m_resp).Part(m_drive).List(m_aInpCh, kInpChWireSize);
            io.Part(m_rorNbr).Part(m_rorNbrEx).Part(m_sorTones);
        });
}
