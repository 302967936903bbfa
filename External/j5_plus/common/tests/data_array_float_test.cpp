#include "common/data_array/data_array_float_t_private.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_test::HexBytes;
using j5_test::PrintsError;
using j5_test::PrintsNothing;
using Arr = CDataArrayFloatT<double>;

const std::string kHdr = "hdr/common/data_array/data_array_float_t_private.h";
constexpr double kNoValue = -1.7976931348623157e308;
constexpr double kSmallestNormal = 2.2250738585072014e-308;

Arr Make(const std::vector<double>& v)
{
    Arr a;
    a.SetSize(v.size(), v.data());
    return a;
}

std::vector<double> Values(const Arr& a)
{
    return std::vector<double>(a.begin(), a.end());
}

// ---- Byte form ----------------------------------------------------------------------

TEST(DataArrayFloatSerial, ThreeValuesMatchTheFixture)
{
    j5_test::ExpectSerialForm(Make({1.0, -2.5, 0.0}), j5_test::DataFile("array_double.hex"));
}

TEST(DataArrayFloatSerial, EmptyArrayIsVersionAndZeroCount)
{
    j5_test::ExpectSerialForm(Arr(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
}

TEST(DataArrayFloatSerial, ReadIgnoresTheVersion)
{
    j5_plus::common::CSerialData in =
        j5_test::Received(HexBytes("07 00 00 00  01 00 00 00 00 00 00 00  00 00 00 00 00 00 F0 3F"));
    Arr a;
    ASSERT_TRUE(a.Serialize(&in));
    EXPECT_EQ(Values(a), std::vector<double>{1.0});
}

TEST(DataArrayFloatSerial, NullBufferFails)
{
    Arr a = Make({1});
    EXPECT_FALSE(a.Serialize(nullptr));
}

// A count from the wire is checked against the bytes that follow before anything is made.
TEST(DataArrayFloatSerial, HugeCountFailsWithoutAllocating)
{
    for (const char* count :
         {"FF FF FF FF FF FF FF FF", "00 00 00 00 00 00 00 20", "02 00 00 00 00 00 00 00"}) {
        j5_plus::common::CSerialData in =
            j5_test::Received(HexBytes(std::string("01 00 00 00 ") + count + " 00 00 00 00 00 00 F0 3F"));
        Arr a = Make({5, 6});
        j5_test::CAllocWatch watch;
        EXPECT_FALSE(a.Serialize(&in)) << count;
        EXPECT_LT(watch.Largest(), 64u) << count;
        EXPECT_TRUE(a.empty()) << count;
    }
}

// ---- Ring copy and ring sum -----------------------------------------------------------

struct RingCase {
    const char* name;
    std::vector<double> src;
    std::vector<double> dst;
    uint64_t srcStart;
    uint64_t dstStart;
    uint64_t count;
    const char* error;  // null: succeeds
    std::vector<double> expected;
};

using RingOp = bool (Arr::*)(const Arr&, uint64_t, uint64_t, uint64_t);

void ExpectRing(RingOp op, const RingCase& c)
{
    Arr dst = Make(c.dst);
    const Arr src = Make(c.src);
    bool ok = false;
    const auto run = [&] { ok = (dst.*op)(src, c.srcStart, c.dstStart, c.count); };
    if (c.error) {
        EXPECT_TRUE(PrintsError(run, kHdr, c.error));
        EXPECT_FALSE(ok);
    } else {
        EXPECT_TRUE(PrintsNothing(run));
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(Values(dst), c.expected);
}

class DataArrayFloatCopy : public ::testing::TestWithParam<RingCase> {};

TEST_P(DataArrayFloatCopy, CopiesAroundTheRing)
{
    ExpectRing(&Arr::Copy, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayFloatCopy,
    ::testing::Values(
        RingCase{"BothIndexesWrap", {10, 11, 12, 13, 14}, {0, 0, 0, 0}, 3, 2, 4, nullptr, {10, 11, 13, 14}},
        RingCase{"SourceStartIsReduced", {10, 11, 12, 13, 14}, {0, 0}, 7, 0, 2, nullptr, {12, 13}},
        RingCase{"DestinationStartIsReduced", {1, 2}, {0, 0, 0}, 0, 4, 2, nullptr, {0, 1, 2}},
        RingCase{"ZeroCountIntoEmptyDestination", {1}, {}, 0, 3, 0, nullptr, {}},
        RingCase{"EmptySource", {}, {0, 0}, 0, 0, 1, "SRCの要素数ゼロ", {0, 0}},
        RingCase{"SourceTooShort", {1, 2}, {0, 0, 0}, 0, 0, 3, "SRCの要素数不足", {0, 0, 0}},
        RingCase{"DestinationTooShort", {1, 2, 3}, {0, 0}, 0, 0, 3, "DSTの要素数不足", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class DataArrayFloatAdd : public ::testing::TestWithParam<RingCase> {};

TEST_P(DataArrayFloatAdd, AddsAroundTheRing)
{
    ExpectRing(&Arr::Add, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayFloatAdd,
    ::testing::Values(
        RingCase{"BothIndexesWrap", {1, 2, 3}, {10, 20}, 2, 1, 3, nullptr, {11, 25}},
        RingCase{"CountBeyondBothSizesKeepsWrapping", {1}, {0, 0}, 0, 0, 5, nullptr, {3, 2}},
        RingCase{"ZeroCount", {1}, {0}, 0, 0, 0, "要素数ゼロ", {0}},
        RingCase{"SourceStartAtSizeIsNotReduced", {1, 2, 3, 4, 5}, {0}, 5, 0, 1, "SRCの要素数不足", {0}},
        RingCase{"DestinationStartAtSize", {1}, {0, 0}, 0, 2, 1, "DSTの要素数不足", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataArrayFloatRing, MulMultipliesWithEveryIndexWrapping)
{
    Arr dst = Make({0, 0, 0});
    const Arr a = Make({1, 2});
    const Arr b = Make({10, 100, 1000});
    ASSERT_TRUE(Arr::Mul(&dst, 2, a, 1, b, 0, 4));
    // (d, i, j) = (2, 1, 0), (0, 0, 1), (1, 1, 2), (2, 0, 0): the fourth overwrites dst[2].
    EXPECT_EQ(Values(dst), (std::vector<double>{100, 2000, 10}));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(Arr::Mul(nullptr, 0, a, 0, b, 0, 1)); }, kHdr, "nullptrアクセス"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Arr::Mul(&dst, 0, a, 2, b, 0, 1)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Arr::Mul(&dst, 3, a, 0, b, 0, 1)); }, kHdr, "要素数不足"));
}

TEST(DataArrayFloatRing, AddMulOverTheCommonLength)
{
    Arr dst = Make({1, 1, 1});
    ASSERT_TRUE(Arr::AddMul(&dst, Make({1, 2}), 3));
    EXPECT_EQ(Values(dst), (std::vector<double>{4, 7, 1}));
    EXPECT_TRUE(PrintsError([] { EXPECT_FALSE(Arr::AddMul(nullptr, Arr(), 1)); }, kHdr, "nullptrアクセス"));
}

// ---- Searches and sums -------------------------------------------------------------------

struct MinMaxCase {
    const char* name;
    std::vector<double> v;
    uint64_t first;
    uint64_t last;
    const char* error;
    double min, max, minPos;
};

class DataArrayFloatMinMax : public ::testing::TestWithParam<MinMaxCase> {};

TEST_P(DataArrayFloatMinMax, SkipsMissingValues)
{
    const MinMaxCase& c = GetParam();
    const Arr a = Make(c.v);
    double mn = 99, mx = 99, mp = 99;
    bool ok = false;
    const auto run = [&] { ok = a.GetMinMax(c.first, c.last, &mn, &mx, &mp); };
    if (c.error) {
        EXPECT_TRUE(PrintsError(run, kHdr, c.error));
        EXPECT_FALSE(ok);
        EXPECT_EQ(mn, 99);
        return;
    }
    EXPECT_TRUE(PrintsNothing(run));
    ASSERT_TRUE(ok);
    EXPECT_EQ(mn, c.min);
    EXPECT_EQ(mx, c.max);
    EXPECT_EQ(mp, c.minPos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayFloatMinMax,
    ::testing::Values(
        MinMaxCase{"MissingValueSkipped", {kNoValue, -2, 5}, 0, 0, nullptr, -2, 5, 5},
        MinMaxCase{"NoPositiveGivesSmallestNormal", {-3, -1}, 0, 0, nullptr, -3, -1, kSmallestNormal},
        MinMaxCase{"SubRange", {9, 0.5, 3, -9}, 1, 2, nullptr, 0.5, 3, 0.5},
        MinMaxCase{"OnlyMissingValues", {kNoValue, kNoValue}, 0, 0, "設定できていない", 0, 0, 0},
        MinMaxCase{"Empty", {}, 0, 0, "設定できていない", 0, 0, 0},
        MinMaxCase{"FirstAfterLast", {1, 2, 3}, 2, 1, "インデックス不正", 0, 0, 0},
        MinMaxCase{"LastPastTheEnd", {1, 2, 3}, 0, 3, "インデックス不正", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataArrayFloatSums, SquareSumWrapsFromTheStart)
{
    const Arr a = Make({1, 2, 3, 4});
    EXPECT_EQ(a.GetSquareSum(3, 3), 21.0);  // 4², 1², 2²
    EXPECT_EQ(a.GetSquareSum(), 30.0);
    EXPECT_EQ(a.GetSquareSum(9, 1), 4.0);  // start 9 is 1
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = a.GetSquareSum(0, 5); }, kHdr, "インデックス不正"));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(PrintsError([&] { r = Arr().GetSquareSum(); }, kHdr, "インデックス不正"));
    EXPECT_EQ(r, 0);
}

TEST(DataArrayFloatSums, AbsMaxOverARange)
{
    const Arr a = Make({1, -7, 3});
    EXPECT_EQ(a.GetAbsMax(), 7.0);
    EXPECT_EQ(a.GetAbsMax(2), 3.0);
    EXPECT_EQ(a.GetAbsMax(1, 1), 7.0);
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = a.GetAbsMax(1, 3); }, kHdr, "終端インデックスオーバー"));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(PrintsError([&] { r = a.GetAbsMax(4); }, kHdr, "インデックス不正"));
    EXPECT_TRUE(PrintsError([&] { r = Arr().GetAbsMax(); }, kHdr, "終端インデックスオーバー"));
    EXPECT_TRUE(PrintsError([&] { r = a.GetAbsMax(2, UINT64_MAX); }, kHdr, "終端インデックスオーバー"));
    EXPECT_EQ(r, 0);
}

TEST(DataArrayFloatSums, AverageOfNothingIsZero)
{
    EXPECT_EQ(Make({1, 2, 6}).GetAverage(), 3.0);
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = Arr().GetAverage(); }, kHdr, "要素不足"));
    EXPECT_EQ(r, 0);
}

// ---- Entry-wise arithmetic ---------------------------------------------------------------

TEST(DataArrayFloatArith, DivisionByZeroLeavesValues)
{
    Arr a = Make({2, 4});
    a /= 0.0;
    EXPECT_EQ(Values(a), (std::vector<double>{2, 4}));
    a /= Make({0, 2});
    EXPECT_EQ(Values(a), (std::vector<double>{2, 2}));
    a /= 2.0;
    EXPECT_EQ(Values(a), (std::vector<double>{1, 1}));
}

TEST(DataArrayFloatArith, EntryWiseOpsUseTheCommonLength)
{
    Arr a = Make({1, 2, 3});
    a += Make({10, 10});
    EXPECT_EQ(Values(a), (std::vector<double>{11, 12, 3}));
    a *= Make({2});
    EXPECT_EQ(Values(a), (std::vector<double>{22, 12, 3}));
    a *= 0.5;
    EXPECT_EQ(Values(a), (std::vector<double>{11, 6, 1.5}));
    a.SetZero();
    EXPECT_EQ(Values(a), (std::vector<double>{0, 0, 0}));
}

TEST(DataArrayFloatArith, MaxMinAndLimit)
{
    Arr a = Make({1, 5, 3});
    ASSERT_TRUE(a.SetMax(Make({2, 2})));
    EXPECT_EQ(Values(a), (std::vector<double>{2, 5, 3}));
    ASSERT_TRUE(a.SetMin(Make({9, 4, 0})));
    EXPECT_EQ(Values(a), (std::vector<double>{2, 4, 0}));
    Arr b = Make({-1, 3, 7});
    ASSERT_TRUE(b.Limit(5, 1));  // bounds in either order
    EXPECT_EQ(Values(b), (std::vector<double>{1, 3, 5}));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(a.SetMax(Arr())); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Arr().SetMin(a)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Arr().Limit(0, 1)); }, kHdr, "要素数不足"));
}

TEST(DataArrayFloatArith, EqualityIsExact)
{
    const Arr withNan = Make({1, std::nan("")});
    EXPECT_TRUE(withNan == withNan);  // the same object
    EXPECT_FALSE(withNan == Arr(withNan));
    EXPECT_TRUE(Make({0.0}) == Make({-0.0}));
    EXPECT_FALSE(Make({1, 2}) == Make({1}));
    EXPECT_TRUE(Make({1, 2}) != Make({1, 3}));
}

TEST(DataArrayFloatArith, SetSizeFillsOrCopies)
{
    Arr a = Make({9, 9, 9, 9});
    a.SetSize(2, 7.0, true);
    EXPECT_EQ(Values(a), (std::vector<double>{7, 7}));  // every entry, not only new ones
    EXPECT_EQ(a.capacity(), 2u);
    a.SetSize(3, nullptr);
    EXPECT_EQ(Values(a), (std::vector<double>{0, 0, 0}));
    const double v[] = {1.5, 2.5};
    a.SetSize(2, v);
    EXPECT_EQ(Values(a), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(a.GetNum(), 2u);
}

}  // namespace
