#pragma once

#include "com_sine/com_sine_def_prof.h"
#include "com_sine/com_sine_def_tol.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_sine {

// One input channel's own reference profile and tolerance in a sine-family definition, and
// whether the channel is a limit channel. A part whose present flag is clear does not count:
// assignment does not copy it, equality does not compare it and the wire form leaves it out.
// A plain value used by one thread at a time.
class CComSineDefInpChProf {
public:
    CComSineDefInpChProf() = default;
    // Copies both parts whatever their flags.
    CComSineDefInpChProf(const CComSineDefInpChProf&) = default;
    // The source's three flags become false and its parts empty.
    CComSineDefInpChProf(CComSineDefInpChProf&& src) noexcept;
    CComSineDefInpChProf& operator=(const CComSineDefInpChProf& src);
    CComSineDefInpChProf& operator=(CComSineDefInpChProf&& src) noexcept;
    virtual ~CComSineDefInpChProf();

    bool operator==(const CComSineDefInpChProf& other) const;
    bool operator!=(const CComSineDefInpChProf& other) const { return !(*this == other); }

    void Clear();

    // Version 1, limit flag, profile flag, the profile when present, tolerance flag, the
    // tolerance when present. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    // The channel's profile limits the drive for this channel.
    bool GetLimit() const { return m_bLimit; }
    void SetLimit(bool bVal) { m_bLimit = bVal; }
    bool GetDefProfEnable() const { return m_bDefProfEnable; }
    const CComSineDefProf& GetDefProf() const { return m_defProf; }
    // Copies the profile in and marks it present.
    void SetDefProf(const CComSineDefProf& prof);
    // Marks the profile absent and empties it.
    void ReleaseDefProf();
    bool GetDefTolEnable() const { return m_bDefTolEnable; }
    const CComSineDefTol& GetDefTol() const { return m_defTol; }
    void SetDefTol(const CComSineDefTol& tol);
    void ReleaseDefTol();

    // The profile's `GetMaxMinFreq`, present or not.
    void GetMaxMinFreq(double* pdFreqLow, double* pdFreqHigh) const;

private:
    [[nodiscard]] bool LclWrite(common::CSerialData& serial);
    [[nodiscard]] bool LclRead(common::CSerialData& serial);

    bool m_bLimit = false;
    bool m_bDefProfEnable = false;
    CComSineDefProf m_defProf;
    bool m_bDefTolEnable = false;
    CComSineDefTol m_defTol;
};

}  // namespace j5_plus::com_sine
