#include "com_random/com_random_def_psd_bp.h"
#include "common/serial_data.h"
#include "common/tests/serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace j5_plus::com_random;
using j5_plus::com_def::comdefconst::SLOPE_UNIT;
using j5_plus::com_def::comdefsystemconst::FMAX;
using j5_plus::com_def::comdefsystemconst::NLINE;
using Arr = j5_plus::common::CDataArrayFloatT<double>;

constexpr FMAX kFmax2000 = FMAX(11);  // Δf 2.5 Hz with 800 lines
constexpr NLINE kNline800 = NLINE(6);
const double kLog10Of2 = std::log10(2.0);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Bp {
    double dFreq;
    bool bSlope;
    double dLevel;
};

CComRandomDefPsdBpElm Elm(const Bp& bp)
{
    CComRandomDefPsdBpElm elm;
    elm.SetBpFreq(bp.dFreq);
    elm.SetSlope(bp.bSlope);
    elm.SetBpLevel(bp.dLevel);
    return elm;
}

CComRandomDefPsdBp Profile(int32_t unit, std::initializer_list<Bp> bps)
{
    CComRandomDefPsdBp prof;
    prof.SetSlopeUnit(SLOPE_UNIT(unit));
    for (const Bp& bp : bps)
        prof.Add(Elm(bp));
    return prof;
}

// Expected level of a line from a log-log segment (f0, L0)-(f1, L1), written from the segment's
// constant slope, independent of the code's exponent form.
double LogLog(double f, double f0, double L0, double f1, double L1)
{
    return std::pow(10.0, std::log10(L0) +
                              (std::log10(f) - std::log10(f0)) * std::log10(L1 / L0) / std::log10(f1 / f0));
}

TEST(ComRandomDefPsdBpData, FlatProfileFillsItsLinesOnly)
{
    const CComRandomDefPsdBp prof = Profile(0, {{20, false, 0.01}, {2000, false, 0.01}});
    Arr freq, level;
    ASSERT_TRUE(prof.GetDataArray(kFmax2000, kNline800, &freq, &level));
    ASSERT_EQ(freq.size(), 801u);
    ASSERT_EQ(level.size(), 801u);
    for (uint64_t i = 0; i <= 800; ++i) {
        EXPECT_DOUBLE_EQ(freq[i], 2.5 * static_cast<double>(i)) << i;
        EXPECT_DOUBLE_EQ(level[i], i < 8 ? 0.0 : 0.01) << i;
    }
}

TEST(ComRandomDefPsdBpData, RisingSlopeAfterALevel)
{
    // +3 dB/oct over two octaves: +6 dB, a level of about 0.003981 at 80 Hz.
    const CComRandomDefPsdBp prof = Profile(1, {{20, false, 0.001}, {80, true, 3.0}});
    Arr level;
    ASSERT_TRUE(prof.GetDataArray(kFmax2000, kNline800, nullptr, &level));
    const double dAt80 = 0.001 * std::pow(4.0, 3.0 / (10.0 * kLog10Of2));
    EXPECT_NEAR(dAt80, 0.003981, 1e-6);
    EXPECT_NEAR(level[32], dAt80, 1e-13 * dAt80);
    EXPECT_DOUBLE_EQ(level[8], 0.001);
    for (uint64_t i = 9; i < 32; ++i)
        EXPECT_NEAR(level[i], LogLog(2.5 * double(i), 20, 0.001, 80, dAt80), 1e-16) << i;
    EXPECT_EQ(level[7], 0.0);
    EXPECT_EQ(level[33], 0.0);
}

TEST(ComRandomDefPsdBpData, FallingSlopeBeforeALevel)
{
    // The slope point before the first level carries the slope toward it: -6 dB/oct from 10 Hz
    // to 20 Hz ends at 0.02, so it starts about four times higher.
    const CComRandomDefPsdBp prof = Profile(1, {{10, true, -6.0}, {20, false, 0.02}});
    Arr level;
    ASSERT_TRUE(prof.GetDataArray(kFmax2000, kNline800, nullptr, &level));
    const double dAt10 = 0.02 / std::pow(2.0, -6.0 / (10.0 * kLog10Of2));
    EXPECT_NEAR(dAt10, 0.07962, 1e-5);
    EXPECT_NEAR(level[4], dAt10, 1e-13 * dAt10);
    EXPECT_DOUBLE_EQ(level[8], 0.02);
}

TEST(ComRandomDefPsdBpData, SlopesInDecadesAndWithoutAnyLevel)
{
    // +10 dB/dec over one decade multiplies the level by 10.
    Arr level;
    ASSERT_TRUE(Profile(2, {{20, false, 0.001}, {200, true, 10.0}})
                    .GetDataArray(kFmax2000, kNline800, nullptr, &level));
    EXPECT_NEAR(level[80], 0.01, 1e-15);
    // With no level point the first point's value serves as its level.
    ASSERT_TRUE(Profile(2, {{20, true, 0.001}, {200, true, 10.0}})
                    .GetDataArray(kFmax2000, kNline800, nullptr, &level));
    EXPECT_DOUBLE_EQ(level[8], 0.001);
    EXPECT_NEAR(level[80], 0.01, 1e-15);
}

struct FailCase {
    const char* name;
    int32_t unit;
    std::vector<Bp> bps;
    bool ok;
};

class ComRandomDefPsdBpDataFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(ComRandomDefPsdBpDataFails, RefusesProfilesWithoutAGridLevel)
{
    CComRandomDefPsdBp prof;
    prof.SetSlopeUnit(SLOPE_UNIT(GetParam().unit));
    for (const Bp& bp : GetParam().bps)
        prof.Add(Elm(bp));
    Arr freq, level;
    freq.SetSize(1, 42.0);
    level.SetSize(1, 42.0);
    const bool ok = prof.GetDataArray(kFmax2000, kNline800, &freq, &level);
    EXPECT_EQ(ok, GetParam().ok);
    if (ok) {
        for (double v : level)
            EXPECT_TRUE(std::isfinite(v) && v >= 0.0);
        return;
    }
    // A refused call leaves both outputs as they were.
    EXPECT_EQ(freq.size(), 1u);
    EXPECT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0], 42.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComRandomDefPsdBpDataFails,
    ::testing::Values(
        FailCase{"OnePoint", 1, {{20, false, 0.01}}, false},
        FailCase{"SlopeWithUnitZero", 0, {{20, false, 0.001}, {80, true, 3.0}}, false},
        FailCase{"NoSlopeWithUnitZero", 0, {{20, false, 0.001}, {80, false, 0.004}}, true},
        FailCase{"ZeroLevelAtTheEnd", 1, {{20, false, 0.01}, {100, false, 0.0}}, false},
        FailCase{"ZeroLevelAtTheStart", 1, {{20, false, 0.0}, {100, false, 0.01}}, false},
        FailCase{
            "FirstTwoShareAFrequency", 1, {{20, false, 0.01}, {20, false, 0.02}, {100, false, 0.02}}, false},
        FailCase{"LaterTwoShareAFrequency",
                 1,
                 {{20, false, 0.01}, {100, false, 0.01}, {100, false, 0.02}, {200, false, 0.02}},
                 true},
        FailCase{
            "ZeroLevelBeyondTheGrid", 1, {{20, false, 0.01}, {2000, false, 0.01}, {3000, false, 0.0}}, true},
        // Levels are powers: a negative or non-numeric end gives no log-log level and is refused
        // instead of filling lines with NaN.
        FailCase{"NegativeLevelAtTheEnd", 1, {{20, false, 0.01}, {100, false, -0.01}}, false},
        FailCase{"BothLevelsNegative", 1, {{20, false, -0.01}, {100, false, -0.02}}, false},
        FailCase{"NegativeLevelThroughASlope", 1, {{20, false, -0.01}, {100, true, 3.0}}, false},
        FailCase{"NaNLevel", 1, {{20, false, 0.01}, {100, false, kNaN}}, false},
        FailCase{"NaNSlope", 1, {{20, false, 0.01}, {100, true, kNaN}}, false},
        FailCase{"NegativeFrequency", 1, {{-20, false, 0.01}, {100, false, 0.01}}, false},
        FailCase{"InfiniteLevel", 1, {{20, false, 0.01}, {100, false, HUGE_VAL}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComRandomDefPsdBpData, UnknownCodesFail)
{
    const CComRandomDefPsdBp prof = Profile(0, {{20, false, 0.01}, {2000, false, 0.01}});
    Arr level;
    EXPECT_FALSE(prof.GetDataArray(FMAX(0), kNline800, nullptr, &level));
    EXPECT_FALSE(prof.GetDataArray(kFmax2000, NLINE(12), nullptr, &level));
    EXPECT_TRUE(level.empty());
    EXPECT_TRUE(prof.GetDataArray(kFmax2000, kNline800, nullptr, nullptr));
}

TEST(ComRandomDefPsdBp, FreqRangeNeedsTwoPoints)
{
    double dLo = -1, dHi = -1;
    EXPECT_FALSE(Profile(0, {{20, false, 1}}).GetFreqRange(&dLo, &dHi));
    EXPECT_EQ(dLo, -1);
    ASSERT_TRUE(Profile(0, {{20, false, 1}, {5, false, 1}, {2000, true, 1}}).GetFreqRange(&dLo, &dHi));
    EXPECT_EQ(dLo, 20);
    EXPECT_EQ(dHi, 2000);
    EXPECT_TRUE(Profile(0, {{20, false, 1}, {40, false, 1}}).GetFreqRange(nullptr, nullptr));
}

TEST(ComRandomDefPsdBp, ListOperationsStayInsideTheList)
{
    CComRandomDefPsdBp prof = Profile(1, {{20, false, 1}, {40, false, 2}});
    EXPECT_FALSE(prof.Insert(2, Elm({30, false, 3})));
    EXPECT_FALSE(prof.Change(2, Elm({30, false, 3})));
    prof.DeleteElmByIndex(2);
    EXPECT_EQ(prof, Profile(1, {{20, false, 1}, {40, false, 2}}));
    EXPECT_EQ(prof.GetElmByIndex(5), CComRandomDefPsdBpElm());
    prof[7].SetBpFreq(99);  // lost: the index lies outside the list
    EXPECT_EQ(prof[7], CComRandomDefPsdBpElm());
    EXPECT_EQ(prof, Profile(1, {{20, false, 1}, {40, false, 2}}));

    ASSERT_TRUE(prof.Insert(1, Elm({30, false, 3})));
    ASSERT_TRUE(prof.Change(0, Elm({10, true, -3})));
    EXPECT_EQ(prof, Profile(1, {{10, true, -3}, {30, false, 3}, {40, false, 2}}));
    prof[2].SetBpLevel(5);
    EXPECT_EQ(prof.GetElmByIndex(2).GetBpLevel(), 5);
    prof.DeleteElmByIndex(0);
    EXPECT_EQ(prof.GetElmNum(), 2u);
    prof.DeleteAll();
    EXPECT_EQ(prof.GetElmNum(), 0u);
    EXPECT_EQ(prof.GetSlopeUnit(), SLOPE_UNIT(1));
    prof.Clear();
    EXPECT_EQ(prof, CComRandomDefPsdBp());
}

TEST(ComRandomDefPsdBp, EqualityCopiesAndMoves)
{
    const CComRandomDefPsdBp a = Profile(1, {{20, false, 1}, {40, false, 2}});
    EXPECT_NE(a, Profile(2, {{20, false, 1}, {40, false, 2}}));
    EXPECT_NE(a, Profile(1, {{20, false, 1}, {40, true, 2}}));
    EXPECT_NE(a, Profile(1, {{20, false, 1}}));
    const CComRandomDefPsdBp withNaN = Profile(1, {{20, false, kNaN}});
    EXPECT_EQ(withNaN, withNaN);
    EXPECT_NE(withNaN, CComRandomDefPsdBp(withNaN));

    CComRandomDefPsdBp b = a;
    CComRandomDefPsdBp c(std::move(b));
    EXPECT_EQ(c, a);
    EXPECT_EQ(b, CComRandomDefPsdBp());
    CComRandomDefPsdBp d;
    d = std::move(c);
    EXPECT_EQ(d, a);
    EXPECT_EQ(c, CComRandomDefPsdBp());
    CComRandomDefPsdBpElm e = Elm({20, true, 3});
    CComRandomDefPsdBpElm f(std::move(e));
    EXPECT_EQ(e, CComRandomDefPsdBpElm());
    EXPECT_EQ(f, Elm({20, true, 3}));
    CComRandomDefPsdBp listed;
    listed.SetDefPsdBpElmList(a.GetDefPsdBpElmList());
    listed.SetSlopeUnit(a.GetSlopeUnit());
    EXPECT_EQ(listed, a);
}

TEST(ComRandomDefPsdBpForm, DefaultAndTwoPoints)
{
    j5_test::ExpectSerialForm(CComRandomDefPsdBp(), j5_test::DataFile("psd_bp_default.hex"));
    j5_test::ExpectSerialForm(Profile(1, {{20, false, 0.001}, {80, true, 3.0}}),
                              j5_test::DataFile("psd_bp_two.hex"));
    // One breakpoint alone: the 21 bytes after the profile header.
    const j5_test::Bytes two = j5_test::DataFile("psd_bp_two.hex");
    j5_test::ExpectSerialForm(Elm({20, false, 0.001}), j5_test::Bytes(two.begin() + 20, two.begin() + 41));
}

TEST(ComRandomDefPsdBpForm, CountBeyondTheBytesIsRefused)
{
    j5_test::Bytes bytes = j5_test::DataFile("psd_bp_two.hex");
    bytes[19] = 0x01;  // 2^56 + 2 breakpoints
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CComRandomDefPsdBp prof = Profile(1, {{20, false, 1}, {40, false, 2}});
    EXPECT_FALSE(prof.Serialize(&in));
    EXPECT_EQ(prof, CComRandomDefPsdBp());
    EXPECT_FALSE(prof.Serialize(nullptr));
}

}  // namespace
