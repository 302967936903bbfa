#include "com_def/com_def_data_tol.h"
#include "com_sine/com_sine_def_tol.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using j5_plus::com_def::CComDefDataTol;
using j5_plus::com_sine::CComSineDefTol;
using j5_plus::com_sine::CComSineDefTolExt;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayIntegerT;
using j5_plus::common::CSerialData;
using Idx = CDataArrayIntegerT<unsigned long long>;

constexpr double kNoValue = -1.7976931348623157e308;

CComSineDefTolExt Band(double fLo, double fHi, double dAlarmUp, double dAlarmLo, double dAbortUp,
                       double dAbortLo)
{
    CComSineDefTolExt band;
    band.SetFreqMin(fLo);
    band.SetFreqMax(fHi);
    band.SetAlarmUpper(dAlarmUp);
    band.SetAlarmLower(dAlarmLo);
    band.SetAbortUpper(dAbortUp);
    band.SetAbortLower(dAbortLo);
    return band;
}

CComSineDefTol Tol(bool bAlarm, bool bLower, double dAlarmUp, double dAlarmLo, double dAbortUp,
                   double dAbortLo)
{
    CComSineDefTol tol;
    tol.SetAlarmUsed(bAlarm);
    tol.SetLowerUsed(bLower);
    tol.SetAlarmUpper(dAlarmUp);
    tol.SetAlarmLower(dAlarmLo);
    tol.SetAbortUpper(dAbortUp);
    tol.SetAbortLower(dAbortLo);
    return tol;
}

// The tolerance of tol_full.hex.
CComSineDefTol FullTol()
{
    CComSineDefTol tol = Tol(true, true, 1.2, 0.8, 1.4, 0.7);
    tol.SetSymmetry(true);
    tol.Add(Band(100, 200, 1.1, 0.9, 1.3, 0.75));
    tol.Add(Band(200, 500, 1.05, 0.95, 1.5, 0.5));
    return tol;
}

CDataArrayFloatT<double> Array(std::vector<double> values)
{
    CDataArrayFloatT<double> a;
    a.assign(values.begin(), values.end());
    return a;
}

Idx Ascending(size_t n)
{
    Idx idx;
    for (size_t i = 0; i < n; ++i)
        idx.push_back(i);
    return idx;
}

std::vector<double> Values(const CDataArrayFloatT<double>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

// --- Wire form ---

TEST(ComSineDefTolExtSerial, DefaultAndBandForms)
{
    j5_test::ExpectSerialForm(CComSineDefTolExt(), j5_test::DataFile("tol_ext_default.hex"));
    j5_test::ExpectSerialForm(Band(100, 200, 1.1, 0.9, 1.3, 0.75), j5_test::DataFile("tol_ext_band.hex"));
}

TEST(ComSineDefTolSerial, FormsWriteOnlyTheLimitsInUse)
{
    j5_test::ExpectSerialForm(CComSineDefTol(), j5_test::DataFile("tol_default.hex"));
    j5_test::ExpectSerialForm(FullTol(), j5_test::DataFile("tol_full.hex"));
    j5_test::ExpectSerialForm(Tol(true, false, 1.2, 0.0, 1.5, 0.0), j5_test::DataFile("tol_alarm_upper.hex"));
}

// Factors of limits not in use are not on the wire: they read back as 0, so the copy equals
// the original only when those were 0 too.
TEST(ComSineDefTolSerial, UnusedFactorsReadAsZero)
{
    CComSineDefTol tol = Tol(false, false, 1.2, 0.8, 1.5, 0.7);
    CSerialData out;
    ASSERT_TRUE(tol.Serialize(&out));
    CSerialData in = j5_test::Received(j5_test::Content(out));
    CComSineDefTol back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_EQ(back.GetAlarmUpper(), 0.0);
    EXPECT_EQ(back.GetAlarmLower(), 0.0);
    EXPECT_EQ(back.GetAbortLower(), 0.0);
    EXPECT_EQ(back.GetAbortUpper(), 1.5);
    EXPECT_NE(back, tol);
    EXPECT_EQ(back, Tol(false, false, 0.0, 0.0, 1.5, 0.0));
}

TEST(ComSineDefTolSerial, AnyVersionIsRead)
{
    j5_test::Bytes bytes = j5_test::DataFile("tol_full.hex");
    bytes[0] = 0x07;
    bytes[47] = 0xFF;  // the first band's version
    CSerialData in = j5_test::Received(bytes);
    CComSineDefTol tol;
    ASSERT_TRUE(tol.Serialize(&in));
    EXPECT_EQ(tol, FullTol());
}

// A count from outside is checked against the bytes left before anything is reserved.
TEST(ComSineDefTolSerial, BandCountBeyondTheBytesIsRefused)
{
    for (uint64_t ui64Count : {uint64_t{3}, uint64_t{1} << 40, ~uint64_t{0}}) {
        j5_test::Bytes bytes = j5_test::DataFile("tol_full.hex");
        for (int i = 0; i < 8; ++i)
            bytes[39 + i] = static_cast<uint8_t>(ui64Count >> (8 * i));
        CSerialData in = j5_test::Received(bytes);
        CComSineDefTol tol = FullTol();
        EXPECT_FALSE(tol.Serialize(&in)) << ui64Count;
        EXPECT_EQ(tol, CComSineDefTol());
    }
}

TEST(ComSineDefTolSerial, NullBufferFails)
{
    CComSineDefTol tol;
    CComSineDefTolExt band;
    EXPECT_FALSE(tol.Serialize(nullptr));
    EXPECT_FALSE(band.Serialize(nullptr));
}

// --- Value semantics and the band list ---

TEST(ComSineDefTol, EqualityComparesEveryFactorAndTheBandsInOrder)
{
    const CComSineDefTol base = FullTol();
    EXPECT_EQ(base, FullTol());
    CComSineDefTol other = base;
    other.SetSymmetry(false);
    EXPECT_NE(other, base);
    other = Tol(false, false, 9.0, 0.8, 1.4, 0.7);  // differs only in an unused factor
    EXPECT_NE(other, Tol(false, false, 1.2, 0.8, 1.4, 0.7));
    other = base;
    std::vector<CComSineDefTolExt> swapped{base[1], base[0]};
    other.SetDefTolExt(swapped);
    EXPECT_NE(other, base);
    const CComSineDefTolExt nan = Band(std::nan(""), 1, 1, 1, 1, 1);
    EXPECT_NE(nan, Band(std::nan(""), 1, 1, 1, 1, 1));
    EXPECT_TRUE(nan == nan);
}

TEST(ComSineDefTol, MoveLeavesTheSourceAtTheDefaults)
{
    CComSineDefTol src = FullTol();
    CComSineDefTol dst(std::move(src));
    EXPECT_EQ(dst, FullTol());
    EXPECT_EQ(src, CComSineDefTol());  // NOLINT(bugprone-use-after-move): the moved-from state is documented
    CComSineDefTol again;
    again = std::move(dst);
    EXPECT_EQ(again, FullTol());
    EXPECT_EQ(dst, CComSineDefTol());  // NOLINT(bugprone-use-after-move)
    CComSineDefTolExt band = Band(1, 2, 3, 4, 5, 6);
    CComSineDefTolExt taken(std::move(band));
    EXPECT_EQ(band, CComSineDefTolExt());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(taken, Band(1, 2, 3, 4, 5, 6));
}

TEST(ComSineDefTol, BandOperationsRefuseIndexesPastTheEnd)
{
    CComSineDefTol tol;
    EXPECT_FALSE(tol.IsDefTolExtCond());
    EXPECT_FALSE(tol.Insert(0, Band(1, 2, 0, 0, 0, 0)));  // appending is Add
    tol.Add(Band(10, 20, 0, 0, 0, 0));
    tol.Add(Band(30, 40, 0, 0, 0, 0));
    EXPECT_FALSE(tol.Insert(2, Band(50, 60, 0, 0, 0, 0)));
    ASSERT_TRUE(tol.Insert(0, Band(1, 2, 0, 0, 0, 0)));
    ASSERT_TRUE(tol.Change(2, Band(35, 45, 0, 0, 0, 0)));
    EXPECT_FALSE(tol.Change(3, Band(0, 0, 0, 0, 0, 0)));
    ASSERT_EQ(tol.GetElmNum(), 3u);
    EXPECT_EQ(tol[0].GetFreqMin(), 1.0);
    EXPECT_EQ(tol.GetElmByIndex(1).GetFreqMin(), 10.0);
    EXPECT_EQ(tol[2].GetFreqMax(), 45.0);
    EXPECT_THROW((void)tol.GetElmByIndex(3), std::out_of_range);
    CComSineDefTolExt copy;
    EXPECT_FALSE(tol.GetElmByIndex(3, &copy));
    EXPECT_FALSE(tol.GetElmByIndex(0, nullptr));
    ASSERT_TRUE(tol.GetElmByIndex(2, &copy));
    EXPECT_EQ(copy, tol[2]);
    EXPECT_FALSE(tol.DeleteElmByIndex(3));
    ASSERT_TRUE(tol.DeleteElmByIndex(0));
    EXPECT_EQ(tol[0].GetFreqMin(), 10.0);
    tol.SetDefTolExt(tol.GetDefTolExt());  // its own list: nothing changes
    EXPECT_EQ(tol.GetElmNum(), 2u);
    tol.DeleteAll();
    EXPECT_FALSE(tol.IsDefTolExtCond());
}

// --- Factors at one frequency ---

struct RatCase {
    const char* name;
    double dFreq;
    double adExpected[4];  // alarm upper, alarm lower, abort upper, abort lower
};

class ComSineDefTolRat : public ::testing::TestWithParam<RatCase> {};

TEST_P(ComSineDefTolRat, FirstBandHoldingTheFrequencyWins)
{
    CComSineDefTol tol = Tol(true, true, 1.2, 0.8, 1.4, 0.7);
    tol.Add(Band(100, 200, 1.1, 0.9, 1.3, 0.75));
    tol.Add(Band(10, 50, 1.01, 0.99, 1.02, 0.98));  // listed out of order
    tol.Add(Band(150, 300, 9, 9, 9, 9));            // overlaps the first
    double ad[4] = {0, 0, 0, 0};
    tol.GetTolRatFreq(GetParam().dFreq, &ad[0], &ad[1], &ad[2], &ad[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ad[i], GetParam().adExpected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ComSineDefTolRat,
                         ::testing::Values(RatCase{"InsideBand", 150.0, {1.1, 0.9, 1.3, 0.75}},
                                           RatCase{"LowerEdge", 100.0, {1.1, 0.9, 1.3, 0.75}},
                                           RatCase{"WithinTheEdgeTolerance", 200.0015, {1.1, 0.9, 1.3, 0.75}},
                                           RatCase{"JustOutside", 200.004, {9, 9, 9, 9}},
                                           RatCase{"LaterBandOutOfOrder", 20.0, {1.01, 0.99, 1.02, 0.98}},
                                           RatCase{"ProfileWide", 60.0, {1.2, 0.8, 1.4, 0.7}},
                                           RatCase{"AboveEveryBand", 1000.0, {1.2, 0.8, 1.4, 0.7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComSineDefTolRatUnused, LimitsNotInUseAreMinusOne)
{
    CComSineDefTol tol = Tol(false, false, 1.2, 0.8, 1.5, 0.7);
    tol.Add(Band(100, 200, 1.1, 0.9, 1.3, 0.75));
    double ad[4] = {0, 0, 0, 0};
    tol.GetTolRatFreq(50.0, &ad[0], &ad[1], &ad[2], &ad[3]);
    EXPECT_EQ(std::vector<double>(ad, ad + 4), (std::vector<double>{-1, -1, 1.5, -1}));
    tol.GetTolRatFreq(150.0, &ad[0], &ad[1], &ad[2], &ad[3]);
    EXPECT_EQ(std::vector<double>(ad, ad + 4), (std::vector<double>{-1, -1, 1.3, -1}));
    tol.SetAlarmUsed(true);  // alarm without lower limits: the lower alarm stays unused
    tol.GetTolRatFreq(150.0, &ad[0], &ad[1], &ad[2], &ad[3]);
    EXPECT_EQ(std::vector<double>(ad, ad + 4), (std::vector<double>{1.1, -1, 1.3, -1}));
    tol.GetTolRatFreq(150.0, nullptr, nullptr, nullptr, nullptr);
}

// --- Limit lines over a table ---

TEST(ComSineDefTolData, AbortOnlyLineIsTheFactorTimesTheLevel)
{
    const CComSineDefTol tol = Tol(false, false, 0, 0, 1.5, 0);
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array({10, 20, 40}), Array({2, kNoValue, 4}), Ascending(3), &out));
    EXPECT_EQ(Values(out.GetAbortUpper()), (std::vector<double>{3, 0, 6}));
    EXPECT_FALSE(out.GetAbortLowerEnable());
    EXPECT_FALSE(out.GetAlarmUpperEnable());
    EXPECT_FALSE(out.GetAlarmLowerEnable());
}

TEST(ComSineDefTolData, BandsGiveTheirFactorsInsideAndTheProfileOutside)
{
    CComSineDefTol tol = Tol(true, true, 1.2, 0.8, 1.4, 0.7);
    tol.Add(Band(100, 200, 1.1, 0.9, 1.3, 0.75));
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array({50, 100, 150, 200, 250}), Array({10, 10, 10, 10, kNoValue}),
                                  Ascending(5), &out));
    EXPECT_EQ(Values(out.GetAbortUpper()), (std::vector<double>{1.4 * 10, 1.3 * 10, 1.3 * 10, 1.3 * 10, 0}));
    EXPECT_EQ(Values(out.GetAbortLower()),
              (std::vector<double>{0.7 * 10, 0.75 * 10, 0.75 * 10, 0.75 * 10, 0}));
    EXPECT_EQ(Values(out.GetAlarmUpper()), (std::vector<double>{1.2 * 10, 1.1 * 10, 1.1 * 10, 1.1 * 10, 0}));
    EXPECT_EQ(Values(out.GetAlarmLower()), (std::vector<double>{0.8 * 10, 0.9 * 10, 0.9 * 10, 0.9 * 10, 0}));
    EXPECT_TRUE(out.GetAbortLowerEnable() && out.GetAlarmUpperEnable() && out.GetAlarmLowerEnable());
}

// The walk takes bands as ascending: a band listed below an earlier one gets no points.
TEST(ComSineDefTolData, BandsOutOfOrderAreNotWalkedBack)
{
    CComSineDefTol tol = Tol(false, false, 0, 0, 1.5, 0);
    tol.Add(Band(100, 200, 0, 0, 1.3, 0));
    tol.Add(Band(10, 50, 0, 0, 1.1, 0));
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array({20, 40, 150}), Array({1, 1, 1}), Ascending(3), &out));
    EXPECT_EQ(Values(out.GetAbortUpper()), (std::vector<double>{1.5, 1.5, 1.3}));
}

// Each point gets the band of its own frequency whatever the order of the table.
TEST(ComSineDefTolData, DescendingTableWithItsIndexTable)
{
    CComSineDefTol tol = Tol(false, false, 0, 0, 1.5, 0);
    tol.Add(Band(10, 50, 0, 0, 1.1, 0));
    tol.Add(Band(100, 200, 0, 0, 1.3, 0));
    Idx idx;
    for (unsigned long long p : {4ULL, 3ULL, 2ULL, 1ULL, 0ULL})
        idx.push_back(p);
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array({300, 150, 75, 20, 5}), Array({2, 2, 2, 2, 2}), idx, &out));
    EXPECT_EQ(Values(out.GetAbortUpper()), (std::vector<double>{3.0, 2.6, 3.0, 2.2, 3.0}));
}

// A point on the shared edge of two bands belongs to the first.
TEST(ComSineDefTolData, SharedEdgeBelongsToTheFirstBand)
{
    CComSineDefTol tol = Tol(false, false, 0, 0, 1.5, 0);
    tol.Add(Band(10, 50, 0, 0, 1.1, 0));
    tol.Add(Band(50, 100, 0, 0, 1.3, 0));
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array({40, 50, 60}), Array({1, 1, 1}), Ascending(3), &out));
    EXPECT_EQ(Values(out.GetAbortUpper()), (std::vector<double>{1.1, 1.1, 1.3}));
}

// The limit lines drawn over a table are the limits the engine checks at the drive
// frequency: both decide band membership with the same edge tolerance.
TEST(ComSineDefTolData, LinesAgreeWithTheFactorsAtEachFrequency)
{
    CComSineDefTol tol = Tol(true, true, 1.2, 0.8, 1.4, 0.7);
    tol.Add(Band(100, 200, 1.1, 0.9, 1.3, 0.75));
    const std::vector<double> aFreq{99.98,    99.995,  99.9995, 100.0, 199.9995,
                                    200.0015, 200.005, 200.015, 200.03};
    CComDefDataTol out;
    ASSERT_TRUE(tol.CreateTolData(Array(aFreq), Array(std::vector<double>(aFreq.size(), 1.0)),
                                  Ascending(aFreq.size()), &out));
    for (size_t i = 0; i < aFreq.size(); ++i) {
        double ad[4] = {0, 0, 0, 0};
        tol.GetTolRatFreq(aFreq[i], &ad[0], &ad[1], &ad[2], &ad[3]);
        EXPECT_EQ(out.GetAlarmUpper()[i], ad[0]) << aFreq[i];
        EXPECT_EQ(out.GetAlarmLower()[i], ad[1]) << aFreq[i];
        EXPECT_EQ(out.GetAbortUpper()[i], ad[2]) << aFreq[i];
        EXPECT_EQ(out.GetAbortLower()[i], ad[3]) << aFreq[i];
    }
}

// An output used before must not keep the lines and enable flags of another tolerance.
TEST(ComSineDefTolData, ReusedOutputKeepsNothingOfItsPast)
{
    CComDefDataTol out;
    ASSERT_TRUE(Tol(true, true, 1.2, 0.8, 1.4, 0.7)
                    .CreateTolData(Array({10, 20}), Array({1, 1}), Ascending(2), &out));
    ASSERT_TRUE(out.GetAlarmLowerEnable());
    ASSERT_TRUE(Tol(false, false, 0, 0, 2.0, 0)
                    .CreateTolData(Array({10, 20, 30}), Array({1, 1, 1}), Ascending(3), &out));
    CComDefDataTol expected;
    expected.SetAbortUpper(Array({2, 2, 2}));
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(out.GetAbortLowerEnable());
    EXPECT_FALSE(out.GetAlarmUpperEnable());
    EXPECT_FALSE(out.GetAlarmLowerEnable());
    EXPECT_TRUE(out.GetAlarmLower().empty());
}

TEST(ComSineDefTolData, RefusalsLeaveTheOutputUntouched)
{
    const CComSineDefTol tol = Tol(true, true, 1.2, 0.8, 1.4, 0.7);
    CComDefDataTol before;
    before.SetAbortUpper(Array({7}));
    before.SetAlarmLower(Array({8}));
    Idx badIdx = Ascending(2);
    badIdx[1] = 2;
    const struct {
        const char* name;
        CDataArrayFloatT<double> freq;
        CDataArrayFloatT<double> level;
        Idx idx;
    } cases[] = {
        {"EmptyTable", Array({}), Array({}), Idx()},
        {"ShortLevels", Array({10, 20}), Array({1}), Ascending(2)},
        {"ShortIndex", Array({10, 20}), Array({1, 1}), Ascending(1)},
        {"IndexOutsideTheTable", Array({10, 20}), Array({1, 1}), badIdx},
    };
    for (const auto& c : cases) {
        CComDefDataTol out = before;
        EXPECT_FALSE(tol.CreateTolData(c.freq, c.level, c.idx, &out)) << c.name;
        EXPECT_EQ(out, before) << c.name;
    }
    EXPECT_FALSE(tol.CreateTolData(Array({10}), Array({1}), Ascending(1), nullptr));
}

}  // namespace
