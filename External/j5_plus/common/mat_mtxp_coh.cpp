// Conditioned spectra and coherence.

#include "common/mat_mtxp.h"
#include "common/mat_mtxp_private.h"

#include <cmath>
#include <utility>

namespace j5_plus::common {

namespace {

// The helpers shared by the routines of this class.
using namespace mtxp;

bool IsSquare(const Mtx& m)
{
    return mtxp::Rows(m) == mtxp::Cols(m);
}

// Lower-triangular k with k·kᴴ = aᵀ, column by column. Element a(i, q) of row i is used for
// k(q, i): for a Hermitian a this is the Cholesky factor of conj(a), whose last diagonal element
// is the same real conditioned spectrum as that of a.
void Factor(MtxView& k, const ConstMtxView& a, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i) {
        Cplx d = a(i, i);
        for (uint64_t l = 0; l < i; ++l)
            d -= std::conj(k(i, l)) * k(i, l);
        const Cplx kii = std::sqrt(d);
        k.Set(i, i, kii);
        for (uint64_t q = 0; q < n; ++q) {
            if (q < i) {
                k.Set(q, i, Cplx(0.0, 0.0));
            } else if (q > i) {
                Cplx v = a(i, q);
                for (uint64_t l = 0; l < i; ++l)
                    v -= std::conj(k(i, l)) * k(q, l);
                k.Set(q, i, mtxp::Div(v, kii));
            }
        }
    }
}

// The value at (r, c) through the checked accessors: outside the matrix it is 0 and the
// container prints its index message.
Cplx CheckedAt(const Mtx& m, uint64_t r, uint64_t c)
{
    return {m.GetReal(r, c), m.GetImag(r, c)};
}

}  // namespace

bool CMatMtxp::LclGetMatrixK(Mtx* pK, const Mtx& a)
{
    if (pK == nullptr || !IsSquare(a))
        return false;
    const uint64_t n = mtxp::Rows(a);
    if (!HasShape(*pK, n, n))
        return false;
    MtxView k(*pK);
    Factor(k, ConstMtxView(a), n);
    return true;
}

bool CMatMtxp::LclMtxGetMatrixK(Mtx* pK, const Mtx& a)
{
    if (pK == nullptr || !IsSquare(*pK) || !IsSquare(a) || mtxp::Rows(a) != mtxp::Rows(*pK))
        return false;
    MtxView k(*pK);
    Factor(k, ConstMtxView(a), mtxp::Rows(a));
    return true;
}

bool CMatMtxp::LclRearrangeMatrix(Mtx* pOut, const Mtx& a, uint64_t nShift)
{
    if (pOut == nullptr || !IsSquare(a))
        return false;
    const uint64_t n = mtxp::Rows(a);
    if (!HasShape(*pOut, n, n) || nShift >= n)
        return false;
    ConstMtxView src(a);
    MtxView out(*pOut);
    for (uint64_t r = 0; r < n; ++r)
        for (uint64_t c = 0; c < n; ++c)
            out.Set(r, c, src((r + nShift) % n, (c + nShift) % n));
    return true;
}

bool CMatMtxp::LclMtxRearrangeMatrix(Mtx* pOut, const Mtx& a, uint64_t nShift)
{
    if (pOut == nullptr || !IsSquare(*pOut))
        return false;
    const uint64_t n = mtxp::Rows(*pOut);
    if (n == 0)
        return true;
    if (mtxp::Rows(a) < n || mtxp::Cols(a) < n)
        return false;
    const uint64_t shift = nShift % n;
    ConstMtxView src(a);
    MtxView out(*pOut);
    for (uint64_t r = 0; r < n; ++r)
        for (uint64_t c = 0; c < n; ++c)
            out.Set(r, c, src((r + shift) % n, (c + shift) % n));
    return true;
}

bool CMatMtxp::LclGetUniqueFromAuto_w(Mtx* pOut, const Mtx& s, Mtx* pWork, Mtx* pK)
{
    if (pOut == nullptr || pWork == nullptr || pK == nullptr || !IsSquare(s))
        return false;
    const uint64_t n = mtxp::Rows(s);
    if (mtxp::Rows(*pOut) != n || mtxp::Cols(*pOut) == 0 || !HasShape(*pWork, n, n) || !HasShape(*pK, n, n))
        return false;
    MtxView out(*pOut);
    for (uint64_t b = 0; b < n; ++b) {
        if (!LclRearrangeMatrix(pWork, s, b) || !LclGetMatrixK(pK, *pWork))
            return false;
        // With channel b moved to the front, the last position holds channel b − 1.
        out.Set((b + n - 1) % n, 0, ConstMtxView(*pK)(n - 1, n - 1));
    }
    return true;
}

bool CMatMtxp::LclMtxGetUniqueFromAuto_w(Mtx* pOut, const Mtx& s, Mtx* pWork, Mtx* pK)
{
    if (pOut == nullptr || pWork == nullptr || pK == nullptr)
        return false;
    if (!IsSquare(*pWork))
        return false;
    const uint64_t n = mtxp::Rows(*pWork);
    for (uint64_t b = 0; b < n; ++b) {
        if (!LclMtxRearrangeMatrix(pWork, s, b) || !LclMtxGetMatrixK(pK, *pWork))
            return false;
        const uint64_t row = (b + n - 1) % n;
        if (row >= mtxp::Rows(*pOut) || mtxp::Cols(*pOut) == 0)
            return false;
        MtxView(*pOut).Set(row, 0, ConstMtxView(*pK)(n - 1, n - 1));
    }
    return true;
}

bool CMatMtxp::LclGetPartialCoherence1_w(Mtx* pOut, const Mtx& gxx, const Mtx& gxy, const Mtx& gyy,
                                         const Mtx& h, Mtx* pUnique, Mtx* pWork, Mtx* pK)
{
    if (pOut == nullptr)
        return false;
    const uint64_t no = mtxp::Rows(*pOut);
    const uint64_t ni = mtxp::Cols(*pOut);
    if (!LclMtxGetUniqueFromAuto_w(pUnique, gxx, pWork, pK))
        return false;
    if (mtxp::Rows(*pUnique) < ni || mtxp::Cols(*pUnique) == 0 || mtxp::Rows(h) < no || mtxp::Cols(h) < ni ||
        mtxp::Rows(gyy) < no || mtxp::Cols(gyy) < no || mtxp::Rows(gxx) < ni || mtxp::Cols(gxx) < ni ||
        mtxp::Rows(gxy) < ni || mtxp::Cols(gxy) < no)
        return false;

    ConstMtxView unique(*pUnique), vh(h), vxx(gxx), vxy(gxy), vyy(gyy);
    MtxView out(*pOut);
    for (uint64_t i = 0; i < no; ++i) {
        for (uint64_t j = 0; j < ni; ++j) {
            double dSigma = 0.0;
            for (uint64_t q = 0; q < ni; ++q)
                if (q != j)
                    dSigma += std::norm(unique(q, 0) * vh(i, q));
            const double den = (vyy(i, i).real() - dSigma) * vxx(j, j).real();
            double v = 0.0;
            if (den != 0.0) {
                v = std::norm(vxy(j, i)) / den;
                // Clipped from above only: a negative value (noise) or NaN stays visible.
                if (v > 1.0)
                    v = 1.0;
            }
            out.Set(i, j, Cplx(v, 0.0));
        }
    }
    return true;
}

bool CMatMtxp::LclPartialCoherenceBody(CDataArrayMtxFloatT<double>* pOutReal, ArrMtx* pOutCplx,
                                       const ArrMtx& gxx, const ArrMtx& gxy, const ArrMtx& gyy,
                                       const ArrMtx& h, const ChannelBlock& blk)
{
    const uint64_t ni = blk.bBlock ? blk.nInputs : mtxp::Rows(gxy);
    const uint64_t no = blk.bBlock ? blk.nOutputs : mtxp::Cols(gxy);
    const uint64_t io = blk.bBlock ? blk.nInputOffset : 0;
    const uint64_t oo = blk.bBlock ? blk.nOutputOffset : 0;
    const uint64_t n = mtxp::Lines(gxy);
    if (ni == 0 || no == 0)
        return false;
    if (blk.bBlock) {
        if (!Fits(io, ni, mtxp::Rows(gxx)) || !Fits(io, ni, mtxp::Cols(gxx)) ||
            !Fits(io, ni, mtxp::Rows(gxy)) || !Fits(oo, no, mtxp::Cols(gxy)) ||
            !Fits(oo, no, mtxp::Rows(gyy)) || !Fits(oo, no, mtxp::Cols(gyy)) ||
            !Fits(oo, no, mtxp::Rows(h)) || !Fits(io, ni, mtxp::Cols(h)))
            return false;
    } else if (!HasShape(gxx, ni, ni) || !HasShape(gyy, no, no) || !HasShape(h, no, ni)) {
        return false;
    }
    if (pOutReal != nullptr) {
        // The result is stored value by value into the cells: every cell the block reaches must
        // exist and hold every line.
        if (blk.bBlock ? (!Fits(oo, no, mtxp::Rows(*pOutReal)) || !Fits(io, ni, mtxp::Cols(*pOutReal)))
                       : (mtxp::Rows(*pOutReal) != no || mtxp::Cols(*pOutReal) != ni))
            return false;
        if (n > 0 && mtxp::ShortestCell(*pOutReal) < n)
            return false;
    }
    if (n == 0)
        return true;
    if (!mtxp::AllCoverLines(n, gxy, gxx, gyy, h))
        return false;

    Mtx unique, work, k, lineXx, lineXy, lineYy, lineH, res;
    if (!unique.Create(ni, 1, true) || !work.Create(ni, ni, true) || !k.Create(ni, ni, true) ||
        !lineXx.Create(ni, ni, true) || !lineXy.Create(ni, no, true) || !lineYy.Create(no, no, true) ||
        !lineH.Create(no, ni, true) || !res.Create(no, ni, true))
        return false;

    for (uint64_t j = 0; j < n; ++j) {
        if (!mtxp::TakeLine(gxx, &lineXx, j, blk.bBlock, ni, ni, io, io) ||
            !mtxp::TakeLine(gxy, &lineXy, j, blk.bBlock, ni, no, io, oo) ||
            !mtxp::TakeLine(gyy, &lineYy, j, blk.bBlock, no, no, oo, oo) ||
            !mtxp::TakeLine(h, &lineH, j, blk.bBlock, no, ni, oo, io))
            return false;
        if (!LclGetPartialCoherence1_w(&res, lineXx, lineXy, lineYy, lineH, &unique, &work, &k))
            return false;
        if (pOutCplx != nullptr) {
            if (!pOutCplx->SetLine(res, j))
                return false;
            continue;
        }
        ConstMtxView v(res);
        for (uint64_t o = 0; o < no; ++o) {
            for (uint64_t i = 0; i < ni; ++i) {
                CDataArrayFloatT<double>* pCell = pOutReal->GetElmPtr(oo + o, io + i);
                if (pCell == nullptr)
                    return false;
                (*pCell)[j] = v(o, i).real();
            }
        }
    }
    return true;
}

bool CMatMtxp::GetPartialCoherence1(CDataArrayMtxFloatT<double>* pOut, const ArrMtx& gxx, const ArrMtx& gxy,
                                    const ArrMtx& gyy, const ArrMtx& h)
{
    if (pOut == nullptr)
        return false;
    return LclPartialCoherenceBody(pOut, nullptr, gxx, gxy, gyy, h, ChannelBlock{});
}

bool CMatMtxp::GetPartialCoherence1ForTorsion(CDataArrayMtxFloatT<double>* pOut, const ArrMtx& gxx,
                                              const ArrMtx& gxy, const ArrMtx& gyy, const ArrMtx& h,
                                              uint64_t nInputs, uint64_t nOutputs, uint64_t nInputOffset,
                                              uint64_t nOutputOffset)
{
    if (pOut == nullptr)
        return false;
    const ChannelBlock blk{true, nInputs, nOutputs, nInputOffset, nOutputOffset};
    return LclPartialCoherenceBody(pOut, nullptr, gxx, gxy, gyy, h, blk);
}

bool CMatMtxp::CalcPartCoh(ArrMtx* pOut, const ArrMtx& h, const ArrMtx& gxx, const ArrMtx& gxy,
                           const ArrMtx& gyy)
{
    if (pOut == nullptr)
        return false;
    const uint64_t ni = mtxp::Rows(gxy);
    const uint64_t no = mtxp::Cols(gxy);
    const uint64_t n = mtxp::Lines(gxy);
    if (ni == 0 || no == 0 || n == 0)
        return false;
    ArrMtx y;
    if (!y.Create(false, no, ni, n, 1))
        return false;
    if (!LclPartialCoherenceBody(nullptr, &y, gxx, gxy, gyy, h, ChannelBlock{}))
        return false;
    *pOut = std::move(y);
    return true;
}

void CMatMtxp::LclGetResdSdfMatrixL(const Mtx& gxx, const Mtx& gyy, Mtx* pH, Mtx* pP, Mtx* pR, Mtx* pHc,
                                    Mtx* pHt)
{
    if (pH == nullptr || pP == nullptr || pR == nullptr || pHc == nullptr || pHt == nullptr)
        return;
    const uint64_t no = mtxp::Rows(*pP);
    const uint64_t ni = mtxp::Cols(*pP);
    if (!pH->Transpose(pHt) || !pH->Conjugate(pHc))
        return;
    for (uint64_t i = 0; i < no; ++i) {
        for (uint64_t j = 0; j < ni; ++j) {
            Cplx sum(0.0, 0.0);
            for (uint64_t l = 0; l < ni; ++l)
                sum += CheckedAt(gxx, j, l) * CheckedAt(*pHt, l, i);
            const Cplx p = CheckedAt(*pHc, i, j) * sum;
            if (!pP->SetAt(i, j, CDataCplxT<double>(p)))
                continue;
            const Cplx g = CheckedAt(gyy, i, i);
            const Cplx g2 = g * g;
            const Cplx r = std::norm(g2) > 0.0 ? Cplx(std::norm(p), 0.0) / g2 : Cplx(0.0, 0.0);
            pR->SetAt(i, j, CDataCplxT<double>(r));
        }
    }
}

bool CMatMtxp::LclCheckUpdateByCoh(const Mtx& gxx, const Mtx& gxy, const Mtx& gyy, Mtx* pA, Mtx* pWork,
                                   Mtx* pH, Mtx* pP, Mtx* pR, Mtx* pHc, Pivots* pRowPivots,
                                   Pivots* pColPivots, double dThreshold)
{
    if (pA == nullptr || pWork == nullptr || pH == nullptr || pP == nullptr || pR == nullptr ||
        pHc == nullptr || pRowPivots == nullptr || pColPivots == nullptr)
        return false;
    *pA = gxx;
    if (!LclGetXfrMatrixSimL(pA, gxy, pH, pRowPivots, pColPivots, pWork))
        return false;
    LclGetResdSdfMatrixL(gxx, gyy, pH, pP, pR, pHc, pWork);
    ConstMtxView r(*pR);
    for (uint64_t i = 0; i < mtxp::Rows(*pR); ++i) {
        bool bExplained = false;
        for (uint64_t j = 0; j < mtxp::Cols(*pR) && !bExplained; ++j)
            bExplained = r(i, j).real() > dThreshold;
        if (!bExplained)
            return false;
    }
    return true;
}

}  // namespace j5_plus::common
