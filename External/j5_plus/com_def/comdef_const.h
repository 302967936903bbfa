#pragma once

#include <cstdint>

// The enumerations that the controller-side test definitions, status records and engines
// share. Each is a 32-bit value; the record that carries one fixes the meaning of its values,
// so only the slope unit, whose meaning every user shares, names its values here.
namespace j5_plus::com_def::comdefconst {

enum OPE_STAT : int32_t {};
enum INPCH_STAT : int32_t {};
enum INPCH_MODE : int32_t {};
enum DATASAVE_PERIOD : int32_t {};
enum CTRL_TYPE : int32_t {};
enum CHECK_MODE : int32_t {};
enum DRIVE_MODE : int32_t {};
enum DIRECTION : int32_t {};
enum SWDIRECT_MODE : int32_t {};
enum SPEED_MODE : int32_t {};
enum SMOOTH_MODE : int32_t {};
enum STRATAGE : int32_t {};
enum EXCSYS_MODE : int32_t {};
enum TOL_CHECK : int32_t {};
enum SGLDBL_MODE : int32_t {};
enum END_STAT : int32_t {};
enum EQU_MODE : int32_t {};
enum FILTER_KIND : int32_t {};
enum LOOPCHK_ERROR : int32_t {};
enum SYNC_WAVE_TYPE : int32_t {};
enum XFR_CONT_SRC : int32_t {};

// Unit of a spectral slope.
enum SLOPE_UNIT : int32_t {
    SLOPE_UNIT_NONE = 0,
    SLOPE_UNIT_DB_OCT = 1,  // dB per octave
    SLOPE_UNIT_DB_DEC = 2,  // dB per decade
};

// True for the states in which excitation has been started (2, 3, 7, 8, 12, 13, 14, 101, 201,
// 301 and 401 to 406); the server and the status code ask it before acting on a run.
bool IsStart(OPE_STAT eStat);

}  // namespace j5_plus::com_def::comdefconst
