// Cross-spectral accumulation from frame spectra and its exponential update.

#include "common/mat_mtxp.h"
#include "common/mat_mtxp_private.h"

#include <cmath>

namespace j5_plus::common {

namespace {

// The helpers shared by the routines of this class.
using namespace mtxp;

// Line matrices of one call, created once and reused for every line.
struct FrameWork {
    Mtx xy, xx, yy, x, y;

    bool Create(uint64_t m, uint64_t p)
    {
        return xy.Create(m, p, true) && xx.Create(m, m, true) && yy.Create(p, p, true) &&
               x.Create(m, 1, true) && y.Create(p, 1, true);
    }
};

// dst(k, l) = alpha·conj(a_k)·b_l + beta·dst(k, l) over dst's shape; a and b are columns.
void BlendProducts(Mtx* pDst, const Mtx& a, const Mtx& b, const Cplx& alpha, const Cplx& beta)
{
    ConstMtxView va(a), vb(b);
    MtxView d(*pDst);
    for (uint64_t k = 0; k < mtxp::Rows(*pDst); ++k)
        for (uint64_t l = 0; l < mtxp::Cols(*pDst); ++l)
            d.Set(k, l, alpha * (std::conj(va(k, 0)) * vb(l, 0)) + beta * d(k, l));
}

// dst(k, l) += conj(a_k)·b_l: the product of one frame added to a running sum.
void AddProducts(Mtx* pDst, const Mtx& a, const Mtx& b)
{
    ConstMtxView va(a), vb(b);
    MtxView d(*pDst);
    for (uint64_t k = 0; k < mtxp::Rows(*pDst); ++k)
        for (uint64_t l = 0; l < mtxp::Cols(*pDst); ++l)
            d.Set(k, l, std::conj(va(k, 0)) * vb(l, 0) + d(k, l));
}

double ProductNorm(const Mtx& a, const Mtx& b, uint64_t m, uint64_t p)
{
    ConstMtxView va(a), vb(b);
    double dSum = 0.0;
    for (uint64_t k = 0; k < m; ++k)
        for (uint64_t l = 0; l < p; ++l)
            dSum += std::norm(std::conj(va(k, 0)) * vb(l, 0));
    return std::sqrt(dSum);
}

// Frame columns hold the block's inputs (x) and outputs (y) in their first column.
bool FramesFit(const ArrMtx& x, const ArrMtx& y, uint64_t m, uint64_t p, uint64_t io, uint64_t oo)
{
    return Fits(io, m, mtxp::Rows(x)) && Fits(oo, p, mtxp::Rows(y)) && mtxp::Cols(x) >= 1 &&
           mtxp::Cols(y) >= 1;
}

// x and y lines into the m × 1 and p × 1 work columns: the first m (p) rows of column 0.
bool TakeFrameLine(const ArrMtx& x, Mtx* pOut, uint64_t j, uint64_t nRows, uint64_t nRowOffset)
{
    return x.GetSubLine(pOut, j, nRows, 1, nRowOffset, 0);
}

}  // namespace

bool CMatMtxp::SumCross(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y)
{
    if (pGxx == nullptr || pGxy == nullptr || pGyy == nullptr)
        return false;
    const ChannelBlock whole = ChannelBlock{}.For(*pGxy);
    const uint64_t m = whole.nInputs, p = whole.nOutputs;
    const uint64_t n = mtxp::Lines(*pGxy);
    if (m == 0 || p == 0 || !whole.FitsCross(*pGxx, *pGxy, *pGyy) || !FramesFit(x, y, m, p, 0, 0))
        return false;
    if (n == 0)
        return true;
    if (!mtxp::AllCoverLines(n, *pGxx, *pGxy, *pGyy, x, y))
        return false;
    FrameWork w;
    if (!w.Create(m, p))
        return false;
    for (uint64_t j = 0; j < n; ++j) {
        if (!pGxy->GetLine(&w.xy, j) || !TakeFrameLine(x, &w.x, j, m, 0) || !TakeFrameLine(y, &w.y, j, p, 0))
            return false;
        AddProducts(&w.xy, w.x, w.y);
        if (!pGxy->SetLine(w.xy, j) || !pGxx->GetLine(&w.xx, j))
            return false;
        AddProducts(&w.xx, w.x, w.x);
        if (!pGxx->SetLine(w.xx, j) || !pGyy->GetLine(&w.yy, j))
            return false;
        AddProducts(&w.yy, w.y, w.y);
        if (!pGyy->SetLine(w.yy, j))
            return false;
    }
    return true;
}

bool CMatMtxp::LclSumCrossRange(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y,
                                uint64_t nFirst, uint64_t nLast, uint64_t nTargetShift)
{
    if (pGxx == nullptr || pGxy == nullptr || pGyy == nullptr)
        return false;
    const ChannelBlock whole = ChannelBlock{}.For(*pGxy);
    const uint64_t m = whole.nInputs, p = whole.nOutputs;
    const uint64_t n = mtxp::Lines(*pGxy);
    // Sums without enough lines for even one target line would make "n − 1" wrap and let every
    // range pass.
    if (n <= nTargetShift)
        return false;
    const uint64_t nUsable = n - nTargetShift;
    if (nFirst >= nUsable || nLast >= nUsable || nFirst > nLast)
        return false;
    if (m == 0 || p == 0 || !whole.FitsCross(*pGxx, *pGxy, *pGyy) || !FramesFit(x, y, m, p, 0, 0))
        return false;
    // The sums are added to in place, real and imaginary parts: a real-only sum would silently
    // drop the imaginary part of every cross product.
    if (!mtxp::IsComplex(*pGxx) || !mtxp::IsComplex(*pGxy) || !mtxp::IsComplex(*pGyy))
        return false;
    const uint64_t nTargetEnd = nLast + nTargetShift + 1;
    if (!mtxp::AllCoverLines(nTargetEnd, *pGxx, *pGxy, *pGyy) || !mtxp::AllCoverLines(nLast + 1, x, y))
        return false;
    FrameWork w;
    if (!w.Create(m, p))
        return false;
    for (uint64_t l = nFirst; l <= nLast; ++l) {
        const uint64_t t = l + nTargetShift;
        if (!TakeFrameLine(x, &w.x, l, m, 0) || !TakeFrameLine(y, &w.y, l, p, 0))
            return false;
        if (!pGxy->GetLine(&w.xy, t) || !pGxx->GetLine(&w.xx, t) || !pGyy->GetLine(&w.yy, t))
            return false;
        AddProducts(&w.xy, w.x, w.y);
        AddProducts(&w.xx, w.x, w.x);
        AddProducts(&w.yy, w.y, w.y);
        if (!pGxy->SetLine(w.xy, t) || !pGxx->SetLine(w.xx, t) || !pGyy->SetLine(w.yy, t))
            return false;
    }
    return true;
}

bool CMatMtxp::SumCrossEx(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y,
                          uint64_t nFirst, uint64_t nLast)
{
    return LclSumCrossRange(pGxx, pGxy, pGyy, x, y, nFirst, nLast, 0);
}

bool CMatMtxp::SumCrossEx2(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y,
                           uint64_t nFirst, uint64_t nLast)
{
    return LclSumCrossRange(pGxx, pGxy, pGyy, x, y, nFirst, nLast, 1);
}

bool CMatMtxp::LclUpdCrossBody(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y,
                               double dA, double dB, double dC, const ChannelBlock& blk)
{
    if (pGxx == nullptr || pGxy == nullptr || pGyy == nullptr)
        return false;
    const ChannelBlock b = blk.For(*pGxy);
    const uint64_t m = b.nInputs, p = b.nOutputs, io = b.nInputOffset, oo = b.nOutputOffset;
    const uint64_t n = mtxp::Lines(*pGxy);
    if (m == 0 || p == 0 || !b.FitsCross(*pGxx, *pGxy, *pGyy) || !FramesFit(x, y, m, p, io, oo))
        return false;
    if (n == 0)
        return true;
    if (!mtxp::AllCoverLines(n, *pGxx, *pGxy, *pGyy, x, y))
        return false;
    FrameWork w;
    if (!w.Create(m, p))
        return false;
    // The ½ matches the single-pair cross power: a frame product conj(X)·Y of one-sided
    // 0-to-peak spectra is twice the power of the line.
    const Cplx alpha(dA * 0.5, 0.0);
    const Cplx beta(dB, 0.0);
    for (uint64_t j = 0; j < n; ++j) {
        if (!mtxp::TakeLine(*pGxy, &w.xy, j, blk.bBlock, m, p, io, oo) || !TakeFrameLine(x, &w.x, j, m, io) ||
            !TakeFrameLine(y, &w.y, j, p, oo))
            return false;
        // Frames far weaker than what is already averaged are left out.
        if (ProductNorm(w.x, w.y, m, p) < dC * LclGetNormEuclid(w.xy))
            continue;
        BlendProducts(&w.xy, w.x, w.y, alpha, beta);
        if (!mtxp::PutLine(pGxy, w.xy, j, blk.bBlock, m, p, io, oo))
            return false;
        if (!mtxp::TakeLine(*pGxx, &w.xx, j, blk.bBlock, m, m, io, io))
            return false;
        BlendProducts(&w.xx, w.x, w.x, alpha, beta);
        if (!mtxp::PutLine(pGxx, w.xx, j, blk.bBlock, m, m, io, io))
            return false;
        if (!mtxp::TakeLine(*pGyy, &w.yy, j, blk.bBlock, p, p, oo, oo))
            return false;
        BlendProducts(&w.yy, w.y, w.y, alpha, beta);
        if (!mtxp::PutLine(pGyy, w.yy, j, blk.bBlock, p, p, oo, oo))
            return false;
    }
    return true;
}

bool CMatMtxp::UpdCross(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y, double dA,
                        double dB, double dC)
{
    return LclUpdCrossBody(pGxx, pGxy, pGyy, x, y, dA, dB, dC, ChannelBlock{});
}

bool CMatMtxp::UpdCrossForTorsion(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& x, const ArrMtx& y,
                                  double dA, double dB, double dC, uint64_t nInputs, uint64_t nOutputs,
                                  uint64_t nInputOffset, uint64_t nOutputOffset)
{
    const ChannelBlock blk{true, nInputs, nOutputs, nInputOffset, nOutputOffset};
    return LclUpdCrossBody(pGxx, pGxy, pGyy, x, y, dA, dB, dC, blk);
}

}  // namespace j5_plus::common
