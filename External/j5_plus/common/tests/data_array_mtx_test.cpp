#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_array/data_array_mtx_integer_t_private.h"
#include "common/data_mtx/data_mtx_float_t_private.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::common::CDataArrayMtxIntegerT;
using j5_plus::common::CDataMtxFloatT;
using j5_test::Bytes;
using j5_test::HexBytes;
using j5_test::PrintsError;
using Mtx = CDataArrayMtxFloatT<double>;

const std::string kHdr = "hdr/common/data_array/data_array_mtx_float_t_private.h";
const std::string kIntHdr = "hdr/common/data_array/data_array_mtx_integer_t_private.h";
const std::string kPlainHdr = "hdr/common/data_mtx/data_mtx_float_t_private.h";

// rows × columns elements of n values; element (r, c) holds first, first + 1, ... where first
// counts on from the previous element.
Mtx Counting(uint64_t rows, uint64_t cols, uint64_t n)
{
    Mtx m(rows, cols, n);
    double v = 1;
    for (uint64_t r = 0; r < rows; ++r)
        for (uint64_t c = 0; c < cols; ++c)
            for (double& x : m.GetElm(r, c))
                x = v++;
    return m;
}

std::vector<double> Values(const CDataArrayFloatT<double>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

// ---- Byte forms -------------------------------------------------------------------------

TEST(DataArrayMtxSerial, TwoByTwoMatchesTheFixture)
{
    j5_test::ExpectSerialForm(Counting(2, 2, 2), j5_test::DataFile("mtx_double_2x2.hex"));
}

TEST(DataArrayMtxSerial, TwoByThreeOfFourIsHeaderThenSixArrays)
{
    Mtx m = Counting(2, 3, 4);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(m.Serialize(&out));
    const Bytes bytes = j5_test::Content(out);
    ASSERT_EQ(bytes.size(), 28u + 6u * (12u + 32u));
    EXPECT_TRUE(j5_test::SameBytes(HexBytes("01 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00 00 00 00 00"
                                            "04 00 00 00 00 00 00 00  01 00 00 00  04 00 00 00 00 00 00 00"),
                                   Bytes(bytes.begin(), bytes.begin() + 40)));
    Mtx back;
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_TRUE(back == m);
    EXPECT_EQ(Values(back.GetElm(1, 2)), (std::vector<double>{21, 22, 23, 24}));
}

TEST(DataArrayMtxSerial, ZeroRowsIsTheHeaderAloneWithItsColumnsKept)
{
    const Bytes bytes = j5_test::DataFile("mtx_double_0rows.hex");
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    Mtx m = Counting(1, 1, 1);
    ASSERT_TRUE(m.Serialize(&in));
    EXPECT_EQ(m.GetRow(), 0u);
    EXPECT_EQ(m.GetCol(), 5u);
    EXPECT_EQ(m.GetNum(), 0u);
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(m.Serialize(&out));
    EXPECT_TRUE(j5_test::SameBytes(bytes, j5_test::Content(out)));
    j5_test::ExpectSerialForm(Mtx(), HexBytes("01 00 00 00" + std::string(2 * 24, '0')));
}

TEST(DataArrayMtxSerial, IntegerMatrixHasTheSameForm)
{
    CDataArrayMtxIntegerT<int> m(1, 2, 1);
    (*m.GetElmPtr(0, 0))[0] = 7;
    *m.GetDataPtr(0, 1) = -1;
    j5_test::ExpectSerialForm(m, j5_test::DataFile("mtx_int_1x2.hex"));
}

// A header whose grid could not fit in the remaining bytes (each element needs at least its
// 12-byte header) is refused before any element is made.
TEST(DataArrayMtxSerial, HugeGridIsRefusedBeforeAllocating)
{
    struct Grid {
        const char* rows;
        const char* cols;
    };
    for (const Grid& g :
         {Grid{"FF FF FF FF FF FF FF FF", "FF FF FF FF FF FF FF FF"},
          Grid{"00 00 00 00 01 00 00 00", "00 00 00 00 01 00 00 00"},  // 2^32 × 2^32 wraps to 0
          Grid{"03 00 00 00 00 00 00 00", "01 00 00 00 00 00 00 00"}}) {
        // Two element headers of 12 bytes follow: room for two elements, not three.
        const Bytes bytes =
            HexBytes(std::string("01 00 00 00 ") + g.rows + g.cols + "00 00 00 00 00 00 00 00" +
                     "01 00 00 00 00 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00 00 00 00 00");
        j5_plus::common::CSerialData in = j5_test::Received(bytes);
        Mtx m = Counting(1, 1, 1);
        j5_test::CAllocWatch watch;
        EXPECT_FALSE(m.Serialize(&in)) << g.rows;
        EXPECT_LT(watch.Largest(), 64u) << g.rows;
        EXPECT_TRUE(m == Mtx()) << g.rows;
    }
}

// ---- Creation and access ---------------------------------------------------------------

TEST(DataArrayMtxCreate, FailuresNameTheirCause)
{
    Mtx m = Counting(1, 1, 1);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(0, 3)); }, kHdr, "行列数不足によりCreate失敗"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(2, 0, 4)); }, kHdr, "行列数不足によりCreate失敗"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(2, 3, 0)); }, kHdr, "要素数不足によりCreate失敗"));
    EXPECT_TRUE(m == Counting(1, 1, 1));  // nothing changed
    ASSERT_TRUE(m.Create(2, 3));
    EXPECT_EQ(m.GetRow(), 2u);
    EXPECT_EQ(m.GetCol(), 3u);
    EXPECT_EQ(m.GetNum(), 0u);
    ASSERT_TRUE(m.Create(2, 3, 4, true));
    EXPECT_EQ(m.GetNum(), 4u);
    EXPECT_EQ(Values(m.GetElm(1, 2)), (std::vector<double>{0, 0, 0, 0}));

    CDataArrayMtxIntegerT<int> im;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(im.Create(0, 1)); }, kIntHdr, "行列数不足によりCreate失敗"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(im.Create(1, 1, 0)); }, kIntHdr, "要素数不足によりCreate失敗"));
}

TEST(DataArrayMtxAccess, IndexesAreRowByRow)
{
    Mtx m = Counting(2, 3, 1);
    uint64_t idx = 0;
    ASSERT_TRUE(m.GetIndex(1, 2, &idx));
    EXPECT_EQ(idx, 5u);
    EXPECT_EQ(m.GetElmPtr(1, 0)->at(0), 4.0);
    EXPECT_EQ(*m.GetDataPtr(0, 2), 3.0);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetIndex(0, 0, nullptr)); }, kHdr, "引数チェックエラー"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetIndex(2, 0, &idx)); }, kHdr, "範囲エラー"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetElmPtr(0, 3), nullptr); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetDataPtr(2, 0), nullptr); }, kHdr, "行列数不足"));
    // Out of range, the reference form gives the first element.
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(&m.GetElm(5, 5), m.GetElmPtr(0, 0)); }, kHdr, "行列数不足"));

    CDataArrayMtxIntegerT<int> im(2, 2, 1);
    ASSERT_TRUE(im.GetIndex(1, 1, &idx));
    EXPECT_EQ(idx, 3u);
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(im.GetElmPtr(2, 0), nullptr); }, kIntHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(im.GetIndex(0, 2, &idx)); }, kIntHdr, "範囲エラー"));
}

TEST(DataArrayMtxAccess, EmptyAndCleared)
{
    Mtx m = Counting(2, 2, 3);
    EXPECT_EQ(m.GetNum(), 3u);
    m.Clear();
    EXPECT_TRUE(m == Mtx());
    EXPECT_EQ(m.GetNum(), 0u);
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetElmPtr(0, 0), nullptr); }, kHdr, "行列数不足"));
    Mtx z = Counting(1, 2, 2);
    z.SetZero();
    EXPECT_EQ(Values(z.GetElm(0, 1)), (std::vector<double>{0, 0}));
    CDataArrayMtxIntegerT<int> im(1, 1, 2);
    *im.GetDataPtr(0, 0) = 5;
    im.SetZero();
    EXPECT_EQ(*im.GetDataPtr(0, 0), 0);
}

// ---- Lines, appending, copying -----------------------------------------------------------

TEST(DataArrayMtxLine, GetLineAndSetLineAreInverse)
{
    Mtx m = Counting(2, 3, 4);
    CDataMtxFloatT<double> line;
    ASSERT_TRUE(m.GetLine(&line, 2));
    ASSERT_EQ(line.GetRow(), 2u);
    ASSERT_EQ(line.GetCol(), 3u);
    EXPECT_EQ(line.GetAt(0, 0), 3.0);
    EXPECT_EQ(line.GetAt(1, 2), 23.0);
    line.SetAt(1, 2, -1.0);
    ASSERT_TRUE(m.SetLine(line, 0));
    EXPECT_EQ(Values(m.GetElm(1, 2)), (std::vector<double>{-1, 22, 23, 24}));

    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(nullptr, 0)); }, kHdr, "nullptrアクセス"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Mtx().GetLine(&line, 0)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(&line, 4)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetLine(line, 4)); }, kHdr, "要素数不足"));
    CDataMtxFloatT<double> wrong;
    wrong.Create(3, 2);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetLine(wrong, 0)); }, kHdr, "行列数不一致"));
}

TEST(DataArrayMtxLine, AppendDataAddsOneValuePerElement)
{
    Mtx m;
    ASSERT_TRUE(m.Create(1, 2));
    CDataArrayFloatT<double> v;
    v.SetSize(2, 1.0);
    ASSERT_TRUE(m.AppendData(v));
    v.SetSize(2, 2.0);
    ASSERT_TRUE(m.AppendData(v));
    EXPECT_EQ(Values(m.GetElm(0, 1)), (std::vector<double>{1, 2}));
    v.SetSize(3, 0.0);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.AppendData(v)); }, kHdr, "行列数とデータ要素数不一致"));
}

TEST(DataArrayMtxLine, CopyIsARingCopyPerElement)
{
    Mtx dst(1, 2, 3);
    const Mtx src = Counting(1, 2, 3);  // {1,2,3} {4,5,6}
    ASSERT_TRUE(dst.Copy(src, 2, 0, 2));
    EXPECT_EQ(Values(dst.GetElm(0, 0)), (std::vector<double>{3, 1, 0}));
    EXPECT_EQ(Values(dst.GetElm(0, 1)), (std::vector<double>{6, 4, 0}));
    ASSERT_TRUE(
        dst.Copy(src, 1, 1));  // count 0: all values, dst[1], dst[2], dst[0] from src[1], src[2], src[0]
    EXPECT_EQ(Values(dst.GetElm(0, 1)), (std::vector<double>{4, 5, 6}));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(Counting(2, 1, 3), 0, 0)); }, kHdr, "行列数不足"));
    Mtx shapeOnly;
    shapeOnly.Create(1, 2);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(shapeOnly.Copy(src, 0, 0)); }, kHdr, "行列数不足"));
}

TEST(DataArrayMtxLine, RmsAndScaling)
{
    Mtx m(1, 1, 4);
    double* p = m.GetDataPtr(0, 0);
    p[0] = 1;
    p[1] = 1;
    p[2] = 3;
    p[3] = 3;
    EXPECT_DOUBLE_EQ(m.GetRms(0, 0), std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(m.GetRms(0, 0, 2, 2), 3.0);
    m *= 2.0;
    EXPECT_DOUBLE_EQ(m.GetRms(0, 0, 3, 2), std::sqrt(20.0));  // wraps: 6, 2
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = m.GetRms(1, 0); }, kHdr, "nullptrアクセス"));
    EXPECT_EQ(r, 0);
    m.GetElm(0, 0).clear();  // an empty element has no mean: 0, not 0 / 0
    EXPECT_TRUE(PrintsError([&] { r = m.GetRms(0, 0); }, "hdr/common/data_array/data_array_float_t_private.h",
                            "インデックス不正"));
    EXPECT_EQ(r, 0);
}

// Elements shorter than the first have no value k: refused, never read or written past.
TEST(DataArrayMtxLine, ShortElementIsRefusedByTheLineAccessors)
{
    Mtx m = Counting(1, 2, 3);
    m.GetElm(0, 1).resize(1);
    CDataMtxFloatT<double> line;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(&line, 2)); }, kHdr, "複素データ設定失敗"));
    line.Create(1, 2);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetLine(line, 2)); }, kHdr, "要素数不足"));
}

// ---- Plain matrix ---------------------------------------------------------------------

TEST(DataMtxFloat, ValuesAreRowByRowAndChecked)
{
    CDataMtxFloatT<double> m;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(0, 2)); }, kPlainHdr, "行列数不足によりCreate失敗"));
    ASSERT_TRUE(m.Create(2, 3, true));
    ASSERT_TRUE(m.SetAt(1, 0, 4.5));
    EXPECT_EQ(m.GetDataPtr()[3], 4.5);
    EXPECT_EQ(m.GetAt(1, 0), 4.5);
    EXPECT_EQ(m.GetAt(0, 0), 0.0);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetAt(2, 0, 1)); }, kPlainHdr, "行列インデックスオーバー"));
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = m.GetAt(0, 3); }, kPlainHdr, "行列インデックスオーバー"));
    EXPECT_EQ(r, 0);
}

}  // namespace
