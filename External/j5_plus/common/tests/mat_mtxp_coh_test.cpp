// Conditioned spectra and coherence.

#include "mat_mtxp_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mtxp_test {
namespace {

Mtx Square(uint64_t n)
{
    Mtx m;
    m.Create(n, n, true);
    return m;
}

// The documented factors: k·kᴴ is the transpose of the input.
TEST(MatMtxpCoh, TriangularFactorOfTranspose)
{
    Mtx k = Square(2);
    ASSERT_TRUE(Access::GetMatrixK(&k, MakeMtx(2, 2, {4, 2, 2, 5})));
    EXPECT_LT(MaxDiff(ToDense(k), ToDense(MakeMtx(2, 2, {2, 0, 1, 2}))), 4.0 * kEps);
    ASSERT_TRUE(Access::GetMatrixK(&k, MakeMtx(2, 2, {4, Cplx(0, 2), Cplx(0, -2), 5})));
    EXPECT_LT(MaxDiff(ToDense(k), ToDense(MakeMtx(2, 2, {2, 0, Cplx(0, 1), 2}))), 4.0 * kEps);
    ASSERT_TRUE(Access::MtxGetMatrixK(&k, MakeMtx(2, 2, {4, Cplx(0, 2), Cplx(0, -2), 5})));
    EXPECT_LT(MaxDiff(ToDense(k), ToDense(MakeMtx(2, 2, {2, 0, Cplx(0, 1), 2}))), 4.0 * kEps);

    // Random Hermitian positive definite (DᴴD with κ(D) < 5.9, so κ < 35): k·kᴴ = aᵀ. Cholesky is
    // backward stable: the residual is a small multiple of n·ε·‖a‖.
    CplxGauss g(12);
    for (uint64_t n = 1; n <= 6; ++n) {
        const Dense d = DominantMatrix(g, n);
        const Dense a = Mul(Adjoint(d), d);
        Mtx kn = Square(n);
        ASSERT_TRUE(Access::GetMatrixK(&kn, ToMtx(a)));
        const Dense kd = ToDense(kn);
        EXPECT_LT(MaxDiff(Mul(kd, Adjoint(kd)), Transposed(a)),
                  16.0 * static_cast<double>(n) * kEps * FrobNorm(a));
    }

    EXPECT_FALSE(Access::GetMatrixK(nullptr, MakeMtx(1, 1, {1})));
    EXPECT_FALSE(Access::GetMatrixK(&k, MakeMtx(1, 2, {1, 2})));
    EXPECT_FALSE(Access::GetMatrixK(&k, MakeMtx(1, 1, {1})));
}

TEST(MatMtxpCoh, CyclicShift)
{
    const Mtx a = MakeMtx(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Mtx out = Square(3);
    ASSERT_TRUE(Access::RearrangeMatrix(&out, a, 1));
    EXPECT_EQ(MaxDiff(ToDense(out), ToDense(MakeMtx(3, 3, {5, 6, 4, 8, 9, 7, 2, 3, 1}))), 0.0);
    EXPECT_FALSE(Access::RearrangeMatrix(&out, a, 3));
    Mtx wrong = Square(2);
    EXPECT_FALSE(Access::RearrangeMatrix(&wrong, a, 1));
    // The lenient form takes the order from out and reduces the shift.
    ASSERT_TRUE(Access::MtxRearrangeMatrix(&out, a, 4));
    EXPECT_EQ(MaxDiff(ToDense(out), ToDense(MakeMtx(3, 3, {5, 6, 4, 8, 9, 7, 2, 3, 1}))), 0.0);
    Mtx big = Square(4);
    EXPECT_FALSE(Access::MtxRearrangeMatrix(&big, a, 0));
}

// Conditioned parts: √(Schur complement) of each channel given the others.
TEST(MatMtxpCoh, ConditionedParts)
{
    struct Case {
        Mtx s;
        std::vector<double> want;
    };
    const Cplx b(0.6, -0.8);  // |b|² = 1
    const std::vector<Case> cases{
        {MakeMtx(2, 2, {4, 0, 0, 9}), {2.0, 3.0}},
        {MakeMtx(2, 2, {2, 1, 1, 2}), {std::sqrt(1.5), std::sqrt(1.5)}},
        {MakeMtx(2, 2, {3, b, std::conj(b), 2}), {std::sqrt(3.0 - 1.0 / 2.0), std::sqrt(2.0 - 1.0 / 3.0)}},
        {MakeMtx(3, 3, {4, 0, 0, 0, 9, 0, 0, 0, 16}), {2.0, 3.0, 4.0}},
    };
    for (const Case& tc : cases) {
        const uint64_t n = tc.want.size();
        Mtx out, work = Square(n), k = Square(n);
        out.Create(n, 1, true);
        ASSERT_TRUE(Access::GetUniqueFromAuto(&out, tc.s, &work, &k));
        Mtx out2;
        out2.Create(n, 1, true);
        ASSERT_TRUE(Access::MtxGetUniqueFromAuto(&out2, tc.s, &work, &k));
        for (uint64_t q = 0; q < n; ++q) {
            EXPECT_NEAR(out.GetReal(q, 0), tc.want[q], 4.0 * kEps * tc.want[q]);
            EXPECT_NEAR(out2.GetReal(q, 0), tc.want[q], 4.0 * kEps * tc.want[q]);
        }
    }
}

// Partial coherence on two uncorrelated inputs and one output, y = h1·x1 + h2·x2 + noise of
// power N: Gxx = diag(g1, g2), Gxy(j, 0) = g_j·h_j, Gyy = |h1|²g1 + |h2|²g2 + N. The known answer
// is γ_j = |h_j|²g_j / (|h_j|²g_j + N): 1 without noise.
struct TwoInputCase {
    const char* name;
    double g1, g2;
    Cplx h1, h2;
    double noise;
};

class MatMtxpPartialCoherence : public ::testing::TestWithParam<TwoInputCase> {};

TEST_P(MatMtxpPartialCoherence, KnownTwoInputAnswer)
{
    const TwoInputCase& tc = GetParam();
    const double p1 = std::norm(tc.h1) * tc.g1, p2 = std::norm(tc.h2) * tc.g2;
    const ArrMtx gxx = MakeArr(2, 2, 2, [&](uint64_t) {
        return ToDense(MakeMtx(2, 2, {tc.g1, 0, 0, tc.g2}));
    });
    const ArrMtx gxy = MakeArr(2, 1, 2, [&](uint64_t) {
        return ToDense(MakeMtx(2, 1, {tc.g1 * tc.h1, tc.g2 * tc.h2}));
    });
    const ArrMtx gyy = MakeArr(1, 1, 2, [&](uint64_t) { return Filled(1, 1, p1 + p2 + tc.noise); });
    const ArrMtx h = MakeArr(1, 2, 2, [&](uint64_t) { return ToDense(MakeMtx(1, 2, {tc.h1, tc.h2})); });
    CDataArrayMtxFloatT<double> out(1, 2, 2, true);
    ASSERT_TRUE(CMatMtxp::GetPartialCoherence1(&out, gxx, gxy, gyy, h));
    // A handful of roundings on values of order 1.
    for (uint64_t j = 0; j < 2; ++j) {
        EXPECT_NEAR(out.GetElm(0, 0)[j], p1 / (p1 + tc.noise), 16.0 * kEps);
        EXPECT_NEAR(out.GetElm(0, 1)[j], p2 / (p2 + tc.noise), 16.0 * kEps);
    }

    ArrMtx cplx;
    ASSERT_TRUE(CMatMtxp::CalcPartCoh(&cplx, h, gxx, gxy, gyy));
    EXPECT_EQ(Line(cplx, 0)(0, 0).real(), out.GetElm(0, 0)[0]);
    EXPECT_EQ(Line(cplx, 1)(0, 1).real(), out.GetElm(0, 1)[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatMtxpPartialCoherence,
                         ::testing::Values(TwoInputCase{"NoNoise", 2.0, 0.5, Cplx(1, 1), Cplx(0, -3), 0.0},
                                           TwoInputCase{"NoiseEqualToFirstInput", 1.0, 1.0, 1.0, 2.0, 1.0},
                                           TwoInputCase{"StrongNoise", 4.0, 0.25, Cplx(0.5, 0), Cplx(2, 2),
                                                        10.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Coherence of identical signals is 1 and of independent noise is near 0. One input and one
// output over K frames per line: the estimate |Gxy|²/(Gxx·Gyy) of independent complex Gaussian
// signals follows Beta(1, K − 1), so P(γ² > t) = (1 − t)^(K−1). With K = 400 and t = 0.08 that
// is e^(−33), out of reach for the 32 lines of this fixed seed; the mean over the lines, 1/K in
// expectation with a standard deviation of about 1/(K·√32), must lie within 1/K ± 4/(K·√32).
// The identical case is exact up to the rounding of K-term sums: 8·K·ε.
TEST(MatMtxpCoh, IdenticalSignalsOneIndependentNoiseZero)
{
    const uint64_t lines = 32, frames = 400;
    CplxGauss g(2024);
    ArrMtx sxx, sxy, syy, ixx, ixy, iyy;
    for (ArrMtx* a : {&sxx, &sxy, &syy, &ixx, &ixy, &iyy})
        a->Create(true, 1, 1, lines, 1);
    ArrMtx x, y, z;
    x.Create(true, 1, 1, lines, 1);
    y.Create(true, 1, 1, lines, 1);
    z.Create(true, 1, 1, lines, 1);
    for (uint64_t f = 0; f < frames; ++f) {
        for (uint64_t j = 0; j < lines; ++j) {
            const Cplx xv = g();
            ASSERT_TRUE(x.SetLine(ToMtx(Filled(1, 1, xv)), j));
            ASSERT_TRUE(y.SetLine(ToMtx(Filled(1, 1, Cplx(0.5, -2.0) * xv)), j));
            ASSERT_TRUE(z.SetLine(ToMtx(Filled(1, 1, g(3.0))), j));
        }
        ASSERT_TRUE(CMatMtxp::SumCross(&sxx, &sxy, &syy, x, y));
        ASSERT_TRUE(CMatMtxp::SumCross(&ixx, &ixy, &iyy, x, z));
    }
    ArrMtx h;
    h.Create(true, 1, 1, lines, 1);
    CDataArrayMtxFloatT<double> same(1, 1, lines, true), indep(1, 1, lines, true);
    ASSERT_TRUE(CMatMtxp::CalcXfr(&h, sxx, sxy));
    ASSERT_TRUE(CMatMtxp::GetPartialCoherence1(&same, sxx, sxy, syy, h));
    ASSERT_TRUE(CMatMtxp::CalcXfr(&h, ixx, ixy));
    ASSERT_TRUE(CMatMtxp::GetPartialCoherence1(&indep, ixx, ixy, iyy, h));
    double mean = 0.0;
    for (uint64_t j = 0; j < lines; ++j) {
        EXPECT_NEAR(same.GetElm(0, 0)[j], 1.0, 8.0 * frames * kEps);
        EXPECT_LT(indep.GetElm(0, 0)[j], 0.08);
        EXPECT_GE(indep.GetElm(0, 0)[j], 0.0);
        mean += indep.GetElm(0, 0)[j] / static_cast<double>(lines);
    }
    const double k = static_cast<double>(frames);
    EXPECT_NEAR(mean, 1.0 / k, 4.0 / (k * std::sqrt(static_cast<double>(lines))));
}

// Edge values: den exactly 0 gives 0, a ratio above 1 is clipped to 1, a negative den (more
// explained power than measured) stays negative.
TEST(MatMtxpCoh, ClippingAndZeroDenominator)
{
    struct Case {
        double gyy;
        double want;
    };
    // Two inputs g = 1, h = (1, 1), Gxy = (1, 1): σ for input 0 is 1, so den = Gyy − 1.
    for (const Case& tc : {Case{1.0, 0.0}, Case{1.5, 1.0}, Case{0.5, -2.0}, Case{3.0, 0.5}}) {
        const ArrMtx gxx = MakeArr(2, 2, 1, [](uint64_t) { return Identity(2); });
        const ArrMtx gxy = MakeArr(2, 1, 1, [](uint64_t) { return Filled(2, 1, 1.0); });
        const ArrMtx gyy = MakeArr(1, 1, 1, [&](uint64_t) { return Filled(1, 1, tc.gyy); });
        const ArrMtx h = MakeArr(1, 2, 1, [](uint64_t) { return Filled(1, 2, 1.0); });
        CDataArrayMtxFloatT<double> out(1, 2, 1, true);
        ASSERT_TRUE(CMatMtxp::GetPartialCoherence1(&out, gxx, gxy, gyy, h));
        EXPECT_DOUBLE_EQ(out.GetElm(0, 0)[0], tc.want) << "Gyy " << tc.gyy;
    }
}

// An output of the transposed shape fails before any line is written; so does one whose cells
// are too short for the lines (values used to be stored past the end of the cells).
TEST(MatMtxpCoh, OutputShapeIsCheckedFirst)
{
    const ArrMtx gxx = MakeArr(2, 2, 3, [](uint64_t) { return Identity(2); });
    const ArrMtx gxy = MakeArr(2, 3, 3, [](uint64_t) { return Filled(2, 3, 0.5); });
    const ArrMtx gyy = MakeArr(3, 3, 3, [](uint64_t) { return Identity(3); });
    const ArrMtx h = MakeArr(3, 2, 3, [](uint64_t) { return Filled(3, 2, 0.5); });
    CDataArrayMtxFloatT<double> transposed(2, 3, 3, true), shortCells(3, 2, 2, true), ok(3, 2, 3, true);
    transposed.GetElm(0, 0)[0] = 42.0;
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1(&transposed, gxx, gxy, gyy, h));
    EXPECT_EQ(transposed.GetElm(0, 0)[0], 42.0);
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1(&shortCells, gxx, gxy, gyy, h));
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1(nullptr, gxx, gxy, gyy, h));
    EXPECT_TRUE(CMatMtxp::GetPartialCoherence1(&ok, gxx, gxy, gyy, h));
    // A transfer function of the wrong shape is refused, not read outside.
    const ArrMtx hWrong = MakeArr(2, 2, 3, [](uint64_t) { return Identity(2); });
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1(&ok, gxx, gxy, gyy, hWrong));
    ArrMtx cplx = MakeArr(1, 1, 1, [](uint64_t) { return Filled(1, 1, 3.0); });
    EXPECT_FALSE(CMatMtxp::CalcPartCoh(&cplx, hWrong, gxx, gxy, gyy));
    EXPECT_EQ(Line(cplx, 0)(0, 0), Cplx(3.0, 0.0));
}

// The block form computes each block from its own sub-matrices and writes the same rows and
// columns of the output; the rest of the output is untouched.
TEST(MatMtxpCoh, TorsionBlockMatchesFullFormOnBlock)
{
    // 3 inputs, 3 outputs; block = inputs 1..2, outputs 0..1.
    CplxGauss g(8);
    auto rnd = [&](uint64_t r, uint64_t c) {
        Dense d(r, c);
        for (Cplx& z : d.v)
            z = g();
        return d;
    };
    const ArrMtx gxx = MakeArr(3, 3, 2, [&](uint64_t) {
        const Dense d = DominantMatrix(g, 3);
        return Mul(Adjoint(d), d);
    });
    const ArrMtx gxy = MakeArr(3, 3, 2, [&](uint64_t) { return rnd(3, 3); });
    const ArrMtx gyy = MakeArr(3, 3, 2, [&](uint64_t) {
        Dense d = Identity(3);
        for (uint64_t i = 0; i < 3; ++i)
            d(i, i) = 50.0;
        return d;
    });
    const ArrMtx h = MakeArr(3, 3, 2, [&](uint64_t) { return rnd(3, 3); });
    CDataArrayMtxFloatT<double> out(3, 3, 2, true);
    for (uint64_t r = 0; r < 3; ++r)
        for (uint64_t c = 0; c < 3; ++c)
            out.GetElm(r, c)[0] = out.GetElm(r, c)[1] = -1.0;
    ASSERT_TRUE(CMatMtxp::GetPartialCoherence1ForTorsion(&out, gxx, gxy, gyy, h, 2, 2, 1, 0));

    auto block = [](const ArrMtx& a, uint64_t r0, uint64_t c0, uint64_t nr, uint64_t nc) {
        return MakeArr(nr, nc, 2, [&](uint64_t j) {
            const Dense l = Line(a, j);
            Dense b(nr, nc);
            for (uint64_t r = 0; r < nr; ++r)
                for (uint64_t c = 0; c < nc; ++c)
                    b(r, c) = l(r0 + r, c0 + c);
            return b;
        });
    };
    CDataArrayMtxFloatT<double> ref(2, 2, 2, true);
    ASSERT_TRUE(CMatMtxp::GetPartialCoherence1(&ref, block(gxx, 1, 1, 2, 2), block(gxy, 1, 0, 2, 2),
                                               block(gyy, 0, 0, 2, 2), block(h, 0, 1, 2, 2)));
    for (uint64_t j = 0; j < 2; ++j) {
        for (uint64_t r = 0; r < 3; ++r) {
            for (uint64_t c = 0; c < 3; ++c) {
                const bool inBlock = r < 2 && c >= 1;
                EXPECT_EQ(out.GetElm(r, c)[j], inBlock ? ref.GetElm(r, c - 1)[j] : -1.0);
            }
        }
    }
    CDataArrayMtxFloatT<double> small(2, 2, 2, true);
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1ForTorsion(&small, gxx, gxy, gyy, h, 2, 2, 1, 0));
    EXPECT_FALSE(CMatMtxp::GetPartialCoherence1ForTorsion(&out, gxx, gxy, gyy, h, 2, 2, UINT64_MAX, 0));
}

// Coherent output power for one input and one output: p = |h|²·Gxx and r = (p/Gyy)², the
// square of the ordinary coherence |h|²Gxx/Gyy. The update test passes when some input explains
// more than the threshold of every output.
TEST(MatMtxpCoh, CoherentPowerAndUpdateTest)
{
    const Mtx gxx = MakeMtx(1, 1, {2.0});
    const Mtx gyy = MakeMtx(1, 1, {10.0});
    Mtx h = MakeMtx(1, 1, {Cplx(1, 1)});  // |h|² = 2: p = 4, coherence 0.4, r = 0.16
    Mtx p = MakeMtx(1, 1, {0}), r = MakeMtx(1, 1, {0}), hc, ht;
    Access::ResdSdf(gxx, gyy, &h, &p, &r, &hc, &ht);
    EXPECT_NEAR(p.GetReal(0, 0), 4.0, 4.0 * kEps);
    EXPECT_NEAR(r.GetReal(0, 0), 0.16, 4.0 * kEps);

    // Gxy = Gxx·hᵀ = 2·(1 + i) reproduces the same h inside the test.
    const Mtx gxy = MakeMtx(1, 1, {Cplx(2, 2)});
    EXPECT_TRUE(Access::CheckUpdateByCoh(gxx, gxy, gyy, 0.15));
    EXPECT_FALSE(Access::CheckUpdateByCoh(gxx, gxy, gyy, 0.17));
    EXPECT_FALSE(Access::CheckUpdateByCoh(MakeMtx(1, 1, {0.0}), gxy, gyy, 0.0));  // singular Gxx

    // Two outputs: the second is explained by no input, so the test fails.
    const Mtx gxy2 = MakeMtx(1, 2, {Cplx(2, 2), 0.0});
    const Mtx gyy2 = MakeMtx(2, 2, {10.0, 0.0, 0.0, 10.0});
    EXPECT_TRUE(Access::CheckUpdateByCoh(gxx, gxy2, gyy2, -1.0));
    EXPECT_FALSE(Access::CheckUpdateByCoh(gxx, gxy2, gyy2, 0.0));
}

}  // namespace
}  // namespace mtxp_test
