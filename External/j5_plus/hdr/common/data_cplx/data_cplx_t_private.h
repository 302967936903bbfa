#pragma once

#include <cmath>
#include <complex>

namespace j5_plus::common {

// One complex value of the engines' matrix algebra. The arithmetic is the standard complex
// arithmetic, except that a quotient by 0 + 0i is 0 (a channel pair without signal must not
// turn a whole line matrix into NaN), and that division uses the scaled form, so no
// intermediate overflows.
template <typename T>
class CDataCplxT : private std::complex<T> {
    using Base = std::complex<T>;

public:
    using value_type = T;

    CDataCplxT() = default;
    CDataCplxT(T re, T im = T(0)) : Base(re, im) {}
    CDataCplxT(const std::complex<T>& val) : Base(val) {}
    CDataCplxT(const CDataCplxT&) = default;
    CDataCplxT(CDataCplxT&&) noexcept = default;
    CDataCplxT& operator=(const CDataCplxT&) = default;
    CDataCplxT& operator=(CDataCplxT&&) noexcept = default;
    virtual ~CDataCplxT() = default;

    using Base::imag;
    using Base::real;

    T GetReal() const { return real(); }
    T GetImag() const { return imag(); }
    void SetReal(T re) { real(re); }
    void SetImag(T im) { imag(im); }
    const std::complex<T>& GetComplex() const { return *this; }

    // Magnitude, computed with scaling so that large or tiny parts neither overflow nor underflow.
    T Abs() const { return std::hypot(real(), imag()); }
    // re² + im².
    T Norm() const { return real() * real() + imag() * imag(); }
    CDataCplxT Conj() const { return CDataCplxT(real(), -imag()); }
    CDataCplxT Sqrt() const { return CDataCplxT(std::sqrt(GetComplex())); }

    bool operator==(const CDataCplxT& other) const
    {
        return real() == other.real() && imag() == other.imag();
    }

    CDataCplxT operator-() const { return CDataCplxT(-real(), -imag()); }
    CDataCplxT& operator+=(const CDataCplxT& o)
    {
        Base::operator+=(o.GetComplex());
        return *this;
    }
    CDataCplxT& operator-=(const CDataCplxT& o)
    {
        Base::operator-=(o.GetComplex());
        return *this;
    }
    CDataCplxT& operator*=(const CDataCplxT& o)
    {
        const T re = real() * o.real() - imag() * o.imag();
        const T im = real() * o.imag() + imag() * o.real();
        real(re);
        imag(im);
        return *this;
    }
    CDataCplxT& operator/=(const CDataCplxT& o)
    {
        *this = Div(*this, o);
        return *this;
    }

    friend CDataCplxT operator+(CDataCplxT a, const CDataCplxT& b) { return a += b; }
    friend CDataCplxT operator-(CDataCplxT a, const CDataCplxT& b) { return a -= b; }
    friend CDataCplxT operator*(CDataCplxT a, const CDataCplxT& b) { return a *= b; }
    friend CDataCplxT operator/(const CDataCplxT& a, const CDataCplxT& b) { return Div(a, b); }

    // The same operations as free functions, so generic code written for `std::complex` works.
    friend T abs(const CDataCplxT& a) { return a.Abs(); }
    friend T norm(const CDataCplxT& a) { return a.Norm(); }
    friend CDataCplxT conj(const CDataCplxT& a) { return a.Conj(); }
    friend CDataCplxT sqrt(const CDataCplxT& a) { return a.Sqrt(); }

private:
    // Scaled division: divide through by the larger part of the divisor first.
    static CDataCplxT Div(const CDataCplxT& n, const CDataCplxT& d)
    {
        const T a = n.real(), b = n.imag(), c = d.real(), e = d.imag();
        if (c == T(0) && e == T(0))
            return CDataCplxT();
        if (std::abs(c) >= std::abs(e)) {
            const T r = e / c;
            const T den = c + e * r;
            return CDataCplxT((a + b * r) / den, (b - a * r) / den);
        }
        const T r = c / e;
        const T den = c * r + e;
        return CDataCplxT((a * r + b) / den, (b * r - a) / den);
    }
};

}  // namespace j5_plus::common
