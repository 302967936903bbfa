#pragma once

#include "com_def/comdef_system_const.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/unit_ctrl.h"
#include "data_edit_log/data_edit_log.h"

#include <string>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_random {

// A reference PSD taken from a measured PSD: its table of frequencies (Hz, rising) and levels,
// the file it came from and the edits made to it. On the line grid it is interpolated on
// log-log axes between its table points and 0 outside them. A plain value used by one thread
// at a time.
class CComRandomDefPsdMeasPsd {
public:
    CComRandomDefPsdMeasPsd() = default;
    CComRandomDefPsdMeasPsd(const CComRandomDefPsdMeasPsd&) = default;
    // The source loses its tables, path and log.
    CComRandomDefPsdMeasPsd(CComRandomDefPsdMeasPsd&& src) noexcept;
    CComRandomDefPsdMeasPsd& operator=(const CComRandomDefPsdMeasPsd& src);
    CComRandomDefPsdMeasPsd& operator=(CComRandomDefPsdMeasPsd&& src) noexcept;
    virtual ~CComRandomDefPsdMeasPsd();

    // Tables element by element (a NaN equals nothing), paths byte for byte, logs entry by entry.
    bool operator==(const CComRandomDefPsdMeasPsd& other) const;
    bool operator!=(const CComRandomDefPsdMeasPsd& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetFreqTbl() const { return m_aFreqTbl; }
    void SetFreqTbl(const common::CDataArrayFloatT<double>& a) { m_aFreqTbl = a; }
    const common::CDataArrayFloatT<double>& GetLevelTbl() const { return m_aLevelTbl; }
    void SetLevelTbl(const common::CDataArrayFloatT<double>& a) { m_aLevelTbl = a; }
    const std::string& GetMeasPsdPath() const { return m_strMeasPsdPath; }
    void SetMeasPsdPath(const std::string& str) { m_strMeasPsdPath = str; }
    const data_edit_log::CDataEditLog& GetDataEditLog() const { return m_dataEditLog; }
    void SetDataEditLog(const data_edit_log::CDataEditLog& log) { m_dataEditLog = log; }

    // The first and last table frequency (Hz), each written when not null; false for an empty
    // table.
    bool GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const;
    // The reference on the analysis line grid, as a breakpoint profile of the table points
    // would give it. False (outputs untouched) when the two tables differ in length, and
    // wherever the breakpoint profile fails.
    bool GetDataArray(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                      common::CDataArrayFloatT<double>* pFreq,
                      common::CDataArrayFloatT<double>* pLevel) const;

    // Version 1, the frequency table, the level table, the path, the log. Reading clears first
    // and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aFreqTbl;
    common::CDataArrayFloatT<double> m_aLevelTbl;
    std::string m_strMeasPsdPath;
    data_edit_log::CDataEditLog m_dataEditLog;
};

// A reference PSD derived from a measured waveform: the PSD table the PC side computed, the
// waveform itself with its sampling rate, unit and statistics, its file and the edits made to
// it. The PSD log index is carried, never interpreted. A plain value used by one thread at a
// time.
class CComRandomDefPsdMeasWave {
public:
    using UNIT_CODE = common::CUnitCtrl::UNIT_CODE;

    CComRandomDefPsdMeasWave() = default;
    CComRandomDefPsdMeasWave(const CComRandomDefPsdMeasWave&) = default;
    // The source is left at the defaults.
    CComRandomDefPsdMeasWave(CComRandomDefPsdMeasWave&& src) noexcept;
    CComRandomDefPsdMeasWave& operator=(const CComRandomDefPsdMeasWave& src);
    CComRandomDefPsdMeasWave& operator=(CComRandomDefPsdMeasWave&& src) noexcept;
    virtual ~CComRandomDefPsdMeasWave();

    bool operator==(const CComRandomDefPsdMeasWave& other) const;
    bool operator!=(const CComRandomDefPsdMeasWave& other) const { return !(*this == other); }

    void Clear();

    const common::CDataArrayFloatT<double>& GetFreqTbl() const { return m_aFreqTbl; }
    void SetFreqTbl(const common::CDataArrayFloatT<double>& a) { m_aFreqTbl = a; }
    const common::CDataArrayFloatT<double>& GetLevelTbl() const { return m_aLevelTbl; }
    void SetLevelTbl(const common::CDataArrayFloatT<double>& a) { m_aLevelTbl = a; }
    double GetWaveFsamp() const { return m_dWaveFsamp; }
    void SetWaveFsamp(double d) { m_dWaveFsamp = d; }
    UNIT_CODE GetUnitWave() const { return m_eUnitWave; }
    void SetUnitWave(UNIT_CODE e) { m_eUnitWave = e; }
    double GetWaveKurtosis() const { return m_dWaveKurtosis; }
    void SetWaveKurtosis(double d) { m_dWaveKurtosis = d; }
    double GetWaveSkewness() const { return m_dWaveSkewness; }
    void SetWaveSkewness(double d) { m_dWaveSkewness = d; }
    const common::CDataArrayFloatT<double>& GetWaveData() const { return m_aWaveData; }
    void SetWaveData(const common::CDataArrayFloatT<double>& a) { m_aWaveData = a; }
    const std::string& GetMeasWavePath() const { return m_strMeasWavePath; }
    void SetMeasWavePath(const std::string& str) { m_strMeasWavePath = str; }
    const data_edit_log::CDataEditLog& GetDataEditLog() const { return m_dataEditLog; }
    void SetDataEditLog(const data_edit_log::CDataEditLog& log) { m_dataEditLog = log; }
    const common::CDataArrayIntegerT<uint32_t>& GetPsdLogIndex() const { return m_aPsdLogIndex; }
    void SetPsdLogIndex(const common::CDataArrayIntegerT<uint32_t>& a) { m_aPsdLogIndex = a; }

    // As for a measured PSD.
    bool GetFreqRange(double* pdFreqLow, double* pdFreqHigh) const;
    bool GetDataArray(com_def::comdefsystemconst::FMAX eFmax, com_def::comdefsystemconst::NLINE eNline,
                      common::CDataArrayFloatT<double>* pFreq,
                      common::CDataArrayFloatT<double>* pLevel) const;

    // Version 1, the two tables, the sampling rate, the unit (sign-extended 64-bit), kurtosis,
    // skewness, the waveform, the path, the log, the PSD log index. Reading clears first and
    // again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    common::CDataArrayFloatT<double> m_aFreqTbl;
    common::CDataArrayFloatT<double> m_aLevelTbl;
    double m_dWaveFsamp = 0.0;
    UNIT_CODE m_eUnitWave = common::CUnitCtrl::UNIT_CODE_NONE;
    double m_dWaveKurtosis = 0.0;
    double m_dWaveSkewness = 0.0;
    common::CDataArrayFloatT<double> m_aWaveData;
    std::string m_strMeasWavePath;
    data_edit_log::CDataEditLog m_dataEditLog;
    common::CDataArrayIntegerT<uint32_t> m_aPsdLogIndex;
};

}  // namespace j5_plus::com_random
