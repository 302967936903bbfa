#pragma once

// Shared by the .cpp files of `CMxfrFunc`: checked access to the rows and elements of the
// measurement data, the taking-part channels and the band lines.

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"
#include "mxfr_func/mxfr_ope_param.h"

#include <cstdint>

namespace j5_plus::mxfr_func::mxfr_private {

// The first value of row r (column 0) when the row holds at least n values; null otherwise.
// A row outside the matrix makes the container write its error line.
inline double* RealRow(common::CDataArrayMtxFloatT<double>& m, uint64_t r, uint64_t n)
{
    common::CDataArrayFloatT<double>* p = m.GetElmPtr(r, 0);
    return p != nullptr && p->size() >= n ? p->data() : nullptr;
}

inline const double* RealRow(const common::CDataArrayMtxFloatT<double>& m, uint64_t r, uint64_t n)
{
    const common::CDataArrayFloatT<double>* p = m.GetElmPtr(r, 0);
    return p != nullptr && p->size() >= n ? p->data() : nullptr;
}

inline double* Values(common::CDataArrayFloatT<double>& a, uint64_t n)
{
    return a.size() >= n ? a.data() : nullptr;
}

// Real and imaginary parts of element (r, c), each with at least n values; both null otherwise.
struct CplxPart {
    double* re = nullptr;
    double* im = nullptr;
    explicit operator bool() const { return re != nullptr && im != nullptr; }
};

inline CplxPart CplxElm(common::CDataArrayMtxCplxT<double>& m, uint64_t r, uint64_t c, uint64_t n)
{
    common::CDataArrayCplxT<double>* p = m.GetElmPtr(r, c);
    if (p == nullptr || !p->IsCplx() || p->GetReal().size() < n || p->GetImag().size() < n)
        return {};
    return {p->GetReal().data(), p->GetImag().data()};
}

inline bool TakesPart(const CMxfrOpeParam& param, const CMxfrFuncInpCh& ch)
{
    return param.m_bAllInpCh || ch.m_bCtrlCh;
}

// The observation band in lines, lo … hi − 1: lo = ⌊fL/Δf − 0.4⌋ + 1, hi = ⌊fH/Δf + 0.5⌋ + 1,
// kept within 1 … L (lo) and 1 … L + 1 (hi) so that no line outside the spectrum is named.
struct BandLines {
    uint64_t lo = 1;
    uint64_t hi = 1;
};

inline uint64_t LineAtOrBelow(double q, uint64_t uipMax)
{
    if (!(q > 0.0))
        return 0;
    if (q >= static_cast<double>(uipMax))
        return uipMax;
    return static_cast<uint64_t>(q);
}

inline BandLines ObservationBand(const CMxfrOpeParam& param)
{
    const uint64_t l = param.m_uipNline;
    BandLines band;
    band.lo = LineAtOrBelow(param.m_dObsFreqLow / param.m_dDeltaF - 0.4, l - 1) + 1;
    band.hi = LineAtOrBelow(param.m_dObsFreqHigh / param.m_dDeltaF + 0.5, l) + 1;
    return band;
}

}  // namespace j5_plus::mxfr_func::mxfr_private
