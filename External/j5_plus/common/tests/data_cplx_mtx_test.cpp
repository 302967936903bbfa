#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_array/data_array_mtx_integer_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "common/data_cplx/data_mtx_cplx_t_private.h"
#include "serial_form_check.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Every member of every container template must compile, not only those the tests call.
template class j5_plus::common::CDataArrayFloatT<double>;
template class j5_plus::common::CDataArrayIntegerT<int>;
template class j5_plus::common::CDataArrayIntegerT<unsigned int>;
template class j5_plus::common::CDataArrayIntegerT<long long>;
template class j5_plus::common::CDataArrayIntegerT<unsigned long long>;
template class j5_plus::common::CDataArrayMtxFloatT<double>;
template class j5_plus::common::CDataArrayMtxIntegerT<int>;
template class j5_plus::common::CDataMtxFloatT<double>;
template class j5_plus::common::CDataCplxT<double>;
template class j5_plus::common::CDataArrayCplxT<double>;
template class j5_plus::common::CDataMtxCplxT<double>;
template class j5_plus::common::CDataArrayMtxCplxT<double>;

namespace {

using j5_plus::common::CDataArrayCplxT;
using j5_plus::common::CDataArrayMtxCplxT;
using j5_plus::common::CDataCplxT;
using j5_plus::common::CDataMtxCplxT;
using j5_plus::common::CDataMtxFloatT;
using j5_test::Bytes;
using j5_test::HexBytes;
using j5_test::PrintsError;
using Cplx = CDataCplxT<double>;
using Line = CDataMtxCplxT<double>;
using AMtx = CDataArrayMtxCplxT<double>;

const std::string kLineHdr = "hdr/common/data_cplx/data_mtx_cplx_t_private.h";
const std::string kHdr = "hdr/common/data_cplx/data_array_mtx_cplx_t_private.h";

// A line matrix from values given row by row.
Line MakeLine(uint64_t rows, uint64_t cols, const std::vector<Cplx>& v)
{
    Line m;
    m.Create(rows, cols);
    for (uint64_t i = 0; i < v.size(); ++i)
        m.SetAt(i / cols, i % cols, v[i]);
    return m;
}

// rows × columns elements of n values; value k of element (r, c) is
// (100·r + 10·c + k) + i·(−(100·r + 10·c + k)) when complex.
AMtx Counting(bool cplx, uint64_t rows, uint64_t cols, uint64_t n)
{
    AMtx m(cplx, rows, cols, n, 1);
    for (uint64_t r = 0; r < rows; ++r)
        for (uint64_t c = 0; c < cols; ++c)
            for (uint64_t k = 0; k < n; ++k) {
                const double v = static_cast<double>(100 * r + 10 * c + k);
                m.GetElm(r, c).SetData(Cplx(v, -v), k);
            }
    return m;
}

// ---- Matrix of complex values ------------------------------------------------------------

TEST(DataMtxCplx, PartsAndMagnitudesOfOneValue)
{
    const Line m = MakeLine(1, 2, {Cplx(0, 0), Cplx(3, 4)});
    EXPECT_EQ(m.GetReal(0, 1), 3.0);
    EXPECT_EQ(m.GetImag(0, 1), 4.0);
    EXPECT_EQ(m.GetAbs(0, 1), 5.0);
    EXPECT_EQ(m.GetAbsSq(0, 1), 25.0);
    EXPECT_EQ(m.GetPtr(0, 1)->imag(), 4.0);
    double r = -1;
    EXPECT_TRUE(PrintsError([&] { r = m.GetReal(1, 0); }, kLineHdr, "行列インデックスオーバー"));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(PrintsError([&] { r = m.GetAbs(0, 2); }, kLineHdr, "行列インデックスオーバー"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_EQ(m.GetPtr(0, 2), nullptr); }, kLineHdr, "行列インデックスオーバー"));
    Line w = m;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(w.SetImag(1, 1, 9)); }, kLineHdr, "行列インデックスオーバー"));
    EXPECT_TRUE(w == m);
    ASSERT_TRUE(w.SetReal(0, 0, 1));
    ASSERT_TRUE(w.SetImag(0, 0, -1));
    EXPECT_EQ(w.GetAt(0, 0), Cplx(1, -1));
    EXPECT_DOUBLE_EQ(w.GetNorm(), std::sqrt(27.0));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(Line().GetNorm(), 0.0); }, kLineHdr, "要素なし"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(w.Create(2, 0)); }, kLineHdr, "行列数不足によりCreate失敗"));
}

TEST(DataMtxCplx, TransposeDoesNotConjugate)
{
    const Line m = MakeLine(2, 3, {Cplx(1, 1), Cplx(2, 2), Cplx(3, 3), Cplx(4, 4), Cplx(5, 5), Cplx(6, 6)});
    Line t;
    ASSERT_TRUE(m.Transpose(&t));
    EXPECT_TRUE(t ==
                MakeLine(3, 2, {Cplx(1, 1), Cplx(4, 4), Cplx(2, 2), Cplx(5, 5), Cplx(3, 3), Cplx(6, 6)}));
    Line self = m;
    ASSERT_TRUE(self.Transpose(&self));  // in place
    EXPECT_TRUE(self == t);
    Line c;
    ASSERT_TRUE(m.Conjugate(&c));
    EXPECT_EQ(c.GetAt(1, 2), Cplx(6, -6));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Transpose(nullptr)); }, kLineHdr, "nullptrチェック"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Conjugate(nullptr)); }, kLineHdr, "nullptrチェック"));
}

TEST(DataMtxCplx, AddResetsOrRecreatesTheOutMatrix)
{
    const Line a = MakeLine(2, 2, {Cplx(1, 0), Cplx(2, 0), Cplx(3, 0), Cplx(4, 0)});
    const Line b = MakeLine(2, 2, {Cplx(0, 1), Cplx(0, 2), Cplx(0, 3), Cplx(0, 4)});
    const Line sum = MakeLine(2, 2, {Cplx(1, 1), Cplx(2, 2), Cplx(3, 3), Cplx(4, 4)});
    Line out;
    ASSERT_TRUE(Line::Add(a, b, &out));
    EXPECT_TRUE(out == sum);
    Line old = MakeLine(2, 2, {Cplx(9, 9), Cplx(9, 9), Cplx(9, 9), Cplx(9, 9)});
    ASSERT_TRUE(Line::Add(a, b, &old));  // the old values do not take part
    EXPECT_TRUE(old == sum);
    Line other = MakeLine(1, 3, {});
    ASSERT_TRUE(Line::Add(a, b, &other));
    EXPECT_TRUE(other == sum);
    Line alias = a;
    ASSERT_TRUE(Line::Add(alias, b, &alias));  // out is an input: still the sum
    EXPECT_TRUE(alias == sum);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(Line::Add(a, b, nullptr)); }, kLineHdr, "nullptrアクセス"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(Line::Add(a, MakeLine(1, 2, {}), &out)); }, kLineHdr, "行列数不一致"));
}

TEST(DataMtxCplx, MultiplyIsTheMatrixProduct)
{
    // [1 i; 2 0] × [1; -i] = [1 + 1; 2] = [2; 2]
    const Line a = MakeLine(2, 2, {Cplx(1, 0), Cplx(0, 1), Cplx(2, 0), Cplx(0, 0)});
    const Line x = MakeLine(2, 1, {Cplx(1, 0), Cplx(0, -1)});
    Line y = MakeLine(2, 1, {Cplx(7, 7), Cplx(7, 7)});
    ASSERT_TRUE(a.Multiply(x, &y));
    EXPECT_TRUE(y == MakeLine(2, 1, {Cplx(2, 0), Cplx(2, 0)}));
    Line sq = a;
    ASSERT_TRUE(sq.Multiply(sq, &sq));  // a² in place: [1+2i 0+i; 2 2i]
    EXPECT_TRUE(sq == MakeLine(2, 2, {Cplx(1, 2), Cplx(0, 1), Cplx(2, 0), Cplx(0, 2)}));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(x.Multiply(x, nullptr)); }, kLineHdr, "nullptrアクセス"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(x.Multiply(x, &y)); }, kLineHdr, "行列数不一致"));
}

// ---- Matrix of complex arrays: byte forms -----------------------------------------------

TEST(DataArrayMtxCplxSerial, OneByTwoMatchesTheFixture)
{
    AMtx m(true, 1, 2, 1, 1);
    m.GetElm(0, 0).SetData(Cplx(1, 2), 0);
    m.GetElm(0, 1).SetData(Cplx(3, 4), 0);
    j5_test::ExpectSerialForm(m, j5_test::DataFile("cplx_mtx_1x2.hex"));
}

TEST(DataArrayMtxCplxSerial, ElementCountZeroIsTheFiveHeaderFieldsAlone)
{
    const Bytes bytes = j5_test::DataFile("cplx_mtx_count0.hex");
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    AMtx m = Counting(true, 1, 1, 1);
    ASSERT_TRUE(m.Serialize(&in));
    EXPECT_EQ(m.GetRow(), 2u);
    EXPECT_EQ(m.GetCol(), 3u);
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetNum(), 0u); }, kHdr, "行列配列不足"));
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(m.Serialize(&out));
    EXPECT_TRUE(j5_test::SameBytes(bytes, j5_test::Content(out)));
    j5_test::ExpectSerialForm(AMtx(), HexBytes("01 00 00 00 00" + std::string(2 * 24, '0')));
}

TEST(DataArrayMtxCplxSerial, RealMatrixRoundTrips)
{
    const AMtx m = Counting(false, 2, 3, 4);
    AMtx copy = m;
    j5_plus::common::CSerialData out;
    ASSERT_TRUE(copy.Serialize(&out));
    EXPECT_EQ(out.GetDataSize(), 29u + 6u * (5u + 12u + 32u));
    j5_plus::common::CSerialData in = j5_test::Received(j5_test::Content(out));
    AMtx back;
    ASSERT_TRUE(back.Serialize(&in));
    EXPECT_TRUE(back == m);
}

TEST(DataArrayMtxCplxSerial, HugeGridIsRefusedBeforeAllocating)
{
    // Rows 3, columns 1 and element count 1 with room for two 17-byte element headers only.
    const Bytes bytes = HexBytes("01 00 00 00 01  03 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00"
                                 "01 00 00 00 00 00 00 00" +
                                 std::string(2 * 34, 'A'));
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    AMtx m = Counting(true, 1, 1, 1);
    j5_test::CAllocWatch watch;
    EXPECT_FALSE(m.Serialize(&in));
    EXPECT_LT(watch.Largest(), 64u);
    EXPECT_TRUE(m == AMtx());
}

// ---- Matrix of complex arrays: operations -----------------------------------------------

TEST(DataArrayMtxCplxOps, CreateIndexAndCount)
{
    AMtx m;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(true, 2, 2, 0)); }, kHdr,
                            "行列数または要素数不足によりCreate失敗"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.Create(true, 0, 2, 1)); }, kHdr,
                            "行列数または要素数不足によりCreate失敗"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetNum(), 0u); }, kHdr, "行列数不足"));
    ASSERT_TRUE(m.Create(true, 2, 2, 5));
    EXPECT_EQ(m.GetNum(), 5u);
    EXPECT_EQ(m.GetIndex(1, 0), 2u);
    uint64_t idx = 99;
    EXPECT_TRUE(PrintsError([&] { idx = m.GetIndex(3, 0); }, kHdr, "範囲エラー"));
    EXPECT_EQ(idx, 0u);
    m.Clear();
    EXPECT_TRUE(m == AMtx());
}

TEST(DataArrayMtxCplxOps, ElementAccessors)
{
    AMtx m = Counting(true, 2, 2, 3);
    EXPECT_EQ(m.GetElmPtr(1, 1)->GetReal()[2], 112.0);
    EXPECT_EQ(m.GetReal(1, 0)[1], 101.0);
    EXPECT_EQ(m.GetImag(1, 0)[1], -101.0);
    EXPECT_EQ(*m.GetRealPtr(0, 1), 10.0);
    EXPECT_EQ(*m.GetImagPtr(0, 1), -10.0);
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetElmPtr(2, 0), nullptr); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetRealPtr(0, 2), nullptr); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(m.GetImagPtr(2, 2), nullptr); }, kHdr, "行列数不足"));
    // Reference forms print and use element 0.
    EXPECT_TRUE(PrintsError([&] { EXPECT_EQ(&m.GetElm(5, 0), m.GetElmPtr(0, 0)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_EQ(&m.GetReal(0, 9), &m.GetElmPtr(0, 0)->GetReal()); }, kHdr, "行列数不足"));
    m.GetElm(1, 1).GetReal().clear();
    EXPECT_TRUE(PrintsError([&] { m.GetElm(1, 1); }, kHdr, "要素数不足"));
}

TEST(DataArrayMtxCplxOps, SetElmChecksFlagAndSize)
{
    AMtx m = Counting(true, 1, 2, 2);
    CDataArrayCplxT<double> e;
    e.Create(true, 2);
    e.SetData(Cplx(5, 6), 1);
    ASSERT_TRUE(m.SetElm(0, 1, e));
    EXPECT_TRUE(m.GetElm(0, 1) == e);
    CDataArrayCplxT<double> real;
    real.Create(false, 2);
    CDataArrayCplxT<double> longer;
    longer.Create(true, 3);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetElm(1, 0, e)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetElm(0, 0, real)); }, kHdr, "複素有り無し不一致"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetElm(0, 0, longer)); }, kHdr, "要素数不一致"));
}

TEST(DataArrayMtxCplxLine, GetLineAndSetLineMoveOneFrequencyLine)
{
    AMtx m = Counting(true, 2, 3, 4);
    Line line;
    ASSERT_TRUE(m.GetLine(&line, 2));
    ASSERT_EQ(line.GetRow(), 2u);
    ASSERT_EQ(line.GetCol(), 3u);
    EXPECT_EQ(line.GetAt(1, 2), Cplx(122, -122));
    Line realLine;
    ASSERT_TRUE(m.GetLineReal(&realLine, 2));
    EXPECT_EQ(realLine.GetAt(1, 2), Cplx(122, 0));
    line.SetAt(0, 1, Cplx(-5, 5));
    ASSERT_TRUE(m.SetLine(line, 0));
    Cplx v;
    ASSERT_TRUE(m.GetElm(0, 1).GetData(&v, 0));
    EXPECT_EQ(v, Cplx(-5, 5));
    ASSERT_TRUE(m.GetElm(1, 2).GetData(&v, 0));
    EXPECT_EQ(v, Cplx(122, -122));  // the whole line was written

    CDataMtxFloatT<double> re;
    re.Create(2, 3);
    re.SetAt(1, 1, 42);
    ASSERT_TRUE(m.SetLineReal(re, 3));
    ASSERT_TRUE(m.GetElm(1, 1).GetData(&v, 3));
    EXPECT_EQ(v, Cplx(42, -113));  // the imaginary part is left alone

    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(nullptr, 0)); }, kHdr, "nullptrアクセス"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(AMtx().GetLine(&line, 0)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(&line, 4)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetLine(line, 4)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetLine(MakeLine(3, 2, {}), 0)); }, kHdr, "行列数不一致"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(m.SetLineReal(CDataMtxFloatT<double>(), 0)); }, kHdr, "行列数不一致"));
}

// Elements shorter than the first, or without an imaginary part, are refused, never read past.
TEST(DataArrayMtxCplxLine, ElementWithoutValueKIsAMissingPart)
{
    AMtx m = Counting(true, 1, 2, 3);
    m.GetElm(0, 1).GetImag().resize(1);
    Line line;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLine(&line, 2)); }, kHdr, "nullptrアクセス"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(m.SetLine(MakeLine(1, 2, {}), 2)); }, kHdr, "nullptrアクセス"));
    ASSERT_TRUE(m.GetLineReal(&line, 2));  // real parts are all there
    m.GetElm(0, 1).GetReal().resize(1);
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetLineReal(&line, 2)); }, kHdr, "nullptrアクセス"));
}

TEST(DataArrayMtxCplxLine, SubLinesWorkOnABlock)
{
    AMtx m = Counting(true, 3, 3, 2);
    Line block;
    ASSERT_TRUE(m.GetSubLine(&block, 1, 2, 2, 1, 1));
    EXPECT_TRUE(block ==
                MakeLine(2, 2, {Cplx(111, -111), Cplx(121, -121), Cplx(211, -211), Cplx(221, -221)}));
    ASSERT_TRUE(m.SetSubLine(MakeLine(1, 2, {Cplx(1, 2), Cplx(3, 4)}), 0, 1, 2, 2, 0));
    Cplx v;
    ASSERT_TRUE(m.GetElm(2, 1).GetData(&v, 0));
    EXPECT_EQ(v, Cplx(3, 4));
    ASSERT_TRUE(m.GetElm(2, 2).GetData(&v, 0));
    EXPECT_EQ(v, Cplx(220, -220));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetSubLine(&block, 0, 2, 2, 2, 0)); }, kHdr, "行列数不足2"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.GetSubLine(&block, 0, 1, 1, UINT64_MAX, 0)); }, kHdr,
                            "行列数不足2"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetSubLine(block, 0, 2, 2, 2, 2)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(m.SetSubLine(block, 0, 1, 2, 0, 0)); }, kHdr, "行列数不一致"));
}

TEST(DataArrayMtxCplxCopy, CopyAndCopyBlock)
{
    AMtx dst(true, 1, 2, 3, 1);
    const AMtx src = Counting(true, 1, 2, 3);
    ASSERT_TRUE(dst.Copy(src, 1, 0, 2));
    Cplx v;
    ASSERT_TRUE(dst.GetElm(0, 1).GetData(&v, 1));
    EXPECT_EQ(v, Cplx(12, -12));
    ASSERT_TRUE(dst.Copy(src, 2, 0));  // count 0: as many as both allow, here 1
    ASSERT_TRUE(dst.GetElm(0, 1).GetData(&v, 0));
    EXPECT_EQ(v, Cplx(12, -12));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(src, 2, 0, 2)); }, kHdr,
                            "コピーするデータ要素数が実際の要素数より大きい"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(src, 4, 0)); }, kHdr,
                            "コピーするデータ要素数が実際の要素数より大きい"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(dst.Copy(Counting(false, 1, 2, 3), 0, 0)); }, kHdr,
                            "DSTとSRCの虚数部有無が不一致"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(dst.Copy(Counting(true, 2, 1, 3), 0, 0)); }, kHdr, "行列数不足"));

    AMtx blockDst(true, 2, 2, 3, 1);
    const AMtx blockSrc = Counting(true, 2, 2, 3);
    ASSERT_TRUE(blockDst.CopyBlock(blockSrc, 1, 2, 1, 0));
    EXPECT_TRUE(blockDst.GetElm(1, 1) == blockSrc.GetElm(1, 1));
    EXPECT_TRUE(blockDst.GetElm(0, 0) == AMtx(true, 1, 1, 3, 1).GetElm(0, 0));  // outside the block
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(blockDst.CopyBlock(blockSrc, 2, 2, 1, 0)); }, kHdr, "行列数不足"));
    EXPECT_TRUE(
        PrintsError([&] { EXPECT_FALSE(blockDst.CopyBlock(src, 1, 1, 0, 0)); }, kHdr, "行列数不一致"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(AMtx(true, 2, 2, 2, 1).CopyBlock(blockSrc, 1, 1, 0, 0)); },
                            kHdr, "コピー先要素数不足"));
}

}  // namespace
