#include "common/mat_spec.h"

#include "common/mat_basic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool IsDc(size_t k, int64_t dc)
{
    return dc >= 0 && static_cast<uint64_t>(dc) == k;
}

// The lines first … last of an n-line array that a line sum covers; false when none.
bool SumRange(size_t n, size_t first, size_t& last)
{
    if (n == 0)
        return false;
    // A last line beyond the array would read past it: take the array's last line, as the
    // breakpoint form does.
    if (last == 0 || last >= n)
        last = n - 1;
    return first <= last;
}

// Number of leading lines a high-pass at fc scales (0 … n).
size_t HpfEnd(size_t n, double f0, double df, double fc)
{
    const double m = std::floor((fc - f0 - 0.01 * df) / df);
    if (n == 0 || !(m >= 0))
        return 0;  // a NaN cut-off or spacing scales nothing
    return m >= static_cast<double>(n - 1) ? n : static_cast<size_t>(m) + 1;
}

// First line a low-pass at fc scales (n when none).
size_t LpfStart(size_t n, double f0, double df, double fc)
{
    const double m = std::ceil((fc - f0 + 0.01 * df) / df);
    if (!(m < static_cast<double>(n)))
        return n;
    return m <= 0 ? 0 : static_cast<size_t>(m);
}

// Both forms of an array conversion refuse the same inputs.
bool SameShape(const CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& in)
{
    return out != nullptr && !out->empty() && !in.empty() && out->size() == in.size() &&
           out->data() != nullptr && in.data() != nullptr;
}

// Clears out's imaginary part through the array itself, so that a real array reports itself.
bool ZeroImag(CDataArrayCplxT<double>* out) noexcept
{
    try {
        const std::vector<double> zeros(out->GetReal().size(), 0.0);
        return out->SetImag(zeros.data());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool HasParts(const CDataArrayCplxT<double>& a)
{
    return a.IsCplx() && !a.GetReal().empty() && a.GetImag().size() == a.GetReal().size() &&
           a.GetReal().data() != nullptr && a.GetImag().data() != nullptr;
}

double Phase0To2Pi(double re, double im)
{
    if (re == 0 && im == 0)
        return 0;
    const double th = std::atan2(im, re);
    return th < 0 ? th + kTwoPi : th;
}

}  // namespace

bool CMatSpec::CnvAmpToPsd(double* out, const double* amp, size_t n, double df, int64_t dc) noexcept
{
    if (out == nullptr || amp == nullptr || n == 0 || !(df > 0))
        return false;
    for (size_t k = 0; k < n; ++k) {
        const double a2 = amp[k] * amp[k];
        out[k] = IsDc(k, dc) ? a2 / df : a2 / (2 * df);
    }
    return true;
}

bool CMatSpec::CnvAmpToPsd(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& amp, double df,
                           int64_t dc) noexcept
{
    if (!SameShape(out, amp))
        return false;
    return CnvAmpToPsd(out->data(), amp.data(), amp.size(), df, dc);
}

bool CMatSpec::CnvAmpToPsd(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& amp, double df,
                           int64_t dc) noexcept
{
    if (out == nullptr || !SameShape(&out->GetReal(), amp.GetReal()) || !(df > 0))
        return false;
    if (!ZeroImag(out))
        return false;
    return CnvAmpToPsd(out->GetReal().data(), amp.GetReal().data(), amp.GetReal().size(), df, dc);
}

bool CMatSpec::CnvPsdToAmp(double* out, const double* psd, size_t n, double df, int64_t dc) noexcept
{
    if (out == nullptr || psd == nullptr || n == 0)
        return false;
    for (size_t k = 0; k < n; ++k)
        out[k] = IsDc(k, dc) ? std::sqrt(df * psd[k]) : std::sqrt(2 * df * psd[k]);
    return true;
}

bool CMatSpec::CnvPsdToAmp(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& psd, double df,
                           int64_t dc) noexcept
{
    if (!SameShape(out, psd) || !(df > 0))
        return false;
    return CnvPsdToAmp(out->data(), psd.data(), psd.size(), df, dc);
}

bool CMatSpec::CnvPsdToAmp(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& psd, double df,
                           int64_t dc) noexcept
{
    if (out == nullptr || !SameShape(&out->GetReal(), psd.GetReal()) || !(df > 0))
        return false;
    if (!ZeroImag(out))
        return false;
    return CnvPsdToAmp(out->GetReal().data(), psd.GetReal().data(), psd.GetReal().size(), df, dc);
}

bool CMatSpec::CnvAmpToPow(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& amp) noexcept
{
    if (!SameShape(out, amp))
        return false;
    for (size_t k = 0; k < amp.size(); ++k)
        (*out)[k] = amp[k] * amp[k] / 2;
    return true;
}

bool CMatSpec::CnvPowToAmp(CDataArrayFloatT<double>* out, const CDataArrayFloatT<double>& pow) noexcept
{
    if (!SameShape(out, pow))
        return false;
    for (size_t k = 0; k < pow.size(); ++k)
        (*out)[k] = std::sqrt(2 * pow[k]);
    return true;
}

bool CMatSpec::CnvCplxToPsd(CDataArrayFloatT<double>* out, const CDataArrayCplxT<double>& x, double df,
                            int64_t dc) noexcept
{
    if (out == nullptr || !(df > 0) || !HasParts(x) || !SameShape(out, x.GetReal()))
        return false;
    const double* re = x.GetReal().data();
    const double* im = x.GetImag().data();
    for (size_t k = 0; k < out->size(); ++k) {
        const double p = re[k] * re[k] + im[k] * im[k];
        (*out)[k] = IsDc(k, dc) ? p / df : p / (2 * df);
    }
    return true;
}

void CMatSpec::CnvCplxToPowAveEx(double* acc, const double* re, const double* im, size_t n, double a,
                                 double b, int64_t dc) noexcept
{
    for (size_t k = 0; k < n; ++k) {
        const double p = re[k] * re[k] + im[k] * im[k];
        acc[k] = b * acc[k] + a * (IsDc(k, dc) ? p : p / 2);
    }
}

void CMatSpec::ArrRSqAdd(double* acc, const double* re, const double* im, size_t n) noexcept
{
    if (acc == nullptr || re == nullptr || im == nullptr)
        return;
    for (size_t k = 0; k < n; ++k)
        acc[k] += re[k] * re[k] + im[k] * im[k];
}

double CMatSpec::CalcPowRms(const double* pow, size_t n, size_t first, size_t last) noexcept
{
    if (pow == nullptr || !SumRange(n, first, last))
        return 0;
    double sum = 0;
    for (size_t k = first; k <= last; ++k)
        sum += pow[k];
    return std::sqrt(sum);
}

double CMatSpec::CalcPowRms(const CDataArrayFloatT<double>& pow, size_t first, size_t last) noexcept
{
    return CalcPowRms(pow.data(), pow.size(), first, last);
}

double CMatSpec::CalcPowRms(const CDataArrayCplxT<double>& pow, size_t first, size_t last) noexcept
{
    return CalcPowRms(pow.GetReal(), first, last);
}

double CMatSpec::CalcAmpRms(const double* amp, size_t n, size_t first, size_t last, int64_t dc) noexcept
{
    if (amp == nullptr || !SumRange(n, first, last))
        return 0;
    double sum = 0;
    for (size_t k = first; k <= last; ++k) {
        const double a2 = amp[k] * amp[k];
        sum += IsDc(k, dc) ? 2 * a2 : a2;
    }
    return std::sqrt(sum / 2);
}

double CMatSpec::CalcAmpRms(const CDataArrayFloatT<double>& amp, size_t first, size_t last,
                            int64_t dc) noexcept
{
    return CalcAmpRms(amp.data(), amp.size(), first, last, dc);
}

double CMatSpec::CalcAmpRms(const CDataArrayCplxT<double>& amp, size_t first, size_t last,
                            int64_t dc) noexcept
{
    return CalcAmpRms(amp.GetReal(), first, last, dc);
}

double CMatSpec::CalcPsdRms(const double* psd, size_t n, double df, size_t first, size_t last) noexcept
{
    if (psd == nullptr || !SumRange(n, first, last))
        return 0;
    double sum = 0;
    for (size_t k = first; k <= last; ++k)
        sum += psd[k];
    return std::sqrt(df * sum);
}

double CMatSpec::CalcPsdRms(const CDataArrayFloatT<double>& psd, double df, size_t first,
                            size_t last) noexcept
{
    return CalcPsdRms(psd.data(), psd.size(), df, first, last);
}

double CMatSpec::CalcPsdRms(const CDataArrayCplxT<double>& psd, double df, size_t first, size_t last) noexcept
{
    return CalcPsdRms(psd.GetReal(), df, first, last);
}

double CMatSpec::CalcPsdRms(const CDataArrayFloatT<double>& psd, const CDataArrayFloatT<double>& freq,
                            size_t first, size_t last) noexcept
{
    const size_t n = psd.size();
    if (n == 0 || freq.size() != n || psd.data() == nullptr || freq.data() == nullptr)
        return 0;
    if (last == 0 || last >= n)
        last = n - 1;
    if (first >= last)
        return 0;

    double sum = 0;
    for (size_t j = first; j < last; ++j) {
        const double fa = freq[j];
        const double fb = freq[j + 1];
        const double pa = psd[j];
        const double pb = psd[j + 1];
        double m = 0;  // slope on log-log axes; a zero end is taken as flat
        if (fa != 0 && fb != 0 && pa != 0 && pb != 0 && fa != fb)
            m = std::log(pb / pa) / std::log(fb / fa);
        if (fa > 0 && fb > 0 && pa > 0) {
            if (std::fabs(m + 1) > 1e-4)
                sum += pa * (std::pow(fb / fa, m) * fb - fa) / (m + 1);
            else
                sum += pa * fa * std::log(fb / fa);
        }
    }
    return sum > 0 ? std::sqrt(sum) : 0.0;
}

bool CMatSpec::CalcCrossPow(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& x,
                            const CDataArrayCplxT<double>& y, int64_t dc) noexcept
{
    if (out == nullptr || !HasParts(*out) || !HasParts(x) || !HasParts(y))
        return false;
    const size_t n = out->GetReal().size();
    if (x.GetReal().size() != n || y.GetReal().size() != n)
        return false;
    const double* xr = x.GetReal().data();
    const double* xi = x.GetImag().data();
    const double* yr = y.GetReal().data();
    const double* yi = y.GetImag().data();
    double* oRe = out->GetReal().data();
    double* oIm = out->GetImag().data();
    for (size_t k = 0; k < n; ++k) {
        const double h = IsDc(k, dc) ? 1.0 : 0.5;
        const double re = (xr[k] * yr[k] + xi[k] * yi[k]) * h;
        const double im = (xi[k] * yr[k] - xr[k] * yi[k]) * h;
        oRe[k] = re;
        oIm[k] = im;
    }
    return true;
}

bool CMatSpec::CalcXfr(CDataArrayCplxT<double>* out, const CDataArrayCplxT<double>& den,
                       const CDataArrayCplxT<double>& num) noexcept
{
    if (out == nullptr || !HasParts(*out) || !HasParts(num) || den.GetReal().empty() ||
        den.GetReal().data() == nullptr)
        return false;
    const size_t n = out->GetReal().size();
    if (den.GetReal().size() != n || num.GetReal().size() != n)
        return false;
    const double* d = den.GetReal().data();
    const double* nr = num.GetReal().data();
    const double* ni = num.GetImag().data();
    double* oRe = out->GetReal().data();
    double* oIm = out->GetImag().data();
    for (size_t k = 0; k < n; ++k) {
        if (d[k] == 0) {
            oRe[k] = 0;
            oIm[k] = 0;
            continue;
        }
        const double dk = d[k];
        oRe[k] = nr[k] / dk;
        oIm[k] = ni[k] / dk;
    }
    return true;
}

void CMatSpec::Conj(double* outRe, double* outIm, const double* re, const double* im, size_t n) noexcept
{
    for (size_t k = 0; k < n; ++k) {
        outRe[k] = re[k];
        outIm[k] = -im[k];
    }
}

void CMatSpec::Mul(double* outRe, double* outIm, const double* aRe, const double* aIm, const double* bRe,
                   const double* bIm, size_t n) noexcept
{
    for (size_t k = 0; k < n; ++k) {
        const double re = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        const double im = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        outRe[k] = re;
        outIm[k] = im;
    }
}

void CMatSpec::MulAdd(double* outRe, double* outIm, const double* aRe, const double* aIm, const double* bRe,
                      const double* bIm, size_t n) noexcept
{
    for (size_t k = 0; k < n; ++k) {
        const double re = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        const double im = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        outRe[k] += re;
        outIm[k] += im;
    }
}

void CMatSpec::LinHPFN(double* re, double* im, size_t n, double f0, double df, double fc,
                       double order) noexcept
{
    if (re == nullptr)
        return;
    const size_t end = HpfEnd(n, f0, df, fc);
    for (size_t k = 0; k < end; ++k) {
        const double fk = f0 + static_cast<double>(k) * df;
        const double g = fk <= 0 ? 0.0 : 1.0 / std::pow(fc / fk, order);
        re[k] *= g;
        if (im != nullptr)
            im[k] *= g;
    }
}

void CMatSpec::LinLPFN(double* re, double* im, size_t n, double f0, double df, double fc,
                       double order) noexcept
{
    if (re == nullptr)
        return;
    for (size_t k = LpfStart(n, f0, df, fc); k < n; ++k) {
        const double fk = f0 + static_cast<double>(k) * df;
        const double g = 1.0 / std::pow(fk / fc, order);
        re[k] *= g;
        if (im != nullptr)
            im[k] *= g;
    }
}

void CMatSpec::TrancHPF(double* re, double* im, size_t n, double f0, double df, double fc) noexcept
{
    if (re == nullptr)
        return;
    const size_t end = HpfEnd(n, f0, df, fc);
    for (size_t k = 0; k < end; ++k) {
        re[k] = 0;
        if (im != nullptr)
            im[k] = 0;
    }
}

void CMatSpec::TrancLPF(double* re, double* im, size_t n, double f0, double df, double fc) noexcept
{
    if (re == nullptr)
        return;
    for (size_t k = LpfStart(n, f0, df, fc); k < n; ++k) {
        re[k] = 0;
        if (im != nullptr)
            im[k] = 0;
    }
}

bool CMatSpec::GenRandomPhaseSpec(CDataArrayCplxT<double>* out, const CDataArrayFloatT<double>& amp,
                                  unsigned int* seed) noexcept
{
    if (out == nullptr || seed == nullptr || !HasParts(*out) || amp.empty() || amp.data() == nullptr)
        return false;
    const size_t n = out->GetReal().size();
    // Every line of out takes an amplitude: a shorter amplitude array would be read past its end.
    if (amp.size() < n)
        return false;
    double* re = out->GetReal().data();
    double* im = out->GetImag().data();
    for (size_t k = 0; k < n; ++k) {
        const double ph = kTwoPi * CMatBasic::GenRandom(seed);
        re[k] = amp[k] * std::cos(ph);
        im[k] = amp[k] * std::sin(ph);
    }
    return true;
}

bool CMatSpec::GenRandomPhaseSpec(CDataArrayCplxT<double>* out, double amp, unsigned int* seed) noexcept
{
    if (out == nullptr || seed == nullptr || !HasParts(*out))
        return false;
    double* re = out->GetReal().data();
    double* im = out->GetImag().data();
    for (size_t k = 0; k < out->GetReal().size(); ++k) {
        const double ph = kTwoPi * CMatBasic::GenRandom(seed);
        re[k] = amp * std::cos(ph);
        im[k] = amp * std::sin(ph);
    }
    return true;
}

void CMatSpec::LimitRandom(double* re, double* im, const double* refRe, const double* refIm,
                           size_t n) noexcept
{
    for (size_t k = 0; k < n; ++k) {
        const double th = Phase0To2Pi(re[k], im[k]);
        const double thRef = Phase0To2Pi(refRe[k], refIm[k]);
        double d = th - thRef;
        if (d > kTwoPi / 2)
            d -= kTwoPi;
        else if (d < -kTwoPi / 2)
            d += kTwoPi;
        const double ph = thRef + (static_cast<double>(k) / static_cast<double>(n)) * d;
        const double mag = std::sqrt(re[k] * re[k] + im[k] * im[k]);
        re[k] = mag * std::cos(ph);
        im[k] = mag * std::sin(ph);
    }
}
