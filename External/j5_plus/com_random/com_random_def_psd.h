#pragma once

#include "com_random/com_random_def_psd_bp.h"
#include "com_random/com_random_def_psd_meas.h"
#include "com_random/comrandom_def_const.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_random {

// A random-family reference PSD: breakpoints, a measured PSD or a measured waveform, and the
// type that says which one counts. All three are always present; the setters keep the two
// that do not count empty. A plain value used by one thread at a time.
class CComRandomDefPsd {
public:
    enum PSD_TYPE : int32_t {
        PSD_TYPE_NONE = 0,
        PSD_TYPE_BP = 1,
        PSD_TYPE_MEAS_PSD = 2,
        PSD_TYPE_MEAS_WAVE = 3,
    };

    CComRandomDefPsd() = default;
    CComRandomDefPsd(const CComRandomDefPsd&) = default;
    // The source is left with type 0 and three empty kinds.
    CComRandomDefPsd(CComRandomDefPsd&& src) noexcept;
    CComRandomDefPsd& operator=(const CComRandomDefPsd& src);
    CComRandomDefPsd& operator=(CComRandomDefPsd&& src) noexcept;
    virtual ~CComRandomDefPsd();

    // The same type and all three kinds equal, whatever the type.
    bool operator==(const CComRandomDefPsd& other) const;
    bool operator!=(const CComRandomDefPsd& other) const { return !(*this == other); }

    void Clear();

    PSD_TYPE GetPsdType() const { return m_ePsdType; }
    const CComRandomDefPsdBp& GetDefPsdBp() const { return m_defPsdBp; }
    const CComRandomDefPsdMeasPsd& GetDefPsdMeasPsd() const { return m_defPsdMeasPsd; }
    const CComRandomDefPsdMeasWave& GetDefPsdMeasWave() const { return m_defPsdMeasWave; }
    // Each empties all three kinds, sets its type and copies the kind in.
    void SetDefPsdBp(const CComRandomDefPsdBp& bp);
    void SetDefPsdMeasPsd(const CComRandomDefPsdMeasPsd& meas);
    void SetDefPsdMeasWave(const CComRandomDefPsdMeasWave& meas);

    // The selected kind's levels on the analysis line grid; false for type 0 or an unknown type.
    bool GetDataArray(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                      common::CDataArrayFloatT<double>* pFreq,
                      common::CDataArrayFloatT<double>* pLevel) const;
    // The selected kind's frequency range; false for type 0 or an unknown type.
    bool GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const;
    // The first and last line whose level is not 0 (a NaN counts as not 0). False, nothing
    // written, for a null output, no reference, fewer than two lines or no such line.
    bool GetDataBegAndEndIndex(com_def::comdefsystemconst::FMAX eFmax,
                               com_def::comdefsystemconst::NLINE eNline, uint64_t* pui64Beg,
                               uint64_t* pui64End) const;
    // The reference's rms values as `comrandom_def_const::GetRms` gives them, with the lowest
    // profile frequency of a breakpoint reference (0 Hz for the measured kinds); 0 on failure.
    double GetRms(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                  comrandom_def_const::HPF_TYPE eHpfType, double dFcFixed, bool bAcc, double* pdVelRms,
                  double* pdDispRms) const;

    // Version 1, the type (sign-extended 64-bit), then the three kinds whatever the type.
    // Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    PSD_TYPE m_ePsdType = PSD_TYPE_NONE;
    CComRandomDefPsdBp m_defPsdBp;
    CComRandomDefPsdMeasPsd m_defPsdMeasPsd;
    CComRandomDefPsdMeasWave m_defPsdMeasWave;
};

}  // namespace j5_plus::com_random
