#pragma once

// Shared by the narrow-band records of this folder only (one band set, independent bands):
// the line arithmetic of a band on the analysis grid, the band tolerance lines and the test
// time of a band sweep.

#include "com_def/comdef_const.h"
#include "com_sine/comsine_def_const.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"

#include <cstdint>
#include <vector>

namespace j5_plus::com_def {
class CComDefDataTol;
}

namespace j5_plus::random::nbr_private {

// floor(dVal + 0.5) as a line number, held inside ±2^62 so that line arithmetic cannot
// overflow; false for a NaN, which names no line.
bool RoundLine(double dVal, int64_t* pi64Line);

// The lines a band may occupy on a grid of `ui64Num` lines whose line 0 is at `dFreq0` Hz and
// whose spacing is `dDeltaF` Hz: from the line of the lower window edge (when enabled and
// above line 0) to the line of the upper edge (when enabled and inside the grid) or the last
// line. False when the spacing is not a positive finite number or the window holds no line.
bool GetLineWindow(uint64_t ui64Num, double dFreq0, double dDeltaF, bool bMinEnable, double dMin,
                   bool bMaxEnable, double dMax, int64_t* pi64Low, int64_t* pi64High);

// The limit factors of one band.
struct NbrTolFactor {
    double dAbortUpper = 0.0;
    double dAbortLower = 0.0;
    double dAlarmUpper = 0.0;
    double dAlarmLower = 0.0;
};

// The tolerance lines of a merged spectrum (see `CRandomDefRorNbr::GetNbrTolData`), with the
// factors of band k at `aFactor[k]`.
bool GetNbrTolData(const common::CDataArrayFloatT<double>& marge,
                   const common::CDataArrayIntegerT<int64_t>& index, const std::vector<NbrTolFactor>& aFactor,
                   com_def::CComDefDataTol* pTol);

// What the test time of a band sweep depends on.
struct NbrSweep {
    com_sine::comsine_def_const::SWEEP_MODE eSweepMode = com_sine::comsine_def_const::SWEEP_MODE(0);
    com_def::comdefconst::SWDIRECT_MODE eDirectMode = com_def::comdefconst::SWDIRECT_MODE(0);
    com_sine::comsine_def_const::SWEEP_SPEED_MODE eSwSpeedMode =
        com_sine::comsine_def_const::SWEEP_SPEED_MODE(0);
    double dSweepSpeed = 0.0;
    bool bBeginFreqEnable = false;
    double dBeginFreq = 0.0;
    uint32_t ui32TurnInterval = 0;
    com_sine::comsine_def_const::TESTTIME_MODE eTestTimeMode = com_sine::comsine_def_const::TESTTIME_MODE(0);
    uint32_t ui32TestTime = 0;
};

// The test time of a sweep over [dLow, dHigh] Hz (see `CRandomDefRorNbr::GetTestTimeSec`).
bool GetTestTimeSec(const NbrSweep& sweep, double dLow, double dHigh, uint32_t* pui32Total, bool bTurn,
                    uint32_t* pui32SweepTime);

}  // namespace j5_plus::random::nbr_private
