#pragma once

#include "common/unit_ctrl.h"

#include <cmath>
#include <cstdint>

// Shared by the sine-on-random tone files of this folder only.
namespace j5_plus::random_hw::sor_private {

inline constexpr double kTwoPi = 6.283185307179586;

// The engine's level converter: amplitude decibels to a ratio (unit code 0xE0003).
inline double LevelDbToRatio(double dDb)
{
    return common::CUnitCtrl(common::CUnitCtrl::UNIT_CODE(0xE0003), common::CUnitCtrl::UNIT_CODE_NONE, false)
        .ConvItoD(dDb);
}

// Nearest analysis line of a frequency, or −1 for one that is not a finite positive value.
inline int64_t NearestLine(double dFreq, double dDeltaF)
{
    const double x = std::floor(dFreq / dDeltaF + 0.5);
    return (x >= 0.0 && x < 9.0e18) ? static_cast<int64_t>(x) : -1;
}

}  // namespace j5_plus::random_hw::sor_private
