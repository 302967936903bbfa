#include "random/random_def_equ_mode.h"

#include "common/unit_ctrl.h"
#include "random/random_record_private.h"

#include <tuple>

using namespace j5_plus::random;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using j5_plus::random::record_private::CRecordIo;

namespace {

// The presets give levels in dB; the records hold them as ratios through the engine's own
// dB units, so both sides agree to the last bit.
double PowerRatio(double dDb)
{
    return CUnitCtrl(CUnitCtrl::UNIT_CODE(0xE0004), CUnitCtrl::UNIT_CODE_NONE, false).ConvItoD(dDb);
}

double AmplitudeRatio(double dDb)
{
    return CUnitCtrl(CUnitCtrl::UNIT_CODE(0xE0003), CUnitCtrl::UNIT_CODE_NONE, false).ConvItoD(dDb);
}

}  // namespace

// --- CRandomDefEquMode ---

j5_plus::random::CRandomDefEquMode::CRandomDefEquMode(CRandomDefEquMode&& src) noexcept
    : CRandomDefEquMode(static_cast<const CRandomDefEquMode&>(src))
{
    src.Clear();
}

CRandomDefEquMode& j5_plus::random::CRandomDefEquMode::operator=(CRandomDefEquMode&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefEquMode&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefEquMode::~CRandomDefEquMode() = default;

bool j5_plus::random::CRandomDefEquMode::operator==(const CRandomDefEquMode& other) const
{
    if (this == &other)
        return true;
    return std::tie(m_eEquMode, m_bOverlap, m_dMaxOverlapRat, m_dIniEqLimUp, m_dIniEqLimDown, m_dXfrUpdRat,
                    m_dCtrlSharpness, m_dCtrlOldRat, m_dMaxCtrlLvl, m_dMinCtrlLvl) ==
           std::tie(other.m_eEquMode, other.m_bOverlap, other.m_dMaxOverlapRat, other.m_dIniEqLimUp,
                    other.m_dIniEqLimDown, other.m_dXfrUpdRat, other.m_dCtrlSharpness, other.m_dCtrlOldRat,
                    other.m_dMaxCtrlLvl, other.m_dMinCtrlLvl);
}

void j5_plus::random::CRandomDefEquMode::Clear()
{
    m_eEquMode = EQU_MODE_NONE;
    m_bOverlap = false;
    m_dMaxOverlapRat = 0.0;
    m_dIniEqLimUp = 0.0;
    m_dIniEqLimDown = 0.0;
    m_dXfrUpdRat = 0.0;
    m_dCtrlSharpness = 0.0;
    m_dCtrlOldRat = 0.0;
    m_dMaxCtrlLvl = 0.0;
    m_dMinCtrlLvl = 0.0;
}

bool j5_plus::random::CRandomDefEquMode::SetEquMode(EQU_MODE eMode)
{
    struct Preset {
        double dIniEqLimUpDb, dIniEqLimDownDb, dXfrUpdRat, dCtrlSharpness, dMaxCtrlLvlDb, dMinCtrlLvlDb;
    };
    static constexpr Preset kPresets[] = {
        {10.0, 15.0, 0.5, 0.5, 4.0, 5.0},  // standard
        {5.0, 10.0, 0.3, 0.2, 2.0, 3.0},   // slow
        {20.0, 20.0, 0.8, 0.8, 5.0, 6.0},  // fast
    };
    m_eEquMode = eMode;
    switch (eMode) {
    case EQU_MODE_NONE:
        Clear();
        return true;
    case EQU_MODE_STANDARD:
    case EQU_MODE_SLOW:
    case EQU_MODE_FAST: {
        const Preset& p = kPresets[eMode - EQU_MODE_STANDARD];
        m_bOverlap = true;
        m_dMaxOverlapRat = 0.5;
        m_dIniEqLimUp = PowerRatio(p.dIniEqLimUpDb);
        m_dIniEqLimDown = PowerRatio(p.dIniEqLimDownDb);
        m_dXfrUpdRat = p.dXfrUpdRat;
        m_dCtrlSharpness = p.dCtrlSharpness;
        m_dCtrlOldRat = 1.0;
        m_dMaxCtrlLvl = PowerRatio(p.dMaxCtrlLvlDb);
        m_dMinCtrlLvl = PowerRatio(p.dMinCtrlLvlDb);
        return true;
    }
    case EQU_MODE_SPECIFY:
        return true;
    default:
        return false;
    }
}

bool j5_plus::random::CRandomDefEquMode::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eEquMode).Val(m_bOverlap).Val(m_dMaxOverlapRat).Val(m_dIniEqLimUp);
            io.Val(m_dIniEqLimDown).Val(m_dXfrUpdRat).Val(m_dCtrlSharpness).Val(m_dCtrlOldRat);
            io.Val(m_dMaxCtrlLvl).Val(m_dMinCtrlLvl);
        });
}

// --- CRandomDefEqModeSor ---

j5_plus::random::CRandomDefEqModeSor::CRandomDefEqModeSor(CRandomDefEqModeSor&& src) noexcept
    : CRandomDefEqModeSor(static_cast<const CRandomDefEqModeSor&>(src))
{
    src.Clear();
}

CRandomDefEqModeSor& j5_plus::random::CRandomDefEqModeSor::operator=(CRandomDefEqModeSor&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefEqModeSor&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefEqModeSor::~CRandomDefEqModeSor() = default;

bool j5_plus::random::CRandomDefEqModeSor::operator==(const CRandomDefEqModeSor& other) const
{
    if (this == &other)
        return true;
    return std::tie(m_eEquMode, m_dLvlChgSpeed, m_dMaxLvlSpeed, m_dMinLvlSpeed, m_dCtrlSharpness,
                    m_dMaxCtrlLvl, m_dMinCtrlLvl, m_eSmoothMode, m_eShutdownMode, m_dShutdownCycle,
                    m_dShutdownMaxTime, m_dShutdownMinTime) ==
           std::tie(other.m_eEquMode, other.m_dLvlChgSpeed, other.m_dMaxLvlSpeed, other.m_dMinLvlSpeed,
                    other.m_dCtrlSharpness, other.m_dMaxCtrlLvl, other.m_dMinCtrlLvl, other.m_eSmoothMode,
                    other.m_eShutdownMode, other.m_dShutdownCycle, other.m_dShutdownMaxTime,
                    other.m_dShutdownMinTime);
}

void j5_plus::random::CRandomDefEqModeSor::Clear()
{
    m_eEquMode = EQU_MODE_NONE;
    m_dLvlChgSpeed = 0.0;
    m_dMaxLvlSpeed = 0.0;
    m_dMinLvlSpeed = 0.0;
    m_dCtrlSharpness = 0.0;
    m_dMaxCtrlLvl = 0.0;
    m_dMinCtrlLvl = 0.0;
    m_eSmoothMode = SMOOTH_MODE_NONE;
    m_eShutdownMode = SPEED_MODE_NONE;
    m_dShutdownCycle = 0.0;
    m_dShutdownMaxTime = 0.0;
    m_dShutdownMinTime = 0.0;
}

bool j5_plus::random::CRandomDefEqModeSor::SetEquMode(EQU_MODE eMode)
{
    struct Preset {
        double dLvlChgSpeed, dMaxLvlSpeed, dMinLvlSpeed, dCtrlSharpness, dCtrlLvlDb;
    };
    static constexpr Preset kPresets[] = {
        {10.0, 150.0, 20.0, 0.05, 0.3},  // standard
        {5.0, 100.0, 10.0, 0.04, 0.1},   // slow
        {10.0, 200.0, 30.0, 0.06, 0.5},  // fast
    };
    m_eEquMode = eMode;
    switch (eMode) {
    case EQU_MODE_NONE:
        Clear();
        return true;
    case EQU_MODE_STANDARD:
    case EQU_MODE_SLOW:
    case EQU_MODE_FAST: {
        const Preset& p = kPresets[eMode - EQU_MODE_STANDARD];
        m_dLvlChgSpeed = p.dLvlChgSpeed;
        m_dMaxLvlSpeed = p.dMaxLvlSpeed;
        m_dMinLvlSpeed = p.dMinLvlSpeed;
        m_dCtrlSharpness = p.dCtrlSharpness;
        m_dMaxCtrlLvl = AmplitudeRatio(p.dCtrlLvlDb);
        m_dMinCtrlLvl = m_dMaxCtrlLvl;
        m_eSmoothMode = SMOOTH_MODE_STANDARD;
        m_eShutdownMode = SPEED_MODE_STANDARD;
        LclSetShutdownPreset(SPEED_MODE_STANDARD);
        return true;
    }
    case EQU_MODE_SPECIFY:
        return true;
    default:
        return false;
    }
}

bool j5_plus::random::CRandomDefEqModeSor::SetShutdownMode(SPEED_MODE eMode)
{
    m_eShutdownMode = eMode;
    switch (eMode) {
    case SPEED_MODE_NONE:
        Clear();
        return true;
    case SPEED_MODE_STANDARD:
    case SPEED_MODE_FAST:
    case SPEED_MODE_SLOW:
        LclSetShutdownPreset(eMode);
        return true;
    case SPEED_MODE_SPECIFY:
        return true;
    default:
        return false;
    }
}

void j5_plus::random::CRandomDefEqModeSor::LclSetShutdownPreset(SPEED_MODE eMode)
{
    struct Preset {
        double dCycle, dMaxTime, dMinTime;
    };
    static constexpr Preset kPresets[] = {
        {20.0, 2.0, 0.2},  // standard
        {10.0, 1.0, 0.1},  // fast
        {50.0, 5.0, 0.5},  // slow
    };
    const Preset& p = kPresets[eMode - SPEED_MODE_STANDARD];
    m_dShutdownCycle = p.dCycle;
    m_dShutdownMaxTime = p.dMaxTime;
    m_dShutdownMinTime = p.dMinTime;
}

bool j5_plus::random::CRandomDefEqModeSor::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) {
            io.Version().Enum(m_eEquMode).Val(m_dLvlChgSpeed).Val(m_dMaxLvlSpeed).Val(m_dMinLvlSpeed);
            io.Val(m_dCtrlSharpness)
                .Val(m_dMaxCtrlLvl)
                .Val(m_dMinCtrlLvl)
                .Enum(m_eSmoothMode)
                .Enum(m_eShutdownMode);
            io.Val(m_dShutdownCycle).Val(m_dShutdownMaxTime).Val(m_dShutdownMinTime);
        });
}

// --- CRandomDefInitEqSor ---

j5_plus::random::CRandomDefInitEqSor::CRandomDefInitEqSor(CRandomDefInitEqSor&& src) noexcept
    : CRandomDefInitEqSor(static_cast<const CRandomDefInitEqSor&>(src))
{
    src.Clear();
}

CRandomDefInitEqSor& j5_plus::random::CRandomDefInitEqSor::operator=(CRandomDefInitEqSor&& src) noexcept
{
    if (this != &src) {
        *this = static_cast<const CRandomDefInitEqSor&>(src);
        src.Clear();
    }
    return *this;
}

j5_plus::random::CRandomDefInitEqSor::~CRandomDefInitEqSor() = default;

bool j5_plus::random::CRandomDefInitEqSor::operator==(const CRandomDefInitEqSor& other) const
{
    return this == &other || (m_dSwEqIniLvl == other.m_dSwEqIniLvl && m_dEqMaxLvl == other.m_dEqMaxLvl);
}

void j5_plus::random::CRandomDefInitEqSor::Clear()
{
    m_dSwEqIniLvl = 0.0;
    m_dEqMaxLvl = 0.0;
}

bool j5_plus::random::CRandomDefInitEqSor::Serialize(CSerialData* pSerial)
{
    return record_private::SerializeRecord(
        pSerial, [this] { Clear(); },
        [this](CRecordIo& io) { io.Version().Val(m_dSwEqIniLvl).Val(m_dEqMaxLvl); });
}
