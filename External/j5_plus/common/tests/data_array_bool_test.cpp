#include "common/data_array/data_array_bool.h"
#include "serial_form_check.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayBool;
using j5_test::HexBytes;
using j5_test::PrintsError;

const std::string kSrc = "common/data_array/data_array_bool.cpp";

CDataArrayBool Make(const std::vector<int>& v)
{
    CDataArrayBool a;
    for (int x : v)
        a.push_back(x != 0);
    return a;
}

TEST(DataArrayBoolSerial, OneByteAFlag)
{
    j5_test::ExpectSerialForm(Make({1, 0, 1}), j5_test::DataFile("array_bool.hex"));
    j5_test::ExpectSerialForm(CDataArrayBool(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
}

TEST(DataArrayBoolSerial, AnyNonZeroByteIsTrueAndHugeCountsFail)
{
    j5_plus::common::CSerialData in =
        j5_test::Received(HexBytes("01 00 00 00  02 00 00 00 00 00 00 00  02 FF"));
    CDataArrayBool a;
    ASSERT_TRUE(a.Serialize(&in));
    EXPECT_TRUE(a == Make({1, 1}));
    j5_plus::common::CSerialData huge =
        j5_test::Received(HexBytes("01 00 00 00  FF FF FF FF FF FF FF FF  01"));
    EXPECT_FALSE(a.Serialize(&huge));
    EXPECT_EQ(a.GetNum(), 0u);
    EXPECT_FALSE(a.Serialize(nullptr));
}

struct BoolCopyCase {
    const char* name;
    std::vector<int> src;
    std::vector<int> dst;
    uint64_t srcOff, dstOff, count;
    const char* error;
    std::vector<int> expected;
};

class DataArrayBoolCopy : public ::testing::TestWithParam<BoolCopyCase> {};

TEST_P(DataArrayBoolCopy, CopiesWithoutWrapping)
{
    const BoolCopyCase& c = GetParam();
    CDataArrayBool dst = Make(c.dst);
    const CDataArrayBool src = Make(c.src);
    bool ok = false;
    const auto run = [&] { ok = dst.Copy(src, c.srcOff, c.dstOff, c.count); };
    if (c.error)
        EXPECT_TRUE(PrintsError(run, kSrc, c.error));
    else
        EXPECT_TRUE(j5_test::PrintsNothing(run));
    EXPECT_EQ(ok, c.error == nullptr);
    EXPECT_TRUE(dst == Make(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayBoolCopy,
    ::testing::Values(
        BoolCopyCase{"Inside", {1, 0, 1, 1}, {0, 0, 0}, 1, 1, 2, nullptr, {0, 0, 1}},
        BoolCopyCase{"SourcePastEnd", {1, 1, 1, 1}, {0, 0, 0}, 2, 0, 3, "SRCの要素数不足", {0, 0, 0}},
        BoolCopyCase{"DestinationPastEnd", {1, 1}, {0, 0}, 0, 1, 2, "DSTの要素数不足", {0, 0}},
        BoolCopyCase{"OffsetThatWouldWrap", {1, 1}, {0, 0}, UINT64_MAX, 0, 2, "SRCの要素数不足", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataArrayBoolCopyInPlace, OverlappingRangesCopyAsIfThroughATemporary)
{
    CDataArrayBool a = Make({1, 0, 0, 0});
    ASSERT_TRUE(a.Copy(a, 0, 1, 3));
    EXPECT_TRUE(a == Make({1, 1, 0, 0}));
    CDataArrayBool b = Make({0, 0, 1, 1});
    ASSERT_TRUE(b.Copy(b, 1, 0, 3));
    EXPECT_TRUE(b == Make({0, 1, 1, 1}));
}

TEST(DataArrayBoolBasics, SizingFillingAndFreeing)
{
    const bool flags[] = {true, false, true};
    CDataArrayBool a(3, flags);
    EXPECT_TRUE(a == Make({1, 0, 1}));
    CDataArrayBool b(2, true);
    EXPECT_TRUE(b == Make({1, 1}));
    b.SetSize(3, static_cast<const bool*>(nullptr));
    EXPECT_TRUE(b == Make({0, 0, 0}));
    b.SetData(true);
    EXPECT_TRUE(b == Make({1, 1, 1}));
    b[1] = false;
    EXPECT_TRUE(b != Make({1, 1, 1}));
    b.SetSize(1, false, true);
    EXPECT_TRUE(b == Make({0}));
    b.Free();
    EXPECT_EQ(b.GetNum(), 0u);
    CDataArrayBool moved(std::move(a));
    EXPECT_EQ(moved.GetNum(), 3u);
}

}  // namespace
