#pragma once

namespace j5_plus::common {

class CSerialData;

// Parameters of the edits of a reference spectrum (a random PSD or a swept-sine spectrum),
// kept with the data-edit log so that the history of the data can be shown. They hold values
// only: they perform no edit and check no range. Plain values, one thread at a time.
//
// Every record's `Serialize` writes an unsigned 32-bit version (1) and its fields; reading
// clears the record first, accepts any version, and clears it again on failure. False for a
// null buffer. Equality compares every field exactly (a NaN equals nothing). A moved-from
// record is left in its default state.

// High-pass or low-pass filtering of a spectrum.
class CSpecEditParamFilter {
public:
    CSpecEditParamFilter() = default;
    CSpecEditParamFilter(const CSpecEditParamFilter& src) = default;
    CSpecEditParamFilter(CSpecEditParamFilter&& src) noexcept;
    CSpecEditParamFilter& operator=(const CSpecEditParamFilter& src) = default;
    CSpecEditParamFilter& operator=(CSpecEditParamFilter&& src) noexcept;
    virtual ~CSpecEditParamFilter();

    bool operator==(const CSpecEditParamFilter& other) const;
    bool operator!=(const CSpecEditParamFilter& other) const { return !(*this == other); }

    void Clear();

    double GetFc() const { return m_dFc; }
    void SetFc(double dFc) { m_dFc = dFc; }
    bool GetSlope() const { return m_bSlope; }
    double GetSlopeVal() const { return m_dSlopeVal; }
    // The slope in dB/octave when `bSlope`; without a slope the value becomes 0.
    void SetSlope(bool bSlope, double dSlopeVal);

    // Cut-off frequency, slope flag, slope value.
    bool Serialize(CSerialData* pSerial);

private:
    double m_dFc = 0.0;
    bool m_bSlope = false;
    double m_dSlopeVal = 0.0;
};

// Level change of a spectrum over a frequency region.
class CSpecEditParamLevel {
public:
    CSpecEditParamLevel() = default;
    CSpecEditParamLevel(const CSpecEditParamLevel& src) = default;
    CSpecEditParamLevel(CSpecEditParamLevel&& src) noexcept;
    CSpecEditParamLevel& operator=(const CSpecEditParamLevel& src) = default;
    CSpecEditParamLevel& operator=(CSpecEditParamLevel&& src) noexcept;
    virtual ~CSpecEditParamLevel();

    bool operator==(const CSpecEditParamLevel& other) const;
    bool operator!=(const CSpecEditParamLevel& other) const { return !(*this == other); }

    void Clear();

    double GetBegFreq() const { return m_dBegFreq; }
    void SetBegFreq(double dBegFreq) { m_dBegFreq = dBegFreq; }
    double GetEndFreq() const { return m_dEndFreq; }
    void SetEndFreq(double dEndFreq) { m_dEndFreq = dEndFreq; }
    // True: the value is a ratio to the present level; false: an absolute PSD value.
    bool GetRatio() const { return m_bRatio; }
    void SetRatio(bool bRatio) { m_bRatio = bRatio; }
    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }
    bool GetSlope() const { return m_bSlope; }
    double GetSlopeVal() const { return m_dSlopeVal; }
    // The slope in dB/octave when `bSlope`; without a slope the value becomes 0.
    void SetSlope(bool bSlope, double dSlopeVal);

    // Begin and end frequency, ratio flag, value, slope flag, and the slope value only when
    // the flag is set.
    bool Serialize(CSerialData* pSerial);

private:
    double m_dBegFreq = 0.0;
    double m_dEndFreq = 0.0;
    bool m_bRatio = false;
    double m_dValue = 0.0;
    bool m_bSlope = false;
    double m_dSlopeVal = 0.0;
};

// Change of a spectrum's rms value.
class CSpecEditParamRms {
public:
    CSpecEditParamRms() = default;
    CSpecEditParamRms(const CSpecEditParamRms& src) = default;
    CSpecEditParamRms(CSpecEditParamRms&& src) noexcept;
    CSpecEditParamRms& operator=(const CSpecEditParamRms& src) = default;
    CSpecEditParamRms& operator=(CSpecEditParamRms&& src) noexcept;
    virtual ~CSpecEditParamRms();

    bool operator==(const CSpecEditParamRms& other) const;
    bool operator!=(const CSpecEditParamRms& other) const { return !(*this == other); }

    void Clear();

    // True: the value is a ratio; false: the new rms value.
    bool GetRatio() const { return m_bRatio; }
    void SetRatio(bool bRatio) { m_bRatio = bRatio; }
    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }

    // Ratio flag, value.
    bool Serialize(CSerialData* pSerial);

private:
    bool m_bRatio = false;
    double m_dValue = 0.0;
};

}  // namespace j5_plus::common
