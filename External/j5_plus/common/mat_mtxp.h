#pragma once

#include "common/data_array/data_array_bool.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_cplx/data_array_cplx_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "common/data_cplx/data_mtx_cplx_t_private.h"

#include <cstdint>

namespace j5_plus::common {

class CMatMtxpTestAccess;

// Multi-channel matrix algebra of the control engines: transfer-function matrices and their
// regularized inverses, conditioned spectra and coherence, and the accumulation and averaging
// of cross-spectral matrices.
//
// Every public routine works frequency line by frequency line: it takes the channel matrix of
// one line out of its array matrices, computes with small complex matrices and writes the
// result into the same line of an output array matrix that the caller has shaped. Orientation:
// element (k, l) of a cross-spectral matrix between signal sets a and b is conj(a_k)·b_l; Gxx is
// inputs × inputs, Gxy inputs × outputs, Gyy outputs × outputs; a transfer-function matrix H is
// outputs × inputs and its inverse inputs × outputs; frame spectra are channels × 1 columns.
//
// Static members only; no state is shared between calls, so calls on distinct data may run on
// different threads. A caller must not change the containers it passes while a call runs. The
// routines print nothing of their own (the containers print their diagnostic lines) and report
// failure through their bool result. Shapes, line counts and ranges are checked before anything
// is written, so an inconsistent call fails cleanly instead of reading or writing outside.
class CMatMtxp {
public:
    CMatMtxp() = default;
    CMatMtxp(const CMatMtxp&) = default;
    CMatMtxp(CMatMtxp&&) = default;
    // The class has no data: assignment has nothing to copy.
    CMatMtxp& operator=(const CMatMtxp&) { return *this; }
    CMatMtxp& operator=(CMatMtxp&&) { return *this; }
    ~CMatMtxp() = default;

    // --- Transfer functions and their inverses ---

    // H1 estimate per line with a small diagonal load: H = ((Gxx + εI)⁻¹·Gxy)ᵀ, ε = 1e-6 times
    // the largest Frobenius norm of Gxx over all lines. pOut must be outputs × inputs with at
    // least as many lines as gxy. A line whose loaded Gxx cannot be inverted is written as zeros
    // and the call still succeeds; pSingularLines, when given, is resized to the line count and
    // flags exactly those lines, so a caller can tell a zero estimate from a measured one.
    static bool CalcXfr(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& gxx,
                        const CDataArrayMtxCplxT<double>& gxy, CDataArrayBool* pSingularLines = nullptr);

    // `CalcXfr` on a channel block: the nInputs inputs from nInputOffset and the nOutputs outputs
    // from nOutputOffset; the outputs × inputs result goes to the block at (nOutputOffset,
    // nInputOffset) of pOut. ε comes from the Gxx blocks. Other elements of pOut are untouched.
    static bool CalcXfrForTorsion(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& gxx,
                                  const CDataArrayMtxCplxT<double>& gxy, uint64_t nInputs, uint64_t nOutputs,
                                  uint64_t nInputOffset, uint64_t nOutputOffset,
                                  CDataArrayBool* pSingularLines = nullptr);

    // Tikhonov-regularized weighted pseudo-inverse per line: (Hᴴ·W·H + μI)⁻¹·Hᴴ·W with
    // W = diag(pWeights) (one weight per output, rows(h) values) and μ = (dLambda·s)², s the
    // largest Frobenius norm of h over all lines. pOut must be inputs × outputs with at least as
    // many lines as h. False at the first line that cannot be inverted: earlier lines stay
    // written, later lines keep their old contents.
    static bool CalcIXfr(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& h,
                         double dLambda, const double* pWeights);

    // As the weighted `CalcIXfr` with one regularization factor per line (pLambdas: lines(h)
    // values); s is still the largest norm over all lines.
    static bool CalcIXfrLinLam(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& h,
                               const double* pLambdas, const double* pWeights);

    // Per line (a + εI)⁻¹·bᴴ, transposed (rows(b) × columns(b)), ε = 1e-6 times the largest norm
    // of a; pOut is replaced by the result. A singular line gives zeros (flagged in
    // pSingularLines when given). False for an empty b or an a line that is not square of b's
    // column count; pOut is then untouched.
    static bool CalcIXfr(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& a,
                         const CDataArrayMtxCplxT<double>& b, CDataArrayBool* pSingularLines = nullptr);

    // The weighted regularized inverse of one matrix; pOut becomes columns(h) × rows(h).
    static bool CalcInverseMatrix(CDataMtxCplxT<double>* pOut, const CDataMtxCplxT<double>& h, double dLambda,
                                  const double* pWeights);

    // --- Conditioned spectra and coherence ---

    // Partial coherence of every input with every output, the other inputs' contributions
    // removed. pOut must be outputs × inputs, every cell with at least as many values as gxy has
    // lines. A failure at line j leaves lines 0 … j−1 written.
    static bool GetPartialCoherence1(CDataArrayMtxFloatT<double>* pOut, const CDataArrayMtxCplxT<double>& gxx,
                                     const CDataArrayMtxCplxT<double>& gxy,
                                     const CDataArrayMtxCplxT<double>& gyy,
                                     const CDataArrayMtxCplxT<double>& h);

    // Block form: the nInputs inputs from nInputOffset against the nOutputs outputs from
    // nOutputOffset, written into the same rows and columns of pOut.
    static bool GetPartialCoherence1ForTorsion(CDataArrayMtxFloatT<double>* pOut,
                                               const CDataArrayMtxCplxT<double>& gxx,
                                               const CDataArrayMtxCplxT<double>& gxy,
                                               const CDataArrayMtxCplxT<double>& gyy,
                                               const CDataArrayMtxCplxT<double>& h, uint64_t nInputs,
                                               uint64_t nOutputs, uint64_t nInputOffset,
                                               uint64_t nOutputOffset);

    // The values of `GetPartialCoherence1` as a real-only complex array matrix that the call
    // creates; pOut is replaced only when every line succeeded. Note h comes first.
    static bool CalcPartCoh(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& h,
                            const CDataArrayMtxCplxT<double>& gxx, const CDataArrayMtxCplxT<double>& gxy,
                            const CDataArrayMtxCplxT<double>& gyy);

    // --- Accumulation of cross-spectral matrices from frame spectra ---
    // x is inputs × 1 and y outputs × 1 (frame spectra); the sizes come from gxy.

    // Adds conj(x_k)·y_l, conj(x_k)·x_l and conj(y_k)·y_l of one frame to every line.
    static bool SumCross(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                         CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                         const CDataArrayMtxCplxT<double>& y);

    // Adds frame lines nFirst … nLast to the same lines. The three sums must be complex.
    static bool SumCrossEx(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                           CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                           const CDataArrayMtxCplxT<double>& y, uint64_t nFirst, uint64_t nLast);

    // Adds frame line l to line l + 1 (frames one line shorter than the sums; line 0 of the sums
    // is never touched). Needs nFirst ≤ nLast < lines − 1.
    static bool SumCrossEx2(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                            CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                            const CDataArrayMtxCplxT<double>& y, uint64_t nFirst, uint64_t nLast);

    // Exponential update G = (dA/2)·(frame product) + dB·G of every line; a line is skipped when
    // the frame's Gxy product is smaller (Frobenius norm) than dC times the kept Gxy.
    static bool UpdCross(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                         CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                         const CDataArrayMtxCplxT<double>& y, double dA, double dB, double dC);

    // `UpdCross` on the channel block: the nInputs inputs from nInputOffset (rows of x) and the
    // nOutputs outputs from nOutputOffset (rows of y).
    static bool UpdCrossForTorsion(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                   CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                                   const CDataArrayMtxCplxT<double>& y, double dA, double dB, double dC,
                                   uint64_t nInputs, uint64_t nOutputs, uint64_t nInputOffset,
                                   uint64_t nOutputOffset);

    // --- Gated averaging of cross-spectral matrices ---
    // Kept matrices first (read and rewritten), then the new estimates of the same shapes, then
    // optional per-output weights (outputs × 1, real parts used, one value per line).
    // Per line: skipped (nothing written) when the new Gxx norm is below dGatePower times its
    // largest norm over all lines, or the new Gxy norm below dGateNew times the kept one;
    // otherwise the kept Gyy row and column k and Gxy column k are scaled by √w_k, and the line
    // becomes dAlpha·new + dBeta·kept when no off-diagonal magnitude of the new Gxx exceeds its
    // row's diagonal magnitude / dDominance. Lines dFirst … dLast (rounded; 0, 0 = all lines).

    static bool UpdCrossEx3(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                            CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                            const CDataArrayMtxCplxT<double>& newGxy,
                            const CDataArrayMtxCplxT<double>& newGyy,
                            const CDataArrayMtxCplxT<double>* pWeights, double dAlpha, double dBeta,
                            double dGateNew, double dGatePower, double dDominance, double dFirst,
                            double dLast);

    static bool UpdCrossEx2(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                            CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                            const CDataArrayMtxCplxT<double>& newGxy,
                            const CDataArrayMtxCplxT<double>& newGyy,
                            const CDataArrayMtxCplxT<double>* pWeights, double dAlpha, double dBeta,
                            double dGateNew, double dGatePower, double dDominance);

    // Only lines whose mask entry is true are weighted and averaged; the mask needs an entry for
    // every line processed (otherwise false before anything changes).
    static bool UpdCrossEx3Limit(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                 CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                                 const CDataArrayMtxCplxT<double>& newGxy,
                                 const CDataArrayMtxCplxT<double>& newGyy,
                                 const CDataArrayMtxCplxT<double>* pWeights, const CDataArrayBool& mask,
                                 double dAlpha, double dBeta, double dGateNew, double dGatePower,
                                 double dDominance, double dFirst, double dLast);

    static bool UpdCrossEx2Limit(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                 CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                                 const CDataArrayMtxCplxT<double>& newGxy,
                                 const CDataArrayMtxCplxT<double>& newGyy,
                                 const CDataArrayMtxCplxT<double>* pWeights, const CDataArrayBool& mask,
                                 double dAlpha, double dBeta, double dGateNew, double dGatePower,
                                 double dDominance);

    // Kept matrices as blocks of the full arrays (Gxx at (in, in), Gxy at (in, out), Gyy at
    // (out, out)); the new estimates and the weights are block-sized arrays.
    static bool
    UpdCrossEx3ForTorsion(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                          CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                          const CDataArrayMtxCplxT<double>& newGxy, const CDataArrayMtxCplxT<double>& newGyy,
                          const CDataArrayMtxCplxT<double>* pWeights, double dAlpha, double dBeta,
                          double dGateNew, double dGatePower, double dDominance, double dFirst, double dLast,
                          uint64_t nInputs, uint64_t nOutputs, uint64_t nInputOffset, uint64_t nOutputOffset);

    static bool UpdCrossEx3LimitForTorsion(
        CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy, CDataArrayMtxCplxT<double>* pGyy,
        const CDataArrayMtxCplxT<double>& newGxx, const CDataArrayMtxCplxT<double>& newGxy,
        const CDataArrayMtxCplxT<double>& newGyy, const CDataArrayMtxCplxT<double>* pWeights,
        const CDataArrayBool& mask, double dAlpha, double dBeta, double dGateNew, double dGatePower,
        double dDominance, double dFirst, double dLast, uint64_t nInputs, uint64_t nOutputs,
        uint64_t nInputOffset, uint64_t nOutputOffset);

    // Four pairs of matrices (the fourth, Gxz, is inputs × any count and averaged without a gate
    // of its own). After the power and size gates a line must pass a coherence gate (every output
    // explained above dCoherenceMin by some input of the new estimate); the Gxy weighting and the
    // averaging need the line inside every input's band [pBandFirst[q], pBandLast[q]] (line
    // numbers, one per input) and well-conditioned inputs (powers within 1e5 of each other, pair
    // coherence at most 1/dDominance²).
    static bool UpdCrossEx6(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                            CDataArrayMtxCplxT<double>* pGyy, CDataArrayMtxCplxT<double>* pGxz,
                            const CDataArrayMtxCplxT<double>& newGxx,
                            const CDataArrayMtxCplxT<double>& newGxy,
                            const CDataArrayMtxCplxT<double>& newGyy,
                            const CDataArrayMtxCplxT<double>& newGxz,
                            const CDataArrayMtxCplxT<double>* pWeights, double dAlpha, double dBeta,
                            double dGateNew, double dGatePower, double dDominance, const double* pBandFirst,
                            const double* pBandLast, double dCoherenceMin);

private:
    friend class CMatMtxpTestAccess;

    using Mtx = CDataMtxCplxT<double>;
    using Pivots = CDataArrayIntegerT<long long>;

    // Kernels on single matrices. Each reports only through its result.
    static bool LclCinvSim(Mtx* pA, Pivots* pRowPivots, Pivots* pColPivots);
    static double LclGetNormEuclid(const Mtx& a);
    static bool LclHermiteM(const Mtx& a, Mtx* pOut);
    static bool LclIdenticalM(Mtx* pA);
    static bool LclDiagonalAddM(const Mtx& a, const CDataCplxT<double>& c, Mtx* pOut);
    static bool LclDiagonalMulM(const Mtx& a, const Mtx& d, Mtx* pOut);
    static bool LclMulMS(const Mtx& a, const CDataCplxT<double>& s, Mtx* pOut);

    // Per-line steps of the transfer functions and inverses.
    static bool LclGetXfrMatrixSimL(Mtx* pA, const Mtx& b, Mtx* pOut, Pivots* pRowPivots, Pivots* pColPivots,
                                    Mtx* pWork);
    static bool LclGetIXfrMatrixSimL(Mtx* pA, const Mtx& b, Mtx* pOut, Pivots* pRowPivots, Pivots* pColPivots,
                                     Mtx* pW1, Mtx* pW2);
    static bool LclInvPenroseW2(const Mtx& h, const Mtx& w, const CDataCplxT<double>& mu, Mtx* pOut,
                                Pivots* pRowPivots, Pivots* pColPivots, Mtx* pT1, Mtx* pT2, Mtx* pT3);

    // Conditioned spectra and coherence of one line.
    static bool LclGetMatrixK(Mtx* pK, const Mtx& a);
    static bool LclMtxGetMatrixK(Mtx* pK, const Mtx& a);
    static bool LclRearrangeMatrix(Mtx* pOut, const Mtx& a, uint64_t nShift);
    static bool LclMtxRearrangeMatrix(Mtx* pOut, const Mtx& a, uint64_t nShift);
    static bool LclGetUniqueFromAuto_w(Mtx* pOut, const Mtx& s, Mtx* pWork, Mtx* pK);
    static bool LclMtxGetUniqueFromAuto_w(Mtx* pOut, const Mtx& s, Mtx* pWork, Mtx* pK);
    static bool LclGetPartialCoherence1_w(Mtx* pOut, const Mtx& gxx, const Mtx& gxy, const Mtx& gyy,
                                          const Mtx& h, Mtx* pUnique, Mtx* pWork, Mtx* pK);
    static void LclGetResdSdfMatrixL(const Mtx& gxx, const Mtx& gyy, Mtx* pH, Mtx* pP, Mtx* pR, Mtx* pHc,
                                     Mtx* pHt);
    static bool LclCheckUpdateByCoh(const Mtx& gxx, const Mtx& gxy, const Mtx& gyy, Mtx* pA, Mtx* pWork,
                                    Mtx* pH, Mtx* pP, Mtx* pR, Mtx* pHc, Pivots* pRowPivots,
                                    Pivots* pColPivots, double dThreshold);

    // Shared steps and bodies of the block and full-array forms.
    struct ChannelBlock;
    // The largest Frobenius norm over lines 0 … nLines − 1 of the nRows × nCols block at (r0, c0)
    // (the whole line when not bBlock). False when a line cannot be taken.
    static bool LclLargestLineNorm(const CDataArrayMtxCplxT<double>& a, uint64_t nLines, bool bBlock,
                                   uint64_t nRows, uint64_t nCols, uint64_t r0, uint64_t c0, Mtx* pWork,
                                   double* pNorm);
    // W = diag(pWeights[0 … rows − 1]) for a square pW.
    static bool LclWeightMatrix(Mtx* pW, const double* pWeights);
    static bool LclCalcXfrBody(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& gxx,
                               const CDataArrayMtxCplxT<double>& gxy, const ChannelBlock& blk,
                               CDataArrayBool* pSingularLines);
    static bool LclCalcIXfrBody(CDataArrayMtxCplxT<double>* pOut, const CDataArrayMtxCplxT<double>& h,
                                double dLambda, const double* pLambdas, const double* pWeights);
    // Exactly one of pOutReal (values stored into its cells) and pOutCplx (lines written whole).
    static bool LclPartialCoherenceBody(CDataArrayMtxFloatT<double>* pOutReal,
                                        CDataArrayMtxCplxT<double>* pOutCplx,
                                        const CDataArrayMtxCplxT<double>& gxx,
                                        const CDataArrayMtxCplxT<double>& gxy,
                                        const CDataArrayMtxCplxT<double>& gyy,
                                        const CDataArrayMtxCplxT<double>& h, const ChannelBlock& blk);
    static bool LclSumCrossRange(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                 CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                                 const CDataArrayMtxCplxT<double>& y, uint64_t nFirst, uint64_t nLast,
                                 uint64_t nTargetShift);
    static bool LclUpdCrossBody(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& x,
                                const CDataArrayMtxCplxT<double>& y, double dA, double dB, double dC,
                                const ChannelBlock& blk);
    static bool LclUpdCrossEx3Body(CDataArrayMtxCplxT<double>* pGxx, CDataArrayMtxCplxT<double>* pGxy,
                                   CDataArrayMtxCplxT<double>* pGyy, const CDataArrayMtxCplxT<double>& newGxx,
                                   const CDataArrayMtxCplxT<double>& newGxy,
                                   const CDataArrayMtxCplxT<double>& newGyy,
                                   const CDataArrayMtxCplxT<double>* pWeights, const CDataArrayBool* pMask,
                                   double dAlpha, double dBeta, double dGateNew, double dGatePower,
                                   double dDominance, double dFirst, double dLast, const ChannelBlock& blk);
};

}  // namespace j5_plus::common
