#pragma once

// The unit table and the conversion kinds behind `CUnitCtrl`; for unit_ctrl.cpp and its tests.

#include <cstdint>
#include <span>

namespace j5_plus::common::unit_ctrl_private {

// One unit: display = kind's formula applied to the standard value with factor and offset.
struct UnitRow {
    int32_t i32Code;
    int32_t i32Kind;
    double dFactor;
    double dOffset;
};

struct DimRow {
    int32_t i32Dim;
    int32_t i32StdUnit;
};

std::span<const UnitRow> UnitTable();
std::span<const DimRow> DimTable();

// The row of a unit code; null for a code that is not in the table.
const UnitRow* FindUnitRow(int32_t i32Code);

// The formula of a conversion kind, standard to display and back. Kinds 0 to 13 are
// defined; divisions by 0 and logarithms of 0 give 0, and so does an unknown kind.
double KindForward(int32_t i32Kind, double dFactor, double dOffset, double dVal);
double KindInverse(int32_t i32Kind, double dFactor, double dOffset, double dVal);

}  // namespace j5_plus::common::unit_ctrl_private
