#include "common/mat_mtxp.h"

#include "common/mat_mtxp_private.h"

#include <cmath>
#include <cstddef>

namespace j5_plus::common {

namespace {

using mtxp::ConstMtxView;
using mtxp::Cplx;
using mtxp::MtxView;

// A pivot whose parts are both within the double-precision machine epsilon counts as zero.
// The test is absolute: callers scale their data or load the diagonal (`CalcXfr`).
constexpr double kPivotEpsilon = 2.220446049250313e-16;  // 2^-52

}  // namespace

CMatMtxp::ChannelBlock CMatMtxp::ChannelBlock::For(const CDataArrayMtxCplxT<double>& gxy) const
{
    return bBlock ? *this : ChannelBlock{false, mtxp::Rows(gxy), mtxp::Cols(gxy), 0, 0};
}

bool CMatMtxp::ChannelBlock::FitsCross(const CDataArrayMtxCplxT<double>& gxx,
                                       const CDataArrayMtxCplxT<double>& gxy,
                                       const CDataArrayMtxCplxT<double>& gyy) const
{
    using mtxp::Fits;
    const uint64_t m = nInputs, p = nOutputs, io = nInputOffset, oo = nOutputOffset;
    if (!bBlock)
        return mtxp::HasShape(gxx, m, m) && mtxp::HasShape(gxy, m, p) && mtxp::HasShape(gyy, p, p);
    return Fits(io, m, mtxp::Rows(gxx)) && Fits(io, m, mtxp::Cols(gxx)) && Fits(io, m, mtxp::Rows(gxy)) &&
           Fits(oo, p, mtxp::Cols(gxy)) && Fits(oo, p, mtxp::Rows(gyy)) && Fits(oo, p, mtxp::Cols(gyy));
}

void mtxp::SetZero(Mtx* pM)
{
    MtxView v(*pM);
    for (uint64_t r = 0; r < Rows(*pM); ++r)
        for (uint64_t c = 0; c < Cols(*pM); ++c)
            v.Set(r, c, Cplx(0.0, 0.0));
}

// Gauss-Jordan elimination in place with complete pivoting. Every interchange flips the sign of
// the moved row or column, and the final interchanges undo both the order and the signs.
bool CMatMtxp::LclCinvSim(Mtx* pA, Pivots* pRowPivots, Pivots* pColPivots)
{
    if (pA == nullptr || pRowPivots == nullptr || pColPivots == nullptr)
        return false;
    const uint64_t n = mtxp::Rows(*pA);
    if (mtxp::Cols(*pA) != n)
        return false;
    // Short pivot records are a caller error; refuse them instead of indexing past their end.
    if (pRowPivots->size() < n || pColPivots->size() < n)
        return false;

    MtxView a(*pA);
    Pivots& rp = *pRowPivots;
    Pivots& cp = *pColPivots;
    for (uint64_t i = 0; i < n; ++i) {
        rp[i] = static_cast<long long>(i);
        cp[i] = static_cast<long long>(i);
        Cplx p = a(i, i);
        double dWeight = std::norm(p);
        for (uint64_t j = i; j < n; ++j) {
            for (uint64_t k = i; k < n; ++k) {
                const Cplx v = a(k, j);
                if (std::norm(v) > dWeight) {
                    p = v;
                    dWeight = std::norm(v);
                    rp[i] = static_cast<long long>(k);
                    cp[i] = static_cast<long long>(j);
                }
            }
        }
        const uint64_t r = static_cast<uint64_t>(rp[i]);
        if (r > i) {
            for (uint64_t j = 0; j < n; ++j) {
                const Cplx t = a(i, j);
                a.Set(i, j, a(r, j));
                a.Set(r, j, -t);
            }
        }
        const uint64_t c = static_cast<uint64_t>(cp[i]);
        if (c > i) {
            for (uint64_t j = 0; j < n; ++j) {
                const Cplx t = a(j, i);
                a.Set(j, i, a(j, c));
                a.Set(j, c, -t);
            }
        }
        if (std::fabs(p.real()) <= kPivotEpsilon && std::fabs(p.imag()) <= kPivotEpsilon)
            return false;
        const Cplx negP = -p;
        for (uint64_t j = 0; j < n; ++j)
            if (j != i)
                a.Set(j, i, mtxp::Div(a(j, i), negP));
        for (uint64_t k = 0; k < n; ++k) {
            if (k == i)
                continue;
            const Cplx h = a(k, i);
            for (uint64_t l = 0; l < n; ++l)
                if (l != i)
                    a.Set(k, l, a(k, l) + h * a(i, l));
        }
        for (uint64_t l = 0; l < n; ++l)
            if (l != i)
                a.Set(i, l, mtxp::Div(a(i, l), p));
        a.Set(i, i, mtxp::Div(Cplx(1.0, 0.0), p));
    }

    // The last stage never interchanges, so the undoing starts one stage before it.
    for (uint64_t ii = (n > 0 ? n - 1 : 0); ii-- > 0;) {
        const uint64_t r = static_cast<uint64_t>(rp[ii]);
        if (r > ii) {
            for (uint64_t j = 0; j < n; ++j) {
                const Cplx t = a(j, ii);
                a.Set(j, ii, -a(j, r));
                a.Set(j, r, t);
            }
        }
        const uint64_t c = static_cast<uint64_t>(cp[ii]);
        if (c > ii) {
            for (uint64_t j = 0; j < n; ++j) {
                const Cplx t = a(ii, j);
                a.Set(ii, j, -a(c, j));
                a.Set(c, j, t);
            }
        }
    }
    return true;
}

double CMatMtxp::LclGetNormEuclid(const Mtx& a)
{
    ConstMtxView v(a);
    double dSum = 0.0;
    for (uint64_t r = 0; r < mtxp::Rows(a); ++r)
        for (uint64_t c = 0; c < mtxp::Cols(a); ++c)
            dSum += std::norm(v(r, c));
    return std::sqrt(dSum);
}

bool CMatMtxp::LclHermiteM(const Mtx& a, Mtx* pOut)
{
    if (pOut == nullptr)
        return false;
    ConstMtxView src(a);
    MtxView dst(*pOut);
    for (uint64_t i = 0; i < mtxp::Rows(a); ++i) {
        for (uint64_t j = 0; j < mtxp::Cols(a); ++j) {
            // The destination is not re-shaped: stop at the first element it does not have.
            if (j >= mtxp::Rows(*pOut) || i >= mtxp::Cols(*pOut))
                return false;
            dst.Set(j, i, std::conj(src(i, j)));
        }
    }
    return true;
}

bool CMatMtxp::LclIdenticalM(Mtx* pA)
{
    if (pA == nullptr || mtxp::Rows(*pA) != mtxp::Cols(*pA))
        return false;
    mtxp::SetZero(pA);
    MtxView a(*pA);
    for (uint64_t i = 0; i < mtxp::Rows(*pA); ++i)
        a.Set(i, i, Cplx(1.0, 0.0));
    return true;
}

bool CMatMtxp::LclDiagonalAddM(const Mtx& a, const CDataCplxT<double>& c, Mtx* pOut)
{
    if (pOut == nullptr)
        return false;
    const uint64_t n = mtxp::Rows(a);
    if (mtxp::Cols(a) != n || !mtxp::HasShape(*pOut, n, n))
        return false;
    if (pOut != &a)
        *pOut = a;
    MtxView out(*pOut);
    const Cplx add = mtxp::ToStd(c);
    for (uint64_t i = 0; i < n; ++i)
        out.Set(i, i, out(i, i) + add);
    return true;
}

bool CMatMtxp::LclDiagonalMulM(const Mtx& a, const Mtx& d, Mtx* pOut)
{
    if (pOut == nullptr)
        return false;
    const uint64_t nRows = mtxp::Rows(a);
    const uint64_t nCols = mtxp::Cols(a);
    if (nRows * nCols == 0)
        return true;
    // d(j, j) for every column j of a, and out(i, j) for every element of a, must exist.
    if (mtxp::Rows(d) < nCols || mtxp::Cols(d) < nCols || mtxp::Rows(*pOut) < nRows ||
        mtxp::Cols(*pOut) < nCols)
        return false;
    ConstMtxView src(a);
    ConstMtxView diag(d);
    MtxView out(*pOut);
    for (uint64_t i = 0; i < nRows; ++i)
        for (uint64_t j = 0; j < nCols; ++j)
            out.Set(i, j, src(i, j) * diag(j, j));
    return true;
}

bool CMatMtxp::LclMulMS(const Mtx& a, const CDataCplxT<double>& s, Mtx* pOut)
{
    if (pOut == nullptr || !mtxp::HasShape(*pOut, mtxp::Rows(a), mtxp::Cols(a)))
        return false;
    const Cplx f = mtxp::ToStd(s);
    ConstMtxView src(a);
    MtxView out(*pOut);
    for (uint64_t i = 0; i < mtxp::Rows(a); ++i)
        for (uint64_t j = 0; j < mtxp::Cols(a); ++j)
            out.Set(i, j, src(i, j) * f);
    return true;
}

bool CMatMtxp::LclLargestLineNorm(const CDataArrayMtxCplxT<double>& a, uint64_t nLines, bool bBlock,
                                  uint64_t nRows, uint64_t nCols, uint64_t r0, uint64_t c0, Mtx* pWork,
                                  double* pNorm)
{
    double dLargest = 0.0;
    for (uint64_t j = 0; j < nLines; ++j) {
        if (!mtxp::TakeLine(a, pWork, j, bBlock, nRows, nCols, r0, c0))
            return false;
        const double d = LclGetNormEuclid(*pWork);
        dLargest = d > dLargest ? d : dLargest;
    }
    *pNorm = dLargest;
    return true;
}

bool CMatMtxp::LclWeightMatrix(Mtx* pW, const double* pWeights)
{
    if (pWeights == nullptr || !LclIdenticalM(pW))
        return false;
    MtxView w(*pW);
    for (uint64_t i = 0; i < mtxp::Rows(*pW); ++i)
        w.Set(i, i, Cplx(pWeights[i], 0.0));
    return true;
}

}  // namespace j5_plus::common
