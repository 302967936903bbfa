#pragma once

#include "com_def/comdef_const.h"
#include "common/unit_ctrl.h"
#include "data_edit_log/data_edit_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_sine {

// One breakpoint of a sine reference profile: a frequency (Hz) and the amplitude there in the
// breakpoint's own quantity, or, with the slope flag, the slope of the segment toward the
// neighbour on the side of the profile's first level breakpoint (units under
// `CComSineDefProf::ConvSlopeToLevel`). A plain value.
class CComSineDefProfBp {
public:
    CComSineDefProfBp() = default;
    CComSineDefProfBp(const CComSineDefProfBp&) = default;
    CComSineDefProfBp(CComSineDefProfBp&&) noexcept = default;
    CComSineDefProfBp& operator=(const CComSineDefProfBp&) = default;
    CComSineDefProfBp& operator=(CComSineDefProfBp&&) noexcept = default;
    virtual ~CComSineDefProfBp();

    // All five fields exactly (a NaN equals nothing but its own object).
    bool operator==(const CComSineDefProfBp& other) const;
    bool operator!=(const CComSineDefProfBp& other) const { return !(*this == other); }

    void Clear();

    // Version 1, end mark, frequency, quantity (sign-extended 64-bit), level, slope flag.
    // Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    // The last breakpoint of the profile.
    bool GetEndBp() const { return m_bEndBp; }
    void SetEndBp(bool bVal) { m_bEndBp = bVal; }
    double GetBpFreq() const { return m_dBpFreq; }  // Hz
    void SetBpFreq(double dVal) { m_dBpFreq = dVal; }
    // Acceleration, velocity, displacement or another dimension of the level.
    common::CUnitCtrl::DIM_CODE GetSelAVD() const { return m_eSelAVD; }
    void SetSelAVD(common::CUnitCtrl::DIM_CODE eVal) { m_eSelAVD = eVal; }
    // A level, or a slope when `GetSlope()` is set.
    double GetBpLevel() const { return m_dBpLevel; }
    void SetBpLevel(double dVal) { m_dBpLevel = dVal; }
    bool GetSlope() const { return m_bSlope; }
    void SetSlope(bool bVal) { m_bSlope = bVal; }

private:
    bool m_bEndBp = false;
    bool m_bSlope = false;
    common::CUnitCtrl::DIM_CODE m_eSelAVD = common::CUnitCtrl::DIM_CODE_NONE;
    double m_dBpFreq = 0.0;
    double m_dBpLevel = 0.0;
};

// The reference profile of a sine-family test: the target amplitude of the response against
// frequency, as breakpoints joined by straight lines on the axes of the interpolation kind (or
// held as a staircase with the constant flag). The breakpoints keep the caller's order; users
// expect ascending frequency. `com_sine_sub` turns a normalised profile into level data on a
// frequency table. A plain value used by one thread at a time.
class CComSineDefProf {
public:
    using SLOPE_UNIT = com_def::comdefconst::SLOPE_UNIT;

    enum PROF_TYPE : int32_t {
        PROF_TYPE_NONE = 0,
        PROF_TYPE_BP = 1,      // breakpoints, some of which may carry slopes
        PROF_TYPE_SIMPLE = 2,  // simple level profile
        PROF_TYPE_AVD = 3,     // constant acceleration, velocity and displacement: one breakpoint each
        PROF_TYPE_MEAS = 4,    // taken from measured data (the measured-data path names the file)
    };

    // Axes on which breakpoints are joined: frequency axis first, level axis second.
    enum LOGLIN_TYPE : int32_t {
        LOGLIN_TYPE_NONE = 0,
        LOGLIN_TYPE_LOG_LOG = 1,
        LOGLIN_TYPE_LOG_LIN = 2,
        LOGLIN_TYPE_LIN_LOG = 3,
        LOGLIN_TYPE_LIN_LIN = 4,
    };

    CComSineDefProf();
    CComSineDefProf(const CComSineDefProf& src);
    // The source is left at the defaults.
    CComSineDefProf(CComSineDefProf&& src) noexcept;
    CComSineDefProf& operator=(const CComSineDefProf& src);
    CComSineDefProf& operator=(CComSineDefProf&& src) noexcept;
    virtual ~CComSineDefProf();

    // Every field, the edit logs and the breakpoints in list order.
    bool operator==(const CComSineDefProf& other) const;
    bool operator!=(const CComSineDefProf& other) const { return !(*this == other); }

    void Clear();

    // Version 1, kind, drive flag, breakpoint count (unsigned 64-bit) and breakpoints, the four
    // flags, slope unit, interpolation kind, measured-data path, edit log; codes sign-extended
    // to 64 bits. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

    PROF_TYPE GetProfType() const { return m_eProfType; }
    void SetProfType(PROF_TYPE eVal) { m_eProfType = eVal; }
    // The levels are those of the drive signal, not of a response.
    bool GetDrive() const { return m_bDrive; }
    void SetDrive(bool bVal) { m_bDrive = bVal; }
    // For `PROF_TYPE_AVD`: which quantities have a breakpoint.
    bool GetAccSpecify() const { return m_bAccSpecify; }
    void SetAccSpecify(bool bVal) { m_bAccSpecify = bVal; }
    bool GetVelSpecify() const { return m_bVelSpecify; }
    void SetVelSpecify(bool bVal) { m_bVelSpecify = bVal; }
    bool GetDispSpecify() const { return m_bDispSpecify; }
    void SetDispSpecify(bool bVal) { m_bDispSpecify = bVal; }
    // Each level holds up to the next breakpoint (a staircase) instead of being interpolated.
    bool GetConstant() const { return m_bConstant; }
    void SetConstant(bool bVal) { m_bConstant = bVal; }
    // How slopes are shown to the operator; no computation reads it.
    SLOPE_UNIT GetSlopeUnit() const { return m_eSlopeUnit; }
    void SetSlopeUnit(SLOPE_UNIT eVal) { m_eSlopeUnit = eVal; }
    LOGLIN_TYPE GetLogLinType() const { return m_eLogLinType; }
    void SetLogLinType(LOGLIN_TYPE eVal) { m_eLogLinType = eVal; }
    // The file a `PROF_TYPE_MEAS` profile was taken from; carried and compared only.
    const std::string& GetMeasPath() const { return m_strMeasPath; }
    void SetMeasPath(const std::string& strVal) { m_strMeasPath = strVal; }
    const data_edit_log::CDataEditLog& GetDataEditLog() const { return m_dataEditLog; }
    void SetDataEditLog(const data_edit_log::CDataEditLog& log) { m_dataEditLog = log; }

    // --- The breakpoints, in list order. ---
    const std::vector<CComSineDefProfBp>& GetDefProfBpList() const { return m_vctDefProfBp; }
    void SetDefProfBpList(const std::vector<CComSineDefProfBp>& vctBp);
    void Add(const CComSineDefProfBp& bp);
    void Add(CComSineDefProfBp&& bp);
    // The new breakpoint takes position `ui64Index`; false (nothing changes) unless the index
    // is below the count (appending is `Add`).
    [[nodiscard]] bool Insert(uint64_t ui64Index, const CComSineDefProfBp& bp);
    [[nodiscard]] bool Insert(uint64_t ui64Index, CComSineDefProfBp&& bp);
    // False (nothing changes) unless the index is below the count.
    [[nodiscard]] bool Change(uint64_t ui64Index, const CComSineDefProfBp& bp);
    [[nodiscard]] bool DeleteElmByIndex(uint64_t ui64Index);
    void DeleteAll();
    uint64_t GetElmNum() const { return m_vctDefProfBp.size(); }
    // The breakpoint at a position below `GetElmNum()`; a position past the end is refused with
    // std::out_of_range (callers keep positions in range), the bool form refuses it with false.
    const CComSineDefProfBp& GetElmByIndex(uint64_t ui64Index) const { return m_vctDefProfBp.at(ui64Index); }
    CComSineDefProfBp& GetElmByIndex(uint64_t ui64Index) { return m_vctDefProfBp.at(ui64Index); }
    const CComSineDefProfBp& operator[](uint64_t ui64Index) const { return m_vctDefProfBp.at(ui64Index); }
    CComSineDefProfBp& operator[](uint64_t ui64Index) { return m_vctDefProfBp.at(ui64Index); }
    [[nodiscard]] bool GetElmByIndex(uint64_t ui64Index, CComSineDefProfBp* pBp) const;

    // --- Queries and computations. Frequencies are compared by ratio with 1e-5. ---

    // The lowest and the highest breakpoint frequency (Hz) among those not below 0, each
    // written when its pointer is not null (note the order: low first). Without such a
    // breakpoint low is the largest double and high 0.
    void GetMaxMinFreq(double* pdFreqLow, double* pdFreqHigh) const;
    // The first position at or after `ui64Start` whose quantity is `eDim`, or -1.
    int64_t GetElmIndexBySelAVD(common::CUnitCtrl::DIM_CODE eDim, uint64_t ui64Start) const;
    // The line from (fa, La) to (fb, Lb) on the profile's axes, for `GetLogLinLevel`. False
    // (outputs untouched) for a null output, fa not below fb, a frequency not above 0, a
    // negative level, a level of 0 on a logarithmic level axis, or an unknown interpolation kind.
    [[nodiscard]] bool GetSlopeAndIntercept(double dFreqA, double dFreqB, double dLevelA, double dLevelB,
                                            double* pdSlope, double* pdIntercept) const;
    // The level at `dFreq` on the line that starts at `dFreqA`. False (output untouched) for a
    // null output, a frequency not above 0 or an unknown interpolation kind.
    [[nodiscard]] bool GetLogLinLevel(double dSlope, double dIntercept, double dFreqA, double dFreq,
                                      double* pdLevel) const;
    // A copy in which every slope breakpoint carries the level its slope gives (the quantity
    // is kept; no conversion between quantities). When every breakpoint is a slope, the first
    // one's value serves as the starting level and it stays marked as a slope. False, with
    // `pOut` untouched, for a null output, no breakpoints or a step that cannot be taken.
    [[nodiscard]] bool ConvSlopeToLevel(CComSineDefProf* pOut) const;
    // The copy that level data are built on: slopes resolved (`PROF_TYPE_BP`), breakpoints not
    // above 0 Hz removed (`PROF_TYPE_SIMPLE`), other known kinds unchanged. False for a null
    // output, an unknown kind or slopes that cannot be resolved; `pOut` then holds the plain copy.
    [[nodiscard]] bool NormalizeProf(CComSineDefProf* pOut) const;

protected:
    // The level of one breakpoint from its neighbour's level and a slope: with `bBackward`
    // false the level at `bp2` from `bp1`'s level and `bp2`'s slope, otherwise the level at
    // `bp1` from `bp2`'s level and `bp1`'s slope. `*pdLevel` is 0 unless the step succeeds.
    [[nodiscard]] bool LclConvSlopeToLevel(const CComSineDefProfBp& bp1, const CComSineDefProfBp& bp2,
                                           bool bBackward, double* pdLevel) const;

private:
    [[nodiscard]] bool LclRead(common::CSerialData& serial);

    PROF_TYPE m_eProfType = PROF_TYPE_NONE;
    bool m_bDrive = false;
    std::vector<CComSineDefProfBp> m_vctDefProfBp;
    bool m_bAccSpecify = false;
    bool m_bVelSpecify = false;
    bool m_bDispSpecify = false;
    bool m_bConstant = false;
    SLOPE_UNIT m_eSlopeUnit = com_def::comdefconst::SLOPE_UNIT_NONE;
    LOGLIN_TYPE m_eLogLinType = LOGLIN_TYPE_NONE;
    std::string m_strMeasPath;
    data_edit_log::CDataEditLog m_dataEditLog;
};

}  // namespace j5_plus::com_sine
