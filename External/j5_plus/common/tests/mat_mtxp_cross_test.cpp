// Cross-spectral accumulation from frame spectra and the exponential update.

#include "common/serial_data.h"
#include "mat_mtxp_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mtxp_test {
namespace {

struct Sums {
    ArrMtx gxx, gxy, gyy;

    Sums(uint64_t m, uint64_t p, uint64_t n, bool bComplex = true)
    {
        gxx.Create(bComplex, m, m, n, 1);
        gxy.Create(bComplex, m, p, n, 1);
        gyy.Create(bComplex, p, p, n, 1);
    }
};

ArrMtx Column(uint64_t rows, uint64_t lines, const std::function<Cplx(uint64_t, uint64_t)>& f)
{
    return MakeArr(rows, 1, lines, [&](uint64_t j) {
        Dense d(rows, 1);
        for (uint64_t r = 0; r < rows; ++r)
            d(r, 0) = f(r, j);
        return d;
    });
}

// conj(a_k)·b_l as a dense matrix.
Dense Outer(const Dense& a, const Dense& b)
{
    Dense out(a.rows, b.rows);
    for (uint64_t k = 0; k < a.rows; ++k)
        for (uint64_t l = 0; l < b.rows; ++l)
            out(k, l) = std::conj(a(k, 0)) * b(l, 0);
    return out;
}

TEST(MatMtxpCross, SumOfOneFrameFromZero)
{
    Sums s(1, 1, 1);
    ASSERT_TRUE(CMatMtxp::SumCross(&s.gxx, &s.gxy, &s.gyy,
                                   Column(1, 1, [](auto, auto) { return Cplx(1, 0); }),
                                   Column(1, 1, [](auto, auto) { return Cplx(2, 1); })));
    EXPECT_EQ(Line(s.gxx, 0)(0, 0), Cplx(1, 0));
    EXPECT_EQ(Line(s.gxy, 0)(0, 0), Cplx(2, 1));
    EXPECT_EQ(Line(s.gyy, 0)(0, 0), Cplx(5, 0));

    Sums t(1, 1, 1);
    ASSERT_TRUE(CMatMtxp::SumCross(&t.gxx, &t.gxy, &t.gyy,
                                   Column(1, 1, [](auto, auto) { return Cplx(0, 1); }),
                                   Column(1, 1, [](auto, auto) { return Cplx(1, 0); })));
    EXPECT_EQ(Line(t.gxy, 0)(0, 0), Cplx(0, -1));
}

// Sums over several frames equal the sums of the frame products: x has more rows than the
// inputs (only the first m are used). The same additions in the same order: a few ulps.
TEST(MatMtxpCross, SumsOverFramesMatchDirectSums)
{
    const uint64_t m = 2, p = 3, n = 5, frames = 7;
    CplxGauss g(99);
    Sums s(m, p, n);
    std::vector<Dense> wantXx(n, Dense(m, m)), wantXy(n, Dense(m, p)), wantYy(n, Dense(p, p));
    for (uint64_t f = 0; f < frames; ++f) {
        std::vector<Dense> xs, ys;
        const ArrMtx x = MakeArr(m + 1, 1, n, [&](uint64_t) {
            Dense d(m + 1, 1);
            for (Cplx& z : d.v)
                z = g();
            xs.push_back(d);
            return d;
        });
        const ArrMtx y = MakeArr(p, 1, n, [&](uint64_t) {
            Dense d(p, 1);
            for (Cplx& z : d.v)
                z = g();
            ys.push_back(d);
            return d;
        });
        ASSERT_TRUE(CMatMtxp::SumCross(&s.gxx, &s.gxy, &s.gyy, x, y));
        for (uint64_t j = 0; j < n; ++j) {
            Dense xm(m, 1);
            for (uint64_t k = 0; k < m; ++k)
                xm(k, 0) = xs[j](k, 0);
            const Dense pxy = Outer(xm, ys[j]), pxx = Outer(xm, xm), pyy = Outer(ys[j], ys[j]);
            for (size_t i = 0; i < pxy.v.size(); ++i)
                wantXy[j].v[i] += pxy.v[i];
            for (size_t i = 0; i < pxx.v.size(); ++i)
                wantXx[j].v[i] += pxx.v[i];
            for (size_t i = 0; i < pyy.v.size(); ++i)
                wantYy[j].v[i] += pyy.v[i];
        }
    }
    for (uint64_t j = 0; j < n; ++j) {
        EXPECT_LT(MaxDiff(Line(s.gxy, j), wantXy[j]), 8.0 * frames * kEps * FrobNorm(wantXy[j]));
        EXPECT_LT(MaxDiff(Line(s.gxx, j), wantXx[j]), 8.0 * frames * kEps * FrobNorm(wantXx[j]));
        EXPECT_LT(MaxDiff(Line(s.gyy, j), wantYy[j]), 8.0 * frames * kEps * FrobNorm(wantYy[j]));
    }
}

// Range sums: line l of the frame into line l (Ex) or l + 1 (Ex2).
TEST(MatMtxpCross, RangeSumsTouchOnlyTheirLines)
{
    const uint64_t n = 4;
    const ArrMtx x = Column(1, n, [](uint64_t, uint64_t j) { return Cplx(static_cast<double>(j + 1), 0); });
    const ArrMtx y = Column(1, n, [](uint64_t, uint64_t) { return Cplx(0, 1); });

    Sums a(1, 1, n);
    ASSERT_TRUE(CMatMtxp::SumCrossEx2(&a.gxx, &a.gxy, &a.gyy, x, y, 0, 0));
    for (uint64_t j = 0; j < n; ++j)
        EXPECT_EQ(Line(a.gxy, j)(0, 0), j == 1 ? Cplx(0, 1) : Cplx(0, 0)) << "line " << j;
    EXPECT_EQ(Line(a.gxx, 1)(0, 0), Cplx(1, 0));

    Sums b(1, 1, n);
    ASSERT_TRUE(CMatMtxp::SumCrossEx(&b.gxx, &b.gxy, &b.gyy, x, y, 1, 2));
    for (uint64_t j = 0; j < n; ++j) {
        const double want = (j == 1 || j == 2) ? static_cast<double>(j + 1) : 0.0;
        EXPECT_EQ(Line(b.gxy, j)(0, 0), Cplx(0, want)) << "line " << j;
        EXPECT_EQ(Line(b.gxx, j)(0, 0), Cplx(want * want, 0)) << "line " << j;
    }
}

struct RangeCase {
    const char* name;
    bool ex2;
    uint64_t first, last;
    bool realOnlySums;
    uint64_t frameLines;
    bool ok;
};

class MatMtxpRangeSum : public ::testing::TestWithParam<RangeCase> {};

// Ranges and inputs that do not fit are refused before any sum changes.
TEST_P(MatMtxpRangeSum, RefusesWhatDoesNotFit)
{
    const RangeCase& tc = GetParam();
    const uint64_t n = 4;
    Sums s(1, 1, n, !tc.realOnlySums);
    const ArrMtx x = Column(1, tc.frameLines, [](auto, auto) { return Cplx(1, 0); });
    const ArrMtx y = Column(1, tc.frameLines, [](auto, auto) { return Cplx(0, 1); });
    const bool ok = tc.ex2 ? CMatMtxp::SumCrossEx2(&s.gxx, &s.gxy, &s.gyy, x, y, tc.first, tc.last)
                           : CMatMtxp::SumCrossEx(&s.gxx, &s.gxy, &s.gyy, x, y, tc.first, tc.last);
    EXPECT_EQ(ok, tc.ok);
    if (tc.ok)
        return;
    for (uint64_t j = 0; j < n; ++j)
        EXPECT_EQ(Line(s.gxx, j)(0, 0), Cplx(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, MatMtxpRangeSum,
                         ::testing::Values(RangeCase{"ExAll", false, 0, 3, false, 4, true},
                                           RangeCase{"ExFirstAfterLast", false, 2, 1, false, 4, false},
                                           RangeCase{"ExLastPastEnd", false, 0, 4, false, 4, false},
                                           RangeCase{"Ex2LastLine", true, 0, 3, false, 4, false},
                                           RangeCase{"Ex2AllButLast", true, 0, 2, false, 4, true},
                                           RangeCase{"FramesTooShort", false, 0, 3, false, 3, false},
                                           RangeCase{"RealOnlySums", false, 0, 1, true, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sums without lines: "lines − 1" would wrap and let any range through; they are refused.
TEST(MatMtxpCross, SumsWithoutLinesAreRefused)
{
    ArrMtx empty;
    const ArrMtx x = Column(1, 4, [](auto, auto) { return Cplx(1, 0); });
    EXPECT_FALSE(CMatMtxp::SumCrossEx2(&empty, &empty, &empty, x, x, 0, 2));
    EXPECT_FALSE(CMatMtxp::SumCrossEx(&empty, &empty, &empty, x, x, 0, 0));
    Sums one(1, 1, 1);
    EXPECT_FALSE(CMatMtxp::SumCrossEx2(&one.gxx, &one.gxy, &one.gyy, x, x, 0, 0));
    EXPECT_FALSE(CMatMtxp::SumCross(nullptr, &one.gxy, &one.gyy, x, x));
}

// Array matrices read from outside may have rows and columns but no cells (a zero count ends the
// read), or cells of different lengths. Neither may make a sum wrap its line count or index past
// a cell: every accumulator refuses them.
ArrMtx ReadArrMtx(uint64_t rows, uint64_t cols, const std::vector<uint64_t>& cellLengths)
{
    j5_plus::common::CSerialData s;
    EXPECT_TRUE(s.Write(uint32_t{1}) && s.Write(true) && s.Write(rows) && s.Write(cols) &&
                s.Write(cellLengths.empty() ? uint64_t{0} : cellLengths[0]));
    for (uint64_t len : cellLengths) {
        j5_plus::common::CDataArrayCplxT<double> cell;
        EXPECT_TRUE(cell.Create(true, len));
        EXPECT_TRUE(cell.Serialize(&s));
    }
    EXPECT_TRUE(s.Finalize());
    ArrMtx m;
    EXPECT_TRUE(m.Serialize(&s));
    return m;
}

TEST(MatMtxpCross, SumsReadFromOutsideAreRefused)
{
    const ArrMtx x = Column(1, 4, [](auto, auto) { return Cplx(1, 0); });
    ArrMtx noLines = ReadArrMtx(1, 1, {});
    ASSERT_EQ(noLines.GetRow(), 1u);
    EXPECT_FALSE(CMatMtxp::SumCrossEx2(&noLines, &noLines, &noLines, x, x, 0, 2));
    EXPECT_FALSE(CMatMtxp::SumCrossEx(&noLines, &noLines, &noLines, x, x, 0, 0));

    // Gxy of 1 × 2 cells of 4 and 1 values: its line count says 4, its second cell holds 1.
    ArrMtx gxx, gyy;
    gxx.Create(true, 1, 1, 4, 1);
    gyy.Create(true, 2, 2, 4, 1);
    ArrMtx uneven = ReadArrMtx(1, 2, {4, 1});
    const ArrMtx y = Column(2, 4, [](auto, auto) { return Cplx(0, 1); });
    EXPECT_FALSE(CMatMtxp::SumCrossEx(&gxx, &uneven, &gyy, x, y, 0, 3));
    EXPECT_FALSE(CMatMtxp::SumCross(&gxx, &uneven, &gyy, x, y));
    EXPECT_FALSE(CMatMtxp::UpdCross(&gxx, &uneven, &gyy, x, y, 1.0, 0.0, 0.0));
    EXPECT_EQ(Line(gxx, 3)(0, 0), Cplx(0, 0));
}

// a = 2, b = 0 replaces each line by the frame's products; a = 0, b = 1 keeps the values.
TEST(MatMtxpCross, UpdateWeightsReplaceOrKeep)
{
    const uint64_t n = 3;
    const ArrMtx x =
        Column(2, n, [](uint64_t r, uint64_t j) { return Cplx(1.0 + r, static_cast<double>(j)); });
    const ArrMtx y = Column(1, n, [](uint64_t, uint64_t j) { return Cplx(0.5, -1.0 * j); });
    Sums s(2, 1, n);
    ASSERT_TRUE(CMatMtxp::SumCross(&s.gxx, &s.gxy, &s.gyy, x, y));  // some old content
    ASSERT_TRUE(CMatMtxp::SumCross(&s.gxx, &s.gxy, &s.gyy, x, y));
    Sums kept = s;
    ASSERT_TRUE(CMatMtxp::UpdCross(&kept.gxx, &kept.gxy, &kept.gyy, x, y, 0.0, 1.0, 0.0));
    ASSERT_TRUE(CMatMtxp::UpdCross(&s.gxx, &s.gxy, &s.gyy, x, y, 2.0, 0.0, 0.0));
    for (uint64_t j = 0; j < n; ++j) {
        const Dense xv = Line(x, j), yv = Line(y, j);
        EXPECT_LT(MaxDiff(Line(s.gxy, j), Outer(xv, yv)), 4.0 * kEps * 10.0);
        EXPECT_LT(MaxDiff(Line(s.gxx, j), Outer(xv, xv)), 4.0 * kEps * 10.0);
        EXPECT_LT(MaxDiff(Line(s.gyy, j), Outer(yv, yv)), 4.0 * kEps * 10.0);
        Dense twice = Outer(xv, yv);
        for (Cplx& z : twice.v)
            z *= 2.0;
        EXPECT_EQ(MaxDiff(Line(kept.gxy, j), twice), 0.0);
    }
}

// With a = 1/k, b = 1 − 1/k and c = 0 the update leaves the running mean of ½·(frame product).
// Against an independent mean: rounding grows with the number of frames, 8·K·ε relative.
// Against the known expectation, for x with E|x|² = σx² and y = h·x + noise (E|n|² = σn²):
// Gxx → σx²/2, Gxy → h·σx²/2, Gyy → (|h|²σx² + σn²)/2. |x|² is exponential, so the mean of K
// frames has a relative standard deviation 1/√K; averaged over L lines 1/√(K·L). A bound of
// 6/√K per line and 4/√(K·L) for the line average holds for any seed with overwhelming
// probability, and a missing ½ or a wrong weight is off by 50 % or more.
TEST(MatMtxpCross, RunningMeanConvergesToKnownMean)
{
    const uint64_t lines = 16, frames = 4000;
    const double sx = 2.0, sn = 0.5;
    const Cplx h(0.3, -0.4);
    CplxGauss g(314);
    Sums s(1, 1, lines);
    std::vector<Cplx> meanXx(lines), meanXy(lines), meanYy(lines);
    ArrMtx x, y;
    x.Create(true, 1, 1, lines, 1);
    y.Create(true, 1, 1, lines, 1);
    for (uint64_t k = 1; k <= frames; ++k) {
        for (uint64_t j = 0; j < lines; ++j) {
            const Cplx xv = g(sx), yv = h * xv + g(sn);
            ASSERT_TRUE(x.SetLine(ToMtx(Filled(1, 1, xv)), j));
            ASSERT_TRUE(y.SetLine(ToMtx(Filled(1, 1, yv)), j));
            meanXx[j] += 0.5 * std::norm(xv);
            meanXy[j] += 0.5 * std::conj(xv) * yv;
            meanYy[j] += 0.5 * std::norm(yv);
        }
        const double a = 1.0 / static_cast<double>(k);
        ASSERT_TRUE(CMatMtxp::UpdCross(&s.gxx, &s.gxy, &s.gyy, x, y, a, k == 1 ? 0.0 : 1.0 - a, 0.0));
    }
    const double kf = static_cast<double>(frames);
    Cplx avgXx = 0.0, avgXy = 0.0;
    for (uint64_t j = 0; j < lines; ++j) {
        const Cplx gxx = Line(s.gxx, j)(0, 0), gxy = Line(s.gxy, j)(0, 0), gyy = Line(s.gyy, j)(0, 0);
        EXPECT_NEAR(std::abs(gxx - meanXx[j] / kf), 0.0, 8.0 * kf * kEps * std::abs(gxx));
        EXPECT_NEAR(std::abs(gxy - meanXy[j] / kf), 0.0, 8.0 * kf * kEps * std::abs(gxx + gyy));
        EXPECT_NEAR(std::abs(gyy - meanYy[j] / kf), 0.0, 8.0 * kf * kEps * std::abs(gyy));
        EXPECT_NEAR(gxx.real(), sx * sx / 2.0, 6.0 / std::sqrt(kf) * sx * sx / 2.0);
        avgXx += gxx / static_cast<double>(lines);
        avgXy += gxy / static_cast<double>(lines);
    }
    const double rel = 4.0 / std::sqrt(kf * static_cast<double>(lines));
    EXPECT_NEAR(avgXx.real(), sx * sx / 2.0, rel * sx * sx / 2.0);
    EXPECT_LT(std::abs(avgXy - h * sx * sx / 2.0), 2.0 * rel * sx * sx / 2.0);
}

// A constant frame with a = 1 − b converges geometrically to ½·(product): after k updates from
// zero the value is ½·P·(1 − b^k), exact up to rounding of k additions.
TEST(MatMtxpCross, ExponentialUpdateOfConstantFrameConverges)
{
    const double b = 0.75;
    const ArrMtx x = Column(1, 1, [](auto, auto) { return Cplx(2, 0); });
    const ArrMtx y = Column(1, 1, [](auto, auto) { return Cplx(0, 4); });
    Sums s(1, 1, 1);
    for (int k = 1; k <= 60; ++k) {
        ASSERT_TRUE(CMatMtxp::UpdCross(&s.gxx, &s.gxy, &s.gyy, x, y, 1.0 - b, b, 0.0));
        const double fill = 1.0 - std::pow(b, k);
        EXPECT_NEAR(Line(s.gxy, 0)(0, 0).imag(), 4.0 * fill, 8.0 * k * kEps * 4.0) << "update " << k;
    }
    EXPECT_NEAR(Line(s.gxx, 0)(0, 0).real(), 2.0, 1e-7);  // ½·|2|², b^60 ≈ 3e-8
}

struct GateCase {
    const char* name;
    double c;
    double frameScale;  // the frame's Gxy product norm relative to the kept one
    bool updated;
};

class MatMtxpUpdateGate : public ::testing::TestWithParam<GateCase> {};

// The size gate skips a line whose frame product norm is strictly below c times the kept Gxy
// norm; equal norms update. Kept Gxy = 4 at every line; the frame product is 4·frameScale.
TEST_P(MatMtxpUpdateGate, SkipsOnlyWeakFrames)
{
    const GateCase& tc = GetParam();
    Sums s(1, 1, 2);
    const ArrMtx one = Column(1, 2, [](auto, auto) { return Cplx(2, 0); });
    ASSERT_TRUE(CMatMtxp::SumCross(&s.gxx, &s.gxy, &s.gyy, one, one));
    const ArrMtx y = Column(1, 2, [&](auto, auto) { return Cplx(2.0 * tc.frameScale, 0); });
    const Cplx before = Line(s.gxy, 0)(0, 0);
    ASSERT_TRUE(CMatMtxp::UpdCross(&s.gxx, &s.gxy, &s.gyy, one, y, 1.0, 0.5, tc.c));
    const Cplx after = Line(s.gxy, 0)(0, 0);
    if (tc.updated)
        EXPECT_EQ(after, 0.5 * Cplx(4.0 * tc.frameScale, 0) + 0.5 * before);
    else
        EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatMtxpUpdateGate,
                         ::testing::Values(GateCase{"NoGate", 0.0, 0.01, true},
                                           GateCase{"Weaker", 1.0, 0.5, false},
                                           GateCase{"EqualNorm", 1.0, 1.0, true},
                                           GateCase{"Stronger", 1.0, 2.0, true},
                                           GateCase{"HalfGate", 0.5, 0.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// From all-zero matrices the first frame is never skipped, whatever c (c·0 = 0).
TEST(MatMtxpCross, FirstFrameIsNeverSkipped)
{
    Sums s(1, 1, 1);
    const ArrMtx x = Column(1, 1, [](auto, auto) { return Cplx(1e-3, 0); });
    ASSERT_TRUE(CMatMtxp::UpdCross(&s.gxx, &s.gxy, &s.gyy, x, x, 2.0, 0.0, 1e9));
    EXPECT_EQ(Line(s.gxy, 0)(0, 0), Cplx(1e-6, 0));
}

// The block update equals the full update on the extracted blocks and leaves the rest alone.
TEST(MatMtxpCross, TorsionBlockUpdate)
{
    const uint64_t n = 2;
    // Full: 3 inputs, 3 outputs; block: inputs 1..2 (offset 1), output 2 (offset 2).
    Sums full(3, 3, n);
    for (uint64_t j = 0; j < n; ++j) {
        ASSERT_TRUE(full.gxx.SetLine(ToMtx(Filled(3, 3, 7.0)), j));
        ASSERT_TRUE(full.gxy.SetLine(ToMtx(Filled(3, 3, 7.0)), j));
        ASSERT_TRUE(full.gyy.SetLine(ToMtx(Filled(3, 3, 7.0)), j));
    }
    const ArrMtx x = Column(3, n, [](uint64_t r, uint64_t j) { return Cplx(1.0 + r, 1.0 * j); });
    const ArrMtx y = Column(3, n, [](uint64_t r, uint64_t) { return Cplx(0, 1.0 + r); });
    ASSERT_TRUE(
        CMatMtxp::UpdCrossForTorsion(&full.gxx, &full.gxy, &full.gyy, x, y, 1.0, 0.5, 0.0, 2, 1, 1, 2));
    for (uint64_t j = 0; j < n; ++j) {
        const Dense xv = Line(x, j), yv = Line(y, j);
        const Dense gxy = Line(full.gxy, j), gxx = Line(full.gxx, j), gyy = Line(full.gyy, j);
        for (uint64_t r = 0; r < 3; ++r) {
            for (uint64_t c = 0; c < 3; ++c) {
                const Cplx blendXy = 0.5 * std::conj(xv(r, 0)) * yv(c, 0) + 0.5 * 7.0;
                const Cplx blendXx = 0.5 * std::conj(xv(r, 0)) * xv(c, 0) + 0.5 * 7.0;
                EXPECT_EQ(gxy(r, c), (r >= 1 && c == 2) ? blendXy : Cplx(7.0, 0.0));
                EXPECT_EQ(gxx(r, c), (r >= 1 && c >= 1) ? blendXx : Cplx(7.0, 0.0));
                const Cplx blendYy = 0.5 * std::conj(yv(2, 0)) * yv(2, 0) + 0.5 * 7.0;
                EXPECT_EQ(gyy(r, c), (r == 2 && c == 2) ? blendYy : Cplx(7.0, 0.0));
            }
        }
    }
    EXPECT_FALSE(CMatMtxp::UpdCrossForTorsion(&full.gxx, &full.gxy, &full.gyy, x, y, 1, 0.5, 0, 2, 2, 2, 2));
    EXPECT_FALSE(
        CMatMtxp::UpdCrossForTorsion(&full.gxx, &full.gxy, &full.gyy, x, y, 1, 0.5, 0, 2, 1, UINT64_MAX, 0));
}

struct ShapeCase {
    const char* name;
    uint64_t xxOrder, yyOrder, xRows, yRows, frameLines;
};

class MatMtxpAccumShape : public ::testing::TestWithParam<ShapeCase> {};

// Inconsistent shapes fail cleanly in both accumulators and leave the sums as they were (frame
// columns with too few rows used to be read outside their lines).
TEST_P(MatMtxpAccumShape, RefusedWithSumsUnchanged)
{
    const ShapeCase& tc = GetParam();
    ArrMtx gxx, gxy, gyy;
    gxx.Create(true, tc.xxOrder, tc.xxOrder, 3, 1);
    gxy.Create(true, 2, 2, 3, 1);
    gyy.Create(true, tc.yyOrder, tc.yyOrder, 3, 1);
    const ArrMtx x = Column(tc.xRows, tc.frameLines, [](auto, auto) { return Cplx(1, 1); });
    const ArrMtx y = Column(tc.yRows, tc.frameLines, [](auto, auto) { return Cplx(1, -1); });
    EXPECT_FALSE(CMatMtxp::SumCross(&gxx, &gxy, &gyy, x, y));
    EXPECT_FALSE(CMatMtxp::UpdCross(&gxx, &gxy, &gyy, x, y, 1.0, 0.0, 0.0));
    EXPECT_EQ(Line(gxy, 0)(0, 0), Cplx(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, MatMtxpAccumShape,
                         ::testing::Values(ShapeCase{"GxxWrongOrder", 3, 2, 2, 2, 3},
                                           ShapeCase{"GyyWrongOrder", 2, 1, 2, 2, 3},
                                           ShapeCase{"XTooFewRows", 2, 2, 1, 2, 3},
                                           ShapeCase{"YTooFewRows", 2, 2, 2, 1, 3},
                                           ShapeCase{"FramesTooFewLines", 2, 2, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mtxp_test
