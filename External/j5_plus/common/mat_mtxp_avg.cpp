// Gated averaging of cross-spectral matrices.

#include "common/mat_mtxp.h"
#include "common/mat_mtxp_private.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace j5_plus::common {

namespace {

// The helpers shared by the routines of this class.
using namespace mtxp;

// The pair power ratio beyond which two inputs count as too unequal to separate.
constexpr double kMaxInputPowerRatio = 100000.0;

// The line range of the averaging forms from its double arguments: a first of 0 or below is line
// 0, a positive one rounds to the nearest line but at least 1; a last of 0 or below is the last
// line, a positive one rounds and is capped there. False for a NaN bound.
bool LineRange(double dFirst, double dLast, uint64_t n, uint64_t* pFirst, uint64_t* pLast)
{
    if (std::isnan(dFirst) || std::isnan(dLast) || n == 0)
        return false;
    // Beyond every line as a double: taken as "no line" without converting an out-of-range value.
    const double dBeyond = static_cast<double>(n);
    if (dFirst <= 0.0) {
        *pFirst = 0;
    } else {
        const double d = std::floor(dFirst + 0.5);
        *pFirst = d >= dBeyond ? n : std::max<uint64_t>(1, static_cast<uint64_t>(d));
    }
    if (dLast <= 0.0) {
        *pLast = n - 1;
    } else {
        const double d = std::floor(dLast + 0.5);
        *pLast = d >= dBeyond - 1.0 ? n - 1 : static_cast<uint64_t>(d);
    }
    return true;
}

// Row k and column k of gyy scaled by s_k (its diagonal thus by w_k), and column k of gxy by s_k
// in the input rows that pInputInBand selects (all rows when null); s_k = √(Re w_k).
void WeightOutputs(Mtx* pGyy, Mtx* pGxy, const Mtx& w, const bool* pInputInBand)
{
    MtxView yy(*pGyy), xy(*pGxy);
    ConstMtxView wv(w);
    const uint64_t p = mtxp::Rows(*pGyy);
    const uint64_t m = mtxp::Rows(*pGxy);
    for (uint64_t k = 0; k < p; ++k) {
        const double s = std::sqrt(wv(k, 0).real());
        for (uint64_t c = 0; c < p; ++c)
            yy.Set(k, c, yy(k, c) * s);
        for (uint64_t r = 0; r < p; ++r)
            yy.Set(r, k, yy(r, k) * s);
        for (uint64_t q = 0; q < m; ++q)
            if (pInputInBand == nullptr || pInputInBand[q])
                xy.Set(q, k, xy(q, k) * s);
    }
}

// kept = alpha·new + beta·kept, element by element.
void Blend(Mtx* pKept, const Mtx& fresh, const Cplx& alpha, const Cplx& beta)
{
    MtxView k(*pKept);
    ConstMtxView f(fresh);
    for (uint64_t r = 0; r < mtxp::Rows(*pKept); ++r)
        for (uint64_t c = 0; c < mtxp::Cols(*pKept); ++c)
            k.Set(r, c, alpha * f(r, c) + beta * k(r, c));
}

// The new input matrix is diagonally dominant enough: no off-diagonal magnitude above its row's
// diagonal magnitude / dDominance (a dominance of 0 makes the bound infinite).
bool DominanceHolds(const Mtx& gxx, double dDominance)
{
    ConstMtxView v(gxx);
    const uint64_t m = mtxp::Rows(gxx);
    for (uint64_t q = 0; q < m; ++q) {
        const double dBound = std::abs(v(q, q)) / dDominance;
        for (uint64_t r = 0; r < m; ++r)
            if (r != q && std::abs(v(q, r)) > dBound)
                return false;
    }
    return true;
}

// Inputs that can be told apart at this line: every input inside its band, pair powers within
// kMaxInputPowerRatio, and pair coherence |Gqr|²/(Gqq·Grr) at most 1/dDominance².
bool InputsConditioned(const Mtx& gxx, double dDominance, const bool* pInputInBand)
{
    ConstMtxView v(gxx);
    const uint64_t m = mtxp::Rows(gxx);
    for (uint64_t q = 0; q < m; ++q) {
        if (!pInputInBand[q])
            return false;
        const double a = v(q, q).real();
        for (uint64_t r = 0; r < m; ++r) {
            if (r == q)
                continue;
            const double b = v(r, r).real();
            if (!(a > 0.0) || !(b > 0.0))
                return false;
            if (!(std::max(a / b, b / a) <= kMaxInputPowerRatio))
                return false;
            const double dMag = std::abs(v(q, r));
            if (dMag != 0.0 && !(std::sqrt(a * b) / dMag >= dDominance))
                return false;
        }
    }
    return true;
}

// The weights column of line j: all 1 without weights, otherwise the real parts of line j.
bool TakeWeights(const ArrMtx* pWeights, Mtx* pW, uint64_t j)
{
    if (pWeights == nullptr) {
        MtxView w(*pW);
        for (uint64_t k = 0; k < mtxp::Rows(*pW); ++k)
            w.Set(k, 0, Cplx(1.0, 0.0));
        return true;
    }
    return pWeights->GetLineReal(pW, j);
}

}  // namespace

bool CMatMtxp::LclUpdCrossEx3Body(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                                  const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights,
                                  const CDataArrayBool* pMask, double dAlpha, double dBeta, double dGateNew,
                                  double dGatePower, double dDominance, double dFirst, double dLast,
                                  const ChannelBlock& blk)
{
    if (pGxx == nullptr || pGxy == nullptr || pGyy == nullptr)
        return false;
    const ChannelBlock b = blk.For(*pGxy);
    const uint64_t m = b.nInputs, p = b.nOutputs, io = b.nInputOffset, oo = b.nOutputOffset;
    const uint64_t n = mtxp::Lines(*pGxy);
    // Every shape is settled before the first line is touched, so a mismatch can neither read
    // outside a matrix nor leave the kept matrices half updated.
    if (m == 0 || p == 0 || !b.FitsCross(*pGxx, *pGxy, *pGyy))
        return false;
    if (!HasShape(newGxx, m, m) || !HasShape(newGxy, m, p) || !HasShape(newGyy, p, p))
        return false;
    if (pWeights != nullptr && (mtxp::Rows(*pWeights) != p || mtxp::Cols(*pWeights) == 0))
        return false;
    uint64_t nFirst = 0;
    uint64_t nLast = 0;
    if (!LineRange(dFirst, dLast, n, &nFirst, &nLast))
        return false;
    if (!mtxp::AllCoverLines(n, *pGxx, *pGxy, *pGyy, newGxx, newGxy, newGyy) ||
        (pWeights != nullptr && !CoversLines(*pWeights, n)))
        return false;
    // The mask is indexed by line number: it must reach the last line processed.
    if (pMask != nullptr && nFirst <= nLast && pMask->GetNum() <= nLast)
        return false;

    Mtx xx, xy, yy, nxx, nxy, nyy, w;
    if (!xx.Create(m, m, true) || !xy.Create(m, p, true) || !yy.Create(p, p, true) ||
        !nxx.Create(m, m, true) || !nxy.Create(m, p, true) || !nyy.Create(p, p, true) ||
        !w.Create(p, 1, true))
        return false;

    double dLargest = 0.0;
    if (!LclLargestLineNorm(newGxx, n, false, m, m, 0, 0, &nxx, &dLargest))
        return false;
    const Cplx alpha(dAlpha, 0.0);
    const Cplx beta(dBeta, 0.0);

    if (nFirst > nLast)
        return true;
    for (uint64_t j = nFirst; j <= nLast; ++j) {
        if (!mtxp::TakeLine(*pGxx, &xx, j, blk.bBlock, m, m, io, io) ||
            !mtxp::TakeLine(*pGxy, &xy, j, blk.bBlock, m, p, io, oo) ||
            !mtxp::TakeLine(*pGyy, &yy, j, blk.bBlock, p, p, oo, oo) || !newGxx.GetLine(&nxx, j) ||
            !newGxy.GetLine(&nxy, j) || !newGyy.GetLine(&nyy, j) || !TakeWeights(pWeights, &w, j))
            return false;
        // Too little input power at this line, or a new estimate far below the kept one.
        if (dLargest * dGatePower > LclGetNormEuclid(nxx))
            continue;
        if (LclGetNormEuclid(nxy) < dGateNew * LclGetNormEuclid(xy))
            continue;
        const bool bSelected = pMask == nullptr || (*pMask)[j];
        if (bSelected)
            WeightOutputs(&yy, &xy, w, nullptr);
        if (DominanceHolds(nxx, dDominance) && bSelected) {
            Blend(&xx, nxx, alpha, beta);
            Blend(&xy, nxy, alpha, beta);
            Blend(&yy, nyy, alpha, beta);
        }
        if (!mtxp::PutLine(pGxx, xx, j, blk.bBlock, m, m, io, io) ||
            !mtxp::PutLine(pGxy, xy, j, blk.bBlock, m, p, io, oo) ||
            !mtxp::PutLine(pGyy, yy, j, blk.bBlock, p, p, oo, oo))
            return false;
    }
    return true;
}

bool CMatMtxp::UpdCrossEx3(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                           const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights, double dAlpha,
                           double dBeta, double dGateNew, double dGatePower, double dDominance, double dFirst,
                           double dLast)
{
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, nullptr, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, dFirst, dLast, ChannelBlock{});
}

bool CMatMtxp::UpdCrossEx2(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                           const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights, double dAlpha,
                           double dBeta, double dGateNew, double dGatePower, double dDominance)
{
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, nullptr, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, 0.0, 0.0, ChannelBlock{});
}

bool CMatMtxp::UpdCrossEx3Limit(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                                const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights,
                                const CDataArrayBool& mask, double dAlpha, double dBeta, double dGateNew,
                                double dGatePower, double dDominance, double dFirst, double dLast)
{
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, &mask, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, dFirst, dLast, ChannelBlock{});
}

bool CMatMtxp::UpdCrossEx2Limit(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                                const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights,
                                const CDataArrayBool& mask, double dAlpha, double dBeta, double dGateNew,
                                double dGatePower, double dDominance)
{
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, &mask, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, 0.0, 0.0, ChannelBlock{});
}

bool CMatMtxp::UpdCrossEx3ForTorsion(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                                     const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights,
                                     double dAlpha, double dBeta, double dGateNew, double dGatePower,
                                     double dDominance, double dFirst, double dLast, uint64_t nInputs,
                                     uint64_t nOutputs, uint64_t nInputOffset, uint64_t nOutputOffset)
{
    const ChannelBlock blk{true, nInputs, nOutputs, nInputOffset, nOutputOffset};
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, nullptr, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, dFirst, dLast, blk);
}

bool CMatMtxp::UpdCrossEx3LimitForTorsion(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, const ArrMtx& newGxx,
                                          const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx* pWeights,
                                          const CDataArrayBool& mask, double dAlpha, double dBeta,
                                          double dGateNew, double dGatePower, double dDominance,
                                          double dFirst, double dLast, uint64_t nInputs, uint64_t nOutputs,
                                          uint64_t nInputOffset, uint64_t nOutputOffset)
{
    const ChannelBlock blk{true, nInputs, nOutputs, nInputOffset, nOutputOffset};
    return LclUpdCrossEx3Body(pGxx, pGxy, pGyy, newGxx, newGxy, newGyy, pWeights, &mask, dAlpha, dBeta,
                              dGateNew, dGatePower, dDominance, dFirst, dLast, blk);
}

bool CMatMtxp::UpdCrossEx6(ArrMtx* pGxx, ArrMtx* pGxy, ArrMtx* pGyy, ArrMtx* pGxz, const ArrMtx& newGxx,
                           const ArrMtx& newGxy, const ArrMtx& newGyy, const ArrMtx& newGxz,
                           const ArrMtx* pWeights, double dAlpha, double dBeta, double dGateNew,
                           double dGatePower, double dDominance, const double* pBandFirst,
                           const double* pBandLast, double dCoherenceMin)
{
    if (pGxx == nullptr || pGxy == nullptr || pGyy == nullptr || pGxz == nullptr || pBandFirst == nullptr ||
        pBandLast == nullptr)
        return false;
    const uint64_t m = mtxp::Rows(*pGxy);
    const uint64_t p = mtxp::Cols(*pGxy);
    const uint64_t z = mtxp::Cols(*pGxz);
    const uint64_t n = mtxp::Lines(*pGxy);
    if (m == 0 || p == 0 || z == 0)
        return false;
    if (!HasShape(*pGxx, m, m) || !HasShape(*pGyy, p, p) || !HasShape(*pGxz, m, z) ||
        !HasShape(newGxx, m, m) || !HasShape(newGxy, m, p) || !HasShape(newGyy, p, p) ||
        !HasShape(newGxz, m, z))
        return false;
    if (pWeights != nullptr && (mtxp::Rows(*pWeights) != p || mtxp::Cols(*pWeights) == 0))
        return false;
    if (n == 0)
        return true;
    if (!mtxp::AllCoverLines(n, *pGxx, *pGxy, *pGyy, *pGxz, newGxx, newGxy, newGyy, newGxz) ||
        (pWeights != nullptr && !CoversLines(*pWeights, n)))
        return false;

    Mtx xx, xy, yy, xz, nxx, nxy, nyy, nxz, w, a, work, h, pw, ratio, hc;
    Pivots rowPivots, colPivots;
    if (!xx.Create(m, m, true) || !xy.Create(m, p, true) || !yy.Create(p, p, true) ||
        !xz.Create(m, z, true) || !nxx.Create(m, m, true) || !nxy.Create(m, p, true) ||
        !nyy.Create(p, p, true) || !nxz.Create(m, z, true) || !w.Create(p, 1, true) ||
        !a.Create(m, m, true) || !work.Create(m, p, true) || !h.Create(p, m, true) ||
        !pw.Create(p, m, true) || !ratio.Create(p, m, true) || !hc.Create(p, m, true))
        return false;
    rowPivots.SetSize(m, static_cast<long long>(0), true);
    colPivots.SetSize(m, static_cast<long long>(0), true);

    double dLargest = 0.0;
    if (!LclLargestLineNorm(newGxx, n, false, m, m, 0, 0, &nxx, &dLargest))
        return false;
    const Cplx alpha(dAlpha, 0.0);
    const Cplx beta(dBeta, 0.0);

    // Whether the line in hand lies inside each input's band.
    std::unique_ptr<bool[]> pInBand = std::make_unique<bool[]>(m);
    for (uint64_t j = 0; j < n; ++j) {
        const double x = static_cast<double>(j);
        if (!pGxx->GetLine(&xx, j) || !pGxy->GetLine(&xy, j) || !pGyy->GetLine(&yy, j) ||
            !pGxz->GetLine(&xz, j) || !newGxx.GetLine(&nxx, j) || !newGxy.GetLine(&nxy, j) ||
            !newGyy.GetLine(&nyy, j) || !newGxz.GetLine(&nxz, j) || !TakeWeights(pWeights, &w, j))
            return false;
        if (dLargest * dGatePower > LclGetNormEuclid(nxx))
            continue;
        if (LclGetNormEuclid(nxy) < dGateNew * LclGetNormEuclid(xy))
            continue;
        // A singular new input matrix, or an output that no input explains, leaves the line as
        // it is.
        if (!LclCheckUpdateByCoh(nxx, nxy, nyy, &a, &work, &h, &pw, &ratio, &hc, &rowPivots, &colPivots,
                                 dCoherenceMin))
            continue;
        for (uint64_t q = 0; q < m; ++q)
            pInBand[q] = pBandFirst[q] <= x && x <= pBandLast[q];
        WeightOutputs(&yy, &xy, w, pInBand.get());
        if (InputsConditioned(nxx, dDominance, pInBand.get())) {
            Blend(&xx, nxx, alpha, beta);
            Blend(&xy, nxy, alpha, beta);
            Blend(&yy, nyy, alpha, beta);
            Blend(&xz, nxz, alpha, beta);
        }
        if (!pGxx->SetLine(xx, j) || !pGxy->SetLine(xy, j) || !pGyy->SetLine(yy, j) || !pGxz->SetLine(xz, j))
            return false;
    }
    return true;
}

}  // namespace j5_plus::common
