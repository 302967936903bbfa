#pragma once

#include "com_sine/comsine_def_const.h"
#include "common/unit_ctrl.h"

#include <cstdint>
#include <vector>

namespace j5_plus::common {
template <typename T>
class CDataArrayFloatT;
template <typename T>
class CDataArrayIntegerT;
class CDataArrayBool;
}  // namespace j5_plus::common

namespace j5_plus::com_sine {
class CComSineDefProf;
class CComSineDefTol;
}  // namespace j5_plus::com_sine

// The frequency axis of every sine-family test and the level and limit data of a sine
// profile on it. Free functions without state: any number of threads may call them on
// separate outputs. Called while a test definition is turned into data records, never on a
// time-critical path (they allocate).
namespace j5_plus::com_sine::com_sine_sub {

// Spacing of a frequency table.
enum DATA_RES : int32_t {
    DATA_RES_DECADE = 1,  // 1-2-5 grid with preset points per decade (from the `DATAREC_MODE`)
    DATA_RES_LINEAR = 2,  // whole multiples of a frequency step
    DATA_RES_OCTAVE = 3,  // given points per octave, anchored on powers of ten
};

// Positions into a frequency table, ordered by frequency.
using CFreqIdxTbl = common::CDataArrayIntegerT<unsigned long long>;

// The frequencies from `dStart` to `dEnd` Hz, ascending, spaced by `eRes`: `dStep` is the
// step in Hz (`DATA_RES_LINEAR`) or the points per octave (`DATA_RES_OCTAVE`), `eMode` picks
// the points per decade (`DATA_RES_DECADE`). Returns the count; with `pdOut` null it only
// counts, otherwise it writes that many values to `pdOut`, which must hold the count of the
// counting call. 0 for an unknown spacing or mode and for ranges or steps that give no table
// (non-finite values among them).
uint64_t CreateFreqTable(double dStart, double dEnd, DATA_RES eRes, double dStep,
                         comsine_def_const::DATAREC_MODE eMode, double* pdOut);

// The spacing that a data-recording mode and sweep mode ask for, and the table's count;
// the spacing is stored through `peRes` (when not null) on success. -1 for a mode or sweep
// mode without a spacing.
int64_t GetFreqTblNum(double dStart, double dEnd, comsine_def_const::DATAREC_MODE eMode,
                      comsine_def_const::SWEEP_MODE eSweepMode, double dStep, DATA_RES* peRes);

// The positions of `freq` ordered by ascending frequency, frequencies within a relative 1e-5
// counting as equal and keeping their table order. False for an empty table or a null output.
bool CreateFreqIdxTbl(const common::CDataArrayFloatT<double>& freq, CFreqIdxTbl* pIdx);

// The largest number of data points of a sine-family data record: 16384.
uint64_t GetDataMaxNum();

// The ranges of a span fmin … fmax Hz that a constant acceleration, velocity and
// displacement govern (a level <= 0 is not given; displacement is peak-to-peak). A level that
// governs nowhere in the span gets [0; 0]. False when no level is positive or an output is
// null.
bool AVDtoFreqRange(double dFreqMin, double dFreqMax, double dAcc, double dVel, double dDisp,
                    double* pdAccLow, double* pdAccHigh, double* pdVelLow, double* pdVelHigh,
                    double* pdDispLow, double* pdDispHigh);

// True when both are acceleration, velocity or displacement, or when the first is none of
// these and the two are equal.
bool IsAccOrVelOrDispOrSame(common::CUnitCtrl::DIM_CODE eDim1, common::CUnitCtrl::DIM_CODE eDim2);

// The level of a normalised profile at every point of `freq` (positions ordered by `idx`),
// converted into `eTarget` where the profile's unit allows (`eUnit` 1 for a reference
// profile, the channel's unit for a channel profile). `pSettled` marks the points that lie
// inside a profile segment; `pDim` (may be null) receives the dimension each level was taken
// from. A `PROF_TYPE_AVD` profile without a positive level gives no levels. False when an
// output is missing, the tables are empty or do not belong together (`idx` not one entry per
// point of `freq`), or the profile cannot be interpolated; after the table checks the outputs
// are sized and then only partly filled.
bool CreateLevelDataTbl(const CComSineDefProf& prof, const common::CDataArrayFloatT<double>& freq,
                        const CFreqIdxTbl& idx, common::CUnitCtrl::DIM_CODE eTarget,
                        common::CDataArrayBool* pSettled, common::CDataArrayFloatT<double>* pLevel,
                        std::vector<common::CUnitCtrl::DIM_CODE>* pDim, common::CUnitCtrl::UNIT_CODE eUnit);

// A frequency table over the profile's span and the profile's level on it in `eTarget`, with
// the limits of `pTol` (may be null): ratios of the level, or levels when `bAbsLimit` is set.
// For a displacement target `bDispPeakToPeak` doubles the level and the limits alike. Every
// output may be null; limit outputs are written only with a tolerance. Returns the number of
// table points, 0 on failure (outputs but `pDim` untouched), also for a table longer than
// `GetDataMaxNum()`.
uint64_t
CreateProfData(const CComSineDefProf& prof, const CComSineDefTol* pTol, common::CUnitCtrl::DIM_CODE eTarget,
               DATA_RES eRes, comsine_def_const::DATAREC_MODE eMode, double dStep, bool bAbsLimit,
               bool bDispPeakToPeak, common::CDataArrayFloatT<double>* pFreq,
               common::CDataArrayFloatT<double>* pLevel, common::CDataArrayFloatT<double>* pAbortUpper,
               common::CDataArrayFloatT<double>* pAbortLower, common::CDataArrayFloatT<double>* pAlarmUpper,
               common::CDataArrayFloatT<double>* pAlarmLower, std::vector<common::CUnitCtrl::DIM_CODE>* pDim);

}  // namespace j5_plus::com_sine::com_sine_sub
