// Kernels of `CMatMtxp`: inversion, norm, Hermitian transpose and the diagonal helpers.

#include "common/mat_mtxp.h"
#include "mat_mtxp_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace mtxp_test {
namespace {

using Pivots = Access::Pivots;

Pivots MakePivots(uint64_t n, long long fill = 0)
{
    Pivots p;
    p.SetSize(n, fill, true);
    return p;
}

// A·X = I and X·A = I on random well-conditioned complex matrices of every order up to 8.
// Gauss-Jordan with complete pivoting is backward stable in practice: the residual is bounded
// by a small multiple of n·ε·κ₂(A) relative to ‖A‖‖X‖ ≈ κ. With κ < 5.9 (see `DominantMatrix`),
// 64·n·ε·κ² ≈ 4e-11 at n = 8 bounds the element-wise residual with a wide margin for the
// growth constant, while any error in the pivot or sign bookkeeping gives residuals of order 1.
TEST(MatMtxpKernel, InverseTimesMatrixIsIdentity)
{
    CplxGauss g(0x5eed0130);
    for (uint64_t n = 1; n <= 8; ++n) {
        for (int rep = 0; rep < 20; ++rep) {
            const Dense a = DominantMatrix(g, n);
            Mtx inv = ToMtx(a);
            Pivots rp = MakePivots(n), cp = MakePivots(n);
            ASSERT_TRUE(Access::CinvSim(&inv, &rp, &cp)) << "n = " << n;
            const Dense x = ToDense(inv);
            const double tol = 64.0 * static_cast<double>(n) * kEps * kDominantCondition * kDominantCondition;
            EXPECT_LT(MaxDiff(Mul(a, x), Identity(n)), tol) << "A·X, n = " << n << ", rep " << rep;
            EXPECT_LT(MaxDiff(Mul(x, a), Identity(n)), tol) << "X·A, n = " << n << ", rep " << rep;
        }
    }
}

// Permuted and sign-mixed matrices make the complete pivoting interchange rows and columns at
// most stages, so the undoing of the interchanges is exercised as well.
TEST(MatMtxpKernel, InverseUndoesRowAndColumnInterchanges)
{
    CplxGauss g(77);
    const uint64_t n = 5;
    for (int rep = 0; rep < 20; ++rep) {
        Dense a = DominantMatrix(g, n);
        // Rotate the columns so that the dominant entries sit off the diagonal.
        Dense rotated(n, n);
        for (uint64_t r = 0; r < n; ++r)
            for (uint64_t c = 0; c < n; ++c)
                rotated(r, (c + 2) % n) = a(r, c);
        Mtx inv = ToMtx(rotated);
        Pivots rp = MakePivots(n), cp = MakePivots(n);
        ASSERT_TRUE(Access::CinvSim(&inv, &rp, &cp));
        EXPECT_NE(rp[0] + cp[0], 0) << "the first pivot must move";
        const double tol = 64.0 * static_cast<double>(n) * kEps * kDominantCondition * kDominantCondition;
        EXPECT_LT(MaxDiff(Mul(rotated, ToDense(inv)), Identity(n)), tol);
    }
}

struct InvCase {
    const char* name;
    uint64_t rows;
    uint64_t cols;
    std::vector<Cplx> values;
    bool ok;
    std::vector<Cplx> inverse;  // expected when ok
};

class MatMtxpInverse : public ::testing::TestWithParam<InvCase> {};

// Exact cases: the results are exact in binary floating point, so the tolerance is a few ulps.
TEST_P(MatMtxpInverse, MatchesHandResult)
{
    const InvCase& tc = GetParam();
    Dense d(tc.rows, tc.cols);
    d.v = tc.values;
    Mtx a = ToMtx(d);
    const uint64_t n = std::max(tc.rows, tc.cols);
    Pivots rp = MakePivots(n, -7), cp = MakePivots(n, -7);
    ASSERT_EQ(Access::CinvSim(&a, &rp, &cp), tc.ok);
    if (!tc.ok)
        return;
    Dense want(tc.rows, tc.cols);
    want.v = tc.inverse;
    EXPECT_LT(MaxDiff(ToDense(a), want), 4.0 * kEps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatMtxpInverse,
    ::testing::Values(InvCase{"OneByOne", 1, 1, {Cplx(0.0, 2.0)}, true, {Cplx(0.0, -0.5)}},
                      InvCase{"OneByOneAboveEpsilon", 1, 1, {Cplx(0.5, 0.0)}, true, {Cplx(2.0, 0.0)}},
                      InvCase{"Zero", 1, 1, {Cplx(0.0, 0.0)}, false, {}},
                      InvCase{"BelowEpsilonBothParts", 1, 1, {Cplx(1e-17, 1e-17)}, false, {}},
                      InvCase{"Swap", 2, 2, {0.0, 1.0, 1.0, 0.0}, true, {0.0, 1.0, 1.0, 0.0}},
                      InvCase{"Singular", 2, 2, {1.0, 2.0, 2.0, 4.0}, false, {}},
                      InvCase{"Triangular", 2, 2, {2.0, 1.0, 0.0, 4.0}, true, {0.5, -0.125, 0.0, 0.25}},
                      InvCase{"NotSquare", 2, 3, {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatMtxpKernel, InverseRefusesBadArgumentsWithoutTouchingPivots)
{
    Mtx a = MakeMtx(2, 3, {1, 0, 0, 0, 1, 0});
    Pivots rp = MakePivots(3, -7), cp = MakePivots(3, -7);
    EXPECT_FALSE(Access::CinvSim(&a, &rp, &cp));
    EXPECT_EQ(rp[0], -7);
    EXPECT_EQ(cp[0], -7);

    Mtx sq = MakeMtx(2, 2, {1, 0, 0, 1});
    EXPECT_FALSE(Access::CinvSim(nullptr, &rp, &cp));
    EXPECT_FALSE(Access::CinvSim(&sq, nullptr, &cp));
    EXPECT_FALSE(Access::CinvSim(&sq, &rp, nullptr));
    // Pivot records shorter than the order are refused instead of indexed past their end.
    Pivots shortRp = MakePivots(1);
    EXPECT_FALSE(Access::CinvSim(&sq, &shortRp, &cp));
    EXPECT_EQ(ToDense(sq)(0, 0), Cplx(1.0, 0.0));
}

TEST(MatMtxpKernel, SwapMatrixPivotsOnRowOne)
{
    Mtx a = MakeMtx(2, 2, {0, 1, 1, 0});
    Pivots rp = MakePivots(2), cp = MakePivots(2);
    ASSERT_TRUE(Access::CinvSim(&a, &rp, &cp));
    EXPECT_EQ(rp[0], 1);
    EXPECT_EQ(cp[0], 0);
}

TEST(MatMtxpKernel, FrobeniusNorm)
{
    EXPECT_EQ(Access::NormEuclid(Mtx()), 0.0);
    EXPECT_DOUBLE_EQ(Access::NormEuclid(MakeMtx(1, 1, {Cplx(3, 4)})), 5.0);
    EXPECT_DOUBLE_EQ(Access::NormEuclid(MakeMtx(2, 2, {Cplx(1, 1), 0, Cplx(0, -1), 1})), 2.0);
}

TEST(MatMtxpKernel, HermitianTranspose)
{
    const Mtx a = MakeMtx(2, 3, {Cplx(1, 1), 2, Cplx(0, 3), 4, Cplx(5, -5), 6});
    Mtx out;
    out.Create(3, 2, true);
    ASSERT_TRUE(Access::HermiteM(a, &out));
    EXPECT_EQ(MaxDiff(ToDense(out), Adjoint(ToDense(a))), 0.0);

    EXPECT_FALSE(Access::HermiteM(a, nullptr));
    // A destination of the wrong shape fails at the first element it lacks; earlier elements
    // stay written.
    Mtx small;
    small.Create(1, 2, true);
    EXPECT_FALSE(Access::HermiteM(a, &small));
    EXPECT_EQ(ToDense(small)(0, 0), Cplx(1, -1));
}

TEST(MatMtxpKernel, IdentityAndDiagonalHelpers)
{
    Mtx a = MakeMtx(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(Access::IdenticalM(&a));
    EXPECT_EQ(MaxDiff(ToDense(a), Identity(2)), 0.0);
    Mtx rect = MakeMtx(1, 2, {1, 2});
    EXPECT_FALSE(Access::IdenticalM(&rect));
    EXPECT_FALSE(Access::IdenticalM(nullptr));

    // out = a + c·I, also in place.
    Mtx b = MakeMtx(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(Access::DiagonalAddM(b, Cplx(0, 1), &b));
    EXPECT_EQ(MaxDiff(ToDense(b), ToDense(MakeMtx(2, 2, {Cplx(1, 1), 2, 3, Cplx(4, 1)}))), 0.0);
    Mtx wrong = MakeMtx(1, 2, {0, 0});
    EXPECT_FALSE(Access::DiagonalAddM(b, Cplx(1, 0), &wrong));
    EXPECT_FALSE(Access::DiagonalAddM(rect, Cplx(1, 0), &rect));

    // Column j of a scaled by d(j, j).
    const Mtx m = MakeMtx(2, 2, {1, 2, 3, 4});
    const Mtx d = MakeMtx(2, 2, {Cplx(0, 1), 99, 99, 2});
    Mtx out = MakeMtx(2, 2, {0, 0, 0, 0});
    ASSERT_TRUE(Access::DiagonalMulM(m, d, &out));
    EXPECT_EQ(MaxDiff(ToDense(out), ToDense(MakeMtx(2, 2, {Cplx(0, 1), 4, Cplx(0, 3), 8}))), 0.0);
    const Mtx dSmall = MakeMtx(1, 1, {1});
    EXPECT_FALSE(Access::DiagonalMulM(m, dSmall, &out));
    EXPECT_FALSE(Access::DiagonalMulM(m, d, nullptr));

    Mtx scaled = MakeMtx(2, 2, {0, 0, 0, 0});
    ASSERT_TRUE(Access::MulMS(m, Cplx(0, 2), &scaled));
    EXPECT_EQ(
        MaxDiff(ToDense(scaled), ToDense(MakeMtx(2, 2, {Cplx(0, 2), Cplx(0, 4), Cplx(0, 6), Cplx(0, 8)}))),
        0.0);
    EXPECT_FALSE(Access::MulMS(m, Cplx(1, 0), &wrong));
}

}  // namespace
}  // namespace mtxp_test
