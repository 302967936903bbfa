#include "random/random_def_base.h"

#include "random/random_record_private.h"

#include <tuple>
#include <utility>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::random::record_private::CRecordIo;
namespace sysconst = j5_plus::com_def::comdefsystemconst;

j5_plus::random::CRandomDefBase::CRandomDefBase(CRandomDefBase&& src) noexcept
    : m_eFreqRange(src.m_eFreqRange), m_eNline(src.m_eNline), m_dObsFreq(src.m_dObsFreq),
      m_ui32CtrlAveM(src.m_ui32CtrlAveM), m_ui32CtrlAveE(src.m_ui32CtrlAveE), m_bInfinite(src.m_bInfinite),
      m_ui32TestTime(src.m_ui32TestTime), m_dFirstLevel(src.m_dFirstLevel), m_dIncLevel(src.m_dIncLevel),
      m_bAutoStart(src.m_bAutoStart), m_ui32IncTime(src.m_ui32IncTime), m_dAutoIncLvl(src.m_dAutoIncLvl),
      m_dShutdownTime(src.m_dShutdownTime), m_bObsFreqRefRange(src.m_bObsFreqRefRange),
      m_bSorRorStart0dB(src.m_bSorRorStart0dB), m_ctrlUnitInfo(std::move(src.m_ctrlUnitInfo)),
      m_defLoopCheck(std::move(src.m_defLoopCheck)), m_defEquMode(std::move(src.m_defEquMode)),
      m_bLevelScheduleEnable(src.m_bLevelScheduleEnable),
      m_defLevelSchedule(std::move(src.m_defLevelSchedule)), m_defEqModeSor(std::move(src.m_defEqModeSor)),
      m_bInitEqSorEnable(src.m_bInitEqSorEnable), m_defInitEqSor(std::move(src.m_defInitEqSor)),
      m_bOpePause(src.m_bOpePause)
{
    src.Clear();
}

CRandomDefBase& j5_plus::random::CRandomDefBase::operator=(const CRandomDefBase& src)
{
    if (this != &src) {
        CRandomDefBase copy(src);
        *this = std::move(copy);
    }
    return *this;
}

CRandomDefBase& j5_plus::random::CRandomDefBase::operator=(CRandomDefBase&& src) noexcept
{
    if (this == &src)
        return *this;
    m_eFreqRange = src.m_eFreqRange;
    m_eNline = src.m_eNline;
    m_dObsFreq = src.m_dObsFreq;
    m_ui32CtrlAveM = src.m_ui32CtrlAveM;
    m_ui32CtrlAveE = src.m_ui32CtrlAveE;
    m_bInfinite = src.m_bInfinite;
    m_ui32TestTime = src.m_ui32TestTime;
    m_dFirstLevel = src.m_dFirstLevel;
    m_dIncLevel = src.m_dIncLevel;
    m_bAutoStart = src.m_bAutoStart;
    m_ui32IncTime = src.m_ui32IncTime;
    m_dAutoIncLvl = src.m_dAutoIncLvl;
    m_dShutdownTime = src.m_dShutdownTime;
    m_bObsFreqRefRange = src.m_bObsFreqRefRange;
    m_bSorRorStart0dB = src.m_bSorRorStart0dB;
    m_ctrlUnitInfo = std::move(src.m_ctrlUnitInfo);
    m_defLoopCheck = std::move(src.m_defLoopCheck);
    m_defEquMode = std::move(src.m_defEquMode);
    m_bLevelScheduleEnable = src.m_bLevelScheduleEnable;
    m_defLevelSchedule = std::move(src.m_defLevelSchedule);
    m_defEqModeSor = std::move(src.m_defEqModeSor);
    m_bInitEqSorEnable = src.m_bInitEqSorEnable;
    m_defInitEqSor = std::move(src.m_defInitEqSor);
    m_bOpePause = src.m_bOpePause;
    src.Clear();
    return *this;
}

j5_plus::random::CRandomDefBase::~CRandomDefBase() = default;

bool j5_plus::random::CRandomDefBase::operator==(const CRandomDefBase& other) const
{
    if (this == &other)
        return true;
    const auto tie = [](const CRandomDefBase& r) {
        return std::tie(r.m_eFreqRange, r.m_eNline, r.m_dObsFreq, r.m_ui32CtrlAveM, r.m_ui32CtrlAveE,
                        r.m_bInfinite, r.m_ui32TestTime, r.m_dFirstLevel, r.m_dIncLevel, r.m_bAutoStart,
                        r.m_ui32IncTime, r.m_dAutoIncLvl, r.m_dShutdownTime, r.m_bObsFreqRefRange,
                        r.m_bSorRorStart0dB, r.m_ctrlUnitInfo, r.m_defLoopCheck, r.m_defEquMode,
                        r.m_bLevelScheduleEnable, r.m_defLevelSchedule, r.m_defEqModeSor,
                        r.m_bInitEqSorEnable, r.m_defInitEqSor, r.m_bOpePause);
    };
    return tie(*this) == tie(other);
}

void j5_plus::random::CRandomDefBase::Clear()
{
    m_eFreqRange = FMAX(0);
    m_eNline = NLINE(0);
    m_dObsFreq = 0.0;
    m_ui32CtrlAveM = 0;
    m_ui32CtrlAveE = 0;
    m_bInfinite = false;
    m_ui32TestTime = 0;
    m_dFirstLevel = 0.0;
    m_dIncLevel = 0.0;
    m_bAutoStart = false;
    m_ui32IncTime = 0;
    m_dAutoIncLvl = 0.0;
    m_dShutdownTime = 0.0;
    m_bObsFreqRefRange = false;
    m_bSorRorStart0dB = false;
    m_ctrlUnitInfo.Clear();
    m_defLoopCheck.Clear();
    m_defEquMode.Clear();
    m_bLevelScheduleEnable = false;
    m_defLevelSchedule.Clear();
    m_defEqModeSor.Clear();
    m_bInitEqSorEnable = false;
    m_defInitEqSor.Clear();
    m_bOpePause = false;
}

bool j5_plus::random::CRandomDefBase::SetAutoStart(bool bEnable, uint32_t ui32IncTime, double dAutoIncLvl)
{
    m_bAutoStart = bEnable;
    if (!bEnable) {
        m_ui32IncTime = 0;
        m_dAutoIncLvl = 0.0;
        return true;
    }
    if (ui32IncTime == 0 || dAutoIncLvl == 0.0)
        return false;
    m_ui32IncTime = ui32IncTime;
    m_dAutoIncLvl = dAutoIncLvl;
    return true;
}

void j5_plus::random::CRandomDefBase::SetDefLevelSchedule(const CRandomDefLevelSchedule& sched)
{
    m_defLevelSchedule = sched;
    m_bLevelScheduleEnable = true;
}

void j5_plus::random::CRandomDefBase::ReleaseDefLevelSchedule()
{
    m_bLevelScheduleEnable = false;
    m_defLevelSchedule.Clear();
}

void j5_plus::random::CRandomDefBase::SetDefInitEqSor(const CRandomDefInitEqSor& ini)
{
    m_defInitEqSor = ini;
    m_bInitEqSorEnable = true;
}

void j5_plus::random::CRandomDefBase::ReleaseDefInitEqSor()
{
    m_bInitEqSorEnable = false;
    m_defInitEqSor.Clear();
}

uint64_t j5_plus::random::CRandomDefBase::GetNlineValue() const
{
    return sysconst::ConvCodeToNline(m_eNline);
}

bool j5_plus::random::CRandomDefBase::GetDeltaF(double* pdDeltaF, double* pdFrameTime) const
{
    const double dFmax = sysconst::ConvCodeToFmax(m_eFreqRange);
    const uint64_t ui64Nline = GetNlineValue();
    if (dFmax == 0.0 || ui64Nline == 0)
        return false;
    if (pdDeltaF != nullptr)
        *pdDeltaF = dFmax / static_cast<double>(ui64Nline);
    if (pdFrameTime != nullptr)
        *pdFrameTime = static_cast<double>(ui64Nline) / dFmax;
    return true;
}

bool j5_plus::random::CRandomDefBase::GetObsFreqRange(uint64_t* pui64Beg, uint64_t* pui64End) const
{
    double dDeltaF = 0.0;
    if (pui64Beg == nullptr || pui64End == nullptr || !GetDeltaF(&dDeltaF, nullptr))
        return false;
    return record_private::ObsFreqLines(dDeltaF, m_dObsFreq, dDeltaF, GetNlineValue(), pui64Beg, pui64End);
}

bool j5_plus::random::CRandomDefBase::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version()
                .Enum(m_eFreqRange)
                .Enum(m_eNline)
                .Val(m_dObsFreq)
                .Val(m_ui32CtrlAveM)
                .Val(m_ui32CtrlAveE);
            io.Val(m_bInfinite);
            if (io.IsOk() && !m_bInfinite)
                io.Val(m_ui32TestTime);
            io.Val(m_dFirstLevel).Val(m_dIncLevel).Val(m_bAutoStart);
            if (io.IsOk() && m_bAutoStart)
                io.Val(m_ui32IncTime).Val(m_dAutoIncLvl);
            io.Val(m_dShutdownTime).Val(m_bObsFreqRefRange).Val(m_bSorRorStart0dB).Part(m_ctrlUnitInfo);
            io.Part(m_defLoopCheck).Part(m_defEquMode).Optional(m_bLevelScheduleEnable, m_defLevelSchedule);
            io.Part(m_defEqModeSor).Optional(m_bInitEqSorEnable, m_defInitEqSor).Val(m_bOpePause);
        });
}
