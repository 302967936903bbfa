#include "common/mat_fft.h"

#include "common/mat_basic.h"
#include "common/mat_fft_private.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

// The transform is the radix-2 decimation-in-time transform with the sine table's twiddles, done
// in fewer, cache-friendlier passes (it agrees with `CMatFFTReference`, the plain stage-by-stage
// form, to a few units of rounding):
// - the points are gathered in bit-reversed order straight into the first two or three stages;
// - every later pass runs two radix-2 stages (the same butterflies and twiddles as stage by
//   stage), four points wide, over blocks that stay in cache before the long stages run over the
//   whole array;
// - each stage's twiddles are read from a contiguous copy of the table values;
// - a real frame of n points goes through a complex transform of n/2 points (even samples as
//   real, odd as imaginary parts) and one split pass, which halves the work of the front ends;
//   the inverse joins the lines the same way before its n/2-point transform.

namespace {

namespace tb = j5_plus::common::fft_tables;

// Four doubles worked together; the compiler maps it onto the vector unit it targets. The
// helpers take it by reference and are always inlined, so the calling convention of such vectors
// (which differs with and without AVX) never crosses a function boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double V4 __attribute__((vector_size(4 * sizeof(double))));

template <typename T>
[[gnu::always_inline]] inline T Ld(const double* p) noexcept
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
[[gnu::always_inline]] inline void St(double* p, const T& v) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        *p = v;
    else
        std::memcpy(p, &v, sizeof v);
}

inline bool IsValidLength(size_t n) noexcept
{
    return n >= 1 && n <= tb::kCircle && (n & (n - 1)) == 0;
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
[[gnu::always_inline]] inline void Twiddle(const T& vr, const T& vi, const T& cs, const T& sn, T& tr,
                                           T& ti) noexcept
{
    if constexpr (Inv) {
        tr = vr * cs - vi * sn;
        ti = vr * sn + vi * cs;
    } else {
        tr = vr * cs + vi * sn;
        ti = vi * cs - vr * sn;
    }
}

// Complex point t of a transform's input: split arrays, or the pairs (x[2t], x[2t+1]) of a real
// frame, whose even samples make the real and odd samples the imaginary parts.
struct SplitPoints {
    const double* pRe;
    const double* pIm;
    double Re(size_t t) const noexcept { return pRe[t]; }
    double Im(size_t t) const noexcept { return pIm[t]; }
};
struct PairedPoints {
    const double* pX;
    double Re(size_t t) const noexcept { return pX[2 * t]; }
    double Im(size_t t) const noexcept { return pX[2 * t + 1]; }
};

// The first stages of one group of G = 2, 4 or 8 points, read from src at t[0 .. G-1] and
// written to z[0 .. G-1] (which may be the places they were read from). Their twiddles are 1,
// -i (forward) and the half-size-4 table values.
template <bool Inv, size_t G, typename Src>
[[gnu::always_inline]] inline void FirstGroup(const Src& src, const size_t* t, double* zr, double* zi,
                                              const double* w4c, const double* w4s) noexcept
{
    double pr[G], pi[G];
    for (size_t r = 0; r < G; ++r) {
        pr[r] = src.Re(t[r]);
        pi[r] = src.Im(t[r]);
    }
    auto bfly = [&](size_t u, size_t v, double tr, double ti) {
        pr[v] = pr[u] - tr;
        pi[v] = pi[u] - ti;
        pr[u] += tr;
        pi[u] += ti;
    };
    // v times -i (forward) or +i (inverse), exact.
    auto bflyI = [&](size_t u, size_t v) { bfly(u, v, Inv ? -pi[v] : pi[v], Inv ? pr[v] : -pr[v]); };
    for (size_t r = 0; r < G; r += 2)
        bfly(r, r + 1, pr[r + 1], pi[r + 1]);
    if constexpr (G >= 4) {
        for (size_t g = 0; g < G; g += 4) {
            bfly(g, g + 2, pr[g + 2], pi[g + 2]);
            bflyI(g + 1, g + 3);
        }
    }
    if constexpr (G == 8) {
        double tr, ti;
        bfly(0, 4, pr[4], pi[4]);
        Twiddle<Inv>(pr[5], pi[5], w4c[1], w4s[1], tr, ti);
        bfly(1, 5, tr, ti);
        bflyI(2, 6);
        Twiddle<Inv>(pr[7], pi[7], w4c[3], w4s[3], tr, ti);
        bfly(3, 7, tr, ti);
    }
    for (size_t r = 0; r < G; ++r) {
        zr[r] = pr[r];
        zi[r] = pi[r];
    }
}

// Points of the first group: 8 when the number of stages is odd (so that every later pass runs
// two stages four points wide), else 4; fewer for the shortest lengths.
inline size_t FirstGroupSize(size_t n) noexcept
{
    if (n < 4)
        return n;
    return (Log2(n) & 1) != 0 ? 8 : 4;
}

// Stages with half-sizes c and 2c over groups of 4c: the radix-2 butterflies of both stages on
// four points at once, k, k+c, k+2c and k+3c of each group.
template <bool Inv, typename T, size_t W>
[[gnu::always_inline]] inline void Radix22Loop(double* r0, double* i0, size_t c, const double* w1c,
                                               const double* w1s, const double* w2c,
                                               const double* w2s) noexcept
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
[[gnu::always_inline]] inline void Radix22Pass(double* re, double* im, size_t n, size_t c) noexcept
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

// Every stage after the first group's, over data whose first stages are done; unscaled.
template <bool Inv>
[[gnu::always_inline]] inline void LaterStages(double* re, double* im, size_t n) noexcept
{
    const size_t c0 = FirstGroupSize(n);
    const size_t nBlk = std::min(n, kBlock);
    size_t cRest = c0;
    for (size_t b = 0; b < n; b += nBlk) {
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

// Transform of the n points of src into (zr, zi), which must not overlap src: the points are
// gathered in bit-reversed order straight into the first group's stages, which saves a pass.
// Group g holds the points rev(g*G) + rev_G(r)*n/G, r < G.
template <bool Inv, typename Src>
[[gnu::always_inline]] inline void GatherTransform(const Src& src, double* zr, double* zi, size_t n) noexcept
{
    const int32_t* pRev = tb::BitReversal();
    const int nShift = tb::kCircleBits - Log2(n);
    const double* w4c = tb::StageCos(4);
    const double* w4s = tb::StageSin(4);
    const size_t G = FirstGroupSize(n);
    const size_t q = n / G;
    size_t t[8];
    for (size_t j = 0; j < n; j += G) {
        const size_t t0 = Reversed(pRev, j, nShift);
        switch (G) {
        case 8:
            for (size_t r = 0; r < 8; ++r)
                t[r] = t0 + ((r & 1) * 4 + (r & 2) + (r >> 2)) * q;
            FirstGroup<Inv, 8>(src, t, zr + j, zi + j, w4c, w4s);
            break;
        case 4:
            for (size_t r = 0; r < 4; ++r)
                t[r] = t0 + ((r & 1) * 2 + (r >> 1)) * q;
            FirstGroup<Inv, 4>(src, t, zr + j, zi + j, w4c, w4s);
            break;
        case 2:
            t[0] = 0;
            t[1] = 1;
            FirstGroup<Inv, 2>(src, t, zr, zi, w4c, w4s);
            break;
        default:
            zr[0] = src.Re(0);
            zi[0] = src.Im(0);
            break;
        }
    }
    LaterStages<Inv>(zr, zi, n);
}

// In-place complex transform of (re, im): bit-reversal swaps, then the stages.
template <bool Inv>
[[gnu::always_inline]] inline void InPlaceTransform(double* re, double* im, size_t n) noexcept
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
    const double* w4c = tb::StageCos(4);
    const double* w4s = tb::StageSin(4);
    const size_t G = FirstGroupSize(n);
    size_t t[8];
    for (size_t j = 0; j < n; j += G) {
        for (size_t r = 0; r < G; ++r)
            t[r] = j + r;
        const SplitPoints here{re, im};
        if (G == 8)
            FirstGroup<Inv, 8>(here, t, re + j, im + j, w4c, w4s);
        else if (G == 4)
            FirstGroup<Inv, 4>(here, t, re + j, im + j, w4c, w4s);
        else if (G == 2)
            FirstGroup<Inv, 2>(here, t, re + j, im + j, w4c, w4s);
    }
    LaterStages<Inv>(re, im, n);
}

// The transforms are built twice on x86-64, for AVX2 and for the baseline, and the loader picks
// one for the processor at hand: four-wide vectors run in one register with AVX2. Neither build
// contracts a multiply and an add, so both give the same bits.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define J5_FFT_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef J5_FFT_CLONES
#define J5_FFT_CLONES
#endif

// Forward transform of the N complex points (x[2t], x[2t+1]) of a real frame into (zr, zi).
J5_FFT_CLONES void PairsForward(const double* x, double* zr, double* zi, size_t N) noexcept
{
    GatherTransform<false>(PairedPoints{x}, zr, zi, N);
}

// Inverse transform of the N points (sr, si) into (zr, zi), which must not overlap them.
J5_FFT_CLONES void SplitInverse(const double* sr, const double* si, double* zr, double* zi, size_t N) noexcept
{
    GatherTransform<true>(SplitPoints{sr, si}, zr, zi, N);
}

J5_FFT_CLONES void InPlaceForward(double* re, double* im, size_t n) noexcept
{
    InPlaceTransform<false>(re, im, n);
}

J5_FFT_CLONES void InPlaceInverse(double* re, double* im, size_t n) noexcept
{
    InPlaceTransform<true>(re, im, n);
}

// Lane helpers of the split passes, which work on lines k, k+1, ... and, lane by lane, on their
// partners N-k, N-k-1, ...: a block read or written downwards from its top element.
template <typename T>
constexpr size_t kLanes = std::is_same_v<T, double> ? 1 : 4;

template <typename T>
[[gnu::always_inline]] inline T LdDown(const double* pTop) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return *pTop;
    else
        return T{pTop[0], pTop[-1], pTop[-2], pTop[-3]};
}

template <typename T>
[[gnu::always_inline]] inline void StDown(double* pTop, const T& v) noexcept
{
    if constexpr (std::is_same_v<T, double>) {
        *pTop = v;
    } else {
        for (int j = 0; j < 4; ++j)
            pTop[-j] = v[j];
    }
}

template <typename T>
[[gnu::always_inline]] inline double Lane(const T& v, size_t j) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
        return v[j];
}

// Lines k and N-k of the real frame's transform from Z[k] = (ar, ai) and Z[N-k] = (br, bi), with
// (c, s) = (cos, sin) of 2*pi*k/n: X[k] = E + W^k*O, X[N-k] = conj(E - W^k*O), where
// E = (Z[k] + conj Z[N-k])/2 and O = (Z[k] - conj Z[N-k])/(2i) are the even and odd samples'
// transforms.
template <typename T>
[[gnu::always_inline]] inline void SplitPair(const T& ar, const T& ai, const T& br, const T& bi, const T& c,
                                             const T& s, T& xkr, T& xki, T& xmr, T& xmi) noexcept
{
    const T er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
    const T orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
    const T tr = c * orr + s * oi, ti = c * oi - s * orr;
    xkr = er + tr;
    xki = ei + ti;
    xmr = er - tr;
    xmi = ti - ei;
}

// The reverse of `SplitPair` for the inverse transform: Z[k] = E + i*O with E = X[k] + conj X[N-k],
// O = (X[k] - conj X[N-k])*e^(+2*pi*i*k/n), (c, s) = (cos, sin) of 2*pi*k/n.
template <typename T>
[[gnu::always_inline]] inline void JoinLine(const T& ar, const T& ai, const T& br, const T& bi, const T& c,
                                            const T& s, T& zr, T& zi) noexcept
{
    const T er = ar + br, ei = ai - bi;
    const T dr = ar - br, di = ai + bi;
    const T orr = dr * c - di * s, oi = dr * s + di * c;
    zr = er - oi;
    zi = ei + orr;
}

// The split passes take lines k ... k+W-1 and N-k ... N-k-W+1 together. Z[k] and Z[N-k] sit at
// the places k, N+k, N-k and n-k of their array, which are exactly where those lines go: each
// step reads all four blocks before it writes them, and the blocks of different steps never
// meet, so the passes run in place. The vector steps go as long as a step's two blocks are
// apart; single lines finish up to the middle.
template <typename T, typename Step>
[[gnu::always_inline]] inline void ForEachLinePair(size_t N, Step step) noexcept
{
    size_t k = 1;
    if constexpr (!std::is_same_v<T, double>)
        for (; 2 * k + 2 * kLanes<T> <= N + 1; k += kLanes<T>)
            step.template operator()<T>(k);
    for (; k < N - k; ++k)
        step.template operator()<double>(k);
}

// `WaveRfft`'s split: Z = (work[0 ... N-1], work[N ... n-1]) becomes the imaginary part of the
// full transform in work, and lines below min(lines, N+1) of the amplitude spectrum (scaled by
// s0 for line 0 and s for the others).
J5_FFT_CLONES void WaveSplit(double* pWork, size_t n, double* pOutRe, double* pOutIm, size_t nLines,
                             double s0, double s) noexcept
{
    const size_t N = n / 2;
    const double* zr = pWork;
    const double* zi = pWork + N;
    const double* wc = tb::StageCos(N);
    const double* ws = tb::StageSin(N);
    {
        const double z0r = zr[0], z0i = zi[0];
        pOutRe[0] = s0 * (z0r + z0i);
        pOutIm[0] = 0.0;
        if (N < nLines) {
            pOutRe[N] = s * (z0r - z0i);
            pOutIm[N] = 0.0;
        }
        pWork[0] = 0.0;
        pWork[N] = 0.0;
    }
    ForEachLinePair<V4>(N, [&]<typename T>(size_t k) {
        constexpr size_t W = kLanes<T>;
        T xkr, xki, xmr, xmi;
        SplitPair<T>(Ld<T>(zr + k), Ld<T>(zi + k), LdDown<T>(zr + N - k), LdDown<T>(zi + N - k),
                     Ld<T>(wc + k), Ld<T>(ws + k), xkr, xki, xmr, xmi);
        St<T>(pWork + k, xki);
        StDown<T>(pWork + n - k, -xki);
        StDown<T>(pWork + N - k, xmi);
        St<T>(pWork + N + k, -xmi);
        if (k + W <= nLines) {
            St<T>(pOutRe + k, s * xkr);
            St<T>(pOutIm + k, s * xki);
        } else {
            for (size_t j = 0; j < W && k + j < nLines; ++j) {
                pOutRe[k + j] = s * Lane(xkr, j);
                pOutIm[k + j] = s * Lane(xki, j);
            }
        }
        if (N - k < nLines) {
            StDown<T>(pOutRe + N - k, s * xmr);
            StDown<T>(pOutIm + N - k, s * xmi);
        } else {
            for (size_t j = 0; j < W; ++j) {
                if (N - k - j < nLines) {
                    pOutRe[N - k - j] = s * Lane(xmr, j);
                    pOutIm[N - k - j] = s * Lane(xmi, j);
                }
            }
        }
    });
    if (N >= 2) {
        // Line N/2 pairs with itself; its twiddle is exactly -i.
        const size_t h = N / 2;
        const double ar = zr[h], ai = zi[h];
        if (h < nLines) {
            pOutRe[h] = s * ar;
            pOutIm[h] = -s * ai;
        }
        pWork[h] = -ai;
        pWork[N + h] = ai;
    }
}

// `XfrRfft`'s split: Z = (im[0 ... N-1], im[N ... n-1]) becomes the full transform in (re, im).
J5_FFT_CLONES void XfrSplit(double* pRe, double* pIm, size_t n) noexcept
{
    const size_t N = n / 2;
    const double* zr = pIm;
    const double* zi = pIm + N;
    const double* wc = tb::StageCos(N);
    const double* ws = tb::StageSin(N);
    {
        const double z0r = zr[0], z0i = zi[0];
        pRe[0] = z0r + z0i;
        pRe[N] = z0r - z0i;
        pIm[0] = 0.0;
        pIm[N] = 0.0;
    }
    ForEachLinePair<V4>(N, [&]<typename T>(size_t k) {
        T xkr, xki, xmr, xmi;
        SplitPair<T>(Ld<T>(zr + k), Ld<T>(zi + k), LdDown<T>(zr + N - k), LdDown<T>(zi + N - k),
                     Ld<T>(wc + k), Ld<T>(ws + k), xkr, xki, xmr, xmi);
        St<T>(pRe + k, xkr);
        St<T>(pIm + k, xki);
        StDown<T>(pRe + n - k, xkr);
        StDown<T>(pIm + n - k, -xki);
        StDown<T>(pRe + N - k, xmr);
        StDown<T>(pIm + N - k, xmi);
        St<T>(pRe + N + k, xmr);
        St<T>(pIm + N + k, -xmi);
    });
    if (N >= 2) {
        const size_t h = N / 2;
        const double ar = zr[h], ai = zi[h];
        pRe[h] = ar;
        pIm[h] = -ai;
        pRe[N + h] = ar;
        pIm[N + h] = ai;
    }
}

// Z for the inverse from one-sided lines (X[0] = s0*specRe[0], X[k] = s*spec[k] for 0 < k < lines,
// every other line 0) into the lower halves of re and im, in natural order. Each step reads its
// lines before it writes their places, so the lines may sit in re and im themselves.
J5_FFT_CLONES void InverseJoin(double* re, double* im, size_t n, const double* pSpecRe, const double* pSpecIm,
                               size_t nLines, double s0, double s) noexcept
{
    const size_t N = n / 2;
    const double* wc = tb::StageCos(N);
    const double* ws = tb::StageSin(N);
    // Line 0 pairs with the Nyquist line, which is always 0.
    const double x0 = s0 * pSpecRe[0];
    re[0] = x0;
    im[0] = x0;
    ForEachLinePair<V4>(N, [&]<typename T>(size_t k) {
        constexpr size_t W = kLanes<T>;
        T ar{}, ai{}, br{}, bi{};
        if (k + W <= nLines) {
            ar = s * Ld<T>(pSpecRe + k);
            ai = s * Ld<T>(pSpecIm + k);
        } else {
            for (size_t j = 0; j < W && k + j < nLines; ++j) {
                if constexpr (std::is_same_v<T, double>) {
                    ar = s * pSpecRe[k];
                    ai = s * pSpecIm[k];
                } else {
                    ar[j] = s * pSpecRe[k + j];
                    ai[j] = s * pSpecIm[k + j];
                }
            }
        }
        if (N - k < nLines) {
            br = s * LdDown<T>(pSpecRe + N - k);
            bi = s * LdDown<T>(pSpecIm + N - k);
        } else {
            for (size_t j = 0; j < W; ++j) {
                if (N - k - j >= nLines)
                    continue;
                if constexpr (std::is_same_v<T, double>) {
                    br = s * pSpecRe[N - k];
                    bi = s * pSpecIm[N - k];
                } else {
                    br[j] = s * pSpecRe[N - k - j];
                    bi[j] = s * pSpecIm[N - k - j];
                }
            }
        }
        T zr, zi;
        JoinLine<T>(ar, ai, br, bi, Ld<T>(wc + k), Ld<T>(ws + k), zr, zi);
        St<T>(re + k, zr);
        St<T>(im + k, zi);
        JoinLine<T>(br, bi, ar, ai, LdDown<T>(wc + N - k), LdDown<T>(ws + N - k), zr, zi);
        StDown<T>(re + N - k, zr);
        StDown<T>(im + N - k, zi);
    });
    if (N >= 2) {
        // Line N/2 pairs with itself; its twiddle is exactly i.
        const size_t h = N / 2;
        const double ar = h < nLines ? s * pSpecRe[h] : 0.0;
        const double ai = h < nLines ? s * pSpecIm[h] : 0.0;
        re[h] = 2.0 * ar;
        im[h] = -2.0 * ai;
    }
}

// Real frame from one-sided lines into re; im is working space and ends at 0.
void RealInverse(double* re, double* im, size_t n, const double* pSpecRe, const double* pSpecIm,
                 size_t nLines, double s0, double s) noexcept
{
    if (n == 1) {
        re[0] = s0 * pSpecRe[0];
        im[0] = 0.0;
        return;
    }
    const size_t N = n / 2;
    InverseJoin(re, im, n, pSpecRe, pSpecIm, nLines, s0, s);
    // Transform into the upper halves, then spread z[t] to samples 2t and 2t+1 from the bottom up:
    // sample 2t+1 <= N+t, so no point is overwritten before it is read.
    SplitInverse(re, im, re + N, im + N, N);
    for (size_t t = 0; t < N; ++t) {
        const double zr = re[N + t], zi = im[N + t];
        re[2 * t] = zr;
        re[2 * t + 1] = zi;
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
    PairsForward(pWave, pWork, pWork + N, N);

    // Line 0 is the mean, every other line 2/n of the transform: 0-to-peak amplitudes. Both
    // scalings are powers of two and exact.
    WaveSplit(pWork, n, pOutRe, pOutIm, nLines, 1.0 / static_cast<double>(n), 2.0 / static_cast<double>(n));
    // Lines above n/2 mirror those below.
    for (size_t k = N + 1; k < nLines; ++k) {
        pOutRe[k] = pOutRe[n - k];
        pOutIm[k] = -pOutIm[n - k];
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
        PairsForward(pRe, pIm, pIm + N, N);
        XfrSplit(pRe, pIm, n);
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
    if (pCos == nullptr || pSin == nullptr || n <= 0 || (n & (n - 1)) != 0)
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
        InPlaceInverse(pRe, pIm, n);
    } else {
        // The forward core treats its input as real, whatever im held.
        std::fill_n(pIm, n, 0.0);
        InPlaceForward(pRe, pIm, n);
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
