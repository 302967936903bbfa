#pragma once

#include "common/spec_edit_param.h"
#include "common/unit_ctrl.h"
#include "common/wave_edit_param.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::data_edit_log {

// The parameters of one logged edit. An entry of the log owns one object of the class its edit
// type names and reaches it through this base. A value of the derived class; copies are deep.
class CDataEditLogParam {
public:
    virtual ~CDataEditLogParam();
    // Back to the defaults.
    virtual void Clear() = 0;
    // Version 1, then the parameters; reading clears first and clears again on failure. False
    // for a null buffer.
    virtual bool Serialize(common::CSerialData* pSerial) = 0;

protected:
    CDataEditLogParam() = default;
    CDataEditLogParam(const CDataEditLogParam&) = default;
    CDataEditLogParam(CDataEditLogParam&&) noexcept = default;
    CDataEditLogParam& operator=(const CDataEditLogParam&) = default;
    CDataEditLogParam& operator=(CDataEditLogParam&&) noexcept = default;
};

// The shape that every parameter class but `CDataEditLogParamSpec` shares: one edit record
// and, for edits whose values carry a physical unit, that unit. A move leaves the source's
// record and unit at their defaults.
template <typename TRec>
class CDataEditLogParamRecT : public CDataEditLogParam {
public:
    CDataEditLogParamRecT() = default;
    CDataEditLogParamRecT(const CDataEditLogParamRecT&) = default;
    CDataEditLogParamRecT(CDataEditLogParamRecT&&) noexcept = default;
    CDataEditLogParamRecT& operator=(const CDataEditLogParamRecT&) = default;
    CDataEditLogParamRecT& operator=(CDataEditLogParamRecT&&) noexcept = default;
    ~CDataEditLogParamRecT() override;

    bool operator==(const CDataEditLogParamRecT& other) const;
    bool operator!=(const CDataEditLogParamRecT& other) const { return !(*this == other); }

    void Clear() override;
    bool Serialize(common::CSerialData* pSerial) override;

protected:
    TRec m_rec;
};

template <typename TRec>
class CDataEditLogParamRecUnitT : public CDataEditLogParamRecT<TRec> {
public:
    CDataEditLogParamRecUnitT() = default;
    CDataEditLogParamRecUnitT(const CDataEditLogParamRecUnitT&) = default;
    CDataEditLogParamRecUnitT(CDataEditLogParamRecUnitT&&) noexcept = default;
    CDataEditLogParamRecUnitT& operator=(const CDataEditLogParamRecUnitT&) = default;
    CDataEditLogParamRecUnitT& operator=(CDataEditLogParamRecUnitT&&) noexcept = default;
    ~CDataEditLogParamRecUnitT() override;

    // Records equal and units equal as units compare (the scale within a quantity aside).
    bool operator==(const CDataEditLogParamRecUnitT& other) const;
    bool operator!=(const CDataEditLogParamRecUnitT& other) const { return !(*this == other); }

    void Clear() override;
    // Version 1, the record's own form, the unit's own form.
    bool Serialize(common::CSerialData* pSerial) override;

    const common::CUnitCtrl& GetUnitData() const { return m_unit; }
    void SetUnitData(const common::CUnitCtrl& unit) { m_unit = unit; }

protected:
    common::CUnitCtrl m_unit;
};

extern template class CDataEditLogParamRecT<common::CSpecEditParamFilter>;
extern template class CDataEditLogParamRecT<common::CSpecEditParamLevel>;
extern template class CDataEditLogParamRecT<common::CSpecEditParamRms>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamCalc>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamDataPoint>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamFreq>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamClipping>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamFilter>;
extern template class CDataEditLogParamRecT<common::CWaveEditParamAddComp>;
extern template class CDataEditLogParamRecUnitT<common::CSpecEditParamLevel>;
extern template class CDataEditLogParamRecUnitT<common::CSpecEditParamRms>;
extern template class CDataEditLogParamRecUnitT<common::CWaveEditParamCalc>;
extern template class CDataEditLogParamRecUnitT<common::CWaveEditParamClipping>;
extern template class CDataEditLogParamRecUnitT<common::CWaveEditParamAddComp>;

// Swept-sine spectrum edits (types 101 to 103): the cut-off frequency (Hz) of a high-pass or
// low-pass filter, or the ratio of a level change.
class CDataEditLogParamSpec final : public CDataEditLogParam {
public:
    CDataEditLogParamSpec() = default;
    CDataEditLogParamSpec(const CDataEditLogParamSpec&) = default;
    CDataEditLogParamSpec(CDataEditLogParamSpec&& src) noexcept;
    CDataEditLogParamSpec& operator=(const CDataEditLogParamSpec&) = default;
    CDataEditLogParamSpec& operator=(CDataEditLogParamSpec&& src) noexcept;
    ~CDataEditLogParamSpec() override;

    bool operator==(const CDataEditLogParamSpec& other) const;
    bool operator!=(const CDataEditLogParamSpec& other) const { return !(*this == other); }

    void Clear() override { m_dValue = 0.0; }
    // Version 1, the value.
    bool Serialize(common::CSerialData* pSerial) override;

    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }

private:
    double m_dValue = 0.0;
};

// PSD high-pass or low-pass filter (types 201, 202).
class CDataEditLogParamPsdFilter final : public CDataEditLogParamRecT<common::CSpecEditParamFilter> {
public:
    CDataEditLogParamPsdFilter() = default;
    CDataEditLogParamPsdFilter(const CDataEditLogParamPsdFilter&) = default;
    CDataEditLogParamPsdFilter(CDataEditLogParamPsdFilter&&) noexcept = default;
    CDataEditLogParamPsdFilter& operator=(const CDataEditLogParamPsdFilter&) = default;
    CDataEditLogParamPsdFilter& operator=(CDataEditLogParamPsdFilter&&) noexcept = default;
    ~CDataEditLogParamPsdFilter() override;
    const common::CSpecEditParamFilter& GetParamFilter() const { return m_rec; }
    void SetParamFilter(const common::CSpecEditParamFilter& rec) { m_rec = rec; }
};

// PSD level change (type 203), with the unit of its PSD values.
class CDataEditLogParamPsdLevel final : public CDataEditLogParamRecUnitT<common::CSpecEditParamLevel> {
public:
    CDataEditLogParamPsdLevel() = default;
    CDataEditLogParamPsdLevel(const CDataEditLogParamPsdLevel&) = default;
    CDataEditLogParamPsdLevel(CDataEditLogParamPsdLevel&&) noexcept = default;
    CDataEditLogParamPsdLevel& operator=(const CDataEditLogParamPsdLevel&) = default;
    CDataEditLogParamPsdLevel& operator=(CDataEditLogParamPsdLevel&&) noexcept = default;
    ~CDataEditLogParamPsdLevel() override;
    const common::CSpecEditParamLevel& GetParamLevel() const { return m_rec; }
    void SetParamLevel(const common::CSpecEditParamLevel& rec) { m_rec = rec; }
};

// PSD rms change (type 204), with the unit of its rms value.
class CDataEditLogParamPsdRms final : public CDataEditLogParamRecUnitT<common::CSpecEditParamRms> {
public:
    CDataEditLogParamPsdRms() = default;
    CDataEditLogParamPsdRms(const CDataEditLogParamPsdRms&) = default;
    CDataEditLogParamPsdRms(CDataEditLogParamPsdRms&&) noexcept = default;
    CDataEditLogParamPsdRms& operator=(const CDataEditLogParamPsdRms&) = default;
    CDataEditLogParamPsdRms& operator=(CDataEditLogParamPsdRms&&) noexcept = default;
    ~CDataEditLogParamPsdRms() override;
    const common::CSpecEditParamRms& GetParamRms() const { return m_rec; }
    void SetParamRms(const common::CSpecEditParamRms& rec) { m_rec = rec; }
};

// Waveform calculation with a constant (type 301), with the unit of the constant.
class CDataEditLogParamWaveCalc final : public CDataEditLogParamRecUnitT<common::CWaveEditParamCalc> {
public:
    CDataEditLogParamWaveCalc() = default;
    CDataEditLogParamWaveCalc(const CDataEditLogParamWaveCalc&) = default;
    CDataEditLogParamWaveCalc(CDataEditLogParamWaveCalc&&) noexcept = default;
    CDataEditLogParamWaveCalc& operator=(const CDataEditLogParamWaveCalc&) = default;
    CDataEditLogParamWaveCalc& operator=(CDataEditLogParamWaveCalc&&) noexcept = default;
    ~CDataEditLogParamWaveCalc() override;
    const common::CWaveEditParamCalc& GetParamCalc() const { return m_rec; }
    void SetParamCalc(const common::CWaveEditParamCalc& rec) { m_rec = rec; }
};

// Waveform number of points, cut or extraction (type 302).
class CDataEditLogParamWaveDataPoint final : public CDataEditLogParamRecT<common::CWaveEditParamDataPoint> {
public:
    CDataEditLogParamWaveDataPoint() = default;
    CDataEditLogParamWaveDataPoint(const CDataEditLogParamWaveDataPoint&) = default;
    CDataEditLogParamWaveDataPoint(CDataEditLogParamWaveDataPoint&&) noexcept = default;
    CDataEditLogParamWaveDataPoint& operator=(const CDataEditLogParamWaveDataPoint&) = default;
    CDataEditLogParamWaveDataPoint& operator=(CDataEditLogParamWaveDataPoint&&) noexcept = default;
    ~CDataEditLogParamWaveDataPoint() override;
    const common::CWaveEditParamDataPoint& GetParamDataPoint() const { return m_rec; }
    void SetParamDataPoint(const common::CWaveEditParamDataPoint& rec) { m_rec = rec; }
};

// Waveform sampling-frequency change (type 303).
class CDataEditLogParamWaveFreq final : public CDataEditLogParamRecT<common::CWaveEditParamFreq> {
public:
    CDataEditLogParamWaveFreq() = default;
    CDataEditLogParamWaveFreq(const CDataEditLogParamWaveFreq&) = default;
    CDataEditLogParamWaveFreq(CDataEditLogParamWaveFreq&&) noexcept = default;
    CDataEditLogParamWaveFreq& operator=(const CDataEditLogParamWaveFreq&) = default;
    CDataEditLogParamWaveFreq& operator=(CDataEditLogParamWaveFreq&&) noexcept = default;
    ~CDataEditLogParamWaveFreq() override;
    const common::CWaveEditParamFreq& GetParamFreq() const { return m_rec; }
    void SetParamFreq(const common::CWaveEditParamFreq& rec) { m_rec = rec; }
};

// Waveform start and end treatment (type 304), with the unit of its levels.
class CDataEditLogParamWaveClipping final : public CDataEditLogParamRecUnitT<common::CWaveEditParamClipping> {
public:
    CDataEditLogParamWaveClipping() = default;
    CDataEditLogParamWaveClipping(const CDataEditLogParamWaveClipping&) = default;
    CDataEditLogParamWaveClipping(CDataEditLogParamWaveClipping&&) noexcept = default;
    CDataEditLogParamWaveClipping& operator=(const CDataEditLogParamWaveClipping&) = default;
    CDataEditLogParamWaveClipping& operator=(CDataEditLogParamWaveClipping&&) noexcept = default;
    ~CDataEditLogParamWaveClipping() override;
    const common::CWaveEditParamClipping& GetParamClipping() const { return m_rec; }
    void SetParamClipping(const common::CWaveEditParamClipping& rec) { m_rec = rec; }
};

// Waveform filtering (type 305).
class CDataEditLogParamWaveFilter final : public CDataEditLogParamRecT<common::CWaveEditParamFilter> {
public:
    CDataEditLogParamWaveFilter() = default;
    CDataEditLogParamWaveFilter(const CDataEditLogParamWaveFilter&) = default;
    CDataEditLogParamWaveFilter(CDataEditLogParamWaveFilter&&) noexcept = default;
    CDataEditLogParamWaveFilter& operator=(const CDataEditLogParamWaveFilter&) = default;
    CDataEditLogParamWaveFilter& operator=(CDataEditLogParamWaveFilter&&) noexcept = default;
    ~CDataEditLogParamWaveFilter() override;
    const common::CWaveEditParamFilter& GetParamFilter() const { return m_rec; }
    void SetParamFilter(const common::CWaveEditParamFilter& rec) { m_rec = rec; }
};

// Waveform compensation wave (type 306), with the unit of its level.
class CDataEditLogParamWaveAddComp final : public CDataEditLogParamRecUnitT<common::CWaveEditParamAddComp> {
public:
    CDataEditLogParamWaveAddComp() = default;
    CDataEditLogParamWaveAddComp(const CDataEditLogParamWaveAddComp&) = default;
    CDataEditLogParamWaveAddComp(CDataEditLogParamWaveAddComp&&) noexcept = default;
    CDataEditLogParamWaveAddComp& operator=(const CDataEditLogParamWaveAddComp&) = default;
    CDataEditLogParamWaveAddComp& operator=(CDataEditLogParamWaveAddComp&&) noexcept = default;
    ~CDataEditLogParamWaveAddComp() override;
    const common::CWaveEditParamAddComp& GetParamAddComp() const { return m_rec; }
    void SetParamAddComp(const common::CWaveEditParamAddComp& rec) { m_rec = rec; }
};

}  // namespace j5_plus::data_edit_log
