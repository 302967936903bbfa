#include "common/unit_ctrl.h"

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/serial_data.h"
#include "common/serial_enum.h"
#include "common/unit_ctrl_private.h"

#include <algorithm>
#include <cmath>

namespace {

using j5_plus::common::CUnitCtrl;
using j5_plus::common::unit_ctrl_private::DimRow;
using j5_plus::common::unit_ctrl_private::UnitRow;

constexpr uint32_t kVersion = 1;
constexpr int32_t kTempDim = 0xD0000;

// Kinds: 1 same as the standard unit, 2 times f, 3 divided by f, 7 times f plus o,
// 11 f times log10, 13 logarithm to base f.
constexpr UnitRow kUnitTable[] = {
    {0x1, 1, 1.0, 0.0},
    // acceleration, standard m/s²
    {0x10001, 2, 100.0, 0.0},
    {0x10002, 2, 100.0, 0.0},
    {0x10003, 2, 100.0, 0.0},
    {0x10004, 1, 1.0, 0.0},
    {0x10005, 3, 10.0, 0.0},
    {0x10006, 3, 10.0, 0.0},
    {0x10007, 3, 9.80665, 0.0},
    {0x10008, 3, 9.80665, 0.0},
    // velocity, standard m/s
    {0x20001, 2, 1000.0, 0.0},
    {0x20002, 2, 100.0, 0.0},
    {0x20003, 2, 100.0, 0.0},
    {0x20004, 1, 1.0, 0.0},
    {0x20005, 3, 1000.0, 0.0},
    {0x20006, 3, 0.0254, 0.0},
    {0x20007, 3, 0.30479999999999996, 0.0},
    {0x20008, 2, 60.0, 0.0},
    {0x20009, 2, 196.85039370078744, 0.0},
    {0x2000A, 2, 3.6, 0.0},
    {0x2000B, 2, 2.2369362920544025, 0.0},
    {0x2000C, 2, 2.2369362920544025, 0.0},
    // displacement, standard m
    {0x30001, 2, 1000.0, 0.0},
    {0x30002, 2, 100.0, 0.0},
    {0x30003, 1, 1.0, 0.0},
    {0x30004, 3, 0.0254, 0.0},
    {0x30005, 3, 0.30479999999999996, 0.0},
    {0x30006, 3, 0.9143999999999999, 0.0},
    {0x30007, 3, 1609.3439999999998, 0.0},
    {0x30008, 2, 1e9, 0.0},
    {0x30009, 2, 1e6, 0.0},
    {0x3000A, 3, 1000.0, 0.0},
    // force, standard N
    {0x40001, 1, 1.0, 0.0},
    {0x40002, 3, 1000.0, 0.0},
    {0x40003, 3, 1e6, 0.0},
    {0x40004, 2, 1e5, 0.0},
    {0x40005, 2, 100.0, 0.0},
    {0x40006, 3, 10.0, 0.0},
    {0x40007, 3, 9.80665, 0.0},
    {0x40008, 3, 9806.65, 0.0},
    {0x40009, 3, 4.4482216152605, 0.0},
    {0x50001, 1, 1.0, 0.0},
    {0x50002, 2, 1.0, 0.0},
    // angular velocity, standard rad/s
    {0x60001, 1, 1.0, 0.0},
    {0x60002, 2, 57.29577951308232, 0.0},
    {0x60003, 3, 6.283185307179586, 0.0},
    {0x60004, 3, 0.10471975511965977, 0.0},
    // angular acceleration, standard rad/s²
    {0x70001, 1, 1.0, 0.0},
    {0x70002, 2, 57.29577951308232, 0.0},
    {0x70003, 3, 6.283185307179586, 0.0},
    {0x70004, 3, 0.0017453292519943294, 0.0},
    // pressure, standard Pa
    {0x80001, 1, 1.0, 0.0},
    {0x80002, 3, 100.0, 0.0},
    {0x80003, 3, 1000.0, 0.0},
    {0x80004, 3, 1e6, 0.0},
    {0x80005, 3, 9.80665, 0.0},
    {0x80006, 3, 98066.5, 0.0},
    // time, standard s
    {0x90001, 2, 1000.0, 0.0},
    {0x90002, 2, 1000.0, 0.0},
    {0x90003, 1, 1.0, 0.0},
    {0x90004, 1, 1.0, 0.0},
    {0x90005, 3, 60.0, 0.0},
    {0x90006, 3, 3600.0, 0.0},
    {0x90007, 3, 3600.0, 0.0},
    {0x90008, 2, 1e12, 0.0},
    {0x90009, 2, 1e12, 0.0},
    {0x9000A, 2, 1e9, 0.0},
    {0x9000B, 2, 1e9, 0.0},
    {0x9000C, 2, 1e6, 0.0},
    {0x9000D, 2, 1e6, 0.0},
    // frequency, standard Hz
    {0xA0001, 1, 1.0, 0.0},
    {0xA0002, 3, 1000.0, 0.0},
    {0xA0003, 2, 60.0, 0.0},
    {0xA0004, 2, 1000.0, 0.0},
    {0xA0005, 3, 1e6, 0.0},
    {0xA0006, 3, 1e9, 0.0},
    // electric charge, standard C
    {0xB0001, 2, 1e12, 0.0},
    {0xB0002, 2, 1e9, 0.0},
    {0xB0003, 2, 1e6, 0.0},
    {0xB0004, 2, 1000.0, 0.0},
    {0xB0005, 1, 1.0, 0.0},
    // voltage, standard V
    {0xC0001, 2, 1000.0, 0.0},
    {0xC0002, 1, 1.0, 0.0},
    {0xC0003, 3, 1000.0, 0.0},
    {0xC0004, 3, 1e6, 0.0},
    {0xC0005, 2, 1e9, 0.0},
    {0xC0006, 2, 1e6, 0.0},
    // temperature, standard K
    {0xD0001, 1, 1.0, 0.0},
    {0xD0002, 7, 1.0, -273.15},
    {0xD0003, 7, 1.8, -459.66999999999996},
    // ratio and level, standard ratio
    {0xE0001, 1, 1.0, 0.0},
    {0xE0002, 2, 100.0, 0.0},
    {0xE0003, 11, 20.0, 0.0},
    {0xE0004, 11, 10.0, 0.0},
    {0xE0005, 13, 2.0, 0.0},
    {0xE0006, 2, 1e9, 0.0},
    {0xE0007, 2, 1e6, 0.0},
    {0xE0008, 13, 10.0, 0.0},
    {0xE0009, 13, 2.0, 0.0},
    // angle, standard rad
    {0xF0001, 1, 1.0, 0.0},
    {0xF0002, 2, 57.29577951308232, 0.0},
    {0xF0003, 2, 57.29577951308232, 0.0},
    {0xF0004, 3, 6.283185307179586, 0.0},
    // cycles
    {0x100001, 1, 1.0, 0.0},
    {0x100002, 3, 1000.0, 0.0},
    {0x110001, 1, 1.0, 0.0},
    // current, standard A
    {0x120001, 2, 1000.0, 0.0},
    {0x120002, 1, 1.0, 0.0},
    {0x120003, 3, 1000.0, 0.0},
    {0x120004, 2, 1e15, 0.0},
    {0x120005, 2, 1e12, 0.0},
    {0x120006, 2, 1e9, 0.0},
    {0x120007, 2, 1e6, 0.0},
    {0x120008, 3, 1e6, 0.0},
    {0x120009, 3, 1e9, 0.0},
    // resistance, standard ohm
    {0x130001, 2, 1000.0, 0.0},
    {0x130002, 1, 1.0, 0.0},
    {0x130003, 3, 1000.0, 0.0},
    {0x130004, 3, 1e6, 0.0},
    {0x140001, 1, 1.0, 0.0},
    // mass, standard kg
    {0x150001, 2, 1e12, 0.0},
    {0x150002, 2, 1e9, 0.0},
    {0x150003, 2, 1e6, 0.0},
    {0x150004, 2, 1000.0, 0.0},
    {0x150005, 1, 1.0, 0.0},
    {0x150006, 3, 1000.0, 0.0},
    {0x150007, 3, 0.4536, 0.0},
    {0x150008, 3, 0.02835, 0.0},
    // energy, standard J
    {0x160001, 1, 1.0, 0.0},
    {0x160002, 3, 1000.0, 0.0},
    {0x160003, 3, 1e6, 0.0},
    {0x160004, 2, 1e7, 0.0},
    {0x160005, 2, 10000.0, 0.0},
    {0x160006, 2, 10.0, 0.0},
    {0x160007, 3, 4.1868, 0.0},
    {0x160008, 3, 4186.8, 0.0},
    // power, standard W
    {0x170001, 2, 1e6, 0.0},
    {0x170002, 2, 1000.0, 0.0},
    {0x170003, 1, 1.0, 0.0},
    {0x170004, 3, 1000.0, 0.0},
    {0x170005, 3, 1e6, 0.0},
    {0x170006, 3, 735.5, 0.0},
    // torque, standard N·m
    {0x180001, 1, 1.0, 0.0},
    {0x180002, 2, 1e7, 0.0},
    {0x180003, 3, 9.80665, 0.0},
    {0x180004, 3, 9806.65, 0.0},
    {0x180005, 3, 4.4482216152605, 0.0},
    // moment of inertia, standard kg·m²
    {0x190001, 1, 1.0, 0.0},
    {0x190002, 3, 1e7, 0.0},
    // capacitance, standard F
    {0x1A0001, 2, 1e12, 0.0},
    {0x1A0002, 2, 1e9, 0.0},
    {0x1A0003, 2, 1e6, 0.0},
    {0x1A0004, 2, 1000.0, 0.0},
    {0x1A0005, 1, 1.0, 0.0},
    // conductance, standard S
    {0x1B0001, 2, 1e6, 0.0},
    {0x1B0002, 2, 1000.0, 0.0},
    {0x1B0003, 1, 1.0, 0.0},
    {0x1B0004, 3, 1000.0, 0.0},
    // inductance, standard H
    {0x1C0001, 2, 1e6, 0.0},
    {0x1C0002, 2, 1000.0, 0.0},
    {0x1C0003, 1, 1.0, 0.0},
    // magnetic flux, standard Wb
    {0x1D0001, 1, 1.0, 0.0},
    {0x1D0002, 2, 1e8, 0.0},
    // magnetic flux density, standard T
    {0x1E0001, 1, 1.0, 0.0},
    {0x1E0002, 2, 10000.0, 0.0},
    {0x1E0003, 2, 10000.0, 0.0},
    {0x7FFF0001, 1, 1.0, 0.0},
};
static_assert(std::size(kUnitTable) == 166);

constexpr DimRow kDimTable[] = {
    {0x0, 0x1},           {0x10000, 0x10004},   {0x20000, 0x20004},   {0x30000, 0x30003},
    {0x40000, 0x40001},   {0x50000, 0x50002},   {0x60000, 0x60001},   {0x70000, 0x70001},
    {0x80000, 0x80001},   {0x90000, 0x90003},   {0xA0000, 0xA0001},   {0xB0000, 0xB0005},
    {0xC0000, 0xC0002},   {0xD0000, 0xD0001},   {0xE0000, 0xE0001},   {0xF0000, 0xF0001},
    {0x100000, 0x100001}, {0x110000, 0x110001}, {0x120000, 0x120002}, {0x130000, 0x130002},
    {0x140000, 0x140001}, {0x150000, 0x150005}, {0x160000, 0x160001}, {0x170000, 0x170003},
    {0x180000, 0x180001}, {0x190000, 0x190001}, {0x1A0000, 0x1A0005}, {0x1B0000, 0x1B0003},
    {0x1C0000, 0x1C0003}, {0x1D0000, 0x1D0001}, {0x1E0000, 0x1E0001}, {0x7FFF0000, 0x7FFF0001},
};
static_assert(std::size(kDimTable) == 32);

int32_t DimOf(int32_t i32Code)
{
    return static_cast<int32_t>(static_cast<uint32_t>(i32Code) & 0xFFFF0000U);
}

CUnitCtrl::UNIT_CODE Validated(CUnitCtrl::UNIT_CODE eCode)
{
    return j5_plus::common::unit_ctrl_private::FindUnitRow(eCode) != nullptr ? eCode
                                                                             : CUnitCtrl::UNIT_CODE_NONE;
}

// A rule without any of the bits 1, 2 and 4 means nothing; it is taken as plain.
CUnitCtrl::UNIT_CALC Corrected(CUnitCtrl::UNIT_CALC eCalc)
{
    return (static_cast<uint32_t>(eCalc) & 7U) == 0 ? CUnitCtrl::UNIT_CALC_NORMAL : eCalc;
}

// Applies one component. The plain rule takes the unit's formula; the others use the
// ratio of the formula's result to the value, squared and/or inverted.
double ConvComponent(CUnitCtrl::UNIT_CODE eCode, CUnitCtrl::UNIT_CALC eCalc, double dVal, bool bForward)
{
    const UnitRow* pRow = j5_plus::common::unit_ctrl_private::FindUnitRow(eCode);
    if (pRow == nullptr)
        return dVal;
    const double dY = bForward ? j5_plus::common::unit_ctrl_private::KindForward(pRow->i32Kind, pRow->dFactor,
                                                                                 pRow->dOffset, dVal)
                               : j5_plus::common::unit_ctrl_private::KindInverse(pRow->i32Kind, pRow->dFactor,
                                                                                 pRow->dOffset, dVal);
    if (eCalc == CUnitCtrl::UNIT_CALC_NORMAL)
        return dY;
    double dK = dVal == 0.0 ? 0.0 : dY / dVal;
    if ((static_cast<uint32_t>(eCalc) & CUnitCtrl::UNIT_CALC_SQUARE) != 0)
        dK *= dK;
    if ((static_cast<uint32_t>(eCalc) & CUnitCtrl::UNIT_CALC_DIVIDE) == 0)
        return dVal * dK;
    return dK == 0.0 ? 0.0 : dVal / dK;
}

// Runs a conversion over the first `GetNum()` values of every element array, in place; an
// element shorter than that is converted as far as it goes.
template <typename FnConv>
void ConvMatrixInPlace(j5_plus::common::CDataArrayMtxFloatT<double>* pMtx, FnConv&& fnConv)
{
    if (pMtx == nullptr || pMtx->GetRow() == 0 || pMtx->GetCol() == 0)
        return;
    const uint64_t ui64Num = pMtx->GetNum();
    for (uint64_t r = 0; r < pMtx->GetRow(); ++r) {
        for (uint64_t c = 0; c < pMtx->GetCol(); ++c) {
            j5_plus::common::CDataArrayFloatT<double>& elm = pMtx->GetElm(r, c);
            fnConv(elm.data(), std::min<uint64_t>(ui64Num, elm.size()));
        }
    }
}

}  // namespace

std::span<const UnitRow> j5_plus::common::unit_ctrl_private::UnitTable()
{
    return kUnitTable;
}

std::span<const DimRow> j5_plus::common::unit_ctrl_private::DimTable()
{
    return kDimTable;
}

const UnitRow* j5_plus::common::unit_ctrl_private::FindUnitRow(int32_t i32Code)
{
    // The table is sorted by code.
    const auto it = std::lower_bound(std::begin(kUnitTable), std::end(kUnitTable), i32Code,
                                     [](const UnitRow& row, int32_t code) { return row.i32Code < code; });
    return it != std::end(kUnitTable) && it->i32Code == i32Code ? &*it : nullptr;
}

double j5_plus::common::unit_ctrl_private::KindForward(int32_t i32Kind, double f, double o, double x)
{
    switch (i32Kind) {
    case 0:
    case 1:
        return x;
    case 2:
        return x * f;
    case 3:
        return f == 0.0 ? 0.0 : x / f;
    case 4:
        return x == 0.0 ? x : 1.0 / x;
    case 5:
        return f * x == 0.0 ? 0.0 : 1.0 / (f * x);
    case 6:
        return x == 0.0 ? 0.0 : f / x;
    case 7:
        return f * x + o;
    case 8:
        return f == 0.0 ? 0.0 : x / f + o;
    case 9:
        return (x + o) * f;
    case 10:
        return f == 0.0 ? 0.0 : (x + o) / f;
    case 11:
        return x == 0.0 ? 0.0 : f * std::log10(x);
    case 12:
        if (o == 0.0 || f == 0.0 || x == 0.0)
            return 0.0;
        return std::log10(x / o) / f;
    case 13: {
        const double dLogF = f > 0.0 ? std::log10(f) : 0.0;
        return x == 0.0 || dLogF == 0.0 ? 0.0 : std::log10(x) / dLogF;
    }
    default:
        return 0.0;
    }
}

double j5_plus::common::unit_ctrl_private::KindInverse(int32_t i32Kind, double f, double o, double x)
{
    switch (i32Kind) {
    case 0:
    case 1:
        return x;
    case 2:
        return f == 0.0 ? 0.0 : x / f;
    case 3:
        return x * f;
    case 4:
        return x == 0.0 ? x : 1.0 / x;
    case 5:
        return x == 0.0 ? 0.0 : f / x;
    case 6:
        return f * x == 0.0 ? 0.0 : 1.0 / (f * x);
    case 7:
        return f == 0.0 ? 0.0 : (x - o) / f;
    case 8:
        return (x - o) * f;
    case 9:
        return f == 0.0 ? 0.0 : x / f - o;
    case 10:
        return f * x - o;
    case 11:
        return f == 0.0 ? 0.0 : std::pow(10.0, x / f);
    case 12:
        return o == 0.0 ? 0.0 : std::pow(10.0, f * x) * o;
    case 13:
        return std::pow(f, x);
    default:
        return 0.0;
    }
}

j5_plus::common::CUnitCtrl::CUnitCtrl(DIM_CODE eDim) : m_eUnitCode1(GetStdUnitCode(eDim, nullptr)) {}

j5_plus::common::CUnitCtrl::CUnitCtrl(UNIT_CODE eUnitA, UNIT_CODE eUnitB, bool bDivide)
    : m_eUnitCode1(Validated(eUnitA)), m_eUnitCode2(Validated(eUnitB)),
      m_eUnitCalc2(bDivide ? UNIT_CALC_DIVIDE : UNIT_CALC_NORMAL)
{
}

j5_plus::common::CUnitCtrl::CUnitCtrl(UNIT_CODE eUnit1, UNIT_CALC eCalc1, UNIT_CODE eUnit2, UNIT_CALC eCalc2,
                                      UNIT_CODE eUnit3, UNIT_CALC eCalc3, UNIT_CODE eUnit4, UNIT_CALC eCalc4,
                                      UNIT_SUFFIX eSuffix)
    : m_eUnitCode1(eUnit1), m_eUnitCalc1(eCalc1), m_eUnitCode2(eUnit2), m_eUnitCalc2(eCalc2),
      m_eUnitCode3(eUnit3), m_eUnitCalc3(eCalc3), m_eUnitCode4(eUnit4), m_eUnitCalc4(eCalc4),
      m_eUnitSuffix(eSuffix)
{
}

j5_plus::common::CUnitCtrl::CUnitCtrl(const CUnitCtrl& unitX, const CUnitCtrl& unitY, bool bDivide)
    : m_eUnitCode1(Validated(unitX.m_eUnitCode1)), m_eUnitCalc1(Corrected(unitX.m_eUnitCalc1)),
      m_eUnitCode2(Validated(unitY.m_eUnitCode1)), m_eUnitCalc2(Corrected(unitY.m_eUnitCalc1))
{
    if (bDivide)
        m_eUnitCalc2 = static_cast<UNIT_CALC>(static_cast<uint32_t>(m_eUnitCalc2) ^ UNIT_CALC_DIVIDE);
}

j5_plus::common::CUnitCtrl::CUnitCtrl(const CUnitCtrl& src) = default;

j5_plus::common::CUnitCtrl::CUnitCtrl(CUnitCtrl&& src) noexcept
    : CUnitCtrl(static_cast<const CUnitCtrl&>(src))
{
    src.Clear();
}

j5_plus::common::CUnitCtrl& j5_plus::common::CUnitCtrl::operator=(const CUnitCtrl& src)
{
    if (this == &src)
        return *this;
    m_eUnitCode1 = src.m_eUnitCode1;
    m_eUnitCalc1 = src.m_eUnitCalc1;
    m_eUnitCode2 = src.m_eUnitCode2;
    m_eUnitCalc2 = src.m_eUnitCalc2;
    m_eUnitCode3 = src.m_eUnitCode3;
    m_eUnitCalc3 = src.m_eUnitCalc3;
    m_eUnitCode4 = src.m_eUnitCode4;
    m_eUnitCalc4 = src.m_eUnitCalc4;
    m_eUnitSuffix = src.m_eUnitSuffix;
    return *this;
}

j5_plus::common::CUnitCtrl& j5_plus::common::CUnitCtrl::operator=(CUnitCtrl&& src) noexcept
{
    if (this == &src)
        return *this;
    *this = static_cast<const CUnitCtrl&>(src);
    src.Clear();
    return *this;
}

j5_plus::common::CUnitCtrl::~CUnitCtrl() = default;

bool j5_plus::common::CUnitCtrl::operator==(const CUnitCtrl& other) const
{
    if (this == &other)
        return true;
    if (DimOf(m_eUnitCode1) != DimOf(other.m_eUnitCode1) || m_eUnitCalc1 != other.m_eUnitCalc1)
        return false;
    // A single unit never equals a compound one, whichever side is asked.
    if (IsSingle() != other.IsSingle())
        return false;
    if (!IsSingle()) {
        if (DimOf(m_eUnitCode2) != DimOf(other.m_eUnitCode2) || m_eUnitCalc2 != other.m_eUnitCalc2)
            return false;
        if (m_eUnitCode3 != UNIT_CODE_NONE && other.m_eUnitCode3 != UNIT_CODE_NONE &&
            (DimOf(m_eUnitCode3) != DimOf(other.m_eUnitCode3) || m_eUnitCalc3 != other.m_eUnitCalc3))
            return false;
        if (m_eUnitCode4 != UNIT_CODE_NONE && other.m_eUnitCode4 != UNIT_CODE_NONE &&
            (DimOf(m_eUnitCode4) != DimOf(other.m_eUnitCode4) || m_eUnitCalc4 != other.m_eUnitCalc4))
            return false;
    }
    return m_eUnitSuffix == other.m_eUnitSuffix;
}

bool j5_plus::common::CUnitCtrl::operator==(DIM_CODE eDim) const
{
    return IsSingle() && DimOf(m_eUnitCode1) == eDim;
}

void j5_plus::common::CUnitCtrl::Clear()
{
    m_eUnitCode1 = UNIT_CODE_NONE;
    m_eUnitCalc1 = UNIT_CALC_NORMAL;
    m_eUnitCode2 = UNIT_CODE_NONE;
    m_eUnitCalc2 = UNIT_CALC_NORMAL;
    m_eUnitCode3 = UNIT_CODE_NONE;
    m_eUnitCalc3 = UNIT_CALC_NORMAL;
    m_eUnitCode4 = UNIT_CODE_NONE;
    m_eUnitCalc4 = UNIT_CALC_NORMAL;
    m_eUnitSuffix = UNIT_SUFFIX_NONE;
}

void j5_plus::common::CUnitCtrl::SetInfo(UNIT_CODE eUnit1, UNIT_CALC eCalc1, UNIT_CODE eUnit2,
                                         UNIT_CALC eCalc2, UNIT_CODE eUnit3, UNIT_CALC eCalc3,
                                         UNIT_CODE eUnit4, UNIT_CALC eCalc4, UNIT_SUFFIX eSuffix)
{
    m_eUnitCode1 = Validated(eUnit1);
    m_eUnitCalc1 = Corrected(eCalc1);
    m_eUnitCode2 = Validated(eUnit2);
    m_eUnitCalc2 = Corrected(eCalc2);
    m_eUnitCode3 = Validated(eUnit3);
    m_eUnitCalc3 = Corrected(eCalc3);
    m_eUnitCode4 = Validated(eUnit4);
    m_eUnitCalc4 = Corrected(eCalc4);
    m_eUnitSuffix = eSuffix;
}

void j5_plus::common::CUnitCtrl::GetInfo(UNIT_CODE* peUnit1, UNIT_CALC* peCalc1, UNIT_CODE* peUnit2,
                                         UNIT_CALC* peCalc2, UNIT_CODE* peUnit3, UNIT_CALC* peCalc3,
                                         UNIT_CODE* peUnit4, UNIT_CALC* peCalc4, UNIT_SUFFIX* peSuffix) const
{
    if (peUnit1 != nullptr)
        *peUnit1 = m_eUnitCode1;
    if (peCalc1 != nullptr)
        *peCalc1 = m_eUnitCalc1;
    if (peUnit2 != nullptr)
        *peUnit2 = m_eUnitCode2;
    if (peCalc2 != nullptr)
        *peCalc2 = m_eUnitCalc2;
    if (peUnit3 != nullptr)
        *peUnit3 = m_eUnitCode3;
    if (peCalc3 != nullptr)
        *peCalc3 = m_eUnitCalc3;
    if (peUnit4 != nullptr)
        *peUnit4 = m_eUnitCode4;
    if (peCalc4 != nullptr)
        *peCalc4 = m_eUnitCalc4;
    if (peSuffix != nullptr)
        *peSuffix = m_eUnitSuffix;
}

void j5_plus::common::CUnitCtrl::GetDimCode(DIM_CODE* peDim1, DIM_CODE* peDim2, DIM_CODE* peDim3,
                                            DIM_CODE* peDim4) const
{
    if (peDim1 != nullptr)
        *peDim1 = static_cast<DIM_CODE>(DimOf(m_eUnitCode1));
    if (peDim2 != nullptr)
        *peDim2 = static_cast<DIM_CODE>(DimOf(m_eUnitCode2));
    if (peDim3 != nullptr)
        *peDim3 = static_cast<DIM_CODE>(DimOf(m_eUnitCode3));
    if (peDim4 != nullptr)
        *peDim4 = static_cast<DIM_CODE>(DimOf(m_eUnitCode4));
}

j5_plus::common::CUnitCtrl::DIM_CODE j5_plus::common::CUnitCtrl::GetDimCode(UNIT_CODE eUnit)
{
    return static_cast<DIM_CODE>(DimOf(Validated(eUnit)));
}

j5_plus::common::CUnitCtrl::UNIT_CODE j5_plus::common::CUnitCtrl::GetStdUnitCode(DIM_CODE eDim,
                                                                                 int32_t* pi32Pos)
{
    const auto itFirst = std::find_if(std::begin(kUnitTable), std::end(kUnitTable),
                                      [eDim](const UnitRow& row) { return DimOf(row.i32Code) == eDim; });
    if (itFirst == std::end(kUnitTable))
        return UNIT_CODE_NONE;
    const auto itDim = std::find_if(std::begin(kDimTable), std::end(kDimTable),
                                    [eDim](const DimRow& row) { return row.i32Dim == eDim; });
    const int32_t i32Std = itDim != std::end(kDimTable) ? itDim->i32StdUnit : UNIT_CODE_NONE;
    if (pi32Pos != nullptr) {
        const auto itStd = std::find_if(itFirst, std::end(kUnitTable),
                                        [i32Std](const UnitRow& row) { return row.i32Code == i32Std; });
        *pi32Pos = itStd == std::end(kUnitTable) ? -1 : static_cast<int32_t>(itStd - itFirst);
    }
    return static_cast<UNIT_CODE>(i32Std);
}

uint32_t j5_plus::common::CUnitCtrl::GetDimNum()
{
    return static_cast<uint32_t>(std::size(kDimTable));
}

uint32_t j5_plus::common::CUnitCtrl::GetUnitNum()
{
    return static_cast<uint32_t>(std::size(kUnitTable));
}

bool j5_plus::common::CUnitCtrl::IsAcc() const
{
    return *this == DIM_CODE_ACC;
}

bool j5_plus::common::CUnitCtrl::IsVel() const
{
    return *this == DIM_CODE_VEL;
}

bool j5_plus::common::CUnitCtrl::IsDisp() const
{
    return *this == DIM_CODE_DISP;
}

bool j5_plus::common::CUnitCtrl::IsAccOrVelOrDisp() const
{
    return IsSingle() && IsAccOrVelOrDisp(static_cast<DIM_CODE>(DimOf(m_eUnitCode1)));
}

bool j5_plus::common::CUnitCtrl::IsAccOrVelOrDisp(DIM_CODE eDim)
{
    return eDim == DIM_CODE_ACC || eDim == DIM_CODE_VEL || eDim == DIM_CODE_DISP;
}

bool j5_plus::common::CUnitCtrl::IsAvailableConvData() const
{
    if (IsSingle())
        return true;
    for (UNIT_CODE eCode : {m_eUnitCode1, m_eUnitCode2, m_eUnitCode3, m_eUnitCode4})
        if (DimOf(Validated(eCode)) == kTempDim)
            return false;
    return true;
}

double j5_plus::common::CUnitCtrl::ConvDtoI(double dVal, double dFactor) const
{
    if (dVal == sm_dNoValue || !IsAvailableConvData())
        return dVal;
    double d = ConvComponent(m_eUnitCode1, m_eUnitCalc1, dVal, true);
    if (!IsSingle()) {
        d = ConvComponent(m_eUnitCode2, m_eUnitCalc2, d, true);
        if (m_eUnitCode3 != UNIT_CODE_NONE)
            d = ConvComponent(m_eUnitCode3, m_eUnitCalc3, d, true);
        if (m_eUnitCode4 != UNIT_CODE_NONE)
            d = ConvComponent(m_eUnitCode4, m_eUnitCalc4, d, true);
    }
    return d * (m_eUnitSuffix == UNIT_SUFFIX_PEAK_TO_PEAK ? 2.0 * dFactor : dFactor);
}

double j5_plus::common::CUnitCtrl::ConvItoD(double dVal, double dFactor) const
{
    if (dVal == sm_dNoValue || !IsAvailableConvData())
        return dVal;
    double d = dVal;
    if (!IsSingle()) {
        if (m_eUnitCode4 != UNIT_CODE_NONE)
            d = ConvComponent(m_eUnitCode4, m_eUnitCalc4, d, false);
        if (m_eUnitCode3 != UNIT_CODE_NONE)
            d = ConvComponent(m_eUnitCode3, m_eUnitCalc3, d, false);
        d = ConvComponent(m_eUnitCode2, m_eUnitCalc2, d, false);
    }
    d = ConvComponent(m_eUnitCode1, m_eUnitCalc1, d, false);
    return d * (m_eUnitSuffix == UNIT_SUFFIX_PEAK_TO_PEAK ? 0.5 * dFactor : dFactor);
}

void j5_plus::common::CUnitCtrl::ConvDtoI(double* pdDst, const double* pdSrc, uint64_t ui64Num,
                                          double dFactor) const
{
    if (pdDst == nullptr || pdSrc == nullptr || !IsAvailableConvData())
        return;
    for (uint64_t i = 0; i < ui64Num; ++i)
        pdDst[i] = ConvDtoI(pdSrc[i], dFactor);
}

void j5_plus::common::CUnitCtrl::ConvItoD(double* pdDst, const double* pdSrc, uint64_t ui64Num,
                                          double dFactor) const
{
    if (pdDst == nullptr || pdSrc == nullptr || !IsAvailableConvData())
        return;
    for (uint64_t i = 0; i < ui64Num; ++i)
        pdDst[i] = ConvItoD(pdSrc[i], dFactor);
}

void j5_plus::common::CUnitCtrl::ConvDtoI(CDataArrayFloatT<double>* pArray, double dFactor) const
{
    if (pArray != nullptr)
        ConvDtoI(pArray->data(), pArray->data(), pArray->size(), dFactor);
}

void j5_plus::common::CUnitCtrl::ConvItoD(CDataArrayFloatT<double>* pArray, double dFactor) const
{
    if (pArray != nullptr)
        ConvItoD(pArray->data(), pArray->data(), pArray->size(), dFactor);
}

void j5_plus::common::CUnitCtrl::ConvDtoI(CDataArrayMtxFloatT<double>* pMtx, double dFactor) const
{
    ConvMatrixInPlace(pMtx, [&](double* pd, uint64_t ui64Num) { ConvDtoI(pd, pd, ui64Num, dFactor); });
}

void j5_plus::common::CUnitCtrl::ConvItoD(CDataArrayMtxFloatT<double>* pMtx, double dFactor) const
{
    ConvMatrixInPlace(pMtx, [&](double* pd, uint64_t ui64Num) { ConvItoD(pd, pd, ui64Num, dFactor); });
}

bool j5_plus::common::CUnitCtrl::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        return pSerial->Write(kVersion) && WriteEnum64(*pSerial, m_eUnitCode1) &&
               WriteEnum64(*pSerial, m_eUnitCalc1) && WriteEnum64(*pSerial, m_eUnitCode2) &&
               WriteEnum64(*pSerial, m_eUnitCalc2) && WriteEnum64(*pSerial, m_eUnitCode3) &&
               WriteEnum64(*pSerial, m_eUnitCalc3) && WriteEnum64(*pSerial, m_eUnitCode4) &&
               WriteEnum64(*pSerial, m_eUnitCalc4) && WriteEnum64(*pSerial, m_eUnitSuffix);
    }
    Clear();
    uint32_t ui32Version = 0;
    const bool bOk = pSerial->Read(&ui32Version) && ReadEnum64(*pSerial, &m_eUnitCode1) &&
                     ReadEnum64(*pSerial, &m_eUnitCalc1) && ReadEnum64(*pSerial, &m_eUnitCode2) &&
                     ReadEnum64(*pSerial, &m_eUnitCalc2) && ReadEnum64(*pSerial, &m_eUnitCode3) &&
                     ReadEnum64(*pSerial, &m_eUnitCalc3) && ReadEnum64(*pSerial, &m_eUnitCode4) &&
                     ReadEnum64(*pSerial, &m_eUnitCalc4) && ReadEnum64(*pSerial, &m_eUnitSuffix);
    if (!bOk)
        Clear();
    return bOk;
}
