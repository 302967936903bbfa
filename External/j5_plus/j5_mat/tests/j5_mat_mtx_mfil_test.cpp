#include "j5_mat/j5_mat_mtx_mfil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using j5_plus::common::CDataArrayFloatT;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::j5_mat::CJ5MatMfil;
using j5_plus::j5_mat::CJ5MatMtxMfil;

using Mtx = CDataArrayMtxFloatT<double>;

// rows × 1 frame of n samples, each channel its own seeded noise.
Mtx Frame(uint64_t rows, uint64_t n, uint32_t seed)
{
    Mtx m;
    EXPECT_TRUE(m.Create(rows, 1, n));
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (uint64_t r = 0; r < rows; ++r)
        for (double& v : *m.GetElmPtr(r, 0))
            v = dist(gen);
    return m;
}

std::vector<std::vector<double>> TakeAll(CJ5MatMtxMfil& mtx)
{
    uint64_t rows = 0;
    mtx.GetRowColumnNum(&rows, nullptr);
    const uint64_t n = mtx.GetOutputPointNum();
    if (n == 0)
        return std::vector<std::vector<double>>(rows);
    Mtx out;
    EXPECT_TRUE(out.Create(rows, 1, n));
    EXPECT_EQ(mtx.GetOutputWaveData(&out, 0, 0), n);
    std::vector<std::vector<double>> a;
    for (uint64_t r = 0; r < rows; ++r)
        a.emplace_back(out.GetElm(r, 0).begin(), out.GetElm(r, 0).end());
    return a;
}

std::vector<double> TakeAll(CJ5MatMfil& mfil)
{
    CDataArrayFloatT<double> out;
    (void)out.SetSize(mfil.GetOutputPointNum());
    if (!out.empty()) {
        EXPECT_EQ(mfil.GetOutputWaveData(&out, 0, 0), out.size());
    }
    return std::vector<double>(out.begin(), out.end());
}

TEST(J5MatMtxMfil, ZeroRowsLeaveItEmpty)
{
    CJ5MatMtxMfil mtx(2, 1, 1024.0, false, 64, false, false);
    EXPECT_FALSE(mtx.SetMfilParam(0, 1, 1024.0, false, 64, false, false));
    uint64_t rows = 9;
    uint64_t cols = 9;
    mtx.GetRowColumnNum(&rows, &cols);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(cols, 0u);
    EXPECT_FALSE(mtx.Init(true));
    EXPECT_EQ(mtx.GetOutputPointNum(), 0u);
    EXPECT_EQ(mtx.GetMfilRatio(), 0);
    EXPECT_EQ(mtx.GetMfilDelayPointNum(), 0);
    EXPECT_FALSE(mtx.IsAddLastsAvl());
    EXPECT_EQ(mtx.GetMatMfilPtr(0, 0), nullptr);
    EXPECT_FALSE(mtx.SetInputWaveData(Frame(1, 8, 1), 0, 0, false));
    EXPECT_FALSE(mtx.SetMfilParam(3, 0, 1024.0, false, 64, false, false));
}

TEST(J5MatMtxMfil, EveryElementTakesTheSamePlan)
{
    CJ5MatMtxMfil mtx;
    ASSERT_TRUE(mtx.SetMfilParam(8, 1, 1024.0, false, 256, false, false));
    EXPECT_EQ(mtx.GetMfilRatio(), 5);
    EXPECT_EQ(mtx.GetMfilDelayPointNum(), 46);
    EXPECT_TRUE(mtx.IsAddLastsAvl());
    for (uint64_t r = 0; r < 8; ++r) {
        const CJ5MatMfil* p = mtx.GetMatMfilPtr(r, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetMfilRatio(), 5);
        EXPECT_EQ(p->GetMfilDelayPointNum(), 46);
    }
    EXPECT_EQ(mtx.GetMatMfilPtr(8, 0), nullptr);
    EXPECT_EQ(mtx.GetMatMfilPtr(0, 1), nullptr);
}

TEST(J5MatMtxMfil, RefusesMatricesThatDoNotFit)
{
    CJ5MatMtxMfil mtx(4, 1, 1024.0, false, 512, false, false);
    Mtx wrongCols;
    ASSERT_TRUE(wrongCols.Create(4, 2, 16));
    Mtx emptyFirst;
    ASSERT_TRUE(emptyFirst.Create(4, 1));
    for (const Mtx& bad : {Frame(3, 16, 2), wrongCols, emptyFirst}) {
        EXPECT_FALSE(mtx.SetInputWaveData(bad, 0, 0, false));
        Mtx out = bad;
        EXPECT_EQ(mtx.GetOutputWaveData(&out, 0, 0), 0u);
        EXPECT_FALSE(mtx.GetAddPointData(&out, 0));
    }
    EXPECT_EQ(mtx.GetOutputWaveData(nullptr, 0, 0), 0u);
    EXPECT_EQ(mtx.GetOutputPointNum(), 0u) << "a refused frame converts nothing";
}

// Each channel is converted as its own filter would, continuously across frames, tail
// included.
TEST(J5MatMtxMfil, ChannelsMatchSingleFiltersAcrossFrames)
{
    const uint64_t rows = 3;
    CJ5MatMtxMfil mtx(rows, 1, 1024.0, false, 2 * 160, false, false);
    std::vector<CJ5MatMfil> single(rows, CJ5MatMfil(1024.0, false, 2 * 160, false, false));
    std::vector<std::vector<double>> want(rows);
    std::vector<std::vector<double>> got(rows);
    for (uint32_t k = 0; k < 6; ++k) {
        const Mtx frame = Frame(rows, 160, 10 + k);
        ASSERT_TRUE(mtx.SetInputWaveData(frame, 0, 0, false));
        const auto part = TakeAll(mtx);
        for (uint64_t r = 0; r < rows; ++r) {
            got[r].insert(got[r].end(), part[r].begin(), part[r].end());
            ASSERT_TRUE(single[r].SetInputWaveData(frame.GetElm(r, 0), 0, 0, false));
            const std::vector<double> s = TakeAll(single[r]);
            want[r].insert(want[r].end(), s.begin(), s.end());
        }
    }
    Mtx tail;
    ASSERT_TRUE(tail.Create(rows, 1, 10));
    ASSERT_TRUE(mtx.GetAddPointData(&tail, 0));
    for (uint64_t r = 0; r < rows; ++r) {
        CDataArrayFloatT<double> t;
        (void)t.SetSize(10);
        ASSERT_TRUE(single[r].GetAddPointData(&t, 0));
        EXPECT_EQ(got[r], want[r]) << "channel " << r;
        EXPECT_EQ(tail.GetElm(r, 0), t) << "channel " << r;
    }
}

TEST(J5MatMtxMfil, CopiesAreIndependentAndRestartTheirHistory)
{
    CJ5MatMtxMfil a(2, 1, 1024.0, false, 1024, false, false);
    ASSERT_TRUE(a.SetInputWaveData(Frame(2, 400, 20), 0, 0, false));
    const uint64_t pending = a.GetOutputPointNum();

    CJ5MatMtxMfil b(a);
    EXPECT_EQ(b.GetOutputPointNum(), pending);
    EXPECT_NE(a, b) << "separate delay lines";
    const Mtx next = Frame(2, 400, 21);
    ASSERT_TRUE(b.SetInputWaveData(next, 0, 0, false));
    EXPECT_EQ(a.GetOutputPointNum(), pending) << "feeding the copy leaves the original alone";

    // The copy's pending output is the original's; what follows is a fresh filter's.
    CJ5MatMtxMfil fresh(2, 1, 1024.0, false, 1024, false, false);
    ASSERT_TRUE(fresh.SetInputWaveData(next, 0, 0, false));
    const auto fromCopy = TakeAll(b);
    const auto fromOrig = TakeAll(a);
    const auto fromFresh = TakeAll(fresh);
    for (uint64_t r = 0; r < 2; ++r) {
        ASSERT_EQ(fromCopy[r].size(), fromOrig[r].size() + fromFresh[r].size());
        EXPECT_TRUE(std::equal(fromOrig[r].begin(), fromOrig[r].end(), fromCopy[r].begin()));
        EXPECT_TRUE(std::equal(fromFresh[r].begin(), fromFresh[r].end(),
                               fromCopy[r].begin() + static_cast<std::ptrdiff_t>(fromOrig[r].size())));
    }

    CJ5MatMtxMfil moved(std::move(b));
    uint64_t rows = 0;
    b.GetRowColumnNum(&rows, nullptr);  // NOLINT(bugprone-use-after-move): a moved-from matrix is empty
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(moved.GetMfilRatio(), 5);
    EXPECT_EQ(CJ5MatMtxMfil(), CJ5MatMtxMfil());
    a.Free();
    EXPECT_EQ(a.GetMatMfilPtr(0, 0), nullptr);
}

}  // namespace
