#include "common/data_cplx/data_array_cplx_t_private.h"
#include "common/data_cplx/data_cplx_t_private.h"
#include "serial_form_check.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayCplxT;
using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataCplxT;
using j5_test::HexBytes;
using j5_test::PrintsError;
using Cplx = CDataCplxT<double>;
using CArr = CDataArrayCplxT<double>;
using RArr = CDataArrayFloatT<double>;

const std::string kHdr = "hdr/common/data_cplx/data_array_cplx_t_private.h";
const std::string kRealHdr = "hdr/common/data_array/data_array_float_t_private.h";

RArr Real(const std::vector<double>& v)
{
    RArr a;
    a.SetSize(v.size(), v.data());
    return a;
}

// A complex array of the given real and imaginary parts (flag set when `im` is not empty).
CArr Make(const std::vector<double>& re, const std::vector<double>& im = {})
{
    CArr a;
    a.Create(!im.empty(), re.size());
    a.SetReal(re.data());
    if (!im.empty())
        a.SetImag(im.data());
    return a;
}

std::vector<double> Values(const RArr& a)
{
    return std::vector<double>(a.begin(), a.end());
}

// ---- Complex value --------------------------------------------------------------------

TEST(DataCplx, ArithmeticIsTheStandardOne)
{
    const Cplx a(1, 2), b(3, -1);
    EXPECT_EQ(a + b, Cplx(4, 1));
    EXPECT_EQ(a - b, Cplx(-2, 3));
    EXPECT_EQ(a * b, Cplx(5, 5));
    EXPECT_EQ(Cplx(5, 5) / a, b);  // exact in binary: r = 0.5, den = 2.5
    EXPECT_EQ(Cplx(3, 4).Abs(), 5.0);
    EXPECT_EQ(abs(Cplx(3, 4)), 5.0);
    EXPECT_EQ(Cplx(3, 4).Norm(), 25.0);
    EXPECT_EQ(conj(a), Cplx(1, -2));
    const Cplx root = Cplx(-4, 0).Sqrt();
    EXPECT_NEAR(root.real(), 0.0, 1e-15);
    EXPECT_EQ(root.imag(), 2.0);
    EXPECT_EQ(Cplx(std::complex<double>(7, 8)).GetImag(), 8.0);
}

TEST(DataCplx, QuotientByZeroIsZero)
{
    EXPECT_EQ(Cplx(1, 1) / Cplx(0, 0), Cplx(0, 0));
    Cplx c(2, 3);
    c /= Cplx();
    EXPECT_EQ(c, Cplx(0, 0));
}

// The scaled forms must not overflow where the textbook formulas do.
TEST(DataCplx, LargeAndTinyPartsNeitherOverflowNorUnderflow)
{
    const Cplx q = Cplx(1e300, 1e300) / Cplx(2e300, 2e300);  // |d|² would overflow
    EXPECT_DOUBLE_EQ(q.real(), 0.5);
    EXPECT_DOUBLE_EQ(q.imag(), 0.0);
    const Cplx r = Cplx(1, 0) / Cplx(1e-300, 1e-300);
    EXPECT_DOUBLE_EQ(r.real(), 5e299);
    EXPECT_DOUBLE_EQ(r.imag(), -5e299);
    EXPECT_DOUBLE_EQ(Cplx(3e200, 4e200).Abs(), 5e200);
    EXPECT_DOUBLE_EQ(Cplx(3e-200, 4e-200).Abs(), 5e-200);
}

// ---- Complex array: byte forms ------------------------------------------------------

TEST(DataArrayCplxSerial, RealArrayIsFlagAndRealPartOnly)
{
    j5_test::ExpectSerialForm(Make({1, 2}), j5_test::DataFile("cplx_array_real.hex"));
}

TEST(DataArrayCplxSerial, ComplexArrayAddsTheImaginaryPart)
{
    j5_test::ExpectSerialForm(Make({1, 2}, {3, -1}), j5_test::DataFile("cplx_array_cplx.hex"));
    j5_test::ExpectSerialForm(CArr(), HexBytes("01 00 00 00 00  01 00 00 00  00 00 00 00 00 00 00 00"));
}

// An imaginary part of another length would let every indexed access run past it.
TEST(DataArrayCplxSerial, ImaginaryPartOfAnotherLengthIsRefused)
{
    j5_plus::common::CSerialData in =
        j5_test::Received(HexBytes("01 00 00 00 01"
                                   "01 00 00 00 02 00 00 00 00 00 00 00"
                                   "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40"
                                   "01 00 00 00 01 00 00 00 00 00 00 00"
                                   "00 00 00 00 00 00 08 40"));
    CArr a = Make({5}, {6});
    EXPECT_FALSE(a.Serialize(&in));
    EXPECT_TRUE(a == CArr());
    EXPECT_FALSE(a.Serialize(nullptr));
}

// ---- Complex array: operations ------------------------------------------------------

TEST(DataArrayCplxOps, CreateAndValueAccess)
{
    CArr a;
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(a.Create(true, 0, 1)); }, kHdr, "要素数0"));
    ASSERT_TRUE(a.Create(true, 3, 1));
    EXPECT_TRUE(a.IsCplx());
    EXPECT_EQ(Values(a.GetImag()), (std::vector<double>{0, 0, 0}));
    ASSERT_TRUE(a.SetData(Cplx(1, -1), 2));
    Cplx v;
    ASSERT_TRUE(a.GetData(&v, 2));
    EXPECT_EQ(v, Cplx(1, -1));

    CArr r = Make({4, 5});
    ASSERT_TRUE(r.SetData(Cplx(7, 9), 0));  // the imaginary part has nowhere to go
    ASSERT_TRUE(r.GetData(&v, 0));
    EXPECT_EQ(v, Cplx(7, 0));
    EXPECT_TRUE(r.GetImag().empty());
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(r.GetData(nullptr, 0)); }, kHdr, "nullptrアクセス"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(r.GetData(&v, 2)); }, kHdr, "要素数不足"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(r.SetData(v, 2)); }, kHdr, "要素数不足"));
}

TEST(DataArrayCplxOps, SetRealAndSetImagChecks)
{
    const double v[] = {1, 2};
    CArr empty;
    CArr real = Make({0, 0});
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(real.SetReal(nullptr)); }, kHdr, "NULLチェックエラー"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(empty.SetReal(v)); }, kHdr, "空配列エラー"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(real.SetImag(nullptr)); }, kHdr, "NULLチェックエラー"));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(real.SetImag(v)); }, kHdr, "複素数ではない"));
    CArr flagOnly;
    flagOnly.Create(true, 1);
    flagOnly.GetImag().clear();
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(flagOnly.SetImag(v)); }, kHdr, "空配列エラー"));
}

struct CplxCopyCase {
    const char* name;
    bool srcCplx, dstCplx;
    uint64_t srcOff, dstOff, count;
    const char* error;
    std::vector<double> expectedRe;
};

class DataArrayCplxCopy : public ::testing::TestWithParam<CplxCopyCase> {};

TEST_P(DataArrayCplxCopy, CopiesBothPartsWithoutWrapping)
{
    const CplxCopyCase& c = GetParam();
    const CArr src = c.srcCplx ? Make({1, 2, 3, 4}, {-1, -2, -3, -4}) : Make({1, 2, 3, 4});
    CArr dst = c.dstCplx ? Make({0, 0, 0}, {0, 0, 0}) : Make({0, 0, 0});
    bool ok = false;
    const auto run = [&] { ok = dst.Copy(src, c.srcOff, c.dstOff, c.count); };
    if (c.error)
        EXPECT_TRUE(PrintsError(run, kHdr, c.error));
    else
        EXPECT_TRUE(j5_test::PrintsNothing(run));
    EXPECT_EQ(ok, c.error == nullptr);
    EXPECT_EQ(Values(dst.GetReal()), c.expectedRe);
    if (ok && c.dstCplx) {
        RArr negated = dst.GetReal();
        negated *= -1.0;
        EXPECT_TRUE(dst.GetImag() == negated);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataArrayCplxCopy,
    ::testing::Values(
        CplxCopyCase{"Complex", true, true, 2, 0, 2, nullptr, {3, 4, 0}},
        CplxCopyCase{"Real", false, false, 0, 1, 2, nullptr, {0, 1, 2}},
        CplxCopyCase{"SourcePastEnd", true, true, 3, 0, 2, "SRCの要素数不足", {0, 0, 0}},
        CplxCopyCase{"DestinationPastEnd", true, true, 0, 2, 2, "DSTの要素数不足", {0, 0, 0}},
        CplxCopyCase{"OffsetThatWouldWrap", true, true, 0, UINT64_MAX, 2, "DSTの要素数不足", {0, 0, 0}},
        CplxCopyCase{"FlagsDiffer", true, false, 0, 0, 1, "DSTとSRCの虚数部有無が不一致", {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataArrayCplxOps, CopyWithinOneArrayOverlaps)
{
    CArr a = Make({1, 2, 3, 4}, {5, 6, 7, 8});
    ASSERT_TRUE(a.Copy(a, 0, 1, 3));
    EXPECT_EQ(Values(a.GetReal()), (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(Values(a.GetImag()), (std::vector<double>{5, 5, 6, 7}));
}

TEST(DataArrayCplxOps, AddingAComplexArrayMakesARealOneComplex)
{
    CArr a = Make({1, 2, 3});
    a += Make({10, 20}, {1, 2});
    EXPECT_TRUE(a.IsCplx());
    EXPECT_EQ(Values(a.GetReal()), (std::vector<double>{11, 22, 3}));
    EXPECT_EQ(Values(a.GetImag()), (std::vector<double>{1, 2, 0}));
    a += Make({1, 1, 1, 1});  // a real summand adds to the real part only
    EXPECT_EQ(Values(a.GetReal()), (std::vector<double>{12, 23, 4}));
    EXPECT_EQ(Values(a.GetImag()), (std::vector<double>{1, 2, 0}));
}

TEST(DataArrayCplxOps, DivisionZeroAndMagnitudes)
{
    CArr a = Make({3, 0}, {4, -2});
    a /= 0.0;
    EXPECT_TRUE(a == Make({3, 0}, {4, -2}));
    EXPECT_EQ(Values(a.GetAbs()), (std::vector<double>{5, 2}));
    a /= 2.0;
    EXPECT_TRUE(a == Make({1.5, 0}, {2, -1}));
    EXPECT_EQ(Values(Make({-3}).GetAbs()), (std::vector<double>{3}));
    a.SetZero();
    EXPECT_TRUE(a == Make({0, 0}, {0, 0}));
}

TEST(DataArrayCplxOps, AssigningARealArrayKeepsTheFlag)
{
    CArr a = Make({9}, {9});
    a = Real({1, 2});
    EXPECT_TRUE(a == Make({1, 2}, {0, 0}));
    CArr r = Make({9, 9, 9});
    r = Real({4});
    EXPECT_TRUE(r == Make({4}));
    // An empty source empties the array instead of keeping the old values.
    r = RArr();
    EXPECT_EQ(r.GetNum(), 0u);
}

TEST(DataArrayCplxOps, EqualityComparesTheImaginaryPartOnlyWhenComplex)
{
    EXPECT_TRUE(Make({1, 2}, {3, 4}) == Make({1, 2}, {3, 4}));
    EXPECT_FALSE(Make({1, 2}, {3, 4}) == Make({1, 2}, {3, 5}));
    EXPECT_FALSE(Make({1, 2}, {0, 0}) == Make({1, 2}));
}

// ---- Magnitudes into a real array -----------------------------------------------------

TEST(DataArrayFloatAbs, SetAbsAndAddAbs)
{
    RArr a = Real({7});
    ASSERT_TRUE(a.SetAbs(Make({3, 0, 1e300}, {4, -2, 1e300})));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 5);
    EXPECT_EQ(a[1], 2);
    EXPECT_DOUBLE_EQ(a[2], std::sqrt(2.0) * 1e300);  // no overflow
    ASSERT_TRUE(a.AddAbs(Make({-1, 1})));            // common length 2
    EXPECT_EQ(a[0], 6);
    EXPECT_EQ(a[1], 3);
    RArr empty;
    ASSERT_TRUE(empty.AddAbs(Make({0}, {2})));  // acts as SetAbs
    EXPECT_EQ(Values(empty), (std::vector<double>{2}));
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(a.SetAbs(CArr())); }, kRealHdr, "実数要素数不足"));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(PrintsError([&] { EXPECT_FALSE(empty.AddAbs(CArr())); }, kRealHdr, "実数要素数不足"));
}

}  // namespace
