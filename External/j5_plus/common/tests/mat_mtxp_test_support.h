#pragma once
// Builders and reference arithmetic for the tests of `CMatMtxp`.

#include "common/mat_mtxp.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace j5_plus::common {

// Opens the private kernels of `CMatMtxp` to its tests.
class CMatMtxpTestAccess {
public:
    using Mtx = CDataMtxCplxT<double>;
    using Pivots = CDataArrayIntegerT<long long>;

    static bool CinvSim(Mtx* a, Pivots* r, Pivots* c) { return CMatMtxp::LclCinvSim(a, r, c); }
    static double NormEuclid(const Mtx& a) { return CMatMtxp::LclGetNormEuclid(a); }
    static bool HermiteM(const Mtx& a, Mtx* out) { return CMatMtxp::LclHermiteM(a, out); }
    static bool IdenticalM(Mtx* a) { return CMatMtxp::LclIdenticalM(a); }
    static bool DiagonalAddM(const Mtx& a, const CDataCplxT<double>& c, Mtx* out)
    {
        return CMatMtxp::LclDiagonalAddM(a, c, out);
    }
    static bool DiagonalMulM(const Mtx& a, const Mtx& d, Mtx* out)
    {
        return CMatMtxp::LclDiagonalMulM(a, d, out);
    }
    static bool MulMS(const Mtx& a, const CDataCplxT<double>& s, Mtx* out)
    {
        return CMatMtxp::LclMulMS(a, s, out);
    }
    static bool GetMatrixK(Mtx* k, const Mtx& a) { return CMatMtxp::LclGetMatrixK(k, a); }
    static bool MtxGetMatrixK(Mtx* k, const Mtx& a) { return CMatMtxp::LclMtxGetMatrixK(k, a); }
    static bool RearrangeMatrix(Mtx* out, const Mtx& a, uint64_t s)
    {
        return CMatMtxp::LclRearrangeMatrix(out, a, s);
    }
    static bool MtxRearrangeMatrix(Mtx* out, const Mtx& a, uint64_t s)
    {
        return CMatMtxp::LclMtxRearrangeMatrix(out, a, s);
    }
    static bool GetUniqueFromAuto(Mtx* out, const Mtx& s, Mtx* work, Mtx* k)
    {
        return CMatMtxp::LclGetUniqueFromAuto_w(out, s, work, k);
    }
    static bool MtxGetUniqueFromAuto(Mtx* out, const Mtx& s, Mtx* work, Mtx* k)
    {
        return CMatMtxp::LclMtxGetUniqueFromAuto_w(out, s, work, k);
    }
    static void ResdSdf(const Mtx& gxx, const Mtx& gyy, Mtx* h, Mtx* p, Mtx* r, Mtx* hc, Mtx* ht)
    {
        CMatMtxp::LclGetResdSdfMatrixL(gxx, gyy, h, p, r, hc, ht);
    }
    static bool CheckUpdateByCoh(const Mtx& gxx, const Mtx& gxy, const Mtx& gyy, double dThreshold)
    {
        const uint64_t m = gxx.GetRow();
        const uint64_t p = gxy.GetCol();
        Mtx a, work, h, pw, r, hc;
        pw.Create(p, m, true);
        r.Create(p, m, true);
        Pivots rp, cp;
        rp.SetSize(m, static_cast<long long>(0), true);
        cp.SetSize(m, static_cast<long long>(0), true);
        return CMatMtxp::LclCheckUpdateByCoh(gxx, gxy, gyy, &a, &work, &h, &pw, &r, &hc, &rp, &cp,
                                             dThreshold);
    }
};

}  // namespace j5_plus::common

namespace mtxp_test {

using j5_plus::common::CDataArrayBool;
using j5_plus::common::CDataArrayMtxFloatT;
using j5_plus::common::CMatMtxp;
using Cplx = std::complex<double>;
using Mtx = j5_plus::common::CDataMtxCplxT<double>;
using ArrMtx = j5_plus::common::CDataArrayMtxCplxT<double>;
using Access = j5_plus::common::CMatMtxpTestAccess;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// A dense reference matrix, row by row, for computing expected values independently.
struct Dense {
    uint64_t rows = 0;
    uint64_t cols = 0;
    std::vector<Cplx> v;

    Dense() = default;
    Dense(uint64_t r, uint64_t c) : rows(r), cols(c), v(r * c) {}
    Cplx& operator()(uint64_t r, uint64_t c) { return v[r * cols + c]; }
    Cplx operator()(uint64_t r, uint64_t c) const { return v[r * cols + c]; }
};

inline Dense Mul(const Dense& a, const Dense& b)
{
    Dense out(a.rows, b.cols);
    for (uint64_t r = 0; r < a.rows; ++r)
        for (uint64_t c = 0; c < b.cols; ++c)
            for (uint64_t k = 0; k < a.cols; ++k)
                out(r, c) += a(r, k) * b(k, c);
    return out;
}

inline Dense Transposed(const Dense& a)
{
    Dense out(a.cols, a.rows);
    for (uint64_t r = 0; r < a.rows; ++r)
        for (uint64_t c = 0; c < a.cols; ++c)
            out(c, r) = a(r, c);
    return out;
}

inline Dense Adjoint(const Dense& a)
{
    Dense out = Transposed(a);
    for (Cplx& z : out.v)
        z = std::conj(z);
    return out;
}

inline double FrobNorm(const Dense& a)
{
    double s = 0.0;
    for (const Cplx& z : a.v)
        s += std::norm(z);
    return std::sqrt(s);
}

inline Dense Identity(uint64_t n)
{
    Dense out(n, n);
    for (uint64_t i = 0; i < n; ++i)
        out(i, i) = 1.0;
    return out;
}

inline Mtx ToMtx(const Dense& d)
{
    Mtx m;
    m.Create(d.rows, d.cols, true);
    for (uint64_t r = 0; r < d.rows; ++r)
        for (uint64_t c = 0; c < d.cols; ++c)
            m.SetAt(r, c, j5_plus::common::CDataCplxT<double>(d(r, c)));
    return m;
}

inline Dense ToDense(const Mtx& m)
{
    Dense d(m.GetRow(), m.GetCol());
    for (uint64_t r = 0; r < d.rows; ++r)
        for (uint64_t c = 0; c < d.cols; ++c)
            d(r, c) = Cplx(m.GetReal(r, c), m.GetImag(r, c));
    return d;
}

inline Mtx MakeMtx(uint64_t r, uint64_t c, std::initializer_list<Cplx> values)
{
    Dense d(r, c);
    d.v.assign(values.begin(), values.end());
    return ToMtx(d);
}

// Largest element-wise distance.
inline double MaxDiff(const Dense& a, const Dense& b)
{
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.cols, b.cols);
    double d = 0.0;
    for (size_t i = 0; i < a.v.size() && i < b.v.size(); ++i)
        d = std::max(d, std::abs(a.v[i] - b.v[i]));
    return d;
}

// Array matrix whose line j is f(j).
inline ArrMtx MakeArr(uint64_t rows, uint64_t cols, uint64_t lines, const std::function<Dense(uint64_t)>& f,
                      bool bComplex = true)
{
    ArrMtx a;
    a.Create(bComplex, rows, cols, lines, 1);
    for (uint64_t j = 0; j < lines; ++j)
        EXPECT_TRUE(a.SetLine(ToMtx(f(j)), j));
    return a;
}

inline Dense Line(const ArrMtx& a, uint64_t j)
{
    Mtx m;
    EXPECT_TRUE(a.GetLine(&m, j));
    return ToDense(m);
}

inline Dense Filled(uint64_t r, uint64_t c, Cplx v)
{
    Dense d(r, c);
    for (Cplx& z : d.v)
        z = v;
    return d;
}

// Seeded source of complex values with independent N(0, σ²/2) real and imaginary parts, so
// that E|z|² = σ².
class CplxGauss {
public:
    explicit CplxGauss(uint64_t seed) : m_gen(seed) {}
    Cplx operator()(double sigma = 1.0)
    {
        const double s = sigma / std::sqrt(2.0);
        return {s * m_norm(m_gen), s * m_norm(m_gen)};
    }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }
    Cplx UniformCplx() { return {Uniform(-1.0, 1.0), Uniform(-1.0, 1.0)}; }

private:
    std::mt19937_64 m_gen;
    std::normal_distribution<double> m_norm;
};

// n × n with off-diagonal entries of magnitude ≤ √2 and 2n on the diagonal: ‖E‖₂ ≤ ‖E‖_F ≤ n√2,
// so the singular values lie in [n(2 − √2), n(2 + √2)] and κ₂ ≤ (2 + √2)/(2 − √2) < 5.9.
constexpr double kDominantCondition = 5.9;
inline Dense DominantMatrix(CplxGauss& g, uint64_t n)
{
    Dense d(n, n);
    for (uint64_t r = 0; r < n; ++r)
        for (uint64_t c = 0; c < n; ++c)
            d(r, c) = r == c ? Cplx(2.0 * static_cast<double>(n), 0.0) : g.UniformCplx();
    return d;
}

}  // namespace mtxp_test
