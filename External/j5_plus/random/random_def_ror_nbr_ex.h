#pragma once

#include "com_def/com_def_data_tol.h"
#include "com_def/comdef_const.h"
#include "com_def/comdef_system_const.h"
#include "com_random/com_random_def_psd_bp.h"
#include "com_sine/comsine_def_const.h"
#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// One independently sweeping narrow band of an extended random-on-random test: its own sweep
// and test time, its limit factors and widths, and its PSD profile over frequency, which gives
// the band's level wherever its centre stands. A band in sweep mode 3 does not sweep and lays
// its whole profile onto the spectrum. The profile's two tables hold its frequency and level
// on the analysis lines from 0 Hz, so that the band is placed without interpolating at run time.
class CRandomDefRorNbrExElm {
public:
    using SWEEP_MODE = com_sine::comsine_def_const::SWEEP_MODE;
    using SWEEP_SPEED_MODE = com_sine::comsine_def_const::SWEEP_SPEED_MODE;
    using TESTTIME_MODE = com_sine::comsine_def_const::TESTTIME_MODE;
    using SWDIRECT_MODE = com_def::comdefconst::SWDIRECT_MODE;
    using CDataArray = common::CDataArrayFloatT<double>;

    CRandomDefRorNbrExElm() = default;
    CRandomDefRorNbrExElm(const CRandomDefRorNbrExElm&) = default;
    // The source is left cleared.
    CRandomDefRorNbrExElm(CRandomDefRorNbrExElm&& src) noexcept;
    CRandomDefRorNbrExElm& operator=(const CRandomDefRorNbrExElm& src);
    CRandomDefRorNbrExElm& operator=(CRandomDefRorNbrExElm&& src) noexcept;
    virtual ~CRandomDefRorNbrExElm();

    // Every field exactly, the profile and both tables.
    bool operator==(const CRandomDefRorNbrExElm& other) const;
    bool operator!=(const CRandomDefRorNbrExElm& other) const { return !(*this == other); }

    // Every field 0, no profile, empty tables.
    void Clear();

    SWEEP_MODE GetSweepMode() const { return m_eSweepMode; }
    void SetSweepMode(SWEEP_MODE e) { m_eSweepMode = e; }
    SWDIRECT_MODE GetDirectMode() const { return m_eDirectMode; }
    void SetDirectMode(SWDIRECT_MODE e) { m_eDirectMode = e; }
    double GetBandWidth() const { return m_dBandWidth; }  // Hz, full width of a sweeping band
    void SetBandWidth(double d) { m_dBandWidth = d; }
    SWEEP_SPEED_MODE GetSwSpeedMode() const { return m_eSwSpeedMode; }
    void SetSwSpeedMode(SWEEP_SPEED_MODE e) { m_eSwSpeedMode = e; }
    double GetSweepSpeed() const { return m_dSweepSpeed; }
    void SetSweepSpeed(double d) { m_dSweepSpeed = d; }
    TESTTIME_MODE GetTestTimeMode() const { return m_eTestTimeMode; }
    void SetTestTimeMode(TESTTIME_MODE e) { m_eTestTimeMode = e; }
    uint32_t GetTestTime() const { return m_ui32TestTime; }
    void SetTestTime(uint32_t ui32) { m_ui32TestTime = ui32; }
    uint32_t GetTurnInterval() const { return m_ui32TurnInterval; }  // s
    void SetTurnInterval(uint32_t ui32) { m_ui32TurnInterval = ui32; }
    bool GetBeginFreqEnable() const { return m_bBeginFreqEnable; }
    double GetBeginFreq() const { return m_dBeginFreq; }
    // The flag first; disabled stores 0. Enabled with exactly 0 returns false and keeps the
    // frequency.
    bool SetBeginFreq(bool bEnable, double dFreq);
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

    bool GetDefPsdBpEnable() const { return m_bDefPsdBpEnable; }
    const com_random::CComRandomDefPsdBp& GetDefPsdBp() const { return m_defPsdBp; }
    const CDataArray& GetFreqTbl() const { return m_aFreqTbl; }
    const CDataArray& GetLevelTbl() const { return m_aLevelTbl; }
    // Takes the profile with its tables on the analysis grid of the two codes. False, with
    // the previous profile and tables kept, when the profile gives no tables for the grid.
    bool SetDefPsdBp(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                     const com_random::CComRandomDefPsdBp& prof);
    // Drops the profile and both tables.
    void ReleaseDefPsdBp();

    // The profile's first and last breakpoint frequency (Hz); false, nothing written, with
    // fewer than two breakpoints.
    bool GetFreqRange(double* pdLow, double* pdHigh) const;
    // Where the band's first sweep starts (Hz): the begin frequency when set, else the end of
    // the profile's range the direction mode starts from; 0 for an unknown direction mode.
    double GetBegFreq() const;
    // The table entry of the line nearest to `dFreq` on the grid of `dDeltaF` (both Hz); 0 for
    // a frequency or spacing that is not positive and for a line outside the table.
    double GetFreqByDeltaF(double dFreq, double dDeltaF) const;
    double GetPsdLevel(double dFreq, double dDeltaF) const;

    // The band's spectrum with its centre at `dFreq`, on the first `ui64Num` lines of `pNbr`
    // (line 0 at `dFreq0`, spacing `dDeltaF`), inside the band window; every other value of
    // `pNbr` becomes 0 and its length does not change. A sweeping band carries the profile
    // level at its centre on every line; a fixed band the level of each line's own frequency.
    // False for a null output, a spacing that is not a positive finite number or an empty
    // window; a band outside the window writes nothing and succeeds.
    bool GenerateNbrSpec(CDataArray* pNbr, double dFreq, double dDeltaF, double dFreq0, uint64_t ui64Num,
                         bool bMinEnable, double dMin, bool bMaxEnable, double dMax) const;

    // As `CRandomDefRorNbr::GetTestTimeSec`, over the profile's frequency range.
    bool GetTestTimeSec(uint32_t* pui32Total, bool bTurn, uint32_t* pui32SweepTime) const;

    // Version 1 and the fields in order; the begin frequency only while enabled; the profile
    // and its two tables only while the profile is present. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    SWEEP_MODE m_eSweepMode = SWEEP_MODE(0);
    SWDIRECT_MODE m_eDirectMode = SWDIRECT_MODE(0);
    double m_dBandWidth = 0.0;
    SWEEP_SPEED_MODE m_eSwSpeedMode = SWEEP_SPEED_MODE(0);
    double m_dSweepSpeed = 0.0;
    TESTTIME_MODE m_eTestTimeMode = TESTTIME_MODE(0);
    uint32_t m_ui32TestTime = 0;
    uint32_t m_ui32TurnInterval = 0;
    bool m_bBeginFreqEnable = false;
    double m_dBeginFreq = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAlarmWidth = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    double m_dAbortWidth = 0.0;
    bool m_bDefPsdBpEnable = false;
    com_random::CComRandomDefPsdBp m_defPsdBp;
    CDataArray m_aFreqTbl;
    CDataArray m_aLevelTbl;
};

// The independently sweeping bands of an extended random-on-random test, merged with the
// random reference by the larger value per line or by adding; the band index of a line is
// the band's position in this list. A plain value used by one thread at a time.
class CRandomDefRorNbrEx {
public:
    enum NBR_LEVEL_MODE : int32_t {
        NBR_LEVEL_MODE_MAX = 1,  // per line the larger of the reference and the bands
        NBR_LEVEL_MODE_ADD = 2,  // the bands' PSD added to the reference
    };
    using CDataArray = common::CDataArrayFloatT<double>;
    using CIndexArray = common::CDataArrayIntegerT<int64_t>;

    CRandomDefRorNbrEx() = default;
    CRandomDefRorNbrEx(const CRandomDefRorNbrEx&) = default;
    // The source is left cleared, without bands.
    CRandomDefRorNbrEx(CRandomDefRorNbrEx&& src) noexcept;
    CRandomDefRorNbrEx& operator=(const CRandomDefRorNbrEx& src);
    CRandomDefRorNbrEx& operator=(CRandomDefRorNbrEx&& src) noexcept;
    virtual ~CRandomDefRorNbrEx();

    bool operator==(const CRandomDefRorNbrEx& other) const;
    bool operator!=(const CRandomDefRorNbrEx& other) const { return !(*this == other); }

    // Every field 0, no bands.
    void Clear();

    NBR_LEVEL_MODE GetNbrLevelMode() const { return m_eNbrLevelMode; }
    void SetNbrLevelMode(NBR_LEVEL_MODE e) { m_eNbrLevelMode = e; }
    bool GetNbrFreqMinLimitEnable() const { return m_bNbrFreqMinLimitEnable; }
    double GetNbrFreqMinLimit() const { return m_dNbrFreqMinLimit; }
    // The flag first; disabled stores 0. Enabled with exactly 0 returns false and keeps the value.
    bool SetNbrFreqMinLimit(bool bEnable, double dFreq);
    bool GetNbrFreqMaxLimitEnable() const { return m_bNbrFreqMaxLimitEnable; }
    double GetNbrFreqMaxLimit() const { return m_dNbrFreqMaxLimit; }
    bool SetNbrFreqMaxLimit(bool bEnable, double dFreq);
    bool GetAlarmUsed() const { return m_bAlarmUsed; }
    void SetAlarmUsed(bool b) { m_bAlarmUsed = b; }
    bool GetLowerUsed() const { return m_bLowerUsed; }
    void SetLowerUsed(bool b) { m_bLowerUsed = b; }
    bool GetSymmetry() const { return m_bSymmetry; }
    void SetSymmetry(bool b) { m_bSymmetry = b; }

    void Add(const CRandomDefRorNbrExElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefRorNbrExElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the band at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomDefRorNbrExElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefRorNbrExElm&& elm);
    // Copies over the band at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CRandomDefRorNbrExElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // Outside the list: a default band that belongs to no list.
    const CRandomDefRorNbrExElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefRorNbrExElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefRorNbrExElm& operator[](uint64_t ui64Index);
    const std::vector<CRandomDefRorNbrExElm>& GetDefRorNbrExElmList() const { return m_aElm; }
    void SetDefRorNbrExElmList(const std::vector<CRandomDefRorNbrExElm>& aElm) { m_aElm = aElm; }

    // The start frequency of every band in list order; false for a null output or no bands.
    bool GetBegFreq(CDataArray* pBegFreq) const;
    // The range (Hz) of band `i64Index`'s profile, or (negative) of all bands' profiles, each
    // widened by half its band width, then narrowed by the band window; a band without a
    // usable profile, or an index at or past the count, contributes nothing (0 and 0 alone).
    // Null pointers are skipped.
    void GetFreqRange(double* pdLow, double* pdHigh, int64_t i64Index) const;

    // The merged reference with each band centred at its entry of `centre` while its entry of
    // `active` is set, and per line the band that defines it (−1 where the reference holds).
    // False for a null output, centre or flag counts other than the band count, a spacing that
    // is not a positive finite number, or an empty band window.
    bool MakeMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                          const CDataArray& centre, const common::CDataArrayBool& active, double dDeltaF,
                          double dFreq0) const;

    // As `CRandomDefRorNbr::GetNbrTolData`, with the factors of these bands.
    bool GetNbrTolData(const CDataArray& marge, const CIndexArray& index,
                       com_def::CComDefDataTol* pTol) const;

    // Version 1, the merge mode, the window limits (each value only while enabled), the three
    // flags, the band count and the bands. Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

protected:
    // One row per band, one column, each cell the band's spectrum over `ui64Num` lines.
    bool LclGenerateNbrSpec(common::CDataArrayMtxFloatT<double>* pNbr, const CDataArray& centre,
                            const common::CDataArrayBool& active, double dDeltaF, double dFreq0,
                            uint64_t ui64Num) const;
    // `pMarge` may be `base` itself.
    bool LclMargeNbrSpec(CDataArray* pMarge, CIndexArray* pIndex, const CDataArray& base,
                         const common::CDataArrayMtxFloatT<double>& nbr) const;

private:
    NBR_LEVEL_MODE m_eNbrLevelMode = NBR_LEVEL_MODE(0);
    bool m_bNbrFreqMinLimitEnable = false;
    double m_dNbrFreqMinLimit = 0.0;
    bool m_bNbrFreqMaxLimitEnable = false;
    double m_dNbrFreqMaxLimit = 0.0;
    bool m_bAlarmUsed = false;
    bool m_bLowerUsed = false;
    bool m_bSymmetry = false;
    std::vector<CRandomDefRorNbrExElm> m_aElm;
};

// One band's reference on the analysis lines and its limit lines.
class CRandomDefDataRorNbrExElm {
public:
    CRandomDefDataRorNbrExElm() = default;
    CRandomDefDataRorNbrExElm(const CRandomDefDataRorNbrExElm&) = default;
    // The source is left cleared.
    CRandomDefDataRorNbrExElm(CRandomDefDataRorNbrExElm&& src) noexcept;
    CRandomDefDataRorNbrExElm& operator=(const CRandomDefDataRorNbrExElm& src);
    CRandomDefDataRorNbrExElm& operator=(CRandomDefDataRorNbrExElm&& src) noexcept;
    virtual ~CRandomDefDataRorNbrExElm();

    bool operator==(const CRandomDefDataRorNbrExElm& other) const;
    bool operator!=(const CRandomDefDataRorNbrExElm& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetNbrRef() const { return m_aNbrRef; }
    void SetNbrRef(const common::CDataArrayFloatT<double>& a) { m_aNbrRef = a; }
    const com_def::CComDefDataTol& GetDefDataTol() const { return m_defDataTol; }
    void SetDefDataTol(const com_def::CComDefDataTol& tol) { m_defDataTol = tol; }

    // Version 1, the reference, the limit lines. Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aNbrRef;
    com_def::CComDefDataTol m_defDataTol;
};

// The merged reference of the bands at their start frequencies, its tolerance lines and each
// band's own lines.
class CRandomDefDataRorNbrEx {
public:
    CRandomDefDataRorNbrEx() = default;
    CRandomDefDataRorNbrEx(const CRandomDefDataRorNbrEx&) = default;
    // The source is left cleared, without elements.
    CRandomDefDataRorNbrEx(CRandomDefDataRorNbrEx&& src) noexcept;
    CRandomDefDataRorNbrEx& operator=(const CRandomDefDataRorNbrEx& src);
    CRandomDefDataRorNbrEx& operator=(CRandomDefDataRorNbrEx&& src) noexcept;
    virtual ~CRandomDefDataRorNbrEx();

    bool operator==(const CRandomDefDataRorNbrEx& other) const;
    bool operator!=(const CRandomDefDataRorNbrEx& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetMargeNbrRef() const { return m_aMargeNbrRef; }
    void SetMargeNbrRef(const common::CDataArrayFloatT<double>& a) { m_aMargeNbrRef = a; }
    const com_def::CComDefDataTol& GetDefDataMargeTol() const { return m_defDataMargeTol; }
    void SetDefDataMargeTol(com_def::CComDefDataTol tol) { m_defDataMargeTol = std::move(tol); }

    void Add(const CRandomDefDataRorNbrExElm& elm) { m_aElm.push_back(elm); }
    void Add(CRandomDefDataRorNbrExElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the element at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CRandomDefDataRorNbrExElm& elm);
    bool Insert(uint64_t ui64Index, CRandomDefDataRorNbrExElm&& elm);
    bool Change(uint64_t ui64Index, const CRandomDefDataRorNbrExElm& elm);
    void DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    const CRandomDefDataRorNbrExElm& GetElmByIndex(uint64_t ui64Index) const;
    const CRandomDefDataRorNbrExElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CRandomDefDataRorNbrExElm& operator[](uint64_t ui64Index);
    const std::vector<CRandomDefDataRorNbrExElm>& GetDefDataRorNbrExElmList() const { return m_aElm; }
    void SetDefDataRorNbrExElmList(const std::vector<CRandomDefDataRorNbrExElm>& aElm) { m_aElm = aElm; }

    // Version 1, the merged reference, its tolerance lines, the element count and the
    // elements. Reading clears first and again on failure.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aMargeNbrRef;
    com_def::CComDefDataTol m_defDataMargeTol;
    std::vector<CRandomDefDataRorNbrExElm> m_aElm;
};

}  // namespace j5_plus::random
