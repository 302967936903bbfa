// Gated averaging of cross-spectral matrices.

#include "mat_mtxp_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace mtxp_test {
namespace {

// What a line must look like after the call.
enum class Outcome {
    Unchanged,        // skipped by a gate, or not selected
    Averaged,         // alpha·new + beta·kept
    WeightedOnly,     // kept scaled by the output weights, not averaged
    WeightedAveraged  // alpha·new + beta·(weighted kept)
};
constexpr Outcome U = Outcome::Unchanged, A = Outcome::Averaged, W = Outcome::WeightedOnly,
                  WA = Outcome::WeightedAveraged;

const uint64_t kLines = 4;

Dense KeptXx(uint64_t)
{
    return ToDense(MakeMtx(2, 2, {4.0, 0.5, 0.5, 4.0}));
}
Dense KeptXy(uint64_t j)
{
    return ToDense(MakeMtx(2, 2, {1.0 + j, 2.0, 3.0, Cplx(0, 4)}));
}
Dense KeptYy(uint64_t)
{
    return ToDense(MakeMtx(2, 2, {5.0, Cplx(0, 1), Cplx(0, -1), 6.0}));
}

// Output weights per line (real parts used; the imaginary parts must be ignored).
Dense Weights(uint64_t j)
{
    return ToDense(MakeMtx(2, 1, {Cplx(4.0, 9.0), 0.25 + 0.25 * j}));
}

struct Ex3Case {
    const char* name;
    double alpha, beta, gateNew, gatePower, dominance, first, last;
    bool weights;
    std::vector<double> scale;  // size of the new estimates per line
    double newOffDiag;          // off-diagonal of the new Gxx (diagonal 2·scale)
    std::vector<bool> mask;     // empty: no mask
    std::vector<Outcome> want;
};

Dense NewXx(const Ex3Case& tc, uint64_t j)
{
    const double s = tc.scale[j];
    return ToDense(MakeMtx(2, 2, {2.0 * s, tc.newOffDiag * s, tc.newOffDiag * s, 2.0 * s}));
}
Dense NewXy(const Ex3Case& tc, uint64_t j)
{
    const double s = tc.scale[j];
    return ToDense(MakeMtx(2, 2, {0.5 * s, 1.0 * s, Cplx(0, s), 2.0 * s}));
}
Dense NewYy(uint64_t)
{
    return ToDense(MakeMtx(2, 2, {3.0, 0.0, 0.0, 3.0}));
}

// The expected line from the outcome, written out from the weighting rule: Gyy(i, k) scaled by
// √w_i·√w_k and Gxy(q, k) by √w_k for the input rows in band.
void ExpectLine(Outcome o, const Dense& got, Dense kept, const Dense& fresh, double alpha, double beta,
                const std::optional<Dense>& w, bool isYy, const std::vector<bool>& rowsWeighted,
                const std::string& what)
{
    if (o == W || o == WA) {
        for (uint64_t r = 0; r < kept.rows; ++r) {
            for (uint64_t c = 0; c < kept.cols; ++c) {
                if (isYy)
                    kept(r, c) *= std::sqrt((*w)(r, 0).real()) * std::sqrt((*w)(c, 0).real());
                else if (rowsWeighted[r])
                    kept(r, c) *= std::sqrt((*w)(c, 0).real());
            }
        }
    }
    Dense want = kept;
    if (o == A || o == WA)
        for (size_t i = 0; i < want.v.size(); ++i)
            want.v[i] = alpha * fresh.v[i] + beta * kept.v[i];
    // A few roundings (one square root, two products and a sum) relative to the values.
    double scale = 1.0;
    for (const Cplx& z : want.v)
        scale = std::max(scale, std::abs(z));
    EXPECT_LT(MaxDiff(got, want), 16.0 * kEps * scale) << what;
}

class MatMtxpEx3 : public ::testing::TestWithParam<Ex3Case> {};

TEST_P(MatMtxpEx3, GatesWeightsAndAverages)
{
    const Ex3Case& tc = GetParam();
    ArrMtx gxx = MakeArr(2, 2, kLines, KeptXx), gxy = MakeArr(2, 2, kLines, KeptXy),
           gyy = MakeArr(2, 2, kLines, KeptYy);
    const ArrMtx nxx = MakeArr(2, 2, kLines, [&](uint64_t j) { return NewXx(tc, j); });
    const ArrMtx nxy = MakeArr(2, 2, kLines, [&](uint64_t j) { return NewXy(tc, j); });
    const ArrMtx nyy = MakeArr(2, 2, kLines, NewYy);
    const ArrMtx weights = MakeArr(2, 1, kLines, Weights);
    const ArrMtx* pW = tc.weights ? &weights : nullptr;
    bool ok = false;
    if (tc.mask.empty()) {
        ok = CMatMtxp::UpdCrossEx3(&gxx, &gxy, &gyy, nxx, nxy, nyy, pW, tc.alpha, tc.beta, tc.gateNew,
                                   tc.gatePower, tc.dominance, tc.first, tc.last);
    } else {
        CDataArrayBool mask;
        mask.SetSize(tc.mask.size(), false, true);
        for (size_t i = 0; i < tc.mask.size(); ++i)
            mask[i] = tc.mask[i];
        ok = CMatMtxp::UpdCrossEx3Limit(&gxx, &gxy, &gyy, nxx, nxy, nyy, pW, mask, tc.alpha, tc.beta,
                                        tc.gateNew, tc.gatePower, tc.dominance, tc.first, tc.last);
    }
    ASSERT_TRUE(ok);
    for (uint64_t j = 0; j < kLines; ++j) {
        const std::optional<Dense> w = tc.weights ? std::optional<Dense>(Weights(j)) : std::nullopt;
        const std::string at = " at line " + std::to_string(j);
        ExpectLine(tc.want[j], Line(gxx, j), KeptXx(j), NewXx(tc, j), tc.alpha, tc.beta, w, false,
                   {false, false}, "Gxx" + at);
        ExpectLine(tc.want[j], Line(gxy, j), KeptXy(j), NewXy(tc, j), tc.alpha, tc.beta, w, false,
                   {true, true}, "Gxy" + at);
        ExpectLine(tc.want[j], Line(gyy, j), KeptYy(j), NewYy(j), tc.alpha, tc.beta, w, true, {}, "Gyy" + at);
    }
}

const std::vector<double> kEven{1.0, 1.0, 1.0, 1.0};

INSTANTIATE_TEST_SUITE_P(
    Cases, MatMtxpEx3,
    ::testing::Values(
        // alpha 1, beta 0, gates 0 and dominance 0 (an infinite bound): every line replaced.
        Ex3Case{"ReplaceAll", 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, false, kEven, 0.1, {}, {A, A, A, A}},
        Ex3Case{"Blend", 0.25, 0.75, 0.0, 0.0, 2.0, 0.0, 0.0, false, kEven, 0.1, {}, {A, A, A, A}},
        // gatePower 1 keeps only the lines whose new Gxx norm is the largest.
        Ex3Case{"PowerGate",
                0.5,
                0.5,
                0.0,
                1.0,
                0.0,
                0.0,
                0.0,
                false,
                {1.0, 3.0, 2.0, 3.0},
                0.1,
                {},
                {U, A, U, A}},
        // The new Gxy is far below gateNew times the kept one.
        Ex3Case{"SizeGate", 0.5, 0.5, 100.0, 0.0, 0.0, 0.0, 0.0, false, kEven, 0.1, {}, {U, U, U, U}},
        // |1.5| > 2/2: dominance fails; without weights the line comes back unchanged ...
        Ex3Case{"DominanceFails", 0.5, 0.5, 0.0, 0.0, 2.0, 0.0, 0.0, false, kEven, 1.5, {}, {U, U, U, U}},
        // ... and with weights weighted but not averaged.
        Ex3Case{
            "DominanceFailsWeighted", 0.5, 0.5, 0.0, 0.0, 2.0, 0.0, 0.0, true, kEven, 1.5, {}, {W, W, W, W}},
        Ex3Case{"Weighted", 0.5, 0.5, 0.0, 0.0, 2.0, 0.0, 0.0, true, kEven, 0.1, {}, {WA, WA, WA, WA}},
        Ex3Case{"FirstBelowHalf", 1.0, 0.0, 0.0, 0.0, 0.0, 0.3, 0.0, false, kEven, 0.1, {}, {U, A, A, A}},
        Ex3Case{"FirstRoundsUp", 1.0, 0.0, 0.0, 0.0, 0.0, 0.7, 2.4, false, kEven, 0.1, {}, {U, A, A, U}},
        Ex3Case{"LastBeyondEnd", 1.0, 0.0, 0.0, 0.0, 0.0, 2.0, 10.0, false, kEven, 0.1, {}, {U, U, A, A}},
        Ex3Case{"FirstAfterLast", 1.0, 0.0, 0.0, 0.0, 0.0, 5.0, 3.0, false, kEven, 0.1, {}, {U, U, U, U}},
        Ex3Case{"MaskNone",
                1.0,
                0.0,
                0.0,
                0.0,
                0.0,
                0.0,
                0.0,
                true,
                kEven,
                0.1,
                {false, false, false, false},
                {U, U, U, U}},
        Ex3Case{"MaskSome",
                0.5,
                0.5,
                0.0,
                0.0,
                0.0,
                0.0,
                0.0,
                true,
                kEven,
                0.1,
                {true, false, true, false},
                {WA, U, WA, U}},
        Ex3Case{"MaskSelectedButNotDominant",
                0.5,
                0.5,
                0.0,
                0.0,
                2.0,
                0.0,
                0.0,
                true,
                kEven,
                1.5,
                {true, false, true, false},
                {W, U, W, U}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs that do not fit are refused before any line changes: a mask that does not reach the
// last line processed (it used to be indexed past its end), weights of the wrong shape, new
// estimates of another shape, bounds that are not numbers, and kept matrices without lines.
TEST(MatMtxpEx3, RefusesInconsistentInputsUnchanged)
{
    ArrMtx gxx = MakeArr(2, 2, kLines, KeptXx), gxy = MakeArr(2, 2, kLines, KeptXy),
           gyy = MakeArr(2, 2, kLines, KeptYy);
    const ArrMtx nxx = MakeArr(2, 2, kLines, KeptXx), nxy = MakeArr(2, 2, kLines, KeptXy),
                 nyy = MakeArr(2, 2, kLines, KeptYy);
    CDataArrayBool shortMask;
    shortMask.SetSize(3, true, true);
    EXPECT_FALSE(
        CMatMtxp::UpdCrossEx2Limit(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, shortMask, 1, 0, 0, 0, 0));
    EXPECT_TRUE(
        CMatMtxp::UpdCrossEx3Limit(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, shortMask, 1, 0, 0, 0, 0, 0, 2));
    const ArrMtx wrongWeights = MakeArr(3, 1, kLines, [](uint64_t) { return Filled(3, 1, 1.0); });
    EXPECT_FALSE(CMatMtxp::UpdCrossEx2(&gxx, &gxy, &gyy, nxx, nxy, nyy, &wrongWeights, 1, 0, 0, 0, 0));
    const ArrMtx nxyWrong = MakeArr(2, 3, kLines, [](uint64_t) { return Filled(2, 3, 1.0); });
    EXPECT_FALSE(CMatMtxp::UpdCrossEx2(&gxx, &gxy, &gyy, nxx, nxyWrong, nyy, nullptr, 1, 0, 0, 0, 0));
    const ArrMtx nxxShort = MakeArr(2, 2, kLines - 1, KeptXx);
    EXPECT_FALSE(CMatMtxp::UpdCrossEx2(&gxx, &gxy, &gyy, nxxShort, nxy, nyy, nullptr, 1, 0, 0, 0, 0));
    EXPECT_FALSE(
        CMatMtxp::UpdCrossEx3(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, 1, 0, 0, 0, 0, std::nan(""), 0));
    EXPECT_FALSE(CMatMtxp::UpdCrossEx2(nullptr, &gxy, &gyy, nxx, nxy, nyy, nullptr, 1, 0, 0, 0, 0));
    for (uint64_t j = 0; j < kLines; ++j)
        EXPECT_EQ(MaxDiff(Line(gxy, j), KeptXy(j)), 0.0);
    ArrMtx empty;
    EXPECT_FALSE(CMatMtxp::UpdCrossEx2(&empty, &empty, &empty, empty, empty, empty, nullptr, 1, 0, 0, 0, 0));
}

// The weights scale the kept matrices themselves, so they act again on every call: after two
// calls that keep everything (alpha 0, beta 1) Gyy(k, k) carries w_k². The engines pass an
// error amplitude per line that is 1 where there is nothing to correct.
TEST(MatMtxpEx3, WeightsActOnKeptMatricesAtEveryCall)
{
    ArrMtx gxx = MakeArr(2, 2, kLines, KeptXx), gxy = MakeArr(2, 2, kLines, KeptXy),
           gyy = MakeArr(2, 2, kLines, KeptYy);
    const ArrMtx nxx = gxx, nxy = gxy, nyy = gyy;
    const ArrMtx weights = MakeArr(2, 1, kLines, Weights);
    for (int call = 0; call < 2; ++call)
        ASSERT_TRUE(
            CMatMtxp::UpdCrossEx2(&gxx, &gxy, &gyy, nxx, nxy, nyy, &weights, 0.0, 1.0, 0.0, 0.0, 0.0));
    for (uint64_t j = 0; j < kLines; ++j) {
        const double w1 = Weights(j)(1, 0).real();
        EXPECT_NEAR(Line(gyy, j)(0, 0).real(), 5.0 * 16.0, 16.0 * kEps * 80.0);
        EXPECT_NEAR(Line(gyy, j)(1, 1).real(), 6.0 * w1 * w1, 16.0 * kEps * 6.0);
        EXPECT_NEAR(Line(gxy, j)(0, 0).real(), (1.0 + j) * 4.0, 16.0 * kEps * 16.0);  // √4 per call
    }
}

// The block forms read and write blocks of the kept arrays and leave everything else alone;
// per block they equal the full forms.
TEST(MatMtxpEx3, TorsionBlocks)
{
    // Full arrays 3 × 3 (inputs × outputs); block: inputs 1..2, outputs 1..2.
    const Dense fill = Filled(3, 3, Cplx(9.0, 0.0));
    ArrMtx gxx = MakeArr(3, 3, kLines, [&](uint64_t) { return fill; });
    ArrMtx gxy = gxx, gyy = gxx;
    const Ex3Case tc{"", 0.5, 0.5, 0.0, 0.0, 2.0, 0.0, 0.0, true, kEven, 0.1, {}, {}};
    const ArrMtx nxx = MakeArr(2, 2, kLines, [&](uint64_t j) { return NewXx(tc, j); });
    const ArrMtx nxy = MakeArr(2, 2, kLines, [&](uint64_t j) { return NewXy(tc, j); });
    const ArrMtx nyy = MakeArr(2, 2, kLines, NewYy);
    const ArrMtx weights = MakeArr(2, 1, kLines, Weights);
    CDataArrayBool mask;
    mask.SetSize(kLines, true, true);
    mask[1] = false;
    ASSERT_TRUE(CMatMtxp::UpdCrossEx3LimitForTorsion(&gxx, &gxy, &gyy, nxx, nxy, nyy, &weights, mask, 0.5,
                                                     0.5, 0.0, 0.0, 2.0, 0.0, 0.0, 2, 2, 1, 1));
    ArrMtx bxx = MakeArr(2, 2, kLines, [&](uint64_t) { return Filled(2, 2, 9.0); });
    ArrMtx bxy = bxx, byy = bxx;
    ASSERT_TRUE(CMatMtxp::UpdCrossEx3Limit(&bxx, &bxy, &byy, nxx, nxy, nyy, &weights, mask, 0.5, 0.5, 0.0,
                                           0.0, 2.0, 0.0, 0.0));
    for (uint64_t j = 0; j < kLines; ++j) {
        const Dense fx = Line(gxx, j), fy = Line(gxy, j), fyy = Line(gyy, j);
        const Dense rx = Line(bxx, j), ry = Line(bxy, j), ryy = Line(byy, j);
        for (uint64_t r = 0; r < 3; ++r) {
            for (uint64_t c = 0; c < 3; ++c) {
                const bool in = r >= 1 && c >= 1;
                EXPECT_EQ(fx(r, c), in ? rx(r - 1, c - 1) : Cplx(9.0, 0.0));
                EXPECT_EQ(fy(r, c), in ? ry(r - 1, c - 1) : Cplx(9.0, 0.0));
                EXPECT_EQ(fyy(r, c), in ? ryy(r - 1, c - 1) : Cplx(9.0, 0.0));
            }
        }
    }
    EXPECT_FALSE(CMatMtxp::UpdCrossEx3ForTorsion(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, 0.5, 0.5, 0.0, 0.0,
                                                 2.0, 0.0, 0.0, 2, 2, 2, 1));
    EXPECT_FALSE(CMatMtxp::UpdCrossEx3ForTorsion(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, 0.5, 0.5, 0.0, 0.0,
                                                 2.0, 0.0, 0.0, 2, 2, UINT64_MAX, 1));
    EXPECT_TRUE(CMatMtxp::UpdCrossEx3ForTorsion(&gxx, &gxy, &gyy, nxx, nxy, nyy, nullptr, 0.5, 0.5, 0.0, 0.0,
                                                2.0, 0.0, 0.0, 2, 2, 1, 1));
}

// --- The four-pair form with coherence gate, bands and input conditioning ---

// Two uncorrelated inputs and one output: newGxx = diag(g1, g2) (with an optional off-diagonal
// c), newGxy = newGxx·Hᵀ, newGyy = the output power; H = (1, i). The coherent share of each
// input is then (|h_j|²g_j / Gyy)², 0.25 for equal inputs.
struct Ex6Case {
    const char* name;
    std::vector<double> g1, g2;  // per line
    double offDiag;
    double band1Last;  // input 1's band is [0, band1Last]; input 0's covers every line
    bool weights;
    double coherenceMin;
    std::vector<Outcome> want;
};

Dense Ex6NewXx(const Ex6Case& tc, uint64_t j)
{
    return ToDense(MakeMtx(2, 2, {tc.g1[j], tc.offDiag, tc.offDiag, tc.g2[j]}));
}
Dense Ex6NewXy(const Ex6Case& tc, uint64_t j)
{
    return ToDense(MakeMtx(2, 1, {tc.g1[j] + tc.offDiag * Cplx(0, 1), tc.offDiag + tc.g2[j] * Cplx(0, 1)}));
}
Dense Ex6NewYy(const Ex6Case& tc, uint64_t j)
{
    return Filled(1, 1, tc.g1[j] + tc.g2[j]);
}
Dense Ex6NewXz(uint64_t)
{
    return ToDense(MakeMtx(2, 1, {Cplx(1, 1), 2.0}));
}
Dense Ex6KeptXx(uint64_t)
{
    return ToDense(MakeMtx(2, 2, {3.0, 0.0, 0.0, 3.0}));
}
Dense Ex6KeptXy(uint64_t j)
{
    return ToDense(MakeMtx(2, 1, {1.0 + j, Cplx(0, 2)}));
}
Dense Ex6KeptYy(uint64_t)
{
    return Filled(1, 1, 7.0);
}
Dense Ex6KeptXz(uint64_t)
{
    return ToDense(MakeMtx(2, 1, {5.0, 5.0}));
}
Dense Ex6Weights(uint64_t)
{
    return Filled(1, 1, 4.0);
}

class MatMtxpEx6 : public ::testing::TestWithParam<Ex6Case> {};

TEST_P(MatMtxpEx6, GatesBandsAndConditioning)
{
    const Ex6Case& tc = GetParam();
    const double alpha = 0.5, beta = 0.5, dominance = 1.41;
    ArrMtx gxx = MakeArr(2, 2, kLines, Ex6KeptXx), gxy = MakeArr(2, 1, kLines, Ex6KeptXy);
    ArrMtx gyy = MakeArr(1, 1, kLines, Ex6KeptYy), gxz = MakeArr(2, 1, kLines, Ex6KeptXz);
    const ArrMtx nxx = MakeArr(2, 2, kLines, [&](uint64_t j) { return Ex6NewXx(tc, j); });
    const ArrMtx nxy = MakeArr(2, 1, kLines, [&](uint64_t j) { return Ex6NewXy(tc, j); });
    const ArrMtx nyy = MakeArr(1, 1, kLines, [&](uint64_t j) { return Ex6NewYy(tc, j); });
    const ArrMtx nxz = MakeArr(2, 1, kLines, Ex6NewXz);
    const ArrMtx weights = MakeArr(1, 1, kLines, Ex6Weights);
    const double bandFirst[] = {0.0, 0.0};
    const double bandLast[] = {100.0, tc.band1Last};
    ASSERT_TRUE(CMatMtxp::UpdCrossEx6(&gxx, &gxy, &gyy, &gxz, nxx, nxy, nyy, nxz,
                                      tc.weights ? &weights : nullptr, alpha, beta, 0.0, 0.0, dominance,
                                      bandFirst, bandLast, tc.coherenceMin));
    for (uint64_t j = 0; j < kLines; ++j) {
        const std::optional<Dense> w = tc.weights ? std::optional<Dense>(Ex6Weights(j)) : std::nullopt;
        const std::vector<bool> inBand{true, static_cast<double>(j) <= tc.band1Last};
        const std::string at = " at line " + std::to_string(j);
        ExpectLine(tc.want[j], Line(gxx, j), Ex6KeptXx(j), Ex6NewXx(tc, j), alpha, beta, w, false,
                   {false, false}, "Gxx" + at);
        ExpectLine(tc.want[j], Line(gxy, j), Ex6KeptXy(j), Ex6NewXy(tc, j), alpha, beta, w, false, inBand,
                   "Gxy" + at);
        ExpectLine(tc.want[j], Line(gyy, j), Ex6KeptYy(j), Ex6NewYy(tc, j), alpha, beta, w, true, {},
                   "Gyy" + at);
        // Gxz is averaged with the others but never weighted.
        const Outcome oXz = (tc.want[j] == A || tc.want[j] == WA) ? A : U;
        ExpectLine(oXz, Line(gxz, j), Ex6KeptXz(j), Ex6NewXz(j), alpha, beta, std::nullopt, false, {},
                   "Gxz" + at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatMtxpEx6,
    ::testing::Values(
        Ex6Case{"Averages", {1, 2, 3, 4}, {1, 2, 3, 4}, 0.0, 100.0, false, 0.2, {A, A, A, A}},
        Ex6Case{"AveragesWeighted", {1, 2, 3, 4}, {1, 2, 3, 4}, 0.0, 100.0, true, 0.2, {WA, WA, WA, WA}},
        // Each input carries a coherent share of 0.25: a minimum of 0.3 is never reached.
        Ex6Case{"CoherenceGate", {1, 2, 3, 4}, {1, 2, 3, 4}, 0.0, 100.0, true, 0.3, {U, U, U, U}},
        // Lines 2 and 3 lie outside input 1's band: no averaging, and its Gxy row stays unweighted.
        Ex6Case{"OutsideBand", {1, 2, 3, 4}, {1, 2, 3, 4}, 0.0, 1.0, false, 0.2, {A, A, U, U}},
        Ex6Case{"OutsideBandWeighted", {1, 2, 3, 4}, {1, 2, 3, 4}, 0.0, 1.0, true, 0.2, {WA, WA, W, W}},
        // A silent input makes the new Gxx singular: the line is skipped before any weighting.
        Ex6Case{"SilentInput", {1, 1, 1, 1}, {1, 0, 1, 1}, 0.0, 100.0, true, 0.0, {WA, U, WA, WA}},
        // Input powers 1e6 apart at line 2: no averaging there.
        Ex6Case{"PowerRatio", {1, 1, 1e3, 1}, {1, 1, 1e-3, 1}, 0.0, 100.0, false, 0.0, {A, A, U, A}},
        // Correlated inputs: √(g1·g2)/|c| = 2/1.5 < 1.41 fails the conditioning test.
        Ex6Case{"CorrelatedInputs", {2, 2, 2, 2}, {2, 2, 2, 2}, 1.5, 100.0, false, 0.0, {U, U, U, U}}),
    [](const auto& info) { return std::string(info.param.name); });

// One input and one output with coherenceMin = 1: the coherent share is the square of an
// ordinary coherence, at most 1, so no line ever changes.
TEST(MatMtxpEx6, CoherenceMinOneNeverUpdates)
{
    ArrMtx gxx = MakeArr(1, 1, 2, [](uint64_t) { return Filled(1, 1, 3.0); });
    ArrMtx gxy = gxx, gyy = gxx, gxz = gxx;
    const ArrMtx n = MakeArr(1, 1, 2, [](uint64_t) { return Filled(1, 1, 1.0); });
    const double band[] = {0.0}, bandLast[] = {10.0};
    ASSERT_TRUE(CMatMtxp::UpdCrossEx6(&gxx, &gxy, &gyy, &gxz, n, n, n, n, nullptr, 1.0, 0.0, 0.0, 0.0, 0.0,
                                      band, bandLast, 1.0));
    EXPECT_EQ(Line(gxy, 0)(0, 0), Cplx(3.0, 0.0));
    ASSERT_TRUE(CMatMtxp::UpdCrossEx6(&gxx, &gxy, &gyy, &gxz, n, n, n, n, nullptr, 1.0, 0.0, 0.0, 0.0, 0.0,
                                      band, bandLast, 0.99));
    EXPECT_EQ(Line(gxy, 0)(0, 0), Cplx(1.0, 0.0));
    EXPECT_FALSE(CMatMtxp::UpdCrossEx6(&gxx, &gxy, &gyy, &gxz, n, n, n, n, nullptr, 1.0, 0.0, 0.0, 0.0, 0.0,
                                       nullptr, bandLast, 0.0));
    const ArrMtx wide = MakeArr(1, 2, 2, [](uint64_t) { return Filled(1, 2, 1.0); });
    EXPECT_FALSE(CMatMtxp::UpdCrossEx6(&gxx, &gxy, &gyy, &gxz, n, n, n, wide, nullptr, 1.0, 0.0, 0.0, 0.0,
                                       0.0, band, bandLast, 0.0));
}

}  // namespace
}  // namespace mtxp_test
