#pragma once

#include <cstddef>

namespace j5_plus::common {

// Makes pseudo-random time frames (noise drives, loop checks) from an amplitude spectrum.
class CMatRdr {
public:
    // A frame of nfft samples in outRe whose lines 0 … lines carry the amplitudes amp and a
    // random phase each from `seed` (the DC line keeps the random cosine on its real part);
    // outIm receives the imaginary residue. Allocates one working spectrum. False, nothing
    // reliable written, for a null pointer, an nfft that is not a power of two up to 131072,
    // or lines + 1 above nfft/2.
    [[nodiscard]] static bool GetPseudo(size_t lines, size_t nfft, int* seed, const double* amp,
                                        double* outRe, double* outIm) noexcept;

private:
    // Advances the generator of `CMatBasic::GenRandom` and returns its value in [0, 1).
    static double LclGetRan(int* seed) noexcept;
};

}  // namespace j5_plus::common
