#include "common/data_array/data_array_integer_t_private.h"
#include "serial_form_check.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayIntegerT;
using j5_test::HexBytes;
using j5_test::PrintsError;

const std::string kHdr = "hdr/common/data_array/data_array_integer_t_private.h";

template <typename T>
CDataArrayIntegerT<T> Make(const std::vector<T>& v)
{
    CDataArrayIntegerT<T> a;
    a.SetSize(v.size(), v.data());
    return a;
}

template <typename T>
std::vector<T> Values(const CDataArrayIntegerT<T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

// Each value takes the width of its type on the wire.
TEST(DataArrayIntegerSerial, IntValuesAreFourBytes)
{
    j5_test::ExpectSerialForm(Make<int>({1, -1}), j5_test::DataFile("array_int.hex"));
}

TEST(DataArrayIntegerSerial, UnsignedLongLongValuesAreEightBytes)
{
    j5_test::ExpectSerialForm(Make<unsigned long long>({0x0102030405060708ULL, ~0ULL}),
                              j5_test::DataFile("array_u64.hex"));
}

TEST(DataArrayIntegerSerial, UnsignedIntAndLongLongForms)
{
    j5_test::ExpectSerialForm(Make<unsigned int>({0xA1B2C3D4u}),
                              HexBytes("01 00 00 00  01 00 00 00 00 00 00 00  D4 C3 B2 A1"));
    j5_test::ExpectSerialForm(Make<long long>({-1}),
                              HexBytes("01 00 00 00  01 00 00 00 00 00 00 00  FF FF FF FF FF FF FF FF"));
    j5_test::ExpectSerialForm(CDataArrayIntegerT<int>(), HexBytes("01 00 00 00  00 00 00 00 00 00 00 00"));
}

TEST(DataArrayIntegerSerial, CountOfFourByteValuesIsCheckedAgainstTheirWidth)
{
    // Two 4-byte values need 8 bytes; 7 remain.
    j5_plus::common::CSerialData in =
        j5_test::Received(HexBytes("01 00 00 00  02 00 00 00 00 00 00 00  01 00 00 00 02 00 00"));
    CDataArrayIntegerT<int> a = Make<int>({4});
    EXPECT_FALSE(a.Serialize(&in));
    EXPECT_TRUE(a.empty());
}

TEST(DataArrayIntegerFind, FindsFromTheStartIndex)
{
    const auto a = Make<int>({5, 3, 5, 8});
    uint64_t idx = 99;
    EXPECT_TRUE(a.Find(&idx, 5, 0));
    EXPECT_EQ(idx, 0u);
    EXPECT_TRUE(a.Find(&idx, 5, 1));
    EXPECT_EQ(idx, 2u);
    EXPECT_FALSE(a.Find(&idx, 3, 2));
    EXPECT_FALSE(a.Find(nullptr, 5, 0));
    EXPECT_EQ(idx, 2u);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(a.Find(&idx, 5, 4)); }, kHdr, "インデックス不正"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(CDataArrayIntegerT<int>().Find(&idx, 5, 0)); }, kHdr,
                            "インデックス不正"));
}

TEST(DataArrayIntegerCopy, RingCopyAndItsFailures)
{
    auto dst = Make<unsigned long long>({0, 0, 0, 0});
    const auto src = Make<unsigned long long>({10, 11, 12, 13, 14});
    ASSERT_TRUE(dst.Copy(src, 8, 2, 4));  // source start 8 is 3
    EXPECT_EQ(Values(dst), (std::vector<unsigned long long>{10, 11, 13, 14}));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(dst.Copy(decltype(dst)(), 0, 0, 1)); }, kHdr, "SRCの要素数ゼロ"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(Make<unsigned long long>({1}), 0, 0, 2)); }, kHdr,
                            "SRCの要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(src, 0, 0, 5)); }, kHdr, "DSTの要素数不足"));
}

TEST(DataArrayIntegerBasics, SetSizeAndEquality)
{
    CDataArrayIntegerT<int> a;
    a.SetSize(3, 7);
    EXPECT_EQ(Values(a), (std::vector<int>{7, 7, 7}));
    a.SetSize(2, nullptr, true);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 0}));
    EXPECT_EQ(a.capacity(), 2u);
    EXPECT_TRUE(a == Make<int>({0, 0}));
    EXPECT_FALSE(a == Make<int>({0, 0, 0}));
    auto moved = std::move(a);
    EXPECT_EQ(moved.GetNum(), 2u);
}

}  // namespace
