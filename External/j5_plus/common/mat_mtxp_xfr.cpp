// Transfer-function matrices and their regularized inverses.

#include "common/mat_mtxp.h"
#include "common/mat_mtxp_private.h"

#include <algorithm>
#include <utility>

namespace j5_plus::common {

namespace {

// The helpers shared by the routines of this class.
using namespace mtxp;

// Relative size of the diagonal load of the H1 estimate: small enough not to bias lines with
// drive power, large enough that lines without any stay invertible.
double DiagonalLoad(double dLargestNorm)
{
    return (dLargestNorm * 0.001) * 0.001;
}

}  // namespace

bool CMatMtxp::LclGetXfrMatrixSimL(Mtx* pA, const Mtx& b, Mtx* pOut, Pivots* pRowPivots, Pivots* pColPivots,
                                   Mtx* pWork)
{
    if (pA == nullptr || pOut == nullptr || pWork == nullptr)
        return false;
    if (!LclCinvSim(pA, pRowPivots, pColPivots))
        return false;
    if (!pA->Multiply(b, pWork))
        return false;
    return pWork->Transpose(pOut);
}

bool CMatMtxp::LclGetIXfrMatrixSimL(Mtx* pA, const Mtx& b, Mtx* pOut, Pivots* pRowPivots, Pivots* pColPivots,
                                    Mtx* pW1, Mtx* pW2)
{
    if (pA == nullptr || pOut == nullptr || pW1 == nullptr || pW2 == nullptr)
        return false;
    if (!LclCinvSim(pA, pRowPivots, pColPivots))
        return false;
    if (!b.Transpose(pW1))
        return false;
    // Conjugated in place rather than through `Conjugate`, whose source and result must differ.
    MtxView w1(*pW1);
    for (uint64_t r = 0; r < mtxp::Rows(*pW1); ++r)
        for (uint64_t c = 0; c < mtxp::Cols(*pW1); ++c)
            w1.Set(r, c, std::conj(w1(r, c)));
    if (!pA->Multiply(*pW1, pW2))
        return false;
    return pW2->Transpose(pOut);
}

bool CMatMtxp::LclInvPenroseW2(const Mtx& h, const Mtx& w, const CDataCplxT<double>& mu, Mtx* pOut,
                               Pivots* pRowPivots, Pivots* pColPivots, Mtx* pT1, Mtx* pT2, Mtx* pT3)
{
    if (pOut == nullptr || pT1 == nullptr || pT2 == nullptr || pT3 == nullptr)
        return false;
    const uint64_t r = mtxp::Rows(h);
    const uint64_t c = mtxp::Cols(h);
    if (!HasShape(*pT1, c, r) || !HasShape(*pT3, c, r))
        return false;
    if (!LclHermiteM(h, pT1))
        return false;
    if (!LclDiagonalMulM(*pT1, w, pT3))
        return false;
    *pT1 = *pT3;
    if (!pT1->Multiply(h, pT2))
        return false;
    if (!LclDiagonalAddM(*pT2, mu, pT2))
        return false;
    if (!LclCinvSim(pT2, pRowPivots, pColPivots))
        return false;
    return pT2->Multiply(*pT1, pOut);
}

bool CMatMtxp::LclCalcXfrBody(ArrMtx* pOut, const ArrMtx& gxx, const ArrMtx& gxy, const ChannelBlock& blk,
                              CDataArrayBool* pSingularLines)
{
    if (pOut == nullptr)
        return false;
    const uint64_t m = blk.bBlock ? blk.nInputs : mtxp::Rows(gxy);
    const uint64_t p = blk.bBlock ? blk.nOutputs : mtxp::Cols(gxy);
    const uint64_t io = blk.bBlock ? blk.nInputOffset : 0;
    const uint64_t oo = blk.bBlock ? blk.nOutputOffset : 0;
    const uint64_t n = mtxp::Lines(gxy);
    if (m == 0 || p == 0)
        return false;
    // Shapes are settled before anything is written: a Gxx of the wrong order would otherwise
    // fail every product and come back as an all-zero "estimate" reported as success.
    if (blk.bBlock) {
        if (!Fits(io, m, mtxp::Rows(gxx)) || !Fits(io, m, mtxp::Cols(gxx)) || !Fits(io, m, mtxp::Rows(gxy)) ||
            !Fits(oo, p, mtxp::Cols(gxy)) || !Fits(oo, p, mtxp::Rows(*pOut)) ||
            !Fits(io, m, mtxp::Cols(*pOut)))
            return false;
    } else if (!HasShape(gxx, m, m) || !HasShape(*pOut, p, m)) {
        return false;
    }
    if (n == 0) {
        if (pSingularLines != nullptr)
            pSingularLines->SetSize(0, false, true);
        return true;
    }
    if (!mtxp::AllCoverLines(n, gxy, gxx, *pOut))
        return false;

    Mtx lineXy, lineXx, r, s, work;
    Pivots rowPivots, colPivots;
    if (!lineXy.Create(m, p, true) || !lineXx.Create(m, m, true) || !r.Create(m, m, true) ||
        !s.Create(p, m, true) || !work.Create(m, p, true))
        return false;
    rowPivots.SetSize(m, static_cast<long long>(0), true);
    colPivots.SetSize(m, static_cast<long long>(0), true);

    double dLargest = 0.0;
    if (!LclLargestLineNorm(gxx, n, blk.bBlock, m, m, io, io, &lineXx, &dLargest))
        return false;
    const CDataCplxT<double> eps(DiagonalLoad(dLargest), 0.0);

    if (pSingularLines != nullptr)
        pSingularLines->SetSize(n, false, true);
    for (uint64_t j = 0; j < n; ++j) {
        if (!mtxp::TakeLine(gxy, &lineXy, j, blk.bBlock, m, p, io, oo) ||
            !mtxp::TakeLine(gxx, &lineXx, j, blk.bBlock, m, m, io, io) || !LclDiagonalAddM(lineXx, eps, &r))
            return false;
        if (!LclGetXfrMatrixSimL(&r, lineXy, &s, &rowPivots, &colPivots, &work)) {
            // No estimate at this line: zeros keep the drive computed from it at zero, and the
            // flag tells the caller that the zeros are not a measurement.
            if (!HasShape(s, p, m) && !s.Create(p, m, true))
                return false;
            mtxp::SetZero(&s);
            if (pSingularLines != nullptr)
                (*pSingularLines)[j] = true;
        }
        if (!mtxp::PutLine(pOut, s, j, blk.bBlock, p, m, oo, io))
            return false;
    }
    return true;
}

bool CMatMtxp::CalcXfr(ArrMtx* pOut, const ArrMtx& gxx, const ArrMtx& gxy, CDataArrayBool* pSingularLines)
{
    return LclCalcXfrBody(pOut, gxx, gxy, ChannelBlock{}, pSingularLines);
}

bool CMatMtxp::CalcXfrForTorsion(ArrMtx* pOut, const ArrMtx& gxx, const ArrMtx& gxy, uint64_t nInputs,
                                 uint64_t nOutputs, uint64_t nInputOffset, uint64_t nOutputOffset,
                                 CDataArrayBool* pSingularLines)
{
    const ChannelBlock blk{true, nInputs, nOutputs, nInputOffset, nOutputOffset};
    return LclCalcXfrBody(pOut, gxx, gxy, blk, pSingularLines);
}

bool CMatMtxp::LclCalcIXfrBody(ArrMtx* pOut, const ArrMtx& h, double dLambda, const double* pLambdas,
                               const double* pWeights)
{
    if (pOut == nullptr || pWeights == nullptr)
        return false;
    const uint64_t r = mtxp::Rows(h);
    const uint64_t c = mtxp::Cols(h);
    const uint64_t n = mtxp::Lines(h);
    if (r == 0 || c == 0)
        return false;
    if (!HasShape(*pOut, c, r))
        return false;
    if (n == 0)
        return true;
    if (!mtxp::AllCoverLines(n, h, *pOut))
        return false;

    Mtx lineH, out, w, hh, t, a;
    Pivots rowPivots, colPivots;
    if (!lineH.Create(r, c, true) || !out.Create(c, r, true) || !w.Create(r, r, true) ||
        !hh.Create(c, r, true) || !t.Create(c, r, true) || !a.Create(c, c, true))
        return false;
    rowPivots.SetSize(c, static_cast<long long>(0), true);
    colPivots.SetSize(c, static_cast<long long>(0), true);
    if (!LclWeightMatrix(&w, pWeights))
        return false;

    double s = 0.0;
    if (!LclLargestLineNorm(h, n, false, r, c, 0, 0, &lineH, &s))
        return false;

    for (uint64_t j = 0; j < n; ++j) {
        const double dLam = pLambdas != nullptr ? pLambdas[j] : dLambda;
        const CDataCplxT<double> mu(((s * dLam) * s) * dLam, 0.0);
        if (!h.GetLine(&lineH, j))
            return false;
        if (!LclInvPenroseW2(lineH, w, mu, &out, &rowPivots, &colPivots, &hh, &a, &t))
            return false;
        if (!pOut->SetLine(out, j))
            return false;
    }
    return true;
}

bool CMatMtxp::CalcIXfr(ArrMtx* pOut, const ArrMtx& h, double dLambda, const double* pWeights)
{
    return LclCalcIXfrBody(pOut, h, dLambda, nullptr, pWeights);
}

bool CMatMtxp::CalcIXfrLinLam(ArrMtx* pOut, const ArrMtx& h, const double* pLambdas, const double* pWeights)
{
    if (pLambdas == nullptr)
        return false;
    return LclCalcIXfrBody(pOut, h, 0.0, pLambdas, pWeights);
}

bool CMatMtxp::CalcIXfr(ArrMtx* pOut, const ArrMtx& a, const ArrMtx& b, CDataArrayBool* pSingularLines)
{
    if (pOut == nullptr)
        return false;
    const uint64_t r = mtxp::Rows(b);
    const uint64_t c = mtxp::Cols(b);
    const uint64_t n = mtxp::Lines(b);
    if (r == 0 || c == 0 || n == 0)
        return false;
    if (!HasShape(a, c, c) || !mtxp::AllCoverLines(n, a, b))
        return false;

    ArrMtx y;
    Mtx lineA, lineB, p, res, bt, q;
    Pivots rowPivots, colPivots;
    if (!y.Create(true, r, c, n, 1) || !p.Create(c, c, true) || !res.Create(r, c, true) ||
        !bt.Create(c, r, true) || !q.Create(c, r, true))
        return false;
    rowPivots.SetSize(c, static_cast<long long>(0), true);
    colPivots.SetSize(c, static_cast<long long>(0), true);

    double s = 0.0;
    if (!LclLargestLineNorm(a, n, false, c, c, 0, 0, &lineA, &s))
        return false;
    const CDataCplxT<double> eps(DiagonalLoad(s), 0.0);

    CDataArrayBool singular;
    singular.SetSize(n, false, true);
    for (uint64_t j = 0; j < n; ++j) {
        if (!b.GetLine(&lineB, j) || !a.GetLine(&lineA, j) || !LclDiagonalAddM(lineA, eps, &p))
            return false;
        if (!LclGetIXfrMatrixSimL(&p, lineB, &res, &rowPivots, &colPivots, &bt, &q)) {
            if (!HasShape(res, r, c) && !res.Create(r, c, true))
                return false;
            mtxp::SetZero(&res);
            singular[j] = true;
        }
        if (!y.SetLine(res, j))
            return false;
    }
    *pOut = std::move(y);
    if (pSingularLines != nullptr)
        *pSingularLines = std::move(singular);
    return true;
}

bool CMatMtxp::CalcInverseMatrix(Mtx* pOut, const Mtx& h, double dLambda, const double* pWeights)
{
    if (pOut == nullptr || pWeights == nullptr)
        return false;
    const uint64_t r = mtxp::Rows(h);
    const uint64_t c = mtxp::Cols(h);
    if (r == 0 || c == 0)
        return false;
    Mtx w, a, hh, t;
    Pivots rowPivots, colPivots;
    if (!w.Create(r, r, true) || !a.Create(c, c, true) || !hh.Create(c, r, true) || !t.Create(c, r, true) ||
        !pOut->Create(c, r, true))
        return false;
    rowPivots.SetSize(c, static_cast<long long>(0), true);
    colPivots.SetSize(c, static_cast<long long>(0), true);
    if (!LclWeightMatrix(&w, pWeights))
        return false;
    const double s = LclGetNormEuclid(h);
    const CDataCplxT<double> mu(((s * dLambda) * s) * dLambda, 0.0);
    return LclInvPenroseW2(h, w, mu, pOut, &rowPivots, &colPivots, &hh, &a, &t);
}

}  // namespace j5_plus::common
