#include "common/mat_iir.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// A recursive state decaying towards zero would otherwise spend hundreds of samples in the
// subnormal range, where each operation costs many times a normal one. Only values that are
// already subnormal are touched, so no audible or measurable result changes.
inline double SnapSubnormal(double v) noexcept
{
    return std::fabs(v) < std::numeric_limits<double>::min() ? 0.0 : v;
}

// The prewarped analogue cut-off of the bilinear transform.
inline double Prewarp(double fn) noexcept
{
    return std::tan(std::numbers::pi * fn);
}

template <typename Filter>
bool FilterBlock(Filter& filter, double* pOut, const double* pIn, size_t n) noexcept
{
    if (pOut == nullptr || pIn == nullptr || n == 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        pOut[i] = filter.Filtering(pIn[i]);
    return true;
}

template <typename Filter>
bool FilterArray(Filter& filter, j5_plus::common::CDataArrayFloatT<double>* pOut,
                 const j5_plus::common::CDataArrayFloatT<double>& in)
{
    if (pOut == nullptr)
        return false;
    if (pOut != &in)
        pOut->SetSize(in.size(), 0.0, false);
    if (in.size() == 0)
        return false;
    return FilterBlock(filter, pOut->data(), in.data(), in.size());
}

}  // namespace

using namespace j5_plus::common;

// ---- CMatIir1th ----

CMatIir1th::CMatIir1th(CMatIir1th&& other) noexcept
{
    *this = std::move(other);
}

CMatIir1th& CMatIir1th::operator=(CMatIir1th&& other) noexcept
{
    if (this != &other) {
        m_dB0 = std::exchange(other.m_dB0, 0.0);
        m_dB1 = std::exchange(other.m_dB1, 0.0);
        m_dA1 = std::exchange(other.m_dA1, 0.0);
        m_dX1 = std::exchange(other.m_dX1, 0.0);
        m_dY1 = std::exchange(other.m_dY1, 0.0);
    }
    return *this;
}

bool CMatIir1th::operator==(const CMatIir1th& other) const noexcept
{
    return m_dB0 == other.m_dB0 && m_dB1 == other.m_dB1 && m_dA1 == other.m_dA1 && m_dX1 == other.m_dX1 &&
           m_dY1 == other.m_dY1;
}

void CMatIir1th::CalcCoefLPF(double fn) noexcept
{
    const double w = Prewarp(fn);
    m_dB0 = w / (1.0 + w);
    m_dB1 = m_dB0;
    m_dA1 = (1.0 - w) / (1.0 + w);
}

void CMatIir1th::CalcCoefHPF(double fn) noexcept
{
    const double w = Prewarp(fn);
    m_dB0 = 1.0 / (1.0 + w);
    m_dB1 = -1.0 / (1.0 + w);
    m_dA1 = (1.0 - w) / (1.0 + w);
}

void CMatIir1th::ClearBuf(double v) noexcept
{
    m_dX1 = v;
    m_dY1 = v;
}

double CMatIir1th::Filtering(double x) noexcept
{
    const double y = SnapSubnormal(m_dB1 * m_dX1 + m_dB0 * x + m_dA1 * m_dY1);
    m_dX1 = x;
    m_dY1 = y;
    return y;
}

bool CMatIir1th::Filtering(double* pOut, const double* pIn, size_t n) noexcept
{
    return FilterBlock(*this, pOut, pIn, n);
}

bool CMatIir1th::Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in)
{
    return FilterArray(*this, pOut, in);
}

// ---- CMatIir2th ----

CMatIir2th::CMatIir2th(CMatIir2th&& other) noexcept
{
    *this = std::move(other);
}

CMatIir2th& CMatIir2th::operator=(CMatIir2th&& other) noexcept
{
    if (this != &other) {
        m_dB0 = std::exchange(other.m_dB0, 0.0);
        m_dB1 = std::exchange(other.m_dB1, 0.0);
        m_dB2 = std::exchange(other.m_dB2, 0.0);
        m_dA1 = std::exchange(other.m_dA1, 0.0);
        m_dA2 = std::exchange(other.m_dA2, 0.0);
        m_dX1 = std::exchange(other.m_dX1, 0.0);
        m_dX2 = std::exchange(other.m_dX2, 0.0);
        m_dY1 = std::exchange(other.m_dY1, 0.0);
        m_dY2 = std::exchange(other.m_dY2, 0.0);
    }
    return *this;
}

bool CMatIir2th::operator==(const CMatIir2th& other) const noexcept
{
    return m_dB0 == other.m_dB0 && m_dB1 == other.m_dB1 && m_dB2 == other.m_dB2 && m_dA1 == other.m_dA1 &&
           m_dA2 == other.m_dA2 && m_dX1 == other.m_dX1 && m_dX2 == other.m_dX2 && m_dY1 == other.m_dY1 &&
           m_dY2 == other.m_dY2;
}

void CMatIir2th::CalcCoefLPF(double fn, double q) noexcept
{
    const double w = Prewarp(fn);
    const double d = 1.0 + w / q + w * w;
    m_dB0 = w * w / d;
    m_dB1 = 2.0 * w * w / d;
    m_dB2 = m_dB0;
    m_dA1 = 2.0 * (1.0 - w * w) / d;
    m_dA2 = -(1.0 - w / q + w * w) / d;
}

void CMatIir2th::CalcCoefHPF(double fn, double q) noexcept
{
    const double w = Prewarp(fn);
    const double d = 1.0 + w / q + w * w;
    m_dB0 = 1.0 / d;
    m_dB1 = -2.0 / d;
    m_dB2 = m_dB0;
    m_dA1 = 2.0 * (1.0 - w * w) / d;
    m_dA2 = -(1.0 - w / q + w * w) / d;
}

void CMatIir2th::ClearBuf(double v) noexcept
{
    m_dX1 = v;
    m_dX2 = v;
    m_dY1 = v;
    m_dY2 = v;
}

double CMatIir2th::Filtering(double x) noexcept
{
    const double y = SnapSubnormal(m_dB1 * m_dX1 + m_dB0 * x + m_dB2 * m_dX2 + m_dA1 * m_dY1 + m_dA2 * m_dY2);
    m_dX2 = m_dX1;
    m_dX1 = x;
    m_dY2 = m_dY1;
    m_dY1 = y;
    return y;
}

bool CMatIir2th::Filtering(double* pOut, const double* pIn, size_t n) noexcept
{
    return FilterBlock(*this, pOut, pIn, n);
}

bool CMatIir2th::Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in)
{
    return FilterArray(*this, pOut, in);
}

// ---- CMatIirNth ----

CMatIirNth::CMatIirNth(CMatIirNth&& other) noexcept
    : m_b1stOrder(other.m_b1stOrder), m_iir1st(std::move(other.m_iir1st)),
      m_aIir2nd(std::move(other.m_aIir2nd))
{
    other.LclFree();
}

CMatIirNth& CMatIirNth::operator=(CMatIirNth&& other) noexcept
{
    if (this != &other) {
        m_b1stOrder = other.m_b1stOrder;
        m_iir1st = std::move(other.m_iir1st);
        m_aIir2nd = std::move(other.m_aIir2nd);
        other.LclFree();
    }
    return *this;
}

bool CMatIirNth::operator==(const CMatIirNth& other) const noexcept
{
    return m_b1stOrder == other.m_b1stOrder && m_iir1st == other.m_iir1st && m_aIir2nd == other.m_aIir2nd;
}

bool CMatIirNth::CalcCoefBwLPF(double fn, unsigned int order)
{
    LclCalcCoefBw(fn, order, true);
    return true;
}

bool CMatIirNth::CalcCoefBwHPF(double fn, unsigned int order)
{
    LclCalcCoefBw(fn, order, false);
    return true;
}

void CMatIirNth::ClearBuf(double v) noexcept
{
    if (m_b1stOrder)
        m_iir1st.ClearBuf(v);
    for (CMatIir2th& section : m_aIir2nd)
        section.ClearBuf(v);
}

double CMatIirNth::Filtering(double x) noexcept
{
    double y = m_b1stOrder ? m_iir1st.Filtering(x) : x;
    for (CMatIir2th& section : m_aIir2nd)
        y = section.Filtering(y);
    return y;
}

bool CMatIirNth::Filtering(double* pOut, const double* pIn, size_t n) noexcept
{
    return FilterBlock(*this, pOut, pIn, n);
}

bool CMatIirNth::Filtering(CDataArrayFloatT<double>* pOut, const CDataArrayFloatT<double>& in)
{
    return FilterArray(*this, pOut, in);
}

void CMatIirNth::LclCalcCoefBw(double fn, unsigned int order, bool bLowPass)
{
    LclFree();
    m_b1stOrder = (order % 2) == 1;
    if (m_b1stOrder) {
        if (bLowPass)
            m_iir1st.CalcCoefLPF(fn);
        else
            m_iir1st.CalcCoefHPF(fn);
    }
    if (order < 2)
        return;

    // Poles of the analogue Butterworth prototype, paired into sections: the angle of each
    // pair from the negative real axis gives the section's 1/q = 2·cos(theta).
    const double dOrder = static_cast<double>(order);
    const double dStart = m_b1stOrder ? std::numbers::pi / dOrder : std::numbers::pi / (2.0 * dOrder);
    m_aIir2nd.reserve(order / 2);
    for (unsigned int i = 0; i < order / 2; ++i) {
        const double theta = static_cast<double>(i) * std::numbers::pi / dOrder + dStart;
        const double q = 1.0 / (2.0 * std::cos(theta));
        CMatIir2th section;
        if (bLowPass)
            section.CalcCoefLPF(fn, q);
        else
            section.CalcCoefHPF(fn, q);
        m_aIir2nd.push_back(section);
    }
}

void CMatIirNth::LclFree() noexcept
{
    m_b1stOrder = false;
    m_aIir2nd.clear();
}
