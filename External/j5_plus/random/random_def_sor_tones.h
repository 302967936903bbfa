#pragma once

#include "com_def/com_def_data_tol.h"
#include "com_def/comdef_const.h"
#include "com_sine/com_sine_def_prof.h"
#include "com_sine/comsine_def_const.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One sine tone of a sine-on-random test: it stands at `FreqRat` times the group's base
// frequency and follows its own amplitude profile over the tone frequency (sweeping tones), or
// has `LevelRat` times the group's base level (tones that do not sweep). Its limits are factors
// of its reference amplitude.
class CRandomDefSorToneElm {
public:
    CRandomDefSorToneElm() = default;
    CRandomDefSorToneElm(const CRandomDefSorToneElm&) = default;
    // The source is left cleared.
    CRandomDefSorToneElm(CRandomDefSorToneElm&& src) noexcept;
    CRandomDefSorToneElm& operator=(const CRandomDefSorToneElm& src);
    CRandomDefSorToneElm& operator=(CRandomDefSorToneElm&& src) noexcept;
    virtual ~CRandomDefSorToneElm();

    // The seven doubles exactly, the profile flag and the profile (whatever the flag says).
    bool operator==(const CRandomDefSorToneElm& other) const;
    bool operator!=(const CRandomDefSorToneElm& other) const { return !(*this == other); }

    // Every number 0 and the profile flag cleared; the profile's content stays (see
    // `ReleaseDefProf`).
    void Clear();

    double GetFreqRat() const { return m_dFreqRat; }
    void SetFreqRat(double d) { m_dFreqRat = d; }
    double GetLevelRat() const { return m_dLevelRat; }
    void SetLevelRat(double d) { m_dLevelRat = d; }
    double GetIniPhase() const { return m_dIniPhase; }  // rad
    void SetIniPhase(double d) { m_dIniPhase = d; }
    double GetAlarmUpper() const { return m_dAlarmUpper; }
    void SetAlarmUpper(double d) { m_dAlarmUpper = d; }
    double GetAlarmLower() const { return m_dAlarmLower; }
    void SetAlarmLower(double d) { m_dAlarmLower = d; }
    double GetAbortUpper() const { return m_dAbortUpper; }
    void SetAbortUpper(double d) { m_dAbortUpper = d; }
    double GetAbortLower() const { return m_dAbortLower; }
    void SetAbortLower(double d) { m_dAbortLower = d; }

    bool GetDefProfEnable() const { return m_bDefProfEnable; }
    const com_sine::CComSineDefProf& GetDefProf() const { return m_defProf; }
    void SetDefProf(const com_sine::CComSineDefProf& prof);
    // Drops the profile: flag and content.
    void ReleaseDefProf();

    // The lowest and highest breakpoint frequency of the profile (Hz), or 0 and 0 without one.
    // Null pointers are skipped.
    void GetMaxMinFreq(double* pdLow, double* pdHigh) const;

    // Version 1, the seven doubles, the profile flag, the profile while the flag is set. Reading
    // starts from an empty tone (profile content included) and empties it again on failure, so
    // a received tone holds exactly what the stream held. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclReset();

    double m_dFreqRat = 0.0;
    double m_dLevelRat = 0.0;
    double m_dIniPhase = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    bool m_bDefProfEnable = false;
    com_sine::CComSineDefProf m_defProf;
};

// The sine tones of a sine-on-random test: one sweep of a base frequency shared by every tone,
// its direction, speed and test time, the base frequency and level of tones that do not
// sweep, which limits apply, a frequency window for the tones and the group's profile over
// the base frequency, whose breakpoint range is the sweep range. A plain value used by one
// thread at a time.
class CRandomDefSorTones {
public:
    using SWEEP_MODE = com_sine::comsine_def_const::SWEEP_MODE;
    using SWEEP_SPEED_MODE = com_sine::comsine_def_const::SWEEP_SPEED_MODE;
    using TESTTIME_MODE = com_sine::comsine_def_const::TESTTIME_MODE;
    using SWDIRECT_MODE = com_def::comdefconst::SWDIRECT_MODE;
    using DIRECTION = com_def::comdefconst::DIRECTION;

    // With 2 the engine reports the tones' measured values in the dimension of the control
    // unit; otherwise in that of the tones' own unit.
    enum REF_TYPE : int32_t {
        REF_TYPE_TONE = 1,
        REF_TYPE_CTRL = 2,
    };

    CRandomDefSorTones() = default;
    CRandomDefSorTones(const CRandomDefSorTones&) = default;
    // The source is left cleared, without tones.
    CRandomDefSorTones(CRandomDefSorTones&& src) noexcept;
    CRandomDefSorTones& operator=(const CRandomDefSorTones& src);
    CRandomDefSorTones& operator=(CRandomDefSorTones&& src) noexcept;
    virtual ~CRandomDefSorTones();

    // The scalar fields, the profile (whatever its flag says), then the tones in order.
    bool operator==(const CRandomDefSorTones& other) const;
    bool operator!=(const CRandomDefSorTones& other) const { return !(*this == other); }

    // Every number 0, no tones, the profile flag cleared; the profile's content stays.
    void Clear();

    SWEEP_MODE GetSweepMode() const { return m_eSweepMode; }
    void SetSweepMode(SWEEP_MODE e) { m_eSweepMode = e; }
    REF_TYPE GetRefType() const { return m_eRefType; }
    void SetRefType(REF_TYPE e) { m_eRefType = e; }
    double GetBaseFreq() const { return m_dBaseFreq; }  // Hz, tones that do not sweep
    void SetBaseFreq(double d) { m_dBaseFreq = d; }
    double GetBaseLevel() const { return m_dBaseLevel; }
    void SetBaseLevel(double d) { m_dBaseLevel = d; }
    bool GetLevelRatLog() const { return m_bLevelRatLog; }
    void SetLevelRatLog(bool b) { m_bLevelRatLog = b; }
    bool GetAlarmUsed() const { return m_bAlarmUsed; }
    void SetAlarmUsed(bool b) { m_bAlarmUsed = b; }
    // The abort lower limit applies, and the alarm lower limit together with `AlarmUsed`.
    bool GetLowerUsed() const { return m_bLowerUsed; }
    void SetLowerUsed(bool b) { m_bLowerUsed = b; }
    bool GetSymmetry() const { return m_bSymmetry; }
    void SetSymmetry(bool b) { m_bSymmetry = b; }
    TESTTIME_MODE GetTestTimeMode() const { return m_eTestTimeMode; }
    void SetTestTimeMode(TESTTIME_MODE e) { m_eTestTimeMode = e; }
    uint32_t GetTestTime() const { return m_ui32TestTime; }  // sweeps, or s in test-time mode 4
    void SetTestTime(uint32_t ui32) { m_ui32TestTime = ui32; }
    bool GetLimitCtrl() const { return m_bLimitCtrl; }
    void SetLimitCtrl(bool b) { m_bLimitCtrl = b; }
    bool GetToneFreqMinLimitEnable() const { return m_bToneFreqMinLimitEnable; }
    double GetToneFreqMinLimit() const { return m_dToneFreqMinLimit; }
    // The flag first; disabled stores 0. Enabled with exactly 0 returns false and keeps the value.
    bool SetToneFreqMinLimit(bool bEnable, double dFreq);
    bool GetToneFreqMaxLimitEnable() const { return m_bToneFreqMaxLimitEnable; }
    double GetToneFreqMaxLimit() const { return m_dToneFreqMaxLimit; }
    bool SetToneFreqMaxLimit(bool bEnable, double dFreq);
    SWDIRECT_MODE GetDirectMode() const { return m_eDirectMode; }
    void SetDirectMode(SWDIRECT_MODE e) { m_eDirectMode = e; }
    SWEEP_SPEED_MODE GetSwSpeedMode() const { return m_eSwSpeedMode; }
    void SetSwSpeedMode(SWEEP_SPEED_MODE e) { m_eSwSpeedMode = e; }
    // Seconds per one-way sweep (speed mode 1), or Hz/s resp. frequency factor per second.
    double GetSweepSpeed() const { return m_dSweepSpeed; }
    void SetSweepSpeed(double d) { m_dSweepSpeed = d; }
    bool GetBeginFreqEnable() const { return m_bBeginFreqEnable; }
    double GetBeginFreq() const { return m_dBeginFreq; }
    bool SetBeginFreq(bool bEnable, double dFreq);                   // as `SetToneFreqMinLimit`
    uint32_t GetTurnInterval() const { return m_ui32TurnInterval; }  // s
    void SetTurnInterval(uint32_t ui32) { m_ui32TurnInterval = ui32; }

    bool GetDefProfEnable() const { return m_bDefProfEnable; }
    const com_sine::CComSineDefProf& GetDefProf() const { return m_defProf; }
    void SetDefProf(const com_sine::CComSineDefProf& prof);
    // Drops the profile: flag and content.
    void ReleaseDefProf();

    void Add(const CRandomDefSorToneElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefSorToneElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the tone at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomDefSorToneElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefSorToneElm&& elm);
    // Copies over the tone at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefSorToneElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // Outside the list: a default tone that belongs to no list.
    const CRandomDefSorToneElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefSorToneElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefSorToneElm& operator[](uint64_t ui64Index);
    const std::vector<CRandomDefSorToneElm>& GetDefSorToneElmList() const { return m_aElm; }
    void SetDefSorToneElmList(const std::vector<CRandomDefSorToneElm>& aElm) { m_aElm = aElm; }

    // The sweep range of the base frequency (Hz): the lowest and highest breakpoint frequency of
    // the group's profile, or 0 and 0 without one. Null pointers are skipped.
    void GetMaxMinFreq(double* pdLow, double* pdHigh) const;

    // The seconds left of a test that counts sweeps (test-time modes 2 and 3), from the base
    // frequency `dFreq` running in `eDirection` at `dSpeedMag` times the sweep speed after
    // `ui32Sweeps` completed sweeps, `bTurn` telling whether the tones wait in a turn interval
    // for `ui32TurnElapsed` s already. The largest int64 stands for a time without a finite
    // value. False, output untouched, for another test-time mode, more sweeps than the test
    // has, a negative input or range end, or an unknown sweep-speed mode.
    bool CalcLeftTestTimeSweep(int64_t* pi64Left, double dFreq, DIRECTION eDirection, double dSpeedMag,
                               uint32_t ui32Sweeps, bool bTurn, uint32_t ui32TurnElapsed) const;

    // Version 1 and the fields in order: each window limit only while enabled, the tones, and
    // the sweep items (direction mode to profile) only when the tones sweep (sweep mode other
    // than 3). Reading starts from an empty group (profile content included) and empties it
    // again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclReset();
    // The sweep rate over [lowest, highest]: Hz/s for a linear sweep, octaves per second
    // otherwise. False, rate untouched, for an unknown sweep-speed mode.
    bool LclCalcSweepSpeed(double* pdRate, double dLowest, double dHighest) const;
    // The seconds from one frequency to another at a rate of `LclCalcSweepSpeed`.
    bool LclCalcSweepTime(double* pdTime, double dFrom, double dTo, double dRate) const;

    SWEEP_MODE m_eSweepMode = SWEEP_MODE(0);
    REF_TYPE m_eRefType = REF_TYPE(0);
    double m_dBaseFreq = 0.0;
    double m_dBaseLevel = 0.0;
    bool m_bLevelRatLog = false;
    bool m_bAlarmUsed = false;
    bool m_bLowerUsed = false;
    bool m_bSymmetry = false;
    TESTTIME_MODE m_eTestTimeMode = TESTTIME_MODE(0);
    uint32_t m_ui32TestTime = 0;
    bool m_bLimitCtrl = false;
    bool m_bToneFreqMinLimitEnable = false;
    double m_dToneFreqMinLimit = 0.0;
    bool m_bToneFreqMaxLimitEnable = false;
    double m_dToneFreqMaxLimit = 0.0;
    std::vector<CRandomDefSorToneElm> m_aElm;
    SWDIRECT_MODE m_eDirectMode = SWDIRECT_MODE(0);
    SWEEP_SPEED_MODE m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    double m_dSweepSpeed = 0.0;
    bool m_bBeginFreqEnable = false;
    double m_dBeginFreq = 0.0;
    uint32_t m_ui32TurnInterval = 0;
    bool m_bDefProfEnable = false;
    com_sine::CComSineDefProf m_defProf;
};

// One tone's data on the analysis lines: the index range of the group's frequency axis it
// covers, its reference amplitude there (the no-value mark on lines it does not reach) and
// its limit lines.
class CRandomDefDataSorToneElm {
public:
    CRandomDefDataSorToneElm() = default;
    CRandomDefDataSorToneElm(const CRandomDefDataSorToneElm&) = default;
    // The source is left cleared.
    CRandomDefDataSorToneElm(CRandomDefDataSorToneElm&& src) noexcept;
    CRandomDefDataSorToneElm& operator=(const CRandomDefDataSorToneElm& src);
    CRandomDefDataSorToneElm& operator=(CRandomDefDataSorToneElm&& src) noexcept;
    virtual ~CRandomDefDataSorToneElm();

    bool operator==(const CRandomDefDataSorToneElm& other) const;
    bool operator!=(const CRandomDefDataSorToneElm& other) const { return !(*this == other); }

    void Clear();

    uint64_t GetBegIndex() const { return m_ui64BegIndex; }
    void SetBegIndex(uint64_t ui64) { m_ui64BegIndex = ui64; }
    uint64_t GetEndIndex() const { return m_ui64EndIndex; }
    void SetEndIndex(uint64_t ui64) { m_ui64EndIndex = ui64; }
    const common::CDataArrayFloatT<double>& GetToneRef() const { return m_aToneRef; }
    void SetToneRef(const common::CDataArrayFloatT<double>& a) { m_aToneRef = a; }
    const com_def::CComDefDataTol& GetDefDataTol() const { return m_defDataTol; }
    void SetDefDataTol(const com_def::CComDefDataTol& tol) { m_defDataTol = tol; }

    // Version 1, the two indexes, the reference, the limit lines. Reading clears first and again
    // on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    uint64_t m_ui64BegIndex = 0;
    uint64_t m_ui64EndIndex = 0;
    common::CDataArrayFloatT<double> m_aToneRef;
    com_def::CComDefDataTol m_defDataTol;
};

// The tones' data of a definition: the frequency axis (one entry per tone for tones that do
// not sweep, one per analysis line otherwise) and one element per tone.
class CRandomDefDataSorTones {
public:
    using CIndexArray = common::CDataArrayIntegerT<uint64_t>;

    CRandomDefDataSorTones() = default;
    CRandomDefDataSorTones(const CRandomDefDataSorTones&) = default;
    // The source is left cleared, without elements.
    CRandomDefDataSorTones(CRandomDefDataSorTones&& src) noexcept;
    CRandomDefDataSorTones& operator=(const CRandomDefDataSorTones& src);
    CRandomDefDataSorTones& operator=(CRandomDefDataSorTones&& src) noexcept;
    virtual ~CRandomDefDataSorTones();

    bool operator==(const CRandomDefDataSorTones& other) const;
    bool operator!=(const CRandomDefDataSorTones& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetFreq() const { return m_aFreq; }
    void SetFreq(const common::CDataArrayFloatT<double>& a) { m_aFreq = a; }

    void Add(const CRandomDefDataSorToneElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefDataSorToneElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the element at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomDefDataSorToneElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefDataSorToneElm&& elm);
    bool Change(uint64_t ui64Index, const CRandomDefDataSorToneElm& elm);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CRandomDefDataSorToneElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefDataSorToneElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefDataSorToneElm& operator[](uint64_t ui64Index);
    const std::vector<CRandomDefDataSorToneElm>& GetDefDataSorToneElmList() const { return m_aElm; }
    void SetDefDataSorToneElmList(const std::vector<CRandomDefDataSorToneElm>& aElm) { m_aElm = aElm; }

    // Each element's first and last index, in element order, into each non-null output.
    void GetEnableDataIndex(CIndexArray* pBeg, CIndexArray* pEnd) const;

    // Version 1, the frequency axis, the element count and the elements. Reading clears first
    // and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aFreq;
    std::vector<CRandomDefDataSorToneElm> m_aElm;
};

}  // namespace j5_plus::random
