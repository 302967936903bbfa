#pragma once

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
template <typename T>
class CDataArrayFloatT;
template <typename T>
class CDataArrayIntegerT;
}  // namespace j5_plus::common

namespace j5_plus::com_def {
class CComDefDataTol;
}  // namespace j5_plus::com_def

namespace j5_plus::com_sine {

// One frequency band of a sine tolerance, with factors that replace the profile-wide ones
// inside the band (edges included). Every limit is a factor of the reference level; nothing
// here checks the factors. A plain value.
class CComSineDefTolExt {
public:
    CComSineDefTolExt() = default;
    CComSineDefTolExt(const CComSineDefTolExt& src) = default;
    CComSineDefTolExt(CComSineDefTolExt&& src) noexcept;  // the source is left at 0
    CComSineDefTolExt& operator=(const CComSineDefTolExt& src) = default;
    CComSineDefTolExt& operator=(CComSineDefTolExt&& src) noexcept;
    virtual ~CComSineDefTolExt();

    // Every field exactly (a NaN equals nothing but its own object).
    bool operator==(const CComSineDefTolExt& other) const;
    bool operator!=(const CComSineDefTolExt& other) const { return !(*this == other); }

    void Clear();

    // Version 1, then the six doubles in field order. Reading clears first and clears again
    // on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    double GetFreqMin() const { return m_dFreqMin; }  // Hz, lower edge
    void SetFreqMin(double dVal) { m_dFreqMin = dVal; }
    double GetFreqMax() const { return m_dFreqMax; }  // Hz, upper edge
    void SetFreqMax(double dVal) { m_dFreqMax = dVal; }
    double GetAlarmUpper() const { return m_dAlarmUpper; }
    void SetAlarmUpper(double dVal) { m_dAlarmUpper = dVal; }
    double GetAlarmLower() const { return m_dAlarmLower; }
    void SetAlarmLower(double dVal) { m_dAlarmLower = dVal; }
    double GetAbortUpper() const { return m_dAbortUpper; }
    void SetAbortUpper(double dVal) { m_dAbortUpper = dVal; }
    double GetAbortLower() const { return m_dAbortLower; }
    void SetAbortLower(double dVal) { m_dAbortLower = dVal; }

private:
    double m_dFreqMin = 0.0;
    double m_dFreqMax = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
};

// The tolerance of a sine reference profile: profile-wide factors of the reference level at
// which the controller raises an alarm or aborts, and optional bands with their own factors.
// The upper abort limit always exists; the lower abort limit with "lower used", the upper
// alarm limit with "alarm used", the lower alarm limit with both. Bands are meant to be
// ascending and not to overlap. A plain value.
class CComSineDefTol {
public:
    CComSineDefTol();
    CComSineDefTol(const CComSineDefTol& src);
    CComSineDefTol(CComSineDefTol&& src) noexcept;  // the source is left at the defaults
    CComSineDefTol& operator=(const CComSineDefTol& src);
    CComSineDefTol& operator=(CComSineDefTol&& src) noexcept;
    virtual ~CComSineDefTol();

    // Flags, all four profile-wide factors (in use or not) and the bands in order.
    bool operator==(const CComSineDefTol& other) const;
    bool operator!=(const CComSineDefTol& other) const { return !(*this == other); }

    void Clear();

    // Version 1, the three flags, the factors in use, the band count (64-bit) and the bands.
    // Reading clears first and clears again on failure; a factor not on the wire reads as 0.
    // False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    bool GetAlarmUsed() const { return m_bAlarmUsed; }
    void SetAlarmUsed(bool bVal) { m_bAlarmUsed = bVal; }
    bool GetLowerUsed() const { return m_bLowerUsed; }
    void SetLowerUsed(bool bVal) { m_bLowerUsed = bVal; }
    // Upper and lower limits given as a symmetric pair; carried only.
    bool GetSymmetry() const { return m_bSymmetry; }
    void SetSymmetry(bool bVal) { m_bSymmetry = bVal; }
    double GetAlarmUpper() const { return m_dAlarmUpper; }
    void SetAlarmUpper(double dVal) { m_dAlarmUpper = dVal; }
    double GetAlarmLower() const { return m_dAlarmLower; }
    void SetAlarmLower(double dVal) { m_dAlarmLower = dVal; }
    double GetAbortUpper() const { return m_dAbortUpper; }
    void SetAbortUpper(double dVal) { m_dAbortUpper = dVal; }
    double GetAbortLower() const { return m_dAbortLower; }
    void SetAbortLower(double dVal) { m_dAbortLower = dVal; }

    // --- The bands, in list order. ---
    const std::vector<CComSineDefTolExt>& GetDefTolExt() const { return m_vctDefTolExt; }
    void SetDefTolExt(const std::vector<CComSineDefTolExt>& vctBand);
    void Add(const CComSineDefTolExt& band);
    void Add(CComSineDefTolExt&& band);
    // The new band takes position `ui64Index`; false (nothing changes) unless the index is
    // below the count (appending is `Add`).
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComSineDefTolExt& band);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComSineDefTolExt&& band);
    // False (nothing changes) unless the index is below the count.
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComSineDefTolExt& band);
    [[nodiscard]] bool DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll();
    uint64_t GetElmNum() const { return m_vctDefTolExt.size(); }
    // The band at a position below `GetElmNum()`; a position past the end is refused with
    // std::out_of_range (callers keep positions in range), the bool form refuses it with false.
    const CComSineDefTolExt& GetElmByIndex(uint64_t ui64Index) const { return m_vctDefTolExt.at(ui64Index); }
    CComSineDefTolExt& GetElmByIndex(uint64_t ui64Index) { return m_vctDefTolExt.at(ui64Index); }
    const CComSineDefTolExt& operator[](uint64_t ui64Index) const { return m_vctDefTolExt.at(ui64Index); }
    CComSineDefTolExt& operator[](uint64_t ui64Index) { return m_vctDefTolExt.at(ui64Index); }
    [[nodiscard]] bool GetElmByIndex(uint64_t ui64Index, CComSineDefTolExt* pBand) const;
    // At least one band exists.
    bool IsDefTolExtCond() const { return !m_vctDefTolExt.empty(); }

    // The four factors at `dFreq` Hz: those of the first band (in list order) that holds the
    // frequency, else the profile-wide ones; -1 for a limit not in use. Each output is
    // written when not null. For the engines' current drive frequency.
    void GetTolRatFreq(double dFreq, double* pdAlarmUpper, double* pdAlarmLower, double* pdAbortUpper,
                       double* pdAbortLower) const;

    // The limit lines over a frequency table: `level[i]` is the reference level at `freq[i]`,
    // `idx` lists the positions of `freq` in ascending frequency. A point whose level is the
    // missing-value mark gets 0 in every line. The output is replaced whole: lines not in use
    // are left disabled and empty. False (output untouched) for a null output, an empty
    // table, level or index tables shorter than the frequency table, or an index outside it.
    [[nodiscard]] bool CreateTolData(const common::CDataArrayFloatT<double>& freq,
                                     const common::CDataArrayFloatT<double>& level,
                                     const common::CDataArrayIntegerT<unsigned long long>& idx,
                                     com_def::CComDefDataTol* pOut) const;

    // Bands of the points of a frequency table, by one walk over the points in ascending
    // frequency and the bands in list order (so bands are taken as ascending and not
    // overlapping; a point on the shared edge of two bands belongs to the first). Entry p is
    // the band of point p, or -1. False when `idx` is shorter than `freq` or lists a position
    // outside it.
    [[nodiscard]] bool GetBandOfPoints(const common::CDataArrayFloatT<double>& freq,
                                       const common::CDataArrayIntegerT<unsigned long long>& idx,
                                       std::vector<int64_t>* pBand) const;
    // The factors of band `i64Band`, or the profile-wide ones for -1.
    void GetBandFactors(int64_t i64Band, double* pdAlarmUpper, double* pdAlarmLower, double* pdAbortUpper,
                        double* pdAbortLower) const;

private:
    bool m_bAlarmUsed = false;
    bool m_bLowerUsed = false;
    bool m_bSymmetry = false;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    std::vector<CComSineDefTolExt> m_vctDefTolExt;
};

}  // namespace j5_plus::com_sine
