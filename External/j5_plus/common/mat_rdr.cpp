#include "common/mat_rdr.h"

#include "common/mat_fft.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

using namespace j5_plus::common;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr size_t kMaxFft = 131072;  // the transform's table size

}  // namespace

bool CMatRdr::GetPseudo(size_t lines, size_t nfft, int* seed, const double* amp, double* outRe,
                        double* outIm) noexcept
{
    if (seed == nullptr || amp == nullptr || outRe == nullptr || outIm == nullptr)
        return false;
    // The inverse transform rebuilds a Hermitian spectrum from lines + 1 values; more than
    // nfft/2 of them, or a length the transform cannot take, would write outside the frame.
    if (nfft == 0 || nfft > kMaxFft || (nfft & (nfft - 1)) != 0 || lines >= nfft / 2)
        return false;

    std::vector<double> re;
    std::vector<double> im;
    try {
        re.resize(lines + 1);
        im.resize(lines + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t k = 0; k <= lines; ++k) {
        const double ph = kTwoPi * LclGetRan(seed);
        re[k] = amp[k] * std::cos(ph);
        im[k] = amp[k] * std::sin(ph);
    }
    im[0] = 0;
    return CMatFFT::WaveIfft(outRe, outIm, nfft, re.data(), im.data(), lines + 1);
}

double CMatRdr::LclGetRan(int* seed) noexcept
{
    // Within the generator's range 0 ≤ s < 1664501 the product stays below 2³¹; a state from
    // outside that range is brought into it instead of overflowing.
    constexpr int64_t kMod = 1664501;
    int64_t s = (1229 * static_cast<int64_t>(*seed) + 351750) % kMod;
    if (s < 0)
        s += kMod;
    *seed = static_cast<int>(s);
    return static_cast<double>(s) * (1.0 / 1664501.0);
}
