#pragma once

#include "com_def/com_def_data_tol.h"
#include "com_def/comdef_const.h"
#include "com_sine/comsine_def_const.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One narrow band of a random-on-random test: centred at `FreqRat` times the base frequency,
// `BandWidth` Hz wide, its PSD `LevelRat` times the band level of the set. The limit factors
// apply to the merged reference on the band's lines; the widths (Hz) are the out-of-tolerance
// widths at which the band alarms or aborts.
class CRandomDefRorNbrElm {
public:
    CRandomDefRorNbrElm() = default;
    CRandomDefRorNbrElm(const CRandomDefRorNbrElm&) = default;
    // The source is left cleared.
    CRandomDefRorNbrElm(CRandomDefRorNbrElm&& src) noexcept;
    CRandomDefRorNbrElm& operator=(const CRandomDefRorNbrElm&) = default;
    CRandomDefRorNbrElm& operator=(CRandomDefRorNbrElm&& src) noexcept;
    virtual ~CRandomDefRorNbrElm();

    // Every field exactly (a NaN equals nothing but the record itself).
    bool operator==(const CRandomDefRorNbrElm& other) const;
    bool operator!=(const CRandomDefRorNbrElm& other) const { return !(*this == other); }

    void Clear();

    double GetFreqRat() const { return m_dFreqRat; }
    void SetFreqRat(double d) { m_dFreqRat = d; }
    double GetLevelRat() const { return m_dLevelRat; }
    void SetLevelRat(double d) { m_dLevelRat = d; }
    double GetBandWidth() const { return m_dBandWidth; }
    void SetBandWidth(double d) { m_dBandWidth = d; }
    double GetAlarmUpper() const { return m_dAlarmUpper; }
    void SetAlarmUpper(double d) { m_dAlarmUpper = d; }
    double GetAlarmLower() const { return m_dAlarmLower; }
    void SetAlarmLower(double d) { m_dAlarmLower = d; }
    double GetAlarmWidth() const { return m_dAlarmWidth; }
    void SetAlarmWidth(double d) { m_dAlarmWidth = d; }
    double GetAbortUpper() const { return m_dAbortUpper; }
    void SetAbortUpper(double d) { m_dAbortUpper = d; }
    double GetAbortLower() const { return m_dAbortLower; }
    void SetAbortLower(double d) { m_dAbortLower = d; }
    double GetAbortWidth() const { return m_dAbortWidth; }
    void SetAbortWidth(double d) { m_dAbortWidth = d; }

    // Version 1, then the nine doubles in field order. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dFreqRat = 0.0;
    double m_dLevelRat = 0.0;
    double m_dBandWidth = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAlarmWidth = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    double m_dAbortWidth = 0.0;
};

// The narrow bands of a random-on-random test with one band set: a base frequency sweeps
// between `BaseFreqMin` and `BaseFreqMax` and carries every band with it. Builds the merged
// reference that the control follows at a base frequency, the band tolerance lines on it, the
// frequency range of the bands and the test time. A plain value used by one thread at a time.
class CRandomDefRorNbr {
public:
    using SWEEP_MODE = com_sine::comsine_def_const::SWEEP_MODE;
    using SWEEP_SPEED_MODE = com_sine::comsine_def_const::SWEEP_SPEED_MODE;
    using TESTTIME_MODE = com_sine::comsine_def_const::TESTTIME_MODE;
    using SWDIRECT_MODE = com_def::comdefconst::SWDIRECT_MODE;
    using SLOPE_UNIT = com_def::comdefconst::SLOPE_UNIT;
    using CDataArray = common::CDataArrayFloatT<double>;
    using CIndexArray = common::CDataArrayIntegerT<int64_t>;

    CRandomDefRorNbr() = default;
    CRandomDefRorNbr(const CRandomDefRorNbr&) = default;
    // The source is left cleared, without bands.
    CRandomDefRorNbr(CRandomDefRorNbr&& src) noexcept;
    CRandomDefRorNbr& operator=(const CRandomDefRorNbr& src);
    CRandomDefRorNbr& operator=(CRandomDefRorNbr&& src) noexcept;
    virtual ~CRandomDefRorNbr();

    // Every field exactly, then the bands in order.
    bool operator==(const CRandomDefRorNbr& other) const;
    bool operator!=(const CRandomDefRorNbr& other) const { return !(*this == other); }

    // Every field 0, no bands.
    void Clear();

    bool GetAlarmUsed() const { return m_bAlarmUsed; }
    void SetAlarmUsed(bool b) { m_bAlarmUsed = b; }
    bool GetLowerUsed() const { return m_bLowerUsed; }
    void SetLowerUsed(bool b) { m_bLowerUsed = b; }
    bool GetSymmetry() const { return m_bSymmetry; }
    void SetSymmetry(bool b) { m_bSymmetry = b; }
    // Hz; the lower end is also the reference frequency of the level slope.
    double GetBaseFreqMin() const { return m_dBaseFreqMin; }
    void SetBaseFreqMin(double d) { m_dBaseFreqMin = d; }
    double GetBaseFreqMax() const { return m_dBaseFreqMax; }
    void SetBaseFreqMax(double d) { m_dBaseFreqMax = d; }
    SWEEP_MODE GetSweepMode() const { return m_eSweepMode; }
    void SetSweepMode(SWEEP_MODE e) { m_eSweepMode = e; }
    SWDIRECT_MODE GetDirectMode() const { return m_eDirectMode; }
    void SetDirectMode(SWDIRECT_MODE e) { m_eDirectMode = e; }
    SWEEP_SPEED_MODE GetSwSpeedMode() const { return m_eSwSpeedMode; }
    void SetSwSpeedMode(SWEEP_SPEED_MODE e) { m_eSwSpeedMode = e; }
    // Seconds per one-way sweep (speed mode 1), or Hz/s resp. frequency factor per second.
    double GetSweepSpeed() const { return m_dSweepSpeed; }
    void SetSweepSpeed(double d) { m_dSweepSpeed = d; }
    bool GetBeginFreqEnable() const { return m_bBeginFreqEnable; }
    double GetBeginFreq() const { return m_dBeginFreq; }
    // The flag first; disabled stores 0. Enabled with exactly 0 returns false and keeps the
    // frequency.
    bool SetBeginFreq(bool bEnable, double dFreq);
    uint32_t GetTurnInterval() const { return m_ui32TurnInterval; }  // s
    void SetTurnInterval(uint32_t ui32) { m_ui32TurnInterval = ui32; }
    TESTTIME_MODE GetTestTimeMode() const { return m_eTestTimeMode; }
    void SetTestTimeMode(TESTTIME_MODE e) { m_eTestTimeMode = e; }
    // Sweeps (test-time modes 2 and 3) or seconds (mode 4).
    uint32_t GetTestTime() const { return m_ui32TestTime; }
    void SetTestTime(uint32_t ui32) { m_ui32TestTime = ui32; }
    // PSD of a band with level ratio 1 while the base frequency is at `BaseFreqMin`.
    double GetLevelVal() const { return m_dLevelVal; }
    void SetLevelVal(double d) { m_dLevelVal = d; }
    // dB per decade of base frequency; 0 is flat.
    double GetLevelSlope() const { return m_dLevelSlope; }
    void SetLevelSlope(double d) { m_dLevelSlope = d; }
    SLOPE_UNIT GetLevelSlopeUnit() const { return m_eLevelSlopeUnit; }
    void SetLevelSlopeUnit(SLOPE_UNIT e) { m_eLevelSlopeUnit = e; }
    bool GetNbrFreqMinLimitEnable() const { return m_bNbrFreqMinLimitEnable; }
    double GetNbrFreqMinLimit() const { return m_dNbrFreqMinLimit; }
    bool SetNbrFreqMinLimit(bool bEnable, double dFreq);  // as `SetBeginFreq`
    bool GetNbrFreqMaxLimitEnable() const { return m_bNbrFreqMaxLimitEnable; }
    double GetNbrFreqMaxLimit() const { return m_dNbrFreqMaxLimit; }
    bool SetNbrFreqMaxLimit(bool bEnable, double dFreq);  // as `SetBeginFreq`

    // The bands; on shared lines a later band overrides an earlier one.
    void Add(const CRandomDefRorNbrElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefRorNbrElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the band at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomDefRorNbrElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefRorNbrElm&& elm);
    // Copies over the band at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefRorNbrElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // Outside the list: a default band that belongs to no list.
    const CRandomDefRorNbrElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefRorNbrElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefRorNbrElm& operator[](uint64_t ui64Index);
    const std::vector<CRandomDefRorNbrElm>& GetDefRorNbrElmList() const { return m_aElm; }
    void SetDefRorNbrElmList(const std::vector<CRandomDefRorNbrElm>& aElm) { m_aElm = aElm; }

    // The band lines' range (Hz) over the whole sweep, for band `i64Index` or (negative) all
    // bands, narrowed by the band window; 0 and 0 while either end of the base sweep is 0, and
    // for an index at or past the band count. Null pointers are skipped.
    void GetFreqRange(double* pdLow, double* pdHigh, int64_t i64Index) const;

    // The merged reference for the base frequency `dBaseFreq`: on every line of `base` the
    // larger of the base and the bands (the base wins ties; without `bAdd`), or their sum (with
    // it), and per line the band that defines it, −1 where the base holds. `dDeltaF` is the line
    // spacing and `dFreq0` the frequency of line 0 (Hz). False for a null output, a line spacing
    // that is not a positive finite number, or an empty band window (the index then holds −1 on
    // every line and the merged spectrum is unchanged).
    bool MakeMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base, double dBaseFreq,
                          double dDeltaF, double dFreq0, bool bAdd) const;

    // The tolerance lines of a merged spectrum: on band lines each enabled limit of `pTol` is
    // the band's factor times the merged value, and the upper limits of a base line next to a
    // band rise to the band's neighbouring abort (alarm) upper value. False, nothing changed,
    // for a null tolerance, an empty spectrum, an index array or enabled limit line of another
    // length than the spectrum, or a band index at or past the band count.
    bool GetNbrTolData(const CDataArray& marge, const CIndexArray& index,
                       com_def::CComDefDataTol* pTol) const;

    // The test's duration in seconds (with the turn intervals when `bTurn`), and the duration
    // of one whole sweep when `pui32SweepTime` is not null. Durations beyond the 32-bit range
    // are held at its top. False for a null total, and while a begin frequency is set for a
    // begin frequency or band range of 0 or less or an unknown sweep mode.
    bool GetTestTimeSec(uint32_t* pui32Total, bool bTurn, uint32_t* pui32SweepTime) const;

    // Version 1 and the fields in order, each optional frequency only while its flag is set,
    // then the band count and the bands. Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // The band spectrum and band index over `ui64Num` lines for the base frequency.
    bool LclGenerateNbrSpec(CDataArray* pNbr, CIndexArray* pIndex, double dBaseFreq, double dDeltaF,
                            double dFreq0, uint64_t ui64Num) const;
    // Merges the band spectrum into the base; `pMarge` may be `base` or `nbr` itself.
    bool LclMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                         const CDataArray& nbr, bool bAdd) const;

private:
    bool m_bAlarmUsed = false;
    bool m_bLowerUsed = false;
    bool m_bSymmetry = false;
    double m_dBaseFreqMin = 0.0;
    double m_dBaseFreqMax = 0.0;
    SWEEP_MODE m_eSweepMode = SWEEP_MODE(0);
    SWDIRECT_MODE m_eDirectMode = SWDIRECT_MODE(0);
    SWEEP_SPEED_MODE m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    double m_dSweepSpeed = 0.0;
    bool m_bBeginFreqEnable = false;
    double m_dBeginFreq = 0.0;
    uint32_t m_ui32TurnInterval = 0;
    TESTTIME_MODE m_eTestTimeMode = TESTTIME_MODE(0);
    uint32_t m_ui32TestTime = 0;
    double m_dLevelVal = 0.0;
    double m_dLevelSlope = 0.0;
    SLOPE_UNIT m_eLevelSlopeUnit = com_def::comdefconst::SLOPE_UNIT_NONE;
    bool m_bNbrFreqMinLimitEnable = false;
    double m_dNbrFreqMinLimit = 0.0;
    bool m_bNbrFreqMaxLimitEnable = false;
    double m_dNbrFreqMaxLimit = 0.0;
    std::vector<CRandomDefRorNbrElm> m_aElm;
};

// The merged reference of a band set at its start frequency and its tolerance lines. The
// definition builds one only to prove that its bands can be merged and checked.
class CRandomDefDataRorNbr {
public:
    CRandomDefDataRorNbr() = default;
    CRandomDefDataRorNbr(const CRandomDefDataRorNbr&) = default;
    // The source is left cleared.
    CRandomDefDataRorNbr(CRandomDefDataRorNbr&& src) noexcept;
    CRandomDefDataRorNbr& operator=(const CRandomDefDataRorNbr& src);
    CRandomDefDataRorNbr& operator=(CRandomDefDataRorNbr&& src) noexcept;
    virtual ~CRandomDefDataRorNbr();

    bool operator==(const CRandomDefDataRorNbr& other) const;
    bool operator!=(const CRandomDefDataRorNbr& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetMargeNbrRef() const { return m_aMargeNbrRef; }
    void SetMargeNbrRef(const common::CDataArrayFloatT<double>& a) { m_aMargeNbrRef = a; }
    const com_def::CComDefDataTol& GetDefDataMargeTol() const { return m_defDataMargeTol; }
    void SetDefDataMargeTol(com_def::CComDefDataTol tol) { m_defDataMargeTol = std::move(tol); }

    // Version 1, the merged reference, the tolerance lines. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aMargeNbrRef;
    com_def::CComDefDataTol m_defDataMargeTol;
};

}  // namespace j5_plus::random
