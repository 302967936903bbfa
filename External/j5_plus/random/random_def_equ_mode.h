#pragma once

#include "com_def/comdef_const.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// Equalisation of the random control loop: overlap analysis, the limits of the initial
// equalisation and how fast and how far the closed loop corrects the drive. The four level
// fields are power ratios (the presets are given in dB). A plain value used by one thread at
// a time.
class CRandomDefEquMode {
public:
    using EQU_MODE = com_def::comdefconst::EQU_MODE;
    static constexpr EQU_MODE EQU_MODE_NONE = EQU_MODE(0);
    static constexpr EQU_MODE EQU_MODE_STANDARD = EQU_MODE(1);
    static constexpr EQU_MODE EQU_MODE_SLOW = EQU_MODE(2);
    static constexpr EQU_MODE EQU_MODE_FAST = EQU_MODE(3);
    static constexpr EQU_MODE EQU_MODE_SPECIFY = EQU_MODE(4);  // the values as the record holds them

    CRandomDefEquMode() = default;
    CRandomDefEquMode(const CRandomDefEquMode&) = default;
    // The source is left cleared.
    CRandomDefEquMode(CRandomDefEquMode&& src) noexcept;
    CRandomDefEquMode& operator=(const CRandomDefEquMode&) = default;
    CRandomDefEquMode& operator=(CRandomDefEquMode&& src) noexcept;
    virtual ~CRandomDefEquMode();

    // Every field, doubles exactly.
    bool operator==(const CRandomDefEquMode& other) const;
    bool operator!=(const CRandomDefEquMode& other) const { return !(*this == other); }

    void Clear();

    EQU_MODE GetEquMode() const { return m_eEquMode; }
    // Stores the mode, then: 0 clears the record, 1 to 3 fill the presets, 4 keeps the values;
    // any other mode returns false with only the mode stored.
    bool SetEquMode(EQU_MODE eMode);
    bool GetOverlap() const { return m_bOverlap; }
    void SetOverlap(bool b) { m_bOverlap = b; }
    double GetMaxOverlapRat() const { return m_dMaxOverlapRat; }
    void SetMaxOverlapRat(double d) { m_dMaxOverlapRat = d; }
    // Limits of the initial equalisation, increasing and decreasing side, as power ratios.
    double GetIniEqLimUp() const { return m_dIniEqLimUp; }
    void SetIniEqLimUp(double d) { m_dIniEqLimUp = d; }
    double GetIniEqLimDown() const { return m_dIniEqLimDown; }
    void SetIniEqLimDown(double d) { m_dIniEqLimDown = d; }
    // Update ratio of the transfer characteristic per loop.
    double GetXfrUpdRat() const { return m_dXfrUpdRat; }
    void SetXfrUpdRat(double d) { m_dXfrUpdRat = d; }
    double GetCtrlSharpness() const { return m_dCtrlSharpness; }
    void SetCtrlSharpness(double d) { m_dCtrlSharpness = d; }
    // Carry-over ratio of the past control level.
    double GetCtrlOldRat() const { return m_dCtrlOldRat; }
    void SetCtrlOldRat(double d) { m_dCtrlOldRat = d; }
    // Limits of one correction by the error, increasing and decreasing side, as power ratios.
    double GetMaxCtrlLvl() const { return m_dMaxCtrlLvl; }
    void SetMaxCtrlLvl(double d) { m_dMaxCtrlLvl = d; }
    double GetMinCtrlLvl() const { return m_dMinCtrlLvl; }
    void SetMinCtrlLvl(double d) { m_dMinCtrlLvl = d; }

    // Version 1, the mode (64-bit), `Overlap` (one byte), the eight doubles. Reading clears
    // first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    EQU_MODE m_eEquMode = EQU_MODE_NONE;
    bool m_bOverlap = false;
    double m_dMaxOverlapRat = 0.0;
    double m_dIniEqLimUp = 0.0;
    double m_dIniEqLimDown = 0.0;
    double m_dXfrUpdRat = 0.0;
    double m_dCtrlSharpness = 0.0;
    double m_dCtrlOldRat = 0.0;
    double m_dMaxCtrlLvl = 0.0;
    double m_dMinCtrlLvl = 0.0;
};

// Level control of the sine tones of a sine-on-random test, and how the tones fade in and out.
// The two correction limits are amplitude ratios (the presets are given in dB). The tone
// transition lasts `ShutdownCycle` periods of the tone, limited to at most `ShutdownMaxTime`
// and then to at least `ShutdownMinTime` seconds. A plain value used by one thread at a time.
class CRandomDefEqModeSor {
public:
    using EQU_MODE = com_def::comdefconst::EQU_MODE;
    using SMOOTH_MODE = com_def::comdefconst::SMOOTH_MODE;
    using SPEED_MODE = com_def::comdefconst::SPEED_MODE;
    static constexpr EQU_MODE EQU_MODE_NONE = EQU_MODE(0);
    static constexpr EQU_MODE EQU_MODE_STANDARD = EQU_MODE(1);
    static constexpr EQU_MODE EQU_MODE_SLOW = EQU_MODE(2);
    static constexpr EQU_MODE EQU_MODE_FAST = EQU_MODE(3);
    static constexpr EQU_MODE EQU_MODE_SPECIFY = EQU_MODE(4);
    static constexpr SMOOTH_MODE SMOOTH_MODE_NONE = SMOOTH_MODE(0);
    static constexpr SMOOTH_MODE SMOOTH_MODE_STANDARD = SMOOTH_MODE(1);
    static constexpr SMOOTH_MODE SMOOTH_MODE_WEAK = SMOOTH_MODE(2);
    static constexpr SMOOTH_MODE SMOOTH_MODE_STRONG = SMOOTH_MODE(3);
    static constexpr SPEED_MODE SPEED_MODE_NONE = SPEED_MODE(0);
    static constexpr SPEED_MODE SPEED_MODE_STANDARD = SPEED_MODE(1);
    static constexpr SPEED_MODE SPEED_MODE_FAST = SPEED_MODE(2);
    static constexpr SPEED_MODE SPEED_MODE_SLOW = SPEED_MODE(3);
    static constexpr SPEED_MODE SPEED_MODE_SPECIFY = SPEED_MODE(4);

    CRandomDefEqModeSor() = default;
    CRandomDefEqModeSor(const CRandomDefEqModeSor&) = default;
    // The source is left cleared.
    CRandomDefEqModeSor(CRandomDefEqModeSor&& src) noexcept;
    CRandomDefEqModeSor& operator=(const CRandomDefEqModeSor&) = default;
    CRandomDefEqModeSor& operator=(CRandomDefEqModeSor&& src) noexcept;
    virtual ~CRandomDefEqModeSor();

    bool operator==(const CRandomDefEqModeSor& other) const;
    bool operator!=(const CRandomDefEqModeSor& other) const { return !(*this == other); }

    void Clear();

    EQU_MODE GetEquMode() const { return m_eEquMode; }
    // Stores the mode, then: 0 clears the whole record (the shutdown values too), 1 to 3 fill
    // the level presets with smoothing 1 and the standard shutdown, 4 keeps the values; any
    // other mode returns false with only the mode stored.
    bool SetEquMode(EQU_MODE eMode);
    // dB per cycle.
    double GetLvlChgSpeed() const { return m_dLvlChgSpeed; }
    void SetLvlChgSpeed(double d) { m_dLvlChgSpeed = d; }
    // dB/s.
    double GetMaxLvlSpeed() const { return m_dMaxLvlSpeed; }
    void SetMaxLvlSpeed(double d) { m_dMaxLvlSpeed = d; }
    double GetMinLvlSpeed() const { return m_dMinLvlSpeed; }
    void SetMinLvlSpeed(double d) { m_dMinLvlSpeed = d; }
    double GetCtrlSharpness() const { return m_dCtrlSharpness; }
    void SetCtrlSharpness(double d) { m_dCtrlSharpness = d; }
    double GetMaxCtrlLvl() const { return m_dMaxCtrlLvl; }
    void SetMaxCtrlLvl(double d) { m_dMaxCtrlLvl = d; }
    double GetMinCtrlLvl() const { return m_dMinCtrlLvl; }
    void SetMinCtrlLvl(double d) { m_dMinCtrlLvl = d; }
    SMOOTH_MODE GetSmoothMode() const { return m_eSmoothMode; }
    void SetSmoothMode(SMOOTH_MODE eMode) { m_eSmoothMode = eMode; }
    SPEED_MODE GetShutdownMode() const { return m_eShutdownMode; }
    // Stores the mode, then: 0 clears the whole record (the level values too), 1 to 3 fill
    // the three shutdown presets, 4 keeps them; any other mode returns false with only the
    // mode stored.
    bool SetShutdownMode(SPEED_MODE eMode);
    // Periods of the tone frequency.
    double GetShutdownCycle() const { return m_dShutdownCycle; }
    void SetShutdownCycle(double d) { m_dShutdownCycle = d; }
    // Seconds.
    double GetShutdownMaxTime() const { return m_dShutdownMaxTime; }
    void SetShutdownMaxTime(double d) { m_dShutdownMaxTime = d; }
    double GetShutdownMinTime() const { return m_dShutdownMinTime; }
    void SetShutdownMinTime(double d) { m_dShutdownMinTime = d; }

    // Version 1, then every field in order, the three modes as 64-bit values. Reading clears
    // first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclSetShutdownPreset(SPEED_MODE eMode);

    EQU_MODE m_eEquMode = EQU_MODE_NONE;
    double m_dLvlChgSpeed = 0.0;
    double m_dMaxLvlSpeed = 0.0;
    double m_dMinLvlSpeed = 0.0;
    double m_dCtrlSharpness = 0.0;
    double m_dMaxCtrlLvl = 0.0;
    double m_dMinCtrlLvl = 0.0;
    SMOOTH_MODE m_eSmoothMode = SMOOTH_MODE_NONE;
    SPEED_MODE m_eShutdownMode = SPEED_MODE_NONE;
    double m_dShutdownCycle = 0.0;
    double m_dShutdownMaxTime = 0.0;
    double m_dShutdownMinTime = 0.0;
};

// The initial equalisation of the sine tones: the level the equalisation sweep starts from
// and the highest level it may reach. A plain value used by one thread at a time.
class CRandomDefInitEqSor {
public:
    CRandomDefInitEqSor() = default;
    CRandomDefInitEqSor(const CRandomDefInitEqSor&) = default;
    // The source is left cleared.
    CRandomDefInitEqSor(CRandomDefInitEqSor&& src) noexcept;
    CRandomDefInitEqSor& operator=(const CRandomDefInitEqSor&) = default;
    CRandomDefInitEqSor& operator=(CRandomDefInitEqSor&& src) noexcept;
    virtual ~CRandomDefInitEqSor();

    bool operator==(const CRandomDefInitEqSor& other) const;
    bool operator!=(const CRandomDefInitEqSor& other) const { return !(*this == other); }

    void Clear();

    double GetSwEqIniLvl() const { return m_dSwEqIniLvl; }
    void SetSwEqIniLvl(double d) { m_dSwEqIniLvl = d; }
    double GetEqMaxLvl() const { return m_dEqMaxLvl; }
    void SetEqMaxLvl(double d) { m_dEqMaxLvl = d; }

    // Version 1 and the two doubles. Reading clears first and again on failure. False for a
    // null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dSwEqIniLvl = 0.0;
    double m_dEqMaxLvl = 0.0;
};

}  // namespace j5_plus::random
