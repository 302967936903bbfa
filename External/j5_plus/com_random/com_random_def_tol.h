#pragma once

#include "com_def/comdef_system_const.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_def {
class CComDefDataTol;
}

namespace j5_plus::com_random {

// One frequency band of a random tolerance: from `FreqMin` to `FreqMax` (Hz) its factors
// replace those of the whole range. The widths are carried for the definition only.
class CComRandomDefTolExt {
public:
    CComRandomDefTolExt() = default;
    CComRandomDefTolExt(const CComRandomDefTolExt&) = default;
    // The source is left at the defaults.
    CComRandomDefTolExt(CComRandomDefTolExt&& src) noexcept;
    CComRandomDefTolExt& operator=(const CComRandomDefTolExt&) = default;
    CComRandomDefTolExt& operator=(CComRandomDefTolExt&& src) noexcept;
    virtual ~CComRandomDefTolExt();

    // Every field exactly (a NaN equals nothing).
    bool operator==(const CComRandomDefTolExt& other) const;
    bool operator!=(const CComRandomDefTolExt& other) const { return !(*this == other); }

    void Clear();

    double GetFreqMin() const { return m_dFreqMin; }
    void SetFreqMin(double d) { m_dFreqMin = d; }
    double GetFreqMax() const { return m_dFreqMax; }
    void SetFreqMax(double d) { m_dFreqMax = d; }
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

    // Version 1, then the eight doubles in field order. Reading clears first and again on
    // failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dFreqMin = 0.0;
    double m_dFreqMax = 0.0;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAlarmWidth = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    double m_dAbortWidth = 0.0;
};

// One channel's tolerance of a random test: alarm and abort factors on the reference PSD for
// the whole range, overridden in bands (a later band wins where bands overlap). A factor of 2
// is +3 dB. The widths, `LowerDisable` and `Symmetry` are carried for the definition only. A
// plain value used by one thread at a time.
class CComRandomDefTol {
public:
    CComRandomDefTol() = default;
    CComRandomDefTol(const CComRandomDefTol&) = default;
    // The source is left at the defaults.
    CComRandomDefTol(CComRandomDefTol&& src) noexcept;
    CComRandomDefTol& operator=(const CComRandomDefTol& src);
    CComRandomDefTol& operator=(CComRandomDefTol&& src) noexcept;
    virtual ~CComRandomDefTol();

    // The four flags, the six factors and widths and the bands in order, doubles exactly.
    bool operator==(const CComRandomDefTol& other) const;
    bool operator!=(const CComRandomDefTol& other) const { return !(*this == other); }

    bool GetAlarmUsed() const { return m_bAlarmUsed; }
    void SetAlarmUsed(bool b) { m_bAlarmUsed = b; }
    // Lower limits (alarm and abort) are used.
    bool GetLowerUsed() const { return m_bLowerUsed; }
    void SetLowerUsed(bool b) { m_bLowerUsed = b; }
    bool GetLowerDisable() const { return m_bLowerDisable; }
    void SetLowerDisable(bool b) { m_bLowerDisable = b; }
    bool GetSymmetry() const { return m_bSymmetry; }
    void SetSymmetry(bool b) { m_bSymmetry = b; }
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

    void Add(const CComRandomDefTolExt& ext) { m_aExt.push_back(ext); }
    void Add(CComRandomDefTolExt&& ext) { m_aExt.push_back(std::move(ext)); }
    // Before the band at the index; false (nothing changes) unless the index is below the count.
    bool Insert(uint64_t ui64Index, const CComRandomDefTolExt& ext);
    bool Insert(uint64_t ui64Index, CComRandomDefTolExt&& ext);
    // Copies over the band at the index; false unless the index is below the count.
    bool Change(uint64_t ui64Index, const CComRandomDefTolExt& ext);
    // An index at or past the count removes nothing.
    void DeleteElmByIndex(uint64_t ui64Index);
    // Removes every band; flags and factors stay.
    void DeleteAll() { m_aExt.clear(); }
    // Flags false, factors and widths 0, no bands.
    void Clear();
    uint64_t GetElmNum() const { return m_aExt.size(); }
    // An index at or past the count gives a default band that belongs to no tolerance.
    const CComRandomDefTolExt& GetElmByIndex(uint64_t ui64Index) const;
    const CComRandomDefTolExt& operator[](uint64_t ui64Index) const { return GetElmByIndex(ui64Index); }
    CComRandomDefTolExt& operator[](uint64_t ui64Index);
    const std::vector<CComRandomDefTolExt>& GetDefTolExt() const { return m_aExt; }
    void SetDefTolExt(const std::vector<CComRandomDefTolExt>& aExt) { m_aExt = aExt; }
    bool IsDefTolExtCond() const { return !m_aExt.empty(); }

    // Expands the tolerance onto the N + 1 lines of the analysis range into `pTol`: the abort
    // upper line always, the abort lower line with `LowerUsed`, the alarm upper line with
    // `AlarmUsed`, the alarm lower line with both; every other band and flag of `pTol` is
    // cleared, so a reused record never keeps the limits of an earlier expansion (an observation
    // band of a derived record stays). The factors are multiplied line by line by `pRefLevel`
    // (over the shorter length) when given. `pBandIndex` (when given) receives for each line the
    // index of the band that set it, or −1. A band covers the lines from its lower to its upper
    // edge, clipped to the grid. False, with nothing handed over, for a null `pTol`, an unknown
    // code, or a band whose upper edge or a factor in use is 0 or whose edges are not numbers.
    bool GetTolData(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                    com_def::CComDefDataTol* pTol, const common::CDataArrayFloatT<double>* pRefLevel,
                    common::CDataArrayIntegerT<int64_t>* pBandIndex) const;

    // Version 1, the four flags, the alarm upper factor and width with `AlarmUsed`, the alarm
    // lower factor with both flags, the abort upper factor, the abort lower factor with
    // `LowerUsed`, the abort width, the band count (unsigned 64-bit), the bands. Values that are
    // not written read back as 0. Reading clears first and again on failure. False for a null
    // buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool LclWrite(common::CSerialData& serial);
    bool LclRead(common::CSerialData& serial);

    bool m_bAlarmUsed = false;
    bool m_bLowerUsed = false;
    bool m_bLowerDisable = false;
    bool m_bSymmetry = false;
    double m_dAlarmUpper = 0.0;
    double m_dAlarmLower = 0.0;
    double m_dAlarmWidth = 0.0;
    double m_dAbortUpper = 0.0;
    double m_dAbortLower = 0.0;
    double m_dAbortWidth = 0.0;
    std::vector<CComRandomDefTolExt> m_aExt;
};

// The run-time state of one watched tolerance: the amounts accumulated outside the alarm and
// abort bands and whether each has tripped. The random engine keeps one per channel.
class CComRandomOpeStatTol {
public:
    CComRandomOpeStatTol() = default;
    CComRandomOpeStatTol(const CComRandomOpeStatTol&) = default;
    // The source is left at the defaults.
    CComRandomOpeStatTol(CComRandomOpeStatTol&& src) noexcept;
    CComRandomOpeStatTol& operator=(const CComRandomOpeStatTol&) = default;
    CComRandomOpeStatTol& operator=(CComRandomOpeStatTol&& src) noexcept;
    virtual ~CComRandomOpeStatTol();

    bool operator==(const CComRandomOpeStatTol& other) const;
    bool operator!=(const CComRandomOpeStatTol& other) const { return !(*this == other); }

    void Clear();

    double GetOutAlarm() const { return m_dOutAlarm; }
    void SetOutAlarm(double d) { m_dOutAlarm = d; }
    bool GetAlarm() const { return m_bAlarm; }
    void SetAlarm(bool b) { m_bAlarm = b; }
    double GetOutAbort() const { return m_dOutAbort; }
    void SetOutAbort(double d) { m_dOutAbort = d; }
    bool GetAbort() const { return m_bAbort; }
    void SetAbort(bool b) { m_bAbort = b; }

    // Version 1, OutAlarm, Alarm (one byte), OutAbort, Abort (one byte). Reading clears first
    // and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dOutAlarm = 0.0;
    bool m_bAlarm = false;
    double m_dOutAbort = 0.0;
    bool m_bAbort = false;
};

}  // namespace j5_plus::com_random
