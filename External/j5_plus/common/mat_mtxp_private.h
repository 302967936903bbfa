#pragma once
// Shared by the mat_mtxp*.cpp files only: container access and small helpers.

#include "common/mat_mtxp.h"

#include <complex>
#include <cstdint>

namespace j5_plus::common {

// A channel block of the array matrices. Without bBlock the routines use the whole arrays and
// take their channel counts from the shapes.
struct CMatMtxp::ChannelBlock {
    bool bBlock = false;
    uint64_t nInputs = 0;
    uint64_t nOutputs = 0;
    uint64_t nInputOffset = 0;
    uint64_t nOutputOffset = 0;

    // The block that a call works on: this one, or the whole of gxy (inputs × outputs).
    ChannelBlock For(const CDataArrayMtxCplxT<double>& gxy) const;
    // Gxx holds the inputs × inputs block, Gxy the inputs × outputs one and Gyy the outputs ×
    // outputs one (whole arrays: exactly those shapes).
    bool FitsCross(const CDataArrayMtxCplxT<double>& gxx, const CDataArrayMtxCplxT<double>& gxy,
                   const CDataArrayMtxCplxT<double>& gyy) const;
};

namespace mtxp {

using Cplx = std::complex<double>;
using Mtx = CDataMtxCplxT<double>;
using ArrMtx = CDataArrayMtxCplxT<double>;

// Shape queries. The line count of an array matrix is the element count of its first cell; an
// array matrix without rows, columns or cells has no lines (asked without the container's
// message, since such a matrix is refused anyway).
inline uint64_t Rows(const Mtx& m)
{
    return m.GetRow();
}
inline uint64_t Cols(const Mtx& m)
{
    return m.GetCol();
}
inline uint64_t Rows(const ArrMtx& m)
{
    return m.GetRow();
}
inline uint64_t Cols(const ArrMtx& m)
{
    return m.GetCol();
}
inline bool IsComplex(const ArrMtx& m)
{
    return m.IsCplx();
}
inline uint64_t Lines(const ArrMtx& m)
{
    const CDataArrayCplxT<double>* pFirst = (Rows(m) == 0 || Cols(m) == 0) ? nullptr : m.GetElmPtr(0, 0);
    return pFirst != nullptr ? pFirst->GetNum() : 0;
}
inline uint64_t Rows(const CDataArrayMtxFloatT<double>& m)
{
    return m.GetRow();
}
inline uint64_t Cols(const CDataArrayMtxFloatT<double>& m)
{
    return m.GetCol();
}

inline uint64_t CellSize(const CDataArrayCplxT<double>& a)
{
    return a.GetNum();
}
inline uint64_t CellSize(const CDataArrayFloatT<double>& a)
{
    return a.size();
}

// The fewest values held by any cell (0 for a matrix without cells). Cells normally share one
// length, but a matrix read from outside need not: writers check every cell before indexing.
template <typename ArrayMatrix>
uint64_t ShortestCell(const ArrayMatrix& m)
{
    if (Rows(m) == 0 || Cols(m) == 0)
        return 0;
    uint64_t nMin = UINT64_MAX;
    for (uint64_t r = 0; r < Rows(m); ++r) {
        for (uint64_t c = 0; c < Cols(m); ++c) {
            const auto* pCell = m.GetElmPtr(r, c);
            const uint64_t n = pCell != nullptr ? CellSize(*pCell) : 0;
            nMin = n < nMin ? n : nMin;
        }
    }
    return nMin;
}

// Every cell holds at least nLines values, so every line below nLines can be taken or written.
template <typename ArrayMatrix>
bool CoversLines(const ArrayMatrix& m, uint64_t nLines)
{
    return ShortestCell(m) >= nLines;
}
template <typename... ArrayMatrices>
bool AllCoverLines(uint64_t nLines, const ArrayMatrices&... m)
{
    return (CoversLines(m, nLines) && ...);
}

inline Cplx ToStd(const CDataCplxT<double>& v)
{
    return {v.real(), v.imag()};
}

// Quotient with the containers' rule: a divisor of exactly 0 + 0i gives 0.
inline Cplx Div(const Cplx& a, const Cplx& b)
{
    if (b.real() == 0.0 && b.imag() == 0.0)
        return {0.0, 0.0};
    return a / b;
}

// Direct element access to a matrix whose shape the caller has checked: the values are stored
// row by row in one vector, so the kernels index them without a checked call per element.
class MtxView {
public:
    explicit MtxView(Mtx& m) : m_p(Rows(m) != 0 && Cols(m) != 0 ? m.GetPtr(0, 0) : nullptr), m_nCols(Cols(m))
    {
    }
    Cplx operator()(uint64_t r, uint64_t c) const { return ToStd(m_p[r * m_nCols + c]); }
    void Set(uint64_t r, uint64_t c, const Cplx& z) { m_p[r * m_nCols + c] = CDataCplxT<double>(z); }

private:
    CDataCplxT<double>* m_p;
    uint64_t m_nCols;
};

class ConstMtxView {
public:
    explicit ConstMtxView(const Mtx& m)
        : m_p(Rows(m) != 0 && Cols(m) != 0 ? m.GetPtr(0, 0) : nullptr), m_nCols(Cols(m))
    {
    }
    Cplx operator()(uint64_t r, uint64_t c) const { return ToStd(m_p[r * m_nCols + c]); }

private:
    const CDataCplxT<double>* m_p;
    uint64_t m_nCols;
};

inline bool HasShape(const Mtx& m, uint64_t nRows, uint64_t nCols)
{
    return Rows(m) == nRows && Cols(m) == nCols;
}
inline bool HasShape(const ArrMtx& m, uint64_t nRows, uint64_t nCols)
{
    return Rows(m) == nRows && Cols(m) == nCols;
}

// offset + count ≤ size without wrapping on counts from outside.
inline bool Fits(uint64_t nOffset, uint64_t nCount, uint64_t nSize)
{
    return nOffset <= nSize && nCount <= nSize - nOffset;
}

// Takes line j of a (the block at (r0, c0) of nRows × nCols when bBlock) into pOut.
inline bool TakeLine(const ArrMtx& a, Mtx* pOut, uint64_t j, bool bBlock, uint64_t nRows, uint64_t nCols,
                     uint64_t r0, uint64_t c0)
{
    return bBlock ? a.GetSubLine(pOut, j, nRows, nCols, r0, c0) : a.GetLine(pOut, j);
}
inline bool PutLine(ArrMtx* pA, const Mtx& m, uint64_t j, bool bBlock, uint64_t nRows, uint64_t nCols,
                    uint64_t r0, uint64_t c0)
{
    return bBlock ? pA->SetSubLine(m, j, nRows, nCols, r0, c0) : pA->SetLine(m, j);
}

// Every value of m set to 0 + 0i, shape kept.
void SetZero(Mtx* pM);

}  // namespace mtxp
}  // namespace j5_plus::common
