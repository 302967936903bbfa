#include "common/mat_fft.h"

#include "common/mat_basic.h"
#include "common/mat_fft_private.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

// The transform is the radix-2 decimation-in-time transform with the sine table's twiddles, done
// in fewer, cache-friendlier passes:
// - two radix-2 stages per pass over the data (the same butterflies and twiddles as stage by
//   stage, so a complex transform gives the same result as the plain radix-2 core to rounding of
//   the trivial twiddles), over blocks that stay in cache before the long stages run over the
//   whole array;
// - each stage's twiddles read from a contiguous copy of the table values, four at a time;
// - a real frame of n points goes through a complex transform of n/2 points (even samples as
//   real, odd as imaginary parts) and one split pass, which halves the work of the front ends.

namespace {

namespace tb = j5_plus::common::fft_tables;

// Four doubles worked together; the compiler maps it onto the vector unit it targets. The
// helpers that pass it by value are internal and inlined, so the calling convention of such
// vectors (which differs with and without AVX) never crosses a boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double V4 __attribute__((vector_size(4 * sizeof(double))));

template <typename T>
inline T Ld(const double* p) noexcept
{
    if constexpr (std::is_same_v<T, double>) {
        return *p;
    } else {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}

template <typename T>
inline void St(double* p, T v) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        *p = v;
    else
        std::memcpy(p, &v, sizeof v);
}

inline bool IsValidLength(size_t n) noexcept
{
    return n >= 1 && n <= tb::kCircle && std::has_single_bit(n);
}

inline int Log2(size_t n) noexcept
{
    return std::countr_zero(n);
}

// Points per pass block: 4096 complex values (64 KiB) stay in the first two cache levels while
// every pass whose butterfly groups fit in the block runs over it.
constexpr size_t kBlock = 4096;

// v times the stage twiddle: v*e^(-i*theta) forward, v*e^(+i*theta) inverse, with
// (cs, sn) = (cos theta, sin theta).
template <bool Inv, typename T>
inline void Twiddle(T vr, T vi, T cs, T sn, T& tr, T& ti) noexcept
{
    if constexpr (Inv) {
        tr = vr * cs - vi * sn;
        ti = vr * sn + vi * cs;
    } else {
        tr = vr * cs + vi * sn;
        ti = vi * cs - vr * sn;
    }
}

// First two stages (half-sizes 1 and 2) of groups of four, or the first stage alone when the
// number of stages is odd. Their twiddles are 1 and -i (forward), exact.
template <bool Inv>
void FirstPass(double* re, double* im, size_t n, bool bOdd) noexcept
{
    if (bOdd) {
        for (size_t g = 0; g < n; g += 2) {
            const double ar = re[g], ai = im[g], br = re[g + 1], bi = im[g + 1];
            re[g] = ar + br;
            im[g] = ai + bi;
            re[g + 1] = ar - br;
            im[g + 1] = ai - bi;
        }
        return;
    }
    for (size_t g = 0; g < n; g += 4) {
        const double a1r = re[g] + re[g + 1], a1i = im[g] + im[g + 1];
        const double b1r = re[g] - re[g + 1], b1i = im[g] - im[g + 1];
        const double c1r = re[g + 2] + re[g + 3], c1i = im[g + 2] + im[g + 3];
        const double d1r = re[g + 2] - re[g + 3], d1i = im[g + 2] - im[g + 3];
        // d1 times -i (forward) or +i (inverse).
        const double tr = Inv ? -d1i : d1i;
        const double ti = Inv ? d1r : -d1r;
        re[g] = a1r + c1r;
        im[g] = a1i + c1i;
        re[g + 2] = a1r - c1r;
        im[g + 2] = a1i - c1i;
        re[g + 1] = b1r + tr;
        im[g + 1] = b1i + ti;
        re[g + 3] = b1r - tr;
        im[g + 3] = b1i - ti;
    }
}

// Stages with half-sizes c and 2c over groups of 4c: the radix-2 butterflies of both stages on
// four points at once, k, k+c, k+2c and k+3c of each group.
template <bool Inv, typename T, size_t W>
inline void Radix22Loop(double* r0, double* i0, size_t c, const double* w1c, const double* w1s,
                        const double* w2c, const double* w2s) noexcept
{
    double* r1 = r0 + c;
    double* r2 = r1 + c;
    double* r3 = r2 + c;
    double* i1 = i0 + c;
    double* i2 = i1 + c;
    double* i3 = i2 + c;
    for (size_t k = 0; k < c; k += W) {
        const T cs1 = Ld<T>(w1c + k), sn1 = Ld<T>(w1s + k);
        T tr, ti;
        // Stage c: (k, k+c) and (k+2c, k+3c).
        const T ar = Ld<T>(r0 + k), ai = Ld<T>(i0 + k);
        Twiddle<Inv>(Ld<T>(r1 + k), Ld<T>(i1 + k), cs1, sn1, tr, ti);
        const T a1r = ar + tr, a1i = ai + ti, b1r = ar - tr, b1i = ai - ti;
        const T cr = Ld<T>(r2 + k), ci = Ld<T>(i2 + k);
        Twiddle<Inv>(Ld<T>(r3 + k), Ld<T>(i3 + k), cs1, sn1, tr, ti);
        const T c1r = cr + tr, c1i = ci + ti, d1r = cr - tr, d1i = ci - ti;
        // Stage 2c: (k, k+2c) with twiddle k, (k+c, k+3c) with twiddle k+c.
        Twiddle<Inv>(c1r, c1i, Ld<T>(w2c + k), Ld<T>(w2s + k), tr, ti);
        St(r0 + k, a1r + tr);
        St(i0 + k, a1i + ti);
        St(r2 + k, a1r - tr);
        St(i2 + k, a1i - ti);
        Twiddle<Inv>(d1r, d1i, Ld<T>(w2c + c + k), Ld<T>(w2s + c + k), tr, ti);
        St(r1 + k, b1r + tr);
        St(i1 + k, b1i + ti);
        St(r3 + k, b1r - tr);
        St(i3 + k, b1i - ti);
    }
}

template <bool Inv>
void Radix22Pass(double* re, double* im, size_t n, size_t c) noexcept
{
    const double* w1c = tb::StageCos(c);
    const double* w1s = tb::StageSin(c);
    const double* w2c = tb::StageCos(2 * c);
    const double* w2s = tb::StageSin(2 * c);
    for (size_t g = 0; g < n; g += 4 * c) {
        if (c >= 4)
            Radix22Loop<Inv, V4, 4>(re + g, im + g, c, w1c, w1s, w2c, w2s);
        else
            Radix22Loop<Inv, double, 1>(re + g, im + g, c, w1c, w1s, w2c, w2s);
    }
}

// All stages over data already in bit-reversed order; unscaled.
template <bool Inv>
void Stages(double* re, double* im, size_t n) noexcept
{
    if (n < 2)
        return;
    // With an odd number of stages the first runs alone and the pairs start at half-size 2.
    const bool bOdd = (Log2(n) & 1) != 0;
    const size_t c0 = bOdd ? 2 : 4;
    const size_t nBlk = std::min(n, kBlock);
    size_t cRest = c0;
    for (size_t b = 0; b < n; b += nBlk) {
        FirstPass<Inv>(re + b, im + b, nBlk, bOdd);
        size_t c = c0;
        for (; 4 * c <= nBlk; c *= 4)
            Radix22Pass<Inv>(re + b, im + b, nBlk, c);
        cRest = c;
    }
    for (size_t c = cRest; c < n; c *= 4)
        Radix22Pass<Inv>(re, im, n, c);
}

inline size_t Reversed(const int32_t* pRev, size_t i, int nShift) noexcept
{
    return static_cast<size_t>(pRev[i]) >> nShift;
}

void BitReverseInPlace(double* re, double* im, size_t n) noexcept
{
    const int32_t* pRev = tb::BitReversal();
    const int nShift = tb::kCircleBits - Log2(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = Reversed(pRev, i, nShift);
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
}

// Z = transform of z[t] = x[2t] + i*x[2t+1] (N = n/2 points) into (zr, zi); x must not overlap
// them. The gather puts the points straight into bit-reversed order.
void HalfComplexForward(const double* x, double* zr, double* zi, size_t N) noexcept
{
    const int32_t* pRev = tb::BitReversal();
    const int nShift = tb::kCircleBits - Log2(N);
    for (size_t j = 0; j < N; ++j) {
        const size_t t = Reversed(pRev, j, nShift);
        zr[j] = x[2 * t];
        zi[j] = x[2 * t + 1];
    }
    Stages<false>(zr, zi, N);
}

// Lines k and N-k of the real frame's transform from Z[k] = (ar, ai) and Z[N-k] = (br, bi), with
// (c, s) = (cos, sin) of 2*pi*k/n: X[k] = E + W^k*O, X[N-k] = conj(E - W^k*O), where
// E = (Z[k] + conj Z[N-k])/2 and O = (Z[k] - conj Z[N-k])/(2i) are the even and odd samples'
// transforms.
inline void SplitPair(double ar, double ai, double br, double bi, double c, double s, double& xkr,
                      double& xki, double& xmr, double& xmi) noexcept
{
    const double er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
    const double orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
    const double tr = c * orr + s * oi, ti = c * oi - s * orr;
    xkr = er + tr;
    xki = ei + ti;
    xmr = er - tr;
    xmi = ti - ei;
}

// The reverse of `SplitPair` for the inverse transform: Z[k] = E + i*O with E = X[k] + conj X[N-k],
// O = (X[k] - conj X[N-k])*e^(+2*pi*i*k/n), (c, s) = (cos, sin) of 2*pi*k/n.
inline void JoinLine(double ar, double ai, double br, double bi, double c, double s, double& zr,
                     double& zi) noexcept
{
    const double er = ar + br, ei = ai - bi;
    const double dr = ar - br, di = ai + bi;
    const double orr = dr * c - di * s, oi = dr * s + di * c;
    zr = er - oi;
    zi = ei + orr;
}

// Real frame from one-sided lines (X[0] = s0*specRe[0], X[k] = s*spec[k] for 0 < k < lines, every
// other line 0): Z is built in natural order in the lower halves of re and im, reading each
// line before its place is written, so the lines may sit in re and im themselves.
void RealInverse(double* re, double* im, size_t n, const double* pSpecRe, const double* pSpecIm,
                 size_t nLines, double s0, double s) noexcept
{
    if (n == 1) {
        re[0] = s0 * pSpecRe[0];
        im[0] = 0.0;
        return;
    }
    const size_t N = n / 2;
    auto line = [&](size_t k, double& xr, double& xi) {
        if (k == 0) {
            xr = s0 * pSpecRe[0];
            xi = 0.0;
        } else if (k < nLines) {
            xr = s * pSpecRe[k];
            xi = s * pSpecIm[k];
        } else {
            xr = 0.0;
            xi = 0.0;
        }
    };
    const double* wc = tb::StageCos(N);
    const double* ws = tb::StageSin(N);
    {
        // Line 0 pairs with the Nyquist line, which is always 0.
        double x0r = 0, x0i = 0;
        line(0, x0r, x0i);
        re[0] = x0r;
        im[0] = x0r;
    }
    for (size_t k = 1; k < N - k; ++k) {
        double ar = 0, ai = 0, br = 0, bi = 0;
        line(k, ar, ai);
        line(N - k, br, bi);
        JoinLine(ar, ai, br, bi, wc[k], ws[k], re[k], im[k]);
        JoinLine(br, bi, ar, ai, wc[N - k], ws[N - k], re[N - k], im[N - k]);
    }
    if (N >= 2) {
        // k = N/2 pairs with itself; its twiddle is exactly i.
        const size_t h = N / 2;
        double ar = 0, ai = 0;
        line(h, ar, ai);
        re[h] = 2.0 * ar;
        im[h] = -2.0 * ai;
    }
    BitReverseInPlace(re, im, N);
    Stages<true>(re, im, N);
    // z[t] holds samples 2t and 2t+1; spread from the top so nothing is overwritten unread.
    for (size_t t = N; t-- > 0;) {
        re[2 * t + 1] = im[t];
        re[2 * t] = re[t];
    }
    std::fill_n(im, n, 0.0);
}

bool Overlap(const double* a, const double* b, size_t n) noexcept
{
    const std::less<const double*> lt;
    return lt(a, b + n) && lt(b, a + n);
}

bool FrontEndArgsOk(const void* p1, const void* p2, const void* p3, const void* p4, size_t n,
                    size_t nLines) noexcept
{
    return p1 != nullptr && p2 != nullptr && p3 != nullptr && p4 != nullptr && nLines != 0 &&
           IsValidLength(n);
}

// The inverse front ends mirror lines 1 ... lines-1 to n-1 ... n-lines+1; past n/2 they would
// overwrite their own lines and run outside the arrays.
bool InverseLinesOk(size_t n, size_t nLines) noexcept
{
    return n == 1 ? nLines == 1 : nLines <= n / 2;
}

// 131072/(2*pi): radians to table points.
constexpr double kRadToPoint = 20860.756700940907;

inline double TableCos(const double* pSine, double dAngle) noexcept
{
    double f = std::floor(dAngle * kRadToPoint + 0.5);
    if (!(std::fabs(f) < 0x1p62)) {
        if (!std::isfinite(f))
            return std::numeric_limits<double>::quiet_NaN();
        // Exact; the point modulo the table circle is all the 32-bit wrap below keeps anyway.
        f = std::fmod(f, static_cast<double>(tb::kCircle));
    }
    // The point as a 32-bit two's-complement value, a quarter circle on: negative angles wrap.
    const uint32_t p = static_cast<uint32_t>(static_cast<int64_t>(f)) + static_cast<uint32_t>(tb::kQuarter);
    const double v = pSine[p & (tb::kHalf - 1)];
    return (p & tb::kHalf) != 0 ? -v : v;
}

}  // namespace

bool j5_plus::common::CMatFFT::WaveRfft(const double* pWave, double* pWork, size_t n, double* pOutRe,
                                        double* pOutIm, size_t nLines) noexcept
{
    if (!FrontEndArgsOk(pWave, pWork, pOutRe, pOutIm, n, nLines) || nLines > n || Overlap(pWave, pWork, n))
        return false;
    LclGenerateTable();
    if (n == 1) {
        pOutRe[0] = pWave[0];
        pOutIm[0] = 0.0;
        pWork[0] = 0.0;
        return true;
    }
    const size_t N = n / 2;
    double* zr = pWork;
    double* zi = pWork + N;
    HalfComplexForward(pWave, zr, zi, N);

    // Line 0 is the mean, every other line 2/n of the transform: 0-to-peak amplitudes. Both
    // scalings are powers of two and exact.
    const double s0 = 1.0 / static_cast<double>(n);
    const double s = 2.0 / static_cast<double>(n);
    auto put = [&](size_t k, double xr, double xi) {
        if (k < nLines) {
            pOutRe[k] = (k == 0 ? s0 : s) * xr;
            pOutIm[k] = (k == 0 ? s0 : s) * xi;
        }
    };
    const double* wc = tb::StageCos(N);
    const double* ws = tb::StageSin(N);
    {
        const double z0r = zr[0], z0i = zi[0];
        put(0, z0r + z0i, 0.0);
        put(N, z0r - z0i, 0.0);
        pWork[0] = 0.0;
        pWork[N] = 0.0;
    }
    // Lines k, N-k, N+k and n-k come from Z[k] and Z[N-k] and go to the same four places of
    // work, so the split runs in place.
    for (size_t k = 1; k < N - k; ++k) {
        const double ar = zr[k], ai = zi[k], br = zr[N - k], bi = zi[N - k];
        double xkr, xki, xmr, xmi;
        SplitPair(ar, ai, br, bi, wc[k], ws[k], xkr, xki, xmr, xmi);
        put(k, xkr, xki);
        put(N - k, xmr, xmi);
        put(N + k, xmr, -xmi);
        put(n - k, xkr, -xki);
        pWork[k] = xki;
        pWork[N - k] = xmi;
        pWork[N + k] = -xmi;
        pWork[n - k] = -xki;
    }
    if (N >= 2) {
        const size_t h = N / 2;
        const double ar = zr[h], ai = zi[h];
        put(h, ar, -ai);
        put(N + h, ar, ai);
        pWork[h] = -ai;
        pWork[N + h] = ai;
    }
    return true;
}

bool j5_plus::common::CMatFFT::WaveIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe,
                                        const double* pSpecIm, size_t nLines) noexcept
{
    if (!FrontEndArgsOk(pRe, pIm, pSpecRe, pSpecIm, n, nLines) || !InverseLinesOk(n, nLines))
        return false;
    LclGenerateTable();
    RealInverse(pRe, pIm, n, pSpecRe, pSpecIm, nLines, 1.0, 0.5);
    return true;
}

bool j5_plus::common::CMatFFT::XfrRfft(double* pRe, double* pIm, size_t n, double* pOutRe, double* pOutIm,
                                       size_t nLines) noexcept
{
    if (!FrontEndArgsOk(pRe, pIm, pOutRe, pOutIm, n, nLines) || nLines > n || Overlap(pRe, pIm, n))
        return false;
    LclGenerateTable();
    if (n == 1) {
        pIm[0] = 0.0;
    } else {
        const size_t N = n / 2;
        HalfComplexForward(pRe, pIm, pIm + N, N);
        const double* zr = pIm;
        const double* zi = pIm + N;
        const double* wc = tb::StageCos(N);
        const double* ws = tb::StageSin(N);
        const double z0r = zr[0], z0i = zi[0];
        pRe[0] = z0r + z0i;
        pRe[N] = z0r - z0i;
        pIm[0] = 0.0;
        pIm[N] = 0.0;
        // Z[k] and Z[N-k] sit in im at k, N+k, N-k and n-k, exactly the places their four lines
        // go to: read all, then write.
        for (size_t k = 1; k < N - k; ++k) {
            const double ar = zr[k], ai = zi[k], br = zr[N - k], bi = zi[N - k];
            double xkr, xki, xmr, xmi;
            SplitPair(ar, ai, br, bi, wc[k], ws[k], xkr, xki, xmr, xmi);
            pRe[k] = xkr;
            pIm[k] = xki;
            pRe[n - k] = xkr;
            pIm[n - k] = -xki;
            pRe[N - k] = xmr;
            pIm[N - k] = xmi;
            pRe[N + k] = xmr;
            pIm[N + k] = -xmi;
        }
        if (N >= 2) {
            const size_t h = N / 2;
            const double ar = zr[h], ai = zi[h];
            pRe[h] = ar;
            pIm[h] = -ai;
            pRe[N + h] = ar;
            pIm[N + h] = ai;
        }
    }
    pOutRe[0] = pRe[0];
    pOutIm[0] = 0.0;
    if (nLines > 1) {
        CMatBasic::CopyArr(pOutRe + 1, pRe + 1, nLines - 1);
        CMatBasic::CopyArr(pOutIm + 1, pIm + 1, nLines - 1);
    }
    return true;
}

bool j5_plus::common::CMatFFT::XfrIfft(double* pRe, double* pIm, size_t n, const double* pSpecRe,
                                       const double* pSpecIm, size_t nLines) noexcept
{
    if (!FrontEndArgsOk(pRe, pIm, pSpecRe, pSpecIm, n, nLines) || !InverseLinesOk(n, nLines))
        return false;
    LclGenerateTable();
    const double s = 1.0 / static_cast<double>(n);
    RealInverse(pRe, pIm, n, pSpecRe, pSpecIm, nLines, s, s);
    return true;
}

bool j5_plus::common::CMatFFT::WindowCore(double a, double b, double c, double d, size_t n,
                                          double* pX) noexcept
{
    if (pX == nullptr)
        return false;
    const double* pSine = tb::Sine();
    for (size_t i = 0; i < n; ++i)
        pX[i] *= a - b * TableCos(pSine, static_cast<double>(i) * d + c);
    return true;
}

bool j5_plus::common::CMatFFT::GetCosSinI(int64_t i, int64_t n, double* pCos, double* pSin) noexcept
{
    if (pCos == nullptr || pSin == nullptr || n <= 0 || !std::has_single_bit(static_cast<uint64_t>(n)))
        return false;
    // k = (i mod n)*131072/n, by shifts so that no length can overflow the product.
    const uint64_t m = static_cast<uint64_t>(i) & static_cast<uint64_t>(n - 1);
    const int nBits = std::countr_zero(static_cast<uint64_t>(n));
    const uint64_t k =
        nBits <= tb::kCircleBits ? m << (tb::kCircleBits - nBits) : m >> (nBits - tb::kCircleBits);
    const double* pSine = tb::Sine();
    if (k < tb::kHalf) {
        *pSin = pSine[k];
        *pCos = pSine[k + tb::kQuarter];
    } else {
        const uint64_t j = k - tb::kHalf;
        *pSin = -pSine[j];
        *pCos = j == 0 ? -1.0 : pSine[tb::kSineLen - j];
    }
    return true;
}

bool j5_plus::common::CMatFFT::LclFftCore(double* pRe, double* pIm, size_t n, bool bInverse) noexcept
{
    if (pRe == nullptr || pIm == nullptr || n == 0 || static_cast<int64_t>(n) < 0 || !IsValidLength(n))
        return false;
    LclGenerateTable();
    if (bInverse) {
        BitReverseInPlace(pRe, pIm, n);
        Stages<true>(pRe, pIm, n);
    } else {
        // The forward core treats its input as real, whatever im held.
        std::fill_n(pIm, n, 0.0);
        BitReverseInPlace(pRe, pIm, n);
        Stages<false>(pRe, pIm, n);
    }
    return true;
}

void j5_plus::common::CMatFFT::LclGenerateTable() noexcept
{
    tb::FillBitReversal();
}

double j5_plus::common::CMatFFT::LclGetCosData(const double* pSinTable, double dAngle) noexcept
{
    if (pSinTable == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    return TableCos(pSinTable, dAngle);
}

int64_t j5_plus::common::CMatFFT::LclGetNumStage(int64_t n) noexcept
{
    if (n <= 0)
        return -1;
    return 63 - std::countl_zero(static_cast<uint64_t>(n));
}
