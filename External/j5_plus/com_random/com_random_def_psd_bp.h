#pragma once

#include "com_def/comdef_const.h"
#include "com_def/comdef_system_const.h"
#include "common/data_array/data_array_float_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_random {

// One breakpoint of a reference PSD: a frequency (Hz) with either the PSD level there (in the
// reference's unit per Hz) or, when `Slope` is set, the slope toward the neighbouring
// breakpoint in the profile's slope unit (positive rises with frequency).
class CComRandomDefPsdBpElm {
public:
    CComRandomDefPsdBpElm() = default;
    CComRandomDefPsdBpElm(const CComRandomDefPsdBpElm&) = default;
    // The source is left at the defaults.
    CComRandomDefPsdBpElm(CComRandomDefPsdBpElm&& src) noexcept;
    CComRandomDefPsdBpElm& operator=(const CComRandomDefPsdBpElm&) = default;
    CComRandomDefPsdBpElm& operator=(CComRandomDefPsdBpElm&& src) noexcept;
    virtual ~CComRandomDefPsdBpElm();

    // Exact: a NaN equals nothing.
    bool operator==(const CComRandomDefPsdBpElm& other) const;
    bool operator!=(const CComRandomDefPsdBpElm& other) const { return !(*this == other); }

    void Clear();

    double GetBpFreq() const { return m_dBpFreq; }
    void SetBpFreq(double dFreq) { m_dBpFreq = dFreq; }
    bool GetSlope() const { return m_bSlope; }
    void SetSlope(bool bSlope) { m_bSlope = bSlope; }
    double GetBpLevel() const { return m_dBpLevel; }
    void SetBpLevel(double dLevel) { m_dBpLevel = dLevel; }

    // Version 1, frequency, slope flag (one byte), level. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dBpFreq = 0.0;
    bool m_bSlope = false;
    double m_dBpLevel = 0.0;
};

// A reference PSD given by breakpoints, turned into levels on the analysis line grid by
// straight lines on log-frequency and log-level axes. The list keeps the caller's order and
// its frequencies are expected to rise. A plain value used by one thread at a time.
class CComRandomDefPsdBp {
public:
    using SLOPE_UNIT = com_def::comdefconst::SLOPE_UNIT;

    CComRandomDefPsdBp() = default;
    CComRandomDefPsdBp(const CComRandomDefPsdBp&) = default;
    // The source is left with unit 0 and no breakpoints.
    CComRandomDefPsdBp(CComRandomDefPsdBp&& src) noexcept;
    CComRandomDefPsdBp& operator=(const CComRandomDefPsdBp& src);
    CComRandomDefPsdBp& operator=(CComRandomDefPsdBp&& src) noexcept;
    virtual ~CComRandomDefPsdBp();

    // Units equal and the breakpoints equal in list order.
    bool operator==(const CComRandomDefPsdBp& other) const;
    bool operator!=(const CComRandomDefPsdBp& other) const { return !(*this == other); }

    void Add(const CComRandomDefPsdBpElm& elm) { m_aElm.push_back(elm); }
    void Add(CComRandomDefPsdBpElm&& elm) { m_aElm.push_back(std::move(elm)); }
    // Before the breakpoint at the index; false (nothing changes) unless the index is below
    // the count. Appending is `Add`'s job.
    bool Insert(uint64_t ui64Index, const CComRandomDefPsdBpElm& elm);
    bool Insert(uint64_t ui64Index, CComRandomDefPsdBpElm&& elm);
    // Copies over the breakpoint at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CComRandomDefPsdBpElm& elm);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    // Empties the list; the unit stays.
    void DeleteAll() { m_aElm.clear(); }
    // Unit 0, no breakpoints.
    void Clear();
    uint64_t GetElmNum() const { return m_aElm.size(); }
    // An index at or past the count gives a default breakpoint that belongs to no profile.
    const CComRandomDefPsdBpElm& GetElmByIndex(uint64_t ui64Index) const;
    const CComRandomDefPsdBpElm& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CComRandomDefPsdBpElm& operator[](uint64_t ui64Index);
    const std::vector<CComRandomDefPsdBpElm>& GetDefPsdBpElmList() const { return m_aElm; }
    void SetDefPsdBpElmList(const std::vector<CComRandomDefPsdBpElm>& aElm) { m_aElm = aElm; }
    SLOPE_UNIT GetSlopeUnit() const { return m_eSlopeUnit; }
    void SetSlopeUnit(SLOPE_UNIT eUnit) { m_eSlopeUnit = eUnit; }

    // The first and the last breakpoint's frequency (Hz), each written when not null; false
    // with fewer than two breakpoints.
    bool GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const;

    // The reference on the N + 1 lines 0, Δf, ..., fmax of the analysis range: the line
    // frequencies (Hz) and the levels, each written when not null; 0 below the first and above
    // the last breakpoint. False, with the outputs untouched, for fewer than two breakpoints,
    // an unknown code, slopes in an unknown unit, or a segment reaching a grid line whose ends
    // are not positive finite frequencies and levels (the logarithms would give no level).
    bool GetDataArray(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                      common::CDataArrayFloatT<double>* pFreq,
                      common::CDataArrayFloatT<double>* pLevel) const;

    // Version 1, the slope unit (sign-extended 64-bit), the count (unsigned 64-bit), the
    // breakpoints. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    // Turns every slope breakpoint into a level breakpoint; false for slopes in an unknown unit.
    bool LclResolveSlopes();
    bool LclRead(common::CSerialData& serial);

    SLOPE_UNIT m_eSlopeUnit = com_def::comdefconst::SLOPE_UNIT_NONE;
    std::vector<CComRandomDefPsdBpElm> m_aElm;
};

}  // namespace j5_plus::com_random
