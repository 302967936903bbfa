#pragma once

#include "com_def/com_def_ctrl_unit_info.h"
#include "com_def/comdef_system_const.h"
#include "random/random_def_equ_mode.h"
#include "random/random_def_level_schedule.h"
#include "random/random_def_loop_check.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The basic control settings of a random test: analysis range, observation range, averaging,
// duration, levels, automatic start, shutdown, control unit, and the loop-check,
// equalisation and level-schedule settings. Levels are dB relative to the full reference
// level. A plain value used by one thread at a time.
class CRandomDefBase {
public:
    using FMAX = com_def::comdefsystemconst::FMAX;
    using NLINE = com_def::comdefsystemconst::NLINE;

    CRandomDefBase() = default;
    CRandomDefBase(const CRandomDefBase&) = default;
    // The source's plain fields and flags are left 0, its nested records moved out.
    CRandomDefBase(CRandomDefBase&& src) noexcept;
    CRandomDefBase& operator=(const CRandomDefBase& src);
    CRandomDefBase& operator=(CRandomDefBase&& src) noexcept;
    virtual ~CRandomDefBase();

    // Every field and nested record, absent ones included; doubles exactly.
    bool operator==(const CRandomDefBase& other) const;
    bool operator!=(const CRandomDefBase& other) const { return !(*this == other); }

    void Clear();

    // Maximum-frequency code of the analysis (1 = 50000 Hz … 24 = 32 Hz).
    FMAX GetFreqRange() const { return m_eFreqRange; }
    void SetFreqRange(FMAX eFmax) { m_eFreqRange = eFmax; }
    // Line-count code of the analysis (1 = 25600 lines … 11 = 25 lines).
    NLINE GetNline() const { return m_eNline; }
    void SetNline(NLINE eNline) { m_eNline = eNline; }
    // Upper edge of the observation range, Hz.
    double GetObsFreq() const { return m_dObsFreq; }
    void SetObsFreq(double d) { m_dObsFreq = d; }
    uint32_t GetCtrlAveM() const { return m_ui32CtrlAveM; }
    void SetCtrlAveM(uint32_t ui32) { m_ui32CtrlAveM = ui32; }
    // The engine divides the equalisation sharpness by it: a usable definition has it non-zero.
    uint32_t GetCtrlAveE() const { return m_ui32CtrlAveE; }
    void SetCtrlAveE(uint32_t ui32) { m_ui32CtrlAveE = ui32; }
    bool GetInfinite() const { return m_bInfinite; }
    void SetInfinite(bool b) { m_bInfinite = b; }
    // Seconds; not used (and not sent) while `GetInfinite()`.
    uint32_t GetTestTime() const { return m_ui32TestTime; }
    void SetTestTime(uint32_t ui32) { m_ui32TestTime = ui32; }
    double GetFirstLevel() const { return m_dFirstLevel; }
    void SetFirstLevel(double d) { m_dFirstLevel = d; }
    double GetIncLevel() const { return m_dIncLevel; }
    void SetIncLevel(double d) { m_dIncLevel = d; }
    bool GetAutoStart() const { return m_bAutoStart; }
    // Seconds between automatic level increments; 0 while automatic start is off.
    uint32_t GetIncTime() const { return m_ui32IncTime; }
    // dB added at each automatic increment; 0 while automatic start is off.
    double GetAutoIncLvl() const { return m_dAutoIncLvl; }
    // Stores the flag first. Enabled: false (both values kept) for a time of 0 or a level of
    // exactly 0, else both stored. Disabled: both values 0, true.
    bool SetAutoStart(bool bEnable, uint32_t ui32IncTime, double dAutoIncLvl);
    // Seconds.
    double GetShutdownTime() const { return m_dShutdownTime; }
    void SetShutdownTime(double d) { m_dShutdownTime = d; }
    // True: the definition root takes the observation range from the reference profile.
    bool GetObsFreqRefRange() const { return m_bObsFreqRefRange; }
    void SetObsFreqRefRange(bool b) { m_bObsFreqRefRange = b; }
    // True: tones and narrow bands start only once the test level is 0 dB.
    bool GetSorRorStart0dB() const { return m_bSorRorStart0dB; }
    void SetSorRorStart0dB(bool b) { m_bSorRorStart0dB = b; }
    const com_def::CComDefCtrlUnitInfo& GetCtrlUnitInfo() const { return m_ctrlUnitInfo; }
    void SetCtrlUnitInfo(const com_def::CComDefCtrlUnitInfo& info) { m_ctrlUnitInfo = info; }
    const CRandomDefLoopCheck& GetDefLoopCheck() const { return m_defLoopCheck; }
    void SetDefLoopCheck(const CRandomDefLoopCheck& chk) { m_defLoopCheck = chk; }
    const CRandomDefEquMode& GetDefEquMode() const { return m_defEquMode; }
    void SetDefEquMode(const CRandomDefEquMode& equ) { m_defEquMode = equ; }
    bool GetLevelScheduleEnable() const { return m_bLevelScheduleEnable; }
    const CRandomDefLevelSchedule& GetDefLevelSchedule() const { return m_defLevelSchedule; }
    void SetDefLevelSchedule(const CRandomDefLevelSchedule& sched);
    void ReleaseDefLevelSchedule();
    const CRandomDefEqModeSor& GetDefEqModeSor() const { return m_defEqModeSor; }
    void SetDefEqModeSor(const CRandomDefEqModeSor& sor) { m_defEqModeSor = sor; }
    bool GetInitEqSorEnable() const { return m_bInitEqSorEnable; }
    const CRandomDefInitEqSor& GetDefInitEqSor() const { return m_defInitEqSor; }
    void SetDefInitEqSor(const CRandomDefInitEqSor& ini);
    void ReleaseDefInitEqSor();
    // True: the run pauses as soon as the control enters its running phase.
    bool GetOpePause() const { return m_bOpePause; }
    void SetOpePause(bool b) { m_bOpePause = b; }

    // Lines of the `Nline` code; 0 for a code outside the table.
    uint64_t GetNlineValue() const;
    // Line spacing (Hz) and frame time (s), each written when its pointer is not null. False
    // (nothing written) when either code is outside its table.
    bool GetDeltaF(double* pdDeltaF, double* pdFrameTime) const;
    // The observation range from line 1 to the line of `ObsFreq` (rounded down, forgiving a
    // thousandth of a line), capped at the last line. False, outputs untouched, for a null
    // pointer, a code outside its table, or an `ObsFreq` below the first line (or not a
    // number), which leaves no line to observe.
    bool GetObsFreqRange(uint64_t* pui64Beg, uint64_t* pui64End) const;

    // Version 1, then the fields in order; `TestTime` only while not infinite, `IncTime` and
    // `AutoIncLvl` only with automatic start, the level schedule and the initial tone
    // equalisation as optional parts. Values not sent read back as 0. Reading clears first
    // and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    FMAX m_eFreqRange = FMAX(0);
    NLINE m_eNline = NLINE(0);
    double m_dObsFreq = 0.0;
    uint32_t m_ui32CtrlAveM = 0;
    uint32_t m_ui32CtrlAveE = 0;
    bool m_bInfinite = false;
    uint32_t m_ui32TestTime = 0;
    double m_dFirstLevel = 0.0;
    double m_dIncLevel = 0.0;
    bool m_bAutoStart = false;
    uint32_t m_ui32IncTime = 0;
    double m_dAutoIncLvl = 0.0;
    double m_dShutdownTime = 0.0;
    bool m_bObsFreqRefRange = false;
    bool m_bSorRorStart0dB = false;
    com_def::CComDefCtrlUnitInfo m_ctrlUnitInfo;
    CRandomDefLoopCheck m_defLoopCheck;
    CRandomDefEquMode m_defEquMode;
    bool m_bLevelScheduleEnable = false;
    CRandomDefLevelSchedule m_defLevelSchedule;
    CRandomDefEqModeSor m_defEqModeSor;
    bool m_bInitEqSorEnable = false;
    CRandomDefInitEqSor m_defInitEqSor;
    bool m_bOpePause = false;
};

}  // namespace j5_plus::random
