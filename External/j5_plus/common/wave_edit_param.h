#pragma once

#include "common/mat_edit.h"

#include <cstdint>

namespace j5_plus::common {

class CSerialData;

// Parameters of the edits of a measured reference waveform, kept with the data-edit log so
// that the history of the data can be shown. They hold values only: they perform no edit and
// check no range. Plain values, one thread at a time.
//
// Every record's `Serialize` writes an unsigned 32-bit version (1) and its fields, the
// enumerations as 64-bit values; reading clears the record first, accepts any version, and
// clears it again on failure. False for a null buffer. Records with a type write and read
// only the fields of their type; a type they do not know (the default 0 included) cannot be
// written (false once the fields before the typed part are written) and fails a read.
// Equality compares every field exactly (a NaN equals nothing). A moved-from record is left
// in its default state.

// Arithmetic with a constant on a waveform region or at one position.
class CWaveEditParamCalc {
public:
    enum ASSIGN_TYPE : int32_t {
        ASSIGN_REGION = 1,
        ASSIGN_POSITION = 2,
    };

    CWaveEditParamCalc() = default;
    CWaveEditParamCalc(const CWaveEditParamCalc& src) = default;
    CWaveEditParamCalc(CWaveEditParamCalc&& src) noexcept;
    CWaveEditParamCalc& operator=(const CWaveEditParamCalc& src) = default;
    CWaveEditParamCalc& operator=(CWaveEditParamCalc&& src) noexcept;
    virtual ~CWaveEditParamCalc();

    bool operator==(const CWaveEditParamCalc& other) const;
    bool operator!=(const CWaveEditParamCalc& other) const { return !(*this == other); }

    void Clear();

    CMatEdit::CALC_MODE GetCalcMode() const { return m_eCalcMode; }
    void SetCalcMode(CMatEdit::CALC_MODE eCalcMode) { m_eCalcMode = eCalcMode; }
    ASSIGN_TYPE GetAssignType() const { return m_eAssignType; }
    void SetAssignType(ASSIGN_TYPE eAssignType) { m_eAssignType = eAssignType; }
    double GetValue() const { return m_dValue; }
    void SetValue(double dValue) { m_dValue = dValue; }
    // Start of the region, or the position.
    double GetRegionBeg() const { return m_dRegionBeg; }
    void SetRegionBeg(double dRegionBeg) { m_dRegionBeg = dRegionBeg; }
    double GetRegionEnd() const { return m_dRegionEnd; }
    void SetRegionEnd(double dRegionEnd) { m_dRegionEnd = dRegionEnd; }

    // Calculation, assignment, value, region begin, region end.
    bool Serialize(CSerialData* pSerial);

private:
    CMatEdit::CALC_MODE m_eCalcMode = static_cast<CMatEdit::CALC_MODE>(0);
    ASSIGN_TYPE m_eAssignType = static_cast<ASSIGN_TYPE>(0);
    double m_dValue = 0.0;
    double m_dRegionBeg = 0.0;
    double m_dRegionEnd = 0.0;
};

// Change of a waveform's number of points, or cutting out or extracting a region.
class CWaveEditParamDataPoint {
public:
    enum CHANGE_TYPE : int32_t {
        CHANGE_NSAMP = 1,    // new number of points, data placed by the data position
        CHANGE_CUT = 2,      // the data inside the region is cut out
        CHANGE_EXTRACT = 3,  // only the data inside the region is kept
    };

    CWaveEditParamDataPoint() = default;
    CWaveEditParamDataPoint(const CWaveEditParamDataPoint& src) = default;
    CWaveEditParamDataPoint(CWaveEditParamDataPoint&& src) noexcept;
    CWaveEditParamDataPoint& operator=(const CWaveEditParamDataPoint& src) = default;
    CWaveEditParamDataPoint& operator=(CWaveEditParamDataPoint&& src) noexcept;
    virtual ~CWaveEditParamDataPoint();

    bool operator==(const CWaveEditParamDataPoint& other) const;
    bool operator!=(const CWaveEditParamDataPoint& other) const { return !(*this == other); }

    void Clear();

    CHANGE_TYPE GetChangeType() const { return m_eChangeType; }
    void SetChangeType(CHANGE_TYPE eChangeType) { m_eChangeType = eChangeType; }
    CMatEdit::DATA_POS GetDataPos() const { return m_eDataPos; }
    void SetDataPos(CMatEdit::DATA_POS eDataPos) { m_eDataPos = eDataPos; }
    uint32_t GetNewNsamp() const { return m_ui32NewNsamp; }
    void SetNewNsamp(uint32_t ui32NewNsamp) { m_ui32NewNsamp = ui32NewNsamp; }
    double GetRegionBeg() const { return m_dRegionBeg; }
    void SetRegionBeg(double dRegionBeg) { m_dRegionBeg = dRegionBeg; }
    double GetRegionEnd() const { return m_dRegionEnd; }
    void SetRegionEnd(double dRegionEnd) { m_dRegionEnd = dRegionEnd; }

    // Change type; type 1: data position, new number of points; types 2 and 3: region
    // begin, region end.
    bool Serialize(CSerialData* pSerial);

private:
    CHANGE_TYPE m_eChangeType = static_cast<CHANGE_TYPE>(0);
    CMatEdit::DATA_POS m_eDataPos = static_cast<CMatEdit::DATA_POS>(0);
    uint32_t m_ui32NewNsamp = 0;
    double m_dRegionBeg = 0.0;
    double m_dRegionEnd = 0.0;
};

// Change of a waveform's sampling frequency.
class CWaveEditParamFreq {
public:
    CWaveEditParamFreq() = default;
    CWaveEditParamFreq(const CWaveEditParamFreq& src) = default;
    CWaveEditParamFreq(CWaveEditParamFreq&& src) noexcept;
    CWaveEditParamFreq& operator=(const CWaveEditParamFreq& src) = default;
    CWaveEditParamFreq& operator=(CWaveEditParamFreq&& src) noexcept;
    virtual ~CWaveEditParamFreq();

    bool operator==(const CWaveEditParamFreq& other) const;
    bool operator!=(const CWaveEditParamFreq& other) const { return !(*this == other); }

    void Clear();

    double GetNewFsamp() const { return m_dNewFsamp; }
    void SetNewFsamp(double dNewFsamp) { m_dNewFsamp = dNewFsamp; }
    // Factor by which the signal's frequencies are converted.
    double GetSignalFreqRat() const { return m_dSignalFreqRat; }
    void SetSignalFreqRat(double dSignalFreqRat) { m_dSignalFreqRat = dSignalFreqRat; }
    bool GetFilter() const { return m_bFilter; }
    void SetFilter(bool bFilter) { m_bFilter = bFilter; }

    // New sampling frequency, signal frequency ratio, filter flag.
    bool Serialize(CSerialData* pSerial);

private:
    double m_dNewFsamp = 0.0;
    double m_dSignalFreqRat = 0.0;
    bool m_bFilter = false;
};

// Start and end treatment of a waveform: edge ramps, Hanning windows, clipping.
class CWaveEditParamClipping {
public:
    enum CLIPPING_TYPE : int32_t {
        CLIPPING_EDGE = 1,          // ramps of the width at both ends
        CLIPPING_HANNING = 2,       // Hanning window over the region
        CLIPPING_INV_HANNING = 3,   // inverse Hanning window over the region
        CLIPPING_HALF_HANNING = 4,  // half-period Hanning window over the region
        CLIPPING_CLIP = 5,          // clipping at the level
    };

    CWaveEditParamClipping() = default;
    CWaveEditParamClipping(const CWaveEditParamClipping& src) = default;
    CWaveEditParamClipping(CWaveEditParamClipping&& src) noexcept;
    CWaveEditParamClipping& operator=(const CWaveEditParamClipping& src) = default;
    CWaveEditParamClipping& operator=(CWaveEditParamClipping&& src) noexcept;
    virtual ~CWaveEditParamClipping();

    bool operator==(const CWaveEditParamClipping& other) const;
    bool operator!=(const CWaveEditParamClipping& other) const { return !(*this == other); }

    void Clear();

    CLIPPING_TYPE GetClippingType() const { return m_eClippingType; }
    void SetClippingType(CLIPPING_TYPE eClippingType) { m_eClippingType = eClippingType; }
    // Peak level (types 1 to 4) or clipping level (type 5).
    double GetLevel() const { return m_dLevel; }
    void SetLevel(double dLevel) { m_dLevel = dLevel; }
    CMatEdit::HALFHANNING_DIRECT GetHalfHanningDirect() const { return m_eHalfHanningDirect; }
    void SetHalfHanningDirect(CMatEdit::HALFHANNING_DIRECT eDirect) { m_eHalfHanningDirect = eDirect; }
    bool GetSmooth() const { return m_bSmooth; }
    void SetSmooth(bool bSmooth) { m_bSmooth = bSmooth; }
    double GetRegionBeg() const { return m_dRegionBeg; }
    void SetRegionBeg(double dRegionBeg) { m_dRegionBeg = dRegionBeg; }
    double GetRegionEnd() const { return m_dRegionEnd; }
    void SetRegionEnd(double dRegionEnd) { m_dRegionEnd = dRegionEnd; }
    // Edge treatment width at front and back (type 1).
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double dWidth) { m_dWidth = dWidth; }

    // Type, level; type 1: width; 2: region; 3 and 4: half-Hanning direction, region;
    // 5: smoothing flag, region.
    bool Serialize(CSerialData* pSerial);

private:
    CLIPPING_TYPE m_eClippingType = static_cast<CLIPPING_TYPE>(0);
    double m_dLevel = 0.0;
    CMatEdit::HALFHANNING_DIRECT m_eHalfHanningDirect = static_cast<CMatEdit::HALFHANNING_DIRECT>(0);
    bool m_bSmooth = false;
    double m_dRegionBeg = 0.0;
    double m_dRegionEnd = 0.0;
    double m_dWidth = 0.0;
};

// One filter of a waveform edit.
class CWaveEditParamFilterData {
public:
    CWaveEditParamFilterData() = default;
    CWaveEditParamFilterData(const CWaveEditParamFilterData& src) = default;
    CWaveEditParamFilterData(CWaveEditParamFilterData&& src) noexcept;
    CWaveEditParamFilterData& operator=(const CWaveEditParamFilterData& src) = default;
    CWaveEditParamFilterData& operator=(CWaveEditParamFilterData&& src) noexcept;
    virtual ~CWaveEditParamFilterData();

    bool operator==(const CWaveEditParamFilterData& other) const;
    bool operator!=(const CWaveEditParamFilterData& other) const { return !(*this == other); }

    void Clear();

    // 1 Butterworth, 2 linear phase, 3 truncation.
    CMatEdit::FILTER_ATTR GetFilterAttr() const { return m_eFilterAttr; }
    void SetFilterAttr(CMatEdit::FILTER_ATTR eFilterAttr) { m_eFilterAttr = eFilterAttr; }
    // Number of lines of the filter's frequency grid.
    uint32_t GetNline() const { return m_ui32Nline; }
    void SetNline(uint32_t ui32Nline) { m_ui32Nline = ui32Nline; }
    double GetFc() const { return m_dFc; }
    void SetFc(double dFc) { m_dFc = dFc; }
    uint32_t GetOrder() const { return m_ui32Order; }
    void SetOrder(uint32_t ui32Order) { m_ui32Order = ui32Order; }
    // dB/decade (kind 2).
    double GetSlope() const { return m_dSlope; }
    void SetSlope(double dSlope) { m_dSlope = dSlope; }

    // Kind, resolution, cut-off; kind 1: order; kind 2: slope; kind 3: nothing more.
    bool Serialize(CSerialData* pSerial);

private:
    CMatEdit::FILTER_ATTR m_eFilterAttr = static_cast<CMatEdit::FILTER_ATTR>(0);
    uint32_t m_ui32Nline = 0;
    double m_dFc = 0.0;
    uint32_t m_ui32Order = 0;
    double m_dSlope = 0.0;
};

// Low-pass and high-pass filtering of a waveform.
class CWaveEditParamFilter {
public:
    CWaveEditParamFilter() = default;
    CWaveEditParamFilter(const CWaveEditParamFilter& src) = default;
    CWaveEditParamFilter(CWaveEditParamFilter&& src) noexcept;
    CWaveEditParamFilter& operator=(const CWaveEditParamFilter& src) = default;
    CWaveEditParamFilter& operator=(CWaveEditParamFilter&& src) noexcept;
    virtual ~CWaveEditParamFilter();

    // The flags and both filters, also a filter whose flag is clear.
    bool operator==(const CWaveEditParamFilter& other) const;
    bool operator!=(const CWaveEditParamFilter& other) const { return !(*this == other); }

    void Clear();

    bool GetLoPass() const { return m_bLoPass; }
    const CWaveEditParamFilterData& GetLoPassData() const { return m_loPass; }
    bool GetHiPass() const { return m_bHiPass; }
    const CWaveEditParamFilterData& GetHiPassData() const { return m_hiPass; }
    // A copy of the filter with the flag set; null clears both.
    void SetLoPassFilter(const CWaveEditParamFilterData* pFilter);
    void SetHiPassFilter(const CWaveEditParamFilterData* pFilter);

    // Low-pass flag, the low-pass filter's own form when set, high-pass flag, the high-pass
    // filter's own form when set.
    bool Serialize(CSerialData* pSerial);

private:
    bool m_bLoPass = false;
    CWaveEditParamFilterData m_loPass;
    bool m_bHiPass = false;
    CWaveEditParamFilterData m_hiPass;
};

// Adding a compensation wave to a waveform; positions and widths count samples.
class CWaveEditParamAddComp {
public:
    enum COMP_TYPE : int32_t {
        COMP_OPTIMIZE = 1,   // optimised compensation
        COMP_HALF_SINE = 2,  // half-sine compensation
    };

    CWaveEditParamAddComp() = default;
    CWaveEditParamAddComp(const CWaveEditParamAddComp& src) = default;
    CWaveEditParamAddComp(CWaveEditParamAddComp&& src) noexcept;
    CWaveEditParamAddComp& operator=(const CWaveEditParamAddComp& src) = default;
    CWaveEditParamAddComp& operator=(CWaveEditParamAddComp&& src) noexcept;
    virtual ~CWaveEditParamAddComp();

    bool operator==(const CWaveEditParamAddComp& other) const;
    bool operator!=(const CWaveEditParamAddComp& other) const { return !(*this == other); }

    void Clear();

    double GetFsamp() const { return m_dFsamp; }
    void SetFsamp(double dFsamp) { m_dFsamp = dFsamp; }
    COMP_TYPE GetCompType() const { return m_eCompType; }
    void SetCompType(COMP_TYPE eCompType) { m_eCompType = eCompType; }
    // Region in which the velocity change is constrained, and the largest displacement (type 1).
    uint32_t GetOptBegPos() const { return m_ui32OptBegPos; }
    void SetOptBegPos(uint32_t ui32Pos) { m_ui32OptBegPos = ui32Pos; }
    uint32_t GetOptEndPos() const { return m_ui32OptEndPos; }
    void SetOptEndPos(uint32_t ui32Pos) { m_ui32OptEndPos = ui32Pos; }
    double GetOptDispMax() const { return m_dOptDispMax; }
    void SetOptDispMax(double dDisp) { m_dOptDispMax = dDisp; }
    // True: the compensation wave's position and width are given by hand (type 2).
    bool GetMunual() const { return m_bMunual; }
    void SetMunual(bool bMunual) { m_bMunual = bMunual; }
    uint32_t GetPreZeroPoint() const { return m_ui32PreZeroPoint; }
    void SetPreZeroPoint(uint32_t ui32Points) { m_ui32PreZeroPoint = ui32Points; }
    uint32_t GetHalfBegPos() const { return m_ui32HalfBegPos; }
    void SetHalfBegPos(uint32_t ui32Pos) { m_ui32HalfBegPos = ui32Pos; }
    uint32_t GetWidth() const { return m_ui32Width; }
    void SetWidth(uint32_t ui32Width) { m_ui32Width = ui32Width; }
    double GetLevel() const { return m_dLevel; }
    void SetLevel(double dLevel) { m_dLevel = dLevel; }
    double GetHalfDispMax() const { return m_dHalfDispMax; }
    void SetHalfDispMax(double dDisp) { m_dHalfDispMax = dDisp; }

    // Sampling frequency, type; type 1: optimisation begin, end, displacement; type 2: manual
    // flag, zero points before, compensation begin, width, level, half-sine displacement.
    bool Serialize(CSerialData* pSerial);

private:
    double m_dFsamp = 0.0;
    COMP_TYPE m_eCompType = static_cast<COMP_TYPE>(0);
    uint32_t m_ui32OptBegPos = 0;
    uint32_t m_ui32OptEndPos = 0;
    double m_dOptDispMax = 0.0;
    bool m_bMunual = false;
    uint32_t m_ui32PreZeroPoint = 0;
    uint32_t m_ui32HalfBegPos = 0;
    uint32_t m_ui32Width = 0;
    double m_dLevel = 0.0;
    double m_dHalfDispMax = 0.0;
};

}  // namespace j5_plus::common
