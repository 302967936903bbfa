#include "common/mat_mrf_mtx.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::common::CMatFir;
using j5_plus::common::CMatMrf;
using j5_plus::common::CMatMrfMtx;
using j5_plus::common::CMatMrfRateCnv;
namespace matmrf = j5_plus::common::matmrf;

constexpr CMatFir::RATE_CONV kNone = CMatFir::RATE_CONV_NONE;
constexpr CMatFir::RATE_CONV kUp = CMatFir::RATE_CONV_UP;
constexpr CMatFir::RATE_CONV kDown = CMatFir::RATE_CONV_DOWN;

// Channel (r, c) carries a tone of its own, so a mix-up of elements shows.
double Sample(uint64_t r, uint64_t c, size_t i)
{
    return std::sin(0.01 * static_cast<double>(i) * static_cast<double>(1 + r * 3 + c)) +
           static_cast<double>(r);
}

CDataArrayMtxFloatT<double> Frame(uint64_t nRows, uint64_t nCols, size_t nLen, size_t iFirst)
{
    CDataArrayMtxFloatT<double> mtx;
    EXPECT_TRUE(mtx.Create(nRows, nCols, nLen, false));
    for (uint64_t r = 0; r < nRows; ++r)
        for (uint64_t c = 0; c < nCols; ++c) {
            CDataArrayFloatT<double>* pElm = mtx.GetElmPtr(r, c);
            for (size_t i = 0; i < nLen; ++i)
                (*pElm)[i] = Sample(r, c, iFirst + i);
        }
    return mtx;
}

TEST(MatMrfMtx, EveryElementConvertsItsOwnChannel)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kDown, matmrf::OVS_RAT_8, 2, 3, 64, false));
    std::vector<CMatMrf> aRef(6);
    for (CMatMrf& ref : aRef)
        ref.SetConvCond(kDown, matmrf::OVS_RAT_8, 64, false);

    for (size_t frame = 0; frame < 4; ++frame) {
        const CDataArrayMtxFloatT<double> in = Frame(2, 3, 128, frame * 128);
        mtx.SetInputData(in, 0, 0, false);
        for (uint64_t r = 0; r < 2; ++r)
            for (uint64_t c = 0; c < 3; ++c)
                ASSERT_TRUE(aRef[r * 3 + c].SetInputData(*in.GetElmPtr(r, c), 0, 0, false));
        ASSERT_EQ(mtx.GetNumOutputData(), 16u);

        CDataArrayMtxFloatT<double> out;
        ASSERT_TRUE(out.Create(2, 3, 16, false));
        EXPECT_EQ(mtx.GetOutputData(&out, 0, 0, false), 16u);
        for (uint64_t r = 0; r < 2; ++r)
            for (uint64_t c = 0; c < 3; ++c)
                for (size_t i = 0; i < 16; ++i)
                    ASSERT_EQ((*out.GetElmPtr(r, c))[i], aRef[r * 3 + c].GetOutputData())
                        << "frame " << frame << " element (" << r << ", " << c << ") sample " << i;
    }
}

TEST(MatMrfMtx, SetConvCondRefusesAnEmptyShape)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kUp, matmrf::OVS_RAT_4, 2, 2, 32, true));
    const CMatMrfMtx before = mtx;
    EXPECT_FALSE(mtx.SetConvCond(kUp, matmrf::OVS_RAT_4, 0, 2, 32, true));
    EXPECT_FALSE(mtx.SetConvCond(kUp, matmrf::OVS_RAT_4, 2, 0, 32, true));
    EXPECT_FALSE(mtx.SetConvCond(kUp, matmrf::OVS_RAT_4, uint64_t{1} << 33, uint64_t{1} << 33, 32, true))
        << "a count no vector holds";
    EXPECT_EQ(mtx, before);
    EXPECT_EQ(CMatMrfMtx().GetNumOutputData(), 0u);
}

TEST(MatMrfMtx, UnknownCodeGivesPassThroughElements)
{
    for (int32_t iCode : {0, 21}) {
        CMatMrfMtx mtx;
        ASSERT_TRUE(mtx.SetConvCond(kDown, static_cast<matmrf::OVS_RAT>(iCode), 1, 2, 16, false));
        CMatMrfMtx expected;
        ASSERT_TRUE(expected.SetConvCond(kNone, matmrf::OVS_RAT_1, 1, 2, CMatMrf::kDefaultRingLen, false));
        EXPECT_EQ(mtx, expected) << "code " << iCode;
    }
}

TEST(MatMrfMtx, SmallerCallerMatrixSkipsTheMissingElements)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kNone, matmrf::OVS_RAT_1, 2, 2, 16, false));
    const CDataArrayMtxFloatT<double> in = Frame(1, 2, 4, 0);  // row 1 missing
    ::testing::internal::CaptureStderr();
    mtx.SetInputData(in, 0, 0, false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Error] "), std::string::npos) << "the matrix reports the missing element";

    CDataArrayFloatT<double> out;
    out.SetSize(4, 0.0, false);
    EXPECT_EQ(mtx.GetOutputData(&out, 0, 1, 0, 0, false), 4u);
    EXPECT_EQ(out[3], Sample(0, 1, 3));
    EXPECT_EQ(mtx.GetOutputData(&out, 1, 0, 0, 0, false), 0u) << "row 1 was skipped";
    EXPECT_EQ(mtx.GetOutputData(&out, 2, 0, 0, 0, false), 0u) << "out of range";
    EXPECT_EQ(mtx.GetOutputData(&out, 0, 2, 0, 0, false), 0u) << "out of range";
    EXPECT_EQ(CMatMrfMtx().GetOutputData(&out, 0, 0, 0, 0, false), 0u);
    EXPECT_EQ(mtx.GetOutputData(static_cast<CDataArrayMtxFloatT<double>*>(nullptr), 0, 0, false), 0u);
}

TEST(MatMrfMtx, InitializeKeepsElementsAtNoConversion)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kDown, matmrf::OVS_RAT_10, 2, 1, 64, true));
    mtx.Initialize();
    EXPECT_EQ(mtx.GetNumOutputData(), 0u);
    CDataArrayMtxFloatT<double> out;
    ASSERT_TRUE(out.Create(2, 1, 4, false));
    EXPECT_EQ(mtx.GetOutputData(&out, 0, 0, false), 0u) << "no rows";
    EXPECT_NE(mtx, CMatMrfMtx()) << "the elements stay in the vector";
}

TEST(MatMrfMtx, ClearResultAndInitDataReachEveryElement)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kDown, matmrf::OVS_RAT_2, 1, 2, 64, false));
    const CMatMrfMtx fresh = mtx;
    mtx.SetInputData(Frame(1, 2, 10, 0), 0, 0, false);
    EXPECT_EQ(mtx.GetNumOutputData(), 5u);
    mtx.ClearResult();
    EXPECT_EQ(mtx.GetNumOutputData(), 0u);
    CDataArrayFloatT<double> out;
    out.SetSize(8, 0.0, false);
    EXPECT_EQ(mtx.GetOutputData(&out, 0, 1, 0, 0, false), 0u);
    mtx.InitData();
    EXPECT_EQ(mtx, fresh);
}

TEST(MatMrfMtx, CopyMoveAndEquality)
{
    CMatMrfMtx a;
    ASSERT_TRUE(a.SetConvCond(kUp, matmrf::OVS_RAT_5, 1, 2, 32, false));
    CMatMrfMtx b = a;
    EXPECT_EQ(a, b);
    a.SetInputData(Frame(1, 2, 3, 0), 0, 0, false);
    EXPECT_NE(a, b);
    CMatMrfMtx moved(std::move(a));
    EXPECT_EQ(a, CMatMrfMtx());  // NOLINT(bugprone-use-after-move): defined state
    b = std::move(moved);
    EXPECT_EQ(b.GetNumOutputData(), 15u);
}

// The capture engine's use: down-sampling frames of every channel at once into rings of one
// frame's output.
TEST(MatMrfRateCnv, DownSamplesFramesPerChannel)
{
    CMatMrfRateCnv cnv;
    ASSERT_TRUE(cnv.SetConvCond(kDown, matmrf::OVS_RAT_4, 32, 3));  // frames of 128
    EXPECT_EQ(cnv, cnv);
    const CMatMrfRateCnv copy = cnv;
    EXPECT_EQ(cnv, copy);

    std::vector<CMatMrf> aRef(3);
    for (CMatMrf& ref : aRef)
        ref.SetConvCond(kDown, matmrf::OVS_RAT_4, 32, false);
    for (size_t frame = 0; frame < 3; ++frame) {
        const CDataArrayMtxFloatT<double> in = Frame(3, 1, 128, frame * 128);
        cnv.SetInputDataCir(in, 0, 0, true);
        for (uint64_t r = 0; r < 3; ++r)
            ASSERT_TRUE(aRef[r].SetInputData(*in.GetElmPtr(r, 0), 0, 0, true));
        ASSERT_EQ(cnv.GetNumOutputData(), 32u);
        CDataArrayMtxFloatT<double> out;
        ASSERT_TRUE(out.Create(3, 1, 32, false));
        EXPECT_EQ(cnv.GetOutputDataCir(&out, 0, 0, true), 32u);
        for (uint64_t r = 0; r < 3; ++r)
            for (size_t i = 0; i < 32; ++i)
                ASSERT_EQ((*out.GetElmPtr(r, 0))[i], aRef[r].GetOutputData()) << "channel " << r;
    }
    EXPECT_NE(cnv, copy);
    cnv.InitData();
    EXPECT_EQ(cnv, copy);
}

TEST(MatMrfRateCnv, NoChannelsLeavesAnEmptyMatrix)
{
    CMatMrfRateCnv cnv;
    ASSERT_TRUE(cnv.SetConvCond(kDown, matmrf::OVS_RAT_2, 16, 2));
    EXPECT_FALSE(cnv.SetConvCond(kDown, matmrf::OVS_RAT_2, 16, 0));
    EXPECT_EQ(cnv.GetNumOutputData(), 0u);
    CDataArrayMtxFloatT<double> out;
    ASSERT_TRUE(out.Create(2, 1, 4, false));
    EXPECT_EQ(cnv.GetOutputDataCir(&out, 0, 0, false), 0u);
}

TEST(MatMrfMtx, FeedingAndReadingDoNotAllocate)
{
    CMatMrfMtx mtx;
    ASSERT_TRUE(mtx.SetConvCond(kDown, matmrf::OVS_RAT_16, 2, 2, 64, false));
    const CDataArrayMtxFloatT<double> in = Frame(2, 2, 256, 0);
    CDataArrayMtxFloatT<double> out;
    ASSERT_TRUE(out.Create(2, 2, 16, false));
    j5_test::CAllocWatch watch;
    mtx.SetInputData(in, 0, 0, false);
    EXPECT_EQ(mtx.GetOutputData(&out, 0, 0, false), 16u);
    EXPECT_EQ(watch.Largest(), 0u);
}

}  // namespace
