#pragma once

#include "com_def/comdef_system_const.h"
#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_tol.h"
#include "com_random/comrandom_def_const.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The reference of a random test: the PSD profile the control follows, its tolerance bands,
// and six alarm and abort limits on the overall rms of the control signal (relative ones as
// factors of the reference rms, absolute ones in the control unit). A disabled limit holds 0.
// A plain value used by one thread at a time.
class CRandomDefRef {
public:
    using FMAX = com_def::comdefsystemconst::FMAX;
    using NLINE = com_def::comdefsystemconst::NLINE;
    using HPF_TYPE = com_random::comrandom_def_const::HPF_TYPE;

    CRandomDefRef() = default;
    CRandomDefRef(const CRandomDefRef&) = default;
    // The source's limits and flags are left 0 and its profile and tolerance moved out.
    CRandomDefRef(CRandomDefRef&& src) noexcept;
    CRandomDefRef& operator=(const CRandomDefRef& src);
    CRandomDefRef& operator=(CRandomDefRef&& src) noexcept;
    virtual ~CRandomDefRef();

    // Every field and both parts, absent ones included; doubles exactly.
    bool operator==(const CRandomDefRef& other) const;
    bool operator!=(const CRandomDefRef& other) const { return !(*this == other); }

    void Clear();

    // Each limit setter stores the flag first; disabled stores 0; enabled refuses exactly 0
    // (false, the old value kept).
    bool GetAlarmRelUEnable() const { return m_bAlarmRelUEnable; }
    double GetAlarmRelU() const { return m_dAlarmRelU; }
    bool SetAlarmRelU(bool bEnable, double dValue);
    bool GetAlarmRelLEnable() const { return m_bAlarmRelLEnable; }
    double GetAlarmRelL() const { return m_dAlarmRelL; }
    bool SetAlarmRelL(bool bEnable, double dValue);
    bool GetAlarmAbsRmsEnable() const { return m_bAlarmAbsRmsEnable; }
    double GetAlarmAbsRms() const { return m_dAlarmAbsRms; }
    bool SetAlarmAbsRms(bool bEnable, double dValue);
    bool GetAbortRelUEnable() const { return m_bAbortRelUEnable; }
    double GetAbortRelU() const { return m_dAbortRelU; }
    bool SetAbortRelU(bool bEnable, double dValue);
    bool GetAbortRelLEnable() const { return m_bAbortRelLEnable; }
    double GetAbortRelL() const { return m_dAbortRelL; }
    bool SetAbortRelL(bool bEnable, double dValue);
    bool GetAbortAbsRmsEnable() const { return m_bAbortAbsRmsEnable; }
    double GetAbortAbsRms() const { return m_dAbortAbsRms; }
    bool SetAbortAbsRms(bool bEnable, double dValue);

    bool GetDefPsdDef() const { return m_bDefPsdDef; }
    const com_random::CComRandomDefPsd& GetDefPsd() const { return m_defPsd; }
    // Copies the profile in and marks it present; only `Clear()` drops it.
    void SetDefPsd(const com_random::CComRandomDefPsd& psd);
    bool GetDefTolDef() const { return m_bDefTolDef; }
    const com_random::CComRandomDefTol& GetDefTol() const { return m_defTol; }
    void SetDefTol(const com_random::CComRandomDefTol& tol);

    // The profile's frequency range; false without a profile.
    bool GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const;
    // First and last line of the grid of the two codes where the profile is not 0. False,
    // nothing written, for a null pointer, a profile that cannot be sampled or holds no such
    // line. Looks at the profile whatever its flag.
    bool GetDataBegAndEndIndex(FMAX eFmax, NLINE eNline, uint64_t* pui64Beg, uint64_t* pui64End) const;
    // The reference rms over the line grid (line 0 left out) as the drive high-pass filter of
    // that type and cut-off lets it through; 0.0 without a profile or when it cannot be
    // sampled.
    double GetMaxRefRms(FMAX eFmax, NLINE eNline, HPF_TYPE eHpfType, double dHpfCutoff) const;

    // Version 1, each limit as its flag and (while enabled) its value, then the profile and the
    // tolerance as optional parts. Reading clears first and again on failure. False for a null
    // buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool m_bAlarmRelUEnable = false;
    double m_dAlarmRelU = 0.0;
    bool m_bAlarmRelLEnable = false;
    double m_dAlarmRelL = 0.0;
    bool m_bAlarmAbsRmsEnable = false;
    double m_dAlarmAbsRms = 0.0;
    bool m_bAbortRelUEnable = false;
    double m_dAbortRelU = 0.0;
    bool m_bAbortRelLEnable = false;
    double m_dAbortRelL = 0.0;
    bool m_bAbortAbsRmsEnable = false;
    double m_dAbortAbsRms = 0.0;
    bool m_bDefPsdDef = false;
    com_random::CComRandomDefPsd m_defPsd;
    bool m_bDefTolDef = false;
    com_random::CComRandomDefTol m_defTol;
};

}  // namespace j5_plus::random
