#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat_emu {

// A seeded stream of standard normal numbers for the plants' sensor noise: xoshiro256** for
// the bits and a 128-layer ziggurat for the shape, so that a frame of noise costs a few
// nanoseconds a sample and the same seed and stream always give the same numbers, on every
// machine. Not thread-safe; one object per noise source.
class CGaussNoise final {
public:
    // Streams of one seed are independent of each other (each input channel has its own).
    void Seed(uint64_t ui64Seed, uint64_t ui64Stream) noexcept;
    double Next() noexcept;
    // n numbers, each times dScale: the same numbers as n calls of `Next`, at less cost.
    void Fill(double* pd, size_t n, double dScale) noexcept;
    // Builds the ziggurat's tables, which the first `Next` would otherwise build; call it off
    // the time-critical thread.
    static void PrepareTables() noexcept;

private:
    std::array<uint64_t, 4> m_aui64State{1, 2, 3, 4};
};

}  // namespace plat_emu
