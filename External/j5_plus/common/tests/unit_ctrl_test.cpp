#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/serial_data.h"
#include "common/unit_ctrl.h"
#include "common/unit_ctrl_private.h"
#include "serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
namespace up = j5_plus::common::unit_ctrl_private;
using UC = CUnitCtrl::UNIT_CODE;
using CALC = CUnitCtrl::UNIT_CALC;
using DIM = CUnitCtrl::DIM_CODE;

constexpr UC U(int32_t i32Code)
{
    return static_cast<UC>(i32Code);
}

CUnitCtrl Single(int32_t i32Code, CUnitCtrl::UNIT_SUFFIX eSuffix = CUnitCtrl::UNIT_SUFFIX_NONE)
{
    return CUnitCtrl(U(i32Code), CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE,
                     CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL,
                     CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL, eSuffix);
}

// G²/Hz: standard gravity squared, over hertz.
CUnitCtrl GSquaredPerHz(CUnitCtrl::UNIT_SUFFIX eSuffix = CUnitCtrl::UNIT_SUFFIX_NONE)
{
    return CUnitCtrl(U(0x10007), static_cast<CALC>(3), U(0xA0001), CUnitCtrl::UNIT_CALC_DIVIDE,
                     CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE,
                     CUnitCtrl::UNIT_CALC_NORMAL, eSuffix);
}

// Relative agreement to a few units in the last place of the factors involved.
::testing::AssertionResult Near(double dExpected, double dActual)
{
    const double dTol = 1e-12 * std::max(1.0, std::fabs(dExpected));
    if (std::fabs(dExpected - dActual) <= dTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << dExpected << ", got " << dActual;
}

struct ConvCase {
    const char* name;
    int32_t i32Code;
    double dStandard;
    double dDisplay;  // worked out by hand from the quantity's definition
};

class UnitCtrlConv : public ::testing::TestWithParam<ConvCase> {};

TEST_P(UnitCtrlConv, StandardToDisplayAndBack)
{
    const ConvCase& c = GetParam();
    const CUnitCtrl unit = Single(c.i32Code);
    EXPECT_TRUE(Near(c.dDisplay, unit.ConvDtoI(c.dStandard, 1.0))) << "to display";
    EXPECT_TRUE(Near(c.dStandard, unit.ConvItoD(c.dDisplay, 1.0))) << "to standard";
}

INSTANTIATE_TEST_SUITE_P(
    Analytic, UnitCtrlConv,
    ::testing::Values(
        ConvCase{"StandardGravity", 0x10007, 9.80665, 1.0}, ConvCase{"AccGal", 0x10001, 0.5, 50.0},
        ConvCase{"FeetPerSecond", 0x20007, 0.3048, 1.0}, ConvCase{"InchesPerSecond", 0x20006, 0.254, 10.0},
        ConvCase{"KilometresPerHour", 0x2000A, 10.0, 36.0}, ConvCase{"Micrometres", 0x30009, 2.5e-6, 2.5},
        ConvCase{"Miles", 0x30007, 1609.344, 1.0}, ConvCase{"PoundForce", 0x40009, 4.4482216152605, 1.0},
        ConvCase{"KilogramForce", 0x40007, 98.0665, 10.0}, ConvCase{"DegreesPerSecond", 0x60002, M_PI, 180.0},
        ConvCase{"RevolutionsPerMinute", 0x60004, 2.0 * M_PI, 60.0},
        ConvCase{"Milliseconds", 0x90001, 1.5, 1500.0}, ConvCase{"Hours", 0x90006, 7200.0, 2.0},
        ConvCase{"CyclesPerMinute", 0xA0003, 2.0, 120.0}, ConvCase{"Kilohertz", 0xA0002, 2500.0, 2.5},
        ConvCase{"Picocoulomb", 0xB0001, 3e-12, 3.0}, ConvCase{"Celsius", 0xD0002, 300.0, 26.85},
        ConvCase{"Fahrenheit", 0xD0003, 300.0, 80.33}, ConvCase{"Percent", 0xE0002, 0.25, 25.0},
        ConvCase{"DecibelAmplitude", 0xE0003, 10.0, 20.0}, ConvCase{"DecibelPower", 0xE0004, 100.0, 20.0},
        ConvCase{"Octaves", 0xE0005, 8.0, 3.0}, ConvCase{"Decades", 0xE0008, 1000.0, 3.0},
        ConvCase{"Degrees", 0xF0002, M_PI / 2.0, 90.0}, ConvCase{"Revolutions", 0xF0004, 4.0 * M_PI, 2.0},
        ConvCase{"Pound", 0x150007, 0.4536, 1.0}, ConvCase{"Horsepower", 0x170006, 1471.0, 2.0},
        ConvCase{"Gauss", 0x1E0002, 0.5, 5000.0}, ConvCase{"StandardUnitIsUnchanged", 0x10004, 3.25, 3.25},
        ConvCase{"NoUnitIsUnchanged", 0x1, -7.5, -7.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row of the table converts there and back, so no row has a wrong inverse.
TEST(UnitCtrl, EveryUnitRoundTrips)
{
    const auto table = up::UnitTable();
    ASSERT_EQ(table.size(), CUnitCtrl::GetUnitNum());
    for (const auto& row : table) {
        const CUnitCtrl unit = Single(row.i32Code);
        for (double x : {0.001, 0.75, 3.0, 12345.0}) {
            EXPECT_TRUE(Near(x, unit.ConvItoD(unit.ConvDtoI(x, 1.0), 1.0)))
                << std::hex << row.i32Code << " at " << x;
        }
    }
}

TEST(UnitCtrl, TablesAreCompleteAndConsistent)
{
    EXPECT_EQ(CUnitCtrl::GetUnitNum(), 166u);
    EXPECT_EQ(CUnitCtrl::GetDimNum(), 32u);
    std::set<int32_t> dims;
    for (const auto& row : up::DimTable()) {
        dims.insert(row.i32Dim);
        // Every dimension's standard unit is a unit of that dimension that shows values as
        // they are.
        const up::UnitRow* pStd = up::FindUnitRow(row.i32StdUnit);
        ASSERT_NE(pStd, nullptr) << std::hex << row.i32Dim;
        EXPECT_EQ(CUnitCtrl::GetDimCode(U(row.i32StdUnit)), row.i32Dim);
        EXPECT_EQ(up::KindForward(pStd->i32Kind, pStd->dFactor, pStd->dOffset, 4.5), 4.5)
            << std::hex << row.i32Dim;
    }
    EXPECT_EQ(dims.size(), 32u);
    int32_t i32Last = 0;
    for (const auto& row : up::UnitTable()) {
        EXPECT_GT(row.i32Code, i32Last);
        i32Last = row.i32Code;
        EXPECT_EQ(dims.count(row.i32Code & static_cast<int32_t>(0xFFFF0000)), 1u) << std::hex << row.i32Code;
    }
}

struct KindCase {
    const char* name;
    int32_t i32Kind;
    double f;
    double o;
    double x;
    double forward;
    double inverse;
};

class UnitCtrlKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(UnitCtrlKind, FormulaAndZeroGuards)
{
    const KindCase& c = GetParam();
    EXPECT_TRUE(Near(c.forward, up::KindForward(c.i32Kind, c.f, c.o, c.x))) << "forward";
    EXPECT_TRUE(Near(c.inverse, up::KindInverse(c.i32Kind, c.f, c.o, c.x))) << "inverse";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnitCtrlKind,
    ::testing::Values(KindCase{"K0", 0, 5, 1, 3, 3, 3}, KindCase{"K2", 2, 4, 0, 3, 12, 0.75},
                      KindCase{"K2ZeroFactor", 2, 0, 0, 3, 0, 0}, KindCase{"K3", 3, 4, 0, 3, 0.75, 12},
                      KindCase{"K3ZeroFactor", 3, 0, 0, 3, 0, 0}, KindCase{"K4", 4, 9, 9, 4, 0.25, 0.25},
                      KindCase{"K4Zero", 4, 9, 9, 0, 0, 0}, KindCase{"K5", 5, 2, 0, 4, 0.125, 0.5},
                      KindCase{"K5Zero", 5, 2, 0, 0, 0, 0}, KindCase{"K6", 6, 2, 0, 4, 0.5, 0.125},
                      KindCase{"K7", 7, 2, 1, 3, 7, 1}, KindCase{"K7ZeroFactor", 7, 0, 1, 3, 1, 0},
                      KindCase{"K8", 8, 2, 1, 3, 2.5, 4}, KindCase{"K9", 9, 2, 1, 3, 8, 0.5},
                      KindCase{"K10", 10, 2, 1, 3, 2, 5},
                      KindCase{"K11", 11, 20, 0, 100, 40, std::pow(10.0, 5.0)},
                      KindCase{"K11Zero", 11, 20, 0, 0, 0, 1},
                      KindCase{"K12", 12, 0.5, 10, 3, std::log10(0.3) / 0.5, std::pow(10.0, 1.5) * 10.0},
                      KindCase{"K12ZeroOffset", 12, 0.5, 0, 3, 0, 0}, KindCase{"K13", 13, 2, 0, 8, 3, 256},
                      KindCase{"K13Zero", 13, 2, 0, 0, 0, 1}, KindCase{"K13BaseOne", 13, 1, 0, 8, 0, 1},
                      KindCase{"UnknownKind", 14, 2, 1, 3, 0, 0},
                      KindCase{"NegativeKind", -1, 2, 1, 3, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitCtrl, DefaultConvertsNothing)
{
    const CUnitCtrl unit;
    for (double x : {0.0, -1.0, 42.5, 1e300}) {
        EXPECT_EQ(unit.ConvDtoI(x, 1.0), x);
        EXPECT_EQ(unit.ConvItoD(x, 1.0), x);
    }
    EXPECT_EQ(unit.ConvDtoI(2.0, 3.0), 6.0);  // the factor still applies
}

TEST(UnitCtrl, PeakToPeakSuffixDoublesAndHalves)
{
    const CUnitCtrl unit = Single(0x10004, CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK);
    EXPECT_EQ(unit.ConvDtoI(3.0, 1.0), 6.0);
    EXPECT_EQ(unit.ConvItoD(3.0, 1.0), 1.5);
    EXPECT_EQ(unit.ConvDtoI(3.0, 10.0), 60.0);
    EXPECT_EQ(unit.ConvItoD(3.0, 10.0), 15.0);
    const CUnitCtrl other = Single(0x10004, static_cast<CUnitCtrl::UNIT_SUFFIX>(3));
    EXPECT_EQ(other.ConvDtoI(3.0, 1.0), 3.0);
}

TEST(UnitCtrl, NoValueMarkPassesUnchanged)
{
    const CUnitCtrl unit = Single(0x10007, CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK);
    EXPECT_EQ(unit.ConvDtoI(CUnitCtrl::sm_dNoValue, 5.0), CUnitCtrl::sm_dNoValue);
    EXPECT_EQ(unit.ConvItoD(CUnitCtrl::sm_dNoValue, 5.0), CUnitCtrl::sm_dNoValue);
    EXPECT_EQ(CUnitCtrl::sm_dNoValue, std::numeric_limits<double>::lowest());
}

TEST(UnitCtrl, SpectralDensityConvertsWithTheSquaredRatio)
{
    const CUnitCtrl unit = GSquaredPerHz();
    const double g2 = 9.80665 * 9.80665;
    EXPECT_TRUE(Near(2.0 / g2, unit.ConvDtoI(2.0, 1.0)));
    EXPECT_TRUE(Near(2.0 * g2, unit.ConvItoD(2.0, 1.0)));
    // Per cycle per minute instead of per hertz: 60 times fewer units per band.
    const CUnitCtrl perCpm(U(0x10004), static_cast<CALC>(3), U(0xA0003), CUnitCtrl::UNIT_CALC_DIVIDE,
                           CUnitCtrl::UNIT_CODE_NONE, CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_CODE_NONE,
                           CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_SUFFIX_NONE);
    EXPECT_TRUE(Near(0.5, perCpm.ConvDtoI(30.0, 1.0)));
    EXPECT_TRUE(Near(30.0, perCpm.ConvItoD(0.5, 1.0)));
    // Components 3 and 4 apply in order, and in reverse on the way back: mm/s per ms.
    const CUnitCtrl four(U(0x10004), CUnitCtrl::UNIT_CALC_NORMAL, U(0x90003), CUnitCtrl::UNIT_CALC_NORMAL,
                         U(0x30001), static_cast<CALC>(3), U(0x90001), CUnitCtrl::UNIT_CALC_DIVIDE,
                         CUnitCtrl::UNIT_SUFFIX_NONE);
    const double dDisplay = four.ConvDtoI(2.0, 1.0);
    EXPECT_TRUE(Near(2.0 * 1e6 / 1000.0, dDisplay));
    EXPECT_TRUE(Near(2.0, four.ConvItoD(dDisplay, 1.0)));
}

TEST(UnitCtrl, TemperatureConvertsOnlyAlone)
{
    const CUnitCtrl celsius = Single(0xD0002);
    EXPECT_TRUE(celsius.IsAvailableConvData());
    EXPECT_TRUE(Near(26.85, celsius.ConvDtoI(300.0, 1.0)));
    const CUnitCtrl perSecond(U(0xD0002), U(0x90003), true);
    EXPECT_FALSE(perSecond.IsAvailableConvData());
    EXPECT_EQ(perSecond.ConvDtoI(300.0, 2.0), 300.0);
    EXPECT_EQ(perSecond.ConvItoD(300.0, 2.0), 300.0);
    double ad[2] = {300.0, 310.0};
    perSecond.ConvDtoI(ad, ad, 2, 1.0);
    EXPECT_EQ(ad[0], 300.0);
    EXPECT_EQ(ad[1], 310.0);
    EXPECT_TRUE(CUnitCtrl(U(0x10004), U(0x90003), true).IsAvailableConvData());
}

TEST(UnitCtrl, ArrayAndMatrixConversions)
{
    const CUnitCtrl unit = Single(0x90001);  // milliseconds
    const double adSrc[3] = {1.0, 0.5, CUnitCtrl::sm_dNoValue};
    double adDst[3] = {};
    unit.ConvDtoI(adDst, adSrc, 3, 1.0);
    EXPECT_EQ(adDst[0], 1000.0);
    EXPECT_EQ(adDst[1], 500.0);
    EXPECT_EQ(adDst[2], CUnitCtrl::sm_dNoValue);
    unit.ConvItoD(adDst, adDst, 2, 1.0);
    EXPECT_EQ(adDst[0], 1.0);
    EXPECT_EQ(adDst[1], 0.5);
    unit.ConvDtoI(nullptr, adSrc, 3, 1.0);
    unit.ConvDtoI(adDst, nullptr, 3, 1.0);

    j5_plus::common::CDataArrayFloatT<double> arr;
    arr.assign({0.001, 0.002});
    unit.ConvDtoI(&arr, 2.0);
    EXPECT_TRUE(Near(2.0, arr[0]));
    EXPECT_TRUE(Near(4.0, arr[1]));
    unit.ConvItoD(&arr, 0.5);
    EXPECT_TRUE(Near(0.001, arr[0]));
    unit.ConvDtoI(static_cast<j5_plus::common::CDataArrayFloatT<double>*>(nullptr), 1.0);

    j5_plus::common::CDataArrayMtxFloatT<double> mtx(2, 1, 2);
    mtx.GetElm(0, 0)[0] = 1.0;
    mtx.GetElm(0, 0)[1] = 2.0;
    mtx.GetElm(1, 0)[0] = 3.0;
    mtx.GetElm(1, 0).push_back(4.0);  // longer than the element count: the extra value stays
    unit.ConvDtoI(&mtx, 1.0);
    EXPECT_EQ(mtx.GetElm(0, 0)[1], 2000.0);
    EXPECT_EQ(mtx.GetElm(1, 0)[0], 3000.0);
    EXPECT_EQ(mtx.GetElm(1, 0)[2], 4.0);
    unit.ConvItoD(&mtx, 1.0);
    EXPECT_EQ(mtx.GetElm(0, 0)[1], 2.0);
    // An element shorter than the element count is converted as far as it goes.
    mtx.GetElm(0, 0).resize(1);
    unit.ConvDtoI(&mtx, 1.0);
    EXPECT_EQ(mtx.GetElm(0, 0)[0], 1000.0);
    EXPECT_EQ(mtx.GetElm(1, 0)[1], 0.0);
    unit.ConvDtoI(static_cast<j5_plus::common::CDataArrayMtxFloatT<double>*>(nullptr), 1.0);
}

TEST(UnitCtrl, Constructors)
{
    EXPECT_EQ(CUnitCtrl(CUnitCtrl::DIM_CODE_ACC).GetUnitCode1(), 0x10004);
    EXPECT_EQ(CUnitCtrl(CUnitCtrl::DIM_CODE_TIME).GetUnitCode1(), 0x90003);
    EXPECT_EQ(CUnitCtrl(static_cast<DIM>(0x1F0000)).GetUnitCode1(), 1);
    EXPECT_TRUE(CUnitCtrl(static_cast<DIM>(0x1F0000)).IsSingle());

    const CUnitCtrl ab(U(0x10007), U(0xA0001), true);
    EXPECT_EQ(ab.GetUnitCode1(), 0x10007);
    EXPECT_EQ(ab.GetUnitCode2(), 0xA0001);
    EXPECT_EQ(ab.GetUnitCalc1(), CUnitCtrl::UNIT_CALC_NORMAL);
    EXPECT_EQ(ab.GetUnitCalc2(), CUnitCtrl::UNIT_CALC_DIVIDE);
    const CUnitCtrl unknown(U(0x10009), U(0x12345), false);
    EXPECT_EQ(unknown.GetUnitCode1(), 1);
    EXPECT_EQ(unknown.GetUnitCode2(), 1);
    EXPECT_EQ(unknown.GetUnitCalc2(), CUnitCtrl::UNIT_CALC_NORMAL);

    const CUnitCtrl asGiven(U(0x12345), static_cast<CALC>(0), U(7), static_cast<CALC>(8), U(9),
                            static_cast<CALC>(16), U(0x10009), static_cast<CALC>(-1),
                            static_cast<CUnitCtrl::UNIT_SUFFIX>(5));
    UC u1{}, u2{}, u3{}, u4{};
    CALC c1{}, c2{}, c3{}, c4{};
    CUnitCtrl::UNIT_SUFFIX s{};
    asGiven.GetInfo(&u1, &c1, &u2, &c2, &u3, &c3, &u4, &c4, &s);
    EXPECT_EQ(u1, 0x12345);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(u2, 7);
    EXPECT_EQ(c2, 8);
    EXPECT_EQ(u3, 9);
    EXPECT_EQ(c3, 16);
    EXPECT_EQ(u4, 0x10009);
    EXPECT_EQ(c4, -1);
    EXPECT_EQ(s, 5);
    asGiven.GetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    // The quotient of two units: first components, rules corrected, the divide bit toggled.
    const CUnitCtrl x(U(0x10007), static_cast<CALC>(3), U(0xA0001), CUnitCtrl::UNIT_CALC_DIVIDE, U(1),
                      CUnitCtrl::UNIT_CALC_NORMAL, U(1), CUnitCtrl::UNIT_CALC_NORMAL,
                      CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK);
    const CUnitCtrl y(U(0xA0001), static_cast<CALC>(8), U(1), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                      CUnitCtrl::UNIT_CALC_NORMAL, U(1), CUnitCtrl::UNIT_CALC_NORMAL,
                      CUnitCtrl::UNIT_SUFFIX_NONE);
    const CUnitCtrl q(x, y, true);
    EXPECT_EQ(q.GetUnitCode1(), 0x10007);
    EXPECT_EQ(q.GetUnitCalc1(), 3);
    EXPECT_EQ(q.GetUnitCode2(), 0xA0001);
    EXPECT_EQ(q.GetUnitCalc2(), 5);  // 8 corrected to 1, then the divide bit
    EXPECT_EQ(q.GetUnitSuffix(), CUnitCtrl::UNIT_SUFFIX_NONE);
    const CUnitCtrl qq(q,
                       CUnitCtrl(U(0xA0001), static_cast<CALC>(5), U(1), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                                 CUnitCtrl::UNIT_CALC_NORMAL, U(1), CUnitCtrl::UNIT_CALC_NORMAL,
                                 CUnitCtrl::UNIT_SUFFIX_NONE),
                       true);
    EXPECT_EQ(qq.GetUnitCalc2(), 1);  // dividing by a divisor multiplies
    const CUnitCtrl unknownX(CUnitCtrl(U(0x55), U(1), false), y, false);
    EXPECT_EQ(unknownX.GetUnitCode1(), 1);
}

TEST(UnitCtrl, SetInfoValidates)
{
    CUnitCtrl unit;
    unit.SetInfo(U(0x10009), static_cast<CALC>(0), U(0x20004), static_cast<CALC>(6), U(0x7FFF0002),
                 static_cast<CALC>(24), U(0x7FFF0001), static_cast<CALC>(8),
                 static_cast<CUnitCtrl::UNIT_SUFFIX>(2));
    EXPECT_EQ(unit.GetUnitCode1(), 1);
    EXPECT_EQ(unit.GetUnitCalc1(), 1);
    EXPECT_EQ(unit.GetUnitCode2(), 0x20004);
    EXPECT_EQ(unit.GetUnitCalc2(), 6);
    EXPECT_EQ(unit.GetUnitCode3(), 1);
    EXPECT_EQ(unit.GetUnitCalc3(), 1);  // 24 holds none of the bits 1, 2 and 4
    EXPECT_EQ(unit.GetUnitCode4(), 0x7FFF0001);
    EXPECT_EQ(unit.GetUnitCalc4(), 1);
    EXPECT_EQ(unit.GetUnitSuffix(), 2);
    unit.SetUnitSuffix(CUnitCtrl::UNIT_SUFFIX_NONE);
    EXPECT_EQ(unit.GetUnitSuffix(), 0);
}

TEST(UnitCtrl, DimensionQueries)
{
    const CUnitCtrl unit(U(0x12345), CUnitCtrl::UNIT_CALC_NORMAL, U(0xA0003), CUnitCtrl::UNIT_CALC_NORMAL,
                         U(0x7FFF0001), CUnitCtrl::UNIT_CALC_NORMAL, U(1), CUnitCtrl::UNIT_CALC_NORMAL,
                         CUnitCtrl::UNIT_SUFFIX_NONE);
    DIM d1{}, d2{}, d3{}, d4{};
    unit.GetDimCode(&d1, &d2, &d3, &d4);
    EXPECT_EQ(d1, 0x10000);  // stored codes are not validated here
    EXPECT_EQ(d2, 0xA0000);
    EXPECT_EQ(d3, 0x7FFF0000);
    EXPECT_EQ(d4, 0);
    unit.GetDimCode(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CUnitCtrl::GetDimCode(U(0x12345)), 0);
    EXPECT_EQ(CUnitCtrl::GetDimCode(U(0x1A0003)), 0x1A0000);

    int32_t i32Pos = 99;
    EXPECT_EQ(CUnitCtrl::GetStdUnitCode(CUnitCtrl::DIM_CODE_ACC, &i32Pos), 0x10004);
    EXPECT_EQ(i32Pos, 3);
    EXPECT_EQ(CUnitCtrl::GetStdUnitCode(static_cast<DIM>(0x50000), &i32Pos), 0x50002);
    EXPECT_EQ(i32Pos, 1);
    EXPECT_EQ(CUnitCtrl::GetStdUnitCode(CUnitCtrl::DIM_CODE_NONE, &i32Pos), 1);
    EXPECT_EQ(i32Pos, 0);
    i32Pos = 99;
    EXPECT_EQ(CUnitCtrl::GetStdUnitCode(static_cast<DIM>(0x1F0000), &i32Pos), 1);
    EXPECT_EQ(i32Pos, 99);
    EXPECT_EQ(CUnitCtrl::GetStdUnitCode(CUnitCtrl::DIM_CODE_TEMP, nullptr), 0xD0001);

    EXPECT_TRUE(Single(0x10007).IsAcc());
    EXPECT_TRUE(Single(0x20001).IsVel());
    EXPECT_TRUE(Single(0x3000A).IsDisp());
    EXPECT_TRUE(Single(0x3000A).IsAccOrVelOrDisp());
    EXPECT_FALSE(Single(0x40001).IsAccOrVelOrDisp());
    EXPECT_FALSE(GSquaredPerHz().IsAcc());
    EXPECT_FALSE(GSquaredPerHz().IsAccOrVelOrDisp());
    EXPECT_TRUE(CUnitCtrl::IsAccOrVelOrDisp(CUnitCtrl::DIM_CODE_VEL));
    EXPECT_FALSE(CUnitCtrl::IsAccOrVelOrDisp(CUnitCtrl::DIM_CODE_FORCE));
    EXPECT_TRUE(Single(0x10007) == CUnitCtrl::DIM_CODE_ACC);
    EXPECT_FALSE(GSquaredPerHz() == CUnitCtrl::DIM_CODE_ACC);
    EXPECT_TRUE(Single(0x10007) != CUnitCtrl::DIM_CODE_VEL);
}

TEST(UnitCtrl, EqualityComparesQuantitiesNotScales)
{
    EXPECT_EQ(Single(0x10004), Single(0x10007));  // m/s² and G
    EXPECT_NE(Single(0x10004), Single(0x20004));
    EXPECT_NE(Single(0x10004), Single(0x10004, CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK));
    EXPECT_EQ(GSquaredPerHz(), CUnitCtrl(U(0x10004), static_cast<CALC>(3), U(0xA0003),
                                         CUnitCtrl::UNIT_CALC_DIVIDE, U(1), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                                         CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_SUFFIX_NONE));
    EXPECT_NE(GSquaredPerHz(), CUnitCtrl(U(0x10007), U(0xA0001), true));  // rule 1 differs
    // A single unit and a compound one never compare equal, whichever side is asked.
    EXPECT_NE(Single(0x10007), CUnitCtrl(U(0x10007), U(0xA0001), true));
    EXPECT_NE(CUnitCtrl(U(0x10007), U(0xA0001), true), Single(0x10007));
    // Components 3 and 4 count only where both units have them.
    const CUnitCtrl withThird(U(0x10004), CUnitCtrl::UNIT_CALC_NORMAL, U(0xA0001),
                              CUnitCtrl::UNIT_CALC_DIVIDE, U(0x90003), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                              CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_SUFFIX_NONE);
    const CUnitCtrl otherThird(U(0x10004), CUnitCtrl::UNIT_CALC_NORMAL, U(0xA0001),
                               CUnitCtrl::UNIT_CALC_DIVIDE, U(0x30003), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                               CUnitCtrl::UNIT_CALC_NORMAL, CUnitCtrl::UNIT_SUFFIX_NONE);
    const CUnitCtrl noThird(U(0x10004), U(0xA0001), true);
    EXPECT_EQ(withThird, noThird);
    EXPECT_EQ(noThird, withThird);
    EXPECT_NE(withThird, otherThird);
    const CUnitCtrl& self = withThird;
    EXPECT_TRUE(withThird == self);
}

TEST(UnitCtrl, CopyAndMove)
{
    const CUnitCtrl src = GSquaredPerHz(CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK);
    CUnitCtrl copy(src);
    UC u1{};
    CALC c1{};
    copy.GetInfo(&u1, &c1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(u1, 0x10007);
    EXPECT_EQ(c1, 3);
    CUnitCtrl moved(std::move(copy));
    EXPECT_EQ(moved.GetUnitCode2(), 0xA0001);
    EXPECT_EQ(copy.GetUnitCode1(), 1);
    EXPECT_TRUE(copy.IsSingle());
    EXPECT_EQ(copy.GetUnitSuffix(), 0);
    CUnitCtrl target;
    target = std::move(moved);
    EXPECT_EQ(target.GetUnitSuffix(), CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK);
    EXPECT_EQ(moved.GetUnitCode2(), 1);
    CUnitCtrl assigned;
    assigned = src;
    EXPECT_EQ(assigned.GetUnitCalc2(), CUnitCtrl::UNIT_CALC_DIVIDE);
    assigned.Clear();
    EXPECT_EQ(assigned.GetUnitCode2(), 1);
    EXPECT_EQ(assigned.GetUnitCalc2(), 1);
}

// Equality does not look at every field (scales within a quantity are equal), so the serial
// checks compare the nine fields.
struct UnitFields {
    explicit UnitFields(const CUnitCtrl& unit)
    {
        unit.GetInfo(&u[0], &c[0], &u[1], &c[1], &u[2], &c[2], &u[3], &c[3], &s);
    }
    bool operator==(const UnitFields&) const = default;
    UC u[4]{};
    CALC c[4]{};
    CUnitCtrl::UNIT_SUFFIX s{};
};

// The container check, with equality of every field.
class UnitByFields : public CUnitCtrl {
public:
    using CUnitCtrl::CUnitCtrl;
    UnitByFields() = default;
    explicit UnitByFields(const CUnitCtrl& unit) : CUnitCtrl(unit) {}
    bool operator==(const UnitByFields& other) const { return UnitFields(*this) == UnitFields(other); }
};

TEST(UnitCtrl, SerialForms)
{
    j5_test::ExpectSerialForm(UnitByFields(), j5_test::DataFile("unit_default.hex"));
    j5_test::ExpectSerialForm(UnitByFields(GSquaredPerHz(CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK)),
                              j5_test::DataFile("unit_psd_g2hz.hex"));
    const CUnitCtrl negative(U(0x7FFF0001), static_cast<CALC>(-1), static_cast<UC>(0x80000002u),
                             static_cast<CALC>(0), U(1), CUnitCtrl::UNIT_CALC_NORMAL, U(1),
                             CUnitCtrl::UNIT_CALC_NORMAL, static_cast<CUnitCtrl::UNIT_SUFFIX>(-2));
    j5_test::ExpectSerialForm(UnitByFields(negative), j5_test::DataFile("unit_sign_extended.hex"));
}

TEST(UnitCtrl, ReadKeepsTheLowHalvesAndAnyVersion)
{
    CSerialData in = j5_test::Received(j5_test::DataFile("unit_high_bits.hex"));
    CUnitCtrl unit = GSquaredPerHz();
    ASSERT_TRUE(unit.Serialize(&in));
    EXPECT_TRUE(UnitFields(unit) == UnitFields(Single(0x10004, CUnitCtrl::UNIT_SUFFIX_PEAK_TO_PEAK)));
    EXPECT_FALSE(unit.Serialize(nullptr));
}

}  // namespace
