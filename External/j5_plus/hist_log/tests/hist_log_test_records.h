#pragma once

// The records of the byte fixtures in tests/data, built through the public setters.

#include "common/unit_ctrl.h"
#include "hist_log/hist_log.h"

#include <cstdint>
#include <string>

namespace hist_log_test {

using namespace j5_plus::hist_log;
using j5_plus::common::CUnitCtrl;

inline CUnitCtrl AccUnit()
{
    return CUnitCtrl(static_cast<CUnitCtrl::UNIT_CODE>(0x10004), CUnitCtrl::UNIT_CODE_NONE, false);
}

// (m/s²)² in G per Hz: G squared over hertz.
inline CUnitCtrl G2PerHzUnit()
{
    return CUnitCtrl(static_cast<CUnitCtrl::UNIT_CODE>(0x10007), CUnitCtrl::UNIT_CALC_SQUARE,
                     static_cast<CUnitCtrl::UNIT_CODE>(0xA0001), CUnitCtrl::UNIT_CALC_DIVIDE,
                     CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE,
                     CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_SUFFIX_NONE);
}

inline CHistLogElm Entry(int64_t i64Date, int32_t i32Code)
{
    CHistLogElm elm;
    elm.SetDate(i64Date);
    elm.SetLogCode(static_cast<CHistLogElm::LOG_CODE>(i32Code));
    return elm;
}

inline CHistLogParamString StringParam(const std::string& str)
{
    CHistLogParamString param;
    param.SetString(str);
    return param;
}

// The end status of hist_log_populated.hex: two results, the second without a name.
inline CHistLogParamEndStat EndStatParam()
{
    CHistLogParamEndStat param;
    param.SetEndStatCode(3);
    param.SetLevel(0.5);
    param.AddResult("Ch1", AccUnit(), 10.5, -10.5, 11.0, -9.75);
    param.AddResult("", CUnitCtrl(), 1.0, 2.0, 3.0, 4.0);
    return param;
}

inline CHistLogParamErrorBeforeExc BeforeExcParam()
{
    CHistLogParamErrorBeforeExc param;
    param.SetBeforeExcError(static_cast<CHistLogParamErrorBeforeExc::BEFORE_EXC_ERROR>(5));
    param.AddAbortError("Ctrl", G2PerHzUnit(), 3.0, -3.0);
    return param;
}

inline CHistLogParamLevelSchedule LevelScheduleParam()
{
    CHistLogParamLevelSchedule param;
    param.SetScheduleNo(2);
    param.SetScheduleNum(5);
    param.SetLevel(-6.0);
    param.SetTime(60);
    param.SetAdjustTol(1.5);
    return param;
}

// hist_log_populated.hex
inline CHistLog PopulatedLog()
{
    CHistLog log;
    log.Add(Entry(1000, 1));
    CHistLogElm str = Entry(2000, 2);
    str.SetHistLogParamString(StringParam("Start"));
    log.Add(str);
    CHistLogElm end = Entry(3000, 7);
    end.SetHistLogParamEndStat(EndStatParam());
    log.Add(end);
    CHistLogElm before = Entry(3000, 9);
    before.SetHistLogParamErrorBeforeExc(BeforeExcParam());
    log.Add(before);
    CHistLogElm ctrl = Entry(1500, 4);
    CHistLogParamErrorCtrl err;
    err.SetCtrlError(static_cast<CHistLogParamErrorCtrl::CTRL_ERROR>(-1));
    ctrl.SetHistLogParamErrorCtrl(err);
    log.Add(ctrl);
    CHistLogElm sched = Entry(5000, 5);
    sched.SetHistLogParamLevelSchedule(LevelScheduleParam());
    log.Add(sched);
    return log;
}

}  // namespace hist_log_test
