#include "com_sine/com_sine_def_prof.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"
#include "common/unit_ctrl.h"
#include "data_edit_log/data_edit_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using j5_plus::com_sine::CComSineDefProf;
using j5_plus::com_sine::CComSineDefProfBp;
using j5_plus::common::CSerialData;
using j5_plus::common::CUnitCtrl;
using j5_plus::data_edit_log::CDataEditLog;
using j5_plus::data_edit_log::CDataEditLogElm;

constexpr CUnitCtrl::DIM_CODE kAcc = CUnitCtrl::DIM_CODE_ACC;
constexpr CUnitCtrl::DIM_CODE kVel = CUnitCtrl::DIM_CODE_VEL;
constexpr CUnitCtrl::DIM_CODE kDisp = CUnitCtrl::DIM_CODE_DISP;

CComSineDefProfBp Bp(double f, double dLevel, bool bSlope = false, CUnitCtrl::DIM_CODE eDim = kAcc)
{
    CComSineDefProfBp bp;
    bp.SetBpFreq(f);
    bp.SetBpLevel(dLevel);
    bp.SetSlope(bSlope);
    bp.SetSelAVD(eDim);
    return bp;
}

CComSineDefProf Prof(CComSineDefProf::LOGLIN_TYPE eLogLin, std::vector<CComSineDefProfBp> aBp,
                     CComSineDefProf::PROF_TYPE eType = CComSineDefProf::PROF_TYPE_BP)
{
    CComSineDefProf prof;
    prof.SetProfType(eType);
    prof.SetLogLinType(eLogLin);
    prof.SetDefProfBpList(aBp);
    return prof;
}

// The profile of prof_full.hex.
CComSineDefProf FullProf()
{
    CComSineDefProfBp last = Bp(100.0, 20.0, true);
    last.SetEndBp(true);
    CComSineDefProf prof = Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(10.0, 1.0), last});
    prof.SetDrive(true);
    prof.SetAccSpecify(true);
    prof.SetDispSpecify(true);
    prof.SetSlopeUnit(j5_plus::com_def::comdefconst::SLOPE_UNIT_DB_OCT);
    prof.SetMeasPath("a.vdf2");
    CDataEditLog log;
    EXPECT_TRUE(log.AddEditLogSpec(5, CDataEditLogElm::EDIT_TYPE_SPEC_LEVEL, 2.0, -1));
    prof.SetDataEditLog(log);
    return prof;
}

std::vector<double> Levels(const CComSineDefProf& prof)
{
    std::vector<double> a;
    for (const CComSineDefProfBp& bp : prof.GetDefProfBpList())
        a.push_back(bp.GetBpLevel());
    return a;
}

// --- Wire form ---

TEST(ComSineDefProfSerial, BreakpointAndProfileForms)
{
    CComSineDefProfBp bp = Bp(100.0, 2.5, false, kDisp);
    bp.SetEndBp(true);
    j5_test::ExpectSerialForm(bp, j5_test::DataFile("prof_bp.hex"));
    j5_test::ExpectSerialForm(CComSineDefProf(), j5_test::DataFile("prof_default.hex"));
    j5_test::ExpectSerialForm(FullProf(), j5_test::DataFile("prof_full.hex"));
}

TEST(ComSineDefProfSerial, AnyVersionIsRead)
{
    j5_test::Bytes bytes = j5_test::DataFile("prof_full.hex");
    bytes[0] = 0x02;
    bytes[21] = 0x09;  // breakpoint 0's version
    CSerialData in = j5_test::Received(bytes);
    CComSineDefProf prof;
    ASSERT_TRUE(prof.Serialize(&in));
    EXPECT_EQ(prof, FullProf());
}

// Only the low 32 bits of a 64-bit code are kept.
TEST(ComSineDefProfSerial, CodesKeepTheirLowHalf)
{
    j5_test::Bytes bytes = j5_test::DataFile("prof_full.hex");
    bytes[8] = 0x7F;    // profile kind 0x7F00000001
    bytes[100] = 0xFF;  // interpolation kind 0xFF00000000000001
    CSerialData in = j5_test::Received(bytes);
    CComSineDefProf prof;
    ASSERT_TRUE(prof.Serialize(&in));
    EXPECT_EQ(prof.GetProfType(), CComSineDefProf::PROF_TYPE_BP);
    EXPECT_EQ(prof.GetLogLinType(), CComSineDefProf::LOGLIN_TYPE_LOG_LOG);
}

// A count from outside is checked against the bytes left before anything is reserved.
TEST(ComSineDefProfSerial, BreakpointCountBeyondTheBytesIsRefused)
{
    for (uint64_t ui64Count : {uint64_t{3}, uint64_t{1} << 40, ~uint64_t{0}}) {
        j5_test::Bytes bytes = j5_test::DataFile("prof_full.hex");
        for (int i = 0; i < 8; ++i)
            bytes[13 + i] = static_cast<uint8_t>(ui64Count >> (8 * i));
        CSerialData in = j5_test::Received(bytes);
        CComSineDefProf prof = FullProf();
        EXPECT_FALSE(prof.Serialize(&in)) << ui64Count;
        EXPECT_EQ(prof, CComSineDefProf());
    }
}

TEST(ComSineDefProfSerial, NullBufferFails)
{
    CComSineDefProf prof;
    CComSineDefProfBp bp;
    EXPECT_FALSE(prof.Serialize(nullptr));
    EXPECT_FALSE(bp.Serialize(nullptr));
}

// --- Value semantics ---

// Every field takes part in copying, moving and comparing: a field left out of one of them
// makes its case fail.
TEST(ComSineDefProf, EveryFieldIsCopiedMovedAndCompared)
{
    using Change = std::function<void(CComSineDefProf&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"kind", [](CComSineDefProf& p) { p.SetProfType(CComSineDefProf::PROF_TYPE_MEAS); }},
        {"drive", [](CComSineDefProf& p) { p.SetDrive(false); }},
        {"acc", [](CComSineDefProf& p) { p.SetAccSpecify(false); }},
        {"vel", [](CComSineDefProf& p) { p.SetVelSpecify(true); }},
        {"disp", [](CComSineDefProf& p) { p.SetDispSpecify(false); }},
        {"constant", [](CComSineDefProf& p) { p.SetConstant(true); }},
        {"slope unit",
         [](CComSineDefProf& p) { p.SetSlopeUnit(j5_plus::com_def::comdefconst::SLOPE_UNIT_DB_DEC); }},
        {"loglin", [](CComSineDefProf& p) { p.SetLogLinType(CComSineDefProf::LOGLIN_TYPE_LIN_LIN); }},
        {"path", [](CComSineDefProf& p) { p.SetMeasPath("a.vdf"); }},
        {"log", [](CComSineDefProf& p) { p.SetDataEditLog(CDataEditLog()); }},
        {"bp end", [](CComSineDefProf& p) { p[1].SetEndBp(false); }},
        {"bp freq", [](CComSineDefProf& p) { p[1].SetBpFreq(101.0); }},
        {"bp dim", [](CComSineDefProf& p) { p[1].SetSelAVD(kVel); }},
        {"bp level", [](CComSineDefProf& p) { p[1].SetBpLevel(21.0); }},
        {"bp slope", [](CComSineDefProf& p) { p[1].SetSlope(false); }},
        {"bp count", [](CComSineDefProf& p) { p.Add(Bp(200.0, 1.0)); }},
    };
    const CComSineDefProf base = FullProf();
    for (const auto& [name, change] : changes) {
        CComSineDefProf other = base;
        change(other);
        EXPECT_NE(other, base) << name;
        CComSineDefProf copy(other);
        EXPECT_EQ(copy, other) << name;
        CComSineDefProf assigned = base;
        assigned = other;
        EXPECT_EQ(assigned, other) << name;
        CComSineDefProf moved(std::move(copy));
        EXPECT_EQ(moved, other) << name;
        CComSineDefProf moveAssigned;
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned, other) << name;
    }
}

TEST(ComSineDefProf, MoveLeavesTheSourceAtTheDefaults)
{
    CComSineDefProf src = FullProf();
    CComSineDefProf dst(std::move(src));
    EXPECT_EQ(src, CComSineDefProf());  // NOLINT(bugprone-use-after-move): the moved-from state is documented
    CComSineDefProf again;
    again = std::move(dst);
    EXPECT_EQ(dst, CComSineDefProf());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(again, FullProf());
    const CComSineDefProfBp nan = Bp(std::nan(""), 1.0);
    EXPECT_NE(nan, Bp(std::nan(""), 1.0));
    EXPECT_TRUE(nan == nan);
}

TEST(ComSineDefProf, BreakpointOperationsRefuseIndexesPastTheEnd)
{
    CComSineDefProf prof;
    EXPECT_FALSE(prof.Insert(0, Bp(1, 1)));  // appending is Add
    prof.Add(Bp(10, 1));
    prof.Add(Bp(30, 3));
    EXPECT_FALSE(prof.Insert(2, Bp(50, 5)));
    ASSERT_TRUE(prof.Insert(0, Bp(5, 0.5)));
    ASSERT_TRUE(prof.Insert(2, Bp(20, 2)));
    EXPECT_EQ(Levels(prof), (std::vector<double>{0.5, 1, 2, 3}));
    ASSERT_TRUE(prof.Change(3, Bp(40, 4)));
    EXPECT_FALSE(prof.Change(4, Bp(0, 0)));
    EXPECT_EQ(prof.GetElmByIndex(3).GetBpFreq(), 40.0);
    EXPECT_THROW((void)prof.GetElmByIndex(4), std::out_of_range);
    EXPECT_THROW((void)std::as_const(prof)[4], std::out_of_range);
    CComSineDefProfBp copy;
    EXPECT_FALSE(prof.GetElmByIndex(4, &copy));
    EXPECT_FALSE(prof.GetElmByIndex(0, nullptr));
    ASSERT_TRUE(prof.GetElmByIndex(1, &copy));
    EXPECT_EQ(copy, prof[1]);
    EXPECT_FALSE(prof.DeleteElmByIndex(4));
    ASSERT_TRUE(prof.DeleteElmByIndex(0));
    EXPECT_EQ(Levels(prof), (std::vector<double>{1, 2, 4}));
    prof.SetDefProfBpList(prof.GetDefProfBpList());  // its own list: nothing changes
    EXPECT_EQ(prof.GetElmNum(), 3u);
    prof.DeleteAll();
    EXPECT_EQ(prof.GetElmNum(), 0u);
}

// --- Queries ---

TEST(ComSineDefProf, MaxMinFreqIgnoresNegativeFrequencies)
{
    double dLow = 0.0;
    double dHigh = -1.0;
    CComSineDefProf().GetMaxMinFreq(&dLow, &dHigh);
    EXPECT_EQ(dLow, std::numeric_limits<double>::max());
    EXPECT_EQ(dHigh, 0.0);
    const CComSineDefProf prof = Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(-1, 1), Bp(50, 1), Bp(5, 1)});
    prof.GetMaxMinFreq(&dLow, &dHigh);
    EXPECT_EQ(dLow, 5.0);
    EXPECT_EQ(dHigh, 50.0);
    prof.GetMaxMinFreq(nullptr, nullptr);
}

TEST(ComSineDefProf, IndexBySelAvdSearchesFromTheStart)
{
    const CComSineDefProf prof = Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                                      {Bp(1, 1, false, kAcc), Bp(2, 1, false, kVel), Bp(3, 1, false, kAcc)});
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kAcc, 0), 0);
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kAcc, 1), 2);
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kVel, 0), 1);
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kDisp, 0), -1);
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kAcc, 3), -1);
    EXPECT_EQ(prof.GetElmIndexBySelAVD(kAcc, ~uint64_t{0}), -1);
}

// --- Segments ---

struct SegCase {
    const char* name;
    CComSineDefProf::LOGLIN_TYPE eType;
    double dMidFreq;   // the middle of 10 ... 1000 Hz on the frequency axis
    double dMidLevel;  // the middle of 1 ... 100 on the level axis
};

class ComSineDefProfSegment : public ::testing::TestWithParam<SegCase> {};

// The line through (10 Hz, 1) and (1000 Hz, 100) gives both ends back and passes the middle
// of the two axes at the middle of the frequency axis.
TEST_P(ComSineDefProfSegment, LineThroughTheEndsPassesTheAxisMiddle)
{
    const CComSineDefProf prof = Prof(GetParam().eType, {});
    double dSlope = 0.0;
    double dIntercept = 0.0;
    ASSERT_TRUE(prof.GetSlopeAndIntercept(10.0, 1000.0, 1.0, 100.0, &dSlope, &dIntercept));
    const std::pair<double, double> aPoint[] = {
        {10.0, 1.0}, {1000.0, 100.0}, {GetParam().dMidFreq, GetParam().dMidLevel}};
    for (const auto& [f, dExpected] : aPoint) {
        double dLevel = 0.0;
        ASSERT_TRUE(prof.GetLogLinLevel(dSlope, dIntercept, 10.0, f, &dLevel)) << f;
        EXPECT_NEAR(dLevel, dExpected, 1e-12 * dExpected) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ComSineDefProfSegment,
    ::testing::Values(SegCase{"LogLog", CComSineDefProf::LOGLIN_TYPE_LOG_LOG, 100.0, 10.0},
                      SegCase{"LogLin", CComSineDefProf::LOGLIN_TYPE_LOG_LIN, 100.0, 50.5},
                      SegCase{"LinLog", CComSineDefProf::LOGLIN_TYPE_LIN_LOG, 505.0, 10.0},
                      SegCase{"LinLin", CComSineDefProf::LOGLIN_TYPE_LIN_LIN, 505.0, 50.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComSineDefProfSegmentRefusal, UnusableEndsLeaveTheOutputsAlone)
{
    using LT = CComSineDefProf::LOGLIN_TYPE;
    const struct {
        const char* name;
        LT eType;
        double fa, fb, La, Lb;
    } cases[] = {
        {"NoKind", CComSineDefProf::LOGLIN_TYPE_NONE, 10, 100, 1, 2},
        {"SameFrequencyByRatio", CComSineDefProf::LOGLIN_TYPE_LIN_LIN, 100.0, 100.0005, 1, 2},
        {"Descending", CComSineDefProf::LOGLIN_TYPE_LIN_LIN, 100, 10, 1, 2},
        {"NegativeLevel", CComSineDefProf::LOGLIN_TYPE_LIN_LIN, 10, 100, -1, 2},
        {"ZeroFrequency", CComSineDefProf::LOGLIN_TYPE_LIN_LIN, 0, 100, 1, 2},
        {"ZeroLevelOnLogLevels", CComSineDefProf::LOGLIN_TYPE_LOG_LOG, 10, 100, 0, 2},
        {"ZeroLevelOnLinLogLevels", CComSineDefProf::LOGLIN_TYPE_LIN_LOG, 10, 100, 1, 0},
    };
    for (const auto& c : cases) {
        double dSlope = 7.0;
        double dIntercept = 7.0;
        EXPECT_FALSE(Prof(c.eType, {}).GetSlopeAndIntercept(c.fa, c.fb, c.La, c.Lb, &dSlope, &dIntercept))
            << c.name;
        EXPECT_EQ(dSlope, 7.0) << c.name;
        EXPECT_EQ(dIntercept, 7.0) << c.name;
    }
    // A level of 0 is a point on a linear level axis.
    double dSlope = 0.0;
    double dIntercept = 0.0;
    EXPECT_TRUE(Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LIN, {})
                    .GetSlopeAndIntercept(10, 100, 0, 2, &dSlope, &dIntercept));
    EXPECT_NEAR(dSlope, 2.0 / std::log(10.0), 1e-15);
    EXPECT_FALSE(Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {})
                     .GetSlopeAndIntercept(10, 100, 1, 2, nullptr, &dIntercept));

    double dLevel = 7.0;
    EXPECT_FALSE(Prof(CComSineDefProf::LOGLIN_TYPE_NONE, {}).GetLogLinLevel(1, 1, 10, 20, &dLevel));
    EXPECT_FALSE(Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {}).GetLogLinLevel(1, 1, 0, 20, &dLevel));
    EXPECT_FALSE(Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {}).GetLogLinLevel(1, 1, 10, -20, &dLevel));
    EXPECT_FALSE(Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {}).GetLogLinLevel(1, 1, 10, 20, nullptr));
    EXPECT_EQ(dLevel, 7.0);
}

// --- Slopes to levels ---

struct SlopeCase {
    const char* name;
    CComSineDefProf::LOGLIN_TYPE eType;
    std::vector<CComSineDefProfBp> aBp;
    std::vector<double> adLevel;
    std::vector<bool> abSlope;  // slope flags after the conversion
};

class ComSineDefProfSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ComSineDefProfSlope, SlopesBecomeLevels)
{
    const CComSineDefProf prof = Prof(GetParam().eType, GetParam().aBp);
    CComSineDefProf out;
    ASSERT_TRUE(prof.ConvSlopeToLevel(&out));
    ASSERT_EQ(out.GetElmNum(), GetParam().adLevel.size());
    for (size_t i = 0; i < out.GetElmNum(); ++i) {
        EXPECT_NEAR(out[i].GetBpLevel(), GetParam().adLevel[i], 1e-12 * GetParam().adLevel[i]) << i;
        EXPECT_EQ(out[i].GetSlope(), GetParam().abSlope[i]) << i;
        EXPECT_EQ(out[i].GetBpFreq(), prof[i].GetBpFreq()) << i;
        EXPECT_EQ(out[i].GetSelAVD(), prof[i].GetSelAVD()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComSineDefProfSlope,
    ::testing::Values(
        // 20 dB per decade over one decade
        SlopeCase{"LogLogForward",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                  {Bp(10, 1), Bp(100, 20, true)},
                  {1, 10},
                  {false, false}},
        SlopeCase{"LogLogBackward",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                  {Bp(10, 20, true), Bp(100, 10)},
                  {1, 10},
                  {false, false}},
        // Slopes on both sides of the level breakpoint describe the segments toward it.
        SlopeCase{"LogLogBothSides",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                  {Bp(1, 40, true), Bp(10, 20, true), Bp(100, 10), Bp(1000, -20, true), Bp(10000, 0, true)},
                  {0.01, 1, 10, 1, 1},
                  {false, false, false, false, false}},
        // 3 level units per decade
        SlopeCase{"LogLin",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LIN,
                  {Bp(10, 1), Bp(100, 3, true)},
                  {1, 4},
                  {false, false}},
        // 1 dB per Hz over 20 Hz: 20 dB
        SlopeCase{"LinLog",
                  CComSineDefProf::LOGLIN_TYPE_LIN_LOG,
                  {Bp(10, 1), Bp(30, 1, true)},
                  {1, 10},
                  {false, false}},
        SlopeCase{"LinLin",
                  CComSineDefProf::LOGLIN_TYPE_LIN_LIN,
                  {Bp(10, 2), Bp(20, 0.5, true)},
                  {2, 7},
                  {false, false}},
        // Every breakpoint a slope: the first one's value is the starting level and it stays a slope.
        SlopeCase{"AllSlopes",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                  {Bp(10, 2, true), Bp(100, 20, true)},
                  {2, 20},
                  {true, false}},
        // 100 and 100.0005 Hz are one frequency by ratio, yet a slope step between them is taken.
        SlopeCase{"NearlyEqualFrequencies",
                  CComSineDefProf::LOGLIN_TYPE_LOG_LOG,
                  {Bp(100, 1), Bp(100.0005, 20, true)},
                  {1, 1.000005},
                  {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A known level that is not positive cannot be scaled by a slope: nothing is written, and the
// normalised copy stays unconverted.
TEST(ComSineDefProfSlopeRefusal, UnusableStepsLeaveTheOutputUntouched)
{
    const CComSineDefProf marker = Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {Bp(1, 1)});
    const std::vector<std::pair<const char*, CComSineDefProf>> cases = {
        {"ZeroKnownLevel", Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(10, 0), Bp(100, 20, true)})},
        {"NegativeKnownLevel", Prof(CComSineDefProf::LOGLIN_TYPE_LIN_LIN, {Bp(10, 20, true), Bp(100, -1)})},
        {"Descending", Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(100, 1), Bp(10, 20, true)})},
        {"NoKind", Prof(CComSineDefProf::LOGLIN_TYPE_NONE, {Bp(10, 1), Bp(100, 20, true)})},
        {"Empty", Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {})},
    };
    for (const auto& [name, prof] : cases) {
        CComSineDefProf out = marker;
        EXPECT_FALSE(prof.ConvSlopeToLevel(&out)) << name;
        EXPECT_EQ(out, marker) << name;
        if (prof.GetElmNum() == 0)
            continue;
        EXPECT_FALSE(prof.NormalizeProf(&out)) << name;
        EXPECT_EQ(out, prof) << name;
    }
    EXPECT_FALSE(marker.ConvSlopeToLevel(nullptr));
    EXPECT_FALSE(marker.NormalizeProf(nullptr));
}

TEST(ComSineDefProfNormalize, EachKindGetsItsOwnTreatment)
{
    const std::vector<CComSineDefProfBp> aBp{Bp(0, 1), Bp(20, 2), Bp(-5, 3), Bp(100, 4), Bp(std::nan(""), 5)};
    CComSineDefProf out;
    ASSERT_TRUE(Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, aBp, CComSineDefProf::PROF_TYPE_SIMPLE)
                    .NormalizeProf(&out));
    EXPECT_EQ(Levels(out), (std::vector<double>{2, 4}));
    for (auto eType : {CComSineDefProf::PROF_TYPE_AVD, CComSineDefProf::PROF_TYPE_MEAS}) {
        const CComSineDefProf prof =
            Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(10, 1), Bp(100, 20, true)}, eType);
        ASSERT_TRUE(prof.NormalizeProf(&out)) << eType;
        EXPECT_EQ(out, prof) << eType;
    }
    const CComSineDefProf bp = Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(10, 1), Bp(100, 20, true)});
    ASSERT_TRUE(bp.NormalizeProf(&out));
    ASSERT_EQ(out.GetElmNum(), 2u);
    EXPECT_FALSE(out[1].GetSlope());
    EXPECT_NEAR(out[1].GetBpLevel(), 10.0, 1e-12);
    const CComSineDefProf none =
        Prof(CComSineDefProf::LOGLIN_TYPE_LOG_LOG, {Bp(10, 1)}, CComSineDefProf::PROF_TYPE_NONE);
    EXPECT_FALSE(none.NormalizeProf(&out));
    EXPECT_EQ(out, none);
}

}  // namespace
