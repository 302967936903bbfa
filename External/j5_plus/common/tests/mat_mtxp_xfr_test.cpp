// Transfer-function matrices and their regularized inverses.

#include "mat_mtxp_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace mtxp_test {
namespace {

// Cross spectra of a known H built from m frames that are the columns of a scaled DFT matrix
// with a random phase each: x^(f)_k = a·e^{iφ_f}·e^{2πi f k/m}. Their Gxx = Σ conj(x)·xᵀ is
// exactly a²·m·I (the phases cancel), and Gxy = Σ conj(x)·(Hx)ᵀ = Gxx·Hᵀ.
struct KnownSystem {
    uint64_t m = 0, p = 0, n = 0;
    std::vector<Dense> h;   // per line, p × m
    std::vector<double> a;  // per line frame amplitude
    ArrMtx gxx, gxy, gyy;
};

KnownSystem MakeKnownSystem(uint64_t m, uint64_t p, uint64_t n, uint64_t seed)
{
    CplxGauss g(seed);
    KnownSystem s;
    s.m = m;
    s.p = p;
    s.n = n;
    s.gxx.Create(true, m, m, n, 1);
    s.gxy.Create(true, m, p, n, 1);
    s.gyy.Create(true, p, p, n, 1);
    for (uint64_t j = 0; j < n; ++j) {
        Dense h(p, m);
        for (Cplx& z : h.v)
            z = g();
        const double a = 0.5 + static_cast<double>(j);  // lines of different power
        Dense x(m, 1);
        ArrMtx frameX, frameY;
        frameX.Create(true, m, 1, 1, 1);
        frameY.Create(true, p, 1, 1, 1);
        ArrMtx xx, xy, yy;
        xx.Create(true, m, m, 1, 1);
        xy.Create(true, m, p, 1, 1);
        yy.Create(true, p, p, 1, 1);
        for (uint64_t f = 0; f < m; ++f) {
            const double phase = g.Uniform(0.0, 2.0 * std::numbers::pi);
            for (uint64_t k = 0; k < m; ++k)
                x(k, 0) = std::polar(a, phase + 2.0 * std::numbers::pi * static_cast<double>(f * k) /
                                                    static_cast<double>(m));
            EXPECT_TRUE(frameX.SetLine(ToMtx(x), 0));
            EXPECT_TRUE(frameY.SetLine(ToMtx(Mul(h, x)), 0));
            EXPECT_TRUE(CMatMtxp::SumCross(&xx, &xy, &yy, frameX, frameY));
        }
        EXPECT_TRUE(s.gxx.SetLine(ToMtx(Line(xx, 0)), j));
        EXPECT_TRUE(s.gxy.SetLine(ToMtx(Line(xy, 0)), j));
        EXPECT_TRUE(s.gyy.SetLine(ToMtx(Line(yy, 0)), j));
        s.h.push_back(h);
        s.a.push_back(a);
    }
    return s;
}

// H estimated from cross spectra of a known H gives H back. With Gxx = a_j²·m·I and the load
// ε = 1e-6·max_j ‖Gxx_j‖_F = 1e-6·a_max²·m·√m, the estimate is exactly H/(1 + δ_j) with
// δ_j = 1e-6·√m·a_max²/a_j². The remaining error is rounding of the sums and of an m-order solve:
// a few hundred ε relative to ‖H‖ is ample (1e-12·‖H‖), far below δ_j ≥ 1e-6, so the test
// also sees a load that is wrong in size or taken from the wrong line.
TEST(MatMtxpXfr, RecoversKnownTransferFunction)
{
    for (uint64_t m : {1u, 2u, 3u, 4u}) {
        for (uint64_t p : {1u, 2u, 5u}) {
            const KnownSystem s = MakeKnownSystem(m, p, 6, 1000 + 10 * m + p);
            ArrMtx h;
            h.Create(true, p, m, s.n, 1);
            CDataArrayBool singular;
            ASSERT_TRUE(CMatMtxp::CalcXfr(&h, s.gxx, s.gxy, &singular));
            ASSERT_EQ(singular.GetNum(), s.n);
            const double aMax = s.a.back();
            for (uint64_t j = 0; j < s.n; ++j) {
                EXPECT_FALSE(singular[j]);
                const double delta =
                    1e-6 * std::sqrt(static_cast<double>(m)) * aMax * aMax / (s.a[j] * s.a[j]);
                Dense want = s.h[j];
                for (Cplx& z : want.v)
                    z /= 1.0 + delta;
                const double tol = 1e-12 * FrobNorm(s.h[j]);
                EXPECT_LT(MaxDiff(Line(h, j), want), tol) << "m " << m << " p " << p << " line " << j;
                EXPECT_LT(MaxDiff(Line(h, j), s.h[j]), 2.0 * delta * FrobNorm(s.h[j]));
            }
        }
    }
}

// One input and one output: H = Gxy / (Gxx + ε), ε = 1e-6·max|Gxx|. Exact up to one division.
TEST(MatMtxpXfr, SingleChannelIsLoadedQuotient)
{
    const std::vector<Cplx> gxxV{4.0, 1.0, 0.25};
    const std::vector<Cplx> gxyV{Cplx(2, 2), Cplx(0, -1), 3.0};
    const ArrMtx gxx = MakeArr(1, 1, 3, [&](uint64_t j) { return Filled(1, 1, gxxV[j]); });
    const ArrMtx gxy = MakeArr(1, 1, 3, [&](uint64_t j) { return Filled(1, 1, gxyV[j]); });
    ArrMtx h;
    h.Create(true, 1, 1, 3, 1);
    ASSERT_TRUE(CMatMtxp::CalcXfr(&h, gxx, gxy));
    const double eps = 1e-6 * 4.0;
    for (uint64_t j = 0; j < 3; ++j)
        EXPECT_LT(std::abs(Line(h, j)(0, 0) - gxyV[j] / (gxxV[j] + eps)), 4.0 * kEps * std::abs(gxyV[j]));
}

// A line whose loaded Gxx cannot be inverted comes back as zeros and the call succeeds, as the
// engines expect; the caller can now tell which lines those are. With every Gxx line zero the
// load is 0 and every line is singular. With lines of 1e-12 the load is 1e-18, below the
// absolute pivot threshold, so a silent line is singular while its neighbours are estimated.
TEST(MatMtxpXfr, SingularLinesAreZeroAndReported)
{
    ArrMtx gxxZero, gxy = MakeArr(2, 1, 3, [](uint64_t) { return Filled(2, 1, Cplx(1, 1)); });
    gxxZero.Create(true, 2, 2, 3, 1);
    ArrMtx h = MakeArr(1, 2, 3, [](uint64_t) { return Filled(1, 2, 7.0); });
    CDataArrayBool singular;
    ASSERT_TRUE(CMatMtxp::CalcXfr(&h, gxxZero, gxy, &singular));
    for (uint64_t j = 0; j < 3; ++j) {
        EXPECT_TRUE(singular[j]);
        EXPECT_EQ(MaxDiff(Line(h, j), Dense(1, 2)), 0.0);
    }

    const ArrMtx gxxTiny = MakeArr(2, 2, 3, [](uint64_t j) {
        Dense d(2, 2);
        if (j != 1)
            d(0, 0) = d(1, 1) = 1e-12;
        return d;
    });
    const ArrMtx gxyTiny = MakeArr(2, 1, 3, [](uint64_t) { return Filled(2, 1, 1e-12); });
    ASSERT_TRUE(CMatMtxp::CalcXfr(&h, gxxTiny, gxyTiny, &singular));
    EXPECT_FALSE(singular[0]);
    EXPECT_TRUE(singular[1]);
    EXPECT_FALSE(singular[2]);
    EXPECT_EQ(MaxDiff(Line(h, 1), Dense(1, 2)), 0.0);
    EXPECT_NEAR(Line(h, 0)(0, 0).real(), 1.0, 1e-5);  // 1/(1 + 1e-6)
}

struct XfrShapeCase {
    const char* name;
    uint64_t gxxOrder;
    uint64_t outRows, outCols, outLines;
};

class MatMtxpXfrShape : public ::testing::TestWithParam<XfrShapeCase> {};

// Shapes that do not fit fail before anything is written. A Gxx of the wrong order used to fail
// every product and come back as an all-zero estimate reported as success.
TEST_P(MatMtxpXfrShape, RefusedWithOutputUnchanged)
{
    const XfrShapeCase& tc = GetParam();
    const ArrMtx gxx = MakeArr(tc.gxxOrder, tc.gxxOrder, 4, [&](uint64_t) { return Identity(tc.gxxOrder); });
    const ArrMtx gxy = MakeArr(2, 3, 4, [](uint64_t) { return Filled(2, 3, 1.0); });
    ArrMtx out = MakeArr(tc.outRows, tc.outCols, tc.outLines,
                         [&](uint64_t) { return Filled(tc.outRows, tc.outCols, 9.0); });
    const ArrMtx before = out;
    EXPECT_FALSE(CMatMtxp::CalcXfr(&out, gxx, gxy));
    for (uint64_t j = 0; j < tc.outLines; ++j)
        EXPECT_EQ(MaxDiff(Line(out, j), Line(before, j)), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatMtxpXfrShape,
                         ::testing::Values(XfrShapeCase{"GxxWrongOrder", 3, 3, 2, 4},
                                           XfrShapeCase{"OutTransposed", 2, 2, 3, 4},
                                           XfrShapeCase{"OutTooFewLines", 2, 3, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatMtxpXfr, NullOutputFails)
{
    const ArrMtx g = MakeArr(1, 1, 1, [](uint64_t) { return Identity(1); });
    EXPECT_FALSE(CMatMtxp::CalcXfr(nullptr, g, g));
}

// The block form equals the full form on the extracted blocks and leaves the rest of the output
// alone; blocks that do not fit (also by offsets that would wrap) are refused.
TEST(MatMtxpXfr, TorsionBlockMatchesFullFormOnBlock)
{
    const uint64_t n = 4;
    CplxGauss g(31);
    // 5 inputs, 4 outputs; the block is inputs 2..4 against outputs 1..2.
    const ArrMtx gxx = MakeArr(5, 5, n, [&](uint64_t) {
        Dense d = DominantMatrix(g, 5);
        return Mul(Adjoint(d), d);
    });
    const ArrMtx gxy = MakeArr(5, 4, n, [&](uint64_t) {
        Dense d(5, 4);
        for (Cplx& z : d.v)
            z = g();
        return d;
    });
    ArrMtx out = MakeArr(4, 5, n, [](uint64_t) { return Filled(4, 5, -3.0); });
    ASSERT_TRUE(CMatMtxp::CalcXfrForTorsion(&out, gxx, gxy, 3, 2, 2, 1));

    const ArrMtx bxx = MakeArr(3, 3, n, [&](uint64_t j) {
        Dense l = Line(gxx, j), b(3, 3);
        for (uint64_t r = 0; r < 3; ++r)
            for (uint64_t c = 0; c < 3; ++c)
                b(r, c) = l(2 + r, 2 + c);
        return b;
    });
    const ArrMtx bxy = MakeArr(3, 2, n, [&](uint64_t j) {
        Dense l = Line(gxy, j), b(3, 2);
        for (uint64_t r = 0; r < 3; ++r)
            for (uint64_t c = 0; c < 2; ++c)
                b(r, c) = l(2 + r, 1 + c);
        return b;
    });
    ArrMtx ref;
    ref.Create(true, 2, 3, n, 1);
    ASSERT_TRUE(CMatMtxp::CalcXfr(&ref, bxx, bxy));
    for (uint64_t j = 0; j < n; ++j) {
        const Dense got = Line(out, j), want = Line(ref, j);
        for (uint64_t r = 0; r < 4; ++r) {
            for (uint64_t c = 0; c < 5; ++c) {
                const bool inBlock = r >= 1 && r < 3 && c >= 2;
                const Cplx expect = inBlock ? want(r - 1, c - 2) : Cplx(-3.0, 0.0);
                EXPECT_EQ(got(r, c), expect) << "line " << j << " (" << r << ", " << c << ")";
            }
        }
    }
    EXPECT_FALSE(CMatMtxp::CalcXfrForTorsion(&out, gxx, gxy, 3, 2, 3, 1));
    EXPECT_FALSE(CMatMtxp::CalcXfrForTorsion(&out, gxx, gxy, 3, 2, UINT64_MAX, 1));
    EXPECT_FALSE(CMatMtxp::CalcXfrForTorsion(&out, gxx, gxy, 0, 2, 0, 0));
}

// Hand-computed 2 × 2 case: H = [[1, i], [0, 1]], W = diag(1, 2), λ = 0.2, so s = ‖H‖_F = √3,
// μ = (0.2·√3)² = 0.12. HᴴWH + μI = [[1.12, i], [−i, 3.12]] with determinant 2.4944, and
// (HᴴWH + μI)⁻¹·HᴴW = [[2.12, −2i], [−0.12i, 2.24]] / 2.4944. A 2 × 2 solve rounds within a
// few ulps of values of order 1: 16ε.
TEST(MatMtxpIXfr, RegularizedInverseMatchesHandComputation)
{
    const Dense h = ToDense(MakeMtx(2, 2, {1.0, Cplx(0, 1), 0.0, 1.0}));
    const double weights[] = {1.0, 2.0};
    const double det = 2.4944;
    const Dense want =
        ToDense(MakeMtx(2, 2, {2.12 / det, Cplx(0, -2.0 / det), Cplx(0, -0.12 / det), 2.24 / det}));

    const ArrMtx ha = MakeArr(2, 2, 1, [&](uint64_t) { return h; });
    ArrMtx out;
    out.Create(true, 2, 2, 1, 1);
    ASSERT_TRUE(CMatMtxp::CalcIXfr(&out, ha, 0.2, weights));
    EXPECT_LT(MaxDiff(Line(out, 0), want), 16.0 * kEps);

    Mtx single;
    ASSERT_TRUE(CMatMtxp::CalcInverseMatrix(&single, ToMtx(h), 0.2, weights));
    EXPECT_LT(MaxDiff(ToDense(single), want), 16.0 * kEps);

    const double lambdas[] = {0.2};
    ASSERT_TRUE(CMatMtxp::CalcIXfrLinLam(&out, ha, lambdas, weights));
    EXPECT_LT(MaxDiff(Line(out, 0), want), 16.0 * kEps);
}

// λ = 0 and unit weights: the inverse of a square well-conditioned H per line. The normal
// equations square the condition number: with κ < 5.9 the residual of H⁺·H − I stays below
// 64·n·ε·κ⁴ ≈ 6e-10 at n = 4, while a wrong product order or weighting gives errors of order 1.
TEST(MatMtxpIXfr, UnregularizedInverseOfSquareMatrixIsInverse)
{
    CplxGauss g(4242);
    for (uint64_t n : {1u, 2u, 4u}) {
        std::vector<Dense> lines;
        const ArrMtx h = MakeArr(n, n, 5, [&](uint64_t) {
            lines.push_back(DominantMatrix(g, n));
            return lines.back();
        });
        std::vector<double> weights(n, 1.0);
        ArrMtx out;
        out.Create(true, n, n, 5, 1);
        ASSERT_TRUE(CMatMtxp::CalcIXfr(&out, h, 0.0, weights.data()));
        const double k2 = kDominantCondition * kDominantCondition;
        for (uint64_t j = 0; j < 5; ++j)
            EXPECT_LT(MaxDiff(Mul(Line(out, j), lines[j]), Identity(n)),
                      64.0 * static_cast<double>(n) * kEps * k2 * k2);
    }
}

// A weight of 0 takes that output out of the fit: column k of Hᴴ·W is zero, so column k of the
// result is zero, with λ > 0 keeping the system defined.
TEST(MatMtxpIXfr, ZeroWeightDropsOutput)
{
    const ArrMtx h = MakeArr(3, 2, 2, [](uint64_t j) {
        return ToDense(MakeMtx(3, 2, {1.0, 2.0, Cplx(0, 1), 1.0, 3.0, static_cast<double>(j)}));
    });
    const double weights[] = {1.0, 0.0, 1.0};
    ArrMtx out;
    out.Create(true, 2, 3, 2, 1);
    ASSERT_TRUE(CMatMtxp::CalcIXfr(&out, h, 0.1, weights));
    for (uint64_t j = 0; j < 2; ++j) {
        const Dense l = Line(out, j);
        EXPECT_EQ(l(0, 1), Cplx(0.0, 0.0));
        EXPECT_EQ(l(1, 1), Cplx(0.0, 0.0));
        EXPECT_GT(std::abs(l(0, 0)), 0.0);
    }
}

// λ = 0 with dependent columns at line 1: false at that line; line 0 is written, line 2 keeps
// its old value.
TEST(MatMtxpIXfr, SingularLineStopsWeightedInverse)
{
    const ArrMtx h = MakeArr(2, 2, 3, [](uint64_t j) {
        return j == 1 ? ToDense(MakeMtx(2, 2, {1, 2, 2, 4})) : Identity(2);
    });
    const double weights[] = {1.0, 1.0};
    ArrMtx out = MakeArr(2, 2, 3, [](uint64_t) { return Filled(2, 2, 5.0); });
    EXPECT_FALSE(CMatMtxp::CalcIXfr(&out, h, 0.0, weights));
    EXPECT_LT(MaxDiff(Line(out, 0), Identity(2)), 4.0 * kEps);
    EXPECT_EQ(MaxDiff(Line(out, 2), Filled(2, 2, 5.0)), 0.0);
}

// Per-line factors: each line equals the single-factor form run with that line's factor (the
// scale s is the largest norm over all lines in both), bit for bit.
TEST(MatMtxpIXfr, PerLineFactorsMatchSingleFactor)
{
    CplxGauss g(9);
    const ArrMtx h = MakeArr(3, 2, 4, [&](uint64_t) {
        Dense d(3, 2);
        for (Cplx& z : d.v)
            z = g();
        return d;
    });
    const double weights[] = {1.0, 0.5, 2.0};
    const double lambdas[] = {0.0, 0.01, 0.1, 1.0};
    ArrMtx perLine;
    perLine.Create(true, 2, 3, 4, 1);
    ASSERT_TRUE(CMatMtxp::CalcIXfrLinLam(&perLine, h, lambdas, weights));
    for (uint64_t j = 0; j < 4; ++j) {
        ArrMtx single;
        single.Create(true, 2, 3, 4, 1);
        ASSERT_TRUE(CMatMtxp::CalcIXfr(&single, h, lambdas[j], weights));
        EXPECT_EQ(MaxDiff(Line(perLine, j), Line(single, j)), 0.0) << "line " << j;
    }
    EXPECT_FALSE(CMatMtxp::CalcIXfrLinLam(&perLine, h, nullptr, weights));
    EXPECT_FALSE(CMatMtxp::CalcIXfrLinLam(&perLine, h, lambdas, nullptr));
}

TEST(MatMtxpIXfr, OutputOfWrongShapeIsRefusedUnchanged)
{
    const ArrMtx h = MakeArr(3, 2, 2, [](uint64_t) { return Filled(3, 2, 1.0); });
    const double weights[] = {1.0, 1.0, 1.0};
    ArrMtx out = MakeArr(3, 2, 2, [](uint64_t) { return Filled(3, 2, 8.0); });
    EXPECT_FALSE(CMatMtxp::CalcIXfr(&out, h, 0.1, weights));
    EXPECT_EQ(MaxDiff(Line(out, 0), Filled(3, 2, 8.0)), 0.0);
    EXPECT_FALSE(CMatMtxp::CalcIXfr(nullptr, h, 0.1, weights));
    EXPECT_FALSE(CMatMtxp::CalcIXfr(&out, h, 0.1, nullptr));
}

// Three-array form: line j is ((a + εI)⁻¹·bᴴ)ᵀ. With a = 2·I on every line, ε = 1e-6·2·√c and
// the result is conj(b)/(2 + ε), exact up to one division per element.
TEST(MatMtxpIXfr, ThreeArrayFormSolvesAgainstConjugate)
{
    CplxGauss g(55);
    std::vector<Dense> bLines;
    const ArrMtx b = MakeArr(3, 2, 3, [&](uint64_t) {
        Dense d(3, 2);
        for (Cplx& z : d.v)
            z = g();
        bLines.push_back(d);
        return d;
    });
    const ArrMtx a = MakeArr(2, 2, 3, [](uint64_t) {
        Dense d = Identity(2);
        d(0, 0) = d(1, 1) = 2.0;
        return d;
    });
    ArrMtx out;
    CDataArrayBool singular;
    ASSERT_TRUE(CMatMtxp::CalcIXfr(&out, a, b, &singular));
    const double eps = 1e-6 * 2.0 * std::sqrt(2.0);
    for (uint64_t j = 0; j < 3; ++j) {
        EXPECT_FALSE(singular[j]);
        Dense want = bLines[j];
        for (Cplx& z : want.v)
            z = std::conj(z) / (2.0 + eps);
        EXPECT_LT(MaxDiff(Line(out, j), want), 4.0 * kEps * FrobNorm(bLines[j]));
    }

    ArrMtx zeroA;
    zeroA.Create(true, 2, 2, 3, 1);
    ASSERT_TRUE(CMatMtxp::CalcIXfr(&out, zeroA, b, &singular));
    for (uint64_t j = 0; j < 3; ++j) {
        EXPECT_TRUE(singular[j]);
        EXPECT_EQ(MaxDiff(Line(out, j), Dense(3, 2)), 0.0);
    }
    EXPECT_FALSE(CMatMtxp::CalcIXfr(&out, a, ArrMtx()));
    const ArrMtx a3 = MakeArr(3, 3, 3, [](uint64_t) { return Identity(3); });
    EXPECT_FALSE(CMatMtxp::CalcIXfr(&out, a3, b));  // a must be columns(b) square
}

}  // namespace
}  // namespace mtxp_test
