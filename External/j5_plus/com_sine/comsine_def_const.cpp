#include "com_sine/comsine_def_const.h"

#include "common/unit_ctrl.h"

#include <cmath>

using j5_plus::common::CUnitCtrl;

namespace {

constexpr CUnitCtrl::UNIT_CODE kUnitMinute = static_cast<CUnitCtrl::UNIT_CODE>(0x90005);
constexpr CUnitCtrl::UNIT_CODE kUnitHertz = static_cast<CUnitCtrl::UNIT_CODE>(0xA0001);
constexpr CUnitCtrl::UNIT_CODE kUnitOctave = static_cast<CUnitCtrl::UNIT_CODE>(0xE0005);

// The display unit of a sweep speed; false for a combination that has none. The conversion
// goes through the unit table, so the missing-value mark and the zero ratio are treated as
// every other unit conversion treats them.
bool SweepSpeedUnit(j5_plus::com_sine::comsine_def_const::SWEEP_MODE eSweepMode,
                    j5_plus::com_sine::comsine_def_const::SWEEP_SPEED_MODE eSpeedMode, CUnitCtrl* pUnit)
{
    using namespace j5_plus::com_sine::comsine_def_const;
    if (eSpeedMode == SWEEP_SPEED_MODE_TIME) {
        *pUnit = CUnitCtrl(kUnitMinute, CUnitCtrl::UNIT_CODE_NONE, false);
        return true;
    }
    if (eSpeedMode != SWEEP_SPEED_MODE_RATE)
        return false;
    if (eSweepMode == SWEEP_MODE_LIN) {
        *pUnit = CUnitCtrl(kUnitHertz, CUnitCtrl::UNIT_CODE_NONE, false);
        return true;
    }
    if (eSweepMode == SWEEP_MODE_LOG) {
        *pUnit = CUnitCtrl(kUnitOctave, kUnitMinute, true);
        return true;
    }
    return false;
}

}  // namespace

double j5_plus::com_sine::comsine_def_const::ConvSweepSpeedDtoI(SWEEP_MODE eSweepMode,
                                                                SWEEP_SPEED_MODE eSpeedMode, double dVal)
{
    CUnitCtrl unit;
    if (!SweepSpeedUnit(eSweepMode, eSpeedMode, &unit))
        return 0.0;
    return unit.ConvDtoI(dVal, 1.0);
}

double j5_plus::com_sine::comsine_def_const::ConvSweepSpeedItoD(SWEEP_MODE eSweepMode,
                                                                SWEEP_SPEED_MODE eSpeedMode, double dVal)
{
    CUnitCtrl unit;
    if (!SweepSpeedUnit(eSweepMode, eSpeedMode, &unit))
        return 0.0;
    return unit.ConvItoD(dVal, 1.0);
}

double j5_plus::com_sine::comsine_def_const::GetOtherSweepSpeed(SWEEP_MODE eSweepMode,
                                                                SWEEP_SPEED_MODE eSpeedMode, double dFreqA,
                                                                double dFreqB, double dVal)
{
    if (dFreqA == 0.0 || dFreqB == 0.0 || dVal == 0.0)
        return 0.0;
    if (eSweepMode == SWEEP_MODE_LIN) {
        if (eSpeedMode == SWEEP_SPEED_MODE_TIME)
            return (dFreqB - dFreqA) / (dVal * 60.0);
        if (eSpeedMode == SWEEP_SPEED_MODE_RATE)
            return ((dFreqB - dFreqA) / dVal) / 60.0;
        return 0.0;
    }
    // Octaves over minutes is octaves per minute, and octaves over octaves per minute is
    // minutes: one formula serves both directions.
    if (eSweepMode == SWEEP_MODE_LOG)
        return std::log2(dFreqB / dFreqA) / dVal;
    return 0.0;
}
