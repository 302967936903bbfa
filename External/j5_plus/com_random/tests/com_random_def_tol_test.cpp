#include "com_def/com_def_data_tol.h"
#include "com_random/com_random_def_tol.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::com_random;
using j5_plus::com_def::CComDefDataProfTol;
using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_def::comdefsystemconst::FMAX;
using j5_plus::com_def::comdefsystemconst::NLINE;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using IdxArr = j5_plus::common::CDataArrayIntegerT<int64_t>;

constexpr FMAX kFmax2000 = FMAX(11);  // with 800 lines: Δf 2.5 Hz
constexpr NLINE kNline800 = NLINE(6);
constexpr FMAX kFmax200 = FMAX(18);  // with 400 lines: Δf 0.5 Hz
constexpr NLINE kNline400 = NLINE(7);

CComRandomDefTolExt Band(double dMin, double dMax, double dAbortUpper, double dAbortLower = 0.5,
                         double dAlarmUpper = 1.5, double dAlarmLower = 0.75)
{
    CComRandomDefTolExt ext;
    ext.SetFreqMin(dMin);
    ext.SetFreqMax(dMax);
    ext.SetAbortUpper(dAbortUpper);
    ext.SetAbortLower(dAbortLower);
    ext.SetAlarmUpper(dAlarmUpper);
    ext.SetAlarmLower(dAlarmLower);
    return ext;
}

// The tolerance of tol_full.hex.
CComRandomDefTol FullTol()
{
    CComRandomDefTol tol;
    tol.SetAlarmUsed(true);
    tol.SetLowerUsed(true);
    tol.SetSymmetry(true);
    tol.SetAlarmUpper(2.0);
    tol.SetAlarmLower(0.5);
    tol.SetAlarmWidth(3.0);
    tol.SetAbortUpper(4.0);
    tol.SetAbortLower(0.25);
    tol.SetAbortWidth(6.0);
    CComRandomDefTolExt ext = Band(20, 100, 3.0, 0.5, 1.5, 0.75);
    ext.SetAlarmWidth(1.0);
    ext.SetAbortWidth(2.0);
    tol.Add(ext);
    return tol;
}

CComRandomDefTol AbortOnly(double dAbortUpper)
{
    CComRandomDefTol tol;
    tol.SetAbortUpper(dAbortUpper);
    return tol;
}

// Lines first..last hold `v`; the others `other`.
void ExpectLines(const Arr& a, uint64_t first, uint64_t last, double v, double other)
{
    for (uint64_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], (i >= first && i <= last) ? v : other) << "line " << i;
}

TEST(ComRandomDefTolData, NoBandsGiveTheAbortUpperLineAlone)
{
    CComDefDataTol lines;
    IdxArr idx;
    ASSERT_TRUE(AbortOnly(2.0).GetTolData(kFmax200, kNline400, &lines, nullptr, &idx));
    ASSERT_EQ(lines.GetAbortUpper().size(), 401u);
    ExpectLines(lines.GetAbortUpper(), 0, 400, 2.0, 2.0);
    EXPECT_FALSE(lines.GetAbortLowerEnable());
    EXPECT_FALSE(lines.GetAlarmUpperEnable());
    EXPECT_FALSE(lines.GetAlarmLowerEnable());
    ASSERT_EQ(idx.size(), 401u);
    for (int64_t v : idx)
        EXPECT_EQ(v, -1);

    // Times the reference levels, over the shorter length.
    Arr ref;
    for (int i = 0; i < 401; ++i)
        ref.push_back(0.01 * i);
    ASSERT_TRUE(AbortOnly(2.0).GetTolData(kFmax200, kNline400, &lines, &ref, nullptr));
    for (uint64_t i = 0; i < 401; ++i)
        EXPECT_DOUBLE_EQ(lines.GetAbortUpper()[i], 0.02 * double(i));
    Arr shortRef;
    shortRef.SetSize(10, 3.0);
    ASSERT_TRUE(AbortOnly(2.0).GetTolData(kFmax200, kNline400, &lines, &shortRef, nullptr));
    ExpectLines(lines.GetAbortUpper(), 0, 9, 6.0, 2.0);
}

struct BandCase {
    const char* name;
    double dMin;
    double dMax;
    bool bAny;
    uint64_t first;
    uint64_t last;
};

class ComRandomDefTolBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(ComRandomDefTolBand, CoversTheLinesOfItsEdges)
{
    const BandCase& c = GetParam();
    CComRandomDefTol tol = AbortOnly(2.0);
    tol.Add(Band(c.dMin, c.dMax, 5.0));
    CComDefDataTol lines;
    IdxArr idx;
    ASSERT_TRUE(tol.GetTolData(kFmax2000, kNline800, &lines, nullptr, &idx));
    ASSERT_EQ(lines.GetAbortUpper().size(), 801u);
    ASSERT_EQ(idx.size(), 801u);
    for (uint64_t i = 0; i <= 800; ++i) {
        const bool bIn = c.bAny && i >= c.first && i <= c.last;
        EXPECT_EQ(lines.GetAbortUpper()[i], bIn ? 5.0 : 2.0) << i;
        EXPECT_EQ(idx[i], bIn ? 0 : -1) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComRandomDefTolBand,
                         ::testing::Values(BandCase{"TwentyToHundred", 20, 100, true, 8, 40},
                                           BandCase{"FromTwentyOne", 21, 100, true, 9, 40},
                                           BandCase{"JustAboveALine", 20.01, 100, true, 8, 40},
                                           BandCase{"UpperBetweenLines", 20, 101, true, 8, 40},
                                           BandCase{"OneLine", 20, 20, true, 8, 8},
                                           BandCase{"Reversed", 100, 20, false, 0, 0},
                                           // Edges from outside are clipped to the grid, a zero or negative
                                           // lower edge included: the band starts at line 0.
                                           BandCase{"ZeroLowerEdge", 0, 10, true, 0, 4},
                                           BandCase{"NegativeLowerEdge", -50, 10, true, 0, 4},
                                           BandCase{"InfiniteLowerEdge", -HUGE_VAL, 10, true, 0, 4},
                                           BandCase{"UpperBeyondTheGrid", 1990, 1e9, true, 796, 800},
                                           BandCase{"InfiniteUpperEdge", 1990, HUGE_VAL, true, 796, 800},
                                           BandCase{"WhollyAboveTheGrid", 3000, 4000, false, 0, 0},
                                           BandCase{"WhollyBelowTheGrid", -400, -100, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComRandomDefTolData, EveryLimitInUseIsExpanded)
{
    CComDefDataTol lines;
    IdxArr idx;
    ASSERT_TRUE(FullTol().GetTolData(kFmax2000, kNline800, &lines, nullptr, &idx));
    ASSERT_TRUE(lines.GetAbortLowerEnable());
    ASSERT_TRUE(lines.GetAlarmUpperEnable());
    ASSERT_TRUE(lines.GetAlarmLowerEnable());
    ExpectLines(lines.GetAbortUpper(), 8, 40, 3.0, 4.0);
    ExpectLines(lines.GetAbortLower(), 8, 40, 0.5, 0.25);
    ExpectLines(lines.GetAlarmUpper(), 8, 40, 1.5, 2.0);
    ExpectLines(lines.GetAlarmLower(), 8, 40, 0.75, 0.5);
}

TEST(ComRandomDefTolData, LaterBandsWinWhereBandsOverlap)
{
    CComRandomDefTol tol = AbortOnly(2.0);
    tol.Add(Band(20, 100, 5.0));
    tol.Add(Band(50, 150, 7.0));
    CComDefDataTol lines;
    IdxArr idx;
    ASSERT_TRUE(tol.GetTolData(kFmax2000, kNline800, &lines, nullptr, &idx));
    for (uint64_t i = 0; i <= 800; ++i) {
        const int64_t expected = (i >= 20 && i <= 60) ? 1 : (i >= 8 && i < 20) ? 0 : -1;
        EXPECT_EQ(idx[i], expected) << i;
        EXPECT_EQ(lines.GetAbortUpper()[i], expected == 1 ? 7.0 : expected == 0 ? 5.0 : 2.0) << i;
    }
}

struct RefuseCase {
    const char* name;
    bool bAlarm;
    bool bLower;
    CComRandomDefTolExt band;
};

class ComRandomDefTolRefuse : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(ComRandomDefTolRefuse, HandsNothingOver)
{
    const RefuseCase& c = GetParam();
    CComRandomDefTol tol = AbortOnly(2.0);
    tol.SetAlarmUsed(c.bAlarm);
    tol.SetLowerUsed(c.bLower);
    tol.SetAbortLower(0.5);
    tol.SetAlarmUpper(1.5);
    tol.SetAlarmLower(0.75);
    tol.Add(Band(20, 100, 3.0));
    tol.Add(c.band);
    CComDefDataTol lines;
    Arr previous;
    previous.SetSize(3, 9.0);
    lines.SetAbortUpper(previous);
    lines.SetAlarmUpper(previous);
    const CComDefDataTol before = lines;
    IdxArr idx;
    idx.SetSize(2, 7);
    EXPECT_FALSE(tol.GetTolData(kFmax2000, kNline800, &lines, nullptr, &idx));
    EXPECT_EQ(lines, before);
    EXPECT_EQ(idx.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComRandomDefTolRefuse,
    ::testing::Values(
        RefuseCase{"ZeroUpperEdge", false, false, Band(20, 0, 3.0)},
        RefuseCase{"NaNLowerEdge", false, false, Band(std::numeric_limits<double>::quiet_NaN(), 100, 3.0)},
        RefuseCase{"NaNUpperEdge", false, false, Band(20, std::numeric_limits<double>::quiet_NaN(), 3.0)},
        RefuseCase{"ZeroAbortUpper", false, false, Band(20, 100, 0.0)},
        RefuseCase{"ZeroAbortLowerInUse", false, true, Band(20, 100, 3.0, 0.0)},
        RefuseCase{"ZeroAlarmUpperInUse", true, false, Band(20, 100, 3.0, 0.5, 0.0)},
        RefuseCase{"ZeroAlarmLowerInUse", true, true, Band(20, 100, 3.0, 0.5, 1.5, 0.0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComRandomDefTolData, UnusedZeroFactorsDoNotMatter)
{
    CComRandomDefTol tol = AbortOnly(2.0);
    tol.Add(Band(20, 100, 3.0, 0.0, 0.0, 0.0));
    CComDefDataTol lines;
    EXPECT_TRUE(tol.GetTolData(kFmax2000, kNline800, &lines, nullptr, nullptr));
    EXPECT_FALSE(tol.GetTolData(kFmax2000, kNline800, nullptr, nullptr, nullptr));
    EXPECT_FALSE(tol.GetTolData(FMAX(0), kNline800, &lines, nullptr, nullptr));
    EXPECT_FALSE(tol.GetTolData(kFmax2000, NLINE(0), &lines, nullptr, nullptr));
}

TEST(ComRandomDefTolData, AReusedRecordKeepsNoStaleLimits)
{
    // A record filled by a tolerance with alarm and lower limits, then reused for one without:
    // the engine must not go on checking the earlier alarm and lower lines.
    CComDefDataProfTol lines;
    Arr observe;
    observe.SetSize(3, 1.0);
    lines.SetObserve(observe);
    ASSERT_TRUE(FullTol().GetTolData(kFmax2000, kNline800, &lines, nullptr, nullptr));
    ASSERT_TRUE(lines.GetAlarmUpperEnable());
    ASSERT_TRUE(AbortOnly(2.0).GetTolData(kFmax2000, kNline800, &lines, nullptr, nullptr));
    EXPECT_FALSE(lines.GetAbortLowerEnable());
    EXPECT_FALSE(lines.GetAlarmUpperEnable());
    EXPECT_FALSE(lines.GetAlarmLowerEnable());
    EXPECT_TRUE(lines.GetAbortLower().empty());
    EXPECT_TRUE(lines.GetAlarmUpper().empty());
    EXPECT_TRUE(lines.GetAlarmLower().empty());
    ExpectLines(lines.GetAbortUpper(), 0, 800, 2.0, 2.0);
    // The observation band is not the tolerance's to touch.
    EXPECT_EQ(lines.GetObserve(), observe);
}

TEST(ComRandomDefTolForm, DefaultFullAndPartial)
{
    j5_test::ExpectSerialForm(CComRandomDefTol(), j5_test::DataFile("tol_default.hex"));
    j5_test::ExpectSerialForm(FullTol(), j5_test::DataFile("tol_full.hex"));
    CComRandomDefTol lower = AbortOnly(4.0);
    lower.SetLowerUsed(true);
    lower.SetLowerDisable(true);
    lower.SetAbortLower(0.25);
    lower.SetAbortWidth(6.0);
    j5_test::ExpectSerialForm(lower, j5_test::DataFile("tol_lower_only.hex"));
    // The band alone: the 68 bytes after the tolerance's fixed part.
    const j5_test::Bytes full = j5_test::DataFile("tol_full.hex");
    j5_test::ExpectSerialForm(FullTol()[0], j5_test::Bytes(full.begin() + 64, full.end()));
}

TEST(ComRandomDefTolForm, UnusedValuesAreNotWrittenAndReadBackAsZero)
{
    CComRandomDefTol tol = AbortOnly(4.0);
    tol.SetLowerUsed(true);
    tol.SetLowerDisable(true);
    tol.SetAbortLower(0.25);
    tol.SetAbortWidth(6.0);
    tol.SetAlarmUpper(9.0);
    tol.SetAlarmLower(8.0);
    tol.SetAlarmWidth(7.0);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(tol.Serialize(&out));
    EXPECT_TRUE(j5_test::SameBytes(j5_test::DataFile("tol_lower_only.hex"), j5_test::Content(out)));
    j5_plus::common::CSerialData in = j5_test::Received(j5_test::Content(out));
    CComRandomDefTol back = FullTol();
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back.GetAlarmUpper(), 0.0);
    EXPECT_EQ(back.GetAlarmLower(), 0.0);
    EXPECT_EQ(back.GetAlarmWidth(), 0.0);
    EXPECT_EQ(back.GetAbortLower(), 0.25);
    EXPECT_FALSE(back.IsDefTolExtCond());
    EXPECT_FALSE(back.Serialize(nullptr));
}

TEST(ComRandomDefTolForm, CountBeyondTheBytesIsRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("tol_full.hex");
    bytes[63] = 0x01;  // 2^56 + 1 bands
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CComRandomDefTol tol = FullTol();
    EXPECT_FALSE(tol.Serialize(&in));
    EXPECT_EQ(tol, CComRandomDefTol());
}

TEST(ComRandomDefTol, ListOperationsEqualityAndMoves)
{
    CComRandomDefTol tol = FullTol();
    EXPECT_TRUE(tol.IsDefTolExtCond());
    EXPECT_FALSE(tol.Insert(1, Band(1, 2, 3)));
    EXPECT_FALSE(tol.Change(1, Band(1, 2, 3)));
    tol.DeleteElmByIndex(1);
    EXPECT_EQ(tol, FullTol());
    EXPECT_EQ(tol.GetElmByIndex(1), CComRandomDefTolExt());
    tol[3].SetFreqMin(5);
    EXPECT_EQ(tol, FullTol());
    ASSERT_TRUE(tol.Insert(0, Band(1, 2, 3)));
    EXPECT_EQ(tol.GetElmByIndex(0), Band(1, 2, 3));
    ASSERT_TRUE(tol.Change(1, Band(4, 5, 6)));
    EXPECT_EQ(tol[1], Band(4, 5, 6));
    EXPECT_NE(tol, FullTol());
    tol.DeleteAll();
    EXPECT_EQ(tol.GetElmNum(), 0u);
    EXPECT_EQ(tol.GetAbortUpper(), 4.0);
    tol.SetDefTolExt(FullTol().GetDefTolExt());
    EXPECT_EQ(tol, FullTol());

    const auto differs = [](auto change) {
        CComRandomDefTol other = FullTol();
        change(other);
        return other != FullTol();
    };
    EXPECT_TRUE(differs([](auto& t) { t.SetLowerDisable(true); }));
    EXPECT_TRUE(differs([](auto& t) { t.SetSymmetry(false); }));
    EXPECT_TRUE(differs([](auto& t) { t.SetAbortWidth(6.5); }));
    EXPECT_TRUE(differs([](auto& t) { t[0].SetAbortWidth(2.5); }));

    CComRandomDefTol src = FullTol();
    CComRandomDefTol moved(std::move(src));
    EXPECT_EQ(moved, FullTol());
    EXPECT_EQ(src, CComRandomDefTol());
    CComRandomDefTol target;
    target = std::move(moved);
    EXPECT_EQ(moved, CComRandomDefTol());
    target = *&target;
    EXPECT_EQ(target, FullTol());
    target.Clear();
    EXPECT_EQ(target, CComRandomDefTol());
}

CComRandomOpeStatTol Tripped()
{
    CComRandomOpeStatTol st;
    st.SetOutAlarm(1.5);
    st.SetAlarm(true);
    st.SetOutAbort(0.25);
    return st;
}

TEST(ComRandomOpeStatTol, FormsEqualityAndMoves)
{
    j5_test::ExpectSerialForm(CComRandomOpeStatTol(), j5_test::DataFile("ope_stat_tol_default.hex"));
    j5_test::ExpectSerialForm(Tripped(), j5_test::DataFile("ope_stat_tol_tripped.hex"));
    CComRandomOpeStatTol st = Tripped();
    EXPECT_FALSE(st.Serialize(nullptr));
    st.SetAbort(true);
    EXPECT_NE(st, Tripped());
    CComRandomOpeStatTol moved(std::move(st));
    EXPECT_EQ(st, CComRandomOpeStatTol());
    EXPECT_TRUE(moved.GetAbort());
    st = std::move(moved);
    EXPECT_EQ(moved, CComRandomOpeStatTol());
    st.Clear();
    EXPECT_EQ(st, CComRandomOpeStatTol());
}

}  // namespace
